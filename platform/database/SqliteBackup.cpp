#include "platform/database/SqliteBackup.h"

#include <QFile>

#include <sqlite3.h>
#include <unistd.h>

namespace vt {

bool backupSqliteDatabase(const QString& source, const QString& target, const std::function<bool()>& keepGoing)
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
        // The copy is made durable a step at a time, by us, rather than in one sync of the whole
        // file at its end, which would hold the window for as long as the disk takes.
        sqlite3_exec(to, "PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
        QFile written(target);
        ok = written.open(QIODevice::ReadOnly);
        const auto sync = [&written] { return ::fdatasync(written.handle()) == 0; };
        // One read transaction on the source over every step, so one consistent state: a writer
        // waits for the copy as it did for a copy made in one step.
        ok = ok
            && sqlite3_exec(from, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_backup* backup = ok ? sqlite3_backup_init(to, "main", from, "main") : nullptr;
        constexpr int StepPages = 1024;
        int step = SQLITE_OK;
        while (backup && step == SQLITE_OK) {
            step = sqlite3_backup_step(backup, StepPages);
            if (step != SQLITE_DONE && (!sync() || (keepGoing && !keepGoing())))
                break;
        }
        ok = backup && step == SQLITE_DONE;
        if (backup && sqlite3_backup_finish(backup) != SQLITE_OK)
            ok = false;
        ok = ok && sync();
        sqlite3_exec(from, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close(from);
    if (sqlite3_close(to) != SQLITE_OK)
        ok = false;
    return ok;
}

}
