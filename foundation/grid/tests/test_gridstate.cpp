/*
 * Exercises the grid's state without a window: loading, selection, checks, status text, colour
 * rules, mouse and key input, row measuring and loads read in slices. Most tests build a Fixture,
 * which fills an in-memory data set and loads it once; they then act through the calls a window
 * would make and compare the outcome. Results are mostly compared by identifier, because an
 * identifier stays with its record while the index changes. Fixture identifiers start at 1 and
 * indexes at 0, so index 2 holds identifier 3. The last tests use LongLoad, where a second load is
 * begun with BeginLoad and carried on by ContinueLoad.
 */
#include "foundation/grid/GridState.h"
#include "foundation/grid/RGraphUtils.h"
#include "MemoryDataSet.h"

#include <QtTest>

namespace {

// The caption repeats the field name. The name may differ in case from the data set's, since the
// grid finds its columns without regard to case.
TGridField Field(const QString& name, uint8_t kind = gfkText, int width = 80)
{
    TGridField f;
    f.FieldName = name;
    f.Caption = name;
    f.Kind = kind;
    f.Width = width;
    return f;
}

// ID, Name (text), Num (integer) rows 1..n
void Fill(TMemoryDataSet& ds, int n, int firstId = 1)
{
    ds.Names = {QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Num")};
    ds.Rows.clear();
    // With firstId 1, index 2 becomes {3, "Запись 3", 30}. Only the data set changes here; a grid
    // shows the new rows after its next load.
    for (int i = 0; i < n; ++i)
        ds.Rows.append({firstId + i, QStringLiteral("Запись %1").arg(firstId + i), (firstId + i) * 10});
}

// A grid that has been loaded once, with Name as field 0 and Num as field 1; ID is read for the
// identifier but not shown. The grid holds a pointer to ds, so ds is declared first and is
// destroyed after the grid.
struct Fixture {
    TMemoryDataSet ds;
    TGridState grid;
    explicit Fixture(int n, bool checked = false)
    {
        Fill(ds, n);
        grid.DataSource = &ds;
        // The data set calls this column ID and the first field's column Name, so every test on a
        // Fixture also relies on names matching in any case.
        grid.IDFieldName = QStringLiteral("id");
        grid.SetFields({Field(QStringLiteral("NAME")), Field(QStringLiteral("Num"), gfkInteger)});
        // The check column takes grid column 1 and moves the data columns one to the right: Name
        // is grid column 1 without it and 2 with it.
        if (checked)
            grid.SetCheckedTable(true);
        grid.LoadData(0);
    }
};

} // namespace

// QtTest runs the private slots as tests in the order declared here. A slot whose name ends in
// _data is not a test itself: it supplies the rows for the slot named without that ending.
class TestGridState : public QObject {
    Q_OBJECT
private slots:
    void loadCopiesRowsAndClosesDataSet();
    void firstStepSeesTheRowsOfBefore();
    void reloadKeepsSelectionByIdentifier();
    void reloadWithIdSelectsOnlyThatRecord();
    void reloadWhenCurrentIsGone();
    void emptyResult();
    void moveToWithModifiers();
    void spaceChecksAllSelected();
    void checksSurviveReload();
    void handFilledRowsKeepMarksOnReload();
    void checkColumnClickAndDoubleClick();
    void statusText_data();
    void statusText();
    void colorSetApplyToRow();
    void colorSetOnColumnNotShown();
    void colorSetConditions_data();
    void colorSetConditions();
    void selectedAndCheckedToTop();
    void headerButtons();
    void indexErrors();
    void keys();
    void rowsMeasuredOnlyWhenShown();
    void headerStaysMeasuredAcrossLoads();
    void pageDownMovesOneScreen();
    void movesLandAlikeReadOrNot_data();
    void movesLandAlikeReadOrNot();
    void blendColor();
    void longLoadShowsFirstRowsThenTheRest();
    void longLoadKeepsMarksAsAWholeLoad();
    void longLoadLeavesAUsersMoveAlone();
    void longLoadIsReadWholeWhereEveryRowCounts();
    void newLoadDropsTheRowsStillToCome();
    void checksAsTheyComeLeaveTheLoadPending();
};

void TestGridState::loadCopiesRowsAndClosesDataSet()
{
    Fixture f(5);
    QCOMPARE(f.grid.RecordCount(), 5);
    QVERIFY(!f.ds.IsOpen);
    QCOMPARE(f.grid.GetRecord(2).ID, 3);
    // Values follows the order of the fields, not of the data set's columns: entry 1 is Num, which
    // is 3 * 10 for this record.
    QCOMPARE(f.grid.GetRecord(2).Values[1].IntValue, 30);
    QCOMPARE(f.grid.GetCellText(2, QStringLiteral("name")), QStringLiteral("Запись 3"));
    QCOMPARE(f.grid.GetCellText(2, QStringLiteral("missing")), QString());
    QVERIFY(f.grid.GetField(0).Present);
    // a column the data set lacks, and an identifier that is not a number
    f.ds.Names[0] = QStringLiteral("Other");
    f.grid.SetFields({Field(QStringLiteral("Name")), Field(QStringLiteral("Gone"))});
    f.grid.LoadData(0);
    QVERIFY(!f.grid.GetField(1).Present);
    // No column is called ID any more, so the record gets -1, the value for a record without an
    // identifier.
    QCOMPARE(f.grid.GetRecord(0).ID, -1);
    f.ds.Names[0] = QStringLiteral("ID");
    // Text that is not a number spoils the identifier of its own row only: row 0 gets -1, while
    // row 1 still gets 2.
    f.ds.Rows[0][0] = QStringLiteral("x1");
    f.grid.LoadData(0);
    QCOMPARE(f.grid.GetRecord(0).ID, -1);
    QCOMPARE(f.grid.GetRecord(1).ID, 2);
}

// The window may paint while a query takes its first step (a sorted list sorts every row first):
// what it shows then are the rows of before, whole.
void TestGridState::firstStepSeesTheRowsOfBefore()
{
    Fixture f(5);
    Fill(f.ds, 3, 101);
    QStringList seen;
    // The data set calls OnNext before it moves, so row 0 falls after Open and before any new row
    // has been read. All five old rows must still be readable at that moment.
    f.ds.OnNext = [&](int row) {
        if (row == 0)
            for (int r = 0; r < f.grid.RecordCount(); ++r)
                seen << f.grid.GetCellText(r, QStringLiteral("Name"));
    };
    f.grid.LoadData(0);
    QCOMPARE(seen, (QStringList{"Запись 1", "Запись 2", "Запись 3", "Запись 4", "Запись 5"}));
    QCOMPARE(f.grid.RecordCount(), 3);
    QCOMPARE(f.grid.GetCellText(0, QStringLiteral("Name")), QStringLiteral("Запись 101"));
}

void TestGridState::reloadKeepsSelectionByIdentifier()
{
    Fixture f(10);
    f.grid.MoveTo(2);
    f.grid.MoveTo(6, Qt::ControlModifier); // records 3 and 7 selected, 7 current
    QCOMPARE(f.grid.GetSelectedIDs(), QVector<int>({3, 7}));
    // a new row at the top shifts positions; identifiers keep the selection
    f.ds.Rows.prepend({100, QStringLiteral("Новая"), 0});
    f.grid.LoadData(0);
    QCOMPARE(f.grid.GetSelectedIDs(), QVector<int>({3, 7}));
    QCOMPARE(f.grid.CurrentID(), 7);
    // Identifier 7 was at index 6, and the row put in front moves it to 7. The current position
    // follows the record, not the index.
    QCOMPARE(f.grid.CurrentIndex(), 7);
    // One open is the Fixture's own load and the other this reload, so a reload runs its query
    // just once.
    QCOMPARE(f.ds.OpenCount, 2);
}

void TestGridState::reloadWithIdSelectsOnlyThatRecord()
{
    Fixture f(10);
    f.grid.SelectAll();
    // An identifier given to LoadData overrides the selection that would be kept: all ten records
    // were selected, and only 5 remains.
    f.grid.LoadData(5);
    QCOMPARE(f.grid.GetSelectedIDs(), QVector<int>({5}));
    QCOMPARE(f.grid.CurrentID(), 5);
    // No record has identifier 99, so the load falls back to the first record and selects it
    // alone.
    f.grid.LoadData(99);
    QCOMPARE(f.grid.GetSelectedIDs(), QVector<int>({1}));
    QCOMPARE(f.grid.CurrentIndex(), 0);
}

void TestGridState::reloadWhenCurrentIsGone()
{
    Fixture f(10);
    f.grid.MoveTo(8); // id 9 current
    Fill(f.ds, 4, 20); // ids 20..23: old index past the end
    f.grid.LoadData(0);
    // Neither identifier 9 nor index 8 exists among four rows, so the position is held to the last
    // one, 4 - 1 = 3, and that record becomes the only one selected.
    QCOMPARE(f.grid.CurrentIndex(), 3);
    QCOMPARE(f.grid.SelectedCount(), 1);
    QVERIFY(f.grid.GetRecord(3).Selected);

    // selected 2 and 3 survive, current (4) does not: first reselected becomes current
    Fixture g(6);
    g.grid.MoveTo(1);
    g.grid.MoveTo(3, Qt::ShiftModifier); // ids 2,3,4; current id 4
    g.ds.Rows.removeAt(3);
    g.grid.LoadData(0);
    QCOMPARE(g.grid.GetSelectedIDs(), QVector<int>({2, 3}));
    QCOMPARE(g.grid.CurrentID(), 2);
}

void TestGridState::emptyResult()
{
    Fixture f(0);
    QCOMPARE(f.grid.RecordCount(), 0);
    // An empty grid still has a blank row under the header, which makes two rows. Its height is
    // the minimum plus one pixel, as for a record of minimum height.
    QCOMPARE(f.grid.RowCount(), 2);
    QCOMPARE(f.grid.RowHeight(0), f.grid.MinRowHeight + 1);
    QCOMPARE(f.grid.LastStatus(), QStringLiteral("Записей: 0"));
    QCOMPARE(f.grid.CurrentIndex(), -1);
    QCOMPARE(f.grid.CurrentID(), -1);
    QCOMPARE(f.grid.GetCurrentRecord().ID, -1);
    // With no records a move does nothing, and the Down key counts as handled but selects nothing.
    f.grid.MoveTo(0);
    QVERIFY(f.grid.KeyDown(Qt::Key_Down, Qt::NoModifier));
    QCOMPARE(f.grid.SelectedCount(), 0);
}

void TestGridState::moveToWithModifiers()
{
    Fixture f(10);
    QVector<int> rows;
    // The handler gets grid positions, where row 0 is the header: index 2 is reported as row 3 and
    // index 5 as row 6. Column 1 is the first data column, as this grid has no check column. The
    // column is checked on the later moves too, since the handler stays set.
    f.grid.OnSelectCell = [&](int col, int row) {
        QCOMPARE(col, 1);
        rows << row;
    };
    f.grid.MoveTo(2);
    f.grid.MoveTo(5, Qt::ShiftModifier);
    QCOMPARE(rows, QVector<int>({3, 6}));
    QCOMPARE(f.grid.GetSelectedIDs(), QVector<int>({3, 4, 5, 6}));
    QCOMPARE(f.grid.CurrentIndex(), 5);
    // Ctrl flips one record and leaves the others: index 3 is identifier 4, which was inside the
    // Shift range and so drops out of it.
    f.grid.MoveTo(3, Qt::ControlModifier);
    QCOMPARE(f.grid.GetSelectedIDs(), QVector<int>({3, 5, 6}));
    f.grid.MoveTo(8);
    QCOMPARE(f.grid.GetSelectedIDs(), QVector<int>({9}));
    // ctrl on the only selected record keeps it selected
    f.grid.MoveTo(8, Qt::ControlModifier);
    QCOMPARE(f.grid.GetSelectedIDs(), QVector<int>({9}));
    // An index past the last record is ignored rather than held to the end, so the current record
    // stays at 8.
    f.grid.MoveTo(42);
    QCOMPARE(f.grid.CurrentIndex(), 8);
    f.grid.KeyDown(Qt::Key_Escape, Qt::NoModifier);
    QCOMPARE(f.grid.SelectedCount(), 1);

    // Without MultiSelect the Shift key has no effect on a move, which selects its one target.
    // Ctrl+A is then not handled at all, and KeyDown returns false.
    f.grid.MultiSelect = false;
    f.grid.MoveTo(1, Qt::ShiftModifier);
    QCOMPARE(f.grid.GetSelectedIDs(), QVector<int>({2}));
    QVERIFY(!f.grid.KeyDown(Qt::Key_A, Qt::ControlModifier));
}

void TestGridState::spaceChecksAllSelected()
{
    Fixture f(10, true);
    int calls = 0;
    QVector<int> reported;
    f.grid.OnChangeCheck = [&](const QVector<int>& ids) {
        ++calls;
        reported = ids;
    };
    f.grid.MoveTo(1);
    f.grid.MoveTo(3, Qt::ShiftModifier);
    QVERIFY(f.grid.KeyDown(Qt::Key_Space, Qt::NoModifier));
    // One key press gives one report with the full list, not one report for each of the three
    // records.
    QCOMPARE(calls, 1);
    QCOMPARE(reported, QVector<int>({2, 3, 4}));
    QCOMPARE(f.grid.CheckedCount(), 3);
    QCOMPARE(f.grid.LastStatus(), QStringLiteral("Выбрано: 3 из 10; Отмечено: 3"));
    // OnChecked may refuse the new mark
    f.grid.OnChecked = [](const TGridRecord&, bool& checked) { checked = true; };
    // All three are checked, so Space would clear them. The handler sets the new mark back to true
    // and the count stays 3; once it is removed, the same key clears them.
    f.grid.KeyDown(Qt::Key_Space, Qt::NoModifier);
    QCOMPARE(f.grid.CheckedCount(), 3);
    f.grid.OnChecked = nullptr;
    f.grid.KeyDown(Qt::Key_Space, Qt::NoModifier);
    QCOMPARE(f.grid.CheckedCount(), 0);
    // Ctrl+D / Ctrl+F
    f.grid.KeyDown(Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(f.grid.CheckedCount(), 10);
    f.grid.KeyDown(Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(f.grid.CheckedCount(), 0);
    // switching the check column off clears marks and reports an empty list
    f.grid.SetChecked(4, true);
    f.grid.SetCheckedTable(false);
    QVERIFY(reported.isEmpty());
    QCOMPARE(f.grid.CheckedCount(), 0);
    QVERIFY(f.grid.GetCheckedIDs().isEmpty());
    // Space belongs to the check column: with the column off, the key is reported as not handled.
    QVERIFY(!f.grid.KeyDown(Qt::Key_Space, Qt::NoModifier));
}

void TestGridState::checksSurviveReload()
{
    Fixture f(6, true);
    // SetChecked takes an index: 1 and 4 are identifiers 2 and 5. Removing row 1 from the data
    // takes identifier 2 with it, and 5 keeps its check although it has moved up to index 3.
    f.grid.SetChecked(1, true);
    f.grid.SetChecked(4, true);
    f.ds.Rows.removeAt(1);
    f.grid.LoadData(0);
    QCOMPARE(f.grid.GetCheckedIDs(), QVector<int>({5}));
}

void TestGridState::handFilledRowsKeepMarksOnReload()
{
    // rows filled by hand, no data source: a reload keeps what the user marked
    TGridState grid;
    grid.SetFields({Field(QStringLiteral("Name"))});
    grid.SetCheckedTable(true);
    grid.SetRecordCount(4);
    for (int i = 0; i < 4; ++i) {
        grid.RecordRef(i).ID = 10 + i;
        grid.RecordRef(i).Values.SetText(0, QStringLiteral("Строка %1").arg(i));
    }
    // The records were filled in place and not by a load, so the layout is refreshed once their
    // texts are final.
    grid.RefreshLayout();
    // Identifier 0 stands for no particular record and goes to the first one, here 10. The Ctrl
    // move then adds index 2, identifier 12, and makes it current.
    grid.LocateID(0);
    grid.MoveTo(2, Qt::ControlModifier); // ids 10 and 12, current 12
    grid.SetChecked(3, true);
    // With no data source there is nothing to read, so the load keeps the rows as they are
    // together with their marks.
    grid.LoadData(0);
    QCOMPARE(grid.GetSelectedIDs(), QVector<int>({10, 12}));
    QCOMPARE(grid.CurrentID(), 12);
    QCOMPARE(grid.GetCheckedIDs(), QVector<int>({13}));
    QCOMPARE(grid.LastStatus(), QStringLiteral("Выбрано: 2 из 4; Отмечено: 1"));
    // An identifier still moves the selection when no rows are read: 11 is selected and the marks
    // on 10 and 12 are cleared.
    grid.LoadData(11);
    QCOMPARE(grid.GetSelectedIDs(), QVector<int>({11}));
    QVERIFY(!grid.GetRecord(0).Selected);
    QVERIFY(!grid.GetRecord(2).Selected);
}

void TestGridState::checkColumnClickAndDoubleClick()
{
    Fixture f(5, true);
    // The client size comes first, as the positions below are pixels inside that area.
    f.grid.SetClientSize(400, 300);
    const int header = f.grid.HeaderHeight();
    const int checkX = f.grid.ColumnLeft(1) + 5;
    // Rows lie below the header one after the other, so skipping the header and the first row's
    // height lands 2 pixels inside the second record.
    const int rowY = header + f.grid.RowHeight(0) + 2; // second record
    f.grid.MouseDown(checkX, rowY, Qt::LeftButton, Qt::NoModifier);
    f.grid.MouseUp(checkX, rowY, Qt::LeftButton);
    QCOMPARE(f.grid.GetCheckedIDs(), QVector<int>({2}));
    QCOMPARE(f.grid.CurrentIndex(), 0); // a check click does not move
    int dbl = 0;
    f.grid.OnDblClick = [&] { ++dbl; };
    const int dataX = f.grid.ColumnLeft(2) + 5;
    // On a grid with a check column, a double click in a data cell calls the handler and also
    // flips the row's check. Identifier 2 was checked by the click above, so the list is empty
    // again.
    f.grid.DoubleClick(dataX, rowY, Qt::LeftButton);
    QCOMPARE(dbl, 1);
    QVERIFY(f.grid.GetCheckedIDs().isEmpty());
    // a press in a data cell moves; dragging extends the selection
    f.grid.MouseDown(dataX, header + 2, Qt::LeftButton, Qt::NoModifier);
    // The press was on the first record. This point is the header, two row heights and 2 pixels
    // down, which is the third record, so the drag selects 1 to 3. The release higher up does not
    // shrink the range.
    f.grid.MouseMove(dataX, rowY + f.grid.RowHeight(1), Qt::LeftButton, Qt::NoModifier);
    f.grid.MouseUp(dataX, rowY, Qt::LeftButton);
    QCOMPARE(f.grid.GetSelectedIDs(), QVector<int>({1, 2, 3}));
}

void TestGridState::statusText_data()
{
    // A selectTo of 0 means no Shift move, leaving the one record at index 2, shown as 3. A
    // selectTo of 4 selects indexes 2 to 4, which makes three.
    QTest::addColumn<int>("selectTo");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("sorted");
    QTest::addColumn<bool>("filtered");
    QTest::addColumn<QString>("text");
    QTest::newRow("one") << 0 << false << false << false << QStringLiteral("Запись: 3 из 8");
    QTest::newRow("many") << 4 << false << false << false << QStringLiteral("Выбрано: 3 из 8");
    QTest::newRow("checked") << 0 << true << false << false << QStringLiteral("Запись: 3 из 8; Отмечено: 0");
    QTest::newRow("sorted") << 0 << false << true << false << QStringLiteral("Запись: 3 из 8 (сортировка)");
    QTest::newRow("filtered") << 0 << false << false << true << QStringLiteral("Запись: 3 из 8 (фильтр)");
    QTest::newRow("both") << 4 << true << true << true
                          << QStringLiteral("Выбрано: 3 из 8; Отмечено: 0 (сортировка, фильтр)");
}

void TestGridState::statusText()
{
    QFETCH(int, selectTo);
    QFETCH(bool, checked);
    QFETCH(bool, sorted);
    QFETCH(bool, filtered);
    QFETCH(QString, text);
    Fixture f(8, checked);
    QStringList written;
    f.grid.OnStatusText = [&](const QString& s) { written << s; };
    TGridField a = Field(QStringLiteral("Name")), b = Field(QStringLiteral("Num"), gfkInteger);
    // The two flags sit on different columns, so the status text has to gather them over all the
    // fields.
    a.Sorted = sorted;
    b.Filtered = filtered;
    f.grid.SetFields({a, b});
    f.grid.MoveTo(2);
    if (selectTo)
        f.grid.MoveTo(selectTo, Qt::ShiftModifier);
    f.grid.UpdateStatus();
    QCOMPARE(f.grid.LastStatus(), text);
    // only changes are written
    f.grid.UpdateStatus();
    // Only this text is counted, because the moves before it write other texts. However often
    // UpdateStatus runs, an unchanged text must reach the handler once.
    QCOMPARE(written.count(text), 1);
}

void TestGridState::colorSetApplyToRow()
{
    TMemoryDataSet ds;
    ds.Names = {QStringLiteral("ID"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    ds.Rows = {{1, QStringLiteral("x"), 1, QStringLiteral("y")}, {2, QStringLiteral("x"), 2, QStringLiteral("z")},
        {3, QStringLiteral("q"), 2, QStringLiteral("z")}};
    TGridState grid;
    grid.DataSource = &ds;
    grid.IDFieldName = QStringLiteral("ID");
    grid.SetFields({Field(QStringLiteral("A")), Field(QStringLiteral("B"), gfkInteger), Field(QStringLiteral("C"))});
    TGridColorSet row; // A = 'X' colours the whole row
    row.UseCondition = true;
    row.FieldName = QStringLiteral("a");
    row.Value = QStringLiteral("X");
    row.CompareType = gctEqual;
    row.ApplyToRow = true;
    TGridColorSet cell; // C = 'z' colours its cell only, later in column order
    cell.UseCondition = true;
    cell.FieldName = QStringLiteral("C");
    cell.Value = QStringLiteral("z");
    cell.CompareType = gctEqual;
    grid.SetColorSets({row, cell});
    grid.LoadData(0);
    // Gives the index of the rule that colours a cell, or -1 where no rule matched.
    auto idx = [&](int r, int c) { return grid.GetRecord(r).Values[c].ColorSetIndex; };
    QCOMPARE(QVector<int>({idx(0, 0), idx(0, 1), idx(0, 2)}), QVector<int>({0, 0, 0}));
    // This row meets both rules. The row rule gives 0 to all three cells, then the rule on C,
    // applied later, takes over its own cell: 0, 0, 1.
    QCOMPARE(QVector<int>({idx(1, 0), idx(1, 1), idx(1, 2)}), QVector<int>({0, 0, 1}));
    QCOMPARE(QVector<int>({idx(2, 0), idx(2, 1), idx(2, 2)}), QVector<int>({-1, -1, 1}));
    grid.SetColorSets({});
    // The rule index is stored in each cell, so once the rules are gone the loaded rows are
    // coloured anew without another load.
    grid.RefreshColors();
    QCOMPARE(idx(0, 0), -1);
}

// A rule may test a column the grid does not show: the data set holds it, the grid reads it
// for the rule, and the row is coloured in its shown cells.
void TestGridState::colorSetOnColumnNotShown()
{
    TMemoryDataSet ds;
    ds.Names = {QStringLiteral("ID"), QStringLiteral("A"), QStringLiteral("Hidden"), QStringLiteral("N")};
    ds.Rows = {{1, QStringLiteral("a"), QStringLiteral("Ёж"), 3}, {2, QStringLiteral("b"), QStringLiteral("ёж"), 1},
        {3, QStringLiteral("c"), QStringLiteral("уж"), 5}};
    TGridState grid;
    grid.DataSource = &ds;
    grid.IDFieldName = QStringLiteral("ID");
    grid.SetFields({Field(QStringLiteral("A"))});
    TGridColorSet text; // the whole row where Hidden = "ЁЖ"
    text.UseCondition = true;
    text.FieldName = QStringLiteral("hidden");
    text.Value = QStringLiteral("ЁЖ");
    text.CompareType = gctEqual;
    text.ApplyToRow = true;
    // The copy keeps UseCondition and ApplyToRow from the first rule, so this one colours the
    // whole row as well.
    TGridColorSet number = text; // and, later, where N > 2, in an integer column not shown either
    number.Kind = gfkInteger;
    number.FieldName = QStringLiteral("N");
    number.Value = 2;
    number.CompareType = gctGreater;
    TGridColorSet again = text; // a second rule on the same column reads it once
    again.Value = QStringLiteral("УЖ");
    grid.SetColorSets({text, number, again});
    grid.LoadData(0);
    QCOMPARE(grid.FieldCount(), 1);
    // The last rule that matches wins. Row 0 gets 0 from Hidden and then 1, as N is 3; row 1 keeps
    // 0, as N is 1; row 2 gets 2 from Hidden and then 1, as N is 5.
    auto shown = [&](int r) { return grid.GetRecord(r).Values[0].ColorSetIndex; };
    // Rules apply in column order, the columns not shown last in the order of their rules.
    QCOMPARE(QVector<int>({shown(0), shown(1), shown(2)}), QVector<int>({1, 0, 1}));
    // Shown now, N is read as its column and tested there, before the column not shown.
    grid.SetFields({Field(QStringLiteral("A")), Field(QStringLiteral("N"), gfkInteger)});
    grid.LoadData(0);
    // The three values are A and N, which are shown, and Hidden, read once for the two rules that
    // test it.
    QCOMPARE(grid.GetRecord(0).Values.size(), 3);
    // With N tested first, the rules on Hidden have the last word: row 0 goes from 1 to 0, row 1
    // gets 0, and row 2 goes from 1 to 2.
    QCOMPARE(QVector<int>({shown(0), shown(1), shown(2)}), QVector<int>({0, 0, 2}));
}

void TestGridState::colorSetConditions_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("cell");
    QTest::addColumn<int>("compare");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("match");
    QTest::newRow("begins cyrillic case") << int(gfkText) << QVariant(QStringLiteral("Ёлкин Иван")) << int(gctBeginStr)
                                          << QVariant(QStringLiteral("ёЛК")) << true;
    QTest::newRow("begins no") << int(gfkText) << QVariant(QStringLiteral("Иванов")) << int(gctBeginStr)
                               << QVariant(QStringLiteral("ван")) << false;
    QTest::newRow("contains") << int(gfkMemo) << QVariant(QStringLiteral("Иванов")) << int(gctSubStr)
                              << QVariant(QStringLiteral("ВАН")) << true;
    // Order ignores case as well: the first two letters are equal, and "в" comes before "г".
    QTest::newRow("text less") << int(gfkText) << QVariant(QStringLiteral("абв")) << int(gctLess)
                               << QVariant(QStringLiteral("АБГ")) << true;
    QTest::newRow("int >=") << int(gfkInteger) << QVariant(5) << int(gctGreaterOrEqual) << QVariant(5) << true;
    QTest::newRow("int <>") << int(gfkInteger) << QVariant(5) << int(gctNotEqual) << QVariant(5) << false;
    // The text comparisons do not apply to numbers: 15 written out begins with 1, yet the rule
    // does not match.
    QTest::newRow("int begins") << int(gfkInteger) << QVariant(15) << int(gctBeginStr) << QVariant(1) << false;
    QTest::newRow("float >") << int(gfkFloat) << QVariant(2.5) << int(gctGreater) << QVariant(2.25) << true;
    // The cell holds a double and the rule an int. They are compared as numbers, so 45000.0 and
    // 45000 are equal.
    QTest::newRow("date <=") << int(gfkDate) << QVariant(45000.0) << int(gctLessOrEqual) << QVariant(45000) << true;
    QTest::newRow("bool equal") << int(gfkBoolean) << QVariant(1) << int(gctEqual) << QVariant(true) << true;
    // A boolean column does not match on "not equal", even though 1 differs from false.
    QTest::newRow("bool not equal type") << int(gfkBoolean) << QVariant(1) << int(gctNotEqual) << QVariant(false)
                                         << false;
}

void TestGridState::colorSetConditions()
{
    QFETCH(int, kind);
    QFETCH(QVariant, cell);
    QFETCH(int, compare);
    QFETCH(QVariant, value);
    QFETCH(bool, match);
    TMemoryDataSet ds;
    ds.Names = {QStringLiteral("ID"), QStringLiteral("V")};
    ds.Rows = {{1, cell}};
    TGridState grid;
    grid.DataSource = &ds;
    grid.IDFieldName = QStringLiteral("ID");
    grid.SetFields({Field(QStringLiteral("V"), uint8_t(kind))});
    TGridColorSet set;
    set.UseCondition = true;
    set.Kind = uint8_t(kind);
    set.FieldName = QStringLiteral("V");
    set.Value = value;
    set.CompareType = uint8_t(compare);
    grid.SetColorSets({set});
    grid.LoadData(0);
    // There is a single rule, so a match leaves index 0 in the cell and no match leaves -1.
    QCOMPARE(grid.GetRecord(0).Values[0].ColorSetIndex, match ? 0 : -1);
}

void TestGridState::selectedAndCheckedToTop()
{
    Fixture f(6, true);
    f.grid.MoveTo(4);
    f.grid.MoveTo(1, Qt::ControlModifier); // ids 2 and 5, current id 2
    f.grid.SelectedToTop();
    // Both groups keep their own order: the selected 2 and 5 come first, then 1, 3, 4 and 6.
    QCOMPARE(f.grid.GetAllIDs(), QVector<int>({2, 5, 1, 3, 4, 6}));
    QCOMPARE(f.grid.GetSelectedIDs(), QVector<int>({2, 5}));
    QCOMPARE(f.grid.CurrentID(), 2);
    QVERIFY(f.grid.SelectedOnTop());
    f.grid.SetChecked(5, true); // id 6
    f.grid.SetChecked(3, true); // id 3
    f.grid.CheckedToTop();
    // The order on screen is the starting point, not that of the data: checked 3 and 6 go first,
    // and 2, 5, 1, 4 follow as they stood. The selected records are then no longer on top.
    QCOMPARE(f.grid.GetAllIDs(), QVector<int>({3, 6, 2, 5, 1, 4}));
    QCOMPARE(f.grid.GetCheckedIDs(), QVector<int>({3, 6}));
    QVERIFY(f.grid.CheckSortMark());
    QVERIFY(!f.grid.SelectedOnTop());
    // A load brings back the order of the data set and clears the mark for checked records on top.
    f.grid.LoadData(0);
    QVERIFY(!f.grid.CheckSortMark());
    QCOMPARE(f.grid.GetAllIDs(), QVector<int>({1, 2, 3, 4, 5, 6}));
}

void TestGridState::headerButtons()
{
    Fixture f(3, true);
    QStringList sorted;
    f.grid.OnChangeSort = [&](const TGridField& fld) { sorted << fld.FieldName; };
    const int y = 3;
    // Grid column 0 comes before the check column at 1, then Name is 2 and Num is 3.
    const int x = f.grid.ColumnLeft(3) + 10; // the "Num" column
    f.grid.MouseDown(x, y, Qt::LeftButton, Qt::NoModifier);
    // The pressed column is held from the press to the release, then goes back to -1.
    QCOMPARE(f.grid.PressedCol(), 3);
    f.grid.MouseUp(x, y, Qt::LeftButton);
    QCOMPARE(f.grid.PressedCol(), -1);
    QCOMPARE(sorted, QStringList({QStringLiteral("Num")}));
    // refused by OnFixedButton
    f.grid.OnFixedButton = [](int, int, bool& enabled) { enabled = false; };
    f.grid.MouseDown(x, y, Qt::LeftButton, Qt::NoModifier);
    f.grid.MouseUp(x, y, Qt::LeftButton);
    QCOMPARE(sorted.size(), 1);
    f.grid.OnFixedButton = nullptr;
    // the check column's header puts checked records on top
    f.grid.SetChecked(2, true);
    const int cx = f.grid.ColumnLeft(1) + 5;
    f.grid.MouseDown(cx, y, Qt::LeftButton, Qt::NoModifier);
    f.grid.MouseUp(cx, y, Qt::LeftButton);
    // Index 2 is identifier 3, which moves to the front. This header reorders rows already loaded,
    // so OnChangeSort is not called and its count stays at 1.
    QCOMPARE(f.grid.GetAllIDs(), QVector<int>({3, 1, 2}));
    QCOMPARE(sorted.size(), 1);
    // column sizing from the header border
    int sized = 0;
    f.grid.OnColEndSizing = [&] { ++sized; };
    // The last pixel of grid column 2, which is field 0, lies within the area where a press starts
    // sizing instead of sorting.
    const int border = f.grid.ColumnLeft(2) + f.grid.ColWidth(2) - 1;
    QVERIFY(f.grid.InSizingArea(border, y));
    f.grid.MouseDown(border, y, Qt::LeftButton, Qt::NoModifier);
    // Dragging an 80 pixel column 200 pixels to the left would make its width negative, so it is
    // held to MinColWidth.
    f.grid.MouseMove(border - 200, y, Qt::LeftButton, Qt::NoModifier);
    f.grid.MouseUp(border - 200, y, Qt::LeftButton);
    QCOMPARE(sized, 1);
    QCOMPARE(f.grid.GetField(0).Width, f.grid.MinColWidth);
}

void TestGridState::indexErrors()
{
    Fixture f(2, true);
    // Returns the text of the grid's own exception, or an empty string when nothing was thrown, so
    // a missing check shows up as a failed comparison.
    auto message = [](auto fn) {
        try {
            fn();
        } catch (const EInvalidGridOperation& e) {
            return e.Message();
        }
        return QString();
    };
    QCOMPARE(message([&] { f.grid.GetField(2); }), QStringLiteral("Неверный индекс поля таблицы"));
    QCOMPARE(message([&] { f.grid.SetField(-1, TGridField()); }), QStringLiteral("Неверный индекс поля таблицы"));
    QCOMPARE(message([&] { f.grid.GetRecord(2); }), QStringLiteral("Неверный индекс записи таблицы"));
    QCOMPARE(message([&] { f.grid.SetChecked(5, true); }), QStringLiteral("Неверный индекс записи таблицы"));
    // Removing the fields leaves the records in place, each with no values.
    f.grid.SetFieldCount(0);
    QCOMPARE(f.grid.FieldCount(), 0);
    QVERIFY(f.grid.GetRecord(0).Values.isEmpty());
}

void TestGridState::keys()
{
    Fixture f(30);
    // Too low for 30 records, so End has to scroll.
    f.grid.SetClientSize(300, 200);
    QVERIFY(f.grid.KeyDown(Qt::Key_End, Qt::NoModifier));
    QCOMPARE(f.grid.CurrentIndex(), 29);
    QVERIFY(f.grid.TopRow() > 0);
    f.grid.KeyDown(Qt::Key_Up, Qt::ShiftModifier);
    // Shift+Up extends the selection from the last record to the one above it.
    QCOMPARE(f.grid.SelectedCount(), 2);
    f.grid.KeyDown(Qt::Key_Home, Qt::NoModifier);
    QCOMPARE(f.grid.CurrentIndex(), 0);
    QCOMPARE(f.grid.TopRow(), 0);
    f.grid.KeyDown(Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(f.grid.LastStatus(), QStringLiteral("Выбрано: 30 из 30"));
    // wheel scrolls without moving the current record
    f.grid.Wheel(-1);
    QCOMPARE(f.grid.TopRow(), 1);
    QCOMPARE(f.grid.CurrentIndex(), 0);
    // Left/Right scroll by column, never below the first data column
    f.grid.SetClientSize(60, 200);
    f.grid.KeyDown(Qt::Key_Left, Qt::NoModifier);
    QCOMPARE(f.grid.LeftCol(), 0);
    f.grid.KeyDown(Qt::Key_Right, Qt::NoModifier);
    QCOMPARE(f.grid.LeftCol(), 1);
    f.grid.KeyDown(Qt::Key_Right, Qt::NoModifier);
    QCOMPARE(f.grid.LeftCol(), 1);
    f.grid.LocateID(17);
    QCOMPARE(f.grid.CurrentID(), 17);
    // Identifier 0 goes to the first record. An identifier that is not in the list then leaves the
    // grid on that record.
    f.grid.LocateID(0);
    QCOMPARE(f.grid.CurrentID(), 1);
    f.grid.LocateID(555);
    QCOMPARE(f.grid.CurrentID(), 1);
}

void TestGridState::rowsMeasuredOnlyWhenShown()
{
    Fixture f(100000);
    f.grid.SetClientSize(600, 400);
    // The cast holds only while the grid uses its own fixed metrics, so SetMetrics must not be
    // called before it.
    TFixedGridMetrics* m = static_cast<TFixedGridMetrics*>(f.grid.Metrics());
    const int measured = f.grid.MeasuredRowCount();
    QVERIFY2(measured < 40, qPrintable(QString::number(measured)));
    QVERIFY(!f.grid.RowMeasured(99999)); // not even the last screen until it is shown
    const long calls = m->MeasureCalls;
    f.grid.KeyDown(Qt::Key_PageDown, Qt::NoModifier);
    f.grid.KeyDown(Qt::Key_End, Qt::NoModifier);
    f.grid.MoveTo(50000);
    // Each of the three jumps may measure about a screen of rows where it lands, but not the rows
    // it passes over: 25000 lies on the way and stays unmeasured.
    QVERIFY(f.grid.MeasuredRowCount() < 120);
    QVERIFY(m->MeasureCalls - calls < 240);
    QVERIFY(!f.grid.RowMeasured(25000));
}

namespace {
// Counts the header's measures apart from the rows'.
struct TitleCountingMetrics : TFixedGridMetrics {
    int TitleCalls = 0;
    int TitleWrappedHeight(const QString& text, int width, bool* fits) override
    {
        // Only the count is added; the base class still measures, so heights are those of the
        // fixed metrics.
        ++TitleCalls;
        return TFixedGridMetrics::TitleWrappedHeight(text, width, fits);
    }
};
} // namespace

// A reload brings new rows, not new columns: the header is not measured again, but a change of
// the columns or of the title settings is.
void TestGridState::headerStaysMeasuredAcrossLoads()
{
    Fixture f(50);
    TitleCountingMetrics m;
    f.grid.SetMetrics(&m);
    const int header = f.grid.HeaderHeight();
    // One measure for the caption of each of the two columns. The two loads that follow must leave
    // the count at 2.
    QCOMPARE(m.TitleCalls, 2);
    Fill(f.ds, 30, 100);
    f.grid.LoadData(0);
    f.grid.LoadData(0);
    QCOMPARE(f.grid.HeaderHeight(), header);
    QCOMPARE(m.TitleCalls, 2);
    QCOMPARE(f.grid.TopRow(), 0); // reading the layout measures the rows shown:
    QVERIFY(f.grid.RowMeasured(0)); // the new ones, measured anew

    // A title setting is part of what the header was measured from, so changing it costs two more
    // measures. The height is the new minimum plus one pixel, header + 11.
    f.grid.Title.MinHeight = header + 10;
    QCOMPARE(f.grid.HeaderHeight(), header + 11);
    QCOMPARE(m.TitleCalls, 4);
    TGridField wide = f.grid.GetField(0);
    wide.Caption = QStringLiteral("Код и имя записи");
    wide.Width = 40;
    f.grid.SetField(0, wide);
    f.grid.Title.MinHeight = 0;
    // At 40 pixels the caption wraps into three lines of 13 pixels, and 5 more make 44.
    QCOMPARE(f.grid.HeaderHeight(), 3 * 13 + 5); // "Код и" / "имя" / "записи"
    // m is declared after f and is therefore destroyed before the grid, which must let go of it
    // first.
    f.grid.SetMetrics(nullptr);
}

void TestGridState::pageDownMovesOneScreen()
{
    Fixture f(100);
    f.grid.MinRowHeight = 20;
    f.grid.RefreshLayout();
    const int header = f.grid.HeaderHeight();
    // A row takes MinRowHeight plus one pixel, 20 + 1 = 21, so exactly ten fit under the header.
    f.grid.SetClientSize(400, header + 10 * 21); // ten rows of 21 pixels
    QCOMPARE(f.grid.VisibleRowCount(), 10);
    f.grid.KeyDown(Qt::Key_PageDown, Qt::NoModifier);
    QCOMPARE(f.grid.CurrentIndex(), 10);
    // The grid scrolls only as far as needed: with ten rows on screen, index 10 becomes the last
    // one shown when the first is 1.
    QCOMPARE(f.grid.TopRow(), 1);
    f.grid.KeyDown(Qt::Key_PageUp, Qt::NoModifier);
    QCOMPARE(f.grid.CurrentIndex(), 0);
    // The last screen starts at 100 - 10 = 90, and the grid cannot scroll past it.
    QCOMPARE(f.grid.MaxTopRow(), 90);
}

// The rows a move scrolls to are found when the layout is read: a run of moves read only at its
// end shows the same first row as one read after every move.
void TestGridState::movesLandAlikeReadOrNot_data()
{
    QTest::addColumn<QList<int>>("moves");
    QTest::newRow("far, then far back") << QList<int>{500, 40};
    QTest::newRow("far, then a little up") << QList<int>{500, 490};
    QTest::newRow("far, then up past the screen") << QList<int>{500, 495, 470, 469};
    QTest::newRow("far, then a little down") << QList<int>{300, 305, 331};
    QTest::newRow("to the end and back") << QList<int>{999, 980, 0, 12};
    // -1: a reload, which keeps the current row and scrolls to it when the layout is read
    QTest::newRow("far, reload, a little down") << QList<int>{500, -1, 505};
    QTest::newRow("end, two reloads, to the top") << QList<int>{999, -1, -1, 3};
}

void TestGridState::movesLandAlikeReadOrNot()
{
    QFETCH(QList<int>, moves);
    // Both grids get the same rows and the same moves. They differ only in when the layout is
    // read: after each step for eager, at the end for lazy.
    Fixture eager(1000), lazy(1000);
    for (Fixture* f : {&eager, &lazy}) {
        // rows of different heights: every seventh name wraps
        for (int i = 0; i < 1000; i += 7)
            f->ds.Rows[i][1] = QStringLiteral("Запись номер %1 с длинным именем").arg(i + 1);
        // The names were changed in the data set only, so the grid has to load them again.
        f->grid.LoadData(0);
        f->grid.SetClientSize(400, 300);
    }
    for (int index : moves) {
        for (Fixture* f : {&eager, &lazy}) {
            if (index < 0)
                f->grid.LoadData(0);
            else
                f->grid.MoveTo(index);
        }
        // Asking for the first row is what makes the grid work out its layout.
        eager.grid.TopRow();
    }
    QCOMPARE(lazy.grid.TopRow(), eager.grid.TopRow());
    // The last entry of a data row must be an index and not -1, as it is compared with the current
    // record here and below.
    QCOMPARE(lazy.grid.CurrentIndex(), moves.last());
    QVERIFY(lazy.grid.TopRow() <= moves.last());
    // Together with the line above, the current record has to be on screen: not before the first
    // row shown and not after the last.
    QVERIFY(moves.last() < lazy.grid.TopRow() + lazy.grid.VisibleRowCount());
}

void TestGridState::blendColor()
{
    QCOMPARE(BlendColor(0x000000, 0xFFFFFF, 0), 0x000000);
    QCOMPARE(BlendColor(0x000000, 0xFFFFFF, 100), 0xFFFFFF);
    // Per channel, halfway: 0x10 to 0x20 is 0x18, 0x20 to 0x30 is 0x28, and 0x30 to 0x50 is 0x40.
    QCOMPARE(BlendColor(0x102030, 0x203050, 50), 0x182840);
    QCOMPARE(BlendColor(0x0000FF, 0x000000, -5), 0x0000FF);
    // half steps go to the even value: 0.5 -> 0, 1.5 -> 2, -0.5 -> 0, -1.5 -> -2
    QCOMPARE(BlendColor(0x000000, 0x010101, 50), 0x000000);
    QCOMPARE(BlendColor(0x000000, 0x030303, 50), 0x020202);
    QCOMPARE(BlendColor(0x101010, 0x0F0F0F, 50), 0x101010);
    QCOMPARE(BlendColor(0x101010, 0x0D0D0D, 50), 0x0E0E0E);
    // A value without a high byte is a plain colour and comes back as it is.
    QCOMPARE(ResolveSysColor(0x123456), 0x123456);
}

// Provides main with a core application only, so the tests need no display. The moc include below
// is required because a Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestGridState)
#include "test_gridstate.moc"

namespace {

// Leaves two more lots of FirstRows and 100 rows to read after the first part, enough for several
// slices.
constexpr int LongList = 3 * TGridState::FirstRows + 100;

// The rows of a long list read whole at once, the marks set, then a new load of the same rows
// begun with no time to spare: only its first rows are in.
struct LongLoad : Fixture {
    explicit LongLoad(bool checked = false) : Fixture(LongList, checked) { }
    void Begin(int id = 0) { grid.BeginLoad(id, 0); }
};

} // namespace

void TestGridState::longLoadShowsFirstRowsThenTheRest()
{
    LongLoad f;
    f.Begin();
    QVERIFY(f.grid.RowsPending());
    QVERIFY(f.ds.IsOpen);
    QCOMPARE(f.grid.RecordCount(), TGridState::FirstRows);
    // While rows are still to come, the status counts those read so far.
    QCOMPARE(f.grid.LastStatus(), QStringLiteral("Запись: 1 из %1").arg(TGridState::FirstRows));
    int slices = 0;
    // ContinueLoad returns true once every row is in. The limit on slices turns a load that makes
    // no progress into a failure instead of an endless loop.
    while (!f.grid.ContinueLoad(0))
        QVERIFY(++slices < LongList);
    QVERIFY(slices > 1); // a slice at a time, not the rest at once
    QVERIFY(!f.grid.RowsPending());
    QVERIFY(!f.ds.IsOpen);
    QCOMPARE(f.grid.RecordCount(), LongList);
    QCOMPARE(f.grid.GetRecord(LongList - 1).ID, LongList);
    QCOMPARE(f.grid.GetCellText(LongList - 1, QStringLiteral("Name")), QStringLiteral("Запись %1").arg(LongList));
    QCOMPARE(f.grid.LastStatus(), QStringLiteral("Запись: 1 из %1").arg(LongList));
}

void TestGridState::longLoadKeepsMarksAsAWholeLoad()
{
    // The current record and the selection and checks of rows read only later come back as a
    // whole load restores them.
    LongLoad f(true);
    const int lastID = LongList - 5;
    // MoveTo takes an index, so this selects lastID, and the Ctrl move adds lastID - 1 and makes
    // it current. Both lie far beyond the first rows.
    f.grid.MoveTo(lastID - 1);
    f.grid.MoveTo(lastID - 2, Qt::ControlModifier);
    f.grid.SetChecked(10, true);
    f.grid.SetChecked(LongList - 1, true);
    const QVector<int> selected = f.grid.GetSelectedIDs();
    f.Begin();
    QVERIFY(f.grid.RowsPending());
    QCOMPARE(f.grid.GetCheckedIDs(), QVector<int>({11, LongList})); // reads the rest first
    QVERIFY(!f.grid.RowsPending());
    QCOMPARE(f.grid.CurrentID(), lastID - 1);
    QCOMPARE(f.grid.GetSelectedIDs(), selected);

    // The identifier asked for is not among the first rows, so the grid has to remember it until
    // its record is read, and then select it alone.
    f.Begin(lastID);
    while (!f.grid.ContinueLoad(0)) { }
    QCOMPARE(f.grid.CurrentID(), lastID);
    QCOMPARE(f.grid.GetSelectedIDs(), QVector<int>({lastID}));
}

void TestGridState::longLoadLeavesAUsersMoveAlone()
{
    LongLoad f;
    f.grid.MoveTo(LongList - 1);
    f.Begin();
    f.grid.MoveTo(3); // the user moves while the rest still comes
    while (!f.grid.ContinueLoad(0)) { }
    // The record that was current before the reload is read later, but must not take the position
    // back from the user's choice, index 3.
    QCOMPARE(f.grid.CurrentID(), 4);
    QCOMPARE(f.grid.GetSelectedIDs(), QVector<int>({4}));
}

void TestGridState::longLoadIsReadWholeWhereEveryRowCounts()
{
    struct Step {
        const char* what;
        std::function<void(TGridState&)> act;
        std::function<bool(TGridState&)> holds;
    };
    // The first step does nothing in act, because asking for all identifiers is itself what must
    // read the rest.
    const QVector<Step> steps = {
        {"all identifiers", [](TGridState&) {}, [](TGridState& g) { return g.GetAllIDs().size() == LongList; }},
        {"select all", [](TGridState& g) { g.KeyDown(Qt::Key_A, Qt::ControlModifier); },
            [](TGridState& g) { return g.SelectedCount() == LongList; }},
        {"End", [](TGridState& g) { g.KeyDown(Qt::Key_End, Qt::NoModifier); },
            [](TGridState& g) { return g.CurrentID() == LongList; }},
        {"a record not read yet", [](TGridState& g) { g.LocateID(LongList - 1); },
            [](TGridState& g) { return g.CurrentID() == LongList - 1; }},
        {"check all", [](TGridState& g) { g.CheckAll(); }, [](TGridState& g) { return g.CheckedCount() == LongList; }},
    };
    for (const Step& step : steps) {
        LongLoad f(true);
        f.Begin();
        step.act(f.grid);
        // The result has to be checked before RowsPending: in the first step it is this call that
        // brings in the remaining rows.
        QVERIFY2(step.holds(f.grid), step.what);
        QVERIFY2(!f.grid.RowsPending(), step.what);
        QVERIFY2(!f.ds.IsOpen, step.what);
    }
}

void TestGridState::newLoadDropsTheRowsStillToCome()
{
    LongLoad f;
    f.Begin();
    // The data set is refilled while the first load still has it open. The new load must start
    // afresh, with no row of the old list before or after its three.
    Fill(f.ds, 3, 500); // another filter's rows
    f.grid.LoadData(0);
    QVERIFY(!f.grid.RowsPending());
    QCOMPARE(f.grid.GetAllIDs(), QVector<int>({500, 501, 502}));
    Fill(f.ds, LongList);
    f.Begin();
    QVERIFY(f.grid.RowsPending());
    f.grid.CancelLoad();
    QCOMPARE(f.grid.RecordCount(), TGridState::FirstRows); // those read stay shown
    QVERIFY(!f.ds.IsOpen);
    // After a cancel nothing is left to read, so ContinueLoad reports the load as finished.
    QVERIFY(f.grid.ContinueLoad(0));
}

void TestGridState::checksAsTheyComeLeaveTheLoadPending()
{
    // A new list taken whole (the wizards' filter): the rows come checked a slice at a time,
    // a row the user unchecked meanwhile stays unchecked, also through a reload of the same rows
    // (a sort); the checked set is told once, when every row is in; unchecking all stops it.
    struct Case {
        // The last field is the number of checks expected at the end: every row but the one
        // unchecked by hand, or none.
        const char* what;
        bool reload;
        bool uncheckAll;
        int checked;
    };
    const QVector<Case> cases = {
        {"one load", false, false, LongList - 1},
        {"reloaded halfway", true, false, LongList - 1},
        {"all unchecked halfway", false, true, 0},
    };
    for (const Case& c : cases) {
        LongLoad f(true);
        int told = 0;
        QVector<int> toldIDs;
        f.grid.OnChangeCheck = [&](const QVector<int>& ids) {
            ++told;
            toldIDs = ids;
        };
        f.Begin();
        f.grid.CheckAllAsTheyCome();
        QVERIFY2(f.grid.RowsPending(), c.what);
        // Rows already read are checked at once and the others as they arrive. The handler is not
        // told of this part-way state.
        QCOMPARE(f.grid.CheckedCount(), TGridState::FirstRows);
        QCOMPARE(told, 0);
        f.grid.SetChecked(5, false);
        // One more slice is read and rows remain, so the reload or the unchecking below happens in
        // the middle of the load.
        QVERIFY2(!f.grid.ContinueLoad(0), c.what);
        if (c.reload)
            f.Begin();
        if (c.uncheckAll)
            f.grid.UncheckAll();
        while (!f.grid.ContinueLoad(0)) { }
        QCOMPARE(f.grid.RecordCount(), LongList);
        QCOMPARE(f.grid.CheckedCount(), c.checked);
        // The same rows return in the same order, so index 5 is still the record the user
        // unchecked.
        QVERIFY2(!f.grid.GetRecord(5).Checked, c.what);
        QCOMPARE(f.grid.GetRecord(LongList - 1).Checked, c.checked > 0);
        // Neither the single uncheck nor the reload adds a report of its own: the one report
        // carries the final list, which is empty when all were unchecked.
        QCOMPARE(told, 1);
        QCOMPARE(toldIDs.size(), c.checked);
    }
}
