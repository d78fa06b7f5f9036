// Times the table export beside its bare baselines, on a grid of generated rows held in memory as
// a frame holds them:
//   - text: 200,000 rows written by the export beside a bare loop that reads the same display
//     texts, joins them with the separator, converts them to the code page and writes the file
//     (limit 1.5);
//   - workbook: 20,000 formatted rows written by the export beside the same UNO calls made
//     directly on the same office (limit 1.2). The office's start is left out of both.
// Prints both figures; exits with 1 when either is over its limit.
#include "bench/common/BenchCommon.h"
#include "foundation/files/RUtils.h"
#include "foundation/grid/GridState.h"
#include "foundation/tableexport/TTableExport.h"
#include "platform/spreadsheet/CalcApplication.h"
#include "platform/spreadsheet/CalcSession.h"
#include "platform/spreadsheet/CalcUnits.h"
#include "platform/spreadsheet/ExcelAutomation.h"
#include "platform/spreadsheet/UnoText.h"
#include "platform/text/Cp1251.h"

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
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>

using namespace css;

namespace {

constexpr int Columns = 6;
constexpr double TextLimit = 1.5;
constexpr double WorkbookLimit = 1.2;

void fillGrid(TGridState& grid, int rows)
{
    TGridFields fields;
    for (int c = 0; c < Columns; ++c) {
        TGridField f;
        InitGridField(f);
        f.Present = true;
        f.Caption = QStringLiteral("Колонка %1").arg(c + 1);
        f.Width = 60 + 10 * c;
        f.Alignment = TTableFieldAlignment(c % 3);
        f.FontDefault = c != 2;
        fields << f;
    }
    grid.SetFields(fields);
    grid.SetRecordCount(rows);
    for (int i = 0; i < rows; ++i) {
        TGridRecord& r = grid.RecordRef(i);
        r.ID = i + 1;
        r.Values.resize(Columns);
        r.Values.SetText(0, QString::number(10000000 + i));
        r.Values.SetText(1, QStringLiteral("Иванов%1").arg(i % 977));
        r.Values.SetText(2, QStringLiteral("Пётр"));
        r.Values.SetText(3, QStringLiteral("Отдел №%1").arg(i % 31));
        r.Values.SetText(4, QStringLiteral("12.03.20%1").arg(10 + i % 15));
        r.Values.SetText(5, i % 5 ? QStringLiteral("user%1").arg(i) : QString());
    }
}

// ---- text

double bareText(const TGridState& grid, const QString& file)
{
    QElapsedTimer t;
    t.start();
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return 0;
    const QByteArray separator(" | ");
    QByteArray buffer;
    for (int i = 0; i < grid.RecordCount(); ++i) {
        const TGridValues& values = grid.GetRecord(i).Values;
        for (int c = 0; c < values.size(); ++c) {
            if (c > 0)
                buffer += separator;
            buffer += vt::toCp1251(values.Text(c));
        }
        buffer += "\r\n";
        if (buffer.size() >= (1 << 16)) {
            out.write(buffer);
            buffer.clear();
        }
    }
    out.write(buffer);
    out.close();
    return t.nsecsElapsed() / 1e6;
}

double exportText(const TGridState& grid, const QString& file)
{
    QFile::remove(file);
    QElapsedTimer t;
    t.start();
    const TTableExportResult r = ExportTable(grid, {}, tetTextBar, file, true, {});
    const double ms = t.nsecsElapsed() / 1e6;
    if (!r.Written || r.Rows != grid.RecordCount())
        std::fprintf(stderr, "text export went wrong: %s\n", qPrintable(r.Error));
    return ms;
}

// ---- workbook

// The running office, handed to the export as if started for it; quitting is left to main.
class SharedOffice : public vt::SpreadsheetApp {
public:
    explicit SharedOffice(vt::CalcApplication& app) : m_app(app) { }
    QString version() override { return m_app.version(); }
    std::unique_ptr<vt::Workbook> addWorkbook(const QString& file) override { return m_app.addWorkbook(file); }
    void quit() override { }
    bool isRunning() const override { return m_app.isRunning(); }

private:
    vt::CalcApplication& m_app;
};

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

uno::Reference<beans::XPropertySet> rangeProps(
    const uno::Reference<sheet::XSpreadsheet>& sheet, int firstRow, int firstCol, int lastRow, int lastCol)
{
    return {sheet->getCellRangeByPosition(firstCol - 1, firstRow - 1, lastCol - 1, lastRow - 1), uno::UNO_QUERY_THROW};
}

void setFont(const uno::Reference<beans::XPropertySet>& p, const QString& name, float size, bool bold, bool italic,
    bool underline)
{
    p->setPropertyValue("CharFontName", uno::Any(vt::toOu(name)));
    p->setPropertyValue("CharHeight", uno::Any(size));
    p->setPropertyValue("CharWeight", uno::Any(bold ? awt::FontWeight::BOLD : awt::FontWeight::NORMAL));
    p->setPropertyValue("CharPosture", uno::Any(italic ? awt::FontSlant_ITALIC : awt::FontSlant_NONE));
    p->setPropertyValue("CharUnderline", uno::Any(underline ? awt::FontUnderline::SINGLE : awt::FontUnderline::NONE));
}

uno::Sequence<uno::Sequence<uno::Any>> block(const TGridState& grid, int from, int count)
{
    uno::Sequence<uno::Sequence<uno::Any>> data(count);
    auto* out = data.getArray();
    for (int r = 0; r < count; ++r) {
        const TGridValues& values = grid.GetRecord(from + r).Values;
        uno::Sequence<uno::Any> line(Columns + 1);
        auto* cells = line.getArray();
        cells[0] <<= vt::toOu(QString::number(from + r + 1) + u'.');
        for (int c = 0; c < Columns; ++c)
            cells[c + 1] <<= vt::toOu(values.Text(c));
        out[r] = line;
    }
    return data;
}

double directWorkbook(vt::CalcApplication& app, const TGridState& grid, const QString& file)
{
    QFile::remove(file);
    QElapsedTimer t;
    t.start();
    const int rows = grid.RecordCount(), lastRow = rows + 1, lastCol = Columns + 1;
    const auto desktop = app.session()->desktop();
    const uno::Reference<frame::XComponentLoader> loader(desktop, uno::UNO_QUERY_THROW);
    beans::PropertyValue hidden;
    hidden.Name = "Hidden";
    hidden.Value <<= true;
    const auto component = loader->loadComponentFromURL("private:factory/scalc", "_blank", 0, vt::sequenceOf({hidden}));
    uno::Reference<beans::XPropertySet>(component, uno::UNO_QUERY_THROW)
        ->setPropertyValue("IsUndoEnabled", uno::Any(false));
    const uno::Reference<sheet::XSpreadsheetDocument> doc(component, uno::UNO_QUERY_THROW);
    const uno::Reference<frame::XModel> model(component, uno::UNO_QUERY_THROW);
    const auto controller = model->getCurrentController();
    const auto sheet = uno::Reference<sheet::XSpreadsheetView>(controller, uno::UNO_QUERY_THROW)->getActiveSheet();

    const uno::Reference<view::XSelectionSupplier> selection(controller, uno::UNO_QUERY_THROW);
    // All cells selected first, as the export does.
    const auto whole = uno::Reference<sheet::XCellRangeAddressable>(sheet, uno::UNO_QUERY_THROW)->getRangeAddress();
    selection->select(uno::Any(sheet->getCellRangeByPosition(0, 0, whole.EndColumn, whole.EndRow)));
    const uno::Reference<util::XNumberFormatsSupplier> supplier(doc, uno::UNO_QUERY_THROW);
    const uno::Reference<util::XNumberFormatTypes> types(supplier->getNumberFormats(), uno::UNO_QUERY_THROW);
    const auto all = rangeProps(sheet, 1, 1, whole.EndRow + 1, whole.EndColumn + 1);
    all->setPropertyValue("IsTextWrapped", uno::Any(true));
    all->setPropertyValue(
        "NumberFormat", uno::Any(sal_Int32(types->getStandardFormat(util::NumberFormat::TEXT, lang::Locale()))));
    all->setPropertyValue("VertJustify", uno::Any(table::CellVertJustify2::CENTER));
    table::BorderLine2 line;
    line.LineStyle = table::BorderLineStyle::SOLID;
    line.LineWidth = line.OuterLineWidth = 26;
    table::TableBorder2 border;
    border.TopLine = border.BottomLine = border.LeftLine = border.RightLine = border.HorizontalLine =
        border.VerticalLine = line;
    border.IsTopLineValid = border.IsBottomLineValid = border.IsLeftLineValid = border.IsRightLineValid =
        border.IsHorizontalLineValid = border.IsVerticalLineValid = true;
    rangeProps(sheet, 1, 1, lastRow, lastCol)->setPropertyValue("TableBorder2", uno::Any(border));
    const auto columns = uno::Reference<table::XColumnRowRange>(sheet, uno::UNO_QUERY_THROW)->getColumns();
    // The widths the export gives: 5 characters, then each grid width in the standard font.
    for (int c = 0; c < lastCol; ++c)
        uno::Reference<beans::XPropertySet>(columns->getByIndex(c), uno::UNO_QUERY_THROW)
            ->setPropertyValue("Width",
                uno::Any(sal_Int32(vt::columnWidthToCalc(
                    c == 0 ? 5.0 : ExcelColumnWidth(grid.Fields()[c - 1].Width + 2, QStringLiteral("Arial"), 10)))));
    static const table::CellHoriJustify justify[] = {
        table::CellHoriJustify_LEFT, table::CellHoriJustify_RIGHT, table::CellHoriJustify_CENTER};
    for (int c = 0; c < Columns; ++c) {
        const auto p = rangeProps(sheet, 2, c + 2, lastRow, c + 2);
        setFont(p, c == 2 ? QStringLiteral("MS Sans Serif") : QStringLiteral("Tahoma"), 8, false, false, false);
        p->setPropertyValue("HoriJustify", uno::Any(justify[c % 3]));
    }
    const auto numbers = rangeProps(sheet, 2, 1, lastRow, 1);
    setFont(numbers, QStringLiteral("Tahoma"), 8, false, false, false);
    numbers->setPropertyValue("HoriJustify", uno::Any(table::CellHoriJustify_LEFT));
    const auto header = rangeProps(sheet, 1, 1, 1, lastCol);
    setFont(header, QStringLiteral("Tahoma"), 8, false, false, false);
    header->setPropertyValue("HoriJustify", uno::Any(table::CellHoriJustify_CENTER));
    header->setPropertyValue("CellBackColor", uno::Any(sal_Int32(vt::paletteColor(35))));
    header->setPropertyValue("IsCellBackgroundTransparent", uno::Any(false));

    uno::Sequence<uno::Sequence<uno::Any>> head(1);
    uno::Sequence<uno::Any> captions(lastCol);
    captions.getArray()[0] <<= vt::toOu(QStringLiteral("№ п/п"));
    for (int c = 0; c < Columns; ++c)
        captions.getArray()[c + 1] <<= vt::toOu(grid.Fields()[c].Caption);
    head.getArray()[0] = captions;
    uno::Reference<sheet::XCellRangeData>(sheet->getCellRangeByPosition(0, 0, Columns, 0), uno::UNO_QUERY_THROW)
        ->setDataArray(head);
    for (int from = 0; from < rows; from += 500) {
        const int count = qMin(500, rows - from);
        uno::Reference<sheet::XCellRangeData>(
            sheet->getCellRangeByPosition(0, from + 1, Columns, from + count), uno::UNO_QUERY_THROW)
            ->setDataArray(block(grid, from, count));
    }
    uno::Reference<beans::XPropertySet>(columns->getByIndex(0), uno::UNO_QUERY_THROW)
        ->setPropertyValue("OptimalWidth", uno::Any(true));
    const auto used = uno::Reference<table::XColumnRowRange>(
        sheet->getCellRangeByPosition(0, 0, Columns, lastRow - 1), uno::UNO_QUERY_THROW)
                          ->getRows();
    uno::Reference<beans::XPropertySet>(used, uno::UNO_QUERY_THROW)->setPropertyValue("OptimalHeight", uno::Any(true));
    selection->select(uno::Any(sheet->getCellRangeByPosition(0, 1, 0, 1)));
    uno::Reference<sheet::XViewFreezable>(controller, uno::UNO_QUERY_THROW)->freezeAtPosition(1, 1);
    selection->select(uno::Any(sheet->getCellRangeByPosition(0, 0, 0, 0)));
    beans::PropertyValue filter;
    filter.Name = "FilterName";
    filter.Value <<= vt::toOu(QStringLiteral("MS Excel 97"));
    uno::Reference<frame::XStorable>(component, uno::UNO_QUERY_THROW)
        ->storeAsURL(vt::toOu(QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)), vt::sequenceOf({filter}));
    uno::Reference<util::XCloseable>(component, uno::UNO_QUERY_THROW)->close(true);
    return t.nsecsElapsed() / 1e6;
}

bool report(const char* what, double ours, double bare, double limit)
{
    const double ratio = ours / bare;
    std::printf("%-34s export %9.1f ms   bare %9.1f ms   ratio %.3f (limit %.1f)%s\n", what, ours, bare, ratio, limit,
        ratio > limit ? "  OVER" : "");
    return ratio <= limit;
}

} // namespace

int main(int argc, char** argv)
{
    vt::bench::preferOffscreenPlatform();
    QApplication application(argc, argv);
    QTemporaryDir folder;
    bool ok = true;

    TGridState textGrid;
    fillGrid(textGrid, 200000);
    const QString textFile = folder.filePath(QStringLiteral("export.txt"));
    const QString bareFile = folder.filePath(QStringLiteral("bare.txt"));
    exportText(textGrid, textFile); // warm-up
    double ours = 1e18, bare = 1e18;
    for (int i = 0; i < 5; ++i) {
        ours = std::min(ours, exportText(textGrid, textFile));
        bare = std::min(bare, bareText(textGrid, bareFile));
    }
    ok = report("text, 200,000 rows", ours, bare, TextLimit) && ok;

    try {
        TGridState bookGrid;
        fillGrid(bookGrid, 20000);
        vt::CalcApplication app;
        vt::setSpreadsheetFactory([&app] { return std::make_unique<SharedOffice>(app); });
        const QString ourBook = folder.filePath(QStringLiteral("export.xls"));
        const QString bareBook = folder.filePath(QStringLiteral("bare.xls"));
        exportWorkbook(bookGrid, ourBook); // warm-up
        directWorkbook(app, bookGrid, bareBook);
        double oursBook = 1e18, bareTime = 1e18;
        for (int i = 0; i < 5; ++i) {
            oursBook = std::min(oursBook, exportWorkbook(bookGrid, ourBook));
            bareTime = std::min(bareTime, directWorkbook(app, bookGrid, bareBook));
        }
        vt::setSpreadsheetFactory({});
        app.quit();
        ok = report("workbook, 20,000 formatted rows", oursBook, bareTime, WorkbookLimit) && ok;
    } catch (const vt::SpreadsheetError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    } catch (const uno::Exception& e) {
        std::fprintf(stderr, "%s\n", vt::fromOu(e.Message).toLocal8Bit().constData());
        return 1;
    }
    return ok ? 0 : 1;
}
