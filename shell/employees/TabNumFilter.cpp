/*
 * Normalizes tab-number filters, so that a number typed without its padding is compared in padded
 * form; filters on other columns stay untouched.
 */
#include "shell/employees/TabNumFilter.h"

#include "data/params/ParamHelpers.h"
#include "foundation/core/RStrUtils.h"

void TabNumFilterValue(
    const QString& fieldName, TTableViewFieldType&, QVariant& value, TTableViewCompareType& compareType)
{
    if (!SameText1251(fieldName, QStringLiteral("TabNum"))
        && !SameText1251(fieldName, QStringLiteral("EmployerTabNum")))
        return;
    value = FormatTabNum(value.toString());
    compareType = tvctEqual;
}
