#pragma once
// What the employee record form computes and writes besides the employee row, on the table
// models it is given (so that it runs inside the form's transaction).
#include <QString>

class TTableEdit;
struct TParamCommon;

// "Фамилия И.О.": the surname (trimmed) with its first letter upper-cased and the rest lower,
// then a blank and the initials of the first name and the patronymic that are given.
QString MakeShortFIO(const QString& fam, const QString& name, const QString& otch);

// The unique rules on TabNum by the settings: none, the organisation's, the division's or both.
void SetTabNumUniques(TTableEdit& employer, const TParamCommon& settings);

// One history row of an employee, stamped with the user and the time.
void WriteEmployerHistory(TTableEdit& employer, int employerID, int stateID, const QString& description);

struct TKeyCounts {
    int Total = 0; // the employee's keys
    int Other = 0; // of them, those of another division
};
TKeyCounts CountEmployerKeys(TTableEdit& employer, int employerID, int divisionID);
// The employee's keys follow the employee into the division.
void MoveEmployerKeys(TTableEdit& employer, int employerID, int divisionID);
// The employee's keys of other divisions stay there without holder, no longer the main key,
// in the state a key without holder has (issued to its division, or free without one).
void FreeEmployerKeys(TTableEdit& employer, int employerID, int divisionID);
// The accounts of one employee copied to another (without their key, which stays with its holder).
int CopyEmployerAccounts(TTableEdit& employer, int fromEmployerID, int toEmployerID);
