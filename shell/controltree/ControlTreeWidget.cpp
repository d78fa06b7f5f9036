#include "shell/controltree/ControlTreeWidget.h"

#include "shell/controltree/TNodeItemStore.h"

#include "data/constants/CodeTables.h"
#include "data/dm/DM.h"
#include "data/params/ParamHelpers.h"
#include "data/params/Params.h"

#include <QSignalBlocker>
#include <QTreeWidget>

#include <QAbstractItemModel>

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

// A node of the control tree keeps its record as a member and answers from it: the node roles
// of column 0, and its caption and icon by the tree settings of the moment it is asked (the view
// asks for the rows it shows). An item so holds no values of its own: QTreeWidgetItem keeps
// values in a list per column that every setData and data call searches, and each value set on
// an item in a tree looks the item up among its siblings to tell the view.
template <class Node> constexpr int NodeItemType = QTreeWidgetItem::UserType + 1;
template <> constexpr int NodeItemType<TControlTreeResourceNode> = QTreeWidgetItem::UserType + 2;

TNodeItemStore& nodeItemStore();

template <class Node> class TNodeItem final : public QTreeWidgetItem {
public:
    explicit TNodeItem(Node&& node) : QTreeWidgetItem(NodeItemType<Node>), m_node(std::move(node)) {}

    // The view deletes its items through their virtual destructor, which frees them here too.
    static void* operator new(size_t size) { return nodeItemStore().Take(size); }
    static void operator delete(void* item) { nodeItemStore().Give(item); }

    const Node& node() const { return m_node; }

    QVariant data(int column, int role) const override
    {
        if (column == 0)
            switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole:
                return captionOf(m_node);
            case Qt::DecorationRole:
                return treeImages ? treeImages(ControlTreeKindImage(m_node.Kind)) : QIcon();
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

    // The record's roles change the record; caption and icon follow it, and cannot be set apart.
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
        if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::DecorationRole))
            return;
        QTreeWidgetItem::setData(column, role, value);
    }

private:
    Node m_node;
};

TNodeItemStore& nodeItemStore()
{
    // Never destroyed: an item may outlive the end of main in a static widget.
    static auto* store = new TNodeItemStore(
        std::max(sizeof(TNodeItem<TControlTreeDivisionNode>), sizeof(TNodeItem<TControlTreeResourceNode>)));
    return *store;
}

// Made apart from the tree, children first: an item that joins a shown tree one at a time
// tells the tree's model of every insertion.
template <class Item> QTreeWidgetItem* makeItem(Item&& item)
{
    auto* w = new TNodeItem<decltype(item.Data)>(std::move(item.Data));
    if (!item.Children.empty()) {
        QList<QTreeWidgetItem*> children;
        children.reserve(qsizetype(item.Children.size()));
        for (auto& child : item.Children)
            children.append(makeItem(std::move(child)));
        w->addChildren(children);
    } else {
        // The tree is made anew for every change of its records, so a leaf stays one. Expanding
        // all would otherwise keep a persistent index for every leaf of the tree.
        w->setFlags(w->flags() | Qt::ItemNeverHasChildren);
    }
    return w;
}

template <class Items> void fill(QTreeWidget* tree, Items&& items)
{
    if (!tree)
        return;
    {
        const QSignalBlocker blocker(tree);
        tree->clear();
    }
    QList<QTreeWidgetItem*> top;
    top.reserve(qsizetype(items.size()));
    for (auto& item : items)
        top.append(makeItem(std::move(item)));
    tree->addTopLevelItems(top);
}

}

void SetControlTreeImages(std::function<QIcon(int)> images) { treeImages = std::move(images); }

void FillControlTreeWidget(QTreeWidget* tree, TDivisionTreeItems items) { fill(tree, std::move(items)); }
void FillControlTreeWidget(QTreeWidget* tree, TResourceTreeItems items) { fill(tree, std::move(items)); }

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

TControlTreeNodeRef ControlTreeNodeOf(const QTreeWidgetItem* item)
{
    using DivisionItem = TNodeItem<TControlTreeDivisionNode>;
    using ResourceItem = TNodeItem<TControlTreeResourceNode>;
    switch (item->type()) {
    case NodeItemType<TControlTreeDivisionNode>: {
        const TControlTreeDivisionNode& n = static_cast<const DivisionItem*>(item)->node();
        return {n.ID, n.Kind};
    }
    case NodeItemType<TControlTreeResourceNode>: {
        const TControlTreeResourceNode& n = static_cast<const ResourceItem*>(item)->node();
        return {n.ID, n.Kind};
    }
    default:
        return {item->data(0, ControlTreeIDRole).toInt(), quint8(item->data(0, ControlTreeKindRole).toInt())};
    }
}

namespace {

template <class Visit>
void visitChildren(
    const QAbstractItemModel* model, const QTreeWidgetItem* parent, const QModelIndex& parentIndex, const Visit& visit)
{
    const int rows = parent->childCount();
    for (int row = 0; row < rows; ++row) {
        const QTreeWidgetItem* item = parent->child(row);
        const QModelIndex index = model->index(row, 0, parentIndex);
        visit(item, index);
        if (item->childCount())
            visitChildren(model, item, index, visit);
    }
}

} // namespace

void ForEachControlTreeNode(
    const QTreeWidget* tree, const std::function<void(const QTreeWidgetItem* item, const QModelIndex& index)>& visit)
{
    if (tree)
        visitChildren(tree->model(), tree->invisibleRootItem(), QModelIndex(), visit);
}

void ApplyControlTreeState(QTreeWidget* tree)
{
    if (!tree)
        return;
    QList<TControlTreeNodeRef> nodes;
    // Only nodes that may have children take an expansion; the view ignores it on the others.
    std::vector<QModelIndex> expandable;
    ForEachControlTreeNode(tree, [&](const QTreeWidgetItem* item, const QModelIndex& index) {
        nodes.append(ControlTreeNodeOf(item));
        expandable.push_back(item->flags() & Qt::ItemNeverHasChildren ? QModelIndex() : index);
    });
    TParamControlTreeNodes& remembered =
        Param.ControlTree.DataType == cdtResources ? Param.ControlTree.ResourceNodes : Param.ControlTree.DivisionNodes;
    remembered = ApplyControlTreeState(remembered, nodes, [&](qsizetype i, bool expanded) {
        if (expandable[size_t(i)].isValid())
            tree->setExpanded(expandable[size_t(i)], expanded);
    });
}
