/*
 * Gives a grid the rows of one SELECT, read in place from a SQLite statement or, where that can't
 * be had, from a forward-only Qt SQL query. Open chooses the reader and settles each column's text
 * function and day-count setting by index, so that no name is looked up per cell. Next moves to a
 * row, and the value and text methods then read that row on demand, sharing m_onRow and
 * m_statement to know where from. Close releases the reader and the per-column lists. Names,
 * functions and bound SQL are therefore set before Open, and values are taken before the following
 * Next.
 */
#include "foundation/griddata/SqlGridDataSet.h"

#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/SqliteColumns.h"
#include "platform/database/SqliteStatement.h"
#include "platform/dates/DayCount.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlRecord>

#include <cstring>

namespace {

// Appends bytes without QByteArray::append's general insertion path: a load appends every cell.
void AppendBytes(QByteArray& out, const char* bytes, qsizetype n)
{
    if (n <= 0)
        return;
    // The old size is kept as an offset, not a pointer, because resize may move the buffer.
    const qsizetype at = out.size();
    out.resize(at + n);
    std::memcpy(out.data() + at, bytes, size_t(n));
}

// The decimal digits of a whole number, as "%lld" writes them.
void AppendInteger(QByteArray& out, qint64 value)
{
    // The longest result, "-9223372036854775808", takes 20 characters. Digits come out lowest
    // first, so they are written backwards from the end: -120 stores '0', '2', '1' and then '-'.
    char digits[24];
    char* end = digits + sizeof digits;
    char* p = end;
    // Negated as unsigned, so that the smallest number has its digits too.
    quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    // The loop body runs before the test so that zero still gives one digit.
    do {
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0)
        *--p = '-';
    AppendBytes(out, p, end - p);
}

// Appends the text in UTF-8 without a byte array of its own: the texts of formatted columns
// (dates mostly) go through here once per cell of a load. Surrogates take Qt's own encoder.
void AppendUtf8(QByteArray& out, const QString& text)
{
    const qsizetype n = text.size();
    if (n == 0)
        return;
    const qsizetype start = out.size();
    // Room for the worst case: one UTF-16 unit outside the surrogates takes at most three bytes,
    // so the loop writes without checking. "№" (U+2116) becomes E2 84 96.
    out.resize(start + 3 * n);
    auto* o = reinterpret_cast<unsigned char*>(out.data() + start);
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c < 0x80) {
            *o++ = static_cast<unsigned char>(c);
        } else if (c < 0x800) {
            *o++ = static_cast<unsigned char>(0xC0 | (c >> 6));
            *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // Drops what this call has already written, since the whole text is encoded again from
            // its start.
            out.resize(start);
            out += text.toUtf8();
            return;
        } else {
            *o++ = static_cast<unsigned char>(0xE0 | (c >> 12));
            *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
    }
    // Cuts the unused part of the reservation; two Cyrillic letters reserve 6 bytes and keep 4.
    out.resize(reinterpret_cast<char*>(o) - out.constData());
}

} // namespace

QString DefaultDisplayText(const QVariant& value)
{
    // Texts and whole numbers, most of what a grid shows, without the general conversion
    // (a null text holds a null string).
    switch (value.typeId()) {
    case QMetaType::QString:
        return *static_cast<const QString*>(value.constData());
    case QMetaType::LongLong:
        return value.isNull() ? QString() : QString::number(*static_cast<const qlonglong*>(value.constData()));
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as "0.3".
        return value.isNull() ? QString() : QString::number(value.toDouble(), 'g', 15);
    default:
        return value.isNull() ? QString() : value.toString();
    }
}

TSqlGridDataSet::TSqlGridDataSet(const QSqlDatabase& db, const QString& sql) : m_db(db), m_sql(sql) { }

// A kept statement goes back to m_connection here at the latest, so that connection has to outlive
// an open data set.
TSqlGridDataSet::~TSqlGridDataSet() { Close(); }

// An empty function removes the column's entry. Columns are matched to functions when Open runs
// SetColumns, so a change takes effect at the next Open.
void TSqlGridDataSet::SetTextFunc(const QString& fieldName, TGridTextFunc func)
{
    if (func)
        m_funcs.insert(fieldName.toUpper(), std::move(func));
    else
        m_funcs.remove(fieldName.toUpper());
}

// Appends to the per-column lists, which Close has emptied; the three lists must stay equal in
// length, as index checks against m_names guard them all.
void TSqlGridDataSet::SetColumns(const QStringList& names)
{
    m_names = names;
    for (const QString& name : names) {
        const QString key = name.toUpper();
        auto it = m_funcs.constFind(key);
        // Points into m_funcs rather than copying the function, so m_funcs must not change until
        // Close has cleared these pointers.
        m_columnFuncs << (it == m_funcs.constEnd() ? nullptr : &it.value());
        auto day = m_dayCounts.constFind(key);
        m_columnDayCounts << qint8(day == m_dayCounts.constEnd() ? -1 : day.value() ? 1 : 0);
    }
}

// Only stores the values; Open uses them. Call it while closed, because Close gives a kept
// statement back under m_boundSql.
void TSqlGridDataSet::SetBoundSQL(vt::Database* connection, const QString& sql, const QVariantList& values)
{
    m_connection = connection;
    m_boundSql = sql;
    m_boundValues = values;
}

void TSqlGridDataSet::Open()
{
    Close();
    if (sqlite3* handle = vt::sqliteHandle(m_db)) {
        // A text SQLite refuses goes through Qt SQL below, for the message the user knows.
        QString error;
        if (m_connection && !m_boundSql.isEmpty()) {
            m_statement = m_connection->takeStatement(m_boundSql, m_boundValues, &error);
            // Remembers who owns the statement: Close gives a kept one back and finalizes one
            // prepared here.
            m_kept = m_statement != nullptr;
        }
        // Reached without a bound form or when the connection gave no statement; m_sql carries its
        // values in its own text, hence the empty list.
        if (!m_statement)
            m_statement = vt::prepareSqliteStatement(handle, m_sql, {}, &error);
        if (m_statement) {
            SetColumns(vt::sqliteColumnNames(m_statement));
            return;
        }
    }
    m_query = QSqlQuery(m_db);
    m_query.setForwardOnly(true);
    if (!m_query.exec(m_sql)) {
        // The message is copied before the query is replaced, which would discard it.
        const QString text = m_query.lastError().text();
        m_query = QSqlQuery();
        throw vt::DatabaseError(text, m_sql);
    }
    const QSqlRecord rec = m_query.record();
    QStringList names;
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i);
    SetColumns(names);
}

// May be called repeatedly or before any Open: without a statement only the query and the lists
// are reset.
void TSqlGridDataSet::Close()
{
    if (m_statement) {
        if (m_kept)
            m_connection->giveStatement(m_boundSql, m_statement);
        else
            vt::finalizeSqliteStatement(m_statement);
        m_statement = nullptr;
        m_kept = false;
    }
    m_query.finish();
    m_query = QSqlQuery();
    m_names.clear();
    m_columnFuncs.clear();
    m_columnDayCounts.clear();
    m_onRow = false;
}

bool TSqlGridDataSet::Next()
{
    // A failing step ends the rows, as Qt SQL's next() does.
    m_onRow = m_statement ? vt::stepSqliteRow(m_statement) : m_query.next();
    return m_onRow;
}

QVariant TSqlGridDataSet::Value(int index) const
{
    // Off a row or outside the columns the result is an invalid variant, which DefaultDisplayText
    // turns into an empty text.
    if (!m_onRow || index < 0 || index >= m_names.size())
        return QVariant();
    return m_statement ? vt::sqliteColumnValue(m_statement, index) : m_query.value(index);
}

QString TSqlGridDataSet::DisplayText(int index) const
{
    const QVariant v = Value(index);
    // value() gives a null pointer for an index out of range, so such a column falls to the
    // default text.
    const TGridTextFunc* f = m_columnFuncs.value(index);
    return f ? (*f)(v) : DefaultDisplayText(v);
}

void TSqlGridDataSet::AppendDisplayText(int index, QByteArray& out) const
{
    // A text shown as it is stored is copied as SQLite holds it, in UTF-8: no string is made.
    if (m_statement && m_onRow && index >= 0 && index < m_names.size() && !m_columnFuncs.at(index)) {
        switch (vt::sqliteColumnKind(m_statement, index)) {
        case vt::SqliteColumnKind::Text: {
            const QByteArrayView text = vt::sqliteColumnText(m_statement, index);
            AppendBytes(out, text.data(), text.size());
            return;
        }
        case vt::SqliteColumnKind::Integer:
            AppendInteger(out, vt::sqliteColumnInteger(m_statement, index));
            return;
        case vt::SqliteColumnKind::Null:
            return;
        // Reals and other kinds need the default formatting and go on to DisplayText at the end.
        default:
            break;
        }
    }
    if (m_statement && m_onRow && index >= 0 && index < m_names.size() && m_columnDayCounts.at(index) >= 0) {
        const vt::SqliteColumnKind kind = vt::sqliteColumnKind(m_statement, index);
        if (kind == vt::SqliteColumnKind::Integer || kind == vt::SqliteColumnKind::Real) {
            const double days = vt::sqliteColumnReal(m_statement, index);
            // The bounds also turn away NaN, which fails both comparisons. The longest form,
            // "dd.mm.yyyy hh:nn:ss", has 19 characters and fits the buffer.
            if (days > 0 && days < 1000000) {
                char text[20];
                AppendBytes(out, text, vt::dayCountText(days, m_columnDayCounts.at(index) > 0, text));
            }
            // A number outside the bounds leaves the cell empty; it doesn't go on to the text
            // function.
            return;
        }
        if (kind == vt::SqliteColumnKind::Null)
            return;
    }
    // Takes what the direct routes left: rows of a Qt SQL query, columns with a text function, and
    // texts stored in a day-count column.
    AppendUtf8(out, DisplayText(index));
}

// Nothing is converted on a SQLite row: a null, a real or a text gives 0 with *ok false, even a
// text such as '42'.
qint64 TSqlGridDataSet::IntegerValue(int index, bool* ok) const
{
    if (m_statement && m_onRow && index >= 0 && index < m_names.size()) {
        *ok = vt::sqliteColumnKind(m_statement, index) == vt::SqliteColumnKind::Integer;
        return *ok ? vt::sqliteColumnInteger(m_statement, index) : 0;
    }
    return TGridDataSet::IntegerValue(index, ok);
}

double TSqlGridDataSet::RealValue(int index) const
{
    if (m_statement && m_onRow && index >= 0 && index < m_names.size()) {
        switch (vt::sqliteColumnKind(m_statement, index)) {
        case vt::SqliteColumnKind::Integer:
        case vt::SqliteColumnKind::Real:
            return vt::sqliteColumnReal(m_statement, index);
        case vt::SqliteColumnKind::Null:
            return 0;
        // Texts and blobs are left to the base class.
        default:
            break;
        }
    }
    return TGridDataSet::RealValue(index);
}
