#pragma once
// Fills a tree view from a built control tree: each item holds its node record and answers with
// it the node roles, and the caption and icon of its kind by the tree settings at the time the
// view asks (a change of the settings shows on the next paint). A node without children is made
// one that never has any (Qt::ItemNeverHasChildren): the view then keeps no expansion state for
// it. The view's signals are held while its old items go.
// TDM::FillDivisionTree and TDM::FillResourceTree are defined here too.
#include "data/dm/ControlTreeBuild.h"

#include <QIcon>
#include <QMetaType>
#include <QModelIndex>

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

void FillControlTreeWidget(QTreeWidget* tree, TDivisionTreeItems items);
void FillControlTreeWidget(QTreeWidget* tree, TResourceTreeItems items);

// The ID and kind of a node: read from the record of the items the fill makes, from the node
// roles of any other item.
TControlTreeNodeRef ControlTreeNodeOf(const QTreeWidgetItem* item);

// Visits every node, parents before children (QTreeWidgetItemIterator's order), with its model
// index. An index is made from its row: the view's index of an item looks the item up among its
// siblings the first time, which over a wide level of a large tree grows with its square.
void ForEachControlTreeNode(
    const QTreeWidget* tree, const std::function<void(const QTreeWidgetItem* item, const QModelIndex& index)>& visit);

// Expands the nodes of the tree from the remembered list of the tree's data type
// (ResourceNodes for the resources tree, DivisionNodes otherwise) and replaces that
// list by the nodes of the tree. Items carry their node in ControlTreeIDRole and
// ControlTreeKindRole of column 0.
void ApplyControlTreeState(QTreeWidget* tree);
