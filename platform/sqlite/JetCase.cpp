#include "platform/sqlite/JetText.h"

#include "platform/sqlite/JetUtf8.h"

#include <cstdint>
#include <cstring>

namespace vt::jet {

namespace {

#if defined(__clang__) || (defined(__GNUC__) && __GNUC__ >= 12)
#define VT_JET_BLOCKS 1
// Sixteen bytes at a time for the common text, Russian and ASCII only: a name of 20 letters
// goes in two steps instead of 20 branchy ones.
typedef unsigned char Bytes16 __attribute__((vector_size(16)));
typedef signed char Signed16 __attribute__((vector_size(16)));

inline Bytes16 load16(const unsigned char* p)
{
    Bytes16 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline bool allSet(Bytes16 m)
{
    std::uint64_t a, b;
    std::memcpy(&a, &m, 8);
    std::memcpy(&b, reinterpret_cast<const unsigned char*>(&m) + 8, 8);
    return (a & b) == ~std::uint64_t(0);
}

// Upper-cases the 16 bytes cur into o when each is ASCII other than NUL or a byte of a
// character U+0400..U+047F; prev and next are the same bytes one earlier and one later.
// False, with nothing written, for any other byte: a text whose blocks all pass has no NUL.
// Whatever precedes cur must have been well-formed.
// The compares are signed (one instruction each where unsigned ones take three); where a
// byte is known to be a continuation byte, 0x80..0xBF, signed order is its order.
inline bool upper16(Bytes16 cur, Bytes16 prev, Bytes16 next, unsigned char* o)
{
    const Signed16 c = (Signed16)cur, n = (Signed16)next;
    const Signed16 lead = (Signed16)(cur & 0xFE) == (signed char)0xD0;
    const Signed16 afterLead = (Signed16)(prev & 0xFE) == (signed char)0xD0;
    const Signed16 continuation = (Signed16)(cur & 0xC0) == (signed char)0x80;
    const Signed16 beforeContinuation = (Signed16)(next & 0xC0) == (signed char)0x80;
    const Signed16 ascii = c > 0;
    if (!allSet((Bytes16)(ascii | (lead & beforeContinuation) | (continuation & afterLead))))
        return false;
    // a..z: shifted by 31 they are the only bytes from -128 to -103.
    const Signed16 latin = (Signed16)(cur + 31) < -102;
    // а..п: D0 B0..BF -> D0 90..9F; р..я: D1 80..8F -> D0 A0..AF; ё: D1 91 -> D0 81.
    const Signed16 prevD1 = (Signed16)prev == (signed char)0xD1;
    const Signed16 firstHalf = ((Signed16)prev == (signed char)0xD0) & (c > (signed char)0xAF);
    const Signed16 secondHalf = prevD1 & (c < (signed char)0x90);
    const Signed16 io = prevD1 & (c == (signed char)0x91);
    const Signed16 leadToD0 = (c == (signed char)0xD1) & ((n < (signed char)0x90) | (n == (signed char)0x91));
    const Bytes16 out = cur - (Bytes16)((latin | firstHalf) & 0x20) + (Bytes16)(secondHalf & 0x20)
        - (Bytes16)(io & 0x10) - (Bytes16)(leadToD0 & 0x01);
    std::memcpy(o, &out, sizeof out);
    return true;
}

// Each byte moved one place later (the first becomes 0) or one place earlier (the last
// becomes 0): the neighbours of a block's first and last bytes where the text has none.
inline Bytes16 shiftedLater(Bytes16 v)
{
    const Bytes16 zero = {};
    return __builtin_shufflevector(zero, v, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30);
}
inline Bytes16 shiftedEarlier(Bytes16 v)
{
    const Bytes16 zero = {};
    return __builtin_shufflevector(v, zero, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
}

// The whole text in blocks that may overlap; a zero byte (ASCII, and no continuation) stands
// for what lies before and after the text, a space fills a short block. False where a block
// holds any other character.
inline bool upperBlocks(const unsigned char* p, const unsigned char* end, unsigned char* o)
{
    const auto length = end - p;
    if (length <= 16) {
        unsigned char padded[16];
        std::memset(padded, ' ', sizeof padded);
        std::memcpy(padded, p, size_t(length));
        const Bytes16 cur = load16(padded);
        unsigned char block[16];
        if (!upper16(cur, shiftedLater(cur), shiftedEarlier(cur), block))
            return false;
        std::memcpy(o, block, size_t(length));
        return true;
    }
    const Bytes16 first = load16(p);
    if (!upper16(first, shiftedLater(first), load16(p + 1), o))
        return false;
    // A block may start inside a character: its bytes before were checked with the block
    // before, and each byte's new value depends only on its neighbours.
    const unsigned char* const last = end - 16;
    for (const unsigned char* q = p + 16; q < last; q += 16)
        if (!upper16(load16(q), load16(q - 1), load16(q + 1), o + (q - p)))
            return false;
    const Bytes16 tail = load16(last);
    return upper16(tail, load16(last - 1), shiftedEarlier(tail), o + (last - p));
}
#endif

}

bool upperUtf8(const char* text, int length, char* out, bool* holdsNul)
{
    auto p = reinterpret_cast<const unsigned char*>(text);
    const auto end = p + length;
    if (utf8::startsWithByteOrderMark(p, end))
        return false;
    auto* o = reinterpret_cast<unsigned char*>(out);
#ifdef VT_JET_BLOCKS
    if (upperBlocks(p, end, o)) {
        if (holdsNul)
            *holdsNul = false;
        return true;
    }
#endif
    if (holdsNul)
        *holdsNul = std::memchr(p, 0, size_t(length)) != nullptr;
    while (p < end)
        if (!utf8::upperOne(p, end, o))
            return false;
    return true;
}

}
