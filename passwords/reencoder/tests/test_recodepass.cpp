// The re-encoding run on a database of our own: what each stored form becomes, the rows and history
// it writes in every group, values it leaves alone and names, stop, backup, a database error in the
// middle of a run, a run killed midway, and the log file.
#include "testsupport/DMFixture.h"
#include "testsupport/ConnectDM.h"

#include "data/constants/CodeTables.h"
#include "data/dm/DatabaseBackup.h"
#include "data/passgen/StoredPassword.h"
#include "data/passgen/UserPasswordHash.h"
#include "foundation/message/RMessage.h"
#include "foundation/protocol/Protocol.h"
#include "foundation/protocol/WizardRun.h"
#include "foundation/sql/RSql.h"
#include "passwords/reencoder/RecodePassRun.h"

#include "foundation/codec/RCodec.h"

#include "testsupport/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

using namespace dmtest;

namespace {

// The first character has the code of the current version marker, 1, but the text after it is no
// encoded password. Decoding it as one would lose the password, so the re-encoding has to refuse
// it.
const QString kMisread = QChar(1) + QStringLiteral("plain");

QString sqlText(const QString& s) { return QuotedSQL(s); }

// Accounts 1..4 (plain, current form, blanks around, plain misread), key 1 with both values, key 2
// with a misread PIN, two imported passwords, users 201 (plain) and 202 (already hashed).
QString mixedSql()
{
    // The state and change number differ between accounts 1 and 2 (20 and 3, 10 and 5), so a
    // history row filled from the wrong account would show. %2 fills both account 4 and the PIN of
    // key 2. The four values go in through one arg call, which substitutes them in a single pass:
    // chained calls could take a percent sign inside an encoded value for a further placeholder.
    return QStringLiteral(
        "INSERT INTO tAccount (AccountID, AccountStateID, ChangeNumber, Password, PassVersion) VALUES "
        "(1, 20, 3, 'plain-1', 0), (2, 10, 5, %1, 1), (3, 10, 1, ' spaced ', 0), (4, 10, 1, %2, 0);"
        "INSERT INTO tKey (KeyID, AdminPass, PIN) VALUES (1, 'adm1n', '1234'), (2, 'adm2', %2);"
        "INSERT INTO tImportPass (ImportPassID, Password) VALUES (1, 'imp-1'), (2, %3);"
        "INSERT INTO tUser (UserID, Code, Password) VALUES (201, 'u1', 'login-1'), (202, 'u2', %4);")
        .arg(sqlText(EncodePassword(QStringLiteral("current-2"))), sqlText(kMisread),
            sqlText(EncodePassword(QStringLiteral("imp-2"))), sqlText(MakeUserPasswordHash(QStringLiteral("hashed"))));
}

// The recursive query counts from 1 up to the given number, so many(250) makes accounts 1 to 250
// with the passwords p1 to p250, and a test can work out the right password from the account's ID
// alone. The two keys give a later group something that a stopped run must leave untouched.
QString many(int accounts)
{
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                          "INSERT INTO tAccount (AccountID, Password) SELECT i, 'p' || i FROM n;"
                          "INSERT INTO tKey (KeyID, AdminPass, PIN) VALUES (1, 'a', 'b'), (2, 'c', 'd');")
        .arg(accounts);
}

// What a test needs for one run: its own database, a temporary folder, the run and the three
// arguments of its Run call. The run keeps a reference to the fixture's data module, so f is
// declared before it and, as members are destroyed in reverse order, outlives it.
struct Run {
    Fixture f;
    QTemporaryDir logs;
    std::unique_ptr<TRecodePassRun> run;
    TProtocol protocol;
    TStopFlag stop;
    TSilentProgress progress;

    explicit Run(const QString& sql)
    {
        f.openWithTables(sql);
        run = std::make_unique<TRecodePassRun>(f.dm);
        // The backup is on by default. It is switched off here so that only backup(), which
        // switches it on again, makes a copy.
        run->BackupDatabase = false;
        // The backup finds its database through this connection, while the rows are rewritten
        // through the data module. That lets backup() make the copy fail without disturbing the
        // rest of the run.
        run->Connection = vttest::fileConnection(f.path(QStringLiteral("test.db")));
        // Copies and logs share one folder; the tests tell them apart by name, DB_* for a copy and
        // ENCODE_*.log for a log.
        run->PathDatabase = logs.path();
        run->PathLog = logs.path();
        run->UserCode = QStringLiteral("admin");
        // This global text appears in the protocol's user line, whereas UserCode above goes into
        // the history rows.
        CurrentUserText = QStringLiteral("admin (Администратор)");
    }
    TRecodePassRun::TResult go() { return run->Run(protocol, stop, progress); }
    const QStringList& lines() const { return protocol.Lines(); }
    QString value(const QString& sql) { return f.scalar(sql).toString(); }
    // Names come back sorted and without folders. The mask "*" serves to show that a run left no
    // file at all.
    QStringList logFiles(const QString& mask) const
    {
        return QDir(logs.path()).entryList({mask}, QDir::Files, QDir::Name);
    }
};

// The child of the kill test: re-encodes the account passwords of the database, telling each
// row done on its standard output.
int recodeChild(const QStringList& args)
{
    // A child process never goes through the test class's init, so it sets the default parameters
    // itself. The arguments are the word recode, the database file and the log folder. The exit
    // code is 0 for a finished run, 1 for any other result and 2 when the database cannot be
    // opened.
    SetDefaultParam(Param);
    Fixture f;
    if (!f.connectFile(args.value(1)))
        return 2;
    InitTables(f.dm.Connection());
    TRecodePassRun run(f.dm);
    // Accounts only: the kill test is about an account and its history row staying together.
    run.Groups = {{true, false, false, false}};
    run.BackupDatabase = false;
    run.PathLog = args.value(2);
    run.UserCode = QStringLiteral("admin");
    int rows = 0;
    QFile out;
    // Unbuffered, so that each row number reaches the parent at once. With a buffer the numbers
    // would arrive in lumps, long after their rows, and the kill would not fall near the row
    // chosen for it.
    out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered);
    // Writes 1, 2, 3 and so on, one number a line. A number means that the row was processed, not
    // that its batch is committed, so the count may run ahead of what the file keeps after a kill.
    run.OnRow = [&] { out.write(QByteArray::number(++rows) + '\n'); };
    TProtocol protocol;
    const TStopFlag stop;
    TSilentProgress progress;
    return run.Run(protocol, stop, progress) == TRecodePassRun::TResult::Done ? 0 : 1;
}

} // namespace

// Qt Test runs the private slots as tests, apart from init and the _data slots, which supply the
// rows for the slot of the same name. The value tests call RecodeStoredValue directly, most others
// build a Run on a fresh database, and the kill test starts this program again as a child and
// examines the file it leaves.
class TestRecodePass : public QObject {
    Q_OBJECT

private slots:
    // Called before each test function, and before each row of a data-driven one, so that a change
    // to the global Param does not carry over.
    void init() { SetDefaultParam(Param); }

    void recodeValue_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("forUser");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("plain"); // what the result decodes to, or verifies as for a user

        QTest::newRow("plain") << "secret" << false << true << "secret";
        QTest::newRow("current form") << EncodePassword("Пароль-1") << false << true << "Пароль-1";
        // Marker 2 is not the current one: the value has to be decoded by its own form and come
        // out with marker 1.
        QTest::newRow("version 2") << QString(QChar(2) + EncodeText128("v2-pass")) << false << true << "v2-pass";
        // An empty password is valid and stays empty; it gets no marker.
        QTest::newRow("empty") << "" << false << true << "";
        // The encoder trims, so this would come back as "secret", a different password. The value
        // is refused instead.
        QTest::newRow("blanks around") << " secret " << false << false << "";
        // Trimming would leave nothing here, turning a password into an empty one.
        QTest::newRow("blanks only") << "   " << false << false << "";
        QTest::newRow("marker then plain") << kMisread << false << false << "";
        // Marker and text are those of a real encoded password with one character too many, so
        // looking at the marker alone is not enough to accept a value.
        QTest::newRow("marker then bad length")
            << QString(QChar(1) + EncodeText128("abc") + "x") << false << false << "";
        // The same kind of blank is no obstacle for a user: the hash has to accept the password
        // with its trailing blank.
        QTest::newRow("user plain") << "login pass " << true << true << "login pass ";
        QTest::newRow("user current form") << EncodePassword("user-1") << true << true << "user-1";
        // Refused for users too: a hash made from a wrong decoding would no longer accept the old
        // login password.
        QTest::newRow("user marker then plain") << kMisread << true << false << "";
    }

    void recodeValue()
    {
        QFETCH(QString, stored);
        QFETCH(bool, forUser);
        QFETCH(bool, ok);
        QFETCH(QString, plain);
        // A limit of 0 switches the length check off, so only the form of the value decides;
        // tooLongForItsColumn covers the limit.
        const TRecodedValue r = RecodeStoredValue(stored, forUser, 0);
        QCOMPARE(r.Ok, ok);
        // A refused value must carry a reason, because the protocol prints it. The plain column
        // means nothing for these rows, so the test ends here.
        if (!ok) {
            QVERIFY(!r.Problem.isEmpty());
            return;
        }
        if (forUser) {
            QVERIFY(plain.isEmpty() || IsUserPasswordHash(r.Value));
            QVERIFY(VerifyUserPassword(r.Value, plain));
            // Recoding a hash leaves it as it is.
            const TRecodedValue again = RecodeStoredValue(r.Value, true, 0);
            QVERIFY(again.Ok && again.Unchanged);
            QCOMPARE(again.Value, r.Value);
        } else {
            QCOMPARE(DecodePassword(r.Value), plain);
            // The emptiness test has to come first: an empty value has no character 0 to look at.
            QVERIFY(plain.isEmpty() || r.Value.at(0).unicode() == CurrentPassVersion);
            // A second pass decodes to the same password.
            QCOMPARE(DecodePassword(RecodeStoredValue(r.Value, false, 0).Value), plain);
        }
    }

    void tooLongForItsColumn()
    {
        // The ten plain characters would fit into a column of 12; it is the marker with the
        // encoded text that does not. The limit applies to the result, not to the stored value.
        const TRecodedValue r = RecodeStoredValue(QStringLiteral("0123456789"), false, 12);
        QVERIFY(!r.Ok);
        QCOMPARE(r.Problem, QStringLiteral("преобразованное значение длиннее 12 символов"));
    }

    void allGroups()
    {
        Run t(mixedSql());
        // Read before the run, so that the later comparison sets two values read from the database
        // against each other.
        const QString misreadKeyPin = t.value("SELECT PIN FROM tKey WHERE KeyID=2");
        QStringList keyUpdates;
        // Collects the key updates as they are sent. The prefix must match the way the table code
        // writes the statement, brackets included; otherwise the list stays empty and the count of
        // two below fails.
        t.f.dm.Connection()->setTrace([&keyUpdates](const QString& sql) {
            if (sql.startsWith(QStringLiteral("UPDATE [tKey]")))
                keyUpdates << sql;
        });
        int changes = 0;
        t.protocol.Changed = [&] { ++changes; };
        QCOMPARE(t.go(), TRecodePassRun::TResult::Done);

        // Accounts: rewritten in the current form with their version; the two left alone unchanged.
        const QString a1 = t.value("SELECT Password FROM tAccount WHERE AccountID=1");
        QCOMPARE(a1.at(0).unicode(), 1);
        QCOMPARE(DecodePassword(a1), QStringLiteral("plain-1"));
        QCOMPARE(
            DecodePassword(t.value("SELECT Password FROM tAccount WHERE AccountID=2")), QStringLiteral("current-2"));
        // The inner query fixes the order, so the text reads by account: 1 goes from 0 to 1, 2 had
        // 1 already, and 3 and 4 keep 0 because their passwords were left alone.
        QCOMPARE(t.value("SELECT group_concat(PassVersion) FROM (SELECT PassVersion FROM tAccount ORDER BY AccountID)"),
            QStringLiteral("1,1,0,0"));
        QCOMPARE(t.value("SELECT Password FROM tAccount WHERE AccountID=3"), QStringLiteral(" spaced "));
        QCOMPARE(t.value("SELECT Password FROM tAccount WHERE AccountID=4"), kMisread);

        // One history row per rewritten account, its state and change number as the account's.
        const vt::Rows history = t.f.dm.Connection()->query(
            "SELECT AccountID, AccountStateID, ChangeNumber, Description, _UserCode, _UserDateTime "
            "FROM tAccountHistory ORDER BY AccountID");
        // Account 2 was already in the current form and still gets a history row, because it is
        // rewritten like a plain one. Accounts 3 and 4 were left alone and get none.
        QCOMPARE(history.rowCount(), 2);
        QCOMPARE(history.value(0, 0).toInt(), 1);
        QCOMPARE(history.value(0, 1).toInt(), 20);
        QCOMPARE(history.value(0, 2).toInt(), 3);
        QCOMPARE(history.value(0, 3).toString(), QStringLiteral("Преобразование пароля ver.1"));
        QCOMPARE(history.value(0, 4).toString(), QStringLiteral("admin"));
        // The exact time cannot be known beforehand, so a lower bound has to do; a field left at
        // zero would fail it.
        QVERIFY(history.value(0, 5).toDouble() > 40000);
        QCOMPARE(history.value(1, 0).toInt(), 2);
        QCOMPARE(history.value(1, 2).toInt(), 5);
        // The history row copies the change number; the run must not raise it in the account
        // itself.
        QCOMPARE(t.value("SELECT ChangeNumber FROM tAccount WHERE AccountID=1"), QStringLiteral("3"));

        // Keys: both values of a row in one update; a misread PIN stays, its admin password is rewritten.
        QCOMPARE(DecodePassword(t.value("SELECT AdminPass FROM tKey WHERE KeyID=1")), QStringLiteral("adm1n"));
        QCOMPARE(t.value("SELECT PIN FROM tKey WHERE KeyID=1").at(0).unicode(), 1);
        QCOMPARE(DecodePassword(t.value("SELECT PIN FROM tKey WHERE KeyID=1")), QStringLiteral("1234"));
        QCOMPARE(DecodePassword(t.value("SELECT AdminPass FROM tKey WHERE KeyID=2")), QStringLiteral("adm2"));
        QCOMPARE(t.value("SELECT PIN FROM tKey WHERE KeyID=2"), misreadKeyPin);
        // One update per key row, both of its values in it (the misread PIN is left out).
        QCOMPARE(keyUpdates.size(), 2);
        QVERIFY(keyUpdates.at(0).contains(QStringLiteral("[AdminPass]="))
            && keyUpdates.at(0).contains(QStringLiteral("[PIN]=")));
        QVERIFY(!keyUpdates.at(1).contains(QStringLiteral("[PIN]=")));
        // The trace holds a reference to the local keyUpdates, which is destroyed before the
        // connection, and the second run below would add its own updates to the list. So it is
        // taken off here.
        t.f.dm.Connection()->setTrace({});

        QCOMPARE(
            DecodePassword(t.value("SELECT Password FROM tImportPass WHERE ImportPassID=1")), QStringLiteral("imp-1"));
        QCOMPARE(
            DecodePassword(t.value("SELECT Password FROM tImportPass WHERE ImportPassID=2")), QStringLiteral("imp-2"));

        // Users: hashed, and the login takes the old password; a hash stays as it was.
        const QString u1 = t.value("SELECT Password FROM tUser WHERE UserID=201");
        QVERIFY(IsUserPasswordHash(u1));
        QVERIFY(VerifyUserPassword(u1, QStringLiteral("login-1")));
        QVERIFY(VerifyUserPassword(t.value("SELECT Password FROM tUser WHERE UserID=202"), QStringLiteral("hashed")));

        const QStringList& p = t.lines();
        // The protocol must report at least one change per line, so that a view attached to it can
        // follow the run.
        QVERIFY(changes >= p.size());
        QCOMPARE(p.at(0), QStringLiteral("===== Преобразование паролей ").leftJustified(80, u'='));
        // leftJustified pads but does not cut, so the length is checked separately.
        QCOMPARE(p.at(0).size(), 80);
        QCOMPARE(p.at(2), QStringLiteral("Пользователь: admin (Администратор)"));
        QVERIFY(p.at(3).startsWith(QStringLiteral("Дата: ")));
        QVERIFY(p.at(3).contains(QStringLiteral("  Время: ")));
        QCOMPARE(p.at(5), QStringLiteral("Версия преобразования паролей: 1"));
        // Each text must be a whole line of the protocol; their order is not checked here. The
        // totals count rows whose every value was rewritten: key 2 got a new admin password but
        // kept its misread PIN, so the keys come to 1 of 2, as accounts 3 and 4 make theirs 2 of
        // 4.
        for (const char* line : {">>> Пароли учетных записей", "[ > ] ID: 1 --- Пароль преобразован",
                 "[ ! ] ID: 3 --- Пароль не преобразован: пробелы в начале или в конце пароля были бы удалены",
                 "[ ! ] ID: 4 --- Пароль не преобразован: значение начинается с символа версии, но не является "
                 "зашифрованным паролем",
                 ">>> Пароли администратора и PIN-коды электронных ключей", "[ > ] ID: 1 --- Пароли преобразованы",
                 "[ ! ] ID: 2 --- PIN-код не преобразован: значение начинается с символа версии, но не является "
                 "зашифрованным паролем",
                 ">>> Импортированные пароли", ">>> Пароли пользователей программы",
                 "[ > ] ID: 202 --- Пароль уже хранится в виде хэша", "Итоги", "Пароли учетных записей: 2 из 4",
                 "Пароли администратора и PIN-коды электронных ключей: 1 из 2", "Импортированные пароли: 2 из 2"})
            QVERIFY2(p.contains(QString::fromUtf8(line)), line);
        // The number of users is read from the table instead of being taken as the two inserted
        // above. All of them count as done, user 202 included, although its hash was only
        // confirmed.
        const int users = t.f.scalar("SELECT COUNT(*) FROM tUser").toInt();
        QVERIFY(p.contains(QStringLiteral("Пароли пользователей программы: %1 из %1").arg(users)));
        // The duration varies from run to run, so only its form is checked: whole seconds, a point
        // and two digits.
        QVERIFY(p.at(p.size() - 3)
                    .contains(QRegularExpression(QStringLiteral("^Время выполнения операции: \\d+\\.\\d\\d с$"))));
        QCOMPARE(p.last(), QString(80, u'='));

        // The log holds the protocol and is readable by its owner only.
        const QStringList logs = t.logFiles(QStringLiteral("ENCODE_*.log"));
        QCOMPARE(logs.size(), 1);
        QCOMPARE(t.run->SavedLog(), t.logs.filePath(logs.first()));
        QFile log(t.run->SavedLog());
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The file is not opened in text mode, so line ends are compared as stored: a single line
        // feed after each line, the last one included.
        QCOMPARE(QString::fromUtf8(log.readAll()), p.join(u'\n') + u'\n');
        // The masked permissions must come to nothing: neither the group nor others may read a
        // file that tells about passwords.
        QCOMPARE(log.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

        // A second run rewrites again and the passwords stay the same.
        QCOMPARE(t.go(), TRecodePassRun::TResult::Done);
        QCOMPARE(DecodePassword(t.value("SELECT Password FROM tAccount WHERE AccountID=1")), QStringLiteral("plain-1"));
        QCOMPARE(DecodePassword(t.value("SELECT PIN FROM tKey WHERE KeyID=1")), QStringLiteral("1234"));
        QCOMPARE(t.value("SELECT Password FROM tUser WHERE UserID=201"), u1);
        // Two accounts are rewritten by each of the two runs, which makes four history rows.
        QCOMPARE(t.f.scalar("SELECT COUNT(*) FROM tAccountHistory").toInt(), 4);
        // The second run follows the first at once, and its log must still get a name of its own
        // instead of replacing the earlier one.
        QCOMPARE(t.logFiles(QStringLiteral("ENCODE_*.log")).size(), 2);
    }

    void chosenGroupsOnly()
    {
        Run t(mixedSql());
        // The positions follow TRecodePassGroup, so this leaves only the keys.
        t.run->Groups = {{false, true, false, false}};
        QCOMPARE(t.go(), TRecodePassRun::TResult::Done);
        QCOMPARE(t.value("SELECT Password FROM tAccount WHERE AccountID=1"), QStringLiteral("plain-1"));
        QCOMPARE(t.value("SELECT Password FROM tImportPass WHERE ImportPassID=1"), QStringLiteral("imp-1"));
        QCOMPARE(t.value("SELECT Password FROM tUser WHERE UserID=201"), QStringLiteral("login-1"));
        QCOMPARE(DecodePassword(t.value("SELECT AdminPass FROM tKey WHERE KeyID=1")), QStringLiteral("adm1n"));
        const QStringList& p = t.lines();
        // A group that was not chosen appears neither as a heading nor in the totals. A chosen
        // group that a stop kept from starting does appear, with 0 rows done.
        QVERIFY(!p.contains(QStringLiteral(">>> Пароли учетных записей")));
        QVERIFY(!p.contains(QStringLiteral("Пароли учетных записей: 0 из 4")));
        QVERIFY(p.contains(QStringLiteral("Пароли администратора и PIN-коды электронных ключей: 1 из 2")));
    }

    void noGroupChosen()
    {
        Run t(mixedSql());
        t.run->Groups = {{false, false, false, false}};
        TMessageScript script;
        QCOMPARE(t.go(), TRecodePassRun::TResult::NoGroup);
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().mainText, QStringLiteral("Необходимо выбрать хотя бы одну группу паролей"));
        QCOMPARE(script.last().kind, int(mkWarning));
        QCOMPARE(t.value("SELECT Password FROM tAccount WHERE AccountID=1"), QStringLiteral("plain-1"));
        // The mask takes in every name, so this shows that a run without groups ends before it
        // writes a log or a copy.
        QVERIFY(t.logFiles(QStringLiteral("*")).isEmpty());
    }

    void stopAfterTenAccounts()
    {
        Run t(many(250));
        int rows = 0;
        // The stop is requested after the tenth row and read before the eleventh, so exactly ten
        // accounts are rewritten.
        t.run->OnRow = [&] {
            if (++rows == 10)
                t.stop.Request();
        };
        QCOMPARE(t.go(), TRecodePassRun::TResult::Stopped);
        // The rows done before the stop are kept even though the run ended partway through the
        // accounts, and each has its history row.
        QCOMPARE(t.f.scalar("SELECT COUNT(*) FROM tAccount WHERE PassVersion=1").toInt(), 10);
        QCOMPARE(t.f.scalar("SELECT COUNT(*) FROM tAccountHistory").toInt(), 10);
        QCOMPARE(t.value("SELECT AdminPass FROM tKey WHERE KeyID=1"), QStringLiteral("a"));
        QCOMPARE(t.value("SELECT Password FROM tAccount WHERE AccountID=11"), QStringLiteral("p11"));
        const QStringList& p = t.lines();
        // The flag still holds when the later groups come up, yet the message must appear once
        // only, under the group where the stop was seen. The headings of the later groups follow
        // it.
        QCOMPARE(p.count(QStringLiteral("Процесс остановлен пользователем")), 1);
        QVERIFY(p.contains(QStringLiteral(">>> Пароли пользователей программы")));
        QVERIFY(p.indexOf(QStringLiteral("Процесс остановлен пользователем"))
            < p.indexOf(QStringLiteral(">>> Пароли администратора и PIN-коды электронных ключей")));
        // The total is that of the whole group, 250, not of the rows reached.
        QVERIFY(p.contains(QStringLiteral("Пароли учетных записей: 10 из 250")));
        QVERIFY(p.contains(QStringLiteral("Пароли администратора и PIN-коды электронных ключей: 0 из 2")));
        QVERIFY(p.contains(QStringLiteral("Импортированные пароли: 0 из 0")));
        const int users = t.f.scalar("SELECT COUNT(*) FROM tUser").toInt();
        QVERIFY(p.contains(QStringLiteral("Пароли пользователей программы: 0 из %1").arg(users)));
        QCOMPARE(t.logFiles(QStringLiteral("ENCODE_*.log")).size(), 1);
    }

    void databaseErrorEndsTheRun()
    {
        // The trigger makes the update of key 2 fail while key 1 passes. The error thus falls in
        // the middle of the second group, with finished work before it and untouched groups after
        // it.
        Run t(mixedSql()
            + "CREATE TRIGGER failKey BEFORE UPDATE ON tKey WHEN OLD.KeyID = 2 "
              "BEGIN SELECT RAISE(ABORT, 'ключ заблокирован'); END;");
        QCOMPARE(t.go(), TRecodePassRun::TResult::Failed);
        QVERIFY(t.run->Error().contains(QStringLiteral("ключ заблокирован")));
        // What came before the failing row stays rewritten; nothing after it is touched.
        QCOMPARE(DecodePassword(t.value("SELECT Password FROM tAccount WHERE AccountID=1")), QStringLiteral("plain-1"));
        // Key 1 comes just before the failing row in the same group, so it shows that the error
        // does not take back the rows already done.
        QCOMPARE(t.value("SELECT PIN FROM tKey WHERE KeyID=1").at(0).unicode(), 1);
        QCOMPARE(t.value("SELECT AdminPass FROM tKey WHERE KeyID=2"), QStringLiteral("adm2"));
        QCOMPARE(t.value("SELECT Password FROM tImportPass WHERE ImportPassID=1"), QStringLiteral("imp-1"));
        QCOMPARE(t.value("SELECT Password FROM tUser WHERE UserID=201"), QStringLiteral("login-1"));

        const QStringList& p = t.lines();
        QVERIFY(p.contains(QStringLiteral("Ошибка базы данных: ") + t.run->Error()));
        QVERIFY(p.contains(QStringLiteral("Процесс прерван из-за ошибки базы данных")));
        // Unlike a stop, an error leaves the following groups without a heading, but the totals
        // further down still list them, as 0 of 2 for the imported passwords.
        QVERIFY(!p.contains(QStringLiteral(">>> Импортированные пароли")));
        QVERIFY(p.contains(QStringLiteral("Пароли учетных записей: 2 из 4")));
        QVERIFY(p.contains(QStringLiteral("Пароли администратора и PIN-коды электронных ключей: 1 из 2")));
        QVERIFY(p.contains(QStringLiteral("Импортированные пароли: 0 из 2")));
        QCOMPARE(p.last(), QString(80, u'='));
        // The log has to be written after a failure as well, with the reason for the end in it.
        QFile log(t.run->SavedLog());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains(QStringLiteral("Процесс прерван из-за ошибки базы данных")));
    }

    // Killed at a random moment, a run leaves every account whole: rewritten with its one history
    // row, or untouched without one.
    void killedRunLeavesAccountsWhole()
    {
        constexpr int kAccounts = 20000;
        constexpr int kTrials = 8;
        int killedMidway = 0;
        for (int trial = 0; trial < kTrials; ++trial) {
            Fixture f;
            const QString file = f.make(QStringLiteral("test.db"), many(kAccounts));
            // bounded(10000) gives 0 to 9999, so the chosen row lies between 1 and 10000. At least
            // half of the accounts are then still to come, which makes it likely that the child is
            // caught at work.
            const int killAt = 1 + int(QRandomGenerator::global()->bounded(kAccounts / 2));
            auto child = vttest::StartChild({QStringLiteral("recode"), file, f.path(QStringLiteral("log"))});
            QVERIFY(child->waitForStarted(60000));
            // The child goes on while its output is read, so this may differ from killAt. It is
            // used only in the failure messages.
            const int done = vttest::WaitForCount(*child, killAt, 120000);
            // Has to be read before the kill, since afterwards no child is running and the trials
            // caught midway could not be counted.
            const bool running = child->state() == QProcess::Running;
            if (child->state() != QProcess::NotRunning) {
                // A kill gives the child no chance to commit or roll back, which is the very case
                // under test.
                child->kill();
                QVERIFY(child->waitForFinished(60000));
            }
            killedMidway += running ? 1 : 0;

            // A connection of its own, opened after the child is gone: SQLite then undoes the
            // batch left open at the kill, and the queries see only what was committed.
            auto db = vt::Database::openFile(file);
            const QString why = QStringLiteral("trial %1, killed after row %2").arg(trial).arg(done);
            // Rewritten accounts have their history row, untouched ones none.
            QVERIFY2(db->scalar("SELECT Count(*) FROM tAccount a WHERE (Coalesce(a.PassVersion, 0) = 1) <> "
                                "((SELECT Count(*) FROM tAccountHistory h WHERE h.AccountID = a.AccountID "
                                "  AND h.Description = 'Преобразование пароля ver.1') = 1)")
                         .toInt()
                    == 0,
                qPrintable(why));
            // The opposite direction: history rows of accounts that are not marked as rewritten.
            // The query above counts only rows with the run's own description; this one takes any
            // description.
            QVERIFY2(db->scalar("SELECT Count(*) FROM tAccountHistory WHERE AccountID NOT IN "
                                "(SELECT AccountID FROM tAccount WHERE PassVersion = 1)")
                         .toInt()
                    == 0,
                qPrintable(why));
            const vt::Rows accounts = db->query("SELECT AccountID, Password, PassVersion FROM tAccount");
            QCOMPARE(accounts.rowCount(), kAccounts);
            for (int i = 0; i < accounts.rowCount(); ++i) {
                const QString stored = accounts.value(i, 1).toString();
                const bool rewritten = accounts.value(i, 2).toInt() == 1;
                // The version column and the form of the password must agree, so that neither was
                // saved without the other.
                QVERIFY2(rewritten == IsEncodedPassword(stored), qPrintable(why));
                // Holds for both kinds of account: number 17 must give p17 whether it was
                // rewritten or not, as decoding returns a plain value unchanged.
                QCOMPARE(DecodePassword(stored), QStringLiteral("p") + accounts.value(i, 0).toString());
            }
        }
        // On a machine fast enough to finish before the first look, every trial ends whole too.
        qInfo("%d of %d trials killed midway", killedMidway, kTrials);
    }

    void backup_data()
    {
        // An answer of -1 means that no question is expected, and an empty line that the run was
        // declined and must leave no protocol.
        QTest::addColumn<QString>("source"); // "file", "missing file", "data source"
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("line");
        QTest::newRow("made") << "file" << -1 << int(TRecodePassRun::TResult::Done)
                              << "Создана резервная копия базы данных.";
        QTest::newRow("failed, go on") << "missing file" << mrYes << int(TRecodePassRun::TResult::Done)
                                       << "Резервная копия базы данных не создана.";
        QTest::newRow("failed, stop") << "missing file" << mrNo << int(TRecodePassRun::TResult::BackupDeclined) << "";
        // Closing the box without a choice counts as No: the run must not go on without a backup
        // unless the user agrees to it.
        QTest::newRow("failed, closed") << "missing file" << mrClosed << int(TRecodePassRun::TResult::BackupDeclined)
                                        << "";
        QTest::newRow("data source, go on") << "data source" << mrYes << int(TRecodePassRun::TResult::Done)
                                            << "Резервная копия базы данных не создана.";
    }

    void backup()
    {
        QFETCH(QString, source);
        QFETCH(int, answer);
        QFETCH(int, result);
        QFETCH(QString, line);
        Run t(mixedSql());
        t.run->BackupDatabase = true;
        const bool fileThere = source == QLatin1String("file");
        // Only the backup's connection is pointed at a missing file. The data module stays on the
        // real one, so after a Yes the passwords can still be rewritten.
        if (source == QLatin1String("missing file"))
            t.run->Connection.DatabasePath = t.f.path(QStringLiteral("missing.db"));
        if (source == QLatin1String("data source"))
            t.run->Connection.ConnectionType = ctODBC;
        TMessageScript script;
        // An answer is prepared only where a question is expected; the check of the message count
        // below proves that none came up otherwise.
        if (answer >= 0)
            script.answer(answer);
        QCOMPARE(int(t.go()), result);
        const QStringList copies = t.logFiles(QStringLiteral("DB_*"));
        if (fileThere) {
            QCOMPARE(script.count(), 0);
            QCOMPARE(copies.size(), 1);
            QVERIFY(t.lines().contains(QStringLiteral("Имя файла копии: ") + t.logs.filePath(copies.first())));
        } else {
            QCOMPARE(script.count(), 1);
            QCOMPARE(script.last().mainText, QStringLiteral("Резервная копия базы данных не создана"));
            // The full reason is compared only for a data source, whose text is a known constant;
            // for a missing file just the closing question is checked.
            if (source == QLatin1String("data source"))
                QVERIFY(script.last().detailText.startsWith(BackupDataSourceError + u'.'));
            QVERIFY(script.last().detailText.endsWith(
                QStringLiteral(".\r\rПродолжить генерацию паролей без создания резервной копии?")));
            QCOMPARE(script.last().buttons, QStringList({QStringLiteral("Да"), QStringLiteral("Нет")}));
            QVERIFY(copies.isEmpty());
        }
        if (line.isEmpty()) {
            // Declined: nothing written, no protocol, no log.
            QCOMPARE(t.value("SELECT Password FROM tAccount WHERE AccountID=1"), QStringLiteral("plain-1"));
            QVERIFY(t.lines().isEmpty());
            QVERIFY(t.logFiles(QStringLiteral("ENCODE_*")).isEmpty());
        } else {
            QVERIFY(t.lines().contains(line));
            QCOMPARE(
                DecodePassword(t.value("SELECT Password FROM tAccount WHERE AccountID=1")), QStringLiteral("plain-1"));
        }
    }

    void logNameNotAvailable()
    {
        Run t(mixedSql());
        // The log folder would have to be made inside a file.
        QFile blocker(t.logs.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        t.run->PathLog = t.logs.filePath(QStringLiteral("file"));
        TMessageScript script;
        // The log is saved after the rows are committed, so failing to write it does not change
        // the result. The user gets an error box, SavedLog stays empty and the protocol keeps its
        // lines.
        QCOMPARE(t.go(), TRecodePassRun::TResult::Done);
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().mainText, QStringLiteral("Ошибка создания лог-файла"));
        QCOMPARE(script.last().kind, int(mkError));
        QVERIFY(t.run->SavedLog().isEmpty());
        QVERIFY(!t.lines().isEmpty());
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Must come before the tests: a child that went on to qExec would run the whole suite,
    // including the test that starts children. An unknown command ends with 2.
    if (const QStringList child = vttest::ChildArguments(); !child.isEmpty())
        return child.value(0) == QLatin1String("recode") ? recodeChild(child) : 2;
    TestRecodePass test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_recodepass.moc"
