// The program as its user meets it: started on a copy of the shipped database, logged in as the
// administrator, a division chosen, its employees and their accounts shown, closed; the settings
// file then holds the parameters and the view settings.
#include "vortelin/program/ProgramBody.h"

#include "vortelin/login/TfUserLogin.h"
#include "testsupport/LoginAnswer.h"
#include "testsupport/ProgramStart.h"
#include "testsupport/ShownTexts.h"
#include "vortelin/main/TfMain.h"
#include "vortelin/startup/TfFirst.h"

#include "data/constants/CodeTables.h"
#include "data/params/Params.h"
#include "foundation/files/RUtils.h"
#include "foundation/messagedialog/RHandleException.h"
#include "foundation/message/RMessage.h"
#include "platform/database/Database.h"
#include "platform/registry/Registry.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Runs the whole program inside the test process. RunProgramBody blocks until the program ends, so
// each test starts a timer beforehand, whose ticks answer the login from within the program's own
// event loop. The run helper then hands the main window to a driver, which must close it for the
// call to return. Qt Test calls initTestCase first, and the later tests share the database copy,
// program directory and settings it prepares.
class TestProgram : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Runs the program; driver gets the main window once the login has gone and the tree stands.
    int run(const QString& password, const std::function<void(TfMain*)>& driver, QStringList* steps = nullptr)
    {
        // On the heap because it is disposed of from its own slot; deleteLater puts off the
        // deletion until the running lambda has returned.
        auto* timer = new QTimer;
        bool answered = false;
        QObject::connect(timer, &QTimer::timeout, timer, [&, timer] {
            // A text is added only when it differs from the last one, so a step that lasts many
            // ticks is recorded once.
            if (steps && fFirst && (steps->isEmpty() || steps->last() != fFirst->Info()))
                steps->append(fFirst->Info());
            // The password is given once per run. Returning here leaves the program a pass of its
            // event loop to act on the answer before the main window is looked at.
            if (!answered && vttest::answerVisibleLogin(QStringLiteral("Администратор"), password)) {
                answered = true;
                return;
            }
            TfUserLogin* form = UserLoginForm();
            // An existing main window is not enough: its first activation must be done, the login
            // hidden or gone, and the user status filled in.
            if (answered && fMain && fMain->FirstActivationDone && (!form || !form->isVisible())
                && !fMain->UserStatusText().isEmpty()) {
                // Stopped before the driver runs, since the driver waits with qWait, which turns
                // the event loop; a live timer would enter the driver again.
                timer->stop();
                timer->deleteLater();
                driver(fMain);
            }
        });
        timer->start(0); // every pass of the event loop, so each start-up step is seen
        return RunProgramBody();
    }

private slots:
    void initTestCase()
    {
        // QFile::copy does not create missing directories, so Data has to exist first.
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("Data"))));
        const QString copy = m_dir.filePath(QStringLiteral("Data/vortelin.db"));
        QVERIFY(QFile::copy(QString::fromLocal8Bit(qgetenv("VT_BINARY_DIR")) + "/bin/Data/vortelin.db", copy));
        // QFile::copy carries the permissions over, so a copy of a read-only file would refuse the
        // inserts below.
        QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        auto db = vt::Database::openFile(copy);
        // Division 101 gets employees 101 and 102, division 102 gets employee 103, and each
        // employee has one account. Choosing division 101 and then employee 102 must therefore
        // leave just the account orlova.
        db->execScript(QStringLiteral(
            "INSERT INTO tDivision (DivisionID, UpDivisionID, DivisionTypeID, Code, ShortName, FullName) VALUES "
            "(101, 0, 10, '01', 'Центр', 'Центральный аппарат'), (102, 0, 10, '02', 'Порт', 'Портовый участок');"
            "INSERT INTO tEmployer (EmployerID, DivisionID, TabNum, Fam, Name, FIO) VALUES "
            "(101, 101, '00000001', 'Ким', 'Дмитрий', 'Ким Д.'), (102, 101, '00000002', 'Орлова', 'Вера', 'Орлова В.'),"
            "(103, 102, '00000003', 'Ли', 'Анна', 'Ли А.');"
            "INSERT INTO tResource (ResourceID, UpResourceID, Code, Name) VALUES (101, 0, 'ПОЧТА', 'Почта');"
            "INSERT INTO tAccount (AccountID, EmployerID, ResourceID, UserCode, Password) VALUES "
            "(101, 101, 101, 'kim', 'x1'), (102, 102, 101, 'orlova', 'x2'), (103, 103, 101, 'li', 'x3');"));
        // Releases this handle before the program opens the same file.
        db.reset();
        SetProgramDir(m_dir.path());
        // Clears settings left by earlier runs, so the values checked later come from these runs.
        vt::Registry::deleteKey(QStringLiteral("\\Software\\Vortelin"));
    }

    void startSelectCloseAndSettingsWritten()
    {
        TMessageScript script;
        QStringList employees, accounts, steps;
        QString status;
        int divisionNodes = 0;
        const int result = run(
            QString(),
            [&](TfMain* w) {
                // Results are copied out here and compared after the run, when the windows no
                // longer exist; a failed QCOMPARE in the lambda would leave only the lambda.
                status = w->UserStatusText();
                divisionNodes = w->trvControlTree->topLevelItemCount();
                // The node kind is needed beside the number, as 101 is also the ID of an employee,
                // a resource and an account.
                w->trvControlTree->SelectNode(w->FindNode(101, nkDivision));
                QTest::qWait(350); // the refilter waits 200 ms after the last change
                employees = vttest::frameCells(w->frEmployer, QStringLiteral("FIO"));
                w->frEmployer->grdData->LocateID(102);
                QTest::qWait(350); // the accounts follow the current employee 200 ms later
                accounts = vttest::frameCells(w->frAccount, QStringLiteral("UserCode"));
                // the user widens the first column of the employees, as a drag on the header ends
                TGridField first = w->frEmployer->grdData->GetField(0);
                // GetField's result is held in a local copy, so the new width reaches the grid
                // only through SetField.
                first.Width += 40;
                w->frEmployer->grdData->SetField(0, first);
                w->frEmployer->grdData->OnColEndSizing();
                w->close();
            },
            &steps);
        QCOMPARE(result, 0);
        QCOMPARE(script.count(), 0);
        QCOMPARE(status, QStringLiteral("Пользователь: Администратор (Администратор)"));
        // Both inserted divisions have UpDivisionID 0, which makes them top-level nodes.
        QCOMPARE(divisionNodes, 2);
        QCOMPARE(employees, (QStringList{"Ким Д.", "Орлова В."}));
        QCOMPARE(accounts, QStringList{"orlova"});
        // The comparison is exact, so a missing, extra or reordered start-up step fails it.
        QCOMPARE(steps,
            (QStringList{"Запуск программы", "Инициализация компонентов", "Параметры программы",
                "Инициализация форм редактирования", "Подключение к базе данных", "Инициализация схемы таблиц БД",
                "Загрузка реквизитов организации"}));
        QCOMPARE(fMain, nullptr);
        QCOMPARE(fFirst, nullptr);

        // The settings file: the last user, the window layout, the remembered tree, the views.
        const QString ini = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + "/Vortelin/Vortelin.ini";
        QVERIFY(QFile::exists(ini));
        // The masked result must be empty: neither the group nor others may read the settings
        // file.
        QCOMPARE(QFile(ini).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        QCOMPARE(vt::Registry::readString(QStringLiteral("\\Software\\Vortelin\\User"), QStringLiteral("Code")),
            QStringLiteral("Администратор"));
        QVERIFY(vt::Registry::valueExists(
            QStringLiteral("\\Software\\Vortelin\\ParamCommon"), QStringLiteral("MainControlTreeWidth")));
        QVERIFY(vt::Registry::keyExists(QStringLiteral("\\Software\\Vortelin\\Forms")));
        const QStringList views = vt::Registry::valueNames(QStringLiteral("\\Software\\Vortelin\\Tables"));
        // only the changed view is written
        QVERIFY2(views.contains(QStringLiteral("EmployerMain"), Qt::CaseInsensitive), qPrintable(views.join(", ")));
        // The accounts grid was shown too, but its columns were left alone.
        QVERIFY2(!views.contains(QStringLiteral("AccountMain"), Qt::CaseInsensitive), qPrintable(views.join(", ")));
    }

    // The test runs with LANG=C and LC_ALL=C; the program speaks Russian all the same.
    void russianWhateverTheEnvironment()
    {
        TMessageScript script;
        // Starts out non-empty, so the test fails if the driver is never reached.
        QStringList faults = {QStringLiteral("not started")};
        run(QString(), [&](TfMain* w) {
            faults = vttest::notRussian();
            w->close();
        });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void thirdWrongPasswordEndsTheProgram()
    {
        TMessageScript script;
        bool driven = false;
        // The run helper answers the login once and waits for a main window that never comes here,
        // so this test has its own timer.
        auto* retry = new QTimer;
        int attempts = 0;
        QObject::connect(retry, &QTimer::timeout, retry, [&, retry] {
            // A tick that finds no login to answer is not counted as an attempt.
            if (!vttest::answerVisibleLogin(QStringLiteral("Администратор"), QStringLiteral("wrong")))
                return;
            ++attempts;
            if (attempts == 3) {
                retry->stop();
                retry->deleteLater();
            }
        });
        retry->start(10);
        const int result = RunProgramBody();
        Q_UNUSED(driven);
        QCOMPARE(result, 0);
        QCOMPARE(attempts, 3);
        // One message box for each wrong password, the third with the final text.
        QCOMPARE(script.count(), 3);
        QCOMPARE(script.last().mainText, QStringLiteral("Пароль введен неверно три раза"));
        QCOMPARE(fMain, nullptr);
    }
};

int main(int argc, char* argv[])
{
    TRApplication app(argc, argv);
    TestProgram test;
    // qExec returns the number of failed tests, so the process exits with zero only when all pass.
    return QTest::qExec(&test, argc, argv);
}

#include "test_program.moc"
