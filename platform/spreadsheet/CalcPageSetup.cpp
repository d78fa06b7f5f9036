// Page setup of a Calc sheet: header and footer texts, print area and page breaks.

#include "CalcSheet.h"
#include "PageTextCodec.h"

#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/sheet/TablePageBreakData.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XHeaderFooterContent.hpp>
#include <com/sun/star/sheet/XPrintAreas.hpp>
#include <com/sun/star/sheet/XSheetPageBreak.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableColumns.hpp>
#include <com/sun/star/table/XTableRows.hpp>

using namespace css;

namespace vt {

namespace {

// Tells which page style properties hold one header or footer text, so that reading and writing
// share one path for all six. The pointers are to string literals and need no owner.
struct PagePart {
    const char* content; // page style property of the right (or only) pages
    const char* left; // of the left pages, when they differ
    // While this property is true, left pages show the content of the right ones, and the left
    // property is not written.
    const char* shared;
    const char* on;
    const char* dynamic; // height follows the texts
    int part; // 0 left, 1 centre, 2 right
};

PagePart pagePart(PageText which)
{
    // Relies on the order of PageText: three header parts from left to right, then three footer
    // parts. Value 4, for example, is the footer's part 1, the centre. Reordering the enum would
    // break this and the sums on PageText further down.
    const int i = int(which);
    if (i < 3)
        return {"RightPageHeaderContent", "LeftPageHeaderContent", "HeaderIsShared", "HeaderIsOn", "HeaderDynamic", i};
    return {"RightPageFooterContent", "LeftPageFooterContent", "FooterIsShared", "FooterIsOn", "FooterDynamic", i - 3};
}

// The text belongs to the content object passed in. An edit reaches the page only when that
// content is set on the style again, as setPageText does.
uno::Reference<text::XText> partText(const uno::Reference<sheet::XHeaderFooterContent>& content, int part)
{
    return part == 0 ? content->getLeftText() : part == 1 ? content->getCenterText() : content->getRightText();
}

} // namespace

// The sheet knows its page style only by name, so the object is looked up in the document. Sheets
// that name the same style share it, and a change made through one shows on the others. It does
// not go through the document's call() itself; the callers here already run inside one.
uno::Reference<beans::XPropertySet> CalcSheet::pageStyle() const
{
    const uno::Reference<beans::XPropertySet> sheetProps(m_doc->sheet, uno::UNO_QUERY_THROW);
    OUString name;
    sheetProps->getPropertyValue("PageStyle") >>= name;
    const uno::Reference<style::XStyleFamiliesSupplier> families(m_doc->document, uno::UNO_QUERY_THROW);
    const uno::Reference<container::XNameAccess> styles(
        families->getStyleFamilies()->getByName("PageStyles"), uno::UNO_QUERY_THROW);
    return uno::Reference<beans::XPropertySet>(styles->getByName(name), uno::UNO_QUERY_THROW);
}

// Gives the first print area or, without one, everything from the first cell to the end of the
// used area. UNO counts from 0 and CellRange from 1, so StartRow 0 and EndRow 9 become rows 1 to
// 10.
CellRange CalcSheet::printedArea() const
{
    const uno::Reference<sheet::XPrintAreas> areas(m_doc->sheet, uno::UNO_QUERY_THROW);
    const auto list = areas->getPrintAreas();
    if (list.hasElements()) {
        const auto& a = list[0];
        return CellRange{a.StartRow + 1, a.StartColumn + 1, a.EndRow + 1, a.EndColumn + 1};
    }
    const auto cursor = m_doc->sheet->createCursor();
    // The new cursor spans the whole sheet; false moves it to the last used cell instead of
    // extending it, so its end address is that cell.
    uno::Reference<sheet::XUsedAreaCursor>(cursor, uno::UNO_QUERY_THROW)->gotoEndOfUsedArea(false);
    const auto end = uno::Reference<sheet::XCellRangeAddressable>(cursor, uno::UNO_QUERY_THROW)->getRangeAddress();
    return CellRange{1, 1, end.EndRow + 1, end.EndColumn + 1};
}

QString CalcSheet::pageText(PageText which)
{
    return m_doc->call("read a page header or footer", [&] {
        const auto part = pagePart(which);
        uno::Reference<sheet::XHeaderFooterContent> content;
        // Reads the content for right pages, which is also the one shown on left pages while the
        // two are shared. Left pages with a text of their own are not consulted.
        pageStyle()->getPropertyValue(OUString::createFromAscii(part.content)) >>= content;
        return content.is() ? readPageText(partText(content, part.part)) : QString();
    });
}

namespace {

bool isHeader(PageText which)
{
    return which == PageText::LeftHeader || which == PageText::CenterHeader || which == PageText::RightHeader;
}

// The limit applies to the stored string, in which the three parts are joined, so parts that are
// short on their own can exceed it together. A length equal to the limit passes.
void checkPageTextLength(const QString& stored, bool header)
{
    if (stored.size() > XlsMaxPageText)
        throw SpreadsheetError(QStringLiteral("An .xls file keeps a page %1 of at most %2 characters, not %3")
                                   .arg(header ? QStringLiteral("header") : QStringLiteral("footer"))
                                   .arg(XlsMaxPageText)
                                   .arg(stored.size()));
}

} // namespace

// Measures what the sheet holds now, including texts that came with a template and never passed
// through setPageText. Each part is read with an office call of its own.
void CalcSheet::checkXlsPageTexts()
{
    for (const bool header : {true, false}) {
        const PageText first = header ? PageText::LeftHeader : PageText::LeftFooter;
        const auto part = [&](int i) { return pageText(PageText(int(first) + i)); };
        checkPageTextLength(XlsPageText(part(0), part(1), part(2)), header);
    }
}

// The length is checked before anything is written, so a text that is too long throws and leaves
// the page style as it was. After that the text is written, and then the header's on switch or its
// height is adjusted.
void CalcSheet::setPageText(PageText which, const QString& text)
{
    // Emptying a part cannot make the stored string longer, so it skips the check and the extra
    // reads.
    if (!text.isEmpty()) {
        const bool header = isHeader(which);
        const int first = int(header ? PageText::LeftHeader : PageText::LeftFooter);
        QString parts[3];
        // Puts the new text in its own place and reads the other two from the sheet. For the
        // centre header, i = 1 takes the new text while 0 and 2 are read.
        for (int i = 0; i < 3; ++i)
            parts[i] = first + i == int(which) ? text : pageText(PageText(first + i));
        checkPageTextLength(XlsPageText(parts[0], parts[1], parts[2]), header);
    }
    m_doc->call("write a page header or footer", [&] {
        const auto style = pageStyle();
        const auto part = pagePart(which);
        const uno::Reference<lang::XMultiServiceFactory> factory(m_doc->document, uno::UNO_QUERY_THROW);
        bool changed = false;
        bool shared = true;
        style->getPropertyValue(OUString::createFromAscii(part.shared)) >>= shared;
        // Right pages come first. The left ones follow only when they have their own content, so
        // that the text is the same on both.
        for (const char* name : {part.content, part.left}) {
            if (name == part.left && shared)
                break;
            uno::Reference<sheet::XHeaderFooterContent> content;
            style->getPropertyValue(OUString::createFromAscii(name)) >>= content;
            if (!content.is())
                continue;
            const auto target = partText(content, part.part);
            // An unchanged text keeps its formatting untouched.
            if (readPageText(target) == text)
                continue;
            writePageText(target, text, factory);
            // Editing the content object alone does not change the style; it has to be assigned
            // back.
            style->setPropertyValue(OUString::createFromAscii(name), uno::Any(content));
            changed = true;
        }
        // With no text rewritten, the on switch and the height also stay as they are.
        if (!changed)
            return;
        bool on = false;
        style->getPropertyValue(OUString::createFromAscii(part.on)) >>= on;
        // A text in a header that is switched off would not print, so writing one switches it on.
        if (!text.isEmpty()) {
            if (!on)
                style->setPropertyValue(OUString::createFromAscii(part.on), uno::Any(true));
            return;
        }
        // The page's top (bottom) stays put in Excel when its header (footer) is emptied. Here a
        // header sized by its texts would shrink to nothing, in the saved file too, and give its
        // room to the rows; it keeps the height it has instead.
        uno::Reference<sheet::XHeaderFooterContent> content;
        // Fetched again after the write, so the check below sees the emptied part together with
        // its neighbours.
        style->getPropertyValue(OUString::createFromAscii(part.content)) >>= content;
        bool used = false;
        for (int i = 0; content.is() && i < 3; ++i)
            used = used || !partText(content, i)->getString().isEmpty();
        // The height is fixed only when the last part goes. Clearing the left part while the
        // centre still holds a text leaves the height following the texts.
        if (on && !used)
            style->setPropertyValue(OUString::createFromAscii(part.dynamic), uno::Any(false));
    });
}

void CalcSheet::removeHeaderAndFooter()
{
    // The texts are cleared as well as switched off below; otherwise a later setPageText for one
    // part would switch the header on and bring the old neighbours back.
    for (auto which : {PageText::LeftHeader, PageText::CenterHeader, PageText::RightHeader, PageText::LeftFooter,
             PageText::CenterFooter, PageText::RightFooter})
        setPageText(which, QString());
    // Emptying alone is not enough, since an emptied header keeps its height; switched off, it
    // takes no room on the page.
    m_doc->call("remove the page header and footer", [&] {
        const auto style = pageStyle();
        style->setPropertyValue("HeaderIsOn", uno::Any(false));
        style->setPropertyValue("FooterIsOn", uno::Any(false));
    });
}

// Unlike printedArea, a sheet without a print area gives nullopt here and not its used area. Of
// several areas only the first is returned.
std::optional<CellRange> CalcSheet::printArea()
{
    return m_doc->call("read the print area", [&]() -> std::optional<CellRange> {
        const uno::Reference<sheet::XPrintAreas> areas(m_doc->sheet, uno::UNO_QUERY_THROW);
        const auto list = areas->getPrintAreas();
        if (!list.hasElements())
            return std::nullopt;
        const auto& a = list[0];
        return CellRange{a.StartRow + 1, a.StartColumn + 1, a.EndRow + 1, a.EndColumn + 1};
    });
}

void CalcSheet::setPrintArea(const CellRange& r)
{
    m_doc->call("set the print area", [&] {
        const uno::Reference<sheet::XCellRangeAddressable> address(range(r), uno::UNO_QUERY_THROW);
        const uno::Reference<sheet::XPrintAreas> areas(m_doc->sheet, uno::UNO_QUERY_THROW);
        // Replaces the whole list, so further print areas the sheet had are dropped.
        areas->setPrintAreas(sequenceOf({address->getRangeAddress()}));
    });
}

// Calc reports breaks down the whole sheet; Excel's lists hold those inside what is printed.
QVector<CalcSheet::PageBreak> CalcSheet::printedBreaks(bool rows) const
{
    const uno::Reference<sheet::XSheetPageBreak> sheetBreaks(m_doc->sheet, uno::UNO_QUERY_THROW);
    // Marked deprecated in the SDK, yet still the one call that lists all breaks at once; asking
    // each row's IsStartOfNewPage instead costs a bridge call per row.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const auto list = rows ? sheetBreaks->getRowPageBreaks() : sheetBreaks->getColumnPageBreaks();
#pragma GCC diagnostic pop
    const auto area = printedArea();
    const int first = rows ? area.firstRow : area.firstCol;
    const int last = rows ? area.lastRow : area.lastCol;
    QVector<PageBreak> breaks;
    // Position counts from 0 and names the first row or column after the break, so adding 1 gives
    // its number in CellRange terms. With rows 1 to 100 printed, Position 50 is kept as 51.
    // Position 0 is dropped because nothing printed comes before it, and Position 100 because row
    // 101 is not printed.
    for (const auto& b : list)
        if (b.Position + 1 > first && b.Position + 1 <= last)
            breaks.append({b.Position + 1, bool(b.ManualBreak)});
    return breaks;
}

// Each number is the row or column that begins a new page, not the last one before the break.
QVector<int> CalcSheet::breakPositions(bool rows)
{
    return m_doc->call("read the page breaks", [&] {
        QVector<int> positions;
        for (const auto& b : printedBreaks(rows))
            positions.append(b.position);
        return positions;
    });
}

QVector<int> CalcSheet::rowPageBreaks() { return breakPositions(true); }

QVector<int> CalcSheet::columnPageBreaks() { return breakPositions(false); }

void CalcSheet::moveRowPageBreak(int fromRow, int toRow)
{
    m_doc->call("move a page break", [&] {
        // Taking a break off a row that has no manual one leaves the row as it is, so the breaks
        // need not be listed (a pagination of the whole sheet) to find out which kind it is.
        if (fromRow != toRow)
            rowProps(fromRow)->setPropertyValue("IsStartOfNewPage", uno::Any(false));
        // Leaves a manual break at toRow whatever kind fromRow had. With equal rows the removal is
        // skipped, and this fixes an automatic break in place.
        rowProps(toRow)->setPropertyValue("IsStartOfNewPage", uno::Any(true));
    });
}

// The index counts from 1 among the breaks inside the printed area, manual and automatic together;
// one outside that list does nothing.
void CalcSheet::dragOffColumnPageBreak(int index)
{
    m_doc->call("remove a page break", [&] {
        const auto breaks = printedBreaks(false);
        if (index < 1 || index > breaks.size())
            return;
        const auto& b = breaks[index - 1];
        if (b.manual) {
            columnProps(b.position)->setPropertyValue("IsStartOfNewPage", uno::Any(false));
        } else {
            // An automatic break follows from the page width and cannot be switched off at its
            // column. The print is scaled to one page across instead, with 0 leaving the number of
            // pages down open. This removes the other automatic column breaks too and acts on each
            // sheet using the style.
            const auto style = pageStyle();
            style->setPropertyValue("ScaleToPagesX", uno::Any(sal_Int16(1)));
            style->setPropertyValue("ScaleToPagesY", uno::Any(sal_Int16(0)));
        }
    });
}

} // namespace vt
