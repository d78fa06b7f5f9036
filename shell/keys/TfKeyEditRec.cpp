/*
 * Edits one electronic key: its type, state, holder and passwords, with grids for its accounts and
 * history. The constructor hangs handlers on the base form's events, which load lists and show
 * decoded passwords when a record opens, and encode edited ones before saving. A change of
 * division or employee runs through FormAfterChangeField, which keeps employee list, holder and
 * state in step. After an add or a relevant edit, WriteHistory stores the resulting state and
 * holder as a row in the key history.
 */
#include "shell/keys/TfKeyEditRec.h"

#include "ui_TfKeyEditRec.h"

#include "data/dm/DM.h"
#include "data/params/Params.h"
#include "data/passgen/PassGenerator.h"
#include "data/passgen/StoredPassword.h"
#include "data/tables/uTableData.h"
#include "foundation/forms/RCp1251Validator.h"
#include "foundation/message/RMessage.h"
#include "platform/database/Database.h"
#include "platform/dates/DayCount.h"
#include "shell/directory/Commands.h"
#include "shell/directory/Pickers.h"
#include "shell/keys/KeyRules.h"
#include "shell/organisation/TfDivisionTree.h"
#include "foundation/recordform/DesignedPages.h"

#include <QVBoxLayout>

TfKeyEditRec::TfKeyEditRec(QWidget* parent) : TRFormEditRec(parent), m_ui(std::make_unique<Ui::TfKeyEditRec>())
{
    setObjectName(QStringLiteral("fKeyEditRec"));
    SetComponentTag(this, 1);
    // The designed widgets are first built on a helper widget, from which the pages are adopted
    // into this form. The frames come afterwards, because addFrame needs the finished sheets.
    auto* holder = new QWidget(this);
    m_ui->setupUi(holder);
    AdoptDesignedPages(*this, m_ui->pcPages);
    holder->hide();
    frAccount = addFrame(m_ui->tbshAccount, "frAccount");
    frKeyHistory = addFrame(m_ui->tbshHistory, "frKeyHistory");
    auto* cp1251 = new TRCp1251Validator(this);
    m_ui->edtAdminPass->setValidator(cp1251);
    m_ui->edtPIN->setValidator(cp1251);

    OnBeforeInitComponent = [this] {
        if (TableEdit().Connection()) {
            vt::Database& db = *TableEdit().Connection();
            // Filling a list changes its current item. Blocking the signals keeps that from being
            // taken for an edit by the user.
            const QSignalBlocker b1(m_ui->edtKeyTypeID);
            const QSignalBlocker b2(m_ui->edtDivisionID);
            m_ui->edtKeyTypeID->FillFromSQL(db, QStringLiteral("SELECT KeyTypeID, Name FROM vKeyType ORDER BY Name"));
            m_ui->edtDivisionID->FillFromSQL(db,
                QStringLiteral(
                    "SELECT DivisionID, ShortName FROM vDivision WHERE DivisionTypeID=10 ORDER BY ShortName"));
        }
        // Passwords start hidden again whenever the form is initialised, even if they were shown
        // for the previous record.
        m_ui->cbShowPassword->setChecked(false);
        QStringList items;
        TableEdit().FillListStrings(QStringLiteral("KeyStateID"), items);
        const QSignalBlocker block(m_ui->edtKeyStateID);
        m_ui->edtKeyStateID->clear();
        m_ui->edtKeyStateID->addItems(items);
        // The frames are set up once; the history view, assigned last, marks that this is done.
        // Later openings skip the block and reuse the frames.
        if (!frKeyHistory->TableView() && TableViewList) {
            FrameDataSource.Connection = TableEdit().Connection();
            frAccount->SetTableEdit(*tAccount);
            frAccount->SetTableView(TableViewList->FindView(QStringLiteral("KeyEditRecAccount")));
            // Without a registered account form the grid still lists accounts but gets no edit
            // actions. The history frame is given no edit forms here at all.
            if (TRFormEditRec* account = RecordForm(QStringLiteral("Account")))
                frAccount->SetEditForms(account, {tvacAdd, tvacEdit, tvacCopy, tvacDelete});
            frKeyHistory->SetTableView(TableViewList->FindView(QStringLiteral("KeyEditRecHistory")));
        }
    };
    // The employee list depends on the record's division, so it is rebuilt before the boxes
    // receive their values.
    OnBeforeClearComponent = [this] { RefreshEmployerList(); };
    OnBeforeFillComponent = [this] { RefreshEmployerList(); };
    OnAfterClearComponent = [this] { FormAfterFill(); };
    OnAfterFillComponent = [this] { FormAfterFill(); };
    OnAfterChangeField = [this](QObject*, const QString& name, const QVariant&) { FormAfterChangeField(name); };
    OnBeforeExecute = [this](bool&) { FormBeforeExecute(); };
    OnAdd = [this](int id, int) {
        WriteHistory(id,
            RecordAction == raCopy ? QStringLiteral("Копирование электронного ключа")
                                   : QStringLiteral("Создание электронного ключа"));
    };
    OnEdit = [this] {
        auto f = [this](const char* name) { return TableEdit().FieldByName(QString::fromLatin1(name)); };
        // An edit that touches neither state nor holder leaves no history row. If a key moves to
        // another division and its employee is released, both fields are assigned but the employee
        // is 0, so the text names the division transfer.
        if (f("KeyStateID")->Assigned || f("DivisionID")->Assigned || f("EmployerID")->Assigned)
            WriteHistory(RecordID,
                KeyHistoryDescription(f("DivisionID")->Assigned, Int(QStringLiteral("DivisionID")) > 0,
                    f("EmployerID")->Assigned, Int(QStringLiteral("EmployerID")) > 0));
    };

    connect(m_ui->cbShowPassword, &QCheckBox::toggled, this, &TfKeyEditRec::ShowPasswords);
    connect(m_ui->btnAdminPassGet, &QPushButton::clicked, this, &TfKeyEditRec::btnAdminPassGetClick);
    connect(m_ui->btnKeyTypeIDTable, &QToolButton::clicked, this, [this] {
        // The callback reloads the list, so that a type added while picking can be selected in the
        // box.
        PickIntoField(*this, m_ui->edtKeyTypeID, QStringLiteral("KeyType"), 0, [this] {
            m_ui->edtKeyTypeID->FillFromSQL(
                *TableEdit().Connection(), QStringLiteral("SELECT KeyTypeID, Name FROM vKeyType ORDER BY Name"));
        });
    });
    connect(m_ui->btnDivisionIDClear, &QToolButton::clicked, this, [this] {
        // The handler is called directly after the field is cleared, so the employee list and the
        // key state follow at once.
        ClearField(*this, m_ui->edtDivisionID);
        FormAfterChangeField(QStringLiteral("DivisionID"));
    });
    connect(m_ui->btnDivisionIDTree, &QToolButton::clicked, this, [this] {
        if (PickTreeIntoField(*this, m_ui->edtDivisionID, EnsureDivisionTreeForm()))
            FormAfterChangeField(QStringLiteral("DivisionID"));
    });
    connect(m_ui->btnEmployerIDClear, &QToolButton::clicked, this, [this] {
        ClearField(*this, m_ui->edtEmployerID);
        FormAfterChangeField(QStringLiteral("EmployerID"));
    });
    connect(m_ui->btnEmployerIDTable, &QToolButton::clicked, this, [this] {
        if (PickIntoField(*this, m_ui->edtEmployerID, QStringLiteral("Employer"), Int(QStringLiteral("DivisionID")),
                [this] { RefreshEmployerList(); }))
            FormAfterChangeField(QStringLiteral("EmployerID"));
    });
}

TfKeyEditRec::~TfKeyEditRec() = default;

TRFrameEditTable* TfKeyEditRec::addFrame(QWidget* sheet, const char* name)
{
    auto* frame = new TRFrameEditTable(sheet);
    frame->setObjectName(QString::fromLatin1(name));
    frame->DataSource = &FrameDataSource;
    // RecordID is read when the filter is built, not when the frame is created, so one frame
    // serves the records opened one after another.
    frame->OnFillMainFilter = [this](TTableViewFilter& filter) {
        filter.AddCondition(QStringLiteral("KeyID=") + QString::number(RecordID));
    };
    sheet->layout()->addWidget(frame);
    // A grid is loaded when its page comes to the front. The view is checked because the page can
    // change before the frames are set up.
    connect(PageControl, &QTabWidget::currentChanged, frame, [this, sheet, frame](int index) {
        if (PageControl->widget(index) == sheet && frame->TableView())
            frame->RefreshTable(0, 0);
    });
    return frame;
}

// An empty value converts to 0, which is why callers test for an id greater than 0.
int TfKeyEditRec::Int(const QString& field) const { return TableEdit().FieldByName(field)->Value.toInt(); }

void TfKeyEditRec::RefreshEmployerList()
{
    if (!TableEdit().Connection())
        return;
    const QSignalBlocker block(m_ui->edtEmployerID);
    // Lists the employees of the division now in the field; with no division the query asks for 0.
    m_ui->edtEmployerID->FillFromSQL(*TableEdit().Connection(),
        QStringLiteral("SELECT EmployerID, TabNum || ', ' || FIO FROM tEmployer WHERE [DivisionID]=")
            + QString::number(Int(QStringLiteral("DivisionID"))) + QStringLiteral(" ORDER BY TabNum, FIO"));
    // Filling loses the selection, so it is restored from the field. An employee outside this
    // division is not in the list, and FormAfterChangeField relies on that to notice him.
    m_ui->edtEmployerID->SetKeyValue(TableEdit().FieldByName(QStringLiteral("EmployerID"))->Value.toString());
}

// Replaces a state picked by hand as soon as the holder changes.
void TfKeyEditRec::UpdateKeyState()
{
    SetComponentValue(m_ui->edtKeyStateID,
        KeyStateFromHolder(Int(QStringLiteral("DivisionID")), Int(QStringLiteral("EmployerID"))), false);
}

void TfKeyEditRec::FormAfterFill()
{
    // The boxes show the plain values; the fields keep the stored ones until a box is edited.
    ChangeEventsEnabled = false;
    m_ui->edtAdminPass->setText(DecodePassword(TableEdit().FieldByName(QStringLiteral("AdminPass"))->Value.toString()));
    m_ui->edtPIN->setText(DecodePassword(TableEdit().FieldByName(QStringLiteral("PIN"))->Value.toString()));
    ChangeEventsEnabled = true;
    ShowPasswords();
}

void TfKeyEditRec::ShowPasswords()
{
    const QLineEdit::EchoMode mode = m_ui->cbShowPassword->isChecked() ? QLineEdit::Normal : QLineEdit::Password;
    m_ui->edtAdminPass->setEchoMode(mode);
    m_ui->edtPIN->setEchoMode(mode);
}

void TfKeyEditRec::FormAfterChangeField(const QString& name)
{
    if (name.compare(QLatin1String("DivisionID"), Qt::CaseInsensitive) == 0) {
        // A holder goes with the key only when he works in its new division; otherwise the key
        // is released to the division.
        const int employer = Int(QStringLiteral("EmployerID"));
        // The employee was read beforehand for comparison with the new list. If employee 7 belongs
        // to division 3 and the key moves to division 4, he is missing from the list, the field
        // becomes 0 and the state below turns into ksIssuedToDivision.
        RefreshEmployerList();
        if (employer > 0 && m_ui->edtEmployerID->KeyValue().toInt() != employer)
            SetComponentValue(m_ui->edtEmployerID, 0, false);
        // Marked even if the value stays the same, so the employee counts as changed together with
        // the division.
        TableEdit().FieldByName(QStringLiteral("EmployerID"))->Assigned = true;
        UpdateKeyState();
    } else if (name.compare(QLatin1String("EmployerID"), Qt::CaseInsensitive) == 0) {
        UpdateKeyState();
    }
}

void TfKeyEditRec::FormBeforeExecute()
{
    // Only an edited box is written: a multi-edit leaves the keys' passwords alone.
    for (const auto& [field, box] :
        {std::pair{QStringLiteral("AdminPass"), m_ui->edtAdminPass}, std::pair{QStringLiteral("PIN"), m_ui->edtPIN}}) {
        TTableEditField* f = TableEdit().FieldByName(field);
        // Encodes the text of the box and not the field value, so a second attempt to save starts
        // from plain text again and does not encode twice.
        if (f->Assigned)
            f->SetValue(EncodePassword(box->text()));
    }
    TableEdit().FieldByName(QStringLiteral("_UserCode"))->SetValue(Param.User.Code);
    TableEdit().FieldByName(QStringLiteral("_UserDateTime"))->SetValue(vt::nowDayCount());
}

// Follows the key type to its generator, loads that generator's parameters and puts the result in
// the box. Nothing is changed if no type is chosen or no password comes out.
void TfKeyEditRec::btnAdminPassGetClick()
{
    const int keyType = Int(QStringLiteral("KeyTypeID"));
    if (keyType <= 0) {
        ShowMessageBox(QStringLiteral("Для генерации пароля необходимо выбрать тип ключа"), mkInformation, mbsOK);
        return;
    }
    const QVariant generator = TableEdit().Connection()->scalar(
        QStringLiteral("SELECT PassGeneratorID FROM tKeyType WHERE KeyTypeID=") + QString::number(keyType));
    const QString plain = GeneratePassword(DM->LoadPassGenerator(generator.toInt()));
    // A result of blanks alone counts as a failure. Trimming serves this test only; the password
    // itself is used as generated.
    if (plain.trimmed().isEmpty()) {
        ShowMessageBox(QStringLiteral("Пароль не был сгенерирован. Ошибка данных.$$Проверьте правильность задания "
                                      "параметров генерации у выбранного генератора паролей"),
            mkInformation, mbsOK);
        return;
    }
    m_ui->edtAdminPass->setText(plain); // through the box's change: the field is marked edited
}

// Uses a separate table edit on the form's own connection, so the form's fields are left alone.
void TfKeyEditRec::WriteHistory(int keyID, const QString& description)
{
    TTableEdit history;
    history.Assign(*tKeyHistory);
    history.SetConnection(TableEdit().Connection());
    history.SetDefaults();
    // Failure is reported by the exception below instead of a message box.
    history.ShowMessages = false;
    history.FieldByName(QStringLiteral("KeyID"))->SetValue(keyID);
    // Copies the values as they stand after the edit, so the row records the new holder and not
    // the previous one. No holder is written as 0.
    for (const char* f : {"KeyStateID", "DivisionID", "EmployerID"})
        history.FieldByName(QString::fromLatin1(f))->SetValue(Int(QString::fromLatin1(f)));
    history.FieldByName(QStringLiteral("Description"))->SetValue(description);
    history.FieldByName(QStringLiteral("_UserCode"))->SetValue(Param.User.Code);
    history.FieldByName(QStringLiteral("_UserDateTime"))->SetValue(vt::nowDayCount());
    // Throwing carries the failure out through OnAdd or OnEdit, so the save does not continue as
    // if the history were complete.
    if (history.Insert() <= 0)
        throw Exception(QStringLiteral("Строка истории электронного ключа не добавлена"));
}
