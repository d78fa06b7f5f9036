#include "platform/database/ContentMark.h"

#include "platform/database/SqliteStatement.h"

#include <sqlite3.h>

namespace vt {

std::optional<ContentMark> contentMark(const Database& db)
{
    if (!db.isOpen() || db.kind() != Database::Kind::SqliteFile)
        return std::nullopt;
    const QSqlDatabase connection = db.sqlDatabase();
    sqlite3* handle = sqliteHandle(connection);
    // The pager's data version moves with each of its own commits, and with each commit of
    // another connection that it sees when it takes its lock.
    unsigned version = 0;
    if (!handle || sqlite3_file_control(handle, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK)
        return std::nullopt;
    return ContentMark{connection.connectionName(), version};
}

}
