#include "foundation/grid/RDBDrawGrid.h"
#include "foundation/grid/RGraphUtils.h"
#include "MemoryDataSet.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QtTest>

namespace {

TGridField Field(const QString& name, const QString& caption, int width)
{
    TGridField f;
    f.FieldName = name;
    f.Caption = caption;
    f.Width = width;
    return f;
}

struct Fixture {
    TMemoryDataSet ds;
    TRDBDrawGrid grid;
    explicit Fixture(int n)
    {
        ds.Names = {QStringLiteral("ID"), QStringLiteral("FIO"), QStringLiteral("Dep")};
        for (int i = 1; i <= n; ++i)
            ds.Rows.append({i, QStringLiteral("Иванов %1").arg(i), QStringLiteral("Отдел")});
        grid.DataSource = &ds;
        grid.IDFieldName = QStringLiteral("ID");
        grid.SetFields({Field(QStringLiteral("FIO"), QStringLiteral("Ф.И.О."), 140),
                        Field(QStringLiteral("Dep"), QStringLiteral("Отдел"), 100)});
        grid.resize(420, 300);
        grid.LoadData(0);
    }
    QImage Shot()
    {
        grid.viewport()->repaint();
        return grid.viewport()->grab().toImage();
    }
};

} // namespace

class TestRDBDrawGrid : public QObject {
    Q_OBJECT
private slots:
    void rowColoursAlternate();
    void selectedRowAndColourSet();
    void longCaptionDoesNotRaiseHeader();
    void wrappedTextRaisesRow();
    void paintsOnlyVisibleRows();
    void drawsCyrillicText();
    void statusLabelFollows();
};

void TestRDBDrawGrid::rowColoursAlternate()
{
    Fixture f(5);
    f.grid.MoveTo(3);
    const QImage img = f.Shot();
    const int header = f.grid.HeaderHeight();
    const int x = f.grid.ColumnLeft(1) + 1;
    const int y1 = header + f.grid.RowHeight(0) / 2;
    const int y2 = header + f.grid.RowHeight(0) + f.grid.RowHeight(1) / 2;
    QCOMPARE(img.pixelColor(x, y1), WinColorToQColor(f.grid.SecondRowColor));
    QCOMPARE(img.pixelColor(x, y2), WinColorToQColor(f.grid.FirstRowColor));
}

void TestRDBDrawGrid::selectedRowAndColourSet()
{
    Fixture f(5);
    TGridColorSet set;
    set.UseCondition = true;
    set.FieldName = QStringLiteral("FIO");
    set.Value = QStringLiteral("иванов 2");
    set.CompareType = gctEqual;
    set.FirstRowColor = 0x0000FF;   // red in Windows order
    set.SecondRowColor = 0x0000FF;
    set.ApplyToRow = true;
    f.grid.SetColorSets({set});
    f.grid.RefreshColors();
    f.grid.MoveTo(0);
    const QImage img = f.Shot();
    const int header = f.grid.HeaderHeight();
    const int x = f.grid.ColumnLeft(2) + 1;
    QCOMPARE(img.pixelColor(x, header + f.grid.RowHeight(0) / 2), WinColorToQColor(f.grid.SelectedColor));
    QCOMPARE(img.pixelColor(x, header + f.grid.RowHeight(0) + 3), QColor(255, 0, 0));
}

void TestRDBDrawGrid::longCaptionDoesNotRaiseHeader()
{
    Fixture f(1);
    const int base = f.grid.HeaderHeight();
    f.grid.SetFields({Field(QStringLiteral("FIO"), QStringLiteral("Ужасноочень_длинное_наименование_столбца"), 60)});
    QCOMPARE(f.grid.HeaderHeight(), base);
    // a caption of several words wraps and raises it
    f.grid.SetFields({Field(QStringLiteral("FIO"), QStringLiteral("Дата начала и дата окончания периода действия"), 120)});
    QVERIFY(f.grid.HeaderHeight() > base);
}

void TestRDBDrawGrid::wrappedTextRaisesRow()
{
    Fixture f(2);
    f.ds.Rows[0][1] = QStringLiteral("Иван Петр Сидоров Младший из Дома на Горе");
    f.grid.SetFields({Field(QStringLiteral("FIO"), QStringLiteral("Ф.И.О."), 90)});
    f.grid.LoadData(0);
    QVERIFY(f.grid.RowHeight(0) > f.grid.RowHeight(1));
    QVERIFY(f.grid.GetRecord(0).Values[0].TextHeight > 0);
}

void TestRDBDrawGrid::paintsOnlyVisibleRows()
{
    Fixture f(100000);
    f.Shot();
    QVERIFY(f.grid.LastPaintedRows() > 3);
    QVERIFY(f.grid.LastPaintedRows() < 30);
    QVERIFY(f.grid.MeasuredRowCount() < 60);
    f.grid.verticalScrollBar()->setValue(70000);
    QCOMPARE(f.grid.TopRow(), 70000);
    f.Shot();
    QVERIFY(f.grid.MeasuredRowCount() < 90);
}

void TestRDBDrawGrid::drawsCyrillicText()
{
    Fixture f(3);
    f.grid.MoveTo(2);
    const QImage img = f.Shot();
    const int header = f.grid.HeaderHeight();
    const QRect cell(f.grid.ColumnLeft(1), header, f.grid.ColWidth(1), f.grid.RowHeight(0));
    const QColor bg = WinColorToQColor(f.grid.SecondRowColor);
    int ink = 0;
    for (int y = cell.top() + 1; y < cell.bottom() - 1; ++y)
        for (int x = cell.left() + 1; x < cell.right() - 1; ++x)
            if (img.pixelColor(x, y) != bg)
                ++ink;
    QVERIFY2(ink > 30, qPrintable(QString::number(ink)));
}

void TestRDBDrawGrid::statusLabelFollows()
{
    Fixture f(4);
    QLabel label;
    f.grid.SetStatusLabel(&label);
    QCOMPARE(label.text(), QStringLiteral("Запись: 1 из 4"));
    QTest::keyClick(&f.grid, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(label.text(), QStringLiteral("Выбрано: 4 из 4"));
}

QTEST_MAIN(TestRDBDrawGrid)
#include "test_rdbdrawgrid.moc"
