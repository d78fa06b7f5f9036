#include "TransferText.h"

#include "foundation/core/RStrUtils.h"
#include "foundation/sql/RSql.h"

#include <charconv>


QString RemoveDoubleSpaces(const QString& text)
{
    // Most texts have no two spaces together: a plain scan finds that for less than a search.
    const QChar* chars = text.constData();
    const qsizetype size = text.size();
    qsizetype first = 1;
    while (first < size && !(chars[first] == u' ' && chars[first - 1] == u' '))
        ++first;
    if (first >= size)
        return text;
    QString result(chars, first);
    for (qsizetype i = first + 1; i < size; ++i)
        if (chars[i] != u' ' || result.back() != u' ')
            result.append(chars[i]);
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
    // Written only where it changes: most names start upper-case, and a write copies the text.
    if (!result.isEmpty() && options.FirstUpperCase && UpCase1251(result.at(0)) != result.at(0))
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
    char buffer[400];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, dayCount, std::chars_format::fixed, 8);
    return QString::fromLatin1(buffer, written.ptr - buffer);
}

QString BoolToSQLDigit(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

QString TabNumText(qint64 tabNum, int width) { return IntToStrPad(tabNum, width, QLatin1Char('0')); }
