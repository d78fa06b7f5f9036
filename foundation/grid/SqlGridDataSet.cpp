/*
 * Runs a query forward only and hands its rows over one at a time, keeping the current row in a
 * buffer from which display text is made.
 */
#include "foundation/grid/SqlGridDataSet.h"

#include "platform/database/DatabaseError.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlRecord>

QString DefaultDisplayText(const QVariant& value)
{
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits drop binary noise: 0.1 + 0.2 shows as 0.3.
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

TSqlGridDataSet::TSqlGridDataSet(const QSqlDatabase& db, const QString& sql) : m_db(db), m_sql(sql) {}

void TSqlGridDataSet::SetTextFunc(const QString& fieldName, TGridTextFunc func)
{
    // Names are upper-cased here and in Open, so they match whatever their case.
    if (func)
        m_funcs.insert(fieldName.toUpper(), std::move(func));
    else
        m_funcs.remove(fieldName.toUpper());
}

void TSqlGridDataSet::Open()
{
    Close();
    m_query = QSqlQuery(m_db);
    m_query.setForwardOnly(true);
    if (!m_query.exec(m_sql)) {
        // The error text must be taken before the query holding it is replaced.
        const QString text = m_query.lastError().text();
        m_query = QSqlQuery();
        throw vt::DatabaseError(text, m_sql);
    }
    const QSqlRecord rec = m_query.record();
    for (int i = 0; i < rec.count(); ++i) {
        m_names << rec.fieldName(i);
        auto it = m_funcs.constFind(rec.fieldName(i).toUpper());
        // Points into m_funcs, which spares DisplayText a lookup by name for each cell.
        m_columnFuncs << (it == m_funcs.constEnd() ? nullptr : &it.value());
    }
    m_row.resize(rec.count());
}

void TSqlGridDataSet::Close()
{
    m_query.finish();
    m_query = QSqlQuery();
    m_names.clear();
    m_columnFuncs.clear();
    m_row.clear();
}

bool TSqlGridDataSet::Next()
{
    if (!m_query.next()) {
        // Past the last row the values become null, but the row keeps its size, so indexes stay
        // valid.
        m_row.fill(QVariant());
        return false;
    }
    for (int i = 0; i < m_row.size(); ++i)
        m_row[i] = m_query.value(i);
    return true;
}

QString TSqlGridDataSet::DisplayText(int index) const
{
    const QVariant& v = m_row.at(index);
    const TGridTextFunc* f = m_columnFuncs.value(index);
    return f ? (*f)(v) : DefaultDisplayText(v);
}
