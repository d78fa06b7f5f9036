#include "shell/generators/GeneratorDirectory.h"

#include "foundation/forms/EnsureForm.h"
#include "shell/directory/Commands.h"
#include "shell/directory/Directory.h"
#include "shell/generators/TfPassGeneratorEditRec.h"

void RegisterGeneratorDirectory()
{
    TDirectoryDef d;
    d.Name = QStringLiteral("PassGenerator");
    d.Table = QStringLiteral("tPassGenerator");
    d.EditView = QStringLiteral("PassGeneratorEdit");
    d.EditCaption = QStringLiteral("\"Генераторы паролей\": редактирование");
    d.FindView = QStringLiteral("PassGeneratorFind");
    d.FindCaption = QStringLiteral("\"Генераторы паролей\": выбор/поиск");
    RegisterDirectory(d);
    RegisterRecordForm(QStringLiteral("PassGenerator"), [] { return EnsureForm<TfPassGeneratorEditRec>(); });
}
