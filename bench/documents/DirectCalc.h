#pragma once
// A workbook driven straight through UNO, as a caller of plain UNO writes it: every step makes
// the office calls its effect needs and nothing more (no limit checks, no lookups of what the
// caller already knows: the sheet, its rows and columns, the page style, the print area, the used
// width, the breaks just read). Rows and columns count from 1, as in the spreadsheet interface.
#include "platform/spreadsheet/Spreadsheet.h"

#include <memory>

namespace vt {
class CalcSession;
}

namespace vt::bench {

class DirectWorkbook {
public:
    // Opens templateFile hidden and as a template in the office of session, undo off.
    DirectWorkbook(CalcSession& session, const QString& templateFile);
    ~DirectWorkbook();

    void deleteRows(int first, int count);
    void deleteColumns(int first, int count);
    void clearContents(const CellRange& range);
    void copyRows(int first, int count, int destRow, int times);
    void insertCopiedRows(int first, int count, int atRow, int times);
    void copyRange(const CellRange& source, int destRow, int destCol);
    double columnWidth(int col);
    void setColumnWidth(int col, double width);
    void setTexts(int row, int col, const TextGrid& rows);
    CellRange mergeArea(int row, int col);
    CellFormat format(int row, int col);
    QVector<double> wrappedTextHeights(const QStringList& texts, double width, int row, int col);

    QString pageText(PageText which);
    void setPageText(PageText which, const QString& text);
    void setPrintArea(const CellRange& range);
    QVector<int> rowPageBreaks();
    QVector<int> columnPageBreaks();
    void moveRowPageBreak(int fromRow, int toRow);
    void dragOffColumnPageBreak(int index);

    void setPageBreakView(bool on);
    void setZoom(int percent);
    void select(const CellRange& range);
    void saveAs(const QString& fileName);
    void close();

private:
    struct Uno;
    std::unique_ptr<Uno> u;
};

}
