#pragma once
// One database connection over Qt SQL, of one of two kinds:
//   - a SQLite database file: opened read-write, never created (Database::createFile makes a new
//     one explicitly), waiting up to 5 s for another connection's lock (BusyWait.h), rollback
//     journal, our extension (collation RUSSIAN, UCase/LCase/Len, Jet's LIKE) registered on the
//     connection;
//   - an ODBC data source (unixODBC): a DSN name or a whole connection string. A SQLite file
//     behind the SQLite ODBC driver needs "LoadExt=" + vt::sqliteExtensionPath().
// Every failure throws vt::DatabaseError with the driver's text. Nested beginTrans() levels are
// savepoints; the outermost commit or rollback ends the transaction.
//
//   auto db = vt::Database::openFile("/path/vortelin.db");
//   db->beginTrans();
//   db->exec("UPDATE [tUser] SET [FIO]='Иванов' WHERE [UserID]=101;");
//   db->commitTrans();
//   vt::Rows rows = db->query("SELECT [UserID], [FIO] FROM [tUser];");
//   QVariant n = db->scalar("SELECT Count(*) FROM [tUser];");
#include "platform/database/BusyWait.h"
#include "platform/database/Cursor.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/LockTurns.h"
#include "platform/database/Rows.h"
#include "platform/database/SqlDialect.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <QSet>

#include <functional>
#include <map>
#include <memory>

class QObject;
class QSqlError;

struct sqlite3;
struct sqlite3_stmt;

namespace vt {

class SqliteStatementCache;
struct SqliteColumnNames;
struct SqliteBinding;

// A statement with "?" in place of its values, and the same statement with them written
// inline: the text that traces and error messages show, and that runs where statements are
// not kept (ODBC).
struct BoundStatement {
    QString sql;
    QVariantList values;
    QString shown;
};

// How long the SQLite ODBC driver is told to wait for a lock at one try (Timeout): it waits about
// twice that, and the connection tries again within a file connection's 5 s (BusyWait.h).
inline constexpr int kOdbcDriverTimeoutMs = 10;

// The connection string an ODBC data source is opened with: the given one ("DSN=..." or
// "DRIVER=...", a bare name being a DSN) with the SQLite ODBC driver's lock wait set to
// kOdbcDriverTimeoutMs in place of any Timeout of its own, and its creating of a missing file off
// (NoCreat=1) unless it says otherwise. Every other attribute is kept as written.
QString odbcConnectionText(const QString& dataSource);

class Database {
public:
    enum class Kind { SqliteFile, Odbc };

    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    static std::unique_ptr<Database> openFile(const QString& path);
    static std::unique_ptr<Database> openOdbc(const QString& dataSource);
    // Makes a new, empty SQLite file and returns it open; refuses a path that exists.
    static std::unique_ptr<Database> createFile(const QString& path);

    // Closes what is open first; on failure the object stays closed.
    void open(Kind kind, const QString& target);
    void close();
    bool isOpen() const;
    Kind kind() const { return m_kind; }
    QString target() const { return m_target; }
    const SqlDialect& dialect() const { return m_dialect; }
    QStringList tableNames() const;

    // Runs one statement; returns the number of rows it changed. Values bind to "?" in order.
    int exec(const QString& sql, const QVariantList& params = {});
    // Runs every statement of a script (schema files, trigger bodies included).
    void execScript(const QString& script);
    Rows query(const QString& sql, const QVariantList& params = {});
    // The first column of the first row; a null QVariant when there is no row.
    QVariant scalar(const QString& sql);
    // A result read as the caller moves through it (see Cursor.h).
    std::unique_ptr<Cursor> openCursor(const QString& sql);
    // On a SQLite file the values bound, so that the kept statement serves every run of the
    // same text whatever the values; elsewhere the written-out text. The trace sees that one.
    int exec(const BoundStatement& statement);
    // On a SQLite file: a write run row after row whose values bindValues binds straight onto
    // every marker of the kept statement of sql (SQLite's code back); shown gives the statement
    // with its values written out, for a trace or the error raised.
    int execBinding(const QString& sql, const std::function<SqliteBinding(sqlite3_stmt*)>& bindValues,
        const std::function<QString()>& shown);
    Rows query(const BoundStatement& statement);
    std::unique_ptr<Cursor> openCursor(const BoundStatement& statement);
    // For a reader that steps the statement itself: on a SQLite file the kept statement of the
    // text, its "?" bound to the values in order (prepared when none is kept); nullptr with the
    // message in error when it cannot be prepared, and on ODBC (error left empty). Given back
    // with giveStatement once its rows are read; the connection finalizes the ones it keeps
    // when it closes.
    sqlite3_stmt* takeStatement(const QString& text, const QVariantList& values, QString* error);
    void giveStatement(const QString& text, sqlite3_stmt* statement);

    int beginTrans(); // returns the new nesting level (1 = outermost)
    void commitTrans();
    void rollbackTrans(); // at no level: nothing
    int transLevel() const { return m_level; }

    QSqlDatabase sqlDatabase() const { return m_db; }

    // Sees every statement text before it runs (tests, diagnostics); empty function: none.
    void setTrace(std::function<void(const QString&)> trace) { m_trace = std::move(trace); }
    // While a trace is set: a caller makes the texts that only a trace shows.
    bool traced() const { return bool(m_trace); }
    // The key of the row last inserted on this connection: the dialect's newIdQuery, on a
    // SQLite file read from the handle itself unless a trace watches the statements.
    qint64 lastInsertId();

    // A reader that steps a statement of this connection across turns of the event loop (a
    // long list's rows) is told to read the rest before any write and before the connection
    // closes, as cursors are: no write runs under a statement still being stepped. The key
    // drops it again.
    int addPendingReader(std::function<void()> readRest);
    void dropPendingReader(int key) { m_pendingReaders.erase(key); }
    // True while a statement of the connection waits for another program's lock, or steps long,
    // and lets the event loop paint: nothing may step a statement of it then, not even one open.
    bool lettingEventsThrough() const { return m_busyWait.lettingEventsThrough(); }


private:
    friend class Cursor;
    void forgetCursor(Cursor* cursor) { m_cursors.remove(cursor); }
    int execSqlite(const QString& text, const QVariantList& params, const QString& shown);
    Rows querySqlite(const QString& text, const QVariantList& params, const QString& shown);
    std::unique_ptr<Cursor> openSqliteCursor(const QString& text, const QVariantList& params, const QString& shown);
    void scheduleCursorDrain();
    void keepStatement(const QString& text, sqlite3_stmt* statement, bool clearValues, SqliteColumnNames columns);
    void bufferCursors();
    void openSqlite(const QString& path, bool create);
    void openOdbcSource(const QString& dataSource);
    void detectOdbcDialect();
    // Runs attempt; on the SQLite ODBC driver runs it again while it fails on another program's
    // lock and trying again is safe, within a file connection's 5 s. False with attempt's error.
    bool runOdbc(const std::function<bool()>& attempt, const std::function<QSqlError()>& error, bool commit = false);
    void requireOpen() const;
    [[noreturn]] void fail(const QString& text, const QString& sql = {}) const;

    QSqlDatabase m_db;
    QString m_connectionName;
    QString m_target;
    Kind m_kind = Kind::SqliteFile;
    SqlDialect m_dialect;
    int m_level = 0;
    std::function<void(const QString&)> m_trace;
    std::unique_ptr<SqliteStatementCache> m_statements; // kept statements of m_sqlite
    sqlite3* m_sqlite = nullptr; // the file kind's handle: statements run on it directly
    QSet<Cursor*> m_cursors; // cursors still stepping a statement
    std::map<int, std::function<void()>> m_pendingReaders;
    int m_lastReaderKey = 0;
    std::unique_ptr<QObject> m_idle; // context of the event-loop drain of cursors
    bool m_drainScheduled = false;
    bool m_odbcSqlite = false; // the ODBC source is the SQLite ODBC driver
    bool m_transTouched = false; // the open ODBC transaction has run a statement
    LockTurns m_turns; // of the file's lock, for the other programs on it
    BusyWait m_busyWait; // of m_sqlite, for the locks of the other programs
};

}
