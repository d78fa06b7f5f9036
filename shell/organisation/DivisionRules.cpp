/*
 * Checks a division's parent before it is written and adds responsible persons to divisions. Both
 * checks take the parent from the edited model, look up stored divisions through GetTableValue,
 * and on a conflict report on the parent field and return false. The writes set up a person model,
 * mark its fields to be written and insert it once for each target.
 */
#include "shell/organisation/DivisionRules.h"

#include "data/constants/CodeTables.h"
#include "data/tables/uTableData.h"
#include "foundation/message/RHandleException.h"
#include "foundation/message/RMessage.h"
#include "foundation/sql/RSql.h"
#include "foundation/tablemodel/RDB.h"

#include <QSet>

namespace {
const QString Parent = QStringLiteral("UpDivisionID");
const QString Header = QStringLiteral("Ошибка соответствия данных");

// An empty parent becomes 0, which both checks take as having no parent.
int parentValue(const TTableEdit& division)
{
    const TTableEditField* f = division.FieldByName(Parent);
    return f->HasValue() ? f->Value.toInt() : 0;
}

// Values loaded or set in code must be flagged to be written with the insert. The key is skipped,
// since each insert makes a new record.
void markAssigned(TTableEdit& t)
{
    for (int i = 0; i < t.FieldCount(); ++i)
        if (t.GetField(i)->FieldType != teftKey)
            t.GetField(i)->Assigned = true;
}

// Sets the blank fields too, because the same model serves several inserts.
void insertPerson(TTableEdit& person, int divisionID, const char* dataTemplate, const char* description)
{
    person.FieldByName(QStringLiteral("DivisionID"))->SetValue(divisionID);
    person.FieldByName(QStringLiteral("DataTemplate"))->SetValue(QString::fromUtf8(dataTemplate));
    person.FieldByName(QStringLiteral("FIO"))->SetValue(QString());
    person.FieldByName(QStringLiteral("Post"))->SetValue(QString());
    person.FieldByName(QStringLiteral("Description"))->SetValue(QString::fromUtf8(description));
    markAssigned(person);
    person.Insert();
}
} // namespace

bool CheckGroupParent(TTableEdit& division)
{
    const int parent = parentValue(division);
    if (division.FieldByName(QStringLiteral("DivisionTypeID"))->Value.toInt() != dtGroup || parent <= 0)
        return true;
    // A parent that cannot be read passes, as does one of any other type.
    QVariant type;
    if (!division.GetTableValue(
            QStringLiteral("tDivision"), QStringLiteral("DivisionTypeID"), QStringLiteral("DivisionID"), parent, type)
        || type.toInt() != dtTerritorial)
        return true;
    division.ReportError(Parent, Header,
        QStringLiteral("Территориальное подразделение не может быть назначено в качестве родительского для группы "
                       "подразделений"),
        tesError);
    return false;
}

bool CheckParentLoop(TTableEdit& division, int divisionID)
{
    int parent = parentValue(division);
    if (parent <= 0 || divisionID <= 0)
        return true;
    // Tested apart, because the loop below compares only after it has gone one step up.
    if (parent == divisionID) {
        division.ReportError(
            Parent, Header, QStringLiteral("Подразделение не может быть родительским для самого себя"), tesError);
        return false;
    }
    // Up from the new parent: reaching the edited division means the parent lies below it.
    QSet<int> seen;
    // The set ends the walk if the stored data already holds a loop that misses this division.
    // Example: 5 lies under 3 and 3 under 2; giving 2 the parent 5 walks 5, 3, 2 and is refused.
    while (parent > 0 && !seen.contains(parent)) {
        seen.insert(parent);
        QVariant up;
        if (!division.GetTableValue(QStringLiteral("tDivision"), Parent, QStringLiteral("DivisionID"), parent, up))
            break;
        parent = up.toInt();
        if (parent == divisionID) {
            division.ReportError(Parent, Header,
                QStringLiteral("Подразделение не может быть подчинено подразделению, входящему в него самого"),
                tesError);
            return false;
        }
    }
    return true;
}

void AddDefaultPersons(TTableEdit& division, int divisionID)
{
    TTableEdit person;
    person.Assign(*tPerson);
    person.SetConnection(division.Connection());
    insertPerson(person, divisionID, "РукПодр", "Руководитель подразделения");
    insertPerson(person, divisionID, "АдминЗащ", "Администратор защиты");
}

int CopyPersonToTerritorialDivisions(const TTableEdit& personModel, int personID, int exceptDivisionID)
{
    TTableEdit person;
    person.Assign(personModel);
    if (!person.LoadByID(personID))
        return -1;
    TIntValues divisions;
    TTableEdit division;
    division.Assign(*tDivision);
    division.SetConnection(person.Connection());
    // The targets are collected before the transaction begins; with none, the result is 0.
    division.SelectIDs(QStringLiteral("DivisionTypeID=") + IntToSQL(dtTerritorial), divisions);
    int added = 0;
    try {
        person.BeginTrans();
        for (int id : divisions) {
            if (id == exceptDivisionID)
                continue;
            // Only the division changes from copy to copy; the other values stay as loaded.
            person.FieldByName(QStringLiteral("DivisionID"))->SetValue(id);
            markAssigned(person);
            person.Insert();
            ++added;
        }
        person.CommitTrans();
    } catch (...) {
        // The text is taken before the rollback, and an error of the rollback itself is dropped,
        // so the user sees the first cause.
        const QString message = THandleException::Describe(std::current_exception()).message;
        try {
            person.RollbackTrans();
        } catch (...) {
        }
        ShowMessageEx(
            QStringLiteral("Ошибка добавления записи"), QStringLiteral("Контекст ошибки:\r") + message, mkError, mbsOK);
        return -1;
    }
    return added;
}
