// The two writers of the table export: the text file and the workbook.
#include "foundation/tableexport/TTableExport.h"

#include "foundation/files/RUtils.h"
#include "foundation/grid/GridState.h"
#include "foundation/message/RMessage.h"
#include "platform/spreadsheet/ExcelAutomation.h"
#include "platform/spreadsheet/Spreadsheet.h"
#include "platform/text/Cp1251.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

const QString UnloadText = QStringLiteral("Выгрузка табличных данных");
// The workbook's standard font, in which its column widths are counted.
const QString StandardFontName = QStringLiteral("Arial");
constexpr double StandardFontSize = 10;
// Rows handed to the spreadsheet in one call.
constexpr int ExcelBlockRows = 500;

// Calls the run's progress with the percent of rows done; the event loop runs at most every
// 50 ms, so a long table is not slowed down by thousands of repaints.
class TRowProgress {
public:
    TRowProgress(const TTableExportProgress& p, int rows) : m_p(p), m_rows(rows) { m_clock.start(); }
    // False once the run is to stop.
    bool Row(int done)
    {
        if (m_clock.elapsed() >= 50 || done == 0) {
            m_clock.restart();
            if (m_p.Progress)
                m_p.Progress(UnloadText, std::round(100.0 * done / qMax(1, m_rows)));
        }
        return !(m_p.Stopped && m_p.Stopped());
    }

private:
    const TTableExportProgress& m_p;
    int m_rows;
    QElapsedTimer m_clock;
};

QString cellText(const TGridRecord& record, int col) { return record.Values.Text(col); }

vt::CellFont cellFont(const QString& name, int size, bool bold, bool italic, bool underline)
{
    vt::CellFont f;
    f.name = name;
    f.size = size;
    f.bold = bold;
    f.italic = italic;
    f.underline = underline;
    return f;
}

vt::HorizontalAlignment horizontal(TTableFieldAlignment a)
{
    switch (a) {
    case taLeftJustify:
        return vt::HorizontalAlignment::Left;
    case taRightJustify:
        return vt::HorizontalAlignment::Right;
    default:
        return vt::HorizontalAlignment::Center;
    }
}

// The name a file is written under until it is complete: hidden, beside the chosen one, so that
// putting it in place is one rename within the folder.
QString partFileName(const QString& fileName)
{
    const QFileInfo target(fileName);
    return target.dir().filePath(QLatin1Char('.') + target.fileName() + QStringLiteral(".part"));
}

QString writeError(const QString& fileName, const QString& reason)
{
    return QStringLiteral("Ошибка записи файла ") + QDir::toNativeSeparators(fileName) + MsgDetailSeparator + reason;
}

// The complete part takes the chosen name, a file there being replaced in the same step; empty, or
// the error when it cannot (the part is removed then).
QString putInPlace(const QString& part, const QString& fileName)
{
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(fileName).constData()) == 0)
        return {};
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    QFile::remove(part);
    return writeError(fileName, reason);
}

// A full disk takes part of a block without an error: only the count written tells.
bool writeWhole(QFile& file, const QByteArray& block) { return file.write(block) == block.size(); }

void writeText(const TGridState& grid, int type, const QString& fileName, const TTableExportProgress& progress,
    TTableExportResult& result)
{
    const QVector<int> widths = TableExportWidths(grid);
    const QByteArray separator = vt::toCp1251(TableExportSeparator(type));
    // A failed run leaves the chosen name as it was, and no half-written file passes for a result.
    const QString part = partFileName(fileName);
    QFile::remove(part);
    QFile file(part);
    // The rows may hold passwords: readable by the owner only from the file's first moment.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        result.Error = QStringLiteral("Ошибка создания файла ") + QDir::toNativeSeparators(fileName)
            + MsgDetailSeparator + file.errorString();
        return;
    }
    const int rows = grid.RecordCount();
    const int cols = grid.FieldCount();
    TRowProgress rowProgress(progress, rows);
    QByteArray buffer;
    buffer.reserve((1 << 16) + 4096);
    bool whole = true;
    for (int i = 0; i < rows; ++i) {
        if (!rowProgress.Row(i)) {
            result.Stopped = true;
            break;
        }
        const TGridRecord& record = grid.GetRecord(i);
        for (int c = 0; c < cols; ++c) {
            if (c > 0)
                buffer += separator;
            const QString text = cellText(record, c);
            buffer.append(qsizetype(widths[c] + 1 - text.size()), ' ');
            // Straight into the buffer: no byte array of its own per cell.
            for (QChar ch : text)
                buffer.append(vt::toCp1251Char(ch));
        }
        buffer += "\r\n";
        if (buffer.size() >= (1 << 16)) {
            whole = writeWhole(file, buffer);
            if (!whole)
                break;
            buffer.clear();
        }
        ++result.Rows;
    }
    whole = whole && writeWhole(file, buffer);
    const QString shortReason =
        file.error() != QFileDevice::NoError ? file.errorString() : QString::fromLocal8Bit(std::strerror(ENOSPC));
    file.close();
    if (!whole || file.error() != QFileDevice::NoError) {
        result.Error = writeError(fileName, whole ? file.errorString() : shortReason);
        QFile::remove(part);
    } else {
        result.Error = putInPlace(part, fileName);
    }
    result.Written = result.Error.isEmpty();
    if (!result.Written)
        result.Rows = 0;
}

void formatWorkbook(vt::Sheet& sheet, const TGridState& grid, const TTableViewFont& viewFont, int lastRow, int lastCol,
    bool format, const TTableExportProgress& progress)
{
    if (format && progress.Progress)
        progress.Progress(QStringLiteral("Форматирование документа"), 0);
    vt::CellFormat all;
    if (format)
        all.wrapText = true;
    all.textFormat = true;
    all.vertical = vt::VerticalAlignment::Center;
    sheet.setFormat(sheet.wholeSheet(), all);
    sheet.setThinBorders({1, 1, lastRow, lastCol}, lastCol > 1 && lastRow > 1);
    if (!format)
        return;
    const vt::CellFont view =
        cellFont(viewFont.Name, viewFont.Size, viewFont.Bold, viewFont.Italic, viewFont.Underline);
    sheet.setColumnWidth(1, 5);
    for (int c = 0; c < grid.FieldCount(); ++c) {
        const TGridField& f = grid.Fields()[c];
        sheet.setColumnWidth(c + 2, ExcelColumnWidth(f.Width + 2, StandardFontName, StandardFontSize));
        if (lastRow < 2)
            continue;
        vt::CellFormat data;
        data.font = f.FontDefault ? view
                                  : cellFont(f.FontName, f.FontSize, f.FontStyle & gfsBold, f.FontStyle & gfsItalic,
                                      f.FontStyle & gfsUnderline);
        data.horizontal = horizontal(f.Alignment);
        sheet.setFormat({2, c + 2, lastRow, c + 2}, data);
    }
    if (lastRow >= 2) {
        vt::CellFormat number;
        number.font = view;
        number.horizontal = vt::HorizontalAlignment::Left;
        sheet.setFormat({2, 1, lastRow, 1}, number);
    }
    vt::CellFormat header;
    header.font = view;
    header.horizontal = vt::HorizontalAlignment::Center;
    header.fillColorIndex = 35;
    sheet.setFormat({1, 1, 1, lastCol}, header);
}

void writeExcel(const TGridState& grid, const TTableViewFont& viewFont, const QString& fileName, bool format,
    const TTableExportProgress& progress, TTableExportResult& result)
{
    const int rows = grid.RecordCount();
    const int cols = grid.FieldCount();
    const int lastRow = rows + 1, lastCol = cols + 1;
    StartExcel();
    std::unique_ptr<vt::Workbook> book = Excel().addWorkbook();
    vt::Sheet& sheet = book->activeSheet();
    // Wrapped cells would make the office fit each block's rows as it is written, only to fit
    // them all once more at the end: they are fitted once, at the end.
    if (format)
        book->setRowFitting(false);
    book->select(sheet.wholeSheet());
    formatWorkbook(sheet, grid, viewFont, lastRow, lastCol, format, progress);

    QStringList header{QStringLiteral("№ п/п")};
    for (const TGridField& f : grid.Fields())
        header << f.Caption;
    sheet.setTexts(1, 1, {header});

    TRowProgress rowProgress(progress, rows);
    vt::TextGrid block;
    block.reserve(ExcelBlockRows);
    int blockRow = 2;
    const auto flush = [&] {
        if (!block.isEmpty())
            sheet.setTexts(blockRow, 1, block);
        blockRow += int(block.size());
        block.clear();
    };
    for (int i = 0; i < rows; ++i) {
        if (!rowProgress.Row(i)) {
            result.Stopped = true;
            break;
        }
        const TGridRecord& record = grid.GetRecord(i);
        QStringList line;
        line.reserve(lastCol);
        line << QString::number(i + 1) + u'.';
        for (int c = 0; c < cols; ++c)
            line << cellText(record, c);
        block << line;
        ++result.Rows;
        if (block.size() == ExcelBlockRows)
            flush();
    }
    flush();
    const int usedRows = result.Rows + 1;
    if (format) {
        book->setRowFitting(true);
        sheet.autoFitColumns(1, 1);
        sheet.autoFitRows(1, usedRows);
        book->select({2, 1, 2, 1});
        book->freezePanes(2, 2);
    } else {
        sheet.autoFitColumns(1, lastCol);
    }
    book->select({1, 1, 1, 1});
    // The office writes files readable by their owner only; the part takes the chosen name once
    // the workbook is saved and closed.
    const QString part = partFileName(fileName);
    QFile::remove(part);
    book->saveAs(part);
    book->close();
    result.Error = putInPlace(part, fileName);
    result.Written = result.Error.isEmpty();
    if (!result.Written)
        result.Rows = 0;
}

} // namespace

QString TableExportSizeError(const TGridState& grid, int type)
{
    // Cutting would lose rows without a word: a table the format cannot hold is refused.
    if (type != tetExcel || (grid.RecordCount() + 1 <= vt::XlsMaxRows && grid.FieldCount() + 1 <= vt::XlsMaxColumns))
        return {};
    return QStringLiteral("Таблица не помещается в файл формата Excel") + MsgDetailSeparator
        + QStringLiteral("Файл формата Excel вмещает не более %1 строк и %2 столбцов таблицы, а в таблице "
                         "%3 строк и %4 столбцов. Сохраните таблицу в текстовый файл или сократите её "
                         "фильтром.")
              .arg(vt::XlsMaxRows - 1)
              .arg(vt::XlsMaxColumns - 1)
              .arg(grid.RecordCount())
              .arg(grid.FieldCount());
}

TTableExportResult ExportTable(const TGridState& grid, const TTableViewFont& viewFont, int type,
    const QString& fileName, bool format, const TTableExportProgress& progress)
{
    TTableExportResult result;
    result.Error = TableExportSizeError(grid, type);
    if (!result.Error.isEmpty())
        return result;
    if (type == tetExcel) {
        try {
            writeExcel(grid, viewFont, fileName, format, progress, result);
        } catch (const vt::SpreadsheetError& e) {
            result = {};
            result.Error = QStringLiteral("Ошибка сохранения таблицы в файл Excel") + MsgDetailSeparator + e.text()
                + QStringLiteral("\rФайл не создан.");
        }
        QuitExcel();
        if (!result.Written)
            QFile::remove(partFileName(fileName));
        return result;
    }
    writeText(grid, type, fileName, progress, result);
    return result;
}
