/*
 * Reads and edits the cells, rows, columns and formats of one sheet over UNO. Callers count rows
 * and columns from 1, while UNO counts from 0, so 1 is subtracted where an address is handed over.
 * The public operations do their office work inside m_doc->call(); helpers such as range() and
 * pasteRows() talk to the office directly and count on being run from there. The size of the used
 * area is cached: an operation that writes, formats, inserts or deletes has to keep it in step,
 * because row copies take their width from it.
 */
#include "CalcSheet.h"
#include "CalcUnits.h"

#include <com/sun/star/awt/FontSlant.hpp>
#include <com/sun/star/awt/FontUnderline.hpp>
#include <com/sun/star/awt/FontWeight.hpp>
#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeMovement.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSheetOperation.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/table/BorderLine2.hpp>
#include <com/sun/star/table/BorderLineStyle.hpp>
#include <com/sun/star/table/CellHoriJustify.hpp>
#include <com/sun/star/table/CellVertJustify2.hpp>
#include <com/sun/star/table/TableBorder2.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableColumns.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/util/NumberFormat.hpp>
#include <com/sun/star/util/XMergeable.hpp>
#include <com/sun/star/util/XNumberFormatTypes.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>

#include <algorithm>

using namespace css;

namespace vt {

namespace {

// A value whose type does not fit T leaves the default in place, such as 0 or false, without an
// error; a property name the object does not know makes getPropertyValue() throw.
template <class T> T property(const uno::Reference<beans::XPropertySet>& props, const char* name)
{
    T value{};
    props->getPropertyValue(OUString::createFromAscii(name)) >>= value;
    return value;
}

// The Any carries the C++ type it was built from, hence the explicit sal_Int32 and float casts at
// the calls.
void setProperty(const uno::Reference<beans::XPropertySet>& props, const char* name, const uno::Any& value)
{
    props->setPropertyValue(OUString::createFromAscii(name), value);
}

void checkCell(int row, int col)
{
    // Guards the lower end alone; checkXlsReach() guards the upper one.
    if (row < 1 || col < 1)
        throw SpreadsheetError(QStringLiteral("No cell at row %1, column %2").arg(row).arg(col));
}

// The last row and column a write or copy reaches, against what an .xls file can hold.
void checkXlsReach(int lastRow, int lastCol)
{
    if (lastRow > XlsMaxRows)
        throw SpreadsheetError(QStringLiteral("An .xls file holds at most %1 rows: row %2 cannot be written")
                                   .arg(XlsMaxRows)
                                   .arg(lastRow));
    if (lastCol > XlsMaxColumns)
        throw SpreadsheetError(QStringLiteral("An .xls file holds at most %1 columns: column %2 cannot be written")
                                   .arg(XlsMaxColumns)
                                   .arg(lastCol));
}

void checkRange(const CellRange& r)
{
    // First and last are both inclusive, so equal values are one row or column and not an empty
    // range.
    checkCell(r.firstRow, r.firstCol);
    if (r.lastRow < r.firstRow || r.lastCol < r.firstCol)
        throw SpreadsheetError(QStringLiteral("Empty cell range"));
}

// Also used for a target row with its number of copies, so zero copies are refused as well.
void checkCount(int first, int count)
{
    if (first < 1 || count < 1)
        throw SpreadsheetError(QStringLiteral("No rows or columns from %1, count %2").arg(first).arg(count));
}

// Format keys belong to a document's own table, so the key is asked from the document that is
// going to use it.
int textFormatKey(const uno::Reference<sheet::XSpreadsheetDocument>& doc)
{
    const uno::Reference<util::XNumberFormatsSupplier> supplier(doc, uno::UNO_QUERY_THROW);
    const uno::Reference<util::XNumberFormatTypes> types(supplier->getNumberFormats(), uno::UNO_QUERY_THROW);
    return types->getStandardFormat(util::NumberFormat::TEXT, lang::Locale());
}

// UNO measures line widths in 1/100 mm: 26 is 0.26 mm, about three quarters of a point. Color 0 is
// black.
table::BorderLine2 thinLine()
{
    table::BorderLine2 line;
    line.Color = 0;
    line.LineStyle = table::BorderLineStyle::SOLID;
    line.LineWidth = 26;
    line.OuterLineWidth = 26;
    return line;
}

// A cell without a border still returns a line structure, with its widths at 0, so the widths
// decide.
bool hasLine(const uno::Reference<beans::XPropertySet>& props, const char* name)
{
    const auto line = property<table::BorderLine2>(props, name);
    return line.LineWidth > 0 || line.OuterLineWidth > 0 || line.InnerLineWidth > 0;
}

QString anyText(const uno::Any& value)
{
    OUString text;
    if (value >>= text)
        return fromOu(text);
    double number = 0;
    // 15 significant digits hide binary rounding: 0.1 + 0.2 gives "0.3", not
    // "0.30000000000000004". A value that is neither text nor number gives an empty string.
    if (value >>= number)
        return QString::number(number, 'g', 15);
    return {};
}

} // namespace

uno::Reference<table::XCellRange> CalcSheet::range(const CellRange& r) const
{
    // UNO takes left, top, right, bottom: rows 2 to 4 of columns 3 to 5 become (2, 1, 4, 3).
    checkRange(r);
    return m_doc->sheet->getCellRangeByPosition(r.firstCol - 1, r.firstRow - 1, r.lastCol - 1, r.lastRow - 1);
}

uno::Reference<beans::XPropertySet> CalcSheet::rangeProps(const CellRange& r) const
{
    return uno::Reference<beans::XPropertySet>(range(r), uno::UNO_QUERY_THROW);
}

uno::Reference<beans::XPropertySet> CalcSheet::rowProps(int row) const
{
    // The 1 stands in for a valid column, so the test concerns the row alone.
    checkCell(row, 1);
    return uno::Reference<beans::XPropertySet>(sheetRows()->getByIndex(row - 1), uno::UNO_QUERY_THROW);
}

uno::Reference<beans::XPropertySet> CalcSheet::columnProps(int col) const
{
    checkCell(1, col);
    const uno::Reference<table::XColumnRowRange> cols(m_doc->sheet, uno::UNO_QUERY_THROW);
    return uno::Reference<beans::XPropertySet>(cols->getColumns()->getByIndex(col - 1), uno::UNO_QUERY_THROW);
}

int CalcSheet::sheetIndex() const
{
    // Asked once and kept, which holds as long as no sheet is added or removed before this one.
    if (m_sheetIndex < 0)
        m_sheetIndex =
            uno::Reference<sheet::XCellRangeAddressable>(m_doc->sheet, uno::UNO_QUERY_THROW)->getRangeAddress().Sheet;
    return m_sheetIndex;
}

uno::Reference<table::XTableRows> CalcSheet::sheetRows() const
{
    // The collection follows the sheet as rows come and go, so keeping it saves asking the office
    // for it each time.
    if (!m_rows.is())
        m_rows = uno::Reference<table::XColumnRowRange>(m_doc->sheet, uno::UNO_QUERY_THROW)->getRows();
    return m_rows;
}

int CalcSheet::usedRows() const
{
    // A negative value means not asked yet. The cursor's end counts from 0, so an end row of 9
    // makes 10 used rows. Both sizes are filled together.
    if (m_usedRows < 0) {
        const auto cursor = m_doc->sheet->createCursor();
        uno::Reference<sheet::XUsedAreaCursor>(cursor, uno::UNO_QUERY_THROW)->gotoEndOfUsedArea(false);
        const auto end = uno::Reference<sheet::XCellRangeAddressable>(cursor, uno::UNO_QUERY_THROW)->getRangeAddress();
        m_usedRows = end.EndRow + 1;
        m_usedColumns = end.EndColumn + 1;
    }
    return m_usedRows;
}

int CalcSheet::usedColumns() const
{
    // Called for its effect: it fills m_usedColumns too.
    usedRows();
    return m_usedColumns;
}

void CalcSheet::reach(int lastRow, int lastCol)
{
    // An unknown size stays unknown, because the query made later will see the new cells anyway.
    // Otherwise the area can only grow here, so passing 0 leaves that direction as it is.
    if (m_usedRows < 0)
        return;
    m_usedRows = std::max(m_usedRows, lastRow);
    m_usedColumns = std::max(m_usedColumns, lastCol);
}

namespace {

// Whether any cell of the range (0-based, inclusive) holds a value, text or formula.
bool hasContent(const uno::Reference<sheet::XSpreadsheet>& sheet, int firstCol, int firstRow, int lastCol, int lastRow)
{
    // checkXlsContent() starts just past the limits of the format, which on a sheet no larger than
    // that lies beyond the end; there is nothing to find then.
    if (firstCol > lastCol || firstRow > lastRow)
        return false;
    const uno::Reference<sheet::XCellRangesQuery> query(
        sheet->getCellRangeByPosition(firstCol, firstRow, lastCol, lastRow), uno::UNO_QUERY_THROW);
    const auto found = query->queryContentCells(
        sheet::CellFlags::VALUE | sheet::CellFlags::DATETIME | sheet::CellFlags::STRING | sheet::CellFlags::FORMULA);
    if (!found.is())
        return false;
    // The office may answer with content of the whole sheet: only what lies in the range counts.
    for (const auto& a : found->getRangeAddresses())
        if (a.EndColumn >= firstCol && a.StartColumn <= lastCol && a.EndRow >= firstRow && a.StartRow <= lastRow)
            return true;
    return false;
}

table::CellRangeAddress sheetAddress(const uno::Reference<sheet::XSpreadsheet>& sheet)
{
    return uno::Reference<sheet::XCellRangeAddressable>(sheet, uno::UNO_QUERY_THROW)->getRangeAddress();
}

} // namespace

void checkXlsContent(const uno::Reference<sheet::XSpreadsheet>& sheet)
{
    // Looks at two areas that do not overlap. With a limit of 100 rows and 10 columns, a sheet of
    // 200 by 20 is searched in 0-based rows 100 to 199 over all columns, then in columns 10 to 19
    // of rows 0 to 99.
    const auto all = sheetAddress(sheet);
    if (hasContent(sheet, 0, XlsMaxRows, all.EndColumn, all.EndRow))
        throw SpreadsheetError(
            QStringLiteral("An .xls file holds at most %1 rows: the sheet has content below them").arg(XlsMaxRows));
    if (hasContent(sheet, XlsMaxColumns, 0, all.EndColumn, std::min<int>(all.EndRow, XlsMaxRows - 1)))
        throw SpreadsheetError(
            QStringLiteral("An .xls file holds at most %1 columns: the sheet has content right of them")
                .arg(XlsMaxColumns));
}

CellRange CalcSheet::wholeSheet()
{
    // This is the whole grid the sheet offers, not its used area.
    return m_doc->call("read the sheet size", [&] {
        const auto a =
            uno::Reference<sheet::XCellRangeAddressable>(m_doc->sheet, uno::UNO_QUERY_THROW)->getRangeAddress();
        return CellRange{1, 1, a.EndRow + 1, a.EndColumn + 1};
    });
}

QString CalcSheet::cellText(int row, int col)
{
    return m_doc->call("read a cell", [&] {
        checkCell(row, col);
        // Gives the text as the cell displays it: 1234.5 shown with two decimals reads "1234.50"
        // here, while texts() returns the bare value "1234.5".
        const uno::Reference<text::XText> text(m_doc->sheet->getCellByPosition(col - 1, row - 1), uno::UNO_QUERY_THROW);
        return fromOu(text->getString());
    });
}

TextGrid CalcSheet::texts(const CellRange& r)
{
    return m_doc->call("read cells", [&] {
        // Fetches all values in one call, row by row, instead of one call per cell.
        const uno::Reference<sheet::XCellRangeData> data(range(r), uno::UNO_QUERY_THROW);
        const auto rows = data->getDataArray();
        TextGrid result;
        result.reserve(rows.getLength());
        for (const auto& row : rows) {
            QStringList texts;
            texts.reserve(row.getLength());
            for (const auto& value : row)
                texts.append(anyText(value));
            result.append(texts);
        }
        return result;
    });
}

void CalcSheet::setCellText(int row, int col, const QString& text)
{
    m_doc->call("write a cell", [&] {
        // One cell at a time is how exports write: one round trip fewer than through a range.
        checkCell(row, col);
        checkXlsReach(row, col);
        const uno::Reference<text::XText> cell(m_doc->sheet->getCellByPosition(col - 1, row - 1), uno::UNO_QUERY_THROW);
        reach(row, col);
        // setString() takes the text as it is: "007" keeps its zeros and "=A1" does not become a
        // formula.
        cell->setString(toOu(text));
    });
}

void CalcSheet::setTexts(int row, int col, const TextGrid& rows)
{
    // setDataArray() needs a full rectangle of exactly the size of the range, so the longest row
    // sets the width. Rows {a, b, c} and {d} make a width of 3, and the second row is written as d
    // and two empty strings, which replace what stood in those cells.
    qsizetype width = 0;
    for (const auto& texts : rows)
        width = std::max(width, texts.size());
    if (rows.isEmpty() || width == 0)
        return;
    // The last row is inclusive: three rows from row 5 end at 5 + 3 - 1 = 7.
    checkXlsReach(row + int(rows.size()) - 1, col + int(width) - 1);
    m_doc->call("write cells", [&] {
        uno::Sequence<uno::Sequence<uno::Any>> data(rows.size());
        auto* out = data.getArray();
        for (qsizetype r = 0; r < rows.size(); ++r) {
            uno::Sequence<uno::Any> line(width);
            auto* cells = line.getArray();
            for (qsizetype c = 0; c < width; ++c)
                cells[c] <<= c < rows[r].size() ? toOu(rows[r][c]) : OUString();
            out[r] = line;
        }
        // String values are stored as text input: never parsed as numbers or formulas.
        const uno::Reference<sheet::XCellRangeData> target(
            range({row, col, row + int(rows.size()) - 1, col + int(width) - 1}), uno::UNO_QUERY_THROW);
        reach(row + int(rows.size()) - 1, col + int(width) - 1);
        target->setDataArray(data);
    });
}

void CalcSheet::clearContents(const CellRange& r)
{
    m_doc->call("clear cells", [&] {
        const uno::Reference<sheet::XSheetOperation> op(range(r), uno::UNO_QUERY_THROW);
        // Formats, borders and merges are not among the flags and stay. The cached used area is
        // not reduced, as formatted cells still belong to it.
        op->clearContents(sheet::CellFlags::VALUE | sheet::CellFlags::DATETIME | sheet::CellFlags::STRING
            | sheet::CellFlags::FORMULA);
    });
}

void CalcSheet::deleteRows(int first, int count)
{
    checkCount(first, count);
    m_doc->call("delete rows", [&] {
        sheetRows()->removeByIndex(first - 1, count);
        // Of 10 used rows, deleting 3 from row 4 leaves 7. Deleting 5 from row 8 takes just the 3
        // that exist, and max(7, 5) gives 7. An unknown size of -1 fails the test and stays
        // unknown.
        if (m_usedRows >= first)
            m_usedRows = std::max(first - 1, m_usedRows - count);
    });
}

void CalcSheet::deleteColumns(int first, int count)
{
    checkCount(first, count);
    m_doc->call("delete columns", [&] {
        const uno::Reference<table::XColumnRowRange> cols(m_doc->sheet, uno::UNO_QUERY_THROW);
        cols->getColumns()->removeByIndex(first - 1, count);
        // The same sum as for rows: of 6 used columns, deleting 2 from column 3 leaves 4.
        if (m_usedColumns >= first)
            m_usedColumns = std::max(first - 1, m_usedColumns - count);
    });
}

// Copies cells but not row heights, which applyRowHeights() sets afterwards. Both ends of the
// address are inclusive and count from 0: 3 rows from row 5 are 4 to 6. The source must be given
// where the rows stand now, after any insertion.
void CalcSheet::pasteRows(int source, int count, int dest)
{
    if (count <= 0)
        return;
    const uno::Reference<sheet::XCellRangeMovement> mover(m_doc->sheet, uno::UNO_QUERY_THROW);
    // Copying all columns of whole rows costs the office a quarter of a second per copy; beyond
    // the used area (contents, borders, fills, merges) the cells are empty and plain anyway.
    const table::CellRangeAddress from(sheetIndex(), 0, source - 1, usedColumns() - 1, source + count - 2);
    // The copy is no wider than the used columns, so the rows alone can grow.
    reach(dest + count - 1, 0);
    mover->copyRange(table::CellAddress(from.Sheet, 0, dest - 1), from);
}

// Expects the first copy to stand at dest already; with one copy wanted, the loop does nothing.
void CalcSheet::repeatRows(int dest, int count, int times)
{
    // Each copy doubles the rows copied so far: a handful of office calls for any number of copies.
    const uno::Reference<sheet::XCellRangeMovement> mover(m_doc->sheet, uno::UNO_QUERY_THROW);
    reach(dest + count * times - 1, 0);
    for (int done = 1; done < times;) {
        // For 5 copies the steps are 1, 2 and 1, three office calls in all. Taking no more than
        // what is done keeps source and target apart: with 2 rows at row 10 and two copies done,
        // 0-based rows 9 to 12 go to row 13.
        const int copies = std::min(done, times - done);
        const table::CellRangeAddress from(sheetIndex(), 0, dest - 1, usedColumns() - 1, dest + copies * count - 2);
        mover->copyRange(table::CellAddress(from.Sheet, 0, dest - 1 + done * count), from);
        done += copies;
    }
}

CalcSheet::RowHeights CalcSheet::rowHeights(int first, int count) const
{
    RowHeights heights;
    const auto rows = sheetRows();
    // The values come back in the order of these names, so [0] and [1] below depend on it. One
    // call per row fetches both.
    const auto names = sequenceOf<OUString>({"Height", "OptimalHeight"});
    for (int i = 0; i < count; ++i) {
        const uno::Reference<beans::XMultiPropertySet> row(rows->getByIndex(first - 1 + i), uno::UNO_QUERY_THROW);
        const auto values = row->getPropertyValues(names);
        heights.append({values[0].get<sal_Int32>(), values[1].get<bool>()});
    }
    return heights;
}

void CalcSheet::applyRowHeights(const RowHeights& heights, int dest, int times)
{
    // Row heights are row properties, not cell contents. Each call lays its rows out again, so
    // rows of one height are set together: all copies at once when every source row has the same.
    const int count = int(heights.size());
    // Rows of fitting height agree whatever their heights now: the office fits each to its content.
    const auto same = [](const RowHeight& a, const RowHeight& b) {
        return a.optimal == b.optimal && (a.optimal || a.height == b.height);
    };
    // Reads heights[0], so there must be at least one row; the callers' checkCount() sees to that.
    const bool uniform =
        std::all_of(heights.begin(), heights.end(), [&](const RowHeight& h) { return same(h, heights[0]); });
    const auto set = [&](int first, int rows, const RowHeight& h) {
        // Several rows are reached through a range one column wide, whose row collection sets a
        // property on all of its rows at once. For 3 rows from row 4 that range covers 0-based
        // rows 3 to 5.
        const uno::Reference<beans::XPropertySet> props = rows == 1
            ? rowProps(first)
            : uno::Reference<beans::XPropertySet>(
                uno::Reference<table::XColumnRowRange>(
                    m_doc->sheet->getCellRangeByPosition(0, first - 1, 0, first + rows - 2), uno::UNO_QUERY_THROW)
                    ->getRows(),
                uno::UNO_QUERY_THROW);
        // A fitting row gets the flag and not its old number, so the office goes on fitting it to
        // whatever it holds.
        if (h.optimal)
            setProperty(props, "OptimalHeight", uno::Any(true));
        else
            setProperty(props, "Height", uno::Any(h.height));
    };
    // Three rows copied four times take one call for 12 rows here.
    if (uniform) {
        set(dest, count * times, heights[0]);
        return;
    }
    for (int copy = 0; copy < times; ++copy)
        for (int i = 0; i < count;) {
            int run = 1;
            // Gathers neighbours of one height: 500, 500, 900 copied to row 10 become one call for
            // rows 10 and 11 and one for row 12; the next copy starts at row 13.
            while (i + run < count && same(heights[i + run], heights[i]))
                ++run;
            set(dest + copy * count + i, run, heights[i]);
            i += run;
        }
}

void CalcSheet::copyRows(int first, int count, int destRow, int times)
{
    checkCount(first, count);
    checkCount(destRow, times);
    // Two rows copied three times to row 10 end at 10 + 6 - 1 = 15. Column 1 always fits, so the
    // test concerns the rows.
    checkXlsReach(destRow + count * times - 1, 1);
    m_doc->call("copy rows", [&] {
        // Heights are read before anything is written, since the target may overlap the source.
        // The order after that is fixed: one copy, then its repetitions, then the heights.
        const RowHeights heights = rowHeights(first, count);
        pasteRows(first, count, destRow);
        repeatRows(destRow, count, times);
        applyRowHeights(heights, destRow, times);
    });
}

void CalcSheet::insertCopiedRows(int first, int count, int atRow, int times)
{
    checkCount(first, count);
    checkCount(atRow, times);
    const int rows = count * times;
    checkXlsReach(atRow + rows - 1, 1);
    m_doc->call("insert copied rows", [&] {
        // The rows below move down: content in the last rows of the format would leave it.
        // The office is asked only when the used area reaches that far.
        const int firstMoved = std::max(atRow, XlsMaxRows - rows + 1);
        if (usedRows() >= firstMoved) {
            const auto all = sheetAddress(m_doc->sheet);
            // Thrown before the first change, so a refused insertion leaves the sheet as it was.
            if (hasContent(m_doc->sheet, 0, firstMoved - 1, all.EndColumn, all.EndRow))
                throw SpreadsheetError(
                    QStringLiteral("An .xls file holds at most %1 rows: inserting %2 rows moves content below them")
                        .arg(XlsMaxRows)
                        .arg(rows));
        }
        // Has to come before the insertion, while the source rows still stand at first.
        const RowHeights heights = rowHeights(first, count);
        // Used rows at or below the insertion move down: 50 used rows with 6 inserted at row 20
        // become 56. An insertion below the used area is accounted for by reach() when the rows
        // are pasted.
        if (m_usedRows >= atRow)
            m_usedRows += rows;
        sheetRows()->insertByIndex(atRow - 1, rows);
        // Where the source rows stand now that the new rows are in.
        if (atRow <= first) {
            // The insertion was at or above the source and has pushed it down by all the new rows.
            pasteRows(first + rows, count, atRow);
        } else if (atRow >= first + count) {
            // The insertion was below the source, which has not moved.
            pasteRows(first, count, atRow);
        } else {
            // The insertion splits the source. With rows 10 to 13 inserted once at row 12, above
            // is 2: rows 10 and 11 stay and go to 12 and 13, while the old rows 12 and 13 now
            // stand at 16 and 17 and go to 14 and 15.
            const int above = atRow - first;
            pasteRows(first, above, atRow);
            pasteRows(atRow + rows, count - above, atRow + above);
        }
        repeatRows(atRow, count, times);
        applyRowHeights(heights, atRow, times);
    });
}

void CalcSheet::copyRange(const CellRange& source, int destRow, int destCol)
{
    checkRange(source);
    checkCell(destRow, destCol);
    checkXlsReach(destRow + source.rowCount() - 1, destCol + source.colCount() - 1);
    m_doc->call("copy cells", [&] {
        const uno::Reference<sheet::XCellRangeMovement> mover(m_doc->sheet, uno::UNO_QUERY_THROW);
        const uno::Reference<sheet::XCellRangeAddressable> from(range(source), uno::UNO_QUERY_THROW);
        // The office's own address of the range supplies the sheet number; CellAddress takes the
        // column before the row.
        const auto address = from->getRangeAddress();
        reach(destRow + source.rowCount() - 1, destCol + source.colCount() - 1);
        mover->copyRange(table::CellAddress(address.Sheet, destCol - 1, destRow - 1), address);
    });
}

double CalcSheet::columnWidth(int col)
{
    // The office keeps Width as a whole number of 1/100 mm. Conversion happens here and in
    // setColumnWidth(), so a width may read back slightly different from the one set.
    return m_doc->call(
        "read a column width", [&] { return columnWidthFromCalc(property<sal_Int32>(columnProps(col), "Width")); });
}

void CalcSheet::setColumnWidth(int col, double width)
{
    m_doc->call("set a column width",
        [&] { setProperty(columnProps(col), "Width", uno::Any(sal_Int32(columnWidthToCalc(width)))); });
}

double CalcSheet::rowHeight(int row)
{
    return m_doc->call(
        "read a row height", [&] { return rowHeightFromCalc(property<sal_Int32>(rowProps(row), "Height")); });
}

void CalcSheet::setRowHeight(int row, double points)
{
    // An explicit height ends the automatic fitting of the row; autoFitRows() turns it on again.
    m_doc->call("set a row height",
        [&] { setProperty(rowProps(row), "Height", uno::Any(sal_Int32(rowHeightToCalc(points)))); });
}

void CalcSheet::autoFitColumns(int first, int last)
{
    m_doc->call("fit columns", [&] {
        // One row is enough to name the columns: getColumns() stands for the entire columns, so
        // content in any row counts for the fit.
        const uno::Reference<table::XColumnRowRange> cols(range({1, first, 1, last}), uno::UNO_QUERY_THROW);
        setProperty(uno::Reference<beans::XPropertySet>(cols->getColumns(), uno::UNO_QUERY_THROW), "OptimalWidth",
            uno::Any(true));
    });
}

void CalcSheet::autoFitRows(int first, int last)
{
    m_doc->call("fit rows", [&] {
        // One column names the rows in the same way, and the fit takes in their content in every
        // column.
        const uno::Reference<table::XColumnRowRange> rows(range({first, 1, last, 1}), uno::UNO_QUERY_THROW);
        setProperty(uno::Reference<beans::XPropertySet>(rows->getRows(), uno::UNO_QUERY_THROW), "OptimalHeight",
            uno::Any(true));
    });
}

QVector<double> CalcSheet::wrappedTextHeights(const QStringList& texts, double width, int row, int col)
{
    // Without texts the range below would end at row -1.
    if (texts.isEmpty())
        return {};
    return m_doc->call("measure wrapped texts", [&] {
        // On a sheet of their own, taken away again before anything else sees it.
        const uno::Reference<sheet::XSpreadsheets> sheets = m_doc->document->getSheets();
        const OUString name = "vt-measure";
        // Added behind the last sheet, so the indexes of the others, which sheetIndex() caches, do
        // not change.
        sheets->insertNewByName(
            name, sal_Int16(uno::Reference<container::XIndexAccess>(sheets, uno::UNO_QUERY_THROW)->getCount()));
        // Set up after the insertion has succeeded, so it removes just the sheet made here, on
        // every way out. Its destructor may run while another exception is in flight, where a
        // second one would end the program, hence the empty catch.
        struct Remove {
            const uno::Reference<sheet::XSpreadsheets>& sheets;
            const OUString& name;
            ~Remove()
            {
                try {
                    sheets->removeByName(name);
                } catch (const uno::Exception&) {
                }
            }
        } remove{sheets, name};
        const uno::Reference<sheet::XSpreadsheet> scratch(sheets->getByName(name), uno::UNO_QUERY_THROW);
        const sal_Int32 n = sal_Int32(texts.size());
        // One column with one row per text, so the height of row i is the height of text i.
        const uno::Reference<table::XColumnRowRange> area(
            scratch->getCellRangeByPosition(0, 0, 0, n - 1), uno::UNO_QUERY_THROW);
        setProperty(uno::Reference<beans::XPropertySet>(area->getColumns()->getByIndex(0), uno::UNO_QUERY_THROW),
            "Width", uno::Any(sal_Int32(columnWidthToCalc(width))));
        const auto fontNames = sequenceOf<OUString>({"CharFontName", "CharHeight", "CharWeight", "CharPosture"});
        // The font comes from the cell at row and col, as the line breaks and line height depend
        // on it.
        const uno::Reference<beans::XMultiPropertySet> source(rangeProps({row, col, row, col}), uno::UNO_QUERY_THROW);
        const uno::Reference<beans::XMultiPropertySet> target(area, uno::UNO_QUERY_THROW);
        target->setPropertyValues(fontNames, source->getPropertyValues(fontNames));
        setProperty(uno::Reference<beans::XPropertySet>(area, uno::UNO_QUERY_THROW), "IsTextWrapped", uno::Any(true));
        uno::Sequence<uno::Sequence<uno::Any>> data(n);
        auto* out = data.getArray();
        for (sal_Int32 i = 0; i < n; ++i) {
            out[i] = uno::Sequence<uno::Any>(1);
            out[i].getArray()[0] <<= toOu(texts[i]);
        }
        uno::Reference<sheet::XCellRangeData>(area, uno::UNO_QUERY_THROW)->setDataArray(data);
        // Comes last on purpose: the fit depends on the width, font, wrapping and text set above.
        setProperty(uno::Reference<beans::XPropertySet>(area->getRows(), uno::UNO_QUERY_THROW), "OptimalHeight",
            uno::Any(true));
        QVector<double> heights;
        const uno::Reference<container::XIndexAccess> rows(area->getRows(), uno::UNO_QUERY_THROW);
        for (sal_Int32 i = 0; i < n; ++i)
            heights.append(rowHeightFromCalc(property<sal_Int32>(
                uno::Reference<beans::XPropertySet>(rows->getByIndex(i), uno::UNO_QUERY_THROW), "Height")));
        return heights;
    });
}

void CalcSheet::setFormat(const CellRange& r, const CellFormat& f)
{
    m_doc->call("format cells", [&] {
        const auto props = rangeProps(r);
        // Formats count for the used area too, because row copies must carry fills and borders
        // along.
        reach(r.lastRow, r.lastCol);
        // Fields that are not set leave the cells as they are. A false textFormat is a value of
        // its own and puts back format 0, the standard one.
        if (f.textFormat)
            setProperty(props, "NumberFormat", uno::Any(sal_Int32(*f.textFormat ? textFormatKey(m_doc->document) : 0)));
        if (f.wrapText)
            setProperty(props, "IsTextWrapped", uno::Any(*f.wrapText));
        if (f.horizontal) {
            // Indexed by the number of the enum value, so the order must follow the declaration of
            // HorizontalAlignment, and a value added there needs an entry here.
            static const table::CellHoriJustify justify[] = {table::CellHoriJustify_STANDARD,
                table::CellHoriJustify_LEFT, table::CellHoriJustify_CENTER, table::CellHoriJustify_RIGHT};
            setProperty(props, "HoriJustify", uno::Any(justify[int(*f.horizontal)]));
        }
        if (f.vertical) {
            // Bound to the order of VerticalAlignment in the same way.
            static const sal_Int32 justify[] = {
                table::CellVertJustify2::TOP, table::CellVertJustify2::CENTER, table::CellVertJustify2::BOTTOM};
            setProperty(props, "VertJustify", uno::Any(justify[int(*f.vertical)]));
        }
        if (f.font) {
            // A font is written as a whole: false for bold, italic or underline takes that
            // attribute away.
            setProperty(props, "CharFontName", uno::Any(toOu(f.font->name)));
            setProperty(props, "CharHeight", uno::Any(float(f.font->size)));
            setProperty(props, "CharWeight", uno::Any(f.font->bold ? awt::FontWeight::BOLD : awt::FontWeight::NORMAL));
            setProperty(props, "CharPosture", uno::Any(f.font->italic ? awt::FontSlant_ITALIC : awt::FontSlant_NONE));
            setProperty(props, "CharUnderline",
                uno::Any(f.font->underline ? awt::FontUnderline::SINGLE : awt::FontUnderline::NONE));
        }
        if (f.fillColorIndex) {
            setProperty(props, "CellBackColor", uno::Any(sal_Int32(paletteColor(*f.fillColorIndex))));
            setProperty(props, "IsCellBackgroundTransparent", uno::Any(false));
        }
    });
}

CellFormat CalcSheet::format(int row, int col)
{
    return m_doc->call("read a cell format", [&] {
        const auto props = rangeProps({row, col, row, col});
        CellFormat f;
        const uno::Reference<util::XNumberFormatsSupplier> supplier(m_doc->document, uno::UNO_QUERY_THROW);
        const auto numberFormat = supplier->getNumberFormats()->getByKey(property<sal_Int32>(props, "NumberFormat"));
        // "@" is the format code for plain text.
        f.textFormat = property<OUString>(numberFormat, "FormatString") == "@";
        f.wrapText = property<bool>(props, "IsTextWrapped");
        switch (property<table::CellHoriJustify>(props, "HoriJustify")) {
        case table::CellHoriJustify_LEFT:
            f.horizontal = HorizontalAlignment::Left;
            break;
        case table::CellHoriJustify_CENTER:
            f.horizontal = HorizontalAlignment::Center;
            break;
        case table::CellHoriJustify_RIGHT:
            f.horizontal = HorizontalAlignment::Right;
            break;
        // Alignments that HorizontalAlignment has no value for here, such as justified, read as
        // General.
        default:
            f.horizontal = HorizontalAlignment::General;
            break;
        }
        switch (property<sal_Int32>(props, "VertJustify")) {
        case table::CellVertJustify2::TOP:
            f.vertical = VerticalAlignment::Top;
            break;
        case table::CellVertJustify2::CENTER:
            f.vertical = VerticalAlignment::Center;
            break;
        // Takes in the office's standard setting, which places text at the bottom.
        default:
            f.vertical = VerticalAlignment::Bottom;
            break;
        }
        CellFont font;
        font.name = fromOu(property<OUString>(props, "CharFontName"));
        font.size = property<float>(props, "CharHeight");
        // Weights lie on a scale, so everything from semibold up counts as bold, not just the
        // exact BOLD that setFormat() writes.
        font.bold = property<float>(props, "CharWeight") >= awt::FontWeight::SEMIBOLD;
        font.italic = property<awt::FontSlant>(props, "CharPosture") == awt::FontSlant_ITALIC;
        font.underline = property<sal_Int16>(props, "CharUnderline") != awt::FontUnderline::NONE;
        f.font = font;
        // A cell without a fill leaves fillColorIndex unset, which setFormat() takes as no change.
        if (!property<bool>(props, "IsCellBackgroundTransparent"))
            f.fillColorIndex = paletteIndex(property<sal_Int32>(props, "CellBackColor"));
        return f;
    });
}

void CalcSheet::setThinBorders(const CellRange& r, bool inside)
{
    m_doc->call("draw borders", [&] {
        const auto line = thinLine();
        table::TableBorder2 border;
        border.TopLine = border.BottomLine = border.LeftLine = border.RightLine = line;
        // The office applies the lines marked valid and leaves the others, so without inside any
        // lines already between the cells remain.
        border.IsTopLineValid = border.IsBottomLineValid = border.IsLeftLineValid = border.IsRightLineValid = true;
        if (inside) {
            border.HorizontalLine = border.VerticalLine = line;
            border.IsHorizontalLineValid = border.IsVerticalLineValid = true;
        }
        reach(r.lastRow, r.lastCol);
        setProperty(rangeProps(r), "TableBorder2", uno::Any(border));
    });
}

CellBorders CalcSheet::borders(int row, int col)
{
    return m_doc->call("read cell borders", [&] {
        const auto props = rangeProps({row, col, row, col});
        return CellBorders{hasLine(props, "TopBorder2"), hasLine(props, "BottomBorder2"), hasLine(props, "LeftBorder2"),
            hasLine(props, "RightBorder2")};
    });
}

void CalcSheet::merge(const CellRange& r)
{
    m_doc->call("merge cells", [&] {
        reach(r.lastRow, r.lastCol);
        uno::Reference<util::XMergeable>(range(r), uno::UNO_QUERY_THROW)->merge(true);
    });
}

CellRange CalcSheet::mergeArea(int row, int col)
{
    return m_doc->call("read a merged area", [&] {
        const uno::Reference<sheet::XSheetCellRange> cell(range({row, col, row, col}), uno::UNO_QUERY_THROW);
        const auto cursor = m_doc->sheet->createCursorByRange(cell);
        // Despite its name, this widens the cursor to the merged area around the cell. With rows 2
        // to 3 of columns 2 to 3 merged, asking for row 3, column 3 gives {2, 2, 3, 3}; an
        // unmerged cell gives itself.
        cursor->collapseToMergedArea();
        const auto a = uno::Reference<sheet::XCellRangeAddressable>(cursor, uno::UNO_QUERY_THROW)->getRangeAddress();
        return CellRange{a.StartRow + 1, a.StartColumn + 1, a.EndRow + 1, a.EndColumn + 1};
    });
}

} // namespace vt
