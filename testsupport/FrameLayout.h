#pragma once
// What a table frame shows, checked as the user sees it: for the tests of the frame and of the
// windows that hold frames.
#include "foundation/frame/RFrameEditTable.h"

#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QToolButton>

namespace vt::test {

// Where a child of the frame is, in the frame's coordinates.
inline QRect placeIn(const QWidget* frame, const QWidget* w) { return QRect(w->mapTo(frame, QPoint(0, 0)), w->size()); }

// The frame's captions, quick-filter controls and tool buttons: none covers another, each lies
// whole inside the frame and inside the strip that holds it, and a caption is wide enough for
// its whole text. Returns what is wrong, empty when nothing.
inline QStringList frameLayoutFaults(const TRFrameEditTable& f)
{
    QStringList faults;
    QList<const QWidget*> parts{f.lbQFilter, f.sbtnQFilterMenu, f.edtQFilterString, f.lbTableName, f.lbTableInfo};
    for (const QWidget* w : f.ToolBar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        parts << w;
    QList<const QWidget*> shown;
    for (const QWidget* w : parts)
        if (w->isVisibleTo(&f))
            shown << w;
    const QRect frame = f.rect();
    const QString name = f.objectName() + u' ';
    for (const QWidget* w : shown) {
        const QRect r = placeIn(&f, w);
        if (!frame.contains(r))
            faults << name + w->objectName() + " leaves the frame";
        if (!placeIn(&f, w->parentWidget()).contains(r))
            faults << name + w->objectName() + " leaves " + w->parentWidget()->objectName();
        if (const auto* label = qobject_cast<const QLabel*>(w))
            if (label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width())
                faults << name + w->objectName() + " cuts its text";
    }
    for (qsizetype i = 0; i < shown.size(); ++i)
        for (qsizetype j = i + 1; j < shown.size(); ++j)
            if (placeIn(&f, shown[i]).intersects(placeIn(&f, shown[j])))
                faults << name + shown[i]->objectName() + " overlaps " + shown[j]->objectName();
    return faults;
}

} // namespace vt::test
