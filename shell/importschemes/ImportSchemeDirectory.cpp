/*
 * Describes the directory of password import schemes over one table, with its edit and find views,
 * and registers it along with its record form.
 */
#include "shell/importschemes/ImportSchemeDirectory.h"

#include "foundation/forms/EnsureForm.h"
#include "shell/directory/Commands.h"
#include "shell/directory/Directory.h"
#include "shell/importschemes/TfImportSchemePassEditRec.h"

void RegisterImportSchemeDirectory()
{
    TDirectoryDef d;
    d.Name = QStringLiteral("ImportSchemePass");
    d.Table = QStringLiteral("tImportSchemePass");
    d.EditView = QStringLiteral("ImportSchemePassEdit");
    d.EditCaption = QStringLiteral("\"Схемы импорта паролей\": редактирование");
    d.FindView = QStringLiteral("ImportSchemePassFind");
    d.FindCaption = QStringLiteral("\"Схемы импорта паролей\": выбор/поиск");
    RegisterDirectory(d);
    // The name must equal d.Name. The lambda delays EnsureForm until the form is asked for.
    RegisterRecordForm(QStringLiteral("ImportSchemePass"), [] { return EnsureForm<TfImportSchemePassEditRec>(); });
}
