/*
 * Implements byte sets over Windows-1251, the conversions between text, bytes, sets and
 * hexadecimal digits, and the program-wide names and colours. Text is encoded to Windows-1251
 * first, so a set holds codes of that encoding and not Unicode values. The set operators build a
 * new set and leave their operands unchanged. The colours and text values at the end are variables
 * that other code can replace.
 */
#include "RTypes.h"

#include "platform/text/Cp1251.h"

ERIndexOutOfBounds::ERIndexOutOfBounds()
    : Exception(QStringLiteral("Неверное значение индекса: выход за пределы диапазона"))
{
}

ERIndexNotFound::ERIndexNotFound(const QString& name)
    : Exception(QStringLiteral("Неверное значение индекса: индекс \"%1\" не найден").arg(name))
{
}

TCharSet::TCharSet(std::initializer_list<char> members)
{
    // A plain char may be signed, so members go through quint8: я, code 0xFF, must become index
    // 255 and not -1.
    for (char c : members)
        include(quint8(c));
}

TCharSet TCharSet::range(quint8 from, quint8 to)
{
    TCharSet s;
    // The counter is an int because a quint8 would wrap from 255 to 0 and never end the loop for
    // to = 255. If from exceeds to, the set stays empty.
    for (int b = from; b <= to; ++b)
        s.include(quint8(b));
    return s;
}

// A character without a Windows-1251 code belongs to no set, so that check comes before the
// conversion.
bool TCharSet::contains(QChar c) const { return vt::hasCp1251Char(c) && contains(quint8(vt::toCp1251Char(c))); }

void TCharSet::include(QChar c)
{
    if (vt::hasCp1251Char(c))
        include(quint8(vt::toCp1251Char(c)));
}

TCharSet TCharSet::operator+(const TCharSet& o) const
{
    TCharSet r;
    r.m_bits = m_bits | o.m_bits;
    return r;
}

TCharSet TCharSet::operator-(const TCharSet& o) const
{
    TCharSet r;
    r.m_bits = m_bits & ~o.m_bits;
    return r;
}

TCharSet TCharSet::operator*(const TCharSet& o) const
{
    TCharSet r;
    r.m_bits = m_bits & o.m_bits;
    return r;
}

TByteValues StrToBytes(const QString& text) { return vt::toCp1251(text); }

TCharSet StrToCharSet(const QString& text) { return BytesToCharSet(StrToBytes(text)); }

QString CharSetToStr(const TCharSet& set)
{
    QByteArray bytes;
    // Walking the codes upwards gives the text in Windows-1251 order, whatever order the set was
    // filled in.
    for (int b = 0; b < 256; ++b)
        if (set.contains(quint8(b)))
            bytes.append(char(b));
    return vt::fromCp1251(bytes);
}

TCharSet BytesToCharSet(const TByteValues& bytes)
{
    TCharSet s;
    for (char b : bytes)
        s.include(quint8(b));
    return s;
}

const QString HexDigits = QStringLiteral("0123456789ABCDEF");

QString BytesToHex(const TByteValues& bytes)
{
    QString out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        // Made unsigned before the shift, or 0xAB could be negative and fail to give index 10, the
        // digit A.
        const quint8 b = quint8(c);
        out.append(HexDigits[b >> 4]);
        out.append(HexDigits[b & 15]);
    }
    return out;
}

namespace {
// Text other than hexadecimal digits is never written by the program; such a digit reads as 0.
int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return 0;
}
} // namespace

TByteValues HexToBytes(const QString& text)
{
    TByteValues out;
    out.reserve(text.size() / 2);
    // Digits are taken in pairs, so an odd last one is dropped: 00AB0F1 gives 00 AB 0F.
    for (qsizetype i = 0; i + 1 < text.size(); i += 2)
        out.append(char((hexDigitValue(text[i]) << 4) | hexDigitValue(text[i + 1])));
    return out;
}

// Indexed from 0, so month number m is at m - 1.
const QStringList MonthNames = {
    QStringLiteral("Январь"),
    QStringLiteral("Февраль"),
    QStringLiteral("Март"),
    QStringLiteral("Апрель"),
    QStringLiteral("Май"),
    QStringLiteral("Июнь"),
    QStringLiteral("Июль"),
    QStringLiteral("Август"),
    QStringLiteral("Сентябрь"),
    QStringLiteral("Октябрь"),
    QStringLiteral("Ноябрь"),
    QStringLiteral("Декабрь"),
};

const QStringList MonthNamesGenitive = {
    QStringLiteral("января"),
    QStringLiteral("февраля"),
    QStringLiteral("марта"),
    QStringLiteral("апреля"),
    QStringLiteral("мая"),
    QStringLiteral("июня"),
    QStringLiteral("июля"),
    QStringLiteral("августа"),
    QStringLiteral("сентября"),
    QStringLiteral("октября"),
    QStringLiteral("ноября"),
    QStringLiteral("декабря"),
};

TColor GridFirstRowColor = 0xD8FFFF;
TColor GridSecondRowColor = 0xBEFFFF;
TColor GridTextColor = 0xFF000008;
TColor GridBackgroundColor = 0xFFFFFF;
TColor GridSelectedColor = 0x80E080;
TColor GridSelectedTextColor = 0;

QString TablesKey = QStringLiteral("\\Software\\Vortelin\\Tables");
QString CurrentUserText;
