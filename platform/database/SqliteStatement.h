#pragma once
// Runs one statement straight on the SQLite handle of a Qt SQLite connection: the same
// connection, transaction and busy timeout, without Qt SQL's per-row cost.
#include "platform/database/Rows.h"

#include <QString>
#include <QVariantList>

struct sqlite3;

namespace vt {

// Returns false with the SQLite message in error; rows (when given) receive the result.
bool runSqliteStatement(sqlite3* db, const QString& sql, const QVariantList& params, Rows* rows, int* changes,
                        QString* error);

}
