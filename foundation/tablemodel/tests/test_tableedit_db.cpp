// Statements and reads of the write model on a real database, through both connection kinds.
#include "TableFixture.h"

#include "platform/dates/DayCount.h"

#include <QTest>

namespace {

// The rows a plain query reads, each one's values joined by "|" (NULL for a Null).
QStringList readRows(vt::Database& db, const QString& sql)
{
    // Values are joined in column order, so a row of 1, Кадры and ОК comes out as 1|Кадры|ОК.
    const vt::Rows rows = db.query(sql);
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r) {
        QStringList cells;
        // Null is tested first because toString would turn it into an empty string, and the two
        // could not be told apart in the joined row.
        for (const QVariant& v : rows.row(r))
            cells.append(v.isNull() ? QStringLiteral("NULL") : v.toString());
        out.append(cells.join(u'|'));
    }
    return out;
}

} // namespace

// Each test opens a database of its own, so keys start at 1 and no rows pass from one test to
// another. The pattern is to set values, call take to drop what the setup sent, act, and compare
// the next take with the exact text. Insert and Update show the same text on both connection
// kinds, while InsertRow and UpdateRow are expected with ? marks on a SQLite file and with written
// values on ODBC.
class TestTableEditDb : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data() { vt::testing::addConnectionKinds(); }

    void insertText()
    {
        auto d = fixture::openDb();
        TTableEdit e;
        fixture::defineEmployer(e);
        e.SetConnection(d->db.get());
        e.FieldByName("StateID")->SetValue(10);
        e.FieldByName("IsMain")->SetValue(true);
        e.FieldByName("Salary")->SetValue(2.5);
        e.FieldByName("FIO")->SetValue(""); // empty string: left out
        e.FieldByName("DepID")->SetValue(0); // reference 0: left out
        d->take();
        const int id = e.Insert();
        QCOMPARE(id, 1);
        const QStringList sent = d->take();
        // StartTime was never set, yet its 0 is written, since 0 is midnight for a time. The unset
        // BirthDate and HireDateTime are left out.
        QCOMPARE(sent.value(0),
            QStringLiteral("INSERT INTO [tEmployer] ([StateID], [IsMain], [Salary], [StartTime]) "
                           "VALUES (10, 1, 2.5, 0);"));
        // SQLite keeps the last row identifier per connection, so this query has to follow the
        // insert on the same connection to return the key of the new row.
        QCOMPARE(sent.value(1), QStringLiteral("SELECT last_insert_rowid() AS NewID;"));
        QCOMPARE(sent.size(), 2); // no picture assigned: no picture statement
        QCOMPARE(d->count("SELECT IsMain FROM tEmployer WHERE EmployerID=1;"), 1);
        QCOMPARE(e.Insert(), 2); // Assigned plays no part in an insert
    }

    void updateText()
    {
        auto d = fixture::openDb();
        TTableEdit e;
        fixture::defineEmployer(e);
        e.SetConnection(d->db.get());
        e.FieldByName("FIO")->SetValue("Иванов");
        const int id = e.Insert();
        // SetValue marked FIO as assigned and Insert does not clear the mark. Without this reset
        // the Update below would send FIO again.
        e.SetAssigned(false);
        d->take();
        e.Update(id);
        QVERIFY(d->take().isEmpty()); // nothing changed: nothing sent

        e.FieldByName("FIO")->SetValue("Петров");
        e.FieldByName("DepID")->SetValue(4);
        e.FieldByName("DepID")->Editable = false; // locked: not written
        // A QVariant made from a type alone is valid but Null, which differs from both an empty
        // string and a default QVariant.
        e.FieldByName("TabNum")->SetValue(QVariant(QMetaType::fromType<QString>())); // Null: not written
        e.Update(id);
        // Three values were set after the reset and one gets through: DepID is locked and TabNum
        // is Null, so the SET list holds FIO alone.
        QCOMPARE(d->take(), QStringList{"UPDATE [tEmployer] SET [FIO]='Петров' WHERE [EmployerID]=1;"});
        // The SET text goes in as written, and an empty condition adds no WHERE, so this updates
        // every row of the table.
        e.ExecUpdate("tEmployer", "", "[StateID]=20");
        QCOMPARE(d->take(), QStringList{"UPDATE [tEmployer] SET [StateID]=20;"});
    }

    // Rows written one after another, as a run writes them: each text names the fields that row
    // writes, whether they are those of the row before or not.
    void rowUpdates()
    {
        QFETCH_GLOBAL(bool, odbc);
        auto d = fixture::openDb();
        // arg replaces each %1, so i = 3 gives (3, 1, 'Отдел 3', 'К3'). A column that a step does
        // not write therefore keeps a value that can be told from those of other rows.
        for (int i = 1; i <= 5; ++i)
            d->db->exec(QStringLiteral("INSERT INTO tDep (DepID, DivisionID, Name, Code) VALUES (%1, 1, 'Отдел %1', "
                                       "'К%1');")
                            .arg(i));
        TTableEdit dep;
        fixture::defineDep(dep);
        dep.SetConnection(d->db.get());
        const QVariant null(QMetaType::fromType<QString>());
        // One write: the values to set, a field to lock or nullptr, the expected text for each
        // connection kind, and the row as it must stand afterwards.
        struct Step {
            int id;
            QList<std::pair<const char*, QVariant>> values;
            const char* locked;
            QString marks; // on a SQLite file
            QString written; // on ODBC
            QString row; // DivisionID|Name|Code after the write
        };
        // Steps 1 and 2 write the same fields and step 3 writes others. Step 4 loses Code because
        // it is Null, step 5 loses DivisionID because it is locked, and the last returns to the
        // fields of step 1. A text wrongly kept from the row before would show here. The last step
        // writes row 3 again, so its DivisionID is still the 7 of step 3.
        const QList<Step> steps{
            {1, {{"Name", "Кадры"}, {"Code", "ОК"}}, nullptr, "UPDATE [tDep] SET [Name]=?, [Code]=? WHERE [DepID]=?;",
                "UPDATE [tDep] SET [Name]='Кадры', [Code]='ОК' WHERE [DepID]=1;", "1|Кадры|ОК"},
            {2, {{"Name", "O'Brien"}, {"Code", "Б"}}, nullptr, "UPDATE [tDep] SET [Name]=?, [Code]=? WHERE [DepID]=?;",
                "UPDATE [tDep] SET [Name]='O''Brien', [Code]='Б' WHERE [DepID]=2;", "1|O'Brien|Б"},
            {3, {{"DivisionID", 7}, {"Code", "К"}}, nullptr,
                "UPDATE [tDep] SET [DivisionID]=?, [Code]=? WHERE [DepID]=?;",
                "UPDATE [tDep] SET [DivisionID]=7, [Code]='К' WHERE [DepID]=3;", "7|Отдел 3|К"},
            {4, {{"Name", "Склад"}, {"Code", null}}, nullptr, "UPDATE [tDep] SET [Name]=? WHERE [DepID]=?;",
                "UPDATE [tDep] SET [Name]='Склад' WHERE [DepID]=4;", "1|Склад|К4"},
            {5, {{"DivisionID", 9}, {"Name", "Охрана"}}, "DivisionID", "UPDATE [tDep] SET [Name]=? WHERE [DepID]=?;",
                "UPDATE [tDep] SET [Name]='Охрана' WHERE [DepID]=5;", "1|Охрана|К5"},
            {3, {{"Name", "Снова"}, {"Code", "С"}}, nullptr, "UPDATE [tDep] SET [Name]=?, [Code]=? WHERE [DepID]=?;",
                "UPDATE [tDep] SET [Name]='Снова', [Code]='С' WHERE [DepID]=3;", "7|Снова|С"},
        };
        for (const Step& step : steps) {
            // The model is reused, so values of the previous step are still in it. Clearing the
            // marks keeps them out of this step's text.
            dep.SetAssigned(false);
            for (const auto& [name, value] : step.values)
                dep.FieldByName(name)->SetValue(value);
            if (step.locked)
                dep.FieldByName(step.locked)->Editable = false;
            // Also drops the query that readRows sent in the previous round.
            d->take();
            dep.UpdateRow(step.id);
            // With bound values the text holds only marks, so the quote in O'Brien needs no
            // doubling; in the written text it becomes 'O''Brien'.
            QCOMPARE(d->take(), QStringList{odbc ? step.written : step.marks});
            QCOMPARE(readRows(*d->db, "SELECT DivisionID, Name, Code FROM tDep WHERE DepID=" + IntToSQL(step.id)),
                QStringList{step.row});
            // The lock belongs to one step, and the same field objects serve the steps that
            // follow.
            if (step.locked)
                dep.FieldByName(step.locked)->Editable = true;
        }
        QCOMPARE(readRows(*d->db, "SELECT Name FROM tDep ORDER BY DepID;"),
            (QStringList{"Кадры", "O'Brien", "Снова", "Склад", "Охрана"}));

        // A value too long for its column is refused with the same fields as the row before.
        dep.FieldByName("Code")->Whole = true;
        dep.SetAssigned(false);
        dep.FieldByName("Name")->SetValue("Длинный");
        // One character more than the 100 that defineDep gives Code.
        dep.FieldByName("Code")->SetValue(QString(101, u'я'));
        d->take();
        QVERIFY_THROWS_EXCEPTION(Exception, dep.UpdateRow(1));
        // The length is checked before anything is sent, so the record stays empty and row 1 keeps
        // the values of the first step.
        QVERIFY(d->take().isEmpty());
        QCOMPARE(readRows(*d->db, "SELECT Name, Code FROM tDep WHERE DepID=1;"), QStringList{"Кадры|ОК"});
    }

    // Row inserts after the definition grew, was assigned from another one, or names another table.
    void rowInsertsFollowTheDefinition()
    {
        QFETCH_GLOBAL(bool, odbc);
        auto d = fixture::openDb();
        // The copy has the same key name, DepID, because the test later switches only TableName
        // and the model goes on using its key field.
        d->db->exec("CREATE TABLE tDepCopy (DepID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, Code TEXT);");
        TTableEdit dep;
        dep.CreateFor("tDep", "Отделы", "DepID");
        dep.AddField("Name", "Наименование", teftString, 100);
        dep.SetConnection(d->db.get());
        // Sends one insert and expects exactly one statement, so InsertRow does not ask for the
        // new key as Insert does. A failed QCOMPARE returns from the lambda only, and the test
        // goes on with its next step.
        const auto sent = [&](const QString& marks, const QString& written) {
            d->take();
            dep.InsertRow();
            QCOMPARE(d->take(), QStringList{odbc ? written : marks});
        };

        dep.FieldByName("Name")->SetValue("Первый");
        sent("INSERT INTO [tDep] ([Name]) VALUES (?);", "INSERT INTO [tDep] ([Name]) VALUES ('Первый');");
        // The field is added after an insert has been sent, so the next text must have two columns
        // where the last had one. The first row keeps NULL in Code.
        dep.AddField("Code", "Код", teftString, 100);
        dep.FieldByName("Name")->SetValue("Второй");
        dep.FieldByName("Code")->SetValue("К2");
        sent("INSERT INTO [tDep] ([Name], [Code]) VALUES (?, ?);",
            "INSERT INTO [tDep] ([Name], [Code]) VALUES ('Второй', 'К2');");

        // The same table and positions, the columns the other way round.
        TTableEdit other;
        other.CreateFor("tDep", "Отделы", "DepID");
        other.AddField("Code", "Код", teftString, 100);
        other.AddField("Name", "Наименование", teftString, 100);
        other.FieldByName("Code")->SetValue("К3");
        other.FieldByName("Name")->SetValue("Третий");
        // Assign copies values as well as fields: К3 and Третий were set on other, and dep inserts
        // them without a SetValue of its own. It is bound again afterwards because other never had
        // a connection.
        dep.Assign(other);
        dep.SetConnection(d->db.get());
        sent("INSERT INTO [tDep] ([Code], [Name]) VALUES (?, ?);",
            "INSERT INTO [tDep] ([Code], [Name]) VALUES ('К3', 'Третий');");
        // If the old column order were kept with the new values, the third row would read
        // 3|К3|Третий.
        QCOMPARE(readRows(*d->db, "SELECT DepID, Name, Code FROM tDep ORDER BY DepID;"),
            (QStringList{"1|Первый|NULL", "2|Второй|К2", "3|Третий|К3"}));

        // Only the table changes. The values from Assign are still there, so the same pair is
        // inserted once more, as row 1 of tDepCopy.
        dep.TableName = "tDepCopy";
        sent("INSERT INTO [tDepCopy] ([Code], [Name]) VALUES (?, ?);",
            "INSERT INTO [tDepCopy] ([Code], [Name]) VALUES ('К3', 'Третий');");
        // An update between two inserts of one model leaves the insert's text as it was.
        dep.SetAssigned(false);
        dep.FieldByName("Name")->SetValue("Четвертый");
        d->take();
        dep.UpdateRow(1);
        QCOMPARE(d->take(),
            QStringList{odbc ? "UPDATE [tDepCopy] SET [Name]='Четвертый' WHERE [DepID]=1;"
                             : "UPDATE [tDepCopy] SET [Name]=? WHERE [DepID]=?;"});
        // Code is written although SetAssigned(false) cleared its mark: an insert goes by the
        // values the fields hold, an update by the marks.
        sent("INSERT INTO [tDepCopy] ([Code], [Name]) VALUES (?, ?);",
            "INSERT INTO [tDepCopy] ([Code], [Name]) VALUES ('К3', 'Четвертый');");
        // Insert shows its values written out whatever text it binds.
        dep.FieldByName("Code")->SetValue("К5");
        d->take();
        // The two InsertRow calls took keys 1 and 2 in this table, so Insert returns 3.
        QCOMPARE(dep.Insert(), 3);
        QCOMPARE(
            d->take().value(0), QStringLiteral("INSERT INTO [tDepCopy] ([Code], [Name]) VALUES ('К5', 'Четвертый');"));
        // Row 1 went in as Третий and was renamed by UpdateRow, row 2 came from the insert after
        // it, and row 3 from Insert with К5.
        QCOMPARE(readRows(*d->db, "SELECT DepID, Name, Code FROM tDepCopy ORDER BY DepID;"),
            (QStringList{"1|Четвертый|К3", "2|Четвертый|К3", "3|Четвертый|К5"}));
        // Still the three rows from before the switch, so nothing written after it reached tDep.
        QCOMPARE(d->count("SELECT Count(*) FROM tDep;"), 3);
    }

    // A definition cleared and made again reads its columns afresh, also from the same statement.
    void redefinedModelReads()
    {
        auto d = fixture::openDb();
        TTableEdit e;
        fixture::defineEmployer(e);
        e.SetConnection(d->db.get());
        d->db->exec("INSERT INTO tEmployer (TabNum, FIO, DivisionID) VALUES ('001', 'Бонд', 7);");
        QVERIFY(e.LoadByID(1));
        QCOMPARE(e.FieldByName("DivisionID")->Value, QVariant(7));
        e.Clear();
        fixture::defineEmployer(e);
        e.SetConnection(d->db.get());
        // Sends the same text as the first LoadByID, but the values must land in the fields made
        // by the second defineEmployer, not in those that Clear dropped.
        QVERIFY(e.LoadByID(1));
        QCOMPARE(e.FieldByName("DivisionID")->Value, QVariant(7));
        QCOMPARE(e.FieldByName("FIO")->Value.toString(), QStringLiteral("Бонд"));
    }

    void readsAndTexts()
    {
        auto d = fixture::openDb();
        TTableEdit e;
        fixture::defineEmployer(e);
        e.SetConnection(d->db.get());
        // One number, with .75 as its fraction for 18:00, goes into three columns, and each field
        // type reads it differently: the date comes out as the next day, the date-time keeps both
        // parts, and the time keeps only 0.75.
        const double hire = vt::toDayCount(QDateTime(QDate(2010, 3, 12), QTime(18, 0)));
        d->db->exec("INSERT INTO tEmployer (TabNum, FIO, DepID, StateID, IsMain, Salary, BirthDate, HireDateTime, "
                    "StartTime) VALUES (' 007 ', 'Бонд', 3, 20, -1, 1.25, "
            + FloatToSQL(hire) + ", " + FloatToSQL(hire) + ", " + FloatToSQL(hire) + ");");
        d->db->exec("INSERT INTO tEmployer (TabNum, FIO) VALUES ('008', NULL);");
        d->take();
        QVERIFY(e.LoadByID(1));
        // The key comes first although no AddField names it: CreateFor makes it field 0.
        QCOMPARE(d->take().value(0),
            QStringLiteral("SELECT [EmployerID], [TabNum], [FIO], [DepID], [DivisionID], [StateID], [IsMain], "
                           "[Salary], [BirthDate], "
                           "[HireDateTime], [StartTime], [Photo] FROM [tEmployer] WHERE [EmployerID]=1;"));
        // The row holds ' 007 ' with spaces; a trimming field drops them on reading as well.
        QCOMPARE(e.FieldByName("TabNum")->Value.toString(), QStringLiteral("007"));
        QCOMPARE(e.FieldByName("IsMain")->Value, QVariant(true)); // any non-zero reads true
        QCOMPARE(e.FieldByName("StateID")->Value, QVariant(20));
        QCOMPARE(e.FieldByName("Salary")->DisplayValue(), QStringLiteral("1.25"));
        // A date read from 12 March 2010 18:00 is 13 March 2010.
        QCOMPARE(e.FieldByName("BirthDate")->Value, QVariant(int(vt::toDayCount(QDate(2010, 3, 13)))));
        QCOMPARE(e.FieldByName("BirthDate")->DisplayValue(), QStringLiteral("13.03.2010"));
        QCOMPARE(e.FieldByName("HireDateTime")->DisplayValue(), QStringLiteral("12.03.2010 18:00:00"));
        QVERIFY(qAbs(e.FieldByName("StartTime")->Value.toDouble() - 0.75) < 1e-9);
        // Reading a row marks even the key as assigned, though nothing was set by hand.
        QVERIFY(e.GetField(0)->Assigned);

        // LoadWhere already loads the first row, so two rows need one NextRecord; the second call
        // returns false and leaves the model at Eof.
        QVERIFY(e.LoadWhere("", "[TabNum] DESC"));
        QCOMPARE(e.RowCount(), 2);
        QCOMPARE(e.FieldByName("TabNum")->Value.toString(), QStringLiteral("008"));
        // FIO is Null in this row and reads as an empty string.
        QCOMPARE(e.FieldByName("FIO")->Value.toString(), QString());
        QVERIFY(e.NextRecord());
        QCOMPARE(e.FieldByName("FIO")->Value.toString(), QStringLiteral("Бонд"));
        QVERIFY(!e.NextRecord());
        QVERIFY(e.Eof());

        d->take();
        QCOMPARE(e.CountWhere("[DepID]=3"), 1);
        QVariant v;
        QVERIFY(e.GetMaxValue("TabNum", "", v));
        QCOMPARE(v.toString(), QStringLiteral("008"));
        // Max over no rows still gives one row, holding Null. That becomes false and an invalid v,
        // even though v held 008 from the call before.
        QVERIFY(!e.GetMaxValue("TabNum", "[DepID]=99", v));
        QVERIFY(!v.isValid());
        QVERIFY(!e.GetFieldValue("FIO", 2, v)); // Null comes back unassigned
        // Table and key column are passed in here, while GetFieldValue takes them from the
        // definition; the two texts differ only in the key value.
        QVERIFY(e.GetTableValue("tEmployer", "FIO", "EmployerID", 1, v));
        QCOMPARE(v.toString(), QStringLiteral("Бонд"));
        QCOMPARE(d->take(),
            (QStringList{"SELECT Count(*) AS RecCount FROM [tEmployer] WHERE [DepID]=3;",
                "SELECT Max([TabNum]) AS MaxValue FROM [tEmployer];",
                "SELECT Max([TabNum]) AS MaxValue FROM [tEmployer] WHERE [DepID]=99;",
                "SELECT [FIO] FROM [tEmployer] WHERE [EmployerID]=2;",
                "SELECT [FIO] FROM [tEmployer] WHERE [EmployerID]=1;"}));

        QVERIFY(e.LoadFieldsByID("[FIO]", 1));
        QCOMPARE(d->take(), QStringList{"SELECT [FIO] FROM [tEmployer] WHERE [EmployerID]=1;"});
        // Row 2 holds 008, but TabNum is not in the list below, so a partial load must leave this
        // value alone.
        e.FieldByName("TabNum")->Value = QStringLiteral("kept");
        QVERIFY(e.LoadFieldsWhere("[EmployerID], [FIO]", "[EmployerID]>1"));
        QCOMPARE(d->take(), QStringList{"SELECT [EmployerID], [FIO] FROM [tEmployer] WHERE [EmployerID]>1;"});
        QCOMPARE(e.FieldByName("EmployerID")->Value.toInt(), 2);
        QCOMPARE(e.FieldByName("TabNum")->Value.toString(), QStringLiteral("kept"));
        // The condition matched row 2 only, and LoadFieldsWhere has already loaded it.
        QVERIFY(!e.NextRecord());
        QVERIFY(!e.LoadFieldsWhere("[FIO]", "[EmployerID]>99"));
        d->take();
        // The field text goes in as written: the names get no brackets, unlike those the model
        // writes itself.
        const vt::Rows* rows = e.SelectRows("tEmployer", "TabNum, FIO", "[EmployerID]>0");
        QVERIFY(rows);
        QCOMPARE(rows->rowCount(), 2);
        QCOMPARE(d->take(), QStringList{"SELECT TabNum, FIO FROM [tEmployer] WHERE [EmployerID]>0;"});
    }

    // Writes inside a read loop (here deleting rows still ahead) do not change what the loop sees.
    void readLoopWithWrites()
    {
        auto d = fixture::openDb();
        for (int i = 1; i <= 5; ++i)
            d->db->exec(QStringLiteral("INSERT INTO tDep (DepID, Name) VALUES (%1, 'Отдел %1');").arg(i));
        // Two models share one connection. The rows and the position of the loop belong to reader,
        // so writes must go through writer.
        TTableEdit reader, writer;
        fixture::defineDep(reader);
        fixture::defineDep(writer);
        reader.SetConnection(d->db.get());
        writer.SetConnection(d->db.get());
        QStringList seen;
        for (bool more = reader.LoadWhere("", "[DepID]"); more; more = reader.NextRecord()) {
            const int id = reader.GetField(0)->Value.toInt();
            seen.append(reader.FieldByName("Name")->Value.toString());
            // At row 1 this deletes row 2, which the loop is about to read, and so on; at row 5 it
            // asks for row 6, which does not exist. The loop must still see five rows.
            writer.Delete(id + 1);
            QCOMPARE(reader.RowCount(), 5);
        }
        QCOMPARE(seen, (QStringList{"Отдел 1", "Отдел 2", "Отдел 3", "Отдел 4", "Отдел 5"}));
        QVERIFY(reader.Eof());
        // Only row 1 is left, because no step of the loop deletes it.
        QCOMPARE(d->count("SELECT Count(*) FROM tDep;"), 1);
        // OpenSQL's rows are the current result too.
        QVERIFY(reader.OpenSQL("SELECT [Name] FROM [tDep];"));
        QVERIFY(!reader.Eof());
        // Set in order to be overwritten: ReadRecord copies the current row into the fields again
        // and does not move on.
        reader.FieldByName("Name")->SetValue("x");
        reader.ReadRecord();
        QCOMPARE(reader.FieldByName("Name")->Value.toString(), QStringLiteral("Отдел 1"));
        QCOMPARE(reader.RowCount(), 1);
    }

    void identifierBatches()
    {
        auto d = fixture::openDb();
        TTableEdit e;
        fixture::defineEmployer(e);
        e.SetConnection(d->db.get());
        // One transaction spares a commit to the file for each of the 450 inserts.
        d->db->beginTrans();
        // i % 7 spreads the employees over departments 0 to 6.
        for (int i = 1; i <= 450; ++i)
            d->db->exec(QStringLiteral("INSERT INTO tEmployer (EmployerID, DepID) VALUES (%1, %2);").arg(i).arg(i % 7));
        d->db->commitTrans();
        TIntValues ids;
        for (int i = 1; i <= 450; ++i)
            ids.append(i);
        d->take();
        TIntValues deps;
        e.SelectIDsIn("tEmployer", "DepID", "EmployerID", ids, deps);
        const QStringList sent = d->take();
        // Identifiers go in batches of 200, so 450 of them make statements of 200, 200 and 50. A
        // batch of 200 conditions holds 199 OR words, hence the + 1 below.
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent[0].count(" OR ") + 1, 200);
        QCOMPARE(sent[2].count(" OR ") + 1, 50);
        QVERIFY(
            sent[0].startsWith("SELECT DISTINCT [DepID] FROM [tEmployer] WHERE ([EmployerID]=1) OR ([EmployerID]=2)"));
        // DISTINCT works within one statement, and each batch covers all seven departments, so the
        // duplicates between batches must be removed in SelectIDsIn. The sort makes the comparison
        // independent of the order of the result.
        std::sort(deps.begin(), deps.end());
        QCOMPARE(deps, (TIntValues{0, 1, 2, 3, 4, 5, 6}));

        // The counts of the three batches are added up: 200 + 200 + 50.
        QCOMPARE(e.CountRowsIn("tEmployer", "EmployerID", ids), 450);
        QCOMPARE(d->take().size(), 3);
        e.ExecUpdateIn("tEmployer", "EmployerID", ids, "[StateID]=10");
        QCOMPARE(d->take().size(), 3);
        QCOMPARE(d->count("SELECT Count(*) FROM tEmployer WHERE StateID=10;"), 450);
        d->take();
        // 201 identifiers are one more than a batch, so they take two statements; 450 - 201 leaves
        // 249 rows.
        e.ExecDeleteIn("tEmployer", "EmployerID", ids.mid(0, 201));
        QCOMPARE(d->take().size(), 2);
        QCOMPARE(d->count("SELECT Count(*) FROM tEmployer;"), 249);
        d->take();
        // An empty list must send nothing. An empty condition means no WHERE in the other calls,
        // and here that would delete the whole table.
        e.ExecDeleteIn("tEmployer", "EmployerID", {});
        QVERIFY(d->take().isEmpty());
    }

    void pictures()
    {
        auto d = fixture::openDb();
        TTableEdit e;
        fixture::defineEmployer(e);
        e.SetConnection(d->db.get());
        QImage picture(16, 8, QImage::Format_RGB32);
        picture.fill(QColor(10, 200, 30));
        TTableEditField* photo = e.FieldByName("Photo");
        photo->Picture = picture;
        // The flag tells the model that the field has a picture to write; Picture alone is just
        // the image.
        photo->SetImageFlag(true);
        e.FieldByName("FIO")->SetValue("С фото");
        d->take();
        const int id = e.Insert();
        // The picture goes as a bound value, never as text in the statement.
        QCOMPARE(d->take("UPDATE"), QStringList{"UPDATE [tEmployer] SET [Photo]=? WHERE [EmployerID]=1;"});
        TTableEdit other;
        other.Assign(e);
        // Drops the values that Assign copied, so the picture checked below must come from the
        // database. The connection came with Assign, and no SetConnection is needed.
        other.ClearValues();
        QVERIFY(other.LoadByID(id));
        QCOMPARE(other.FieldByName("Photo")->Picture.size(), QSize(16, 8));
        QCOMPARE(other.FieldByName("Photo")->Picture.pixelColor(3, 3), QColor(10, 200, 30));
        // The Value of an image field is the flag, 1 for a picture present; the image itself is in
        // Picture.
        QCOMPARE(other.FieldByName("Photo")->Value, QVariant(1));
        // With the flag off, Update writes Null to the column, which is how a stored picture is
        // removed.
        other.FieldByName("Photo")->SetImageFlag(false);
        other.Update(id);
        QVERIFY(d->db->scalar("SELECT Photo FROM tEmployer WHERE EmployerID=1;").isNull());
    }

    void lookups()
    {
        auto d = fixture::openDb();
        d->db->exec("INSERT INTO tDep (DepID, Name, Code) VALUES (3, 'Отдел кадров', 'ОК');");
        d->db->exec("INSERT INTO tDep (DepID, Name, Code) VALUES (4, 'Бухгалтерия', NULL);");
        TTableEdit e;
        fixture::defineEmployer(e);
        e.SetConnection(d->db.get());
        e.FieldByName("DepID")->SetValue(3);
        d->take();
        // Adds a WHERE with the field's own name and value to the lookup's SELECT, so the lookup
        // table needs a column of that name. The columns read are joined with a comma and a space.
        e.RefreshDisplayValue("DepID");
        QCOMPARE(e.FieldByName("DepID")->DisplayValue(), QStringLiteral("Отдел кадров, ОК"));
        QCOMPARE(d->take(), QStringList{"SELECT Name, Code FROM tDep WHERE [DepID]=3"});
        e.FieldByName("DepID")->SetValue(4); // a NULL column shows as nothing
        e.RefreshDisplayValue("DepID");
        // The separator stays even when the second column has nothing to show.
        QCOMPARE(e.FieldByName("DepID")->DisplayValue(), QStringLiteral("Бухгалтерия, "));
        // There is no department 99, and the text of department 4 must not stay behind.
        e.FieldByName("DepID")->SetValue(99);
        e.RefreshDisplayValue("DepID");
        QCOMPARE(e.FieldByName("DepID")->DisplayValue(), QString());
        e.RefreshDisplayValue("Nope"); // unknown: nothing

        QStringList strings;
        e.FieldByName("DepID")->NullText = "<не выбран>";
        // NullText becomes the first entry, and the names follow in the order of the table, 3 and
        // then 4, not by alphabet.
        e.FillLookupStrings("DepID", "tDep", "Name", "", strings);
        QCOMPARE(strings, (QStringList{"<не выбран>", "Отдел кадров", "Бухгалтерия"}));
        d->take();
        // strings still holds three entries from the call above. Two come out, so the list is
        // emptied before it is filled.
        e.FillLookupStrings("DepID", "tDep", "Name", "[DepID]=4", strings);
        QCOMPARE(strings, (QStringList{"<не выбран>", "Бухгалтерия"}));
        QCOMPARE(d->take(), QStringList{"SELECT Name FROM [tDep] WHERE [DepID]=4;"});
    }

    // With no trace watching, rows are written as with one, the new key is the row's, and a
    // refused write names its statement with the values written out.
    void writesWithoutTrace()
    {
        auto d = fixture::openDb();
        // An empty function removes the trace that Db set, so take has nothing to offer in this
        // test, and the checks go by rows, keys and errors.
        d->db->setTrace({});
        // RAISE(ABORT) makes the database itself refuse the row, so the error arises while the
        // statement runs and not in a check made by the model.
        d->db->exec("CREATE TRIGGER trRefused BEFORE INSERT ON tDep WHEN NEW.Name = 'Сбой' "
                    "BEGIN SELECT RAISE(ABORT, 'отказ'); END;");
        d->db->exec("CREATE TRIGGER trRefusedUpdate BEFORE UPDATE ON tDep WHEN NEW.Code = 'Сбой' "
                    "BEGIN SELECT RAISE(ABORT, 'отказ'); END;");
        TTableEdit e;
        fixture::defineDep(e);
        e.SetConnection(d->db.get());
        e.FieldByName("DivisionID")->SetValue(2);
        e.FieldByName("Name")->SetValue("O'Brien");
        const int first = e.Insert();
        // DivisionID keeps its 2 from the first insert, which is why both rows below show it.
        e.FieldByName("Name")->SetValue("Второй");
        const int second = e.Insert();
        QCOMPARE(second, first + 1);
        e.SetAssigned(false);
        e.FieldByName("Code")->SetValue("К1");
        e.Update(first);
        QCOMPARE(readRows(*d->db, "SELECT DepID, DivisionID, Name, Code FROM tDep ORDER BY DepID"),
            (QStringList{QString("%1|2|O'Brien|К1").arg(first), QString("%1|2|Второй|NULL").arg(second)}));

        // The model still holds DivisionID 2 and Code К1, so the refused insert names three
        // columns although only Name is set here.
        e.FieldByName("Name")->SetValue("Сбой");
        try {
            // QFAIL leaves the test at once, so it is reached only if no exception was thrown.
            e.Insert();
            QFAIL("the insert was not refused");
        } catch (const vt::DatabaseError& error) {
            QVERIFY2(error.text().contains("отказ"), qPrintable(error.text()));
            QCOMPARE(error.sql(), QString("INSERT INTO [tDep] ([DivisionID], [Name], [Code]) VALUES (2, 'Сбой', 'К1');"));
        }
        e.SetAssigned(false);
        e.FieldByName("Code")->SetValue("Сбой");
        try {
            e.Update(second);
            QFAIL("the update was not refused");
        } catch (const vt::DatabaseError& error) {
            QCOMPARE(error.sql(), QString("UPDATE [tDep] SET [Code]='Сбой' WHERE [DepID]=%1;").arg(second));
        }
        // The refused insert left no row behind, so the two from the start remain.
        QCOMPARE(d->count("SELECT COUNT(*) FROM tDep"), 2);

        // Keyed reads and lookups keep their texts too, and a failed one names its key.
        QVERIFY(e.LoadFieldsByID("[Name]", first));
        QCOMPARE(e.FieldByName("Name")->Value.toString(), QString("O'Brien"));
        QVERIFY(e.LoadFieldsByID("[Name], [Code]", second));
        QCOMPARE(e.FieldByName("Name")->Value.toString(), QString("Второй"));
        // A key that is not found gives false; the column that does not exist, below, gives an
        // exception.
        QVERIFY(!e.LoadFieldsByID("[Name]", second + 100));
        try {
            // The brackets matter: SQLite can take an unknown name in double quotes for a string,
            // and the read would then succeed.
            e.LoadFieldsByID("[Nope]", second);
            QFAIL("a read of a missing column was not refused");
        } catch (const vt::DatabaseError& error) {
            QCOMPARE(error.sql(), QString("SELECT [Nope] FROM [tDep] WHERE [DepID]=%1;").arg(second));
        }
        // tDivision has no rows yet, but a missing column is refused all the same, before any row
        // is looked for.
        e.SetLookup("DivisionID", teltSQL, "SELECT [Name], [Missing] FROM [tDivision]");
        e.FieldByName("DivisionID")->SetValue(2);
        try {
            e.RefreshDisplayValue("DivisionID");
            QFAIL("a lookup of a missing column was not refused");
        } catch (const vt::DatabaseError& error) {
            QCOMPARE(error.sql(), QString("SELECT [Name], [Missing] FROM [tDivision] WHERE [DivisionID]=2"));
        }
        // One that fails only on reading its row names its key as well.
        d->db->exec("INSERT INTO tDivision (DivisionID, ShortName) VALUES (2, 'Филиал');");
        // Филиал is not valid JSON, but that shows only when json is worked out for a row. The
        // statement itself is accepted, so division 2 had to be inserted first.
        e.SetLookup("DivisionID", teltSQL, "SELECT json([ShortName]) FROM [tDivision]");
        try {
            e.RefreshDisplayValue("DivisionID");
            QFAIL("a lookup failing on its row was not refused");
        } catch (const vt::DatabaseError& error) {
            QVERIFY2(error.text().contains("JSON"), qPrintable(error.text()));
            QCOMPARE(error.sql(), QString("SELECT json([ShortName]) FROM [tDivision] WHERE [DivisionID]=2"));
        }
    }

    void transactionRollsBack()
    {
        auto d = fixture::openDb();
        TTableEdit e;
        fixture::defineDep(e);
        e.SetConnection(d->db.get());
        QCOMPARE(e.BeginTrans(), 1);
        e.FieldByName("Name")->SetValue("Отдел");
        e.Insert();
        try {
            // tNothing is not in the schema, so this fails after the insert above has succeeded.
            // Ending the transaction is left to the caller, here in the catch.
            e.ExecSQL("INSERT INTO tNothing VALUES (1);", true);
            QFAIL("no error");
        } catch (const vt::DatabaseError&) {
            e.RollbackTrans();
        }
        // The empty condition counts the whole table: the insert that had succeeded was undone as
        // well.
        QCOMPARE(e.CountWhere(""), 0);
    }

    // Quotes, brackets, percent signs and Cyrillic through every builder that puts a value in SQL.
    void hostileTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("quote") << "O'Brien";
        // Doubling turns three quotes into six, and the enclosing pair makes eight in the written
        // literal.
        QTest::newRow("quotes only") << "'''";
        // If its quote were not doubled, the text would end the literal there and the rest would
        // be read as another statement.
        QTest::newRow("injection") << "x'); DELETE FROM tDep; --";
        QTest::newRow("brackets") << "[Name] [[]";
        // Both characters are wildcards in LIKE, so this row depends on likeLiteral.
        QTest::newRow("percent and underscore") << "100% _готово_";
        // Ё lies outside the run of letters from А to Я in Unicode, so changing case by a fixed
        // offset would miss it.
        QTest::newRow("Cyrillic with Ё") << "Ёлкин «Отдел» №1";
        QTest::newRow("placeholder-like") << "<Value> <NameCaption>";
        // Replacing placeholders one field after another would put this text in for Name and then
        // expand the parts that name Code.
        QTest::newRow("placeholder of a later field") << "<CodeCaption> <CodeValue>";
    }
    void hostileTexts()
    {
        QFETCH(QString, text);
        auto d = fixture::openDb();
        // Receives the messages that the uniqueness checks raise, so their text can be read with
        // last().
        TMessageScript script;
        TTableEdit dep;
        fixture::defineDep(dep);
        dep.SetConnection(d->db.get());
        dep.FieldByName("Name")->SetValue(text);
        dep.FieldByName("Code")->SetValue(text);
        const int id = dep.Insert();
        // Name is a trimming field and Code is not, so comparisons on Name use the trimmed text
        // and those on Code the text itself.
        QCOMPARE(d->db->scalar("SELECT Name FROM tDep WHERE DepID=" + IntToSQL(id) + ";").toString(), text.trimmed());
        // Load, count and one-value builders with a quoted condition.
        QVERIFY(dep.LoadWhere("[Code]=" + QuotedSQL(text), "[Name]"));
        QCOMPARE(dep.FieldByName("Code")->Value.toString(), text);
        QCOMPARE(dep.CountWhere("[Code]=" + QuotedSQL(text)), 1);
        // With its wildcards made literal, the pattern must still match the text it was made from.
        QCOMPARE(dep.CountWhere("[Code] LIKE " + QuotedSQL(vt::SqlDialect::likeLiteral(text))), 1);
        QVariant v;
        QVERIFY(dep.SelectValue("tDep", "Code", "[Name]=" + QuotedSQL(text.trimmed()), v));
        QCOMPARE(v.toString(), text);
        // Uniqueness: the same name (another case) is refused, the record itself is not its own duplicate.
        TTableEdit other;
        other.Assign(dep);
        other.ClearValues();
        other.FieldByName("Name")->SetValue(text.toUpper());
        // 0 leaves no row out of the search, as for a record not yet saved. Passing the id of the
        // saved row leaves that row out, so the same values then pass.
        QVERIFY(!other.CheckUniques(0));
        QVERIFY(script.last().mainText.contains("Ошибка уникальности значения поля \"Наименование\""));
        QVERIFY(other.CheckUniques(id));
        // A rule condition with another field's value placeholder.
        other.AddUnique("Name", "(Code=<CodeValue>)", tesError, "Повтор");
        other.FieldByName("Code")->SetValue(text);
        // The rule looks for the same Name only among rows whose Code equals the value now in the
        // Code field. With an equal Code the saved row is found; with an x added it no longer
        // matches.
        QVERIFY(!other.CheckUnique(1, 0));
        other.FieldByName("Code")->SetValue(text + "x");
        QVERIFY(other.CheckUnique(1, 0));
        // A placeholder's value is put in as typed, never expanded again.
        other.AddUnique("Code", "([Name]=<NameValue>)", tesError, "Повтор <CodeValue>");
        other.FieldByName("Code")->SetValue(text);
        QVERIFY(!other.CheckUnique(2, 0));
        // The value enters the message in its SQL form, so O'Brien gives Повтор 'O''Brien'.
        QCOMPARE(other.ErrorDetail, "Повтор " + QuotedSQL(text));
        // Update and delete by condition.
        other.SetAssigned(false);
        other.FieldByName("Code")->SetValue(text + "2");
        other.UpdateWhere("[Name]=" + QuotedSQL(text.trimmed()));
        QCOMPARE(d->count("SELECT Count(*) FROM tDep WHERE Code=" + QuotedSQL(text + "2") + ";"), 1);
        other.DeleteWhere("[Code]=" + QuotedSQL(text + "2"));
        QCOMPARE(d->count("SELECT Count(*) FROM tDep;"), 0);
    }
};

// Makes a main without a GUI application, which is enough here because QImage works without a
// display.
QTEST_GUILESS_MAIN(TestTableEditDb)
#include "test_tableedit_db.moc"
