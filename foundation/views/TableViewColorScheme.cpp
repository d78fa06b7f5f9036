/*
 * Keeps the colour rules of a view's scheme: rules are appended singly or taken over from another
 * scheme, and the scheme's caption is built from their column names.
 */
#include "foundation/views/TableView.h"

QString BuildUniqueName(TTableView* view, const QStringList& fieldNames);

void TTableViewColorSchemeField::Assign(const TTableViewColorSchemeField* other)
{
    if (other) {
        *this = *other;
        return;
    }
    *this = TTableViewColorSchemeField();
    // A rule reset from null compares for equality, unlike a newly constructed one.
    CompareType = tvctEqual;
}

int TTableViewColorScheme::AddField(const TTableViewColorSchemeField& rule)
{
    m_fields.append(rule);
    return FieldCount() - 1;
}

void TTableViewColorScheme::AddScheme(const TTableViewColorScheme* other)
{
    if (other)
        m_fields += other->m_fields;
}

QString TTableViewColorScheme::BuildName()
{
    QStringList names;
    for (const TTableViewColorSchemeField& f : m_fields)
        names << f.FieldName;
    Caption = BuildUniqueName(View, names);
    return Caption;
}
