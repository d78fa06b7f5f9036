#pragma once
// The tree view of the main window's control tree: nodes carry their kind and identifier,
// several nodes are selected with Ctrl and Shift, a single click holds expanding and collapsing
// back for 500 ms so that a double click edits the node instead, expansion changes are
// remembered in the tree settings, and nodes are drawn in the tree colours of the settings.
#include "data/constants/ControlTreeNodes.h"

#include <QPersistentModelIndex>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

class TControlTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TControlTreeView(QWidget* parent = nullptr);

    static int NodeID(const QTreeWidgetItem* node);
    static int NodeKind(const QTreeWidgetItem* node);

    // The selected nodes in tree order (top to bottom).
    QList<QTreeWidgetItem*> SelectedItems() const;
    QList<TControlTreeNodeRef> SelectedNodes() const;
    // The one selected node (the current one when several are), or nullptr; none while disabled.
    QTreeWidgetItem* SelectedNode() const;
    int SelectedNodeID() const { return NodeID(SelectedNode()); }
    int SelectedNodeKind() const { return NodeKind(SelectedNode()); }
    int SelectedParentID() const;
    int SelectedParentKind() const;

    // The first node from the top with that ID whose kind matches.
    QTreeWidgetItem* FindNode(int id, int kind) const;
    // Makes node the only selected and current node.
    void SelectNode(QTreeWidgetItem* node);
    void FullExpand();
    // Before many nodes change their caption or icon: the view lays the tree out once afterwards
    // instead of looking each changed node up among the shown ones.
    void DeferLayout() { scheduleDelayedItemsLayout(); }
    void FullCollapse();
    // Ctrl+A: every shown node, one range a branch.
    void selectAll() override;

    QTimer& DblClickTimer() { return m_dblClickTimer; }

signals:
    // The selection changed by the user or the program.
    void NodeSelectionChanged();
    void EditRequested();
    void AddRequested();
    void DeleteRequested();
    void CopyRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void dblClickTimerFired();
    // Whether a node is expanded after a change of many.
    using TExpansionOf = std::function<bool(const QTreeWidgetItem* node, const QModelIndex& index)>;
    void rememberExpansion(QTreeWidgetItem* node, bool expanded);
    void rememberAllExpansion(const TExpansionOf& expansionOf);
    // Runs change, which may expand or collapse many nodes, and remembers them all afterwards by
    // expansionAfter (the view's own answer per node costs a look-up in its expanded set).
    void rememberedInOnePass(const std::function<void()>& change, const TExpansionOf& expansionAfter);
    void withoutSignals(const std::function<void()>& change);
    bool onBranchIndicator(QTreeWidgetItem* node, const QPoint& pos) const;

    QTimer m_dblClickTimer;
    // Held by index: a rebuild of the tree while the timer runs must not leave them dangling.
    QPersistentModelIndex m_pendingExpand;
    QPersistentModelIndex m_pendingCollapse;
    bool m_doubleClicked = false;
    bool m_rememberEach = true;
};
