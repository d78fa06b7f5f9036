/*
 * Checks a typed password against the chosen row of the user list and, on success, writes that
 * user into the global Param and CurrentUserText. A showing reloads the rows from the source into
 * m_users and mirrors them into the combo box, so a combo index is also a row number in m_users.
 * accept() relies on that match and copies what it needs before done(), which empties both. One
 * dialog lives in g_form until it is freed, which lets the count of wrong passwords outlast a
 * single showing.
 */
#include "vortelin/login/TfUserLogin.h"

#include "data/constants/Constants.h"
#include "data/params/Params.h"
#include "data/passgen/UserPasswordHash.h"
#include "foundation/core/RTypes.h"
#include "foundation/forms/RForms.h"
#include "foundation/forms/RFormControl.h"
#include "foundation/message/RMessage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>

namespace {

// Ceiling for the height of the drop-down; a shorter list gets one row more than it holds.
constexpr int MaxDropDownRows = 10;

// The dialog is made without a parent, so no other widget deletes it; FreeUserLoginForm() does.
TfUserLogin* g_form = nullptr;

QString text(const vt::Rows& rows, int row, const char* column)
{
    return rows.value(row, QLatin1String(column)).toString();
}

} // namespace

TfUserLogin::TfUserLogin(TUserLoginSource* source, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_source(source)
{
    setObjectName(QStringLiteral("fUserLogin"));
    SetComponentTag(this, 1);
    setProperty("screenCenter", true);
    setWindowTitle(ProgramName + QLatin1Char(' ') + ProgramVersion);

    auto* lbLogin = new QLabel(QStringLiteral("   Вход в программу"), this);
    lbLogin->setObjectName(QStringLiteral("lbLogin"));
    QFont heading = lbLogin->font();
    heading.setBold(true);
    heading.setPointSize(heading.pointSize() + 4);
    lbLogin->setFont(heading);
    lbLogin->setStyleSheet(QStringLiteral("background: white; padding: 8px;"));
    auto* imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(32, 32));
    imgLogo->setStyleSheet(QStringLiteral("background: white; padding: 8px;"));

    auto* lbUserCode = new QLabel(QStringLiteral("Код пользователя"), this);
    lbUserCode->setObjectName(QStringLiteral("lbUserCode"));
    edtUserCode = new QComboBox(this);
    edtUserCode->setObjectName(QStringLiteral("edtUserCode"));
    // Column 0 holds the code and column 1 the FIO. The closed box shows the code alone, while the
    // tree view set below lets the popup show both columns, which the default list view would not.
    auto* model = new QStandardItemModel(0, 2, edtUserCode);
    edtUserCode->setModel(model);
    auto* view = new QTreeView(edtUserCode);
    view->setHeaderHidden(true);
    view->setRootIsDecorated(false);
    view->setAllColumnsShowFocus(true);
    edtUserCode->setView(view);
    edtUserCode->setModelColumn(0);
    edtUserCode->setMinimumWidth(220);
    lbUserCode->setBuddy(edtUserCode);

    auto* lbPassword = new QLabel(QStringLiteral("Пароль"), this);
    lbPassword->setObjectName(QStringLiteral("lbPassword"));
    edtPassword = new QLineEdit(this);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    // 42 is the character code of the asterisk, drawn in place of the typed characters.
    edtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    lbPassword->setBuddy(edtPassword);

    sbtnParamConnection = new QToolButton(this);
    sbtnParamConnection->setObjectName(QStringLiteral("sbtnParamConnection"));
    sbtnParamConnection->setAutoRaise(true);
    sbtnParamConnection->setIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
    sbtnParamConnection->setToolTip(QStringLiteral("Параметры подключения к базе данных"));
    // The source is asked once, at construction; a later change of its answer does not reach the
    // button.
    sbtnParamConnection->setEnabled(m_source->HasConnectionDialog());
    connect(sbtnParamConnection, &QToolButton::clicked, this, [this] { paramConnectionClick(); });

    btnExecute = new QPushButton(QStringLiteral("OK"), this);
    btnExecute->setObjectName(QStringLiteral("btnExecute"));
    btnExecute->setDefault(true);
    // The button and both shortcuts below lead to the overridden accept(), so the password check
    // runs before the dialog can close with success.
    connect(btnExecute, &QPushButton::clicked, this, &TfUserLogin::accept);
    btnClose = new QPushButton(QStringLiteral("Закрыть"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnClose, &QPushButton::clicked, this, &TfUserLogin::reject);
    // Qt tells the main Enter key (Key_Return) from the keypad one (Key_Enter), so each needs its
    // own shortcut.
    auto* confirm = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    connect(confirm, &QShortcut::activated, this, &TfUserLogin::accept);
    auto* confirmEnter = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter), this);
    connect(confirmEnter, &QShortcut::activated, this, &TfUserLogin::accept);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lbLogin, 0, 0, 1, 3);
    grid->addWidget(imgLogo, 0, 3);
    grid->addWidget(lbUserCode, 1, 0);
    grid->addWidget(edtUserCode, 1, 1, 1, 3);
    grid->addWidget(lbPassword, 2, 0);
    grid->addWidget(edtPassword, 2, 1, 1, 3);
    grid->addWidget(sbtnParamConnection, 3, 0, Qt::AlignLeft);
    grid->addWidget(btnExecute, 3, 2);
    grid->addWidget(btnClose, 3, 3);
    // Ties the dialog to the layout's size hint, so minimum and maximum size are equal and the
    // user cannot resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

// Gives 0 once the dialog has closed, because done() drops the list; after a successful login the
// ID is found in Param.User.ID instead.
int TfUserLogin::SelectedUserID() const
{
    const int row = edtUserCode->currentIndex();
    if (!m_listOpen || row < 0 || row >= m_users.rowCount())
        return 0;
    return m_users.value(row, QStringLiteral("UserID")).toInt();
}

// The comparison is exact and case-sensitive. The -1 for a missing code is also the combo box's
// index for no selection, so callers hand the result straight to setCurrentIndex().
int TfUserLogin::findCode(const QString& code) const
{
    for (int row = 0; row < m_users.rowCount(); ++row)
        if (text(m_users, row, "Code") == code)
            return row;
    return -1;
}

// Rows, model and selection are emptied together, so that no combo index is left pointing at a row
// that m_users no longer has.
void TfUserLogin::closeUserList()
{
    m_listOpen = false;
    m_users = {};
    // The cast holds because the constructor installs a QStandardItemModel and nothing here
    // replaces it.
    auto* model = static_cast<QStandardItemModel*>(edtUserCode->model());
    model->removeRows(0, model->rowCount());
    edtUserCode->setCurrentIndex(-1);
}

void TfUserLogin::LoadUserList()
{
    QString shown;
    if (m_listOpen)
        shown = edtUserCode->currentIndex() >= 0 ? edtUserCode->currentText() : QString();
    closeUserList();
    // Without a connection the list stays closed and empty; UserList() is called only when there
    // is one.
    if (!m_source->IsConnected())
        return;
    m_users = m_source->UserList();
    m_listOpen = true;
    auto* model = static_cast<QStandardItemModel*>(edtUserCode->model());
    // Rows are appended in the order of m_users, which keeps the combo index equal to the row
    // number.
    for (int row = 0; row < m_users.rowCount(); ++row)
        model->appendRow({new QStandardItem(text(m_users, row, "Code")), new QStandardItem(text(m_users, row, "FIO"))});
    edtUserCode->setCurrentIndex(findCode(shown));
    const int rows = m_users.rowCount();
    // With 2 users the popup may show 3 rows, with 9 it may show 10, and with 25 it stays at 10
    // and scrolls.
    edtUserCode->setMaxVisibleItems(rows < MaxDropDownRows ? rows + 1 : MaxDropDownRows);
    if (auto* view = qobject_cast<QTreeView*>(edtUserCode->view()))
        view->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The last user who logged in on this account; a code no longer present chooses nobody.
    edtUserCode->setCurrentIndex(findCode(Param.User.Code));
    // With a user already chosen only the password is left to type; otherwise the choice comes
    // first.
    if (edtUserCode->currentIndex() >= 0)
        edtPassword->setFocus();
    else
        edtUserCode->setFocus();
}

void TfUserLogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_firstActivation) {
        // Set before the modal connection dialog opens, so a show event arriving while it is up
        // cannot open it again. Later showings skip the offer.
        m_firstActivation = true;
        if (!m_source->IsConnected() && m_source->HasConnectionDialog())
            m_source->EditConnection();
    }
    // Every showing lists the users of the database connected now.
    LoadUserList();
}

void TfUserLogin::paramConnectionClick()
{
    // Cancel connects nothing, and OK connects only if the settings dialog has not left a
    // connection open itself. The list is reloaded in either case, so it follows the state that
    // results.
    if (m_source->EditConnection() && !m_source->IsConnected())
        m_source->Connect();
    LoadUserList();
}

// Only a wrong password adds to the failure count; a missing connection or an unchosen user shows
// a message and leaves the dialog open.
void TfUserLogin::accept()
{
    if (!m_source->IsConnected()) {
        ShowMessageEx(QStringLiteral("Невозможно зарегистрировать пользователя: база данных не подключена"),
            QStringLiteral("Проверьте правильность задания параметров подключения БД"), mkError, mbsOK);
        return;
    }
    const int row = edtUserCode->currentIndex();
    if (!m_listOpen || row < 0 || row >= m_users.rowCount()) {
        ShowMessageBox(QStringLiteral("Необходимо выбрать код пользователя"), mkError, mbsOK);
        edtUserCode->setFocus();
        return;
    }
    if (!VerifyUserPassword(text(m_users, row, "Password"), edtPassword->text())) {
        ++m_failedCount;
        // The first and second failures keep the dialog open with the typed text selected for
        // retyping. The third makes the count 3, which is not below MaxFailedCount, and the dialog
        // ends as rejected.
        if (m_failedCount < MaxFailedCount) {
            ShowMessageBox(QStringLiteral("Неверный пароль или код пользователя"), mkInformation, mbsOK);
            edtPassword->setFocus();
            edtPassword->selectAll();
            return;
        }
        ShowMessageEx(QStringLiteral("Пароль введен неверно три раза"), QStringLiteral("Программа будет закрыта"),
            mkError, mbsOK);
        done(QDialog::Rejected);
        return;
    }
    // The user's fields are copied before done(), which clears m_users.
    Param.User.ID = m_users.value(row, QStringLiteral("UserID")).toInt();
    Param.User.Code = text(m_users, row, "Code");
    Param.User.FIO = text(m_users, row, "FIO");
    CurrentUserText = Param.User.Code + QStringLiteral(" (Администратор)");
    done(QDialog::Accepted);
}

// Accepting, rejecting and the third failure end here, since QDialog::reject() calls done(). The
// typed password and the rows with the stored ones therefore do not stay in the kept dialog.
void TfUserLogin::done(int result)
{
    closeUserList();
    edtPassword->clear();
    QDialog::done(result);
}

// The source counts only on the call that creates the dialog; later calls return the existing one
// with its first source. That source must outlive the dialog, which keeps the bare pointer.
TfUserLogin* EnsureUserLoginForm(TUserLoginSource* source)
{
    if (!g_form) {
        g_form = new TfUserLogin(source);
        // Laid out first: the dialog is centred by its real, fixed size.
        g_form->adjustSize();
        FormControl().PlaceForm(g_form);
    }
    return g_form;
}

TfUserLogin* UserLoginForm() { return g_form; }

void FreeUserLoginForm()
{
    // Deleting a null pointer does nothing, so this may be called with no dialog made. Clearing
    // the pointer lets the next Ensure call build a new one with a failure count of zero.
    delete g_form;
    g_form = nullptr;
}
