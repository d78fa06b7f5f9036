#include "documents/templates/DocTemplateDirectory.h"

#include "documents/templates/TfDocDataTemplate.h"
#include "documents/templates/TfDocTemplateEditRec.h"
#include "foundation/forms/RForms.h"
#include "shell/directory/Commands.h"
#include "shell/directory/Directory.h"

void RegisterDocTemplateDirectory()
{
    TDirectoryDef def;
    def.Name = QStringLiteral("DocTemplate");
    def.Table = QStringLiteral("tDocTemplate");
    def.EditView = QStringLiteral("DocTemplateEdit");
    def.EditTag = 3;
    def.EditCaption = QStringLiteral("\"Шаблоны документов\": редактирование");
    RegisterDirectory(def);
    RegisterRecordForm(QStringLiteral("DocTemplate"), [] { return EnsureDocTemplateEditRecForm(); });
    RegisterCommand(QStringLiteral("DocDataEdit"), [] {
        TfDocDataTemplate* reference = EnsureDocDataTemplateForm();
        reference->SetSelectMode(false);
        ExecModal(reference);
    });
}
