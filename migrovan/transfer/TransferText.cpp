#include "TransferText.h"

#include "foundation/core/RStrUtils.h"
#include "foundation/sql/RSql.h"

#include <QStringList>

#include <algorithm>
#include <charconv>

QString RemoveDoubleSpaces(const QString& text)
{
    QString result = text;
    int pos;
    while ((pos = result.indexOf(QLatin1String("  "))) >= 0)
        result.remove(pos, 1);
    return result;
}

QString TrimText(const QString& text)
{
    int begin = 0;
    int end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

QString PrepareText(const QString& text, const TPrepareOptions& options)
{
    QString result = text;
    if (options.DeleteSpace)
        result = RemoveDoubleSpaces(TrimText(result));
    if (!result.isEmpty() && options.FirstUpperCase)
        result[0] = UpCase1251(result.at(0));
    return result;
}

// The first character that trimming keeps, or none for a part of blanks only.
static const QChar* firstKept(const QString& part)
{
    for (const QChar& c : part)
        if (c.unicode() > 32)
            return &c;
    return nullptr;
}

QString MakeShortFIO(const QString& lastName, const QString& firstName, const QString& middleName)
{
    // The last name is trimmed and the initials are separated by one space even
    // when the first name is missing, so "Иванов" + "" + "Иванович" reads "Иванов И.".
    QString result = LowerCase1251(TrimText(lastName));
    if (!result.isEmpty())
        result[0] = UpCase1251(result.at(0));
    QChar initials[5] = {QLatin1Char(' ')};
    int size = 1;
    for (const QString* part : {&firstName, &middleName}) {
        if (const QChar* c = firstKept(*part)) {
            initials[size++] = UpCase1251(*c);
            initials[size++] = QLatin1Char('.');
        }
    }
    if (size > 1)
        result.append(initials, size);
    return result;
}

QString DateTimeToSQL(double dayCount)
{
    if (!(dayCount > 0))
        return {};
    return QString::number(dayCount, 'f', 8);
}

QString BoolToSQLDigit(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

QString InsertSQL(const QString& table, const TSQLParams& params)
{
    // Written into one buffer: a record's insert is built once per record of a long run.
    QString names;
    QString values;
    names.reserve(400);
    values.reserve(400);
    for (const TSQLParam& p : params) {
        if (p.Name.isEmpty() || p.Value.isEmpty())
            continue;
        names += QLatin1String(" [");
        names += p.Name;
        names += QLatin1String("],");
        values += QLatin1Char(' ');
        values += p.Value;
        values += QLatin1Char(',');
    }
    names.chop(1);
    values.chop(1);
    QString sql;
    sql.reserve(names.size() + values.size() + table.size() + 24);
    sql += QLatin1String("INSERT INTO ");
    sql += table;
    sql += QLatin1String(" (");
    sql += names;
    sql += QLatin1String(") VALUES (");
    sql += values;
    sql += QLatin1Char(')');
    return sql;
}

QString TabNumText(qint64 tabNum, int width) { return IntToStrPad(tabNum, width, QLatin1Char('0')); }

// A plain decimal ("-12", "46000.12345678") read without Qt's general number parsing, which is
// most of a record's cost; anything else is left to it. Both round a real number correctly.
static bool plainNumber(const QString& literal, QVariant* value)
{
    char buffer[40];
    const qsizetype size = literal.size();
    if (size == 0 || size > qsizetype(sizeof buffer))
        return false;
    bool point = false;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = literal.at(i).unicode();
        if (c >= u'0' && c <= u'9') {
        } else if (c == u'-' && i == 0 && size > 1) {
        } else if (c == u'.' && !point && i > 0 && literal.at(i - 1).isDigit() && i + 1 < size) {
            point = true;
        } else {
            return false;
        }
        buffer[i] = char(c);
    }
    if (!point) {
        long long whole = 0;
        const auto [end, error] = std::from_chars(buffer, buffer + size, whole);
        if (error != std::errc() || end != buffer + size)
            return false;
        *value = qlonglong(whole);
        return true;
    }
    double real = 0;
    const auto [end, error] = std::from_chars(buffer, buffer + size, real);
    if (error != std::errc() || end != buffer + size)
        return false;
    *value = real;
    return true;
}

QVariant SQLLiteralValue(const QString& literal)
{
    if (literal.size() >= 2 && literal.startsWith(QLatin1Char('\'')) && literal.endsWith(QLatin1Char('\'')))
        return QString(literal.mid(1, literal.size() - 2)).replace(QStringLiteral("''"), QStringLiteral("'"));
    if (QVariant value; plainNumber(literal, &value))
        return value;
    bool ok = false;
    const qlonglong whole = literal.toLongLong(&ok);
    if (ok)
        return whole;
    const double real = literal.toDouble(&ok);
    if (ok)
        return real;
    return literal;
}

QString PlaceholderInsertSQL(const QString& table, const QStringList& columns)
{
    QString names;
    QString marks;
    for (const QString& name : columns) {
        names += QLatin1String(" [") + name + QLatin1String("],");
        marks += QLatin1String(" ?,");
    }
    names.chop(1);
    marks.chop(1);
    return QLatin1String("INSERT INTO ") + table + QLatin1String(" (") + names + QLatin1String(") VALUES (") + marks
        + QLatin1Char(')');
}

QString SQLLiteral(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return QuotedSQL(value.toString());
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'f', 8);
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    default:
        return {};
    }
}

vt::BoundStatement BoundInsert(const QString& table, const TSQLParams& params, bool withText)
{
    // The "?" text of a table and its named columns, kept: a run makes the same few for every record.
    struct Shape {
        QString Table;
        QStringList Names;
        QString Sql;
    };
    thread_local QVector<Shape> shapes;
    vt::BoundStatement statement;
    QStringList names;
    names.reserve(params.size());
    statement.values.reserve(params.size());
    for (const TSQLParam& p : params) {
        if (p.Name.isEmpty() || p.Value.isEmpty())
            continue;
        names << p.Name;
        statement.values << SQLLiteralValue(p.Value);
    }
    const auto kept = std::find_if(
        shapes.cbegin(), shapes.cend(), [&](const Shape& s) { return s.Table == table && s.Names == names; });
    if (kept != shapes.cend()) {
        statement.sql = kept->Sql;
    } else {
        statement.sql = PlaceholderInsertSQL(table, names);
        if (shapes.size() >= 32)
            shapes.clear();
        shapes.append({table, names, statement.sql});
    }
    statement.shown = withText ? InsertSQL(table, params) : statement.sql;
    return statement;
}
