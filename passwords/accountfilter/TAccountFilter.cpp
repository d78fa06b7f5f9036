/*
 * Turns the switches and values of a filter column into conditions on a grid's main filter. A
 * value counts when its switch is on and it is non-empty, positive or a valid date. Plain
 * comparisons go in as fields, while subtrees and checked lists go in as raw condition text. Fill
 * compares the filter's size before and after to learn whether anything was added, and
 * PadTabNumValue serves as the callback that reshapes tab numbers for the SQL.
 */
#include "passwords/accountfilter/TAccountFilter.h"

#include "data/params/ParamHelpers.h"
#include "foundation/files/RUtils.h"
#include "foundation/sql/RSql.h"
#include "foundation/views/TableViewParts.h"

#include <cmath>

bool TAccountFilter::Fill(TTableViewFilter& mainFilter, const TAccountFilterFields& fields) const
{
    const int before = mainFilter.FieldCount() + mainFilter.ConditionCount();
    const auto on = [this](int kind) { return On.contains(kind); };

    if (on(fkEmployer)) {
        const QString tabNum = TabNum.trimmed();
        const QString fio = FIO.trimmed();
        if (!tabNum.isEmpty())
            mainFilter.AddValueList(fields.TabNum, tvftString, tabNum, tvctEqual);
        if (!fio.isEmpty())
            mainFilter.AddValueList(fields.FIO, tvftString, fio, tvctBeginStr);
    }
    if (on(fkDivision) && DivisionID > 0) {
        // Without a tree function the choice falls back to the division itself, even with
        // DivisionChild set.
        if (DivisionChild && fields.DivisionTree)
            mainFilter.AddCondition(fields.DivisionTree(DivisionID));
        else
            mainFilter.Add(QStringLiteral("DivisionID"), tvftInteger, DivisionID, tvctEqual);
    }
    // The department depends on a chosen division, not on the division's switch: with fkDep alone,
    // DivisionID 5 and DepID 9 give DepID = 9, but DepID 9 without a division adds nothing.
    if (on(fkDep) && DepID > 0 && DivisionID > 0)
        mainFilter.Add(QStringLiteral("DepID"), tvftInteger, DepID, tvctEqual);
    if (on(fkResource) && ResourceID > 0) {
        if (ResourceChild && fields.ResourceTree)
            mainFilter.AddCondition(fields.ResourceTree(ResourceID));
        else
            mainFilter.Add(QStringLiteral("ResourceID"), tvftInteger, ResourceID, tvctEqual);
    }
    if (on(fkAccessLevel) && AccessLevelID > 0 && ResourceID > 0)
        mainFilter.Add(QStringLiteral("AccessLevelID"), tvftInteger, AccessLevelID, tvctEqual);
    if (on(fkDate)) {
        // Rounded down so that a time of day does not cut off the first day's earlier records:
        // 46082.6 becomes >= 46082.
        if (DateBegin != 0 && IsValidDate(DateBegin))
            mainFilter.Add(fields.Date, tvftDate, std::floor(DateBegin), tvctGreaterOrEqual);
        // Before the day after, so that the whole last day counts whatever its time.
        if (DateEnd != 0 && IsValidDate(DateEnd))
            mainFilter.Add(fields.Date, tvftDate, std::floor(DateEnd) + 1, tvctLess);
    }
    if (on(fkDivisionList) && !DivisionList.isEmpty())
        mainFilter.AddCondition(IDListCondition(1, QStringLiteral("DivisionID"), DivisionList));
    if (on(fkResourceList) && !ResourceList.isEmpty())
        mainFilter.AddCondition(IDListCondition(1, QStringLiteral("ResourceID"), ResourceList));

    const bool added = mainFilter.FieldCount() + mainFilter.ConditionCount() > before;
    // Comes after added is computed, so the caller still gets false when this placeholder
    // condition is the one thing in the filter.
    if (!on(fkAll) && !added)
        mainFilter.Add(fields.Key, tvftInteger, 0, tvctEqual);
    return added;
}

void PadTabNumValue(const QString& tabNumField, const QString& fieldName, TTableViewFieldType&, QVariant& fieldValue,
    TTableViewCompareType&)
{
    // Type and comparison stay as they came; the trim drops blanks left around a value, as in "12;
    // 345".
    if (fieldName.compare(tabNumField, Qt::CaseInsensitive) == 0)
        fieldValue = FormatTabNum(fieldValue.toString().trimmed());
}
