// The application of checked import rows: accounts changed, created (with the table's defaults)
// and deleted, access levels created or changed, history rows, final states, the protocol line
// for line and its log file, the checks that stop a run before it writes, the backup, a failing
// row that leaves nothing half-written, and the management of imports.
#include "PassImportFixture.h"
#include "testsupport/ConnectDM.h"

#include "data/constants/PassEndDate.h"
#include "foundation/core/RTypes.h"
#include "foundation/message/RMessage.h"
#include "passwords/importanalysis/PassImportAnalysis.h"
#include "passwords/importanalysis/PassImportApply.h"
#include "passwords/importanalysis/PassImportManage.h"

#include <QDir>
#include <QRegularExpression>

using namespace importtest;

namespace {

// Uses the period type and month-end flag of resource 1 from kBaseSql. The application works out
// ends from the resource itself, so a change of the period there must be repeated here.
double endFor(double begin) { return CalcPassEndDate(20, false, begin); }

// Builds a row that raises no date warnings: begin today, from the defaults of Row, and the end
// the period gives. Level 1 ties it to "Чтение"; level 0 leaves the choice to the level name in
// the file.
Row row(const char* user, const char* password = "pass", int level = 1)
{
    Row r;
    r.UserCode = QString::fromUtf8(user);
    r.Password = QString::fromUtf8(password);
    r.AccessLevelID = level;
    r.EndDate = endFor(kToday);
    return r;
}

// Gives the rows the states the application relies on. The options should match those of the later
// run, because they decide between 110, 130 and 140 and whether deletion rows exist. A failed
// check in this helper leaves the helper alone; the calling test goes on.
void analyse(Fixture& f, int importID, const TPassImportOptions& options)
{
    TPassImportAnalysis a(f.db.get());
    a.Today = kToday;
    a.Options = options;
    TMessageScript quiet;
    // Synchronisation with deletion raises a message about the account with a blank user code. It
    // is answered here, so it does not appear in the script a test sets up later.
    quiet.setDefaultAnswer(mrOk);
    QVERIFY(a.Analyze(importID));
}

// Returns every row of the import, including the deletion rows the analysis added, in the order of
// their numbers. This stands for a user who has checked everything.
TIntValues rowIDs(Fixture& f, int importID)
{
    TIntValues ids;
    const vt::Rows rows =
        f.query(QStringLiteral("SELECT ImportPassID FROM tImportPass WHERE ImportID=%1 ORDER BY Number").arg(importID));
    for (int i = 0; i < rows.rowCount(); ++i)
        ids.append(rows.value(i, 0).toInt());
    return ids;
}

// Prepares a run without options; each test sets its own. The log goes into the fixture's
// temporary folder and disappears with it.
TPassImportApply applier(Fixture& f)
{
    TPassImportApply run(f.db.get());
    // A global, not a member of the run: it supplies the user line in the head of the protocol,
    // while UserCode below goes into the _UserCode columns.
    CurrentUserText = QStringLiteral("Иванов И.И. (admin)");
    run.UserCode = QStringLiteral("admin");
    run.LogFolder = f.dir.filePath(QStringLiteral("Logs"));
    return run;
}

// The protocol's head and its totals, with the lines of the rows between them.
void compareProtocol(const QStringList& protocol, const QStringList& rowLines, const QString& totals)
{
    // Five lines of head, the row lines and nine lines of tail. The size is checked first because
    // the lines are then read by index.
    QVERIFY(protocol.size() >= 5 + rowLines.size() + 9);
    // The title with its spaces takes 21 characters, and 59 more signs fill the line to 80, the
    // width of the closing line.
    QCOMPARE(protocol[0], QStringLiteral("===== Импорт паролей ") + QString(59, u'='));
    QCOMPARE(protocol[0].size(), 80);
    QCOMPARE(protocol[1], QString());
    QCOMPARE(protocol[2], QStringLiteral("Пользователь: Иванов И.И. (admin)"));
    // The date and time come from the clock, so only their form can be checked.
    QVERIFY(QRegularExpression(QStringLiteral("^Дата: \\d\\d\\.\\d\\d\\.\\d{4}  Время: \\d\\d:\\d\\d:\\d\\d$"))
                .match(protocol[3])
                .hasMatch());
    QCOMPARE(protocol[4], QString());
    QCOMPARE(protocol.mid(5, rowLines.size()), rowLines);
    const QStringList tail = protocol.mid(5 + rowLines.size());
    // Exactly nine lines must remain. One row line more than expected would shift the totals and
    // show up here.
    QCOMPARE(tail.size(), 9);
    QCOMPARE(tail[0], QString());
    // The five totals are joined with a bar so that a test can give them as one string, in the
    // order imported, ignored, created, changed, deleted.
    QCOMPARE(tail.mid(1, 5).join(u'|'), totals);
    QVERIFY(QRegularExpression(QStringLiteral("^Время формирования: \\d+\\.\\d\\d с$")).match(tail[6]).hasMatch());
    QCOMPARE(tail[7], QString());
    QCOMPARE(tail[8], QString(80, u'='));
}

}

class TestPassImportApply : public QObject {
    Q_OBJECT

private slots:
    // Five rows cover the outcomes of a plain import: an account changed, one created, a blocked
    // one, a second row for an account already changed, and a row with an error.
    void importMode()
    {
        Fixture f;
        const int importID = f.addImport();
        f.addRow(importID, row("ivanov", "new1"));
        f.addRow(importID, row("novikov", "n1"));
        f.addRow(importID, row("locked", "l1"));
        // Names the same account as row 1 in other letters. An account is changed once in a run,
        // so this row waits and is applied by the second run below.
        f.addRow(importID, row("IVANOV", "again"));
        // The analysis gives this row code 62 and state 120, so the application ignores it.
        f.addRow(importID, row("", "x"));
        analyse(f, importID, {false, true, false, false, false});

        TPassImportApply run = applier(f);
        run.Options = {false, true, false, false, false};
        TMessageScript script;
        QCOMPARE(run.ImportPasswords(importID, rowIDs(f, importID)), TPassImportApply::Done);
        QCOMPARE(script.count(), 0);
        const QString newID = f.scalar("SELECT AccountID FROM tAccount WHERE UserCode='novikov'").toString();
        // Rows 4 and 5 get no line; they are just counted as ignored. The blocked account gets a
        // line but counts as neither imported nor ignored, so the totals are 2 and 2 from 5 rows.
        compareProtocol(run.Protocol,
            {"ID: 1 - Импорт выполнен. Учетная запись изменена. (№1; код ресурса: ABS; код пользователя: ivanov)",
                "ID: " + newID
                    + " - Импорт выполнен. Учетная запись создана. (№2; код ресурса: ABS; код пользователя: novikov)",
                "ID: 5 - Учетная запись заблокирована. (№3; код ресурса: ABS; код пользователя: locked)"},
            "Всего импортировано паролей: 2 из 5|Проигнорировано парольных данных: 2|Создано учетных записей: "
            "1|Изменено учетных записей: 1|Удалено учетных записей: 0");

        const vt::Rows changed = f.query(QStringLiteral(
            "SELECT Password, PassVersion, ChangeNumber, BeginDate, EndDate, PassDescription, _UserCode, AccessLevelID "
            "FROM tAccount WHERE AccountID=1"));
        QVERIFY(IsEncodedPassword(changed.value(0, 0).toString()));
        QCOMPARE(DecodePassword(changed.value(0, 0).toString()), QStringLiteral("new1"));
        QCOMPARE(changed.value(0, 1).toInt(), CurrentPassVersion);
        // The fixture starts ivanov at 3, and a change adds one. The history row checked below
        // must carry the same number 4.
        QCOMPARE(changed.value(0, 2).toInt(), 4);
        QCOMPARE(changed.value(0, 3).toDouble(), kToday);
        QCOMPARE(changed.value(0, 4).toDouble(), endFor(kToday));
        // The description from the file replaces the stored "старое".
        QCOMPARE(changed.value(0, 5).toString(), QStringLiteral("описание"));
        QCOMPARE(changed.value(0, 6).toString(), QStringLiteral("admin"));
        QCOMPARE(changed.value(0, 7).toInt(), 1);

        // The new account carries the table's defaults beside what the file gave.
        const vt::Rows created =
            f.query(QStringLiteral("SELECT ResourceID, AccessLevelID, UserCode, ChangeNumber, AuthenTypeID, "
                                   "AccountStateID, PrintTemplate, "
                                   "PrintInDoc, LockGen, EmployerID, Password FROM tAccount WHERE AccountID=")
                + newID);
        QCOMPARE(created.rowCount(), 1);
        // The password in the eleventh column is left out of this comparison and checked after
        // decoding, as its stored form is encoded.
        QCOMPARE(created.row(0).mid(0, 10),
            (QVariantList{1, 1, QStringLiteral("novikov"), 1, 10, 10, QStringLiteral("<Пароль>"), 1, 0, 0}));
        QCOMPARE(DecodePassword(created.value(0, 10).toString()), QStringLiteral("n1"));
        QCOMPARE(f.scalar("SELECT Count(*) FROM tAccount").toInt(), 7);
        // Still the plain text of the fixture: a blocked account is not touched at all, not even
        // to encode its password.
        QCOMPARE(f.scalar("SELECT Password FROM tAccount WHERE AccountID=5").toString(), QStringLiteral("lock"));

        const vt::Rows history =
            f.query(QStringLiteral(
                        "SELECT AccountID, AccountStateID, ChangeNumber, Description, _UserCode FROM tAccountHistory "
                        "WHERE AccountID IN (1, ")
                + newID + QStringLiteral(") ORDER BY AccountHistoryID"));
        QCOMPARE(history.rowCount(), 2);
        // The history row repeats the state and the change number the account has after the
        // change, so it can be matched with that version. A created account starts its history at
        // 1.
        QCOMPARE(
            history.row(0), (QVariantList{1, 10, 4, QStringLiteral("Импорт (изменение)"), QStringLiteral("admin")}));
        QCOMPARE(history.row(1),
            (QVariantList{newID.toInt(), 10, 1, QStringLiteral("Импорт (создание)"), QStringLiteral("admin")}));

        const vt::Rows states = f.query(QStringLiteral("SELECT ImportStateID FROM tImportPass ORDER BY Number"));
        QStringList got;
        for (int i = 0; i < states.rowCount(); ++i)
            got << states.value(i, 0).toString();
        // Row 1 ends at 210 because the analysis left it warning 51 for the changed password; row
        // 2 has information alone and ends at 200. The blocked and the repeated row keep 110 and
        // stay applicable, and the row with the error keeps 120.
        QCOMPARE(got.join(u','), QStringLiteral("210,200,110,110,120"));
        // The import keeps its own totals: all five rows and the two imported ones.
        QCOMPARE(f.query("SELECT TotalCount, ImportCount FROM tImport").row(0), (QVariantList{5, 2}));

        // The log holds the protocol line for line.
        QVERIFY(!run.LogFileName.isEmpty());
        QVERIFY(QFileInfo(run.LogFileName).fileName().startsWith(QStringLiteral("IMPORT_")));
        QVERIFY(run.LogFileName.endsWith(QStringLiteral(".log")));
        QFile log(run.LogFileName);
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The last line ends with a line feed too.
        QCOMPARE(QString::fromUtf8(log.readAll()), run.Protocol.join(u'\n') + u'\n');

        // A second run finds every row final or not applicable.
        QCOMPARE(run.ImportPasswords(importID, rowIDs(f, importID)), TPassImportApply::Done);
        // A second run applies what is still applicable: the second ivanov row now.
        QCOMPARE(run.ImportedCount, 1);
        // The counters start anew with each run. Ignored are the two final rows and the one with
        // the error; the blocked row is again counted in neither total, so 1 + 3 + 1 makes the
        // five.
        QCOMPARE(run.IgnoredCount, 3);
        QCOMPARE(f.scalar("SELECT ChangeNumber FROM tAccount WHERE AccountID=1").toInt(), 5);
        QCOMPARE(DecodePassword(f.scalar("SELECT Password FROM tAccount WHERE AccountID=1").toString()),
            QStringLiteral("again"));
    }

    // Follows the whole path of a synchronisation: the analysis adds deletion rows, the user
    // confirms, and changes, creations and deletions are applied in one run.
    void synchronisationWithDeletion()
    {
        Fixture f;
        const int importID = f.addImport();
        f.addRow(importID, row("ivanov", "new1"));
        f.addRow(importID, row("petrov", "same"));
        f.addRow(importID, row("novikov", "n1"));
        const TPassImportOptions options{false, true, false, true, true};
        analyse(f, importID, options);
        // locked and gone get deletion rows 4 and 5.
        QCOMPARE(f.scalar("SELECT Count(*) FROM tImportPass WHERE ImportStateID=150").toInt(), 2);

        TPassImportApply run = applier(f);
        run.Options = options;
        TMessageScript script;
        // Deleting accounts needs a yes before anything is written; the case "deletion refused"
        // below shows the other answer.
        script.answer(mrYes);
        QCOMPARE(run.ImportPasswords(importID, rowIDs(f, importID)), TPassImportApply::Done);
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().mainText, QStringLiteral("Выбран режим синхронизации с удалением учетных записей"));
        QCOMPARE(script.last().detailText, QStringLiteral("Продолжить выполнение операции?"));
        const QString newID = f.scalar("SELECT AccountID FROM tAccount WHERE UserCode='novikov'").toString();
        // petrov is reported as changed although the password is the same, so synchronisation
        // writes an account that is found without comparing first. The four imported rows are one
        // created, two changed and one deleted; the blocked account counts in neither total.
        compareProtocol(run.Protocol,
            {"ID: 1 - Синхронизация выполнена. Учетная запись изменена. (№1; код ресурса: ABS; код пользователя: "
             "ivanov)",
                "ID: 2 - Синхронизация выполнена. Учетная запись изменена. (№2; код ресурса: ABS; код пользователя: "
                "petrov)",
                "ID: " + newID
                    + " - Синхронизация выполнена. Учетная запись создана. (№3; код ресурса: ABS; код пользователя: "
                      "novikov)",
                "ID: 5 - Учетная запись заблокирована. (№4; код ресурса: ABS; код пользователя: locked)",
                "ID: 6 - Синхронизация выполнена. Учетная запись удалена. (№5; код ресурса: ABS; код пользователя: "
                "gone)"},
            "Всего импортировано паролей: 4 из 5|Проигнорировано парольных данных: 0|Создано учетных записей: "
            "1|Изменено учетных записей: 2|Удалено учетных записей: 1");
        const vt::Rows states = f.query(QStringLiteral("SELECT ImportStateID FROM tImportPass ORDER BY Number"));
        QStringList got;
        for (int i = 0; i < states.rowCount(); ++i)
            got << states.value(i, 0).toString();
        // Each kind of work has its own final state: 230 changed, 240 created, 250 deleted. Row 1
        // carried warning 51 as well, but a synchronised row does not get a separate state for
        // warnings as 210 is in import mode. The blocked row keeps 150.
        QCOMPARE(got.join(u','), QStringLiteral("230,230,240,150,250"));
        // The deleted account goes with its history; the blocked one stays.
        QCOMPARE(f.scalar("SELECT Count(*) FROM tAccount WHERE AccountID=6").toInt(), 0);
        // The fixture gives account 6 one history row, so this would find it if only the account
        // were deleted.
        QCOMPARE(f.scalar("SELECT Count(*) FROM tAccountHistory WHERE AccountID=6").toInt(), 0);
        QCOMPARE(f.scalar("SELECT Count(*) FROM tAccount WHERE AccountID=5").toInt(), 1);
        // The total includes the two rows the analysis added, not just the three that were loaded.
        QCOMPARE(f.query("SELECT TotalCount, ImportCount FROM tImport").row(0), (QVariantList{5, 4}));

        // In import mode the remaining deletion row is not applicable.
        run.Options.Synchronize = false;
        QCOMPARE(run.ImportPasswords(importID, rowIDs(f, importID)), TPassImportApply::Done);
        // Four rows are final, and the deletion row 150 belongs to synchronisation, so all five
        // are ignored even though DeleteAccounts is still set.
        QCOMPARE(run.IgnoredCount, 5);
        QCOMPARE(f.scalar("SELECT Count(*) FROM tAccount WHERE AccountID=5").toInt(), 1);
    }

    // Each case is built to meet one check, named by the one message it raises. Information boxes
    // and questions are both covered; the script answers no, so a question stops the run too.
    void checksStopBeforeWriting_data()
    {
        QTest::addColumn<QString>("kinds");
        QTest::addColumn<QString>(
            "setup"); // n: no row checked, b/B: begin set valid/invalid, e/E/q/l: end by value ok/invalid/equal/before, s: sync with deletion, k: backup of a missing file
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("result");
        const QString all = QString::fromLatin1(kAllKinds);
        // An empty choice has its own result, so a caller can tell it from a run stopped by a
        // check.
        QTest::newRow("nothing checked") << all << "n"
                                         << "Для импорта необходимо выбрать парольные данные"
                                         << int(TPassImportApply::NoRowsChecked);
        QTest::newRow("no user code kind") << "0609"
                                           << ""
                                           << "Некорректно выполнен импорт данных" << int(TPassImportApply::Stopped);
        // The import brings no begin date and the run sets none, so no row could get a period.
        QTest::newRow("no begin date kind")
            << "08090C"
            << ""
            << "Необходимо установить дату начала периода" << int(TPassImportApply::Stopped);
        QTest::newRow("begin date invalid") << all << "B"
                                            << "Некорректный ввод даты" << int(TPassImportApply::Stopped);
        QTest::newRow("end date invalid") << all << "bE"
                                          << "Некорректный ввод даты" << int(TPassImportApply::Stopped);
        // Letter l makes the end yesterday while the begin is today.
        QTest::newRow("end before begin")
            << all << "bl"
            << "Дата конца периода не должна быть меньше даты генерации" << int(TPassImportApply::Stopped);
        // Equal dates are allowed if the user agrees, so this is a question; here the answer is
        // no.
        QTest::newRow("equal dates refused")
            << all << "bq"
            << "Дата начала и конца периода совпадают.\rПродолжить?" << int(TPassImportApply::Stopped);
        QTest::newRow("deletion refused")
            << all << "s"
            << "Выбран режим синхронизации с удалением учетных записей" << int(TPassImportApply::Stopped);
        // The backup cannot be made because its connection names a file that does not exist. The
        // run goes no further unless the user accepts working without a copy.
        QTest::newRow("no backup refused")
            << all << "k"
            << "Резервная копия базы данных не создана" << int(TPassImportApply::Stopped);
    }

    void checksStopBeforeWriting()
    {
        QFETCH(QString, kinds);
        QFETCH(QString, setup);
        QFETCH(QString, box);
        QFETCH(int, result);
        Fixture f;
        const int importID = f.addImport(kinds);
        f.addRow(importID, row("ivanov", "new1"));
        // The row is not analysed, so its state is set directly to one that fits the mode: 130 for
        // synchronisation and 110 otherwise. The run could apply the row, and what stops it is the
        // check under test.
        f.db->exec(QStringLiteral("UPDATE tImportPass SET ImportStateID=%1").arg(setup.contains(u's') ? 130 : 110));
        TPassImportApply run = applier(f);
        run.Options.Synchronize = setup.contains(u's');
        run.Options.DeleteAccounts = setup.contains(u's');
        run.Dates.SetBeginDate = setup.contains(u'b') || setup.contains(u'B');
        run.Dates.BeginDate = setup.contains(u'B') ? 0 : kToday;
        run.Dates.SetEndDate = setup.contains(u'E') || setup.contains(u'q') || setup.contains(u'l');
        run.Dates.EndDateByValue = run.Dates.SetEndDate;
        // Without E or q the value is yesterday, which letter l relies on; in the remaining cases
        // SetEndDate is off.
        run.Dates.EndDate = setup.contains(u'E') ? -5 : setup.contains(u'q') ? kToday : kToday - 1;
        run.Backup = setup.contains(u'k');
        run.Connection = vttest::fileConnection(f.dir.filePath(QStringLiteral("missing.db")));
        run.BackupPattern = f.dir.filePath(QStringLiteral("Archive/DB_<Дата/Время>"));
        TMessageScript script;
        script.setDefaultAnswer(mrNo);
        const TIntValues ids = setup.contains(u'n') ? TIntValues() : rowIDs(f, importID);
        QCOMPARE(int(run.ImportPasswords(importID, ids)), result);
        // One message and no more: the first check that fails ends the run, and the later ones are
        // not reached.
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().mainText, box);
        QVERIFY(run.Protocol.isEmpty());
        QVERIFY(run.LogFileName.isEmpty());
        QCOMPARE(f.query("SELECT ChangeNumber, Password FROM tAccount WHERE AccountID=1").row(0),
            (QVariantList{3, QStringLiteral("old1")}));
        QCOMPARE(f.scalar("SELECT Count(*) FROM tAccountHistory").toInt(), 1);
        // The states an applied row takes begin at 200, so anything below shows that the row is
        // still open.
        QVERIFY(f.scalar("SELECT ImportStateID FROM tImportPass").toInt() < 200);
        // The log folder is not created in advance, so its absence shows that a stopped run does
        // not even prepare the log.
        QVERIFY(!QDir(f.dir.filePath(QStringLiteral("Logs"))).exists());
    }

    // Dates given for the run take the place of those in the rows, levels are found or created by
    // name, and a backup is written ahead of the row lines.
    void datesLevelsAndBackup()
    {
        Fixture f;
        // No import level: the file names the level, one of which is new.
        const int importID = f.addImport();
        Row r1 = row("ivanov", "new1", 0);
        r1.AccessLevel = QStringLiteral("админ");
        Row r2 = row("sidorov", "s2", 0);
        // Differs from "Чтение" in case alone. It must be found as level 1 and not lead to a
        // second level.
        r2.AccessLevel = QStringLiteral("ЧТЕНИЕ");
        f.addRow(importID, r1);
        f.addRow(importID, r2);
        const TPassImportOptions options{true, false, true, false, false};
        analyse(f, importID, options);
        // A level still to be created is reported as 21 without 22, although ivanov would leave
        // level 1 for it. The 51 comes from the new password.
        QCOMPARE(f.scalar("SELECT MsgCodes FROM tImportPass WHERE Number=1").toString(), ImportCodesToText({21, 51}));

        TPassImportApply run = applier(f);
        run.Options = options;
        run.Dates.SetBeginDate = true;
        // 45458 - 10.75 is 45447.25; without the fraction it is 45447, eleven days before today.
        // The checks below therefore use kToday - 11.
        run.Dates.BeginDate = kToday - 10.75; // the time of day is dropped
        run.Dates.SetEndDate = true; // by the resource's period
        run.Backup = true;
        run.CompressBackup = false;
        run.Connection = vttest::fileConnection(f.path());
        run.BackupPattern = f.dir.filePath(QStringLiteral("Archive/DB_<Дата/Время>"));
        TMessageScript script;
        QCOMPARE(run.ImportPasswords(importID, rowIDs(f, importID)), TPassImportApply::Done);
        QCOMPARE(script.count(), 0);

        // With a backup, four lines stand between the head and the rows: a blank one, the notice,
        // the file name and another blank. The first row line moves from index 5 to 9. The label
        // before the file name is 17 characters long, which is what mid(17) cuts off.
        QCOMPARE(run.Protocol.mid(4, 5),
            (QStringList{QString(), QString(), QStringLiteral("Создана резервная копия базы данных."),
                QStringLiteral("Имя файла копии: ") + run.Protocol.value(7).mid(17), QString()}));
        QVERIFY(QFileInfo(run.Protocol.value(7).mid(17)).fileName().startsWith(QStringLiteral("DB_")));
        QVERIFY(QFileInfo::exists(run.Protocol.value(7).mid(17)));
        // One line tells of both steps in the order they were taken: the level first, since the
        // account needs its ID.
        QCOMPARE(run.Protocol.value(9),
            QStringLiteral("ID: 1 - Импорт выполнен. Уровень доступа создан: админ. Учетная запись изменена. (№1; код "
                           "ресурса: ABS; код пользователя: ivanov)"));

        const int newLevel =
            f.scalar("SELECT AccessLevelID FROM tAccessLevel WHERE Name='админ' AND ResourceID=1").toInt();
        // The fixture already uses levels 1 and 2, so a higher ID means the level was really
        // added.
        QVERIFY(newLevel > 2);
        QCOMPARE(
            f.scalar("SELECT _UserCode FROM tAccessLevel WHERE AccessLevelID=" + QString::number(newLevel)).toString(),
            QStringLiteral("admin"));
        const double begin = kToday - 11;
        // The end is the period counted from the new begin and not the row's own end, which was
        // counted from today.
        QCOMPARE(f.query("SELECT AccessLevelID, BeginDate, EndDate FROM tAccount WHERE AccountID=1").row(0),
            (QVariantList{newLevel, begin, endFor(begin)}));
        // sidorov moves from "Запись" to the level the file names.
        QCOMPARE(f.query("SELECT AccessLevelID, BeginDate, EndDate FROM tAccount WHERE AccountID=3").row(0),
            (QVariantList{1, begin, endFor(begin)}));
    }

    // Two rows fail for different reasons and the third must still be applied. The trigger is
    // passed as extra SQL, which the fixture runs after its base data.
    void failingRowLeavesNothingHalfWritten()
    {
        // The history of ivanov cannot be written; a user code too long for its column cannot either.
        Fixture f(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON tAccountHistory WHEN NEW.AccountID=1 "
                                 "BEGIN SELECT RAISE(ABORT, 'отказ записи'); END;"));
        const int importID = f.addImport();
        f.addRow(importID, row("ivanov", "new1"));
        // One character over the limit of 40. The temporary byte array lives until the end of this
        // statement, and row() has copied the text by then.
        f.addRow(importID, row(QString(41, u'x').toUtf8().constData(), "long"));
        f.addRow(importID, row("petrov", "p2"));
        // The rows go straight to the application without an analysis, so failures have to be
        // caught while writing.
        f.db->exec(QStringLiteral("UPDATE tImportPass SET ImportStateID=110"));
        TPassImportApply run = applier(f);
        run.Options.CreateAccounts = true;
        TMessageScript script;
        QCOMPARE(run.ImportPasswords(importID, rowIDs(f, importID)), TPassImportApply::Done);
        // The text of the database error becomes part of the row's line, so the user can see why
        // it failed.
        QVERIFY(run.Protocol.value(5).startsWith(QStringLiteral("ID: 1 - Ошибка импорта. ")));
        QVERIFY(run.Protocol.value(5).contains(QStringLiteral("отказ записи")));
        // The failed creation has no account to name, so the line shows ID 0.
        QCOMPARE(run.Protocol.value(6),
            QStringLiteral("ID: 0 - Ошибка импорта. Значение поля \"Код пользователя\" длиннее 40 символов. (№2; "
                           "код ресурса: ABS; код пользователя: ")
                + QString(41, u'x') + u')');
        QVERIFY(run.Protocol.value(7).startsWith(QStringLiteral("ID: 2 - Импорт выполнен. Учетная запись изменена.")));
        QCOMPARE(run.ImportedCount, 1);
        QCOMPARE(run.ChangedCount, 1);
        QCOMPARE(run.CreatedCount, 0);
        // The account and its history are written as one unit: when the trigger refuses the
        // history row, the new password and the raised change number are undone as well.
        QCOMPARE(f.query("SELECT ChangeNumber, Password FROM tAccount WHERE AccountID=1").row(0),
            (QVariantList{3, QStringLiteral("old1")}));
        QCOMPARE(f.scalar("SELECT Count(*) FROM tAccount").toInt(), 6);
        const vt::Rows states = f.query(QStringLiteral("SELECT ImportStateID FROM tImportPass ORDER BY Number"));
        // A failed row keeps the state it had and can be applied again once the cause is gone.
        QCOMPARE(states.value(0, 0).toInt(), 110);
        QCOMPARE(states.value(1, 0).toInt(), 110);
        // Without an analysis the row carries no warnings, so it ends at 200, where a changed
        // password in importMode ended at 210.
        QCOMPARE(states.value(2, 0).toInt(), 200);
    }

    void failuresOfARow_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QVariant>("begin");
        QTest::addColumn<QVariant>("end");
        QTest::addColumn<int>("resource");
        QTest::addColumn<QString>("line");
        const QVariant none = QVariant(QMetaType::fromType<double>());
        QTest::newRow("no begin date") << "ivanov" << none << QVariant(kToday) << 1
                                       << "ID: 1 - Ошибка импорта. Нет даты начала периода. (№1; код ресурса: ABS; "
                                          "код пользователя: ivanov)";
        // The dates in the message are written out from day numbers: 45458 is 15.06.2024, and two
        // days less is 13.06.2024. In the analysis a begin after the end is a warning; when the
        // account is written it is an error.
        QTest::newRow("period upside down")
            << "ivanov" << QVariant(kToday) << QVariant(kToday - 2) << 1
            << "ID: 1 - Ошибка импорта. Периода задан неверно (начало: 15.06.2024; конец: 13.06.2024). (№1; код "
               "ресурса: ABS; код пользователя: ivanov)";
        // Resource 9 does not exist, so there is no code to show and no account to look for: the
        // code stays empty and the ID is 0, although ivanov exists in resource 1.
        QTest::newRow("no resource") << "ivanov" << QVariant(kToday) << none << 9
                                     << "ID: 0 - Ошибка импорта. Ресурс не найден. (№1; код ресурса: ; код "
                                        "пользователя: ivanov)";
        // Both causes are collected in one line, the date before the user code. The missing end
        // date is not named among them.
        QTest::newRow("no user code and no date")
            << "" << none << none << 1
            << "ID: 0 - Ошибка импорта. Нет даты начала периода. Нет кода пользователя. (№1; код ресурса: ABS; код "
               "пользователя: )";
    }

    void failuresOfARow()
    {
        QFETCH(QString, user);
        QFETCH(QVariant, begin);
        QFETCH(QVariant, end);
        QFETCH(int, resource);
        QFETCH(QString, line);
        Fixture f;
        const int importID = f.addImport();
        Row r = row("");
        r.UserCode = user;
        r.BeginDate = begin;
        r.EndDate = end;
        r.ResourceID = resource;
        f.addRow(importID, r);
        // Skips the analysis, which would have marked some of these rows with state 120 and kept
        // them from being tried.
        f.db->exec(QStringLiteral("UPDATE tImportPass SET ImportStateID=110"));
        TPassImportApply run = applier(f);
        run.Options.CreateAccounts = true;
        TMessageScript script;
        QCOMPARE(run.ImportPasswords(importID, rowIDs(f, importID)), TPassImportApply::Done);
        QCOMPARE(run.Protocol.value(5), line);
        // The run itself ends as Done: that result says the run was completed, not that any row
        // was imported. The counters tell the rest.
        QCOMPARE(run.ImportedCount, 0);
        QCOMPARE(f.scalar("SELECT ImportStateID FROM tImportPass").toInt(), 110);
        // Creation is allowed, yet no failed row leaves a new account behind.
        QCOMPARE(f.scalar("SELECT Count(*) FROM tAccount").toInt(), 6);
        QCOMPARE(f.scalar("SELECT ChangeNumber FROM tAccount WHERE AccountID=1").toInt(), 3);
    }

    void managingImports()
    {
        Fixture f;
        const int first = f.addImport();
        const int second = f.addImport();
        // An import of another type with the same kind of rows; it has to survive the removal of
        // all password imports below.
        const int otherType = f.addImport(QStringLiteral("08"), 20);
        for (int id : {first, second, otherType}) {
            f.addRow(id, row("ivanov", "secret1"));
            f.addRow(id, row("petrov", "secret2"));
        }
        // Marks one row in each import as applied without touching the totals in tImport.
        f.db->exec(QStringLiteral("UPDATE tImportPass SET ImportStateID=200 WHERE Number=2"));

        const TIntValues firstRows = rowIDs(f, first);
        DeleteImportRows(f.db.get(), first, {firstRows[0]});
        // The test has not written these totals, so the 1 and 1 must have been counted anew from
        // the remaining row, the applied one.
        QCOMPARE(
            f.query(QStringLiteral("SELECT TotalCount, ImportCount FROM tImport WHERE ImportID=%1").arg(first)).row(0),
            (QVariantList{1, 1}));

        DeleteImport(f.db.get(), second);
        QCOMPARE(f.scalar(QStringLiteral("SELECT Count(*) FROM tImport WHERE ImportID=%1").arg(second)).toInt(), 0);
        QCOMPARE(f.scalar(QStringLiteral("SELECT Count(*) FROM tImportPass WHERE ImportID=%1").arg(second)).toInt(), 0);
        // One row is left in the first import and two in the one of the other type.
        QCOMPARE(f.scalar("SELECT Count(*) FROM tImportPass").toInt(), 3);

        // Every import of passwords goes with its rows and their stored passwords; none is orphaned.
        DeleteAllImports(f.db.get());
        QCOMPARE(f.scalar("SELECT Count(*) FROM tImport").toInt(), 1);
        // What remains is the import of type 20, together with both of its rows.
        QCOMPARE(f.scalar("SELECT ImportID FROM tImport").toInt(), otherType);
        // Looks for rows whose import no longer exists, as they would go on holding stored
        // passwords that no import leads to.
        QCOMPARE(
            f.scalar("SELECT Count(*) FROM tImportPass WHERE ImportID NOT IN (SELECT ImportID FROM tImport)").toInt(),
            0);
        QCOMPARE(f.scalar("SELECT Count(*) FROM tImportPass").toInt(), 2);
    }
};

QTEST_GUILESS_MAIN(TestPassImportApply)
#include "test_passimport_apply.moc"
