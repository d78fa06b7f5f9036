#pragma once
// A shipped empty database in a temporary folder with one resource, its access levels and
// accounts, and helpers that write loaded import rows with plain SQL as the loader leaves them.
#include "data/params/Params.h"
#include "data/passgen/StoredPassword.h"
#include "data/schema/SchemaBuilder.h"
#include "data/tables/uTableData.h"
#include "foundation/files/RUtils.h"
#include "platform/database/Database.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace importtest {

// The day the tests take as today: 15.06.2024.
inline const double kToday = 45458;

// Resource 1 "АБС" (code ABS, monthly period, not by month end) with the levels 1 "Чтение" and
// 2 "Запись"; resource 2 "Почта" without levels. Accounts of resource 1: ivanov, petrov (both
// "Чтение"), sidorov ("Запись"), one with a blank user code, the blocked "locked", and "gone".
inline const char* kBaseSql =
    "INSERT INTO tResource (ResourceID, Code, Name, PeriodTypeID, PeriodByEndMonth) VALUES "
    "  (1, 'ABS', 'АБС', 20, 0), (2, 'MAIL', 'Почта', 50, 1);"
    "INSERT INTO tAccessLevel (AccessLevelID, ResourceID, Name) VALUES (1, 1, 'Чтение'), (2, 1, 'Запись');"
    "INSERT INTO tAccount (AccountID, ResourceID, AccessLevelID, AccountStateID, UserCode, Password, PassDescription, "
    "  BeginDate, EndDate, ChangeNumber) VALUES "
    "  (1, 1, 1, 10, 'ivanov', 'old1', 'старое', 45000, 45030, 3),"
    "  (2, 1, 1, 10, 'petrov', 'same', '', 45000, 45030, 1),"
    "  (3, 1, 2, 10, 'sidorov', 'sid', '', 45000, 45030, 1),"
    "  (4, 1, 1, 10, '', 'blank', '', 45000, 45030, 1),"
    "  (5, 1, 1, 20, 'locked', 'lock', '', 45000, 45030, 1),"
    "  (6, 1, 1, 10, 'gone', 'gone1', 'ушел', 45000, 45030, 2);"
    "INSERT INTO tAccountHistory (AccountID, AccountStateID, ChangeNumber, Description) VALUES (6, 10, 2, 'старая');";

// Every kind of value the import can hold.
inline const char* kAllKinds = "060708090A0B0C";

struct Row {
    QString Resource = QStringLiteral("АБС");
    QString AccessLevel = QStringLiteral("Чтение");
    QString UserCode;
    QString Password = QStringLiteral("pass");
    QString PassDescription = QStringLiteral("описание");
    QVariant BeginDate = kToday;
    QVariant EndDate;
    int State = 100;
    int AccessLevelID = 0;
    int ResourceID = 1;
};

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<vt::Database> db;

    explicit Fixture(const QString& extraSql = {})
    {
        SetDefaultParam(Param);
        SetProgramDir(dir.path());
        const QString file = path();
        vt::makeFixtureDatabase(vt::DatabaseKind::Shipped, file);
        db = vt::Database::openFile(file);
        db->execScript(QString::fromUtf8(kBaseSql));
        if (!extraSql.isEmpty())
            db->execScript(extraSql);
        InitTables(db.get());
    }
    ~Fixture() { DoneTables(); }

    QString path() const { return dir.filePath(QStringLiteral("test.db")); }

    int addImport(const QString& kinds = QString::fromLatin1(kAllKinds), int type = 10)
    {
        db->exec(QStringLiteral("INSERT INTO tImport (ImportTypeID, SchemeParams, Number, Name) VALUES (?, ?, 1, "
                                "'Импорт паролей по ресурсу АБС')"),
            {type, kinds});
        return db->scalar(QStringLiteral("SELECT Max(ImportID) FROM tImport")).toInt();
    }

    int addRow(int importID, const Row& r)
    {
        const int number =
            db->scalar(QStringLiteral("SELECT Count(*) FROM tImportPass WHERE ImportID=") + QString::number(importID))
                .toInt()
            + 1;
        db->exec(QStringLiteral("INSERT INTO tImportPass (ImportID, ImportStateID, ResourceID, AccessLevelID, Number, "
                                "Resource, AccessLevel, UserCode, Password, PassDescription, BeginDate, EndDate) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {importID, r.State, r.ResourceID, r.AccessLevelID, number, r.Resource, r.AccessLevel, r.UserCode,
                EncodePassword(r.Password), r.PassDescription, r.BeginDate, r.EndDate});
        return db->scalar(QStringLiteral("SELECT Max(ImportPassID) FROM tImportPass")).toInt();
    }

    QVariant scalar(const QString& sql) { return db->scalar(sql); }
    vt::Rows query(const QString& sql) { return db->query(sql); }
};

}
