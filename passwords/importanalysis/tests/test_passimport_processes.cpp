// The application of imports run in processes of their own, as other administrators and a killed
// program would: two imports of the same accounts applied at once both count every change, and a
// run killed at a random moment leaves each account whole.
#include "PassImportFixture.h"

#include "foundation/message/RMessage.h"
#include "foundation/protocol/Protocol.h"
#include "foundation/protocol/WizardRun.h"
#include "passwords/importanalysis/PassImportApply.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/ToldProgress.h"

#include <QRandomGenerator>

using namespace importtest;

namespace {

constexpr int kFirstAccount = 1001;

// count accounts of resource 1, level 1, change number 1, password "old<n>".
QString accountsSql(int count)
{
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                          "INSERT INTO tAccount (AccountID, ResourceID, AccessLevelID, AccountStateID, UserCode, "
                          "  Password, ChangeNumber) SELECT 1000 + i, 1, 1, 10, 'user' || i, 'old' || i, 1 FROM n;")
        .arg(count);
}

// An import whose rows, ready to apply, give each of count accounts the password "<prefix><n>".
int readyImport(Fixture& f, const QString& prefix, int count)
{
    const int importID = f.addImport(QStringLiteral("0809"));
    f.db->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                              "INSERT INTO tImportPass (ImportID, ImportStateID, ResourceID, AccessLevelID, Number, "
                              "  UserCode, Password, ErrorCount, WarningCount) "
                              "SELECT ?, 110, 1, 1, i, 'user' || i, ?, 0, 0 FROM n;")
                   .arg(count),
        {importID, QStringLiteral("@")});
    // Each row's stored password, made as the loader makes it.
    const vt::Rows rows =
        f.query(QStringLiteral("SELECT ImportPassID, Number FROM tImportPass WHERE ImportID=%1").arg(importID));
    f.db->beginTrans();
    for (int i = 0; i < rows.rowCount(); ++i)
        f.db->exec(QStringLiteral("UPDATE tImportPass SET Password=? WHERE ImportPassID=?"),
            {EncodePassword(prefix + rows.value(i, 1).toString()), rows.value(i, 0)});
    f.db->commitTrans();
    return importID;
}

// The child: applies every row of the import, the begin date set to today.
int applyChild(const QStringList& args)
{
    SetDefaultParam(Param);
    auto db = vt::Database::openFile(args.value(1));
    InitTables(db.get());
    const int importID = args.value(2).toInt();
    TIntValues ids;
    const vt::Rows rows = db->query(
        QStringLiteral("SELECT ImportPassID FROM tImportPass WHERE ImportID=%1 ORDER BY Number").arg(importID));
    for (int i = 0; i < rows.rowCount(); ++i)
        ids.append(rows.value(i, 0).toInt());
    TMessageScript quiet;
    TPassImportApply run(db.get());
    run.UserCode = QStringLiteral("admin") + args.value(2);
    run.Dates.SetBeginDate = true;
    run.Dates.BeginDate = kToday;
    if (run.Prepare(importID, ids) != TPassImportApply::Ready)
        return 3;
    if (!vttest::RunTold(run))
        return 4;
    DoneTables();
    return run.ImportedCount == int(ids.size()) ? 0 : 1;
}

} // namespace

class TestPassImportProcesses : public QObject {
    Q_OBJECT

private slots:
    // Two administrators apply imports of the same accounts at once: each account counts both
    // changes, with a history row for each of its two change numbers.
    void twoImportsAtOnceCountEveryChange()
    {
        constexpr int kAccounts = 2000;
        Fixture f(accountsSql(kAccounts));
        const int first = readyImport(f, QStringLiteral("first"), kAccounts);
        const int second = readyImport(f, QStringLiteral("second"), kAccounts);
        auto a = vttest::StartChild({QStringLiteral("apply"), f.path(), QString::number(first)});
        auto b = vttest::StartChild({QStringLiteral("apply"), f.path(), QString::number(second)});
        for (QProcess* child : {a.get(), b.get()}) {
            QVERIFY(child->waitForFinished(300000));
            QCOMPARE(child->exitStatus(), QProcess::NormalExit);
            QCOMPARE(child->exitCode(), 0);
        }
        QCOMPARE(f.scalar(QStringLiteral("SELECT Count(*) FROM tAccount WHERE AccountID >= %1 AND ChangeNumber <> 3")
                              .arg(kFirstAccount))
                     .toInt(),
            0);
        QCOMPARE(f.scalar(QStringLiteral("SELECT Count(*) FROM tAccount a WHERE AccountID >= %1 AND (SELECT "
                                         "group_concat(ChangeNumber) FROM (SELECT ChangeNumber FROM tAccountHistory h "
                                         "WHERE h.AccountID = a.AccountID ORDER BY ChangeNumber)) IS NOT '2,3'")
                              .arg(kFirstAccount))
                     .toInt(),
            0);
        QCOMPARE(f.scalar(QStringLiteral("SELECT Count(*) FROM tImportPass WHERE ImportID IN (%1, %2) AND "
                                         "ImportStateID = 200")
                              .arg(first)
                              .arg(second))
                     .toInt(),
            2 * kAccounts);
        // Each account ends with the password of the import that wrote it last.
        const vt::Rows last = f.query(QStringLiteral("SELECT a.Password, h._UserCode, a.UserCode FROM tAccount a "
                                                     "JOIN tAccountHistory h ON h.AccountID = a.AccountID AND "
                                                     "h.ChangeNumber = 3 WHERE a.AccountID >= %1")
                                          .arg(kFirstAccount));
        QCOMPARE(last.rowCount(), kAccounts);
        for (int i = 0; i < last.rowCount(); ++i) {
            const QString prefix = last.value(i, 1).toString() == QStringLiteral("admin%1").arg(first)
                ? QStringLiteral("first")
                : QStringLiteral("second");
            QCOMPARE(DecodePassword(last.value(i, 0).toString()), prefix + last.value(i, 2).toString().mid(4));
        }
    }

    // Killed at a random moment, a run leaves each account whole: changed with its history row and
    // its import row imported, or untouched with neither.
    void killedRunLeavesAccountsWhole()
    {
        constexpr int kAccounts = 20000;
        constexpr int kTrials = 4;
        for (int trial = 0; trial < kTrials; ++trial) {
            Fixture f(accountsSql(kAccounts));
            const int importID = readyImport(f, QStringLiteral("new"), kAccounts);
            const int killAt = 1 + int(QRandomGenerator::global()->bounded(kAccounts * 3 / 4));
            auto child = vttest::StartChild({QStringLiteral("apply"), f.path(), QString::number(importID)});
            QVERIFY(child->waitForStarted(60000));
            const int done = vttest::WaitForCount(*child, killAt, 120000);
            if (child->state() != QProcess::NotRunning) {
                child->kill();
                QVERIFY(child->waitForFinished(60000));
            }

            const QString why = QStringLiteral("trial %1, killed after row %2").arg(trial).arg(done);
            const vt::Rows accounts = f.query(QStringLiteral(
                "SELECT a.AccountID, a.Password, a.ChangeNumber, (SELECT Count(*) FROM tAccountHistory h "
                "WHERE h.AccountID = a.AccountID AND h.ChangeNumber = 2) FROM tAccount a "
                "WHERE a.AccountID >= %1 ORDER BY a.AccountID")
                                                  .arg(kFirstAccount));
            const vt::Rows states =
                f.query(QStringLiteral("SELECT ImportStateID FROM tImportPass WHERE ImportID = %1 ORDER BY Number")
                            .arg(importID));
            QCOMPARE(accounts.rowCount(), kAccounts);
            QCOMPARE(states.rowCount(), kAccounts);
            for (int i = 0; i < accounts.rowCount(); ++i) {
                const int n = accounts.value(i, 0).toInt() - 1000;
                const bool changed = accounts.value(i, 2).toInt() == 2;
                QVERIFY2(changed || accounts.value(i, 2).toInt() == 1, qPrintable(why));
                QCOMPARE(DecodePassword(accounts.value(i, 1).toString()),
                    (changed ? QStringLiteral("new") : QStringLiteral("old")) + QString::number(n));
                QVERIFY2(accounts.value(i, 3).toInt() == (changed ? 1 : 0), qPrintable(why));
                QVERIFY2(states.value(i, 0).toInt() == (changed ? 200 : 110), qPrintable(why));
            }
        }
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (const QStringList child = vttest::ChildArguments(); !child.isEmpty())
        return child.value(0) == QLatin1String("apply") ? applyChild(child) : 2;
    TestPassImportProcesses test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_passimport_processes.moc"
