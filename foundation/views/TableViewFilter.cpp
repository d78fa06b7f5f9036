/*
 * Turns a grid filter into the text of an SQL condition. Typed conditions enter through the Add
 * methods; a condition's GetSQL writes one parenthesised comparison per usable value, and the
 * filter's GetSQL links the non-empty results and then appends the raw conditions. A list for
 * bound values is passed down through both, and its order has to follow the question marks in the
 * text, so whatever is skipped must not add to it.
 */
#include "foundation/views/TableView.h"

#include "foundation/core/RStrUtils.h"
#include "foundation/sql/RSql.h"
#include "platform/database/SqlDialect.h"

#include <cmath>
#include <optional>

QString BuildUniqueName(TTableView* view, const QStringList& fieldNames);

namespace {

// The operators that match a pattern: a text "equal" and "begins with" and "contains". A list
// column's empty value is no pattern: it means no value.
bool IsLikeOperator(TTableViewCompareType op, TTableViewFieldType type, bool emptyList)
{
    // A blank list value with "equal" takes the plain comparison, because ColumnText then applies
    // COALESCE and NULL matches as well as ''. Under LIKE a NULL column would match nothing.
    return op == tvctBeginStr || op == tvctSubStr || (op == tvctEqual && IsTextFieldType(type) && !emptyList);
}

QString OperatorText(TTableViewCompareType op, bool like)
{
    if (like)
        return QStringLiteral(" LIKE ");
    switch (op) {
    case tvctGreater:
        return QStringLiteral(" > ");
    case tvctLess:
        return QStringLiteral(" < ");
    case tvctNotEqual:
        return QStringLiteral(" <> ");
    case tvctGreaterOrEqual:
        return QStringLiteral(" >= ");
    case tvctLessOrEqual:
        return QStringLiteral(" <= ");
    default:
        return QStringLiteral(" = ");
    }
}

// The column as the condition compares it. A text compared by order or (in)equality treats NULL
// as the empty text the tables store by default, in the order the text columns sort: the result
// of UCase has no collation of its own and would compare by code point, Ё before А.
QString ColumnText(const QString& fieldName, TTableViewFieldType type, bool like)
{
    // The parenthesis opened in front of the column stays open here; GetSQL closes it with the
    // join text it writes after the value.
    const QString column = QLatin1Char('[') + fieldName + QLatin1Char(']');
    if (!IsTextFieldType(type))
        return QLatin1Char('(') + column;
    if (like)
        return QStringLiteral("(UCase(") + column + QLatin1Char(')');
    return QLatin1Char('(')
        + vt::SqlDialect::collated(QStringLiteral("UCase(COALESCE(") + column + QStringLiteral(", ''))"));
}

// The value as a literal of its type; only a pattern escapes "[" for LIKE.
QString ValueText(TTableViewFieldType type, TTableViewCompareType op, const QVariant& value, bool like, bool emptyList)
{
    QString text = emptyList ? QString() : value.toString();
    if (like && IsTextFieldType(type)) {
        // A lone "[" would open a character set in the pattern, while "[[]" matches the bracket
        // itself: "begins with" a[1 becomes a[[]1%.
        text.replace(QStringLiteral("["), QStringLiteral("[[]"));
        if (op == tvctBeginStr)
            text += QLatin1Char('%');
        else if (op == tvctSubStr)
            text = QLatin1Char('%') + text + QLatin1Char('%');
    }
    switch (type) {
    case tvftFloat:
    case tvftDateTime:
    case tvftTime:
        return FloatToSQL(VarToDayCount(value));
    case tvftDate:
        // A date is compared as a whole day: a day count of 45000.75 loses its time of day and is
        // written as 45000.
        return IntToSQL(qint64(std::floor(VarToDayCount(value))));
    case tvftInteger:
        return IntToSQL(value.toLongLong());
    case tvftString:
    case tvftMemo:
    case tvftList:
        // UCase here mirrors the UCase that ColumnText puts on the column; both sides must keep it
        // for the comparison to ignore case.
        return QStringLiteral("UCase(") + QuotedSQL(text) + QLatin1Char(')');
    case tvftBoolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        // Picture columns have no literal form; quoted so that no value text reaches the SQL raw.
        return QuotedSQL(text);
    }
}

} // namespace

// ---------------------------------------------------------------- condition

QVariant TTableViewFilterField::GetValue(int index) const
{
    CheckListIndex(m_values, index);
    return m_values[index];
}

void TTableViewFilterField::Assign(const TTableViewFilterField& other)
{
    // The handler stays that of the target; everything else, values included, comes from the other
    // condition.
    const TTableFilterFieldGetSQLEvent keep = OnGetSQL;
    *this = other;
    OnGetSQL = keep;
}

QString TTableViewFilterField::GetSQL(QVariantList* bound) const
{
    // A value kind other than the stored value stands for one value of its own, whatever is stored.
    TVariantValues values;
    if (ValueKind != fvkValue) {
        values.append(ResolveValueKind(ValueKind, FirstValue()));
    } else {
        // Blank values are dropped, so a condition holding nothing else yields no text and the
        // filter skips it. A non-null blank in a list column is kept, since there it is a choice
        // of its own.
        for (const QVariant& v : m_values)
            if (!IsBlank(v.toString()) || (FieldType == tvftList && !v.isNull()))
                values.append(v);
    }

    QString result;
    for (const QVariant& stored : values) {
        // Type, operator and value are copied afresh for each value, so a handler that rewrites
        // them affects this value alone. The steps below go by what the handler left.
        TTableViewFieldType type = FieldType;
        TTableViewCompareType op = CompareType;
        QVariant value = stored;
        if (OnGetSQL)
            OnGetSQL(FieldName, type, value, op);
        const bool emptyList = type == tvftList && value.toString().trimmed().isEmpty();
        // "Empty" is only a meaningful choice for equal and not equal.
        if (emptyList && op != tvctEqual && op != tvctNotEqual)
            continue;
        const bool like = IsLikeOperator(op, type, emptyList);
        QString s = ColumnText(FieldName, type, like) + OperatorText(op, like);
        // Whole numbers alone become placeholders; other types stay literals in the text even when
        // bound is given.
        if (bound && type == tvftInteger) {
            s += QLatin1Char('?');
            bound->append(QVariant(qlonglong(value.toLongLong())));
        } else {
            s += ValueText(type, op, value, like, emptyList);
        }
        // Both join texts are six characters long, hence the double space before OR; the chop
        // after the loop depends on it.
        s += ValueJoin == ltAnd ? QStringLiteral(") AND ") : QStringLiteral(")  OR ");
        result += s;
    }
    // Removes the last join but keeps its closing parenthesis. Values 3 and 5 on an integer column
    // Qty give ([Qty] = 3)  OR ([Qty] = 5), which the next step wraps once more.
    result.chop(5);
    // Without the outer pair, an OR between values would mix with an AND that the filter places
    // next to it.
    if (ValueCount() > 1 && !result.isEmpty())
        result = QLatin1Char('(') + result + QLatin1Char(')');
    return result;
}

// ---------------------------------------------------------------- filter

int TTableViewFilter::Add(
    const QString& fieldName, TTableViewFieldType fieldType, const QVariant& value, TTableViewCompareType compareType)
{
    auto c = std::make_unique<TTableViewFilterField>();
    c->FieldName = fieldName;
    c->FieldType = fieldType;
    c->CompareType = compareType;
    c->OnGetSQL = m_onGetSQL;
    // A blank value still creates the condition, just without values; AddValues relies on this and
    // fills them in afterwards.
    if (!IsBlank(value.toString()))
        c->SetValue(value);
    m_fields.push_back(std::move(c));
    return FieldCount() - 1;
}

int TTableViewFilter::AddValues(const QString& fieldName, TTableViewFieldType fieldType,
    TTableViewCompareType compareType, const TStrValues& values)
{
    if (!IsTextFieldType(fieldType))
        return -1;
    // Looked up before anything is added, so a list of blanks returns -1 and leaves no empty
    // condition behind.
    bool any = false;
    for (const QString& v : values)
        any = any || !IsBlank(v);
    if (!any)
        return -1;
    const int index = Add(fieldName, fieldType, QVariant(), compareType);
    for (const QString& v : values)
        if (!IsBlank(v))
            m_fields[index]->AddValue(v.trimmed());
    return index;
}

int TTableViewFilter::AddValueList(
    const QString& fieldName, TTableViewFieldType fieldType, const QString& text, TTableViewCompareType compareType)
{
    if (!IsTextFieldType(fieldType) || text.isEmpty())
        return -1;
    // Semicolons separate the values: "Red; ;Blue " becomes one condition with the two values Red
    // and Blue.
    return AddValues(fieldName, fieldType, compareType, text.split(QLatin1Char(';')));
}

int TTableViewFilter::AddForField(
    const TTableViewField* field, const QVariant& value, TTableViewCompareType compareType)
{
    return field ? Add(field->FieldName, field->FieldType, value, compareType) : -1;
}

int TTableViewFilter::AddValueListForField(
    const TTableViewField* field, const QString& text, TTableViewCompareType compareType)
{
    return field ? AddValueList(field->FieldName, field->FieldType, text, compareType) : -1;
}

int TTableViewFilter::AddField(const TTableViewFilterField& condition)
{
    auto c = std::make_unique<TTableViewFilterField>();
    c->Assign(condition);
    m_fields.push_back(std::move(c));
    return FieldCount() - 1;
}

void TTableViewFilter::AddCondition(const QString& sqlText)
{
    // The text reaches GetSQL as it stands, in parentheses of its own, so it has to be a complete
    // SQL condition.
    if (!IsBlank(sqlText))
        m_conditions.append(sqlText);
}

void TTableViewFilter::Delete(int index)
{
    CheckListIndex(m_fields, index);
    m_fields.erase(m_fields.begin() + index);
}

void TTableViewFilter::Move(int from, int to) { MoveListItem(m_fields, from, to); }

TTableViewFilterField& TTableViewFilter::GetField(int index)
{
    CheckListIndex(m_fields, index);
    return *m_fields[index];
}

const TTableViewFilterField& TTableViewFilter::GetField(int index) const
{
    CheckListIndex(m_fields, index);
    return *m_fields[index];
}

void TTableViewFilter::Clear()
{
    // The view and the handler survive, so the filter can be filled again at once.
    m_fields.clear();
    m_conditions.clear();
    Caption.clear();
    Checked = false;
    Mode = ltAnd;
}

void TTableViewFilter::Assign(const TTableViewFilter* other)
{
    if (!other) {
        Clear();
        return;
    }
    // Conditions are copied one by one, so the two filters share none. Raw conditions already
    // added here stay and those of the other filter are not taken over; only a null argument
    // removes them.
    Caption = other->Caption;
    Checked = other->Checked;
    Mode = other->Mode;
    m_fields.clear();
    for (const auto& c : other->m_fields)
        AddField(*c);
}

void TTableViewFilter::SetOnGetSQL(const TTableFilterFieldGetSQLEvent& event)
{
    // Stored for conditions that Add creates later, and handed to those already present.
    m_onGetSQL = event;
    for (auto& c : m_fields)
        c->OnGetSQL = event;
}

QString TTableViewFilter::GetSQL(QVariantList* bound) const
{
    // Conditions on disabled columns and conditions without text are left out with the link
    // that follows them, so the text never ends in a dangling link or holds empty parentheses.
    QString body;
    std::optional<TLinkType> pending;
    for (const auto& c : m_fields) {
        TTableViewField* vf = View ? View->FindField(c->FieldName) : nullptr;
        // A disabled column is decided before GetSQL is called, so its values never reach bound. A
        // column the view does not know counts as enabled.
        const QString text = (vf && !vf->Enabled) ? QString() : c->GetSQL(bound);
        if (text.isEmpty()) {
            // The first skipped condition's link is the one used for the next text: in A AND B OR
            // C with B skipped, the result links A AND C. Before the first text there is nothing
            // to link.
            if (!body.isEmpty() && !pending)
                pending = c->LinkType;
            continue;
        }
        // Building the text also marks the column as filtered; nothing here takes the mark away
        // again.
        if (vf)
            vf->InFilter = true;
        if (!body.isEmpty()) {
            const TLinkType link = pending ? *pending : c->LinkType;
            // Mode names the link that binds inside a group, and the other link closes the group
            // and opens the next. A, OR B, AND C gives ((A) OR (B AND C)) in ltAnd mode and ((A OR
            // B) AND (C)) otherwise.
            if (Mode == ltAnd)
                body += link == ltAnd ? QStringLiteral(" AND ") : QStringLiteral(") OR (");
            else
                body += link == ltAnd ? QStringLiteral(") AND (") : QStringLiteral(" OR ");
        }
        pending.reset();
        body += text;
    }
    QString result = body.isEmpty() ? QString() : QStringLiteral("((") + body + QStringLiteral("))");
    // Raw conditions are joined with AND whatever the mode, outside the double parentheses, so
    // they narrow the whole filter. They apply even when no typed condition gave text.
    for (const QString& raw : m_conditions)
        result += (result.isEmpty() ? QStringLiteral("(") : QStringLiteral(" AND (")) + raw + QLatin1Char(')');
    return result;
}

QString TTableViewFilter::BuildName()
{
    QStringList names;
    for (const auto& c : m_fields)
        names << c->FieldName;
    Caption = BuildUniqueName(View, names);
    return Caption;
}
