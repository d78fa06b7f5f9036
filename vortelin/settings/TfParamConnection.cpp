/*
 * Edits the settings of the Access database connection, made either through an ODBC data source or
 * through a driver with a file path and password. LoadSettings fills the controls from the global
 * Param on showing, and EditedSettings gathers them into a separate TParamMSAccess. That value
 * reaches Param in two ways: after a successful test, in memory only, or on accept, which also
 * saves it.
 */
#include "vortelin/settings/TfParamConnection.h"

#include "data/constants/CodeTables.h"
#include "data/constants/Constants.h"
#include "data/dm/DM.h"
#include "data/params/ParamStorage.h"
#include "data/params/Params.h"
#include "foundation/forms/EnsureForm.h"
#include "foundation/controls/RClipboard.h"
#include "foundation/core/RStrUtils.h"
#include "foundation/files/RUtils.h"
#include "foundation/forms/RForms.h"
#include "foundation/message/RMessage.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

// An empty result means that the user cancelled, and Browse then leaves the path as it is.
QString chooseDatabaseFile(QWidget* parent)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("Open"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("Файлы баз данных (*.db)"));
    dialog.setDefaultSuffix(QStringLiteral("db"));
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                   : QString();
}

}

// The file chooser is held in ChooseFile and called through it, so another function can take its
// place.
TfParamConnection::TfParamConnection(QWidget* parent) : QDialog(parent), ChooseFile(chooseDatabaseFile)
{
    // Managed by the placement store (tag 1), always opened centred, with its design size.
    setupUi(this);
    QPalette stripPalette = plPathTemplates->palette();
    stripPalette.setColor(QPalette::Window, QColor(0xD8, 0xE8, 0xF8));
    plPathTemplates->setPalette(stripPalette);
    layout()->activate(); // the fixed size is known before the placement

    for (QLineEdit* edit : {edtMSAccessDatabasePath, edtMSAccessPassword})
        edit->installEventFilter(this);
    // clicked comes only from the user; checking a button in code does not emit it, which is why
    // LoadSettings calls ApplyType itself.
    connect(rbtnMSAccessODBC, &QRadioButton::clicked, this, &TfParamConnection::ApplyType);
    connect(rbtnMSAccessDriver, &QRadioButton::clicked, this, &TfParamConnection::ApplyType);
    connect(sbtnMSAccessDatabasePath, &QToolButton::clicked, this, &TfParamConnection::Browse);
    connect(sbtnPathTemplateProgramDir, &QToolButton::clicked, this,
        [this] { InsertEditText(edtMSAccessDatabasePath, sbtnPathTemplateProgramDir->text()); });
    connect(btnMSAccessConnect, &QPushButton::clicked, this, &TfParamConnection::TestConnection);
    connect(btnExecute, &QPushButton::clicked, this, &TfParamConnection::accept);
    connect(btnClose, &QPushButton::clicked, this, &TfParamConnection::reject);
}

void TfParamConnection::showEvent(QShowEvent* event)
{
    LoadSettings();
    QDialog::showEvent(event);
}

void TfParamConnection::LoadSettings()
{
    // Every connection type other than ctODBC is shown as the driver.
    const TParamMSAccess& m = Param.MSAccess;
    (m.ConnectionType == ctODBC ? rbtnMSAccessODBC : rbtnMSAccessDriver)->setChecked(true);
    edtMSAccessDataSource->setText(m.ODBCDataSource);
    edtMSAccessDatabasePath->setText(m.DatabasePath);
    edtMSAccessPassword->setText(m.Password);
    ApplyType();
}

void TfParamConnection::ApplyType()
{
    // Fields of the other type are disabled but keep their text, so switching back and forth loses
    // nothing.
    const bool odbc = rbtnMSAccessODBC->isChecked();
    edtMSAccessDataSource->setEnabled(odbc);
    edtMSAccessDatabasePath->setEnabled(!odbc);
    sbtnMSAccessDatabasePath->setEnabled(!odbc);
    sbtnPathTemplateProgramDir->setEnabled(!odbc);
    edtMSAccessPassword->setEnabled(!odbc);
}

TParamMSAccess TfParamConnection::EditedSettings() const
{
    // Takes the fields of both types, disabled ones included, so the settings of the type not in
    // use are stored as well. Param is not touched.
    TParamMSAccess s;
    s.ConnectionType = rbtnMSAccessODBC->isChecked() ? ctODBC : ctMSAccess;
    s.ODBCDataSource = edtMSAccessDataSource->text();
    s.DatabasePath = edtMSAccessDatabasePath->text();
    s.Password = edtMSAccessPassword->text();
    return s;
}

void TfParamConnection::Browse()
{
    const QString file = ChooseFile ? ChooseFile(this) : QString();
    if (file.isEmpty())
        return;
    // A chooser may return a name that does not exist or is a folder; the path field then keeps
    // its old text.
    if (!QFileInfo(file).isFile()) {
        ShowMessageBox(QStringLiteral("Файл базы данных не найден"), mkWarning, mbsOK);
        return;
    }
    // Stored with the template in place of the program folder, so the path stays valid when
    // program and database are moved together.
    edtMSAccessDatabasePath->setText(ReplaceText(file, ProgramDir(), ProgramDirTemplate));
}

void TfParamConnection::TestConnection()
{
    // Without a data module there is nothing to connect, and the click does nothing.
    if (!DM)
        return;
    // Taken once, so the settings put into Param below are exactly those that were tested. Closing
    // the dialog with btnClose afterwards does not take them back.
    const TParamMSAccess tested = EditedSettings();
    // A failed test leaves the working connection as it is.
    if (!DM->ConnectIfWorks(tested))
        return;
    ShowMessageEx(
        QStringLiteral("База данных подключена"), QStringLiteral("Тест прошел успешно"), mkInformation, mbsOK);
    Param.MSAccess = tested; // the registry follows on OK or at the end of the program
}

void TfParamConnection::accept()
{
    // No test is run here: the settings are stored as typed, whether or not they connect.
    Param.MSAccess = EditedSettings();
    SaveParamMSAccess(Param);
    QDialog::accept();
}

void TfParamConnection::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & Qt::ControlModifier)) {
        // Ctrl+Enter stores the settings just as btnExecute does, and the return keeps the key
        // from the base class.
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Enter in a bound control (Tag above 0) moves on instead of pressing the default button.
bool TfParamConnection::eventFilter(QObject* watched, QEvent* event)
{
    if (IsPlainEnter(event) && ComponentTag(watched) > 0) {
        // The key counts as handled after the move, so neither the field nor the dialog sees it;
        // all other events go on to the base class.
        focusNextChild();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

TfParamConnection* EnsureParamConnectionForm() { return EnsureForm<TfParamConnection>(); }
