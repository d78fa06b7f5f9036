#pragma once
// Runs one statement straight on the SQLite handle of a Qt SQLite connection: the same
// connection, transaction and busy timeout, without Qt SQL's per-row cost.
#include "platform/database/Rows.h"

#include <QString>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;

namespace vt {

// Returns false with the SQLite message in error; rows (when given) receive the result.
// The value of a column of the current row: integer as qlonglong, real as double, text as
// QString, blob as QByteArray, NULL as a valid null variant.
QVariant sqliteColumnValue(sqlite3_stmt* statement, int column);
// Prepares one statement with its bound values; nullptr with the message in error.
sqlite3_stmt* prepareSqliteStatement(sqlite3* db, const QString& sql, const QVariantList& params, QString* error);

bool runSqliteStatement(sqlite3* db, const QString& sql, const QVariantList& params, Rows* rows, int* changes,
                        QString* error);

}
