#pragma once
// What a window shows, read as the user reads it: a frame's column and a tree's captions.
#include "foundation/frame/RFrameEditTable.h"

#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace vttest {

// The texts of a frame's column, sorted.
inline QStringList frameCells(const TRFrameEditTable* frame, const QString& field)
{
    QStringList out;
    for (int i = 0; i < frame->grdData->RecordCount(); ++i)
        out << frame->grdData->GetCellText(i, field);
    out.sort();
    return out;
}

// Every caption of a tree in its order, indented two blanks a level.
inline QStringList treeCaptions(QTreeWidget* tree)
{
    QStringList out;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        int depth = 0;
        for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
            ++depth;
        out << QString(depth * 2, u' ') + (*it)->text(0);
    }
    return out;
}

}
