/*
 * Runs the grid offscreen or in a real window over rows held in memory and checks what a user
 * would see. Most tests build a Fixture, change the grid or its data set, and then either read
 * pixels from a grabbed image or ask the grid for its heights, top row and selection. Pixel
 * positions are computed from HeaderHeight, RowHeight, ColumnLeft and ColWidth, so they hold for
 * whatever font the machine has. A change made in the data set reaches the grid only after another
 * LoadData. The last tests send keys and mouse clicks and compare the selection, the status text
 * and the cursor.
 */
#include "foundation/grid/RDBDrawGrid.h"
#include "foundation/grid/RGraphUtils.h"
#include "MemoryDataSet.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

namespace {

TGridField Field(const QString& name, const QString& caption, int width)
{
    // Width is in pixels; members not set here keep the defaults of TGridField, and callers such
    // as screenshot() fill in more of them afterwards.
    TGridField f;
    f.FieldName = name;
    f.Caption = caption;
    f.Width = width;
    return f;
}

// ds stands before grid on purpose: members are destroyed in reverse order, so the data set the
// grid points to outlives it.
struct Fixture {
    TMemoryDataSet ds;
    TRDBDrawGrid grid;
    explicit Fixture(int n)
    {
        ds.Names = {QStringLiteral("ID"), QStringLiteral("FIO"), QStringLiteral("Dep")};
        // IDs and names count from 1 while grid rows count from 0, so row 1 holds ID 2 and "Иванов
        // 2".
        for (int i = 1; i <= n; ++i)
            ds.Rows.append({i, QStringLiteral("Иванов %1").arg(i), QStringLiteral("Отдел")});
        // The source, the key field and the columns are in place before LoadData reads the rows.
        grid.DataSource = &ds;
        grid.IDFieldName = QStringLiteral("ID");
        grid.SetFields({Field(QStringLiteral("FIO"), QStringLiteral("Ф.И.О."), 140),
            Field(QStringLiteral("Dep"), QStringLiteral("Отдел"), 100)});
        grid.resize(420, 300);
        grid.LoadData(0);
    }
    QImage Shot()
    {
        // repaint() does nothing for a grid that is not shown; there grab() alone makes it paint.
        // For a shown grid it forces the pending paint at once, without an event loop.
        grid.viewport()->repaint();
        return grid.viewport()->grab().toImage();
    }
};

} // namespace

// QTest calls each private slot as a separate test, so none may lean on a grid left behind by
// another. The slot ending in _data supplies the rows for the test of the same name.
class TestRDBDrawGrid : public QObject {
    Q_OBJECT
private slots:
    void rowColoursAlternate();
    void selectedRowAndColourSet();
    void longCaptionDoesNotRaiseHeader();
    void headerFollowsTitleFont();
    void wrappedTextRaisesRow();
    void paintsOnlyVisibleRows();
    void scrollBarFollowsMoveBeforeShown();
    void drawsCyrillicText();
    void gridLinesEdgeEachCell();
    void roomBesideTheCellsHasTheGridColour();
    void headerFollowsItsColumns();
    void statusLabelFollows();
    void reloadsFreeEarlierRowsInSteps();
    void readingTheRestShowsTheBusyCursor();
    void escapeGoesToTheDialogFirst_data();
    void escapeGoesToTheDialogFirst();
    void screenshot();
};

void TestRDBDrawGrid::rowColoursAlternate()
{
    Fixture f(5);
    // Moves the current row away from rows 0 and 1, which would otherwise risk showing the
    // selection colour instead of their own.
    f.grid.MoveTo(3);
    const QImage img = f.Shot();
    const int header = f.grid.HeaderHeight();
    // The fields are numbered from 1 here. One pixel in from the left edge is background, clear of
    // the text.
    const int x = f.grid.ColumnLeft(1) + 1;
    const int y1 = header + f.grid.RowHeight(0) / 2;
    const int y2 = header + f.grid.RowHeight(0) + f.grid.RowHeight(1) / 2;
    // The alternation begins with SecondRowColor: row 0 has it and row 1 has FirstRowColor.
    QCOMPARE(img.pixelColor(x, y1), WinColorToQColor(f.grid.SecondRowColor));
    QCOMPARE(img.pixelColor(x, y2), WinColorToQColor(f.grid.FirstRowColor));
}

void TestRDBDrawGrid::selectedRowAndColourSet()
{
    Fixture f(5);
    TGridColorSet set;
    set.UseCondition = true;
    set.FieldName = QStringLiteral("FIO");
    // Written in lower case while the data has "Иванов 2", so the match must ignore case. It hits
    // row 1 only.
    set.Value = QStringLiteral("иванов 2");
    set.CompareType = gctEqual;
    set.FirstRowColor = 0x0000FF; // red in Windows order
    set.SecondRowColor = 0x0000FF;
    set.ApplyToRow = true;
    f.grid.SetColorSets({set});
    f.grid.RefreshColors();
    f.grid.MoveTo(0);
    const QImage img = f.Shot();
    const int header = f.grid.HeaderHeight();
    // Samples the Dep column although the condition is on FIO, which shows that ApplyToRow colours
    // the whole row.
    const int x = f.grid.ColumnLeft(2) + 1;
    QCOMPARE(img.pixelColor(x, header + f.grid.RowHeight(0) / 2), WinColorToQColor(f.grid.SelectedColor));
    // Row 1 begins where row 0 ends; three pixels down is inside it. The low byte is red, so
    // 0x0000FF must come out as (255, 0, 0).
    QCOMPARE(img.pixelColor(x, header + f.grid.RowHeight(0) + 3), QColor(255, 0, 0));
}

void TestRDBDrawGrid::longCaptionDoesNotRaiseHeader()
{
    Fixture f(1);
    const int base = f.grid.HeaderHeight();
    // A single word wider than its 60 pixel column has no place to wrap, so the header must stay
    // one line high.
    f.grid.SetFields({Field(QStringLiteral("FIO"), QStringLiteral("Ужасноочень_длинное_наименование_столбца"), 60)});
    QCOMPARE(f.grid.HeaderHeight(), base);
    // a caption of several words wraps and raises it
    f.grid.SetFields(
        {Field(QStringLiteral("FIO"), QStringLiteral("Дата начала и дата окончания периода действия"), 120)});
    QVERIFY(f.grid.HeaderHeight() > base);
}

// A caption that just fits in the title font wraps once the title is bold.
void TestRDBDrawGrid::headerFollowsTitleFont()
{
    Fixture f(3);
    const QString caption = QStringLiteral("Номер итерации");
    // Four pixels more than the text is just enough for one line in the regular title font.
    const int width = QFontMetrics(f.grid.TitleFont()).horizontalAdvance(caption) + 4;
    f.grid.SetFields({Field(QStringLiteral("FIO"), caption, width)});
    const int base = f.grid.HeaderHeight();
    // No refresh call follows, so HeaderHeight has to notice the changed style by itself, and
    // again when it is set back.
    f.grid.Title.FontStyle = gfsBold;
    // Guards the premise: width - 4 is the regular text width, so the bold caption must really be
    // wider for the next check to mean anything.
    QVERIFY(QFontMetrics(f.grid.TitleFont()).horizontalAdvance(caption) > width - 4);
    QVERIFY(f.grid.HeaderHeight() > base);
    f.grid.Title.FontStyle = 0;
    QCOMPARE(f.grid.HeaderHeight(), base);
}

void TestRDBDrawGrid::wrappedTextRaisesRow()
{
    Fixture f(2);
    // Index 1 is FIO in ds.Names. The grid sees the longer name only after the LoadData below.
    f.ds.Rows[0][1] = QStringLiteral("Иван Петр Сидоров Младший из Дома на Горе");
    f.grid.SetFields({Field(QStringLiteral("FIO"), QStringLiteral("Ф.И.О."), 90)});
    f.grid.LoadData(0);
    // Row 1 keeps its short name and serves as the one-line height to compare with.
    QVERIFY(f.grid.RowHeight(0) > f.grid.RowHeight(1));
    QVERIFY(f.grid.GetRecord(0).Values[0].TextHeight > 0);
}

void TestRDBDrawGrid::paintsOnlyVisibleRows()
{
    // Enough rows that measuring or painting them all would stand out against the few that fit in
    // a 300 pixel high grid.
    Fixture f(100000);
    f.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
    f.grid.RefreshLayout();
    f.Shot();
    QVERIFY(f.grid.LastPaintedRows() > 3);
    QVERIFY(f.grid.LastPaintedRows() < 30);
    // Measuring may go at most one row past what was painted.
    QVERIFY2(f.grid.MeasuredRowCount() <= f.grid.LastPaintedRows() + 1,
        qPrintable(QStringLiteral("%1 %2").arg(f.grid.MeasuredRowCount()).arg(f.grid.LastPaintedRows())));
    // The scroll bar counts rows, not pixels, so the value 70000 is the top row itself.
    f.grid.verticalScrollBar()->setValue(70000);
    QCOMPARE(f.grid.TopRow(), 70000);
    f.Shot();
    // Two screens have been shown by now, the first and the one at 70000; the 70000 rows between
    // them must not have been measured.
    QVERIFY(f.grid.MeasuredRowCount() <= 2 * f.grid.LastPaintedRows());
    // dragged to the end, the last rows are measured as they are shown
    f.grid.verticalScrollBar()->setValue(f.grid.verticalScrollBar()->maximum());
    f.Shot();
    // 99999 is the last row, as rows count from 0. The top row and the bar's maximum must still
    // agree with MaxTopRow once the heights of these rows are known.
    QVERIFY(f.grid.RowMeasured(99999));
    QCOMPARE(f.grid.TopRow(), f.grid.MaxTopRow());
    QCOMPARE(f.grid.verticalScrollBar()->maximum(), f.grid.MaxTopRow());
}

// The scroll bar is set after a move once the events are processed, and at the latest when
// the grid is painted; the rows painted are the ones of the current row's screen.
void TestRDBDrawGrid::scrollBarFollowsMoveBeforeShown()
{
    Fixture f(5000);
    f.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
    QScrollBar* bar = f.grid.verticalScrollBar();
    f.grid.MoveTo(4000);
    // This is the first of the two ways: the bar catches up through the event loop, with no
    // explicit paint asked for.
    QCoreApplication::processEvents();
    QCOMPARE(bar->value(), f.grid.TopRow());
    QVERIFY(f.grid.TopRow() <= 4000 && 4000 < f.grid.TopRow() + f.grid.VisibleRowCount());
    QCOMPARE(bar->pageStep(), f.grid.VisibleRowCount());

    f.grid.MoveTo(100);
    // No events are processed between the two moves, so the screen around row 100 is left before
    // it could be painted, and the paint in Shot() has to set the bar.
    f.grid.MoveTo(2500);
    f.Shot();
    QCOMPARE(bar->value(), f.grid.TopRow());
    QVERIFY(f.grid.TopRow() <= 2500 && 2500 < f.grid.TopRow() + f.grid.LastPaintedRows());
    QVERIFY(!f.grid.RowMeasured(100)); // a screen passed over is never measured
}

void TestRDBDrawGrid::drawsCyrillicText()
{
    Fixture f(3);
    // Row 0 is examined below, so the current row is put elsewhere to give it a plain
    // SecondRowColor background.
    f.grid.MoveTo(2);
    const QImage img = f.Shot();
    const int header = f.grid.HeaderHeight();
    const QRect cell(f.grid.ColumnLeft(1), header, f.grid.ColWidth(1), f.grid.RowHeight(0));
    const QColor bg = WinColorToQColor(f.grid.SecondRowColor);
    int ink = 0;
    // The bounds keep the grid lines out of the count: in a cell 140 wide starting at x = L the
    // line is at L + 139, and the loop runs from L + 1 to L + 137.
    for (int y = cell.top() + 1; y < cell.bottom() - 1; ++y)
        for (int x = cell.left() + 1; x < cell.right() - 1; ++x)
            if (img.pixelColor(x, y) != bg)
                ++ink;
    QVERIFY2(ink > 30, qPrintable(QString::number(ink)));
}

// A cell's lines are its last pixel column and row, in the grid line colour; without grid lines
// only the last column keeps its right edge.
void TestRDBDrawGrid::gridLinesEdgeEachCell()
{
    Fixture f(3);
    // Green is the middle byte, so it reads the same in Windows and in Qt order.
    f.grid.GridLineColor = 0x00FF00;
    f.grid.MoveTo(2);
    const QColor line(0, 255, 0);
    const int header = f.grid.HeaderHeight();
    // A cell owns the pixels from its left edge up to left + width - 1, and its line is the last
    // of them, not the first of the next cell.
    const int right1 = f.grid.ColumnLeft(1) + f.grid.ColWidth(1) - 1;
    const int right2 = f.grid.ColumnLeft(2) + f.grid.ColWidth(2) - 1;
    const int bottom0 = header + f.grid.RowHeight(0) - 1;
    const int midX = f.grid.ColumnLeft(1) + 1, midY = header + f.grid.RowHeight(0) / 2;
    QImage img = f.Shot();
    QCOMPARE(img.pixelColor(right1, midY), line);
    QCOMPARE(img.pixelColor(right1 - 1, midY), WinColorToQColor(f.grid.SecondRowColor));
    QCOMPARE(img.pixelColor(right2, midY), line);
    QCOMPARE(img.pixelColor(midX, bottom0), line);
    QCOMPARE(img.pixelColor(midX, bottom0 - 1), WinColorToQColor(f.grid.SecondRowColor));
    QCOMPARE(img.pixelColor(midX, bottom0 + 1), WinColorToQColor(f.grid.FirstRowColor));
    f.grid.GridVertLine = false;
    f.grid.GridHorizLine = false;
    // The line switches are plain members, so the layout is refreshed before the next paint.
    f.grid.RefreshLayout();
    img = f.Shot();
    // Taken anew, since the row height may differ once the horizontal lines are off.
    const int bottom = header + f.grid.RowHeight(0) - 1;
    QCOMPARE(img.pixelColor(right1, midY), WinColorToQColor(f.grid.SecondRowColor));
    QCOMPARE(img.pixelColor(right2, midY), line);
    QCOMPARE(img.pixelColor(midX, bottom), WinColorToQColor(f.grid.SecondRowColor));
}

// Right of the last column and below the last row the grid shows its own colour, also where
// rows of an earlier load were painted.
void TestRDBDrawGrid::roomBesideTheCellsHasTheGridColour()
{
    Fixture f(20);
    // Three different bytes, so swapped red and blue would show: in Windows order this is red
    // 0x78, green 0x56, blue 0x34.
    f.grid.Color = 0x345678;
    const QColor own = WinColorToQColor(f.grid.Color);
    f.grid.MoveTo(0);
    QImage img = f.Shot();
    const int right = f.grid.ColumnLeft(2) + f.grid.ColWidth(2);
    const int w = img.width(), h = img.height();
    // Makes sure there is some room right of the last column, or the samples there would hit a
    // cell.
    QVERIFY(right < w - 2);
    QCOMPARE(img.pixelColor(right, 1), own);
    QCOMPARE(img.pixelColor(w - 1, h / 2), own);
    // Row 5 is reached by multiplying the height of row 0, which works because all rows hold short
    // one-line texts.
    const int sixthRow = f.grid.HeaderHeight() + 5 * f.grid.RowHeight(0) + 2;
    // Confirms that a row really was painted here, so that finding the grid colour after the
    // reload proves it was cleared.
    QVERIFY(img.pixelColor(f.grid.ColumnLeft(1) + 1, sixthRow) != own);
    f.ds.Rows.resize(2);
    f.grid.LoadData(0);
    img = f.Shot();
    QCOMPARE(img.pixelColor(f.grid.ColumnLeft(1) + 1, sixthRow), own);
    QCOMPARE(img.pixelColor(1, h - 1), own);
    QCOMPARE(img.pixelColor(w - 1, h - 1), own);
}

// The header is drawn anew whenever a caption, a mark, a pressed button or a title colour
// changes, and looks the same at every paint in between.
void TestRDBDrawGrid::headerFollowsItsColumns()
{
    Fixture f(3);
    // The height is asked for at each call, so the picture follows a header that grows.
    const auto header = [&] { return f.Shot().copy(0, 0, f.grid.viewport()->width(), f.grid.HeaderHeight()); };
    const QImage first = header();
    // Two paints with nothing changed in between must be equal pixel for pixel; the comparisons
    // with first further down rest on this.
    QCOMPARE(header(), first);
    TGridFields fields = f.grid.Fields();
    fields[0].Caption = QStringLiteral("Фамилия");
    f.grid.SetFields(fields);
    const QImage renamed = header();
    QVERIFY(renamed != first);
    fields[0].SortMark = 1;
    fields[0].Sorted = true;
    f.grid.SetFields(fields);
    const QImage sorted = header();
    QVERIFY(sorted != renamed);
    fields[0].SortMark = 0;
    fields[0].Sorted = false;
    fields[0].Caption = QStringLiteral("Ф.И.О.");
    f.grid.SetFields(fields);
    // With the caption and marks back to their first values nothing of the earlier states may
    // remain in the header.
    QCOMPARE(header(), first);
    f.grid.Title.Color = 0x00FFFF;
    QVERIFY(header() != first);
    // A temporary grid supplies the default colour, so the test need not know its value.
    f.grid.Title.Color = TRDBDrawGrid().Title.Color;
    QCOMPARE(header(), first);
    // a title font of a new size measures and draws its captions in it
    QFont large = f.grid.font();
    large.setPointSize(large.pointSize() + 6);
    f.grid.setFont(large);
    // Either a new height or different pixels will do, as the larger font may change one without
    // the other.
    QVERIFY(header().size() != first.size() || header() != first);
}

void TestRDBDrawGrid::statusLabelFollows()
{
    Fixture f(4);
    QLabel label;
    f.grid.SetStatusLabel(&label);
    // Setting the label fills it at once. The current row 0 is shown as record 1.
    QCOMPARE(label.text(), QStringLiteral("Запись: 1 из 4"));
    // Shift+End extends the selection from row 0 to the last row, which makes 4 rows and switches
    // the text from the position to the count.
    QTest::keyClick(&f.grid, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(label.text(), QStringLiteral("Выбрано: 4 из 4"));
}

// A grid as a window shows it: header markers, check column, colours, wrapped Cyrillic text.
// With VT_GRID_SCREENSHOT set the window is saved there, grabbed from the screen when the
// platform has one (xvfb-run with QT_QPA_PLATFORM=xcb).
// The rows a reload replaces are freed over later event-loop steps, never while the window is
// meant to show the new ones; reloads that follow each other quickly all get freed.
void TestRDBDrawGrid::reloadsFreeEarlierRowsInSteps()
{
    Fixture f(60000);
    f.grid.show();
    f.ds.Rows.resize(50000);
    f.grid.LoadData(0);
    // Nothing has run the event loop since LoadData, so the replaced rows must still be waiting.
    QVERIFY(f.grid.FreeingPending());
    f.ds.Rows.resize(3);
    // Row 2 was "Иванов 3" in both earlier loads, so reading "Петров" below proves that the newest
    // rows are the ones shown.
    f.ds.Rows[2][1] = QStringLiteral("Петров");
    f.grid.LoadData(0);
    QCOMPARE(f.grid.RecordCount(), 3);
    QCOMPARE(f.grid.GetCellText(2, QStringLiteral("FIO")), QStringLiteral("Петров"));
    // Keeps processing events until the freeing is done, for 20 seconds at most.
    QTRY_VERIFY_WITH_TIMEOUT(!f.grid.FreeingPending(), 20000);
    // Freeing the old rows must leave the current ones untouched.
    QCOMPARE(f.grid.RecordCount(), 3);
    QCOMPARE(f.grid.GetCellText(0, QStringLiteral("FIO")), QStringLiteral("Иванов 1"));
}

// Esc on a grid of a dialog closes the dialog, as from its other controls, and keeps the
// selection; in a window with no such close (the main window's) it clears the selection.
void TestRDBDrawGrid::escapeGoesToTheDialogFirst_data()
{
    QTest::addColumn<bool>("inDialog");
    QTest::newRow("dialog") << true;
    QTest::newRow("main window") << false;
}

void TestRDBDrawGrid::escapeGoesToTheDialogFirst()
{
    QFETCH(bool, inDialog);
    Fixture f(5);
    std::unique_ptr<QWidget> window(inDialog ? new QDialog : new QWidget);
    f.grid.setParent(window.get());
    // The grid is a member of the fixture, but a Qt parent deletes its children. The guard is
    // declared after window, so it runs first on every way out, a failed check included, and
    // detaches the grid before the window is destroyed.
    const auto release = qScopeGuard([&f] { f.grid.setParent(nullptr); });
    window->resize(440, 320);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Three pixels below the header lies in row 0, which becomes the start of the selection; two
    // Shift+Down then make it rows 0 to 2.
    QTest::mouseClick(f.grid.viewport(), Qt::LeftButton, {}, QPoint(20, f.grid.HeaderHeight() + 3));
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(&f.grid, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(f.grid.SelectedCount(), 3);
    QTest::keyClick(&f.grid, Qt::Key_Escape);
    QCOMPARE(window->isVisible(), !inDialog);
    // In the plain window clearing leaves the current row selected, hence 1 and not 0.
    QCOMPARE(f.grid.SelectedCount(), inDialog ? 3 : 1);
}

void TestRDBDrawGrid::screenshot()
{
    QWidget window;
    QVBoxLayout* layout = new QVBoxLayout(&window);
    TMemoryDataSet ds;
    ds.Names = {QStringLiteral("ID"), QStringLiteral("State"), QStringLiteral("TabNum"), QStringLiteral("FIO"),
        QStringLiteral("Dep"), QStringLiteral("EndDate")};
    const QStringList names = {QStringLiteral("Иванов Иван Иванович"), QStringLiteral("Петрова Анна Сергеевна"),
        QStringLiteral("Сидоров Пётр"), QStringLiteral("Ёлкина Мария Александровна"),
        QStringLiteral("Щукин Эдуард Юрьевич")};
    // The state is "Уволен" where i % 7 is 3, that is for rows 3, 10, 17, 24, 31 and 38. Personnel
    // numbers are padded to six digits, as in 001000, and the days run from 10 to 27, so each is a
    // valid date.
    for (int i = 0; i < 40; ++i)
        ds.Rows.append({i + 1, i % 7 == 3 ? QStringLiteral("Уволен") : QStringLiteral("Работает"),
            QStringLiteral("%1").arg(1000 + i, 6, 10, QLatin1Char('0')), names[i % names.size()],
            i % 2 ? QStringLiteral("Отдел информационной безопасности") : QStringLiteral("Бухгалтерия"),
            QStringLiteral("%1.05.2026").arg(10 + i % 18)});
    auto* grid = new TRDBDrawGrid;
    auto* status = new QLabel;
    // Adding to the layout makes both widgets children of window, which deletes them.
    layout->addWidget(grid);
    layout->addWidget(status);
    grid->DataSource = &ds;
    grid->IDFieldName = QStringLiteral("ID");
    grid->Title.Gradient = 50;
    grid->Title.MinHeight = 24;
    TGridField state = Field(QStringLiteral("State"), QStringLiteral("Состояние"), 90);
    TGridField tab = Field(QStringLiteral("TabNum"), QStringLiteral("Табельный номер"), 80);
    tab.Sorted = true;
    tab.SortMark = 1;
    TGridField fio = Field(QStringLiteral("FIO"), QStringLiteral("Ф.И.О."), 150);
    fio.Alignment = taLeftJustify;
    fio.Filtered = true;
    fio.Kind = gfkMemo;
    TGridField dep = Field(QStringLiteral("Dep"), QStringLiteral("Отдел"), 150);
    dep.Kind = gfkMemo;
    TGridField end = Field(QStringLiteral("EndDate"), QStringLiteral("Дата окончания периода"), 90);
    grid->SetFields({state, tab, fio, dep, end});
    grid->SetCheckedTable(true);
    TGridColorSet fired;
    fired.UseCondition = true;
    fired.FieldName = QStringLiteral("State");
    // Lower case again, against "Уволен" in the data.
    fired.Value = QStringLiteral("уволен");
    fired.CompareType = gctEqual;
    fired.ApplyToRow = true;
    // Only the text colour is given: 0x0000C0 is a dark red in Windows order.
    fired.TextColor = 0x0000C0;
    grid->SetColorSets({fired});
    grid->SetStatusLabel(status);
    grid->LoadData(0);
    grid->SetChecked(1, true);
    grid->SetChecked(4, true);
    grid->MoveTo(2);
    // Extends the selection from row 2 to row 5, the 4 rows of the status text. The two checked
    // rows are counted apart from it, although row 4 is in both.
    grid->MoveTo(5, Qt::ShiftModifier);
    grid->UpdateStatus();
    window.resize(720, 420);
    window.show();
    grid->setFocus();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Gives the window time to be drawn before it is grabbed from the screen.
    QTest::qWait(100);
    // The words in brackets come from tab.Sorted and fio.Filtered.
    QCOMPARE(status->text(), QStringLiteral("Выбрано: 4 из 40; Отмечено: 2 (сортировка, фильтр)"));
    QImage shot;
    // Grabbing the screen shows what the platform really displayed; elsewhere the window renders
    // itself into the image.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        shot = window.screen()->grabWindow(window.winId()).toImage();
    else
        shot = window.grab().toImage();
    QVERIFY(!shot.isNull());
    const QString path = qEnvironmentVariable("VT_GRID_SCREENSHOT");
    // Without the variable the test still checks the status text and that an image could be taken.
    if (!path.isEmpty())
        QVERIFY(shot.save(path));
}

// Expands to main(), which runs the tests. The .moc include after it is needed because a class
// with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestRDBDrawGrid)
#include "test_rdbdrawgrid.moc"

void TestRDBDrawGrid::readingTheRestShowsTheBusyCursor()
{
    // Ctrl+A while a long list still loads reads the rest in one step: the busy cursor shows
    // while it does, and is gone afterwards.
    Fixture f(3 * TGridState::FirstRows + 100);
    f.grid.MultiSelect = true;
    // The fixture has already loaded the rows; this starts the load again and leaves part of it
    // pending, which the next check confirms.
    f.grid.BeginLoad(0, 0);
    QVERIFY(f.grid.RowsPending());
    QList<int> shapes;
    // The status text is reported while the rest is being read, so this is the place to catch the
    // cursor in use; -1 stands for no override cursor.
    f.grid.OnStatusText = [&](const QString&) {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        shapes << (cursor ? int(cursor->shape()) : -1);
    };
    QTest::keyClick(&f.grid, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(!f.grid.RowsPending());
    // Ctrl+A must select the rows that were still pending as well, not just those read before the
    // key.
    QCOMPARE(f.grid.SelectedCount(), 3 * TGridState::FirstRows + 100);
    QVERIFY(!shapes.isEmpty());
    // The first report counts, as later ones may come after the cursor has been restored.
    QCOMPARE(shapes.first(), int(Qt::WaitCursor));
    // Each setOverrideCursor needs its own restoreOverrideCursor; a null pointer here shows that
    // none is left on the stack.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}
