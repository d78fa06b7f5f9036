/*
 * Drives a three-page wizard that gathers a field list, checked accounts and a file name prefix,
 * and hands them to one TPassExport run. The two field lists complement each other: the offered
 * one is rebuilt as the fields of TPassExport::TableFields minus those already chosen, and the row
 * order of the chosen one is the order given to the export. The pages are read when the export
 * button is pressed, then checked, and the run starts if no check stops it. The registered command
 * reuses one form and calls PresetAll before each showing, because showEvent refreshes the grid
 * from the filter column.
 */
#include "passwords/exportwizard/TfPassExportMaster.h"

#include "data/dm/DM.h"
#include "data/params/Params.h"
#include "data/tables/uTableData.h"
#include "foundation/forms/EnsureForm.h"
#include "foundation/forms/RForms.h"
#include "foundation/frame/RFrameEditTable.h"
#include "foundation/files/RUtils.h"
#include "foundation/forms/RDateEdit.h"
#include "foundation/message/RMessage.h"
#include "passwords/filtercolumn/TFilterColumn.h"
#include "platform/dates/DayCount.h"
#include "shell/directory/Commands.h"
#include "shell/directory/DirectoryFrame.h"

#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>

namespace {

// The item's text holds the caption and this role the field's name; ExportFields needs both to
// rebuild a TListField.
constexpr int FieldNameRole = Qt::UserRole;

} // namespace

TfPassExportMaster::TfPassExportMaster(QWidget* parent) : TfWizard(QStringLiteral("Мастер экспорта паролей"), parent)
{
    setObjectName(QStringLiteral("fPassExportMaster"));
    SetupPages<Ui::TfPassExportMasterPages>(*this,
        {QStringLiteral("  Шаг 1: параметры экспорта паролей"), QStringLiteral("  Шаг 2: выбор учетных записей"),
            QStringLiteral("  Шаг 3: экспорт паролей")});
    // The qualified name picks the page's memo, because an unqualified mProtocol means the
    // wizard's own member through the using-declaration in the class.
    SetProtocolMemo(Ui::TfPassExportMasterPages::mProtocol);
    AddRunControl(btnExport);

    // ---- step 1
    edtSeparator->addItems(TPassExport::SeparatorNames());
    // Items as tall as the text and 4 pixels.
    const int itemHeight = lbxTableFields->fontMetrics().height() + 4;
    for (QListWidget* list : {lbxTableFields, lbxExportFields}) {
        SetFilterListColors(list);
        // MakeItem reads this property from lbxTableFields, so it must be set before the first
        // item is made.
        list->setProperty("itemHeight", itemHeight);
        // Both signals are needed: the buttons depend on the current row and on whether it is
        // selected, and either can change without the other.
        connect(list, &QListWidget::itemSelectionChanged, this, &TfPassExportMaster::UpdateFieldButtons);
        connect(list, &QListWidget::currentRowChanged, this, &TfPassExportMaster::UpdateFieldButtons);
    }
    connect(lbxTableFields, &QListWidget::itemDoubleClicked, this, [this] { IncludeField(); });
    connect(lbxExportFields, &QListWidget::itemDoubleClicked, this, [this] { ExcludeField(); });
    connect(btnFieldInclude, &QPushButton::clicked, this, &TfPassExportMaster::IncludeField);
    connect(btnFieldExclude, &QPushButton::clicked, this, &TfPassExportMaster::ExcludeField);
    connect(btnFieldUp, &QPushButton::clicked, this, [this] { MoveField(-1); });
    connect(btnFieldDown, &QPushButton::clicked, this, [this] { MoveField(1); });
    connect(btnFieldClear, &QPushButton::clicked, this, &TfPassExportMaster::ClearFields);

    // ---- step 2: the filter column first, so that Tab reaches it before the grid.
    frFilter = new TFilterColumn(FilterColumnForExport(), tsAccounts);
    frData = new TRFrameEditTable(tsAccounts);
    frData->setObjectName(QStringLiteral("frData"));
    // Pages count from 0, so 1 is step 2, the page that holds the accounts.
    frFilter->Bind(frData, [this] { return CurrentPage() == 1; });
    layoutAccounts->addWidget(frFilter);
    layoutAccounts->addWidget(frData, 1);

    // ---- step 3
    edtExportFileNamePrefix->addItem(TPassExport::DefaultPrefix);
    edtExportFileNamePrefix->setCurrentText(TPassExport::DefaultPrefix);
    connect(btnExport, &QPushButton::clicked, this, &TfPassExportMaster::ExportPasswords);

    // Neither list has been filled yet, so this starts with all the field buttons disabled.
    UpdateFieldButtons();
}

// The item belongs to no list yet; the caller must add it to one, which then owns it.
QListWidgetItem* TfPassExportMaster::MakeItem(const TListField& field) const
{
    auto* item = new QListWidgetItem(field.Caption);
    item->setData(FieldNameRole, field.Name);
    item->setSizeHint(QSize(0, lbxTableFields->property("itemHeight").toInt()));
    return item;
}

TfPassExportMaster::TListFields TfPassExportMaster::ExportFields() const
{
    TListFields fields;
    for (int i = 0; i < lbxExportFields->count(); ++i)
        fields.append({lbxExportFields->item(i)->data(FieldNameRole).toString(), lbxExportFields->item(i)->text()});
    return fields;
}

// Rebuilds the whole list instead of inserting one row, so a returned field lands at its place in
// the TableFields order. The row whose name equals selectName is selected as it is appended; a
// name that is not offered selects nothing.
void TfPassExportMaster::FillTableFields(const QString& selectName)
{
    QStringList chosen;
    for (const TListField& f : ExportFields())
        chosen << f.Name;
    lbxTableFields->clear();
    // Without the view's definition the list just stays empty.
    if (vAccountExport)
        for (const TListField& f : TPassExport::TableFields(*vAccountExport)) {
            if (chosen.contains(f.Name))
                continue;
            lbxTableFields->addItem(MakeItem(f));
            if (f.Name == selectName)
                lbxTableFields->setCurrentRow(lbxTableFields->count() - 1);
        }
    UpdateFieldButtons();
}

// A current row counts only while it is also selected. With three chosen fields, row 0 allows down
// but not up, row 2 up but not down, and a single field neither.
void TfPassExportMaster::UpdateFieldButtons()
{
    const int row = lbxExportFields->currentRow();
    // The row test comes first because currentItem() is null when there is no current row.
    const bool exportSelected = row >= 0 && lbxExportFields->currentItem()->isSelected();
    btnFieldInclude->setEnabled(lbxTableFields->currentItem() && lbxTableFields->currentItem()->isSelected());
    btnFieldExclude->setEnabled(exportSelected);
    btnFieldUp->setEnabled(exportSelected && row > 0);
    btnFieldDown->setEnabled(exportSelected && row < lbxExportFields->count() - 1);
    btnFieldClear->setEnabled(lbxExportFields->count() > 0);
}

// Moves the item itself: takeItem gives up ownership and addItem passes it to the other list.
// Appending makes the order of picking the order of export.
void TfPassExportMaster::IncludeField()
{
    QListWidgetItem* item = lbxTableFields->currentItem();
    if (!item || !item->isSelected())
        return;
    // The row is read before the item is taken, since afterwards the list no longer knows it.
    const int row = lbxTableFields->row(item);
    lbxExportFields->addItem(lbxTableFields->takeItem(row));
    lbxExportFields->setCurrentRow(lbxExportFields->count() - 1);
    // The offered list keeps a field selected where the moved one stood.
    if (lbxTableFields->count() > 0)
        lbxTableFields->setCurrentRow(std::min(row, lbxTableFields->count() - 1));
    UpdateFieldButtons();
}

// Deletes the item instead of moving it, because FillTableFields makes a new one in the proper
// place. The deletion must come first: the refill skips names still in the export list.
void TfPassExportMaster::ExcludeField()
{
    QListWidgetItem* item = lbxExportFields->currentItem();
    if (!item || !item->isSelected())
        return;
    const int row = lbxExportFields->row(item);
    // Copied out now, as the item is deleted on the next line.
    const QString name = item->data(FieldNameRole).toString();
    delete lbxExportFields->takeItem(row);
    // Keeps the same index selected, or the new last row: removing row 2 of three gives min(2, 1)
    // = 1.
    if (lbxExportFields->count() > 0)
        lbxExportFields->setCurrentRow(std::min(row, lbxExportFields->count() - 1));
    FillTableFields(name);
}

void TfPassExportMaster::MoveField(int delta)
{
    const int row = lbxExportFields->currentRow();
    const int to = row + delta;
    if (row < 0 || to < 0 || to >= lbxExportFields->count())
        return;
    // The item is taken before it is inserted, so the target index refers to the shortened list.
    // Moving A down in A, B, C leaves B, C, and inserting at 1 gives B, A, C.
    lbxExportFields->insertItem(to, lbxExportFields->takeItem(row));
    // Selects the moved field again, so that repeated presses carry the same field on.
    lbxExportFields->setCurrentRow(to);
    UpdateFieldButtons();
}

void TfPassExportMaster::ClearFields()
{
    lbxExportFields->clear();
    FillTableFields();
}

void TfPassExportMaster::InitFilters()
{
    frFilter->InitFilters();
    // Read once, so both dates agree even around midnight, and set after the stored state so that
    // today replaces any stored date.
    const double today = vt::todayDayCount();
    frFilter->edtFDateBegin->SetDate(today);
    frFilter->edtFDateEnd->SetDate(today);
}

void TfPassExportMaster::PresetAll()
{
    // Refreshing stays off while the lists are opened and filled, so the half-filled state does
    // not drive the grid. It must be switched on again before showEvent asks for the data.
    frFilter->SetRefreshEnabled(false);
    frFilter->OpenDivisionList();
    frFilter->RefreshDepList();
    frFilter->OpenResourceList();
    frFilter->RefreshAccessLevelList();
    frFilter->FillDivisionList();
    frFilter->FillResourceList();
    frFilter->SetRefreshEnabled(true);
}

void TfPassExportMaster::RefreshData() { frFilter->RefreshData(); }

void TfPassExportMaster::showEvent(QShowEvent* event)
{
    TfWizard::showEvent(event);
    // The lists are filled on the first showing only, so later showings keep the chosen fields
    // while still returning to step 1 and refreshing the accounts.
    if (!m_activated) {
        m_activated = true;
        lbxExportFields->clear();
        FillTableFields();
    }
    ShowPage(0);
    RefreshData();
}

void TfPassExportMaster::hideEvent(QHideEvent* event)
{
    frFilter->CloseLookups();
    TfWizard::hideEvent(event);
}

void TfPassExportMaster::PageChanged(int index)
{
    if (index == 0)
        UpdateFieldButtons();
}

void TfPassExportMaster::ExportPasswords()
{
    if (!DM)
        return;
    TPassExport run(*DM);
    run.ExportFields = ExportFields();
    run.SeparatorIndex = edtSeparator->currentIndex();
    run.AccountIDs = frData->grdData->GetCheckedIDs();
    run.Prefix = edtExportFileNamePrefix->currentText();
    run.ExportFolder = Param.Common.PathExport;

    // Nothing is executed until the check passes. A blank prefix is a question the user may
    // accept; the other kinds stop the export.
    TPassExport::TCheck check = run.Check();
    if (check.Kind == TPassExport::ckBlankPrefix) {
        if (ShowMessageEx(check.Message, check.Detail, mkConfirmation, mbsYesNo) != mrYes) {
            edtExportFileNamePrefix->setFocus();
            return;
        }
        // Checks again with the blank prefix accepted; another problem found now is still reported
        // below.
        check = run.Check(true);
    }
    if (check.Kind != TPassExport::ckNone) {
        ShowMessageEx(check.Message, check.Detail, mkError, mbsOK);
        // A negative page means the message belongs to no particular step. The page is switched
        // before the focus is set, since a control on a hidden page cannot take it.
        if (check.Page >= 0)
            ShowPage(check.Page);
        if (check.Kind == TPassExport::ckNoAccounts)
            frData->grdData->setFocus();
        else if (check.Kind == TPassExport::ckBadPrefix)
            edtExportFileNamePrefix->setFocus();
        return;
    }

    TWizardRunSettings settings;
    settings.ProgressCaption = QStringLiteral("Экспорт паролей");
    settings.LogFolder = Param.Common.PathLog;
    settings.LogName = TPassExport::LogNameTemplate;
    Execute(run, settings);
    // The run is a local object, so its results are copied for LastExportFileName and
    // LastExported.
    m_lastFile = run.FileName;
    m_lastExported = run.Exported;
    if (chbxViewFile->isChecked() && !run.FileName.isEmpty() && QFileInfo::exists(run.FileName))
        OpenFileWithDesktop(run.FileName);
}

TfPassExportMaster* EnsurePassExportMasterForm()
{
    return EnsureForm<TfPassExportMaster>(QStringLiteral("fPassExportMaster"), [] {
        auto* form = new TfPassExportMaster;
        // Called only when the form is made, so reopening the wizard does not pass through here
        // again.
        form->InitFilters();
        TRFrameEditTable* frame = form->frData;
        frame->SetCheckedTable(true);
        frame->SetQFilterVisible(false);
        // One list feeds the buttons, the enabled actions and the menu, so the three agree.
        const TTableViewActions actions = {
            tvacRefresh, tvacCheckedAll, tvacCheckedClear, tvacField, tvacSort, tvacFilter, tvacColorScheme};
        frame->SetButtonActions(actions);
        frame->SetEnabledActions(actions);
        frame->MenuActions = actions;
        WireDirectoryFrame(frame, QString(), QStringLiteral("vAccount"), QStringLiteral("PassExportMasterAccount"));
        return form;
    });
}

void RegisterPassExportMaster()
{
    RegisterCommand(QStringLiteral("PassExportMaster"), [] {
        TfPassExportMaster* form = EnsurePassExportMasterForm();
        // Must precede ExecModal, whose showing refreshes the grid through the filter column.
        form->PresetAll();
        ExecModal(form);
    });
}
