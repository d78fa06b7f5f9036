/*
 * Carries a password change through the hooks of the base form: the stored value is remembered
 * when the boxes are cleared, put back if the typed text is deleted, compared with its
 * confirmation on checking, and replaced by a hash just before the save. The Assigned flag of the
 * Password field links these steps, telling whether there is a new password to write. Separately,
 * a button fills the name box from a picked employee.
 */
#include "shell/users/TfUserEditRec.h"

#include "ui_TfUserEditRec.h"

#include "data/passgen/UserPasswordHash.h"
#include "foundation/forms/RCp1251Validator.h"
#include "platform/database/Database.h"
#include "shell/directory/Pickers.h"

TfUserEditRec::TfUserEditRec(QWidget* parent) : TRFormEditRec(parent), m_ui(std::make_unique<Ui::TfUserEditRecPage>())
{
    setObjectName(QStringLiteral("fUserEditRec"));
    SetComponentTag(this, 1);
    m_ui->setupUi(tbshMain);
    auto* cp1251 = new TRCp1251Validator(this);
    m_ui->edtPassword->setValidator(cp1251);
    m_ui->edtPasswordConfirm->setValidator(cp1251);
    PickEmployer = [](int current) { return PickID(QStringLiteral("Employer"), current, 0).value_or(0); };

    OnBeforeInitComponent = [this] {
        QStringList items;
        TableEdit().FillListStrings(QStringLiteral("UserTypeID"), items);
        // Keeps the clearing and refilling of the list from passing for a choice made by the user.
        const QSignalBlocker block(m_ui->edtUserTypeID);
        m_ui->edtUserTypeID->clear();
        m_ui->edtUserTypeID->addItems(items);
    };
    OnAfterClearComponent = [this] { ClearPasswordBoxes(); };
    OnAfterFillComponent = [this] { ClearPasswordBoxes(); };
    OnAfterChangeField = [this](QObject*, const QString& name, const QVariant&) {
        // An emptied box is no new password: the stored one stays.
        if (name == QLatin1String("Password") && RecordAction != raAdd && m_ui->edtPassword->text().isEmpty()) {
            TTableEditField* f = TableEdit().FieldByName(QStringLiteral("Password"));
            f->SetValue(m_storedPassword);
            // Left set, the flag would make OnBeforeExecute hash the empty box and overwrite the
            // stored password.
            f->Assigned = false;
        }
    };
    OnCheck = [this] { return FormCheck(); };
    OnBeforeExecute = [this](bool&) {
        TTableEditField* password = TableEdit().FieldByName(QStringLiteral("Password"));
        // Only a newly typed password is written, in the hash form; otherwise the stored one stays.
        if (password->Assigned)
            password->SetValue(MakeUserPasswordHash(m_ui->edtPassword->text()));
    };
    connect(m_ui->btnFIOTable, &QPushButton::clicked, this, &TfUserEditRec::btnFIOTableClick);
}

TfUserEditRec::~TfUserEditRec() = default;

void TfUserEditRec::showEvent(QShowEvent* e)
{
    // Each showing starts the picker from 0, not from the employee picked for an earlier record.
    m_lastEmployer = 0;
    TRFormEditRec::showEvent(e);
}

// Takes the field's value before emptying the boxes, and turns change events off meanwhile so that
// the clearing does not count as an edit.
void TfUserEditRec::ClearPasswordBoxes()
{
    m_storedPassword = TableEdit().FieldByName(QStringLiteral("Password"))->Value.toString();
    ChangeEventsEnabled = false;
    m_ui->edtPassword->clear();
    m_ui->edtPasswordConfirm->clear();
    ChangeEventsEnabled = true;
    // A new user has no stored password: the empty box is its value.
    if (RecordAction == raAdd)
        TableEdit().FieldByName(QStringLiteral("Password"))->SetValue(QString());
}

bool TfUserEditRec::FormCheck()
{
    // A confirmation typed alone is refused too: "abc" there differs from an empty password box.
    // With nothing assigned and no confirmation, the comparison is skipped.
    const bool typed = TableEdit().FieldByName(QStringLiteral("Password"))->Assigned;
    if ((typed || !m_ui->edtPasswordConfirm->text().isEmpty())
        && m_ui->edtPassword->text().trimmed() != m_ui->edtPasswordConfirm->text().trimmed()) {
        TableEdit().ReportError(QStringLiteral("Password"), QStringLiteral("Ошибка ввода данных"),
            QStringLiteral("Значения в полях \"Пароль\" и \"Подтверждение пароля\" не совпадают"), tesError);
        return false;
    }
    return true;
}

void TfUserEditRec::btnFIOTableClick()
{
    const int id = PickEmployer ? PickEmployer(m_lastEmployer) : 0;
    if (id <= 0)
        return;
    // The id is kept only as the starting point of the next pick; the form itself receives just
    // the name.
    m_lastEmployer = id;
    const QVariant fio = TableEdit().Connection()->scalar(
        QStringLiteral("SELECT FIO FROM tEmployer WHERE EmployerID=") + QString::number(id));
    SetComponentValue(m_ui->edtFIO, fio.toString(), true);
    m_ui->edtFIO->setFocus();
}
