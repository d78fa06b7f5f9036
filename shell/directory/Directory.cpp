/*
 * Holds one process-wide table of directory definitions and makes the windows they describe.
 * Registering stores the definition and, if it has a list view, adds a command that keeps the name
 * alone and looks the definition up again when it runs. From there control goes through lookup,
 * creation on first use, the modal run and the definition's closing hook. The data source is a
 * shared pointer that the frame wiring reads while a form is being built, so it has to be set
 * before the first form is made.
 */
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
    // The name must be registered: the result is dereferenced straight after the assertion.
    const TDirectoryDef* def = FindDirectory(name);
    Q_ASSERT_X(def, "directory", qPrintable(name));
    return *def;
}
} // namespace

TDirectoryDef StandardDirectory(const QString& name, const QString& table, const QString& caption)
{
    const QString quoted = u'"' + caption + QStringLiteral("\": ");
    TDirectoryDef d;
    d.Name = name;
    d.Table = table;
    d.EditView = name + QStringLiteral("Edit");
    d.EditTag = 3;
    d.EditCaption = quoted + QStringLiteral("редактирование");
    d.FindView = name + QStringLiteral("Find");
    d.FindTag = 5;
    d.FindCaption = quoted + QStringLiteral("выбор/поиск");
    return d;
}

void RegisterDirectory(const TDirectoryDef& def)
{
    directories().insert(def.Name, def);
    if (!def.EditView.isEmpty()) {
        // A copy of the name is captured, since def belongs to the caller and may be gone when the
        // command runs.
        const QString name = def.Name;
        RegisterCommand(name + QStringLiteral("Edit"), [name] { ShowDirectoryEdit(name); });
    }
}

const TDirectoryDef* FindDirectory(const QString& name)
{
    const auto found = directories().constFind(name);
    // The pointer leads into the hash itself, so look it up again after another registration.
    return found == directories().constEnd() ? nullptr : &*found;
}

QStringList DirectoryNames()
{
    QStringList names = directories().keys();
    names.sort();
    return names;
}

void SetDirectoryDataSource(TFrameDataSource* source) { dataSource = source; }

TFrameDataSource* DirectoryDataSource() { return dataSource; }

TfDirectoryEdit* EnsureDirectoryEditForm(const QString& name)
{
    const TDirectoryDef& def = requireDirectory(name);
    return EnsureForm<TfDirectoryEdit>(QStringLiteral("f") + name + QStringLiteral("Edit"), [&def] {
        auto* form = new TfDirectoryEdit(def);
        // The constructor has already made and wired the frames, so SetupEdit can work on them.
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
    // Runs whatever the result of the dialog was.
    if (const TDirectoryDef* def = FindDirectory(name); def && def->AfterEdit)
        def->AfterEdit();
}
