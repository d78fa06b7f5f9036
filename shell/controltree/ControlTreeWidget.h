#pragma once
// Fills a tree view from a built control tree: caption by the tree settings, the node record as
// the item's data, the icon of its kind. The view's signals are held while its items go.
// TDM::FillDivisionTree and TDM::FillResourceTree are defined here too.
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
// The icon index of the settings for a node kind, -1 for none.
int ControlTreeKindImage(int kind);

// The node record of an item that a fill made, or nullptr for any other item: read in place,
// where ControlTreeNodeRole gives a copy in a QVariant.
const TControlTreeDivisionNode* ControlTreeDivisionNodeOf(const QTreeWidgetItem* item);
const TControlTreeResourceNode* ControlTreeResourceNodeOf(const QTreeWidgetItem* item);

void FillControlTreeWidget(QTreeWidget* tree, const TDivisionTreeItems& items);
void FillControlTreeWidget(QTreeWidget* tree, const TResourceTreeItems& items);

// Expands the nodes of the tree from the remembered list of the tree's data type
// (ResourceNodes for the resources tree, DivisionNodes otherwise) and replaces that
// list by the nodes of the tree. Items carry their node in ControlTreeIDRole and
// ControlTreeKindRole of column 0.
void ApplyControlTreeState(QTreeWidget* tree);
