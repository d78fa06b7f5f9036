#pragma once
// Databases for the data-module tests: the shipped empty database (or a fixture of another
// scheme) in a temporary folder, filled with rows of the test's own, and the data module
// connected to it by the settings as the program passes them.
#include "data/dm/DM.h"
#include "data/params/Params.h"
#include "data/schema/SchemaBuilder.h"
#include "data/tables/uTableData.h"
#include "foundation/files/RUtils.h"
#include "platform/database/Database.h"
#include "testsupport/DatabaseFixture.h"
#include "testsupport/ConnectDM.h"

#include <QTemporaryDir>
#include <QtTest>

namespace dmtest {

struct Fixture {
    QTemporaryDir dir;
    TDM dm;

    // The tests set the parameters (SetDefaultParam in their init()).
    Fixture()
    {
        SetProgramDir(dir.path());
        Param.ProgramDir = dir.path();
    }
    ~Fixture()
    {
        DoneTables();
        DM = nullptr;
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // A new database of the kind with the rows of sql on top; returns its path.
    QString make(const QString& name, const QString& sql = {}, vt::DatabaseKind kind = vt::DatabaseKind::Shipped)
    {
        const QString file = path(name);
        vt::makeFixtureDatabase(kind, file);
        if (!sql.isEmpty())
            vt::Database::openFile(file)->execScript(sql);
        return file;
    }

    // Connects the data module to a file as the settings name it.
    bool connectFile(const QString& file)
    {
        const bool connected = vttest::connectDataModule(dm, file);
        DM = &dm;
        return connected;
    }

    // Makes and connects; fails the test when the connection does not come up.
    vt::Database& open(const QString& sql = {})
    {
        const QString file = make(QStringLiteral("test.db"), sql);
        if (!connectFile(file))
            qFatal("fixture database did not connect");
        return *dm.Connection();
    }

    // Makes, connects and builds the table definitions on the connection.
    vt::Database& openWithTables(const QString& sql = {})
    {
        vt::Database& db = open(sql);
        InitTables(&db);
        return db;
    }

    QVariant scalar(const QString& sql) { return dm.Connection()->scalar(sql); }
};

}
