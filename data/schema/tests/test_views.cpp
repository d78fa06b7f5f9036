// The saved queries: every one runs on the shipped, the sample and a generated database, offers the
// columns its readers take, and computes its derived columns as the readers expect.
#include "ViewColumns.h"
#include "testsupport/Generator.h"
#include "data/schema/SchemaBuilder.h"
#include "platform/database/Cursor.h"
#include "platform/database/Database.h"

#include <QTemporaryDir>
#include <QtTest>

using vt::DatabaseKind;

// Qt Test runs initTestCase first, then each private slot, calling the slot of the same name
// ending in _data beforehand to fill its rows. The helpers above the slots are plain private
// methods, so they are not taken for tests. The tests share three database files, which they only
// read; a test that needs to write makes a file of its own in the same directory.
class TestViews : public QObject {
    Q_OBJECT

private:
    // Owns every database file the tests make. The directory and what is left in it go away when
    // the test object is destroyed.
    QTemporaryDir dir;
    // Filled once in initTestCase. Its keys also become test row names, and QMap hands them out
    // sorted: generated, sample, shipped.
    QMap<QString, QString> databases; // name -> path
    // Used both to build the generated database and as the expected counts in generatedSizes. The
    // repeat run in generatorIsDeterministic needs the same value too, so it must not change
    // between tests.
    vt::GenerateSizes sizes = vt::GenerateSizes::scaled(0.02);

    // Gives the caller a new connection that closes with the returned pointer. The name must be
    // one of the keys set in initTestCase.
    std::unique_ptr<vt::Database> open(const QString& name) { return vt::Database::openFile(databases.value(name)); }

    // Takes the names from the SQLite catalogue and not from a fixed list, so a view added to the
    // schema is covered by the tests without an edit here.
    static QStringList viewNames(vt::Database& db)
    {
        QStringList names;
        const vt::Rows rows =
            db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type='view' ORDER BY name"));
        for (int i = 0; i < rows.rowCount(); ++i)
            names << rows.value(i, 0).toString();
        return names;
    }

    // One test row per database. Qt Test calls the _data slots after initTestCase, so the map is
    // already filled here.
    void addPerDatabaseRows()
    {
        QTest::addColumn<QString>("database");
        for (const QString& name : databases.keys())
            QTest::newRow(name.toLatin1()) << name;
    }

private slots:
    void initTestCase()
    {
        // A failed check in initTestCase makes Qt Test skip the test slots, so none of them runs
        // without its directory.
        QVERIFY(dir.isValid());
        databases["shipped"] = dir.filePath(QStringLiteral("shipped.db"));
        databases["sample"] = dir.filePath(QStringLiteral("sample.db"));
        databases["generated"] = dir.filePath(QStringLiteral("generated.db"));
        vt::makeFixtureDatabase(DatabaseKind::Shipped, databases["shipped"]);
        vt::makeFixtureDatabase(DatabaseKind::Sample, databases["sample"]);
        // No seed is passed, so the default one applies. generatorIsDeterministic repeats exactly
        // this call and expects the same accounts.
        vt::generateDatabase(databases["generated"], sizes);
    }

    void everyViewRuns_data() { addPerDatabaseRows(); }
    void everyViewRuns()
    {
        QFETCH(QString, database);
        auto db = open(database);
        const QStringList views = viewNames(*db);
        // The loop below only sees views that exist, so a required view that is missing has to be
        // caught here by name.
        for (const QString& required : requiredViewColumns().keys())
            QVERIFY2(views.contains(required), qPrintable(required));
        for (const QString& view : views) {
            const vt::Rows rows = db->query(QStringLiteral("SELECT * FROM ") + view);
            // The shipped database may have views without rows, so there it is enough that the
            // select runs. In the other two each view must return something, which also catches a
            // join that loses all its rows.
            if (database != QLatin1String("shipped"))
                QVERIFY2(rows.rowCount() > 0, qPrintable(view));
        }
    }

    // The large organisation: every view walked to its last row, so each row's columns are computed.
    void everyViewRunsOnALargeDatabase()
    {
        // Kept out of the databases map, so the tests that run per database do not repeat on this
        // big file.
        const QString path = dir.filePath(QStringLiteral("large.db"));
        const vt::GenerateSizes large = vt::GenerateSizes::large();
        vt::generateDatabase(path, large);
        auto db = vt::Database::openFile(path);
        for (const QString& view : viewNames(*db)) {
            // The cursor steps through the result one row at a time, and its scope ends with each
            // view, before the connection is closed below.
            auto cursor = db->openCursor(QStringLiteral("SELECT * FROM ") + view);
            int rows = 0;
            while (cursor->next())
                ++rows;
            QVERIFY2(rows > 0, qPrintable(view));
            // An exact count shows that the joins neither drop nor repeat an account: an inner
            // join on an optional key would give fewer rows than large.accounts, and a lookup
            // matching twice would give more.
            if (view == QLatin1String("vAccount") || view == QLatin1String("vAccountExport"))
                QCOMPARE(rows, large.accounts);
            // The same one-row-per-record rule, here for employees.
            if (view == QLatin1String("vEmployer"))
                QCOMPARE(rows, large.employees);
        }
        // The connection is closed before the file is removed, because Windows refuses to delete a
        // file that is still open.
        db.reset();
        QFile::remove(path);
    }

    void requiredColumnsExist()
    {
        // Column lists do not depend on stored rows, so the shipped database is enough for this
        // check.
        auto db = open(QStringLiteral("shipped"));
        // One local copy, so that cbegin and cend belong to the same map.
        const auto required = requiredViewColumns();
        for (auto it = required.cbegin(); it != required.cend(); ++it) {
            const vt::Rows info = db->query(QStringLiteral("PRAGMA table_info(") + it.key() + QStringLiteral(")"));
            // For an unknown name SQLite's table_info returns no rows and no error, so a missing
            // view shows up only as an empty result.
            QVERIFY2(info.rowCount() > 0, qPrintable(QStringLiteral("missing view ") + it.key()));
            QStringList have;
            // SQLite ignores case in column names, so both sides are lowered before they are
            // compared.
            for (int i = 0; i < info.rowCount(); ++i)
                have << info.value(i, "name").toString().toLower();
            // removeDuplicates edits the list in place and returns how many entries it took out; 0
            // means that no name occurs twice, even with different case.
            QCOMPARE(have.removeDuplicates(), qsizetype(0));
            for (const QString& column : it.value())
                QVERIFY2(have.contains(column.toLower()), qPrintable(it.key() + QStringLiteral(".") + column));
        }
    }

    // The statements the document generator, the data module and the forms run on the views.
    void readerStatements_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("sql");
        // The texts keep the readers' own dialect: bracketed names, True, and UCase, which is not
        // a SQLite built-in, so the connection has to make it work. Changing a view column used
        // here breaks the matching statement.
        const QStringList statements = {
            "SELECT vDocEmployer.EmployerID, vDocEmployer.DivisionID, vDocEmployer.DivisionCode, "
            "vDocEmployer.DivisionShortName AS DivisionName, tDivision.UpDivisionID, tUpDivision.Code AS "
            "UpDivisionCode, tUpDivision.ShortName AS UpDivisionName FROM (vDocEmployer LEFT JOIN tDivision ON "
            "vDocEmployer.DivisionID = tDivision.DivisionID) LEFT JOIN tDivision AS tUpDivision ON "
            "tDivision.UpDivisionID = tUpDivision.DivisionID  ORDER BY EmployerID",
            "SELECT vDocAccount.AccountID, vDocAccount.ResourceCode, vDocAccount.ResourceName, tResource.UpResourceID, "
            "tUpResource.Code AS UpResourceCode, tUpResource.Name AS UpResourceName FROM (vDocAccount LEFT JOIN "
            "tResource ON vDocAccount.ResourceID = tResource.ResourceID) LEFT JOIN tResource AS tUpResource ON "
            "tResource.UpResourceID = tUpResource.ResourceID  ORDER BY AccountID",
            "SELECT AccountID, ResourceCode, ResourceName FROM vDocAccount WHERE (PrintInDoc=True) AND "
            "(ResourcePrintInDoc=True) ORDER BY ResourceCode, ResourceName",
            "SELECT ResourceID, Code FROM vDocResource WHERE (PrintInDoc=True) ORDER BY Code, Name",
            "SELECT DataID, [Number], NumberFull, [DateTime], DocTemplateCode FROM vDoc WHERE (DataTypeID=40) AND "
            "(UCase(DocTemplateCode)='Д10') ORDER BY [Number] DESC",
            "SELECT * FROM vDivision ORDER BY CodeComplex, ShortName", "SELECT * FROM vDep ORDER BY FullName",
            "SELECT * FROM vAccessLevel ORDER BY Name",
            "SELECT * FROM vDivision WHERE DivisionTypeID=10 ORDER BY ShortName",
            "SELECT * FROM vResource ORDER BY Code, Name",
            "SELECT KeyID, 'Тип: ' || KeyTypeName AS KeyTypeNameView, '№: ' || SerialNumber AS SerialNumberView FROM "
            "vKey WHERE EmployerID=101 ORDER BY KeyTypeName, SerialNumber",
            "SELECT DISTINCT [EmployerID], [TabNum], [FIO], [ResourceCode], [ResourceName], [AccessLevelName], "
            "[UserCode] FROM vEmployerAccount WHERE ((([ResourceID] = 101)))",
            "SELECT [AccountID] FROM vAccount WHERE ((([EmployerID] = 101))) AND ([EndDate] < 40600) ORDER BY "
            "[UserCode] ASC",
            "SELECT [ImportPassID] FROM vImportPass WHERE (([ImportID] = 101)) AND ([ImportStateID] < 200)",
            "SELECT [ImportID] FROM vImport WHERE ([ImportTypeID] = 10)"};
        // Each statement runs on each database. The row name carries the index in the list, from
        // 0, so "sample 4" is the vDoc statement that filters on DocTemplateCode.
        for (const QString& name : databases.keys())
            for (int i = 0; i < statements.size(); ++i)
                QTest::newRow(qPrintable(name + QStringLiteral(" %1").arg(i))) << name << statements.at(i);
    }
    // The result is dropped, so an empty one passes. A row fails when the query throws, for
    // example on a column the view no longer has.
    void readerStatements()
    {
        QFETCH(QString, database);
        QFETCH(QString, sql);
        auto db = open(database);
        db->query(sql);
    }

    // Every sort order that comes with the database is a valid ORDER BY on its data type's view.
    void documentSortOrders()
    {
        // Maps DocDataTypeID to the view its sort orders apply to. A new data type with sort
        // orders needs an entry here.
        const QMap<int, QString> views = {{20, "vDocDivision"}, {30, "vDocDep"}, {40, "vDocEmployer"}, {50, "vDocKey"},
            {60, "vDocResource"}, {70, "vDocAccessLevel"}, {80, "vDocAccount"}};
        auto db = open(QStringLiteral("generated"));
        const vt::Rows sorts = db->query(QStringLiteral("SELECT DocDataTypeID, FieldNames FROM tDocDataSort"));
        // Without this an empty table would skip the loop and the test would pass having checked
        // nothing.
        QVERIFY(sorts.rowCount() > 0);
        for (int i = 0; i < sorts.rowCount(); ++i) {
            const QString view = views.value(sorts.value(i, 0).toInt());
            // value() returns an empty string for a type that is not in the map, so the gap is
            // reported here and not as a malformed statement below.
            QVERIFY(!view.isEmpty());
            // FieldNames holds a whole ORDER BY list, which cannot be bound as a parameter, so it
            // is appended as text. For type 40 the statement starts SELECT * FROM vDocEmployer
            // ORDER BY.
            db->query(
                QStringLiteral("SELECT * FROM ") + view + QStringLiteral(" ORDER BY ") + sorts.value(i, 1).toString());
        }
    }

    // Derived columns, on the sample rows.
    void derivedColumns_data()
    {
        // Each query yields one value. Several columns are joined with '|', and since NULL joined
        // to anything is NULL in SQL, a single failed lookup spoils the whole result. Where NULL
        // is the right answer, COALESCE turns it into a visible '-'.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::newRow("code with extra code") << "SELECT CodeComplex FROM vDivision WHERE DivisionID=102"
                                              << "02/С";
        // Without an extra code the slash goes too: "03", where division 102 above gives "02/С".
        QTest::newRow("code without extra code") << "SELECT CodeComplex FROM vDivision WHERE DivisionID=103"
                                                 << "03";
        QTest::newRow("department code") << "SELECT CodeComplex FROM vDep WHERE DepID=104"
                                         << "20/К";
        QTest::newRow("department name") << "SELECT ShortName || '|' || DivisionName FROM vDep WHERE DepID=102"
                                         << "ИТ|Северный";
        QTest::newRow("length range") << "SELECT PasswordLength FROM vPassGenerator WHERE PassGeneratorID=102"
                                      << "6-12";
        // One number and not a range such as "6-12" in the row above.
        QTest::newRow("single length") << "SELECT PasswordLength FROM vResource WHERE ResourceID=101"
                                       << "8";
        // The resource must still be in the view: '-' appears only when its row exists and the
        // generator name is NULL.
        QTest::newRow("no generator") << "SELECT COALESCE(PassGeneratorName, '-') FROM vResource WHERE ResourceID=103"
                                      << "-";
        QTest::newRow("import counts") << "SELECT CountInfo FROM vImport WHERE ImportID=101"
                                       << "1 из 2";
        QTest::newRow("import state") << "SELECT ImportStateName FROM vImportPass WHERE ImportPassID=1001"
                                      << "Импортировано";
        QTest::newRow("employee names") << "SELECT EmployerStateName || '|' || DepName || '|' || PostName || '|' || "
                                           "EmployerStatusName FROM vEmployer WHERE EmployerID=103"
                                        << "Отпуск|Бухгалтерия|Бухгалтер|Совместитель";
        // An employee without a department stays in vEmployer with a NULL DepName; an inner join
        // to the departments would lose the row.
        QTest::newRow("employee without department")
            << "SELECT COALESCE(DepName, '-') FROM vEmployer WHERE EmployerID=105"
            << "-";
        QTest::newRow("account by key") << "SELECT AuthenTypeName || '|' || KeyTypeName || '|' || KeySerialNumber || "
                                           "'|' || DivisionName FROM vAccount WHERE AccountID=10002"
                                        << "Электронный ключ|eToken|ET-0001|Северный";
        QTest::newRow("blocked account") << "SELECT AccountStateName FROM vAccount WHERE AccountID=10004"
                                         << "Заблокирована";
        // This key is issued to a division, so the division name is filled and the employee name
        // is NULL.
        QTest::newRow("key of a division") << "SELECT KeyStateName || '|' || DivisionName || '|' || "
                                              "COALESCE(EmployerFIO, '-') FROM vKey WHERE KeyID=1002"
                                           << "Выдан подразделению|Северный|-";
        QTest::newRow("key history by key") << "SELECT COUNT(*) FROM vKeyHistory WHERE KeyID=1001"
                                            << "2";
        QTest::newRow("template captions") << "SELECT MainDataType || '|' || FileDataType || '|' || TableDataType || "
                                              "'|' || NumberFormat FROM vDocTemplate WHERE DocTemplateID=101"
                                           << "Сотрудники|Подразделения|Учетные записи|<ТабНом>/<ПорНомДок>";
        QTest::newRow("document of template")
            << "SELECT DocTemplateCode || '|' || DocTypeName FROM vDoc WHERE DocID=10001"
            << "Д10|Документ Excel";
        QTest::newRow("user type") << "SELECT UserTypeName FROM vUser WHERE UserID=102"
                                   << "Пользователь";
        QTest::newRow("initials first") << "SELECT IOF FROM vDocEmployer WHERE EmployerID=101"
                                        << "А.П. Иванова";
        // A missing patronymic leaves no stray initial or dot: "В. Орлова", against "А.П. Иванова"
        // above.
        QTest::newRow("initials without patronymic") << "SELECT IOF FROM vDocEmployer WHERE EmployerID=104"
                                                     << "В. Орлова";
        QTest::newRow("resource group") << "SELECT ResourceTypeName FROM vDocResource WHERE ResourceID=101"
                                        << "Группа ресурсов";
        // Both flags must hold, the account's own and that of its resource, which leaves 3 of the
        // sample accounts.
        QTest::newRow("account of hidden resource")
            << "SELECT COUNT(*) FROM vDocAccount WHERE (PrintInDoc=True) AND (ResourcePrintInDoc=True)"
            << "3";
        QTest::newRow("employee with accounts") << "SELECT COUNT(*) FROM vEmployerAccount WHERE EmployerID=101"
                                                << "2";
        // The view keeps an employee who has no accounts as a single row without a resource.
        // COUNT(*) gives 1 and MAX(ResourceID) falls back to 0, hence "1|0".
        QTest::newRow("employee without accounts")
            << "SELECT COUNT(*) || '|' || COALESCE(MAX(ResourceID), 0) FROM vEmployerAccount WHERE EmployerID=104"
            << "1|0";
        QTest::newRow("export departments")
            << "SELECT DepCode || '|' || DepFullName || '|' || PostFullName FROM vAccountExport WHERE AccountID=10003"
            << "30|Отдел информационных технологий|Инженер-программист";
        // AND 0 leaves the inner select without rows. A scalar subquery without rows is NULL, so
        // the outer COALESCE gives 'none'.
        QTest::newRow("unknown code")
            << "SELECT COALESCE((SELECT EmployerStateName FROM vEmployer WHERE EmployerID=101 AND 0), 'none')"
            << "none";
    }
    void derivedColumns()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        // Values are compared as text, so a count of 2 matches the expected "2".
        QCOMPARE(open(QStringLiteral("sample"))->scalar(sql).toString(), expected);
    }

    // The generated database: the asked sizes, the rules the table models keep, the same rows every time.
    void generatedSizes()
    {
        auto db = open(QStringLiteral("generated"));
        // The history tables are expected to hold exactly one row per account and per employee.
        const QList<QPair<QString, int>> counts = {{"tDivision", sizes.divisions}, {"tDep", sizes.departments},
            {"tEmployer", sizes.employees}, {"tResource", sizes.resources}, {"tAccessLevel", sizes.accessLevels},
            {"tAccount", sizes.accounts}, {"tKey", sizes.keys}, {"tAccountHistory", sizes.accounts},
            {"tEmployerHistory", sizes.employees}};
        for (const auto& c : counts)
            QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + c.first).toInt(), c.second);
        // Only a lower bound, since a key may have more than one history row; key 1001 of the
        // sample has two.
        QVERIFY(db->scalar(QStringLiteral("SELECT COUNT(*) FROM tKeyHistory")).toInt() >= sizes.keys);
    }

    void generatedKeepsTheRules_data()
    {
        // Each query counts the rows or groups that break one rule, so the expected answer is 0
        // throughout. GROUP BY 1, 2 means the first two selected columns.
        QTest::addColumn<QString>("sql");
        QTest::newRow("department in a group")
            << "SELECT COUNT(*) FROM tDep p JOIN tDivision d ON d.DivisionID=p.DivisionID WHERE d.DivisionTypeID=20";
        QTest::newRow("department name twice in a division")
            << "SELECT COUNT(*) FROM (SELECT DivisionID, DepNameID FROM tDep GROUP BY 1, 2 HAVING COUNT(*) > 1)";
        QTest::newRow("user code twice in a resource")
            << "SELECT COUNT(*) FROM (SELECT ResourceID, UserCode FROM tAccount WHERE UserCode<>'' GROUP BY 1, 2 "
               "HAVING COUNT(*) > 1)";
        // Keys with no employee are left out by EmployerID>0; otherwise several main keys sharing
        // the value 0 would count as one employee with too many.
        QTest::newRow("two main keys of an employee") << "SELECT COUNT(*) FROM (SELECT EmployerID FROM tKey WHERE "
                                                         "IsMain<>0 AND EmployerID>0 GROUP BY 1 HAVING COUNT(*) > 1)";
        QTest::newRow("serial number twice in a type")
            << "SELECT COUNT(*) FROM (SELECT SerialNumber, KeyTypeID FROM tKey GROUP BY 1, 2 HAVING COUNT(*) > 1)";
        QTest::newRow("tab number twice")
            << "SELECT COUNT(*) FROM (SELECT TabNum FROM tEmployer GROUP BY 1 HAVING COUNT(*) > 1)";
        // The inner join passes over employees without a department, which is allowed.
        QTest::newRow("employee of another division's department")
            << "SELECT COUNT(*) FROM tEmployer e JOIN tDep p ON p.DepID=e.DepID WHERE p.DivisionID<>e.DivisionID";
        QTest::newRow("access level of another resource")
            << "SELECT COUNT(*) FROM tAccount a JOIN tAccessLevel l ON l.AccessLevelID=a.AccessLevelID WHERE "
               "l.ResourceID<>a.ResourceID";
        // The left join keeps accounts whose employee is not found, and IS NULL picks exactly
        // those; an inner join would hide them.
        QTest::newRow("dangling employee") << "SELECT COUNT(*) FROM tAccount a LEFT JOIN tEmployer e ON "
                                              "e.EmployerID=a.EmployerID WHERE e.EmployerID IS NULL";
        QTest::newRow("division name twice")
            << "SELECT COUNT(*) FROM (SELECT ShortName FROM tDivision GROUP BY 1 HAVING COUNT(*) > 1)";
    }
    void generatedKeepsTheRules()
    {
        QFETCH(QString, sql);
        QCOMPARE(open(QStringLiteral("generated"))->scalar(sql).toInt(), 0);
    }

    void generatorIsDeterministic()
    {
        const QString again = dir.filePath(QStringLiteral("again.db"));
        const QString other = dir.filePath(QStringLiteral("other.db"));
        vt::generateDatabase(again, sizes);
        // The third argument replaces the default seed, with the sizes unchanged, so any
        // difference comes from the seed alone.
        vt::generateDatabase(other, sizes, 7);
        // Folds the accounts into one string, so a difference in any of these columns in a single
        // row changes the result.
        const QString digest = QStringLiteral("SELECT group_concat(AccountID || UserCode || Password || EmployerID || "
                                              "AccessLevelID || BeginDate, ';') FROM tAccount");
        const QString a = open(QStringLiteral("generated"))->scalar(digest).toString();
        // Two empty digests would be equal and prove nothing.
        QVERIFY(!a.isEmpty());
        QCOMPARE(vt::Database::openFile(again)->scalar(digest).toString(), a);
        QVERIFY(vt::Database::openFile(other)->scalar(digest).toString() != a);
        // The file already exists from the call above, and generating into it again must throw.
        // This therefore has to stay after the first use of the path.
        QVERIFY_THROWS_EXCEPTION(vt::SchemaError, vt::generateDatabase(again, sizes));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestViews)
#include "test_views.moc"
