// The employee and account tables of the main window.
#include "vortelin/main/TfMain.h"

#include "vortelin/main/TableRules.h"
#include "shell/directory/Commands.h"

#include "data/constants/CodeTables.h"
#include "data/dm/DM.h"
#include "data/params/Params.h"
#include "data/tables/uTableData.h"

#include "foundation/forms/RMenus.h"

#include <QMenu>
#include <QSplitter>

namespace {

TTableViewActions mainTableButtons()
{
    return {tvacRefresh, tvacAdd, tvacEdit, tvacCopy, tvacDelete, tvacUnload, tvacExecuteAction, tvacField, tvacSort,
        tvacFilter, tvacColorScheme};
}

// The wizards open preset to the frame's current record (record: "Employer" or "Account").
QMenu* executeMenu(QWidget* parent, const char* name, TRFrameEditTable* frame, const QString& record)
{
    // The current ID goes in as a function, not a number: the menu is built before the frame has a
    // table, and the row changes later. The function holds the frame's pointer, so the frame must
    // exist before this call and stay alive as long as the menu can be used.
    auto* menu = new QMenu(parent);
    menu->setObjectName(QLatin1String(name));
    const auto current = [frame] { return TIntValues{frame->CurrentID()}; };
    BindPresetCommand(
        menu->addAction(QStringLiteral("Генерация паролей")), QStringLiteral("PassGeneratorMaster") + record, current);
    BindPresetCommand(
        menu->addAction(QStringLiteral("Формирование документов")), QStringLiteral("BuiltDocMaster") + record, current);
    return menu;
}

// The row count matters just for actions outside the three named cases: with two rows selected,
// tvacEdit becomes MultiEdit, while tvacCopy and tvacDelete keep their own kind.
TMainEditKind editKind(TTableViewAction action, const TRFrameEditTable& frame)
{
    switch (action) {
    case tvacAdd:
        return TMainEditKind::Add;
    case tvacCopy:
        return TMainEditKind::Copy;
    case tvacDelete:
        return TMainEditKind::Delete;
    default:
        return frame.grdData->SelectedCount() > 1 ? TMainEditKind::MultiEdit : TMainEditKind::Edit;
    }
}

} // namespace

TTableView* FindTableView(const QString& settingsName)
{
    return TableViewList ? TableViewList->FindView(settingsName) : nullptr;
}

void TfMain::buildTables()
{
    frEmployer = new TRFrameEditTable(splEmployerAccount);
    frEmployer->setObjectName(QStringLiteral("frEmployer"));
    frAccount = new TRFrameEditTable(splEmployerAccount);
    frAccount->setObjectName(QStringLiteral("frAccount"));
    pmExecuteEmployer = executeMenu(this, "pmExecuteEmployer", frEmployer, QStringLiteral("Employer"));
    pmExecuteAccount = executeMenu(this, "pmExecuteAccount", frAccount, QStringLiteral("Account"));
    // Both frames share one data source by pointer. It gets its connection later, in wireTables.
    for (TRFrameEditTable* frame : {frEmployer, frAccount}) {
        frame->DataSource = &m_dataSource;
        frame->SetButtonActions(mainTableButtons());
        frame->grdData->MultiSelect = true;
    }
    frAccount->SetQFilterVisible(false);
    frEmployer->SetExecutePopupMenu(pmExecuteEmployer);
    frAccount->SetExecutePopupMenu(pmExecuteAccount);
}

TTableView* TfMain::employerView() const
{
    // The resource tree needs its own employee view; divisions and all employees share
    // EmployerMain.
    return FindTableView(Param.ControlTree.DataType == cdtResources ? QStringLiteral("EmployerAccountMain")
                                                                    : QStringLiteral("EmployerMain"));
}

TTreeSelection TfMain::treeSelection() const { return {SelectedNodeKind(), SelectedNodeID(), SelectedParentID()}; }

void TfMain::wireTables()
{
    // Set ahead of the return below, so the connection follows DM, null included, even when the
    // tables do not exist.
    m_dataSource.Connection = DM ? DM->Connection() : nullptr;
    if (!tEmployer || !tAccount)
        return;
    // The handlers are installed before the models and views are given, because SetTableView at
    // the end already loads rows and needs the filter. Each handler reads the tree and the
    // settings when it is called, so it needs no rewiring after a new selection.
    frEmployer->OnFillMainFilter = [this](TTableViewFilter& filter) {
        for (const QString& condition : EmployerMainConditions())
            filter.AddCondition(condition);
    };
    frEmployer->OnFilterFieldGetSQL = TabNumFilterValue;
    frEmployer->OnBeforeTableEdit = [this](TTableEdit& table, TTableViewAction action, bool& canExecute) {
        canExecute =
            PrepareEmployerEdit(table, editKind(action, *frEmployer), Param.ControlTree.DataType, treeSelection());
    };
    // The flag is left untouched: the account rules adjust fields but refuse nothing, unlike those
    // for employees.
    frAccount->OnBeforeTableEdit = [this](TTableEdit& table, TTableViewAction action, bool&) {
        PrepareAccountEdit(
            table, editKind(action, *frAccount), Param.ControlTree.DataType, treeSelection(), frEmployer->CurrentID());
    };
    frEmployer->SetTableEdit(*tEmployer);
    frAccount->SetTableEdit(*tAccount);
    const TTableViewActions forms{tvacAdd, tvacEdit, tvacCopy, tvacDelete};
    // A form that is not registered leaves its frame without edit forms; the rest of the wiring
    // goes on.
    if (TRFormEditRec* form = RecordForm(QStringLiteral("Employer")))
        frEmployer->SetEditForms(form, forms);
    if (TRFormEditRec* form = RecordForm(QStringLiteral("Account")))
        frAccount->SetEditForms(form, forms);
    // The check keeps a second run from adding the account frame to its master again.
    if (!frAccount->MasterTable())
        frEmployer->AddChildTable(frAccount);
    // The master first: without its view the accounts would load unfiltered.
    frEmployer->SetTableView(employerView());
    frAccount->SetTableView(FindTableView(QStringLiteral("AccountMain")));
}

void TfMain::RequeryEmployerTable()
{
    // The counter goes up for requeries that are held or have no view to load as well, so it
    // counts requests rather than loads.
    ++m_employerRequeries;
    if (frEmployer->TableView() && !m_holdEmployerRequery)
        frEmployer->UpdateTable(0, 0);
}
