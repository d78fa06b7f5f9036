/*
 * Tests values to be saved and records to be deleted against the table's rules, and tells the user
 * what failed. A check clears the error state, fills in the error code, field, header and detail
 * on a failure, and passes the rule's severity to ShowError, whose answer decides whether the
 * operation goes on; blocked joins and locked fields stop it whatever the answer. A true result
 * can therefore also mean that a failure was silent or that the user agreed to it, and the error
 * fields then stay filled. Message texts can hold placeholders, which ExpandPlaceholders fills
 * from the current fields.
 */
#include "foundation/tablemodel/RDB.h"

#include "foundation/core/RStrUtils.h"
#include "foundation/message/RMessage.h"
#include "platform/dates/DayCount.h"
#include "platform/text/Cp1251.h"

#include <cmath>

namespace {

const QString kContinueQuestion = QStringLiteral("\r\n\r\nПродолжить выполнение операции?");

// CheckValues indexes this table with the compare type, so its order has to follow the numbering
// of the tect constants.
const char* kCompareTexts[] = {
    "Значение поля должно быть больше ",
    "Значение поля должно быть меньше ",
    "Значение поля должно быть равно ",
    "Значение поля должно быть не равно ",
    "Значение поля должно быть больше или равно ",
    "Значение поля должно быть меньше или равно ",
};

template <typename T> bool compareBy(const T& a, const T& b, int compareType)
{
    switch (compareType) {
    case tectGreater:
        return a > b;
    case tectLess:
        return a < b;
    case tectEqual:
        return a == b;
    case tectNotEqual:
        return a != b;
    case tectGreaterOrEqual:
        return a >= b;
    case tectLessOrEqual:
        return a <= b;
    }
    // An unknown compare type counts as satisfied, so such a check never stops a save.
    return true;
}

QString valueText(const QVariant& v, TTableEditFieldType type)
{
    const QString text = ValueToText(v, type);
    // A value that formats to nothing falls back to its plain text, so that the message still
    // names the limit.
    return text.isEmpty() && !VarIsEmptyOrNull(v) ? v.toString() : text;
}

} // namespace

void TTableEdit::ClearError()
{
    ErrorCode = teecNone;
    ErrorField.clear();
    ErrorHeader.clear();
    ErrorDetail.clear();
}

// Returns whether the operation may continue: yes for silent and information, the user's answer
// for the two questions, no for the rest.
bool TTableEdit::ShowError(int severity)
{
    // Leaves before MessageText is set, so that still holds the text of an earlier failure.
    if (severity == tesSilent)
        return true;
    MessageText = ErrorHeader;
    if (!ErrorDetail.isEmpty())
        MessageText += MsgDetailSeparator + ErrorDetail;
    if (severity == tesConfirmation || severity == tesWarningQuestion)
        MessageText += kContinueQuestion;
    // With messages off nobody can answer, so every severity but silent stops the operation,
    // information included. The caller finds the full text in MessageText.
    if (!ShowMessages)
        return false;
    switch (severity) {
    case tesInformation:
        ShowMessageBox(MessageText, mkInformation, mbsOK);
        return true;
    case tesConfirmation:
        return ShowMessageBox(MessageText, mkConfirmation, mbsYesNo) == mrYes;
    case tesWarningQuestion:
        return ShowMessageBox(MessageText, mkWarning, mbsYesNo) == mrYes;
    case tesWarning:
        ShowMessageBox(MessageText, mkWarning, mbsOK);
        return false;
    case tesError:
        ShowMessageBox(MessageText, mkError, mbsOK);
        return false;
    default:
        return false;
    }
}

bool TTableEdit::ReportError(const QString& fieldName, const QString& header, const QString& detail, int severity)
{
    // An unknown field gives false without a message and leaves the error fields as they were.
    // ErrorCode is not set here in any case.
    if (!FieldExists(fieldName))
        return false;
    ErrorField = fieldName;
    ErrorHeader = ExpandPlaceholders(header, fieldName);
    ErrorDetail = ExpandPlaceholders(detail, fieldName);
    return ShowError(severity);
}

// One pass over the text: what a placeholder puts in (a caption, a value typed by the user) is
// never scanned again, so a value that itself reads "<...Caption>" stays as typed.
QString TTableEdit::ExpandPlaceholders(const QString& text, const QString& fieldName) const
{
    if (!text.contains(u'<'))
        return text;
    const TTableEditField* named = FindField(fieldName);
    // Appends the replacement and returns true only when the whole rest of the token is a known
    // kind; otherwise out stays untouched and another field can be tried.
    auto expand = [](const TTableEditField& f, QStringView kind, QString& out) {
        if (kind == u"Caption")
            out += u'"' + f.Caption + u'"';
        else if (kind == u"DisplayValue")
            out += u'[' + f.DisplayValue() + u']';
        else if (kind == u"Value")
            out += f.ValueSQL();
        else
            return false;
        return true;
    };
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype close = text[i] == u'<' ? text.indexOf(u'>', i + 1) : -1;
        if (close < 0) {
            out += text[i++];
            continue;
        }
        const QStringView token = QStringView(text).mid(i + 1, close - i - 1);
        // A bare <Caption> means the named field and is tried first. When fieldName is empty, only
        // tokens that start with a field's name can match.
        bool done = named && expand(*named, token, out);
        for (size_t f = 0; !done && f < m_fields.size(); ++f) {
            const QString& name = m_fields[f]->Name;
            // With fields Client and ClientName, <ClientNameCaption> leaves "NameCaption" for the
            // first, which is no kind, so the loop goes on to the second, which leaves "Caption"
            // and matches.
            done = token.startsWith(name) && expand(*m_fields[f], token.mid(name.size()), out);
        }
        if (done) {
            i = close + 1;
        } else {
            // Only the "<" is copied and the scan resumes right after it. In "A<5 AND B=<BValue>"
            // the first "<" pairs with the last ">", matches nothing and stays as a comparison,
            // and <BValue> is still found later.
            out += text[i++];
        }
    }
    return out;
}

bool TTableEdit::CompareValue(const QString& fieldName, const QVariant& value, int compareType) const
{
    const TTableEditField* f = FindField(fieldName);
    // True means that the rule holds or does not apply: an unknown or unassigned field and a null
    // on either side all pass.
    if (!f || !f->Assigned || VarIsNull(f->Value) || VarIsNull(value))
        return true;
    const QVariant& left = f->Value;
    switch (f->FieldType) {
    case teftInteger:
    case teftReference:
    case teftDate: {
        // Both sides are rounded to whole numbers, so a date field ignores any time of day in the
        // compared value.
        auto asInt = [](const QVariant& v) { return qint64(vt::roundHalfEven(VarToDayCount(v))); };
        return compareBy(asInt(left), asInt(value), compareType);
    }
    case teftFloat:
    case teftDateTime:
    case teftTime: {
        const double a = VarToDayCount(left);
        const double b = VarToDayCount(value);
        // Equality allows for rounding noise, so 0.1 + 0.2 equals 0.3. The ordered comparisons are
        // exact, and there the same sum is greater than 0.3.
        if (compareType == tectEqual)
            return std::fabs(a - b) < 1e-8;
        if (compareType == tectNotEqual)
            return std::fabs(a - b) > 1e-8;
        return compareBy(a, b, compareType);
    }
    case teftString:
    case teftTrimString: {
        // By the single-byte character codes the texts are stored in (Ё and ё before А).
        const bool trim = f->FieldType == teftTrimString;
        auto bytes = [trim](const QVariant& v) {
            // An empty value compares as an empty text, and in a trimmed field so does one made of
            // spaces.
            const QString text = VarIsEmptyOrNull(v) ? QString() : v.toString();
            return vt::toCp1251(trim ? text.trimmed() : text);
        };
        return compareBy(bytes(left), bytes(value), compareType);
    }
    case teftBoolean: {
        // Order has no meaning for a boolean, so such a check passes.
        if (compareType != tectEqual && compareType != tectNotEqual)
            return true;
        const bool a = !VarIsEmptyOrNull(left) && left.toBool();
        const bool b = !VarIsEmptyOrNull(value) && value.toBool();
        return compareBy(a, b, compareType);
    }
    case teftKey:
    case teftImage:
        return true;
    }
    return true;
}

// Runs the declared checks in order, then the length test. A failure that the user accepts does
// not end the run, so one save can bring up several messages.
bool TTableEdit::CheckValues()
{
    ClearError();
    for (const auto& check : m_checks) {
        if (CompareValue(check->FieldName, check->Value, check->CompareType))
            continue;
        // Not null here: CompareValue returns true for an unknown field, and the loop has then
        // moved on.
        const TTableEditField* f = FindField(check->FieldName);
        ErrorCode = teecCheck;
        ErrorField = check->FieldName;
        QString detail = check->Message;
        // A rule without its own message gets one made from its type. Text fields get it only for
        // "must not be empty"; their other comparisons show the header alone.
        if (detail.isEmpty()) {
            if (f->FieldType == teftReference)
                detail = QStringLiteral("Необходимо выбрать значение");
            else if (f->FieldType == teftString || f->FieldType == teftTrimString) {
                if (check->CompareType == tectNotEqual && IsBlank(check->Value.toString()))
                    detail = QStringLiteral("Поле не должно быть пустым");
            } else if (check->CompareType <= tectLessOrEqual) {
                detail = QString::fromUtf8(kCompareTexts[check->CompareType]) + valueText(check->Value, f->FieldType);
            }
        }
        ErrorHeader = ExpandPlaceholders(QStringLiteral("Ошибка ввода в поле <Caption>"), check->FieldName);
        ErrorDetail = ExpandPlaceholders(detail, check->FieldName);
        if (!ShowError(check->Severity))
            return false;
    }
    for (const auto& f : m_fields) {
        if (!f->Assigned || !f->TooLong())
            continue;
        ErrorCode = teecCheck;
        ErrorField = f->Name;
        ErrorHeader = ExpandPlaceholders(QStringLiteral("Ошибка ввода в поле <Caption>"), f->Name);
        ErrorDetail = QStringLiteral("Значение длиннее ") + QString::number(f->Size)
            + QStringLiteral(" символов и не может быть сохранено целиком");
        // ShowError never returns true for tesError, so a text that is too long always stops the
        // save.
        if (!ShowError(tesError))
            return false;
    }
    return true;
}

bool TTableEdit::CheckUniques(int recordID)
{
    // Stops at the first rule that refuses, and the error fields then describe that rule.
    for (int i = 0; i < UniqueCount(); ++i)
        if (!CheckUnique(i, recordID))
            return false;
    return true;
}

bool TTableEdit::CheckUnique(int index, int recordID)
{
    TTableEditUnique* rule = GetUnique(index);
    ClearError();
    const QStringList names = rule->FieldNames.split(u';');
    QString header = names.size() > 1 ? QStringLiteral("Ошибка уникальности значений полей")
                                      : QStringLiteral("Ошибка уникальности значения поля");
    bool anyAssigned = false;
    for (const QString& raw : names) {
        const QString name = raw.trimmed();
        if (const TTableEditField* f = FindField(name)) {
            // Names go in as placeholders and become captions only when the rule fails: Code and
            // Kind give " <CodeCaption>,  <KindCaption>, ", whose last two characters are cut
            // below.
            header += QStringLiteral(" <") + name + QStringLiteral("Caption>, ");
            anyAssigned = anyAssigned || f->Assigned;
        }
    }
    header.chop(2);
    // If no field of the rule was assigned, the save cannot change the combination, so the query
    // is skipped.
    if (!anyAssigned)
        return true;

    QString condition;
    for (const QString& raw : names) {
        const QString name = raw.trimmed();
        const TTableEditField* f = FindField(name);
        if (!f)
            continue;
        QString literal;
        // The combination is tested as it will stand after the save: assigned fields give their
        // new value, the others the one stored in the record.
        if (f->Assigned) {
            literal = f->ValueSQL();
        } else {
            QVariant stored;
            GetFieldValue(name, recordID, stored);
            literal = ValueToSQL(stored, f->FieldType);
        }
        condition += u'(' + name + u'=' + literal + QStringLiteral(") AND ");
    }
    // Leaves out the record being edited, which would otherwise clash with itself. A recordID of 0
    // or less stands for a new record, with nothing to leave out.
    if (recordID > 0)
        condition += u'(' + KeyField + QStringLiteral("<>") + IntToSQL(recordID) + QStringLiteral(") AND ");
    // Expanded without a named field, so a condition has to write <CodeValue> and not just
    // <Value>.
    if (!rule->Condition.isEmpty())
        condition += ExpandPlaceholders(rule->Condition, QString()) + QStringLiteral(" AND ");
    // Removes the last " AND ". For Code 5 and Kind 2 in record 7 with key ID the result is
    // "(Code=5) AND (Kind=2) AND (ID<>7)".
    condition.chop(5);
    if (CountWhere(condition) == 0)
        return true;

    ErrorCode = teecUnique;
    ErrorField = rule->FirstField;
    ErrorHeader = ExpandPlaceholders(header, rule->FirstField);
    ErrorDetail = ExpandPlaceholders(rule->Message, rule->FirstField);
    // Kept on the rule itself, because the next check clears ErrorDetail.
    rule->LastMessage = ErrorDetail;
    return ShowError(rule->Severity);
}

bool TTableEdit::CheckDelete(int recordID)
{
    ClearError();
    // Counting only adds to Count, so without this the rows of an earlier check would be reported
    // again.
    ResetJoinCounts();
    CountDependantsByID(recordID);
    QString lines;
    int n = 0;
    bool blocked = false;
    int severity = tesSilent;
    for (const auto& join : m_joins) {
        if (join->Count <= 0)
            continue;
        lines += QStringLiteral("   ") + QString::number(++n) + QStringLiteral(". ") + join->DependencyText()
            + QStringLiteral("\r\n");
        blocked = blocked || join->Kind == tejkBlocked;
        // The highest severity number among the joins with rows decides how the single combined
        // message is shown.
        severity = qMax(severity, int(join->Severity));
    }
    if (n == 0)
        return true;
    ErrorCode = teecDependants;
    // Each line ends with a space and a line break; the last ones would leave a gap before the
    // question that ShowError adds.
    while (!lines.isEmpty() && (lines.back() == u' ' || lines.back() == u'\r' || lines.back() == u'\n'))
        lines.chop(1);
    // One blocked join is enough to refuse the deletion, whatever the severity of the others.
    if (blocked) {
        ErrorHeader = QStringLiteral("Обнаружены заблокированные подчиненные данные. Удаление невозможно.");
        ErrorDetail = QStringLiteral("Связи с подчиненными таблицами:\r\n") + lines;
        ShowError(tesError);
        return false;
    }
    ErrorHeader = QStringLiteral("Обнаружены подчиненные данные");
    ErrorDetail = QStringLiteral("Удаление записи повлечет изменение подчиненных таблиц:\r\n") + lines;
    // When all joins with rows are silent this returns true without a message, though ErrorCode
    // still says teecDependants.
    return ShowError(severity);
}

bool TTableEdit::CheckLocked(int recordID)
{
    ClearError();
    QVector<const TTableEditField*> locked;
    QStringList names;
    for (const auto& f : m_fields)
        if (f->Assigned && !f->Editable) {
            // Both lists grow together, so column i of the query below belongs to locked[i];
            // filtering just one of them would break that pairing.
            locked.append(f.get());
            names.append(u'[' + f->Name + u']');
        }
    if (locked.isEmpty())
        return true;
    // Without a connection the stored values cannot be compared, so the change is refused, with
    // ErrorCode left at teecNone.
    if (!IsConnected())
        return false;
    const vt::Rows rows = m_connection->query(QStringLiteral("SELECT ") + names.join(QStringLiteral(", "))
        + QStringLiteral(" FROM [") + TableName + QStringLiteral("] WHERE ") + KeyCondition(recordID) + u';');
    // No stored record means there is no locked value to protect.
    if (rows.isEmpty())
        return true;
    for (int i = 0; i < locked.size(); ++i) {
        const TTableEditField* f = locked[i];
        if (f->FieldType != teftReference)
            continue;
        const QVariant stored = rows.value(0, i);
        // Null and 0 both mean no reference, so going from one to the other is not a change.
        // Setting a locked field to the value it already has passes too.
        const qint64 storedId = VarIsEmptyOrNull(stored) ? 0 : stored.toLongLong();
        const qint64 newId = VarIsEmptyOrNull(f->Value) ? 0 : f->Value.toLongLong();
        if (storedId == newId)
            continue;
        ErrorCode = teecLocked;
        ErrorField = f->Name;
        ErrorHeader = QStringLiteral("Ошибка изменения данных");
        ErrorDetail = ExpandPlaceholders(QStringLiteral("Поле <Caption> заблокировано для редактирования"), f->Name);
        ShowError(tesError);
        return false;
    }
    return true;
}
