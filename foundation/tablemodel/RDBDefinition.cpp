/*
 * Builds and holds the description of one table: its fields, plus the joins, checks and unique
 * rules that refer to them by name. The key and the other fields have to be added first, because a
 * check or unique rule on an unknown field is refused. The adding methods return the index of the
 * new entry, or -1 when they refuse it. The lists own their entries, so a pointer handed out by a
 * getter dies when Clear, Assign or DeleteUnique removes the entry. Adding, copying or clearing
 * fields also raises m_fieldsRevision.
 */
#include "foundation/tablemodel/RDB.h"

#include "foundation/core/RStrUtils.h"

namespace {

template <typename T> T* itemAt(const std::vector<std::unique_ptr<T>>& list, int index)
{
    // Shared by the four indexed getters: a bad index throws, so their callers never get null for
    // it.
    if (index < 0 || index >= int(list.size()))
        throw ERIndexOutOfBounds();
    return list[size_t(index)].get();
}

// "table(field)" -> table and field, both trimmed; no parentheses: all of it is the table.
void splitJoinPart(const QString& part, QString& table, QString& field)
{
    const qsizetype open = part.indexOf(u'(');
    // Without "(" open is -1 and this search starts at 0; the test on open below still sends such
    // text to the branch without a field.
    const qsizetype close = part.indexOf(u')', open + 1);
    if (open >= 0 && close > open) {
        table = part.left(open).trimmed();
        field = part.mid(open + 1, close - open - 1).trimmed();
    } else {
        table = part.trimmed();
        field.clear();
    }
}

} // namespace

TTableEdit::TTableEdit() = default;
TTableEdit::~TTableEdit() = default;

void TTableEdit::CreateFor(const QString& tableName, const QString& caption, const QString& keyField)
{
    // Clearing before the key is added makes the key field 0. Clear leaves the connection alone,
    // so a table can be redefined while connected.
    Clear();
    TableName = tableName;
    Caption = caption;
    KeyField = keyField;
    AddKeyField();
}

int TTableEdit::AddKeyField() { return AddField(KeyField, QString(), teftKey, 0); }

int TTableEdit::AddField(const QString& name, const QString& caption, TTableEditFieldType type, int size)
{
    // A name already taken is refused, because lookups by name return the first match and a second
    // field would be unreachable that way.
    if (FieldExists(name))
        return -1;
    auto field = std::make_unique<TTableEditField>();
    field->Table = this;
    field->FieldType = type;
    field->Size = size;
    field->Name = name;
    field->Caption = caption;
    m_fields.push_back(std::move(field));
    ++m_fieldsRevision;
    return int(m_fields.size()) - 1;
}

int TTableEdit::AddJoin(const QString& spec, const QString& caption, quint8 kind, quint8 severity)
{
    if (IsBlank(spec))
        return -1;
    auto join = std::make_unique<TTableEditJoin>();
    // With table Clients and key ID, "Orders(ClientID)" gives child Orders.ClientID and parent
    // Clients.ClientID. To link to another parent field both sides are written out:
    // "Clients(ID)>Orders(ClientID)".
    const qsizetype arrow = spec.indexOf(u'>');
    if (arrow >= 0) {
        splitJoinPart(spec.left(arrow), join->ParentTable, join->ParentField);
        splitJoinPart(spec.mid(arrow + 1), join->ChildTable, join->ChildField);
    } else {
        splitJoinPart(spec, join->ChildTable, join->ChildField);
    }
    if (join->ChildTable.isEmpty())
        join->ChildTable = TableName;
    // The child field has to be completed before the parent field copies it: a bare "Orders" with
    // key ID ends with ID on both sides.
    if (join->ChildField.isEmpty())
        join->ChildField = KeyField;
    if (join->ParentTable.isEmpty())
        join->ParentTable = TableName;
    if (join->ParentField.isEmpty())
        join->ParentField = join->ChildField;
    join->Caption = caption;
    join->Kind = TTableEditJoinKind(kind);
    // A blocked join always stops; the others are silent, confirmed or warned with a question.
    if (kind == tejkBlocked)
        severity = tesError;
    else if (severity == tesInformation)
        severity = tesSilent;
    else if (severity == tesWarning || severity == tesError)
        severity = tesWarningQuestion;
    // A silent or confirmed severity on a join that is not blocked arrives here unchanged.
    join->Severity = TTableEditSeverity(severity);
    m_joins.push_back(std::move(join));
    return int(m_joins.size()) - 1;
}

int TTableEdit::AddCheck(
    const QString& fieldName, const QVariant& value, quint8 compareType, quint8 severity, const QString& message)
{
    if (!FieldExists(fieldName))
        return -1;
    auto check = std::make_unique<TTableEditCheck>();
    check->FieldName = fieldName;
    check->Value = value;
    check->CompareType = compareType;
    check->Severity = TTableEditSeverity(severity);
    check->Message = message;
    m_checks.push_back(std::move(check));
    return int(m_checks.size()) - 1;
}

int TTableEdit::AddUnique(const QString& fieldNames, const QString& condition, quint8 severity, const QString& message)
{
    if (fieldNames.isEmpty())
        return -1;
    // Only the first name has to exist. CheckUnique skips later names it cannot find, so
    // "Code;Missing" is accepted and tests Code alone.
    const QString first = fieldNames.section(u';', 0, 0).trimmed();
    if (!FieldExists(first))
        return -1;
    auto unique = std::make_unique<TTableEditUnique>();
    unique->FirstField = first;
    unique->FieldNames = fieldNames;
    unique->Condition = condition;
    unique->Severity = TTableEditSeverity(severity);
    unique->Message = message;
    m_uniques.push_back(std::move(unique));
    return int(m_uniques.size()) - 1;
}

void TTableEdit::DeleteUnique(const QString& fieldName)
{
    // Matches the first field of a rule only; a rule that names this field second or later stays.
    std::erase_if(m_uniques, [&](const auto& u) { return SameText1251(u->FirstField, fieldName); });
}

void TTableEdit::SetLookup(const QString& fieldName, TTableEditLookupType lookupType, const QString& text)
{
    TTableEditField* field = FindField(fieldName);
    if (!field)
        return;
    field->LookupType = lookupType;
    // The old values go even when the new type is neither SQL nor list, so no values of a former
    // type remain.
    field->LookupValues.clear();
    if (lookupType == teltSQL) {
        field->LookupValues.append(text);
    } else if (lookupType == teltList) {
        const QStringList parts = text.split(u';');
        // Identifier and caption alternate in one flat list: "1;Yes;2;No" becomes 1, Yes, 2, No. A
        // last part without a partner is dropped, so "1;Yes;2" keeps only the first pair.
        for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
            bool ok = false;
            const int id = parts[i].trimmed().toInt(&ok);
            // The exception leaves the field with the new lookup type and the pairs read so far.
            if (!ok)
                throw Exception(QStringLiteral("\"%1\" не является целым числом").arg(parts[i]));
            field->LookupValues.append(id);
            field->LookupValues.append(parts[i + 1]);
        }
    }
}

void TTableEdit::Assign(const TTableEdit& other)
{
    // Clear below would empty the source before anything was copied from it.
    if (&other == this)
        return;
    Clear();
    TableName = other.TableName;
    Caption = other.Caption;
    KeyField = other.KeyField;
    m_connection = other.m_connection;
    for (const auto& f : other.m_fields) {
        auto copy = std::make_unique<TTableEditField>(*f);
        // The copied field still points to the table it came from and has to be turned to this
        // one.
        copy->Table = this;
        m_fields.push_back(std::move(copy));
    }
    ++m_fieldsRevision;
    for (const auto& j : other.m_joins)
        m_joins.push_back(std::make_unique<TTableEditJoin>(*j));
    for (const auto& c : other.m_checks)
        m_checks.push_back(std::make_unique<TTableEditCheck>(*c));
    for (const auto& u : other.m_uniques)
        m_uniques.push_back(std::make_unique<TTableEditUnique>(*u));
}

// Empties the definition together with the loaded rows, the cursor and the last error, and turns
// messages back on. The table name, caption, key name and connection survive.
void TTableEdit::Clear()
{
    m_fields.clear();
    ++m_fieldsRevision;
    m_joins.clear();
    m_checks.clear();
    m_uniques.clear();
    m_dataSet = vt::Rows();
    m_cursor.reset();
    m_columnOfField.clear();
    ClearError();
    MessageText.clear();
    ShowMessages = true;
}

TTableEditField* TTableEdit::FieldByName(const QString& name) const
{
    // For callers that need the field to exist: a missing name throws here, while FindField
    // returns null.
    TTableEditField* field = FindField(name);
    if (!field)
        throw ERIndexNotFound(name);
    return field;
}

TTableEditField* TTableEdit::GetField(int index) const { return itemAt(m_fields, index); }
TTableEditJoin* TTableEdit::GetJoin(int index) const { return itemAt(m_joins, index); }
TTableEditCheck* TTableEdit::GetCheck(int index) const { return itemAt(m_checks, index); }
TTableEditUnique* TTableEdit::GetUnique(int index) const { return itemAt(m_uniques, index); }

int TTableEdit::IndexOfField(const QString& name) const
{
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const QString& n = m_fields[i]->Name;
        // The length test rejects a name cheaply before the text comparison.
        if (n.size() == name.size() && SameText1251(n, name))
            return int(i);
    }
    return -1;
}

bool TTableEdit::FieldExists(const QString& name) const { return IndexOfField(name) >= 0; }

TTableEditField* TTableEdit::FindField(const QString& name) const
{
    const int i = IndexOfField(name);
    return i < 0 ? nullptr : m_fields[size_t(i)].get();
}

void TTableEdit::SetAssigned(bool flag)
{
    for (const auto& f : m_fields)
        if (f->FieldType != teftKey)
            f->Assigned = flag;
}

void TTableEdit::ClearValues()
{
    // A run clears a wide table row after row: the fields it never read cost only the tests.
    for (const auto& f : m_fields) {
        if (f->Value.isValid())
            f->Value = QVariant();
        if (!f->m_displayValue.isNull())
            f->m_displayValue = QString();
        f->m_displayPending = false;
        f->Assigned = false;
    }
}

void TTableEdit::SetDefaults()
{
    for (const auto& f : m_fields) {
        f->Picture = QImage();
        // SetValue marks every field but the key as assigned, even when its default is empty; a
        // date without a default thus becomes an assigned day 0.
        f->SetValue(f->DefaultValue);
    }
}

bool TTableEdit::HasChanges(bool ignoreService) const
{
    // ReadFrom marks the key as assigned too, so the key has to be excluded by its type and not by
    // its flag.
    for (const auto& f : m_fields)
        if (f->FieldType != teftKey && f->Assigned && !(ignoreService && f->Service))
            return true;
    return false;
}
