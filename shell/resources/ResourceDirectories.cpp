#include "shell/resources/ResourceDirectories.h"

#include "foundation/forms/EnsureForm.h"
#include "foundation/frame/RFrameEditTable.h"
#include "shell/employees/TabNumFilter.h"
#include "shell/directory/Commands.h"
#include "shell/directory/Directory.h"
#include "shell/directory/TfDirectoryEdit.h"
#include "shell/resources/TfAccessLevelEditRec.h"
#include "shell/resources/TfAccessLevelNameEditRec.h"
#include "shell/resources/TfAccountEditRec.h"
#include "shell/resources/TfResourceEditRec.h"

#include <QMenu>

namespace {
// The execute menu of the resource window: the wizards, preset once they are registered.
void addWizardMenu(TfDirectoryEdit& window, TRFrameEditTable* frame, const char* name, const QString& suffix)
{
    frame->SetButtonActions({tvacRefresh, tvacAdd, tvacEdit, tvacCopy, tvacDelete, tvacUnload, tvacExecuteAction,
        tvacField, tvacSort, tvacFilter, tvacColorScheme});
    auto* menu = new QMenu(&window);
    menu->setObjectName(QString::fromLatin1(name));
    BindCommand(menu->addAction(QStringLiteral("Генерация паролей")), QStringLiteral("PassGeneratorMaster") + suffix);
    BindPresetCommand(menu->addAction(QStringLiteral("Формирование документов")),
        QStringLiteral("BuiltDocMaster") + suffix, [frame] { return TIntValues{frame->CurrentID()}; });
    frame->SetExecutePopupMenu(menu);
}
} // namespace

void RegisterResourceDirectories()
{
    TDirectoryDef names;
    names.Name = QStringLiteral("AccessLevelName");
    names.Table = QStringLiteral("tAccessLevelName");
    names.EditView = QStringLiteral("AccessLevelNameEdit");
    names.EditCaption = QStringLiteral("\"Наименования уровней доступа\": редактирование");
    names.FindView = QStringLiteral("AccessLevelNameFind");
    names.FindCaption = QStringLiteral("\"Наименования уровней доступа\": выбор/поиск");
    RegisterDirectory(names);
    RegisterRecordForm(QStringLiteral("AccessLevelName"), [] { return EnsureForm<TfAccessLevelNameEditRec>(); });

    TDirectoryDef resource;
    resource.Name = QStringLiteral("Resource");
    resource.Table = QStringLiteral("tResource");
    resource.EditView = QStringLiteral("ResourceEdit");
    resource.EditTag = 2;
    resource.EditCaption = QStringLiteral("\"Ресурсы/Уровни доступа\": редактирование");
    resource.FindView = QStringLiteral("ResourceFind");
    resource.FindTag = 3;
    resource.FindCaption = QStringLiteral("\"Ресурсы\": выбор/поиск");
    resource.ChildName = QStringLiteral("AccessLevel");
    resource.ChildTable = QStringLiteral("tAccessLevel");
    resource.ChildView = QStringLiteral("AccessLevelEdit");
    resource.ChildQFilter = false;
    resource.SetupEdit = [](TfDirectoryEdit& window) {
        addWizardMenu(window, window.Frame, "pmExecuteResource", QStringLiteral("Resource"));
        if (window.ChildFrame)
            addWizardMenu(window, window.ChildFrame, "pmExecuteAccessLevel", QStringLiteral("AccessLevel"));
    };
    RegisterDirectory(resource);
    RegisterRecordForm(QStringLiteral("Resource"), [] { return EnsureForm<TfResourceEditRec>(); });
    RegisterRecordForm(QStringLiteral("AccessLevel"), [] { return EnsureForm<TfAccessLevelEditRec>(); });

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
        BindPresetCommand(menu->addAction(QStringLiteral("Формирование документов")),
            QStringLiteral("BuiltDocMasterAccount"), [frame] { return TIntValues{frame->CurrentID()}; });
        frame->SetExecutePopupMenu(menu);
    };
    RegisterDirectory(account);
    RegisterRecordForm(QStringLiteral("Account"), [] { return EnsureForm<TfAccountEditRec>(); });
}
