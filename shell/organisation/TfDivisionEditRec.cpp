/*
 * Edits a division together with its responsible persons and employees, which two frames on extra
 * tabs show for the current RecordID. The constructor hangs all behaviour on the form's events:
 * lists are filled at initialisation, the parent is checked before a write, user and time are
 * stamped on it, and a new division gets its default persons afterwards. The frames are reloaded
 * when the form is shown, or when it is filled again while open. The rules themselves live in
 * DivisionRules and work on the form's table model.
 */
#include "shell/organisation/TfDivisionEditRec.h"

#include "shell/directory/DirectoryFrame.h"
#include "shell/directory/Pickers.h"
#include "shell/organisation/DivisionRules.h"
#include "shell/organisation/FieldCouplings.h"
#include "shell/organisation/TfDivisionTree.h"

#include "data/constants/CodeTables.h"
#include "data/params/Params.h"
#include "data/tables/uTableData.h"
#include "foundation/forms/EnsureForm.h"
#include "foundation/forms/RLookupCombo.h"
#include "foundation/frame/RFrameEditTable.h"
#include "foundation/message/RMessage.h"
#include "foundation/sql/RSql.h"
#include "platform/dates/DayCount.h"
#include "platform/database/Database.h"

#include <QComboBox>
#include <QMenu>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui_TfDivisionEditRec.h"

namespace {
const QString ParentListSQL = QStringLiteral("SELECT DivisionID, ShortName FROM vDivision ORDER BY ShortName");
const QString DivisionField = QStringLiteral("DivisionID");

// Puts the frame directly on its sheet; refreshFrames finds the tab again through the frame's
// parent widget, so nothing may be placed between them.
TRFrameEditTable* addFrameTab(
    QTabWidget* pages, QWidget*& sheet, const char* sheetName, const char* frameName, const QString& caption)
{
    sheet = new QWidget(pages);
    sheet->setObjectName(QLatin1String(sheetName));
    SetComponentTag(sheet, 2);
    auto* layout = new QVBoxLayout(sheet);
    auto* frame = new TRFrameEditTable(sheet);
    frame->setObjectName(QLatin1String(frameName));
    layout->addWidget(frame);
    pages->addTab(sheet, caption);
    return frame;
}
} // namespace

TfDivisionEditRec::TfDivisionEditRec(QWidget* parent)
    : TRFormEditRec(parent), m_ui(std::make_unique<Ui::TfDivisionEditRecPage>())
{
    setObjectName(QStringLiteral("fDivisionEditRec"));
    SetComponentTag(this, 1);
    m_ui->setupUi(tbshMain);
    SubDataContain = true;
    CoupleCodeFields(*this);
    CopyShortNameOnLeave(*this, m_ui->edtShortName, m_ui->edtFullName);

    frPerson = addFrameTab(PageControl, tbshPerson, "tbshPerson", "frPerson", QStringLiteral("Ответственные лица"));
    frEmployer = addFrameTab(PageControl, tbshEmployer, "tbshEmployer", "frEmployer", QStringLiteral("Сотрудники"));
    pmPersonExecute = new QMenu(this);
    pmPersonExecute->setObjectName(QStringLiteral("pmPersonExecute"));
    pmPersonExecute->addAction(QStringLiteral("Добавить во все территориальные подразделения"), this,
        &TfDivisionEditRec::AddPersonToAllDivisions);
    frPerson->SetExecutePopupMenu(pmPersonExecute);
    for (TRFrameEditTable* frame : {frPerson, frEmployer}) {
        // RecordID is read when the filter is built, not now, so one handler serves every division
        // the form opens.
        frame->OnFillMainFilter = [this](TTableViewFilter& filter) {
            filter.AddCondition(DivisionField + QStringLiteral("=") + IntToSQL(RecordID));
        };
        // Worked out here and captured by value, as the handler runs long after the loop is over.
        const bool person = frame == frPerson;
        frame->OnBeforeTableEdit = [this, person](TTableEdit& table, TTableViewAction action, bool&) {
            TTableEditField* field = table.FieldByName(DivisionField);
            // A person or employee opened from this form cannot be moved to another division. An
            // added one gets this division as its default; for other actions the default is
            // cleared, so none is left from an earlier add.
            field->Editable = false;
            if (action == tvacAdd)
                field->SetDefaultValue(RecordID);
            else
                field->ClearDefaultValue();
            if (person)
                field->NullText = QStringLiteral("<нет подразделения>");
        };
    }
    WireDirectoryFrame(
        frPerson, QStringLiteral("Person"), QStringLiteral("tPerson"), QStringLiteral("DivisionEditRecPerson"));
    WireDirectoryFrame(
        frEmployer, QStringLiteral("Employer"), QStringLiteral("tEmployer"), QStringLiteral("DivisionEditRecEmployer"));

    OnBeforeInitComponent = [this] {
        if (vt::Database* db = TableEdit().Connection())
            m_ui->edtUpDivisionID->FillFromSQL(*db, ParentListSQL);
        // The text for having no parent comes from the table definition, so combo and table agree.
        m_ui->edtUpDivisionID->SetEmptyText(TableEdit().FieldByName(QStringLiteral("UpDivisionID"))->NullText);
        QStringList types;
        TableEdit().FillListStrings(QStringLiteral("DivisionTypeID"), types);
        m_ui->edtDivisionTypeID->clear();
        m_ui->edtDivisionTypeID->addItems(types);
    };
    // Staying open on a division just added: its frames show its own rows.
    OnAfterFillComponent = [this] {
        // On first opening the form is filled while still hidden, and showEvent loads the frames;
        // the test avoids reading them twice.
        if (isVisible())
            refreshFrames();
    };
    OnCheck = [this] { return CheckGroupParent(TableEdit()); };
    // Runs for edits only: a division being added has no descendants yet, so it cannot close a
    // loop.
    OnCheckEdit = [this] { return CheckParentLoop(TableEdit(), RecordID); };
    OnBeforeExecute = [this](bool&) {
        // Set on the model just before each write, so the row names the user and time of its last
        // change.
        TableEdit().FieldByName(QStringLiteral("_UserCode"))->SetValue(Param.User.Code);
        TableEdit().FieldByName(QStringLiteral("_UserDateTime"))->SetValue(vt::nowDayCount());
    };
    // The persons need the id of their division, so they can be written only after it has been
    // added.
    OnAdd = [this](int newRecID, int) { AddDefaultPersons(TableEdit(), newRecID); };
    connect(
        m_ui->btnUpDivisionIDClear, &QPushButton::clicked, this, [this] { ClearField(*this, m_ui->edtUpDivisionID); });
    connect(m_ui->btnUpDivisionIDTree, &QPushButton::clicked, this, &TfDivisionEditRec::PickParent);
}

TfDivisionEditRec::~TfDivisionEditRec() = default;

void TfDivisionEditRec::showEvent(QShowEvent* event)
{
    TRFormEditRec::showEvent(event);
    // Spontaneous events come from the window system, for instance on restoring a minimised
    // window, and need no reload.
    if (!event->spontaneous())
        refreshFrames();
}

void TfDivisionEditRec::refreshFrames()
{
    // Frames on hidden tabs or without a view are skipped.
    for (TRFrameEditTable* frame : {frPerson, frEmployer})
        if (PageControl->isTabVisible(PageControl->indexOf(frame->parentWidget())) && frame->TableView())
            frame->RefreshTable(0, 0);
}

void TfDivisionEditRec::done(int result)
{
    // The parent list is dropped only after the base class has finished with the form.
    TRFormEditRec::done(result);
    m_ui->edtUpDivisionID->Clear();
}

void TfDivisionEditRec::PickParent() { PickTreeIntoField(*this, m_ui->edtUpDivisionID, EnsureDivisionTreeForm()); }

void TfDivisionEditRec::AddPersonToAllDivisions()
{
    // The copy takes a single person, the current row, so a larger selection is refused rather
    // than silently reduced to one.
    if (frPerson->grdData->SelectedCount() > 1) {
        ShowMessageBox(
            QStringLiteral("Для выполнения операции необходимо выбрать одну запись таблицы"), mkWarning, mbsOK);
        return;
    }
    const int personID = frPerson->CurrentID();
    // No current row, as in an empty list: nothing to copy.
    if (personID <= 0)
        return;
    if (ShowMessageBox(QStringLiteral("Добавить ответственное лицо во все территориальные подразделения?"),
            mkConfirmation, mbsYesNo)
        != mrYes)
        return;
    // This division is left out, since the person is already here. With five territorial
    // divisions, this one among them, 4 copies are reported.
    const int added = CopyPersonToTerritorialDivisions(frPerson->TableEdit(), personID, RecordID);
    // A failed write has already shown its own message, so no second one follows.
    if (added < 0)
        return;
    ShowMessageBox(QStringLiteral("Добавлено ответственных лиц: ") + QString::number(added), mkInformation, mbsOK);
    frPerson->RefreshTable(0, 0);
}
