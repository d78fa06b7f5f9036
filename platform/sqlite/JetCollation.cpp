#include "platform/sqlite/JetText.h"

#include "platform/sqlite/JetUtf8.h"
#include "platform/text/Cp1251.h"

#include <QVarLengthArray>

#include <array>

namespace vt::jet {

namespace {

constexpr char32_t kCapitalIo = 0x0401; // Ё
constexpr char32_t kCapitalIe = 0x0415; // Е

// Decodes one UTF-8 sequence; malformed bytes count as themselves.
char32_t nextCodePoint(const unsigned char*& p, const unsigned char* end)
{
    const unsigned char c = *p++;
    if (c < 0x80)
        return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t cp = extra == 3 ? (c & 0x07) : extra == 2 ? (c & 0x0F) : (c & 0x1F);
    if (extra == 0 || end - p < extra)
        return c;
    for (int i = 0; i < extra; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return c;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    p += extra;
    return cp;
}

char32_t upper(char32_t cp)
{
    if (cp > 0xFFFF)
        return cp;
    return vt::upCase1251(QChar(char16_t(cp))).unicode();
}

struct Weights {
    char32_t primary;
    bool isIo;
};

Weights weigh(char32_t cp)
{
    const char32_t u = upper(cp);
    if (u == kCapitalIo)
        return {kCapitalIe, true};
    return {u, false};
}

// Primary weights of the one- and two-byte characters (below U+0800), the Russian and
// Latin letters among them, made once from weigh() itself.
constexpr int kTableSize = 0x800;

const std::array<char16_t, kTableSize>& primaryTable()
{
    static const std::array<char16_t, kTableSize> table = [] {
        std::array<char16_t, kTableSize> t{};
        for (int cp = 0; cp < kTableSize; ++cp)
            t[size_t(cp)] = char16_t(weigh(char32_t(cp)).primary);
        return t;
    }();
    return table;
}

// The next character's weights: one- and two-byte sequences from the table, others decoded
// as nextCodePoint does.
inline Weights nextWeights(const unsigned char*& p, const unsigned char* end, const char16_t* table)
{
    const unsigned char c = *p;
    if (c < 0x80) {
        ++p;
        return {table[c], false};
    }
    if ((c & 0xE0) == 0xC0 && end - p >= 2 && utf8::isContinuation(p[1])) {
        const int cp = ((c & 0x1F) << 6) | (p[1] & 0x3F);
        p += 2;
        return {table[cp], cp == 0x0401 || cp == 0x0451};
    }
    return weigh(nextCodePoint(p, end));
}

} // namespace

int compareUtf8Plain(const char* a, int lengthA, const char* b, int lengthB)
{
    auto pa = reinterpret_cast<const unsigned char*>(a);
    auto pb = reinterpret_cast<const unsigned char*>(b);
    const auto endA = pa + lengthA;
    const auto endB = pb + lengthB;
    int secondary = 0;
    while (pa < endA && pb < endB) {
        const Weights wa = weigh(nextCodePoint(pa, endA));
        const Weights wb = weigh(nextCodePoint(pb, endB));
        if (wa.primary != wb.primary)
            return wa.primary < wb.primary ? -1 : 1;
        if (secondary == 0 && wa.isIo != wb.isIo)
            secondary = wa.isIo ? 1 : -1;
    }
    if (pa < endA)
        return 1;
    if (pb < endB)
        return -1;
    return secondary;
}

int compareUtf8(const char* a, int lengthA, const char* b, int lengthB)
{
    auto pa = reinterpret_cast<const unsigned char*>(a);
    auto pb = reinterpret_cast<const unsigned char*>(b);
    // Equal bytes weigh equally: skip the common start (sorted neighbours share much of it),
    // back to where a character begins in both. A byte that is no continuation byte always
    // begins a character, since decoding only ever takes continuation bytes after a lead.
    const int common = lengthA < lengthB ? lengthA : lengthB;
    int i = 0;
    while (i < common && pa[i] == pb[i])
        ++i;
    if (i == lengthA && i == lengthB)
        return 0;
    while (i > 0 && ((i < lengthA && utf8::isContinuation(pa[i])) || (i < lengthB && utf8::isContinuation(pb[i]))))
        --i;
    const auto endA = pa + lengthA;
    const auto endB = pb + lengthB;
    pa += i;
    pb += i;
    const char16_t* table = primaryTable().data();
    int secondary = 0;
    while (pa < endA && pb < endB) {
        const unsigned char ca = *pa;
        const unsigned char cb = *pb;
        if ((ca | cb) < 0x80) {
            if (ca != cb && table[ca] != table[cb])
                return table[ca] < table[cb] ? -1 : 1;
            ++pa;
            ++pb;
            continue;
        }
        const Weights wa = nextWeights(pa, endA, table);
        const Weights wb = nextWeights(pb, endB, table);
        if (wa.primary != wb.primary)
            return wa.primary < wb.primary ? -1 : 1;
        if (secondary == 0 && wa.isIo != wb.isIo)
            secondary = wa.isIo ? 1 : -1;
    }
    if (pa < endA)
        return 1;
    if (pb < endB)
        return -1;
    return secondary;
}

QByteArray collationKey(QStringView text)
{
    // Each character's primary weight + 1 in three bytes (weights reach U+10FFFF), then three zero
    // bytes that end the primaries before any longer text's next weight, then one byte per
    // character, 1 for Ё: equal primaries are told apart by the first Ё/Е difference. Trailing
    // zeros of that part are left off, which keeps the order (the shorter part is all zeros past
    // its end).
    const char16_t* table = primaryTable().data();
    // Written through a pointer: a character at most three bytes, then the end mark.
    QByteArray key(text.size() * 3 + 3, Qt::Uninitialized);
    char* out = key.data();
    QVarLengthArray<qsizetype, 8> io; // positions of Ё
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++n) {
        char32_t cp = text[i].unicode();
        if (QChar::isHighSurrogate(cp) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            cp = QChar::surrogateToUcs4(char16_t(cp), text[++i].unicode());
        const Weights w = cp < kTableSize ? Weights{table[cp], cp == 0x0401 || cp == 0x0451} : weigh(cp);
        const char32_t v = w.primary + 1;
        *out++ = char(v >> 16);
        *out++ = char(v >> 8);
        *out++ = char(v);
        if (w.isIo)
            io.append(n);
    }
    *out++ = 0;
    *out++ = 0;
    *out++ = 0;
    key.truncate(out - key.constData());
    if (!io.isEmpty()) {
        const qsizetype start = key.size();
        key.append(io.last() + 1, '\0');
        for (qsizetype at : io)
            key[start + at] = '\1';
    }
    return key;
}

int compareText(const QString& a, const QString& b)
{
    const QByteArray ua = a.toUtf8();
    const QByteArray ub = b.toUtf8();
    return compareUtf8(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()));
}

}
