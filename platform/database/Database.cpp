#include "platform/database/Database.h"

#include "platform/database/SqlScript.h"
#include "platform/database/SqliteStatement.h"
#include "platform/sqlite/SqliteExtension.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>

namespace vt {

namespace {

QString nextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("vt_db_%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

QString errorText(const QSqlError& e)
{
    const QString db = e.databaseText().trimmed();
    return db.isEmpty() ? e.text().trimmed() : db;
}

bool run(QSqlQuery& q, const QString& text, const QVariantList& params)
{
    if (params.isEmpty())
        return q.exec(text);
    if (!q.prepare(text))
        return false;
    for (const QVariant& p : params)
        q.addBindValue(p);
    return q.exec();
}

QString savepointName(int level) { return QStringLiteral("vt_sp%1").arg(level); }

// The attributes of a connection string as ODBC reads them: a ";" ends one unless it stands in a
// value written in braces ("PWD={a;b}"), where "}}" is a brace of the value. Each is kept as written.
QStringList odbcAttributes(const QString& text)
{
    QStringList attributes;
    QString attribute;
    bool braced = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!braced && c == u';') {
            attributes << attribute;
            attribute.clear();
            continue;
        }
        if (!braced && c == u'{' && attribute.trimmed().endsWith(u'='))
            braced = true;
        else if (braced && c == u'}') {
            if (i + 1 < text.size() && text.at(i + 1) == u'}')
                attribute += text.at(i++);
            else
                braced = false;
        }
        attribute += c;
    }
    attributes << attribute;
    attributes.removeIf([](const QString& a) { return a.trimmed().isEmpty(); });
    return attributes;
}

// The driver takes a keyword exactly as written: " Timeout=1" is no Timeout to it, and the
// data source's own setting holds.
bool hasKeyword(const QString& attribute, QLatin1StringView keyword)
{
    return attribute.size() > keyword.size() && attribute.at(keyword.size()) == u'='
        && attribute.startsWith(keyword, Qt::CaseInsensitive);
}

} // namespace

QString odbcConnectionText(const QString& dataSource)
{
    QString text = dataSource.trimmed();
    // A bare name is a DSN; the driver manager gets it as "DSN=name" with the attributes below.
    if (!text.contains(u'='))
        text = QStringLiteral("DSN=") + text;
    QStringList attributes = odbcAttributes(text);
    // The SQLite ODBC driver waits for another program's lock as long as its Timeout says (100 s
    // unless the data source says less, "forever" below 1), and in fact about twice that: it gets
    // a short wait of its own, and the connection tries again within the file's 5 s (BusyWait.h).
    // Other drivers pass over attributes they do not know.
    attributes.removeIf([](const QString& a) { return hasKeyword(a, QLatin1StringView("Timeout")); });
    QStringList ours{QStringLiteral("Timeout=%1").arg(kOdbcDriverTimeoutMs)};
    // Opening never creates a database (as with a file): the driver would leave an empty file.
    if (std::none_of(attributes.cbegin(), attributes.cend(),
            [](const QString& a) { return hasKeyword(a, QLatin1StringView("NoCreat")); }))
        ours << QStringLiteral("NoCreat=1");
    // Ahead of the others but the data source's name (Qt puts "DSN=" before a text that does not
    // begin with it): the driver reads no braces, and misses what follows a value like "{a;b}".
    const qsizetype at = !attributes.isEmpty() && hasKeyword(attributes.first(), QLatin1StringView("DSN")) ? 1 : 0;
    for (qsizetype i = 0; i < ours.size(); ++i)
        attributes.insert(at + i, ours.at(i));
    return attributes.join(u';');
}

Database::Database() : m_statements(std::make_unique<SqliteStatementCache>()) { }

Database::~Database() { close(); }

std::unique_ptr<Database> Database::openFile(const QString& path)
{
    auto db = std::make_unique<Database>();
    db->open(Kind::SqliteFile, path);
    return db;
}

std::unique_ptr<Database> Database::openOdbc(const QString& dataSource)
{
    auto db = std::make_unique<Database>();
    db->open(Kind::Odbc, dataSource);
    return db;
}

std::unique_ptr<Database> Database::createFile(const QString& path)
{
    auto db = std::make_unique<Database>();
    db->close();
    db->openSqlite(path, true);
    return db;
}

void Database::open(Kind kind, const QString& target)
{
    close();
    if (kind == Kind::SqliteFile)
        openSqlite(target, false);
    else
        openOdbcSource(target);
}

void Database::openSqlite(const QString& path, bool create)
{
    const QFileInfo info(path);
    const QString file = info.absoluteFilePath();
    if (create && info.exists())
        throw DatabaseError(QStringLiteral("Файл базы данных уже существует: ") + QDir::toNativeSeparators(file));
    if (!create && !info.isFile())
        throw DatabaseError(QStringLiteral("Файл базы данных не найден: ") + QDir::toNativeSeparators(file));

    if (create) {
        // The file holds every password in a reversible form: owner-only from the start. SQLite
        // gives its journal the mode of the database file.
        QFile created(file);
        if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
            throw DatabaseError(QStringLiteral("Файл базы данных не создан: ") + QDir::toNativeSeparators(file) + u' '
                + created.errorString());
        created.close();
    }

    m_kind = Kind::SqliteFile;
    m_target = file;
    m_dialect = SqlDialect(SqlDialect::Kind::Sqlite);
    m_connectionName = nextConnectionName();
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    // URI form so that mode=rw keeps SQLite from creating a missing file.
    const QString uri = QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(file, "/"))
        + (create ? QStringLiteral("?mode=rwc") : QStringLiteral("?mode=rw"));
    m_db.setDatabaseName(uri);
    m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
    if (!m_db.open()) {
        const QString text = errorText(m_db.lastError());
        close();
        if (create)
            QFile::remove(file);
        throw DatabaseError(text);
    }
    try {
        sqlite3* handle = sqliteHandle(m_db);
        if (!handle)
            fail(QStringLiteral("Драйвер SQLite не дал дескриптор соединения"));
        if (registerSqliteExtension(handle) != SQLITE_OK)
            fail(QString::fromUtf8(sqlite3_errmsg(handle)));
        m_busyWait.install(handle);
        m_sqlite = handle;
        // Probe: a file that is no database fails here, not at the first real statement.
        query(QStringLiteral("SELECT count(*) FROM sqlite_master;"));
        // A database file may sit on a shared folder: rollback journal, never WAL.
        query(QStringLiteral("PRAGMA journal_mode=DELETE;"));
        if (create)
            exec(QStringLiteral("PRAGMA user_version=0;"));
    } catch (...) {
        close();
        if (create)
            QFile::remove(file);
        throw;
    }
}

void Database::openOdbcSource(const QString& dataSource)
{
    m_kind = Kind::Odbc;
    m_target = dataSource;
    m_dialect = SqlDialect(SqlDialect::Kind::Sqlite);
    m_connectionName = nextConnectionName();
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_connectionName);
    QString connection = odbcConnectionText(dataSource);
    // Qt's driver puts "DSN=" before a text that names no driver or server itself.
    if (!connection.contains(QLatin1String("DRIVER="), Qt::CaseInsensitive)
        && !connection.contains(QLatin1String("SERVER="), Qt::CaseInsensitive)
        && connection.startsWith(QLatin1String("DSN="), Qt::CaseInsensitive))
        connection = connection.mid(4);
    m_db.setDatabaseName(connection);
    m_db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=5;SQL_ATTR_CONNECTION_TIMEOUT=5"));
    if (!m_db.open()) {
        const QString text = errorText(m_db.lastError());
        close();
        throw DatabaseError(text);
    }
    try {
        detectOdbcDialect();
    } catch (...) {
        close();
        throw;
    }
}

void Database::detectOdbcDialect()
{
    QSqlQuery probe(m_db);
    if (probe.exec(QStringLiteral("SELECT sqlite_version();"))) {
        probe.finish();
        m_odbcSqlite = true;
        // The driver opens the file lazily: a file that is no database fails here.
        if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master;")))
            fail(errorText(probe.lastError()));
        probe.finish();
        // Without our extension the schema's collation is unknown and every text query fails.
        if (!probe.exec(QStringLiteral("SELECT UCase('a');")))
            fail(QStringLiteral("Источник данных ODBC открыт без расширения SQLite vtsqlite (параметр LoadExt=")
                + sqliteExtensionPath() + u')');
        return;
    }
    if (probe.exec(QStringLiteral("SELECT version();")) && probe.next()
        && probe.value(0).toString().contains(QStringLiteral("PostgreSQL"), Qt::CaseInsensitive))
        m_dialect = SqlDialect(SqlDialect::Kind::PostgreSql);
}

bool Database::runOdbc(const std::function<bool()>& attempt, const std::function<QSqlError()>& error, bool commit)
{
    // A statement that met the lock changed nothing. Trying it again is safe outside a
    // transaction, at a transaction's first statement (no lock is held before it) and at the
    // commit, which the driver leaves open when it fails. Later in a transaction SQLite does not
    // wait: the other writer waits for this one's read lock, and trying again would only keep it.
    const bool retry = m_odbcSqlite && (m_level == 0 || !m_transTouched || commit);
    QElapsedTimer since;
    since.start();
    for (;;) {
        const qint64 tryStarted = since.elapsed();
        const bool done = attempt();
        const bool locked = !done && error().nativeErrorCode() == QLatin1String("5"); // SQLITE_BUSY
        if (!locked)
            m_transTouched = m_level > 0;
        // The next try would end after the 5 s: the wait is over now.
        if (done || !locked || !retry || 2 * since.elapsed() - tryStarted > BusyWait::kLimitMs)
            return done;
        m_busyWait.step();
    }
}

void Database::close()
{
    m_level = 0;
    try {
        bufferCursors();
    } catch (const DatabaseError&) {
        // The cursors keep what they read; the connection goes anyway.
    }
    for (Cursor* c : std::as_const(m_cursors)) {
        c->release();
        c->m_owner = nullptr;
    }
    m_cursors.clear();
    m_statements->clear();
    // A handle Qt fails to close (a statement still out) must not call back into this object.
    if (m_sqlite)
        BusyWait::remove(m_sqlite);
    m_sqlite = nullptr;
    m_odbcSqlite = false;
    if (m_connectionName.isEmpty())
        return;
    if (m_db.isOpen())
        m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
}

// The file kind's handle is there exactly while its connection is open: a run's every write
// asks, and Qt's own answer takes a lock.
bool Database::isOpen() const { return m_sqlite || (!m_connectionName.isEmpty() && m_db.isOpen()); }

QStringList Database::tableNames() const
{
    requireOpen();
    return m_db.tables(QSql::Tables) + m_db.tables(QSql::Views);
}

void Database::requireOpen() const
{
    if (!isOpen())
        throw DatabaseError(QStringLiteral("Нет соединения с базой данных"));
    // Called from an event the connection's own wait let through: it is still busy.
    if (m_busyWait.lettingEventsThrough())
        throw DatabaseError(QStringLiteral("database is locked"));
}

void Database::fail(const QString& text, const QString& sql) const { throw DatabaseError(text, sql); }

void Database::bufferCursors()
{
    // Copy first: a reader done reading drops itself.
    const auto readers = m_pendingReaders;
    for (const auto& [key, readRest] : readers)
        readRest();
    if (m_cursors.isEmpty())
        return;
    // Copy first: buffering releases statements but keeps the cursors registered.
    const QSet<Cursor*> live = m_cursors;
    for (Cursor* c : live)
        c->buffer();
}

int Database::addPendingReader(std::function<void()> readRest)
{
    m_pendingReaders.emplace(++m_lastReaderKey, std::move(readRest));
    return m_lastReaderKey;
}

std::unique_ptr<Cursor> Database::openCursor(const QString& sql)
{
    requireOpen();
    if (!m_sqlite)
        return Cursor::fromRows(query(sql));
    const QString text = m_dialect.translate(sql);
    return openSqliteCursor(text, {}, text);
}

std::unique_ptr<Cursor> Database::openCursor(const BoundStatement& statement)
{
    requireOpen();
    if (!m_sqlite)
        return Cursor::fromRows(query(statement.shown));
    return openSqliteCursor(m_dialect.translate(statement.sql), statement.values, statement.shown);
}

std::unique_ptr<Cursor> Database::openSqliteCursor(
    const QString& text, const QVariantList& params, const QString& shown)
{
    if (m_trace)
        m_trace(shown);
    QString error;
    // The statement goes back to the kept ones, with its column names, when the cursor lets go of it.
    SqliteColumnNames columns;
    sqlite3_stmt* st = m_statements->take(m_sqlite, text, params, &error, &columns);
    if (!st)
        fail(error, shown);
    Rows header;
    header.columns = sqliteColumnNames(st, columns);
    std::unique_ptr<Cursor> cursor(new Cursor(this, st, std::move(header)));
    cursor->m_text = text;
    cursor->m_prepared = columns.prepared;
    cursor->m_clearValues = sqliteValuesHoldMemory(params);
    m_cursors.insert(cursor.get());
    scheduleCursorDrain();
    return cursor;
}

void Database::scheduleCursorDrain()
{
    if (!QCoreApplication::instance() || m_drainScheduled)
        return;
    if (!m_idle)
        m_idle = std::make_unique<QObject>();
    m_drainScheduled = true;
    QTimer::singleShot(0, m_idle.get(), [this] {
        m_drainScheduled = false;
        // Not from inside the connection's own wait: the cursors step on the waiting handle.
        if (m_busyWait.lettingEventsThrough())
            return scheduleCursorDrain();
        try {
            bufferCursors();
        } catch (const DatabaseError&) {
            // The cursor raises it when its reader reaches the rows it could not read.
        }
    });
}

void Database::keepStatement(const QString& text, sqlite3_stmt* statement, bool clearValues, SqliteColumnNames columns)
{
    m_statements->give(text, statement, clearValues, std::move(columns));
}

sqlite3_stmt* Database::takeStatement(const QString& text, const QVariantList& values, QString* error)
{
    if (!m_sqlite)
        return nullptr;
    return m_statements->take(m_sqlite, text, values, error);
}

void Database::giveStatement(const QString& text, sqlite3_stmt* statement)
{
    if (m_sqlite)
        m_statements->give(text, statement);
    else
        sqlite3_finalize(statement);
}

int Database::exec(const QString& sql, const QVariantList& params)
{
    requireOpen();
    if (m_sqlite) {
        const QString text = m_dialect.translate(sql);
        return execSqlite(text, params, text);
    }
    bufferCursors();
    const QString text = m_dialect.translate(sql);
    if (m_trace)
        m_trace(text);
    QSqlQuery q(m_db);
    const auto attempt = [&] {
        // A new statement each try: the failed one would keep the driver's read lock.
        q = QSqlQuery(m_db);
        return run(q, text, params);
    };
    if (!runOdbc(attempt, [&] { return q.lastError(); }))
        fail(errorText(q.lastError()), sql);
    return q.numRowsAffected();
}

int Database::exec(const BoundStatement& statement)
{
    requireOpen();
    if (!m_sqlite)
        return exec(statement.shown);
    return execSqlite(m_dialect.translate(statement.sql), statement.values, statement.shown);
}

int Database::execSqlite(const QString& text, const QVariantList& params, const QString& shown)
{
    // A write must not run under a statement still being stepped on this connection.
    bufferCursors();
    if (m_trace)
        m_trace(shown);
    int changes = 0;
    QString error;
    if (!runSqliteStatement(m_sqlite, *m_statements, text, params, nullptr, &changes, &error))
        fail(error, shown);
    return changes;
}

int Database::execBinding(
    const QString& sql, const std::function<SqliteBinding(sqlite3_stmt*)>& bindValues,
    const std::function<QString()>& shown)
{
    requireOpen();
    if (!m_sqlite)
        fail(QStringLiteral("Связывание значений доступно только для файла SQLite"), shown());
    bufferCursors();
    if (m_trace)
        m_trace(shown());
    int changes = 0;
    QString error;
    if (!runBoundSqliteStatement(m_sqlite, *m_statements, m_dialect.translate(sql), bindValues, &changes, &error))
        fail(error, shown());
    return changes;
}

void Database::execScript(const QString& script)
{
    QString error;
    const QStringList statements = splitSqlScript(script, &error);
    // Nothing of a script that cannot be cut whole is run.
    if (!error.isEmpty())
        fail(error);
    for (const QString& statement : statements)
        exec(statement);
}

Rows Database::query(const QString& sql, const QVariantList& params)
{
    requireOpen();
    const QString text = m_dialect.translate(sql);
    if (m_sqlite)
        return querySqlite(text, params, text);
    if (m_trace)
        m_trace(text);
    QSqlQuery q(m_db);
    const auto attempt = [&] {
        // A new statement each try: the failed one would keep the driver's read lock.
        q = QSqlQuery(m_db);
        q.setForwardOnly(true);
        return run(q, text, params);
    };
    if (!runOdbc(attempt, [&] { return q.lastError(); }))
        fail(errorText(q.lastError()), sql);
    Rows rows;
    const QSqlRecord record = q.record();
    const int n = record.count();
    rows.columns.reserve(n);
    for (int i = 0; i < n; ++i)
        rows.columns.append(record.fieldName(i));
    while (q.next()) {
        for (int i = 0; i < n; ++i)
            rows.addCell(q.value(i));
        rows.endRow();
    }
    if (q.lastError().isValid())
        fail(errorText(q.lastError()), sql);
    return rows;
}

Rows Database::query(const BoundStatement& statement)
{
    requireOpen();
    if (!m_sqlite)
        return query(statement.shown);
    return querySqlite(m_dialect.translate(statement.sql), statement.values, statement.shown);
}

Rows Database::querySqlite(const QString& text, const QVariantList& params, const QString& shown)
{
    if (m_trace)
        m_trace(shown);
    Rows rows;
    QString error;
    if (!runSqliteStatement(m_sqlite, *m_statements, text, params, &rows, nullptr, &error))
        fail(error, shown);
    return rows;
}

qint64 Database::lastInsertId()
{
    requireOpen();
    if (m_sqlite && !m_trace)
        return sqlite3_last_insert_rowid(m_sqlite);
    return query(m_dialect.newIdQuery()).value(0, QStringLiteral("NewID")).toLongLong();
}

QVariant Database::scalar(const QString& sql)
{
    const Rows rows = query(sql);
    return rows.value(0, 0);
}

int Database::beginTrans()
{
    requireOpen();
    if (m_level == 0) {
        bufferCursors();
        if (m_kind == Kind::SqliteFile) {
            // IMMEDIATE takes the write lock now, inside the busy wait, instead of failing
            // at the first write when another program holds a read lock.
            exec(QStringLiteral("BEGIN IMMEDIATE;"));
            m_turns.AfterBegin();
        } else if (!m_db.transaction()) {
            fail(errorText(m_db.lastError()), QStringLiteral("BEGIN"));
        }
        m_transTouched = false;
    } else {
        // A savepoint takes no lock: the transaction's first statement may still wait.
        const bool touched = m_transTouched;
        exec(QStringLiteral("SAVEPOINT ") + savepointName(m_level + 1) + u';');
        m_transTouched = touched;
    }
    return ++m_level;
}

void Database::commitTrans()
{
    requireOpen();
    if (m_level == 0)
        fail(QStringLiteral("Нет начатой транзакции"), QStringLiteral("COMMIT"));
    if (m_level > 1) {
        const bool touched = m_transTouched;
        exec(QStringLiteral("RELEASE SAVEPOINT ") + savepointName(m_level) + u';');
        m_transTouched = touched;
    } else if (m_kind == Kind::SqliteFile) {
        exec(QStringLiteral("COMMIT;"));
        --m_level;
        m_turns.AfterCommit();
        return;
    } else if (!runOdbc([this] { return m_db.commit(); }, [this] { return m_db.lastError(); }, true)) {
        fail(errorText(m_db.lastError()), QStringLiteral("COMMIT"));
    }
    --m_level;
}

void Database::rollbackTrans()
{
    if (m_level == 0 || !isOpen())
        return;
    if (m_kind == Kind::SqliteFile && m_sqlite && sqlite3_get_autocommit(m_sqlite)) {
        // SQLite rolled the whole transaction back by itself (disk full, I/O error): no level is left.
        m_level = 0;
        return;
    }
    if (m_level > 1) {
        const QString name = savepointName(m_level);
        exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name + u';');
        exec(QStringLiteral("RELEASE SAVEPOINT ") + name + u';');
        --m_level;
        return;
    }
    m_level = 0;
    if (m_kind == Kind::SqliteFile) {
        try {
            exec(QStringLiteral("ROLLBACK;"));
        } catch (const DatabaseError&) {
            // SQLite may already have rolled back by itself (disk full, I/O error).
            sqlite3* handle = sqliteHandle(m_db);
            if (!handle || !sqlite3_get_autocommit(handle))
                throw;
        }
    } else if (!m_db.rollback()) {
        fail(errorText(m_db.lastError()), QStringLiteral("ROLLBACK"));
    }
}

}
