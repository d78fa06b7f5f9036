#include "foundation/sql/FloatLiteralValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

QVariant variantOf(const TFloatLiteral& n) { return n.whole ? QVariant(qlonglong(n.integer)) : QVariant(n.real); }

// A number literal's digits as SQLite reads them; false for a text that is none.
bool readNumber(const char* begin, const char* end, TFloatLiteral& out)
{
    if (begin != end && *begin == '+')
        ++begin;
    if (begin == end)
        return false;
    const bool integer = std::none_of(begin, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; });
    if (integer) {
        long long n = 0;
        const auto [ptr, error] = std::from_chars(begin, end, n);
        if (error == std::errc() && ptr == end) {
            out = {true, n, 0};
            return true;
        }
        if (error != std::errc::result_out_of_range)
            return false;
        // Past 64 bits SQLite reads the digits as a real number.
    }
    // from_chars reads neither "1." nor ".5" whole in every form: the digits SQLite takes as a real.
    double d = 0;
    const auto [ptr, error] = std::from_chars(begin, end, d);
    if (error != std::errc() || ptr != end)
        return false;
    out = {false, 0, d};
    return true;
}

}

TFloatLiteral FloatLiteralNumber(double value)
{
    // A whole number under 10^15 is written with all its digits and no point.
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        return {true, qint64(value), 0};
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    TFloatLiteral out;
    readNumber(buffer, written.ptr, out);
    return out;
}

QVariant FloatLiteralValue(double value) { return variantOf(FloatLiteralNumber(value)); }

QVariant SQLLiteralValue(QStringView literal)
{
    if (literal.size() >= 2 && literal.startsWith(u'\'') && literal.endsWith(u'\'')) {
        QString text = literal.mid(1, literal.size() - 2).toString();
        if (text.contains(u'\''))
            text.replace(QStringLiteral("''"), QStringLiteral("'"));
        return text;
    }
    char buffer[64];
    if (literal.size() > qsizetype(sizeof buffer))
        return literal.toString();
    for (qsizetype i = 0; i < literal.size(); ++i) {
        const char16_t c = literal.at(i).unicode();
        if (c > 0x7f)
            return literal.toString();
        buffer[i] = char(c);
    }
    TFloatLiteral n;
    if (!readNumber(buffer, buffer + literal.size(), n))
        return literal.toString();
    return variantOf(n);
}
