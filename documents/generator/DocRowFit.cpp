// Rows that grow to the texts of their merged cells: the office fits a row only to the cells
// that stand alone in it, and a long name in a merged, wrapped cell would be cut at its edges.
#include "Doc.h"

#include "platform/spreadsheet/Spreadsheet.h"

#include <QMap>

void TDoc::FindFitCells()
{
    m_fitWidths.clear();
    const int cols = m_excelDoc.ColCount;
    const std::pair<const QStringList*, int> sections[] = {{&m_excelDoc.BodyValues, 1},
        {&m_excelDoc.GroupValues, m_excelDoc.GroupRow}, {&m_excelDoc.SubGroupValues, m_excelDoc.SubGroupRow},
        {&m_excelDoc.TableValues, m_excelDoc.TableRow}};
    for (const auto& [texts, firstRow] : sections)
        for (int i = 0; i < texts->size(); ++i) {
            if (!texts->at(i).contains(QLatin1Char('<')))
                continue;
            const int row = firstRow + i / cols, col = 1 + i % cols;
            const vt::CellRange area = m_sheet->mergeArea(row, col);
            if (area.colCount() < 2 || area.rowCount() > 1 || !m_sheet->format(row, col).wrapText.value_or(false))
                continue;
            double width = 0;
            for (int c = area.firstCol; c <= area.lastCol; ++c)
                width += m_sheet->columnWidth(c);
            m_fitWidths.insert((row - 1) * cols + col - 1, width);
        }
    m_fitWidthsKnown = true;
}

void TDoc::FitMergedTexts()
{
    // One measure per template cell for all its texts, beside a one-line text: only rows with a
    // text of more lines are read and set.
    QMap<int, QVector<const TExcelValue*>> byCell;
    for (const TExcelValue& cell : std::as_const(FitCells))
        byCell[cell.TemplateCell].append(&cell);
    QMap<int, double> needed;
    for (auto it = byCell.cbegin(); it != byCell.cend(); ++it) {
        QStringList texts{QStringLiteral("Ag")};
        for (const TExcelValue* cell : it.value())
            texts.append(cell->Text);
        const TExcelValue& first = *it.value().first();
        const QVector<double> heights =
            m_sheet->wrappedTextHeights(texts, m_fitWidths.value(it.key()), first.Row, first.Col);
        for (int i = 0; i < it.value().size(); ++i) {
            const double height = heights.value(i + 1);
            const int row = it.value()[i]->Row;
            if (height > heights.value(0) + 0.01 && height > needed.value(row))
                needed[row] = height;
        }
    }
    for (auto it = needed.cbegin(); it != needed.cend(); ++it)
        if (m_sheet->rowHeight(it.key()) < it.value())
            m_sheet->setRowHeight(it.key(), it.value());
    FitCells.clear();
}
