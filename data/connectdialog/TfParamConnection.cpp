/*
 * Lets the user edit, test and save how the program reaches its Access database, either through an
 * ODBC data source or through a database file with a password. Showing the dialog fills the
 * widgets from the global Param.MSAccess, and EditedSettings reads them back into a fresh record.
 * That record goes one of two ways: the test hands it to DM and, on success, puts it in Param in
 * memory, while accept puts it in Param and also saves it. Closing without either leaves Param as
 * it was. A single instance is created on first request and reused until the application ends.
 */
#include "data/connectdialog/TfParamConnection.h"

#include "data/constants/CodeTables.h"
#include "data/constants/Constants.h"
#include "data/dm/DM.h"
#include "data/params/ParamStorage.h"
#include "data/params/Params.h"
#include "foundation/core/RStrUtils.h"
#include "foundation/files/RUtils.h"
#include "foundation/forms/RFormControl.h"
#include "foundation/forms/RForms.h"
#include "foundation/message/RMessage.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Returns the pointer it was given, so a widget can be created, named, tagged and stored in one
// expression. A tag left at 0 keeps the widget out of the Enter handling in eventFilter.
template <class W> W* named(W* w, const char* name, int tag = 0)
{
    w->setObjectName(QString::fromLatin1(name));
    SetComponentTag(w, tag);
    return w;
}

// Gives an empty string when the user cancels or nothing is selected, so Browse has a single "no
// file" case to test.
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

// ChooseFile holds the chooser that Browse calls, by default the file dialog above.
TfParamConnection::TfParamConnection(QWidget* parent) : QDialog(parent), ChooseFile(chooseDatabaseFile)
{
    setObjectName(QStringLiteral("fParamConnection"));
    // Managed by the placement store, always opened centred, with its design size.
    SetComponentTag(this, 1);
    setProperty("screenCenter", true);
    setWindowTitle(QStringLiteral("Параметры подключения к БД"));

    pcMain = named(new QTabWidget(this), "pcMain");
    // This page and the widgets below made without a parent get one when they are added to the tab
    // or to an installed layout, so Qt deletes them with the dialog.
    auto* page = new QWidget;
    pcMain->addTab(page, QStringLiteral("База данных MS Access"));
    auto* group = new QGroupBox(QStringLiteral("Параметры подключения БД MS Access"), page);
    group->setObjectName(QStringLiteral("gbxMSAccess"));

    rbtnMSAccessODBC = named(new QRadioButton(QStringLiteral("Источник данных ODBC")), "rbtnMSAccessODBC");
    rbtnMSAccessDriver = named(new QRadioButton(QStringLiteral("Драйвер MS Access (MDB)")), "rbtnMSAccessDriver");

    gbxMSAccessODBCParam = named(new QGroupBox(QStringLiteral("ODBC")), "gbxMSAccessODBCParam");
    lbMSAccessDataSource = named(new QLabel(QStringLiteral("Имя источника данных")), "lbMSAccessDataSource");
    edtMSAccessDataSource = named(new QLineEdit, "edtMSAccessDataSource");
    lbMSAccessDataSource->setBuddy(edtMSAccessDataSource);
    auto* odbcLayout = new QVBoxLayout(gbxMSAccessODBCParam);
    odbcLayout->addWidget(lbMSAccessDataSource);
    odbcLayout->addWidget(edtMSAccessDataSource);

    gbxMSAccessParam = named(new QGroupBox(QStringLiteral("MS Access")), "gbxMSAccessParam");
    lbMSAccessDatabasePath = named(new QLabel(QStringLiteral("Путь к файлу базы данных")), "lbMSAccessDatabasePath");
    edtMSAccessDatabasePath = named(new QLineEdit, "edtMSAccessDatabasePath", 1);
    lbMSAccessDatabasePath->setBuddy(edtMSAccessDatabasePath);
    sbtnMSAccessDatabasePath = named(new QToolButton, "sbtnMSAccessDatabasePath");
    sbtnMSAccessDatabasePath->setText(QStringLiteral("..."));
    sbtnMSAccessDatabasePath->setToolTip(QStringLiteral("Обзор"));
    sbtnMSAccessDatabasePath->setAutoRaise(true);
    auto* strip = new QWidget;
    strip->setObjectName(QStringLiteral("plPathTemplates"));
    // Without auto fill a plain child widget shows its parent's background, and the palette colour
    // set below would not appear.
    strip->setAutoFillBackground(true);
    QPalette stripPalette = strip->palette();
    stripPalette.setColor(QPalette::Window, QColor(0xD8, 0xE8, 0xF8));
    strip->setPalette(stripPalette);
    sbtnPathTemplateProgramDir = named(new QToolButton(strip), "sbtnPathTemplateProgramDir");
    // The click handler inserts this button's text into the path, so the caption is also the value
    // and must stay the exact macro.
    sbtnPathTemplateProgramDir->setText(ProgramDirTemplate);
    sbtnPathTemplateProgramDir->setToolTip(QStringLiteral("Каталог программы Vortelin"));
    sbtnPathTemplateProgramDir->setAutoRaise(true);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(2, 0, 2, 0);
    stripLayout->addWidget(sbtnPathTemplateProgramDir);
    stripLayout->addStretch();
    lbMSAccessPassword = named(new QLabel(QStringLiteral("Пароль")), "lbMSAccessPassword");
    edtMSAccessPassword = named(new QLineEdit, "edtMSAccessPassword", 1);
    edtMSAccessPassword->setEchoMode(QLineEdit::Password);
    lbMSAccessPassword->setBuddy(edtMSAccessPassword);
    auto* fileLayout = new QGridLayout(gbxMSAccessParam);
    fileLayout->addWidget(lbMSAccessDatabasePath, 0, 0, 1, 2);
    fileLayout->addWidget(edtMSAccessDatabasePath, 1, 0);
    fileLayout->addWidget(sbtnMSAccessDatabasePath, 1, 1);
    fileLayout->addWidget(strip, 2, 0, 1, 2);
    fileLayout->addWidget(lbMSAccessPassword, 3, 0, 1, 2);
    fileLayout->addWidget(edtMSAccessPassword, 4, 0);

    btnMSAccessConnect = named(new QPushButton(QStringLiteral("Подключить")), "btnMSAccessConnect");
    // A push button in a QDialog is auto-default unless told otherwise and would take over Enter
    // while focused. Turning that off here and on btnClose keeps OK as the one default button.
    btnMSAccessConnect->setAutoDefault(false);

    auto* groupLayout = new QVBoxLayout(group);
    // Both radio buttons end up as children of the same group box, which is what makes them
    // exclude each other.
    groupLayout->addWidget(rbtnMSAccessODBC);
    groupLayout->addWidget(gbxMSAccessODBCParam);
    groupLayout->addWidget(rbtnMSAccessDriver);
    groupLayout->addWidget(gbxMSAccessParam);
    groupLayout->addWidget(btnMSAccessConnect, 0, Qt::AlignRight);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(group);

    btnExecute = named(new QPushButton(QStringLiteral("OK")), "btnExecute");
    btnExecute->setDefault(true);
    btnClose = named(new QPushButton(QStringLiteral("Закрыть")), "btnClose");
    btnClose->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnExecute);
    buttons->addWidget(btnClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcMain);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize); // fixed dialog border
    layout->activate(); // the fixed size is known before the placement

    // The filter needs both this installation and a tag above 0. The data source field has
    // neither, so Enter there goes on to the default button.
    for (QLineEdit* edit : {edtMSAccessDatabasePath, edtMSAccessPassword})
        edit->installEventFilter(this);
    // The clicked signal comes from the user and not from setChecked, so code that sets a radio
    // button must call ApplyType itself, as LoadSettings does.
    connect(rbtnMSAccessODBC, &QRadioButton::clicked, this, &TfParamConnection::ApplyType);
    connect(rbtnMSAccessDriver, &QRadioButton::clicked, this, &TfParamConnection::ApplyType);
    connect(sbtnMSAccessDatabasePath, &QToolButton::clicked, this, &TfParamConnection::Browse);
    connect(sbtnPathTemplateProgramDir, &QToolButton::clicked, this,
        [this] { InsertEditText(edtMSAccessDatabasePath, sbtnPathTemplateProgramDir->text()); });
    connect(btnMSAccessConnect, &QPushButton::clicked, this, &TfParamConnection::TestConnection);
    connect(btnExecute, &QPushButton::clicked, this, &TfParamConnection::accept);
    connect(btnClose, &QPushButton::clicked, this, &TfParamConnection::reject);
    pcMain->setCurrentIndex(0);
}

// The instance is reused, so the fields are reloaded on showing; edits abandoned with Close do not
// come back the next time.
void TfParamConnection::showEvent(QShowEvent* event)
{
    LoadSettings();
    QDialog::showEvent(event);
}

// Any stored type other than ctODBC selects the driver button, so one of the two is checked
// whatever value Param holds.
void TfParamConnection::LoadSettings()
{
    const TParamMSAccess& m = Param.MSAccess;
    (m.ConnectionType == ctODBC ? rbtnMSAccessODBC : rbtnMSAccessDriver)->setChecked(true);
    edtMSAccessDataSource->setText(m.ODBCDataSource);
    edtMSAccessDatabasePath->setText(m.DatabasePath);
    edtMSAccessPassword->setText(m.Password);
    ApplyType();
}

// Only the enabled state changes. The texts of the disabled side stay, so switching back and forth
// loses nothing.
void TfParamConnection::ApplyType()
{
    const bool odbc = rbtnMSAccessODBC->isChecked();
    edtMSAccessDataSource->setEnabled(odbc);
    edtMSAccessDatabasePath->setEnabled(!odbc);
    sbtnMSAccessDatabasePath->setEnabled(!odbc);
    sbtnPathTemplateProgramDir->setEnabled(!odbc);
    edtMSAccessPassword->setEnabled(!odbc);
}

// Disabled fields are read too, so the settings of the connection type not in use are kept along
// with the chosen one. Texts are taken as typed, and the path may still contain the program folder
// macro.
TParamMSAccess TfParamConnection::EditedSettings() const
{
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
    // The chooser's answer is checked again because it may name a folder or a file that is not
    // there; the path field then keeps its old text.
    if (!QFileInfo(file).isFile()) {
        ShowMessageBox(QStringLiteral("Файл базы данных не найден"), mkWarning, mbsOK);
        return;
    }
    // Where the program's folder occurs in the path it is replaced by the macro, so the stored
    // setting does not depend on where the program is installed. Other paths go in unchanged.
    edtMSAccessDatabasePath->setText(ReplaceText(file, ProgramDir(), ProgramDirTemplate));
}

// Tries the edited settings without closing the dialog. With no data module there is nothing to
// test, and the method ends silently.
void TfParamConnection::TestConnection()
{
    if (!DM)
        return;
    // One record serves both the test and the assignment below, so Param receives exactly what was
    // tested.
    const TParamMSAccess tested = EditedSettings();
    // A failed test leaves the working connection as it is.
    if (!DM->ConnectIfWorks(tested))
        return;
    ShowMessageEx(
        QStringLiteral("База данных подключена"), QStringLiteral("Тест прошел успешно"), mkInformation, mbsOK);
    // Closing the dialog after this point does not bring the earlier settings back.
    Param.MSAccess = tested; // the registry follows on OK or at the end of the program
}

// Takes the fields as they stand, without a connection test. Param has to be updated before the
// save, because SaveParamMSAccess is given Param and not the edited record.
void TfParamConnection::accept()
{
    Param.MSAccess = EditedSettings();
    SaveParamMSAccess(Param);
    QDialog::accept();
}

// Ctrl+Enter, on the main keys or the keypad, confirms the dialog from a field as well, because
// eventFilter lets Ctrl combinations through.
void TfParamConnection::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & Qt::ControlModifier)) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Enter in a bound control (Tag above 0) moves on instead of pressing the default button.
bool TfParamConnection::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Ctrl+Enter is left alone here so that it can travel up to keyPressEvent.
        if (enter && !(key->modifiers() & Qt::ControlModifier) && ComponentTag(watched) > 0) {
            focusNextChild();
            // Returning true ends the event; otherwise it would reach the dialog and press OK
            // after the focus had moved.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

namespace {
// Null until the first request and again after the form is freed.
TfParamConnection* paramConnectionForm = nullptr;

// Clearing the pointer after the delete keeps EnsureParamConnectionForm from handing out a dead
// form.
void freeParamConnectionForm()
{
    delete paramConnectionForm;
    paramConnectionForm = nullptr;
}
}

// Creation, placement and registration of the clean-up happen together and once; later calls just
// return the same form.
TfParamConnection* EnsureParamConnectionForm()
{
    if (!paramConnectionForm) {
        paramConnectionForm = new TfParamConnection;
        FormControl().PlaceForm(paramConnectionForm);
        // Post routines run while the application object is being destroyed. A widget must not
        // outlive that object, and a static destructor could come too late.
        qAddPostRoutine(freeParamConnectionForm); // owned by the application: freed as it ends
    }
    return paramConnectionForm;
}
