// The document data scheme: its data types and catalogues, the joins and the three searches,
// the identifier matrix read from the sample database.
#include "data/schema/SchemaBuilder.h"
#include "documents/scheme/DBScheme.h"
#include "documents/scheme/DocTemplate.h"
#include "platform/database/Database.h"

#include <QTemporaryDir>
#include <QtTest>

// Lets these types travel as columns of the data-driven tests, from addColumn to QFETCH.
Q_DECLARE_METATYPE(TDataTypes)
Q_DECLARE_METATYPE(TIntValues)
Q_DECLARE_METATYPE(TExcelTemplates)
Q_DECLARE_METATYPE(TDocTemplate)

namespace {

// Builds a template with nothing but its six levels set, which is all FindDataPath reads. A 0
// stands for a level not in use.
TDocTemplate Levels(TDataType main, TDataType file, TDataType doc, TDataType group, TDataType sub, TDataType table)
{
    TDocTemplate t;
    t.MainDataType = main;
    t.FileDataType = file;
    t.DocDataType = doc;
    t.GroupDataType = group;
    t.SubGroupDataType = sub;
    t.TableDataType = table;
    return t;
}

} // namespace

// Each pair of a _data slot and its namesake is one data-driven test: Qt Test runs the second once
// per row of the first. The scheme is built once and shared, which is fine because the tests only
// call its const methods.
class TestDBScheme : public QObject {
    Q_OBJECT
    TDBScheme scheme;
    // Declared before db on purpose: members are destroyed in reverse order, so the database is
    // closed before its directory is removed.
    QTemporaryDir dir;
    std::unique_ptr<vt::Database> db;

private slots:
    // Qt Test runs this once before the other slots. The identifiers expected by the matrix tests
    // come from the sample database made here.
    void initTestCase()
    {
        const QString file = dir.filePath("sample.db");
        vt::makeFixtureDatabase(vt::DatabaseKind::Sample, file);
        db = vt::Database::openFile(file);
    }

    // One row per data type. The entry counts add up to 256, the total catalogueEntries checks, so
    // a new catalogue entry means changing both places.
    void tables_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("stem");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<int>("entries");
        QTest::newRow("organisation") << 10 << ""
                                      << "Организация"
                                      << "" << QStringList() << 21;
        QTest::newRow("divisions") << 20 << "Division"
                                   << "Подразделения"
                                   << "DivisionID" << QStringList() << 16;
        QTest::newRow("deps") << 30 << "Dep"
                              << "Отделы"
                              << "DepID" << QStringList{"DivisionID"} << 20;
        QTest::newRow("employees") << 40 << "Employer"
                                   << "Сотрудники"
                                   << "EmployerID" << QStringList{"DivisionID", "DepID"} << 43;
        QTest::newRow("keys") << 50 << "Key"
                              << "Электронные ключи"
                              << "KeyID" << QStringList{"DivisionID", "EmployerID"} << 38;
        QTest::newRow("resources") << 60 << "Resource"
                                   << "Ресурсы"
                                   << "ResourceID" << QStringList() << 23;
        QTest::newRow("levels") << 70 << "AccessLevel"
                                << "Уровни доступа"
                                << "AccessLevelID" << QStringList{"ResourceID"} << 26;
        QTest::newRow("accounts") << 80 << "Account"
                                  << "Учетные записи"
                                  << "AccountID" << QStringList{"EmployerID", "ResourceID", "AccessLevelID"} << 69;
    }
    void tables()
    {
        QFETCH(int, type);
        QFETCH(QString, stem);
        QFETCH(QString, caption);
        QFETCH(QString, key);
        QFETCH(QStringList, links);
        QFETCH(int, entries);
        // Starts with type dtNone, and FindTable leaves it so when the type is unknown; the first
        // comparison then fails.
        TDBTable t;
        scheme.FindTable(TDataType(type), t);
        QCOMPARE(t.Type, TDataType(type));
        QCOMPARE(t.Table, stem);
        QCOMPARE(t.Caption, caption);
        QCOMPARE(t.KeyField, key);
        QCOMPARE(t.LinkFields, links);
        QCOMPARE(int(t.Templates.size()), entries);
        // Each entry must carry a description; the tag in the message tells which one does not.
        for (const TDBTemplate& e : t.Templates)
            QVERIFY2(!e.Description.isEmpty(), qPrintable(e.Tag));
    }

    void catalogueEntries()
    {
        QCOMPARE(scheme.TableCount(), 8);
        QCOMPARE(scheme.JoinCount(), 10);
        int total = 0;
        for (int i = 0; i < scheme.TableCount(); ++i)
            total += int(scheme.GetTable(i).Templates.size());
        QCOMPARE(total, 256);
        // Eight tables have the indexes 0 to 7, so 8 is the first one out of range.
        QVERIFY_THROWS_EXCEPTION(ERIndexOutOfBounds, scheme.GetTable(8));

        // A caption set beforehand shows that an unknown type leaves the caller's table untouched.
        TDBTable unchanged;
        unchanged.Caption = "как было";
        scheme.FindTable(99, unchanged);
        QCOMPARE(unchanged.Caption, QString("как было"));

        const TDBTemplates accounts = scheme.GetTable(7).Templates;
        // A missing tag gives a default entry: kind main, plain text, empty strings. The checks
        // below all expect something else, so a lost tag cannot pass unnoticed.
        const auto entry = [&](const QString& tag) {
            for (const TDBTemplate& e : accounts)
                if (e.Tag == tag)
                    return e;
            return TDBTemplate{};
        };
        QCOMPARE(entry("<Пароль>").ValueKind, tvkPassword);
        QCOMPARE(entry("<Пароль>").FieldName, QString("Password"));
        QCOMPARE(entry("<ДатаКонПер>").ValueKind, tvkDate);
        QCOMPARE(entry("<Аутентиф>").Kind, tkSpecial);
        QCOMPARE(entry("<ИОФ>").FieldName, QString("EmployerIOF"));
        QCOMPARE(entry("<ОснКл>").ValueKind, tvkBoolean);
        QCOMPARE(entry("<НаимРес>").Description, QString("Наименоване ресурса"));
        // The person entry of the organisation: no tag, kind user.
        const TDBTemplate person = scheme.GetTable(0).Templates.last();
        QCOMPARE(person.Tag, QString());
        QCOMPARE(person.Kind, tkUser);
        QCOMPARE(person.Description, QString("Ответственное лицо"));
    }

    // The expected numbers are positions in the constructor's join list. Moving a join breaks
    // them, and rightly so, because the same order decides ties in the path searches.
    void joins()
    {
        QCOMPARE(scheme.FindJoin(40, 80), 0);
        QCOMPARE(scheme.FindJoin(50, 80), 3);
        QCOMPARE(scheme.FindJoin(20, 30), 9);
        QCOMPARE(scheme.FindJoin(80, 40), -1);
        QVERIFY(scheme.HasJoin(60, 70));
        // Divisions and accounts are linked only through other types, and HasJoin knows direct
        // joins alone.
        QVERIFY(!scheme.HasJoin(20, 80));
        const TDBJoin& j = scheme.GetJoin(6);
        QCOMPARE(j.Table, QString("Key"));
        QCOMPARE(j.LinkField, QString("EmployerID"));
        QCOMPARE(j.ParentTable, QString("Employer"));
    }

    void findDataPath_data()
    {
        QTest::addColumn<TDocTemplate>("tmpl");
        QTest::addColumn<TDataTypes>("path");
        // From 80 no path can hold both 40 and 60: they lie on opposite sides of it, and 80 may
        // not be visited twice. The next start, 40, finds the way through.
        QTest::newRow("accounts in employee documents with resource tables, found from the second start")
            << Levels(80, 0, 40, 0, 0, 60) << TDataTypes{40, 80, 60};
        // The path 40, 20, 50, 80 is just as long, but join 0 leads from 40 to 80 before join 4
        // leads to 20.
        QTest::newRow("password card: division files, employee documents, account rows")
            << Levels(40, 20, 40, 0, 0, 80) << TDataTypes{40, 80, 50, 20};
        // The organisation's code 10 is dropped from the required types, so only 60 remains and
        // the start alone covers it.
        QTest::newRow("resource list on the organisation") << Levels(60, 10, 10, 0, 0, 60) << TDataTypes{60};
        // Again 80 lies between the other two and fails as a start. The remaining ones are tried
        // in ascending order, so 20 comes before 60.
        QTest::newRow("resource files with division groups")
            << Levels(80, 60, 60, 20, 0, 80) << TDataTypes{20, 40, 80, 60};
        // Going through keys, 80, 50, 20, is equally short; employees win by the order of the
        // joins.
        QTest::newRow("access table of the organisation") << Levels(80, 10, 10, 20, 0, 80) << TDataTypes{80, 40, 20};
        QTest::newRow("access levels in department documents")
            << Levels(70, 0, 30, 0, 0, 0) << TDataTypes{70, 80, 40, 30};
        // With the organisation left out nothing is required, and the path is empty.
        QTest::newRow("only the organisation") << Levels(10, 10, 10, 0, 0, 0) << TDataTypes{};
    }
    void findDataPath()
    {
        QFETCH(TDocTemplate, tmpl);
        QFETCH(TDataTypes, path);
        QCOMPARE(scheme.FindDataPath(tmpl), path);
    }

    void findShortestPath_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QVector<int>>("allowed");
        QTest::addColumn<TDataTypes>("path");
        QTest::newRow("through employees")
            << 20 << 80 << QVector<int>{20, 30, 40, 50, 60, 70, 80} << TDataTypes{20, 40, 80};
        // The way through 40 is met first but is rejected for the type that is not allowed, which
        // leaves the keys.
        QTest::newRow("employees not allowed: through keys")
            << 20 << 80 << QVector<int>{20, 50, 80} << TDataTypes{20, 50, 80};
        QTest::newRow("resource to department")
            << 60 << 30 << QVector<int>{30, 40, 60, 70, 80} << TDataTypes{60, 80, 40, 30};
        QTest::newRow("no way inside the allowed types") << 20 << 60 << QVector<int>{20, 60} << TDataTypes{};
        // The detour 80, 60, 70 is met before the direct step and falls out because 60 is not
        // allowed.
        QTest::newRow("neighbours") << 80 << 70 << QVector<int>{70, 80} << TDataTypes{80, 70};
    }
    void findShortestPath()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QVector<int>, allowed);
        QFETCH(TDataTypes, path);
        TDataTypeSet set;
        for (int t : allowed)
            set.include(TDataType(t));
        QCOMPARE(scheme.FindShortestPath(TDataType(from), TDataType(to), set), path);
    }

    void matchTemplates()
    {
        // Six tags give five entries: the fourth repeats the first in both tag and modifier. The
        // same tag with modifier X counts as another entry.
        const TExcelTemplates tags = {
            {"ТАБНОМ", ""}, {"ДАТАДОК", "ПОЛН"}, {"ДАТАДОК", ""}, {"ТАБНОМ", ""}, {"ФИОРУКОРГ", ""}, {"ТАБНОМ", "X"}};
        const TDBTemplates m = scheme.MatchTemplates(40, tags);
        QCOMPARE(m.size(), 5);
        QCOMPARE(m[0].FieldName, QString("TabNum"));
        QCOMPARE(m[0].Tag, QString("ТАБНОМ"));
        QCOMPARE(m[0].Kind, tkMain);
        QCOMPARE(m[1].FieldName, QString("DocDate"));
        QCOMPARE(m[1].Modifier, QString("ПОЛН"));
        QCOMPARE(m[1].ValueKind, tvkDate);
        QCOMPARE(m[2].Modifier, QString());
        // No catalogue entry of the employees has this tag, so it comes back as kind user without
        // a field name.
        QCOMPARE(m[3].Tag, QString("ФИОРУКОРГ"));
        QCOMPARE(m[3].Kind, tkUser);
        QCOMPARE(m[3].FieldName, QString());
        QCOMPARE(m[4].Modifier, QString("X"));

        // Catalogue tags in mixed case and with Latin letters match whatever case the template used.
        const TDBTemplates r = scheme.MatchTemplates(60, {{"IPСЕРВ", ""}, {"ipсерв", ""}});
        QCOMPARE(r.size(), 2);
        QCOMPARE(r[0].FieldName, QString("ServerIP"));
        QCOMPARE(r[1].FieldName, QString("ServerIP"));
    }

    void buildIDMatrix_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<TIntValues>("ids");
        QTest::addColumn<TDataTypes>("path");
        QTest::addColumn<QVector<TIntValues>>("matrix");
        // Both accounts belong to employee 101, who is listed once. The rows follow the path, so
        // the source's own identifiers stand in the middle.
        QTest::newRow("accounts give their employees and resources")
            << 80 << TIntValues{10001, 10002} << TDataTypes{40, 80, 60}
            << QVector<TIntValues>{{101}, {10001, 10002}, {101, 102}};
        // Accounts, keys and divisions are all direct neighbours of employees, so each row is read
        // from the employees and not from the row before it.
        QTest::newRow("employees give accounts, keys and divisions")
            << 40 << TIntValues{101, 102} << TDataTypes{40, 80, 50, 20}
            << QVector<TIntValues>{{101, 102}, {10001, 10002, 10003}, {1001}, {102}};
        // Departments join only to employees and divisions, and neither is on this path.
        QTest::newRow("a type reached only through types off the path stays empty")
            << 80 << TIntValues{10001} << TDataTypes{80, 60, 30} << QVector<TIntValues>{{10001}, {101}, {}};
        QTest::newRow("source not on the path")
            << 20 << TIntValues{102} << TDataTypes{40, 80} << QVector<TIntValues>{{}, {}};
    }
    void buildIDMatrix()
    {
        QFETCH(int, source);
        QFETCH(TIntValues, ids);
        QFETCH(TDataTypes, path);
        QFETCH(QVector<TIntValues>, matrix);
        QCOMPARE(scheme.BuildIDMatrix(*db, TDataType(source), ids, path), matrix);
    }

    void buildIDMatrixInBatches()
    {
        // 450 identifiers go in three statements; the unknown ones simply find nothing.
        TIntValues ids;
        // Gives 101, 102 and 103, then 5003 to 5449. Batches of 200 make 200, 200 and 50.
        for (int i = 0; i < 450; ++i)
            ids.append(i < 3 ? 101 + i : 5000 + i);
        int statements = 0;
        // Divisions of employees are read from tEmployer, so each batch counts once.
        db->setTrace([&](const QString& sql) { statements += sql.contains("tEmployer") ? 1 : 0; });
        const TIDMatrix m = scheme.BuildIDMatrix(*db, 40, ids, {40, 20});
        // The trace holds a reference to the local counter, and db outlives this method, so it
        // must be taken off here.
        db->setTrace({});
        QCOMPARE(m[1], (TIntValues{102, 103}));
        QCOMPARE(statements, 3);
    }
};

// Runs with a core application, so no display is needed.
QTEST_GUILESS_MAIN(TestDBScheme)
#include "test_db_scheme.moc"
