/*
 * Checks that values stored in SQLite reach a grid with the right texts and numbers. Most tests
 * create a temporary database, put a TSqlGridDataSet over a SELECT, let TGridState load it and
 * compare the cells. Others call the default text conversion directly or work on a record's
 * TGridValues without a database. The data-driven tests cover value kinds that take different
 * routes through the data set, so a row that looks redundant may be the only one on its route.
 */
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
    // Qt Test pairs a slot named with "_data" to the test of the same name and runs that test once
    // per row, so the two names must change together.
    void defaultDisplayTexts_data();
    void defaultDisplayTexts();
    void storedValuesShownAsDefaultText_data();
    void storedValuesShownAsDefaultText();
    void cellsKeepTheirValues();
    void formattedTextsKeptWhole_data();
    void formattedTextsKeptWhole();
};

// Values as both readers give them: SQLite's own (a null is a valid null variant) and Qt SQL's
// (a null keeps the column's type).
void TestSqlGridDataSet::defaultDisplayTexts_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("text") << QVariant(QStringLiteral("Иванов")) << QStringLiteral("Иванов");
    // QString compares a null and an empty string as equal, so this row can't tell which of the
    // two came back.
    QTest::newRow("empty text") << QVariant(QString(QLatin1String(""))) << QString();
    QTest::newRow("null of a text column") << QVariant(QMetaType::fromType<QString>()) << QString();
    // Too large for 32 bits, so a conversion through int would show here.
    QTest::newRow("whole number") << QVariant(qlonglong(-9000000000)) << QStringLiteral("-9000000000");
    QTest::newRow("null of a number column") << QVariant(QMetaType::fromType<qlonglong>()) << QString();
    QTest::newRow("database null") << QVariant(QMetaType::fromType<std::nullptr_t>()) << QString();
    // A plain int has no case of its own in DefaultDisplayText and goes through the general
    // conversion.
    QTest::newRow("int") << QVariant(7) << QStringLiteral("7");
    // The sum is 0.30000000000000004 at full precision; fifteen significant digits round it to
    // 0.3.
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
    // The second row holds a null text and a null real, next to a flag of 0 that must still get
    // its function's text.
    db->exec(QStringLiteral("INSERT INTO t VALUES (1, 'Иванов', 1, 2.5), (2, NULL, 0, NULL)"));
    TSqlGridDataSet ds(db->sqlDatabase(), QStringLiteral("SELECT [ID], [Name], [Flag], [Amount] FROM t ORDER BY ID"));
    // Written in lower case on purpose: the column is "Flag", and names are matched without regard
    // to case.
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
    // The cell keeps its value beside its text: the function shows "Да", while the stored 1 still
    // reads as true.
    QVERIFY(grid.GetRecord(0).Values[1].BoolValue);
    QCOMPARE(grid.GetCellText(1, QStringLiteral("Flag")), QStringLiteral("Нет"));
    QCOMPARE(grid.GetRecord(0).Values[2].FloatValue, 2.5);
    QCOMPARE(grid.GetCellText(1, QStringLiteral("Name")), QString());
    // the query is closed after the load: the table can be changed at once
    db->exec(QStringLiteral("DROP TABLE t"));
}

// SQLite refuses to prepare the statement, Open tries again through Qt SQL, and that failure is
// thrown as vt::DatabaseError. It has to pass out through LoadData and leave the grid without
// records.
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

// A column without a text function is copied as SQLite stores it: the grid must show what the
// default text of the value would be, whatever the value's type.
void TestSqlGridDataSet::storedValuesShownAsDefaultText_data()
{
    QTest::addColumn<QString>("literal");
    QTest::addColumn<QString>("text");
    QTest::newRow("text") << "'Иванов А.П.'" << QStringLiteral("Иванов А.П.");
    QTest::newRow("empty text") << "''" << QString();
    QTest::newRow("null") << "NULL" << QString();
    QTest::newRow("whole number") << "42" << QStringLiteral("42");
    QTest::newRow("large negative") << "-9000000000" << QStringLiteral("-9000000000");
    // The smallest 64-bit number has no positive counterpart, so code that negates it as signed
    // fails on this row.
    QTest::newRow("smallest whole number") << "-9223372036854775808" << QStringLiteral("-9223372036854775808");
    // Zero has to give one digit, not an empty text.
    QTest::newRow("zero") << "0" << QStringLiteral("0");
    // A real is not copied as stored; it takes the route through DisplayText and its fifteen
    // digits.
    QTest::newRow("real") << "2.5" << QStringLiteral("2.5");
    // A blob also goes through the variant, whose bytes are read as UTF-8: 41 is "A" and D0 AF is
    // "Я".
    QTest::newRow("blob") << "X'41D0AF'" << QStringLiteral("AЯ");
    // Outside the 16-bit range: four bytes in UTF-8 and a surrogate pair in QString, so both forms
    // must survive the trip.
    QTest::newRow("four-byte character") << "'𝄞 ключ'" << QStringLiteral("𝄞 ключ");
}

void TestSqlGridDataSet::storedValuesShownAsDefaultText()
{
    QFETCH(QString, literal);
    QFETCH(QString, text);
    QTemporaryDir dir;
    auto db = vt::Database::createFile(dir.filePath(QStringLiteral("t.db")));
    // The literal is placed in the SQL itself, so SQLite decides the value's storage kind. W
    // follows V to show that a cell of any kind or length, even an empty one, leaves the next cell
    // intact.
    TSqlGridDataSet ds(db->sqlDatabase(), QStringLiteral("SELECT 7 AS ID, ") + literal + QStringLiteral(" AS V, 'после' AS W"));
    TGridState grid;
    grid.DataSource = &ds;
    grid.IDFieldName = QStringLiteral("ID");
    TGridField v, w;
    v.FieldName = QStringLiteral("V");
    w.FieldName = QStringLiteral("W");
    grid.SetFields({v, w});
    grid.LoadData(0);
    QCOMPARE(grid.RecordCount(), 1);
    QCOMPARE(grid.GetRecord(0).ID, 7);
    QCOMPARE(grid.GetCellText(0, QStringLiteral("V")), text);
    QCOMPARE(grid.GetCellText(0, QStringLiteral("W")), QStringLiteral("после"));
    // the same through the variant the text functions receive
    ds.Open();
    // Value reads only while on a row, so Next must succeed first. Index 1 is V, as ID is column
    // 0.
    QVERIFY(ds.Next());
    QCOMPARE(DefaultDisplayText(ds.Value(1)), text);
    ds.Close();
}

// The text a column's function gives is kept in UTF-8 and read back as it was given.
void TestSqlGridDataSet::formattedTextsKeptWhole_data()
{
    QTest::addColumn<QString>("text");
    // ASCII alone, one byte for each character.
    QTest::newRow("date") << QStringLiteral("01.02.2011 10:20:30");
    QTest::newRow("cyrillic") << QStringLiteral("Да, Ёлкин");
    // "№", "—" and "€" take three bytes each, the most that AppendUtf8 reserves per UTF-16 unit.
    QTest::newRow("three-byte characters") << QStringLiteral("№ 5 — 10 €");
    // The pair comes last on purpose: AppendUtf8 has by then written 9 bytes for "ключ " and must
    // drop them before the whole text is encoded anew, or the start would appear twice.
    QTest::newRow("surrogate pair") << QStringLiteral("ключ 𝄞");
    QTest::newRow("empty") << QString();
}

void TestSqlGridDataSet::formattedTextsKeptWhole()
{
    QFETCH(QString, text);
    QTemporaryDir dir;
    auto db = vt::Database::createFile(dir.filePath(QStringLiteral("t.db")));
    TSqlGridDataSet ds(db->sqlDatabase(), QStringLiteral("SELECT 1 AS V, 'x' AS W"));
    // The stored 1 is ignored, so only the function's text can appear in the cell. The lambda
    // holds text by reference, which is sound because text outlives the load.
    ds.SetTextFunc(QStringLiteral("v"), [&](const QVariant&) { return text; });
    TGridState grid;
    grid.DataSource = &ds;
    TGridField v, w;
    v.FieldName = QStringLiteral("V");
    w.FieldName = QStringLiteral("W");
    grid.SetFields({v, w});
    grid.LoadData(0);
    QCOMPARE(grid.GetCellText(0, QStringLiteral("V")), text);
    QCOMPARE(grid.GetCellText(0, QStringLiteral("W")), QStringLiteral("x"));
}

// The cells of a record share one block: changing a text in the middle, growing and shrinking the
// row and copying it must leave every other cell as it was.
void TestSqlGridDataSet::cellsKeepTheirValues()
{
    TGridValues values(3);
    values.SetText(0, QStringLiteral("первый"));
    values.SetText(2, QStringLiteral("third"));
    values.SetIntValue(0, 12);
    values.SetFloatValue(1, 2.5);
    values.SetBoolValue(2, true);
    values.SetColorSetIndex(1, 4);
    values.SetTextHeight(2, 30);
    // Cell 1 gets its text after its neighbours have theirs, so room has to be made between them.
    values.SetText(1, QStringLiteral("средний, длиннее"));
    // Shrinks the first text from six letters to one, which must not shift the texts behind it.
    values.SetText(0, QStringLiteral("1"));
    // Taken before the changes below, to show that neither clearing a text nor resizing the source
    // reaches the copy.
    const TGridValues copy = values;
    values.SetText(2, QString());
    values.resize(5);
    // Both must agree on all that was set before the copy; text 2 differs by now and is compared
    // after the loop. as_const gives both pointers the same type, which the list needs.
    for (const TGridValues* v : {&copy, &std::as_const(values)}) {
        QCOMPARE(v->Text(0), QStringLiteral("1"));
        QCOMPARE(v->Text(1), QStringLiteral("средний, длиннее"));
        QCOMPARE((*v)[0].IntValue, 12);
        QCOMPARE((*v)[0].FloatValue, 0.0); // a number of one kind reads as nothing of another
        QCOMPARE((*v)[1].FloatValue, 2.5);
        QVERIFY((*v)[2].BoolValue);
        QCOMPARE((*v)[1].ColorSetIndex, 4);
        // A cell that was never given a colour set reads -1, not 0.
        QCOMPARE((*v)[0].ColorSetIndex, -1);
        QCOMPARE((*v)[2].TextHeight, int16_t(30));
    }
    QCOMPARE(copy.Text(2), QStringLiteral("third"));
    QCOMPARE(values.Text(2), QString());
    QCOMPARE(values.size(), 5);
    QCOMPARE(values.Text(4), QString());
    // Cells added by resize start with the same defaults as new ones.
    QCOMPARE(values[4].ColorSetIndex, -1);
    // Shrinking keeps the cells in front, and reading a text past the end gives an empty one.
    values.resize(1);
    QCOMPARE(values.Text(0), QStringLiteral("1"));
    QCOMPARE(values.Text(1), QString()); // beyond the cells
}

// Runs on a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestSqlGridDataSet)
#include "test_sqlgriddataset.moc"
