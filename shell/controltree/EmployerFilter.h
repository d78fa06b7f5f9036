#pragma once
// The employee table's conditions from the selection of the control tree.
#include "data/constants/ControlTreeNodes.h"
#include "foundation/core/RTypes.h"

#include <QList>

// The tree part: one OR chain over DivisionID and DepID (organisation tree) or ResourceID and
// AccessLevelID (resources tree) in tree order; "no rows" when nothing is selected; nothing
// for the tree that is switched off. A group of divisions selects its own employees only.
QString EmployerTreeCondition(int dataType, const QList<TControlTreeNodeRef>& selected);
// The employee-state part by the setting of the main table; empty for all employees.
QString EmployerStateCondition(int employerViewFilter);
// Both, as the raw conditions of the employee frame's main filter.
TStrValues EmployerMainConditions(int dataType, const QList<TControlTreeNodeRef>& selected, int employerViewFilter);
