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
    TDirectoryDef type;
    type.Name = QStringLiteral("KeyType");
    type.Table = QStringLiteral("tKeyType");
    type.EditView = QStringLiteral("KeyTypeEdit");
    type.EditCaption = QStringLiteral("\"Типы электронных ключей\": редактирование");
    type.FindView = QStringLiteral("KeyTypeFind");
    type.FindCaption = QStringLiteral("\"Типы электронных ключей\": выбор/поиск");
    RegisterDirectory(type);
    RegisterRecordForm(QStringLiteral("KeyType"), [] { return EnsureForm<TfKeyTypeEditRec>(); });

    TDirectoryDef key;
    key.Name = QStringLiteral("Key");
    key.Table = QStringLiteral("tKey");
    key.EditView = QStringLiteral("KeyEdit");
    key.EditTag = 2;
    key.EditCaption = QStringLiteral("\"Электронные ключи\": редактирование");
    key.FindView = QStringLiteral("KeyFind");
    key.FindTag = 3;
    key.FindCaption = QStringLiteral("\"Электронные ключи\": выбор/поиск");
    key.DivisionRestricted = true;
    key.EmployerRestricted = true;
    key.FilterFieldGetSQL = TabNumFilterValue;
    RegisterDirectory(key);
    RegisterRecordForm(QStringLiteral("Key"), [] { return EnsureForm<TfKeyEditRec>(); });
}
