/*
 * Passes a reader the current row's cells without building variants. The reader steps the
 * statement, asks a cell's kind and then calls the matching getter. The kind comes first because a
 * getter of another type may convert the cell, after which SQLite no longer defines its type.
 */
#include "platform/database/SqliteColumns.h"

#include <sqlite3.h>

namespace vt {

QStringList sqliteColumnNames(sqlite3_stmt* statement)
{
    QStringList names;
    for (int i = 0; i < sqlite3_column_count(statement); ++i)
        names << QString::fromUtf8(sqlite3_column_name(statement, i)).remove(QLatin1Char('"'));
    return names;
}

bool stepSqliteRow(sqlite3_stmt* statement) { return sqlite3_step(statement) == SQLITE_ROW; }

void finalizeSqliteStatement(sqlite3_stmt* statement) { sqlite3_finalize(statement); }

SqliteColumnKind sqliteColumnKind(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return SqliteColumnKind::Integer;
    case SQLITE_FLOAT:
        return SqliteColumnKind::Real;
    case SQLITE_TEXT:
        return SqliteColumnKind::Text;
    case SQLITE_BLOB:
        return SqliteColumnKind::Blob;
    default:
        return SqliteColumnKind::Null;
    }
}

QByteArrayView sqliteColumnText(sqlite3_stmt* statement, int column)
{
    // The text is fetched before its length: this call may convert the value to UTF-8, and the
    // byte count has to describe the converted form. A NULL cell gives a null pointer and length
    // 0.
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return {text, sqlite3_column_bytes(statement, column)};
}

qint64 sqliteColumnInteger(sqlite3_stmt* statement, int column) { return sqlite3_column_int64(statement, column); }

double sqliteColumnReal(sqlite3_stmt* statement, int column) { return sqlite3_column_double(statement, column); }

}
