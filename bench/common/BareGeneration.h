#pragma once
// The bare side of the password-generation benchmarks: what a generation reads and writes for
// each account, done the fastest correct way on a SQLite handle: one prepared read of the row
// with the names its log line gives, one prepared UPDATE with bound values (a password made and
// encoded beforehand, dated the day of `now`), the accounts committed in batches (BareBatch).

#include "bench/common/BareBatch.h"

#include <QByteArray>
#include <QList>
#include <QVector>

#include <sqlite3.h>

namespace vt::bench {

struct TBareAccount {
    int id = 0;
    QByteArray password; // stored form
};

class TBareGeneration : public TBareRows<TBareAccount> {
public:
    TBareGeneration(sqlite3* db, const QVector<int>& accountIDs, double now);
    ~TBareGeneration() override;

protected:
    QList<TBareAccount> Read() override { return m_accounts; }
    bool Write(const TBareAccount& account) override;

private:
    QList<TBareAccount> m_accounts;
    double m_now;
    sqlite3_stmt* m_read = nullptr;
    sqlite3_stmt* m_update = nullptr;
};

}
