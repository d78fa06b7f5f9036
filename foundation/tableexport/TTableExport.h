#pragma once
// The table export: the rows a frame's grid shows, in its column order and with its display
// texts, written into a new workbook through the spreadsheet application or into a text file of
// right-aligned columns (Windows-1251, CR LF, no header, no quoting).
//
//   InstallTableExportHook();                       // at start-up: frames offer "Сохранить таблицу"
//   TableExportSettings.SaveDataTableFormat = ...;   // the settings dialog keeps these current
//
// The workbook format holds at most XlsMaxRows rows and XlsMaxColumns columns; a larger table is
// refused with a message before anything is asked or written, never cut. Files are written
// owner-only (they may hold passwords) under a name of their own beside the chosen one and put in
// its place once complete, so a file that was there stays until its replacement stands.
#include "foundation/griddata/GridTypes.h"
#include "foundation/views/ViewTypes.h"

#include <QString>
#include <QVector>

#include <functional>

class TGridState;
class TRFrameEditTable;

struct TTableExportSettings {
    bool SaveDataTableFormat = true;
    bool ViewFileAfterUnload = true;
    // How a made file is opened; empty: the desktop's handler of its type.
    std::function<void(const QString& fileName)> OpenFile;
    // Where the save dialog starts until the user has saved a table: the export folder.
    QString ExportFolder;
};
extern TTableExportSettings TableExportSettings;

// The file types of the save dialog, in its order.
enum TTableExportType : quint8 { tetExcel = 1, tetTextSpace = 2, tetTextBar = 3, tetTextSemicolon = 4 };

// The save dialog's filters, one per type.
QStringList TableExportFilters();
// The name with the extension of the type in place of its own.
QString TableExportFileName(const QString& chosen, int type);
// The separator between two values of a text line.
QString TableExportSeparator(int type);
// The widest display text of each column over all rows, in characters.
QVector<int> TableExportWidths(const TGridState& grid);
// Why the grid cannot be written as the type (main text "$$" detail); empty when it can.
QString TableExportSizeError(const TGridState& grid, int type);

// Progress of a run: percent and what is being done; Stopped is asked after each row.
struct TTableExportProgress {
    std::function<void(const QString& info, double percent)> Progress;
    std::function<bool()> Stopped;
};

struct TTableExportResult {
    bool Written = false; // the file is there, complete up to the last written row
    bool Stopped = false;
    int Rows = 0; // rows written
    QString Error; // why no file was made (main text "$$" detail)
};

// Writes the grid into fileName; a file already there is replaced only by a complete new one, and
// on any failure it stays as it was. The spreadsheet application is quit in every case.
TTableExportResult ExportTable(const TGridState& grid, const TTableViewFont& viewFont, int type,
    const QString& fileName, bool format, const TTableExportProgress& progress);

// The frame's "Сохранить таблицу": the checks, the save dialog, the replace question, the run in
// the progress window and the opening of the file; the frame is disabled meanwhile.
void ExportFrameTable(TRFrameEditTable& frame);

// Puts ExportFrameTable behind every frame's export action.
void InstallTableExportHook();
