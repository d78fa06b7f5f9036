// The shipped database, the fixtures of the older schemes and the rule that never replaces a file.
#include "data/schema/SchemaBuilder.h"
#include "platform/database/Database.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using vt::DatabaseKind;

namespace {

// Lets a test compare a whole file before and after a call. An unreadable file gives an empty
// array, which never equals the 32 bytes of a real hash.
QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Needs VT_BINARY_DIR in the environment. Without it the path does not lead into the build folder,
// and a program that cannot be started makes QProcess::execute return -2, which fails the checks
// on the exit code.
QString makedbTool() { return qEnvironmentVariable("VT_BINARY_DIR") + QStringLiteral("/bin/vt_makedb"); }

}

class TestSchema : public QObject {
    Q_OBJECT

private:
    // Holds every file of the tests and is deleted with its contents when the test object goes.
    // The tests share it, so each uses file names of its own.
    QTemporaryDir dir;
    // Path of the shipped database made once in initTestCase. Tests that write work on a copy from
    // openCopy, so the seed rows here stay as they were made.
    QString shipped;

    std::unique_ptr<vt::Database> openCopy(const QString& name)
    {
        const QString path = dir.filePath(name);
        // QFile::copy does not overwrite, so a copy left by an earlier row of the same test has to
        // go first. Otherwise that row's inserts would still be there.
        QFile::remove(path);
        QFile::copy(shipped, path);
        return vt::Database::openFile(path);
    }

private slots:
    // Qt Test runs this slot before the others, which rely on the shipped file, and runs none of
    // them if it fails.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        shipped = dir.filePath(QStringLiteral("shipped.db"));
        vt::makeFixtureDatabase(DatabaseKind::Shipped, shipped);
    }

    void shippedSeedRows()
    {
        auto db = vt::Database::openFile(shipped);
        // Sorted by the query, so the comparison does not depend on the order in which the seed
        // script inserts the rows.
        const vt::Rows params = db->query(QStringLiteral("SELECT ParamID, ParamValue FROM tParam ORDER BY ParamID"));
        QStringList names;
        for (int i = 0; i < params.rowCount(); ++i)
            names << params.value(i, 0).toString();
        QCOMPARE(names,
            (QStringList{"ArchiveDate", "OrgAddress", "OrgCode", "OrgCodeEx", "OrgName", "Version", "VersionDate"}));
        QCOMPARE(db->scalar(QStringLiteral("SELECT ParamValue FROM tParam WHERE ParamID='Version'")).toString(),
            QStringLiteral("2.2"));

        const vt::Rows admin = db->query(QStringLiteral("SELECT UserID, UserTypeID, Code, Password FROM tUser"));
        QCOMPARE(admin.rowCount(), 1);
        QCOMPARE(admin.value(0, "UserID").toInt(), 101);
        QCOMPARE(admin.value(0, "UserTypeID").toInt(), 10);
        QCOMPARE(admin.value(0, "Code").toString(), QStringLiteral("Администратор"));
        // The shipped administrator has no password. A NULL would pass here as well, since
        // toString makes an empty string of it.
        QCOMPARE(admin.value(0, "Password").toString(), QString());

        // group_concat promises no order by itself, so the rows are sorted in a subquery first.
        QCOMPARE(db
                     ->scalar(QStringLiteral(
                         "SELECT group_concat(Code, ',') FROM (SELECT Code FROM tDocTemplate ORDER BY DocTemplateID)"))
                     .toString(),
            QStringLiteral("Д10,Д20,Д30,Д31,Д40,Д41,Сп10"));
        // The lowest and highest identifiers of the seven templates, joined to one text. The next
        // free one is 108, which the table of first identifiers below expects too.
        QCOMPARE(db->scalar(QStringLiteral("SELECT MIN(DocTemplateID) || '-' || MAX(DocTemplateID) FROM tDocTemplate"))
                     .toString(),
            QStringLiteral("101-107"));
        QCOMPARE(db->scalar(QStringLiteral("SELECT group_concat(DataTemplate, ',') FROM tPerson WHERE DivisionID=0"))
                     .toString(),
            QStringLiteral("РукОрг,РукЗащ,АдминЗащ"));
        QCOMPARE(db->scalar(QStringLiteral("SELECT group_concat(ImportStateID, ',') FROM tImportState")).toString(),
            QStringLiteral("100,110,120,130,140,150,200,210,230,240,250"));
        // Every data type of the templates offers at least one sort order.
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(DISTINCT DocDataTypeID) FROM tDocDataSort")).toInt(), 7);
    }

    // A key-only insert works in every table and the identifiers start where a freshly
    // initialised database starts them.
    void keyOnlyInsertAndFirstIdentifiers_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("firstId");
        // The second number is what the first new row must get. A table with seed rows goes on
        // after its highest identifier: tUser gives 102 after the administrator's 101, and
        // tImportState 251 after 250. The others begin at a fixed start of 101, 1001 or 10001.
        const QList<QPair<const char*, int>> tables = {{"tDivision", 101}, {"tDep", 101}, {"tEmployer", 101},
            {"tResource", 101}, {"tAccessLevel", 101}, {"tKey", 1001}, {"tAccount", 10001}, {"tPost", 101},
            {"tAccessLevelName", 101}, {"tDepName", 101}, {"tEmployerStatus", 101}, {"tKeyType", 101},
            {"tPassGenerator", 101}, {"tPerson", 104}, {"tDoc", 10001}, {"tDocTemplate", 108}, {"tImport", 101},
            {"tImportPass", 1001}, {"tImportSchemePass", 101}, {"tEmployerHistory", 10001}, {"tKeyHistory", 10001},
            {"tAccountHistory", 10001}, {"tUser", 102}, {"tImportState", 251}, {"tDocDataSort", 805}};
        for (const auto& t : tables)
            QTest::newRow(t.first) << QString::fromLatin1(t.first) << t.second;
    }
    void keyOnlyInsertAndFirstIdentifiers()
    {
        QFETCH(QString, table);
        QFETCH(int, firstId);
        // A new copy for each table, so that no insert of another row can shift an identifier.
        auto db = openCopy(QStringLiteral("insert.db"));
        // Names no column at all, so this fails as soon as a column forbids NULL and has no
        // default.
        db->exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" DEFAULT VALUES"));
        // SQLite reports the rowid here. It equals the table's identifier only while that column
        // is declared as INTEGER PRIMARY KEY, so the check covers the declaration too.
        QCOMPARE(db->scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt(), firstId);
    }

    // New rows carry the table models' defaults, so rows written outside the program read the same.
    void defaultsOfNewRows()
    {
        auto db = openCopy(QStringLiteral("defaults.db"));
        db->exec(QStringLiteral("INSERT INTO tAccount DEFAULT VALUES"));
        // Reads row 0 without a condition, which works because the shipped database has no
        // accounts and the insert above made the only one.
        const vt::Rows a = db->query(QStringLiteral("SELECT * FROM tAccount"));
        QCOMPARE(a.value(0, "AuthenTypeID").toInt(), 10);
        QCOMPARE(a.value(0, "AccountStateID").toInt(), 10);
        QCOMPARE(a.value(0, "ChangeNumber").toInt(), 1);
        QCOMPARE(a.value(0, "PrintTemplate").toString(), QStringLiteral("<Пароль>"));
        QCOMPARE(a.value(0, "PrintInDoc").toInt(), 1);
        QCOMPARE(a.value(0, "LockGen").toInt(), 0);
        QCOMPARE(a.value(0, "EmployerID").toInt(), 0);
        // The begin date has no default and stays NULL, unlike EmployerID, whose default is the
        // number 0.
        QVERIFY(a.value(0, "BeginDate").isNull());
        db->exec(QStringLiteral("INSERT INTO tKey DEFAULT VALUES"));
        // In SQL a NULL makes the whole joined text NULL, so one default gone missing fails the
        // comparison.
        QCOMPARE(db->scalar(QStringLiteral("SELECT KeyStateID || '/' || IsMain FROM tKey")).toString(),
            QStringLiteral("100/1"));
        db->exec(QStringLiteral("INSERT INTO tDocTemplate (Name) VALUES ('Новый')"));
        // The expected text reads in the order of the query: type 20, code Д000, then 0, 0 and 1
        // for the two list flags and the break, and one column. The name picks the new row out
        // from among the seeded templates.
        QCOMPARE(db->scalar(QStringLiteral(
                                "SELECT DocTypeID || '/' || Code || '/' || IncludeInList || IncludeInPassGenerateList "
                                "|| DocBreak || '/' || DocColumnCount FROM tDocTemplate WHERE Name='Новый'"))
                     .toString(),
            QStringLiteral("20/Д000/001/1"));
    }

    // Text compares and sorts as Jet did: without regard to case, in Russian alphabet order.
    void russianCollationOnTextColumns()
    {
        auto db = openCopy(QStringLiteral("collation.db"));
        // Chosen so that plain code order gives a different result: it would put Бук first, all
        // capitals before the small letters, and ёлка last, because ё stands after я in Unicode.
        for (const char* name : {"ёлка", "Яблоко", "Жук", "ель", "Ежевика", "абрикос", "Бук"})
            db->exec(QStringLiteral("INSERT INTO tPost (ShortName) VALUES (?)"), {QString::fromUtf8(name)});
        const vt::Rows rows = db->query(QStringLiteral("SELECT ShortName FROM tPost ORDER BY ShortName"));
        QStringList order;
        for (int i = 0; i < rows.rowCount(); ++i)
            order << rows.value(i, 0).toString();
        QCOMPARE(order.first(), QStringLiteral("абрикос"));
        QCOMPARE(order.at(1), QStringLiteral("Бук"));
        QCOMPARE(order.last(), QStringLiteral("Яблоко"));
        // Checks the place of ё, which the collation sorts with е and therefore before Ж, whatever
        // the case of the letters.
        QVERIFY(order.indexOf(QStringLiteral("Жук")) > order.indexOf(QStringLiteral("ёлка")));
        // An equals sign uses the column's collation as well. SQLite's own NOCASE folds only the
        // Latin letters of ASCII and would find nothing here.
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM tPost WHERE ShortName = 'ЯБЛОКО'")).toInt(), 1);
        // Computed names of the views sort the same way.
        QCOMPARE(
            db->scalar(QStringLiteral("SELECT COUNT(*) FROM vUser WHERE UserTypeName = 'администратор'")).toInt(), 1);
    }

    void fixtureVersions_data()
    {
        // The kind travels as an int and is cast back in the test, which spares declaring the enum
        // to Qt's meta-type system.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("versionQuery");
        QTest::addColumn<QString>("version");
        const QString info = QStringLiteral("SELECT Version FROM tInfo WHERE ID=0");
        const QString param = QStringLiteral("SELECT ParamValue FROM tParam WHERE ParamID='Version'");
        QTest::newRow("scheme1 1.0") << int(DatabaseKind::Scheme1V10) << info << "1.0";
        QTest::newRow("scheme1 1.1") << int(DatabaseKind::Scheme1V11) << info << "1.1";
        // With no row in tInfo the query gives no value, and the test reads that as an empty
        // string.
        QTest::newRow("scheme1 none") << int(DatabaseKind::Scheme1NoVersion) << info << "";
        QTest::newRow("scheme2 2.0") << int(DatabaseKind::Scheme2V20) << param << "2.0";
        QTest::newRow("scheme2 2.1") << int(DatabaseKind::Scheme2V21) << param << "2.1";
        QTest::newRow("scheme2 none") << int(DatabaseKind::Scheme2NoVersion) << param << "";
        QTest::newRow("sample") << int(DatabaseKind::Sample) << param << "2.2";
    }
    void fixtureVersions()
    {
        QFETCH(int, kind);
        QFETCH(QString, versionQuery);
        QFETCH(QString, version);
        // The number of the kind makes a separate file for each row. A shared name would make the
        // second row fail, as an existing file is refused.
        const QString path = dir.filePath(QStringLiteral("fixture-%1.db").arg(kind));
        vt::makeFixtureDatabase(DatabaseKind(kind), path);
        auto db = vt::Database::openFile(path);
        QCOMPARE(db->scalar(versionQuery).toString(), version);
    }

    // The older schemes hold rows in every table the initialisation empties and the transfer fills.
    void olderSchemesHoldRows()
    {
        const QString s1 = dir.filePath(QStringLiteral("s1.db"));
        vt::makeFixtureDatabase(DatabaseKind::Scheme1V10, s1);
        auto db = vt::Database::openFile(s1);
        for (const char* t : {"tEmployer", "tDivision", "tDep", "tResource", "tAccessLevel", "tAccount", "tKey",
                 "tEmployerStatus", "tPost", "tKeyType", "tDepName", "tAccessLevelName", "tUser", "tParam", "tDocType"})
            QVERIFY2(db->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t)).toInt() > 0, t);
        // The statements of the transfer and of the initialisation run on it as they stand.
        db->exec(QStringLiteral("INSERT INTO tUser ([Code], [Right]) VALUES ('Администратор', 1)"));
        db->exec(QStringLiteral("INSERT INTO tResource ( [Code], [Name], [NotRepeat], [GeneratorType], [PeriodType], "
                                "[PrintInCard], [PrintInAccessTable]) VALUES ( 'X', 'X', 1, 0, 3, 1, 1)"));
        // SQLite's own function is called length, so Len has to come from the functions that the
        // Database class adds to the connection.
        QCOMPARE(db->scalar(QStringLiteral("SELECT MAX(Len([TabNum])) AS MaxTabNum FROM tEmployer")).toInt(), 4);

        const QString z = dir.filePath(QStringLiteral("zandor.db"));
        vt::makeFixtureDatabase(DatabaseKind::Zandor, z);
        auto src = vt::Database::openFile(z);
        // Holds only while TabNum is compared as a number. As text "345", the number of a row read
        // further down, would come after "12345".
        QCOMPARE(src->scalar(QStringLiteral("SELECT MAX([TabNum]) AS MaxTabNum FROM [Users]")).toInt(), 12345);
        QCOMPARE(src
                     ->query(QStringLiteral(
                         "SELECT DISTINCT [Resurs], [AccessLevel] FROM UserResurses ORDER BY [Resurs], [AccessLevel]"))
                     .rowCount(),
            5);
        // The blanks around the name belong to the fixture and must come back untouched, so that
        // code working on this source meets untidy values.
        QCOMPARE(src->scalar(QStringLiteral("SELECT [Dep] FROM Users WHERE (TabNum=345)")).toString(),
            QStringLiteral("  бухгалтерия  "));
    }

    void existingFileIsNeverReplaced()
    {
        const QString path = dir.filePath(QStringLiteral("user.db"));
        vt::makeFixtureDatabase(DatabaseKind::Sample, path);
        const QByteArray before = fileHash(path);
        // The path holds a Sample database and the call asks for Shipped, so replacing the file
        // would change the hash compared below.
        QVERIFY_THROWS_EXCEPTION(vt::SchemaError, vt::makeFixtureDatabase(DatabaseKind::Shipped, path));
        // The same situation is no error for this function: it returns false and does not throw.
        QVERIFY(!vt::makeDatabaseIfMissing(DatabaseKind::Shipped, path));
        QCOMPARE(fileHash(path), before);

        // The tool the build runs leaves a database with data as it is, and makes a missing one.
        QCOMPARE(QProcess::execute(makedbTool(), {QStringLiteral("--if-missing"), path}), 0);
        QCOMPARE(fileHash(path), before);
        // Without --if-missing an existing output is a failure with exit code 1. The file has to
        // stay the same in both cases.
        QCOMPARE(QProcess::execute(makedbTool(), {path}), 1);
        QCOMPARE(fileHash(path), before);
        // The folder Data does not exist yet, so this also checks that the tool makes the folders
        // on the way to the file.
        const QString fresh = dir.filePath(QStringLiteral("Data/fresh.db"));
        QCOMPARE(QProcess::execute(makedbTool(), {QStringLiteral("--if-missing"), fresh}), 0);
        // One user is the seeded administrator, which shows that the scripts ran and the file is
        // not just an empty database.
        QCOMPARE(vt::Database::openFile(fresh)->scalar(QStringLiteral("SELECT COUNT(*) FROM tUser")).toInt(), 1);
    }

    void failedScriptLeavesNoFile()
    {
        const QString path = dir.filePath(QStringLiteral("broken.db"));
        // The first script succeeds and the second fails on an unknown table, so the error comes
        // when the partial file already has tables in it.
        QVERIFY_THROWS_EXCEPTION(vt::SchemaError,
            vt::makeDatabaseFromScripts(path,
                {vt::schemaScript(QStringLiteral("schema.sql")), QStringLiteral("INSERT INTO nowhere VALUES (1);")}));
        QVERIFY(!QFile::exists(path));
        // The pattern also matches the temporary name, which is the target's name followed by
        // ".part-" and an identifier, and a journal that SQLite may put beside it.
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("broken.db*")}, QDir::Files), QStringList());
    }

    void toolTakesScriptFiles()
    {
        const QString script = dir.filePath(QStringLiteral("tiny.sql"));
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The column names the RUSSIAN collation, which SQLite does not know by itself. The script
        // therefore runs only if the tool registers it on its connection.
        f.write("CREATE TABLE t (x TEXT COLLATE RUSSIAN); INSERT INTO t VALUES ('Щука');");
        // Closing writes the buffered text to disk. The tool is another process and might
        // otherwise read an empty script.
        f.close();
        const QString path = dir.filePath(QStringLiteral("tiny.db"));
        QCOMPARE(QProcess::execute(makedbTool(), {path, script}), 0);
        // The search is in small letters and the stored word has a capital, so the row is found
        // only through the collation, which needs the file opened by Database and not by plain
        // SQLite.
        QCOMPARE(vt::Database::openFile(path)->scalar(QStringLiteral("SELECT x FROM t WHERE x='щука'")).toString(),
            QStringLiteral("Щука"));
    }
};

// Creates a QCoreApplication and no GUI, so the tests also run on a machine without a display.
QTEST_GUILESS_MAIN(TestSchema)
#include "test_schema.moc"
