/*
 * Drives one open spreadsheet document through UNO: saving it as .xls, closing it, and setting its
 * view, zoom, frozen panes, row fitting and selection. The workbook and its sheet object share one
 * CalcDocument, whose open flag and references decide what can still be done. UNO work runs inside
 * m_doc->call, which is given a short description of the step. Closing drops the references, so
 * the other methods need a workbook that is still open.
 */
#include "CalcWorkbook.h"

#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/sheet/XViewFreezable.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/view/DocumentZoomType.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include <QDir>
#include <QFileInfo>
#include <QUrl>

using namespace css;

namespace vt {

CalcWorkbook::CalcWorkbook(std::shared_ptr<CalcDocument> doc) : m_doc(doc), m_sheet(doc) { }

// An exception leaving a destructor would end the program, so a failed close is dropped here.
// Callers who need to know about the failure must call close() themselves first.
CalcWorkbook::~CalcWorkbook()
{
    try {
        close();
    } catch (const SpreadsheetError&) {
    }
}

void CalcWorkbook::saveAs(const QString& fileName)
{
    // Made absolute here because the URL handed to the office below has to carry a full path.
    const QString path = QFileInfo(fileName).absoluteFilePath();
    // The office would make the missing folders; a save goes only where the caller's folder is.
    if (!QFileInfo(path).dir().exists())
        throw SpreadsheetError(QStringLiteral("Cannot save %1: the folder does not exist").arg(path));
    // Both checks run before anything is stored, so a workbook that fails them leaves an existing
    // file at the path untouched. This one goes over all sheets of the document, while the page
    // texts are checked for m_sheet only.
    m_doc->call("check the workbook against the .xls limits", [&] {
        const uno::Reference<container::XIndexAccess> sheets(m_doc->document->getSheets(), uno::UNO_QUERY_THROW);
        for (sal_Int32 i = 0; i < sheets->getCount(); ++i)
            checkXlsContent(uno::Reference<sheet::XSpreadsheet>(sheets->getByIndex(i), uno::UNO_QUERY_THROW));
    });
    m_sheet.checkXlsPageTexts();
    m_doc->call("save the workbook", [&] {
        const uno::Reference<frame::XStorable> storable(m_doc->document, uno::UNO_QUERY_THROW);
        beans::PropertyValue filter;
        filter.Name = "FilterName";
        filter.Value <<= OUString("MS Excel 97");
        beans::PropertyValue overwrite;
        overwrite.Name = "Overwrite";
        overwrite.Value <<= true;
        // Full encoding keeps characters such as spaces or # in a file name from breaking the URL.
        storable->storeAsURL(
            toOu(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)), sequenceOf({filter, overwrite}));
    });
}

void CalcWorkbook::close()
{
    // Makes a second call harmless, such as the destructor's after an explicit close.
    if (!m_doc->open)
        return;
    // With the office gone there is nobody left to ask, so the workbook is only marked as closed.
    if (!m_doc->session->isRunning()) {
        m_doc->open = false;
        return;
    }
    m_doc->call("close the workbook", [&] {
        const uno::Reference<util::XCloseable> closeable(m_doc->document, uno::UNO_QUERY_THROW);
        // Cleared before the close itself, so that a close that throws is not tried again by the
        // destructor.
        m_doc->open = false;
        // True hands over ownership: whoever vetoes the close becomes responsible for closing the
        // document later.
        closeable->close(true);
    });
    m_doc->controller.clear();
    m_doc->sheet.clear();
    m_doc->model.clear();
    m_doc->document.clear();
}

void CalcWorkbook::setPageBreakView(bool on)
{
    m_doc->call("switch the view", [&] {
        // The view's saved state begins "zoom/page zoom/page mode;"; the mode is set through it.
        // Switched by its dispatch instead, LibreOffice 7.4 soon aborts in an idle task of the
        // hidden page-break view (of a sheet of a hundred cards, more often than not).
        OUString data;
        m_doc->controller->getViewData() >>= data;
        const QString state = fromOu(data);
        const QString head = state.section(QLatin1Char(';'), 0, 0);
        QStringList parts = head.split(QLatin1Char('/'));
        if (parts.size() < 3)
            throw SpreadsheetError(QStringLiteral("Unknown view state: %1").arg(head));
        // Only the third field changes; everything from the first semicolon on is put back as it
        // was. Switching on turns "100/60/0;rest" into "100/60/1;rest".
        parts[2] = on ? QStringLiteral("1") : QStringLiteral("0");
        m_doc->controller->restoreViewData(
            uno::Any(toOu(parts.join(QLatin1Char('/')) + state.mid(head.size()))));
    });
}

bool CalcWorkbook::pageBreakView()
{
    return m_doc->call("read the view", [&] {
        // The view's saved state begins "zoom/page zoom/page mode;".
        OUString data;
        m_doc->controller->getViewData() >>= data;
        // A state with fewer than three fields gives an empty section and so reads as false, where
        // setPageBreakView throws.
        return fromOu(data).section(QLatin1Char(';'), 0, 0).section(QLatin1Char('/'), 2, 2) == QLatin1String("1");
    });
}

void CalcWorkbook::setZoom(int percent)
{
    m_doc->call("set the zoom", [&] {
        const uno::Reference<beans::XPropertySet> view(m_doc->controller, uno::UNO_QUERY_THROW);
        // The zoom type has to be by value for the percentage to count, rather than a fit to the
        // page or window.
        view->setPropertyValue("ZoomType", uno::Any(sal_Int16(view::DocumentZoomType::BY_VALUE)));
        view->setPropertyValue("ZoomValue", uno::Any(sal_Int16(percent)));
    });
}

int CalcWorkbook::zoom()
{
    return m_doc->call("read the zoom", [&] {
        const uno::Reference<beans::XPropertySet> view(m_doc->controller, uno::UNO_QUERY_THROW);
        return int(view->getPropertyValue("ZoomValue").get<sal_Int16>());
    });
}

void CalcWorkbook::freezePanes(int row, int col)
{
    m_doc->call("freeze panes", [&] {
        const uno::Reference<sheet::XViewFreezable> view(m_doc->controller, uno::UNO_QUERY_THROW);
        // Takes the numbers of columns and rows to freeze, columns first. The given cell is the
        // first one that still scrolls: row 2, column 1 becomes (0, 1) and freezes just the top
        // row.
        view->freezeAtPosition(col - 1, row - 1);
    });
}

void CalcWorkbook::setRowFitting(bool on)
{
    // The office counts how often fitting was switched off: it is switched only when it changes.
    if (on == m_rowFitting)
        return;
    m_doc->call("switch the fitting of rows", [&] {
        uno::Reference<beans::XPropertySet>(m_doc->document, uno::UNO_QUERY_THROW)
            ->setPropertyValue("IsAdjustHeightEnabled", uno::Any(on));
    });
    // Reached only when the call did not throw, so after a failure the same request is sent again.
    m_rowFitting = on;
}

void CalcWorkbook::select(const CellRange& r)
{
    m_doc->call("select cells", [&] {
        // The office counts from 0 and wants left, top, right, bottom, with both ends included:
        // rows 2 to 5 of columns 2 to 3 become (1, 1, 2, 4).
        const auto cells =
            m_doc->sheet->getCellRangeByPosition(r.firstCol - 1, r.firstRow - 1, r.lastCol - 1, r.lastRow - 1);
        const uno::Reference<view::XSelectionSupplier> view(m_doc->controller, uno::UNO_QUERY_THROW);
        view->select(uno::Any(cells));
    });
}

} // namespace vt
