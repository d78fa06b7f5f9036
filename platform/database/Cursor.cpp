/*
 * Reads a result row by row from a live SQLite statement or from rows held in memory. A cursor
 * with a statement starts on it, and buffer() moves the rest to memory while keeping the current
 * row current. The value readers choose the source by the same test, so callers do not notice the
 * move.
 */
#include "platform/database/Cursor.h"

#include "platform/database/Database.h"
#include "platform/database/SqliteStatement.h"

#include <sqlite3.h>

namespace vt {

// For a statement, the buffered rows carry only the column names; otherwise they are the whole
// result.
Cursor::Cursor(Database* owner, sqlite3_stmt* statement, Rows buffered)
    : m_owner(owner), m_stmt(statement), m_buffer(std::move(buffered))
{
}

std::unique_ptr<Cursor> Cursor::fromRows(Rows rows)
{
    return std::unique_ptr<Cursor>(new Cursor(nullptr, nullptr, std::move(rows)));
}

Cursor::~Cursor()
{
    // Comes before the owner forgets the cursor, as the statement is given back through that
    // owner.
    release();
    if (m_owner)
        m_owner->forgetCursor(this);
}

void Cursor::release()
{
    if (!m_stmt)
        return;
    // Without an owner or a text to keep it under, the statement is finalized instead.
    if (m_owner && !m_text.isEmpty())
        m_owner->keepStatement(m_text, m_stmt, m_clearValues, {m_buffer.columns, m_prepared});
    else
        sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
}

bool Cursor::next()
{
    if (m_stmt && m_bufferRow < 0) {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) {
            ++m_passed;
            m_onRow = true;
            return true;
        }
        // The message is copied before release(), because it is read through the statement and
        // later SQLite calls may replace it.
        const QString error =
            rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_stmt)));
        release();
        m_onRow = false;
        if (!error.isEmpty())
            throw DatabaseError(error);
        return false;
    }
    // The index goes from -1 to 0 when no row was current at buffering, and from 0 to 1 when one
    // was.
    m_onRow = ++m_bufferRow < m_buffer.rowCount();
    if (!m_onRow && !m_error.isEmpty()) {
        const QString error = m_error;
        // Cleared first, so the failure is raised once and later calls return false.
        m_error.clear();
        throw DatabaseError(error);
    }
    return m_onRow;
}

void Cursor::buffer()
{
    if (!m_stmt)
        return;
    // The current row, if any, becomes the first buffered row.
    Rows rest;
    rest.columns = m_buffer.columns;
    const int n = int(rest.columns.size());
    // A statement already on a row is not stepped first, or that row would be lost.
    int rc = m_onRow ? SQLITE_ROW : sqlite3_step(m_stmt);
    const bool wasOnRow = m_onRow;
    while (rc == SQLITE_ROW) {
        for (int i = 0; i < n; ++i)
            rest.addCell(sqliteColumnValue(m_stmt, i));
        rest.endRow();
        rc = sqlite3_step(m_stmt);
    }
    const QString error = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_stmt)));
    release();
    m_buffer = std::move(rest);
    // The current row is now counted in the buffer. On row 3 of 10, m_passed drops to 2 and the
    // buffer holds 8, so rowCount() still gives 10.
    if (wasOnRow)
        --m_passed;
    m_bufferRow = wasOnRow ? 0 : -1;
    if (!error.isEmpty()) {
        // Rows read before the failure stay readable; next() raises the kept error after the last
        // of them.
        m_error = error;
        throw DatabaseError(error);
    }
}

int Cursor::rowCount()
{
    buffer();
    return m_passed + m_buffer.rowCount();
}

bool Cursor::isNull(int column) const
{
    if (m_stmt && m_bufferRow < 0)
        return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
    const QVariant v = m_buffer.value(m_bufferRow, column);
    return !v.isValid() || v.isNull();
}

qint64 Cursor::int64(int column) const
{
    if (m_stmt && m_bufferRow < 0)
        return sqlite3_column_int64(m_stmt, column);
    return m_buffer.value(m_bufferRow, column).toLongLong();
}

double Cursor::real(int column) const
{
    if (m_stmt && m_bufferRow < 0)
        return sqlite3_column_double(m_stmt, column);
    return m_buffer.value(m_bufferRow, column).toDouble();
}

QString Cursor::text(int column) const
{
    // The explicit length keeps text with a zero character whole; NULL gives length 0 and so an
    // empty string.
    if (m_stmt && m_bufferRow < 0)
        return QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column)), sqlite3_column_bytes(m_stmt, column));
    return m_buffer.value(m_bufferRow, column).toString();
}

QByteArray Cursor::blob(int column) const
{
    // The bytes are copied, since SQLite's pointer does not outlast the next step.
    if (m_stmt && m_bufferRow < 0)
        return QByteArray(
            static_cast<const char*>(sqlite3_column_blob(m_stmt, column)), sqlite3_column_bytes(m_stmt, column));
    return m_buffer.value(m_bufferRow, column).toByteArray();
}

QVariant Cursor::value(int column) const
{
    // The same conversion fills the buffer, so a value keeps its type after buffering.
    if (m_stmt && m_bufferRow < 0)
        return sqliteColumnValue(m_stmt, column);
    return m_buffer.value(m_bufferRow, column);
}

}
