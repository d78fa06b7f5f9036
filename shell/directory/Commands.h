#pragma once
// The one registry through which the program's menu items, control-tree actions and frame menus
// open windows, and through which forms find the record forms of other directories. Entries are
// found by name, so a window registers itself without its callers knowing its class.
//
// Names: "<X>Edit" opens the list window of directory X ("PostEdit", "EmployerEdit"); a record
// form is registered under its directory's name X ("Post", "Account", "Key").
//
//   RegisterCommand("PostEdit", [] { ExecModal(EnsureDirectoryEditForm("Post")); });
//   BindCommand(menuItem, "PostEdit");           // enabled while the command is registered
//   RegisterRecordForm("Account", [] { return EnsureForm<TfAccountEditRec>(); });
//   frame->SetEditForms(RecordForm("Account"), {tvacAdd, tvacEdit, tvacCopy, tvacDelete});
//
// A preset command opens its window preset to records that the caller names: the caller passes
// their identifiers, the command reads them while it runs.
//
//   RegisterCommand("PassGeneratorMasterAccount", [] { form->PresetAccount(CommandIDs().value(0)); ... });
//   RunCommand("PassGeneratorMasterAccount", {frame->CurrentID()});
//   BindPresetCommand(menuItem, "BuiltDocMasterAccount", [frame] { return TIntValues{frame->CurrentID()}; });
#include "foundation/core/RTypes.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class TRFormEditRec;

using TCommand = std::function<void()>;
using TRecordFormProvider = std::function<TRFormEditRec*()>;

class TCommandRegistry : public QObject {
    Q_OBJECT
public:
    void Register(const QString& name, TCommand command);
    void Unregister(const QString& name);
    bool Has(const QString& name) const { return m_commands.contains(name); }
    // Runs the command; false when none is registered under that name.
    bool Run(const QString& name);

    void RegisterRecordForm(const QString& directory, TRecordFormProvider provider);
    bool HasRecordForm(const QString& directory) const { return m_forms.contains(directory); }
    // The directory's record form, made on first use; nullptr when none is registered.
    TRFormEditRec* RecordForm(const QString& directory) const;
    // The directories with a record form, sorted.
    QStringList RecordFormNames() const;

signals:
    void Changed(const QString& name);
    // A command has run: the window it opened is closed again.
    void Ran(const QString& name);

private:
    QHash<QString, TCommand> m_commands;
    QHash<QString, TRecordFormProvider> m_forms;
};

TCommandRegistry& Commands();

inline void RegisterCommand(const QString& name, TCommand command) { Commands().Register(name, std::move(command)); }
// Runs a preset command with the identifiers of its records; false when none is registered.
bool RunCommand(const QString& name, const TIntValues& ids);
// The identifiers passed to the command that runs now; empty for a command run without them.
const TIntValues& CommandIDs();
inline bool RunCommand(const QString& name) { return RunCommand(name, {}); }
inline void RegisterRecordForm(const QString& directory, TRecordFormProvider provider)
{
    Commands().RegisterRecordForm(directory, std::move(provider));
}
inline TRFormEditRec* RecordForm(const QString& directory) { return Commands().RecordForm(directory); }

// A menu item that runs the command: enabled only while the command is registered (and while
// allowed() says so, when given).
void BindCommand(QAction* action, const QString& name, std::function<bool()> allowed = {});
// A menu item that runs a preset command with the identifiers ids() gives when it is chosen.
void BindPresetCommand(
    QAction* action, const QString& name, std::function<TIntValues()> ids, std::function<bool()> allowed = {});
// Enables each bound item of a menu (its sub-menus included) by its command and its condition.
void UpdateCommandItems(const QWidget* menu);
