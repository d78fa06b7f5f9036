#pragma once
// A grid data set over rows held in memory, for tests.

#include "foundation/griddata/GridDataSet.h"

#include <QStringList>
#include <QVector>

#include <functional>

class TMemoryDataSet : public TGridDataSet {
public:
    QStringList Names;
    QVector<QVariantList> Rows;
    int OpenCount = 0;
    bool IsOpen = false;
    std::function<void(int row)> OnNext; // before each step, with the row it steps to

    void Open() override
    {
        ++OpenCount;
        IsOpen = true;
        m_row = -1;
    }
    void Close() override { IsOpen = false; }
    int FieldCount() const override { return int(Names.size()); }
    QString FieldName(int i) const override { return Names.value(i); }
    bool Next() override
    {
        if (OnNext)
            OnNext(m_row + 1);
        return ++m_row < Rows.size();
    }
    QVariant Value(int i) const override { return Rows[m_row].value(i); }
    QString DisplayText(int i) const override { return DefaultDisplayText(Value(i)); }

private:
    int m_row = -1;
};
