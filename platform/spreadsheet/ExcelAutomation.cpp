#include "ExcelAutomation.h"
#include "CalcApplication.h"

int ExcelVersion = 0;

namespace {

std::unique_ptr<vt::SpreadsheetApp> application;
vt::SpreadsheetFactory factory;

} // namespace

void vt::setSpreadsheetFactory(SpreadsheetFactory f) { factory = std::move(f); }

vt::SpreadsheetApp& Excel()
{
    if (!application)
        throw vt::SpreadsheetError(QStringLiteral("The spreadsheet application has not been started"));
    return *application;
}

bool ExcelRunning() { return application && application->isRunning(); }

void StartExcel()
{
    QuitExcel();
    auto started = factory ? factory() : std::make_unique<vt::CalcApplication>();
    const QString version = started->version();
    bool ok = false;
    const int major = version.section(QLatin1Char('.'), 0, 0).toInt(&ok);
    if (!ok)
        throw vt::SpreadsheetError(
            QStringLiteral("The spreadsheet application reports no version number: \"%1\"").arg(version));
    application = std::move(started);
    ExcelVersion = major;
}

void QuitExcel()
{
    if (!application)
        return;
    try {
        application->quit();
    } catch (const vt::SpreadsheetError&) {
    }
    application.reset();
    ExcelVersion = 0;
}

bool SaveAndCloseWorkbook(vt::Workbook& Workbook, const QString& FileName)
{
    // Every application version saves the Excel 97-2003 format here, so the version makes no
    // difference to the call.
    const auto closeQuietly = [&Workbook] {
        try {
            Workbook.close();
        } catch (const vt::SpreadsheetError&) {
        }
    };
    if (FileName.trimmed().isEmpty()) {
        closeQuietly();
        return false;
    }
    try {
        Workbook.saveAs(FileName);
    } catch (const vt::SpreadsheetError&) {
        closeQuietly();
        return false;
    }
    // The file is written once the save returns: an office that dies while closing the
    // workbook (it does, now and then, on a busy machine) takes nothing from it.
    closeQuietly();
    return true;
}
