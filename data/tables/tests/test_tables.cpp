// The table definitions on the real schema: their columns exist, their code lists agree with the
// saved queries, and their rules act on a database as the user meets them.
#include "data/constants/Constants.h"
#include "data/params/Params.h"
#include "data/passgen/StoredPassword.h"
#include "data/schema/SchemaBuilder.h"
#include "data/tables/uTableData.h"
#include "foundation/core/RTypes.h"
#include "foundation/message/RMessage.h"
#include "platform/database/Database.h"
#include "platform/registry/Registry.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

using Values = QList<QPair<QString, QVariant>>;

// What a record form does: a copy of the definition, the rules by action, the write in a transaction.
int addRecord(TTableEdit& definition, const Values& values)
{
    // Working on a copy keeps the shared definition free of this record's values, so one test can
    // add several records from the same definition without earlier values showing up in later
    // ones.
    TTableEdit t;
    t.Assign(definition);
    t.ClearValues();
    // Defaults go in before the caller's values, so a value that is given wins even when it is 0:
    // resourcesAndGenerators passes PeriodTypeID 0 and expects 0 to be stored. A field the caller
    // leaves out keeps its default, as IsMain does in mainKeys.
    t.SetDefaults();
    for (const auto& v : values) {
        t.FieldByName(v.first)->SetValue(v.second);
        // Fields with a lookup also get their display text refreshed, because a rule's message may
        // name the referenced row by text: the refusal of a taken user code shows the resource's
        // name, not its id.
        if (t.FieldByName(v.first)->LookupType != teltNone)
            t.RefreshDisplayValue(v.first);
    }
    // Both checks run before the transaction is opened, so a refused record leaves nothing to roll
    // back. The 0 stands for a record that has no id yet; editRecord passes the real id here, so
    // that a record is not taken for a duplicate of itself. A return of 0 means refused, and
    // callers test for id > 0.
    if (!t.CheckValues() || !t.CheckUniques(0))
        return 0;
    t.BeginTrans();
    const int id = t.Insert();
    t.CommitTrans();
    return id;
}

// Changes the given fields of a stored record and returns false if the record can't be loaded or a
// rule refuses it. Loading the whole row first lets the rules see stored values beside the new
// ones: mainKeys sends IsMain alone, and the check still finds the key's employee.
bool editRecord(TTableEdit& definition, int id, const Values& values)
{
    TTableEdit t;
    t.Assign(definition);
    if (!t.LoadByID(id))
        return false;
    // The reset belongs between the load and the new values: the fields filled by LoadByID should
    // not count as assigned, while those set in the loop below should.
    t.SetAssigned(false);
    for (const auto& v : values)
        t.FieldByName(v.first)->SetValue(v.second);
    if (!t.CheckValues() || !t.CheckUniques(id))
        return false;
    t.BeginTrans();
    t.Update(id);
    t.CommitTrans();
    return true;
}

// Finds a shared definition by exact table name, or returns nullptr. Data-driven tests need it
// because their rows carry names, not pointers. The result belongs to the set built by InitTables
// and is not to be kept past DoneTables.
TTableEdit* definitionOf(const QString& table)
{
    for (TTableEdit* t : AllTableDefinitions())
        if (t->TableName == table)
            return t;
    return nullptr;
}

// Runs the deletion rules and, if they agree, deletes the record. No row is loaded: CheckDelete
// and Delete work from the id. CheckDelete also shows the question or the refusal, so a test must
// have its TMessageScript and answer ready before calling this.
bool deleteRecord(TTableEdit& definition, int id)
{
    TTableEdit t;
    t.Assign(definition);
    if (!t.CheckDelete(id))
        return false;
    t.BeginTrans();
    t.Delete(id);
    t.CommitTrans();
    return true;
}

}

// Qt Test calls init before and cleanup after each test function, and again for each row of a
// data-driven one. Tests can therefore change or delete sample rows freely, and the ids and counts
// they expect hold for a fresh sample database, whatever ran before.
class TestTables : public QObject {
    Q_OBJECT

private:
    // Declared before db on purpose: members are destroyed in reverse order, so the database is
    // closed before the directory with its file is removed.
    QTemporaryDir dir;
    std::unique_ptr<vt::Database> db;
    // Numbers the database files, so that each init writes a new one: sample-1.db, then
    // sample-2.db.
    int run = 0;

    int count(const QString& sql) { return db->scalar(sql).toInt(); }

private slots:
    void init()
    {
        const QString path = dir.filePath(QStringLiteral("sample-%1.db").arg(++run));
        vt::makeFixtureDatabase(vt::DatabaseKind::Sample, path);
        db = vt::Database::openFile(path);
        // Param is global and outlives a test; passwordDisplay switches ViewPasswordInTable in it.
        // Without this reset the setting would carry over into the next test.
        SetDefaultParam(Param);
        // Comes last because the definitions take the connection as a raw pointer, so the database
        // must already be open.
        InitTables(db.get());
    }
    void cleanup()
    {
        // The definitions hold a raw pointer to the database, so they have to go before it is
        // closed.
        DoneTables();
        db.reset();
    }

    void definitionsInOrderAndReleased()
    {
        QStringList names;
        for (TTableEdit* t : AllTableDefinitions()) {
            names << t->TableName;
            QCOMPARE(t->Connection(), db.get());
        }
        QCOMPARE(names.size(), 30);
        QCOMPARE(names.first(), QStringLiteral("tAccessLevel"));
        // Positions count from 0: 25 to 28 are these four and 29 is the last, which has no table
        // name. Adding or moving a definition shifts them, and the numbers here must follow.
        QCOMPARE(names.mid(25, 4), (QStringList{"tUser", "vAccount", "vAccountExport", "vEmployer"}));
        QCOMPARE(names.last(), QString());
        QCOMPARE(tEmployer->Caption, QStringLiteral("Сотрудники"));
        QCOMPARE(tEmployer->GetField(0)->Name, QStringLiteral("EmployerID"));
        // Spelled out as a literal because saved view settings are found under this key; with
        // another key, settings already stored would no longer be read.
        QCOMPARE(TablesKey, QStringLiteral("\\Software\\Vortelin\\Tables"));
        QVERIFY(FormatField);

        DoneTables();
        QVERIFY(!tAccount && !FreeSQL && !FormatField && !TableViewList);
        QVERIFY(AllTableDefinitions().isEmpty());
        // Builds the set again in the same process, which shows that a restart works after
        // DoneTables and leaves cleanup the state it expects.
        InitTables(db.get());
    }

    // The grid views come with the definitions; the settings of changed views are written at the end
    // and read back at the next start.
    void gridViewsAndTheirSettings()
    {
        // The exact number guards against a view that gets lost on registration; it has to be
        // raised when a view is added.
        QCOMPARE(TableViewList->Count(), 54);
        TTableView* accounts = TableViewList->FindView(QStringLiteral("AccountMain"));
        QVERIFY(accounts);
        QString text;
        // The handler is called directly, as a grid would do for a cell, and returns its result
        // through the last argument. Six characters give six stars, and the four of the PIN below
        // give four.
        accounts->FieldByName(QStringLiteral("Password"))
            ->OnGetText(*accounts->FieldByName(QStringLiteral("Password")), QStringLiteral("Qw7rty"), text);
        QCOMPARE(text, QStringLiteral("******"));
        TTableView* pins = TableViewList->FindView(QStringLiteral("BuiltDocMasterKey"));
        pins->FieldByName(QStringLiteral("PIN"))
            ->OnGetText(*pins->FieldByName(QStringLiteral("PIN")), QStringLiteral("1234"), text);
        QCOMPARE(text, QStringLiteral("****"));
        // Every view's SELECT runs on the schema and returns rows from the sample data.
        for (int i = 0; i < TableViewList->Count(); ++i) {
            TTableView* view = TableViewList->GetView(i);
            vt::Rows rows;
            try {
                rows = db->query(view->GetSelectSQL());
            } catch (const std::exception& e) {
                // The exception is caught here so that the failure names the view; otherwise one
                // broken SELECT among the 54 would be hard to find.
                QFAIL(qPrintable(view->SettingsName + QStringLiteral(": ") + QString::fromUtf8(e.what())));
            }
            // An empty result fails too, since a wrong join can run without error and still return
            // nothing. A new view therefore needs matching rows in the sample data.
            QVERIFY2(rows.rowCount() > 0, qPrintable(view->SettingsName));
        }

        accounts->FieldByName(QStringLiteral("UserCode"))->Caption = QStringLiteral("Логин");
        // The flag is set by hand, because changing a caption in code does not go through the
        // grid. It marks this view as one to be saved, and the checks below expect AccountMain to
        // be written and EmployerMain not.
        accounts->Modified = true;
        DoneTables();
        QVERIFY(vt::Registry::valueExists(TablesKey, QStringLiteral("AccountMain")));
        QVERIFY(!vt::Registry::valueExists(TablesKey, QStringLiteral("EmployerMain")));
        InitTables(db.get());
        QCOMPARE(
            TableViewList->FindView(QStringLiteral("AccountMain"))->FieldByName(QStringLiteral("UserCode"))->Caption,
            QStringLiteral("Логин"));
        // These settings live outside the per-test database, so a fresh sample file does not
        // remove them. Left in place, the changed caption would be read by the next InitTables.
        vt::Registry::deleteKey(TablesKey);
    }

    // Every column of every definition is a column of its table or saved query, every definition's
    // read runs, and every SQL lookup runs in the form the lookup refresh sends it.
    void definitionsMatchTheSchema()
    {
        for (TTableEdit* t : AllTableDefinitions()) {
            if (t->TableName.isEmpty())
                continue;
            // SQLite's table_info answers for saved queries as well as tables, so one check covers
            // both the t and the v names. Column names are compared in lower case because SQLite
            // ignores their case.
            const vt::Rows info = db->query(QStringLiteral("PRAGMA table_info(") + t->TableName + QStringLiteral(")"));
            QStringList columns;
            for (int i = 0; i < info.rowCount(); ++i)
                columns << info.value(i, "name").toString().toLower();
            for (int i = 0; i < t->FieldCount(); ++i) {
                TTableEditField* f = t->GetField(i);
                QVERIFY2(columns.contains(f->Name.toLower()), qPrintable(t->TableName + "." + f->Name));
                // The lookup's SELECT gets a condition on the field's own name appended: for a
                // field X the text ends in WHERE [X]=0. The SELECT must therefore accept a WHERE
                // at its end and know a column by that name. The rows don't matter here, just that
                // the query runs.
                if (f->LookupType == teltSQL)
                    db->query(f->LookupValues.value(0).toString() + QStringLiteral(" WHERE [") + f->Name
                        + QStringLiteral("]=0"));
            }
            // An empty condition reads without a filter, so this tries the definition's own list
            // of columns in a real SELECT.
            t->LoadWhere(QString());
        }
    }

    // A reference shows the text of the row it names, also where a table refers to itself.
    void lookupTexts_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        // Division 102 lies under division 101, so the expected text is that of 101, "Филиалы". A
        // lookup that mixed up the two roles of tDivision would return the text of 102 itself.
        QTest::newRow("parent division") << "tDivision" << 102 << "UpDivisionID"
                                         << "Филиалы";
        QTest::newRow("parent resource") << "tResource" << 102 << "UpResourceID"
                                         << "Автоматизированная система";
        QTest::newRow("department's division") << "tDep" << 102 << "DivisionID"
                                               << "Северный";
    }
    void lookupTexts()
    {
        QFETCH(QString, table);
        QFETCH(int, id);
        QFETCH(QString, field);
        QFETCH(QString, text);
        TTableEdit* definition = definitionOf(table);
        QVERIFY(definition);
        TTableEdit t;
        t.Assign(*definition);
        QVERIFY(t.LoadByID(id));
        // The display text is asked for explicitly after the load, the same step addRecord takes
        // for fields with a lookup.
        t.RefreshDisplayValue(field);
        QCOMPARE(t.FieldByName(field)->DisplayValue(), text);
    }

    // The code names of the saved queries are the texts of the definitions' code lists.
    void codeListsAgreeWithSavedQueries_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("nameColumn");
        QTest::addColumn<int>("id");
        QTest::newRow("employee state") << "tEmployer"
                                        << "EmployerStateID"
                                        << "vEmployer"
                                        << "EmployerStateName" << 101;
        // For a history query the id is that of the history row, not of the employee, because the
        // test builds the key name from the history table.
        QTest::newRow("employee history") << "tEmployer"
                                          << "EmployerStateID"
                                          << "vEmployerHistory"
                                          << "EmployerStateName" << 10001;
        QTest::newRow("division type") << "tDivision"
                                       << "DivisionTypeID"
                                       << "vDivision"
                                       << "DivisionTypeName" << 102;
        QTest::newRow("account state") << "tAccount"
                                       << "AccountStateID"
                                       << "vAccount"
                                       << "AccountStateName" << 10001;
        QTest::newRow("account history") << "tAccount"
                                         << "AccountStateID"
                                         << "vAccountHistory"
                                         << "AccountStateName" << 10001;
        QTest::newRow("authenticator") << "tAccount"
                                       << "AuthenTypeID"
                                       << "vAccount"
                                       << "AuthenTypeName" << 10001;
        QTest::newRow("key state") << "tKey"
                                   << "KeyStateID"
                                   << "vKey"
                                   << "KeyStateName" << 1001;
        QTest::newRow("key history") << "tKey"
                                     << "KeyStateID"
                                     << "vKeyHistory"
                                     << "KeyStateName" << 10001;
        QTest::newRow("period") << "tResource"
                                << "PeriodTypeID"
                                << "vResource"
                                << "PeriodTypeName" << 101;
        QTest::newRow("generator type") << "tPassGenerator"
                                        << "PassGeneratorTypeID"
                                        << "vPassGenerator"
                                        << "PassGeneratorTypeName" << 101;
        QTest::newRow("user type") << "tUser"
                                   << "UserTypeID"
                                   << "vUser"
                                   << "UserTypeName" << 101;
        QTest::newRow("document type") << "tDocTemplate"
                                       << "DocTypeID"
                                       << "vDocTemplate"
                                       << "DocTypeName" << 101;
        // For the three data types the column has the same name in both places: in the table it
        // holds the code, in the saved query the text. Field and nameColumn are therefore equal in
        // these rows.
        QTest::newRow("main data") << "tDocTemplate"
                                   << "MainDataType"
                                   << "vDocTemplate"
                                   << "MainDataType" << 101;
        QTest::newRow("file data") << "tDocTemplate"
                                   << "FileDataType"
                                   << "vDocTemplate"
                                   << "FileDataType" << 101;
        QTest::newRow("table data") << "tDocTemplate"
                                    << "TableDataType"
                                    << "vDocTemplate"
                                    << "TableDataType" << 101;
    }
    void codeListsAgreeWithSavedQueries()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(QString, view);
        QFETCH(QString, nameColumn);
        QFETCH(int, id);
        TTableEdit* definition = definitionOf(table);
        TTableEditField* f = definition ? definition->FieldByName(field) : nullptr;
        // LookupValues holds codes and texts in turn, so four entries are two pairs. The minimum
        // keeps an empty list from passing, as the loop below would then compare nothing.
        QVERIFY(f && f->LookupType == teltList && f->LookupValues.size() >= 4);
        // History rows keep the state in a column of their own name.
        const QString base = view.endsWith(QLatin1String("History")) ? view.mid(1) : table.mid(1);
        const QString baseTable = view.endsWith(QLatin1String("History")) ? QStringLiteral("t") + base : table;
        // Traced for vAccountHistory: base is AccountHistory, the table tAccountHistory and the
        // key AccountHistoryID. For vDivision the table stays tDivision and the key is DivisionID.
        // This relies on the one-letter prefix and on keys named after their table.
        const QString key =
            view.endsWith(QLatin1String("History")) ? base + QStringLiteral("ID") : table.mid(1) + QStringLiteral("ID");
        // Steps through pairs: i is the code and i + 1 its text. With four entries i takes 0 and
        // 2.
        for (int i = 0; i + 1 < f->LookupValues.size(); i += 2) {
            const int code = f->LookupValues.at(i).toInt();
            // Each code is written straight into the same row, past the definition's rules, so
            // that codes the sample data doesn't contain, or that a form would refuse, are
            // compared too.
            db->exec(
                QStringLiteral("UPDATE %1 SET %2=%3 WHERE %4=%5").arg(baseTable, field).arg(code).arg(key).arg(id));
            QCOMPARE(db->scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3=%4").arg(nameColumn, view, key).arg(id))
                         .toString(),
                f->LookupValues.at(i + 1).toString());
        }
    }

    void departmentInAGroupOfDivisionsIsRefused()
    {
        // The script stands in for the user: it answers the messages raised while it exists and
        // records their kind and text for the checks.
        TMessageScript script;
        TTableEdit dep;
        dep.Assign(*tDep);
        dep.SetDefaults();
        dep.FieldByName("DepNameID")->SetValue(102);
        dep.FieldByName("DivisionID")->SetValue(101); // "Филиалы", a group
        // CheckValues must pass first, so that the refusal that follows can come from the division
        // rule alone and not from a missing value.
        QVERIFY(dep.CheckValues());
        QVERIFY(!CheckDepDivision(dep));
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().kind, int(mkError));
        QCOMPARE(script.last().detailText,
            QStringLiteral("Для отдела в качестве подразделения нельзя назначить группу подразделений [Филиалы]"));
        // Read before the second call below, because the code belongs to the refusal just seen.
        QCOMPARE(dep.ErrorCode, teecCheck);
        dep.FieldByName("DivisionID")->SetValue(103); // "Южный", territorial
        QVERIFY(CheckDepDivision(dep));
        // Still 1: an accepted division raises no message.
        QCOMPARE(script.count(), 1);
    }

    void duplicateNames_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("written");
        // The same post is tried as "инженер" and "Инженер", so at least one differs in case from
        // the stored name. The comparison has to fold Cyrillic letters, which SQLite's built-in
        // NOCASE does not do.
        QTest::newRow("post, confirmed") << "tPost"
                                         << "ShortName"
                                         << "инженер" << mrYes << int(mkWarning) << true;
        QTest::newRow("post, declined") << "tPost"
                                        << "ShortName"
                                        << "Инженер" << mrNo << int(mkWarning) << false;
        // An error can't be overridden: mrOk just closes the message and nothing is written. Where
        // the kind is a warning or a confirmation, mrYes lets the duplicate through.
        QTest::newRow("division") << "tDivision"
                                  << "ShortName"
                                  << "северный" << mrOk << int(mkError) << false;
        QTest::newRow("department name") << "tDepName"
                                         << "ShortName"
                                         << "БУХГАЛТЕРИЯ" << mrOk << int(mkError) << false;
        QTest::newRow("resource code") << "tResource"
                                       << "Code"
                                       << "асу" << mrOk << int(mkError) << false;
        QTest::newRow("template, confirmed") << "tDocTemplate"
                                             << "Name"
                                             << "Парольная карточка" << mrYes << int(mkConfirmation) << true;
        QTest::newRow("import scheme, confirmed") << "tImportSchemePass"
                                                  << "Name"
                                                  << "Схема АСУ" << mrYes << int(mkConfirmation) << true;
        QTest::newRow("user code") << "tUser"
                                   << "Code"
                                   << "оператор" << mrOk << int(mkError) << false;
    }
    void duplicateNames()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(QString, name);
        QFETCH(int, answer);
        QFETCH(int, kind);
        QFETCH(bool, written);
        TTableEdit* def = definitionOf(table);
        Values values = {{field, name}};
        if (table == "tResource")
            values << qMakePair(QStringLiteral("Name"), QVariant(QStringLiteral("Другой ресурс")));
        // A template can't be written until its data types are chosen. Without these values that
        // refusal would take the place of the duplicate message under test.
        if (table == "tDocTemplate")
            values << qMakePair(QStringLiteral("Code"), QVariant(QStringLiteral("Д99")))
                   << qMakePair(QStringLiteral("MainDataType"), QVariant(40))
                   << qMakePair(QStringLiteral("FileDataType"), QVariant(20))
                   << qMakePair(QStringLiteral("DocDataType"), QVariant(40));
        // A user given by code alone brings a warning, as templatesImportsAndUsers shows. The
        // password avoids it, leaving the duplicate as the single message.
        if (table == "tUser")
            values << qMakePair(QStringLiteral("Password"), QVariant(QStringLiteral("x")));
        const int before = count("SELECT COUNT(*) FROM " + table);
        TMessageScript script;
        script.answer(answer);
        const int id = addRecord(*def, values);
        // Exactly one message is expected, so a second rule firing on the same record fails the
        // test.
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().kind, kind);
        QCOMPARE(id > 0, written);
        // Checked in the table as well as by the returned id: a refused record must leave the
        // count as it was, a confirmed duplicate must raise it by one.
        QCOMPARE(count("SELECT COUNT(*) FROM " + table), before + (written ? 1 : 0));
    }

    void deletingADivision()
    {
        TMessageScript script;
        // A blocked deletion can only be acknowledged, so OK is enough for both attempts below.
        script.setDefaultAnswer(mrOk);
        // A child division, employees, or employees in its departments block the deletion.
        QVERIFY(!deleteRecord(*tDivision, 101));
        QVERIFY(script.last().mainText.startsWith(QStringLiteral("Обнаружены заблокированные подчиненные данные")));
        QVERIFY(script.last().detailText.contains(QStringLiteral("\"Дочерние подразделения\"")));
        QVERIFY(!deleteRecord(*tDivision, 102));
        QVERIFY(script.last().detailText.contains(QStringLiteral("\"Сотрудники\"")));
        // All four divisions are still there, so neither refusal deleted anything on the way.
        QCOMPARE(count("SELECT COUNT(*) FROM tDivision"), 4);

        // With its employees gone, only departments, a person and key history remain: the warning asks.
        db->exec("UPDATE tEmployer SET DivisionID=104, DepID=0 WHERE DivisionID=102");
        script.clear();
        // No comes first and Yes after it on the same division: the refusal must leave the data
        // whole enough for the second attempt to find the same records.
        script.answer(mrNo);
        QVERIFY(!deleteRecord(*tDivision, 102));
        QCOMPARE(script.last().kind, int(mkWarning));
        // The number in brackets is how many departments would go, and it agrees with the two
        // counted in tDep right after.
        QVERIFY(script.last().detailText.contains(QStringLiteral("\"Отделы\" (2) - удаление записей.")));
        QCOMPARE(count("SELECT COUNT(*) FROM tDep WHERE DivisionID=102"), 2);
        script.answer(mrYes);
        QVERIFY(deleteRecord(*tDivision, 102));
        QCOMPARE(count("SELECT COUNT(*) FROM tDivision WHERE DivisionID=102"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM tDep WHERE DivisionID=102"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM tPerson WHERE DivisionID=102"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM tKeyHistory WHERE DivisionID=102"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM tPerson WHERE DivisionID=0"), 3);
    }

    void deletingDepartmentsClearsEmployees()
    {
        TMessageScript script;
        script.setDefaultAnswer(mrYes);
        // Employee 104 belongs to this department. The reference is set to 0 and the employee
        // stays, unlike the departments of a deleted division, which go with it.
        QVERIFY(deleteRecord(*tDep, 104));
        QCOMPARE(db->scalar("SELECT DepID FROM tEmployer WHERE EmployerID=104").toInt(), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM tEmployer"), 5);
        // A department name takes its departments with it; their employees keep no department.
        QVERIFY(deleteRecord(*tDepName, 101));
        QCOMPARE(count("SELECT COUNT(*) FROM tDep WHERE DepNameID=101"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM tEmployer WHERE EmployerID IN (101, 103) AND DepID=0"), 2);
        // One department is left after both deletions, so those with another name were not
        // touched.
        QCOMPARE(count("SELECT COUNT(*) FROM tDep"), 1);
    }

    void deletingAnEmployee()
    {
        TMessageScript script;
        script.setDefaultAnswer(mrYes);
        QVERIFY(deleteRecord(*tEmployer, 101));
        // A single question covers everything that depends on the employee: accounts, their
        // history, the employee's own history and the key history.
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().kind, int(mkWarning));
        QCOMPARE(count("SELECT COUNT(*) FROM tEmployer WHERE EmployerID=101"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM tAccount WHERE EmployerID=101"), 0);
        // Looked up by account id, because the accounts are already gone and no longer lead to the
        // employee. History left behind here would be orphaned. The next check shows that one row
        // of another account survives.
        QCOMPARE(count("SELECT COUNT(*) FROM tAccountHistory WHERE AccountID IN (10001, 10002)"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM tAccountHistory"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM tEmployerHistory WHERE EmployerID=101"), 0);
        // The key stays, without employee; its history goes.
        QCOMPARE(db->scalar("SELECT EmployerID FROM tKey WHERE KeyID=1001").toInt(), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM tKeyHistory WHERE KeyID=1001"), 0);
        // The history of a key the deletion doesn't concern must remain; this catches a condition
        // that is too wide.
        QCOMPARE(count("SELECT COUNT(*) FROM tKeyHistory WHERE KeyID=1002"), 1);
    }

    void passwordDisplay_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain hidden") << "Qw7rty" << false << "******";
        // The number of stars follows the decoded password, not the stored text: "Qw7rty" gives
        // six in either form.
        QTest::newRow("encoded hidden") << EncodePassword("Qw7rty") << false << "******";
        QTest::newRow("encoded shown") << EncodePassword("Qw7rty") << true << "Qw7rty";
        QTest::newRow("empty hidden") << "" << false << "";
        QTest::newRow("empty shown") << "" << true << "";
        // Characters are counted, not bytes: "Пароль12" has 8 characters, though in UTF-8 it takes
        // 14 bytes, and 8 stars are expected.
        QTest::newRow("cyrillic hidden") << EncodePassword("Пароль12") << false << "********";
    }
    void passwordDisplay()
    {
        QFETCH(QString, stored);
        QFETCH(bool, visible);
        QFETCH(QString, shown);
        // A global switch, read when the text is made; init puts the default back before the next
        // row.
        Param.Common.ViewPasswordInTable = visible;
        QCOMPARE(FormatField->PasswordGetText(stored), shown);
        // The same for the value read from an account.
        db->exec("UPDATE tAccount SET Password=? WHERE AccountID=10003", {stored});
        // Reading through vAccount shows that the saved query passes the stored form on unchanged,
        // since decoding and masking happen in PasswordGetText.
        QCOMPARE(
            FormatField->PasswordGetText(db->scalar("SELECT Password FROM vAccount WHERE AccountID=10003")), shown);
    }

    void newAccountAndItsRules()
    {
        TTableEdit t;
        t.Assign(*tAccount);
        t.SetDefaults();
        // These defaults matter beyond the form: the record added further down leaves most of them
        // out, and they are read back from the table there.
        QCOMPARE(t.FieldByName("AuthenTypeID")->Value.toInt(), 10);
        QCOMPARE(t.FieldByName("AccountStateID")->Value.toInt(), 10);
        QCOMPARE(t.FieldByName("ChangeNumber")->Value.toInt(), 1);
        QCOMPARE(t.FieldByName("PrintTemplate")->Value.toString(), QStringLiteral("<Пароль>"));
        QCOMPARE(t.FieldByName("PrintInDoc")->Value.toBool(), true);

        TMessageScript script;
        script.setDefaultAnswer(mrOk);
        // A user code taken in the resource is refused, in any letter case.
        QCOMPARE(addRecord(*tAccount,
                     {{"EmployerID", 102}, {"ResourceID", 101}, {"AccessLevelID", 101}, {"UserCode", "IVANOVA"}}),
            0);
        QCOMPARE(script.last().kind, int(mkError));
        // The message repeats the code as typed, not as stored, and names the resource by its
        // display text.
        QCOMPARE(script.last().detailText,
            QStringLiteral("Учетная запись [IVANOVA] уже существует в ресурсе [Автоматизированная система]"));
        // Empty user codes do not collide (the sample already holds one in resource 101).
        QVERIFY(
            addRecord(*tAccount, {{"EmployerID", 102}, {"ResourceID", 101}, {"AccessLevelID", 101}, {"UserCode", ""}})
            > 0);
        // Without access level the warning asks, and Yes writes it.
        script.clear();
        script.answer(mrYes);
        const int id = addRecord(*tAccount, {{"EmployerID", 103}, {"ResourceID", 102}, {"UserCode", "sidorov"}});
        QVERIFY(id > 10005);
        // One message in all: the code is free in resource 102, so the missing access level is the
        // sole thing to ask about.
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().kind, int(mkWarning));
        // Read back from the table itself, to show that defaults the caller did not mention were
        // really written with the new row.
        const vt::Rows row = db->query("SELECT AccessLevelID, AuthenTypeID, ChangeNumber, PrintTemplate, PrintInDoc "
                                       "FROM tAccount WHERE AccountID=?",
            {id});
        QCOMPARE(row.value(0, "AccessLevelID").toInt(), 0);
        QCOMPARE(row.value(0, "ChangeNumber").toInt(), 1);
        QCOMPARE(row.value(0, "PrintTemplate").toString(), QStringLiteral("<Пароль>"));
        QCOMPARE(row.value(0, "PrintInDoc").toInt(), 1);
        // The key lookup shows the key by type and number.
        TTableEdit a;
        a.Assign(*tAccount);
        a.LoadByID(10002);
        a.RefreshDisplayValue("KeyID");
        QCOMPARE(a.FieldByName("KeyID")->DisplayValue(), QStringLiteral("Тип: eToken, №: ET-0001"));
    }

    void generatorLengths_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("3") << 3 << 8 << false;
        QTest::newRow("61") << 8 << 61 << false;
        QTest::newRow("4 and 60") << 4 << 60 << true;
        // Both ends are out of range, yet one message is expected: the check stops at the first
        // bad value. The limits are 4 and 60, both included, as the row above shows.
        QTest::newRow("from 61") << 61 << 61 << false;
    }
    void generatorLengths()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, accepted);
        TMessageScript script;
        script.setDefaultAnswer(mrOk);
        const int id =
            addRecord(*tPassGenerator, {{"Name", "Новый"}, {"PasswordLengthFrom", from}, {"PasswordLengthTo", to}});
        QCOMPARE(id > 0, accepted);
        // The message count also covers the accepted case, where the user must not be asked
        // anything.
        QCOMPARE(script.count(), accepted ? 0 : 1);
    }

    void resourcesAndGenerators()
    {
        TMessageScript script;
        script.setDefaultAnswer(mrOk);
        QVERIFY(!deleteRecord(*tResource, 101));
        QCOMPARE(count("SELECT COUNT(*) FROM tResource WHERE ResourceID=101"), 1);
        script.clear();
        script.setDefaultAnswer(mrYes);
        QVERIFY(deleteRecord(*tPassGenerator, 101));
        QCOMPARE(script.last().kind, int(mkConfirmation));
        // The two kinds of dependents are treated differently: resources that use a deleted
        // generator are deleted with it, while a key type, checked below for generator 103, stays
        // and has its reference set to 0.
        QCOMPARE(count("SELECT COUNT(*) FROM tResource WHERE PassGeneratorID=101"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM tResource"), 3);
        QVERIFY(deleteRecord(*tPassGenerator, 103));
        QCOMPARE(db->scalar("SELECT PassGeneratorID FROM tKeyType WHERE KeyTypeID=101").toInt(), 0);
        // A resource's period chosen as none stays none.
        const int r = addRecord(*tResource, {{"Code", "НОВ"}, {"Name", "Новый ресурс"}, {"PeriodTypeID", 0}});
        QVERIFY(r > 0);
        // The default for the period is applied before the caller's 0, so a rule that took 0 for
        // "not filled in" would show up here.
        QCOMPARE(db->query("SELECT PeriodTypeID FROM tResource WHERE ResourceID=?", {r}).value(0, 0).toInt(), 0);
    }

    // One main key per employee; a key that is not main, or one without employee, is not held back.
    void mainKeys()
    {
        TTableEdit t;
        t.Assign(*tKey);
        t.SetDefaults();
        QCOMPARE(t.FieldByName("KeyStateID")->Value.toInt(), 100);
        // A new key is main unless told otherwise. That is why the first record below is refused
        // without mentioning IsMain, and why the accepted second key for employee 101 has to
        // switch it off.
        QCOMPARE(t.FieldByName("IsMain")->Value.toBool(), true);

        TMessageScript script;
        script.setDefaultAnswer(mrOk);
        QCOMPARE(addRecord(*tKey, {{"KeyTypeID", 101}, {"SerialNumber", "ET-0100"}, {"EmployerID", 101}}), 0);
        QCOMPARE(script.last().detailText, QStringLiteral("У сотрудника уже имеется основной электронный ключ"));
        QVERIFY(
            addRecord(*tKey, {{"KeyTypeID", 101}, {"SerialNumber", "ET-0101"}, {"EmployerID", 101}, {"IsMain", false}})
            > 0);
        // Both of these keys are main by default and have no employee. If 0 counted as an
        // employee, the second would collide with the first.
        QVERIFY(addRecord(*tKey, {{"KeyTypeID", 102}, {"SerialNumber", "SC-0100"}}) > 0);
        QVERIFY(addRecord(*tKey, {{"KeyTypeID", 102}, {"SerialNumber", "SC-0101"}}) > 0);
        QCOMPARE(script.count(), 1);
        // Making the second key main is refused; its stored employee is taken into account.
        QVERIFY(!editRecord(*tKey, 1004, {{"IsMain", true}}));
        // One more message: the edit sent IsMain alone, and the refusal came from the employee
        // stored with key 1004.
        QCOMPARE(script.count(), 2);
        // The same serial number of the same type is refused.
        QCOMPARE(addRecord(*tKey, {{"KeyTypeID", 101}, {"SerialNumber", "et-0001"}, {"IsMain", false}}), 0);
        // That record was not main and had no employee, so the main-key rule had no part in its
        // refusal. "et-0001" matched the stored ET-0001, so letter case is ignored for serial
        // numbers too.
        QCOMPARE(script.count(), 3);
    }

    void templatesImportsAndUsers()
    {
        TTableEdit t;
        t.Assign(*tDocTemplate);
        t.SetDefaults();
        QCOMPARE(t.FieldByName("DocTypeID")->Value.toInt(), 20);
        // The user can't change the document type, so its default of 20 is what a new template
        // gets.
        QVERIFY(!t.FieldByName("DocTypeID")->Editable);
        QCOMPARE(t.FieldByName("Code")->Value.toString(), QStringLiteral("Д000"));
        QCOMPARE(t.FieldByName("DocColumnCount")->Value.toInt(), 1);
        QCOMPARE(t.FieldByName("DocBreak")->Value.toBool(), true);
        QCOMPARE(t.FieldByName("IncludeInList")->Value.toBool(), false);
        QCOMPARE(t.FieldByName("IncludeInPassGenerateList")->Value.toBool(), false);

        TMessageScript script;
        script.setDefaultAnswer(mrOk);
        // Its data types must be chosen before it is written.
        QCOMPARE(addRecord(*tDocTemplate, {{"Name", "Новый"}}), 0);
        QCOMPARE(script.last().detailText, QStringLiteral("Необходимо выбрать значение"));

        script.clear();
        script.answer(mrYes);
        QVERIFY(deleteRecord(*tImport, 101));
        QCOMPARE(script.last().kind, int(mkConfirmation));
        // The imported rows belong to their import and go with it after one confirmation.
        QCOMPARE(count("SELECT COUNT(*) FROM tImportPass WHERE ImportID=101"), 0);

        TTableEdit u;
        u.Assign(*tUser);
        u.SetDefaults();
        QCOMPARE(u.FieldByName("UserTypeID")->Value.toInt(), 10);
        QVERIFY(!u.FieldByName("UserTypeID")->Editable);
        script.clear();
        script.answer(mrYes);
        QVERIFY(addRecord(*tUser, {{"Code", "Новый"}}) > 0);
        QCOMPARE(script.last().kind, int(mkWarning));
        // The type is not editable in the form, yet it must still be written: the stored 10 comes
        // from the default, as the caller gave just the code.
        QCOMPARE(db->scalar("SELECT UserTypeID FROM tUser WHERE Code='Новый'").toInt(), 10);
    }
};

// Creates the application and runs the private slots. Because the Q_OBJECT class is defined in a
// .cpp file, the .moc include has to follow it; without it the meta-object code would be missing
// at link time.
QTEST_MAIN(TestTables)
#include "test_tables.moc"
