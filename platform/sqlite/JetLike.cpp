/*
 * Tests text against SQL-style LIKE patterns without regard to case, for both QString and raw
 * UTF-8 input. The constructor upper-cases the pattern, splits it into tokens and, where they are
 * a plain run of literals between optional %s, also keeps that run as UTF-8 bytes with a shape.
 * UTF-8 text then goes either to a byte comparison chosen by the shape or to the general token
 * walk, which reads its units through a small adapter shared in form with the QString path. The
 * UTF-8 routes answer 1 for a match, 0 for none and -1 for bytes they cannot judge, so a caller
 * must not treat the result as a plain bool.
 */
#include "platform/sqlite/JetText.h"

#include "platform/sqlite/JetUtf8.h"
#include "platform/text/Cp1251.h"

#include <QVarLengthArray>

#include <cstring>
#include <string.h>

namespace vt::jet {

namespace {

constexpr char16_t kCapitalIo = 0x0401; // Ё
constexpr char16_t kCapitalIe = 0x0415; // Е

// Position of an (upper-case) character in the alphabet order that ranges follow: Ё between Е and Ж.
int rank(char16_t c)
{
    // Doubling every code leaves an odd number free after each letter: Е is 2090, Ё takes 2091 and
    // Ж is 2092, so a range А-Ж includes Ё although its code lies before А.
    if (c == kCapitalIo)
        return 2 * int(kCapitalIe) + 1;
    return 2 * int(c);
}

// vt::upCase1251 of one unit, inline for the per-row decoding (the tests hold them equal).
inline char16_t up(char16_t c)
{
    if ((c >= u'a' && c <= u'z') || (c >= 0x0430 && c <= 0x044F))
        return char16_t(c - 32);
    return c == 0x0451 ? kCapitalIo : c;
}

// The text as the upper-cased UTF-16 units a QString of it holds, decoded only as far as the
// match looks: a prefix pattern decides on the first characters.
class Utf8Units {
public:
    // Keeps pointers into the caller's bytes, which must stay valid while units are read. A
    // leading byte order mark counts as a failure from the start, so has() is false even for unit
    // 0.
    Utf8Units(const char* text, int length)
        : m_p(reinterpret_cast<const unsigned char*>(text)), m_end(m_p + length)
    {
        m_failed = utf8::startsWithByteOrderMark(m_p, m_end);
    }
    // True when unit i exists; false at the end or (failed()) at bytes Qt would not keep.
    bool has(qsizetype i)
    {
        // A loop, since one decoding step may add one unit, two for a surrogate pair, or none when
        // it fails.
        while (i >= m_units.size()) {
            if (m_failed || m_p >= m_end)
                return false;
            decodeNext();
        }
        return true;
    }
    // Reads what has() has already decoded; call has(i) first.
    char16_t operator[](qsizetype i) const { return m_units[i]; }
    bool failed() const { return m_failed; }

private:
    void decodeNext()
    {
        const unsigned char c = *m_p;
        if (c < 0x80) {
            m_units.append(up(c));
            ++m_p;
            return;
        }
        // Two-byte Cyrillic is decoded here without the general decoder. The index counts from
        // U+0400: я, bytes D1 8F, gives 1 << 6 | 0x0F = 0x4F.
        if (utf8::isCyrillicLead(c) && m_end - m_p >= 2 && utf8::isContinuation(m_p[1])) {
            m_units.append(char16_t(utf8::cyrillicUpper(((c & 1) << 6) | (m_p[1] & 0x3F))));
            m_p += 2;
            return;
        }
        const int cp = utf8::decodeStrict(m_p, m_end);
        if (cp < 0) {
            m_failed = true;
        } else if (cp < 0x10000) {
            m_units.append(up(char16_t(cp)));
        } else {
            // Above U+FFFF a character becomes two units, as in a QString, so it takes two _ to
            // match it. U+1F600 becomes D83D DE00.
            m_units.append(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
            m_units.append(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        }
    }

    const unsigned char* m_p;
    const unsigned char* m_end;
    bool m_failed = false;
    QVarLengthArray<char16_t, 128> m_units;
};

// Units of a QString already upper-cased.
class StringUnits {
public:
    explicit StringUnits(const QString& text) : m_text(text) { }
    bool has(qsizetype i) const { return i < m_text.size(); }
    char16_t operator[](qsizetype i) const { return m_text[i].unicode(); }
    bool failed() const { return false; }

private:
    // A reference, not a copy: the string must outlive this object.
    const QString& m_text;
};

} // namespace

// Expects c already upper-cased, as the tokens are. Range ends are inclusive, and a range written
// backwards holds nothing. Any answers false because matchUnits handles % before asking.
bool LikePattern::Token::matches(char16_t c) const
{
    switch (kind) {
    case One:
        return true;
    case Literal:
        return ch == c;
    case Class: {
        bool in = members.contains(QChar(c));
        for (const auto& r : ranges)
            in = in || (rank(r.first.unicode()) <= rank(c) && rank(c) <= rank(r.second.unicode()));
        return in != negated;
    }
    case Any:
        return false;
    }
    return false;
}

LikePattern::LikePattern(const QString& text, QChar escapeChar)
{
    const QString pattern = vt::upperCase1251(text);
    // The pattern is already upper-cased, so a letter used as escape has to be too, or it would
    // never be found. A null escape means there is none.
    const QChar escape = escapeChar.isNull() ? escapeChar : vt::upCase1251(escapeChar);
    const auto literal = [](QChar c) {
        Token t;
        t.ch = c.unicode();
        return t;
    };
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        // Tested first, so the escape wins over the wildcards. As the last character of the
        // pattern it escapes nothing and is read like any other.
        if (!escape.isNull() && c == escape && i + 1 < pattern.size()) {
            m_tokens.append(literal(pattern[++i]));
        } else if (c == u'%') {
            // Neighbouring %s collapse into one; the shape choice below and the early exit in
            // matchUnits count on a final % standing alone.
            if (m_tokens.isEmpty() || m_tokens.last().kind != Token::Any) {
                Token t;
                t.kind = Token::Any;
                m_tokens.append(t);
            }
        } else if (c == u'_') {
            Token t;
            t.kind = Token::One;
            // The search starts at i + 2 so that a class has at least one member: "[]]" is a class
            // holding "]", while "[]" and an unclosed "[" are literals.
            m_tokens.append(t);
        } else if (c == u'[' && pattern.indexOf(u']', i + 2) > i) {
            // The first character after "[" (or "[!") is a member even when it is "]".
            Token t;
            t.kind = Token::Class;
            qsizetype j = i + 1;
            // Negates only if a member follows before the closing bracket: "[!]" is the class
            // holding "!" itself.
            if (pattern[j] == u'!' && j + 1 < pattern.size() && pattern.indexOf(u']', j + 2) > j) {
                t.negated = true;
                ++j;
            }
            const qsizetype close = pattern.indexOf(u']', j + 1);
            for (qsizetype k = j; k < close; ++k) {
                // A range needs a character on both sides of the dash within the brackets:
                // "[A-CX]" gives the range A to C and the member X, "[A-]" the members A and "-".
                if (k + 2 < close && pattern[k + 1] == u'-') {
                    t.ranges.append({pattern[k], pattern[k + 2]});
                    k += 2;
                } else {
                    t.members.append(pattern[k]);
                }
            }
            m_tokens.append(t);
            i = close;
        } else {
            m_tokens.append(literal(c));
        }
    }

    // A run of literals between optional %s, as the quick filter writes: decided on bytes.
    const qsizetype n = m_tokens.size();
    // A lone % becomes a prefix of no bytes, which matchLiteral accepts before looking at the
    // text, malformed or not.
    if (n == 1 && m_tokens[0].kind == Token::Any) {
        m_shape = Shape::Prefix;
        return;
    }
    const bool anyFirst = n > 0 && m_tokens[0].kind == Token::Any;
    const bool anyLast = n > 1 && m_tokens[n - 1].kind == Token::Any;
    QString run;
    for (qsizetype i = anyFirst ? 1 : 0; i < n - (anyLast ? 1 : 0); ++i) {
        if (m_tokens[i].kind != Token::Literal)
            return;
        run += QChar(m_tokens[i].ch);
    }
    m_literal = run.toUtf8();
    if (QString::fromUtf8(m_literal) != run) // a lone surrogate has no UTF-8 form
        return;
    // "AB%" is Prefix, "%AB" Suffix, "%AB%" Inside and "AB" Whole. An empty pattern is Whole with
    // no bytes and matches just the empty text.
    m_shape = anyFirst ? (anyLast ? Shape::Inside : Shape::Suffix) : (anyLast ? Shape::Prefix : Shape::Whole);
}

template <class Units>
int LikePattern::matchUnits(Units& t) const
{
    // Greedy match with back-tracking to the last %, enough for single-character tokens.
    const Token* p = m_tokens.constData();
    const qsizetype n = m_tokens.size();
    qsizetype ti = 0, pi = 0, starP = -1, starT = 0;
    while (t.has(ti)) {
        if (pi < n && p[pi].kind == Token::Any) {
            // A last % takes whatever follows, malformed bytes included.
            if (pi + 1 == n)
                return 1;
            starP = pi++;
            starT = ti;
        } else if (pi < n && p[pi].matches(t[ti])) {
            ++pi;
            ++ti;
        } else if (starP >= 0) {
            // The last % swallows one more unit and the tokens after it are tried again. With
            // "%AB" on "AAB", B fails against the second A, so A is retried from unit 1 and the
            // match succeeds.
            pi = starP + 1;
            ti = ++starT;
        } else {
            return 0;
        }
    }
    // has() is also false at malformed bytes, so this must come before the end of the text is
    // taken as reached. A mismatch found earlier has already answered 0.
    if (t.failed())
        return -1;
    while (pi < n && p[pi].kind == Token::Any)
        ++pi;
    return pi == n ? 1 : 0;
}

bool LikePattern::matches(const QString& text) const
{
    // Needs a name of its own, since units refers to it during the match.
    const QString upper = vt::upperCase1251(text);
    StringUnits units(upper);
    return matchUnits(units) == 1;
}

int LikePattern::matchesUtf8(const char* text, int length) const
{
    return m_shape == Shape::Tokens ? matchesUtf8Plain(text, length) : matchLiteral(text, length);
}

int LikePattern::matchesUtf8Plain(const char* text, int length) const
{
    Utf8Units units(text, length);
    return matchUnits(units);
}

int LikePattern::matchLiteral(const char* text, int length) const
{
    const auto* literal = reinterpret_cast<const unsigned char*>(m_literal.constData());
    const qsizetype k = m_literal.size();
    if (m_shape == Shape::Prefix && k == 0)
        return 1;
    if (m_shape == Shape::Suffix || m_shape == Shape::Inside)
        return matchInside(text, length);
    auto p = reinterpret_cast<const unsigned char*>(text);
    const auto end = p + length;
    if (utf8::startsWithByteOrderMark(p, end))
        return -1;
    // Only as far as the literal reaches, as the token match stops at a difference.
    qsizetype j = 0;
    while (j < k) {
        if (p >= end)
            return 0;
        const unsigned c = *p;
        if (c < 0x80) {
            // Unsigned wrap-around makes one compare enough for a..z: "q" is 0x71, 0x10 past "a",
            // so 32 is taken off and 0x51, "Q", remains; bytes below "a" wrap to huge values and
            // stay as they are.
            if ((unsigned char)(c - ((c - 'a' < 26u) << 5)) != literal[j])
                return 0;
            ++p;
            ++j;
            continue;
        }
        if (utf8::isCyrillicLead((unsigned char)c) && end - p >= 2 && utf8::isContinuation(p[1])) {
            const unsigned pair = utf8::cyrillicUpperPair((unsigned char)c, p[1]);
            // The length check comes first so that the literal is not read past its end.
            if (k - j < 2 || literal[j] != (pair >> 8) || literal[j + 1] != (pair & 0xFF))
                return 0;
            p += 2;
            j += 2;
            continue;
        }
        unsigned char one[4];
        unsigned char* o = one;
        const int n = utf8::upperOne(p, end, o);
        if (n == 0)
            return -1;
        if (k - j < n || std::memcmp(one, literal + j, size_t(n)) != 0)
            return 0;
        j += n;
    }
    // A prefix leaves the rest of the text unread, so malformed bytes there do not matter; Whole
    // needs the text to end with the literal.
    return m_shape == Shape::Prefix || p == end ? 1 : 0;
}

int LikePattern::matchInside(const char* text, int length) const
{
    const auto* literal = m_literal.constData();
    const qsizetype k = m_literal.size();
    QVarLengthArray<char, 256> upper(length);
    // Converts the whole text before searching, so bytes that cannot be converted give -1 even
    // when they lie after a match.
    if (!upperUtf8(text, length, upper.data()))
        return -1;
    // Comparing raw bytes cannot match from the middle of a character: the literal is well-formed
    // UTF-8, so it never begins with a continuation byte.
    if (m_shape == Shape::Suffix)
        return length >= k && std::memcmp(upper.data() + length - k, literal, size_t(k)) == 0 ? 1 : 0;
    return k == 0 || ::memmem(upper.data(), size_t(length), literal, size_t(k)) ? 1 : 0;
}

bool like(const QString& text, const QString& pattern, QChar escape)
{
    // Parses the pattern on every call; for many texts, build one LikePattern and reuse it.
    return LikePattern(pattern, escape).matches(text);
}

}
