#pragma once
// The checked rows of an import, their resources and their accounts, read a slice at a time
// inside the batch that writes them, under its write lock. Drop() at each new batch: nothing read
// under one batch's lock is written under the next.
#include "foundation/core/RTypes.h"
#include "passwords/importanalysis/ImportPassRow.h"
#include "platform/database/Rows.h"
#include "platform/database/SliceReads.h"

#include <QHash>
#include <QPair>
#include <QString>

namespace vt {
class Database;
}

class TImportSliceReads {
public:
    struct TAccount {
        int ID = 0; // 0: no account
        int AccessLevelID = 0;
        int ChangeNumber = 0;
        int AccountStateID = 0;
    };

    TImportSliceReads(vt::Database* db, const TIntValues& ids);

    void Drop();
    // The row of the i-th checked id; false when there is none.
    bool Row(qsizetype i, TImportPassRow& row);
    // The resource's code and period (no row when there is no such resource).
    const vt::Rows& Resource(int resourceID);
    // By resource and user code: one account per user code in a resource, whatever its level.
    TAccount Account(int resourceID, const QString& userCode) const;
    // An account the run made, for a later row of the same user code.
    void Remember(int resourceID, const QString& userCode, const TAccount& account);

private:
    void ReadAccounts();

    vt::Database* m_db;
    vt::SliceReads m_rows;
    // The slice's rows, each read from the result once: its columns are found by name per slice.
    QList<TImportPassRow> m_slice;
    QHash<QPair<int, QString>, TAccount> m_accounts;
    QHash<int, vt::Rows> m_resources;
};
