#pragma once
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace vt {

// The rows of one result, read to the end. Column names are found without regard to case.
class Rows {
public:
    QStringList columns;
    QVector<QVariantList> data;

    int rowCount() const { return int(data.size()); }
    int columnCount() const { return int(columns.size()); }
    bool isEmpty() const { return data.isEmpty(); }
    int columnIndex(const QString& name) const;
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString& column) const;
};

}
