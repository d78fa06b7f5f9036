#include "platform/text/Cp1251.h"

#include <array>

namespace vt {
namespace {

// 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order.
constexpr char16_t kHigh[64] = {
    0x0402,
    0x0403,
    0x201A,
    0x0453,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x20AC,
    0x2030,
    0x0409,
    0x2039,
    0x040A,
    0x040C,
    0x040B,
    0x040F,
    0x0452,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x0098,
    0x2122,
    0x0459,
    0x203A,
    0x045A,
    0x045C,
    0x045B,
    0x045F,
    0x00A0,
    0x040E,
    0x045E,
    0x0408,
    0x00A4,
    0x0490,
    0x00A6,
    0x00A7,
    0x0401,
    0x00A9,
    0x0404,
    0x00AB,
    0x00AC,
    0x00AD,
    0x00AE,
    0x0407,
    0x00B0,
    0x00B1,
    0x0406,
    0x0456,
    0x0491,
    0x00B5,
    0x00B6,
    0x00B7,
    0x0451,
    0x2116,
    0x0454,
    0x00BB,
    0x0458,
    0x0405,
    0x0455,
    0x0457,
};

char16_t unicodeOf(unsigned b)
{
    if (b < 0x80)
        return char16_t(b);
    if (b < 0xC0)
        return kHigh[b - 0x80];
    return char16_t(0x0410 + (b - 0xC0));
}

// Returns -1 for characters outside the code page.
int byteOf(char16_t u)
{
    if (u < 0x80)
        return u;
    if (u >= 0x0410 && u <= 0x044F)
        return 0xC0 + (u - 0x0410);
    for (int i = 0; i < 64; ++i)
        if (kHigh[i] == u)
            return 0x80 + i;
    return -1;
}

} // namespace

char toCp1251Char(QChar c)
{
    const int b = byteOf(c.unicode());
    return b < 0 ? '?' : char(b);
}

QChar fromCp1251Char(unsigned char b) { return QChar(unicodeOf(b)); }

bool hasCp1251Char(QChar c) { return byteOf(c.unicode()) >= 0; }

QByteArray toCp1251(const QString& text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = toCp1251Char(text[i]);
    return out;
}

QString fromCp1251(const QByteArray& bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = fromCp1251Char(static_cast<unsigned char>(bytes[i]));
    return out;
}

bool isCp1251(const QString& text)
{
    for (QChar c : text)
        if (!hasCp1251Char(c))
            return false;
    return true;
}

QChar upCase1251(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= 'a' && u <= 'z') || (u >= 0x0430 && u <= 0x044F))
        return QChar(char16_t(u - 32));
    if (u == 0x0451)
        return QChar(char16_t(0x0401));
    return c;
}

QChar lowCase1251(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= 'A' && u <= 'Z') || (u >= 0x0410 && u <= 0x042F))
        return QChar(char16_t(u + 32));
    if (u == 0x0401)
        return QChar(char16_t(0x0451));
    return c;
}

QString upperCase1251(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        c = upCase1251(c);
    return out;
}

QString lowerCase1251(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        c = lowCase1251(c);
    return out;
}

} // namespace vt
