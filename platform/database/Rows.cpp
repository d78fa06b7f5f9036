/*
 * Reads the flat block of cells by position or by column name, answering anything outside the
 * result with a null variant or an empty list.
 */
#include "platform/database/Rows.h"

namespace vt {

int Rows::columnIndex(const QString& name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Rows::value(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= columns.size())
        return {};
    return at(row, column);
}

// An unknown name becomes column -1, which the checked overload answers with a null variant.
QVariant Rows::value(int row, const QString& column) const { return value(row, columnIndex(column)); }

QVariantList Rows::row(int row) const
{
    QVariantList out;
    if (row < 0 || row >= m_rows)
        return out;
    out.reserve(columns.size());
    for (int c = 0; c < columns.size(); ++c)
        out.append(at(row, c));
    return out;
}

}
