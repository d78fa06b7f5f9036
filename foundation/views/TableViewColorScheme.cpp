#include "foundation/views/TableView.h"

QString BuildUniqueName(TTableView* view, const QStringList& fieldNames);

void TTableViewColorSchemeField::Assign(const TTableViewColorSchemeField* other)
{
    if (other) {
        *this = *other;
        return;
    }
    *this = TTableViewColorSchemeField();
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

void TTableViewColorScheme::Delete(int index)
{
    CheckListIndex(m_fields, index);
    m_fields.removeAt(index);
}

void TTableViewColorScheme::Move(int from, int to)
{
    MoveListItem(m_fields, from, to);
}

TTableViewColorSchemeField& TTableViewColorScheme::GetField(int index)
{
    CheckListIndex(m_fields, index);
    return m_fields[index];
}

const TTableViewColorSchemeField& TTableViewColorScheme::GetField(int index) const
{
    CheckListIndex(m_fields, index);
    return m_fields[index];
}

void TTableViewColorScheme::Clear()
{
    m_fields.clear();
    Caption.clear();
    Checked = false;
}

void TTableViewColorScheme::Assign(const TTableViewColorScheme* other)
{
    if (!other) {
        Clear();
        return;
    }
    Caption = other->Caption;
    Checked = other->Checked;
    m_fields = other->m_fields;
}

QString TTableViewColorScheme::BuildName()
{
    QStringList names;
    for (const TTableViewColorSchemeField& f : m_fields)
        names << f.FieldName;
    Caption = BuildUniqueName(View, names);
    return Caption;
}
