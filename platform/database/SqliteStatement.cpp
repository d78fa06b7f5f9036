/*
 * Binds Qt values to SQLite statements, steps them into Rows and keeps used statements for another
 * run under their SQL text. A cached run takes a statement or prepares it, binds the markers,
 * steps to the end and gives it back, even when a step failed; the run without a cache finalizes
 * it instead. A taken statement is out of the cache until give(), so two runs cannot share it.
 * Column names travel with their statement, because the counter that shows them stale belongs to
 * it.
 */
#include "platform/database/SqliteStatement.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringEncoder>

#include <sqlite3.h>

#include <algorithm>

namespace vt {

sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    // Other drivers hand out handles of other types, so the type name is checked before the cast.
    // A database without a driver gives null too.
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    // The variant stores the pointer itself, so its data is the address of a sqlite3*.
    return *static_cast<sqlite3* const*>(h.constData());
}

// Encoded straight into a buffer that SQLite takes over: no copy of the text besides its UTF-8.
int bindSqliteText(sqlite3_stmt* st, int index, QStringView text)
{
    QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    // Room for the longest UTF-8 the text can need. The extra byte keeps the request above zero,
    // for which sqlite3_malloc64 would return null.
    char* buffer = static_cast<char*>(sqlite3_malloc64(sqlite3_uint64(utf8.requiredSpace(text.size())) + 1));
    if (!buffer)
        return SQLITE_NOMEM;
    const char* end = utf8.appendToBuffer(buffer, text);
    // SQLite calls sqlite3_free on the buffer even when the bind fails, so it must not be freed
    // here as well.
    return sqlite3_bind_text64(st, index, buffer, sqlite3_uint64(end - buffer), sqlite3_free, SQLITE_UTF8);
}

int bindSqliteValue(sqlite3_stmt* st, int index, const QVariant& v)
{
    // In Qt 6 a variant holding a null QString is not itself null, so it goes on to be bound as
    // empty text, not as NULL.
    if (!v.isValid() || v.isNull())
        return sqlite3_bind_null(st, index);
    switch (v.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        // SQLite makes its own copy, since b is gone when this function returns.
        return sqlite3_bind_blob64(st, index, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
    }
    // The kinds the table model binds are read straight from the variant.
    case QMetaType::LongLong:
        return sqlite3_bind_int64(st, index, *static_cast<const qlonglong*>(v.constData()));
    case QMetaType::Int:
        return sqlite3_bind_int64(st, index, *static_cast<const int*>(v.constData()));
    case QMetaType::Double:
        return sqlite3_bind_double(st, index, *static_cast<const double*>(v.constData()));
    case QMetaType::Bool:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(st, index, v.toLongLong());
    case QMetaType::Float:
        return sqlite3_bind_double(st, index, v.toDouble());
    case QMetaType::QString:
        return bindSqliteText(st, index, *static_cast<const QString*>(v.constData()));
    default:
        // Other kinds are stored as QVariant writes them, a QDate as yyyy-MM-dd for instance; a
        // kind with no text form becomes empty text.
        return bindSqliteText(st, index, v.toString());
    }
}

namespace {

// True when the rest of a statement text holds only blanks, ";" and comments.
bool onlyBlanksAndComments(const char* p, const char* end)
{
    while (p < end) {
        if (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == ';') {
            ++p;
        } else if (end - p >= 2 && p[0] == '-' && p[1] == '-') {
            while (p < end && *p != '\n')
                ++p;
        } else if (end - p >= 2 && p[0] == '/' && p[1] == '*') {
            p += 2;
            while (end - p >= 2 && !(p[0] == '*' && p[1] == '/'))
                ++p;
            // A comment left open runs to the end of the text, as it does for SQLite.
            p = end - p >= 2 ? p + 2 : end;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

QVariant sqliteColumnValue(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, i));
    case SQLITE_TEXT:
        return QVariant(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i)));
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(st, i));
        // The bytes are copied, because SQLite's pointer lasts only until the statement moves on.
        return QVariant(QByteArray(data, sqlite3_column_bytes(st, i)));
    }
    default:
        // A database NULL: a variant that is valid and null.
        return QVariant(QMetaType::fromType<std::nullptr_t>());
    }
}

namespace {

// Returns a statement the caller owns, or null with *error set and nothing left to finalize.
sqlite3_stmt* prepareUtf8(sqlite3* db, const QByteArray& text, const QVariantList& params, QString* error)
{
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, &tail) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        return nullptr;
    }
    if (!st) { // blank text or a comment only
        *error = QStringLiteral("Пустой текст запроса");
        return nullptr;
    }
    // One statement per call: a second one would otherwise be dropped without a word.
    if (tail && !onlyBlanksAndComments(tail, text.constData() + text.size())) {
        *error = QStringLiteral("Текст запроса содержит больше одной инструкции");
        sqlite3_finalize(st);
        return nullptr;
    }
    // Markers count from 1, the list from 0. A list longer than the markers fails with SQLite's
    // range error; a shorter one leaves the rest NULL in a new statement.
    for (int i = 0; i < params.size(); ++i)
        if (bindSqliteValue(st, i + 1, params[i]) != SQLITE_OK) {
            *error = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_finalize(st);
            return nullptr;
        }
    return st;
}

} // namespace

sqlite3_stmt* prepareSqliteStatement(sqlite3* db, const QString& sql, const QVariantList& params, QString* error)
{
    return prepareUtf8(db, sql.toUtf8(), params, error);
}

namespace {

int bindAll(sqlite3_stmt* st, const QVariantList& params)
{
    // A kept statement may still hold its last run's numbers: markers left unbound read NULL.
    if (params.size() < sqlite3_bind_parameter_count(st))
        sqlite3_clear_bindings(st);
    for (int i = 0; i < params.size(); ++i)
        if (const int rc = bindSqliteValue(st, i + 1, params[i]); rc != SQLITE_OK)
            return rc;
    return SQLITE_OK;
}

// Steps to the end. The column names are taken after the first step: a kept statement that
// SQLite prepared again for a changed schema has its new columns only then.
bool stepAll(sqlite3* db, sqlite3_stmt* st, Rows* rows, int* changes, QString* error, SqliteColumnNames& columns)
{
    int rc = sqlite3_step(st);
    const int n = sqlite3_column_count(st);
    if (rows) {
        *rows = Rows();
        // Set before any row is stored, so an empty result still has its columns, and
        // reserveRows() can multiply by their count.
        rows->columns = sqliteColumnNames(st, columns);
        // Room for the first row at once: most results of a run's reads are one row.
        if (rc == SQLITE_ROW)
            rows->reserveRows(1);
    }
    // Rows nobody asked for are still stepped through, since the statement is finished only at
    // SQLITE_DONE.
    for (; rc == SQLITE_ROW; rc = sqlite3_step(st)) {
        if (!rows)
            continue;
        for (int i = 0; i < n; ++i)
            rows->addCell(sqliteColumnValue(st, i));
        rows->endRow();
    }
    // Rows read before the failure stay in *rows, so the false result is what tells a partial
    // answer from a whole one.
    if (rc != SQLITE_DONE) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    // SQLite counts only INSERT, UPDATE and DELETE here; after another statement this is still the
    // count of the last such one.
    if (changes)
        *changes = sqlite3_changes(db);
    return true;
}

} // namespace

bool runSqliteStatement(
    sqlite3* db, const QString& sql, const QVariantList& params, Rows* rows, int* changes, QString* error)
{
    sqlite3_stmt* st = prepareSqliteStatement(db, sql, params, error);
    if (!st)
        return false;
    SqliteColumnNames columns;
    const bool ok = stepAll(db, st, rows, changes, error, columns);
    sqlite3_finalize(st);
    return ok;
}

const QStringList& sqliteColumnNames(sqlite3_stmt* st, SqliteColumnNames& kept)
{
    // The closing 0 reads the counter without resetting it. Renaming a column under a kept SELECT
    // * leaves n unchanged, but SQLite's new preparation raises the counter from 0 to 1, and the
    // names are read again.
    const int prepared = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0);
    const int n = sqlite3_column_count(st);
    if (kept.prepared == prepared && kept.names.size() == n)
        return kept.names;
    kept.names.clear();
    kept.names.reserve(n);
    for (int i = 0; i < n; ++i)
        kept.names.append(QString::fromUtf8(sqlite3_column_name(st, i)));
    kept.prepared = prepared;
    return kept.names;
}

bool sqliteValueHoldsMemory(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
    case QMetaType::Bool:
        return false;
    // Kinds not listed count as holding memory, UInt and Float among them, at the cost of an
    // unneeded clearing.
    default:
        return true;
    }
}

bool sqliteValuesHoldMemory(const QVariantList& params)
{
    return std::any_of(params.cbegin(), params.cend(), sqliteValueHoldsMemory);
}

bool runSqliteStatement(sqlite3* db, SqliteStatementCache& cache, const QString& sql, const QVariantList& params,
    Rows* rows, int* changes, QString* error)
{
    SqliteColumnNames columns;
    sqlite3_stmt* st = cache.take(db, sql, params, error, &columns);
    if (!st)
        return false;
    const bool ok = stepAll(db, st, rows, changes, error, columns);
    // Given back after failed steps too: give() resets the statement, which makes it fit for
    // another run.
    cache.give(sql, st, sqliteValuesHoldMemory(params), std::move(columns));
    return ok;
}

bool runBoundSqliteStatement(sqlite3* db, SqliteStatementCache& cache, const QString& sql,
    const std::function<SqliteBinding(sqlite3_stmt*)>& bindValues, int* changes, QString* error)
{
    sqlite3_stmt* st = cache.takeUnbound(db, sql, error);
    if (!st)
        return false;
    const SqliteBinding bound = bindValues(st);
    // The statement has not been stepped and goes back for reuse. The message is read first,
    // because the calls inside give() may replace it.
    if (bound.code != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        cache.give(sql, st);
        return false;
    }
    // No rows are wanted, so stepAll() leaves this list untouched.
    SqliteColumnNames none;
    const bool ok = stepAll(db, st, nullptr, changes, error, none);
    cache.give(sql, st, bound.holdsMemory);
    return ok;
}

// Kept by the text itself: comparing it costs less than turning it into UTF-8 at every run.
sqlite3_stmt* SqliteStatementCache::take(
    sqlite3* db, const QString& sql, const QVariantList& params, QString* error, SqliteColumnNames* columns)
{
    sqlite3_stmt* st = takeUnbound(db, sql, error, columns);
    if (!st || bindAll(st, params) == SQLITE_OK)
        return st;
    *error = QString::fromUtf8(sqlite3_errmsg(db));
    // Unlike a failed bind in runBoundSqliteStatement(), this one ends the statement, already out
    // of the cache, so nothing is left to give back.
    sqlite3_finalize(st);
    return nullptr;
}

// The caller owns the result until it calls give() or finalizes it. A statement found here may
// still carry its last run's values, so each marker has to be bound anew or cleared. On a miss
// *columns is left as it was.
sqlite3_stmt* SqliteStatementCache::takeUnbound(
    sqlite3* db, const QString& sql, QString* error, SqliteColumnNames* columns)
{
    // Searched from the newest. A text run again while its statement is out finds no entry and is
    // prepared a second time, so the same text can later be kept twice.
    for (auto it = m_kept.rbegin(); it != m_kept.rend(); ++it)
        if (it->sql == sql) {
            Kept kept = std::move(*it);
            // A reverse iterator's base() lies one element further on, so the next one's base() is
            // the entry itself. Its contents were moved out above, before the erase.
            m_kept.erase(std::next(it).base());
            if (columns)
                *columns = std::move(kept.columns);
            return kept.statement;
        }
    return prepareUtf8(db, sql.toUtf8(), {}, error);
}

void SqliteStatementCache::give(const QString& sql, sqlite3_stmt* statement, bool clearValues, SqliteColumnNames columns)
{
    // Ends the run, so that a kept statement does not hold a read open. The code returned only
    // repeats a failure of the last step.
    sqlite3_reset(statement);
    // Bindings outlive a reset, so a large text or blob would stay allocated for as long as the
    // statement is kept.
    if (clearValues)
        sqlite3_clear_bindings(statement);
    // The front entry is the one given back longest ago, since a reuse moves its entry to the end.
    // With room for three, A, B, C becomes B, C, A after A runs again, and a new text then pushes
    // out B.
    if (m_kept.size() >= Capacity) {
        sqlite3_finalize(m_kept.front().statement);
        m_kept.erase(m_kept.begin());
    }
    m_kept.push_back({sql, statement, std::move(columns)});
}

// Has to run before the connection closes, because sqlite3_close refuses while statements remain.
// One that is taken at that moment is not in the list and stays its holder's to finalize.
void SqliteStatementCache::clear()
{
    for (const auto& kept : m_kept)
        sqlite3_finalize(kept.statement);
    m_kept.clear();
}

}
