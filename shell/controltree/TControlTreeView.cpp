#include "shell/controltree/TControlTreeView.h"

#include "shell/controltree/ControlTreeWidget.h"
#include "shell/controltree/TControlTreeDelegate.h"

#include "data/constants/CodeTables.h"
#include "data/params/Params.h"

#include <QHash>
#include <QHelpEvent>
#include <QToolTip>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace {

constexpr int DblClickInterval = 500;
} // namespace

TControlTreeView::TControlTreeView(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("trvControlTree"));
    setHeaderHidden(true);
    setColumnCount(1);
    setIndentation(21);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(false);
    // One font and one icon size for every node: the view takes the height of the first row
    // instead of asking each shown node for its size whenever it lays the tree out.
    setUniformRowHeights(true);
    ApplyControlTreeLook(this);

    m_dblClickTimer.setSingleShot(true);
    m_dblClickTimer.setInterval(DblClickInterval);
    connect(&m_dblClickTimer, &QTimer::timeout, this, &TControlTreeView::dblClickTimerFired);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &TControlTreeView::NodeSelectionChanged);
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) { rememberExpansion(node, true); });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* node) { rememberExpansion(node, false); });
}

int TControlTreeView::NodeID(const QTreeWidgetItem* node) { return node ? ControlTreeNodeOf(node).ID : 0; }

int TControlTreeView::NodeKind(const QTreeWidgetItem* node) { return node ? ControlTreeNodeOf(node).Kind : 0; }

QList<TControlTreeNodeRef> TControlTreeView::SelectedNodes() const
{
    QList<TControlTreeNodeRef> nodes;
    for (QTreeWidgetItem* item : SelectedItems())
        nodes.append({NodeID(item), static_cast<quint8>(NodeKind(item))});
    return nodes;
}

namespace {
// Child positions from the top level down: sorts nodes in tree order.
QVector<int> treePath(const QTreeWidget* tree, QTreeWidgetItem* item)
{
    QVector<int> path;
    for (; item; item = item->parent())
        path.prepend(item->parent() ? item->parent()->indexOfChild(item) : tree->indexOfTopLevelItem(item));
    return path;
}
} // namespace

QList<QTreeWidgetItem*> TControlTreeView::SelectedItems() const
{
    // From the selection itself, not a walk over every node: the tree may hold many thousands.
    QList<QTreeWidgetItem*> items = selectedItems();
    if (items.size() > 1) {
        QList<QPair<QVector<int>, QTreeWidgetItem*>> keyed;
        for (QTreeWidgetItem* item : items)
            keyed.append({treePath(this, item), item});
        std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        items.clear();
        for (const auto& k : keyed)
            items.append(k.second);
    }
    return items;
}

void TControlTreeView::selectAll()
{
    if (selectionMode() != ExtendedSelection && selectionMode() != MultiSelection)
        return;
    // Qt's own merges each branch's range into those before it: quadratic in the branches,
    // seconds for a tree of every employee's department. The shown nodes are gathered here, a
    // range for each run of shown children, and selected at once.
    QItemSelection shown;
    const int lastColumn = columnCount() - 1;
    std::function<void(QTreeWidgetItem*)> gather = [&](QTreeWidgetItem* parent) {
        QTreeWidgetItem* first = nullptr;
        QTreeWidgetItem* last = nullptr;
        const auto close = [&] {
            if (first)
                shown.append(QItemSelectionRange(indexFromItem(first, 0), indexFromItem(last, lastColumn)));
            first = last = nullptr;
        };
        for (int i = 0; i < parent->childCount(); ++i) {
            QTreeWidgetItem* child = parent->child(i);
            if (child->isHidden()) {
                close();
                continue;
            }
            if (!first)
                first = child;
            last = child;
        }
        close();
        for (int i = 0; i < parent->childCount(); ++i) {
            QTreeWidgetItem* child = parent->child(i);
            if (!child->isHidden() && child->isExpanded() && child->childCount() > 0)
                gather(child);
        }
    };
    gather(invisibleRootItem());
    if (!shown.isEmpty())
        selectionModel()->select(shown, QItemSelectionModel::ClearAndSelect);
}

QTreeWidgetItem* TControlTreeView::SelectedNode() const
{
    if (!isEnabled())
        return nullptr;
    QTreeWidgetItem* current = currentItem();
    if (current && current->isSelected())
        return current;
    const QList<QTreeWidgetItem*> items = SelectedItems();
    return items.isEmpty() ? nullptr : items.first();
}

int TControlTreeView::SelectedParentID() const
{
    QTreeWidgetItem* node = SelectedNode();
    return node ? NodeID(node->parent()) : 0;
}

int TControlTreeView::SelectedParentKind() const
{
    QTreeWidgetItem* node = SelectedNode();
    return node ? NodeKind(node->parent()) : 0;
}

QTreeWidgetItem* TControlTreeView::FindNode(int id, int kind) const
{
    for (QTreeWidgetItemIterator it(const_cast<TControlTreeView*>(this)); *it; ++it) {
        const TControlTreeNodeRef node = ControlTreeNodeOf(*it);
        if (node.ID == id && ControlTreeKindMatch(kind, node.Kind))
            return *it;
    }
    return nullptr;
}

void TControlTreeView::SelectNode(QTreeWidgetItem* node)
{
    if (!node)
        return;
    for (QTreeWidgetItem* parent = node->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
    setCurrentItem(node, 0, QItemSelectionModel::ClearAndSelect);
    scrollToItem(node);
}

void TControlTreeView::FullExpand()
{
    setUpdatesEnabled(false);
    // The view expands every node that may have children.
    rememberedInOnePass([this] { withoutSignals([this] { expandAll(); }); },
        [](const QTreeWidgetItem* node, const QModelIndex&) { return !(node->flags() & Qt::ItemNeverHasChildren); });
    setUpdatesEnabled(true);
}

void TControlTreeView::FullCollapse()
{
    setUpdatesEnabled(false);
    rememberedInOnePass([this] { withoutSignals([this] { collapseAll(); }); },
        [](const QTreeWidgetItem*, const QModelIndex&) { return false; });
    setUpdatesEnabled(true);
}

void TControlTreeView::withoutSignals(const std::function<void()>& change)
{
    // Only the remembering listens to the view's expansion signals, and a whole-tree change is
    // remembered in one pass afterwards; with them blocked the view does not walk its expanded
    // nodes once more to tell of each.
    const QSignalBlocker blocker(this);
    change();
}

void TControlTreeView::rememberedInOnePass(const std::function<void()>& change, const TExpansionOf& expansionAfter)
{
    // The view tells of every node it expands or collapses; each told one would search the
    // remembered list again.
    const bool outer = m_rememberEach;
    m_rememberEach = false;
    change();
    m_rememberEach = outer;
    if (outer)
        rememberAllExpansion(expansionAfter);
}

bool TControlTreeView::onBranchIndicator(QTreeWidgetItem* node, const QPoint& pos) const
{
    if (!node || node->childCount() == 0)
        return false;
    const QRect rect = visualItemRect(node);
    return pos.x() < rect.left() && pos.x() >= rect.left() - indentation();
}

void TControlTreeView::mousePressEvent(QMouseEvent* event)
{
    QTreeWidgetItem* node = itemAt(event->position().toPoint());
    if (event->button() == Qt::RightButton) {
        if (node)
            SelectNode(node);
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QTreeWidget::mousePressEvent(event);
        return;
    }
    m_dblClickTimer.start();
    if (onBranchIndicator(node, event->position().toPoint())) {
        // Expanding or collapsing waits for the timer: a double click may still follow.
        const QPersistentModelIndex index(indexFromItem(node));
        if (node->isExpanded())
            m_pendingCollapse = index, m_pendingExpand = QPersistentModelIndex();
        else
            m_pendingExpand = index, m_pendingCollapse = QPersistentModelIndex();
        return;
    }
    if (node && (event->modifiers() & Qt::ControlModifier) && !SelectedItems().isEmpty()) {
        QTreeWidget::mousePressEvent(event);
        emit NodeSelectionChanged();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void TControlTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QTreeWidget::mouseDoubleClickEvent(event);
        return;
    }
    m_doubleClicked = true;
    if (itemAt(event->position().toPoint()))
        emit EditRequested();
}

void TControlTreeView::dblClickTimerFired()
{
    m_dblClickTimer.stop();
    if (!m_doubleClicked) {
        if (QTreeWidgetItem* node = m_pendingExpand.isValid() ? itemFromIndex(m_pendingExpand) : nullptr)
            node->setExpanded(true);
        if (QTreeWidgetItem* node = m_pendingCollapse.isValid() ? itemFromIndex(m_pendingCollapse) : nullptr)
            node->setExpanded(false);
    }
    m_pendingExpand = m_pendingCollapse = QPersistentModelIndex();
    m_doubleClicked = false;
}

void TControlTreeView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Asterisk) { // the view expands the whole branch below the current node
        rememberedInOnePass([this, event] { QTreeWidget::keyPressEvent(event); },
            [this](const QTreeWidgetItem*, const QModelIndex& index) { return isExpanded(index); });
        return;
    }
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit EditRequested();
            return;
        case Qt::Key_Insert:
            emit AddRequested();
            return;
        case Qt::Key_Delete:
            emit DeleteRequested();
            return;
        case Qt::Key_F5:
            emit CopyRequested();
            return;
        default:
            break;
        }
    }
    QTreeWidget::keyPressEvent(event);
}

namespace {
TParamControlTreeNodes& rememberedNodes()
{
    return Param.ControlTree.DataType == cdtResources ? Param.ControlTree.ResourceNodes
                                                      : Param.ControlTree.DivisionNodes;
}
} // namespace

void TControlTreeView::rememberExpansion(QTreeWidgetItem* node, bool expanded)
{
    if (!m_rememberEach)
        return;
    const quint64 key = ControlTreeStateKey(NodeID(node), NodeKind(node));
    if (!key)
        return;
    for (TParamControlTreeNode& entry : rememberedNodes())
        if (ControlTreeStateKey(entry.ID, entry.Kind) == key)
            entry.Expanded = expanded ? 1 : 0;
}

void TControlTreeView::rememberAllExpansion(const TExpansionOf& expansionOf)
{
    TParamControlTreeNodes& remembered = rememberedNodes();
    std::vector<std::pair<quint64, bool>> nodes;
    nodes.reserve(size_t(remembered.size()));
    ForEachControlTreeNode(this, [&](const QTreeWidgetItem* item, const QModelIndex& index) {
        const TControlTreeNodeRef node = ControlTreeNodeOf(item);
        nodes.emplace_back(ControlTreeStateKey(node.ID, node.Kind), expansionOf(item, index));
    });
    // Since the last fill the list holds the tree's nodes in the tree's order: set by place.
    bool inTreeOrder = nodes.size() == size_t(remembered.size());
    for (size_t i = 0; inTreeOrder && i < nodes.size(); ++i)
        inTreeOrder = nodes[i].first == ControlTreeStateKey(remembered[qsizetype(i)].ID, remembered[qsizetype(i)].Kind);
    if (inTreeOrder) {
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].first)
                remembered[qsizetype(i)].Expanded = nodes[i].second ? 1 : 0;
        return;
    }
    // Otherwise by key; of two nodes alike the lower one counts, as when each is remembered in
    // turn from the top.
    QHash<quint64, bool> expanded;
    expanded.reserve(qsizetype(nodes.size()));
    for (const auto& [key, isExpanded] : nodes)
        if (key)
            expanded.insert(key, isExpanded);
    for (TParamControlTreeNode& entry : remembered) {
        const auto found = expanded.constFind(ControlTreeStateKey(entry.ID, entry.Kind));
        if (found != expanded.constEnd())
            entry.Expanded = *found ? 1 : 0;
    }
}
