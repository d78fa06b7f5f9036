#include "data/params/ParamHelpers.h"

#include "data/constants/CodeTables.h"
#include "data/constants/TabNum.h"
#include "data/params/Params.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

QString FormatTabNum(const QString& tabNum) { return FormatTabNum(tabNum, Param.Common.TabNumLength); }

QString ControlTreeDivisionNodeText(const TControlTreeDivisionNode& node)
{
    const TParamControlTree& t = Param.ControlTree;
    return ControlTreeDivisionNodeText(
        node, t.DivisionShowDivisionCode, t.DivisionViewShortName, t.DivisionShowEmployerCount);
}

QString ControlTreeResourceNodeText(const TControlTreeResourceNode& node)
{
    const TParamControlTree& t = Param.ControlTree;
    return ControlTreeResourceNodeText(node, t.ResourceViewCode, t.ResourceShowEmployerCount);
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
