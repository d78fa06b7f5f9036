#pragma once
// The program's name, version, build and the name masks of its protocol and backup files.

#include <QString>

inline const QString ProgramName = QStringLiteral("Vortelin");
inline const QString ProgramVersion = QStringLiteral("2.2");
inline const QString ProgramBuild = QStringLiteral("553");
inline const QString ProgramDate = QStringLiteral("18 февраля 2011 г.");
// The version the connected database must carry.
inline const QString DBVersion = QStringLiteral("2.2");

inline const QString BackupFileMask = QStringLiteral("DB_<Дата/Время>");
inline const QString ExportLogMask = QStringLiteral("EXPORT_<Дата/Время>");
inline const QString ImportLogMask = QStringLiteral("IMPORT_<Дата/Время>");
inline const QString EditLogMask = QStringLiteral("EDIT_<Дата/Время>");
inline const QString DeleteLogMask = QStringLiteral("DELETE_<Дата/Время>");
inline const QString DocLogMask = QStringLiteral("DOC_<Дата/Время>");
inline const QString PassGenLogMask = QStringLiteral("PG_<Дата/Время>");
inline const QString RecodeLogMask = QStringLiteral("ENCODE_<Дата/Время>");

// ProgramDirTemplate, the macro of the program folder, comes with the file-name
// templates (foundation/files/RUtils.h).

// The registry key of the program's settings: "\Software\Vortelin".
inline const QString ProgramRegistryKey = QStringLiteral("\\Software\\") + ProgramName;
