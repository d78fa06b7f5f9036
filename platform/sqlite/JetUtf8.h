#pragma once
// UTF-8 decoding for the extension's per-row functions (not part of its interface).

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

}
