/*
 * Takes a new password twice and hands it back through Password once both entries agree. Showing
 * the dialog wipes the earlier entry, and OK or Ctrl+Enter runs the comparison. Password is filled
 * just before the dialog closes as accepted, so a caller reads it after that result.
 */
#include "shell/resources/TfAccountSetPassword.h"

#include "ui_TfAccountSetPassword.h"

#include "foundation/forms/RCp1251Validator.h"
#include "foundation/message/RMessage.h"

#include <QKeyEvent>

TfAccountSetPassword::TfAccountSetPassword(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TfAccountSetPassword>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("fAccountSetPassword"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    auto* cp1251 = new TRCp1251Validator(this);
    m_ui->edtPassword->setValidator(cp1251);
    m_ui->edtConfirm->setValidator(cp1251);
    connect(m_ui->btnOK, &QPushButton::clicked, this, &TfAccountSetPassword::btnOKClick);
    connect(m_ui->btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

TfAccountSetPassword::~TfAccountSetPassword() = default;

void TfAccountSetPassword::showEvent(QShowEvent* e)
{
    Password.clear();
    m_ui->edtPassword->clear();
    m_ui->edtConfirm->clear();
    m_ui->edtPassword->setFocus();
    QDialog::showEvent(e);
}

void TfAccountSetPassword::keyPressEvent(QKeyEvent* e)
{
    // Without Ctrl the key goes on to QDialog, which presses the default button if there is one.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && (e->modifiers() & Qt::ControlModifier)) {
        btnOKClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfAccountSetPassword::btnOKClick()
{
    const QString text = m_ui->edtPassword->text();
    // The comparison is exact: "abc" against "ABC" is refused, and the dialog stays open.
    if (text != m_ui->edtConfirm->text()) {
        ShowMessageBox(QStringLiteral("Пароль и подтверждение пароля не совпадают"), mkError, mbsOK);
        m_ui->edtConfirm->setFocus();
        return;
    }
    // Both fields are empty if this holds, and the question is asked only then.
    if (text.isEmpty()
        && ShowMessageBox(QStringLiteral("Установить пустой пароль?"), mkConfirmation, mbsYesNo) != mrYes) {
        m_ui->edtPassword->setFocus();
        return;
    }
    Password = text;
    accept();
}
