#pragma once
// Opens a temporary SQLite file through either connection kind, so that one test body
// covers the SQLite file and the SQLite ODBC driver alike.
#include "platform/database/Database.h"
#include "platform/sqlite/SqliteExtension.h"

#include <QTest>

namespace vt::testing {

inline const char* kOdbcDriver = VT_SQLITE_ODBC_DRIVER;

inline QString odbcConnectionString(const QString& file)
{
    return QStringLiteral("DRIVER=%1;Database=%2;LoadExt=%3;Timeout=5000;NoCreat=1")
        .arg(QString::fromLatin1(kOdbcDriver), file, sqliteExtensionPath());
}

// Global data of a test case: one row per connection kind. The ODBC row needs the Debian
// package libsqliteodbc; without it the row fails rather than passing untested.
inline void addConnectionKinds()
{
    QTest::addColumn<bool>("odbc");
    QTest::newRow("sqlite") << false;
    QTest::newRow("odbc") << true;
}

inline std::unique_ptr<Database> openAs(bool odbc, const QString& file)
{
    return odbc ? Database::openOdbc(odbcConnectionString(file)) : Database::openFile(file);
}

// A new file with the given schema, then opened by the requested kind.
inline std::unique_ptr<Database> makeDatabase(bool odbc, const QString& file, const QString& schema)
{
    Database::createFile(file)->execScript(schema);
    return openAs(odbc, file);
}

}
