/*
 * Runs the employee record form: field pages plus table pages for accounts, keys and history,
 * filtered by the open record. The constructor builds the pages and hangs handlers on the base
 * form's events, which fill the lists, ask for confirmation and write what goes with the row. Key
 * bindings are not written when the user makes them: BindKey and UnbindKey queue them in
 * m_keyChanges, and writeAfterEdit carries them out. m_divisionID keeps the division the record
 * started with, and m_keyAnswer carries the user's decision on keys of other divisions from the
 * check to the write.
 */
#include "shell/employees/TfEmployerEditRec.h"

#include "shell/employees/EmployerRules.h"
#include "shell/directory/DirectoryFrame.h"
#include "shell/directory/Pickers.h"
#include "shell/organisation/TfDivisionTree.h"

#include "data/constants/CodeTables.h"
#include "data/dm/TabNumRules.h"
#include "data/params/ParamHelpers.h"
#include "data/params/Params.h"
#include "foundation/forms/RDateEdit.h"
#include "foundation/forms/RLookupCombo.h"
#include "foundation/frame/RFrameEditTable.h"
#include "foundation/message/RMessage.h"
#include "foundation/sql/RSql.h"
#include "platform/dates/DayCount.h"
#include "platform/database/Database.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QMenu>
#include <QComboBox>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui_TfEmployerEditRec.h"

namespace {
const QString DivisionListSQL =
    QStringLiteral("SELECT DivisionID, ShortName FROM vDivision WHERE DivisionTypeID=10 ORDER BY ShortName");
const QString PostListSQL = QStringLiteral("SELECT PostID, ShortName FROM tPost ORDER BY ShortName");
const QString StatusListSQL = QStringLiteral("SELECT EmployerStatusID, Name FROM tEmployerStatus ORDER BY Name");
const QString EmployerField = QStringLiteral("EmployerID");

QWidget* addSheet(QTabWidget* pages, const char* name, const QString& caption, int tag)
{
    auto* sheet = new QWidget(pages);
    sheet->setObjectName(QLatin1String(name));
    SetComponentTag(sheet, tag);
    // The sheet needs its layout at once: addFrame and the constructor add widgets through
    // sheet->layout(), which is null until one is set.
    new QVBoxLayout(sheet);
    pages->addTab(sheet, caption);
    return sheet;
}

TRFrameEditTable* addFrame(QWidget* sheet, const char* name, TTableViewActions buttons)
{
    auto* frame = new TRFrameEditTable(sheet);
    frame->setObjectName(QLatin1String(name));
    frame->SetButtonActions(buttons);
    frame->SetQFilterVisible(false);
    sheet->layout()->addWidget(frame);
    return frame;
}
} // namespace

TfEmployerEditRec::TfEmployerEditRec(QWidget* parent)
    : TRFormEditRec(parent), m_ui(std::make_unique<Ui::TfEmployerEditRecPage>())
{
    setObjectName(QStringLiteral("fEmployerEditRec"));
    SetComponentTag(this, 1);
    SubDataContain = true;
    // The designed pages are created inside a temporary holder. Adding a page to a sheet's layout
    // gives it a new parent, so pgMain, pgExtra and pgKeyJoin must all be moved before the holder
    // is deleted, or they would be destroyed with it.
    auto* holder = new QWidget(this);
    m_ui->setupUi(holder);
    m_ui->edtBirthDate->SetBlankChar(u'_');
    // The designed pages become the first two tab sheets.
    (new QVBoxLayout(tbshMain))->addWidget(m_ui->pgMain);
    tbshExtra = addSheet(PageControl, "tbshExtra", QStringLiteral("Дополнительные"), 0);
    tbshExtra->layout()->addWidget(m_ui->pgExtra);
    SetComponentTag(tbshMain, 0);

    tbshAccount = addSheet(PageControl, "tbshAccount", QStringLiteral("Учетные записи"), 1);
    chkCopyAccounts = new QCheckBox(QStringLiteral("Копировать учетные записи"), tbshAccount);
    chkCopyAccounts->setObjectName(QStringLiteral("chkCopyAccounts"));
    tbshAccount->layout()->addWidget(chkCopyAccounts);
    frAccount = addFrame(tbshAccount, "frAccount", {tvacRefresh, tvacAdd, tvacEdit, tvacCopy, tvacDelete, tvacField});
    tbshKey = addSheet(PageControl, "tbshKey", QStringLiteral("Электронные ключи"), 2);
    frKey = addFrame(
        tbshKey, "frKey", {tvacRefresh, tvacAdd, tvacEdit, tvacCopy, tvacDelete, tvacExecuteAction, tvacField});
    pmKeyExecute = new QMenu(this);
    pmKeyExecute->setObjectName(QStringLiteral("pmKeyExecute"));
    pmKeyExecute->addAction(QStringLiteral("Отвязать ключ"), this, &TfEmployerEditRec::UnbindKey);
    frKey->SetExecutePopupMenu(pmKeyExecute);
    auto* keyJoin = new QGroupBox(QStringLiteral("Привязка электронного ключа"), tbshKey);
    keyJoin->setObjectName(QStringLiteral("gbKeyJoin"));
    (new QVBoxLayout(keyJoin))->addWidget(m_ui->pgKeyJoin);
    tbshKey->layout()->addWidget(keyJoin);
    delete holder; // its pages live on in the tab sheets
    m_ui->edtKeyJoin->SetEmptyText(QStringLiteral("<нет электронного ключа>"));
    // Binding is offered only while a key is chosen. RefreshKeyList and PickKey set the same state
    // themselves after they change the list.
    connect(m_ui->edtKeyJoin, &TRLookupCombo::keyValueChanged, this,
        [this] { m_ui->btnKeyJoin->setEnabled(!m_ui->edtKeyJoin->KeyValue().isEmpty()); });
    connect(m_ui->btnKeyJoin, &QPushButton::clicked, this, &TfEmployerEditRec::BindKey);
    connect(m_ui->btnKeyJoinTable, &QPushButton::clicked, this, &TfEmployerEditRec::PickKey);
    tbshHistory = addSheet(PageControl, "tbshHistory", QStringLiteral("История"), 2);
    // The history has no add, edit or delete button: its rows come from WriteEmployerHistory when
    // a record is saved.
    frEmployerHistory = addFrame(
        tbshHistory, "frEmployerHistory", {tvacRefresh, tvacUnload, tvacField, tvacSort, tvacFilter, tvacColorScheme});
    // The lambda reads RecordID when the filter is filled, not when it is created, so the same
    // three frames follow whichever record the form has open.
    for (TRFrameEditTable* frame : {frAccount, frKey, frEmployerHistory})
        frame->OnFillMainFilter = [this](TTableViewFilter& filter) {
            filter.AddCondition(EmployerField + QStringLiteral("=") + IntToSQL(RecordID));
        };
    // The account's employee is locked to this record. The default is set for an add only and
    // cleared for other actions, so that one left by an earlier add does not linger. The resource
    // can be chosen only while the account is being added.
    frAccount->OnBeforeTableEdit = [this](TTableEdit& table, TTableViewAction action, bool&) {
        TTableEditField* employer = table.FieldByName(EmployerField);
        employer->Editable = false;
        if (action == tvacAdd)
            employer->SetDefaultValue(RecordID);
        else
            employer->ClearDefaultValue();
        table.FieldByName(QStringLiteral("ResourceID"))->Editable = action == tvacAdd;
    };
    // Key rows take the division currently chosen in the form, even when it is not saved yet.
    // Without a division the action is refused through canExecute and the focus goes to the field
    // to fill in.
    frKey->OnBeforeTableEdit = [this](TTableEdit& table, TTableViewAction, bool& canExecute) {
        const int division = fieldInt("DivisionID");
        if (division <= 0) {
            ShowMessageBox(QStringLiteral("Необходимо выбрать подразделение"), mkInformation, mbsOK);
            FocusField(QStringLiteral("DivisionID"));
            canExecute = false;
            return;
        }
        TTableEditField* keyDivision = table.FieldByName(QStringLiteral("DivisionID"));
        TTableEditField* holder = table.FieldByName(EmployerField);
        keyDivision->SetDefaultValue(division);
        holder->SetDefaultValue(RecordID);
        keyDivision->Editable = false;
        holder->Editable = false;
        table.FieldByName(QStringLiteral("KeyStateID"))->SetDefaultValue(int(ksIssuedToEmployer));
    };
    WireDirectoryFrame(
        frAccount, QStringLiteral("Account"), QStringLiteral("tAccount"), QStringLiteral("EmployerEditRecAccount"));
    WireDirectoryFrame(frKey, QStringLiteral("Key"), QStringLiteral("tKey"), QStringLiteral("EmployerEditRecKey"));
    WireDirectoryFrame(frEmployerHistory, QString(), QString(), QStringLiteral("EmployerEditRecHistory"));

    m_ui->edtTabNum->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_ui->edtTabNum));
    // Padding waits until editing is finished, so it does not disturb typing. An empty number
    // stays empty, and a disabled or read-only field is left alone.
    connect(m_ui->edtTabNum, &QLineEdit::editingFinished, this, [this] {
        const QString text = m_ui->edtTabNum->text();
        if (!text.isEmpty() && m_ui->edtTabNum->isEnabled() && !m_ui->edtTabNum->isReadOnly())
            SetComponentValue(m_ui->edtTabNum, FormatTabNum(text), true);
    });

    // Prepares the form for a record before its values are handled. The queue of key changes is
    // emptied here, so that bindings queued for one record and then abandoned are never written to
    // the next.
    OnBeforeInitComponent = [this] {
        SetTabNumUniqueRules(TableEdit(), Param.Common);
        // At least one character is allowed, because a line edit with a maximum length of 0
        // accepts no input.
        m_ui->edtTabNum->setMaxLength(qMax(1, int(Param.Common.TabNumLength)));
        QStringList states;
        TableEdit().FillListStrings(QStringLiteral("EmployerStateID"), states);
        m_ui->edtEmployerStateID->clear();
        m_ui->edtEmployerStateID->addItems(states);
        openLists();
        m_keyChanges.clear();
        showKeyChanges();
        // Copying accounts makes sense only when the record is itself a copy; the box is then
        // ticked beforehand, and OnAdd reads it at saving.
        const bool copying = RecordAction == raCopy;
        chkCopyAccounts->setVisible(copying);
        chkCopyAccounts->setChecked(copying);
    };
    // Before the values are shown: the department list must hold the record's department.
    OnBeforeClearComponent = [this] {
        // This is the starting point for confirmTransfer, so it must be taken before the user can
        // change the division.
        m_divisionID = fieldInt("DivisionID");
        RefreshDepList();
    };
    OnBeforeFillComponent = OnBeforeClearComponent;
    // A form that stays open after an add shows the new record's pages at once.
    OnAfterFillComponent = [this] {
        // On the first opening the form is not visible yet and showEvent loads the pages; the test
        // avoids loading them twice.
        if (isVisible())
            RefreshSubData();
    };
    OnAfterChangeField = [this](QObject*, const QString& fieldName, const QVariant&) {
        // A department change marks the division as assigned too. The transfer check and the
        // per-employee work in OnMultiEdit both look at that mark, so they also run when only the
        // department was edited.
        if (fieldName == QLatin1String("DepID"))
            TableEdit().FieldByName(QStringLiteral("DivisionID"))->Assigned = true;
        else if (fieldName == QLatin1String("DivisionID")) {
            RefreshDepList();
            dropForeignDep();
            if (keysTabVisible())
                RefreshKeyList();
        } else if (fieldName == QLatin1String("Fam") || fieldName == QLatin1String("Name")
            || fieldName == QLatin1String("Otch"))
            MakeShortFIO();
    };
    // A multi-record edit asks both questions once, for all the employees chosen.
    OnCheck = [this] { return confirmTransfer() && (RecordAction != raMultiEdit || askAboutKeys(RecordIDs)); };
    // Here the question covers the open record alone. The answer stays in m_keyAnswer until
    // writeAfterEdit uses it.
    OnCheckEdit = [this] { return askAboutKeys({RecordID}); };
    OnBeforeExecute = [this](bool&) {
        TableEdit().FieldByName(QStringLiteral("_UserCode"))->SetValue(Param.User.Code);
        TableEdit().FieldByName(QStringLiteral("_UserDateTime"))->SetValue(vt::nowDayCount());
    };
    // These writes need the ID of the new row, so they follow the insert. For a copy,
    // previousRecID names the employee whose accounts are duplicated.
    OnAdd = [this](int newRecID, int previousRecID) {
        const bool copy = RecordAction == raCopy;
        WriteEmployerHistory(TableEdit(), newRecID, fieldInt("EmployerStateID"),
            copy ? QStringLiteral("Копирование сотрудника") : QStringLiteral("Создание сотрудника"));
        if (copy && chkCopyAccounts->isChecked() && previousRecID > 0)
            CopyEmployerAccounts(TableEdit(), previousRecID, newRecID);
        ClearForeignDep(TableEdit(), newRecID);
    };
    OnEdit = [this] { writeAfterEdit(); };
    // Runs for one employee of the selection at a time. m_keyAnswer is deliberately not reset
    // here, because the single answer given in OnCheck has to serve the remaining employees too.
    OnMultiEdit = [this](int id) {
        if (TableEdit().FieldByName(QStringLiteral("DivisionID"))->Assigned) {
            ClearForeignDep(TableEdit(), id);
            applyKeyAnswer(id);
        }
    };

    connect(m_ui->sbtnCalcFIO, &QPushButton::clicked, this, &TfEmployerEditRec::MakeShortFIO);
    connect(m_ui->btnDivisionIDTree, &QPushButton::clicked, this, &TfEmployerEditRec::pickDivision);
    connect(m_ui->btnDepIDTable, &QPushButton::clicked, this, &TfEmployerEditRec::pickDep);
    connect(m_ui->btnPostIDTable, &QPushButton::clicked, this, [this] {
        // The callback reads the posts again, since the list filled at opening may lack the one
        // picked. The status button below works the same way.
        PickIntoField(*this, m_ui->edtPostID, QStringLiteral("Post"), 0, [this] {
            if (vt::Database* db = TableEdit().Connection())
                m_ui->edtPostID->FillFromSQL(*db, PostListSQL);
        });
    });
    connect(m_ui->btnEmployerStatusIDTable, &QPushButton::clicked, this, [this] {
        PickIntoField(*this, m_ui->edtEmployerStatusID, QStringLiteral("EmployerStatus"), 0, [this] {
            if (vt::Database* db = TableEdit().Connection())
                m_ui->edtEmployerStatusID->FillFromSQL(*db, StatusListSQL);
        });
    });
    connect(m_ui->btnPostIDClear, &QPushButton::clicked, this, [this] { ClearField(*this, m_ui->edtPostID); });
    connect(m_ui->btnDepIDClear, &QPushButton::clicked, this, [this] { ClearField(*this, m_ui->edtDepID); });
    connect(m_ui->btnEmployerStatusIDClear, &QPushButton::clicked, this,
        [this] { ClearField(*this, m_ui->edtEmployerStatusID); });
    connect(m_ui->btnBirthDateClear, &QPushButton::clicked, this, [this] { ClearField(*this, m_ui->edtBirthDate); });
}

// The destructor is defined here because deleting m_ui needs the complete type from the ui header.
TfEmployerEditRec::~TfEmployerEditRec() = default;

// A missing field and a field without a value both give 0, which the callers treat as "nothing
// chosen".
int TfEmployerEditRec::fieldInt(const char* name) const
{
    const TTableEditField* f = TableEdit().FindField(QLatin1String(name));
    return f && f->HasValue() ? f->Value.toInt() : 0;
}

bool TfEmployerEditRec::keysTabVisible() const { return PageControl->isTabVisible(PageControl->indexOf(tbshKey)); }

// Without a connection the lists keep whatever they hold.
void TfEmployerEditRec::openLists()
{
    vt::Database* db = TableEdit().Connection();
    if (!db)
        return;
    m_ui->edtDivisionID->FillFromSQL(*db, DivisionListSQL);
    m_ui->edtPostID->FillFromSQL(*db, PostListSQL);
    m_ui->edtEmployerStatusID->FillFromSQL(*db, StatusListSQL);
}

void TfEmployerEditRec::closeLists()
{
    // The employee's own lists (the division's departments and keys) are emptied. The lists of
    // all divisions, posts and statuses are read again at every opening, which keeps the rows
    // that did not change: emptying them (thousands of divisions) only cost each save and the
    // next opening their rebuilding.
    // Emptying the lists is no change of the record.
    ChangeEventsEnabled = false;
    for (TRLookupCombo* list : {m_ui->edtDepID, m_ui->edtKeyJoin})
        list->Clear();
    ChangeEventsEnabled = true;
}

void TfEmployerEditRec::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored; they do not reload the tables.
    TRFormEditRec::showEvent(event);
    if (!event->spontaneous())
        RefreshSubData();
}

void TfEmployerEditRec::RefreshSubData()
{
    // addFrame makes the sheet the frame's parent, which is how the frame's tab is found. Frames
    // on hidden tabs are skipped, which saves their queries.
    for (TRFrameEditTable* frame : {frAccount, frKey, frEmployerHistory})
        if (PageControl->isTabVisible(PageControl->indexOf(frame->parentWidget())) && frame->TableView())
            frame->RefreshTable(0, 0);
    if (keysTabVisible())
        RefreshKeyList();
}

// Accepting and cancelling both end here, so the lists are emptied however the form is closed. The
// base class goes first, so that the form has finished with its values by then.
void TfEmployerEditRec::done(int result)
{
    TRFormEditRec::done(result);
    closeLists();
}

// Rebuilds the short name, both from the button and after a change of surname, name or patronymic.
// When the field is disabled its value is kept.
void TfEmployerEditRec::MakeShortFIO()
{
    if (!m_ui->edtFIO->isEnabled())
        return;
    // The leading :: is required: inside the class the plain name means this method, not the free
    // function from EmployerRules.
    SetComponentValue(
        m_ui->edtFIO, ::MakeShortFIO(m_ui->edtFam->text(), m_ui->edtName->text(), m_ui->edtOtch->text()), true);
}

// Refills the departments for the division now in the record and selects the record's department
// again. A department of another division is not in the list, which is what dropForeignDep checks
// afterwards.
void TfEmployerEditRec::RefreshDepList()
{
    vt::Database* db = TableEdit().Connection();
    if (!db)
        return;
    m_ui->edtDepID->FillFromSQL(*db,
        QStringLiteral("SELECT DepID, ShortName FROM vDep WHERE DivisionID=") + IntToSQL(fieldInt("DivisionID"))
            + QStringLiteral(" ORDER BY ShortName"));
    // Showing the stored department again is not an edit, so change events are off meanwhile. The
    // previous flag is restored, not simply set to true, because a caller may already have
    // switched events off.
    const bool events = ChangeEventsEnabled;
    ChangeEventsEnabled = false;
    m_ui->edtDepID->SetKeyValue(fieldInt("DepID") > 0 ? QString::number(fieldInt("DepID")) : QString());
    ChangeEventsEnabled = events;
}

// Must run after RefreshDepList. If the record has department 12 of division 3 and the division
// becomes 5, the refilled list has no 12, the combo's key is empty, and the field is set to 0.
void TfEmployerEditRec::dropForeignDep()
{
    // The list holds the division's departments only: one it cannot show is of another division.
    if (fieldInt("DepID") > 0 && m_ui->edtDepID->KeyValue().isEmpty())
        SetComponentValue(m_ui->edtDepID, 0, false);
}

void TfEmployerEditRec::pickDivision()
{
    TfDivisionTree* tree = EnsureDivisionTreeForm();
    tree->SelectedID = fieldInt("DivisionID");
    if (ExecModal(tree) != QDialog::Accepted)
        return;
    // The list is read again before the value is set, so that it can show the division picked in
    // the tree.
    if (vt::Database* db = TableEdit().Connection())
        m_ui->edtDivisionID->FillFromSQL(*db, DivisionListSQL);
    SetComponentValue(m_ui->edtDivisionID, tree->SelectedID, false);
    // The same steps as in the DivisionID branch of OnAfterChangeField; a change to one belongs in
    // the other as well.
    RefreshDepList();
    dropForeignDep();
    if (keysTabVisible())
        RefreshKeyList();
    m_ui->edtDivisionID->setFocus();
}

// The choice is limited to the record's current division. No result from PickID means nothing was
// picked, and the record stays as it was.
void TfEmployerEditRec::pickDep()
{
    const std::optional<int> id = PickID(QStringLiteral("Dep"), fieldInt("DepID"), fieldInt("DivisionID"));
    if (!id)
        return;
    // The refresh comes before the value is set, so that the combo has a row for the picked
    // department.
    RefreshDepList();
    SetComponentValue(m_ui->edtDepID, *id, false);
    m_ui->edtDepID->setFocus();
}

// Returns true when saving may go on, either because no transfer takes place or because the user
// agreed to it.
bool TfEmployerEditRec::confirmTransfer()
{
    const TTableEditField* division = TableEdit().FieldByName(QStringLiteral("DivisionID"));
    if (!division->Assigned)
        return true;
    // In a multi-record edit the employees may stand in different divisions, so the stored rows
    // are counted. A single record is compared with its starting division: 3 to 5 asks, 0 to 5
    // does not, and neither does changing 3 to 5 and back.
    const bool transfer = RecordAction == raMultiEdit
        ? CountTransferredEmployers(TableEdit(), RecordIDs, fieldInt("DivisionID")) > 0
        : m_divisionID > 0 && fieldInt("DivisionID") != m_divisionID;
    if (!transfer)
        return true;
    return ShowMessageEx(QStringLiteral("Будет выполнен перевод сотрудника(ов) в другое подразделение"),
               QStringLiteral("Продолжить выполнение операции?"), mkConfirmation, mbsYesNo)
        == mrYes;
}

bool TfEmployerEditRec::askAboutKeys(const TIntValues& employerIDs)
{
    // Drops the answer of an earlier check. applyKeyAnswer acts on mrYes and mrNo only, so when no
    // key is in another division the keys are left as they are.
    m_keyAnswer = 1;
    const int division = fieldInt("DivisionID");
    const TKeyCounts keys = CountEmployerKeys(TableEdit(), employerIDs, division);
    if (keys.Other <= 0)
        return true;
    // The display text is refreshed first, so that the question names the division chosen now.
    TableEdit().RefreshDisplayValue(QStringLiteral("DivisionID"));
    const QString detail = QStringLiteral("Всего электронных ключей у сотрудника: ") + QString::number(keys.Total)
        + QStringLiteral("\rНесоответствующих выбранному подразделению: ") + QString::number(keys.Other)
        + QStringLiteral("\r\rПеревести электронные ключи в подразделение [")
        + TableEdit().FieldByName(QStringLiteral("DivisionID"))->DisplayValue() + QStringLiteral("]?\r")
        + QStringLiteral("   \"Да\" - перевести ключи в выбранное подразделение;\r")
        + QStringLiteral("   \"Нет\" - ключи не переводить, но удалить привязку к сотруднику;\r")
        + QStringLiteral("   \"Отмена\" - отмена редактирования.\r");
    m_keyAnswer = ShowMessageEx(
        QStringLiteral("Обнаружено несоответствие электронных ключей сотрудника выбранному подразделению"), detail,
        mkWarning, mbsYesNoCancel);
    // Yes and No both let the save continue and differ only in what applyKeyAnswer does later; any
    // other result stops it.
    return m_keyAnswer == mrYes || m_keyAnswer == mrNo;
}

// Writes what belongs to an edited record after the row itself, since ClearForeignDep compares the
// stored division and department. The state goes into the history only when it was assigned in
// this edit.
void TfEmployerEditRec::writeAfterEdit()
{
    if (TableEdit().FieldByName(QStringLiteral("DivisionID"))->Assigned
        || TableEdit().FieldByName(QStringLiteral("DepID"))->Assigned)
        ClearForeignDep(TableEdit(), RecordID);
    if (TableEdit().FieldByName(QStringLiteral("EmployerStateID"))->Assigned)
        WriteEmployerHistory(TableEdit(), RecordID, fieldInt("EmployerStateID"), QStringLiteral("Изменение состояния"));
    // Changes are replayed in the order they were made, so for a key that was bound and then
    // unbound the last step decides.
    for (const TKeyChange& change : m_keyChanges)
        if (change.Bind)
            BindEmployerKey(TableEdit(), RecordID, change.KeyID, change.IsMain, change.MoveAccounts);
        else
            UnbindEmployerKey(TableEdit(), change.KeyID);
    // Comes after the queue, so that the answer also covers keys bound just now and no longer
    // touches those just unbound.
    applyKeyAnswer(RecordID);
    // A form that stays open must not repeat this answer or these key changes at its next save.
    m_keyAnswer = 1;
    m_keyChanges.clear();
}

void TfEmployerEditRec::applyKeyAnswer(int employerID)
{
    if (m_keyAnswer == mrYes)
        MoveEmployerKeys(TableEdit(), employerID, fieldInt("DivisionID"));
    else if (m_keyAnswer == mrNo)
        FreeEmployerKeys(TableEdit(), employerID, fieldInt("DivisionID"));
}

void TfEmployerEditRec::showKeyChanges()
{
    // The caption is taken from the button itself, so the hint names the button as the user sees
    // it.
    m_ui->lbKeyChanges->setText(m_keyChanges.isEmpty()
            ? QString()
            : QStringLiteral("Изменений привязки ключей: ") + QString::number(m_keyChanges.size())
                + QStringLiteral(" (будут записаны по кнопке \"") + btnExecute->text() + QStringLiteral("\")"));
}

// Lists the keys of the division now chosen in the form, including those held by other employees,
// whose number and name are shown behind the key. The previous choice is put back after the
// refill.
void TfEmployerEditRec::RefreshKeyList()
{
    TableEdit().RefreshDisplayValue(QStringLiteral("DivisionID"));
    m_ui->lbKeyDivision->setText(TableEdit().FieldByName(QStringLiteral("DivisionID"))->DisplayValue());
    const QString chosen = m_ui->edtKeyJoin->KeyValue();
    // COALESCE guards each part of the text, because in SQL one NULL operand makes the whole
    // concatenation NULL and the row would have no caption.
    if (vt::Database* db = TableEdit().Connection())
        m_ui->edtKeyJoin->FillFromSQL(*db,
            QStringLiteral(
                "SELECT KeyID, 'Тип: ' || COALESCE(KeyTypeName, '') || '; №: ' || COALESCE(SerialNumber, '') "
                "|| CASE WHEN COALESCE(EmployerID, 0) = 0 THEN '' ELSE ' ----- Сотрудник: ' || "
                "COALESCE(EmployerTabNum, '') || ', ' || COALESCE(EmployerFIO, '') END AS KeyView "
                "FROM vKey WHERE DivisionID=")
                + IntToSQL(fieldInt("DivisionID"))
                + QStringLiteral(" ORDER BY KeyTypeName, SerialNumber, EmployerTabNum, EmployerFIO"));
    m_ui->edtKeyJoin->SetKeyValue(chosen);
    m_ui->btnKeyJoin->setEnabled(!m_ui->edtKeyJoin->KeyValue().isEmpty());
}

void TfEmployerEditRec::PickKey()
{
    const int chosen = m_ui->edtKeyJoin->KeyValue().toInt();
    const std::optional<int> id = PickID(QStringLiteral("Key"), chosen, fieldInt("DivisionID"), RecordID);
    if (id) {
        // The list is refilled before the picked key is selected, as it may not contain that key
        // yet.
        RefreshKeyList();
        m_ui->edtKeyJoin->SetKeyValue(QString::number(*id));
        m_ui->btnKeyJoin->setEnabled(!m_ui->edtKeyJoin->KeyValue().isEmpty());
        m_ui->edtKeyJoin->setFocus();
    }
    // Runs after a cancelled pick as well, so the table is reread in either case.
    frKey->RefreshTable(0, 0);
}

// Checks the chosen key, asks for confirmation and queues the binding; the database is only read
// here, and the write waits for the record to be saved.
void TfEmployerEditRec::BindKey()
{
    const int key = m_ui->edtKeyJoin->KeyValue().toInt();
    vt::Database* db = TableEdit().Connection();
    if (key <= 0 || !db) {
        ShowMessageBox(QStringLiteral("Необходимо выбрать электронный ключ"), mkInformation, mbsOK);
        m_ui->edtKeyJoin->setFocus();
        return;
    }
    // The holder as it will be once the changes made here are written.
    const vt::Rows rows =
        db->query(QStringLiteral("SELECT COALESCE(EmployerID, 0), EmployerTabNum, EmployerFIO FROM vKey WHERE KeyID=")
            + IntToSQL(key));
    if (rows.isEmpty())
        return;
    int holder = rows.value(0, 0).toInt();
    // The last queued change of the key wins, as it will when the queue is written. With stored
    // holder 7 and an unbind queued the holder is 0; a bind queued after that makes it this
    // record.
    for (const TKeyChange& change : m_keyChanges)
        if (change.KeyID == key)
            holder = change.Bind ? RecordID : 0;
    if (holder == RecordID) {
        ShowMessageBox(
            QStringLiteral("Выбраный электронный ключ уже связан с редактируемым сотрудником"), mkInformation, mbsOK);
        return;
    }
    // This record was ruled out above, so a positive holder is another employee, and the user has
    // to agree to take the key away.
    if (holder > 0) {
        if (ShowMessageEx(QStringLiteral("Внимание! Выбранный электронный ключ уже привязан к сотруднику [")
                    + rows.value(0, 1).toString() + QStringLiteral(", ") + rows.value(0, 2).toString()
                    + QStringLiteral("]"),
                QStringLiteral("Электронный ключ будет перепривязан к сотруднику [") + m_ui->edtTabNum->text()
                    + QStringLiteral(", ") + m_ui->edtFIO->text()
                    + QStringLiteral("]\r\rПерепривязать электронный ключ?"),
                mkConfirmation, mbsYesNo)
            != mrYes)
            return;
    } else if (ShowMessageBox(QStringLiteral("Привязать электронный ключ?"), mkConfirmation, mbsYesNo) != mrYes) {
        return;
    }
    TKeyChange change;
    change.KeyID = key;
    change.Bind = true;
    // Counts the keys the employee will have after saving: the rows of the table plus queued binds
    // minus queued unbinds. With one row and its unbind queued the result is 0, so the next key
    // counts as the first.
    int held = frKey->grdData->RecordCount();
    for (const TKeyChange& c : m_keyChanges)
        held += c.Bind ? 1 : -1;
    if (held <= 0
        && ShowMessageEx(QStringLiteral("Сотруднику добавляется первый электронный ключ"),
               QStringLiteral("Ключ будет добавлен как основной.\r\rПеренести на ключ учетные записи сотрудника?"),
               mkConfirmation, mbsYesNo)
            == mrYes) {
        change.MoveAccounts = true;
        change.IsMain = true;
    }
    m_keyChanges.append(change);
    showKeyChanges();
    RefreshKeyList();
}

// Queues the removal of the current key. The key table still shows the row until the record is
// saved, because nothing has been written yet.
void TfEmployerEditRec::UnbindKey()
{
    const int key = frKey->CurrentID();
    if (key <= 0)
        return;
    if (ShowMessageEx(QStringLiteral("Отвязать электронный ключ от сотрудника?"),
            QStringLiteral("Имеющиеся на ключе учетные записи будут удалены с ключа"), mkConfirmation, mbsYesNo)
        != mrYes)
        return;
    TKeyChange change;
    change.KeyID = key;
    m_keyChanges.append(change);
    showKeyChanges();
    RefreshKeyList();
}
