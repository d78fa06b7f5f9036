/*
 * Rebuilds the uniqueness rules for TabNum from the settings, so it can be called again after they
 * change.
 */
#include "data/dm/TabNumRules.h"

#include "data/params/Params.h"
#include "foundation/tablemodel/RDB.h"

void SetTabNumUniqueRules(TTableEdit& employer, const TParamCommon& settings)
{
    // Deleting comes before the CheckTabNum test, so switching the check off also removes rules
    // set earlier.
    employer.DeleteUnique(QStringLiteral("TabNum"));
    if (!settings.CheckTabNum)
        return;
    if (settings.CheckTabNumByOrg)
        employer.AddUnique(QStringLiteral("TabNum"), QString(), tesError,
            QStringLiteral("Табельный номер <TabNumDisplayValue> уже имеется в организации"));
    if (settings.CheckTabNumByDivision)
        employer.AddUnique(QStringLiteral("TabNum;DivisionID"), QString(), tesError,
            QStringLiteral("Табельный номер <TabNumDisplayValue> уже имеется в подразделении "
                           "<DivisionIDDisplayValue>"));
}
