// A generation over many accounts run in a process of its own while a second administrator starts
// the program on the same database: the second one connects as the login does, lists the users,
// reads a table and saves a record, each within a bound, and the run still writes every account.
#include "IssuanceFixture.h"
#include "testsupport/ConnectDM.h"

#include "foundation/protocol/Protocol.h"
#include "foundation/protocol/WizardRun.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/ToldProgress.h"

#include <QApplication>
#include <QElapsedTimer>

using namespace issuancetest;

namespace {

constexpr int kFirstAccount = 30001;
// Bound of each step of the second administrator: far above the busy timeout, far below a hang.
constexpr int kStepMs = 30000;

QString accountsSql(int count)
{
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1 - 1) "
                          "INSERT INTO tAccount (AccountID, EmployerID, ResourceID, AccessLevelID, UserCode, Password, "
                          "  ChangeNumber, LockGen, PrintTemplate, PrintInDoc) "
                          "SELECT %2 + i, 102, 101, 101, 'g' || i, 'old' || i, 1, 0, '<Пароль>', 1 FROM n;")
        .arg(count)
        .arg(kFirstAccount);
}

// The child: the first administrator's generation over count accounts.
int generateChild(const QStringList& args)
{
    const QString file = args.value(1);
    const int count = args.value(2).toInt();
    SetDefaultParam(Param);
    Param.User.Code = QStringLiteral("first");
    TDM dm;
    if (!vttest::connectDataModule(dm, file))
        return 3;
    DM = &dm;
    InitTables(dm.Connection());
    TMessageScript quiet;
    TPassGenerationRun run;
    for (int i = 0; i < count; ++i)
        run.AccountIDs.append(kFirstAccount + i);
    run.BeginDate = 40909;
    run.Backup = false;
    if (!vttest::RunTold(run, count))
        return 4;
    DoneTables();
    DM = nullptr;
    return run.Count == count ? 0 : 1;
}

// The last count the child has written so far, without waiting.
int lastCount(QProcess& child, int last)
{
    const QByteArray out = child.readAllStandardOutput();
    const QList<QByteArray> lines = out.trimmed().split('\n');
    return out.trimmed().isEmpty() ? last : lines.last().toInt();
}

} // namespace

class TestPassGenerationProcesses : public QObject {
    Q_OBJECT

private slots:
    void secondAdministratorWorksDuringALongRun()
    {
        // Enough for a run of several seconds, its accounts committed a batch at a time.
        constexpr int kAccounts = 60000;
        Fixture f;
        f.db().execScript(accountsSql(kAccounts));
        // The second administrator's program has its own connection, made at its start.
        DoneTables();
        f.dm.Disconnect();

        auto child = vttest::StartChild({QStringLiteral("generate"), f.file, QString::number(kAccounts)});
        QVERIFY(child->waitForStarted(60000));
        int done = vttest::WaitForCount(*child, kAccounts / 20, 120000);
        QVERIFY2(child->state() == QProcess::Running, "the run ended before the second administrator started");

        QElapsedTimer step;
        QStringList slow;
        const char* doing = "connecting";
        const auto timed = [&](const char* next) {
            if (step.elapsed() > kStepMs)
                slow << QStringLiteral("%1 took %2 ms").arg(doing).arg(step.elapsed());
            doing = next;
            step.restart();
        };
        step.start();
        TDM second;
        QString fio;
        try {
            QVERIFY(second.ConnectIfWorks(vttest::fileConnection(f.file)));
            timed("listing the users");
            const vt::Rows users = second.Connection()->query(QStringLiteral("SELECT * FROM tUser ORDER BY Code"));
            QVERIFY(users.rowCount() > 0);
            timed("reading a table");
            InitTables(second.Connection());
            TTableEdit& employers = *tEmployer;
            QVERIFY(employers.LoadFieldsByID(QStringLiteral("[EmployerID], [FIO]"), 102));
            fio = employers.FieldByName(QStringLiteral("FIO"))->Value.toString();
            QVERIFY(!fio.isEmpty());
            timed("saving a record");
            second.Connection()->beginTrans();
            QCOMPARE(second.Connection()->exec(QStringLiteral("UPDATE tEmployer SET FIO=? WHERE EmployerID=102"),
                         {fio + QStringLiteral(" (второй)")}),
                1);
            second.Connection()->commitTrans();
            timed("");
        } catch (const vt::DatabaseError& e) {
            slow << QStringLiteral("%1 failed after %2 ms: %3").arg(doing).arg(step.elapsed()).arg(e.text());
        }
        done = lastCount(*child, done);
        const bool stillRunning = child->state() == QProcess::Running;

        QVERIFY(child->waitForFinished(600000));
        QCOMPARE(child->exitStatus(), QProcess::NormalExit);
        QCOMPARE(child->exitCode(), 0);
        QCOMPARE(slow.join(u'\n'), QString());
        QVERIFY2(stillRunning && done < kAccounts,
            qPrintable(QStringLiteral("the run was over before the record was saved (%1 accounts)").arg(done)));
        QCOMPARE(
            second.Connection()->scalar(QStringLiteral("SELECT FIO FROM tEmployer WHERE EmployerID=102")).toString(),
            fio + QStringLiteral(" (второй)"));
        QCOMPARE(second.Connection()
                     ->scalar(QStringLiteral("SELECT Count(*) FROM tAccount WHERE AccountID >= %1 AND ChangeNumber = 2")
                                  .arg(kFirstAccount))
                     .toInt(),
            kAccounts);
        DoneTables();
    }

    // A run killed midway loses at most its open batch: the accounts the file holds as changed
    // are the run's first ones, each whole, and no fewer than it had got to less one batch.
    void killedRunKeepsWholeAccounts()
    {
        constexpr int kAccounts = 60000;
        constexpr int kBatchRows = 500;
        Fixture f;
        f.db().execScript(accountsSql(kAccounts));
        DoneTables();
        f.dm.Disconnect();

        auto child = vttest::StartChild({QStringLiteral("generate"), f.file, QString::number(kAccounts)});
        QVERIFY(child->waitForStarted(60000));
        const int reached = vttest::WaitForCount(*child, kAccounts / 4, 120000);
        QVERIFY2(child->state() == QProcess::Running, "the run ended before it was killed");
        child->kill();
        QVERIFY(child->waitForFinished(60000));

        // The journal the kill left is rolled back as the file is opened.
        const auto db = vt::Database::openFile(f.file);
        const vt::Rows rows = db->query(
            QStringLiteral("SELECT AccountID, ChangeNumber, Password, BeginDate FROM tAccount WHERE AccountID >= %1 "
                           "ORDER BY AccountID")
                .arg(kFirstAccount));
        QCOMPARE(rows.rowCount(), kAccounts);
        int written = 0;
        QStringList broken;
        for (int r = 0; r < rows.rowCount(); ++r) {
            const int i = rows.value(r, 0).toInt() - kFirstAccount;
            const bool changed = rows.value(r, 1).toInt() == 2;
            const bool newPassword = rows.value(r, 2).toString() != QStringLiteral("old%1").arg(i);
            const bool dated = rows.value(r, 3).toDouble() == 40909;
            if (changed != newPassword || changed != dated || (changed && written != r))
                broken << QString::number(kFirstAccount + i);
            written += changed ? 1 : 0;
        }
        QCOMPARE(broken.mid(0, 5).join(u' '), QString());
        QVERIFY2(written >= reached - kBatchRows && written < kAccounts,
            qPrintable(QStringLiteral("%1 written, %2 reached").arg(written).arg(reached)));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (const QStringList child = vttest::ChildArguments(); !child.isEmpty())
        return child.value(0) == QLatin1String("generate") ? generateChild(child) : 2;
    TestPassGenerationProcesses test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_pass_generation_processes.moc"
