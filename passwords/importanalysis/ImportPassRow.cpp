/*
 * Turns the rows of a query result into TImportPassRow values, driven by one table that pairs each
 * column name with the function storing its value. The same table supplies the column list for a
 * query and the indexes the reader looks up when it is constructed, so a new entry extends both.
 */
#include "passwords/importanalysis/ImportPassRow.h"

#include "platform/database/Rows.h"

#include <QStringList>

namespace {
struct TColumn {
    const char* name;
    // Conversion happens here: a null number becomes 0, while the dates are kept as QVariant and
    // so can stay null.
    void (*store)(TImportPassRow& row, const QVariant& value);
};

// One entry for each column: its name and the member it fills.
const TColumn kColumns[] = {
    {"ImportPassID", [](TImportPassRow& r, const QVariant& v) { r.ImportPassID = v.toLongLong(); }},
    {"ImportID", [](TImportPassRow& r, const QVariant& v) { r.ImportID = v.toInt(); }},
    {"ImportStateID", [](TImportPassRow& r, const QVariant& v) { r.ImportStateID = v.toInt(); }},
    {"ResourceID", [](TImportPassRow& r, const QVariant& v) { r.ResourceID = v.toInt(); }},
    {"AccessLevelID", [](TImportPassRow& r, const QVariant& v) { r.AccessLevelID = v.toInt(); }},
    {"Number", [](TImportPassRow& r, const QVariant& v) { r.Number = v.toInt(); }},
    {"ErrorCount", [](TImportPassRow& r, const QVariant& v) { r.ErrorCount = v.toInt(); }},
    {"WarningCount", [](TImportPassRow& r, const QVariant& v) { r.WarningCount = v.toInt(); }},
    {"Resource", [](TImportPassRow& r, const QVariant& v) { r.Resource = TrimmedText(v); }},
    {"AccessLevel", [](TImportPassRow& r, const QVariant& v) { r.AccessLevel = TrimmedText(v); }},
    {"UserCode", [](TImportPassRow& r, const QVariant& v) { r.UserCode = TrimmedText(v); }},
    {"Password", [](TImportPassRow& r, const QVariant& v) { r.Password = StoredText(v); }},
    {"PassDescription", [](TImportPassRow& r, const QVariant& v) { r.PassDescription = TrimmedText(v); }},
    {"BeginDate", [](TImportPassRow& r, const QVariant& v) { r.BeginDate = v; }},
    {"EndDate", [](TImportPassRow& r, const QVariant& v) { r.EndDate = v; }},
};
} // namespace

QString TrimmedText(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

// Unlike TrimmedText it keeps outer spaces, which belong to a password: " ab " stays four
// characters long.
QString StoredText(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

const QString& ImportPassColumns()
{
    // Built on the first call and kept, so the returned reference stays valid. It begins
    // "[ImportPassID], [ImportID]".
    static const QString columns = [] {
        QStringList names;
        for (const TColumn& c : kColumns)
            names << u'[' + QString::fromLatin1(c.name) + u']';
        return names.join(QStringLiteral(", "));
    }();
    return columns;
}

TImportPassReader::TImportPassReader(const vt::Rows& rows) : m_rows(rows)
{
    // Indexes are added in table order, so m_columns[i] belongs to kColumns[i]; Row relies on this
    // pairing.
    for (const TColumn& c : kColumns)
        m_columns << rows.columnIndex(QString::fromLatin1(c.name));
}

int TImportPassReader::RowCount() const { return m_rows.rowCount(); }

TImportPassRow TImportPassReader::Row(int row) const
{
    TImportPassRow r;
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        kColumns[i].store(r, m_rows.value(row, m_columns[i]));
    return r;
}
