#pragma once
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace vt {

// The rows of one result, read to the end, cell by cell in one block (a grid of 100,000 rows
// costs no allocation per row). Column names are found without regard to case.
class Rows {
public:
    QStringList columns;

    int rowCount() const { return m_rows; }
    int columnCount() const { return int(columns.size()); }
    bool isEmpty() const { return m_rows == 0; }
    int columnIndex(const QString& name) const;
    // A null QVariant outside the result.
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString& column) const;
    // Unchecked access for loops that know their bounds.
    const QVariant& at(int row, int column) const { return m_cells[qsizetype(row) * columns.size() + column]; }
    QVariantList row(int row) const;

    // Filling: the cells of a row in column order, then endRow().
    void reserveRows(int rows) { m_cells.reserve(qsizetype(rows) * columns.size()); }
    void addCell(QVariant&& value) { m_cells.append(std::move(value)); }
    void endRow() { ++m_rows; }

private:
    QVector<QVariant> m_cells;
    int m_rows = 0;
};

}
