/*
 * Serves the import's rows by index while reading them from the database in slices. When Row is
 * asked for an index outside the held slice, it drops everything, reads the next slice and loads
 * the accounts of all its user codes at once. Resource reads on first demand and keeps the result,
 * and Account answers from memory alone, so a row must be fetched through Row before its account
 * is asked for.
 */
#include "passwords/importanalysis/ImportSliceReads.h"

#include "platform/database/Database.h"
#include "platform/text/Cp1251.h"

#include <QStringList>

TImportSliceReads::TImportSliceReads(vt::Database* db, const TIntValues& ids)
    : m_db(db), m_rows(*db,
                    QStringLiteral("SELECT ") + ImportPassColumns()
                        + QStringLiteral(" FROM [tImportPass] WHERE [ImportPassID] IN "),
                    ids)
{
}

void TImportSliceReads::Drop()
{
    // Rows, accounts and resources go together, so that none of them outlives the lock it was read
    // under.
    m_rows.drop();
    m_slice.clear();
    m_accounts.clear();
    m_resources.clear();
}

bool TImportSliceReads::Row(qsizetype i, TImportPassRow& row)
{
    if (!m_rows.holds(i)) {
        Drop();
        m_rows.read(i);
        const TImportPassReader reader(m_rows.rows());
        m_slice.reserve(reader.RowCount());
        for (int r = 0; r < reader.RowCount(); ++r)
            m_slice.append(reader.Row(r));
        ReadAccounts();
    }
    // A negative position means that the id at this index has no row in the table.
    const int r = m_rows.row(i);
    if (r < 0)
        return false;
    row = m_slice[r];
    return true;
}

const vt::Rows& TImportSliceReads::Resource(int resourceID)
{
    // A resource that does not exist is kept too, as an empty result, and is not queried again.
    // The returned reference holds only until another resource is read or Drop() is called.
    auto known = m_resources.constFind(resourceID);
    if (known == m_resources.constEnd())
        known = m_resources.insert(resourceID,
            m_db->query(QStringLiteral(
                            "SELECT [Code], [PeriodTypeID], [PeriodByEndMonth] FROM [tResource] WHERE [ResourceID]=?"),
                {resourceID}));
    return *known;
}

TImportSliceReads::TAccount TImportSliceReads::Account(int resourceID, const QString& userCode) const
{
    // An unknown code gives a default TAccount, whose ID of 0 means no account.
    return m_accounts.value({resourceID, vt::upperCase1251(userCode)});
}

void TImportSliceReads::Remember(int resourceID, const QString& userCode, const TAccount& account)
{
    m_accounts.insert({resourceID, vt::upperCase1251(userCode)}, account);
}

void TImportSliceReads::ReadAccounts()
{
    // Rows without a user code are left out, since no account is looked up for them.
    QHash<int, QVariantList> codes; // the slice's user codes by resource, bound as values
    for (const TImportPassRow& row : std::as_const(m_slice)) {
        if (!row.UserCode.isEmpty())
            codes[row.ResourceID].append(row.UserCode);
    }
    // The column's collation compares the upper-cased forms, as UCase on both sides would, and
    // lets the resource's index find each code; the first account of a code counts.
    for (auto c = codes.cbegin(); c != codes.cend(); ++c) {
        // One query per resource: for three codes the list becomes (?,?,?), and the resource ID is
        // bound ahead of them to match the first placeholder.
        const vt::Rows accounts = m_db->query(
            QStringLiteral("SELECT [AccountID], [AccessLevelID], [ChangeNumber], [AccountStateID], [UserCode] FROM "
                           "[tAccount] WHERE [ResourceID]=? AND [UserCode] IN (")
                + QStringList(c->size(), QStringLiteral("?")).join(u',') + QStringLiteral(") ORDER BY [AccountID]"),
            QVariantList{c.key()} + *c);
        // Each column found by its name once for the result, not for every cell.
        const auto column = [&accounts](const char* name) { return accounts.columnIndex(QString::fromLatin1(name)); };
        const int id = column("AccountID"), level = column("AccessLevelID"), change = column("ChangeNumber"),
                  state = column("AccountStateID"), code = column("UserCode");
        for (int r = 0; r < accounts.rowCount(); ++r) {
            // The key is trimmed and upper-cased in the same way as in Account and Remember, so
            // codes differing only in case meet in one entry.
            const QPair<int, QString> key{c.key(), vt::upperCase1251(TrimmedText(accounts.value(r, code)))};
            if (!m_accounts.contains(key))
                m_accounts.insert(key,
                    {accounts.value(r, id).toInt(), accounts.value(r, level).toInt(),
                        accounts.value(r, change).toInt(), accounts.value(r, state).toInt()});
        }
    }
}
