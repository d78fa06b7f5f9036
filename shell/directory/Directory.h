#pragma once
// The table of directories: what configures each one's list window and pick form. A directory
// registers itself once at start-up; its list window and pick form are then the generic ones,
// made on first use.
//
//   TDirectoryDef d = StandardDirectory("Post", "tPost", "Должности");  // PostEdit, PostFind
//   RegisterDirectory(d);     // also registers the command "PostEdit"
//   RegisterRecordForm("Post", [] { return EnsureForm<TfPostEditRec>(); });
#include "foundation/views/ViewTypes.h"

#include <QString>
#include <QStringList>

#include <functional>

class TfDirectoryEdit;
class TfDirectoryFind;
struct TFrameDataSource;

struct TDirectoryDef {
    QString Name; // X of the form names: fXEdit, fXFind, frX
    QString Table; // the program's table model, copied into each frame
    QString EditView, EditCaption; // list window; no view: the directory has none of its own
    int EditTag = 3;
    QString FindView, FindCaption; // pick form; no view: none
    int FindTag = 5;
    // A child frame below the list window's frame, following its current row; its records are
    // linked by the master view's key field, which each action of the child gets fixed.
    QString ChildName, ChildTable, ChildView;
    bool ChildQFilter = true;
    // The pick form has DivisionID: above 0 it lists that division's rows only.
    bool DivisionRestricted = false;
    // The pick form has EmployerID too: above 0 (and no division given) it lists that employee's
    // rows only; either restriction fixes its field in a row added here.
    bool EmployerRestricted = false;
    // How a filter condition of the list window's and the pick form's frames is written for a
    // column of their own (tab numbers padded, say); none: as the column's type has it.
    TTableFilterFieldGetSQLEvent FilterFieldGetSQL;
    // Behaviour a list window has of its own, set once it is made.
    std::function<void(TfDirectoryEdit&)> SetupEdit;
    // Runs after the list window closed.
    std::function<void()> AfterEdit;
};

// A list window of the view "<name>Edit" (tag 3) captioned "\"<caption>\": редактирование" and a
// pick form of the view "<name>Find" (tag 5) captioned "\"<caption>\": выбор/поиск"; a directory
// without one of them clears its view.
TDirectoryDef StandardDirectory(const QString& name, const QString& table, const QString& caption);

void RegisterDirectory(const TDirectoryDef& def);
const TDirectoryDef* FindDirectory(const QString& name);
// The registered directories' names, sorted.
QStringList DirectoryNames();

// The connection the directory frames read through; set by the main window.
void SetDirectoryDataSource(TFrameDataSource* source);
TFrameDataSource* DirectoryDataSource();

// The directory's forms, made, placed and wired on first use.
TfDirectoryEdit* EnsureDirectoryEditForm(const QString& name);
TfDirectoryFind* EnsureDirectoryFindForm(const QString& name);
// Shows the list window modally, then runs its AfterEdit.
void ShowDirectoryEdit(const QString& name);
