#pragma once
// Statements built from column/literal pairs, so that each value stands beside its column.

#include "platform/database/Database.h"

#include <QString>
#include <QVector>

// A field name with a ready-made SQL literal.
struct TSQLParam {
    QString FieldName;
    QString Value;
};
using TSQLParams = QVector<TSQLParam>;

// "INSERT INTO table ([a], [b]) VALUES (x, y)"; pairs with an empty name or value are skipped.
// Empty when no pair is left.
QString InsertSQL(const QString& table, const TSQLParams& params);

// "UPDATE table SET [a]=x, [b]=y" with " WHERE condition" when a condition is given.
// Empty when no pair is left, so that no statement without a SET list is run.
QString UpdateSQL(const QString& table, const TSQLParams& params, const QString& condition = QString());

// InsertSQL's statement with "?" in place of the literals and the values SQLite reads from them
// bound, so that one prepared statement serves every row of a table. Its shown text, which runs
// where statements are not kept (ODBC), is InsertSQL's when withText, else the "?" text.
vt::BoundStatement BoundInsert(const QString& table, const TSQLParams& params, bool withText);
