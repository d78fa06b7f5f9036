/*
 * Drives the real login dialog through its child widgets, as a user would, against a fresh copy of
 * the database for each test. init() opens the copy and resets the shared source and the global
 * user; open() then builds a new dialog on that source, and login() fills it in and presses OK. A
 * TMessageScript placed before the click records the messages, so the tests can check their
 * number, kind and text along with the dialog's result.
 */
#include "vortelin/login/TfUserLogin.h"

#include "data/params/Params.h"
#include "data/passgen/StoredPassword.h"
#include "data/passgen/UserPasswordHash.h"
#include "foundation/core/RTypes.h"
#include "foundation/message/RMessage.h"
#include "platform/database/Database.h"

#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>
#include <QTest>
#include <QToolButton>

namespace {

// The login's view of the data module over a copy of the shipped database.
struct TestSource : TUserLoginSource {
    // The copy that Connect() opens; init() sets it before the dialog can ask for a connection.
    QString path;
    // Empty means not connected; tests reset it to play a program without a database.
    std::unique_ptr<vt::Database> db;
    // What EditConnection() returns, true standing for OK and false for Cancel.
    bool editResult = false;
    bool connectOnEdit = false;
    // The two counters tell how often the dialog asked for the settings and for a connection.
    int edits = 0;
    int connects = 0;

    bool IsConnected() override { return db && db->isOpen(); }
    // Uses db unchecked, so it relies on the dialog asking IsConnected() first.
    vt::Rows UserList() override { return db->query(QStringLiteral("SELECT * FROM tUser ORDER BY Code")); }
    void Connect() override
    {
        ++connects;
        db = vt::Database::openFile(path);
    }
    bool EditConnection() override
    {
        ++edits;
        if (connectOnEdit)
            db = vt::Database::openFile(path);
        return editResult;
    }
};

} // namespace

class TestUserLogin : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The dialog keeps a pointer to this member, which is why it lives as long as the test object
    // and is reset between tests instead of being made anew.
    TestSource m_source;

    TfUserLogin* open()
    {
        // An existing dialog would be handed back with its old failure count and its first showing
        // already spent, so it is deleted first.
        FreeUserLoginForm();
        TfUserLogin* form = EnsureUserLoginForm(&m_source);
        form->show();
        return form;
    }
    static void login(TfUserLogin* form, const QString& code, const QString& password)
    {
        auto* box = form->findChild<QComboBox*>("edtUserCode");
        // findText() gives -1 for a code that is not listed, which leaves no user chosen.
        box->setCurrentIndex(box->findText(code));
        form->findChild<QLineEdit*>("edtPassword")->setText(password);
        form->findChild<QPushButton*>("btnExecute")->click();
    }
    void addUser(const QString& code, const QString& stored, const QString& fio = QStringLiteral("Иванов И.И."))
    {
        // Works on the open database, so it must run before open(), whose showing reads the list.
        m_source.db->exec(
            QStringLiteral("INSERT INTO tUser (Code, Password, FIO) VALUES (?, ?, ?)"), {code, stored, fio});
    }

private slots:
    void init()
    {
        m_source.path = m_dir.filePath(QStringLiteral("vortelin.db"));
        // QFile::copy() refuses to overwrite, so the previous test's copy has to go first.
        QFile::remove(m_source.path);
        // VT_BINARY_DIR must name the build directory; if the copy fails, init() fails and the
        // test body is not run.
        QVERIFY(QFile::copy(QString::fromLocal8Bit(qgetenv("VT_BINARY_DIR")) + "/bin/Data/vortelin.db", m_source.path));
        // The copy takes over the permissions of its original, which may be read-only, while
        // addUser() has to write.
        QFile(m_source.path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        m_source.db = vt::Database::openFile(m_source.path);
        m_source.edits = m_source.connects = 0;
        m_source.editResult = m_source.connectOnEdit = false;
        // The dialog preselects Param.User.Code, so a user left over from an earlier test would
        // change what is chosen here.
        SetDefaultParam(Param);
        CurrentUserText.clear();
    }
    void cleanup()
    {
        // The dialog goes before the database that its source reads.
        FreeUserLoginForm();
        m_source.db.reset();
    }

    // A stored password may be empty, plain text, the output of EncodePassword() or a hash from
    // MakeUserPasswordHash(). Each form is tried with a matching and a differing entry, so the
    // check has to recognise all four.
    void storedForms_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("empty matches empty") << QString() << QString() << true;
        QTest::newRow("empty refuses text") << QString() << "x" << false;
        QTest::newRow("plain") << "Secret7"
                               << "Secret7" << true;
        QTest::newRow("plain is case-sensitive") << "Secret7"
                                                 << "secret7" << false;
        QTest::newRow("plain is not trimmed") << "Secret7"
                                              << "Secret7 " << false;
        QTest::newRow("version 1") << EncodePassword("Пароль1") << "Пароль1" << true;
        QTest::newRow("version 1 wrong") << EncodePassword("Пароль1") << "Пароль2" << false;
        QTest::newRow("hash") << MakeUserPasswordHash("h@sh-9") << "h@sh-9" << true;
        QTest::newRow("hash wrong") << MakeUserPasswordHash("h@sh-9") << "h@sh-8" << false;
    }
    void storedForms()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        addUser(QStringLiteral("Оператор"), stored, QStringLiteral("Петров П.П."));
        TMessageScript script;
        TfUserLogin* form = open();
        login(form, QStringLiteral("Оператор"), typed);
        if (accepted) {
            QCOMPARE(script.count(), 0);
            QCOMPARE(form->result(), int(QDialog::Accepted));
            QVERIFY(!form->isVisible());
            QCOMPARE(Param.User.Code, QStringLiteral("Оператор"));
            QCOMPARE(Param.User.FIO, QStringLiteral("Петров П.П."));
            // The administrator of the shipped database has ID 101, and the user added here gets a
            // higher one.
            QVERIFY(Param.User.ID > 101);
            QCOMPARE(CurrentUserText, QStringLiteral("Оператор (Администратор)"));
        } else {
            // One wrong password gives a single message and leaves the dialog open with the global
            // user untouched.
            QCOMPARE(script.count(), 1);
            QCOMPARE(script.last().text, QStringLiteral("Неверный пароль или код пользователя"));
            QCOMPARE(script.last().kind, int(mkInformation));
            QVERIFY(form->isVisible());
            QCOMPARE(Param.User.Code, QString());
            QCOMPARE(CurrentUserText, QString());
        }
    }

    // The shipped database has one user, the administrator, whose stored password is empty, so
    // typing nothing logs in.
    void administratorWithEmptyPassword()
    {
        TMessageScript script;
        TfUserLogin* form = open();
        login(form, QStringLiteral("Администратор"), QString());
        QCOMPARE(script.count(), 0);
        QCOMPARE(form->result(), int(QDialog::Accepted));
        QCOMPARE(Param.User.ID, 101);
        QCOMPARE(CurrentUserText, QStringLiteral("Администратор (Администратор)"));
    }

    // The same dialog takes all three attempts, since the count belongs to it. The first two
    // messages are information; the third is an error and closes the dialog.
    void thirdWrongPasswordEnds()
    {
        TMessageScript script;
        TfUserLogin* form = open();
        login(form, QStringLiteral("Администратор"), QStringLiteral("1"));
        login(form, QStringLiteral("Администратор"), QStringLiteral("2"));
        QVERIFY(form->isVisible());
        QCOMPARE(form->FailedCount(), 2);
        login(form, QStringLiteral("Администратор"), QStringLiteral("3"));
        QCOMPARE(script.count(), 3);
        QCOMPARE(script.last().kind, int(mkError));
        QCOMPARE(script.last().mainText, QStringLiteral("Пароль введен неверно три раза"));
        QCOMPARE(script.last().detailText, QStringLiteral("Программа будет закрыта"));
        QVERIFY(!form->isVisible());
        QCOMPARE(form->result(), int(QDialog::Rejected));
        QCOMPARE(CurrentUserText, QString());
    }

    // The right password comes with the count at 2, one short of the limit, and is still accepted.
    // The two messages belong to the two failures.
    void twoWrongThenRight()
    {
        TMessageScript script;
        TfUserLogin* form = open();
        login(form, QStringLiteral("Администратор"), QStringLiteral("a"));
        login(form, QStringLiteral("Администратор"), QStringLiteral("b"));
        login(form, QStringLiteral("Администратор"), QString());
        QCOMPARE(script.count(), 2);
        QCOMPARE(form->result(), int(QDialog::Accepted));
        QCOMPARE(form->FailedCount(), 2); // a success does not reset the count
    }

    // The selection is cleared after showing, so the result does not depend on what was
    // preselected.
    void noUserChosen()
    {
        TMessageScript script;
        TfUserLogin* form = open();
        form->findChild<QComboBox*>("edtUserCode")->setCurrentIndex(-1);
        form->findChild<QPushButton*>("btnExecute")->click();
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().text, QStringLiteral("Необходимо выбрать код пользователя"));
        QCOMPARE(script.last().kind, int(mkError));
        QVERIFY(form->isVisible());
        QCOMPARE(form->FailedCount(), 0);
    }

    void lastUserPreselected_data()
    {
        QTest::addColumn<QString>("lastCode");
        QTest::addColumn<QString>("shown");
        QTest::newRow("present") << "Оператор"
                                 << "Оператор";
        // A code missing from the list must leave the box empty and not fall back to the first
        // user.
        QTest::newRow("gone") << "Уволенный"
                              << "";
        QTest::newRow("never logged in") << ""
                                         << "";
    }
    void lastUserPreselected()
    {
        QFETCH(QString, lastCode);
        QFETCH(QString, shown);
        addUser(QStringLiteral("Оператор"), QString());
        Param.User.Code = lastCode;
        TfUserLogin* form = open();
        auto* box = form->findChild<QComboBox*>("edtUserCode");
        // The shipped administrator and the added user, in the order of their codes.
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->itemText(0), QStringLiteral("Администратор"));
        QCOMPARE(box->currentIndex() >= 0 ? box->currentText() : QString(), shown);
        // Two rows are fewer than ten, so the limit is 2 + 1 = 3.
        QCOMPARE(box->maxVisibleItems(), 3);
        // The database was connected at the start, so the first showing had no reason to offer the
        // connection settings.
        QCOMPARE(m_source.edits, 0);
    }

    // Follows one dialog from a start without a database, through a refused OK, to a connection
    // made with its button and a login.
    void noDatabaseAtStart()
    {
        m_source.db.reset();
        TMessageScript script;
        TfUserLogin* form = open();
        QCOMPARE(m_source.edits, 1); // the connection dialog came before the user list
        QCOMPARE(form->findChild<QComboBox*>("edtUserCode")->count(), 0);
        form->findChild<QPushButton*>("btnExecute")->click();
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().mainText,
            QStringLiteral("Невозможно зарегистрировать пользователя: база данных не подключена"));
        QCOMPARE(script.last().detailText, QStringLiteral("Проверьте правильность задания параметров подключения БД"));
        QVERIFY(form->isVisible());

        // The connection button, closed with OK, connects with the saved settings and lists the users.
        m_source.editResult = true;
        // The second edit comes from the button and the first from the showing. OK without an open
        // connection leads to exactly one Connect().
        form->findChild<QToolButton*>("sbtnParamConnection")->click();
        QCOMPARE(m_source.edits, 2);
        QCOMPARE(m_source.connects, 1);
        QCOMPARE(form->findChild<QComboBox*>("edtUserCode")->count(), 1);
        // The earlier press of OK was refused for want of a connection, not counted as a wrong
        // password, and does not hinder this login.
        login(form, QStringLiteral("Администратор"), QString());
        QCOMPARE(form->result(), int(QDialog::Accepted));
    }

    // The counterpart of the previous test: with Cancel the source is never asked to connect and
    // the list stays empty.
    void connectionButtonCancelledConnectsNothing()
    {
        m_source.db.reset();
        TfUserLogin* form = open();
        m_source.editResult = false;
        form->findChild<QToolButton*>("sbtnParamConnection")->click();
        QCOMPARE(m_source.connects, 0);
        QCOMPARE(form->findChild<QComboBox*>("edtUserCode")->count(), 0);
    }

    void centredOnTheScreen()
    {
        TfUserLogin* form = open();
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        // placed by its laid-out size, not by the size a widget has before its layout runs
        QCOMPARE(form->size(), form->sizeHint());
        // Centred in the whole screen, task bar included, because geometry() and not
        // availableGeometry() is used. The halves are rounded as integers, as the placement must
        // round them.
        QCOMPARE(form->pos(), QPoint((screen.width() - form->width()) / 2, (screen.height() - form->height()) / 2));
    }

    // A fixed border: a title with the close button, no minimise or maximise, and a size the
    // user cannot change.
    void fixedBorder()
    {
        TfUserLogin* form = open();
        // windowHandle() is null until the native window exists; open() has shown the form, so it
        // does here.
        const Qt::WindowFlags flags = form->windowHandle()->flags();
        QVERIFY(flags & Qt::WindowTitleHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        // Equal minimum and maximum mean no room to resize, and the next check ties that size to
        // the one on screen.
        QCOMPARE(form->minimumSize(), form->maximumSize());
        QCOMPARE(form->minimumSize(), form->size());
    }

    // The dialog object outlives its closing, so the emptied box can still be inspected
    // afterwards.
    void closingClosesTheList()
    {
        TfUserLogin* form = open();
        QCOMPARE(form->findChild<QComboBox*>("edtUserCode")->count(), 1);
        form->findChild<QPushButton*>("btnClose")->click();
        QCOMPARE(form->result(), int(QDialog::Rejected));
        QCOMPARE(form->findChild<QComboBox*>("edtUserCode")->count(), 0);
        // The title joins the program's name and version, so this text has to follow a change of
        // either.
        QCOMPARE(form->windowTitle(), QStringLiteral("Vortelin 2.2"));
    }
};

// Creates a QApplication, which widgets need, and runs the private slots. The moc include below is
// needed because a Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestUserLogin)
#include "test_userlogin.moc"
