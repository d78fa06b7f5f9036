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
    if (row < 0 || row >= data.size() || column < 0 || column >= data[row].size())
        return {};
    return data[row][column];
}

QVariant Rows::value(int row, const QString& column) const
{
    return value(row, columnIndex(column));
}

}
