/*
 * Supplies one fixed, ordered list of form names that callers share by reference. The list is
 * built on the first call and is const, so callers can read it but not change it.
 */
#include "data/params/FormNames.h"

const QStringList& FormNames()
{
    // Being static inside the function, the list is ready even for a caller that runs during
    // program start-up, and the returned reference stays valid between calls. Adding or removing a
    // name changes the count of 66 that the formNames test expects.
    static const QStringList names{"fAccessLevelEditRec", "fAccessLevelNameEdit", "fAccessLevelNameEditRec",
        "fAccessLevelNameFind", "fAccountEdit", "fAccountEditRec", "fBuiltDocMaster", "fDepEditRec", "fDepFind",
        "fDepNameEdit", "fDepNameEditRec", "fDepNameFind", "fDivisionEdit", "fDivisionEditRec", "fDocTemplateEdit",
        "fDocTemplateEditRec", "fEmployerEdit", "fEmployerEditRec", "fEmployerFind", "fEmployerStatusEdit",
        "fEmployerStatusEditRec", "fEmployerStatusFind", "fImportSchemePassEditRec", "fImportSchemePassFind",
        "fKeyEdit", "fKeyEditRec", "fKeyFind", "fKeyTypeEdit", "fKeyTypeEditRec", "fKeyTypeFind", "fMain",
        "fMultiDeleteRec", "fMultiEditRec", "fParamCommon", "fParamConnection", "fParamOrg", "fPassExportMaster",
        "fPassGeneratorEdit", "fPassGeneratorEditRec", "fPassGeneratorFind", "fPassGeneratorMaster",
        "fPassImportMaster", "fPersonEditRec", "fPostEdit", "fPostEditRec", "fPostFind", "fResourceEdit",
        "fResourceEditRec", "fResourceFind", "fResourceTree", "fSelectDir", "fStatistic", "fTableColorSchemeEdit",
        "fTableColorSchemeEditRec", "fTableColorSchemeFieldEditRec", "fTableFieldEdit", "fTableFieldEditRec",
        "fTableFilterEdit", "fTableFilterEditRec", "fTableFilterFieldEditRec", "fTableSortEdit", "fTableSortEditRec",
        "fToolExpiredPass", "fUserEdit", "fUserEditRec", "fUserLogin"};
    return names;
}
