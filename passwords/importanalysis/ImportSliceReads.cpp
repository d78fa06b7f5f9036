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
    m_rows.drop();
    m_accounts.clear();
    m_resources.clear();
}

bool TImportSliceReads::Row(qsizetype i, TImportPassRow& row)
{
    if (!m_rows.holds(i)) {
        Drop();
        m_rows.read(i);
        ReadAccounts();
    }
    const int r = m_rows.row(i);
    if (r < 0)
        return false;
    row = TImportPassReader(m_rows.rows()).Row(r);
    return true;
}

const vt::Rows& TImportSliceReads::Resource(int resourceID)
{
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
    return m_accounts.value({resourceID, vt::upperCase1251(userCode)});
}

void TImportSliceReads::Remember(int resourceID, const QString& userCode, const TAccount& account)
{
    m_accounts.insert({resourceID, vt::upperCase1251(userCode)}, account);
}

void TImportSliceReads::ReadAccounts()
{
    const TImportPassReader rows(m_rows.rows());
    QHash<int, QVariantList> codes; // the slice's user codes by resource, bound as values
    for (int r = 0; r < rows.RowCount(); ++r) {
        const TImportPassRow row = rows.Row(r);
        if (!row.UserCode.isEmpty())
            codes[row.ResourceID].append(row.UserCode);
    }
    // The column's collation compares the upper-cased forms, as UCase on both sides would, and
    // lets the resource's index find each code; the first account of a code counts.
    for (auto c = codes.cbegin(); c != codes.cend(); ++c) {
        const vt::Rows accounts = m_db->query(
            QStringLiteral("SELECT [AccountID], [AccessLevelID], [ChangeNumber], [AccountStateID], [UserCode] FROM "
                           "[tAccount] WHERE [ResourceID]=? AND [UserCode] IN (")
                + QStringList(c->size(), QStringLiteral("?")).join(u',') + QStringLiteral(") ORDER BY [AccountID]"),
            QVariantList{c.key()} + *c);
        const auto value = [&accounts](
                               int r, const char* column) { return accounts.value(r, QString::fromLatin1(column)); };
        for (int r = 0; r < accounts.rowCount(); ++r) {
            const QPair<int, QString> key{c.key(), vt::upperCase1251(TrimmedText(value(r, "UserCode")))};
            if (!m_accounts.contains(key))
                m_accounts.insert(key,
                    {value(r, "AccountID").toInt(), value(r, "AccessLevelID").toInt(), value(r, "ChangeNumber").toInt(),
                        value(r, "AccountStateID").toInt()});
        }
    }
}
