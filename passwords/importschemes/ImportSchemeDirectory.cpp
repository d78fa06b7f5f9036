/*
 * Adds the ImportSchemePass directory to the shell under its Russian caption and registers a
 * factory that asks EnsureForm for the record form when it is called.
 */
#include "passwords/importschemes/ImportSchemeDirectory.h"

#include "foundation/forms/EnsureForm.h"
#include "shell/directory/Commands.h"
#include "shell/directory/Directory.h"
#include "passwords/importschemes/TfImportSchemePassEditRec.h"

void RegisterImportSchemeDirectory()
{
    RegisterDirectory(StandardDirectory(QStringLiteral("ImportSchemePass"), QStringLiteral("tImportSchemePass"),
        QStringLiteral("Схемы импорта паролей")));
    RegisterRecordForm(QStringLiteral("ImportSchemePass"), [] { return EnsureForm<TfImportSchemePassEditRec>(); });
}
