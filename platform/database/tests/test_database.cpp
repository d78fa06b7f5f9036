#include "platform/database/LockTurns.h"
#include "testsupport/DatabaseFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>

#include <atomic>
#include <thread>

using namespace vt;
using namespace vt::testing;

static const char* kSchema = R"(
CREATE TABLE tDep (DepID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT COLLATE RUSSIAN, Photo BLOB);
CREATE TABLE tLog (LogID INTEGER PRIMARY KEY AUTOINCREMENT, Text TEXT);
-- a trigger body holds semicolons of its own
CREATE TRIGGER trDep AFTER INSERT ON tDep BEGIN
  INSERT INTO tLog (Text) VALUES ('dep;' || NEW.Name);
END;
)";

class TestDatabase : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_n = 0;
    QString newPath() { return m_dir.filePath(QStringLiteral("db%1.db").arg(++m_n)); }
    std::unique_ptr<Database> fresh()
    {
        QFETCH_GLOBAL(bool, odbc);
        return makeDatabase(odbc, newPath(), QString::fromUtf8(kSchema));
    }

private slots:
    void initTestCase_data() { addConnectionKinds(); }
    void initTestCase() { writeDsn(); }

    void openingNeverCreates()
    {
        QFETCH_GLOBAL(bool, odbc);
        const QString path = newPath();
        QVERIFY_THROWS_EXCEPTION(DatabaseError, openAs(odbc, path));
        QVERIFY(!QFileInfo::exists(path));
    }

    void createRefusesExistingFile()
    {
        const QString path = newPath();
        auto db = Database::createFile(path);
        QVERIFY(db->isOpen());
        QVERIFY(QFileInfo(path).size() > 0);
        db->exec("CREATE TABLE t (x);");
        db.reset();
        QVERIFY_THROWS_EXCEPTION(DatabaseError, Database::createFile(path));
        // ...and left it alone.
        QCOMPARE(Database::openFile(path)->tableNames(), QStringList{"t"});
    }

    // A new file and its journal are its owner's only; an existing file keeps the mode it has.
    void newFileIsOwnerOnly()
    {
        const QFile::Permissions group = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup;
        const QFile::Permissions other = QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        const QString path = newPath();
        auto db = Database::createFile(path);
        QCOMPARE(QFileInfo(path).permissions() & (group | other), QFile::Permissions());
        db->beginTrans();
        db->exec("CREATE TABLE t (x);");
        QVERIFY(QFileInfo::exists(path + "-journal"));
        QCOMPARE(QFileInfo(path + "-journal").permissions() & (group | other), QFile::Permissions());
        db->commitTrans();
        db.reset();

        const QFile::Permissions shared = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        QVERIFY(QFile::setPermissions(path, shared));
        db = Database::openFile(path);
        db->exec("INSERT INTO t VALUES (1);");
        db.reset();
        QCOMPARE(QFileInfo(path).permissions() & (QFile::ReadUser | QFile::WriteUser | group | other),
            QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
    }

    void notADatabaseIsRefused()
    {
        QFETCH_GLOBAL(bool, odbc);
        const QString path = newPath();
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
        f.close();
        QVERIFY_THROWS_EXCEPTION(DatabaseError, openAs(odbc, path));
    }

    void pathWithUriCharacters()
    {
        QFETCH_GLOBAL(bool, odbc);
        if (odbc)
            QSKIP("file kind only");
        QVERIFY(QDir(m_dir.path()).mkpath("Данные ?#%"));
        const QString path = m_dir.filePath("Данные ?#%/база 1.db");
        Database::createFile(path)->exec("CREATE TABLE t (x);");
        QCOMPARE(Database::openFile(path)->tableNames(), QStringList{"t"});
    }

    void connectionSettings()
    {
        QFETCH_GLOBAL(bool, odbc);
        if (odbc)
            QSKIP("file kind only");
        auto db = fresh();
        QCOMPARE(db->scalar("PRAGMA journal_mode;").toString(), QStringLiteral("delete"));
    }

    void odbcSqliteNeedsOurExtension()
    {
        QFETCH_GLOBAL(bool, odbc);
        if (!odbc)
            QSKIP("ODBC kind only");
        const QString path = newPath();
        Database::createFile(path);
        try {
            Database::openOdbc(QStringLiteral("DRIVER=%1;Database=%2;NoCreat=1").arg(kOdbcDriver, path));
            QFAIL("opened without the extension");
        } catch (const DatabaseError& e) {
            QVERIFY2(e.text().contains("LoadExt="), qPrintable(e.text()));
        }
    }

    void errorsCarryDriverText()
    {
        auto db = fresh();
        try {
            db->query("SELECT * FROM tNothing;");
            QFAIL("no error raised");
        } catch (const DatabaseError& e) {
            QVERIFY2(e.text().contains("no such table"), qPrintable(e.text()));
            QCOMPARE(e.sql(), QStringLiteral("SELECT * FROM tNothing;"));
        }
        QVERIFY_THROWS_EXCEPTION(DatabaseError, db->exec("INSERT INTO tDep (Nope) VALUES (1);"));
    }

    // A text of two statements never reports success with the second one left out.
    void twoStatementsInOneText()
    {
        auto db = fresh();
        bool refused = false;
        try {
            db->exec("INSERT INTO tDep (Name) VALUES ('a'); INSERT INTO tDep (Name) VALUES ('b');");
        } catch (const DatabaseError&) {
            refused = true;
        }
        const int rows = db->scalar("SELECT Count(*) FROM tDep;").toInt();
        QCOMPARE(rows, refused ? 0 : 2);
        // Blanks after the one statement are no second statement.
        QCOMPARE(db->exec("INSERT INTO tDep (Name) VALUES ('c');  \n"), 1);
    }

    // A script whose last trigger never ends runs none of its statements.
    void scriptWithAnUnendedTriggerRunsNothing()
    {
        auto db = fresh();
        try {
            db->execScript("INSERT INTO tDep (Name) VALUES ('a');\n"
                           "CREATE TRIGGER tr AFTER INSERT ON tDep BEGIN\n  DELETE FROM tDep;\n");
            QFAIL("no error raised");
        } catch (const DatabaseError& e) {
            QCOMPARE(e.text(), QStringLiteral("Незавершенный триггер (нет END;) в строке 2"));
        }
        QCOMPARE(db->scalar("SELECT Count(*) FROM tDep;").toInt(), 0);
    }

    // Transactions back to back give others a turn once they have held the file for a while;
    // transactions with gaps of their own never wait, and time spent inside a transaction is no
    // gap. The turns read a clock of the test's own, so a busy machine cannot add gaps.
    void turnsAtTheLock()
    {
        QFETCH_GLOBAL(bool, odbc);
        if (odbc)
            QSKIP("file kind only");
        static qint64 now = 0;
        const auto transaction = [](LockTurns& turns, qint64 gapBefore, qint64 inside) {
            now += gapBefore;
            turns.AfterBegin();
            now += inside;
            return turns.AfterCommit();
        };
        const auto clock = [] { return now; };

        LockTurns spaced(clock);
        for (int i = 0; i < 200; ++i)
            QVERIFY(!transaction(spaced, LockTurns::kPauseMs, 5));

        // Transactions 1 ms apart pause at the commit that ends the hold's time (counted from the
        // first begin after a gap), for the pause's length, once.
        const auto heldUntilPause = [&](LockTurns& turns, qint64 inside) -> qint64 {
            const qint64 from = now + 1;
            while (now - from < 10 * LockTurns::kHoldMs) {
                QElapsedTimer took;
                took.start();
                if (transaction(turns, 1, inside))
                    return took.elapsed() >= LockTurns::kPauseMs ? now - from : -2;
            }
            return -1;
        };
        const auto inHold = [](qint64 held, qint64 inside) {
            return held >= LockTurns::kHoldMs && held <= LockTurns::kHoldMs + inside + 1;
        };
        for (const qint64 inside : {1, 40}) {
            LockTurns turns(clock);
            const qint64 held = heldUntilPause(turns, inside);
            QVERIFY2(inHold(held, inside), qPrintable(QString::number(held)));
            QVERIFY(!transaction(turns, 1, inside));
        }
        LockTurns gapped(clock);
        for (int i = 0; i < 350; ++i)
            QVERIFY(!transaction(gapped, 1, 1));
        QVERIFY(!transaction(gapped, LockTurns::kPauseMs, 1));
        const qint64 held = heldUntilPause(gapped, 1);
        QVERIFY2(inHold(held + 2, 1), qPrintable(QString::number(held)));
    }

    // A connection waits for another one's lock while that one holds it, then writes; it gives up
    // 5 s after each wait began with the driver's cause, and writes again once the lock is free.
    void waitsForALockUpToFiveSeconds()
    {
        QFETCH_GLOBAL(bool, odbc);
        if (odbc)
            QSKIP("file kind only");
        const QString path = newPath();
        auto waiter = makeDatabase(false, path, QString::fromUtf8(kSchema));
        QElapsedTimer waited;
        {
            QSemaphore holding;
            std::jthread holder([&] {
                auto db = Database::openFile(path);
                db->beginTrans();
                holding.release();
                QThread::msleep(2000);
                db->rollbackTrans();
            });
            holding.acquire();
            waited.start();
            waiter->beginTrans();
        }
        QVERIFY2(waited.elapsed() >= 1000, qPrintable(QString::number(waited.elapsed())));
        waiter->exec("INSERT INTO tLog (Text) VALUES ('after the wait');");
        waiter->commitTrans();

        auto holder = Database::openFile(path);
        holder->beginTrans();
        QString error;
        waited.restart();
        try {
            waiter->beginTrans();
        } catch (const DatabaseError& e) {
            error = e.text();
        }
        const qint64 gaveUpAfter = waited.elapsed();
        QCOMPARE(error, QStringLiteral("database is locked"));
        QVERIFY2(gaveUpAfter >= 4500 && gaveUpAfter < 30000, qPrintable(QString::number(gaveUpAfter)));
        QCOMPARE(waiter->transLevel(), 0);
        holder->rollbackTrans();
        waiter->exec("INSERT INTO tLog (Text) VALUES ('after the lock');");
        QCOMPARE(holder->scalar("SELECT Count(*) FROM tLog;").toInt(), 2);
    }

    // While a connection commits back to back, another one that wants to write gets its turn at
    // the first one's pauses, each time within its 5 s: one of ours, or the ODBC driver's, which
    // waits in its own way.
    void writerGetsInBetweenBackToBackCommits()
    {
        QFETCH_GLOBAL(bool, odbc);
        const QString path = newPath();
        auto other = makeDatabase(odbc, path, QString::fromUtf8(kSchema));
        std::atomic<int> committed = 0;
        QString runError;
        {
            std::jthread run([&](std::stop_token stop) {
                try {
                    auto db = Database::openFile(path);
                    while (!stop.stop_requested()) {
                        db->beginTrans();
                        db->exec("INSERT INTO tLog (Text) VALUES ('run');");
                        db->commitTrans();
                        ++committed;
                    }
                } catch (const DatabaseError& e) {
                    runError = e.text();
                }
            });
            QStringList failed;
            for (int i = 0; i < 4; ++i) {
                // Each write comes in the middle of a stretch of back-to-back commits.
                const int before = committed;
                QElapsedTimer started;
                started.start();
                while (committed < before + 20 && started.elapsed() < 60000)
                    QThread::msleep(5);
                try {
                    other->beginTrans();
                    other->exec("INSERT INTO tLog (Text) VALUES ('other');");
                    other->commitTrans();
                } catch (const DatabaseError& e) {
                    failed << e.text();
                    other->rollbackTrans();
                }
            }
            QCOMPARE(failed, QStringList());
        }
        QCOMPARE(runError, QString());
        QCOMPARE(other->scalar("SELECT Count(*) FROM tLog WHERE Text='other';").toInt(), 4);
        QCOMPARE(other->scalar("SELECT Count(*) FROM tLog WHERE Text='run';").toInt(), committed.load());
    }

    // A data source of this test's own on dsnPath() (unixODBC reads the user file named by ODBCINI,
    // once), whose settings ask the driver to wait 100 s for a lock and to create a missing file.
    QString dsnPath() const { return m_dir.filePath(QStringLiteral("dsn.db")); }
    void writeDsn()
    {
        const QString ini = m_dir.filePath(QStringLiteral("odbc.ini"));
        QFile f(ini);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(ini));
        f.write(QStringLiteral("[VtLockTest]\nDriver=%1\nDatabase=%2\nLoadExt=%3\nTimeout=100000\nNoCreat=0\n")
                    .arg(QString::fromLatin1(kOdbcDriver), dsnPath(), sqliteExtensionPath())
                    .toUtf8());
        f.close();
        qputenv("ODBCINI", ini.toLocal8Bit());
    }
    // The file the source of that kind opens.
    QString odbcFile(const QString& how)
    {
        if (how.startsWith(QLatin1String("dsn"))) {
            QFile::remove(dsnPath());
            return dsnPath();
        }
        return newPath();
    }
    QString odbcSource(const QString& how, const QString& file)
    {
        if (how == QLatin1String("dsn name"))
            return QStringLiteral("VtLockTest");
        if (how.startsWith(QLatin1String("dsn")))
            return QStringLiteral("DSN=VtLockTest") + how.mid(3);
        const QString plain = QStringLiteral("DRIVER=%1;Database=%2;LoadExt=%3")
                                  .arg(QString::fromLatin1(kOdbcDriver), file, sqliteExtensionPath());
        return plain + how.mid(5);
    }
    // Each row: "plain" (a connection string naming the driver and the file) or "dsn" (the data
    // source above), with what follows written after it.
    static void odbcSources()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("connection string without a timeout") << QStringLiteral("plain");
        QTest::newRow("connection string with a long timeout") << QStringLiteral("plain;Timeout=150000");
        QTest::newRow("timeout 0, which the driver takes for 1000 s") << QStringLiteral("plain;Timeout=0");
        QTest::newRow("data source by name") << QStringLiteral("dsn name");
        QTest::newRow("DSN= connection string") << QStringLiteral("dsn");
        // The driver ignores a keyword written with blanks: the data source's settings hold.
        QTest::newRow("blank before Timeout") << QStringLiteral("dsn; Timeout=100");
        QTest::newRow("blank after Timeout") << QStringLiteral("dsn;Timeout =100");
        QTest::newRow("blank before NoCreat") << QStringLiteral("dsn; NoCreat=1");
        QTest::newRow("password in braces") << QStringLiteral("dsn;PWD={a;Timeout=100}");
    }

    // The text the driver gets: every Timeout the driver would read gives way to the short wait of
    // one try, a keyword written with blanks stays (the driver passes over it), a value in braces
    // is kept as it stands, and a missing file is not created unless the text itself says so.
    void odbcConnectionTexts_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("toDriver");
        const QString ours = QStringLiteral("Timeout=%1;").arg(kOdbcDriverTimeoutMs);
        const QString both = ours + "NoCreat=1";
        QTest::newRow("bare name") << "VtLockTest"
                                   << "DSN=VtLockTest;" + both;
        QTest::newRow("long timeout") << "DRIVER=d;Timeout=150000;Database=f" << both + ";DRIVER=d;Database=f";
        QTest::newRow("short timeout") << "DRIVER=d;Timeout=1" << both + ";DRIVER=d";
        QTest::newRow("timeout 0") << "DSN=x;Timeout=0"
                                   << "DSN=x;" + both;
        QTest::newRow("lower case, twice") << "DSN=x;timeout=3;TIMEOUT=9;"
                                           << "DSN=x;" + both;
        QTest::newRow("blank before") << "DSN=x; Timeout=100"
                                      << "DSN=x;" + both + "; Timeout=100";
        QTest::newRow("blank after") << "DSN=x;Timeout =100"
                                     << "DSN=x;" + both + ";Timeout =100";
        QTest::newRow("braces") << "DSN=x;PWD={a;Timeout=100}"
                                << "DSN=x;" + both + ";PWD={a;Timeout=100}";
        QTest::newRow("doubled brace in braces") << "DRIVER={SQLite3};PWD={a}};Timeout=0;NoCreat=0}}}"
                                                 << both + ";DRIVER={SQLite3};PWD={a}};Timeout=0;NoCreat=0}}}";
        QTest::newRow("own NoCreat") << "DSN=x;NoCreat=0"
                                     << "DSN=x;" + ours + "NoCreat=0";
        QTest::newRow("NoCreat with a blank") << "DSN=x; NoCreat=0"
                                              << "DSN=x;" + both + "; NoCreat=0";
    }
    void odbcConnectionTexts()
    {
        QFETCH_GLOBAL(bool, odbc);
        if (odbc)
            QSKIP("once is enough");
        QFETCH(QString, given);
        QFETCH(QString, toDriver);
        QCOMPARE(odbcConnectionText(given), toDriver);
    }

    // An ODBC connection waits for another program's lock no longer than a file connection does,
    // whatever its data source asks of the driver, and gives up with the driver's cause.
    void odbcWaitsForALockNoLongerThanAFile_data() { odbcSources(); }
    void odbcWaitsForALockNoLongerThanAFile()
    {
        QFETCH_GLOBAL(bool, odbc);
        if (!odbc)
            QSKIP("ODBC kind only");
        QFETCH(QString, how);
        const QString path = odbcFile(how);
        Database::createFile(path)->execScript(QString::fromUtf8(kSchema));
        auto waiter = Database::openOdbc(odbcSource(how, path));
        auto holder = Database::openFile(path);
        holder->beginTrans();
        holder->exec("INSERT INTO tLog (Text) VALUES ('holder');");
        QString error;
        QElapsedTimer waited;
        waited.start();
        try {
            waiter->exec("INSERT INTO tLog (Text) VALUES ('waiter');");
        } catch (const DatabaseError& e) {
            error = e.text();
        }
        const qint64 gaveUpAfter = waited.elapsed();
        QVERIFY2(error.contains(QStringLiteral("database is locked")), qPrintable(error));
        QVERIFY2(gaveUpAfter >= 4500 && gaveUpAfter < 6500, qPrintable(QString::number(gaveUpAfter)));
        holder->commitTrans();
        waiter->exec("INSERT INTO tLog (Text) VALUES ('after the lock');");
        QCOMPARE(holder->scalar("SELECT Count(*) FROM tLog;").toInt(), 2);
    }

    // A data source whose file is missing is refused and leaves no empty file behind, even where
    // its settings would have the driver create one.
    void odbcMissingFileIsNotCreated_data() { odbcSources(); }
    void odbcMissingFileIsNotCreated()
    {
        QFETCH_GLOBAL(bool, odbc);
        if (!odbc)
            QSKIP("ODBC kind only");
        QFETCH(QString, how);
        const QString path = odbcFile(how);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, Database::openOdbc(odbcSource(how, path)));
        QVERIFY(!QFileInfo::exists(path));
    }

    void rowsAndValues()
    {
        auto db = fresh();
        QCOMPARE(db->exec("INSERT INTO [tDep] ([Name]) VALUES ('Отдел ''кадров''');"), 1);
        QCOMPARE(db->scalar(db->dialect().newIdQuery()).toInt(), 1);
        db->exec("INSERT INTO [tDep] ([Name]) VALUES (NULL);");
        const Rows rows = db->query("SELECT [DepID], [Name] FROM [tDep] ORDER BY [DepID];");
        QCOMPARE(rows.rowCount(), 2);
        QCOMPARE(rows.columnIndex("depid"), 0);
        QCOMPARE(rows.value(0, "Name").toString(), QStringLiteral("Отдел 'кадров'"));
        QVERIFY(rows.value(1, "Name").isNull());
        // The trigger of the script ran: the whole script was executed, not its first statement.
        QCOMPARE(db->scalar("SELECT Text FROM tLog WHERE LogID=1;").toString(), QStringLiteral("dep;Отдел 'кадров'"));
        QVERIFY(db->scalar("SELECT Name FROM tDep WHERE DepID=99;").isNull());
    }

    void boundBinary()
    {
        auto db = fresh();
        QByteArray picture(3000, '\0');
        for (int i = 0; i < picture.size(); ++i)
            picture[i] = char(i * 7);
        db->exec("INSERT INTO tDep (Name) VALUES ('x');");
        QCOMPARE(db->exec("UPDATE [tDep] SET [Photo]=? WHERE [DepID]=?;", {picture, 1}), 1);
        QCOMPARE(db->scalar("SELECT Photo FROM tDep WHERE DepID=1;").toByteArray(), picture);
    }

    void nestedTransactions()
    {
        auto db = fresh();
        QCOMPARE(db->beginTrans(), 1);
        db->exec("INSERT INTO tLog (Text) VALUES ('outer');");
        QCOMPARE(db->beginTrans(), 2);
        db->exec("INSERT INTO tLog (Text) VALUES ('inner rolled back');");
        db->rollbackTrans();
        QCOMPARE(db->beginTrans(), 2);
        db->exec("INSERT INTO tLog (Text) VALUES ('inner kept');");
        db->commitTrans();
        QCOMPARE(db->transLevel(), 1);
        db->commitTrans();
        QCOMPARE(db->transLevel(), 0);
        const Rows rows = db->query("SELECT Text FROM tLog ORDER BY LogID;");
        QCOMPARE(rows.rowCount(), 2);
        QCOMPARE(rows.value(1, 0).toString(), QStringLiteral("inner kept"));

        // Rolling back the outermost level drops everything of the transaction.
        db->beginTrans();
        db->exec("INSERT INTO tLog (Text) VALUES ('gone');");
        db->beginTrans();
        db->exec("INSERT INTO tLog (Text) VALUES ('gone too');");
        db->commitTrans();
        db->rollbackTrans();
        QCOMPARE(db->scalar("SELECT Count(*) FROM tLog;").toInt(), 2);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, db->commitTrans());
        db->rollbackTrans(); // nothing begun: nothing happens
    }

    void changesSeenByOtherConnection()
    {
        QFETCH_GLOBAL(bool, odbc);
        const QString path = newPath();
        auto db = makeDatabase(odbc, path, QString::fromUtf8(kSchema));
        auto other = Database::openFile(path);
        db->beginTrans();
        db->exec("INSERT INTO tLog (Text) VALUES ('a');");
        QCOMPARE(other->scalar("SELECT Count(*) FROM tLog;").toInt(), 0);
        db->commitTrans();
        QCOMPARE(other->scalar("SELECT Count(*) FROM tLog;").toInt(), 1);
    }

    void dialectOnConnection()
    {
        auto db = fresh();
        db->exec("INSERT INTO tDep (Name) VALUES ('Отдел');");
        db->exec("INSERT INTO tDep (Name) VALUES ('ёлка [1] 50%');");
        QCOMPARE(db->scalar("SELECT Count(*) FROM tDep WHERE Name='отдел';").toInt(), 1);
        QCOMPARE(db->scalar("SELECT Count(*) FROM tDep WHERE UCase(Name) LIKE UCase('ЁЛ%');").toInt(), 1);
        const QString literal = u'\'' + SqlDialect::likeLiteral("[1] 50%") + u'\'';
        QCOMPARE(db->scalar("SELECT DepID FROM tDep WHERE Name LIKE '%' || " + literal + ";").toInt(), 2);
        QCOMPARE(db->scalar("SELECT Len(Name) FROM tDep WHERE DepID=1;").toInt(), 5);
    }

    void cursorWalksRows()
    {
        auto db = fresh();
        for (int i = 1; i <= 5; ++i)
            db->exec(QStringLiteral("INSERT INTO tLog (Text) VALUES ('%1');").arg(i));
        auto cursor = db->openCursor("SELECT LogID, Text FROM tLog ORDER BY LogID;");
        QCOMPARE(cursor->columns(), (QStringList{"LogID", "Text"}));
        QVERIFY(cursor->next());
        QCOMPARE(cursor->int64(0), 1);
        // A write on the connection first takes the rest of the result into memory...
        db->exec("DELETE FROM tLog WHERE LogID > 2;");
        QVERIFY(cursor->next());
        QCOMPARE(cursor->text(1), QStringLiteral("2"));
        // ...so the reader still sees the result as it was when read.
        QCOMPARE(cursor->rowCount(), 5);
        int seen = 2;
        while (cursor->next())
            ++seen;
        QCOMPARE(seen, 5);
        QVERIFY(!cursor->onRow());
        QVERIFY(!cursor->next());
    }

    void cursorLetsGoOfTheFile()
    {
        QFETCH_GLOBAL(bool, odbc);
        const QString path = newPath();
        auto db = makeDatabase(odbc, path, QString::fromUtf8(kSchema));
        db->exec("INSERT INTO tLog (Text) VALUES ('a');");
        db->exec("INSERT INTO tLog (Text) VALUES ('b');");
        auto cursor = db->openCursor("SELECT Text FROM tLog;");
        QVERIFY(cursor->next());
        // Once the event loop runs, another program may write again.
        QCoreApplication::processEvents();
        auto other = Database::openFile(path);
        other->beginTrans();
        other->exec("INSERT INTO tLog (Text) VALUES ('c');");
        other->commitTrans();
        QCOMPARE(cursor->text(0), QStringLiteral("a"));
        QVERIFY(cursor->next());
        QVERIFY(!cursor->next());
        // Closing the connection keeps what a cursor had read.
        auto late = db->openCursor("SELECT Text FROM tLog ORDER BY LogID;");
        db->close();
        int rows = 0;
        while (late->next())
            ++rows;
        QCOMPARE(rows, 3);
    }

    // A text run again sees the data and the schema as they are now, takes its new values,
    // recovers from its own failure, and holds no lock between runs.
    void repeatedTexts()
    {
        QFETCH_GLOBAL(bool, odbc);
        const QString path = newPath();
        auto db = makeDatabase(odbc, path, QString::fromUtf8(kSchema));
        const QString all = QStringLiteral("SELECT * FROM tLog ORDER BY LogID;");
        QCOMPARE(db->query(all).rowCount(), 0);
        db->exec("INSERT INTO tLog (Text) VALUES ('a');");
        db->exec("INSERT INTO tLog (Text) VALUES ('b');");
        QCOMPARE(db->query(all).rowCount(), 2);
        QCOMPARE(db->query("SELECT Text FROM tLog WHERE LogID=?;", {1}).value(0, 0).toString(), QStringLiteral("a"));
        QCOMPARE(db->query("SELECT Text FROM tLog WHERE LogID=?;", {2}).value(0, 0).toString(), QStringLiteral("b"));

        db->exec("ALTER TABLE tLog ADD COLUMN Extra TEXT DEFAULT 'e';");
        const Rows widened = db->query(all);
        QCOMPARE(widened.columnCount(), 3);
        QCOMPARE(widened.value(1, "Extra").toString(), QStringLiteral("e"));
        QCOMPARE(widened.value(1, "Text").toString(), QStringLiteral("b"));

        const QString insert = QStringLiteral("INSERT INTO tDep (DepID, Name) VALUES (7, 'x');");
        db->exec(insert);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, db->exec(insert));
        db->exec("DELETE FROM tDep WHERE DepID=7;");
        QCOMPARE(db->exec(insert), 1);

        db->beginTrans();
        db->commitTrans();
        db->beginTrans();
        db->commitTrans();
        // Another program may take the whole file at once.
        auto other = Database::openFile(path);
        other->exec("BEGIN EXCLUSIVE;");
        other->exec("DELETE FROM tLog;");
        other->exec("COMMIT;");
        QCOMPARE(db->query(all).rowCount(), 0);
        db->close();
        QVERIFY(!db->isOpen());
        db = openAs(odbc, path);
        QCOMPARE(db->query(all).columnCount(), 3);
    }

    void longOrChains()
    {
        auto db = fresh();
        for (int i = 0; i < 20; ++i)
            db->exec("INSERT INTO tLog (Text) VALUES ('x');");
        QVector<int> ids;
        QStringList conditions;
        for (int i = 1; i <= 3000; ++i) {
            ids.append(i);
            conditions.append(QStringLiteral("[LogID]=%1").arg(i));
        }
        // The plain chain is too deep for SQLite...
        QVERIFY_THROWS_EXCEPTION(
            DatabaseError, db->scalar("SELECT Count(*) FROM tLog WHERE " + conditions.join(" OR ") + ";"));
        // ...the dialect's forms are not.
        QCOMPARE(
            db->scalar("SELECT Count(*) FROM tLog WHERE " + SqlDialect::idOrChain("LogID", ids) + ";").toInt(), 20);
        QCOMPARE(db->scalar("SELECT Count(*) FROM tLog WHERE " + SqlDialect::orChain(conditions) + ";").toInt(), 20);
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "test_database.moc"
