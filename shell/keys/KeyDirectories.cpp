/*
 * Registers two directories built by StandardDirectory, key types as they come and keys with extra
 * settings, and gives each a record form under the same name.
 */
#include "shell/keys/KeyDirectories.h"

#include "foundation/forms/EnsureForm.h"
#include "foundation/frame/RFrameEditTable.h"
#include "shell/directory/Commands.h"
#include "shell/directory/Directory.h"
#include "shell/directory/TfDirectoryEdit.h"
#include "shell/employees/TabNumFilter.h"
#include "shell/keys/TfKeyEditRec.h"
#include "shell/keys/TfKeyTypeEditRec.h"

void RegisterKeyDirectories()
{
    RegisterDirectory(StandardDirectory(
        QStringLiteral("KeyType"), QStringLiteral("tKeyType"), QStringLiteral("Типы электронных ключей")));
    RegisterRecordForm(QStringLiteral("KeyType"), [] { return EnsureForm<TfKeyTypeEditRec>(); });

    TDirectoryDef key =
        StandardDirectory(QStringLiteral("Key"), QStringLiteral("tKey"), QStringLiteral("Электронные ключи"));
    // The key directory departs from the standard definition here, so these fields must be set
    // before RegisterDirectory receives it.
    key.EditTag = 2;
    key.FindTag = 3;
    key.DivisionRestricted = true;
    key.EmployerRestricted = true;
    key.FilterFieldGetSQL = TabNumFilterValue;
    RegisterDirectory(key);
    RegisterRecordForm(QStringLiteral("Key"), [] { return EnsureForm<TfKeyEditRec>(); });
}
