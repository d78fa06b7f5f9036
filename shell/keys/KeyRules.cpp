/*
 * Derives a key's state and history text from plain ids and flags, without touching data.
 */
#include "shell/keys/KeyRules.h"

#include "data/constants/CodeTables.h"

int KeyStateFromHolder(int divisionID, int employerID)
{
    // The employee is tested first, so division 5 with employee 7 gives ksIssuedToEmployer.
    if (employerID > 0)
        return ksIssuedToEmployer;
    if (divisionID > 0)
        return ksIssuedToDivision;
    return ksReturned;
}

QString KeyHistoryDescription(bool divisionChanged, bool divisionHasValue, bool employerChanged, bool employerHasValue)
{
    QString text = QStringLiteral("Изменение состояния");
    if (divisionChanged && divisionHasValue)
        text = QStringLiteral("Передача в другое подразделение");
    // A cleared employee leaves the earlier text standing.
    if (employerChanged && employerHasValue)
        text = QStringLiteral("Передача другому сотруднику");
    return text;
}
