// Times the table export beside the fastest correct way of doing its work, on a grid of
// generated rows held in memory as a frame holds them:
//   - text: 200,000 rows written by the export beside a bare loop that reads the same display
//     texts, joins them with the separator, converts them to the code page and writes the file
//     (limit 1.5);
//   - workbook: 50,000 formatted rows of 6 columns written by the export beside the same values
//     and formats given straight through UNO as blocks: formats per column range, one data array
//     per block of rows, the rows fitted once at the end (limit 1.5). The office's start is left
//     out of both. Both workbooks, and one made in the order the export once had (each block of
//     wrapped rows fitted as it was written), must hold the same cells, formats, widths and
//     row heights, or the figures compare nothing;
//   - the progress window of one more workbook export, as Ctrl+S runs it: the longest it stands
//     unpainted while the office works (limit 250 ms).
// bench_tableexport [--rows N] [--rounds N]
// Prints the figures; exits with 1 when either is over its limit or the workbooks differ.
#include "bench/common/BenchCommon.h"
#include "bench/common/BenchOptions.h"
#include "foundation/files/RUtils.h"
#include "foundation/grid/GridState.h"
#include "foundation/progress/RProgress.h"
#include "foundation/tableexport/TTableExport.h"
#include "platform/spreadsheet/CalcApplication.h"
#include "platform/spreadsheet/CalcSession.h"
#include "platform/spreadsheet/CalcUnits.h"
#include "platform/spreadsheet/ExcelAutomation.h"
#include "platform/spreadsheet/UnoText.h"
#include "platform/text/Cp1251.h"
#include "testsupport/RepaintGap.h"

#include <com/sun/star/awt/FontSlant.hpp>
#include <com/sun/star/awt/FontUnderline.hpp>
#include <com/sun/star/awt/FontWeight.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XViewFreezable.hpp>
#include <com/sun/star/table/BorderLine2.hpp>
#include <com/sun/star/table/BorderLineStyle.hpp>
#include <com/sun/star/table/CellHoriJustify.hpp>
#include <com/sun/star/table/CellVertJustify2.hpp>
#include <com/sun/star/table/TableBorder2.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/util/NumberFormat.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XNumberFormatTypes.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace css;

namespace {

// Fields of the grid. The workbook has one column more, the row numbers in front, hence the
// Columns + 1 further down.
constexpr int Columns = 6;
constexpr double TextLimit = 1.5;
constexpr double WorkbookLimit = 1.5;
// Rows per data array in the fast variant of directWorkbook; the old order uses 500 instead.
constexpr int BlockRows = 5000;

// Fills the grid with repeatable values, so the export and its bare counterpart work on identical
// data in every round and every run.
void fillGrid(TGridState& grid, int rows)
{
    TGridFields fields;
    for (int c = 0; c < Columns; ++c) {
        TGridField f;
        // The defaults come first so that the settings below are the ones that stand.
        InitGridField(f);
        f.Present = true;
        f.Caption = QStringLiteral("Колонка %1").arg(c + 1);
        f.Width = 60 + 10 * c;
        // Cycles through the first three alignments. The justify table in directWorkbook follows
        // the same cycle and must be changed together with this, or compareWorkbooks reports
        // differing formats.
        f.Alignment = TTableFieldAlignment(c % 3);
        // The third field alone does not use the default font; directWorkbook gives it MS Sans
        // Serif to match.
        f.FontDefault = c != 2;
        fields << f;
    }
    grid.SetFields(fields);
    // The records must exist before RecordRef can hand them out for filling.
    grid.SetRecordCount(rows);
    for (int i = 0; i < rows; ++i) {
        TGridRecord& r = grid.RecordRef(i);
        r.ID = i + 1;
        r.Values.resize(Columns);
        // Eight digits kept as text, which the workbook has to hold as text too.
        r.Values.SetText(0, QString::number(10000000 + i));
        r.Values.SetText(1, QStringLiteral("Иванов%1").arg(i % 977));
        r.Values.SetText(2, QStringLiteral("Пётр"));
        r.Values.SetText(3, QStringLiteral("Отдел №%1").arg(i % 31));
        r.Values.SetText(4, QStringLiteral("12.03.20%1").arg(10 + i % 15));
        // Every fifth record, starting with the first, has an empty last value, so padding and
        // empty cells are exercised as well.
        r.Values.SetText(5, i % 5 ? QStringLiteral("user%1").arg(i) : QString());
    }
}

// ---- text

// The same file written plainly: the widest text of each column measured, each value padded and
// converted character by character straight into one buffer, written 64 KiB at a time.
double bareText(const TGridState& grid, const QString& file)
{
    // Goes over the records twice: the padding of the very first line depends on the longest text
    // of each column, so all the widths must be known before anything is written.
    QElapsedTimer t;
    t.start();
    QFile out(file);
    // A file that cannot be opened gives 0 ms instead of a time.
    if (!out.open(QIODevice::WriteOnly))
        return 0;
    QVector<int> widths(grid.FieldCount(), 0);
    for (int i = 0; i < grid.RecordCount(); ++i)
        for (int c = 0; c < widths.size(); ++c)
            widths[c] = std::max(widths[c], int(grid.GetRecord(i).Values.Text(c).size()));
    const QByteArray separator(" | ");
    QByteArray buffer;
    for (int i = 0; i < grid.RecordCount(); ++i) {
        const TGridValues& values = grid.GetRecord(i).Values;
        for (int c = 0; c < widths.size(); ++c) {
            if (c > 0)
                buffer += separator;
            const QString text = values.Text(c);
            // Pads on the left to the column's width plus one. In a column 8 wide a text of 8
            // characters gets one space and a text of 5 gets four, so all texts end at the same
            // position.
            buffer.append(qsizetype(widths[c] + 1 - text.size()), ' ');
            // The code page has one byte per character, so the padding counted in characters also
            // holds in bytes.
            for (QChar ch : text)
                buffer.append(vt::toCp1251Char(ch));
        }
        buffer += "\r\n";
        // The buffer goes out once it has reached 65,536 bytes, checked after whole lines, so
        // memory use does not grow with the number of rows.
        if (buffer.size() >= (1 << 16)) {
            out.write(buffer);
            buffer.clear();
        }
    }
    // Writes the lines left over since the last full buffer.
    out.write(buffer);
    out.close();
    return t.nsecsElapsed() / 1e6;
}

double exportText(const TGridState& grid, const QString& file)
{
    // The old file is removed before the clock starts, so a repeated round does not meet its
    // predecessor's file and the removal is not timed.
    QFile::remove(file);
    QElapsedTimer t;
    t.start();
    const TTableExportResult r = ExportTable(grid, {}, tetTextBar, file, true, {});
    const double ms = t.nsecsElapsed() / 1e6;
    // A failed or short export is reported on stderr, since its time would say nothing; the time
    // is still returned.
    if (!r.Written || r.Rows != grid.RecordCount())
        std::fprintf(stderr, "text export went wrong: %s\n", qPrintable(r.Error));
    return ms;
}

// ---- workbook

// The running office, handed to the export as if started for it; quitting is left to main.
class SharedOffice : public vt::SpreadsheetApp {
public:
    // Holds a reference and does not own the office, so app must outlive every object made here.
    // The factory in main makes a new one each time it is asked, all of them for the same office.
    explicit SharedOffice(vt::CalcApplication& app) : m_app(app) { }
    QString version() override { return m_app.version(); }
    std::unique_ptr<vt::Workbook> addWorkbook(const QString& file) override { return m_app.addWorkbook(file); }
    // Deliberately does nothing: were the office stopped after an export, the next round would
    // find none running and the start would enter the figures.
    void quit() override { }
    bool isRunning() const override { return m_app.isRunning(); }

private:
    vt::CalcApplication& m_app;
};

// Needs the factory set in main, through which the export reaches the running office. The font
// name must agree with the Tahoma that directWorkbook writes, or the two books differ in their
// formats.
double exportWorkbook(const TGridState& grid, const QString& file)
{
    QFile::remove(file);
    TTableViewFont font;
    font.Name = QStringLiteral("Tahoma");
    QElapsedTimer t;
    t.start();
    const TTableExportResult r = ExportTable(grid, font, tetExcel, file, true, {});
    const double ms = t.nsecsElapsed() / 1e6;
    if (!r.Written || r.Rows != grid.RecordCount())
        std::fprintf(stderr, "workbook export went wrong: %s\n", qPrintable(r.Error));
    return ms;
}

// Takes rows and columns from 1, rows first, and turns them into UNO's positions from 0, columns
// first. Rows 2 to 10 of column 3 become (2, 1, 2, 9).
uno::Reference<beans::XPropertySet> rangeProps(
    const uno::Reference<sheet::XSpreadsheet>& sheet, int firstRow, int firstCol, int lastRow, int lastCol)
{
    return {sheet->getCellRangeByPosition(firstCol - 1, firstRow - 1, lastCol - 1, lastRow - 1), uno::UNO_QUERY_THROW};
}

// Each property is a call to the office process, so this is used on whole column ranges and not
// cell by cell.
void setFont(const uno::Reference<beans::XPropertySet>& p, const QString& name, float size, bool bold, bool italic,
    bool underline)
{
    p->setPropertyValue("CharFontName", uno::Any(vt::toOu(name)));
    p->setPropertyValue("CharHeight", uno::Any(size));
    p->setPropertyValue("CharWeight", uno::Any(bold ? awt::FontWeight::BOLD : awt::FontWeight::NORMAL));
    p->setPropertyValue("CharPosture", uno::Any(italic ? awt::FontSlant_ITALIC : awt::FontSlant_NONE));
    p->setPropertyValue("CharUnderline", uno::Any(underline ? awt::FontUnderline::SINGLE : awt::FontUnderline::NONE));
}

// Makes the cells of count records starting at the zero-based index from, one line per record with
// its number in front. The caller keeps from + count within the record count.
uno::Sequence<uno::Sequence<uno::Any>> block(const TGridState& grid, int from, int count)
{
    uno::Sequence<uno::Sequence<uno::Any>> data(count);
    auto* out = data.getArray();
    for (int r = 0; r < count; ++r) {
        const TGridValues& values = grid.GetRecord(from + r).Values;
        uno::Sequence<uno::Any> line(Columns + 1);
        auto* cells = line.getArray();
        // Numbers are counted from 1 over the whole grid, not per block: the first line of a block
        // starting at 5000 gets "5001.".
        cells[0] <<= vt::toOu(QString::number(from + r + 1) + u'.');
        for (int c = 0; c < Columns; ++c)
            cells[c + 1] <<= vt::toOu(values.Text(c));
        out[r] = line;
    }
    return data;
}

// The workbook made straight through UNO. fitOnce: the fastest way, the office told to leave the
// rows' heights while the blocks are written and the rows fitted once at the end; otherwise in
// the order the export once had, blocks of 500 rows each fitted as it is written.
double directWorkbook(vt::CalcApplication& app, const TGridState& grid, const QString& file, bool fitOnce)
{
    // Everything after this removal is timed: making the document, formatting, writing, fitting,
    // saving and closing, the same span that exportWorkbook measures with its single call.
    QFile::remove(file);
    QElapsedTimer t;
    t.start();
    // Counted from 1 with the header row and the number column included: 50,000 records give
    // lastRow 50001 and lastCol 7.
    const int rows = grid.RecordCount(), lastRow = rows + 1, lastCol = Columns + 1;
    const auto desktop = app.session()->desktop();
    const uno::Reference<frame::XComponentLoader> loader(desktop, uno::UNO_QUERY_THROW);
    beans::PropertyValue hidden;
    hidden.Name = "Hidden";
    hidden.Value <<= true;
    const auto component = loader->loadComponentFromURL("private:factory/scalc", "_blank", 0, vt::sequenceOf({hidden}));
    const uno::Reference<beans::XPropertySet> settings(component, uno::UNO_QUERY_THROW);
    // Without undo the office does not keep the former state of the ranges changed below.
    settings->setPropertyValue("IsUndoEnabled", uno::Any(false));
    // In the other variant the setting is left alone, so the office fits the wrapped rows again
    // with each block of data, which is the cost this comparison shows.
    if (fitOnce)
        settings->setPropertyValue("IsAdjustHeightEnabled", uno::Any(false));
    const uno::Reference<sheet::XSpreadsheetDocument> doc(component, uno::UNO_QUERY_THROW);
    const uno::Reference<frame::XModel> model(component, uno::UNO_QUERY_THROW);
    const auto controller = model->getCurrentController();
    const auto sheet = uno::Reference<sheet::XSpreadsheetView>(controller, uno::UNO_QUERY_THROW)->getActiveSheet();

    const uno::Reference<view::XSelectionSupplier> selection(controller, uno::UNO_QUERY_THROW);
    // All cells selected first, as the export does.
    const auto whole = uno::Reference<sheet::XCellRangeAddressable>(sheet, uno::UNO_QUERY_THROW)->getRangeAddress();
    // The range address already counts from 0, so its ends go in unchanged; rangeProps below
    // counts from 1 and needs them raised by one.
    selection->select(uno::Any(sheet->getCellRangeByPosition(0, 0, whole.EndColumn, whole.EndRow)));
    const uno::Reference<util::XNumberFormatsSupplier> supplier(doc, uno::UNO_QUERY_THROW);
    const uno::Reference<util::XNumberFormatTypes> types(supplier->getNumberFormats(), uno::UNO_QUERY_THROW);
    // Wrapping, text format and vertical centring are the same for all cells and are set in one go
    // on the whole sheet; the narrower ranges below add only what differs.
    const auto all = rangeProps(sheet, 1, 1, whole.EndRow + 1, whole.EndColumn + 1);
    all->setPropertyValue("IsTextWrapped", uno::Any(true));
    // The office names number formats by a key of the document, so the text format's key has to be
    // asked from this document's own formats.
    all->setPropertyValue(
        "NumberFormat", uno::Any(sal_Int32(types->getStandardFormat(util::NumberFormat::TEXT, lang::Locale()))));
    all->setPropertyValue("VertJustify", uno::Any(table::CellVertJustify2::CENTER));
    table::BorderLine2 line;
    line.LineStyle = table::BorderLineStyle::SOLID;
    // UNO gives line widths in hundredths of a millimetre, so 26 is 0.26 mm.
    line.LineWidth = line.OuterLineWidth = 26;
    table::TableBorder2 border;
    border.TopLine = border.BottomLine = border.LeftLine = border.RightLine = border.HorizontalLine =
        border.VerticalLine = line;
    // The office takes over only the lines whose flag is set, so without these the border would
    // change nothing.
    border.IsTopLineValid = border.IsBottomLineValid = border.IsLeftLineValid = border.IsRightLineValid =
        border.IsHorizontalLineValid = border.IsVerticalLineValid = true;
    // Unlike the formats above, the grid lines cover just the table, header included. The
    // horizontal and vertical lines are those between the cells.
    rangeProps(sheet, 1, 1, lastRow, lastCol)->setPropertyValue("TableBorder2", uno::Any(border));
    // Kept for later: the first column is fitted to its contents once the data is in.
    const auto columns = uno::Reference<table::XColumnRowRange>(sheet, uno::UNO_QUERY_THROW)->getColumns();
    // The widths the export gives: 5 characters, then each grid width in the standard font.
    for (int c = 0; c < lastCol; ++c)
        uno::Reference<beans::XPropertySet>(columns->getByIndex(c), uno::UNO_QUERY_THROW)
            ->setPropertyValue("Width",
                uno::Any(sal_Int32(vt::columnWidthToCalc(
                    c == 0 ? 5.0 : ExcelColumnWidth(grid.Fields()[c - 1].Width + 2, QStringLiteral("Arial"), 10)))));
    // Indexed by c % 3, in the order of the alignments given by fillGrid.
    static const table::CellHoriJustify justify[] = {
        table::CellHoriJustify_LEFT, table::CellHoriJustify_RIGHT, table::CellHoriJustify_CENTER};
    // Field c stands in sheet column c + 2, because column 1 holds the row numbers, and its data
    // starts in row 2 under the header. The third field, c = 2, is therefore column 4.
    for (int c = 0; c < Columns; ++c) {
        const auto p = rangeProps(sheet, 2, c + 2, lastRow, c + 2);
        setFont(p, c == 2 ? QStringLiteral("MS Sans Serif") : QStringLiteral("Tahoma"), 8, false, false, false);
        p->setPropertyValue("HoriJustify", uno::Any(justify[c % 3]));
    }
    // The number column belongs to no grid field, so the loop above does not reach it.
    const auto numbers = rangeProps(sheet, 2, 1, lastRow, 1);
    setFont(numbers, QStringLiteral("Tahoma"), 8, false, false, false);
    numbers->setPropertyValue("HoriJustify", uno::Any(table::CellHoriJustify_LEFT));
    // The header gets its own format across all seven columns, including the one over the row
    // numbers.
    const auto header = rangeProps(sheet, 1, 1, 1, lastCol);
    setFont(header, QStringLiteral("Tahoma"), 8, false, false, false);
    header->setPropertyValue("HoriJustify", uno::Any(table::CellHoriJustify_CENTER));
    header->setPropertyValue("CellBackColor", uno::Any(sal_Int32(vt::paletteColor(35))));
    header->setPropertyValue("IsCellBackgroundTransparent", uno::Any(false));

    // Even a single row has to be passed as an array of rows, here one row of seven captions.
    uno::Sequence<uno::Sequence<uno::Any>> head(1);
    uno::Sequence<uno::Any> captions(lastCol);
    captions.getArray()[0] <<= vt::toOu(QStringLiteral("№ п/п"));
    for (int c = 0; c < Columns; ++c)
        captions.getArray()[c + 1] <<= vt::toOu(grid.Fields()[c].Caption);
    head.getArray()[0] = captions;
    uno::Reference<sheet::XCellRangeData>(sheet->getCellRangeByPosition(0, 0, Columns, 0), uno::UNO_QUERY_THROW)
        ->setDataArray(head);
    // With 50,000 records this makes 10 blocks in the fast variant and 100 in the old order.
    const int blockRows = fitOnce ? BlockRows : 500;
    // Record from goes to the zero-based sheet row from + 1, just under the header. The last block
    // may be shorter: 12,000 records in blocks of 5,000 are written as 5,000, 5,000 and 2,000, and
    // the range shrinks with the data, as setDataArray demands.
    for (int from = 0; from < rows; from += blockRows) {
        const int count = qMin(blockRows, rows - from);
        uno::Reference<sheet::XCellRangeData>(
            sheet->getCellRangeByPosition(0, from + 1, Columns, from + count), uno::UNO_QUERY_THROW)
            ->setDataArray(block(grid, from, count));
    }
    // Switched on again before the rows are fitted below, and so that the document is not left
    // with the setting off.
    if (fitOnce)
        settings->setPropertyValue("IsAdjustHeightEnabled", uno::Any(true));
    // Replaces the provisional 5 characters by the width the numbers need. It comes before the
    // rows are fitted, because the height of a wrapped cell depends on its column's width.
    uno::Reference<beans::XPropertySet>(columns->getByIndex(0), uno::UNO_QUERY_THROW)
        ->setPropertyValue("OptimalWidth", uno::Any(true));
    // Only the rows of the table, header included, are fitted, not the whole sheet.
    const auto used = uno::Reference<table::XColumnRowRange>(
        sheet->getCellRangeByPosition(0, 0, Columns, lastRow - 1), uno::UNO_QUERY_THROW)
                          ->getRows();
    // Set on the row collection, one call fits all of them.
    uno::Reference<beans::XPropertySet>(used, uno::UNO_QUERY_THROW)->setPropertyValue("OptimalHeight", uno::Any(true));
    // Leaves the view as a user should find it: one column and one row frozen, then the selection
    // moved to the top left cell.
    selection->select(uno::Any(sheet->getCellRangeByPosition(0, 1, 0, 1)));
    uno::Reference<sheet::XViewFreezable>(controller, uno::UNO_QUERY_THROW)->freezeAtPosition(1, 1);
    selection->select(uno::Any(sheet->getCellRangeByPosition(0, 0, 0, 0)));
    // The format is chosen by the filter's name and not by the file's extension.
    beans::PropertyValue filter;
    filter.Name = "FilterName";
    filter.Value <<= vt::toOu(QStringLiteral("MS Excel 97"));
    uno::Reference<frame::XStorable>(component, uno::UNO_QUERY_THROW)
        ->storeAsURL(vt::toOu(QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)), vt::sequenceOf({filter}));
    // Closing is part of the timed work, and a document left open would burden the following
    // rounds.
    uno::Reference<util::XCloseable>(component, uno::UNO_QUERY_THROW)->close(true);
    return t.nsecsElapsed() / 1e6;
}

// Where the workbooks differ from the first one in their cells, the formats of the first and the
// last data row, the column widths or any row's height; empty when they do not.
QString compareWorkbooks(vt::SpreadsheetApp& app, const QString& first, const QStringList& others, int rows)
{
    // What is compared of one workbook. It is read completely and kept, so that the first book is
    // opened only once however many others follow.
    struct Book {
        vt::TextGrid texts;
        QVector<double> widths, heights;
        QStringList formats;
    };
    // Opens a book, copies out everything needed and closes it again, so just one of the compared
    // books is open at a time.
    const auto read = [&](const QString& file) {
        auto book = app.addWorkbook(file);
        vt::Sheet& sheet = book->activeSheet();
        Book b;
        // rows already includes the header, so this reads one row and one column more than the
        // table has: 50,002 rows by 8 columns for 50,000 records. Anything written outside the
        // table in one book alone is found as well.
        b.texts = sheet.texts({1, 1, rows + 1, Columns + 2});
        for (int c = 1; c <= Columns + 2; ++c)
            b.widths << sheet.columnWidth(c);
        for (int r = 1; r <= rows + 1; ++r)
            b.heights << sheet.rowHeight(r);
        // The header, the first data row and the last one; reading the formats of every row would
        // take far too long.
        for (int r : {1, 2, rows})
            for (int c = 1; c <= Columns + 1; ++c) {
                // A single cell has one value for each of these properties, so they are read
                // without a check; only the fill may be missing and then counts as 0.
                const vt::CellFormat f = sheet.format(r, c);
                const vt::CellBorders line = sheet.borders(r, c);
                // Each entry starts with row and column, so the message about a difference also
                // tells which cell it concerns.
                b.formats << QStringLiteral("%1:%2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12 %13%14%15%16")
                                 .arg(r)
                                 .arg(c)
                                 .arg(f.font->name)
                                 .arg(f.font->size)
                                 .arg(f.font->bold)
                                 .arg(f.font->italic)
                                 .arg(f.font->underline)
                                 .arg(int(*f.horizontal))
                                 .arg(int(*f.vertical))
                                 .arg(*f.wrapText)
                                 .arg(*f.textFormat)
                                 .arg(f.fillColorIndex.value_or(0))
                                 .arg(line.top)
                                 .arg(line.bottom)
                                 .arg(line.left)
                                 .arg(line.right);
            }
        book->close();
        return b;
    };
    // Differences are looked for in the order texts, formats, widths, heights, and the first one
    // found is returned.
    const Book ours = read(first);
    for (const QString& file : others) {
        const Book other = read(file);
        const QString name = QFileInfo(file).fileName();
        // value() gives an empty row when the other book has fewer, so a missing row appears as a
        // difference instead of an access out of range.
        for (int r = 0; r < ours.texts.size(); ++r)
            if (ours.texts[r] != other.texts.value(r))
                return QStringLiteral("%1, row %2: \"%3\" against \"%4\"")
                    .arg(name)
                    .arg(r + 1)
                    .arg(ours.texts[r].join(u'|'), other.texts.value(r).join(u'|'));
        // Entries are compared by position; both lists were built by the same loops, so equal
        // positions mean the same cell.
        for (int i = 0; i < ours.formats.size(); ++i)
            if (ours.formats[i] != other.formats.value(i))
                return QStringLiteral("%1, format %2 against %3").arg(name, ours.formats[i], other.formats.value(i));
        // Widths must agree exactly, while heights may differ by up to 0.01.
        if (ours.widths != other.widths)
            return name + QStringLiteral(": the column widths");
        for (int r = 0; r < ours.heights.size(); ++r)
            if (qAbs(ours.heights[r] - other.heights.value(r)) > 0.01)
                return QStringLiteral("%1, height of row %2: %3 against %4")
                    .arg(name)
                    .arg(r + 1)
                    .arg(ours.heights[r])
                    .arg(other.heights.value(r));
    }
    // An empty text means that no difference was found.
    return {};
}

// Judges the text export by the ratio of the best times, where a ratio equal to the limit still
// passes. The workbook is judged in main by the median of its rounds instead.
bool report(const char* what, double ours, double bare, double limit)
{
    const double ratio = ours / bare;
    std::printf("%-34s export %9.1f ms   bare %9.1f ms   ratio %.3f (limit %.1f)%s\n", what, ours, bare, ratio, limit,
        ratio > limit ? "  OVER" : "");
    return ratio <= limit;
}

// The export through the progress window, as Ctrl+S runs it, with a timer of the event loop
// beside it: the largest gap between its ticks in which the office was called is how long the
// window stood unpainted while the office worked.
bool reportProgressGap(const TGridState& grid, const QString& file)
{
    constexpr qint64 limitMs = 250;
    QFile::remove(file);
    TfProgress* progress = fProgress();
    // Set up before the window is started, so its whole time on screen is watched. The two
    // functions let it ask whether the window is visible and which text it shows.
    vttest::RepaintGap gap([progress] { return progress->isVisible(); }, [progress] { return progress->InfoText(); });
    progress->Start(QStringLiteral("Сохранение табличных данных"), 100, QString());
    TTableExportProgress p;
    // Passes the export's reports on to the window; the pointer is captured by value.
    p.Progress = [progress](const QString& info, double percent) { progress->SetProgress(info, percent); };
    TTableViewFont font;
    font.Name = QStringLiteral("Tahoma");
    QElapsedTimer t;
    t.start();
    const TTableExportResult r = ExportTable(grid, font, tetExcel, file, true, p);
    const double ms = t.nsecsElapsed() / 1e6;
    progress->Finish();
    // The largest gap of any kind and the text shown at its end are printed for information; only
    // the gap during office work counts against the limit.
    std::printf("%-34s export %9.1f ms   largest unpainted gap while the office works %lld ms (limit %lld ms)%s; "
                "of all %lld ms, ending in \"%s\"\n",
        "workbook, with the progress window", ms, gap.LargestOffice(), limitMs,
        gap.LargestOffice() > limitMs ? "  OVER" : "", gap.Largest(), qPrintable(gap.Where()));
    // An export that was not written fails too, however short its gaps were.
    return r.Written && gap.LargestOffice() <= limitMs;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before the QApplication is made, because Qt chooses its platform plugin there.
    vt::bench::preferOffscreenPlatform();
    QApplication application(argc, argv);
    // Applies to the workbook part only; the text part keeps its 200,000 rows.
    const int workbookRows = vt::bench::countOption(application.arguments(), QStringLiteral("--rows"), 50000);
    const int rounds = vt::bench::countOption(application.arguments(), QStringLiteral("--rounds"), 3);
    // Holds all the output files and is deleted with them when main returns.
    QTemporaryDir folder;
    bool ok = true;

    TGridState textGrid;
    fillGrid(textGrid, 200000);
    const QString textFile = folder.filePath(QStringLiteral("export.txt"));
    const QString bareFile = folder.filePath(QStringLiteral("bare.txt"));
    exportText(textGrid, textFile); // warm-up
    double ours = 1e18, bare = 1e18;
    // Export and bare loop take turns, so a slower spell of the machine does not fall on one side
    // alone, and the best time of each is kept.
    for (int i = 0; i < 5; ++i) {
        ours = std::min(ours, exportText(textGrid, textFile));
        bare = std::min(bare, bareText(textGrid, bareFile));
    }
    // The report stands before ok in the expression, so it is printed whatever the earlier result
    // was.
    ok = report("text, 200,000 rows", ours, bare, TextLimit) && ok;

    try {
        TGridState bookGrid;
        fillGrid(bookGrid, workbookRows);
        vt::CalcApplication app;
        // The factory refers to app, so it must not be used once app is gone; it is reset below
        // while app still exists.
        vt::setSpreadsheetFactory([&app] { return std::make_unique<SharedOffice>(app); });
        const QString ourBook = folder.filePath(QStringLiteral("export.xls"));
        const QString bareBook = folder.filePath(QStringLiteral("bare.xls"));
        const QString oldBook = folder.filePath(QStringLiteral("old-order.xls"));
        exportWorkbook(bookGrid, ourBook); // warm-up
        // Made once and held to no limit: its time is only shown, and its file takes part in the
        // comparison below.
        const double oldOrder = directWorkbook(app, bookGrid, oldBook, false);
        // By turns, each going first every other round: the office's next workbook may pay for
        // the last one's leftovers.
        std::vector<double> ratios;
        double oursBook = 1e18, bareTime = 1e18;
        for (int i = 0; i < rounds; ++i) {
            double a = 0, b = 0;
            if (i % 2 == 0) {
                a = exportWorkbook(bookGrid, ourBook);
                b = directWorkbook(app, bookGrid, bareBook, true);
            } else {
                b = directWorkbook(app, bookGrid, bareBook, true);
                a = exportWorkbook(bookGrid, ourBook);
            }
            std::printf("  round %d: export %.1f ms, bare %.1f ms\n", i + 1, a, b);
            // Shows the round's line at once even when the output goes to a pipe or file, as the
            // next round may take long.
            std::fflush(stdout);
            // The ratio is formed within a round, whose two times were measured one right after
            // the other, so a slow machine affects both parts of it.
            ratios.push_back(a / b);
            // The best times are for display; the verdict comes from the ratios.
            oursBook = std::min(oursBook, a);
            bareTime = std::min(bareTime, b);
        }
        std::printf("  the order the export once had (each block fitted as written): %.1f ms\n", oldOrder);
        // Writes export.xls anew, so the book compared below is the one made with the progress
        // window running.
        ok = reportProgressGap(bookGrid, ourBook) && ok;
        // The row count passed on includes the header, so the last row whose formats are read is
        // the last data row.
        const QString difference = compareWorkbooks(app, ourBook, {bareBook, oldBook}, workbookRows + 1);
        // Taken back before the office quits, so no later export can be given the stopped one.
        vt::setSpreadsheetFactory({});
        app.quit();
        std::sort(ratios.begin(), ratios.end());
        // With 3 rounds this is the middle ratio, index 1; with 4 it is index 2, the higher of the
        // middle two. At least one round is needed.
        const double median = ratios[ratios.size() / 2];
        std::printf("%-34s export %9.1f ms   bare %9.1f ms   median ratio %.3f (limit %.1f)%s\n",
            qPrintable(QStringLiteral("workbook, %1 formatted rows").arg(workbookRows)), oursBook, bareTime, median,
            WorkbookLimit, median > WorkbookLimit ? "  OVER" : "");
        ok = median <= WorkbookLimit && ok;
        // Differing books fail the run even when the times are good, since the two sides then did
        // not do the same work.
        if (!difference.isEmpty()) {
            std::printf("the workbooks differ: %s\n", qPrintable(difference));
            ok = false;
        }
    } catch (const vt::SpreadsheetError& e) {
        // Without an office there is nothing to compare, so an error here ends the run with 1 even
        // if the text part was within its limit.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    } catch (const uno::Exception& e) {
        std::fprintf(stderr, "%s\n", vt::fromOu(e.Message).toLocal8Bit().constData());
        return 1;
    }
    return ok ? 0 : 1;
}
