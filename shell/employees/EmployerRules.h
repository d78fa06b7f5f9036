#pragma once
// What the employee record form computes and writes besides the employee row, on the table
// models it is given (so that it runs inside the form's transaction).
#include "foundation/core/RTypes.h"

#include <QString>

class TTableEdit;

// "Фамилия И.О.": the surname (trimmed) with its first letter upper-cased and the rest lower,
// then a blank and the initials of the first name and the patronymic that are given.
QString MakeShortFIO(const QString& fam, const QString& name, const QString& otch);

// One history row of an employee, stamped with the user and the time.
void WriteEmployerHistory(TTableEdit& employer, int employerID, int stateID, const QString& description);

// An employee's department that is not one of the employee's division is cleared: a transfer
// leaves the old division's department behind.
void ClearForeignDep(TTableEdit& employer, int employerID);

// Of the employees, those that stand in a division other than the one given: a transfer.
int CountTransferredEmployers(TTableEdit& employer, const TIntValues& employerIDs, int divisionID);

struct TKeyCounts {
    int Total = 0; // the employees' keys
    int Other = 0; // of them, those of another division
};
TKeyCounts CountEmployerKeys(TTableEdit& employer, const TIntValues& employerIDs, int divisionID);
// The employee's keys follow the employee into the division.
void MoveEmployerKeys(TTableEdit& employer, int employerID, int divisionID);
// The employee's keys of other divisions stay there without holder, no longer the main key,
// in the state a key without holder has (issued to its division, or free without one).
void FreeEmployerKeys(TTableEdit& employer, int employerID, int divisionID);
// A key given to the employee, as the main key or not; its accounts moved onto it when asked.
// Only the holder and the main mark are written: the key's division and state stay.
void BindEmployerKey(TTableEdit& employer, int employerID, int keyID, bool isMain, bool moveAccounts);
// A key taken from its holder: the accounts on it lose it, the key keeps its division and state.
void UnbindEmployerKey(TTableEdit& employer, int keyID);
// The accounts of one employee copied to another (without their key, which stays with its holder).
int CopyEmployerAccounts(TTableEdit& employer, int fromEmployerID, int toEmployerID);
