#pragma once
// Files, paths and dates around them: the date in words, spreadsheet column letters and widths,
// path checks, file-name templates ("<Дата/Время>", "<Программа Vortelin>", ...), unique file
// names, the backup copy of the database file and compression with the 7z archiver.
// Paths may use "\" as well as "/"; results use "/". Relative paths refer to the program folder.
#include "RTypes.h"

#include <QString>

#include <functional>

// ---- dates and spreadsheet helpers
QString DateToLongText(double date);
bool IsValidDate(double dateTime);
QString ExcelColumnName(int n);
QString ExcelCellRef(int col, int row, int col2 = 0, int row2 = 0);
double ExcelColumnWidth(int pixels, const QString& fontName, double fontSize);

// ---- paths
// The folder of the program's executable (without a trailing separator).
QString ProgramDir();
// For tests: the folder taken as the program's; empty restores the executable's.
void SetProgramDir(const QString& dir);
bool IsValidPath(const QString& path);
QString NormalizePath(const QString& path);
bool ForceDirectoryPath(const QString& path);
QString IncludeBackslash(const QString& path);
// Absolute as it stands; a relative path is taken inside the program folder.
QString ResolveProgramPath(const QString& path);

// ---- file-name templates
struct TFileNameTemplate {
    QString Name;
    QString Value;
};
using TFileNameTemplates = QList<TFileNameTemplate>;

extern const QString ProgramDirTemplate; // "<Программа Vortelin>"

QString ExpandFileNameTemplate(const QString& pattern, double dateTime);
void AddFileNameTemplate(const QString& name, const QString& value);
void ClearFileNameTemplates();
const TFileNameTemplates& FileNameTemplates();

// A name that does not exist yet (its folder is created), or empty when none can be made. With an
// archive extension, the name the file gets once compressed must not exist either.
QString MakeUniqueFileName(const QString& pattern, const QString& prefix, const QString& extension, int number = 1,
    const QString& archiveExtension = {});

// ---- backup and compression; on failure the Last...Error text says why
extern QString LastBackupError;
extern QString LastBackupFileName;
extern QString LastCompressError;
extern QString LastCompressedFileName;

// keepGoing, when given, is asked several times a second while the copy is made; false ends it
// and deletes the copy (the error then says the copy failed).
bool BackupDatabaseFile(
    const QString& databasePath, const QString& backupPattern, const std::function<bool()>& keepGoing = {});
// keepGoing, when given, is asked several times a second while the archiver runs; false ends it
// and leaves neither archive nor part of one (the source stays).
bool CompressFile(const QString& fileName, bool deleteSource, const std::function<bool()>& keepGoing = {});

// ---- opening a file with the desktop's program
// Opens the file as the shell's "open" verb does; where the desktop has no program for it, an
// information box names the file.
void OpenFileWithDesktop(const QString& fileName);
// The box's main text for the file.
QString OpenFileFailedText(const QString& fileName);
