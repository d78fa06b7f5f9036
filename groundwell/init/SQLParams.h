#pragma once

#include <QString>
#include <QVector>

// A field name with a ready-made SQL literal; statements are built from lists of them.
struct TSQLParam {
    QString FieldName;
    QString Value;
};
using TSQLParams = QVector<TSQLParam>;

// A date literal: the whole day count of a date-time value; empty for a negative value.
QString DateToSQL(double dateTime);

// "INSERT INTO table ([a], [b]) VALUES (x, y)"; pairs with an empty name or value are skipped.
QString InsertSQL(const QString& table, const TSQLParams& params);

// "UPDATE table SET [a]=x, [b]=y" with " WHERE condition" when a condition is given.
// Empty when no pair is left, so that no statement without a SET list is run.
QString UpdateSQL(const QString& table, const TSQLParams& params, const QString& condition = QString());
