// The record operations of the control tree: each opens the record form of the node's table
// (found in the command registry) with a copy of that table's model and rebuilds the tree
// after it wrote.
#include "vortelin/main/TfMain.h"

#include "shell/directory/Commands.h"

#include "data/constants/CodeTables.h"
#include "data/params/Params.h"
#include "data/tables/uTableData.h"
#include "foundation/messagedialog/RHandleException.h"
#include "foundation/message/RMessage.h"
#include "foundation/recordform/RFormEditRec.h"

namespace {
// A null Table means that the kind has no record form, or that its table has not been created.
struct TNodeForm {
    QString Directory;
    TTableEdit* Table = nullptr;
};

// A group node uses the same table as the nodes it holds, so a group is edited as a division or a
// resource record.
TNodeForm nodeForm(int kind)
{
    switch (kind) {
    case nkDivisionGroup:
    case nkDivision:
        return {QStringLiteral("Division"), tDivision};
    case nkDep:
        return {QStringLiteral("Dep"), tDep};
    case nkResourceGroup:
    case nkResource:
        return {QStringLiteral("Resource"), tResource};
    case nkAccessLevel:
        return {QStringLiteral("AccessLevel"), tAccessLevel};
    default:
        return {};
    }
}
} // namespace

// Asks for both the table and the registered form, the two things openNodeForm needs.
// updateTreeMenu uses it to disable items that would otherwise do nothing when clicked.
bool TfMain::TreeFormAvailable(int kind) const
{
    const TNodeForm f = nodeForm(kind);
    return f.Table && Commands().HasRecordForm(f.Directory);
}

// The steps must keep their order: the model is assigned first, then prepare adjusts the form's
// model, and then the record is prepared with those defaults and locks in place. The id is used
// for all actions but raAdd. Without a table or a form the call quietly does nothing.
void TfMain::openNodeForm(int kind, TRecordAction action, int id, const std::function<void(TTableEdit&)>& prepare)
{
    const TNodeForm f = nodeForm(kind);
    TRFormEditRec* form = f.Table ? RecordForm(f.Directory) : nullptr;
    if (!form)
        return;
    try {
        // The handler passes on just the ID. RefreshControlTree takes the kind from NewNodeKind,
        // so callers set that before they open the form.
        form->OnRefreshTable = [this](quint8, int newID) { RefreshControlTree(2, newID); };
        form->AssignTableEdit(*f.Table);
        if (prepare)
            prepare(form->TableEdit());
        switch (action) {
        case raAdd:
            form->PrepareAdd(0);
            break;
        case raCopy:
            form->PrepareCopy(id);
            break;
        case raDelete:
            form->PrepareDelete(id);
            break;
        default:
            form->PrepareEdit(id);
            break;
        }
        ExecModal(form);
    } catch (...) {
        // Errors from assigning, preparing or running the form end here and do not reach the menu
        // handler.
        THandleException().HandleException(this, std::current_exception());
    }
}

void TfMain::EditNode() { recordNode(raEdit); }
void TfMain::CopyNode() { recordNode(raCopy); }
void TfMain::DeleteNode() { recordNode(raDelete); }

void TfMain::recordNode(TRecordAction action)
{
    // Exactly one node is needed, since the form works on a single ID.
    if (!trvControlTree->isEnabled() || trvControlTree->SelectedNodes().size() != 1)
        return;
    const int kind = SelectedNodeKind();
    // A resource group can be edited or deleted but not copied; a division group has no such
    // limit.
    if (action == raCopy && kind == nkResourceGroup)
        return;
    NewNodeKind = kind;
    openNodeForm(kind, action, SelectedNodeID(), [kind](TTableEdit& table) {
        // An access level opened from the tree stays with its resource.
        if (kind == nkAccessLevel)
            table.FieldByName(QStringLiteral("ResourceID"))->Editable = false;
    });
}

void TfMain::AddNode()
{
    if (!trvControlTree->isEnabled())
        return;
    // Several selected nodes count as none, and the data type alone then decides what is added.
    const int kind = trvControlTree->SelectedNodes().size() == 1 ? SelectedNodeKind() : 0;
    const bool resources = Param.ControlTree.DataType == cdtResources;
    if (kind == nkDivisionGroup || kind == nkDivision) {
        NewNodeKind = nkDivision;
        // The new division becomes a sibling, not a child: with division 12 under parent 5
        // selected, UpDivisionID defaults to 5.
        const int parent = SelectedParentID();
        openNodeForm(nkDivision, raAdd, 0, [parent](TTableEdit& table) {
            table.FieldByName(QStringLiteral("UpDivisionID"))->SetDefaultValue(parent);
        });
    } else if (kind == nkResourceGroup || kind == nkResource) {
        NewNodeKind = nkResource;
        // Also reached with a department selected: the new division then gets 0 as its parent, not
        // the department's division.
        openNodeForm(nkResource, raAdd, 0, {});
    } else if (!resources) {
        NewNodeKind = nkDivision;
        openNodeForm(nkDivision, raAdd, 0,
            [](TTableEdit& table) { table.FieldByName(QStringLiteral("UpDivisionID"))->SetDefaultValue(0); });
    } else {
        NewNodeKind = nkResource;
        openNodeForm(nkResource, raAdd, 0, {});
    }
}

void TfMain::AddDep()
{
    const int kind = trvControlTree->SelectedNodes().size() == 1 ? SelectedNodeKind() : 0;
    if (kind == nkDivisionGroup) {
        ShowMessageBox(QStringLiteral("Нельзя добавить отдел в группу подразделений"), mkInformation, mbsOK);
        return;
    }
    // A department added from another department joins the same division: with department 7 of
    // division 3 selected, the default is 3. Any other selection gives 0.
    const int division = kind == nkDivision ? SelectedNodeID() : kind == nkDep ? SelectedParentID() : 0;
    NewNodeKind = nkDep;
    openNodeForm(nkDep, raAdd, 0,
        [division](TTableEdit& table) { table.FieldByName(QStringLiteral("DivisionID"))->SetDefaultValue(division); });
}

void TfMain::AddAccessLevel()
{
    const int kind = trvControlTree->SelectedNodes().size() == 1 ? SelectedNodeKind() : 0;
    // Works as in AddDep: a resource gives its own ID, an access level that of its resource, and
    // anything else 0.
    const int resource = kind == nkResource ? SelectedNodeID() : kind == nkAccessLevel ? SelectedParentID() : 0;
    NewNodeKind = nkAccessLevel;
    openNodeForm(nkAccessLevel, raAdd, 0,
        [resource](TTableEdit& table) { table.FieldByName(QStringLiteral("ResourceID"))->SetDefaultValue(resource); });
}
