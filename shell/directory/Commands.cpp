/*
 * Ties menu actions to named commands held in one shared registry. Binding stores the name on the
 * action and listens for Changed, so an item may be bound before its command is registered and is
 * updated when that happens. A trigger goes through RunCommand, which makes the record IDs
 * available through CommandIDs during the call, and on to the registry's Run. Conditions are
 * evaluated on binding, on Changed and in UpdateCommandItems, so a change in what they test shows
 * only after one of these.
 */
#include "shell/directory/Commands.h"

#include "foundation/forms/RMenus.h"

#include <QAction>
#include <QHash>
#include <QMenu>

#include <utility>

namespace {
const char* const CommandProperty = "command";

struct TAllowed {
    std::function<bool()> Allowed;
};
// Keyed by address, so an entry must go when its action is destroyed; a later action at the same
// address would otherwise inherit the condition.
QHash<const QAction*, TAllowed>& conditions()
{
    static QHash<const QAction*, TAllowed> map;
    return map;
}

void updateItem(QAction* action)
{
    const QString name = action->property(CommandProperty).toString();
    const auto found = conditions().constFind(action);
    // No entry or an empty function means that the command is allowed.
    const bool allowed = found == conditions().constEnd() || !found->Allowed || found->Allowed();
    const bool present = Commands().Has(name);
    action->setEnabled(present && allowed);
    // An item whose window is not registered says so; once it is, the notice goes.
    if (!present) {
        MarkNotAvailable(action);
    } else if (action->statusTip().endsWith(NotAvailableText)) {
        // Only a tip that ends with the notice is cleared, so tips of other origin survive.
        action->setStatusTip(QString());
        action->setToolTip(QString());
    }
}
void bindItem(QAction* action, const QString& name, std::function<bool()> allowed, std::function<void()> run);

TIntValues& currentIDs()
{
    static TIntValues ids;
    return ids;
}
} // namespace

TCommandRegistry& Commands()
{
    static TCommandRegistry registry;
    return registry;
}

void TCommandRegistry::Register(const QString& name, TCommand command)
{
    m_commands.insert(name, std::move(command));
    emit Changed(name);
}

void TCommandRegistry::Unregister(const QString& name)
{
    if (m_commands.remove(name) || m_forms.remove(name))
        emit Changed(name);
}

bool TCommandRegistry::Run(const QString& name)
{
    const auto found = m_commands.constFind(name);
    // An empty function counts as not registered, and Ran is not emitted.
    if (found == m_commands.constEnd() || !*found)
        return false;
    // A copy: the command may register others while it runs.
    const TCommand command = *found;
    command();
    emit Ran(name);
    return true;
}

void TCommandRegistry::RegisterRecordForm(const QString& directory, TRecordFormProvider provider)
{
    m_forms.insert(directory, std::move(provider));
    emit Changed(directory);
}

TRFormEditRec* TCommandRegistry::RecordForm(const QString& directory) const
{
    const auto found = m_forms.constFind(directory);
    return found == m_forms.constEnd() || !*found ? nullptr : (*found)();
}

QStringList TCommandRegistry::RecordFormNames() const
{
    QStringList names = m_forms.keys();
    names.sort();
    return names;
}

bool RunCommand(const QString& name, const TIntValues& ids)
{
    // Kept for the command's run only; a command run from inside it gets its own and gives them back.
    const TIntValues outer = std::exchange(currentIDs(), ids);
    struct Restore {
        TIntValues ids;
        // A destructor puts the IDs back even if the command throws.
        ~Restore() { currentIDs() = ids; }
    } restore{outer};
    return Commands().Run(name);
}

const TIntValues& CommandIDs() { return currentIDs(); }

void BindPresetCommand(
    QAction* action, const QString& name, std::function<TIntValues()> ids, std::function<bool()> allowed)
{
    bindItem(action, name, std::move(allowed), [name, ids = std::move(ids)] { RunCommand(name, ids()); });
}

void BindCommand(QAction* action, const QString& name, std::function<bool()> allowed)
{
    bindItem(action, name, std::move(allowed), [name] { RunCommand(name); });
}

namespace {
void bindItem(QAction* action, const QString& name, std::function<bool()> allowed, std::function<void()> run)
{
    action->setProperty(CommandProperty, name);
    if (allowed)
        conditions().insert(action, {std::move(allowed)});
    QObject::connect(action, &QObject::destroyed, [action] { conditions().remove(action); });
    // With the action as context, Qt drops the connection when the action is destroyed.
    QObject::connect(&Commands(), &TCommandRegistry::Changed, action, [action, name](const QString& changed) {
        if (changed == name)
            updateItem(action);
    });
    QObject::connect(action, &QAction::triggered, action, [run = std::move(run)] { run(); });
    updateItem(action);
}
} // namespace

void UpdateCommandItems(const QWidget* menu)
{
    for (QAction* a : menu->actions()) {
        // Submenus are walked recursively; actions without the property were never bound and stay
        // untouched.
        if (a->menu())
            UpdateCommandItems(a->menu());
        else if (a->property(CommandProperty).isValid())
            updateItem(a);
    }
}
