#include "foundation/sql/FloatLiteralValue.h"

#include "platform/database/SqliteStatement.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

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

// The literal of a magnitude written without an exponent (2^-13 to 2^49), worked out in integers:
// its 15 digits are the exact value times 10^s rounded half to even, as to_chars rounds them, and
// the double read from them is their quotient by 10^s, one division rounding as SQLite's reading
// does. A bound date and time costs a tenth of writing and reading the digits. False elsewhere.
bool fixedLiteral(double value, TFloatLiteral& out)
{
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 0x1p-13 && magnitude < 0x1p49))
        return false;
    static constexpr quint64 kTens[] = {1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL, 10000000ULL,
        100000000ULL, 1000000000ULL, 10000000000ULL, 100000000000ULL, 1000000000000ULL, 10000000000000ULL,
        100000000000000ULL, 1000000000000000ULL, 10000000000000000ULL, 100000000000000000ULL,
        1000000000000000000ULL, 10000000000000000000ULL};
    constexpr quint64 kLow = kTens[14], kHigh = kTens[15];
    // A normal double's bits: magnitude = mantissa * 2^e, the mantissa's top bit the hidden one.
    quint64 bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const auto mantissa = (bits & ((quint64(1) << 52) - 1)) | (quint64(1) << 52);
    const int exponent = int(bits >> 52) - 1022; // as frexp gives it
    const int e = exponent - 53;
    // 10^s times the magnitude has 15 digits before its point; the estimate from the binary
    // exponent is at most one off. (x * 78913) >> 18 is floor(x * log10(2)) for the x here.
    int s = 14 - (((exponent - 1) * 78913) >> 18);
    for (int tries = 0; tries < 3; ++tries) {
        if (s < 0 || s > 19)
            return false;
        // mantissa * 5^s * 2^(s+e), with 5^s = 10^s >> s.
        const unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * (kTens[s] >> s);
        const int shift = -(s + e);
        if (shift <= 0 || shift >= 100)
            return false;
        quint64 digits = quint64(scaled >> shift);
        if (digits < kLow) {
            ++s;
            continue;
        }
        if (digits >= kHigh) {
            --s;
            continue;
        }
        const unsigned __int128 one = 1;
        const unsigned __int128 rest = scaled & ((one << shift) - 1), half = one << (shift - 1);
        if (rest > half || (rest == half && (digits & 1) != 0))
            ++digits; // 10^15 at most: then the literal is the next power of ten
        const bool negative = value < 0;
        if (s == 0 || digits % kTens[s] == 0) { // no digit after the point: an integer literal
            const auto whole = qint64(digits / kTens[s]);
            out = {true, negative ? -whole : whole, 0};
        } else {
            static constexpr double kExact[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12,
                1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};
            const double real = double(digits) / kExact[s];
            out = {false, 0, negative ? -real : real};
        }
        return true;
    }
    return false;
}

}

TFloatLiteral FloatLiteralNumber(double value)
{
    // A whole number under 10^15 is written with all its digits and no point.
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        return {true, qint64(value), 0};
    if (TFloatLiteral fixed; fixedLiteral(value, fixed))
        return fixed;
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    TFloatLiteral out;
    readNumber(buffer, written.ptr, out);
    return out;
}

QVariant FloatLiteralValue(double value) { return variantOf(FloatLiteralNumber(value)); }

namespace {

bool quoted(QStringView literal)
{
    return literal.size() >= 2 && literal.startsWith(u'\'') && literal.endsWith(u'\'');
}

// A literal that is no quoted text, read as a number; false for one that is none.
bool numberLiteral(QStringView literal, TFloatLiteral& n)
{
    char buffer[64];
    if (literal.size() > qsizetype(sizeof buffer))
        return false;
    for (qsizetype i = 0; i < literal.size(); ++i) {
        const char16_t c = literal.at(i).unicode();
        if (c > 0x7f)
            return false;
        buffer[i] = char(c);
    }
    return readNumber(buffer, buffer + literal.size(), n);
}

}

QVariant SQLLiteralValue(QStringView literal)
{
    if (quoted(literal)) {
        QString text = literal.mid(1, literal.size() - 2).toString();
        if (text.contains(u'\''))
            text.replace(QStringLiteral("''"), QStringLiteral("'"));
        return text;
    }
    TFloatLiteral n;
    if (!numberLiteral(literal, n))
        return literal.toString();
    return variantOf(n);
}

int BindSQLLiteral(sqlite3_stmt* statement, int index, QStringView literal)
{
    if (quoted(literal)) {
        const QStringView text = literal.mid(1, literal.size() - 2);
        // Doubled quotes are rare: only those texts are made anew.
        return text.contains(u'\'') ? vt::bindSqliteValue(statement, index, SQLLiteralValue(literal))
                                     : vt::bindSqliteText(statement, index, text);
    }
    TFloatLiteral n;
    if (!numberLiteral(literal, n))
        return vt::bindSqliteText(statement, index, literal);
    return n.whole ? sqlite3_bind_int64(statement, index, n.integer) : sqlite3_bind_double(statement, index, n.real);
}
