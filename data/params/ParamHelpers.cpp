/*
 * Fills in the extra arguments of the longer overloads of the same names from the global Param.
 * The settings are read at each call, so a changed setting shows in the next text.
 */
#include "data/params/ParamHelpers.h"

#include "data/constants/CodeTables.h"
#include "data/constants/TabNum.h"
#include "data/params/Params.h"


// With the default TabNumLength of 8, "123" becomes "00000123".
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
