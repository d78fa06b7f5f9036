#pragma once
// The grid views of the program: source, caption, key, columns, quick-search columns and the
// name under which each view's user settings are stored.

#include "foundation/views/TableView.h"

#include <QStringList>

// Positions of the views in the list, one per view, named after its settings name.
extern int tvEmployerMain, tvEmployerAccountMain, tvAccountMain, tvEmployerEdit, tvEmployerFind,
    tvEmployerEditRecAccount, tvEmployerEditRecKey, tvEmployerEditRecHistory, tvKeyEdit, tvKeyFind, tvKeyEditRecAccount,
    tvKeyEditRecHistory, tvResourceEdit, tvResourceFind, tvResourceEditRecAccessLevel, tvAccessLevelEdit, tvAccountEdit,
    tvAccountEditRecHistory, tvDivisionEdit, tvDivisionFind, tvDivisionEditRecPerson, tvDivisionEditRecEmployer,
    tvDepEdit, tvDepFind, tvPostEdit, tvPostFind, tvEmployerStatusEdit, tvEmployerStatusFind, tvKeyTypeEdit,
    tvKeyTypeFind, tvDepNameEdit, tvDepNameFind, tvAccessLevelNameEdit, tvAccessLevelNameFind, tvPassGeneratorEdit,
    tvPassGeneratorFind, tvImportSchemePassEdit, tvImportSchemePassFind, tvPassGeneratorMasterAccount,
    tvPassExportMasterAccount, tvPassImportMasterImport, tvPassImportMasterImportPass, tvParamOrgPerson,
    tvDocTemplateEdit, tvUserEdit, tvBuiltDocMasterDivision, tvBuiltDocMasterDep, tvBuiltDocMasterEmployer,
    tvBuiltDocMasterKey, tvBuiltDocMasterResource, tvBuiltDocMasterAccessLevel, tvBuiltDocMasterAccount,
    tvBuiltDocMasterDoc, tvToolExpiredPass;

// Creates the views in their fixed order in list, each loading its stored settings from
// tablesKey at once. passwordGetText shows the password, PIN and administrator-password columns.
void InitGridViews(TTableViewList& list, const TViewFieldGetTextEvent& passwordGetText, const QString& tablesKey);

// The settings names in creation order.
QStringList GridViewSettingsNames();
