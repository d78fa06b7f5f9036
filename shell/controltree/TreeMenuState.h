#pragma once
// Which items of the control tree's context menu are offered for a selection.
#include "data/constants/ControlTreeNodes.h"

#include <QList>

enum TTreeMenuItem {
    tmiRefresh = 1 << 0,
    tmiGenerate = 1 << 1,
    tmiDocuments = 1 << 2,
    tmiAddNode = 1 << 3, // "Добавить подразделение" / "Добавить ресурс"
    tmiAddChild = 1 << 4, // "Добавить отдел" / "Добавить уровень доступа"
    tmiEdit = 1 << 5,
    tmiCopy = 1 << 6,
    tmiDelete = 1 << 7,
    tmiConvertDown = 1 << 8, // division to department / resource to access level
    tmiConvertUp = 1 << 9, // department to division / access level to resource
};
using TTreeMenuItems = int;

// The items the rules allow; the caller masks out what this build cannot open yet.
TTreeMenuItems ControlTreeMenuItems(bool connected, const QList<TControlTreeNodeRef>& selected);
