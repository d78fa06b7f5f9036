#pragma once
// What the key record form derives from a key's holder, without widgets.
#include <QString>

// 120 "Выдан сотруднику" with an employee, else 110 "Выдан подразделению" with a division,
// else 210 "Возвращен".
int KeyStateFromHolder(int divisionID, int employerID);

// The description of the history row of an edit that changed the state or the holder; the last
// rule that applies wins: a new employee over a new division over a state change.
QString KeyHistoryDescription(bool divisionChanged, bool divisionHasValue, bool employerChanged, bool employerHasValue);
