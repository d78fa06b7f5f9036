/*
 * Sets up the employee list as a directory window and supplies its bulk renumbering action.
 * Registration fills one definition, whose setup callback gives each window it receives its
 * buttons and an action menu. The renumbering entry in that menu runs through the shared data
 * module, borrowing its progress callback for the duration, and the list is then reloaded.
 */
#include "shell/employees/EmployeeDirectory.h"

#include "shell/directory/Commands.h"
#include "shell/directory/Directory.h"
#include "shell/directory/TfDirectoryEdit.h"
#include "shell/directory/TfDirectoryFind.h"
#include "shell/employees/TabNumFilter.h"
#include "shell/employees/TfEmployerEditRec.h"

#include "data/dm/DM.h"
#include "foundation/forms/EnsureForm.h"
#include "foundation/frame/RFrameEditTable.h"
#include "foundation/messagedialog/RHandleException.h"
#include "foundation/message/RMessage.h"
#include "foundation/progress/RProgress.h"

#include <QMenu>

void NormalizeTabNums(QWidget* window)
{
    if (ShowMessageBox(QStringLiteral("Будут нормализованы табельные номера всех сотрудников без исключения$$"
                                      "Продолжить выполнение операции?"),
            mkConfirmation, mbsYesNo)
        != mrYes)
        return;
    QString report;
    window->setEnabled(false);
    fProgress()->Start(QStringLiteral("Нормализация табельных номеров"), 100, QString());
    // The callback belongs to the shared data module, so the earlier one is kept and put back on
    // both the normal and the failing way out.
    const auto previous = DM ? DM->OnProgress : std::function<void(int, const QString&)>();
    if (DM)
        DM->OnProgress = [](int percent, const QString& text) { fProgress()->SetProgress(text, percent); };
    try {
        if (DM)
            report = DM->ReformatTabNums();
    } catch (...) {
        // Callback, progress display and window are restored before the error is handled, so the
        // user is not left with a disabled window.
        if (DM)
            DM->OnProgress = previous;
        fProgress()->Finish();
        window->setEnabled(true);
        THandleException().HandleException(window, std::current_exception());
        return;
    }
    if (DM)
        DM->OnProgress = previous;
    fProgress()->Finish();
    window->setEnabled(true);
    // A blank report, which is also what remains when DM is null, ends the operation without a
    // message.
    if (!report.trimmed().isEmpty())
        ShowMessageBox(report, mkInformation, mbsOK);
}

void RegisterEmployeeDirectory()
{
    TDirectoryDef d =
        StandardDirectory(QStringLiteral("Employer"), QStringLiteral("tEmployer"), QStringLiteral("Сотрудники"));
    d.EditTag = 2;
    d.FindTag = 3;
    d.DivisionRestricted = true;
    d.FilterFieldGetSQL = TabNumFilterValue;
    d.SetupEdit = [](TfDirectoryEdit& window) {
        TRFrameEditTable* frame = window.Frame;
        frame->SetButtonActions({tvacRefresh, tvacAdd, tvacEdit, tvacCopy, tvacDelete, tvacUnload, tvacExecuteAction,
            tvacField, tvacSort, tvacFilter, tvacColorScheme});
        auto* menu = new QMenu(&window);
        // The window is the menu's parent and deletes it.
        menu->setObjectName(QStringLiteral("pmExecuteEmployer"));
        // The wizards open preset to the current employee once they are registered.
        const auto current = [frame] { return TIntValues{frame->CurrentID()}; };
        BindPresetCommand(menu->addAction(QStringLiteral("Генерация паролей")),
            QStringLiteral("PassGeneratorMasterEmployer"), current);
        BindPresetCommand(menu->addAction(QStringLiteral("Формирование документов")),
            QStringLiteral("BuiltDocMasterEmployer"), current);
        // The table is refreshed even after a refusal or an error, since NormalizeTabNums returns
        // no result.
        menu->addAction(QStringLiteral("Нормализация табельных номеров"), &window, [&window, frame] {
            NormalizeTabNums(&window);
            frame->RefreshTable(0, 0);
        });
        frame->SetExecutePopupMenu(menu);
    };
    RegisterDirectory(d);
    // The lambda defers EnsureForm until the record form is asked for.
    RegisterRecordForm(QStringLiteral("Employer"), [] { return EnsureForm<TfEmployerEditRec>(); });
}
