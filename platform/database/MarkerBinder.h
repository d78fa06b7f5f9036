#pragma once
// A write run row after row binds its values straight onto the markers of the kept statement, in
// order, without a variant for each plain value; the layers above never see SQLite's types.
#include "platform/database/Database.h"
#include "platform/database/SqliteStatement.h"

#include <QString>
#include <QVariant>

#include <functional>

struct sqlite3_stmt;

namespace vt {

// Binds the next marker at each call; after the first failure the rest are skipped and that
// SQLite code is the result.
class MarkerBinder {
public:
    explicit MarkerBinder(sqlite3_stmt* statement) : m_statement(statement) { }
    void integer(qint64 value);
    void real(double value);
    void text(const QString& value);
    // As every statement of this layer binds a value (see bindSqliteValue).
    void value(const QVariant& value);
    int result() const { return m_result; }
    // A text or a blob was bound: the statement lets go of it after the run.
    bool holdsMemory() const { return m_holdsMemory; }

private:
    template <typename Bind> void next(Bind bind);
    sqlite3_stmt* m_statement;
    int m_index = 0;
    int m_result = 0;
    bool m_holdsMemory = false;
};

// Database::execBinding with bindValues(MarkerBinder&) binding every marker of sql.
template <typename BindValues>
int execMarked(Database& db, const QString& sql, const BindValues& bindValues, const std::function<QString()>& shown)
{
    return db.execBinding(
        sql,
        [&](sqlite3_stmt* statement) {
            MarkerBinder binder(statement);
            bindValues(binder);
            return SqliteBinding{binder.result(), binder.holdsMemory()};
        },
        shown);
}

}
