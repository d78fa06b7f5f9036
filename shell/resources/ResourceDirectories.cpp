#include "shell/resources/ResourceDirectories.h"

#include "foundation/forms/EnsureForm.h"
#include "foundation/frame/RFrameEditTable.h"
#include "shell/employees/TabNumFilter.h"
#include "shell/directory/Commands.h"
#include "shell/directory/Directory.h"
#include "shell/directory/TfDirectoryEdit.h"
#include "shell/resources/TfAccountEditRec.h"

#include <QMenu>

void RegisterResourceDirectories()
{
    TDirectoryDef account;
    account.Name = QStringLiteral("Account");
    account.Table = QStringLiteral("tAccount");
    account.EditView = QStringLiteral("AccountEdit");
    account.EditTag = 2;
    account.EditCaption = QStringLiteral("\"Учетные записи\": редактирование");
    account.SetupEdit = [](TfDirectoryEdit& window) {
        TRFrameEditTable* frame = window.Frame;
        frame->SetButtonActions({tvacRefresh, tvacAdd, tvacEdit, tvacCopy, tvacDelete, tvacUnload, tvacExecuteAction,
            tvacField, tvacSort, tvacFilter, tvacColorScheme});
        frame->OnFilterFieldGetSQL = TabNumFilterValue;
        auto* menu = new QMenu(&window);
        menu->setObjectName(QStringLiteral("pmExecuteAccount"));
        // The wizards open preset to the current account once they are registered.
        BindCommand(menu->addAction(QStringLiteral("Генерация паролей")), QStringLiteral("PassGeneratorMasterAccount"));
        BindCommand(
            menu->addAction(QStringLiteral("Формирование документов")), QStringLiteral("BuiltDocMasterAccount"));
        frame->SetExecutePopupMenu(menu);
    };
    RegisterDirectory(account);
    RegisterRecordForm(QStringLiteral("Account"), [] { return EnsureForm<TfAccountEditRec>(); });
}
