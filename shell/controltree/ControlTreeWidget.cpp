#include "shell/controltree/ControlTreeWidget.h"

#include "data/constants/CodeTables.h"
#include "data/dm/DM.h"
#include "data/params/ParamHelpers.h"
#include "data/params/Params.h"

#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <array>

namespace {

std::function<QIcon(int)> treeImages;

}

int ControlTreeKindImage(int kind)
{
    const TParamControlTree& t = Param.ControlTree;
    switch (kind) {
    case nkDivisionGroup:
        return t.DivisionGroupImage;
    case nkDivision:
        return t.DivisionImage;
    case nkDep:
        return t.DepImage;
    case nkResourceGroup:
        return t.ResourceGroupImage;
    case nkResource:
        return t.ResourceImage;
    case nkAccessLevel:
        return t.AccessLevelImage;
    default:
        return -1;
    }
}

namespace {

QString captionOf(const TControlTreeDivisionNode& n) { return ControlTreeDivisionNodeText(n); }
QString captionOf(const TControlTreeResourceNode& n) { return ControlTreeResourceNodeText(n); }

// A node of the control tree keeps its record as a member and answers the node roles of column 0
// from it. Only the caption and the icon are item values: QTreeWidgetItem keeps values in a list
// per column that every setData and data call searches, and frees one by one.
template <class Node> constexpr int NodeItemType = QTreeWidgetItem::UserType + 1;
template <> constexpr int NodeItemType<TControlTreeResourceNode> = QTreeWidgetItem::UserType + 2;

template <class Node> class TNodeItem final : public QTreeWidgetItem {
public:
    explicit TNodeItem(const Node& node) : QTreeWidgetItem(NodeItemType<Node>), m_node(node) {}

    const Node& node() const { return m_node; }

    QVariant data(int column, int role) const override
    {
        if (column == 0)
            switch (role) {
            case ControlTreeIDRole:
                return m_node.ID;
            case ControlTreeKindRole:
                return int(m_node.Kind);
            case ControlTreeNodeRole:
                return QVariant::fromValue(m_node);
            case ControlTreeImageRole:
                return ControlTreeKindImage(m_node.Kind);
            default:
                break;
            }
        return QTreeWidgetItem::data(column, role);
    }

    void setData(int column, int role, const QVariant& value) override
    {
        if (column == 0 && (role == ControlTreeIDRole || role == ControlTreeKindRole || role == ControlTreeNodeRole)) {
            if (role == ControlTreeIDRole)
                m_node.ID = value.toInt();
            else if (role == ControlTreeKindRole)
                m_node.Kind = quint8(value.toInt());
            else
                m_node = value.value<Node>();
            emitDataChanged();
            return;
        }
        QTreeWidgetItem::setData(column, role, value);
    }

private:
    Node m_node;
};

// The icons of the node kinds, made once per fill.
struct TKindIcons {
    std::array<QIcon, nkAccessLevel + 1> icons;
    TKindIcons()
    {
        if (treeImages)
            for (int kind = nkDivisionGroup; kind <= nkAccessLevel; ++kind)
                icons[size_t(kind)] = treeImages(ControlTreeKindImage(kind));
    }
};

// Made apart from the tree, children first: an item that joins a shown tree one at a time
// tells the tree's model of every insertion and every value set.
template <class Item> QTreeWidgetItem* makeItem(const Item& item, const TKindIcons& icons)
{
    using Node = decltype(item.Data);
    auto* w = new TNodeItem<Node>(item.Data);
    w->setText(0, captionOf(item.Data));
    if (treeImages && item.Data.Kind <= nkAccessLevel)
        w->setIcon(0, icons.icons[item.Data.Kind]);
    if (!item.Children.empty()) {
        QList<QTreeWidgetItem*> children;
        children.reserve(qsizetype(item.Children.size()));
        for (const Item& child : item.Children)
            children.append(makeItem(child, icons));
        w->addChildren(children);
    }
    return w;
}

template <class Items> void fill(QTreeWidget* tree, const Items& items)
{
    if (!tree)
        return;
    {
        const QSignalBlocker blocker(tree);
        tree->clear();
    }
    QList<QTreeWidgetItem*> top;
    top.reserve(qsizetype(items.size()));
    const TKindIcons icons;
    for (const auto& item : items)
        top.append(makeItem(item, icons));
    tree->addTopLevelItems(top);
}

}

void SetControlTreeImages(std::function<QIcon(int)> images) { treeImages = std::move(images); }

const TControlTreeDivisionNode* ControlTreeDivisionNodeOf(const QTreeWidgetItem* item)
{
    using Item = TNodeItem<TControlTreeDivisionNode>;
    return item && item->type() == NodeItemType<TControlTreeDivisionNode> ? &static_cast<const Item*>(item)->node()
                                                                          : nullptr;
}

const TControlTreeResourceNode* ControlTreeResourceNodeOf(const QTreeWidgetItem* item)
{
    using Item = TNodeItem<TControlTreeResourceNode>;
    return item && item->type() == NodeItemType<TControlTreeResourceNode> ? &static_cast<const Item*>(item)->node()
                                                                          : nullptr;
}

void FillControlTreeWidget(QTreeWidget* tree, const TDivisionTreeItems& items) { fill(tree, items); }
void FillControlTreeWidget(QTreeWidget* tree, const TResourceTreeItems& items) { fill(tree, items); }

void TDM::FillDivisionTree(QTreeWidget* tree, bool withDeps, bool filterCounts)
{
    RequireConnection();
    FillControlTreeWidget(tree, BuildDivisionTree(LoadControlTreeDivision(*m_connection, withDeps, filterCounts)));
}

void TDM::FillResourceTree(QTreeWidget* tree, bool withAccessLevels, bool filterCounts)
{
    RequireConnection();
    FillControlTreeWidget(
        tree, BuildResourceTree(LoadControlTreeResource(*m_connection, withAccessLevels, filterCounts)));
}

void ApplyControlTreeState(QTreeWidget* tree)
{
    if (!tree)
        return;
    QList<QTreeWidgetItem*> items;
    QList<TControlTreeNodeRef> nodes;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) { // parents before children
        items.append(*it);
        nodes.append({(*it)->data(0, ControlTreeIDRole).toInt(),
            static_cast<quint8>((*it)->data(0, ControlTreeKindRole).toInt())});
    }
    TParamControlTreeNodes& remembered =
        Param.ControlTree.DataType == cdtResources ? Param.ControlTree.ResourceNodes : Param.ControlTree.DivisionNodes;
    remembered =
        ApplyControlTreeState(remembered, nodes, [&](qsizetype i, bool expanded) { items[i]->setExpanded(expanded); });
}
