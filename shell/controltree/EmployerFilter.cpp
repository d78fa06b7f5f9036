/*
 * Turns the selected tree nodes and the employee view setting into SQL conditions.
 * EmployerTreeCondition and EmployerStateCondition build one part each, and EmployerMainConditions
 * lists the parts that are not empty. An empty part means no restriction.
 */
#include "shell/controltree/EmployerFilter.h"

#include "data/constants/CodeTables.h"
#include "foundation/sql/RSql.h"
#include "platform/database/SqlDialect.h"

QString EmployerTreeCondition(int dataType, const QList<TControlTreeNodeRef>& selected)
{
    if (dataType == cdtAllEmployers)
        return {};
    TIntValues groups, leaves;
    // The kind only picks the list; the data type picks the column later. With cdtResources, an
    // nkResource node of ID 7 goes to groups and is matched on ResourceID. Nodes of other kinds
    // are dropped.
    for (const TControlTreeNodeRef& node : selected) {
        switch (node.Kind) {
        case nkDivisionGroup:
        case nkDivision:
        case nkResourceGroup:
        case nkResource:
            groups.append(node.ID);
            break;
        case nkDep:
        case nkAccessLevel:
            leaves.append(node.ID);
            break;
        default:
            break;
        }
    }
    const bool resources = dataType == cdtResources;
    QStringList terms;
    const QString first =
        IDListCondition(1, resources ? QStringLiteral("ResourceID") : QStringLiteral("DivisionID"), groups);
    const QString second =
        IDListCondition(1, resources ? QStringLiteral("AccessLevelID") : QStringLiteral("DepID"), leaves);
    if (!first.isEmpty())
        terms << first;
    if (!second.isEmpty())
        terms << second;
    // Also reached when the selection held only dropped kinds. An empty string here would make
    // EmployerMainConditions leave the tree part out and so show employees of the whole tree.
    if (terms.isEmpty())
        return QStringLiteral("[EmployerID]=0");
    // Two long chains side by side would pass SQLite's expression depth: keep each apart.
    if (terms.size() == 2 && groups.size() + leaves.size() > vt::SqlDialect::maxOrChain)
        return u'(' + terms[0] + QStringLiteral(") OR (") + terms[1] + u')';
    return terms.join(QStringLiteral(" OR "));
}

QString EmployerStateCondition(int employerViewFilter)
{
    // Any other filter value adds no condition.
    switch (employerViewFilter) {
    case evfNotDismissed:
        return QStringLiteral("[EmployerStateID]<>") + IntToSQL(esDismissed);
    case evfWorking:
        return QStringLiteral("[EmployerStateID]=") + IntToSQL(esWorking);
    default:
        return {};
    }
}

TStrValues EmployerMainConditions(int dataType, const QList<TControlTreeNodeRef>& selected, int employerViewFilter)
{
    TStrValues conditions;
    const QString tree = EmployerTreeCondition(dataType, selected);
    if (!tree.isEmpty())
        conditions << tree;
    const QString state = EmployerStateCondition(employerViewFilter);
    if (!state.isEmpty())
        conditions << state;
    return conditions;
}
