#pragma once
// Node records of the main window's control tree, their captions, their order
// by employee count and the remembered expansion of nodes.

#include <QList>
#include <QString>
#include <functional>

struct TControlTreeDivisionNode {
    quint8 Kind = 0; // TControlTreeNodeKind 1, 2 or 3
    qint32 ID = 0;
    qint32 ParentID = 0;
    QString CodeComplex;
    QString ShortName;
    QString FullName;
    QString Description;
    qint32 EmployerCount = 0; // on this node itself
    qint32 TotalCount = 0; // this node and every sub-division below it
};

struct TControlTreeResourceNode {
    quint8 Kind = 0; // 4, 5 or 6
    qint32 ID = 0;
    qint32 ParentID = 0;
    QString Code;
    QString Name;
    QString Description;
    qint32 EmployerCount = 0;
    qint32 TotalCount = 0;
};

// Ints and implicitly shared texts: a list of many records grows by moving its memory, not
// each record.
Q_DECLARE_TYPEINFO(TControlTreeDivisionNode, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(TControlTreeResourceNode, Q_RELOCATABLE_TYPE);

using TControlTreeDivision = QList<TControlTreeDivisionNode>;
using TControlTreeResource = QList<TControlTreeResourceNode>;

// One remembered node of the tree.
struct TParamControlTreeNode {
    qint32 ID = 0;
    quint8 Kind = 0;
    quint8 Expanded = 0;
    bool operator==(const TParamControlTreeNode&) const = default;
};
using TParamControlTreeNodes = QList<TParamControlTreeNode>;

// Captions with the tree settings given explicitly (the settings' own versions are in ParamHelpers.h).
QString ControlTreeDivisionNodeText(
    const TControlTreeDivisionNode& node, bool showDivisionCode, bool viewShortName, bool showEmployerCount);
QString ControlTreeResourceNodeText(const TControlTreeResourceNode& node, bool viewCode, bool showEmployerCount);

// By employee count, descending; ties keep their input order.
TControlTreeDivision SortControlTreeDivision(const TControlTreeDivision& list);
TControlTreeResource SortControlTreeResource(const TControlTreeResource& list);

// A division that became a group (or back) keeps its expansion, a resource likewise.
bool ControlTreeKindMatch(int savedKind, int nodeKind);
// One key for every kind ControlTreeKindMatch takes as the same node, 0 for a kind that matches
// none: remembered nodes are looked up by hash, not searched per node.
quint64 ControlTreeStateKey(qint32 id, int kind);

// One node of a tree as ApplyControlTreeState sees it, in the tree's own order.
struct TControlTreeNodeRef {
    qint32 ID = 0;
    quint8 Kind = 0;
};

// Sets the expansion of every node from the remembered list (setExpanded receives the
// node's index) and returns the new list: exactly the nodes of the tree.
TParamControlTreeNodes ApplyControlTreeState(const TParamControlTreeNodes& remembered,
    const QList<TControlTreeNodeRef>& nodes, const std::function<void(qsizetype, bool)>& setExpanded);

// Item data roles under which a tree widget's item carries its node's ID and kind.
constexpr int ControlTreeIDRole = 0x0100 + 40; // Qt::UserRole + 40
constexpr int ControlTreeKindRole = 0x0100 + 41; // Qt::UserRole + 41
