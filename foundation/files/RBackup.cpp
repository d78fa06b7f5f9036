#include "RUtils.h"

#include "platform/archiver/Archiver.h"
#include "platform/database/SqliteBackup.h"
#include "platform/dates/DayCount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString LastBackupError;
QString LastBackupFileName;
QString LastCompressError;
QString LastCompressedFileName;

namespace {
// Backups and archives may hold passwords.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool fail(QString& error, const QString& text)
{
    error = text;
    return false;
}

QString withExtension(const QString& fileName, const QString& extension)
{
    const QFileInfo info(fileName);
    QString base = info.fileName();
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        base.truncate(dot);
    return QDir(info.path()).filePath(base + extension);
}

// Copies the database through SQLite's online backup on connections of its own: the copy is
// the last committed state even while another connection writes, and a file that is not a
// database is refused instead of copied. The target is made empty with the owner-only mode
// before SQLite writes anything into it. keepGoing is asked between steps of a few megabytes;
// false ends the copy and deletes it.
bool backupSqliteFile(const QString& source, const QString& target, const std::function<bool()>& keepGoing)
{
    QFile made(target);
    if (!made.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly))
        return false;
    made.close();

    const bool ok = vt::backupSqliteDatabase(source, target, keepGoing);
    if (!ok) {
        QFile::remove(target);
        QFile::remove(target + QStringLiteral("-journal"));
    }
    return ok;
}
} // namespace

bool BackupDatabaseFile(
    const QString& databasePath, const QString& backupPattern, const std::function<bool()>& keepGoing)
{
    LastBackupError.clear();
    LastBackupFileName.clear();
    // Relative names refer to the program folder; the process's current folder is never changed.
    const QString source = ResolveProgramPath(ExpandFileNameTemplate(databasePath, vt::nowDayCount()));
    const QString suffix = QFileInfo(source).suffix();
    // A copy may be compressed and its source deleted: the archive's name must be free too, or a
    // second copy of the same second would replace the first archive.
    const QString target = MakeUniqueFileName(backupPattern, QString(),
        QLatin1Char('.') + (suffix.isEmpty() ? QStringLiteral("db") : suffix), 1, QStringLiteral(".zip"));
    if (target.isEmpty())
        return fail(LastBackupError, QStringLiteral("Ошибка при создании файла-копии базы данных"));
    if (!QFileInfo(source).isFile())
        return fail(LastBackupError, QStringLiteral("Файл базы данных не найден: ") + source);
    if (QFileInfo::exists(target))
        return fail(LastBackupError,
            QStringLiteral("Резервная копия базы данных с именем [") + QFileInfo(target).fileName()
                + QStringLiteral("] уже существует"));
    LastBackupFileName = target;
    if (!backupSqliteFile(source, target, keepGoing))
        return fail(LastBackupError, QStringLiteral("Ошибка копирования файла базы данных"));
    return true;
}

bool CompressFile(const QString& fileName, bool deleteSource, const std::function<bool()>& keepGoing)
{
    LastCompressError.clear();
    LastCompressedFileName.clear();
    const QFileInfo source(ResolveProgramPath(fileName));
    if (!source.isFile())
        return fail(LastCompressError, QStringLiteral("Файл [") + source.fileName() + QStringLiteral("] не найден"));
    const QString archiver = vt::Archiver::find(ProgramDir());
    if (archiver.isEmpty())
        return fail(LastCompressError,
            QStringLiteral("Файл программы архивации 7z не найден.\rФайл 7z должен находиться "
                           "в каталоге программы или в одном из каталогов PATH."));

    const QString folder = source.absolutePath();
    const QString zip = withExtension(source.absoluteFilePath(), QStringLiteral(".zip"));
    // The archive is made under a name of its own and put in place only after a clean run, so
    // neither a stale .zip nor the leftovers of a failed run pass for a result.
    const QString partName = QLatin1Char('.') + QFileInfo(zip).fileName() + QStringLiteral(".part");
    const QString part = QDir(folder).filePath(partName);
    if (QFileInfo::exists(part) && !QFile::remove(part))
        return fail(LastCompressError, QStringLiteral("Ошибка сжатия файла"));

    const vt::ArchiverRun run =
        vt::Archiver::run(archiver, vt::Archiver::zipArguments(partName, source.fileName()), folder, -1, keepGoing);
    if (!run.started)
        return fail(LastCompressError, QStringLiteral("Процесс сжатия не был инициализирован"));
    if (!run.succeeded() || !QFileInfo(part).isFile()) {
        QFile::remove(part);
        return fail(LastCompressError, QStringLiteral("Файл не был создан"));
    }
    if (QFileInfo::exists(zip))
        QFile::remove(zip);
    if (!QFile::rename(part, zip)) {
        QFile::remove(part);
        return fail(LastCompressError, QStringLiteral("Ошибка сжатия файла"));
    }
    QFile::setPermissions(zip, kOwnerOnly);
    LastCompressedFileName = zip;
    if (deleteSource && !QFile::remove(source.absoluteFilePath()))
        LastCompressError = QStringLiteral("Ошибка удаления исходного файла");
    return true;
}
