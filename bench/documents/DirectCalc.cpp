/*
 * Drives one LibreOffice Calc document straight through UNO, doing edits in as few calls to the
 * office as possible. The constructor opens a template as a hidden, untitled copy and keeps the
 * interfaces of its active sheet in Uno, which the methods share. Rows and columns are numbered
 * from 1 on the outside and from 0 in UNO, hence the offsets at the calls. Two pieces of state
 * must follow the edits: width bounds the copies of rows, and printArea bounds the page breaks. So
 * setPrintArea comes before the breaks are read, and rowPageBreaks before moveRowPageBreak.
 */
#include "DirectCalc.h"

#include "platform/spreadsheet/CalcSession.h"
#include "platform/spreadsheet/CalcUnits.h"
#include "platform/spreadsheet/PageTextCodec.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/awt/FontSlant.hpp>
#include <com/sun/star/awt/FontUnderline.hpp>
#include <com/sun/star/awt/FontWeight.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/TablePageBreakData.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeMovement.hpp>
#include <com/sun/star/sheet/XHeaderFooterContent.hpp>
#include <com/sun/star/sheet/XPrintAreas.hpp>
#include <com/sun/star/sheet/XSheetOperation.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSheetPageBreak.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/table/CellHoriJustify.hpp>
#include <com/sun/star/table/CellVertJustify2.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableColumns.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>
#include <com/sun/star/view/DocumentZoomType.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include <QFileInfo>
#include <QUrl>

#include <algorithm>

using namespace css;

namespace vt::bench {

namespace {

beans::PropertyValue argument(const char* name, const uno::Any& value)
{
    beans::PropertyValue p;
    p.Name = OUString::createFromAscii(name);
    p.Value = value;
    return p;
}

// A break stands before the row or column at position, numbered from 1, which is the first of the
// new page. Only a manual one can be taken away by clearing a property; an automatic one follows
// from the page size and scale.
struct PageBreak {
    int position;
    bool manual;
};

} // namespace

// Interfaces to the same document, queried once and kept, because a query to the office can cost a
// round trip. After close() they must not be used, although only component is cleared.
struct DirectWorkbook::Uno {
    uno::Reference<uno::XComponentContext> context;
    uno::Reference<lang::XComponent> component;
    uno::Reference<frame::XModel> model;
    uno::Reference<sheet::XSpreadsheet> sheet;
    uno::Reference<table::XTableRows> rows;
    uno::Reference<table::XTableColumns> columns;
    uno::Reference<sheet::XCellRangeMovement> mover;
    uno::Reference<beans::XPropertySet> style; // the sheet's page style, once asked
    // Index of the sheet in the document, needed in the cell addresses given to the mover. It
    // stays right only while no sheet is inserted before this one.
    sal_Int16 tab = 0;
    // Must never be smaller than the columns in use, or copied rows lose their right end; the
    // methods that write or copy further right raise it.
    int width = 0; // columns in use: what a copy of whole rows has to take
    // Kept here as well as in the document, so that reading breaks needs no further question to
    // the office.
    CellRange printArea;
    QVector<PageBreak> rowBreaks; // as last read

    // The sheet knows its page style only by name, so the style itself is looked up among the
    // document's page styles. The result is cached: another style given to the sheet later would
    // not be noticed.
    uno::Reference<beans::XPropertySet> pageStyle()
    {
        if (!style.is()) {
            OUString name;
            uno::Reference<beans::XPropertySet>(sheet, uno::UNO_QUERY_THROW)->getPropertyValue("PageStyle") >>= name;
            const uno::Reference<container::XNameAccess> styles(
                uno::Reference<style::XStyleFamiliesSupplier>(model, uno::UNO_QUERY_THROW)
                    ->getStyleFamilies()
                    ->getByName("PageStyles"),
                uno::UNO_QUERY_THROW);
            style.set(styles->getByName(name), uno::UNO_QUERY_THROW);
        }
        return style;
    }

    // Overwrites the rows at dest with count rows from source, cells only, row heights not
    // included. The end row is inclusive and counted from 0: source 5 and count 3 give rows 4 to
    // 6. Columns beyond width are left out, which keeps the copied block small.
    void pasteRows(int source, int count, int dest)
    {
        mover->copyRange(table::CellAddress(tab, 0, dest - 1),
            table::CellRangeAddress(tab, 0, source - 1, width - 1, source + count - 2));
    }

    // Doubles the copies at dest until there are times of them.
    void repeatRows(int dest, int count, int times)
    {
        // The first copy must already stand at dest. Each turn copies the block made so far, cut
        // to what is still missing: for times 5, done goes 1, 2, 4, 5, so three calls do the work
        // of four. With times 1 nothing happens.
        for (int done = 1; done < times;) {
            const int copies = std::min(done, times - done);
            mover->copyRange(table::CellAddress(tab, 0, dest - 1 + done * count),
                table::CellRangeAddress(tab, 0, dest - 1, width - 1, dest + copies * count - 2));
            done += copies;
        }
    }

    // Pairs of height and "fits its content" for count rows from first. Both are needed, since the
    // height of a fitting row is only a result and must not be fixed in its copies.
    QVector<std::pair<sal_Int32, bool>> heights(int first, int count)
    {
        QVector<std::pair<sal_Int32, bool>> result;
        const auto names = sequenceOf<OUString>({"Height", "OptimalHeight"});
        for (int i = 0; i < count; ++i) {
            const auto values =
                uno::Reference<beans::XMultiPropertySet>(rows->getByIndex(first - 1 + i), uno::UNO_QUERY_THROW)
                    ->getPropertyValues(names);
            result.append({values[0].get<sal_Int32>(), values[1].get<bool>()});
        }
        return result;
    }

    // The heights given to rows of the same height together, to all copies at once when they agree.
    // Rows of fitting height agree whatever their heights now: the office fits each to its content.
    void setHeights(const QVector<std::pair<sal_Int32, bool>>& wanted, int dest, int times)
    {
        // Two fitting rows are the same at once; two fixed rows only when their heights are equal.
        const auto same = [](const std::pair<sal_Int32, bool>& a, const std::pair<sal_Int32, bool>& b) {
            return a.second == b.second && (a.second || a.first == b.first);
        };
        // One column is enough to reach the rows, as getRows gives whole rows whatever the width
        // of the range.
        const auto set = [&](int first, int count, const std::pair<sal_Int32, bool>& h) {
            const uno::Reference<beans::XPropertySet> props(
                uno::Reference<table::XColumnRowRange>(
                    sheet->getCellRangeByPosition(0, first - 1, 0, first + count - 2), uno::UNO_QUERY_THROW)
                    ->getRows(),
                uno::UNO_QUERY_THROW);
            if (h.second)
                props->setPropertyValue("OptimalHeight", uno::Any(true));
            else
                props->setPropertyValue("Height", uno::Any(h.first));
        };
        const int count = int(wanted.size());
        // The common case takes a single call: 3 equal rows copied 4 times are set as 12 rows.
        // wanted must hold at least one entry, because the first one is the measure for the rest.
        if (std::all_of(wanted.begin(), wanted.end(), [&](const auto& h) { return same(h, wanted[0]); })) {
            set(dest, count * times, wanted[0]);
            return;
        }
        // Otherwise each copy is cut into runs of equal neighbours. Heights 500, 500 and fitting
        // take two calls a copy, one for two rows and one for the last.
        for (int copy = 0; copy < times; ++copy)
            for (int i = 0; i < count;) {
                int run = 1;
                while (i + run < count && same(wanted[i + run], wanted[i]))
                    ++run;
                set(dest + copy * count + i, run, wanted[i]);
                i += run;
            }
    }

    // Reads the breaks of rows or of columns, automatic ones included, and keeps those inside the
    // print area. It relies on setPrintArea having been called, as the bounds come from there.
    QVector<PageBreak> breaks(bool ofRows)
    {
        const uno::Reference<sheet::XSheetPageBreak> list(sheet, uno::UNO_QUERY_THROW);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        const auto all = ofRows ? list->getRowPageBreaks() : list->getColumnPageBreaks();
#pragma GCC diagnostic pop
        const int first = ofRows ? printArea.firstRow : printArea.firstCol;
        const int last = ofRows ? printArea.lastRow : printArea.lastCol;
        QVector<PageBreak> result;
        // A break before the first row of the area divides nothing and is dropped, as is one past
        // its end. With rows 1 to 100, Position 0 becomes 1 and is left out, while Position 50
        // becomes 51 and is kept.
        for (const auto& b : all)
            if (b.Position + 1 > first && b.Position + 1 <= last)
                result.append({b.Position + 1, bool(b.ManualBreak)});
        return result;
    }

    // The six page texts are numbered header left, centre, right, then footer left, centre, right:
    // 4 is the centre of the footer. property and content are handed back because a change to the
    // text reaches the page style only when content is set on that property again, as setPageText
    // does.
    uno::Reference<text::XText> pagePart(PageText which, OUString& property, uno::Reference<sheet::XHeaderFooterContent>& content)
    {
        const int i = int(which);
        property = i < 3 ? OUString("RightPageHeaderContent") : OUString("RightPageFooterContent");
        pageStyle()->getPropertyValue(property) >>= content;
        const int part = i % 3;
        return part == 0 ? content->getLeftText() : part == 1 ? content->getCenterText() : content->getRightText();
    }
};

// Loads the template and collects the interfaces. UNO_QUERY_THROW turns a null or unsuitable
// object into an exception, so a load that returned nothing ends at the first query instead of
// leaving a half-made workbook.
DirectWorkbook::DirectWorkbook(CalcSession& session, const QString& templateFile) : u(std::make_unique<Uno>())
{
    u->context = session.context();
    const uno::Reference<frame::XComponentLoader> loader(session.desktop(), uno::UNO_QUERY_THROW);
    // AsTemplate gives a new untitled document, so the template file itself is not what gets
    // edited. Macros do not run and links are not updated, so neither can add a dialog or extra
    // work.
    const auto args = sequenceOf({
        argument("Hidden", uno::Any(true)),
        argument("AsTemplate", uno::Any(true)),
        argument("MacroExecutionMode", uno::Any(document::MacroExecMode::NEVER_EXECUTE)),
        argument("UpdateDocMode", uno::Any(document::UpdateDocMode::NO_UPDATE)),
    });
    // The office takes URLs, not paths; full encoding carries spaces and non-Latin letters in the
    // file name.
    const auto component = loader->loadComponentFromURL(
        toOu(QUrl::fromLocalFile(QFileInfo(templateFile).absoluteFilePath()).toString(QUrl::FullyEncoded)), "_blank",
        0, args);
    u->component.set(component, uno::UNO_QUERY_THROW);
    // Without undo the office does not record each bulk edit, which would cost time and memory.
    uno::Reference<beans::XPropertySet>(component, uno::UNO_QUERY_THROW)
        ->setPropertyValue("IsUndoEnabled", uno::Any(false));
    u->model.set(component, uno::UNO_QUERY_THROW);
    u->sheet = uno::Reference<sheet::XSpreadsheetView>(u->model->getCurrentController(), uno::UNO_QUERY_THROW)
                   ->getActiveSheet();
    const uno::Reference<table::XColumnRowRange> colRows(u->sheet, uno::UNO_QUERY_THROW);
    u->rows = colRows->getRows();
    u->columns = colRows->getColumns();
    u->mover.set(u->sheet, uno::UNO_QUERY_THROW);
    u->tab = uno::Reference<sheet::XCellRangeAddressable>(u->sheet, uno::UNO_QUERY_THROW)->getRangeAddress().Sheet;
    const auto cursor = u->sheet->createCursor();
    // With false the cursor shrinks to the last used cell instead of stretching to it. Its
    // EndColumn counts from 0, so a sheet used up to column F gives 5 and a width of 6.
    uno::Reference<sheet::XUsedAreaCursor>(cursor, uno::UNO_QUERY_THROW)->gotoEndOfUsedArea(false);
    u->width = uno::Reference<sheet::XCellRangeAddressable>(cursor, uno::UNO_QUERY_THROW)->getRangeAddress().EndColumn + 1;
}

DirectWorkbook::~DirectWorkbook()
{
    // An exception that left a destructor would end the program, for instance when the office has
    // already gone.
    try {
        close();
    } catch (const uno::Exception&) {
    }
}

void DirectWorkbook::deleteRows(int first, int count) { u->rows->removeByIndex(first - 1, count); }

void DirectWorkbook::deleteColumns(int first, int count)
{
    u->columns->removeByIndex(first - 1, count);
    // Deleting may reach past the used columns, so the width never falls below the columns before
    // first. With width 10, deleting 5 columns from 8 leaves max(7, 5) = 7; deleting 2 from 3
    // leaves 8.
    if (first <= u->width)
        u->width = std::max(first - 1, u->width - count);
}

// Takes away numbers, dates, texts and formulas; formats, annotations and drawn objects stay.
void DirectWorkbook::clearContents(const CellRange& r)
{
    const uno::Reference<sheet::XSheetOperation> op(
        u->sheet->getCellRangeByPosition(r.firstCol - 1, r.firstRow - 1, r.lastCol - 1, r.lastRow - 1),
        uno::UNO_QUERY_THROW);
    op->clearContents(
        sheet::CellFlags::VALUE | sheet::CellFlags::DATETIME | sheet::CellFlags::STRING | sheet::CellFlags::FORMULA);
}

// Overwrites the rows at destRow with times copies of the block, without moving anything. Heights
// are read first, since the destination may cover the source rows, and set last, since the paste
// does not bring them.
void DirectWorkbook::copyRows(int first, int count, int destRow, int times)
{
    const auto heights = u->heights(first, count);
    u->pasteRows(first, count, destRow);
    u->repeatRows(destRow, count, times);
    u->setHeights(heights, destRow, times);
}

// Inserts count * times empty rows at atRow, fills the first block from the source and doubles it
// from there. atRow may lie before, after or inside the source block, and the insertion moves the
// source differently in each case.
void DirectWorkbook::insertCopiedRows(int first, int count, int atRow, int times)
{
    // Read before the insertion, while first still names the source rows.
    const auto heights = u->heights(first, count);
    const int rows = count * times;
    u->rows->insertByIndex(atRow - 1, rows);
    if (atRow <= first) {
        // The source lay at or below the insertion and has moved down by the inserted rows.
        u->pasteRows(first + rows, count, atRow);
    } else if (atRow >= first + count) {
        u->pasteRows(first, count, atRow);
    } else {
        // The insertion split the source: its upper part stayed, the rest moved below the gap.
        // With first 5, count 4, atRow 7 and times 2, eight rows go in; rows 5 and 6 are copied to
        // 7, and the old rows 7 and 8, now 15 and 16, to 9.
        const int above = atRow - first;
        u->pasteRows(first, above, atRow);
        u->pasteRows(atRow + rows, count - above, atRow + above);
    }
    u->repeatRows(atRow, count, times);
    u->setHeights(heights, atRow, times);
    // Rows inserted inside the print area widen it.
    if (u->printArea.lastRow >= atRow && u->printArea.firstRow <= atRow)
        u->printArea.lastRow += rows;
}

void DirectWorkbook::copyRange(const CellRange& s, int destRow, int destCol)
{
    u->mover->copyRange(table::CellAddress(u->tab, destCol - 1, destRow - 1),
        table::CellRangeAddress(u->tab, s.firstCol - 1, s.firstRow - 1, s.lastCol - 1, s.lastRow - 1));
    // A copy to the right of the used columns extends them: 3 columns placed at column 8 reach
    // column 10.
    u->width = std::max(u->width, destCol + s.colCount() - 1);
}

double DirectWorkbook::columnWidth(int col)
{
    const uno::Reference<beans::XPropertySet> props(u->columns->getByIndex(col - 1), uno::UNO_QUERY_THROW);
    return columnWidthFromCalc(props->getPropertyValue("Width").get<sal_Int32>());
}

void DirectWorkbook::setColumnWidth(int col, double width)
{
    const uno::Reference<beans::XPropertySet> props(u->columns->getByIndex(col - 1), uno::UNO_QUERY_THROW);
    // The property is a 32-bit integer, and the Any has to carry that type.
    props->setPropertyValue("Width", uno::Any(sal_Int32(columnWidthToCalc(width))));
}

// Writes the grid with its top left corner at row and col in a single call. Lines may differ in
// length; an empty grid, or one of empty lines only, changes nothing.
void DirectWorkbook::setTexts(int row, int col, const TextGrid& texts)
{
    qsizetype width = 0;
    for (const auto& line : texts)
        width = std::max(width, line.size());
    if (texts.isEmpty() || width == 0)
        return;
    // setDataArray accepts only an array of exactly the range's size, so short lines are filled up
    // with empty strings. Lines of 3 and 1 texts make two rows of 3, and the last two cells of the
    // second row end up empty.
    uno::Sequence<uno::Sequence<uno::Any>> data(texts.size());
    auto* out = data.getArray();
    for (qsizetype r = 0; r < texts.size(); ++r) {
        uno::Sequence<uno::Any> line(width);
        auto* cells = line.getArray();
        for (qsizetype c = 0; c < width; ++c)
            cells[c] <<= c < texts[r].size() ? toOu(texts[r][c]) : OUString();
        out[r] = line;
    }
    // The end is inclusive and counted from 0: 4 lines of 3 texts at row 5, column 2 end at row 7,
    // column 3, which is B5:D8.
    const uno::Reference<sheet::XCellRangeData> target(
        u->sheet->getCellRangeByPosition(col - 1, row - 1, col + int(width) - 2, row + int(texts.size()) - 2),
        uno::UNO_QUERY_THROW);
    target->setDataArray(data);
    u->width = std::max(u->width, col + int(width) - 1);
}

// A cell that is not merged comes back as a range of itself alone.
CellRange DirectWorkbook::mergeArea(int row, int col)
{
    const auto cursor = u->sheet->createCursorByRange(uno::Reference<sheet::XSheetCellRange>(
        u->sheet->getCellRangeByPosition(col - 1, row - 1, col - 1, row - 1), uno::UNO_QUERY_THROW));
    cursor->collapseToMergedArea();
    const auto a = uno::Reference<sheet::XCellRangeAddressable>(cursor, uno::UNO_QUERY_THROW)->getRangeAddress();
    return {a.StartRow + 1, a.StartColumn + 1, a.EndRow + 1, a.EndColumn + 1};
}

// The values in v stand in the order of the names asked for, so a name added in the middle shifts
// the indexes used below.
CellFormat DirectWorkbook::format(int row, int col)
{
    // All of the cell's properties in one read.
    const auto v = uno::Reference<beans::XMultiPropertySet>(
        u->sheet->getCellRangeByPosition(col - 1, row - 1, col - 1, row - 1), uno::UNO_QUERY_THROW)
                       ->getPropertyValues(sequenceOf<OUString>({"NumberFormat", "IsTextWrapped", "HoriJustify",
                           "VertJustify", "CharFontName", "CharHeight", "CharWeight", "CharPosture", "CharUnderline",
                           "IsCellBackgroundTransparent", "CellBackColor"}));
    OUString code;
    // A cell holds only the key of its number format; the code is looked up in the document's
    // list. "@" is the code of the text format.
    uno::Reference<util::XNumberFormatsSupplier>(u->model, uno::UNO_QUERY_THROW)
        ->getNumberFormats()
        ->getByKey(v[0].get<sal_Int32>())
        ->getPropertyValue("FormatString") >>= code;
    const auto h = v[2].get<table::CellHoriJustify>();
    const auto vert = v[3].get<sal_Int32>();
    CellFormat f;
    f.textFormat = code == "@";
    f.wrapText = v[1].get<bool>();
    // Left, centre and right are 1 to 3 in the office and are cast as they are, so
    // HorizontalAlignment must keep those numbers. Standard, justified and repeated become
    // General.
    f.horizontal = h >= table::CellHoriJustify_LEFT && h <= table::CellHoriJustify_RIGHT ? HorizontalAlignment(int(h))
                                                                                         : HorizontalAlignment::General;
    // Top is 1 and centre 2 in the office, one more than in VerticalAlignment. The rest becomes
    // Bottom, including the standard setting, which Calc draws at the bottom for normal text.
    f.vertical = vert == table::CellVertJustify2::TOP || vert == table::CellVertJustify2::CENTER
        ? VerticalAlignment(vert - 1)
        : VerticalAlignment::Bottom;
    f.font = CellFont{fromOu(v[4].get<OUString>()), v[5].get<float>(), v[6].get<float>() >= awt::FontWeight::SEMIBOLD,
        v[7].get<awt::FontSlant>() == awt::FontSlant_ITALIC, v[8].get<sal_Int16>() != awt::FontUnderline::NONE};
    // A transparent background still reports a colour value, so the palette index is set only for
    // a real fill.
    if (!v[9].get<bool>())
        f.fillColorIndex = paletteIndex(v[10].get<sal_Int32>());
    return f;
}

// Finds how high each text would be, wrapped at width in the font of the given cell, by letting
// the office fit rows on a scratch sheet. One row holds one text, so the heights come back in the
// order of texts.
QVector<double> DirectWorkbook::wrappedTextHeights(const QStringList& texts, double width, int row, int col)
{
    if (texts.isEmpty())
        return {};
    const auto sheets = uno::Reference<sheet::XSpreadsheetDocument>(u->model, uno::UNO_QUERY_THROW)->getSheets();
    // Added after the last sheet, so that the index kept in tab stays right. The name must not be
    // in use in the document.
    sheets->insertNewByName(
        "vt-measure", sal_Int16(uno::Reference<container::XIndexAccess>(sheets, uno::UNO_QUERY_THROW)->getCount()));
    const sal_Int32 n = sal_Int32(texts.size());
    const uno::Reference<table::XColumnRowRange> area(
        uno::Reference<sheet::XSpreadsheet>(sheets->getByName("vt-measure"), uno::UNO_QUERY_THROW)
            ->getCellRangeByPosition(0, 0, 0, n - 1),
        uno::UNO_QUERY_THROW);
    uno::Reference<beans::XPropertySet>(area->getColumns()->getByIndex(0), uno::UNO_QUERY_THROW)
        ->setPropertyValue("Width", uno::Any(sal_Int32(columnWidthToCalc(width))));
    // The cell's font and wrapping in one write.
    auto values =
        uno::Reference<beans::XMultiPropertySet>(
            u->sheet->getCellRangeByPosition(col - 1, row - 1, col - 1, row - 1), uno::UNO_QUERY_THROW)
            ->getPropertyValues(sequenceOf<OUString>({"CharFontName", "CharHeight", "CharWeight", "CharPosture"}));
    // Room for a fifth value, the wrapping, which goes with the fifth name in the write below. The
    // array is fetched after realloc, because realloc may move it.
    values.realloc(5);
    values.getArray()[4] <<= true;
    uno::Reference<beans::XMultiPropertySet>(area, uno::UNO_QUERY_THROW)
        ->setPropertyValues(
            sequenceOf<OUString>({"CharFontName", "CharHeight", "CharWeight", "CharPosture", "IsTextWrapped"}), values);
    uno::Sequence<uno::Sequence<uno::Any>> data(n);
    auto* out = data.getArray();
    for (sal_Int32 i = 0; i < n; ++i)
        out[i] = sequenceOf({uno::Any(toOu(texts[i]))});
    uno::Reference<sheet::XCellRangeData>(area, uno::UNO_QUERY_THROW)->setDataArray(data);
    const auto rows = area->getRows();
    // Asked for once width, font and texts are in place, since the fitted height depends on them.
    uno::Reference<beans::XPropertySet>(rows, uno::UNO_QUERY_THROW)->setPropertyValue("OptimalHeight", uno::Any(true));
    QVector<double> heights;
    for (sal_Int32 i = 0; i < n; ++i)
        heights.append(rowHeightFromCalc(uno::Reference<beans::XPropertySet>(rows->getByIndex(i), uno::UNO_QUERY_THROW)
                                             ->getPropertyValue("Height")
                                             .get<sal_Int32>()));
    sheets->removeByName("vt-measure");
    return heights;
}

QString DirectWorkbook::pageText(PageText which)
{
    OUString property;
    uno::Reference<sheet::XHeaderFooterContent> content;
    return readPageText(u->pagePart(which, property, content));
}

// Compares first, then changes the text in the content object, and last puts that object back into
// the page style.
void DirectWorkbook::setPageText(PageText which, const QString& text)
{
    OUString property;
    uno::Reference<sheet::XHeaderFooterContent> content;
    const auto target = u->pagePart(which, property, content);
    // Only a text that changes is written: page fields elsewhere keep their form.
    if (readPageText(target) == text)
        return;
    writePageText(target, text, uno::Reference<lang::XMultiServiceFactory>(u->model, uno::UNO_QUERY_THROW));
    // The content got from the style is a working copy; without this write the new text would not
    // reach the page.
    u->pageStyle()->setPropertyValue(property, uno::Any(content));
}

// Replaces the earlier print areas of the sheet by this one and remembers it for the page breaks
// and for insertCopiedRows.
void DirectWorkbook::setPrintArea(const CellRange& r)
{
    uno::Reference<sheet::XPrintAreas>(u->sheet, uno::UNO_QUERY_THROW)
        ->setPrintAreas(sequenceOf(
            {table::CellRangeAddress(u->tab, r.firstCol - 1, r.firstRow - 1, r.lastCol - 1, r.lastRow - 1)}));
    u->printArea = r;
}

QVector<int> DirectWorkbook::rowPageBreaks()
{
    // Kept with their kind, since the positions returned do not tell moveRowPageBreak whether a
    // break is manual.
    u->rowBreaks = u->breaks(true);
    QVector<int> positions;
    for (const auto& b : u->rowBreaks)
        positions.append(b.position);
    return positions;
}

QVector<int> DirectWorkbook::columnPageBreaks()
{
    QVector<int> positions;
    for (const auto& b : u->breaks(false))
        positions.append(b.position);
    return positions;
}

// Puts a manual break before toRow, and clears the one at fromRow only if it was manual when last
// read. An automatic break at 51 moved to 48 needs only the new one, as the office then lays out
// the following pages anew. rowBreaks is not updated here, so rowPageBreaks has to be called again
// before the new break is moved further.
void DirectWorkbook::moveRowPageBreak(int fromRow, int toRow)
{
    if (fromRow != toRow)
        for (const auto& b : u->rowBreaks)
            if (b.position == fromRow && b.manual)
                uno::Reference<beans::XPropertySet>(u->rows->getByIndex(fromRow - 1), uno::UNO_QUERY_THROW)
                    ->setPropertyValue("IsStartOfNewPage", uno::Any(false));
    uno::Reference<beans::XPropertySet>(u->rows->getByIndex(toRow - 1), uno::UNO_QUERY_THROW)
        ->setPropertyValue("IsStartOfNewPage", uno::Any(true));
}

// index counts the breaks inside the print area from 1, in the order of columnPageBreaks; one out
// of range is ignored. The list is read anew, so no earlier call is needed.
void DirectWorkbook::dragOffColumnPageBreak(int index)
{
    const auto list = u->breaks(false);
    if (index < 1 || index > list.size())
        return;
    const auto& b = list[index - 1];
    if (b.manual) {
        uno::Reference<beans::XPropertySet>(u->columns->getByIndex(b.position - 1), uno::UNO_QUERY_THROW)
            ->setPropertyValue("IsStartOfNewPage", uno::Any(false));
    } else {
        // An automatic break cannot be cleared, so the sheet is scaled to one page in width. Zero
        // for the height leaves the number of pages downwards free.
        u->pageStyle()->setPropertyValue("ScaleToPagesX", uno::Any(sal_Int16(1)));
        u->pageStyle()->setPropertyValue("ScaleToPagesY", uno::Any(sal_Int16(0)));
    }
}

void DirectWorkbook::setPageBreakView(bool on)
{
    // Through the view's saved state ("zoom/page zoom/page mode;..."): LibreOffice 7.4 aborts soon
    // after the page-break view is switched on by its dispatch in a hidden window.
    const auto controller = u->model->getCurrentController();
    OUString data;
    controller->getViewData() >>= data;
    const QString state = fromOu(data);
    // Only the part before the first semicolon is changed and the rest is put back as it was:
    // "100/60/0;1" becomes "100/60/1;1" when switched on. That part must have at least three
    // fields.
    const QString head = state.section(QLatin1Char(';'), 0, 0);
    QStringList parts = head.split(QLatin1Char('/'));
    parts[2] = on ? QStringLiteral("1") : QStringLiteral("0");
    controller->restoreViewData(uno::Any(toOu(parts.join(QLatin1Char('/')) + state.mid(head.size()))));
}

void DirectWorkbook::setZoom(int percent)
{
    const uno::Reference<beans::XPropertySet> view(u->model->getCurrentController(), uno::UNO_QUERY_THROW);
    // The zoom is first set to a plain percentage, since other types, such as fitting the page
    // width, work the value out themselves.
    view->setPropertyValue("ZoomType", uno::Any(sal_Int16(view::DocumentZoomType::BY_VALUE)));
    view->setPropertyValue("ZoomValue", uno::Any(sal_Int16(percent)));
}

void DirectWorkbook::select(const CellRange& r)
{
    uno::Reference<view::XSelectionSupplier>(u->model->getCurrentController(), uno::UNO_QUERY_THROW)
        ->select(uno::Any(
            u->sheet->getCellRangeByPosition(r.firstCol - 1, r.firstRow - 1, r.lastCol - 1, r.lastRow - 1)));
}

void DirectWorkbook::saveAs(const QString& fileName)
{
    // Stores in the binary .xls format and makes fileName the document's own location; an existing
    // file there is replaced.
    uno::Reference<frame::XStorable>(u->model, uno::UNO_QUERY_THROW)
        ->storeAsURL(toOu(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()).toString(QUrl::FullyEncoded)),
            sequenceOf({argument("FilterName", uno::Any(OUString("MS Excel 97"))),
                argument("Overwrite", uno::Any(true))}));
}

// May be called more than once; later calls, the destructor's among them, find component empty and
// return.
void DirectWorkbook::close()
{
    if (!u->component.is())
        return;
    const uno::Reference<util::XCloseable> closeable(u->component, uno::UNO_QUERY_THROW);
    // Cleared before closing, so that a close which throws is not tried again. The local reference
    // keeps the document reachable for the call below.
    u->component.clear();
    // With true, whoever objects to the closing takes over the duty to close the document later.
    closeable->close(true);
}

}
