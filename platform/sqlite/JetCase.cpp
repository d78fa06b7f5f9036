#include "platform/sqlite/JetText.h"

#include "platform/sqlite/JetUtf8.h"

#include <array>

namespace vt::jet {

namespace {

constexpr std::array<unsigned short, 128> kUpperPairs = [] {
    std::array<unsigned short, 128> t{};
    for (int i = 0; i < 128; ++i)
        t[size_t(i)] = utf8::cyrillicUpper(i);
    return t;
}();

}

bool upperUtf8(const char* text, int length, char* o)
{
    auto p = reinterpret_cast<const unsigned char*>(text);
    const auto end = p + length;
    if (utf8::startsWithByteOrderMark(p, end))
        return false;
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            *o++ = char(c >= 'a' && c <= 'z' ? c - 32 : c);
            ++p;
            continue;
        }
        // Russian letters (the block U+0400..U+047F) by table.
        if (utf8::isCyrillicLead(c) && end - p >= 2 && utf8::isContinuation(p[1])) {
            const int up = kUpperPairs[((c & 1) << 6) | (p[1] & 0x3F)];
            o[0] = char(0xC0 | (up >> 6));
            o[1] = char(0x80 | (up & 0x3F));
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
            *o++ = char(0xC0 | (up >> 6));
            *o++ = char(0x80 | (up & 0x3F));
        } else {
            while (start < p)
                *o++ = char(*start++);
        }
    }
    return true;
}

}
