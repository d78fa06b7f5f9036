#pragma once

// The program's one spreadsheet application, started once per document run or table export,
// with the start, quit and save routines the document and export code call.

#include "Spreadsheet.h"

#include <functional>
#include <memory>

// Major version of the running application; 0 when none runs.
extern int ExcelVersion;

// The running application; throws SpreadsheetError when none has been started.
vt::SpreadsheetApp& Excel();
bool ExcelRunning();

// Starts the application (quitting one still running) and sets ExcelVersion.
void StartExcel();
// Quits the application when one runs; never throws.
void QuitExcel();
// Saves the workbook as an Excel 97-2003 workbook and closes it; a blank name or a failure
// closes it without saving and gives false.
bool SaveAndCloseWorkbook(vt::Workbook& Workbook, const QString& FileName);

namespace vt {
// What StartExcel starts; tests of the document code may put an in-memory spreadsheet here.
using SpreadsheetFactory = std::function<std::unique_ptr<SpreadsheetApp>()>;
void setSpreadsheetFactory(SpreadsheetFactory factory); // empty: LibreOffice Calc
} // namespace vt
