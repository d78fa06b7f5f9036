// Times the spreadsheet layer beside the fastest way of doing the same work straight through UNO:
// the office's start and quit (limit 1.5), and 2,000 rows made from copies of a 10-row template
// section, the rows inserted at once and copied as copies of the copies, and filled in one block
// (limit 1.5). Exits with 1 when a ratio is over its limit.

#include "platform/spreadsheet/CalcApplication.h"
#include "platform/spreadsheet/CalcProcess.h"
#include "platform/spreadsheet/CalcSession.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/connection/Connector.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeMovement.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableColumns.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <cppuhelper/bootstrap.hxx>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace css;
using namespace vt;

namespace {

// The section's length must divide totalRows evenly: both fills work with totalRows / sectionRows
// - 1 copies, here 2000 / 10 - 1 = 199, and then write a text block of exactly totalRows rows.
constexpr int sectionRows = 10;
constexpr int totalRows = 2000;
constexpr int columns = 5;
constexpr int rounds = 5;

// Gives every cell its own text from its zero-based row and column, so the last one is "1999-4
// 0012". layerFill looks for that text at the bottom right corner after the fill.
TextGrid fillTexts()
{
    TextGrid rows;
    for (int r = 0; r < totalRows; ++r) {
        QStringList line;
        for (int c = 0; c < columns; ++c)
            line << QStringLiteral("%1-%2 0012").arg(r).arg(c);
        rows << line;
    }
    return rows;
}

// The template: a 10-row section with merges, heights and fonts.
QString makeTemplate(CalcApplication& app, const QString& folder)
{
    // The template is built through the layer itself and saved once. Both fills open this same
    // file, so they start from the same merges, heights and fonts.
    auto book = app.addWorkbook();
    Sheet& sheet = book->activeSheet();
    for (int r = 1; r <= sectionRows; ++r) {
        // Heights run from 15 to 24, a different one for each row of the section, so a copy that
        // loses row heights can be noticed: sheet row 2000 repeats section row 10 and must come
        // out at 24.
        sheet.setRowHeight(r, 14 + r);
        // Ranges are given as first row, first column, last row, last column; this joins columns 2
        // and 3 of one row.
        sheet.merge({r, 2, r, 3});
        CellFormat format;
        format.font = CellFont{QStringLiteral("DejaVu Sans"), 10, r % 2 == 0, false, false};
        sheet.setFormat({r, 1, r, columns}, format);
    }
    sheet.setThinBorders({1, 1, sectionRows, columns}, true);
    const QString file = folder + QStringLiteral("/section.xls");
    book->saveAs(file);
    return file;
}

double layerFill(CalcApplication& app, const QString& file, const TextGrid& texts)
{
    // Opening the template stays outside the timer here and in directFill, so the figures cover
    // only inserting, copying and writing.
    auto book = app.addWorkbook(file);
    Sheet& sheet = book->activeSheet();
    QElapsedTimer timer;
    timer.start();
    // Rows 1 to 10 are copied 199 times in front of row 11, which together with the section itself
    // makes 2,000 rows. The texts come afterwards, since they cover the section's own rows too.
    sheet.insertCopiedRows(1, sectionRows, sectionRows + 1, totalRows / sectionRows - 1);
    sheet.setTexts(1, 1, texts);
    const double ms = timer.nsecsElapsed() / 1e6;
    // Checked after the clock has been read. Row 2000 is a copy of section row 10 with height 24,
    // so anything under 20 means that the heights did not follow the copies. A failure is only
    // printed; the time is still returned.
    if (sheet.cellText(totalRows, columns) != texts.last().last() || sheet.rowHeight(totalRows) < 20)
        std::fprintf(stderr, "layer fill went wrong\n");
    return ms;
}

// Builds the row-by-row array that setDataArray takes. Its row and column counts must equal those
// of the target range, or the office refuses the call.
uno::Sequence<uno::Sequence<uno::Any>> unoTexts(const TextGrid& texts)
{
    uno::Sequence<uno::Sequence<uno::Any>> data(texts.size());
    // The pointer is taken once: the non-const getArray checks on each call whether the sequence
    // is shared, which would add up over 10,000 cells.
    auto* out = data.getArray();
    for (qsizetype r = 0; r < texts.size(); ++r) {
        uno::Sequence<uno::Any> line(texts[r].size());
        auto* cells = line.getArray();
        for (qsizetype c = 0; c < texts[r].size(); ++c)
            cells[c] <<= toOu(texts[r][c]);
        out[r] = line;
    }
    return data;
}

double directFill(const uno::Reference<frame::XDesktop2>& desktop, const QString& file, const TextGrid& texts)
{
    beans::PropertyValue hidden;
    hidden.Name = "Hidden";
    hidden.Value <<= true;
    // Opened as a template, the file gives a new untitled document, so no round changes what the
    // next one loads.
    beans::PropertyValue asTemplate;
    asTemplate.Name = "AsTemplate";
    asTemplate.Value <<= true;
    const uno::Reference<frame::XComponentLoader> loader(desktop, uno::UNO_QUERY_THROW);
    const auto component = loader->loadComponentFromURL(
        toOu(QUrl::fromLocalFile(file).toString()), "_blank", 0, sequenceOf({hidden, asTemplate}));
    // With undo off the office keeps no undo steps for the inserts and copies below.
    uno::Reference<beans::XPropertySet>(component, uno::UNO_QUERY_THROW)
        ->setPropertyValue("IsUndoEnabled", uno::Any(false));
    const uno::Reference<frame::XModel> model(component, uno::UNO_QUERY_THROW);
    const uno::Reference<sheet::XSpreadsheetView> view(model->getCurrentController(), uno::UNO_QUERY_THROW);
    const auto sheet = view->getActiveSheet();

    QElapsedTimer timer;
    timer.start();
    // Converting the texts is part of what a caller of plain UNO does too.
    const auto data = unoTexts(texts);
    const uno::Reference<table::XColumnRowRange> colRows(sheet, uno::UNO_QUERY_THROW);
    const auto rows = colRows->getRows();
    const uno::Reference<sheet::XCellRangeMovement> mover(sheet, uno::UNO_QUERY_THROW);
    const auto tab = uno::Reference<sheet::XCellRangeAddressable>(sheet, uno::UNO_QUERY_THROW)->getRangeAddress().Sheet;
    // All the rows in at once, one copy of the section, then copies of what is there, doubling.
    const int copies = totalRows / sectionRows - 1;
    // UNO counts rows from 0, so index 10 is the row right after the section; 1,990 empty rows go
    // in with one call.
    rows->insertByIndex(sectionRows, copies * sectionRows);
    // The cursor, moved to the end of the used area, gives the last column in use, so the copies
    // span only those columns and not the sheet's full width.
    const auto cursor = sheet->createCursor();
    uno::Reference<sheet::XUsedAreaCursor>(cursor, uno::UNO_QUERY_THROW)->gotoEndOfUsedArea(false);
    const int lastCol =
        uno::Reference<sheet::XCellRangeAddressable>(cursor, uno::UNO_QUERY_THROW)->getRangeAddress().EndColumn;
    mover->copyRange(
        table::CellAddress(tab, 0, sectionRows), table::CellRangeAddress(tab, 0, 0, lastCol, sectionRows - 1));
    // done counts the copies already below the section. Each pass copies the first n of them
    // behind the last: 1, 2, 4 and so on to 64 brings done to 128, then min(128, 71) = 71
    // completes 199. That is eight calls here instead of 198. As n never exceeds done, source and
    // target do not overlap.
    for (int done = 1; done < copies;) {
        const int n = std::min(done, copies - done);
        mover->copyRange(table::CellAddress(tab, 0, sectionRows * (1 + done)),
            table::CellRangeAddress(tab, 0, sectionRows, lastCol, sectionRows * (1 + n) - 1));
        done += n;
    }
    // The section's rows differ in height: each copy's rows get theirs.
    for (int i = 0; i < sectionRows; ++i) {
        // The height is read once per section row and then given to the rows 10 apart: for i = 3
        // those are indexes 13, 23 and so on up to 1993.
        const uno::Reference<beans::XPropertySet> src(rows->getByIndex(i), uno::UNO_QUERY_THROW);
        // A row fitted to its contents stays so in the copies; a fixed height is passed on as a
        // number.
        const bool optimal = src->getPropertyValue("OptimalHeight").get<bool>();
        const uno::Any height = src->getPropertyValue("Height");
        for (int at = sectionRows + i; at < totalRows; at += sectionRows) {
            const uno::Reference<beans::XPropertySet> dst(rows->getByIndex(at), uno::UNO_QUERY_THROW);
            if (optimal)
                dst->setPropertyValue("OptimalHeight", uno::Any(true));
            else
                dst->setPropertyValue("Height", height);
        }
    }
    // Positions are column first, then row, both from 0 and inclusive, so this is exactly the 5 by
    // 2,000 block that data holds.
    const uno::Reference<sheet::XCellRangeData> target(
        sheet->getCellRangeByPosition(0, 0, columns - 1, totalRows - 1), uno::UNO_QUERY_THROW);
    target->setDataArray(data);
    const double ms = timer.nsecsElapsed() / 1e6;
    // Closed after the clock has been read. With true, whoever objects to the closing takes over
    // the duty to close the document later.
    uno::Reference<util::XCloseable>(component, uno::UNO_QUERY_THROW)->close(true);
    return ms;
}

double layerStartQuit()
{
    // The result is worked out before app is destroyed, so the figure covers the constructor and
    // quit but not the destructor.
    QElapsedTimer timer;
    timer.start();
    CalcApplication app;
    app.quit();
    return timer.nsecsElapsed() / 1e6;
}

// The same start and quit without the layer: the process, a connection, the desktop, terminate.
double directStartQuit()
{
    QElapsedTimer timer;
    timer.start();
    CalcProcess process({});
    // The connector and the bridge are services of this process's own UNO context, so it must
    // exist before the office can be reached.
    const auto local = cppu::defaultBootstrap_InitialComponentContext();
    const auto connector = connection::Connector::create(local);
    uno::Reference<connection::XConnection> link;
    // The pipe refuses connections until the office listens on it, so the connection is tried
    // again after 50 ms. Other exceptions leave the loop and end up in main.
    while (!link.is()) {
        try {
            link = connector->connect(toOu(QStringLiteral("pipe,name=") + process.pipeName()));
        } catch (const connection::NoConnectException&) {
            process.restartIfAsked();
            QThread::msleep(50);
        }
    }
    const auto bridge = bridge::BridgeFactory::create(local)->createBridge(OUString(), "urp", link, {});
    const uno::Reference<uno::XComponentContext> context(
        bridge->getInstance("StarOffice.ComponentContext"), uno::UNO_QUERY_THROW);
    const auto desktop = frame::Desktop::create(context);
    // The office may go away before it has answered the call, which shows up here as an exception;
    // it is ignored, and the process is stopped below either way.
    try {
        desktop->terminate();
    } catch (const uno::Exception&) {
    }
    process.stop(15000);
    return timer.nsecsElapsed() / 1e6;
}

// A ratio equal to the limit passes: 150 ms against 100 ms gives 1.5 and is within 1.5.
bool report(const char* what, double layer, double direct, double limit)
{
    const double ratio = layer / direct;
    std::printf("%-34s layer %9.1f ms   direct UNO %9.1f ms   ratio %.3f (limit %.1f)%s\n", what, layer, direct, ratio,
        limit, ratio > limit ? "  OVER" : "");
    return ratio <= limit;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    try {
        // The first start also makes the UNO runtime of this process; leave it out of the figures.
        layerStartQuit();
        // Starting from a huge value lets the first round's time replace it.
        double layerStart = 1e18, directStart = 1e18;
        for (int i = 0; i < rounds; ++i) {
            layerStart = std::min(layerStart, layerStartQuit());
            directStart = std::min(directStart, directStartQuit());
        }

        // Declared before app, so the folder is deleted only after app has been destroyed.
        QTemporaryDir folder;
        CalcApplication app;
        const QString file = makeTemplate(app, folder.path());
        const TextGrid texts = fillTexts();
        // Both fills run in the same office: the direct one takes the desktop of the layer's own
        // session, so neither pays for a start.
        const auto desktop = app.session()->desktop();
        layerFill(app, file, texts); // warm-up
        double layer = 1e18, direct = 1e18;
        for (int i = 0; i < rounds; ++i) {
            layer = std::min(layer, layerFill(app, file, texts));
            direct = std::min(direct, directFill(desktop, file, texts));
        }
        app.quit();

        std::printf("best of %d rounds\n", rounds);
        // Both reports are made before their results are combined, so the second figure is printed
        // even when the first is over.
        const bool started = report("LibreOffice start and quit", layerStart, directStart, 1.5);
        const bool filled = report("2,000 rows from a 10-row section", layer, direct, 1.5);
        return started && filled ? 0 : 1;
    } catch (const SpreadsheetError& e) {
        std::fprintf(stderr, "%s\n", e.what());
    } catch (const uno::Exception& e) {
        std::fprintf(stderr, "%s\n", fromOu(e.Message).toLocal8Bit().constData());
    }
    return 1;
}
