#pragma once

// The spreadsheet the program drives to make workbooks: a running application, its workbooks
// and the active sheet of each. Rows and columns count from 1, as in Excel's object model.

#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <optional>
#include <stdexcept>

namespace vt {

class SpreadsheetError : public std::runtime_error {
public:
    explicit SpreadsheetError(const QString& message) : std::runtime_error(message.toStdString()) { }
    QString text() const { return QString::fromStdString(what()); }
};

struct CellRange {
    int firstRow = 1;
    int firstCol = 1;
    int lastRow = 1;
    int lastCol = 1;
    int rowCount() const { return lastRow - firstRow + 1; }
    int colCount() const { return lastCol - firstCol + 1; }
    bool operator==(const CellRange&) const = default;
};

// Rows of cell texts.
using TextGrid = QVector<QStringList>;

enum class HorizontalAlignment { General, Left, Center, Right };
enum class VerticalAlignment { Top, Center, Bottom };

struct CellFont {
    QString name;
    double size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const CellFont&) const = default;
};

// Format of a range; unset members are left as they are.
struct CellFormat {
    std::optional<bool> textFormat; // number format "@": contents are shown as typed
    std::optional<bool> wrapText;
    std::optional<HorizontalAlignment> horizontal;
    std::optional<VerticalAlignment> vertical;
    std::optional<CellFont> font;
    std::optional<int> fillColorIndex; // Excel's default palette, 1..56
};

struct CellBorders {
    bool top = false;
    bool bottom = false;
    bool left = false;
    bool right = false;
};

// What an Excel 97-2003 (.xls) file holds. Writing or saving content beyond it is a
// SpreadsheetError, since the format would drop it without a word.
inline constexpr int XlsMaxRows = 65536;
inline constexpr int XlsMaxColumns = 256;
// A page header or footer is stored as one text of its three parts with their codes
// ("&L" left "&C" centre "&R" right, empty parts left out), page fields included.
inline constexpr int XlsMaxPageText = 255;

inline QString XlsPageText(const QString& left, const QString& center, const QString& right)
{
    QString text;
    if (!left.isEmpty())
        text += QStringLiteral("&L") + left;
    if (!center.isEmpty())
        text += QStringLiteral("&C") + center;
    if (!right.isEmpty())
        text += QStringLiteral("&R") + right;
    return text;
}

// A file is saved first into the hidden part folder beside it (".part/name.xls"), where the office
// also keeps its own temporary and lock files, and gets its place once what it stands for is
// committed; what a killed program left in a part folder is swept by the next run.
inline const QString PartFolderName = QStringLiteral(".part");

inline QString partFileName(const QString& fileName)
{
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    return fileName.left(slash + 1) + PartFolderName + QLatin1Char('/') + fileName.mid(slash + 1);
}

// The name a file of a part folder is to have; empty for any other name.
inline QString partFileTarget(const QString& partName)
{
    const qsizetype slash = partName.lastIndexOf(QLatin1Char('/'));
    const qsizetype folderSlash = slash > 0 ? partName.lastIndexOf(QLatin1Char('/'), slash - 1) : -1;
    if (slash < 0 || partName.mid(folderSlash + 1, slash - folderSlash - 1) != PartFolderName)
        return {};
    return partName.left(folderSlash + 1) + partName.mid(slash + 1);
}

// The six texts of the page setup, in Excel's order. Page fields appear as Excel's codes:
// "&P" page, "&N" pages, "&D" date, "&T" time, "&A" sheet, "&F" file; "&&" is a literal "&".
enum class PageText { LeftHeader, CenterHeader, RightHeader, LeftFooter, CenterFooter, RightFooter };

class Sheet {
public:
    virtual ~Sheet() = default;

    // Every cell of the sheet (Excel's Cells).
    virtual CellRange wholeSheet() = 0;
    virtual QString cellText(int row, int col) = 0;
    virtual TextGrid texts(const CellRange& range) = 0;
    // Texts are stored as text: "0012" or "=1+2" are never read as numbers or formulas.
    // Writes and copies that reach past XlsMaxRows or XlsMaxColumns are refused.
    virtual void setCellText(int row, int col, const QString& text) = 0;
    virtual void setTexts(int row, int col, const TextGrid& rows) = 0;
    virtual void clearContents(const CellRange& range) = 0;

    virtual void deleteRows(int first, int count) = 0;
    virtual void deleteColumns(int first, int count) = 0;
    // Whole rows with texts, formats, merges and heights, times copies one after another: pasted
    // over rows from destRow on, or inserted at atRow with the rows below moving down.
    virtual void copyRows(int first, int count, int destRow, int times) = 0;
    virtual void insertCopiedRows(int first, int count, int atRow, int times) = 0;
    virtual void copyRange(const CellRange& source, int destRow, int destCol) = 0;

    // Column widths in Excel's character units, row heights in points.
    virtual double columnWidth(int col) = 0;
    virtual void setColumnWidth(int col, double width) = 0;
    virtual double rowHeight(int row) = 0;
    virtual void setRowHeight(int row, double points) = 0;
    virtual void autoFitColumns(int first, int last) = 0;
    virtual void autoFitRows(int first, int last) = 0;
    // The heights in points the texts need, each wrapped alone in a cell of width characters in
    // the font of the cell at (row, col). The office fits rows only to cells that are not merged:
    // a merged cell's text is measured this way and its row given the height.
    virtual QVector<double> wrappedTextHeights(const QStringList& texts, double width, int row, int col) = 0;

    virtual void setFormat(const CellRange& range, const CellFormat& format) = 0;
    virtual CellFormat format(int row, int col) = 0;
    // Thin lines around the range, and between its cells when inside is set.
    virtual void setThinBorders(const CellRange& range, bool inside) = 0;
    virtual CellBorders borders(int row, int col) = 0;
    virtual void merge(const CellRange& range) = 0;
    // The merged area a cell belongs to; the cell alone when it is not merged.
    virtual CellRange mergeArea(int row, int col) = 0;

    virtual QString pageText(PageText which) = 0;
    // A header or footer longer than XlsMaxPageText with its other parts is refused.
    virtual void setPageText(PageText which, const QString& text) = 0;
    virtual std::optional<CellRange> printArea() = 0;
    virtual void setPrintArea(const CellRange& range) = 0;
    // Rows and columns that begin a new printed page, from the sheet's own pagination.
    virtual QVector<int> rowPageBreaks() = 0;
    virtual QVector<int> columnPageBreaks() = 0;
    // The break before fromRow comes to stand before toRow (a manual break).
    virtual void moveRowPageBreak(int fromRow, int toRow) = 0;
    // Drags the column break with this 1-based index off to the right: a manual break goes,
    // automatic ones give way to printing the sheet one page wide.
    virtual void dragOffColumnPageBreak(int index) = 0;
};

class Workbook {
public:
    virtual ~Workbook() = default; // closes the workbook without saving when still open

    virtual Sheet& activeSheet() = 0;
    // Saves in the Excel 97-2003 format (".xls"), whatever the extension says. Content beyond
    // the format's limits and a folder that does not exist are errors; nothing is written then.
    virtual void saveAs(const QString& fileName) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // The workbook's window.
    virtual void setPageBreakView(bool on) = 0;
    virtual bool pageBreakView() = 0;
    virtual void setZoom(int percent) = 0;
    virtual int zoom() = 0;
    // Rows above row and columns left of col stay in view.
    virtual void freezePanes(int row, int col) = 0;
    // On (as a workbook starts): rows of fitting height follow what is written into them. Off:
    // they keep their heights, and autoFitRows does nothing, until it is on again; a run that
    // writes many rows and fits them at the end saves fitting each block of them on the way.
    virtual void setRowFitting(bool on) = 0;
    virtual void select(const CellRange& range) = 0;
};

class SpreadsheetApp {
public:
    virtual ~SpreadsheetApp() = default; // quits when still running

    virtual QString version() = 0;
    // A new workbook; from a template file when one is given (opened hidden, macros off).
    virtual std::unique_ptr<Workbook> addWorkbook(const QString& templateFile = {}) = 0;
    virtual void quit() = 0;
    virtual bool isRunning() const = 0;
};

} // namespace vt
