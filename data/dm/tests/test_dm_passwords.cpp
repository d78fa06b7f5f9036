// Password operations of the data module on a database of our own: generation and modification
// of one account in its own transaction, the statuses and log lines, the rollback of a failed
// write, and the export file (Windows-1251, CR LF, owner only).
#include "testsupport/FullDisk.h"
#include "testsupport/DMFixture.h"

#include "data/constants/PassEndDate.h"
#include "data/passgen/StoredPassword.h"
#include "platform/text/Cp1251.h"
#include "testsupport/FullDisk.h"

#include <QFile>
#include <QSemaphore>

#include <chrono>
#include <thread>

using namespace dmtest;

namespace {

// Runs password generation, template modification and export of the data module against a small
// SQLite file and checks the stored row, the log line and the exported bytes.
// GenerateAccountPassword and ModifyAccountPassword take one account, write it in a transaction
// and describe the outcome in the log argument, so a run over many accounts can go on after a
// failure. ExportPasswords takes a list of IDs and reports through its protocol, the written
// counter and OnProgress. Param.User.Code must be set first, as it is stored with the change.
// Tests that need contention or a second writer open another connection to the same file.
const char* passwordsSql =
    "INSERT INTO tPassGenerator (PassGeneratorID, PassGeneratorTypeID, PasswordLengthFrom, PasswordLengthTo, "
    "  RandomLetters, RandomDigits, RandomLatin) VALUES (1, 20, 8, 8, 100, 0, 100), (2, 10, 8, 8, 100, 0, 100);"
    "INSERT INTO tResource (ResourceID, Code, Name, PassGeneratorID, PeriodTypeID, PeriodByEndMonth, LockGen) VALUES "
    "  (1, 'АБС', 'АБС', 1, 20, 0, 0), (2, 'Закрытый', 'Закрытый', 1, 20, 0, 1), (3, 'Пустой', 'Пустой', 2, 20, 0, 0);"
    "INSERT INTO tEmployer (EmployerID, TabNum, Fam, FIO) VALUES (1, '00000012', 'Иванов', 'Иванов И.И.');"
    "INSERT INTO tAccessLevel (AccessLevelID, ResourceID, Name) VALUES (1, 1, 'Чтение');"
    "INSERT INTO tAccount (AccountID, EmployerID, ResourceID, AccessLevelID, Password, PassDescription, ChangeNumber, "
    "LockGen) "
    "  VALUES (1, 1, 1, 1, 'abcdef', 'старое', 3, 0), (2, 1, 1, 1, 'x', '', 1, 1), (3, 1, 2, 0, 'x', '', 1, 0),"
    "  (4, 1, 3, 0, 'x', '', 1, 0), (5, 1, 1, 1, 'пароль', '', 7, 0), (6, 1, 1, 0, '', '', 1, 0);";

// Accounts 100 to end - 1 of employee 1 on resource 1, with the passwords "p<ID>"; their IDs.
TIntValues addAccounts(vt::Database& db, int end)
{
    // The recursion stops at end - 1, which is the last ID: end = 550 gives 100 to 549, so 450
    // accounts. The starting row 100 is inserted without a check, so end has to be above 100 for
    // the table and the returned list to agree.
    db.exec(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 100 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
                           "INSERT INTO tAccount (AccountID, EmployerID, ResourceID, Password) "
                           "SELECT x, 1, 1, 'p' || x FROM n")
                .arg(end - 1));
    TIntValues ids;
    for (int id = 100; id < end; ++id)
        ids << id;
    return ids;
}
} // namespace

// Each test opens its own database file through Fixture, so accounts changed in one do not reach
// the next. The accounts of passwordsSql have set roles: 1 and 5 can be generated, 2 is locked
// itself, 3 is locked through resource 2, and 4 gets an empty password from generator 2.
class TestDMPasswords : public QObject {
    Q_OBJECT

private slots:
    // Param is global, so it goes back to defaults before each test. The user code is needed
    // because the written row carries it in _UserCode.
    void init()
    {
        SetDefaultParam(Param);
        Param.User.Code = QStringLiteral("admin");
    }

    // Follows one successful generation through the columns it touches, then reads the generator's
    // settings, then repeats the generation with a given end date.
    void generate()
    {
        Fixture f;
        f.openWithTables(QString::fromUtf8(passwordsSql));
        // The fraction is deliberate: the stored dates have to be whole, 40600 and not 40600.25.
        const double begin = 40600.25;
        QString log;
        // The 0 means that no end date is given, so it is calculated from the period settings of
        // the resource.
        QVERIFY(f.dm.GenerateAccountPassword(1, begin, 0, log));
        QCOMPARE(log,
            QStringLiteral("ID: 1 - Пароль сгенерирован (сотрудник: 00000012, Иванов И.И.; ресурс: АБС, Чтение; "
                           "№ итерации: 4)"));
        const vt::Rows row = f.dm.Connection()->query(QStringLiteral(
            "SELECT Password, PassVersion, BeginDate, EndDate, ChangeNumber, PassDescription, _UserCode, _UserDateTime "
            "FROM tAccount WHERE AccountID=1"));
        const QString stored = row.value(0, 0).toString();
        // The column must hold the encoded form; the length is checked after decoding, because the
        // encoded text is not 8 characters long in general.
        QVERIFY(IsEncodedPassword(stored));
        QCOMPARE(DecodePassword(stored).size(), 8);
        QCOMPARE(row.value(0, 1).toInt(), CurrentPassVersion);
        QCOMPARE(row.value(0, 2).toDouble(), std::floor(begin));
        // 20 and false are PeriodTypeID and PeriodByEndMonth of resource 1 in the test data; they
        // have to be kept equal to it.
        QCOMPARE(row.value(0, 3).toDouble(), std::floor(CalcPassEndDate(20, false, begin)));
        // The counter goes from 3 to 4, the same number that the log line shows as the iteration.
        QCOMPARE(row.value(0, 4).toInt(), 4);
        QCOMPARE(row.value(0, 5).toString(), QStringLiteral("старое")); // only the phrase method writes it
        QCOMPARE(row.value(0, 6).toString(), QStringLiteral("admin"));
        QVERIFY(row.value(0, 7).toDouble() > 40000);

        const TPassData g = f.dm.LoadPassGenerator(1);
        QCOMPARE(g.PassGeneratorTypeID, 20);
        QCOMPARE(g.PasswordLengthTo, 8);
        QCOMPARE(g.RandomLatin, 100);
        QVERIFY(g.NotRepeat && g.ExcludeSimilar); // the column defaults
        // A generator that does not exist gives type 0 and raises no error, so callers can tell it
        // by the type.
        QCOMPARE(f.dm.LoadPassGenerator(99).PassGeneratorTypeID, 0);

        // A valid end date is taken as given.
        QVERIFY(f.dm.GenerateAccountPassword(1, begin, 40700, log));
        // 40700 replaces the calculated date. The second generation also raises the counter again,
        // from 4 to 5.
        QCOMPARE(f.scalar(QStringLiteral("SELECT EndDate FROM tAccount WHERE AccountID=1")).toDouble(), 40700.0);
        QVERIFY(log.endsWith(QStringLiteral("№ итерации: 5)")));
    }

    // Every setting comes from its own column, whatever the columns' order.
    void generatorSettingsByColumn()
    {
        Fixture f;
        // Neighbouring settings get different values (41, 42, 17, 43, 44) and paired flags get
        // opposite ones, so reading a column in place of its neighbour shows up as a wrong number.
        f.open(QStringLiteral(
            "INSERT INTO tPassGenerator (PassGeneratorID, PassGeneratorTypeID, PasswordLengthFrom, PasswordLengthTo, "
            "  UserSet, NotRepeat, ExcludeSimilar, RandomLetters, RandomDigits, RandomSpecial, RandomUpper, "
            "  RandomLatin, Template, TemplateSet1, TemplateSet2, TemplateSet3, MergeUpperLower, MergeLatinKiril, "
            "  PhraseWordCount, PhraseLetterCount, PhraseUpper, MainDictionaryPath, VerbDictionaryPath) VALUES "
            "  (7, 30, 6, 9, 'абв', 0, 1, 41, 42, 17, 43, 44, 'zZ9', 'а', 'б', 'в', 1, 0, 3, 5, 1, 'main.txt', NULL)"));
        const TPassData d = f.dm.LoadPassGenerator(7);
        QCOMPARE(d.PassGeneratorTypeID, 30);
        QCOMPARE(d.PasswordLengthFrom, 6);
        QCOMPARE(d.PasswordLengthTo, 9);
        QCOMPARE(d.UserSet, QStringLiteral("абв"));
        QCOMPARE(d.NotRepeat, false);
        QCOMPARE(d.ExcludeSimilar, true);
        QCOMPARE(d.RandomLetters, 41);
        QCOMPARE(d.RandomDigits, 42);
        QCOMPARE(d.RandomSpecial, 17);
        QCOMPARE(d.RandomUpper, 43);
        QCOMPARE(d.RandomLatin, 44);
        QCOMPARE(d.Template, QStringLiteral("zZ9"));
        QCOMPARE(d.TemplateSet1, QStringLiteral("а"));
        QCOMPARE(d.TemplateSet2, QStringLiteral("б"));
        QCOMPARE(d.TemplateSet3, QStringLiteral("в"));
        QCOMPARE(d.MergeUpperLower, true);
        QCOMPARE(d.MergeLatinKiril, false);
        QCOMPARE(d.PhraseWordCount, 3);
        QCOMPARE(d.PhraseLetterCount, 5);
        QCOMPARE(d.PhraseUpper, true);
        QCOMPARE(d.MainDictionaryPath, QStringLiteral("main.txt"));
        // A NULL in the column comes back as a null string, which differs from an empty one.
        QVERIFY(d.VerbDictionaryPath.isNull());
    }

    // The four ways to end without a generated password, each with its own status text. The log
    // line of a refusal has no iteration number, because the counter does not move.
    void notWritten_data()
    {
        QTest::addColumn<int>("accountID");
        QTest::addColumn<QString>("expectedLog");
        QTest::newRow("account locked") << 2
                                        << "ID: 2 - Генерация пароля запрещена (по учетной записи) (сотрудник: "
                                           "00000012, Иванов И.И.; ресурс: АБС, Чтение)";
        QTest::newRow("resource locked")
            << 3
            << "ID: 3 - Генерация пароля запрещена (по ресурсу) (сотрудник: 00000012, Иванов И.И.; ресурс: Закрытый, )";
        QTest::newRow("empty password") << 4
                                        << "ID: 4 - Пароль пустой: недостаточно данных для генерации (сотрудник: "
                                           "00000012, Иванов И.И.; ресурс: Пустой, )";
        // Without an account there are no names to show, so those places stay blank.
        QTest::newRow("no such account") << 99 << "ID: 99 - Ошибка изменения учетной записи (сотрудник: ; ресурс: , )";
    }

    void notWritten()
    {
        QFETCH(int, accountID);
        QFETCH(QString, expectedLog);
        Fixture f;
        f.openWithTables(QString::fromUtf8(passwordsSql));
        QString log;
        // Loads the names of account 1 first. If they were kept for the next account, they would
        // turn up in its line, most plainly for the missing account 99. The same log variable also
        // shows that a call replaces the text and does not append to it.
        QVERIFY(f.dm.GenerateAccountPassword(1, 40600, 0, log)); // texts of another account first
        QVERIFY(!f.dm.GenerateAccountPassword(accountID, 40600, 0, log));
        QCOMPARE(log, expectedLog);
        // Accounts 2, 3 and 4 start with password 'x' and counter 1; a count of 3 means that none
        // of them was written.
        QCOMPARE(
            f.scalar(QStringLiteral("SELECT Count(*) FROM tAccount WHERE Password='x' AND ChangeNumber=1")).toInt(), 3);
        QString modifyLog;
        // Modification obeys the same locks and also fails for a missing account. Account 4
        // succeeds, because the template supplies the characters that its generator could not.
        QCOMPARE(f.dm.ModifyAccountPassword(accountID, QStringLiteral("new"), 40600, 0, modifyLog), accountID == 4);
    }

    // Accounts one after another read their resource, generator and names once; any write
    // in between, by another connection or this one, is read again at the next account.
    void runReadsAgainWhatWasWritten()
    {
        Fixture f;
        vt::Database& db = f.openWithTables(QString::fromUtf8(passwordsSql));
        // A second connection to the same file stands for another running program: its writes are
        // not seen by the first connection's own code and have to be noticed in the file.
        auto other = vt::Database::openFile(db.target());
        QStringList statements;
        db.setTrace([&](const QString& sql) { statements << sql; });
        QString log;
        QVERIFY(f.dm.GenerateAccountPassword(1, 40600, 0, log));
        // Drops what account 1 caused, so the list holds just the statements of account 5, which
        // shares its employee, resource, generator and level.
        statements.clear();
        QVERIFY(f.dm.GenerateAccountPassword(5, 40600, 0, log));
        QVERIFY2(log.contains("(сотрудник: 00000012, Иванов И.И.; ресурс: АБС, Чтение;"), qPrintable(log));
        // None of the four lookup tables may be read again, and yet the log line above has the
        // full names, so they came from memory.
        for (const QString& sql : statements)
            QVERIFY2(!sql.contains("tResource") && !sql.contains("tEmployer") && !sql.contains("tPassGenerator")
                    && !sql.contains("tAccessLevel"),
                qPrintable(sql));

        // One write followed by one generation. The steps build on each other: the length 12 set
        // in the second step still applies in the later ones, and the lock of the third is lifted
        // by the fourth.
        struct Step {
            const char* name;
            // Null means that nothing is written before the generation; the last step needs this,
            // as the rollback itself is the change.
            vt::Database* writer;
            bool inOuterTransaction;
            const char* sql;
            int accountID;
            const char* logPart;
            // Length expected after decoding; 0 stands for a generation that must be refused.
            int passwordLength;
        };
        const Step steps[] = {
            {"other renames the employee", other.get(), false,
                "UPDATE tEmployer SET FIO='Петров П.П.' WHERE EmployerID=1", 5, "сотрудник: 00000012, Петров П.П.;", 8},
            {"other lengthens the passwords", other.get(), false,
                "UPDATE tPassGenerator SET PasswordLengthFrom=12, PasswordLengthTo=12 WHERE PassGeneratorID=1", 1,
                " - Пароль сгенерирован (", 12},
            {"other locks the resource", other.get(), false, "UPDATE tResource SET LockGen=1 WHERE ResourceID=1", 5,
                " - Генерация пароля запрещена (по ресурсу) (", 0},
            {"this one unlocks and renames it", &db, false,
                "UPDATE tResource SET LockGen=0, Name='АБВ' WHERE ResourceID=1", 5, "ресурс: АБВ, Чтение;", 12},
            {"this one renames the level inside an outer transaction", &db, true,
                "UPDATE tAccessLevel SET Name='Запись' WHERE AccessLevelID=1", 1, "ресурс: АБВ, Запись;", 12},
            {"after that transaction's rollback", nullptr, false, nullptr, 5, "ресурс: АБВ, Чтение;", 12},
        };
        for (const Step& step : steps) {
            // The level's new name exists only inside this transaction. The generation must see
            // it, and must forget it again once the transaction is rolled back.
            if (step.inOuterTransaction)
                db.beginTrans();
            if (step.writer)
                step.writer->exec(QString::fromUtf8(step.sql));
            const bool written = f.dm.GenerateAccountPassword(step.accountID, 40600, 0, log);
            if (step.inOuterTransaction) {
                // The account's own transaction nests in the outer one and must leave it open:
                // level 1, not 0.
                QCOMPARE(db.transLevel(), 1);
                db.rollbackTrans();
            }
            QVERIFY2(
                log.contains(QString::fromUtf8(step.logPart)), qPrintable(QString::fromUtf8(step.name) + ": " + log));
            QCOMPARE(written, step.passwordLength > 0);
            // After the rollback the password from inside the outer transaction is gone, so there
            // is nothing to compare in that step.
            if (written && !step.inOuterTransaction)
                QCOMPARE(DecodePassword(f.scalar(QStringLiteral("SELECT Password FROM tAccount WHERE AccountID=")
                                             + QString::number(step.accountID))
                                            .toString())
                             .size(),
                    step.passwordLength);
        }

        // Another file opened on the same connection object keeps nothing of the first.
        const QString second = f.make(QStringLiteral("second.db"),
            QString::fromUtf8(passwordsSql) + QStringLiteral("UPDATE tEmployer SET FIO='Сидоров С.С.';"));
        // Stops the recording before the switch to another file.
        db.setTrace({});
        QVERIFY(f.connectFile(second));
        // The second file has the original resource name and another employee name. 'АБВ' or
        // 'Петров П.П.' in the line would come from the first file.
        QVERIFY(f.dm.GenerateAccountPassword(5, 40600, 0, log));
        QVERIFY2(log.contains("(сотрудник: 00000012, Сидоров С.С.; ресурс: АБС, Чтение;"), qPrintable(log));
    }

    // A failing write is rolled back, reported in the log line only, and the run goes on.
    void failedWriteRollsBack()
    {
        Fixture f;
        vt::Database& db = f.openWithTables(QString::fromUtf8(passwordsSql));
        // The trigger refuses updates of account 5 alone, so the same database can show both a
        // failing account and a working one.
        db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tAccount WHEN NEW.AccountID=5 "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        QString log;
        QVERIFY(!f.dm.GenerateAccountPassword(5, 40600, 0, log));
        // The trigger's text 'refused' has to reach the log line, so the administrator sees the
        // cause for that account.
        QVERIFY2(
            log.startsWith(QStringLiteral("ID: 5 - Ошибка изменения учетной записи: refused (сотрудник: 00000012")),
            qPrintable(log));
        QCOMPARE(db.transLevel(), 0);
        // Password and counter are read as one text, so a half-done write, with a new counter and
        // an old password for instance, fails as well.
        QCOMPARE(f.scalar(QStringLiteral("SELECT Password || ChangeNumber FROM tAccount WHERE AccountID=5")).toString(),
            QStringLiteral("пароль7"));
        QVERIFY(!f.dm.ModifyAccountPassword(5, QStringLiteral("abc"), 40600, 0, log));
        // The next account succeeds, which shows that the failure left neither an open transaction
        // nor a lock.
        QVERIFY(f.dm.GenerateAccountPassword(1, 40600, 0, log));
        QCOMPARE(db.transLevel(), 0);
    }

    void modify_data()
    {
        QTest::addColumn<int>("accountID");
        QTest::addColumn<QString>("passTemplate");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("status");
        const QString set = "Пароль установлен";
        // On 'abcdef', %=2 keeps ab, X takes the place of c, %^1 skips d, and %=3 takes what is
        // left, ef. A literal therefore also moves on in the old password, and asking for more
        // than remains is no error.
        QTest::newRow("overlay on the old password") << 1 << "%=2X%^1%=3"
                                                     << "abXef" << set;
        QTest::newRow("plain template") << 1 << "ab"
                                        << "ab" << set;
        QTest::newRow("Cyrillic old password") << 5 << "%=3!"
                                               << "пар!" << set;
        // The limit applies to the encoded form: 86 characters just fit, and the 87 of the last
        // row do not.
        QTest::newRow("86 characters fit the column") << 1 << QString(86, 'a') << QString(86, 'a') << set;
        // Refused, the old password kept.
        QTest::newRow("empty result") << 1 << "%^9"
                                      << "abcdef"
                                      << "Пароль пустой: шаблон модификации не дал ни одного символа";
        QTest::newRow("blank result") << 1 << "%^9   "
                                      << "abcdef"
                                      << "Пароль пустой: шаблон модификации не дал ни одного символа";
        // The password is refused whole and not cut to size, because a shortened one would no
        // longer match what the user was given.
        QTest::newRow("stored form longer than the column")
            << 1 << QString(87, 'a') << "abcdef"
            << "Пароль слишком длинный: он не помещается в базе данных целиком и не сохранен";
    }

    void modify()
    {
        QFETCH(int, accountID);
        QFETCH(QString, passTemplate);
        QFETCH(QString, expected);
        QFETCH(QString, status);
        Fixture f;
        f.openWithTables(QString::fromUtf8(passwordsSql));
        QStringList statements;
        f.dm.Connection()->setTrace([&](const QString& sql) { statements << sql; });
        QString log;
        // The refused rows expect the old 'abcdef', so comparing with it also tells the return
        // value. A new successful row must not expect that text.
        QCOMPARE(f.dm.ModifyAccountPassword(accountID, passTemplate, 40600, 0, log), expected != "abcdef");
        QVERIFY2(log.contains(" - " + status + " ("), qPrintable(log));
        const vt::Rows row =
            f.dm.Connection()->query(QStringLiteral("SELECT Password, PassDescription FROM tAccount WHERE AccountID=")
                + QString::number(accountID));
        // The refused rows still hold the plain 'abcdef' of the test data, and DecodePassword
        // returns such text unchanged, so one comparison serves both cases.
        QCOMPARE(DecodePassword(row.value(0, 0).toString()), expected);
        QCOMPARE(row.value(0, 1).toString(), accountID == 1 ? QStringLiteral("старое") : QString());
        // A statement that sets the column and also compares it in its condition would count 2
        // here.
        for (const QString& sql : statements)
            QVERIFY2(sql.count("[Password]") <= 1, qPrintable(sql));
    }

    // Another administrator's change of the same account meanwhile: both are counted, neither lost.
    void concurrentChangesAreAllCounted()
    {
        Fixture f;
        f.openWithTables(QString::fromUtf8(passwordsSql));
        const QString file = f.dm.Connection()->target();
        QSemaphore holding;
        // The thread opens its own connection. It takes the write lock first and signals
        // afterwards, so the modification below is sure to meet a locked database.
        std::thread other([&] {
            auto db = vt::Database::openFile(file);
            db->beginTrans();
            db->exec("UPDATE tAccount SET ChangeNumber=ChangeNumber+1, Password='чужой' WHERE AccountID=1;");
            holding.release();
            // Our write waits for the lock meanwhile (the busy timeout is 5 s).
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            db->commitTrans();
        });
        holding.acquire();
        QString log;
        // The call blocks here until the thread commits. Had it read the row before getting the
        // lock, it would build 'abcde!' from the old password and store counter 4.
        const bool written = f.dm.ModifyAccountPassword(1, "%=5!", 40600, 0, log);
        // Joined before the first check: a failing QVERIFY returns from the test, and destroying a
        // thread that is still joinable ends the program.
        other.join();
        QVERIFY2(written, qPrintable(log));
        QVERIFY(log.endsWith("№ итерации: 5)"));
        // 3 at the start, 4 from the thread, 5 from this call.
        QCOMPARE(f.scalar("SELECT ChangeNumber FROM tAccount WHERE AccountID=1").toInt(), 5);
        // The modification was built from the other administrator's password.
        QCOMPARE(
            DecodePassword(f.scalar("SELECT Password FROM tAccount WHERE AccountID=1").toString()), QString("чужой!"));
    }

    // A lock held past the busy timeout fails that account with the driver's cause; the run goes on.
    void lockHeldTooLongIsReportedPerAccount()
    {
        Fixture f;
        vt::Database& db = f.openWithTables(QString::fromUtf8(passwordsSql));
        auto other = vt::Database::openFile(db.target());
        other->beginTrans();
        // The value stays the same, but the update takes SQLite's write lock, which covers the
        // whole database. That is why locking account 6 blocks account 1.
        other->exec("UPDATE tAccount SET ChangeNumber=ChangeNumber WHERE AccountID=6;");
        QString log;
        // This call waits out the busy timeout, so the test takes about that long.
        QVERIFY(!f.dm.GenerateAccountPassword(1, 40600, 0, log));
        QVERIFY2(log.startsWith("ID: 1 - Ошибка изменения учетной записи: database is locked"), qPrintable(log));
        QCOMPARE(db.transLevel(), 0);
        other->rollbackTrans();
        QVERIFY(f.dm.GenerateAccountPassword(1, 40600, 0, log));
        // 4 and not 5: the failed attempt left no trace in the counter.
        QCOMPARE(f.scalar("SELECT ChangeNumber FROM tAccount WHERE AccountID=1").toInt(), 4);
    }

    void exportFile()
    {
        Fixture f;
        f.openWithTables(QString::fromUtf8(passwordsSql));
        const QString file = f.path(QStringLiteral("export.txt"));
        QFile old(file); // an older file readable by all is replaced and closed to others
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Longer than a few of the new lines, so leftovers would show if the file were overwritten
        // without being cut.
        old.write("old contents that are longer than the export\n");
        old.close();
        QVERIFY(old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::ReadGroup));

        QStringList protocol;
        // The column names are separated by semicolons in the first argument; the character passed
        // later separates the values in the file.
        QVERIFY(
            f.dm.ExportPasswords(QStringLiteral("AccountID;Password;EmployerFIO"), {1, 5, 6}, file, u';', &protocol));
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        // Compared as bytes, so encoding and line ends are checked too: Cyrillic is one byte per
        // letter, and lines end in CR LF, including the last.
        QCOMPARE(in.readAll(),
            QByteArray("1;abcdef;")
                + vt::toCp1251(QStringLiteral("Иванов И.И.\r\n5;пароль;Иванов И.И.\r\n"
                                              "6;;Иванов И.И.\r\n")));
        // Masks out the owner's rights and requires the rest to be empty, although the file had
        // group and other read rights before.
        QCOMPARE(in.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions());
        QCOMPARE(protocol.size(), 3);
        // The export line names the resource without the access level, unlike the line of a
        // generation.
        QCOMPARE(protocol[0],
            QStringLiteral("ID: 1 - Пароль экспортирован (сотрудник: 00000012, Иванов И.И.; ресурс: АБС)"));

        // An unknown column stops the export with false.
        QVERIFY(!f.dm.ExportPasswords(QStringLiteral("AccountID;NoSuchColumn"), {1}, file, u'\t', nullptr));
        // A folder that does not exist cannot take the file.
        QVERIFY(!f.dm.ExportPasswords(
            QStringLiteral("AccountID"), {1}, f.path(QStringLiteral("none/x.txt")), u';', nullptr));
    }

    // The rows of many accounts come from one statement; every account is written once, with
    // progress to 100.
    void exportManyAccounts()
    {
        Fixture f;
        vt::Database& db = f.openWithTables(QString::fromUtf8(passwordsSql));
        const TIntValues ids = addAccounts(db, 550);
        int last = 0;
        f.dm.OnProgress = [&](int percent, const QString&) { last = percent; };
        const QString file = f.path(QStringLiteral("many.txt"));
        QStringList reads;
        // Counts just the statements that read the export view, so other statements of the export
        // do not disturb the number.
        db.setTrace([&](const QString& sql) {
            if (sql.contains(QLatin1String("vAccountExport")))
                reads << sql;
        });
        QVERIFY(f.dm.ExportPasswords(QStringLiteral("Password"), ids, file, u';', nullptr));
        db.setTrace({});
        QCOMPARE(reads.size(), 1);
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = in.readAll().split('\n');
        // 450 accounts give 450 line ends, and splitting at them gives 451 parts, the last one
        // empty. The last account, 549, is therefore at index 449.
        QCOMPARE(lines.size(), 451);
        QCOMPARE(lines[449], QByteArray("p549\r"));
        QCOMPARE(last, 100);
    }

    // The file keeps the order of the reads in batches of 200 it was once made of: the batches in
    // the given order, each by key; an account named twice in one batch is written once, a
    // missing one not at all.
    void exportKeepsTheOrderOfTheBatchReads()
    {
        Fixture f;
        vt::Database& db = f.openWithTables(QString::fromUtf8(passwordsSql));
        addAccounts(db, 550);
        TIntValues ids;
        // Given in descending order, so the ascending order within a batch cannot come from the
        // list itself.
        for (int id = 549; id >= 100; --id)
            ids << id;
        // These three join the last batch, which has 50 IDs so far (149 to 100). 999 does not
        // exist, 120 is already in this batch, and 549 was in the first one, so it is written a
        // second time.
        ids << 999 << 549 << 120;
        const QString file = f.path(QStringLiteral("order.txt"));
        int written = -1;
        QVERIFY(f.dm.ExportPasswords(QStringLiteral("Password"), ids, file, u';', nullptr, &written));
        QByteArray expected;
        // 450 IDs in batches of 200 give 549 to 350, 349 to 150 and 149 to 100, each sorted
        // ascending. The extra 549 sorts to the end of the third batch.
        for (const auto& [from, to] : {std::pair{350, 549}, {150, 349}, {100, 149}, {549, 549}})
            for (int id = from; id <= to; ++id)
                expected += "p" + QByteArray::number(id) + "\r\n";
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QCOMPARE(in.readAll(), expected);
        // 450 accounts and the repeated 549; 999 and the second 120 add nothing.
        QCOMPARE(written, 451);
    }

    // A disk that fills midway: the export is false and counts only the lines the file holds.
    void exportOnAFullDisk()
    {
        Fixture f;
        vt::Database& db = f.openWithTables(QString::fromUtf8(passwordsSql));
        // 2000 accounts, 100 to 2099. A line such as p100 with CR LF takes 6 bytes, so 4096 bytes
        // hold at most 682 full lines and the export has to break off.
        const TIntValues ids = addAccounts(db, 2100);
        const QString file = f.path(QStringLiteral("full.txt"));
        int written = -1;
        bool exported = true;
        {
            // The block confines the limit to the export; the file is read back after it has
            // ended.
            TFullDisk disk(4096);
            QVERIFY(disk.Active());
            exported = f.dm.ExportPasswords(QStringLiteral("Password"), ids, file, u';', nullptr, &written);
        }
        QVERIFY(!exported);
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        QVERIFY(bytes.size() <= 4096);
        QVERIFY2(written > 0 && written < 2000, qPrintable(QString::number(written)));
        // A last line cut off in the middle has no CR LF and must not be counted.
        QCOMPARE(written, int(bytes.count("\r\n")));
    }

    // A value holding the separator (or a line break) is written as it is and named in the
    // protocol, without the value; the count is the lines the file holds.
    void exportWarnings_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("warnings");
        const QString sep = QStringLiteral("    Внимание: значение поля \"%1\" содержит символ-разделитель");
        // The password 'a;b' makes the line look as if it had three fields. The value is kept
        // unchanged, and the warning names the field.
        QTest::newRow("password with ;") << "UserCode;Password" << QChar(u';') << QByteArray("u7;a;b\r\nu8;c d\r\n")
                                         << QStringList{sep.arg("Пароль")};
        // Warnings come account by account and in field order. Account 7 has a blank in the name
        // alone, account 8 in both the password and the name, which makes three.
        QTest::newRow("blank in a name and a password")
            << "Password;EmployerFIO" << QChar(u' ')
            << (QByteArray("a;b ") + vt::toCp1251(QStringLiteral("Иванов И.И.\r\nc d Иванов И.И.\r\n")))
            << QStringList{sep.arg("Ф.И.О."), sep.arg("Пароль"), sep.arg("Ф.И.О.")};
        QTest::newRow("tab: nothing to warn of")
            << "UserCode;Password" << QChar(u'\t') << QByteArray("u7\ta;b\r\nu8\tc d\r\n") << QStringList();
        // Account 8 has a line feed in its code. It goes into the file as it is, so that record
        // covers two lines there.
        QTest::newRow("line break in a code")
            << "UserCode" << QChar(u'|') << QByteArray("u7\r\nx\ny\r\n")
            << QStringList{QStringLiteral("    Внимание: значение поля \"Код пользователя\" содержит перевод строки")};
    }
    void exportWarnings()
    {
        QFETCH(QString, fields);
        QFETCH(QChar, separator);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, warnings);
        Fixture f;
        vt::Database& db = f.openWithTables(QString::fromUtf8(passwordsSql));
        // The code of account 8 is bound as a parameter, so the line feed reaches the table
        // unchanged. Just the last row exports UserCode alone, and this comparison picks it.
        db.exec(QStringLiteral("INSERT INTO tAccount (AccountID, EmployerID, ResourceID, UserCode, Password) VALUES "
                               "(7, 1, 1, 'u7', 'a;b'), (8, 1, 1, ?, 'c d')"),
            {fields == QLatin1String("UserCode") ? QStringLiteral("x\ny") : QStringLiteral("u8")});
        QStringList protocol;
        int written = -1;
        const QString file = f.path(QStringLiteral("warn.txt"));
        QVERIFY(f.dm.ExportPasswords(fields, {7, 8}, file, separator, &protocol, &written));
        // 2 also for the code with a line feed: one line is counted per account.
        QCOMPARE(written, 2);
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QCOMPARE(in.readAll(), bytes);
        QStringList found;
        // The lines that begin with 'ID: ' are the usual ones per account; what remains are the
        // warnings, in their order.
        for (const QString& line : protocol)
            if (!line.startsWith(QLatin1String("ID: ")))
                found << line;
        QCOMPARE(found, warnings);
        // The protocol must not reveal a password, not even in a warning about that password.
        QVERIFY(!protocol.join(u'\n').contains(QLatin1String("a;b")));
        QVERIFY(!protocol.join(u'\n').contains(QLatin1String("c d")));
    }

    // A failing export still says how many lines went into the file.
    void exportFailureCountsWrittenLines()
    {
        Fixture f;
        f.openWithTables(QString::fromUtf8(passwordsSql));
        // Starts at -1, so the 0 below proves that the counter is also set when the file cannot be
        // opened.
        int written = -1;
        QVERIFY(!f.dm.ExportPasswords(
            QStringLiteral("Password"), {1}, f.path(QStringLiteral("none/x.txt")), u';', nullptr, &written));
        QCOMPARE(written, 0);
        QVERIFY(f.dm.ExportPasswords(
            QStringLiteral("Password"), {1, 5, 999}, f.path(QStringLiteral("y.txt")), u';', nullptr, &written));
        QCOMPARE(written, 2); // the missing account gives no line
    }
};

QTEST_MAIN(TestDMPasswords)
#include "test_dm_passwords.moc"
