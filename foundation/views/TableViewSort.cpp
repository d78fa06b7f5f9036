/*
 * Keeps the ordered column list of one sort and turns it into ORDER BY text and a caption,
 * resolving names through View when one is set. Position in the list is the sort priority, since
 * entries are appended and joined in that order. A free function builds the captions of filters
 * and schemes from column names.
 */
#include "foundation/views/TableView.h"

#include "foundation/core/RStrUtils.h"

void TTableViewSort::Add(const QString& fieldName, uint8_t direction) { m_fields.append({fieldName, direction}); }

void TTableViewSort::AddField(const TTableViewSortField& field) { m_fields.append(field); }

int TTableViewSort::IndexOf(const QString& fieldName) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Name ascending and Date descending give "[Name] ASC, [Date] DESC". Unknown, disabled and image
// columns are passed over, and a column that is used gets marked InSort here, although the method
// is const.
QString TTableViewSort::GetOrderBy() const
{
    QStringList parts;
    for (const TTableViewSortField& f : m_fields) {
        TTableViewField* vf = View ? View->FindField(f.FieldName) : nullptr;
        if (!vf || !vf->Enabled || vf->FieldType == tvftImage)
            continue;
        parts << QLatin1Char('[') + vf->FieldName + QLatin1Char(']')
                + (f.Direction == 0 ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
        vf->InSort = true;
    }
    if (parts.isEmpty())
        return (View ? View->KeyField : QString()) + QStringLiteral(" ASC");
    return parts.join(QStringLiteral(", "));
}

QString TTableViewSort::BuildName()
{
    QStringList names;
    for (const TTableViewSortField& f : m_fields) {
        TTableViewField* vf = View ? View->FindField(f.FieldName) : nullptr;
        names << (vf ? vf->Caption : f.FieldName);
    }
    Caption = names.join(QStringLiteral(", "));
    return Caption;
}

void TTableViewSort::Toggle(const QString& fieldName, bool replace)
{
    const int i = IndexOf(fieldName);
    if (i < 0) {
        // The replace flag matters only for a new column; one already in the list just changes
        // direction and the others stay.
        if (replace)
            m_fields.clear();
        Add(fieldName, 0);
    } else {
        m_fields[i].Direction = m_fields[i].Direction == 0 ? 1 : 0;
    }
}

// Names of filters and schemes leave out a caption already contained in the name so far.
QString BuildUniqueName(TTableView* view, const QStringList& fieldNames)
{
    QString name;
    for (const QString& fn : fieldNames) {
        TTableViewField* vf = view ? view->FindField(fn) : nullptr;
        const QString caption = vf ? vf->Caption : fn;
        // "Order date" followed by "Date" gives just "Order date", while the reverse order keeps
        // both.
        if (!name.isEmpty() && name.contains(caption, Qt::CaseInsensitive))
            continue;
        if (!name.isEmpty())
            name += QStringLiteral(", ");
        name += caption;
    }
    return name;
}
