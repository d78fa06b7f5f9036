#pragma once
// The baseline of runs that write many rows: the rows written bare on a SQLite handle in
// transactions of a batch of rows each, the fastest correct way to commit them.
//
//   vt::bench::BareBatch batch(handle);
//   for (...) { batch.begin(); ...sqlite3_step...; batch.row(); }
//   batch.finish();

#include <sqlite3.h>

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

}
