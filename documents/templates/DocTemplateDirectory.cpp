/*
 * Hooks document templates into the shell: a standard directory over tDocTemplate, the form that
 * edits one record, and a command that opens the tag reference.
 */
#include "documents/templates/DocTemplateDirectory.h"

#include "documents/templates/TfDocDataTemplate.h"
#include "documents/templates/TfDocTemplateEditRec.h"
#include "foundation/forms/RForms.h"
#include "shell/directory/Commands.h"
#include "shell/directory/Directory.h"

void RegisterDocTemplateDirectory()
{
    TDirectoryDef def = StandardDirectory(
        QStringLiteral("DocTemplate"), QStringLiteral("tDocTemplate"), QStringLiteral("Шаблоны документов"));
    def.FindView.clear();
    RegisterDirectory(def);
    RegisterRecordForm(QStringLiteral("DocTemplate"), [] { return EnsureDocTemplateEditRecForm(); });
    RegisterCommand(QStringLiteral("DocDataEdit"), [] {
        TfDocDataTemplate* reference = EnsureDocDataTemplateForm();
        // Set on every run of the command, before ExecModal shows the form.
        reference->SetSelectMode(false);
        ExecModal(reference);
    });
}
