#include "platform/database/SqliteBackup.h"

#include <QFile>

#include <sqlite3.h>

namespace vt {

bool backupSqliteDatabase(const QString& source, const QString& target)
{
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    // Read-write (never create), so that a journal left by a crashed writer is rolled back
    // rather than its half-written pages copied; a write-protected file opens read-only.
    bool ok = sqlite3_open_v2(QFile::encodeName(source).constData(), &from, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
        && sqlite3_open_v2(QFile::encodeName(target).constData(), &to, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    if (ok) {
        // A writer in the middle of its commit holds the file for a moment; wait up to 5 s, as the
        // program's own connections do.
        sqlite3_busy_timeout(from, 5000);
        sqlite3_busy_timeout(to, 5000);
        sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
        // All pages in one step: one read transaction on the source, so one consistent state.
        ok = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        if (backup && sqlite3_backup_finish(backup) != SQLITE_OK)
            ok = false;
    }
    sqlite3_close(from);
    if (sqlite3_close(to) != SQLITE_OK)
        ok = false;
    return ok;
}

}
