#pragma once
// UTF-8 decoding for the extension's per-row functions (not part of its interface).
#include <array>
#include <cstddef>

namespace vt::jet::utf8 {

inline bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Qt drops a byte order mark that starts a text: such a text goes the Qt way.
inline bool startsWithByteOrderMark(const unsigned char* p, const unsigned char* end)
{
    return end - p >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF;
}

// The upper-case form (as vt::upCase1251 maps it) of each character U+0400..U+047F, the
// two-byte sequences D0 80..D1 BF, indexed by (lead & 1) << 6 | (second & 0x3F).
inline constexpr unsigned short cyrillicUpper(int index)
{
    const int cp = 0x0400 + index;
    if (cp >= 0x0430 && cp <= 0x044F)
        return (unsigned short)(cp - 32);
    return (unsigned short)(cp == 0x0451 ? 0x0401 : cp);
}

// True for the lead byte of a character U+0400..U+047F.
inline bool isCyrillicLead(unsigned char c) { return (c & 0xFE) == 0xD0; }

// The two UTF-8 bytes (the first in the high byte) of the upper-case form of each character
// U+0400..U+047F, indexed as cyrillicUpper is.
inline constexpr std::array<unsigned short, 128> kCyrillicUpperPairs = [] {
    std::array<unsigned short, 128> t{};
    for (int i = 0; i < 128; ++i) {
        const int up = cyrillicUpper(i);
        t[size_t(i)] = (unsigned short)(((0xC0 | (up >> 6)) << 8) | (0x80 | (up & 0x3F)));
    }
    return t;
}();

// The upper-case form of the sequence lead, second (U+0400..U+047F) as its two bytes.
inline unsigned short cyrillicUpperPair(unsigned char lead, unsigned char second)
{
    return kCyrillicUpperPairs[size_t(((lead & 1) << 6) | (second & 0x3F))];
}

// One well-formed sequence at p (no overlong form, surrogate or value past U+10FFFF, as Qt
// decodes them); p moves past it. -1 with p unmoved where the bytes are malformed.
inline int decodeStrict(const unsigned char*& p, const unsigned char* end)
{
    const unsigned c = p[0];
    if (c < 0x80) {
        ++p;
        return int(c);
    }
    if (c < 0xC2 || c > 0xF4)
        return -1;
    const int extra = c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    if (end - p <= extra)
        return -1;
    int cp = int(c & (extra == 1 ? 0x1F : extra == 2 ? 0x0F : 0x07));
    for (int i = 1; i <= extra; ++i) {
        if (!isContinuation(p[i]))
            return -1;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
        return -1;
    p += extra + 1;
    return cp;
}

// Upper-cases the one character at p into o (as upperUtf8 does), moving both past it; the
// bytes it took, or 0 with nothing moved where they are malformed.
inline int upperOne(const unsigned char*& p, const unsigned char* end, unsigned char*& o)
{
    const unsigned c = *p;
    if (c < 0x80) {
        *o++ = (unsigned char)(c - ((c - 'a' < 26u) << 5));
        ++p;
        return 1;
    }
    if (isCyrillicLead((unsigned char)c) && end - p >= 2 && isContinuation(p[1])) {
        const unsigned pair = cyrillicUpperPair((unsigned char)c, p[1]);
        o[0] = (unsigned char)(pair >> 8);
        o[1] = (unsigned char)pair;
        o += 2;
        p += 2;
        return 2;
    }
    // No other character changes case.
    const unsigned char* start = p;
    if (decodeStrict(p, end) < 0)
        return 0;
    const int n = int(p - start);
    while (start < p)
        *o++ = *start++;
    return n;
}

}
