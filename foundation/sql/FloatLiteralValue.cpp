#include "foundation/sql/FloatLiteralValue.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>

namespace {

TFloatLiteral integerLiteral(qint64 n) { return {true, n, 0}; }
TFloatLiteral realLiteral(double d) { return {false, 0, d}; }

// Through the literal's own text: sure for every value.
TFloatLiteral valueOfWrittenLiteral(double value)
{
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    const char* end = written.ptr;
    if (std::find_if(static_cast<const char*>(buffer), end, [](char c) { return c == '.' || c == 'e'; }) == end) {
        long long n = 0;
        std::from_chars(buffer, end, n);
        return integerLiteral(n);
    }
    double d = 0;
    std::from_chars(buffer, end, d);
    return realLiteral(d);
}

// Powers of ten up to 10^22 are exact doubles.
constexpr int kMaxPower = 22;

const std::array<double, kMaxPower + 1>& powersOfTen()
{
    static const std::array<double, kMaxPower + 1> powers = [] {
        std::array<double, kMaxPower + 1> p{};
        p[0] = 1;
        for (int i = 1; i <= kMaxPower; ++i)
            p[i] = p[i - 1] * 10;
        return p;
    }();
    return powers;
}

// e with value = f x 2^e, f in [0.5, 1), for a positive normal double.
int binaryExponent(double value) { return int((std::bit_cast<quint64>(value) >> 52) & 0x7ff) - 1022; }

// The literal's 15 digits are M = a x 10^k rounded to a whole number of 15 digits, and its value
// the double nearest M / 10^k, which one division gives exactly since both are exact doubles.
// a x 10^k is held exactly as a product and its rounding error (fma), so that only a true tie
// at the 15th digit is left to the text (false).
bool valueOfDigits(double value, TFloatLiteral& out)
{
    const double a = std::fabs(value);
    if (!(a >= 1e-7 && a < 1e15))
        return false;
    const auto& p = powersOfTen();
    // floor(log10(a)) or one below it, corrected on m.
    int k = 14 - int(std::floor((binaryExponent(a) - 1) * 0.30102999566398119521));
    double m = 0;
    double error = 0;
    for (int tries = 0;; ++tries) {
        if (tries == 3 || k < 0 || k > kMaxPower)
            return false;
        m = a * p[k];
        error = std::fma(a, p[k], -m); // a x 10^k = m + error, exactly
        if (m > 1e15 || (m == 1e15 && error >= 0))
            --k;
        else if (m < 1e14 || (m == 1e14 && error < 0))
            ++k;
        else
            break;
    }
    const double whole = std::floor(m);
    const double fraction = (m - whole) + error; // within (-0.1, 1.1)
    if (std::fabs(fraction - 0.5) < 1e-6)
        return false;
    double digits = fraction > 0.5 ? whole + 1 : whole;
    if (digits == 1e15) { // rounded up to the next power of ten
        if (k == 0)
            return false;
        digits = 1e14;
        --k;
    }
    const qint64 n = qint64(digits);
    const qint64 unit = qint64(p[k]);
    const bool negative = value < 0;
    // No point and no exponent: a whole number under 10^15, its 15 digits ending in k zeros.
    if (k <= 14 && n % unit == 0)
        out = integerLiteral(negative ? -(n / unit) : n / unit);
    else
        out = realLiteral(negative ? -(digits / p[k]) : digits / p[k]);
    return true;
}

} // namespace

TFloatLiteral FloatLiteralNumber(double value)
{
    // A whole number under 10^15 is written with all its digits and no point.
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        return integerLiteral(qint64(value));
    TFloatLiteral out;
    if (valueOfDigits(value, out))
        return out;
    return valueOfWrittenLiteral(value);
}

QVariant FloatLiteralValue(double value)
{
    const TFloatLiteral n = FloatLiteralNumber(value);
    return n.whole ? QVariant(qlonglong(n.integer)) : QVariant(n.real);
}
