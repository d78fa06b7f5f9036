/*
 * Turns a division into a department and back, and a resource into an access level and back. Each
 * conversion inserts the new row, moves the dependent rows to it and deletes the old one, all
 * inside runConversion, which gives the new row's ID, or 0 after undoing everything and showing
 * the error. The order matters: the updates need the new ID, and deleteRow refuses a row that
 * still has dependants. RequireConnection stands before the transaction, so a missing connection
 * reaches the caller as an exception instead of a message.
 */
#include "data/dm/DM.h"

#include "data/constants/CodeTables.h"
#include "data/tables/uTableData.h"
#include "foundation/core/RStrUtils.h"
#include "foundation/message/RMessage.h"
#include "foundation/sql/RSql.h"
#include "foundation/tablemodel/RDB.h"

#include <functional>

namespace {

// A failed precondition of a conversion; rolls the conversion back like a database error.
class EConvert : public Exception {
public:
    using Exception::Exception;
};

// The two known types carry their text as a QString and are tried first; for other exceptions
// what() is read as UTF-8.
QString errorText(const std::exception& e)
{
    if (const auto* d = dynamic_cast<const vt::DatabaseError*>(&e))
        return d->text();
    if (const auto* x = dynamic_cast<const Exception*>(&e))
        return x->Message();
    return QString::fromUtf8(e.what());
}

// Rows in these three tables do not hold up a conversion. Another history table would have to be
// named here, or its rows would stop deleteRow.
bool isHistory(const QString& table)
{
    return SameText1251(table, QStringLiteral("tEmployerHistory"))
        || SameText1251(table, QStringLiteral("tAccountHistory")) || SameText1251(table, QStringLiteral("tKeyHistory"));
}

// The row goes through the model's delete, whose rules would delete or refuse what still hangs
// on it. Only history and cleared links may go quietly; anything else stops the conversion.
void deleteRow(TTableEdit& model, int id)
{
    // The model is a copy kept between conversions, so counts of an earlier row must be cleared
    // before this row's are taken.
    model.ResetJoinCounts();
    model.CountDependantsByID(id);
    QStringList left;
    for (int i = 0; i < model.JoinCount(); ++i) {
        const TTableEditJoin* j = model.GetJoin(i);
        // A child table with 3 linked rows adds one line to the list; a history table with 5 adds
        // none.
        if (j->Count > 0 && j->Kind != tejkClearLinks && !isHistory(j->ChildTable))
            left << j->DependencyText().trimmed();
    }
    // Thrown after the whole loop, so the user sees every obstacle at once, and before Delete has
    // touched anything.
    if (!left.isEmpty())
        throw EConvert(
            QStringLiteral("Запись \"") + model.Caption + QStringLiteral("\" связана с данными:\n") + left.join(u'\n'));
    model.Delete(id);
}

// Inserts the prepared row after the model's value and uniqueness rules (messages off).
int insertRow(TTableEdit& model)
{
    // With messages off, a broken rule leaves its text in MessageText. It is thrown from here and
    // shown once, after the rollback, rather than in a box that holds the transaction open.
    model.ShowMessages = false;
    // Uniqueness is checked only when the values pass. The text is copied before the replacement,
    // because replace() changes the string it is called on.
    if (!model.CheckValues() || !model.CheckUniques(0))
        throw EConvert(QString(model.MessageText).replace(MsgDetailSeparator, QStringLiteral("\n")));
    const int id = model.Insert();
    // An ID of 0 must not get further: the updates would write it into the moved rows, where 0
    // stands for no link.
    if (id <= 0)
        throw EConvert(QStringLiteral("Запись \"") + model.Caption + QStringLiteral("\" не добавлена"));
    return id;
}

void prepareNew(TTableEdit& model)
{
    // The model may still hold the values of an earlier conversion. Defaults come after the
    // clearing, which would otherwise wipe them.
    model.ClearValues();
    model.SetDefaults();
}

void set(TTableEdit& t, const char* field, const QVariant& v)
{
    t.FieldByName(QString::fromLatin1(field))->SetValue(v);
}

// A blank new name means keep the old one: orOld("", "Sales") gives "Sales".
QString orOld(const QString& newName, const QString& old) { return IsBlank(newName) ? old : newName; }

// Runs the steps in one transaction; any error rolls back and is shown under errorTitle.
int runConversion(vt::Database& db, const QString& errorTitle, const std::function<int()>& steps)
{
    // Outside the try: if the transaction does not start, there is nothing to roll back and the
    // error goes to the caller.
    db.beginTrans();
    try {
        const int id = steps();
        // Inside the try, so that a failed commit is rolled back and reported like a failed step.
        db.commitTrans();
        return id;
    } catch (const std::exception& e) {
        // Rolled back before the message, so the transaction does not stay open while the box
        // waits for the user.
        db.rollbackTrans();
        ShowMessageEx(errorTitle, errorText(e), mkError, mbsOK);
        // Cannot be mistaken for a new row, since insertRow refuses IDs of 0 and below.
        return 0;
    }
}

}

int TDM::ConvertDivisionToDep(int divisionID)
{
    RequireConnection();
    vt::Database& db = *m_connection;
    return runConversion(db, QStringLiteral("Ошибка преобразования подразделения в отдел"), [&] {
        const vt::Rows d =
            db.query(QStringLiteral("SELECT ShortName, FullName, UpDivisionID FROM tDivision WHERE DivisionID=")
                + IntToSQL(divisionID));
        if (d.isEmpty())
            throw EConvert(QStringLiteral("Подразделение не найдено"));
        const QString shortName = d.value(0, 0).toString();
        // A NULL parent reads as 0 and is refused below without the type query being run.
        const int parent = d.value(0, 2).toInt();
        // A department needs a territorial division above it.
        if (parent <= 0
            || db.scalar(QStringLiteral("SELECT DivisionTypeID FROM tDivision WHERE DivisionID=") + IntToSQL(parent))
                    .toInt()
                != dtTerritorial)
            throw EConvert(QStringLiteral("Родительское подразделение отсутствует или является группой подразделений"));

        TTableEdit& depName = Model(tDepName);
        // Department names are shared rows found by short name. If one is found, say with ID 7, it
        // is used as it stands and the division's full name is not copied; no row reads as 0 and
        // leads to the insert.
        int depNameID =
            db.scalar(QStringLiteral("SELECT DepNameID FROM tDepName WHERE ShortName=") + QuotedSQL(shortName)).toInt();
        if (depNameID <= 0) {
            prepareNew(depName);
            set(depName, "ShortName", shortName);
            set(depName, "FullName", d.value(0, 1).toString());
            depNameID = insertRow(depName);
        }
        TTableEdit& dep = Model(tDep);
        prepareNew(dep);
        set(dep, "DivisionID", parent);
        set(dep, "DepNameID", depNameID);
        set(dep, "Description",
            QStringLiteral("Отдел преобразован из подразделения [") + shortName + QStringLiteral("]"));
        const int depID = insertRow(dep);

        // Division 12 under parent 3 becoming department 40: its employees get DivisionID=3 and
        // DepID=40. Both are set in one statement because afterwards DivisionID=12 no longer finds
        // them.
        db.exec(QStringLiteral("UPDATE tEmployer SET DivisionID=") + IntToSQL(parent) + QStringLiteral(", DepID=")
            + IntToSQL(depID) + QStringLiteral(" WHERE DivisionID=") + IntToSQL(divisionID));
        // Keys are not handed to the parent; they only lose their division.
        db.exec(QStringLiteral("UPDATE tKey SET DivisionID=0 WHERE DivisionID=") + IntToSQL(divisionID));
        // If anything else still hangs on the division, this throws and the rollback also takes
        // back the new department, its name and the moved employees.
        deleteRow(Model(tDivision), divisionID);
        return depID;
    });
}

int TDM::ConvertDepToDivision(int depID, const QString& newShortName)
{
    RequireConnection();
    vt::Database& db = *m_connection;
    return runConversion(db, QStringLiteral("Ошибка преобразования отдела в подразделение"), [&] {
        const vt::Rows d =
            db.query(QStringLiteral("SELECT DivisionID, ShortName, FullName FROM vDep WHERE DepID=") + IntToSQL(depID));
        if (d.isEmpty())
            throw EConvert(QStringLiteral("Отдел не найден"));
        // Kept apart from the new name, because the description always cites the department's old
        // one.
        const QString shortName = d.value(0, 1).toString();
        // The division that held the department becomes the parent of the new division.
        TTableEdit& division = Model(tDivision);
        prepareNew(division);
        set(division, "UpDivisionID", d.value(0, 0).toInt());
        set(division, "ShortName", orOld(newShortName, shortName));
        set(division, "FullName", d.value(0, 2).toString());
        set(division, "Description",
            QStringLiteral("Подразделение преобразовано из отдела [") + shortName + QStringLiteral("]"));
        const int divisionID = insertRow(division);

        // Department 40 becoming division 15: its employees get DivisionID=15 and DepID=0, no
        // department.
        db.exec(QStringLiteral("UPDATE tEmployer SET DivisionID=") + IntToSQL(divisionID)
            + QStringLiteral(", DepID=0 WHERE DepID=") + IntToSQL(depID));
        // Nothing here removes the name row in tDepName, so ConvertDivisionToDep can find it again
        // by short name.
        deleteRow(Model(tDep), depID);
        return divisionID;
    });
}

int TDM::ConvertResourceToAccessLevel(int resourceID, const QString& newName)
{
    RequireConnection();
    vt::Database& db = *m_connection;
    return runConversion(db, QStringLiteral("Ошибка преобразования ресурса в уровень доступа"), [&] {
        const vt::Rows r =
            db.query(QStringLiteral("SELECT Name, UserCodeTemplate, UpResourceID FROM tResource WHERE ResourceID=")
                + IntToSQL(resourceID));
        if (r.isEmpty())
            throw EConvert(QStringLiteral("Ресурс не найден"));
        const QString name = r.value(0, 0).toString();
        const int parent = r.value(0, 2).toInt();
        // An access level belongs to a resource, so a top-level resource has nowhere to put it.
        if (parent <= 0)
            throw EConvert(QStringLiteral("Ресурс не имеет родительского ресурса"));
        // Child resources would lose their parent and drop out of the tree.
        const int children =
            db.scalar(QStringLiteral("SELECT Count(*) FROM tResource WHERE UpResourceID=") + IntToSQL(resourceID))
                .toInt();
        if (children > 0)
            throw EConvert(QStringLiteral("Ресурс имеет дочерние ресурсы: ") + QString::number(children));

        // The accounts join those of the parent: a user code held in both would be there twice.
        const vt::Rows clashes =
            db.query(QStringLiteral("SELECT DISTINCT a.UserCode FROM tAccount a INNER JOIN tAccount b ON b.ResourceID=")
                + IntToSQL(parent) + QStringLiteral(" AND b.UserCode=a.UserCode WHERE a.ResourceID=")
                + IntToSQL(resourceID) + QStringLiteral(" AND a.UserCode<>'' ORDER BY a.UserCode"));
        // Blank codes are left out by the query, so accounts without a code never clash. All
        // clashing codes are listed, each once, and nothing has been written yet.
        if (!clashes.isEmpty()) {
            QStringList codes;
            for (int i = 0; i < clashes.rowCount(); ++i)
                codes << u'"' + clashes.value(i, 0).toString() + u'"';
            throw EConvert(QStringLiteral("Коды пользователя учетных записей ресурса уже есть у учетных записей "
                                          "родительского ресурса: ")
                + codes.join(QStringLiteral(", ")));
        }

        // The level takes over the resource's name and user code template and is attached to the
        // parent resource.
        TTableEdit& level = Model(tAccessLevel);
        prepareNew(level);
        set(level, "ResourceID", parent);
        set(level, "Name", orOld(newName, name));
        set(level, "UserCodeTemplate", r.value(0, 1).toString());
        set(level, "Description",
            QStringLiteral("Уровень доступа преобразован из ресурса [") + name + QStringLiteral("]"));
        const int levelID = insertRow(level);

        // Resource 9 under parent 4 becoming level 21: its accounts get ResourceID=4 and
        // AccessLevelID=21, replacing the level they had. They must leave before the resource is
        // deleted.
        db.exec(QStringLiteral("UPDATE tAccount SET ResourceID=") + IntToSQL(parent)
            + QStringLiteral(", AccessLevelID=") + IntToSQL(levelID) + QStringLiteral(" WHERE ResourceID=")
            + IntToSQL(resourceID));
        deleteRow(Model(tResource), resourceID);
        return levelID;
    });
}

int TDM::ConvertAccessLevelToResource(int accessLevelID, const QString& newName)
{
    RequireConnection();
    vt::Database& db = *m_connection;
    return runConversion(db, QStringLiteral("Ошибка преобразования уровня доступа в ресурс"), [&] {
        const vt::Rows l =
            db.query(QStringLiteral("SELECT ResourceID, Name, UserCodeTemplate FROM tAccessLevel WHERE AccessLevelID=")
                + IntToSQL(accessLevelID));
        if (l.isEmpty())
            throw EConvert(QStringLiteral("Уровень доступа не найден"));
        const int parent = l.value(0, 0).toInt();
        const QString name = l.value(0, 1).toString();
        // One name fills both Code and Name of the new resource, as only a single name is read
        // from the level.
        const QString resourceName = orOld(newName, name);
        // The new resource goes under the level's own resource and takes its password generator
        // from there; a NULL generator is stored as 0.
        TTableEdit& resource = Model(tResource);
        prepareNew(resource);
        set(resource, "UpResourceID", parent);
        set(resource, "Code", resourceName);
        set(resource, "Name", resourceName);
        set(resource, "UserCodeTemplate", l.value(0, 2).toString());
        set(resource, "PassGeneratorID",
            db.scalar(QStringLiteral("SELECT PassGeneratorID FROM tResource WHERE ResourceID=") + IntToSQL(parent))
                .toInt());
        set(resource, "Description",
            QStringLiteral("Ресурс преобразован из уровня доступа [") + name + QStringLiteral("]"));
        const int resourceID = insertRow(resource);

        // Level 21 of resource 4 becoming resource 9: accounts with that level get ResourceID=9
        // and AccessLevelID=0. Other accounts of resource 4 stay where they are.
        db.exec(QStringLiteral("UPDATE tAccount SET ResourceID=") + IntToSQL(resourceID)
            + QStringLiteral(", AccessLevelID=0 WHERE AccessLevelID=") + IntToSQL(accessLevelID));
        // By now no account refers to the level; any other dependant that counts stops the
        // deletion and undoes the conversion.
        deleteRow(Model(tAccessLevel), accessLevelID);
        return resourceID;
    });
}
