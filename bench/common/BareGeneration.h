#pragma once
// The bare side of the password-generation benchmarks: what a generation does for each account,
// the fastest correct way on a SQLite handle: one prepared read of the row with the names its
// log line gives, a password made by the generator and encoded, one prepared UPDATE with bound
// values dated the day of `now`; the accounts committed in batches (BareBatch).

#include "bench/common/BareBatch.h"
#include "data/passgen/PassGenerator.h"

#include <QByteArray>
#include <QList>
#include <QVector>

#include <sqlite3.h>

namespace vt::bench {

class TBareGeneration : public TBareRows<int> {
public:
    TBareGeneration(sqlite3* db, const QVector<int>& accountIDs, double now);
    ~TBareGeneration() override;

protected:
    QList<int> Read() override { return m_accounts; }
    bool Write(const int& accountID) override;

private:
    QList<int> m_accounts;
    TPassData m_generator;
    double m_now;
    sqlite3_stmt* m_read = nullptr;
    sqlite3_stmt* m_update = nullptr;
};

}
