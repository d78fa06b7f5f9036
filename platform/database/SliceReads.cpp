/*
 * Finds rows by position in the id list, replacing the whole held slice whenever the position
 * asked for lies outside it.
 */
#include "platform/database/SliceReads.h"

#include "platform/database/Database.h"

namespace vt {

SliceReads::SliceReads(Database& db, const QString& select, const QList<int>& ids)
    : m_db(db), m_select(select), m_ids(ids)
{
}

void SliceReads::drop()
{
    // Equal bounds make holds() false for every position, so the next row() reads again.
    m_from = m_to = 0;
    m_rows = Rows();
    m_rowOf.clear();
}

void SliceReads::read(qsizetype i)
{
    drop();
    QVariantList ids; // bound, so that slices of one size share one kept statement
    for (qsizetype k = i; k < m_ids.size() && ids.size() < SliceSize; ++k)
        ids.append(m_ids[k]);
    // 450 ids read in order make slices of 200, 200 and 50: two statement texts.
    m_rows = m_db.query(m_select + u'(' + QStringList(ids.size(), QStringLiteral("?")).join(u',') + u')', ids);
    for (int r = 0; r < m_rows.rowCount(); ++r)
        m_rowOf.insert(m_rows.at(r, 0).toInt(), r);
    m_from = i;
    m_to = i + ids.size();
}

int SliceReads::row(qsizetype i)
{
    if (!holds(i))
        read(i);
    return m_rowOf.value(m_ids[i], -1);
}

}
