#pragma once
// The baseline of runs that write many rows: the rows written bare on a SQLite handle in
// transactions of a batch of rows each, the fastest correct way to commit them.
//
//   vt::bench::BareBatch batch(handle);
//   for (...) { batch.begin(); ...sqlite3_step...; batch.row(); }
//   batch.finish();

#include "bench/common/BareTurns.h"

#include <sqlite3.h>

#include <QList>
#include <QtGlobal>

namespace vt::bench {

class BareBatch {
public:
    explicit BareBatch(sqlite3* db, int rows = 500) : m_db(db), m_rows(rows) { }
    ~BareBatch() { finish(); }
    // Before a row's statements: opens a transaction when none is open.
    void begin()
    {
        if (!m_open)
            exec("BEGIN IMMEDIATE");
        m_open = true;
    }
    // After a row's statements: commits every batch of rows.
    void row()
    {
        if (++m_done % m_rows == 0)
            finish();
    }
    void finish()
    {
        if (m_open)
            exec("COMMIT");
        m_open = false;
    }

private:
    void exec(const char* sql)
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("bare batch: %s", sqlite3_errmsg(m_db));
    }

    sqlite3* m_db;
    int m_rows;
    int m_done = 0;
    bool m_open = false;
};

// A bare stage over rows read in one pass at its first step, each then written in a batch.
template <class TRow> class TBareRows : public TBareStage {
public:
    bool Step(int rows) override
    {
        if (!m_read) {
            m_read = true;
            m_todo = Read();
        }
        for (int i = 0; i < rows; ++i) {
            if (m_next == m_todo.size()) {
                m_batch.finish();
                return false;
            }
            m_batch.begin();
            if (Write(m_todo[m_next++]))
                ++m_rows;
            m_batch.row();
        }
        return true;
    }
    int RowsRead() const { return int(m_todo.size()); }

protected:
    explicit TBareRows(sqlite3* db) : m_db(db), m_batch(db) { }
    virtual QList<TRow> Read() = 0;
    // The row's statements; false when it writes nothing.
    virtual bool Write(const TRow& row) = 0;

    sqlite3* m_db;

private:
    BareBatch m_batch;
    bool m_read = false;
    QList<TRow> m_todo;
    qsizetype m_next = 0;
};

}
