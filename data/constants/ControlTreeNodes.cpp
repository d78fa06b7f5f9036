/*
 * Builds the captions of the control tree, orders its nodes by employee count and carries their
 * expanded state from a remembered list to the current nodes. For the last task a node is reduced
 * to a key made of its ID and a family of kinds, so it is still recognised after changing kind
 * within the family. The functions keep no state of their own and reach the tree only through the
 * callback they are given.
 */
#include "data/constants/ControlTreeNodes.h"

#include "foundation/core/RStrUtils.h"

#include <QHash>

#include <algorithm>

namespace {

// Adds the node's own count and, in brackets, the employees below it: own 3 and total 10 give ": 3
// (7)", while own 5 and total 5 give ": 5".
QString withCounts(QString text, bool show, qint32 own, qint32 total)
{
    if (!show || total <= 0)
        return text;
    text += QStringLiteral(": %1").arg(own);
    if (own < total)
        text += QStringLiteral(" (%1)").arg(total - own);
    return text;
}

// Each round finds the largest count not yet placed, then appends every row with that count in
// input order, which keeps ties stable. Counts 2, 5, 2, 5 come out as rows 1, 3, 0, 2.
template <class List> List sortByCount(const List& list)
{
    List out;
    out.reserve(list.size());
    QList<bool> placed(list.size(), false);
    while (out.size() < list.size()) {
        qint32 largest = 0;
        // The first unplaced row sets the maximum whatever its value, so negative counts work too
        // and each round places at least one row.
        bool any = false;
        for (qsizetype i = 0; i < list.size(); ++i)
            if (!placed[i] && (!any || list[i].EmployerCount > largest)) {
                largest = list[i].EmployerCount;
                any = true;
            }
        for (qsizetype i = 0; i < list.size(); ++i)
            if (!placed[i] && list[i].EmployerCount == largest) {
                out.append(list[i]);
                placed[i] = true;
            }
    }
    return out;
}

} // namespace

QString ControlTreeDivisionNodeText(
    const TControlTreeDivisionNode& node, bool showDivisionCode, bool viewShortName, bool showEmployerCount)
{
    QString text;
    if (showDivisionCode && !node.CodeComplex.isEmpty())
        text = node.CodeComplex + QStringLiteral(", ");
    // The short name is used as it is, but a blank full name falls back to the short one.
    if (viewShortName)
        text += node.ShortName;
    else
        text += IsBlank(node.FullName) ? node.ShortName : node.FullName;
    return withCounts(text, showEmployerCount, node.EmployerCount, node.TotalCount);
}

QString ControlTreeResourceNodeText(const TControlTreeResourceNode& node, bool viewCode, bool showEmployerCount)
{
    return withCounts(viewCode ? node.Code : node.Name, showEmployerCount, node.EmployerCount, node.TotalCount);
}

TControlTreeDivision SortControlTreeDivision(const TControlTreeDivision& list) { return sortByCount(list); }
TControlTreeResource SortControlTreeResource(const TControlTreeResource& list) { return sortByCount(list); }

// The pairs accepted here must agree with the families in ControlTreeStateKey. A kind outside 1 to
// 6 does not match even itself.
bool ControlTreeKindMatch(int savedKind, int nodeKind)
{
    switch (savedKind) {
    case 1:
    case 2:
        return nodeKind == 1 || nodeKind == 2;
    case 3:
        return nodeKind == 3;
    case 4:
    case 5:
        return nodeKind == 4 || nodeKind == 5;
    case 6:
        return nodeKind == 6;
    default:
        return false;
    }
}

quint64 ControlTreeStateKey(qint32 id, int kind)
{
    int family = 0;
    switch (kind) {
    case 1:
    case 2:
        family = 1;
        break;
    case 3:
        family = 3;
        break;
    case 4:
    case 5:
        family = 4;
        break;
    case 6:
        family = 6;
        break;
    default:
        return 0;
    }
    // The family fills the upper half and the ID the lower: ID 7 gives 0x100000007 for kinds 1 and
    // 2 alike. The cast to quint32 keeps a negative ID from spilling into the family bits, and a
    // family of at least 1 keeps a valid key from being 0.
    return (quint64(family) << 32) | quint32(id);
}

TParamControlTreeNodes ApplyControlTreeState(const TParamControlTreeNodes& remembered,
    const QList<TControlTreeNodeRef>& nodes, const std::function<void(qsizetype, bool)>& setExpanded)
{
    // The first remembered entry of a node counts, as a search from the top would find it.
    QHash<quint64, quint8> byKey;
    byKey.reserve(remembered.size());
    for (const TParamControlTreeNode& e : remembered)
        if (const quint64 key = ControlTreeStateKey(e.ID, e.Kind))
            if (!byKey.contains(key))
                byKey.insert(key, e.Expanded);
    TParamControlTreeNodes result;
    result.reserve(nodes.size());
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const TControlTreeNodeRef& node = nodes[i];
        const quint64 key = ControlTreeStateKey(node.ID, node.Kind);
        // A node that was not remembered, or has an unknown kind, is collapsed.
        const quint8 expanded = key ? byKey.value(key, 0) : 0;
        if (setExpanded)
            setExpanded(i, expanded != 0);
        // The node's present kind is stored, so a converted division is remembered under its new
        // kind.
        result.append({node.ID, node.Kind, expanded});
    }
    return result;
}
