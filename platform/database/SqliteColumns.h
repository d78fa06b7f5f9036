#pragma once
// The values of a SQLite statement's current row as SQLite holds them, for a reader that steps the
// statement itself and formats every cell without making a variant of it (the grid's data set).
#include <QByteArrayView>
#include <QStringList>

struct sqlite3_stmt;

namespace vt {

enum class SqliteColumnKind { Integer, Real, Text, Blob, Null };

// The result's column names, without the quotes SQLite keeps around a quoted name.
QStringList sqliteColumnNames(sqlite3_stmt* statement);
// The next row; false at the end and on a failure.
bool stepSqliteRow(sqlite3_stmt* statement);
void finalizeSqliteStatement(sqlite3_stmt* statement);

SqliteColumnKind sqliteColumnKind(sqlite3_stmt* statement, int column);
// A text column's UTF-8 bytes, valid until the statement moves on.
QByteArrayView sqliteColumnText(sqlite3_stmt* statement, int column);
qint64 sqliteColumnInteger(sqlite3_stmt* statement, int column);
double sqliteColumnReal(sqlite3_stmt* statement, int column);

}
