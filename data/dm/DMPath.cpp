#include "data/dm/DMPath.h"

#include "foundation/core/RStrUtils.h"
#include "foundation/files/RUtils.h"
#include "platform/dates/DayCount.h"

QString ExpandDatabasePath(const QString& databasePath)
{
    // The program folder's template is registered by the program body; before that (and in
    // tools) it still stands for the program folder.
    const QString expanded =
        ReplaceText(ExpandFileNameTemplate(databasePath, vt::nowDayCount()), ProgramDirTemplate, ProgramDir());
    return expanded.trimmed().isEmpty() ? QString() : ResolveProgramPath(NormalizePath(expanded));
}
