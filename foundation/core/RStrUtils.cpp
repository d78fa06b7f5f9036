/*
 * Splits, pads, compares, replaces and transliterates texts, with letter case taken from the
 * Windows-1251 tables. Comparison without case is the base of the list lookups, and both replace
 * functions share one loop that differs only in whether it searches capitalised copies. Character
 * positions passed in by callers count from 1, while the indexes inside and the result of the list
 * search count from 0. The functions keep no state and return new values.
 */
#include "RStrUtils.h"

#include "platform/text/Cp1251.h"

#include <charconv>

// Separators next to each other or at the ends yield no empty pieces: "a,,b," split at commas
// gives "a" and "b".
TStrValues SplitByChars(const QString& text, const TCharSet& separators)
{
    TStrValues out;
    QString piece;
    for (QChar c : text) {
        if (separators.contains(c)) {
            if (!piece.isEmpty())
                out << piece;
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.isEmpty())
        out << piece;
    return out;
}

QString IntToStrPad(qint64 number, int width, QChar pad)
{
    // Written into one text: a run pads a number for every row it reads.
    char digits[24];
    // The longest qint64 takes 20 characters with its sign, so the buffer suffices; no terminator
    // is written, and the size comes from the end pointer.
    const int size = int(std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
    if (size >= width)
        return QString::fromLatin1(digits, size);
    QString text(width, pad);
    // The number is right-aligned: 42 at width 5 with '0' starts at offset 3 and gives "00042".
    QChar* out = text.data() + (width - size);
    for (int i = 0; i < size; ++i)
        out[i] = QLatin1Char(digits[i]);
    return text;
}

QString PadString(const QString& text, int length, QChar pad)
{
    const int target = qAbs(length);
    if (text.size() >= target)
        return text;
    const QString fill(target - text.size(), pad);
    // The sign chooses the side: length 5 turns "ab" into three pad characters and "ab", length -5
    // puts them behind. A longer text is never cut.
    return length > 0 ? fill + text : text + fill;
}

QChar UpCase1251(QChar c) { return vt::upCase1251(c); }

QString UpperCase1251(const QString& text) { return vt::upperCase1251(text); }

QString LowerCase1251(const QString& text) { return vt::lowerCase1251(text); }

bool SameText1251(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    // Names are mostly asked for as they are written: the case is mapped only where they differ.
    const QChar* p = a.constData();
    const QChar* q = b.constData();
    for (qsizetype i = 0; i < a.size(); ++i)
        if (p[i] != q[i] && vt::upCase1251(p[i]) != vt::upCase1251(q[i]))
            return false;
    return true;
}

// Blank means codes up to 32, so tabs and line breaks count, but a no-break space (160) does not.
// An empty text is blank.
bool IsBlank(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > 32)
            return false;
    return true;
}

// Cutting as much as the text holds, or more, leaves an empty text; zero or a negative n changes
// nothing.
QString CutRight(const QString& text, int n) { return n <= 0 ? text : text.left(qMax<qsizetype>(0, text.size() - n)); }

QString CutLeft(const QString& text, int n) { return n <= 0 ? text : text.mid(qMin<qsizetype>(n, text.size())); }

int IndexOfText(const QString& text, const TStrValues& values)
{
    for (int i = 0; i < values.size(); ++i)
        if (SameText1251(text, values[i]))
            return i;
    return -1;
}

bool ContainsText(const QString& text, const TStrValues& values) { return IndexOfText(text, values) >= 0; }

namespace {
// The search goes on after each inserted text, so new text is never searched again.
QString replaceFrom(const QString& text, const QString& oldText, const QString& newText, int start, bool ignoreCase)
{
    // An empty search text would match at every position and the loop would never end.
    if (oldText.isEmpty())
        return text;
    QString result = text;
    // Matches are sought in the capitalised copy but replaced in the result with the caller's
    // spelling. Both texts get each change, because a position found in one is used in the other;
    // the case mapping must therefore keep the length.
    QString haystack = ignoreCase ? UpperCase1251(text) : text;
    const QString needle = ignoreCase ? UpperCase1251(oldText) : oldText;
    const QString inserted = ignoreCase ? UpperCase1251(newText) : newText;
    // A start below 1 counts as 1. ReplaceString("aaa", "a", "aa", 2) begins at index 1, changes
    // the two last letters and gives "aaaaa".
    qsizetype pos = qMax(start, 1) - 1;
    while ((pos = haystack.indexOf(needle, pos)) >= 0) {
        result.replace(pos, oldText.size(), newText);
        haystack.replace(pos, needle.size(), inserted);
        pos += newText.size();
    }
    return result;
}

struct TranslitPair {
    char16_t capital;
    const char* upper;
    const char* lower;
};

// Capital letter, its Latin form in capitals and in small letters.
constexpr TranslitPair kTranslit[] = {
    {u'А', "A", "a"},
    {u'Б', "B", "b"},
    {u'В', "V", "v"},
    {u'Г', "G", "g"},
    {u'Д', "D", "d"},
    {u'Е', "E", "e"},
    {u'Ё', "E", "e"},
    {u'Ж', "ZH", "zh"},
    {u'З', "Z", "z"},
    {u'И', "I", "i"},
    {u'Й', "I'", "i'"},
    {u'К', "K", "k"},
    {u'Л', "L", "l"},
    {u'М', "M", "m"},
    {u'Н', "N", "n"},
    {u'О', "O", "o"},
    {u'П', "P", "p"},
    {u'Р', "R", "r"},
    {u'С', "S", "s"},
    {u'Т', "T", "t"},
    {u'У', "U", "u"},
    {u'Ф', "F", "f"},
    {u'Х', "H", "h"},
    {u'Ц', "TS", "ts"},
    {u'Ч', "CH", "ch"},
    {u'Ш', "SH", "sh"},
    {u'Щ', "SCH", "sch"},
    {u'Ъ', "'", "'"},
    {u'Ы', "Y", "y"},
    {u'Ь', "'", "'"},
    {u'Э', "E", "e"},
    {u'Ю', "YU", "yu"},
    {u'Я', "YA", "ya"},
};
} // namespace

QString ReplaceText(const QString& text, const QString& oldText, const QString& newText, int start)
{
    return replaceFrom(text, oldText, newText, start, true);
}

QString ReplaceString(const QString& text, const QString& oldText, const QString& newText, int start)
{
    return replaceFrom(text, oldText, newText, start, false);
}

QString Translit(const QString& text)
{
    QString out;
    out.reserve(text.size() * 2);
    for (QChar c : text) {
        const char16_t upper = vt::upCase1251(c).unicode();
        // Also true for digits and signs, which have no case; they find no pair in the table and
        // are copied unchanged.
        const bool isCapital = upper == c.unicode();
        const TranslitPair* hit = nullptr;
        for (const TranslitPair& p : kTranslit)
            if (p.capital == upper)
                hit = &p;
        // A small letter is accepted only if lowering the capital gives it back. Each letter
        // follows its own case, so "Жук" becomes "ZHuk".
        if (hit && (isCapital || vt::lowCase1251(QChar(upper)) == c))
            out += QLatin1String(isCapital ? hit->upper : hit->lower);
        else
            out += c;
    }
    return out;
}

bool IsDoubledChar(const QString& text, int position)
{
    // Compares the character at the position with the one after it: in "a,,b" position 2 is
    // doubled and position 3 is not. The last character has no successor and is never doubled.
    return position >= 1 && position + 1 <= text.size() && text[position - 1] == text[position];
}

bool IsSingleCharInSet(const QString& text, int position, const TCharSet& set)
{
    // The end of the text counts as a match, so a scan for a separator stops there without a
    // bounds check of its own.
    if (position > text.size())
        return true;
    if (position < 1)
        return false;
    return set.contains(text[position - 1]) && !IsDoubledChar(text, position);
}
