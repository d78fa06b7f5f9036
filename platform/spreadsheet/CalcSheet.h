#pragma once

#include "CalcDocument.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XTableRows.hpp>

namespace vt {

// Throws SpreadsheetError when the sheet has content an .xls file cannot hold.
void checkXlsContent(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet);

class CalcSheet : public Sheet {
public:
    explicit CalcSheet(std::shared_ptr<CalcDocument> doc) : m_doc(std::move(doc)) { }

    CellRange wholeSheet() override;
    QString cellText(int row, int col) override;
    TextGrid texts(const CellRange& range) override;
    void setCellText(int row, int col, const QString& text) override;
    void setTexts(int row, int col, const TextGrid& rows) override;
    void clearContents(const CellRange& range) override;

    void deleteRows(int first, int count) override;
    void deleteColumns(int first, int count) override;
    void copyRows(int first, int count, int destRow, int times) override;
    void insertCopiedRows(int first, int count, int atRow, int times) override;
    void copyRange(const CellRange& source, int destRow, int destCol) override;

    double columnWidth(int col) override;
    void setColumnWidth(int col, double width) override;
    double rowHeight(int row) override;
    void setRowHeight(int row, double points) override;
    void autoFitColumns(int first, int last) override;
    void autoFitRows(int first, int last) override;
    QVector<double> wrappedTextHeights(const QStringList& texts, double width, int row, int col) override;

    void setFormat(const CellRange& range, const CellFormat& format) override;
    CellFormat format(int row, int col) override;
    void setThinBorders(const CellRange& range, bool inside) override;
    CellBorders borders(int row, int col) override;
    void merge(const CellRange& range) override;
    CellRange mergeArea(int row, int col) override;

    QString pageText(PageText which) override;
    void setPageText(PageText which, const QString& text) override;
    std::optional<CellRange> printArea() override;
    void setPrintArea(const CellRange& range) override;
    QVector<int> rowPageBreaks() override;
    QVector<int> columnPageBreaks() override;
    void moveRowPageBreak(int fromRow, int toRow) override;
    void dragOffColumnPageBreak(int index) override;

    // No header or footer at all, as on Excel's new sheets.
    void removeHeaderAndFooter();
    // Throws SpreadsheetError when the page header or footer is longer than an .xls file keeps.
    void checkXlsPageTexts();

private:
    css::uno::Reference<css::table::XCellRange> range(const CellRange& r) const;
    css::uno::Reference<css::beans::XPropertySet> rangeProps(const CellRange& r) const;
    css::uno::Reference<css::beans::XPropertySet> rowProps(int row) const;
    css::uno::Reference<css::beans::XPropertySet> columnProps(int col) const;
    css::uno::Reference<css::beans::XPropertySet> pageStyle() const;
    // Bounds of the used area (last row and column, 1-based), asked of the office once and then
    // kept from what the calls of this sheet write, copy and delete: never below the real ones.
    int usedRows() const;
    int usedColumns() const;
    void reach(int lastRow, int lastCol);
    int sheetIndex() const;
    css::uno::Reference<css::table::XTableRows> sheetRows() const;
    CellRange printedArea() const; // the print area, else the used area from A1
    struct PageBreak {
        int position; // first row or column of the new page
        bool manual;
    };
    QVector<PageBreak> printedBreaks(bool rows) const;
    QVector<int> breakPositions(bool rows);
    // One copy of the cells of whole rows (contents, formats, merges).
    void pasteRows(int source, int count, int dest);
    // The count rows at dest copied on below them until there are times copies in all.
    void repeatRows(int dest, int count, int times);
    struct RowHeight {
        sal_Int32 height; // 1/100 mm
        bool optimal;
        bool operator==(const RowHeight&) const = default;
    };
    using RowHeights = QVector<RowHeight>;
    RowHeights rowHeights(int first, int count) const;
    // The heights of the rows, given to each of times copies from dest on.
    void applyRowHeights(const RowHeights& heights, int dest, int times);

    std::shared_ptr<CalcDocument> m_doc;
    mutable int m_sheetIndex = -1;
    mutable css::uno::Reference<css::table::XTableRows> m_rows;
    mutable int m_usedRows = -1;
    mutable int m_usedColumns = -1;
};

} // namespace vt
