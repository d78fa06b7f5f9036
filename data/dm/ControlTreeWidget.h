#pragma once
// Fills a tree view from a built control tree: caption by the tree settings, the node record as
// the item's data, the icon of its kind. The view's signals are held while its items go.
#include "data/dm/ControlTreeBuild.h"

#include <QIcon>
#include <QMetaType>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

Q_DECLARE_METATYPE(TControlTreeDivisionNode)
Q_DECLARE_METATYPE(TControlTreeResourceNode)

// Item data of column 0 besides ControlTreeIDRole and ControlTreeKindRole.
constexpr int ControlTreeNodeRole = 0x0100 + 42; // the node record
constexpr int ControlTreeImageRole = 0x0100 + 43; // the icon index of the settings

// The icons of the tree's image list by index; unset, items carry only the index.
void SetControlTreeImages(std::function<QIcon(int)> images);

void FillControlTreeWidget(QTreeWidget* tree, const TDivisionTreeItems& items);
void FillControlTreeWidget(QTreeWidget* tree, const TResourceTreeItems& items);
