/*
 * Orders and pattern-matches Russian text without regard to case. Comparison decodes two UTF-8
 * strings in step and stops at the first primary difference; the QString form encodes its
 * arguments and goes the same way. LIKE works on UTF-16 units instead: it upper-cases text and
 * pattern, cuts the pattern into tokens, then walks both with one saved retry point.
 */
#include "platform/sqlite/JetText.h"

#include "platform/text/Cp1251.h"

#include <QVector>

namespace vt::jet {

namespace {

constexpr char32_t kCapitalIo = 0x0401; // Ё
constexpr char32_t kCapitalIe = 0x0415; // Е

// Decodes one UTF-8 sequence; malformed bytes count as themselves.
char32_t nextCodePoint(const unsigned char*& p, const unsigned char* end)
{
    // The caller must ensure p < end. On a malformed sequence p stays just past this byte, so the
    // bytes after it are decoded on their own.
    const unsigned char c = *p++;
    if (c < 0x80)
        return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t cp = extra == 3 ? (c & 0x07) : extra == 2 ? (c & 0x0F) : (c & 0x1F);
    // p is already past the lead byte, so this counts the continuation bytes left.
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
    // The cast below keeps 16 bits: without this check U+10415 would weigh as U+0415, Е.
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

} // namespace

int compareUtf8(const char* a, int lengthA, const char* b, int lengthB)
{
    auto pa = reinterpret_cast<const unsigned char*>(a);
    auto pb = reinterpret_cast<const unsigned char*>(b);
    const auto endA = pa + lengthA;
    const auto endB = pb + lengthB;
    // Keeps the first Ё/Е difference: ЕЁ against ЁЕ sets -1 at the first letter, and the second
    // cannot change it.
    int secondary = 0;
    while (pa < endA && pb < endB) {
        const Weights wa = weigh(nextCodePoint(pa, endA));
        const Weights wb = weigh(nextCodePoint(pb, endB));
        if (wa.primary != wb.primary)
            return wa.primary < wb.primary ? -1 : 1;
        if (secondary == 0 && wa.isIo != wb.isIo)
            secondary = wa.isIo ? 1 : -1;
    }
    // Length outranks the Ё/Е difference: Ё against Ел sets secondary to 1 yet returns -1, because
    // the second text has a letter left.
    if (pa < endA)
        return 1;
    if (pb < endB)
        return -1;
    return secondary;
}

int compareText(const QString& a, const QString& b)
{
    const QByteArray ua = a.toUtf8();
    const QByteArray ub = b.toUtf8();
    return compareUtf8(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()));
}

namespace {

// Position of an (upper-case) character in the alphabet order that ranges follow: Ё between Е and Ж.
int rank(QChar c)
{
    if (c.unicode() == kCapitalIo)
        return 2 * int(kCapitalIe) + 1;
    // Doubling leaves a free odd number for Ё: Е is 2090, Ё 2091, Ж 2092. So [А-Я] takes in Ё,
    // though its code lies below А.
    return 2 * int(c.unicode());
}

struct Token {
    enum Kind { Literal, One, Any, Class };

    Token(Kind k, QChar c = QChar()) : kind(k), ch(c) { }

    Kind kind;
    QChar ch;
    QString members; // class: single characters
    QVector<QPair<QChar, QChar>> ranges;
    bool negated = false;

    bool matches(QChar c) const
    {
        switch (kind) {
        case One:
            return true;
        case Literal:
            return ch == c;
        case Class: {
            bool in = members.contains(c);
            for (const auto& r : ranges)
                in = in || (rank(r.first) <= rank(c) && rank(c) <= rank(r.second));
            return in != negated;
        }
        case Any:
            return false;
        }
        return false;
    }
};

QVector<Token> tokenize(const QString& pattern, QChar escape)
{
    QVector<Token> tokens;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (!escape.isNull() && c == escape && i + 1 < pattern.size()) {
            tokens.append(Token{Token::Literal, pattern[++i]});
        } else if (c == u'%') {
            if (tokens.isEmpty() || tokens.last().kind != Token::Any)
                tokens.append(Token{Token::Any, QChar()});
        } else if (c == u'_') {
            tokens.append(Token{Token::One, QChar()});
        } else if (c == u'[' && pattern.indexOf(u']', i + 2) > i) {
            // The first character after "[" (or "[!") is a member even when it is "]".
            Token t{Token::Class, QChar()};
            qsizetype j = i + 1;
            // Negation needs a member between ! and ], so [!] is a class holding just the
            // exclamation mark.
            if (pattern[j] == u'!' && j + 1 < pattern.size() && pattern.indexOf(u']', j + 2) > j) {
                t.negated = true;
                ++j;
            }
            const qsizetype close = pattern.indexOf(u']', j + 1);
            for (qsizetype k = j; k < close; ++k) {
                // A hyphen without a character on both sides is a plain member: [A-] holds A and
                // the hyphen.
                if (k + 2 < close && pattern[k + 1] == u'-') {
                    t.ranges.append({pattern[k], pattern[k + 2]});
                    k += 2;
                } else {
                    t.members.append(pattern[k]);
                }
            }
            tokens.append(t);
            i = close;
        } else {
            tokens.append(Token{Token::Literal, c});
        }
    }
    return tokens;
}

} // namespace

bool like(const QString& text, const QString& pattern, QChar escape)
{
    const QString t = vt::upperCase1251(text);
    // The escape is upper-cased like the pattern, or a lower-case letter used as escape would
    // never be found in it.
    const QVector<Token> p = tokenize(vt::upperCase1251(pattern), escape.isNull() ? escape : vt::upCase1251(escape));
    // Greedy match with back-tracking to the last %, enough for single-character tokens.
    qsizetype ti = 0, pi = 0, starP = -1, starT = 0;
    while (ti < t.size()) {
        if (pi < p.size() && p[pi].kind == Token::Any) {
            starP = pi++;
            starT = ti;
        } else if (pi < p.size() && p[pi].matches(t[ti])) {
            ++pi;
            ++ti;
        } else if (starP >= 0) {
            // The last % swallows one more character and the rest is retried: ABAC against %AC
            // fails at B, restarts from index 1, then from 2, where AC fits.
            pi = starP + 1;
            ti = ++starT;
        } else {
            return false;
        }
    }
    // The text is used up, and a trailing % may match nothing, so an empty text fits %.
    while (pi < p.size() && p[pi].kind == Token::Any)
        ++pi;
    return pi == p.size();
}

} // namespace vt::jet
