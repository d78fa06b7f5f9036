/*
 * Builds an employee's short name and issues the SQL that accompanies a change of the employee
 * row: history, department, keys and accounts. The database functions work through the caller's
 * TTableEdit, or through a second table model put on its connection, so their writes belong to the
 * caller's transaction. ClearForeignDep judges the stored row and therefore has to run after the
 * employee row is written. The two counting functions split long ID lists into batches and add up
 * the results.
 */
#include "shell/employees/EmployerRules.h"

#include "data/constants/CodeTables.h"
#include "data/params/Params.h"
#include "data/tables/uTableData.h"
#include "foundation/sql/RSql.h"
#include "foundation/tablemodel/RDB.h"
#include "platform/dates/DayCount.h"

namespace {
QString initial(const QString& part)
{
    // A blank part gives an empty string, not a lone dot; " пётр" gives "П.".
    const QString t = part.trimmed();
    return t.isEmpty() ? QString() : t.left(1).toUpper() + u'.';
}

// The parentheses let callers append further AND terms.
QString keyCondition(int employerID) { return QStringLiteral("(EmployerID=") + IntToSQL(employerID) + u')'; }
} // namespace

// " иВАНОВ", "пётр" and an empty patronymic give "Иванов П.". Lower-casing the whole surname first
// is what turns "ИВАНОВ" into "Иванов".
QString MakeShortFIO(const QString& fam, const QString& name, const QString& otch)
{
    const QString surname = fam.trimmed().toLower();
    QString result = surname.isEmpty() ? QString() : surname.left(1).toUpper() + surname.mid(1);
    const QString initials = initial(name) + initial(otch);
    // The blank is a separator only: without a surname the result is "П.", with no leading blank.
    if (!initials.isEmpty())
        result += (result.isEmpty() ? QString() : QStringLiteral(" ")) + initials;
    return result;
}

void WriteEmployerHistory(TTableEdit& employer, int employerID, int stateID, const QString& description)
{
    // A table model of its own keeps the history values apart from the fields of the employee
    // being saved.
    TTableEdit history;
    history.Assign(*tEmployerHistory);
    history.SetConnection(employer.Connection());
    history.FieldByName(QStringLiteral("EmployerID"))->SetValue(employerID);
    history.FieldByName(QStringLiteral("EmployerStateID"))->SetValue(stateID);
    history.FieldByName(QStringLiteral("Description"))->SetValue(description);
    history.FieldByName(QStringLiteral("_UserCode"))->SetValue(Param.User.Code);
    history.FieldByName(QStringLiteral("_UserDateTime"))->SetValue(vt::nowDayCount());
    history.Insert();
}

// One conditional UPDATE does the check in the database. With DivisionID 5 and a DepID whose tDep
// row has division 3, no match exists and DepID becomes 0; a DepID absent from tDep is cleared
// too.
void ClearForeignDep(TTableEdit& employer, int employerID)
{
    employer.ExecUpdate(QStringLiteral("tEmployer"),
        QStringLiteral("(EmployerID=") + IntToSQL(employerID)
            + QStringLiteral(") AND (COALESCE(DepID, 0)<>0) AND NOT EXISTS (SELECT 1 FROM tDep WHERE "
                             "tDep.DepID=tEmployer.DepID AND tDep.DivisionID=tEmployer.DivisionID)"),
        QStringLiteral("DepID=0"));
}

// Employees without a division are left out, since a first assignment is no transfer: for
// divisions 0, 3 and 5 and target 5 the result is 1.
int CountTransferredEmployers(TTableEdit& employer, const TIntValues& employerIDs, int divisionID)
{
    int n = 0;
    for (const TIntValues& batch : SplitIDBatches(employerIDs))
        n += employer.CountRows(QStringLiteral("tEmployer"),
            u'(' + IDListCondition(1, QStringLiteral("EmployerID"), batch)
                + QStringLiteral(") AND (COALESCE(DivisionID, 0)>0) AND (DivisionID<>") + IntToSQL(divisionID) + u')');
    return n;
}

// Keys in divisions 5, 5 and 7 checked against division 5 give Total 3 and Other 1.
TKeyCounts CountEmployerKeys(TTableEdit& employer, const TIntValues& employerIDs, int divisionID)
{
    TKeyCounts c;
    for (const TIntValues& batch : SplitIDBatches(employerIDs)) {
        const QString held = u'(' + IDListCondition(1, QStringLiteral("EmployerID"), batch) + u')';
        c.Total += employer.CountRows(QStringLiteral("tKey"), held);
        c.Other += employer.CountRows(
            QStringLiteral("tKey"), held + QStringLiteral(" AND (DivisionID<>") + IntToSQL(divisionID) + u')');
    }
    return c;
}

// Only DivisionID is written, so the holder, the main mark and the state stay.
void MoveEmployerKeys(TTableEdit& employer, int employerID, int divisionID)
{
    employer.ExecUpdate(
        QStringLiteral("tKey"), keyCondition(employerID), QStringLiteral("DivisionID=") + IntToSQL(divisionID));
}

void FreeEmployerKeys(TTableEdit& employer, int employerID, int divisionID)
{
    // The CASE picks the state row by row from the key's own division, so a single UPDATE serves
    // both kinds of key.
    const QString state = QStringLiteral("KeyStateID=CASE WHEN COALESCE(DivisionID, 0)<>0 THEN ")
        + IntToSQL(ksIssuedToDivision) + QStringLiteral(" ELSE ") + IntToSQL(ksReturned) + QStringLiteral(" END");
    employer.ExecUpdate(QStringLiteral("tKey"),
        keyCondition(employerID) + QStringLiteral(" AND (DivisionID<>") + IntToSQL(divisionID) + u')',
        QStringLiteral("IsMain=") + BoolToSQL(false) + QStringLiteral(", EmployerID=0, ") + state);
}

void BindEmployerKey(TTableEdit& employer, int employerID, int keyID, bool isMain, bool moveAccounts)
{
    // The accounts are chosen by employee alone, so those already on another key move as well.
    if (moveAccounts)
        employer.ExecUpdate(QStringLiteral("tAccount"), QStringLiteral("EmployerID=") + IntToSQL(employerID),
            QStringLiteral("KeyID=") + IntToSQL(keyID));
    employer.ExecUpdate(QStringLiteral("tKey"), QStringLiteral("KeyID=") + IntToSQL(keyID),
        QStringLiteral("IsMain=") + BoolToSQL(isMain) + QStringLiteral(", EmployerID=") + IntToSQL(employerID));
}

void UnbindEmployerKey(TTableEdit& employer, int keyID)
{
    // Accounts are found by key, not by employee, so none keeps pointing at the key once its
    // holder is gone.
    employer.ExecUpdate(
        QStringLiteral("tAccount"), QStringLiteral("KeyID=") + IntToSQL(keyID), QStringLiteral("KeyID=0"));
    employer.ExecUpdate(QStringLiteral("tKey"), QStringLiteral("KeyID=") + IntToSQL(keyID),
        QStringLiteral("IsMain=") + BoolToSQL(false) + QStringLiteral(", EmployerID=0"));
}

int CopyEmployerAccounts(TTableEdit& employer, int fromEmployerID, int toEmployerID)
{
    TTableEdit account;
    account.Assign(*tAccount);
    account.SetConnection(employer.Connection());
    TIntValues ids;
    // The IDs are collected before the first insert, so the new rows cannot feed the loop even if
    // both employees are the same.
    account.SelectIDs(QStringLiteral("EmployerID=") + IntToSQL(fromEmployerID), ids);
    int copied = 0;
    for (int id : ids) {
        // A row that cannot be loaded is skipped and not counted, so the result may be lower than
        // the number of IDs.
        if (!account.LoadByID(id))
            continue;
        // The loaded row serves as the template: the fields that must differ are overwritten, then
        // it is inserted as a new row.
        account.FieldByName(QStringLiteral("EmployerID"))->SetValue(toEmployerID);
        if (TTableEditField* key = account.FindField(QStringLiteral("KeyID")))
            key->SetValue(0);
        if (TTableEditField* user = account.FindField(QStringLiteral("_UserCode")))
            user->SetValue(Param.User.Code);
        if (TTableEditField* time = account.FindField(QStringLiteral("_UserDateTime")))
            time->SetValue(vt::nowDayCount());
        account.Insert();
        ++copied;
    }
    return copied;
}
