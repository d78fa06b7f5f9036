/*
 * Adjusts the employee and account models to the selected tree node before a record is edited.
 * Both functions first clear the defaults an earlier edit may have left, then set new ones for
 * adding and multi-editing alone. PrepareEmployerEdit can refuse the edit by returning false,
 * while PrepareAccountEdit also decides which fields may be changed.
 */
#include "vortelin/main/TableRules.h"

#include "data/constants/CodeTables.h"
#include "data/params/ParamHelpers.h"
#include "foundation/core/RStrUtils.h"
#include "foundation/message/RMessage.h"
#include "foundation/tablemodel/RDB.h"

namespace {

void setDefault(TTableEdit& table, const char* field, int value)
{
    table.FieldByName(QLatin1String(field))->SetDefaultValue(value);
}

} // namespace

bool PrepareEmployerEdit(TTableEdit& employer, TMainEditKind kind, int dataType, const TTreeSelection& node)
{
    employer.FieldByName(QStringLiteral("DivisionID"))->ClearDefaultValue();
    employer.FieldByName(QStringLiteral("DepID"))->ClearDefaultValue();
    if (dataType != cdtDivisions || (kind != TMainEditKind::Add && kind != TMainEditKind::MultiEdit))
        return true;
    switch (node.Kind) {
    case nkDivisionGroup:
        // Multi-editing with a group selected is allowed and simply gets no defaults.
        if (kind == TMainEditKind::Add) {
            ShowMessageBox(QStringLiteral("Нельзя добавить сотрудника в группу подразделений"), mkInformation, mbsOK);
            return false;
        }
        break;
    case nkDivision:
        setDefault(employer, "DivisionID", node.ID);
        break;
    case nkDep:
        // Department 7 of division 3 sets DivisionID to 3 and DepID to 7, so the pair stays
        // consistent.
        setDefault(employer, "DivisionID", node.ParentID);
        setDefault(employer, "DepID", node.ID);
        break;
    default:
        break;
    }
    return true;
}

void PrepareAccountEdit(
    TTableEdit& account, TMainEditKind kind, int dataType, const TTreeSelection& node, int currentEmployerID)
{
    TTableEditField* employer = account.FieldByName(QStringLiteral("EmployerID"));
    TTableEditField* resource = account.FieldByName(QStringLiteral("ResourceID"));
    // Both fields start locked on every call, as an earlier add may have unlocked the resource. It
    // is unlocked again just for adding outside the resource tree, where no node supplies it.
    employer->Editable = false;
    resource->Editable = false;
    employer->ClearDefaultValue();
    resource->ClearDefaultValue();
    account.FieldByName(QStringLiteral("AccessLevelID"))->ClearDefaultValue();
    const bool add = kind == TMainEditKind::Add;
    if (!add && kind != TMainEditKind::MultiEdit)
        return;
    if (dataType == cdtResources) {
        // An access level belongs to its resource: both come from the node and its parent.
        if (node.Kind == nkAccessLevel) {
            resource->SetDefaultValue(node.ParentID);
            setDefault(account, "AccessLevelID", node.ID);
        } else {
            resource->SetDefaultValue(node.ID);
        }
        employer->SetDefaultValue(currentEmployerID);
        return;
    }
    if (add)
        resource->Editable = true;
    employer->SetDefaultValue(currentEmployerID);
}
