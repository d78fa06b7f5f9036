#pragma once
// The backup copy of the program's database, without any window: the backup window, the
// wizards and the tools call it and show its outcome in their own way.
//
//   const TDatabaseBackup b = BackupDatabase(Param.MSAccess, PathDatabase + BackupFileMask, compress);
//   if (!b.Made) ... b.Error;  else if (compress && !b.Compressed) ... b.CompressError;
#include "data/params/Params.h"

#include <QString>

#include <QStringList>

#include <functional>

class TRunProgress;
class TStopFlag;

struct TDatabaseBackup {
    bool Made = false; // a copy (or its archive) is in the archive folder
    bool Compressed = false; // the copy was compressed and the uncompressed one deleted
    QString FileName; // the copy made, or its archive when compressed
    QString Error; // why no copy was made
    QString CompressError; // why a made copy was not compressed
    bool Stopped = false; // the caller's keepGoing ended it: no copy is left
};

// The text given when the database is reached through a data source and has no file to copy.
extern const QString BackupDataSourceError;

// Copies the database that the connection settings name (its name templates expanded now) to a
// unique file of backupPattern (folder and name template, without extension) and, with compress,
// replaces the copy by its ".zip" archive. A data-source connection is refused: it has no file.
// keepGoing, when given, is asked several times a second while the copy is made and while it is
// compressed; false ends the backup and deletes what it made.
TDatabaseBackup BackupDatabase(const TParamMSAccess& connection, const QString& backupPattern, bool compress,
    const std::function<bool()>& keepGoing = {});

// The backup pattern of the settings: the archive folder with a trailing separator and the mask.
QString BackupPattern(const QString& pathDatabase, const QString& mask);

// BackupDatabase as a long run's first step: the progress window says "Резервное копирование базы
// данных" and stays live while the copy is made and compressed; the stop flag ends the backup.
// Where no copy could be made, the warning box asks whether to go on without one (its text the
// error and goOnText). False when the backup was stopped or the user chose not to go on; else
// lines holds what the run's protocol says of it.
bool BackupDatabaseInRun(const TParamMSAccess& connection, const QString& backupPattern, bool compress,
    const TStopFlag& stop, TRunProgress& progress, const QString& goOnText, QStringList& lines);
