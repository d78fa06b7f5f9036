#pragma once
// Runs one statement straight on the SQLite handle of a Qt SQLite connection: the same
// connection, transaction and busy wait, without Qt SQL's per-row cost.
#include "platform/database/Rows.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <vector>

class QSqlDatabase;
struct sqlite3;
struct sqlite3_stmt;

namespace vt {

// The SQLite handle behind a Qt SQLite connection; nullptr for other drivers or when closed.
sqlite3* sqliteHandle(const QSqlDatabase& db);

// Returns false with the SQLite message in error; rows (when given) receive the result.
// The value of a column of the current row: integer as qlonglong, real as double, text as
// QString, blob as QByteArray, NULL as a valid null variant.
QVariant sqliteColumnValue(sqlite3_stmt* statement, int column);
// Binds one value as the statements of this layer bind their values: integers, reals, texts
// (UTF-8), blobs, NULL for an invalid or null variant; SQLite's code.
int bindSqliteValue(sqlite3_stmt* statement, int index, const QVariant& value);
int bindSqliteText(sqlite3_stmt* statement, int index, QStringView text);
// False for values that hold no memory of their own once bound (numbers): a kept statement may
// keep them until its next run binds others.
bool sqliteValueHoldsMemory(const QVariant& value);
bool sqliteValuesHoldMemory(const QVariantList& params);
// Prepares one statement with its bound values; nullptr with the message in error.
sqlite3_stmt* prepareSqliteStatement(sqlite3* db, const QString& sql, const QVariantList& params, QString* error);

bool runSqliteStatement(
    sqlite3* db, const QString& sql, const QVariantList& params, Rows* rows, int* changes, QString* error);

// The names of a statement's result columns, kept with the statement while SQLite has not
// prepared it again (a changed schema): a run reading row after row makes them once.
struct SqliteColumnNames {
    QStringList names;
    int prepared = -1; // SQLite's count of the statement's new preparations when they were read
};
// The names of the statement's columns, made again unless kept holds them.
const QStringList& sqliteColumnNames(sqlite3_stmt* statement, SqliteColumnNames& kept);

// Prepared statements of one connection kept for texts that come again (a transaction's BEGIN
// and COMMIT, the same lookup or settings row read for every record of a run): preparing costs
// more than running them. A statement is taken out while it runs, so a text run inside another
// run of itself simply prepares its own. Finalize them all before the connection closes.
class SqliteStatementCache {
public:
    ~SqliteStatementCache() { clear(); }
    // A statement of that text with the values bound, from the cache or newly prepared.
    // columns (when given) receives the names kept with it.
    sqlite3_stmt* take(sqlite3* db, const QString& sql, const QVariantList& params, QString* error,
        SqliteColumnNames* columns = nullptr);
    // The same with nothing bound: a kept statement may still hold its last run's numbers, so
    // the caller binds every marker.
    sqlite3_stmt* takeUnbound(sqlite3* db, const QString& sql, QString* error, SqliteColumnNames* columns = nullptr);
    // Back after its run: reset and kept with its column names, or finalized when the cache is
    // full. clearValues: its bound values are let go (texts and blobs, which hold memory).
    void give(const QString& sql, sqlite3_stmt* statement, bool clearValues = true, SqliteColumnNames columns = {});
    void clear();

private:
    struct Kept {
        QString sql;
        sqlite3_stmt* statement;
        SqliteColumnNames columns;
    };
    static constexpr size_t Capacity = 64;
    // Most recently given last; a vector, as a run takes the last one out and gives it back at every row.
    std::vector<Kept> m_kept;
};

// runSqliteStatement with the statements kept in cache.
bool runSqliteStatement(sqlite3* db, SqliteStatementCache& cache, const QString& sql, const QVariantList& params,
    Rows* rows, int* changes, QString* error);
// What binding a write's values came to: SQLite's code, and whether a value holds memory of its
// own (a text, a blob), which the kept statement lets go after the run.
struct SqliteBinding {
    int code = 0;
    bool holdsMemory = true;
};
// A write whose values bindValues binds straight onto the kept statement, every marker of it.
bool runBoundSqliteStatement(sqlite3* db, SqliteStatementCache& cache, const QString& sql,
    const std::function<SqliteBinding(sqlite3_stmt*)>& bindValues, int* changes, QString* error);

}
