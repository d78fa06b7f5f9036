/*
 * Defines the global parameter record and resets a record to its defaults. Most defaults are the
 * member initialisers of TParam; the ones set here depend on program constants or on the program
 * folder.
 */
#include "data/params/Params.h"

#include "data/constants/Constants.h"

#include "foundation/files/RUtils.h"

TParam Param;

void SetDefaultParam(TParam& param)
{
    // Must stay first, as it overwrites the whole record, including the fields set below.
    param = TParam{};
    // The default paths begin with the text of ProgramDirTemplate, not with the real folder held
    // in ProgramDir.
    param.MSAccess.DatabasePath = ProgramDirTemplate + QStringLiteral("\\Data\\vortelin.db");
    param.ProgramDir = ProgramDir();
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
