/*
 * Registers the "User" directory over the tUser table and the record form opened for one of its
 * rows. The edit window gets a hook that runs before a table action and settles, by the current
 * row's identifier, whether Code may be changed and whether a deletion goes on.
 */
#include "shell/users/UserDirectory.h"

#include "foundation/forms/EnsureForm.h"
#include "foundation/frame/RFrameEditTable.h"
#include "foundation/message/RMessage.h"
#include "shell/directory/Commands.h"
#include "shell/directory/Directory.h"
#include "shell/directory/TfDirectoryEdit.h"
#include "shell/users/TfUserEditRec.h"

void RegisterUserDirectory()
{
    TDirectoryDef d =
        StandardDirectory(QStringLiteral("User"), QStringLiteral("tUser"), QStringLiteral("Пользователи"));
    d.FindView.clear();
    d.SetupEdit = [](TfDirectoryEdit& window) {
        TRFrameEditTable* frame = window.Frame;
        frame->grdData->MultiSelect = false;
        frame->OnBeforeTableEdit = [frame](TTableEdit& table, TTableViewAction action, bool& canExecute) {
            TTableEditField* code = table.FieldByName(QStringLiteral("Code"));
            // Set anew on each call: the lock left by editing row 101 would otherwise still hold
            // when user 102 is edited next.
            code->Editable = true;
            const bool administrator = frame->CurrentID() == kBuiltInAdministratorID;
            if (action == tvacEdit && administrator)
                code->Editable = false;
            if (action == tvacDelete && administrator) {
                ShowMessageEx(QStringLiteral("Ошибка удаления пользователя"),
                    QStringLiteral("Пользователя с кодом [Администратор] удалить нельзя"), mkError, mbsOK);
                // The message only informs; this out parameter is what cancels the deletion.
                canExecute = false;
            }
        };
    };
    RegisterDirectory(d);
    RegisterRecordForm(QStringLiteral("User"), [] { return EnsureForm<TfUserEditRec>(); });
}
