#include "data/params/Params.h"

#include "data/constants/Constants.h"

#include <QCoreApplication>
#include <QDir>

TParam Param;

namespace {
QString programFolderOverride;
}

QString ProgramFolder() {
  QString dir = programFolderOverride.isEmpty() ? QCoreApplication::applicationDirPath() : programFolderOverride;
  while (dir.size() > 1 && (dir.endsWith(u'/') || dir.endsWith(u'\\'))) dir.chop(1);
  return dir;
}

void SetProgramFolder(const QString& folder) { programFolderOverride = folder; }

void SetDefaultParam(TParam& param) {
  param = TParam{};
  param.MSAccess.DatabasePath = ProgramDirTemplate + QStringLiteral("\\Data\\vortelin.db");
  param.ProgramDir = ProgramFolder();
  TParamCommon& c = param.Common;
  c.PathDatabase = ProgramDirTemplate + QStringLiteral("\\Архив\\БД\\");
  c.PathDoc = ProgramDirTemplate + QStringLiteral("\\Архив\\Документы\\");
  c.PathDocTemplate = ProgramDirTemplate + QStringLiteral("\\Шаблоны\\");
  c.PathExport = ProgramDirTemplate + QStringLiteral("\\Архив\\Экспорт\\");
  c.PathImport = ProgramDirTemplate + QStringLiteral("\\Архив\\Импорт\\");
  c.PathLog = ProgramDirTemplate + QStringLiteral("\\Архив\\Логи\\");
  param.BuiltDocMasterFilters = AllFilterKinds();
  param.PassGeneratorMasterFilters = AllFilterKinds();
  param.PassExportMasterFilters = AllFilterKinds();
}
