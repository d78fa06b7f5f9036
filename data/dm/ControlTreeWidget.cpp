/*
 * Fills a QTreeWidget from a built division or resource hierarchy. Both public overloads lead to
 * one template, which clears the tree, makes the items recursively and adds them in one call.
 * Overloads on the node type supply the caption and image number, and each item carries its
 * record's data in item roles.
 */
#include "data/dm/ControlTreeWidget.h"

#include "data/constants/CodeTables.h"
#include "data/params/ParamHelpers.h"
#include "data/params/Params.h"

#include <QSignalBlocker>
#include <QTreeWidget>

namespace {

// Shared by both trees and read while items are made, so it must be set before a fill; items
// already made keep their icons. While empty, items get no icon but still hold their image number.
std::function<QIcon(int)> treeImages;

int imageOf(const TControlTreeDivisionNode& n)
{
    const TParamControlTree& t = Param.ControlTree;
    // A kind that is neither group nor division gets the department image.
    return n.Kind == nkDivisionGroup ? t.DivisionGroupImage : n.Kind == nkDivision ? t.DivisionImage : t.DepImage;
}

int imageOf(const TControlTreeResourceNode& n)
{
    const TParamControlTree& t = Param.ControlTree;
    return n.Kind == nkResourceGroup ? t.ResourceGroupImage
        : n.Kind == nkResource       ? t.ResourceImage
                                     : t.AccessLevelImage;
}

QString captionOf(const TControlTreeDivisionNode& n) { return ControlTreeDivisionNodeText(n); }
QString captionOf(const TControlTreeResourceNode& n) { return ControlTreeResourceNodeText(n); }

// Made apart from the tree, children first: an item that joins a shown tree one at a time
// tells the tree's model of every insertion and every value set.
template <class Item> QTreeWidgetItem* makeItem(const Item& item)
{
    auto* w = new QTreeWidgetItem;
    const int image = imageOf(item.Data);
    w->setText(0, captionOf(item.Data));
    w->setData(0, ControlTreeIDRole, item.Data.ID);
    w->setData(0, ControlTreeKindRole, int(item.Data.Kind));
    w->setData(0, ControlTreeNodeRole, QVariant::fromValue(item.Data));
    w->setData(0, ControlTreeImageRole, image);
    if (treeImages)
        w->setIcon(0, treeImages(image));
    if (!item.Children.empty()) {
        QList<QTreeWidgetItem*> children;
        children.reserve(qsizetype(item.Children.size()));
        for (const Item& child : item.Children)
            children.append(makeItem(child));
        // The children already hold their own subtrees, and w owns them from here on.
        w->addChildren(children);
    }
    return w;
}

template <class Items> void fill(QTreeWidget* tree, const Items& items)
{
    if (!tree)
        return;
    {
        // Silences the tree's signals during the clearing only; the block ends before the new
        // items are added.
        const QSignalBlocker blocker(tree);
        tree->clear();
    }
    QList<QTreeWidgetItem*> top;
    top.reserve(qsizetype(items.size()));
    for (const auto& item : items)
        top.append(makeItem(item));
    // The tree takes ownership of the items.
    tree->addTopLevelItems(top);
}

}

void SetControlTreeImages(std::function<QIcon(int)> images) { treeImages = std::move(images); }

void FillControlTreeWidget(QTreeWidget* tree, const TDivisionTreeItems& items) { fill(tree, items); }
void FillControlTreeWidget(QTreeWidget* tree, const TResourceTreeItems& items) { fill(tree, items); }
