#include "foundation/grid/GridState.h"
#include "foundation/griddata/SqlGridDataSet.h"
#include "platform/database/Database.h"

#include <QTemporaryDir>
#include <QtTest>

class TestSqlGridDataSet : public QObject {
    Q_OBJECT
private slots:
    void loadsRowsWithDisplayTexts();
    void failingQueryReachesCaller();
    void defaultDisplayTexts_data();
    void defaultDisplayTexts();
};

// Values as both readers give them: SQLite's own (a null is a valid null variant) and Qt SQL's
// (a null keeps the column's type).
void TestSqlGridDataSet::defaultDisplayTexts_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("text") << QVariant(QStringLiteral("Иванов")) << QStringLiteral("Иванов");
    QTest::newRow("empty text") << QVariant(QString(QLatin1String(""))) << QString();
    QTest::newRow("null of a text column") << QVariant(QMetaType::fromType<QString>()) << QString();
    QTest::newRow("whole number") << QVariant(qlonglong(-9000000000)) << QStringLiteral("-9000000000");
    QTest::newRow("null of a number column") << QVariant(QMetaType::fromType<qlonglong>()) << QString();
    QTest::newRow("database null") << QVariant(QMetaType::fromType<std::nullptr_t>()) << QString();
    QTest::newRow("int") << QVariant(7) << QStringLiteral("7");
    QTest::newRow("real") << QVariant(0.1 + 0.2) << QStringLiteral("0.3");
    QTest::newRow("null of a real column") << QVariant(QMetaType::fromType<double>()) << QString();
}

void TestSqlGridDataSet::defaultDisplayTexts()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QCOMPARE(DefaultDisplayText(value), text);
}

void TestSqlGridDataSet::loadsRowsWithDisplayTexts()
{
    QTemporaryDir dir;
    auto db = vt::Database::createFile(dir.filePath(QStringLiteral("t.db")));
    db->exec(QStringLiteral("CREATE TABLE t (ID INTEGER PRIMARY KEY, Name TEXT, Flag INTEGER, Amount REAL)"));
    db->exec(QStringLiteral("INSERT INTO t VALUES (1, 'Иванов', 1, 2.5), (2, NULL, 0, NULL)"));
    TSqlGridDataSet ds(db->sqlDatabase(), QStringLiteral("SELECT [ID], [Name], [Flag], [Amount] FROM t ORDER BY ID"));
    ds.SetTextFunc(QStringLiteral("flag"),
        [](const QVariant& v) { return v.toInt() ? QStringLiteral("Да") : QStringLiteral("Нет"); });
    TGridState grid;
    grid.DataSource = &ds;
    grid.IDFieldName = QStringLiteral("ID");
    TGridField name, flag, amount;
    name.FieldName = QStringLiteral("Name");
    flag.FieldName = QStringLiteral("Flag");
    flag.Kind = gfkBoolean;
    amount.FieldName = QStringLiteral("Amount");
    amount.Kind = gfkFloat;
    grid.SetFields({name, flag, amount});
    grid.LoadData(0);
    QCOMPARE(grid.RecordCount(), 2);
    QCOMPARE(grid.GetAllIDs(), QVector<int>({1, 2}));
    QCOMPARE(grid.GetCellText(0, QStringLiteral("Name")), QStringLiteral("Иванов"));
    QCOMPARE(grid.GetCellText(0, QStringLiteral("Flag")), QStringLiteral("Да"));
    QVERIFY(grid.GetRecord(0).Values[1].BoolValue);
    QCOMPARE(grid.GetCellText(1, QStringLiteral("Flag")), QStringLiteral("Нет"));
    QCOMPARE(grid.GetRecord(0).Values[2].FloatValue, 2.5);
    QCOMPARE(grid.GetCellText(1, QStringLiteral("Name")), QString());
    // the query is closed after the load: the table can be changed at once
    db->exec(QStringLiteral("DROP TABLE t"));
}

void TestSqlGridDataSet::failingQueryReachesCaller()
{
    QTemporaryDir dir;
    auto db = vt::Database::createFile(dir.filePath(QStringLiteral("t.db")));
    TSqlGridDataSet ds(db->sqlDatabase(), QStringLiteral("SELECT [X] FROM missing"));
    TGridState grid;
    grid.DataSource = &ds;
    QVERIFY_THROWS_EXCEPTION(vt::DatabaseError, grid.LoadData(0));
    QCOMPARE(grid.RecordCount(), 0);
}

QTEST_GUILESS_MAIN(TestSqlGridDataSet)
#include "test_sqlgriddataset.moc"
