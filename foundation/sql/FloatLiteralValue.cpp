#include "foundation/sql/FloatLiteralValue.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Through the literal's own text: sure for every value.
QVariant valueOfWrittenLiteral(double value)
{
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    const char* end = written.ptr;
    if (std::find_if(static_cast<const char*>(buffer), end, [](char c) { return c == '.' || c == 'e'; }) == end) {
        long long n = 0;
        std::from_chars(buffer, end, n);
        return QVariant(qlonglong(n));
    }
    double d = 0;
    std::from_chars(buffer, end, d);
    return QVariant(d);
}

// Powers of ten up to 10^27 have at most 64 significant bits: exact in x87 extended precision.
constexpr int kMaxPower = 27;
using Extended = long double;
constexpr bool kExtendedIsWide = std::numeric_limits<Extended>::digits >= 64;

const std::array<Extended, kMaxPower + 1>& powersOfTen()
{
    static const std::array<Extended, kMaxPower + 1> powers = [] {
        std::array<Extended, kMaxPower + 1> p{};
        p[0] = 1;
        for (int i = 1; i <= kMaxPower; ++i)
            p[i] = p[i - 1] * 10;
        return p;
    }();
    return powers;
}

constexpr quint64 kFractionBits = (quint64(1) << 52) - 1;

// e with value = f x 2^e, f in [0.5, 1), for a positive normal double.
int binaryExponent(double value) { return int((std::bit_cast<quint64>(value) >> 52) & 0x7ff) - 1022; }

// 2^e for an exponent of the normal doubles.
Extended powerOfTwo(int e) { return Extended(std::bit_cast<double>(quint64(e + 1023) << 52)); }

// a * 10^k in extended precision, one rounding.
Extended scaled(double a, int k)
{
    const auto& p = powersOfTen();
    return k >= 0 ? Extended(a) * p[k] : Extended(a) / p[-k];
}

// The literal's value found in extended precision: its 15 digits M (a x 10^k rounded to a whole
// number of 15 digits) and the double nearest M x 10^-k. Any step that lands within a margin of
// a rounding boundary gives up (false), and the literal's own text decides.
bool valueInExtended(double value, QVariant& out)
{
    const double a = std::fabs(value);
    if (!(a >= 1e-13 && a < 1e27))
        return false;
    // a < 2^e2 <= 2a; floor(log10(a)) or one below it, corrected on m below.
    const int e2 = binaryExponent(a);
    int k = 14 - int(std::floor((e2 - 1) * 0.30102999566398119521));
    Extended m = 0;
    for (int tries = 0;; ++tries) {
        if (tries == 3 || k < -kMaxPower || k > kMaxPower)
            return false;
        m = scaled(a, k);
        if (m >= Extended(1e15))
            --k;
        else if (m < Extended(1e14))
            ++k;
        else
            break;
    }
    // m is a x 10^k within 6e-5: only near a half does the rounding to M need the exact value.
    const Extended whole = Extended(qint64(m)); // m is positive and under 10^15
    const Extended fraction = m - whole;
    if (std::fabs(fraction - Extended(0.5)) < Extended(1e-3))
        return false;
    Extended digits = fraction > Extended(0.5) ? whole + 1 : whole;
    if (digits == Extended(1e15)) { // rounded up to the next power of ten
        digits = Extended(1e14);
        --k;
    }
    const auto& p = powersOfTen();
    const Extended literal = k >= 0 ? digits / p[k] : digits * p[-k]; // one rounding of M x 10^-k
    const double nearest = double(literal);
    // The double rounding is sure away from the midpoints between doubles, and below a power of
    // two, where the gap narrows, it is left to the text.
    if ((std::bit_cast<quint64>(nearest) & kFractionBits) == 0)
        return false;
    const int e = binaryExponent(nearest);
    const Extended halfGap = powerOfTwo(e - 54);
    const Extended margin = powerOfTwo(e - 61);
    if (halfGap - std::fabs(literal - Extended(nearest)) < margin)
        return false;
    const bool negative = value < 0;
    // No point and no exponent: a whole number under 10^15, its 15 digits ending in k zeros.
    if (k >= 0 && k <= 14) {
        const qint64 n = qint64(digits);
        const qint64 unit = qint64(p[k]);
        if (n % unit == 0) {
            out = QVariant(qlonglong(negative ? -(n / unit) : n / unit));
            return true;
        }
    }
    out = QVariant(negative ? -nearest : nearest);
    return true;
}

} // namespace

QVariant FloatLiteralValue(double value)
{
    // A whole number under 10^15 is written with all its digits and no point.
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        return QVariant(qlonglong(value));
    QVariant out;
    if (kExtendedIsWide && valueInExtended(value, out))
        return out;
    return valueOfWrittenLiteral(value);
}
