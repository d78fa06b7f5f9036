/*
 * Runs the form that edits an account, including its password and history. The values live in the
 * fields of TableEdit(); the dependent lists and the password display are rebuilt from them. The
 * record-form events prepare the lists before the controls are filled, and remember the change
 * number and draw the password afterwards. Setting and generating a password both end in
 * ApplyNewPassword, which changes the form's fields but not the table. The save events then check
 * the period, stamp the user and time, bring the change number up to date and add a history row.
 */
#include "shell/resources/TfAccountEditRec.h"

#include "ui_TfAccountEditRec.h"

#include "data/dm/DM.h"
#include "data/params/Params.h"
#include "data/passgen/PassGenerator.h"
#include "data/passgen/StoredPassword.h"
#include "data/tables/uTableData.h"
#include "foundation/core/RColors.h"
#include "foundation/core/RRandom.h"
#include "foundation/forms/RCp1251Validator.h"
#include "foundation/forms/RDateEdit.h"
#include "foundation/message/RMessage.h"
#include "platform/database/Database.h"
#include "platform/dates/DayCount.h"
#include "shell/resources/AccountPassword.h"
#include "foundation/recordform/DesignedPages.h"
#include "shell/directory/Pickers.h"
#include "shell/resources/TfAccountSetPassword.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QTimer>

namespace {
QStringList ComboItems(const QComboBox& combo)
{
    QStringList items;
    items.reserve(combo.count());
    for (int i = 0; i < combo.count(); ++i)
        items.append(combo.itemText(i));
    return items;
}

void setBackground(QWidget* w, TColor color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ColorToQColor(color));
    w->setPalette(p);
    // A plain child widget shows its parent's background; the palette colour is painted only with
    // auto fill on.
    w->setAutoFillBackground(true);
}
}

TfAccountEditRec::TfAccountEditRec(QWidget* parent)
    : TRFormEditRec(parent), m_ui(std::make_unique<Ui::TfAccountEditRec>())
{
    setObjectName(QStringLiteral("fAccountEditRec"));
    SetComponentTag(this, 1);
    // Both pickers give 0 when nothing is picked, and the button handlers take 0 as "leave the
    // account as it is". They are replaceable members, so the handlers also allow for an empty
    // one.
    PickResource = [](int current) { return PickID(QStringLiteral("Resource"), current).value_or(0); };
    // Every employee, whatever division another form restricted the pick form to.
    PickEmployer = [](int current) { return PickID(QStringLiteral("Employer"), current, 0).value_or(0); };
    // The designed form is built on a temporary holder, from which its pages move into this form's
    // PageControl. The emptied holder stays a child of the form and is hidden so that it does not
    // cover anything.
    auto* holder = new QWidget(this);
    m_ui->setupUi(holder);
    m_ui->edtBeginDate->SetBlankChar(u'_');
    m_ui->edtEndDate->SetBlankChar(u'_');
    AdoptDesignedPages(*this, m_ui->pcPages);
    holder->hide();

    frAccountHistory = new TRFrameEditTable(m_ui->tbshHistory);
    frAccountHistory->setObjectName(QStringLiteral("frAccountHistory"));
    frAccountHistory->DataSource = &HistoryDataSource;
    // RecordID is read each time the filter is filled, so the same frame serves whichever account
    // is open.
    frAccountHistory->OnFillMainFilter = [this](TTableViewFilter& filter) {
        filter.AddCondition(QStringLiteral("AccountID=") + QString::number(RecordID));
    };
    m_ui->tbshHistory->layout()->addWidget(frAccountHistory);
    // The history is read again each time its page comes to the front, which picks up rows written
    // since. Until a table view has been attached there is nothing to refresh.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) {
        if (PageControl->widget(index) == m_ui->tbshHistory && frAccountHistory->TableView())
            frAccountHistory->RefreshTable(0, 0);
    });

    setBackground(m_ui->pnlPrintTemplate, 0xDCBEBE);
    // The legend uses the same constants as PasswordCharColor, so it cannot drift from the colours
    // of the cells.
    setBackground(m_ui->lbLegendLatin, kLatinColor);
    setBackground(m_ui->lbLegendKiril, kKirilColor);
    setBackground(m_ui->lbLegendDigit, kDigitColor);
    setBackground(m_ui->lbLegendSpecial, kSpecialColor);
    m_ui->edtUserCode->setValidator(new TRCp1251Validator(this));

    m_clipboardTimer = new QTimer(this);
    m_clipboardTimer->setObjectName(QStringLiteral("tmClipboard"));
    m_clipboardTimer->setSingleShot(true);
    connect(m_clipboardTimer, &QTimer::timeout, this, [this] {
        // Only our own copy is cleared: the user may have copied something else since.
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (clipboard->text() == m_copiedPassword)
            clipboard->clear();
        m_copiedPassword.clear();
    });

    OnBeforeInitComponent = [this] { FormBeforeInitComponent(); };
    // The access levels depend on the resource and the keys on the employee, so both lists are
    // rebuilt before the controls get their values; otherwise they would still hold the entries of
    // the previous record.
    OnBeforeClearComponent = [this] {
        RefreshAccessLevelList();
        RefreshKeyList();
    };
    OnBeforeFillComponent = OnBeforeClearComponent;
    OnAfterClearComponent = [this] { FormAfterFill(); };
    OnAfterFillComponent = [this] { FormAfterFill(); };
    OnAfterChangeField = [this](QObject*, const QString& name, const QVariant&) { FormAfterChangeField(name); };
    OnCheck = [this] { return FormCheck(); };
    OnBeforeExecute = [this](bool&) { FormBeforeExecute(); };
    OnAdd = [this](int id, int) { FormAdd(id); };
    OnBeforeEdit = [this] { FormBeforeEdit(); };
    OnEdit = [this] { FormEdit(); };

    connect(m_ui->btnSetPassword, &QPushButton::clicked, this, &TfAccountEditRec::btnSetPasswordClick);
    connect(m_ui->btnGeneratePassword, &QPushButton::clicked, this, &TfAccountEditRec::btnGeneratePasswordClick);
    connect(m_ui->btnUserCodeGet, &QPushButton::clicked, this, &TfAccountEditRec::btnUserCodeGetClick);
    connect(m_ui->btnCopyPassword, &QPushButton::clicked, this, &TfAccountEditRec::btnCopyPasswordClick);
    connect(m_ui->cbShowPassword, &QCheckBox::clicked, this, &TfAccountEditRec::ShowPassword);
    // The button's caption is the very text it inserts, so changing a caption also changes what
    // goes into the template.
    for (QToolButton* b : {m_ui->sbtnPrintPassword, m_ui->sbtnPrintKeySerial, m_ui->sbtnPrintKeyType})
        connect(b, &QToolButton::clicked, this, [this, b] {
            m_ui->edtPrintTemplate->insert(b->text());
            m_ui->edtPrintTemplate->setFocus();
        });
    // A cleared date stores day 0: an update leaves empty values out, 0 reaches the table.
    connect(m_ui->btnBeginDateClear, &QToolButton::clicked, this, [this] {
        SetComponentValue(m_ui->edtBeginDate, 0, false);
        // The handler is called directly so that the end date is marked as assigned along with the
        // begin date.
        FormAfterChangeField(QStringLiteral("BeginDate"));
    });
    connect(m_ui->btnEndDateClear, &QToolButton::clicked, this, [this] {
        SetComponentValue(m_ui->edtEndDate, 0, false);
        FormAfterChangeField(QStringLiteral("EndDate"));
    });
    connect(m_ui->btnResourceIDTable, &QToolButton::clicked, this, [this] {
        const int id = PickResource ? PickResource(Int(QStringLiteral("ResourceID"))) : 0;
        if (id <= 0)
            return;
        // The list is read again before selecting, because the resource may have been added after
        // the form filled it.
        m_ui->edtResourceID->FillFromSQL(
            *TableEdit().Connection(), QStringLiteral("SELECT ResourceID, Name FROM tResource ORDER BY Name"));
        SetComponentValue(m_ui->edtResourceID, id, false);
        RefreshAccessLevelList();
    });
    connect(m_ui->btnEmployerIDTable, &QToolButton::clicked, this, [this] {
        const int id = PickEmployer ? PickEmployer(Int(QStringLiteral("EmployerID"))) : 0;
        if (id <= 0)
            return;
        SetComponentValue(m_ui->edtEmployerID, id, false);
        RefreshKeyList();
    });
}

TfAccountEditRec::~TfAccountEditRec() = default;

// The dialog is built on first use and kept for later ones. The form is its parent as well as its
// owner; members are destroyed before the QObject base deletes its children, so the dialog is
// deleted once.
TfAccountSetPassword* TfAccountEditRec::SetPasswordForm()
{
    if (!m_setPassword)
        m_setPassword = std::make_unique<TfAccountSetPassword>(this);
    return m_setPassword.get();
}

// An empty field reads as 0, which the callers treat as "nothing chosen".
int TfAccountEditRec::Int(const QString& field) const { return TableEdit().FieldByName(field)->Value.toInt(); }

void TfAccountEditRec::MarkAssigned(const QString& field) { TableEdit().FieldByName(field)->Assigned = true; }

// ---- lists

void TfAccountEditRec::RefreshAccessLevelList()
{
    if (!TableEdit().Connection())
        return;
    // Refilling the list would otherwise look like a choice made by the user and fire the change
    // handling.
    const QSignalBlocker block(m_ui->edtAccessLevelID);
    m_ui->edtAccessLevelID->FillFromSQL(*TableEdit().Connection(),
        QStringLiteral("SELECT AccessLevelID, Name FROM tAccessLevel WHERE ResourceID=")
            + QString::number(Int(QStringLiteral("ResourceID"))) + QStringLiteral(" ORDER BY Name"));
    // The refill replaces the entries, so the selection is restored from the field, which still
    // holds the account's level.
    m_ui->edtAccessLevelID->SetKeyValue(TableEdit().FieldByName(QStringLiteral("AccessLevelID"))->Value.toString());
}

void TfAccountEditRec::RefreshKeyList()
{
    if (!TableEdit().Connection())
        return;
    // With no employee chosen the query asks for -1 instead of 0, so keys stored with employer 0
    // would not be offered as if they were this account's.
    const int employer = Int(QStringLiteral("EmployerID"));
    const QSignalBlocker block(m_ui->edtKeyID);
    m_ui->edtKeyID->FillFromSQL(*TableEdit().Connection(),
        QStringLiteral("SELECT KeyID, 'Тип: ' || KeyTypeName || ', №: ' || SerialNumber FROM vKey WHERE "
                       "EmployerID=")
            + QString::number(employer > 0 ? employer : -1) + QStringLiteral(" ORDER BY KeyTypeName, SerialNumber"));
    m_ui->edtKeyID->SetKeyValue(TableEdit().FieldByName(QStringLiteral("KeyID"))->Value.toString());
}

// ---- record-form events

void TfAccountEditRec::FormBeforeInitComponent()
{
    // The form can be opened again for another record: text left from an earlier password change
    // must not reach that record's history, and the password starts out masked.
    m_pendingHistory.clear();
    m_ui->cbShowPassword->setChecked(false);
    if (TableEdit().Connection()) {
        const QSignalBlocker block(m_ui->edtResourceID);
        m_ui->edtResourceID->FillFromSQL(
            *TableEdit().Connection(), QStringLiteral("SELECT ResourceID, Name FROM tResource ORDER BY Name"));
    }
    for (const auto& [combo, field] :
        {std::pair{m_ui->edtAuthenTypeID, "AuthenTypeID"}, std::pair{m_ui->edtAccountStateID, "AccountStateID"}}) {
        QStringList items;
        TableEdit().FillListStrings(QString::fromLatin1(field), items);
        // Code tables stay the same from one opening to the next: filled again only when changed.
        if (ComboItems(*combo) == items)
            continue;
        const QSignalBlocker block(combo);
        combo->clear();
        combo->addItems(items);
    }
    // A password belongs to one account: never set for many at once.
    const bool single = RecordAction != raMultiEdit;
    m_ui->btnSetPassword->setVisible(single);
    m_ui->btnGeneratePassword->setVisible(single);
    m_ui->gbPassword->setVisible(single);
    // The view is attached once, at the first opening where the list of views exists; later
    // openings keep it.
    if (frAccountHistory->TableView() == nullptr && TableViewList) {
        HistoryDataSource.Connection = TableEdit().Connection();
        frAccountHistory->SetTableView(TableViewList->FindView(QStringLiteral("AccountEditRecHistory")));
    }
}

void TfAccountEditRec::FormAfterFill()
{
    // Remembered as the base for new passwords. If the account is at 4, setting a password twice
    // before saving gives 5 both times, not 6.
    m_changeNumber = Int(QStringLiteral("ChangeNumber"));
    ShowPassword();
    const QString stored = TableEdit().FieldByName(QStringLiteral("Password"))->Value.toString();
    m_ui->lbVersion->setText(PasswordVersionText(Int(QStringLiteral("PassVersion")), stored));
}

void TfAccountEditRec::FormAfterChangeField(const QString& name)
{
    auto is = [&name](const char* field) { return name.compare(QLatin1String(field), Qt::CaseInsensitive) == 0; };
    if (is("ResourceID"))
        RefreshAccessLevelList();
    if (is("EmployerID"))
        RefreshKeyList();
    // A level belongs to a resource, so choosing a level marks the resource as assigned too, even
    // if it was not touched.
    if (is("AccessLevelID"))
        MarkAssigned(QStringLiteral("ResourceID"));
    // The two dates form one period: changing either marks both as assigned.
    if (is("BeginDate"))
        MarkAssigned(QStringLiteral("EndDate"));
    if (is("EndDate"))
        MarkAssigned(QStringLiteral("BeginDate"));
}

bool TfAccountEditRec::FormCheck()
{
    const TTableEditField* begin = TableEdit().FieldByName(QStringLiteral("BeginDate"));
    const TTableEditField* end = TableEdit().FieldByName(QStringLiteral("EndDate"));
    // Only a period with both ends is compared. An end date of 0 is a cleared one and passes with
    // any begin date. Equal dates pass as well: 45000 to 45000 is a period of one day, while 45001
    // to 45000 is refused.
    if (end->HasValue() && end->Value.toDouble() != 0 && begin->HasValue()
        && begin->Value.toDouble() > end->Value.toDouble()) {
        TableEdit().ReportError(QStringLiteral("BeginDate"),
            QStringLiteral("Ошибка ввода в поле \"Период действия пароля\""),
            QStringLiteral("Дата начала периода должна быть меньшей или равной дате окончания периода"), tesError);
        return false;
    }
    return true;
}

void TfAccountEditRec::FormBeforeExecute()
{
    // Stamped just before saving, so the time is that of the save and not of the opening.
    TableEdit().FieldByName(QStringLiteral("_UserCode"))->SetValue(Param.User.Code);
    TableEdit().FieldByName(QStringLiteral("_UserDateTime"))->SetValue(vt::nowDayCount());
}

void TfAccountEditRec::FormAdd(int newRecID)
{
    // The new record's ID comes from the event. A password set while creating or copying gets no
    // row of its own; the pending text is used only when an existing account is edited.
    WriteHistory(newRecID,
        RecordAction == raCopy ? QStringLiteral("Копирование учетной записи")
                               : QStringLiteral("Создание учетной записи"));
}

void TfAccountEditRec::FormBeforeEdit()
{
    // A password set in the form counts after any change another administrator saved meanwhile.
    TTableEditField* number = TableEdit().FieldByName(QStringLiteral("ChangeNumber"));
    // Only a password change assigns the number, so other edits leave it alone. Example: the form
    // opened at 4 and the new password made it 5, but the table now holds 6; the number becomes 7
    // and stays ahead of the stored one.
    if (!number->Assigned)
        return;
    const QVariant stored = TableEdit().Connection()->scalar(
        QStringLiteral("SELECT ChangeNumber FROM tAccount WHERE AccountID=") + QString::number(RecordID));
    // If the row is not found, the number worked out in the form is kept.
    if (stored.isValid())
        number->SetValue(stored.toInt() + 1);
}

void TfAccountEditRec::FormEdit()
{
    const bool state = TableEdit().FieldByName(QStringLiteral("AccountStateID"))->Assigned;
    const bool change = TableEdit().FieldByName(QStringLiteral("ChangeNumber"))->Assigned;
    // One row is written per edit, even when both the state and the password changed; edits of
    // other fields leave no history.
    if (state || change)
        WriteHistory(RecordID, AccountHistoryDescription(state, change, m_pendingHistory));
}

void TfAccountEditRec::WriteHistory(int accountID, const QString& description)
{
    // A separate table edit is used, so the fields of the account being saved are not disturbed.
    // The state and change number are taken from the form's fields and record the account as it is
    // after the change.
    TTableEdit history;
    history.Assign(*tAccountHistory);
    history.SetConnection(TableEdit().Connection());
    history.SetDefaults();
    history.ShowMessages = false;
    history.FieldByName(QStringLiteral("AccountID"))->SetValue(accountID);
    history.FieldByName(QStringLiteral("AccountStateID"))->SetValue(Int(QStringLiteral("AccountStateID")));
    history.FieldByName(QStringLiteral("ChangeNumber"))->SetValue(Int(QStringLiteral("ChangeNumber")));
    history.FieldByName(QStringLiteral("Description"))->SetValue(description);
    history.FieldByName(QStringLiteral("_UserCode"))->SetValue(Param.User.Code);
    history.FieldByName(QStringLiteral("_UserDateTime"))->SetValue(vt::nowDayCount());
    // Messages are switched off above, so the exception is what tells the caller that the insert
    // failed.
    if (history.Insert() <= 0)
        throw Exception(QStringLiteral("Строка истории учетной записи не добавлена"));
}

// ---- password

void TfAccountEditRec::ShowPassword()
{
    // The text and the colour strip are emptied first, so every early return below leaves nothing
    // of a previously shown password.
    m_ui->lbPassword->clear();
    PaintPasswordCells(QString());
    const QString stored = TableEdit().FieldByName(QStringLiteral("Password"))->Value.toString();
    if (!m_ui->cbShowPassword->isChecked()) {
        // The mask goes without coloured cells, since they would give away the kind and number of
        // the characters.
        m_ui->lbPassword->setText(MaskedPassword(stored));
        return;
    }
    const QString plain = DecodePassword(stored);
    if (plain.isEmpty())
        return;
    // The label shows plain text, so "&" needs no doubling here; PasswordLabelText is for
    // captions that take mnemonics.
    m_ui->lbPassword->setText(plain);
    PaintPasswordCells(plain);
}

void TfAccountEditRec::PaintPasswordCells(const QString& plain)
{
    // The lower limits keep the pixmap valid even while the label has no size yet.
    const int width = std::max(m_ui->imgPasswordColors->width(), 200);
    const int height = std::max(m_ui->imgPasswordColors->height(), 6);
    QPixmap strip(width, height);
    strip.fill(Qt::white);
    if (!plain.isEmpty()) {
        const QFontMetrics fm(m_ui->lbPassword->font());
        // The first character's width is used for every cell, so the cells line up with the
        // letters only in a fixed-width font. The strip is centred like the text: in a width of
        // 200, eight characters of 10 pixels start at (200 - 80) / 2 + 1 = 61, and the next cells
        // follow at 71, 81 and so on.
        const int cell = std::max(1, fm.horizontalAdvance(plain.at(0)));
        int x = (width - fm.horizontalAdvance(plain)) / 2 + 1;
        QPainter p(&strip);
        for (QChar c : plain) {
            p.fillRect(x, 0, cell, height, ColorToQColor(PasswordCharColor(c)));
            x += cell;
        }
    }
    m_ui->imgPasswordColors->setPixmap(strip);
}

void TfAccountEditRec::ApplyNewPassword(const QString& plain, const QString& historyText)
{
    TTableEdit resource;
    resource.Assign(*tResource);
    resource.SetConnection(TableEdit().Connection());
    resource.ShowMessages = false;
    // If the resource cannot be loaded, the end date is worked out from period type 0 without the
    // end-of-month option.
    int period = 0;
    bool byEndMonth = false;
    if (resource.LoadFieldsByID(
            QStringLiteral("[ResourceID], [PeriodTypeID], [PeriodByEndMonth]"), Int(QStringLiteral("ResourceID")))) {
        period = resource.FieldByName(QStringLiteral("PeriodTypeID"))->Value.toInt();
        byEndMonth = resource.FieldByName(QStringLiteral("PeriodByEndMonth"))->Value.toBool();
    }
    // The number is counted from the one remembered at filling, not from the field, which an
    // earlier password in this showing may already have raised.
    const TAccountPasswordChange c =
        AccountPasswordChange(plain, m_changeNumber, period, byEndMonth, vt::todayDayCount());
    // The stored form goes into the field before ShowPassword runs, because that method decodes
    // the field and not the plain text given here.
    TableEdit().FieldByName(QStringLiteral("Password"))->SetValue(c.Password);
    TableEdit().FieldByName(QStringLiteral("PassVersion"))->SetValue(c.PassVersion);
    SetComponentValue(m_ui->lbChangeNumber, c.ChangeNumber, false);
    SetComponentValue(m_ui->edtBeginDate, c.BeginDate, false);
    SetComponentValue(m_ui->edtEndDate, c.EndDate, false);
    // Kept until the save, when FormEdit writes it as the description of the history row.
    m_pendingHistory = historyText;
    m_ui->lbVersion->setText(PasswordVersionText(c.PassVersion, c.Password));
    // setChecked does not emit clicked, the signal that ShowPassword is connected to, so the
    // display has to be refreshed by the call below.
    m_ui->cbShowPassword->setChecked(true);
    ShowPassword();
}

void TfAccountEditRec::btnSetPasswordClick()
{
    // The resource sets the validity period of the password, so one must be chosen first.
    if (Int(QStringLiteral("ResourceID")) <= 0) {
        ShowMessageBox(QStringLiteral("Для установки пароля необходимо выбрать ресурс"), mkInformation, mbsOK);
        return;
    }
    TfAccountSetPassword* dialog = SetPasswordForm();
    // A cancelled dialog changes nothing in the account.
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    ApplyNewPassword(dialog->Password, QStringLiteral("Установка пароля"));
}

void TfAccountEditRec::btnGeneratePasswordClick()
{
    Randomize();
    const int resourceID = Int(QStringLiteral("ResourceID"));
    if (resourceID <= 0) {
        ShowMessageBox(QStringLiteral("Для генерации пароля необходимо выбрать ресурс"), mkInformation, mbsOK);
        return;
    }
    // The generator is looked up through the resource chosen in the form, which may not be saved
    // in the account yet.
    const QVariant generatorID = TableEdit().Connection()->scalar(
        QStringLiteral("SELECT PassGeneratorID FROM tResource WHERE ResourceID=") + QString::number(resourceID));
    const TPassData generator = DM->LoadPassGenerator(generatorID.toInt());
    const QString plain = GeneratePassword(generator);
    // A password made only of spaces counts as a failed generation too; the account's current
    // password and description stay as they are.
    if (plain.trimmed().isEmpty()) {
        ShowMessageBox(QStringLiteral("Пароль не был сгенерирован. Ошибка данных.$$Проверьте правильность задания "
                                      "параметров генерации у выбранного генератора паролей"),
            mkInformation, mbsOK);
        return;
    }
    SetComponentValue(m_ui->edtPassDescription, PhraseWords(), false);
    ApplyNewPassword(plain, QStringLiteral("Генерация пароля"));
}

void TfAccountEditRec::btnUserCodeGetClick()
{
    const int employer = Int(QStringLiteral("EmployerID"));
    const int resource = Int(QStringLiteral("ResourceID"));
    if (employer <= 0 || resource <= 0) {
        ShowMessageBox(QStringLiteral("Для вычисления кода пользователя необходимо выбрать сотрудника и ресурс"),
            mkInformation, mbsOK);
        return;
    }
    // Only an edit passes the account's own ID; a new or copied account has no row yet and passes
    // 0.
    const QString code = DM->GenerateUserCode(
        employer, resource, Int(QStringLiteral("AccessLevelID")), RecordAction == raEdit ? RecordID : 0);
    if (code.isEmpty())
        return;
    // A code of exactly 40 characters is accepted. A longer one is refused with a warning instead
    // of being cut, and the field keeps its old code.
    if (code.size() > 40) {
        ShowMessageEx(QStringLiteral("Код пользователя не помещается в поле"),
            QStringLiteral("Код \"%1\" длиннее 40 символов; проверьте шаблон кода пользователя").arg(code), mkWarning,
            mbsOK);
        return;
    }
    SetComponentValue(m_ui->edtUserCode, code, true);
}

void TfAccountEditRec::btnCopyPasswordClick()
{
    // The password is decoded from the field and not taken from the label, so copying works while
    // the label shows the mask.
    const QString plain = DecodePassword(TableEdit().FieldByName(QStringLiteral("Password"))->Value.toString());
    QGuiApplication::clipboard()->setText(plain);
    // Remembered so that the timer can tell this copy from whatever the clipboard holds later.
    m_copiedPassword = plain;
    // Starting a running timer begins its countdown anew, so a second copy gets the full time
    // before it is cleared.
    m_clipboardTimer->start(ClipboardClearMs);
}
