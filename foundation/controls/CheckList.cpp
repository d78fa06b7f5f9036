/*
 * Reads and sets the check marks of a list widget by walking its rows, with identifiers kept as
 * item data; a null list or item is ignored or counts as empty.
 */
#include "foundation/controls/CheckList.h"

#include <QListWidget>

void SetListID(QListWidgetItem* item, qint32 id)
{
    if (item)
        item->setData(ListIDRole, id);
}

int CheckedCount(const QListWidget* list)
{
    int n = 0;
    if (list)
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked)
                ++n;
    return n;
}

QList<qint32> GetCheckedIDs(const QListWidget* list)
{
    QList<qint32> ids;
    if (!list)
        return ids;
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem* item = list->item(i);
        const QVariant id = item->data(ListIDRole);
        // Validity tells a missing identifier from the identifier 0: a checked item with 0 is
        // returned, one without data is not.
        if (item->checkState() == Qt::Checked && id.isValid())
            ids.append(id.toInt());
    }
    return ids;
}

void SetAllChecked(QListWidget* list, bool checked)
{
    if (!list)
        return;
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}
