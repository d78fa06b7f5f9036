#pragma once

#include "platform/database/Database.h"
#include "platform/database/Rows.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <functional>
#include <memory>

namespace vt {
class Database;
}

// A typed ODBC connection string rather than a file name.
bool IsDataSourceText(const QString& text);

// An Access file (.mdb or .accdb), read through mdbtools.
bool IsAccessFileName(const QString& file);

// One connection of the transfer (source or destination) over the database layer.
class TTransferDb {
public:
    TTransferDb();
    ~TTransferDb();

    // Opens a SQLite file, an Access .mdb or .accdb (read into a temporary SQLite copy) or an ODBC
    // connection string ("DSN=..." or "DRIVER=...").
    // Throws vt::DatabaseError on failure.
    void open(const QString& file, const QString& password);
    void close();
    bool connected() const;
    // Statements are kept and run with bound values (a SQLite file, not ODBC).
    bool keepsStatements() const;
    // The SQLite file read (an Access file's copy); empty for ODBC.
    QString sqliteFile() const { return SqliteFile; }

    vt::Rows query(const QString& sql);
    std::unique_ptr<vt::Cursor> openCursor(const QString& sql);
    void exec(const QString& sql);
    void exec(const vt::BoundStatement& statement);
    // A write whose values bindValues binds straight onto the kept statement of sql (a SQLite file
    // only); shown gives it written out.
    void execBinding(const QString& sql, const std::function<vt::SqliteBinding(sqlite3_stmt*)>& bindValues,
        const std::function<QString()>& shown);
    // Sees every statement text before it runs (benchmarks, diagnostics).
    void setTrace(std::function<void(const QString&)> trace);
    bool traced() const { return Traced; }

    // The open connection itself, for writes committed in batches (vt::WriteBatch).
    vt::Database& database();

    void beginTrans();
    void commitTrans();
    void rollbackTrans();

    // The column as the transfer's comparisons and sorts take it: a SQLite file may declare its
    // text columns without our Russian collation, so it is named here.
    QString collated(const QString& column) const;

    // First row's Field as an integer, 0 when there is no row.
    int getID(const QString& table, const QString& field, const QString& condition);
    int recCount(const QString& table);
    // Whether the database holds a table or view of that name, compared without regard to case.
    bool hasTable(const QString& name) const;
    // First row's Field; a Null value or no row gives an invalid QVariant.
    QVariant getValue(const QString& table, const QString& field, const QString& condition);

private:
    std::unique_ptr<vt::Database> Db;
    std::unique_ptr<QTemporaryDir> TempFolder; // holds the SQLite copy of an Access source
    bool Traced = false;
    QString SqliteFile;
};
