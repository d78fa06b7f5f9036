/*
 * Binds values onto a statement's markers in call order, one marker per call; the first SQLite
 * error is kept and stops later binding.
 */
#include "platform/database/MarkerBinder.h"

#include "platform/database/SqliteStatement.h"

#include <sqlite3.h>

namespace vt {

template <typename Bind> void MarkerBinder::next(Bind bind)
{
    // Moves on even after a failure, so the index still counts every value handed over.
    ++m_index;
    if (m_result == SQLITE_OK)
        m_result = bind(m_index);
}

void MarkerBinder::integer(qint64 value)
{
    next([&](int index) { return sqlite3_bind_int64(m_statement, index, value); });
}

void MarkerBinder::real(double value)
{
    next([&](int index) { return sqlite3_bind_double(m_statement, index, value); });
}

void MarkerBinder::text(const QString& value)
{
    m_holdsMemory = true;
    next([&](int index) { return bindSqliteText(m_statement, index, value); });
}

void MarkerBinder::value(const QVariant& value)
{
    // Stays true once set: a later number does not undo an earlier text.
    m_holdsMemory = m_holdsMemory || sqliteValueHoldsMemory(value);
    next([&](int index) { return bindSqliteValue(m_statement, index, value); });
}

}
