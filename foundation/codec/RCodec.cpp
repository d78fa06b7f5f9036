/*
 * Turns bytes into printable symbols and back, and separately scrambles bytes so that the same
 * input gives varying output. The symbol code packs three bytes and a 4-bit tag into four symbols
 * of a 128-character alphabet; a checksum of the input seeds its filler, so equal inputs encode
 * equally. The text variants pass through Windows-1251 on both sides.
 */
#include "RCodec.h"

#include "RRandom.h"
#include "platform/text/Cp1251.h"

#include <array>

// Works from the highest bit down, starting at 0 and inverting at the end. lastIndex is inclusive
// and cut to the array; with no bytes to read the result is 0xFFFF.
quint16 Crc16(const TByteValues& bytes, int lastIndex)
{
    const int last = qMin(lastIndex, int(bytes.size()) - 1);
    quint16 crc = 0;
    for (int i = 0; i <= last; ++i) {
        crc ^= quint16(quint8(bytes[i])) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x3D65) : quint16(crc << 1);
    }
    return crc ^ 0xFFFF;
}

// A symbol's position is its 7-bit value, so the order is part of the format: 62 + 64 + 2 = 128.
const QByteArray& Text128Alphabet()
{
    // Digits, Latin, Cyrillic А-Я and а-я (Windows-1251 0xC0-0xFF), "+" and "=".
    static const QByteArray alphabet = [] {
        QByteArray a("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        for (int b = 0xC0; b <= 0xFF; ++b)
            a.append(char(b));
        a.append("+=");
        return a;
    }();
    return alphabet;
}

namespace {

// The codec's own sequence: a 32-bit linear congruential generator, seeded per input.
class CodecRandom {
public:
    explicit CodecRandom(quint32 seed) : m_seed(seed) { }
    // Scales the 32-bit state to 0..n-1 by its high bits. From seed 1 the state becomes 134775814,
    // and next(128) gives 4.
    quint32 next(quint32 n)
    {
        m_seed = m_seed * 134775813u + 1u;
        return quint32((quint64(m_seed) * n) >> 32);
    }

private:
    quint32 m_seed;
};

std::array<int, 256> symbolIndexes()
{
    std::array<int, 256> index;
    index.fill(0); // characters outside the alphabet count as 0
    const QByteArray& a = Text128Alphabet();
    for (int k = 0; k < a.size(); ++k)
        index[quint8(a[k])] = k;
    return index;
}

} // namespace

// "ABC" becomes 0x4142430 with tag 0, cut from the low end into 48, 72, 80 and 32: "mКТW".
QByteArray EncodeBytes128(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    const QByteArray& alphabet = Text128Alphabet();
    CodecRandom random(Crc16(bytes, int(bytes.size()) - 1));
    const int tail = int(bytes.size() % 3);
    QByteArray padded = bytes;
    if (tail != 0)
        for (int i = 0; i < 3 - tail; ++i)
            padded.append(alphabet[int(random.next(128))]);

    QByteArray out;
    out.reserve(padded.size() / 3 * 4);
    // The first tag holds the length modulo 3; later ones are filler that decoding ignores.
    quint32 tag = quint32(tail);
    for (qsizetype g = 0; g < padded.size(); g += 3) {
        const quint32 v = ((quint32(quint8(padded[g])) << 16) | (quint32(quint8(padded[g + 1])) << 8)
                              | quint32(quint8(padded[g + 2])))
                << 4
            | tag;
        for (int piece = 0; piece < 4; ++piece)
            out.append(alphabet[int((v >> (7 * piece)) & 127)]);
        tag = random.next(16);
    }
    return out;
}

QByteArray DecodeBytes128(const QByteArray& symbols)
{
    static const std::array<int, 256> index = symbolIndexes();
    QByteArray out;
    const qsizetype groups = symbols.size() / 4;
    quint32 tail = 0;
    for (qsizetype g = 0; g < groups; ++g) {
        quint32 v = 0;
        for (int piece = 0; piece < 4; ++piece)
            v |= quint32(index[quint8(symbols[g * 4 + piece])]) << (7 * piece);
        // Read before the test below, because a single group is both first and last.
        if (g == 0)
            tail = v & 15;
        // Leftover symbols short of a group are dropped, and then no group counts as last.
        const bool lastOfInput = g * 4 + 4 == symbols.size();
        if (lastOfInput && tail != 0) {
            out.append(char((v >> 20) & 255));
            if (tail > 1)
                out.append(char((v >> 12) & 255));
        } else {
            out.append(char((v >> 20) & 255));
            out.append(char((v >> 12) & 255));
            out.append(char((v >> 4) & 255));
        }
    }
    return out;
}

QString EncodeText128(const QString& text) { return vt::fromCp1251(EncodeBytes128(vt::toCp1251(text))); }

QString DecodeText128(const QString& text) { return vt::fromCp1251(DecodeBytes128(vt::toCp1251(text))); }

QByteArray ScrambleBytes(const QByteArray& bytes)
{
    QByteArray d;
    d.reserve(bytes.size() + 1);
    d.append(char(RandomInt(256)));
    d.append(bytes);
    // Taken after the leading byte is added, so it equals the size UnscrambleBytes() sees.
    const quint8 length = quint8(d.size() % 256);
    quint8 p1 = length, p2 = length;
    for (qsizetype i = 0; i < d.size(); ++i) {
        const quint8 out = quint8(d[i]) ^ quint8((p1 * p2) % 256);
        d[i] = char(out);
        // Chains on output bytes, which the reverse also has. "A" after a random 5 gives 01 43.
        p2 = p1;
        p1 = out;
    }
    return d;
}

QByteArray UnscrambleBytes(const QByteArray& bytes)
{
    QByteArray out;
    out.reserve(qMax<qsizetype>(0, bytes.size() - 1));
    const quint8 length = quint8(bytes.size() % 256);
    quint8 p1 = length, p2 = length;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const quint8 in = quint8(bytes[i]);
        // The random first byte is not returned but still feeds the chain.
        if (i > 0)
            out.append(char(in ^ quint8((p1 * p2) % 256)));
        p2 = p1;
        p1 = in;
    }
    return out;
}

QString ScrambleText(const QString& text) { return vt::fromCp1251(ScrambleBytes(vt::toCp1251(text))); }

QString UnscrambleText(const QString& text) { return vt::fromCp1251(UnscrambleBytes(vt::toCp1251(text))); }
