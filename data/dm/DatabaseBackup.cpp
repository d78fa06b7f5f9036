/*
 * Copies the database file into an archive folder, optionally compresses the copy, and reports the
 * outcome. BackupDatabase does the work and returns a result without showing messages;
 * BackupDatabaseInRun wraps it for a longer run, asking the user whether to go on after a failure
 * and collecting lines for the report. The copying and compressing helpers leave file names and
 * error texts in shared Last... variables, so these must be read right after the call they belong
 * to.
 */
#include "data/dm/DatabaseBackup.h"

#include "data/constants/CodeTables.h"
#include "data/dm/DMPath.h"
#include "foundation/core/RStrUtils.h"
#include "foundation/files/RUtils.h"
#include "foundation/message/RMessage.h"
#include "foundation/protocol/WizardRun.h"
#include "platform/dates/DayCount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

const QString BackupDataSourceError = QStringLiteral(
    "База данных подключена через источник данных ODBC, файла базы данных для резервного копирования нет");

QString BackupPattern(const QString& pathDatabase, const QString& mask)
{
    QString folder = pathDatabase.trimmed();
    // Either separator is accepted as already present: "D:\Arc" and "D:\Arc\" with mask "a.bak"
    // both give "D:\Arc\a.bak". An empty folder yields the mask alone.
    if (!folder.isEmpty() && !folder.endsWith(u'\\') && !folder.endsWith(u'/'))
        folder += u'\\';
    return folder + mask;
}

TDatabaseBackup BackupDatabase(const TParamMSAccess& connection, const QString& backupPattern, bool compress,
    const std::function<bool()>& keepGoing)
{
    TDatabaseBackup result;
    if (connection.ConnectionType == ctODBC) {
        result.Error = BackupDataSourceError;
        return result;
    }
    const QString source = ExpandDatabasePath(connection.DatabasePath);
    if (source.isEmpty()) {
        result.Error = QStringLiteral("Не указан файл базы данных");
        return result;
    }
    // The folder is made when missing; one that cannot be made or written is named in the error.
    const QString pattern = ReplaceText(
        ExpandFileNameTemplate(backupPattern.trimmed(), vt::nowDayCount()), ProgramDirTemplate, ProgramDir());
    // The last part of the pattern is the file name; absolutePath drops it and leaves the folder
    // to create and test.
    const QString folder = QFileInfo(ResolveProgramPath(NormalizePath(pattern))).absolutePath();
    if (!ForceDirectoryPath(folder) || !QFileInfo(folder).isWritable()) {
        result.Error =
            QStringLiteral("Нет доступа на запись в каталог архива баз данных: ") + QDir::toNativeSeparators(folder);
        return result;
    }
    // A stop once asked for holds for the rest of the backup.
    bool stopped = false;
    // Once keepGoing has returned false it is not called again. An empty function means the backup
    // cannot be stopped.
    const auto goOn = [&] {
        stopped = stopped || (keepGoing && !keepGoing());
        return !stopped;
    };
    // Deletes the copy and returns a fresh result, so nothing filled in earlier, such as Made or
    // FileName, survives a stop.
    const auto stop = [&] {
        QFile::remove(LastBackupFileName);
        TDatabaseBackup none;
        none.Stopped = true;
        return none;
    };
    if (!BackupDatabaseFile(source, backupPattern, goOn)) {
        // The copy returns false both for a stop and for a failure; the flag tells them apart, and
        // a stop carries no error text.
        if (stopped)
            return stop();
        result.Error = LastBackupError;
        return result;
    }
    // Catches a stop asked for after the copy's last check, even when no compression follows.
    if (!goOn())
        return stop();
    // From here a failed compression does not undo the backup: Made stays true and FileName keeps
    // pointing to the uncompressed copy.
    result.Made = true;
    result.FileName = LastBackupFileName;
    if (!compress)
        return result;
    const bool compressed = CompressFile(LastBackupFileName, true, goOn);
    // A stop wins even over a compression that finished: the archive is removed here and the plain
    // copy in stop().
    if (stopped) {
        if (compressed)
            QFile::remove(LastCompressedFileName);
        return stop();
    }
    if (compressed) {
        result.Compressed = true;
        result.FileName = LastCompressedFileName;
        // The archive is there; a copy that could not be deleted is named, not hidden.
        result.CompressError = LastCompressError;
    } else {
        result.CompressError = LastCompressError;
    }
    return result;
}

// Returns whether the run may continue: false after a stop or when the user declines to go on
// without a backup, true otherwise, with lines describing what was done.
bool BackupDatabaseInRun(const TParamMSAccess& connection, const QString& backupPattern, bool compress,
    const TStopFlag& stop, TRunProgress& progress, const QString& goOnText, QStringList& lines)
{
    // Cleared first, so a false return leaves no lines from an earlier call.
    lines.clear();
    const TDatabaseBackup b = BackupDatabase(connection, backupPattern, compress,
        KeepGoingShowing(QStringLiteral("Резервное копирование базы данных"), stop, progress));
    if (b.Stopped)
        return false;
    if (!b.Made) {
        // A data source has no file to copy: it is refused like a failed copy, never reported as made.
        if (ShowMessageEx(
                QStringLiteral("Резервная копия базы данных не создана"), b.Error + goOnText, mkWarning, mbsYesNo)
            != mrYes)
            return false;
        lines << QStringLiteral("Резервная копия базы данных не создана.");
        return true;
    }
    lines << QStringLiteral("Создана резервная копия базы данных.");
    if (!compress)
        lines << QStringLiteral("Имя файла копии: ") + b.FileName;
    else if (b.Compressed)
        lines << QStringLiteral("Сжатие резервной копии базы данных выполнено.")
              << QStringLiteral("Имя файла копии: ") + b.FileName;
    else
        lines << QStringLiteral("Сжатие резервной копии базы данных не выполнено: ") + b.CompressError;
    return true;
}
