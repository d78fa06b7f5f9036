/*
 * Runs TGroundwell against real database files in a temporary folder and checks what a user would
 * see and what stays on disk. A typical test builds and fills a database, connects, queues the
 * answer to the confirmation, runs the initialisation, and then compares the protocol, the saved
 * log, the recorded boxes and the table contents. The clock and the program folder are fixed by
 * setup, which makes log names predictable. The database is usually disconnected before TestDb
 * opens the same file to inspect the result.
 */
#include "testsupport/GroundwellFixtures.h"

#include "groundwell/init/Groundwell.h"
#include "foundation/message/RMessage.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Read-only for this process even when it runs as root; false when the system cannot do that.
bool makeReadOnly(const QString& path)
{
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    QFile probe(path);
    // The attempt to open is the real test. Root ignores permission bits, so reading the
    // permissions back would prove nothing.
    if (!probe.open(QIODevice::ReadWrite))
        return true;
    probe.close();
    // The immutable attribute stops root as well, where the file system supports it and the
    // process may set it. The exit code is not looked at, because the second attempt to open shows
    // whether it worked.
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path});
    return !probe.open(QIODevice::ReadWrite);
}

// The immutable attribute has to go first, since the system refuses to change the permissions of a
// file that carries it. Afterwards the file can be opened for writing again and removed with the
// temporary folder.
void undoReadOnly(const QString& path)
{
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

// One object serves the whole test run, so m_dir is shared by all tests and each database needs a
// file name of its own. Qt Test calls the private slots: init before each test and each data row,
// and a slot ending in _data to supply the rows of its namesake. The helpers in the plain private
// section are not picked up as tests.
class TestGroundwell : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TMessageScript> m_boxes;
    QString m_programDir;

    QString dbPath(const QString& name) { return m_dir.filePath(name); }

    // Has to come before a run: the log is saved in this folder, and its name is made from the
    // clock's time.
    void setup(TGroundwell& gw)
    {
        gw.SetProgramFolder(m_programDir);
        gw.SetClock([] { return expect::kClock; });
    }

    // The folder outlives a single test. A log left over from the previous one would break the
    // comparisons of the log list and, with the fixed clock, push the next log to a name with a
    // suffix.
    void cleanProgramDir()
    {
        for (const QString& f : expect::logFiles(m_programDir))
            QFile::remove(QDir(m_programDir).filePath(f));
    }

private slots:
    void init()
    {
        // When a check fails in init, Qt Test does not go on to the test function itself.
        QVERIFY(m_dir.isValid());
        m_programDir = m_dir.filePath(QStringLiteral("program"));
        QDir().mkpath(m_programDir);
        cleanProgramDir();
        // Resetting first destroys the old script before the new one is constructed. The
        // assignment alone would build the new one while the old still existed and destroy the old
        // one last.
        m_boxes.reset();
        m_boxes = std::make_unique<TMessageScript>();
    }

    // Both versions select the same scheme, so one set of expectations covers them and just the
    // version text varies.
    void scheme2FilledDatabase_data()
    {
        QTest::addColumn<QString>("version");
        QTest::newRow("2.0") << QStringLiteral("2.0");
        QTest::newRow("2.1") << QStringLiteral("2.1");
    }

    // The complete successful run over a filled scheme 2 database, checked from the protocol down
    // to single columns and the next identifiers.
    void scheme2FilledDatabase()
    {
        QFETCH(QString, version);
        const QString path = fixtures::makeScheme2(dbPath("s2-" + version + ".db"), version);
        expect::fill(path, fixtures::scheme2Tables());
        // Taken before the run. The divisions are needed for the first count line; tImportState
        // and tDocDataSort are not in the scheme's table list, so their rows must survive.
        int divisions = 0, importStates = 0, sorts = 0;
        {
            // The inner block ends the life of this connection before TGroundwell opens the file.
            TestDb db(path);
            divisions = db.count("tDivision");
            importStates = db.count("tImportState");
            sorts = db.count("tDocDataSort");
        }
        // With empty tables the later comparisons would be 0 against 0 and would not show that the
        // rows were kept.
        QVERIFY(importStates > 0 && sorts > 0);

        TGroundwell gw;
        setup(gw);
        QVERIFY(gw.ConnectDatabase(path, QString()));
        QCOMPARE(gw.DatabaseVersion(), version);
        QCOMPARE(gw.DatabaseVersionDate(), QStringLiteral("20.11.2010"));
        gw.ShowTableCounts();
        QCOMPARE(gw.TableCounts().size(), 23);
        QCOMPARE(gw.TableCounts().first(), QStringLiteral("Подразделения --- [ %1 ]").arg(divisions));

        // The answer is queued beforehand because the run asks its question and takes the reply
        // within the call below.
        m_boxes->answer(mrYes);
        gw.RunInitialisation();
        QVERIFY2(!gw.HasErrors(), qPrintable(gw.Protocol().join('\n')));
        QCOMPARE(gw.Protocol(), expect::expectedProtocol(version, path, false));

        // Saved next to the program under its time-stamped name, exactly the lines shown.
        const QString log = QDir(m_programDir).filePath(expect::kLogName);
        QCOMPARE(gw.ProtocolFileName(), log);
        QCOMPARE(expect::fileLines(log), gw.Protocol());
        QCOMPARE(expect::logFiles(m_programDir), QStringList{expect::kLogName});
        // No compacted copy is left beside the database.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("s2-") + version + QStringLiteral("-*")}), QStringList());

        QVERIFY(gw.IsConnected());
        // ShowTableCounts is not called again, so these lines show that the run itself renewed the
        // counts. Positions 13 and 15 follow the scheme 2 table order, counted from zero.
        QCOMPARE(gw.TableCounts().size(), 23);
        QCOMPARE(gw.TableCounts().at(15), QStringLiteral("Шаблоны документов --- [ 7 ]"));
        QCOMPARE(gw.TableCounts().at(13), QStringLiteral("Ответственные лица --- [ 3 ]"));
        QCOMPARE(gw.TableCounts().last(), QStringLiteral("Пользователи --- [ 1 ]"));
        gw.DisconnectDatabase();

        TestDb db(path);
        for (const fixtures::KeyedTable& t : fixtures::scheme2Tables()) {
            const QString table = QString::fromLatin1(t.table);
            // A cleared table stays empty unless the run writes starting rows into it: seven
            // templates, three persons and one user.
            const int expected = table == "tDocTemplate" ? 7 : table == "tPerson" ? 3 : table == "tUser" ? 1 : 0;
            QCOMPARE(db.count(table), expected);
        }
        QCOMPARE(db.count("tImportState"), importStates);
        QCOMPARE(db.count("tDocDataSort"), sorts);

        // The user table was emptied and its counter seeded with 100, so the administrator becomes
        // 101.
        QCOMPARE(db.scalar("SELECT UserID FROM tUser WHERE Code='Администратор'").toInt(), 101);
        QCOMPARE(db.scalar("SELECT UserTypeID FROM tUser").toInt(), 10);
        // COALESCE lets both Null and an empty text pass as no password.
        QVERIFY(db.scalar("SELECT COALESCE(Password, '') FROM tUser").toString().isEmpty());

        // The sorted subquery feeds the rows in identifier order, so the joined text shows both
        // the numbering and the insertion order.
        QCOMPARE(db.scalar("SELECT group_concat(DocTemplateID || ':' || Code, ' ') FROM "
                           "(SELECT * FROM tDocTemplate ORDER BY DocTemplateID)")
                     .toString(),
            QStringLiteral("101:Д10 102:Д20 103:Д30 104:Д31 105:Д40 106:Д41 107:Сп10"));
        // One text covers the whole row, and a Null in a joined column would make all of it Null.
        // DocNameFormat alone is wrapped, so a Null there would show as <null>; the expected text
        // ends in "||", meaning that it and Description are empty texts. In the flags, 110 reads
        // as in the list, main, and not in the password list.
        QCOMPARE(
            db.scalar("SELECT DocTypeID || '|' || Priority || '|' || Name || '|' || NameDescription || '|' || "
                      "IncludeInList || IsMain || IncludeInPassGenerateList || '|' || LastNumber || '|' || "
                      "LastNumberFull || '|' || LastDateTime || '|' || FileTemplate || '|' || FileNameFormat || '|' || "
                      "DocNumberFormat || '|' || MainDataType || '/' || FileDataType || '/' || DocDataType || '/' || "
                      "GroupDataType || '/' || SubGroupDataType || '/' || TableDataType || '|' || FileDataSort || "
                      "DocDataSort || GroupDataSort || SubGroupDataSort || TableDataSort || '|' || DocColumnCount || "
                      "'|' || DocBreak || '|' || Description || '|' || COALESCE(DocNameFormat, '<null>') "
                      "FROM tDocTemplate WHERE DocTemplateID=103")
                .toString(),
            QStringLiteral("20|3|Таблица доступа пользователей к информационному ресурсу|Общая таблица|110|0||0.0|"
                           "AccessTableResourceMain.xlt|<Год>-<Месяц>\\AccessTableResource_<Дата/Время>|"
                           "<КодРес>/<ПорНомДок>|80/60/60/20/0/80|00000|1|1||"));
        // The expected text reads as 2 columns, 0 for no break, then the template file name.
        QCOMPARE(db.scalar("SELECT DocColumnCount || DocBreak || FileTemplate FROM tDocTemplate WHERE Code='Д10'")
                     .toString(),
            QStringLiteral("20PassCard.xlt"));
        QCOMPARE(db.scalar("SELECT IsMain || IncludeInPassGenerateList FROM tDocTemplate WHERE Code='Сп10'").toString(),
            QStringLiteral("00"));

        // The run ":0:::" stands for DivisionID 0 followed by an empty FIO and an empty Post.
        QCOMPARE(db.scalar("SELECT group_concat(PersonID || ':' || DataTemplate || ':' || DivisionID || ':' || FIO || "
                           "':' || Post || ':' || Description, '; ') FROM (SELECT * FROM tPerson ORDER BY PersonID)")
                     .toString(),
            QStringLiteral("101:РукОрг:0:::Руководитель организации; "
                           "102:РукЗащ:0:::Руководитель подразделения по защите информации; "
                           "103:АдминЗащ:0:::Администратор защиты информации в организации"));

        // The organisation's values and the archive date are emptied, while Version and
        // VersionDate keep what they held before the run. Losing the version would make the next
        // connection read the database as 1.0.
        QCOMPARE(db.scalar("SELECT group_concat(ParamID || '=' || ParamValue, ';') FROM (SELECT * FROM tParam "
                           "WHERE ParamID IN ('ArchiveDate', 'OrgAddress', 'OrgCode', 'OrgCodeEx', 'OrgName', "
                           "'Version', 'VersionDate') ORDER BY ParamID)")
                     .toString(),
            QStringLiteral("ArchiveDate=;OrgAddress=;OrgCode=;OrgCodeEx=;OrgName=;Version=") + version
                + QStringLiteral(";VersionDate=20.11.2010"));

        // The next rows get the identifiers after the seeds.
        QCOMPARE(db.nextId("tDivision", "DivisionID"), 101);
        QCOMPARE(db.nextId("tAccount", "AccountID"), 10001);
        QCOMPARE(db.nextId("tKey", "KeyID"), 1001);
        QCOMPARE(db.nextId("tEmployer", "EmployerID"), 101);
        QCOMPARE(db.nextId("tImportPass", "ImportPassID"), 1001);
        QCOMPARE(db.nextId("tAccountHistory", "AccountHistoryID"), 10001);
        QCOMPARE(db.nextId("tDoc", "DocID"), 10001);
        // One further than the seed suggests, because the administrator already took 101.
        QCOMPARE(db.nextId("tUser", "UserID"), 102);
    }

    // The column "stored" goes to the fixture and "version" is what the program must report. A
    // null and an empty text both have to read as 1.0.
    void scheme1Database_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("version");
        QTest::newRow("1.0") << QStringLiteral("1.0") << QStringLiteral("1.0");
        QTest::newRow("1.1") << QStringLiteral("1.1") << QStringLiteral("1.1");
        QTest::newRow("no version") << QString() << QStringLiteral("1.0");
        QTest::newRow("empty version") << QStringLiteral("") << QStringLiteral("1.0");
    }

    // The same full run for scheme 1, where the document counters and the organisation's
    // parameters are reset in place instead of being cleared and inserted.
    void scheme1Database()
    {
        QFETCH(QString, stored);
        QFETCH(QString, version);
        const QString path = fixtures::makeScheme1(dbPath("s1-" + QString(QTest::currentDataTag()) + ".db"), stored);
        expect::fill(path, fixtures::scheme1Tables());
        // The temporary TestDb is destroyed at the end of this statement, before TGroundwell
        // connects.
        const int resources = TestDb(path).count("tResource");

        TGroundwell gw;
        setup(gw);
        QVERIFY(gw.ConnectDatabase(path, QString()));
        QCOMPARE(gw.DatabaseVersion(), version);
        QCOMPARE(gw.DatabaseVersionDate(), QStringLiteral("01.09.2008"));
        gw.ShowTableCounts();
        QCOMPARE(gw.TableCounts().size(), 13);
        // This is the one table whose count caption differs: the clearing line calls it
        // "Защищаемые ресурсы", the count line "Ресурсы".
        QCOMPARE(gw.TableCounts().at(3), QStringLiteral("Ресурсы --- [ %1 ]").arg(resources));

        m_boxes->answer(mrYes);
        gw.RunInitialisation();
        QCOMPARE(gw.Protocol(), expect::expectedProtocol(version, path, true));
        QCOMPARE(expect::fileLines(QDir(m_programDir).filePath(expect::kLogName)), gw.Protocol());
        gw.DisconnectDatabase();

        TestDb db(path);
        for (const fixtures::KeyedTable& t : fixtures::scheme1Tables())
            QCOMPARE(db.count(t.table), QString(t.table) == "tUser" ? 1 : 0);
        // Right is an SQL keyword, hence the brackets. The expected text ends in two bars because
        // Password and FIO are empty.
        QCOMPARE(db.scalar("SELECT UserID || '|' || Code || '|' || [Right] || '|' || Password || '|' || FIO FROM tUser")
                     .toString(),
            QStringLiteral("101|Администратор|1||"));
        // The rows of tDocType must still be there. On an emptied table the next check would find
        // no offending row and pass for the wrong reason.
        QVERIFY(db.count("tDocType") > 0);
        QCOMPARE(
            db.scalar("SELECT COUNT(*) FROM tDocType WHERE LastNumber<>0 OR LastDate<>0 OR Description<>''").toInt(),
            0);
        QCOMPARE(db.scalar("SELECT OrgName || OrgNameRP || OrgAddress || OrgMainFIO || OrgMainPost || OrgCode || "
                           "OrgCodeEx || OrgProtectMainFIO || OrgProtectMainPost || OrgProtectAdminFIO || "
                           "OrgProtectAdminPost FROM tParam")
                     .toString(),
            QString());
        // The date and the file name are reset, but VersionDate stays as it was read on
        // connecting.
        QCOMPARE(db.scalar("SELECT DateTime || '|' || FileName || '|' || VersionDate FROM tInfo").toString(),
            QStringLiteral("0.0||01.09.2008"));
        // Scheme 1 seeds the employees with 1000, so 1001 follows here where scheme 2 gives 101.
        QCOMPARE(db.nextId("tEmployer", "EmployerID"), 1001);
        QCOMPARE(db.nextId("tDivision", "DivisionID"), 101);
        QCOMPARE(db.nextId("tAccount", "AccountID"), 10001);
        QCOMPARE(db.nextId("tKey", "KeyID"), 1001);
    }

    // The version comes from tInfo when the database has one, else from tParam; none reads as "1.0".
    void versionRead_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("date");
        QTest::addColumn<int>("countLines");
        QTest::newRow("scheme 1, 1.1") << int(vt::DatabaseKind::Scheme1V11) << "1.1"
                                       << "15.03.2009" << 13;
        QTest::newRow("scheme 1, no row") << int(vt::DatabaseKind::Scheme1NoVersion) << "1.0"
                                          << "" << 13;
        QTest::newRow("scheme 2, 2.0") << int(vt::DatabaseKind::Scheme2V20) << "2.0"
                                       << "10.06.2010" << 23;
        // A missing version reads as 1.0, so the 13 tables of scheme 1 are counted even though the
        // file has scheme 2. That works because those 13 names also occur in the scheme 2 list.
        QTest::newRow("scheme 2, no row") << int(vt::DatabaseKind::Scheme2NoVersion) << "1.0"
                                          << "" << 13;
        // Version 2.2 belongs to neither scheme, so it is read and shown but gives no count lines.
        QTest::newRow("shipped 2.2") << int(vt::DatabaseKind::Shipped) << "2.2"
                                     << "18.02.2011" << 0;
    }

    void versionRead()
    {
        QFETCH(int, kind);
        QFETCH(QString, version);
        QFETCH(QString, date);
        QFETCH(int, countLines);
        const QString path = dbPath(QStringLiteral("version-%1.db").arg(QTest::currentDataTag()));
        vt::makeFixtureDatabase(vt::DatabaseKind(kind), path);
        TGroundwell gw;
        setup(gw);
        QVERIFY(gw.ConnectDatabase(path, QString()));
        QCOMPARE(gw.DatabaseVersion(), version);
        QCOMPARE(gw.DatabaseVersionDate(), date);
        gw.ShowTableCounts();
        QCOMPARE(gw.TableCounts().size(), countLines);
        // Connecting and counting stay silent, even for a version that a run would refuse.
        QCOMPARE(m_boxes->count(), 0);
    }

    void refusedVersion_data()
    {
        QTest::addColumn<QString>("version");
        QTest::newRow("main program") << QStringLiteral("2.2");
        QTest::newRow("unknown") << QStringLiteral("3.0");
        QTest::newRow("text") << QStringLiteral("новая");
    }

    // An unsupported version still connects, but the run must end with a saved protocol and an
    // untouched database.
    void refusedVersion()
    {
        QFETCH(QString, version);
        const QString path =
            fixtures::makeScheme2(dbPath("refused-" + QString(QTest::currentDataTag()) + ".db"), version);
        expect::fill(path, fixtures::scheme2Tables());
        const int divisions = TestDb(path).count("tDivision");

        TGroundwell gw;
        setup(gw);
        QVERIFY(gw.ConnectDatabase(path, QString()));
        QCOMPARE(gw.DatabaseVersion(), version);
        gw.ShowTableCounts();
        QCOMPARE(gw.TableCounts(), QStringList());

        // Drops the boxes recorded so far, so that the check below sees just those of the run.
        m_boxes->clear();
        gw.RunInitialisation();
        // Nothing would be deleted, so nothing is asked.
        QCOMPARE(expect::boxes(*m_boxes), QStringList());
        QVERIFY(gw.HasErrors());
        const QStringList expected = {"===== База данных =====", "", "База данных подключена",
            "Версия базы данных: " + version, "Файл базы данных: " + path, "", "", ">>> Неверная версия базы данных",
            "", "", "Процесс инициализации БД завершился с ошибками", "", ""};
        QCOMPARE(gw.Protocol(), expected);
        QCOMPARE(expect::fileLines(QDir(m_programDir).filePath(expect::kLogName)), expected);
        gw.DisconnectDatabase();
        TestDb db(path);
        QCOMPARE(db.count("tDivision"), divisions);
        // The organisation's name is still filled, so the parameter reset of the last stage did
        // not happen either.
        QCOMPARE(db.scalar("SELECT ParamValue FROM tParam WHERE ParamID='OrgName'").toString().isEmpty(), false);
    }

    // A database whose tables do not all belong to the scheme its version names is refused
    // before the question and before any change.
    void missingTablesRefuseTheRun_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("dropped");
        QTest::addColumn<QString>("missing");
        // Without a version row this scheme 2 file counts as 1.0. Scheme 1 also requires tDocType
        // and tInfo, which it lacks, and this mismatch is what stops the run.
        QTest::newRow("scheme 2 without version row") << QString() << QString() << QStringLiteral("tDocType, tInfo");
        QTest::newRow("2.1 without a table")
            << QStringLiteral("2.1") << QStringLiteral("tImportSchemePass") << QStringLiteral("tImportSchemePass");
    }

    void missingTablesRefuseTheRun()
    {
        QFETCH(QString, version);
        QFETCH(QString, dropped);
        QFETCH(QString, missing);
        const QString path = dbPath("missing-" + QString(QTest::currentDataTag()).replace(' ', '-') + ".db");
        if (version.isEmpty()) {
            vt::makeFixtureDatabase(vt::DatabaseKind::Scheme2NoVersion, path);
        } else {
            fixtures::makeScheme2(path, version);
        }
        expect::fill(path, fixtures::scheme2Tables());
        // A dropped table can no longer be counted, so it is left out of the comparison before and
        // after. In the first data row nothing is dropped and the full list is kept.
        QVector<fixtures::KeyedTable> kept;
        for (const fixtures::KeyedTable& t : fixtures::scheme2Tables())
            if (QString::fromLatin1(t.table) != dropped)
                kept << t;
        if (!dropped.isEmpty())
            TestDb(path).exec(QStringLiteral("DROP TABLE ") + dropped);
        const QVector<int> before = fixtures::counts(path, kept);
        QVERIFY(before.at(kept.size() - 1) > 0); // the users, which a wrong scheme would lose first

        TGroundwell gw;
        setup(gw);
        QVERIFY(gw.ConnectDatabase(path, QString()));
        m_boxes->clear();
        gw.RunInitialisation();
        QCOMPARE(expect::boxes(*m_boxes), QStringList());
        QVERIFY(gw.HasErrors());
        const QStringList p = gw.Protocol();
        const int refused = p.indexOf(">>> Неверная версия базы данных");
        // Greater than zero also rules out -1, the result when the line is not found, before the
        // index is used below.
        QVERIFY(refused > 0);
        QCOMPARE(p.at(refused + 1), ">>> В базе данных нет таблиц: " + missing);
        // No stage headline may appear, which shows that the refusal came before the clearing
        // began.
        QVERIFY(p.filter("Этап").isEmpty());
        QCOMPARE(p.mid(refused + 2), (QStringList{"", "", "Процесс инициализации БД завершился с ошибками", "", ""}));
        QCOMPARE(expect::fileLines(QDir(m_programDir).filePath(expect::kLogName)), p);
        gw.DisconnectDatabase();
        QCOMPARE(fixtures::counts(path, kept), before);
    }

    // A second run within the same second keeps the first run's protocol.
    void protocolsOfTheSameSecond()
    {
        const QString path = fixtures::makeScheme2(dbPath("twice.db"), "2.2");
        TGroundwell gw;
        setup(gw);
        QVERIFY(gw.ConnectDatabase(path, QString()));
        m_boxes->answer({mrYes, mrYes});
        gw.RunInitialisation();
        gw.RunInitialisation();
        const QString second = QStringLiteral("Groundwell_2024-03-05-14-07-09_1.log");
        QCOMPARE(gw.ProtocolFileName(), QDir(m_programDir).filePath(second));
        QCOMPARE(expect::logFiles(m_programDir), (QStringList{expect::kLogName, second}));
        // Both are their owner's only.
        for (const QString& name : expect::logFiles(m_programDir))
            QCOMPARE(QFileInfo(QDir(m_programDir).filePath(name)).permissions()
                    & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                QFile::Permissions());
    }

    // Answering no must leave no trace: no protocol, no log, and a database file that is identical
    // byte for byte.
    void cancelledConfirmationWritesNothing()
    {
        const QString path = fixtures::makeScheme2(dbPath("cancel.db"), "2.1");
        expect::fill(path, fixtures::scheme2Tables());
        const QByteArray before = [&] {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();

        TGroundwell gw;
        setup(gw);
        QVERIFY(gw.ConnectDatabase(path, QString()));
        m_boxes->clear();
        m_boxes->answer(mrNo);
        gw.RunInitialisation();
        // A recorded box consists of its kind, a bar and the text, with $$ between the main text
        // and the detail. Kind 0 is a warning.
        QCOMPARE(expect::boxes(*m_boxes),
            QStringList{"0|Внимание !!! Все данные из БД Vortelin будут удалены.$$Выполнить инициализацию БД?"});
        QCOMPARE(gw.Protocol(), QStringList());
        QCOMPARE(expect::logFiles(m_programDir), QStringList());
        QVERIFY(gw.IsConnected());
        // The file is read back after disconnecting, so anything written on closing would be
        // noticed as well.
        gw.DisconnectDatabase();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    // Both calls must refuse with a box of their own, kind 2 for information and kind 1 for an
    // error, and leave no log behind.
    void runWithoutConnection()
    {
        TGroundwell gw;
        setup(gw);
        gw.RunInitialisation();
        QCOMPARE(expect::boxes(*m_boxes), QStringList{"2|Необходимо выполнить подключение к БД"});
        gw.ShowTableCounts();
        QCOMPARE(expect::boxes(*m_boxes).last(), QStringLiteral("1|База данных получателя не подключена"));
        QCOMPARE(expect::logFiles(m_programDir), QStringList());
    }

    void connectRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // null: no file at all
        QTest::addColumn<QString>("box");
        const QString notFound = QStringLiteral("1|Файл не найден$$Проверьте правильность задания пути файла.");
        QTest::newRow("empty name") << QString() << QByteArray() << "0|Необходимо ввести имя файла базы данных";
        QTest::newRow("blank name") << QStringLiteral("   ") << QByteArray()
                                    << "0|Необходимо ввести имя файла базы данных";
        QTest::newRow("missing file") << QStringLiteral("missing.db") << QByteArray() << notFound;
        // This is the program folder created by init: the path exists but is not a file, and it
        // gets the same box as a missing one.
        QTest::newRow("folder") << QStringLiteral("program") << QByteArray() << notFound;
        // The line takes 34 bytes in UTF-8, so 300 copies make 10200 bytes. The file is long
        // enough that its content, not its length, must cause the refusal.
        QTest::newRow("text file") << QStringLiteral("notes.db") << QByteArray("Это не база данных\n").repeated(300)
                                   << "1|Ошибка подключения к базе данных";
        // QByteArray("") is empty but not null, so the file is created with no bytes. SQLite by
        // itself accepts such a file as a new database, so the refusal needs a check beyond
        // opening it.
        QTest::newRow("zero bytes") << QStringLiteral("zero.db") << QByteArray("")
                                    << "1|Ошибка подключения к базе данных";
    }

    void connectRefused()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, box);
        // A blank name is passed on as it is. Through dbPath an empty one would turn into the path
        // of the temporary folder and test another case.
        const QString path = name.trimmed().isEmpty() ? name : dbPath(name);
        if (!content.isNull()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        TGroundwell gw;
        setup(gw);
        QVERIFY(!gw.ConnectDatabase(path, QString()));
        QVERIFY(!gw.IsConnected());
        QCOMPARE(expect::boxes(*m_boxes).size(), 1);
        // Just the beginning is compared, which leaves room for an error detail after the fixed
        // text.
        QVERIFY2(expect::boxes(*m_boxes).first().startsWith(box), qPrintable(expect::boxes(*m_boxes).first()));
        if (content.isNull()) {
            // The folder case is left out because that path does exist.
            if (!name.trimmed().isEmpty() && name != QLatin1String("program"))
                QVERIFY(!QFileInfo::exists(path)); // never created
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), content);
        }
        // After a refused connection the object must behave as if none had been tried.
        gw.RunInitialisation();
        QCOMPARE(expect::boxes(*m_boxes).last(), QStringLiteral("2|Необходимо выполнить подключение к БД"));
    }

    void readOnlyFileStopsBeforeAnyChange()
    {
        const QString path = fixtures::makeScheme2(dbPath("readonly.db"), "2.1");
        expect::fill(path, fixtures::scheme2Tables());
        const QVector<int> before = fixtures::counts(path, fixtures::scheme2Tables());
        if (!makeReadOnly(path))
            QSKIP("this system cannot make a file read-only for the test");
        TGroundwell gw;
        setup(gw);
        // The result is kept in a variable instead of being checked at once. A failing QVERIFY
        // returns from the function, and the file would then stay read-only.
        const bool connected = gw.ConnectDatabase(path, QString());
        if (connected) {
            m_boxes->answer(mrYes);
            gw.RunInitialisation();
            gw.DisconnectDatabase();
        }
        undoReadOnly(path);
        QVERIFY(connected);
        const QStringList p = gw.Protocol();
        const int stage = p.indexOf("===== Этап 1. Очистка таблиц БД =====");
        QVERIFY(stage > 0);
        QCOMPARE(p.at(stage + 1), QString());
        // The error follows the headline and the blank line directly, so no table was reported as
        // cleared before the first write failed.
        QVERIFY2(p.at(stage + 2).startsWith(">>> Ошибка : [ ") && p.at(stage + 2).endsWith(" ]"),
            qPrintable(p.at(stage + 2)));
        QCOMPARE(p.mid(stage + 3), (QStringList{"", "", "Процесс инициализации БД завершился с ошибками", "", ""}));
        QCOMPARE(expect::fileLines(QDir(m_programDir).filePath(expect::kLogName)), p);
        QCOMPARE(fixtures::counts(path, fixtures::scheme2Tables()), before);
    }

    // A statement failing halfway through the clearing: the protocol names exactly the tables emptied.
    void failureInsideClearingIsReported()
    {
        const QString path = fixtures::makeScheme2(dbPath("broken.db"), "2.0");
        expect::fill(path, fixtures::scheme2Tables());
        QVector<int> expected = fixtures::counts(path, fixtures::scheme2Tables());
        // Five tables come before tKey in the clearing order, and they are expected to be empty.
        // The others keep their counts.
        std::fill(expected.begin(), expected.begin() + 5, 0);
        {
            TestDb db(path);
            // The trigger fires per deleted row, so it stops the clearing just because tKey was
            // filled above. ABORT undoes the failing statement and passes its text on as the
            // database error.
            db.exec("CREATE TRIGGER keepKeys BEFORE DELETE ON tKey BEGIN SELECT RAISE(ABORT, 'ключи защищены'); END");
        }
        TGroundwell gw;
        setup(gw);
        QVERIFY(gw.ConnectDatabase(path, QString()));
        m_boxes->answer(mrYes);
        gw.RunInitialisation();
        QVERIFY(gw.HasErrors());
        const QStringList p = gw.Protocol();
        const int stage = p.indexOf("===== Этап 1. Очистка таблиц БД =====");
        // The five lines at stage + 2 to stage + 6 name the emptied tables, so the error has to
        // stand at stage + 7.
        QCOMPARE(p.mid(stage + 2, 5),
            (QStringList{"Таблица \"Подразделения\" очищена", "Таблица \"Отделы\" очищена",
                "Таблица \"Сотрудники\" очищена", "Таблица \"Ресурсы\" очищена",
                "Таблица \"Уровни доступа\" очищена"}));
        QVERIFY2(p.at(stage + 7).startsWith(">>> Ошибка : [ ключи защищены"), qPrintable(p.at(stage + 7)));
        QCOMPARE(p.mid(stage + 8), (QStringList{"", "", "Процесс инициализации БД завершился с ошибками", "", ""}));
        QCOMPARE(expect::fileLines(QDir(m_programDir).filePath(expect::kLogName)), p);
        gw.DisconnectDatabase();
        // The five cleared tables stay empty after the failure. The clearing is not undone as a
        // whole, which is why the protocol has to name the tables exactly.
        QCOMPARE(fixtures::counts(path, fixtures::scheme2Tables()), expected);
    }

    // Another program reads the database while it is compacted: the file and its counters stay as they
    // were, and stages 3 and 4 still run.
    void lockedCompactionGoesOn()
    {
        const QString path = fixtures::makeScheme2(dbPath("locked.db"), "2.1");
        expect::fill(path, fixtures::scheme2Tables());

        // The protocol lines serve as signals: this view gets them while the run is under way and
        // can open or drop the competing connection at an exact point.
        struct Locker : TGroundwellView {
            QString path;
            std::unique_ptr<TestDb> reader;
            void protocolLineAdded(const QString& line) override
            {
                if (line == QStringLiteral("===== Этап 2. Инициализация ID-счетчиков =====")) {
                    reader = std::make_unique<TestDb>(path);
                    // A plain BEGIN takes no lock in SQLite. The read that follows does, and the
                    // open transaction holds it until the reader is destroyed.
                    reader->exec("BEGIN");
                    reader->scalar("SELECT COUNT(*) FROM tParam");
                } else if (line == QStringLiteral("Ошибка инициализации ID-счетчиков")) {
                    // The lock has to be gone before stage 3 writes its rows, otherwise the later
                    // stages could fail too.
                    reader.reset();
                }
            }
        } locker;
        locker.path = path;

        // The view is declared before this object and therefore outlives it, which matters because
        // the object is given its address.
        TGroundwell gw(&locker);
        setup(gw);
        QVERIFY(gw.ConnectDatabase(path, QString()));
        m_boxes->answer(mrYes);
        gw.RunInitialisation();
        QVERIFY(gw.HasErrors());
        QCOMPARE(m_boxes->count(), 1); // the reconnection went through without a box
        const QStringList p = gw.Protocol();
        const int stage = p.indexOf("===== Этап 2. Инициализация ID-счетчиков =====");
        QVERIFY(stage > 0);
        QCOMPARE(p.at(stage + 2), QStringLiteral("Сжатие и восстановление базы данных"));
        QVERIFY2(p.at(stage + 4).startsWith(">>> Ошибка : [ "), qPrintable(p.at(stage + 4)));
        // The failed compaction marks the whole run as faulty in the last line, yet stages 3 and 4
        // report their normal success lines in between.
        QCOMPARE(p.mid(stage + 5),
            (QStringList{"Ошибка инициализации ID-счетчиков", "", "",
                "===== Этап 3. Инициализация списка шаблонов документов =====", "",
                "Инициализация списка шаблонов документов выполнена", "", "",
                "===== Этап 4. Сброс параметров =====", "", "Сброс параметров организации",
                "Инициализация списка ответственных лиц организации", "Создание пользователя \"Администратор\"", "", "",
                "Процесс инициализации БД завершился с ошибками", "", ""}));
        QCOMPARE(expect::fileLines(QDir(m_programDir).filePath(expect::kLogName)), p);
        QVERIFY(gw.IsConnected());
        gw.DisconnectDatabase();
        TestDb db(path);
        QCOMPARE(db.count("tDocTemplate"), 7);
        QCOMPARE(db.count("tPerson"), 3);
        // The administrator is looked up by code, since the identifier 101 cannot be expected when
        // the counters were not restarted.
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM tUser WHERE Code='Администратор'").toInt(), 1);
        QCOMPARE(db.count("tDivision"), 0);
        // The counter goes on from the rows filled in before the run. After a successful
        // compaction it would have been 101.
        QVERIFY(db.nextId("tDivision", "DivisionID") > 20001);
    }
};

// Provides a main function with a QCoreApplication and no GUI. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestGroundwell)
#include "test_groundwell.moc"
