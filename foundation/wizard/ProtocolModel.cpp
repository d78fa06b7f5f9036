/*
 * Keeps its own row count beside a list it does not own, and Sync closes the gap by appending
 * rows, or by resetting first when the list became shorter.
 */
#include "foundation/wizard/ProtocolModel.h"

void TProtocolModel::SetLines(const QStringList* lines)
{
    beginResetModel();
    m_lines = lines;
    m_rows = 0;
    m_longestRow = -1;
    endResetModel();
    Sync();
}

void TProtocolModel::Sync()
{
    if (Shrank()) {
        beginResetModel();
        m_rows = 0;
        m_longestRow = -1;
        endResetModel();
    }
    const int lines = int(LineCount());
    if (lines == m_rows)
        return;
    // Compares new rows only; on a tie the earlier row stays, so lengths 3, 5, 5 give row 1.
    for (int row = m_rows; row < lines; ++row)
        if (m_longestRow < 0 || m_lines->at(row).size() > m_lines->at(m_longestRow).size())
            m_longestRow = row;
    // The last index is inclusive: going from 2 rows to 5 inserts rows 2 to 4.
    beginInsertRows(QModelIndex(), m_rows, lines - 1);
    m_rows = lines;
    endInsertRows();
}

bool TProtocolModel::Pending() const { return LineCount() != m_rows; }

bool TProtocolModel::Shrank() const { return LineCount() < m_rows; }

int TProtocolModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

QVariant TProtocolModel::data(const QModelIndex& index, int role) const
{
    // A list cleared behind the protocol's back has no line for a row until the next Sync.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= LineCount())
        return {};
    return m_lines->at(index.row());
}
