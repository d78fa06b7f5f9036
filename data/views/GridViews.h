#pragma once
// The grid views of the program: source, caption, key, columns, quick-search columns and the
// name under which each view's user settings are stored; the program finds a view by that name.

#include "foundation/views/TableView.h"

#include <QStringList>

// Creates the views in their fixed order in list, each loading its stored settings from
// tablesKey at once. passwordGetText shows the password, PIN and administrator-password columns.
void InitGridViews(TTableViewList& list, const TViewFieldGetTextEvent& passwordGetText, const QString& tablesKey);

// The settings names in creation order.
QStringList GridViewSettingsNames();
