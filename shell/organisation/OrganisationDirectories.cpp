/*
 * Describes each directory by a definition, adjusts the two that differ from the standard and
 * registers them, then ties directory names to record forms. The names are the link: the same
 * string must be used in the definition, the form registration and the pickers.
 */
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

void RegisterOrganisationDirectories()
{
    RegisterDirectory(StandardDirectory(QStringLiteral("Post"), QStringLiteral("tPost"), QStringLiteral("Должности")));
    RegisterDirectory(StandardDirectory(
        QStringLiteral("DepName"), QStringLiteral("tDepName"), QStringLiteral("Наименования отделов")));
    RegisterDirectory(StandardDirectory(
        QStringLiteral("EmployerStatus"), QStringLiteral("tEmployerStatus"), QStringLiteral("Статусы сотрудников")));

    // Departments are listed below their division; their own window is the pick form only.
    TDirectoryDef dep = StandardDirectory(QStringLiteral("Dep"), QStringLiteral("tDep"), QStringLiteral("Отделы"));
    dep.EditView.clear();
    // Set on the definition before it is registered, like the other adjustments here.
    dep.DivisionRestricted = true;
    RegisterDirectory(dep);

    TDirectoryDef division = StandardDirectory(
        QStringLiteral("Division"), QStringLiteral("tDivision"), QStringLiteral("Подразделения/Отделы"));
    division.EditTag = 2;
    // The reverse of departments: divisions keep their list window and have no pick view. The
    // division form picks a parent from the tree instead.
    division.FindView.clear();
    division.ChildName = QStringLiteral("Dep");
    division.ChildTable = QStringLiteral("tDep");
    division.ChildView = QStringLiteral("DepEdit");
    division.ChildQFilter = false;
    RegisterDirectory(division);

    // The functions run only when a form is asked for, so registering creates no windows. Person
    // has a record form but no directory here; the division form lists persons in a frame.
    RegisterRecordForm(QStringLiteral("Post"), [] { return EnsureForm<TfPostEditRec>(); });
    RegisterRecordForm(QStringLiteral("DepName"), [] { return EnsureForm<TfDepNameEditRec>(); });
    RegisterRecordForm(QStringLiteral("EmployerStatus"), [] { return EnsureForm<TfEmployerStatusEditRec>(); });
    RegisterRecordForm(QStringLiteral("Dep"), [] { return EnsureForm<TfDepEditRec>(); });
    RegisterRecordForm(QStringLiteral("Division"), [] { return EnsureForm<TfDivisionEditRec>(); });
    RegisterRecordForm(QStringLiteral("Person"), [] { return EnsureForm<TfPersonEditRec>(); });
}
