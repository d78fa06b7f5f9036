#pragma once
// The data set a grid loads from: run once, read forward, closed at once.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>

class TGridDataSet {
public:
    virtual ~TGridDataSet() = default;
    // Runs the query again; errors propagate to the caller.
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual int FieldCount() const = 0;
    virtual QString FieldName(int index) const = 0;
    // Number of rows when known in advance, else -1.
    virtual int RecordCountHint() const { return -1; }
    // Moves to the next row; false after the last.
    virtual bool Next() = 0;
    virtual QVariant Value(int index) const = 0;
    // What the user sees for the value (formatting of dates, booleans, passwords...).
    virtual QString DisplayText(int index) const = 0;
    // The display text appended to out in UTF-8, as the grid keeps it.
    virtual void AppendDisplayText(int index, QByteArray& out) const { out += DisplayText(index).toUtf8(); }
    // A whole number of the value, without a variant where the data set can; ok false when the
    // value is not one.
    virtual qint64 IntegerValue(int index, bool* ok) const
    {
        const QVariant v = Value(index);
        *ok = v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
        return *ok ? v.toLongLong() : 0;
    }
    // The value as a real number, as the variant converts it (dates are day counts).
    virtual double RealValue(int index) const { return Value(index).toDouble(); }
};

// Display text of one value, supplied by the view for its column.
using TGridTextFunc = std::function<QString(const QVariant& value)>;

// Default display text of a database value.
QString DefaultDisplayText(const QVariant& value);
