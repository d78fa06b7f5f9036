/*
 * Adds the generator list to the directories under the key "PassGenerator" and ties the edit form
 * to that same key, so both registrations must use identical text.
 */
#include "shell/generators/GeneratorDirectory.h"

#include "foundation/forms/EnsureForm.h"
#include "shell/directory/Commands.h"
#include "shell/directory/Directory.h"
#include "shell/generators/TfPassGeneratorEditRec.h"

void RegisterGeneratorDirectory()
{
    RegisterDirectory(StandardDirectory(
        QStringLiteral("PassGenerator"), QStringLiteral("tPassGenerator"), QStringLiteral("Генераторы паролей")));
    RegisterRecordForm(QStringLiteral("PassGenerator"), [] { return EnsureForm<TfPassGeneratorEditRec>(); });
}
