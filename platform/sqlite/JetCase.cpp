#include "platform/sqlite/JetText.h"

#include "platform/sqlite/JetUtf8.h"

#include <array>

namespace vt::jet {

namespace {

// The two UTF-8 bytes (first in the high byte) of each upper-cased character U+0400..U+047F.
constexpr std::array<unsigned short, 128> kUpperPairs = [] {
    std::array<unsigned short, 128> t{};
    for (int i = 0; i < 128; ++i) {
        const int up = utf8::cyrillicUpper(i);
        t[size_t(i)] = (unsigned short)(((0xC0 | (up >> 6)) << 8) | (0x80 | (up & 0x3F)));
    }
    return t;
}();

}

bool upperUtf8(const char* text, int length, char* out)
{
    auto p = reinterpret_cast<const unsigned char*>(text);
    const auto end = p + length;
    if (utf8::startsWithByteOrderMark(p, end))
        return false;
    auto* __restrict o = reinterpret_cast<unsigned char*>(out);
    while (p < end) {
        const unsigned c = *p;
        if (c < 0x80) {
            *o++ = (unsigned char)(c - ((c - 'a' < 26u) << 5));
            ++p;
            continue;
        }
        // Russian letters (the block U+0400..U+047F) by table.
        if ((c & 0xFE) == 0xD0 && p + 1 < end && (p[1] & 0xC0) == 0x80) {
            const unsigned pair = kUpperPairs[((c & 1) << 6) | (p[1] & 0x3F)];
            o[0] = (unsigned char)(pair >> 8);
            o[1] = (unsigned char)pair;
            o += 2;
            p += 2;
            continue;
        }
        const unsigned char* start = p;
        const int cp = utf8::decodeStrict(p, end);
        if (cp < 0)
            return false;
        if ((cp >= 0x0430 && cp <= 0x044F) || cp == 0x0451) {
            const int up = cp == 0x0451 ? 0x0401 : cp - 32;
            *o++ = (unsigned char)(0xC0 | (up >> 6));
            *o++ = (unsigned char)(0x80 | (up & 0x3F));
        } else {
            while (start < p)
                *o++ = *start++;
        }
    }
    return true;
}

}
