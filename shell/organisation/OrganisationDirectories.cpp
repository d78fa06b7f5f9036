#include "shell/organisation/OrganisationDirectories.h"

#include "shell/directory/Commands.h"
#include "shell/directory/Directory.h"
#include "shell/organisation/TfDepEditRec.h"
#include "shell/organisation/TfDepNameEditRec.h"
#include "shell/organisation/TfDivisionEditRec.h"
#include "shell/organisation/TfEmployerStatusEditRec.h"
#include "shell/organisation/TfPersonEditRec.h"
#include "shell/organisation/TfPostEditRec.h"

#include "foundation/forms/EnsureForm.h"

namespace {
QString quotedCaption(const char* name, const char* what)
{
    return QStringLiteral("\"") + QString::fromUtf8(name) + QStringLiteral("\": ") + QString::fromUtf8(what);
}

TDirectoryDef simple(const QString& name, const QString& table, const char* caption)
{
    TDirectoryDef d;
    d.Name = name;
    d.Table = table;
    d.EditView = name + QStringLiteral("Edit");
    d.EditTag = 3;
    d.EditCaption = quotedCaption(caption, "редактирование");
    d.FindView = name + QStringLiteral("Find");
    d.FindTag = 5;
    d.FindCaption = quotedCaption(caption, "выбор/поиск");
    return d;
}
} // namespace

void RegisterOrganisationDirectories()
{
    RegisterDirectory(simple(QStringLiteral("Post"), QStringLiteral("tPost"), "Должности"));
    RegisterDirectory(simple(QStringLiteral("DepName"), QStringLiteral("tDepName"), "Наименования отделов"));
    RegisterDirectory(
        simple(QStringLiteral("EmployerStatus"), QStringLiteral("tEmployerStatus"), "Статусы сотрудников"));

    // Departments are listed below their division; their own window is the pick form only.
    TDirectoryDef dep = simple(QStringLiteral("Dep"), QStringLiteral("tDep"), "Отделы");
    dep.EditView.clear();
    dep.DivisionRestricted = true;
    RegisterDirectory(dep);

    TDirectoryDef division = simple(QStringLiteral("Division"), QStringLiteral("tDivision"), "Подразделения/Отделы");
    division.EditTag = 2;
    division.FindView.clear();
    division.ChildName = QStringLiteral("Dep");
    division.ChildTable = QStringLiteral("tDep");
    division.ChildView = QStringLiteral("DepEdit");
    division.ChildQFilter = false;
    RegisterDirectory(division);

    RegisterRecordForm(QStringLiteral("Post"), [] { return EnsureForm<TfPostEditRec>(); });
    RegisterRecordForm(QStringLiteral("DepName"), [] { return EnsureForm<TfDepNameEditRec>(); });
    RegisterRecordForm(QStringLiteral("EmployerStatus"), [] { return EnsureForm<TfEmployerStatusEditRec>(); });
    RegisterRecordForm(QStringLiteral("Dep"), [] { return EnsureForm<TfDepEditRec>(); });
    RegisterRecordForm(QStringLiteral("Division"), [] { return EnsureForm<TfDivisionEditRec>(); });
    RegisterRecordForm(QStringLiteral("Person"), [] { return EnsureForm<TfPersonEditRec>(); });
}
