#pragma once
// SQL literal helpers: every value that reaches composed SQL goes through these.
// Names are bracketed by the callers; literals are inlined as the dialect writes them.
#include "foundation/core/RTypes.h"

#include <QString>
#include <QVariant>

namespace vt {
class MarkerBinder;
}

// Column types of the table write model; they decide how a value becomes SQL or text.
enum TTableEditFieldType : quint8 {
    teftKey = 1,
    teftInteger = 2,
    teftReference = 3,
    teftFloat = 4,
    teftString = 5,
    teftTrimString = 6,
    teftBoolean = 7,
    teftDateTime = 8,
    teftDate = 9,
    teftTime = 10,
    teftImage = 11,
};

QString IntToSQL(qint64 value);
// General format, up to 15 significant digits, always "." as decimal point.
QString FloatToSQL(double value);
// Single quotes around, every inner quote doubled: O'Brien -> 'O''Brien'.
QString QuotedSQL(const QString& text);
// The dialect's boolean literal ("1"/"0").
QString BoolToSQL(bool value);

QString ValueToSQL(const QVariant& value, TTableEditFieldType type);
// The value ValueToSQL writes, as a value to bind in its place: SQLite stores the same -
// the same storage class (a float literal without "." or exponent is an integer) and the
// same number (the 15 digits of the literal) or text.
QVariant ValueToBound(const QVariant& value, TTableEditFieldType type);
// Binds ValueToBound(value, type) onto the binder's next marker; the plain kinds a field holds
// once set are bound without making that variant.
void BindBound(vt::MarkerBinder& binder, const QVariant& value, TTableEditFieldType type);
QString ValueToText(const QVariant& value, TTableEditFieldType type);
// Display text by the view column types (integer 0, float 1, string 2, memo 3, list 4,
// boolean 5, date-time 6, date 7, time 8, image 9, image join 10).
QString ViewValueToText(const QVariant& value, int viewFieldType);

// Day counts of the date types (the date-time, date and time fields hold them).
double VarToDayCount(const QVariant& value);

// "([F]=5) OR ([F]=7)" (mode 1) or " AND " (mode 0); empty for an empty list. A longer OR
// list than SQLite takes as a chain becomes "([F] IN (...))".
QString IDListCondition(int mode, const QString& fieldName, const TIntValues& ids);
// Each condition in parentheses, joined by " AND " (mode 0) or " OR " (mode 1).
QString JoinConditions(int mode, const TStrValues& conditions);
bool IntValuesContains(const TIntValues& values, int value);

// Statements over identifier lists take them in consecutive batches of this size.
constexpr int IDBatchSize = 200;
QVector<TIntValues> SplitIDBatches(const TIntValues& ids, int batchSize = IDBatchSize);
