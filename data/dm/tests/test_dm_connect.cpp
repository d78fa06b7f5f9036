// Connecting the data module: the shipped database, each failure with its message box, the
// program left without a connection, and an ODBC data source.
#include "testsupport/DMFixture.h"

#include "foundation/message/RMessage.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <sqlite3.h>

using namespace dmtest;

// Connects the data module to databases prepared for each case and checks the connection state
// together with the message boxes shown. Most tests build their own Fixture, put a file in its
// folder, and create a TMessageScript before connecting, so that the boxes of that attempt are the
// ones counted. The ODBC tests are skipped where the SQLite driver is not installed. A failed
// attempt must leave the module disconnected, and usually shows exactly one box.
class TestDMConnect : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and data row, so settings changed by one do not
    // reach the next.
    void init() { SetDefaultParam(Param); }

    void shippedDatabaseConnects()
    {
        Fixture f;
        const QString file = f.make(QStringLiteral("vortelin.db"));
        TMessageScript script;
        QVERIFY(f.connectFile(file));
        QCOMPARE(script.count(), 0);
        // The name is given in capitals, so the lookup has to ignore case.
        QVERIFY(f.dm.TableExists(QStringLiteral("TACCOUNT")));
        QVERIFY(f.dm.TableExists(QStringLiteral("vDivision")));
        // The failure row for version 1.0 names this table as the place of its version; a 2.2
        // database must not have it.
        QVERIFY(!f.dm.TableExists(QStringLiteral("tInfo")));
        QCOMPARE(f.dm.RecCount(QStringLiteral("tUser")), 1);
        QCOMPARE(f.dm.SelectValue(
                         QStringLiteral("tParam"), QStringLiteral("ParamValue"), QStringLiteral("ParamID='Version'"))
                     .toString(),
            QStringLiteral("2.2"));
        QCOMPARE(f.dm.qUserList().value(0, QStringLiteral("Code")).toString(), QStringLiteral("Администратор"));
    }

    // The settings' default path names the program folder by its template.
    void programFolderTemplateInPath()
    {
        Fixture f;
        QDir(f.dir.path()).mkpath(QStringLiteral("Data"));
        f.make(QStringLiteral("Data/vortelin.db"));
        TMessageScript script;
        // Param.MSAccess is as init() left it, so the connection succeeds only if the default path
        // leads to Data/vortelin.db in the fixture's folder.
        f.dm.Connect(Param.MSAccess);
        QVERIFY(f.dm.IsConnected());
        QCOMPARE(script.count(), 0);
    }

    void failures_data()
    {
        // The kind selects how failures() prepares the file. In mainText, "%1" stands for the file
        // path, which is known only once the fixture exists, and detail is the start of the
        // expected text, not all of it.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("mainText");
        QTest::addColumn<QString>("detail");
        const QString fileDetail =
            QStringLiteral("Проверьте наличие файла базы данных по указанному пути и правильность задания пароля");
        QTest::newRow("missing file") << "missing"
                                      << "Ошибка при подключении к базе данных %1" << fileDetail;
        QTest::newRow("not a database") << "text"
                                        << "Ошибка при подключении к базе данных %1" << fileDetail;
        // A database file without any tables is reported as a failed connection here; through ODBC
        // the same content is reported as a wrong version.
        QTest::newRow("empty database") << "empty"
                                        << "Ошибка при подключении к базе данных %1" << fileDetail;
        QTest::newRow("version 2.1")
            << "2.1"
            << "Ошибка версии базы данных"
            << "Требуется БД версии 2.2; обнаружена БД версии 2.1.\nБаза данных не подключена.";
        QTest::newRow("version 1.0 in tInfo")
            << "1.0"
            << "Ошибка версии базы данных"
            << "Требуется БД версии 2.2; обнаружена БД версии 1.0.\nБаза данных не подключена.";
        // With no version row the found version is empty, which leaves the blank before the full
        // stop in the text.
        QTest::newRow("no version row")
            << "none"
            << "Ошибка версии базы данных"
            << "Требуется БД версии 2.2; обнаружена БД версии .\nБаза данных не подключена.";
        // The driver's cause follows the advice.
        QTest::newRow("locked by another program")
            << "locked"
            << "Ошибка при подключении к базе данных %1" << fileDetail + "\n\nОшибка: database is locked";
    }

    void failures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, mainText);
        QFETCH(QString, detail);
        Fixture f;
        const QString file = f.path(QStringLiteral("db.db"));
        // The kind "missing" matches no branch, so no file is made for it.
        if (kind == QLatin1String("text")) {
            QFile t(file);
            QVERIFY(t.open(QIODevice::WriteOnly));
            t.write("this is no database, only some text\n");
        } else if (kind == QLatin1String("empty")) {
            vt::Database::createFile(file);
        } else if (kind == QLatin1String("2.1")) {
            f.make(QStringLiteral("db.db"), {}, vt::DatabaseKind::Scheme2V21);
        } else if (kind == QLatin1String("1.0")) {
            f.make(QStringLiteral("db.db"), {}, vt::DatabaseKind::Scheme1V10);
        } else if (kind == QLatin1String("none")) {
            f.make(QStringLiteral("db.db"), {}, vt::DatabaseKind::Scheme2NoVersion);
        }
        // Declared outside the branch so that the lock lasts through the connection attempt. Being
        // declared after the fixture, it is also destroyed before it.
        std::unique_ptr<vt::Database> other;
        if (kind == QLatin1String("locked")) {
            f.make(QStringLiteral("db.db"));
            other = vt::Database::openFile(file);
            // The open exclusive transaction is what makes the attempt end in "database is
            // locked".
            other->exec(QStringLiteral("BEGIN EXCLUSIVE;"));
        }
        TMessageScript script;
        QVERIFY(!f.connectFile(file));
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().kind, int(mkError));
        // The version texts have no "%1", and calling arg() on them would only raise a Qt warning,
        // hence the test first.
        QCOMPARE(script.last().mainText, mainText.contains(QLatin1String("%1")) ? mainText.arg(file) : mainText);
        QVERIFY2(script.last().detailText.startsWith(detail), qPrintable(script.last().detailText));
        // The driver's cause belongs to failed connections. In the three version cases the
        // database was opened and read, so there is no cause to show.
        QCOMPARE(script.last().detailText.contains(QStringLiteral("Ошибка: ")),
            kind != QLatin1String("2.1") && kind != QLatin1String("1.0") && kind != QLatin1String("none"));
        QCOMPARE(script.last().buttonSet, mbsOK);
        if (kind == QLatin1String("missing"))
            QVERIFY(!QFile::exists(file)); // the attempt made no file
        // Without a connection the program goes on: ExecSQL does nothing.
        f.dm.ExecSQL(QStringLiteral("DELETE FROM tUser"), true);
        QVERIFY(!f.dm.IsConnected());
    }

    // A connection that worked is closed by a failing one: the program has one connection.
    void failedReconnectLeavesNoConnection()
    {
        Fixture f;
        QVERIFY(f.connectFile(f.make(QStringLiteral("good.db"))));
        TMessageScript script;
        QVERIFY(!f.connectFile(f.path(QStringLiteral("absent.db"))));
        // The table exists in good.db, so a "yes" here would mean that the old connection was
        // still in use.
        QVERIFY(!f.dm.TableExists(QStringLiteral("tUser")));
    }

    void lockedDatabase()
    {
        Fixture f;
        const QString file = f.make(QStringLiteral("locked.db"));
        sqlite3* other = nullptr;
        // The lock is taken through the SQLite library directly, so it does not depend on the
        // program's own database class.
        QCOMPARE(sqlite3_open(file.toUtf8().constData(), &other), SQLITE_OK);
        QCOMPARE(
            sqlite3_exec(other, "BEGIN EXCLUSIVE; UPDATE tUser SET FIO='x';", nullptr, nullptr, nullptr), SQLITE_OK);
        TMessageScript script;
        QVERIFY(!f.connectFile(file));
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().mainText, QStringLiteral("Ошибка при подключении к базе данных ") + file);
        // The lock has to be gone before the second attempt. The rollback also drops the changed
        // FIO, so the file is as it was made.
        sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        // The same file now connects, which shows that the lock alone was the reason and that the
        // failed attempt left nothing in the way.
        QVERIFY(f.connectFile(file));
    }

    // Type 1 (the old Jet driver setting) fails without a box.
    void typeOneFailsSilently()
    {
        Fixture f;
        TParamMSAccess s;
        s.ConnectionType = 1;
        // The file is missing as well, so if type 1 were handled like a file connection, a box
        // would appear and the count would not be 0.
        s.DatabasePath = f.path(QStringLiteral("absent.db"));
        TMessageScript script;
        f.dm.Connect(s);
        QVERIFY(!f.dm.IsConnected());
        QCOMPARE(script.count(), 0);
    }

    void odbcDataSource()
    {
        if (!QFile::exists(QString::fromLatin1(vt::testing::kOdbcDriver)))
            QSKIP("SQLite ODBC driver not installed");
        Fixture f;
        const QString file = f.make(QStringLiteral("odbc.db"));
        // A user data source of this test's own (unixODBC reads the user file named by ODBCINI).
        const QString iniPath = f.path(QStringLiteral("odbc.ini"));
        // Set before Connect, because the driver manager looks the source name up in this file
        // while connecting.
        qputenv("ODBCINI", iniPath.toLocal8Bit());
        QFile ini(iniPath);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // NoCreat=1 tells the driver not to make a missing database file, and LoadExt has it load
        // the program's SQLite extension into the connection.
        ini.write(QStringLiteral("[VortelinTest]\nDriver=%1\nDatabase=%2\nLoadExt=%3\nNoCreat=1\nTimeout=5000\n")
                      .arg(QString::fromLatin1(vt::testing::kOdbcDriver), file, vt::sqliteExtensionPath())
                      .toUtf8());
        // Closing writes out the buffered text; without it the driver manager could read an
        // incomplete file.
        ini.close();
        TParamMSAccess s;
        s.ConnectionType = 0;
        s.ODBCDataSource = QStringLiteral("VortelinTest");
        TMessageScript script;
        f.dm.Connect(s);
        QVERIFY2(f.dm.IsConnected(), qPrintable(script.count() ? script.last().text : QString()));
        QCOMPARE(script.count(), 0);
        // Shows that the connection went through the data source and did not open the file
        // directly.
        QCOMPARE(f.dm.Connection()->kind(), vt::Database::Kind::Odbc);
        QCOMPARE(f.dm.RecCount(QStringLiteral("tUser")), 1);

        // The module and the message script are reused: the first attempt left the count at 0, so
        // the one box below comes from this attempt, which also has to end the working connection.
        s.ODBCDataSource = QStringLiteral("NoSuchSource");
        f.dm.Connect(s);
        QVERIFY(!f.dm.IsConnected());
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().mainText, QStringLiteral("Ошибка при подключении"));
        QVERIFY(script.last().detailText.startsWith(
            QStringLiteral("Проверьте наличие источника данных NoSuchSource в ODBC\n\nОшибка: ")));
    }

    // An ODBC data source that holds no system database is told as a database of the wrong kind,
    // with the driver's words only as the detail; one whose file is missing is not created.
    void odbcSourceWithoutSystemDatabase_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("mainText");
        QTest::addColumn<QString>("detailStart");
        const QString wrongKind =
            QStringLiteral("Требуется БД версии 2.2; обнаружена БД версии .\nБаза данных не подключена.\n\nОшибка: ");
        QTest::newRow("empty database") << "empty" << "Ошибка версии базы данных" << wrongKind;
        QTest::newRow("another program's database") << "zandor" << "Ошибка версии базы данных" << wrongKind;
        // The connection string stands where a source name would, so the advice goes on with its
        // first word, "DRIVER=".
        QTest::newRow("missing file") << "missing"
                                      << "Ошибка при подключении"
                                      << "Проверьте наличие источника данных DRIVER=";
    }
    void odbcSourceWithoutSystemDatabase()
    {
        QFETCH(QString, kind);
        QFETCH(QString, mainText);
        QFETCH(QString, detailStart);
        if (!QFile::exists(QString::fromLatin1(vt::testing::kOdbcDriver)))
            QSKIP("SQLite ODBC driver not installed");
        Fixture f;
        const QString file = f.path(QStringLiteral("other.db"));
        if (kind == QLatin1String("empty"))
            vt::Database::createFile(file);
        else if (kind == QLatin1String("zandor"))
            f.make(QStringLiteral("other.db"), {}, vt::DatabaseKind::Zandor);
        TParamMSAccess s;
        s.ConnectionType = 0;
        // A full connection string in place of a source name needs no odbc.ini. It does not ask
        // for NoCreat, so the "missing" row checks that connecting prevents the new file by
        // itself.
        s.ODBCDataSource = QStringLiteral("DRIVER=%1;Database=%2;LoadExt=%3")
                               .arg(QString::fromLatin1(vt::testing::kOdbcDriver), file, vt::sqliteExtensionPath());
        TMessageScript script;
        f.dm.Connect(s);
        QVERIFY(!f.dm.IsConnected());
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().kind, int(mkError));
        QCOMPARE(script.last().mainText, mainText);
        QVERIFY2(script.last().detailText.startsWith(detailStart), qPrintable(script.last().detailText));
        // The expected start ends right before the variable part, so a longer text proves that
        // something follows it.
        QVERIFY2(script.last().detailText.size() > detailStart.size(), qPrintable(script.last().detailText));
        QCOMPARE(QFile::exists(file), kind != QLatin1String("missing"));
    }

    void helpers()
    {
        Fixture f;
        // The second post has a NULL name, which the checks below compare with a post that does
        // not exist.
        f.open(QStringLiteral("INSERT INTO tPost (PostID, ShortName) VALUES (1, 'Инженер'), (2, NULL);"));
        QCOMPARE(f.dm.RecCountWhere(QStringLiteral("tPost"), QStringLiteral("PostID>1")), 1);
        // A NULL field and a missing row both come back as an invalid value, so a caller cannot
        // tell them apart by the result.
        QVERIFY(!f.dm.SelectValue(QStringLiteral("tPost"), QStringLiteral("ShortName"), QStringLiteral("PostID=2"))
                     .isValid());
        QVERIFY(!f.dm.SelectValue(QStringLiteral("tPost"), QStringLiteral("ShortName"), QStringLiteral("PostID=9"))
                     .isValid());
        // The value goes in as an SQL literal: the caller supplies the quotes and doubles the
        // inner one, and "O'Brien" is what gets stored.
        f.dm.SetFieldValue(QStringLiteral("tPost"), QStringLiteral("FullName"), QStringLiteral("'O''Brien'"),
            QStringLiteral("PostID=1"));
        // The select helpers return their rows through DS(), and each new select replaces what the
        // previous one left there.
        f.dm.SelectByID(QStringLiteral("tPost"), QStringLiteral("PostID"), 1);
        QCOMPARE(f.dm.DS().value(0, QStringLiteral("FullName")).toString(), QStringLiteral("O'Brien"));
        f.dm.ExecSQL(QStringLiteral("SELECT ShortName FROM tPost ORDER BY PostID"), false);
        QCOMPARE(f.dm.DS().rowCount(), 2);
        // SQLite's own LIKE ignores case for ASCII letters only, so matching "Инженер" by a
        // lower-case Cyrillic pattern depends on the connection having a wider LIKE.
        f.dm.SelectWhere(QStringLiteral("tPost"), QStringLiteral("ShortName LIKE 'инж%'"));
        QCOMPARE(f.dm.DS().rowCount(), 1);
    }
};

QTEST_MAIN(TestDMConnect)
#include "test_dm_connect.moc"
