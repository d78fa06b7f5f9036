#pragma once
// The rows of a long run's ids read a slice at a time, one SELECT for up to SliceSize of them,
// instead of one SELECT a row: a run reads each slice inside the batch that writes it, under its
// write lock, and drops it when the next batch opens, so that nothing read under one batch's lock
// is written under another's.
//
//   vt::SliceReads reads(db, "SELECT [ID], [A] FROM [t] WHERE [ID] IN ", ids);   // key first
//   const int r = reads.row(i);            // the i-th id's row in reads.rows(), -1: no such row
//   ... reads.rows().at(r, 1) ...
//   reads.drop();                          // at each new batch
#include "platform/database/Rows.h"

#include <QHash>
#include <QList>
#include <QString>

namespace vt {

class Database;

class SliceReads {
public:
    static constexpr int SliceSize = 200;

    // select: the statement up to its list of ids, its first column the key.
    SliceReads(Database& db, const QString& select, const QList<int>& ids);

    // Whether the i-th id's slice is read.
    bool holds(qsizetype i) const { return i >= m_from && i < m_to; }
    // Reads the slice of ids from the i-th on.
    void read(qsizetype i);
    // The i-th id's row in rows(), its slice read first when it is not; -1 when there is no such row.
    int row(qsizetype i);
    const Rows& rows() const { return m_rows; }
    void drop();

private:
    Database& m_db;
    QString m_select;
    const QList<int>& m_ids;
    qsizetype m_from = 0;
    qsizetype m_to = 0;
    Rows m_rows;
    QHash<int, int> m_rowOf; // id -> its row in m_rows
};

}
