/*
 * Keeps one-sheet workbooks as maps in memory behind the Workbook and Sheet interfaces, so
 * spreadsheet work can run and be inspected without an office program. addWorkbook copies a
 * template's data into a MemoryWorkbook, its MemorySheet edits that copy by reference, and saveAs
 * puts a snapshot into the shared store while the disk gets only an empty file. The store also
 * carries the switches that make a save or close fail, and the count of open workbooks. Rows and
 * columns count from 1.
 */
#include "MemorySpreadsheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vt::test {

QString MemorySheetData::text(int row, int col) const
{
    const auto it = cells.find({row, col});
    return it == cells.end() ? QString() : it->second;
}

void MemorySheetData::setText(int row, int col, const QString& text)
{
    // An empty text removes the entry instead of storing it, so blanked cells don't stretch
    // lastRow and lastCol.
    if (text.isEmpty())
        cells.erase({row, col});
    else
        cells[{row, col}] = text;
}

int MemorySheetData::lastRow() const
{
    // Stays 0 for a sheet without cells, which makes grid() return no rows.
    int n = 0;
    for (const auto& [pos, t] : cells)
        n = qMax(n, pos.first);
    return n;
}

int MemorySheetData::lastCol() const
{
    // The map is ordered by row first, so the widest column can be anywhere and all cells are
    // looked at.
    int n = 0;
    for (const auto& [pos, t] : cells)
        n = qMax(n, pos.second);
    return n;
}

TextGrid MemorySheetData::grid() const
{
    // The result is a full rectangle with gaps as empty strings, and its indexes start at 0: cell
    // (2, 3) is g[1][2].
    TextGrid g;
    for (int r = 1; r <= lastRow(); ++r) {
        QStringList row;
        for (int c = 1; c <= lastCol(); ++c)
            row.append(text(r, c));
        g.append(row);
    }
    return g;
}

namespace {

// These limits bound wholeSheet, and maxCols also the clearing in copyRows; writing a cell doesn't
// check them.
constexpr int maxRows = 65536;
constexpr int maxCols = 256;

// Owns nothing: it works on the data of its MemoryWorkbook and must not outlive it. Texts, sizes,
// page texts, print area and row breaks are kept, while formats, borders, merges and fitting are
// accepted and dropped.
class MemorySheet : public Sheet {
public:
    explicit MemorySheet(MemorySheetData& d) : d(d) { }

    CellRange wholeSheet() override { return {1, 1, maxRows, maxCols}; }
    QString cellText(int row, int col) override { return d.text(row, col); }
    TextGrid texts(const CellRange& r) override
    {
        // Makes a string for each cell of the range, filled or not, so asking for wholeSheet() is
        // costly.
        TextGrid g;
        for (int row = r.firstRow; row <= r.lastRow; ++row) {
            QStringList line;
            for (int col = r.firstCol; col <= r.lastCol; ++col)
                line.append(d.text(row, col));
            g.append(line);
        }
        return g;
    }
    void setCellText(int row, int col, const QString& text) override { d.setText(row, col, text); }
    void setTexts(int row, int col, const TextGrid& rows) override
    {
        // Rows may differ in length; cells past the end of a short row keep their text, but an
        // empty string inside a row erases its cell.
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                d.setText(row + r, col + c, rows[r][c]);
    }
    void clearContents(const CellRange& r) override
    {
        // Walks the stored cells, not the range, so clearing a huge range costs no more than the
        // sheet holds. erase returns the next iterator, as the erased one is no longer valid.
        for (auto it = d.cells.begin(); it != d.cells.end();) {
            const auto [row, col] = it->first;
            if (row >= r.firstRow && row <= r.lastRow && col >= r.firstCol && col <= r.lastCol)
                it = d.cells.erase(it);
            else
                ++it;
        }
    }
    void deleteRows(int first, int count) override { shiftRows(first, -count); }
    void deleteColumns(int first, int count) override
    {
        // Collected in a new map so that moved cells can't collide with ones still waiting. With
        // first 3 and count 2, columns 3 and 4 go, 5 becomes 3 and 2 stays.
        std::map<std::pair<int, int>, QString> moved;
        for (const auto& [pos, t] : d.cells) {
            if (pos.second >= first && pos.second < first + count)
                continue;
            moved[{pos.first, pos.second >= first + count ? pos.second - count : pos.second}] = t;
        }
        d.cells = moved;
        std::map<int, double> widths;
        for (const auto& [c, w] : d.widths)
            if (c < first || c >= first + count)
                widths[c >= first + count ? c - count : c] = w;
        d.widths = widths;
    }
    void copyRows(int first, int count, int destRow, int times) override
    {
        // Copied out before the clearing, so the target may overlap the source. Clearing is needed
        // because place writes filled cells only and old text would show through the gaps. Two
        // rows copied three times to row 10 clear 10 to 15 and land at 10, 12 and 14.
        const auto rows = rowBlock(first, count);
        clearContents({destRow, 1, destRow + count * times - 1, maxCols});
        for (int copy = 0; copy < times; ++copy)
            place(rows, destRow + copy * count);
    }
    void insertCopiedRows(int first, int count, int atRow, int times) override
    {
        // Must be read before the shift, which may move the source rows themselves. The shift
        // leaves the new rows empty, so nothing has to be cleared.
        const auto rows = rowBlock(first, count);
        shiftRows(atRow, count * times);
        for (int copy = 0; copy < times; ++copy)
            place(rows, atRow + copy * count);
        // Inserting at the last row of the area still extends it, inserting just below does not:
        // with an area ending at row 20, two rows three times at 20 make it end at 26, at 21 it
        // stays.
        if (d.printArea && atRow <= d.printArea->lastRow)
            d.printArea->lastRow += count * times;
    }
    void copyRange(const CellRange& s, int destRow, int destCol) override
    {
        // The whole source is read first, so the ranges may overlap. Unlike place, setTexts also
        // carries the blanks over.
        const TextGrid g = texts(s);
        setTexts(destRow, destCol, g);
    }
    double columnWidth(int col) override
    {
        const auto it = d.widths.find(col);
        return it == d.widths.end() ? 8.43 : it->second;
    }
    void setColumnWidth(int col, double width) override { d.widths[col] = width; }
    double rowHeight(int row) override
    {
        const auto it = d.heights.find(row);
        return it == d.heights.end() ? 12.75 : it->second;
    }
    void setRowHeight(int row, double points) override { d.heights[row] = points; }
    void autoFitColumns(int, int) override { }
    void autoFitRows(int, int) override { }
    // A line of 12.75 points per width's worth of characters.
    QVector<double> wrappedTextHeights(const QStringList& texts, double width, int, int) override
    {
        // The width is cut to a whole number and the division rounds up, with one line as the
        // minimum. Width 10.7 counts as 10, so 25 characters give 34 / 10 = 3 lines, 38.25 points;
        // an empty text gives 12.75.
        QVector<double> heights;
        for (const QString& text : texts)
            heights.append(12.75
                * std::max<qsizetype>(
                    1, (text.size() + qsizetype(width) - 1) / std::max<qsizetype>(1, qsizetype(width))));
        return heights;
    }
    void setFormat(const CellRange&, const CellFormat&) override { }
    CellFormat format(int, int) override { return {}; }
    void setThinBorders(const CellRange&, bool) override { }
    CellBorders borders(int, int) override { return {}; }
    void merge(const CellRange&) override { }
    CellRange mergeArea(int row, int col) override { return {row, col, row, col}; }
    QString pageText(PageText which) override { return d.pageTexts.value(int(which)); }
    void setPageText(PageText which, const QString& text) override { d.pageTexts[int(which)] = text; }
    std::optional<CellRange> printArea() override { return d.printArea; }
    void setPrintArea(const CellRange& range) override { d.printArea = range; }
    QVector<int> rowPageBreaks() override
    {
        // Manual breaks stand; automatic ones fall every pageRows rows after the last break.
        QVector<int> breaks;
        // Without a page length there are no automatic breaks, and the manual ones come back in
        // their stored order, unsorted.
        if (d.pageRows <= 0)
            return d.manualRowBreaks;
        const int last = d.printArea ? d.printArea->lastRow : d.lastRow();
        int pageStart = 1;
        QVector<int> manual = d.manualRowBreaks;
        std::sort(manual.begin(), manual.end());
        int m = 0;
        while (true) {
            // A break is the first row of a new page. With pageRows 10, last row 35 and a manual
            // break at 15, the result is 11, 15, 25, 35: the page begun at 11 would run to 21, but
            // 15 cuts it short and counting restarts there.
            int next = pageStart + d.pageRows;
            // Drops manual breaks already used or at row 1. What remains lies beyond pageStart, so
            // each pass moves forward and the loop ends.
            while (m < manual.size() && manual[m] <= pageStart)
                ++m;
            if (m < manual.size() && manual[m] <= next)
                next = manual[m];
            if (next > last)
                break;
            breaks.append(next);
            pageStart = next;
        }
        return breaks;
    }
    QVector<int> columnPageBreaks() override { return {}; }
    void moveRowPageBreak(int fromRow, int toRow) override
    {
        // An automatic break isn't in this list, so moving one removes nothing and just adds a
        // manual break at toRow.
        d.manualRowBreaks.removeAll(fromRow);
        if (!d.manualRowBreaks.contains(toRow))
            d.manualRowBreaks.append(toRow);
    }
    void dragOffColumnPageBreak(int) override { }

private:
    std::map<int, std::map<int, QString>> rowBlock(int first, int count) const
    {
        // Keyed by offset from first, starting at 0, so that place can put the block at any row.
        // Rows without text get no entry.
        std::map<int, std::map<int, QString>> rows;
        for (const auto& [pos, t] : d.cells)
            if (pos.first >= first && pos.first < first + count)
                rows[pos.first - first][pos.second] = t;
        return rows;
    }
    void place(const std::map<int, std::map<int, QString>>& rows, int at)
    {
        for (const auto& [i, cells] : rows)
            for (const auto& [c, t] : cells)
                d.setText(at + i, c, t);
    }
    // Rows from first on move by delta (a negative delta deletes -delta rows at first).
    void shiftRows(int first, int delta)
    {
        // With first 5 and delta -2, rows 5 and 6 are dropped, 7 becomes 5 and 4 stays. Heights
        // follow the same rule below, so they stay with their rows.
        std::map<std::pair<int, int>, QString> moved;
        for (const auto& [pos, t] : d.cells) {
            if (pos.first < first)
                moved[pos] = t;
            else if (delta > 0 || pos.first >= first - delta)
                moved[{pos.first + delta, pos.second}] = t;
        }
        d.cells = moved;
        std::map<int, double> heights;
        for (const auto& [r, h] : d.heights)
            if (r < first)
                heights[r] = h;
            else if (delta > 0 || r >= first - delta)
                heights[r + delta] = h;
        d.heights = heights;
    }

    MemorySheetData& d;
};

class MemoryWorkbook : public Workbook {
public:
    MemoryWorkbook(MemorySheetData data, std::shared_ptr<MemorySpreadsheet::Store> store)
        : m_data(std::move(data)), m_sheet(m_data), m_store(std::move(store))
    {
        // Paired with the decrement in close(), which runs once per workbook.
        ++m_store->workbooksOpen;
    }
    ~MemoryWorkbook() override
    {
        // close() can throw when failCloseText matches, and an exception leaving a destructor
        // would end the process.
        try {
            close();
        } catch (const SpreadsheetError&) {
        }
    }
    Sheet& activeSheet() override { return m_sheet; }
    void saveAs(const QString& fileName) override
    {
        // The isEmpty test is needed because contains() is true for an empty text and would fail
        // every save.
        if (!m_store->failSaveText.isEmpty() && fileName.contains(m_store->failSaveText))
            throw SpreadsheetError(QStringLiteral("Не удалось сохранить файл: ") + fileName);
        if (!m_store->dieOnSaveText.isEmpty() && fileName.contains(m_store->dieOnSaveText)) {
            // Works once: the switch clears itself, and dead stays set until addWorkbook is called
            // again.
            m_store->dieOnSaveText.clear();
            m_store->dead = true;
            throw SpreadsheetError(QStringLiteral("LibreOffice ended unexpectedly (save the workbook)"));
        }
        const QFileInfo info(fileName);
        if (!info.dir().exists())
            throw SpreadsheetError(QStringLiteral("Нет папки: ") + info.path());
        // Opening creates or empties the file, so its presence on disk can be tested, but no
        // content is written.
        QFile f(fileName);
        if (!f.open(QIODevice::WriteOnly))
            throw SpreadsheetError(QStringLiteral("Не удалось записать файл: ") + fileName);
        // A file of a part folder is kept under the name it is to get; whether it gets it the disk tells.
        const QString target = partFileTarget(fileName);
        // Stores a copy, so edits after the save don't reach it; a later save under the same path
        // replaces it.
        m_store->saved[QFileInfo(target.isEmpty() ? fileName : target).absoluteFilePath()] = m_data;
        m_savedAs = fileName;
        if (m_store->afterSave)
            m_store->afterSave(fileName);
    }
    void close() override
    {
        if (m_open) {
            // State and count change before the throw, so a failed close still counts as closed
            // and a second call does nothing.
            m_open = false;
            --m_store->workbooksOpen;
            if (!m_store->failCloseText.isEmpty() && m_savedAs.contains(m_store->failCloseText))
                throw SpreadsheetError(QStringLiteral("LibreOffice ended unexpectedly (close the workbook)"));
        }
    }
    bool isOpen() const override { return m_open; }
    void setPageBreakView(bool on) override { m_data.pageBreakView = on; }
    bool pageBreakView() override { return m_data.pageBreakView; }
    void setZoom(int percent) override { m_data.zoom = percent; }
    int zoom() override { return m_data.zoom; }
    void freezePanes(int, int) override { }
    void setRowFitting(bool) override { }
    void select(const CellRange&) override { }

private:
    MemorySheetData m_data;
    // Refers to m_data of this very object, so a workbook must stay where it was built; a copy's
    // sheet would edit the source's data.
    MemorySheet m_sheet;
    std::shared_ptr<MemorySpreadsheet::Store> m_store;
    bool m_open = true;
    QString m_savedAs;
};

} // namespace

std::unique_ptr<Workbook> MemorySpreadsheet::addWorkbook(const QString& templateFile)
{
    // Comes before the template lookup, so even a failed call ends the dead state.
    m_store->dead = false;
    MemorySheetData data;
    if (!templateFile.isEmpty()) {
        // Templates are looked up by absolute path, so they must be registered under that form.
        const QString key = QFileInfo(templateFile).absoluteFilePath();
        if (!m_store->templates.contains(key))
            throw SpreadsheetError(QStringLiteral("Не удалось открыть шаблон: ") + templateFile);
        data = m_store->templates.value(key);
    }
    return std::make_unique<MemoryWorkbook>(std::move(data), m_store);
}

}
