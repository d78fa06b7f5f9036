#include "shell/directory/Directory.h"

#include "shell/directory/Commands.h"
#include "shell/directory/TfDirectoryEdit.h"
#include "shell/directory/TfDirectoryFind.h"

#include "foundation/forms/EnsureForm.h"
#include "foundation/forms/RForms.h"

#include <QHash>

namespace {
QHash<QString, TDirectoryDef>& directories()
{
    static QHash<QString, TDirectoryDef> map;
    return map;
}
TFrameDataSource* dataSource = nullptr;

const TDirectoryDef& requireDirectory(const QString& name)
{
    const TDirectoryDef* def = FindDirectory(name);
    Q_ASSERT_X(def, "directory", qPrintable(name));
    return *def;
}
} // namespace

void RegisterDirectory(const TDirectoryDef& def)
{
    directories().insert(def.Name, def);
    if (!def.EditView.isEmpty()) {
        const QString name = def.Name;
        RegisterCommand(name + QStringLiteral("Edit"), [name] { ShowDirectoryEdit(name); });
    }
}

const TDirectoryDef* FindDirectory(const QString& name)
{
    const auto found = directories().constFind(name);
    return found == directories().constEnd() ? nullptr : &*found;
}

void SetDirectoryDataSource(TFrameDataSource* source) { dataSource = source; }

TFrameDataSource* DirectoryDataSource() { return dataSource; }

TfDirectoryEdit* EnsureDirectoryEditForm(const QString& name)
{
    const TDirectoryDef& def = requireDirectory(name);
    return EnsureForm<TfDirectoryEdit>(QStringLiteral("f") + name + QStringLiteral("Edit"), [&def] {
        auto* form = new TfDirectoryEdit(def);
        if (def.SetupEdit)
            def.SetupEdit(*form);
        return form;
    });
}

TfDirectoryFind* EnsureDirectoryFindForm(const QString& name)
{
    const TDirectoryDef& def = requireDirectory(name);
    return EnsureForm<TfDirectoryFind>(
        QStringLiteral("f") + name + QStringLiteral("Find"), [&def] { return new TfDirectoryFind(def); });
}

void ShowDirectoryEdit(const QString& name)
{
    ExecModal(EnsureDirectoryEditForm(name));
    if (const TDirectoryDef* def = FindDirectory(name); def && def->AfterEdit)
        def->AfterEdit();
}
