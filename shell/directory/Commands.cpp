#include "shell/directory/Commands.h"

#include <QAction>
#include <QHash>
#include <QMenu>

namespace {
const char* const CommandProperty = "command";

struct TAllowed {
    std::function<bool()> Allowed;
};
QHash<const QAction*, TAllowed>& conditions()
{
    static QHash<const QAction*, TAllowed> map;
    return map;
}

void updateItem(QAction* action)
{
    const QString name = action->property(CommandProperty).toString();
    const auto found = conditions().constFind(action);
    const bool allowed = found == conditions().constEnd() || !found->Allowed || found->Allowed();
    action->setEnabled(Commands().Has(name) && allowed);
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

bool TCommandRegistry::Run(const QString& name) const
{
    const auto found = m_commands.constFind(name);
    if (found == m_commands.constEnd() || !*found)
        return false;
    // A copy: the command may register others while it runs.
    const TCommand command = *found;
    command();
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

void BindCommand(QAction* action, const QString& name, std::function<bool()> allowed)
{
    action->setProperty(CommandProperty, name);
    if (allowed)
        conditions().insert(action, {std::move(allowed)});
    QObject::connect(action, &QObject::destroyed, [action] { conditions().remove(action); });
    QObject::connect(&Commands(), &TCommandRegistry::Changed, action, [action, name](const QString& changed) {
        if (changed == name)
            updateItem(action);
    });
    QObject::connect(action, &QAction::triggered, action, [name] { RunCommand(name); });
    updateItem(action);
}

void UpdateCommandItems(const QWidget* menu)
{
    for (QAction* a : menu->actions()) {
        if (a->menu())
            UpdateCommandItems(a->menu());
        else if (a->property(CommandProperty).isValid())
            updateItem(a);
    }
}
