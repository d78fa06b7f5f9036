#pragma once
// Small operations on the check-list boxes of the wizards (checkable list widgets).

#include <QtGlobal>
#include <QList>

class QListWidget;
class QListWidgetItem;

// The item data role under which an item carries its record identifier (its TListID).
constexpr int ListIDRole = 0x0100 + 42; // Qt::UserRole + 42

void SetListID(QListWidgetItem* item, qint32 id);
int CheckedCount(const QListWidget* list);
// The ID of every checked item that carries one, in list order.
QList<qint32> GetCheckedIDs(const QListWidget* list);
void SetAllChecked(QListWidget* list, bool checked);
