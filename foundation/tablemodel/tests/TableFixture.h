/*
 * Builds a temporary database and the table definitions that tests run against it. openDb takes
 * the connection kind from the test's global data row and makes a Db, which creates the schema in
 * its own folder and then records statements as they are sent. A define function fills an empty
 * TTableEdit, which the test binds with SetConnection before it reads or writes. The schema and
 * the definitions are written separately, so a column renamed in one must be renamed in the other.
 */
#pragma once
// A small schema of our own and the table models over it, for the write-model tests.
#include "foundation/message/RMessage.h"
#include "foundation/tablemodel/RDB.h"
#include "testsupport/DatabaseFixture.h"

#include <QTemporaryDir>

namespace fixture {

// Columns with DEFAULT 0 store 0 when an insert leaves a zero reference out. The two triggers log
// deletions of nodes and leaves to tGone as they happen, so the order of a cascade can be read
// from it.
inline const char* kSchema = R"(
CREATE TABLE tDivision (DivisionID INTEGER PRIMARY KEY AUTOINCREMENT, ShortName TEXT COLLATE RUSSIAN,
  UpDivisionID INTEGER DEFAULT 0, Photo BLOB);
CREATE TABLE tDep (DepID INTEGER PRIMARY KEY AUTOINCREMENT, DivisionID INTEGER DEFAULT 0, Name TEXT COLLATE RUSSIAN,
  Code TEXT COLLATE RUSSIAN);
CREATE TABLE tEmployer (EmployerID INTEGER PRIMARY KEY AUTOINCREMENT, TabNum TEXT COLLATE RUSSIAN,
  FIO TEXT COLLATE RUSSIAN, DepID INTEGER DEFAULT 0, DivisionID INTEGER DEFAULT 0, StateID INTEGER,
  IsMain INTEGER, Salary REAL, BirthDate REAL, HireDateTime REAL, StartTime REAL, Photo BLOB);
CREATE TABLE tEmployerHistory (HistoryID INTEGER PRIMARY KEY AUTOINCREMENT, EmployerID INTEGER);
CREATE TABLE tAccount (AccountID INTEGER PRIMARY KEY AUTOINCREMENT, EmployerID INTEGER, Login TEXT COLLATE RUSSIAN);
CREATE TABLE tAccountHistory (HistoryID INTEGER PRIMARY KEY AUTOINCREMENT, AccountID INTEGER);
CREATE TABLE tKey (KeyID INTEGER PRIMARY KEY AUTOINCREMENT, EmployerID INTEGER, Serial TEXT);
CREATE TABLE tKeyHistory (HistoryID INTEGER PRIMARY KEY AUTOINCREMENT, KeyID INTEGER);
CREATE TABLE tNode (NodeID INTEGER PRIMARY KEY AUTOINCREMENT, ParentID INTEGER DEFAULT 0, Name TEXT);
CREATE TABLE tLeaf (LeafID INTEGER PRIMARY KEY AUTOINCREMENT, NodeID INTEGER);
CREATE TABLE tGone (What TEXT, ID INTEGER);
CREATE TRIGGER trNodeGone AFTER DELETE ON tNode BEGIN INSERT INTO tGone VALUES ('node', OLD.NodeID); END;
CREATE TRIGGER trLeafGone AFTER DELETE ON tLeaf BEGIN INSERT INTO tGone VALUES ('leaf', OLD.LeafID); END;
)";

inline void defineDivision(TTableEdit& t)
{
    t.CreateFor("tDivision", "Подразделения", "DivisionID");
    t.AddField("ShortName", "Краткое наименование", teftTrimString, 50);
    // The last argument is the text length, so types that are not text pass 0.
    t.AddField("UpDivisionID", "Вышестоящее подразделение", teftReference, 0);
    t.AddField("Photo", "Эмблема", teftImage, 0);
    // The three joins pair actions and severities differently: links cleared silently, rows
    // deleted after a confirmation, links cleared with a warning.
    t.AddJoin("tDivision(DivisionID)>tDivision(UpDivisionID)", "Дочерние подразделения", tejkClearLinks, tesSilent);
    t.AddJoin("tDep(DivisionID)", "Отделы", tejkDeleteRows, tesConfirmation);
    t.AddJoin("tEmployer(DivisionID)", "Сотрудники", tejkClearLinks, tesWarning);
}

inline void defineDep(TTableEdit& t)
{
    t.CreateFor("tDep", "Отделы", "DepID");
    t.AddField("DivisionID", "Подразделение", teftReference, 0);
    t.AddField("Name", "Наименование", teftTrimString, 100);
    t.AddField("Code", "Код", teftString, 100);
    // This is rule 0 of the definition; rules that a test adds afterwards are numbered from 1 when
    // passed to CheckUnique.
    t.AddUnique("Name", "", tesError, "Отдел <Value> уже есть");
}

inline void defineEmployer(TTableEdit& t)
{
    t.CreateFor("tEmployer", "Сотрудники", "EmployerID");
    t.AddField("TabNum", "Табельный номер", teftTrimString, 10);
    t.AddField("FIO", "ФИО", teftString, 20);
    t.AddField("DepID", "Отдел", teftReference, 0);
    t.AddField("DivisionID", "Подразделение", teftReference, 0);
    t.AddField("StateID", "Состояние", teftInteger, 0);
    t.AddField("IsMain", "Основной", teftBoolean, 0);
    t.AddField("Salary", "Оклад", teftFloat, 0);
    t.AddField("BirthDate", "Дата рождения", teftDate, 0);
    t.AddField("HireDateTime", "Принят", teftDateTime, 0);
    t.AddField("StartTime", "Начало работы", teftTime, 0);
    t.AddField("Photo", "Фото", teftImage, 0);
    t.SetLookup("DepID", teltSQL, "SELECT Name, Code FROM tDep");
    t.SetLookup("StateID", teltList, "10;Работает;20;Уволен");
    t.AddJoin("tAccount", "Учетные записи", tejkDeleteRows, tesConfirmation);
    // tAccountHistory has no EmployerID, so its rows can be reached only through the AccountID of
    // the accounts; the same holds for tKeyHistory below.
    t.AddJoin("tAccount>tAccountHistory(AccountID)", "История учетных записей", tejkDeleteRows, tesSilent);
    t.AddJoin("tKey", "Электронные ключи", tejkClearLinks, tesSilent);
    t.AddJoin("tKey>tKeyHistory(KeyID)", "История ключей", tejkDeleteRows, tesSilent);
    t.AddJoin("tEmployerHistory", "История сотрудника", tejkDeleteRows, tesSilent);
}

inline void defineNode(TTableEdit& t)
{
    t.CreateFor("tNode", "Узлы", "NodeID");
    t.AddField("ParentID", "Родитель", teftReference, 0);
    t.AddField("Name", "Имя", teftString, 50);
    t.AddJoin("tNode(NodeID)>tNode(ParentID)", "Дочерние узлы", tejkDeleteRows, tesSilent);
    t.AddJoin("tLeaf", "Листья", tejkDeleteRows, tesSilent);
}

// One temporary database per test function, reached through the kind of the global data row.
struct Db {
    // Declared before db because members are destroyed in reverse order: the database object must
    // go before its folder is removed.
    QTemporaryDir dir;
    std::unique_ptr<vt::Database> db;
    QStringList statements;

    explicit Db(bool odbc)
    {
        db = vt::testing::makeDatabase(odbc, dir.filePath("fixture.db"), QString::fromUtf8(kSchema));
        // Set after the schema is made, so the CREATE statements are not recorded. The lambda
        // keeps this, so a Db must stay at one address; openDb returns it by pointer for that
        // reason.
        db->setTrace([this](const QString& sql) { statements.append(sql); });
    }
    // Statements sent since the last call that start with the given text.
    QStringList take(const QString& start = {})
    {
        QStringList out;
        for (const QString& s : statements)
            if (s.startsWith(start))
                out.append(s);
        // Empties the whole record, including statements that did not match the start.
        statements.clear();
        return out;
    }
    // Runs on the traced database, so its own query may need clearing before the next comparison.
    int count(const QString& sql) { return db->scalar(sql).toInt(); }
};

// The database of a test function, by the connection kind of its global data row.
inline std::unique_ptr<Db> openDb()
{
    // Needs a global bool column named odbc; Qt Test runs each test function once for each global
    // row.
    QFETCH_GLOBAL(bool, odbc);
    return std::make_unique<Db>(odbc);
}

}
