#pragma once
// Rules of the employee and account tables of the main window: what they prefill from the tree
// selection before a record form opens, and how they compare tab numbers.
#include "shell/employees/TabNumFilter.h"

#include "foundation/views/ViewTypes.h"

#include <QVariant>

class TTableEdit;

enum class TMainEditKind { Add, Edit, MultiEdit, Copy, Delete };

// The selected tree node as the tables see it (all 0 when nothing is selected).
struct TTreeSelection {
    int Kind = 0;
    int ID = 0;
    int ParentID = 0;
};

// Employee table (tEmployer copy): clears the DivisionID and DepID defaults, then for an add or a
// multi-edit in the organisation tree takes them from the selected division or department.
// Adding to a group of divisions is refused with a message box: returns false.
bool PrepareEmployerEdit(TTableEdit& employer, TMainEditKind kind, int dataType, const TTreeSelection& node);

// Account table (tAccount copy): EmployerID and ResourceID locked with their defaults cleared;
// in the resources tree an add or multi-edit takes the selected resource, or the selected access
// level with its resource, and the current employee; otherwise an add leaves the resource free
// and takes the current employee, a multi-edit takes the current employee.
void PrepareAccountEdit(
    TTableEdit& account, TMainEditKind kind, int dataType, const TTreeSelection& node, int currentEmployerID);
