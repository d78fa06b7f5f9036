/*
 * Describes the access-level names, resources and accounts as directories and ties each to the
 * form that edits its records. The resource window is a master and child pair, with access levels
 * as the child. Each directory definition is filled in completely and then registered; its
 * SetupEdit callback later receives an edit window and adds the wizard menu to its frames. The
 * menu actions carry callbacks that read the current row, so they follow the selection.
 */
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
// The execute menu of the resource window: the wizards, preset once they are registered, to the
// records ids() gives (the resource; the resource and the access level).
void addWizardMenu(TfDirectoryEdit& window, TRFrameEditTable* frame, const char* name, const QString& suffix,
    const std::function<TIntValues()>& ids)
{
    // Both frames of the resource window get this one action list, which is the same as the
    // account window's.
    frame->SetButtonActions({tvacRefresh, tvacAdd, tvacEdit, tvacCopy, tvacDelete, tvacUnload, tvacExecuteAction,
        tvacField, tvacSort, tvacFilter, tvacColorScheme});
    // The window is the menu's parent and deletes it, so nothing here has to free it.
    auto* menu = new QMenu(&window);
    menu->setObjectName(QString::fromLatin1(name));
    // The command name is the wizard's name plus the suffix: "Resource" gives
    // "PassGeneratorMasterResource", "AccessLevel" gives "PassGeneratorMasterAccessLevel".
    BindPresetCommand(
        menu->addAction(QStringLiteral("Генерация паролей")), QStringLiteral("PassGeneratorMaster") + suffix, ids);
    BindPresetCommand(
        menu->addAction(QStringLiteral("Формирование документов")), QStringLiteral("BuiltDocMaster") + suffix, ids);
    frame->SetExecutePopupMenu(menu);
}
} // namespace

void RegisterResourceDirectories()
{
    RegisterDirectory(StandardDirectory(QStringLiteral("AccessLevelName"), QStringLiteral("tAccessLevelName"),
        QStringLiteral("Наименования уровней доступа")));
    RegisterRecordForm(QStringLiteral("AccessLevelName"), [] { return EnsureForm<TfAccessLevelNameEditRec>(); });

    TDirectoryDef resource =
        StandardDirectory(QStringLiteral("Resource"), QStringLiteral("tResource"), QStringLiteral("Ресурсы"));
    resource.EditTag = 2;
    resource.EditCaption = QStringLiteral("\"Ресурсы/Уровни доступа\": редактирование");
    resource.FindTag = 3;
    // Access levels are set up as the child of this directory and get no directory definition of
    // their own here, only a record form.
    resource.ChildName = QStringLiteral("AccessLevel");
    resource.ChildTable = QStringLiteral("tAccessLevel");
    resource.ChildView = QStringLiteral("AccessLevelEdit");
    resource.ChildQFilter = false;
    resource.SetupEdit = [](TfDirectoryEdit& window) {
        TRFrameEditTable* master = window.Frame;
        addWizardMenu(window, master, "pmExecuteResource", QStringLiteral("Resource"),
            [master] { return TIntValues{master->CurrentID()}; });
        // A window may come without a child frame; it then gets the resource menu alone.
        if (TRFrameEditTable* child = window.ChildFrame)
            addWizardMenu(window, child, "pmExecuteAccessLevel", QStringLiteral("AccessLevel"), [master, child] {
                // The order matters to the receiver: resource first, then level. With resource 5
                // and level 12 current, the wizard gets {5, 12}. The frame pointers are captured
                // by value, so the frames must outlive the menu actions.
                return TIntValues{master->CurrentID(), child->CurrentID()};
            });
    };
    RegisterDirectory(resource);
    RegisterRecordForm(QStringLiteral("Resource"), [] { return EnsureForm<TfResourceEditRec>(); });
    // The key is the ChildName set above, not the name of a registered directory.
    RegisterRecordForm(QStringLiteral("AccessLevel"), [] { return EnsureForm<TfAccessLevelEditRec>(); });

    TDirectoryDef account =
        StandardDirectory(QStringLiteral("Account"), QStringLiteral("tAccount"), QStringLiteral("Учетные записи"));
    account.EditTag = 2;
    account.FilterFieldGetSQL = TabNumFilterValue;
    // Drops whatever find view StandardDirectory may have put in.
    account.FindView.clear();
    account.SetupEdit = [](TfDirectoryEdit& window) {
        TRFrameEditTable* frame = window.Frame;
        frame->SetButtonActions({tvacRefresh, tvacAdd, tvacEdit, tvacCopy, tvacDelete, tvacUnload, tvacExecuteAction,
            tvacField, tvacSort, tvacFilter, tvacColorScheme});
        auto* menu = new QMenu(&window);
        menu->setObjectName(QStringLiteral("pmExecuteAccount"));
        // The wizards open preset to the current account once they are registered.
        const auto current = [frame] { return TIntValues{frame->CurrentID()}; };
        BindPresetCommand(menu->addAction(QStringLiteral("Генерация паролей")),
            QStringLiteral("PassGeneratorMasterAccount"), current);
        BindPresetCommand(menu->addAction(QStringLiteral("Формирование документов")),
            QStringLiteral("BuiltDocMasterAccount"), current);
        frame->SetExecutePopupMenu(menu);
    };
    RegisterDirectory(account);
    RegisterRecordForm(QStringLiteral("Account"), [] { return EnsureForm<TfAccountEditRec>(); });
}
