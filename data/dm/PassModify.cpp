/*
 * Turns a template into a list of operations and runs them over an old password to get a new one.
 * The parser scans left to right with one index that each branch moves past what it has read; a
 * malformed piece yields no operation and no error. The second step keeps two strings, the result
 * so far and the unread rest of the old password. Order matters: replacing and removing act on the
 * result as it stands, so text added by later operations is not touched.
 */
#include "data/dm/PassModify.h"

#include "data/passgen/PassCharSets.h"
#include "data/passgen/PassGenerator.h"
#include "foundation/core/RStrUtils.h"

namespace {

constexpr int npos = -1;

// Zero means there is no usable count: the position is past the end, or the character is not 1 to
// 9. Callers may therefore pass an index beyond the template.
int digitAt(const QString& t, int i)
{
    if (i >= t.size())
        return 0;
    const QChar c = t[i];
    return c >= u'1' && c <= u'9' ? c.digitValue() : 0;
}

bool isClassLetter(QChar c) { return c == u'Z' || c == u'z' || c == u'Я' || c == u'я' || c == u'9' || c == u'#'; }

bool isRestLetter(QChar c) { return c == u'P' || c == u'p' || c == u'П' || c == u'п'; }

// The bracketed text from position i (just after the opening bracket) to the first closing
// bracket that is not doubled; a doubled one stands for itself, the end of the template closes.
// With split, a doubled ">" stands for ">" and splitAt gets the place of the last single ">".
QString bracketText(const QString& t, int& i, QChar close, int* splitAt = nullptr)
{
    QString text;
    if (splitAt)
        *splitAt = npos;
    while (i < t.size()) {
        const QChar c = t[i];
        // Pairs are taken from the left: with ")" as the closing bracket, "a))b)" gives "a)b", and
        // in ")))" the third one closes.
        const bool doubled = i + 1 < t.size() && t[i + 1] == c;
        if (c == close) {
            if (!doubled) {
                ++i;
                return text;
            }
            text += c;
            i += 2;
        } else if (splitAt && c == u'>') {
            // The place is an index into the text already built, not into the template, so the
            // caller can cut with it: "a>>b>c" becomes "a>b>c" with the split at 3.
            if (!doubled)
                *splitAt = int(text.size());
            text += c;
            i += doubled ? 2 : 1;
        } else {
            text += c;
            ++i;
        }
    }
    return text;
}

QString withoutChars(const QString& text, const TCharSet& set)
{
    QString out;
    for (QChar c : text)
        if (!set.contains(c))
            out += c;
    return out;
}

}

TPassModifyOps ParsePassModifyTemplate(const QString& t)
{
    TPassModifyOps ops;
    int i = 0;
    while (i < t.size()) {
        if (t[i] != u'%') {
            ops.append({TPassModifyOp::Literal, QString(t[i]), {}, 0});
            ++i;
            continue;
        }
        if (i + 1 >= t.size())
            break; // a trailing "%" is ignored
        const QChar c = t[i + 1];
        if (c == u'%') {
            ops.append({TPassModifyOp::Literal, QStringLiteral("%"), {}, 0});
            i += 2;
        } else if (isClassLetter(c)) {
            ops.append({TPassModifyOp::ClassChar, QString(c), {}, 0});
            i += 2;
        } else if (isRestLetter(c)) {
            ops.append({TPassModifyOp::RestOfOld, {}, {}, 0});
            i += 2;
        } else if (c == u'=' || c == u'^') {
            // A count is one digit, so "%=12" takes one character and leaves "2" as a literal.
            if (const int n = digitAt(t, i + 2))
                ops.append({c == u'=' ? TPassModifyOp::Take : TPassModifyOp::Skip, {}, {}, n});
            i += 3; // without a digit the three characters are dropped
        } else if (c == u'(') {
            i += 2;
            int split = npos;
            const QString text = bracketText(t, i, u')', &split);
            if (split != npos) {
                const QString from = text.left(split);
                // A blank left side gives nothing to look for, so the bracket is consumed without
                // an operation. An empty right side is kept and deletes the matches.
                if (!IsBlank(from))
                    ops.append({TPassModifyOp::Replace, from, text.mid(split + 1), 0});
            }
        } else if (c == u'+' || c == u'-') {
            const bool add = c == u'+';
            const int n = add ? digitAt(t, i + 2) : 0;
            if (add && n == 0) {
                i += 3;
                continue;
            }
            // Moves to the opening bracket, which follows the digit in "%+3(" and the sign itself
            // in "%-(". Round brackets name classes, square ones list the characters themselves.
            i += add ? 3 : 2;
            if (i >= t.size() || (t[i] != u'(' && t[i] != u'['))
                break; // consumes the rest of the template
            const bool classes = t[i] == u'(';
            ++i;
            const QString text = bracketText(t, i, classes ? u')' : u']').trimmed();
            if (text.isEmpty())
                continue;
            if (add)
                ops.append({classes ? TPassModifyOp::AddClasses : TPassModifyOp::AddSet, text, {}, n});
            else
                ops.append({classes ? TPassModifyOp::RemoveClasses : TPassModifyOp::RemoveSet, text, {}, 0});
        } else {
            i += 2; // unknown: both characters dropped
        }
    }
    return ops;
}

QString ApplyPassModifyOps(const TPassModifyOps& ops, const QString& oldPassword)
{
    QString r;
    QString o = oldPassword;
    for (const TPassModifyOp& op : ops) {
        switch (op.Op) {
        case TPassModifyOp::Literal:
            r += op.Text;
            // "X%=2" on "abc" gives "Xbc": the literal stands in place of "a". Once the old
            // password is used up, this removes nothing.
            o.remove(0, 1);
            break;
        case TPassModifyOp::ClassChar:
            // Unlike a literal, a random character uses up nothing of the old password.
            r += RandomCharsFromSet(PassClassCharSet(op.Text), 1, true, true, r);
            break;
        case TPassModifyOp::RestOfOld:
            // Whatever was built before is lost, and the rest is not consumed: "%P%=1" on "abc"
            // gives "abca".
            r = o;
            break;
        case TPassModifyOp::Take:
            r += o.left(op.Count);
            o.remove(0, op.Count);
            break;
        case TPassModifyOp::Skip:
            o.remove(0, op.Count);
            break;
        case TPassModifyOp::Replace:
            r = ReplaceString(r, op.Text, op.NewText);
            break;
        case TPassModifyOp::AddClasses:
            r += RandomCharsFromSet(PassClassCharSet(op.Text), op.Count, true, true, r);
            break;
        case TPassModifyOp::AddSet:
            r += RandomCharsFromSet(StrToCharSet(op.Text), op.Count, true, false, r);
            break;
        case TPassModifyOp::RemoveClasses:
            r = withoutChars(r, PassClassCharSet(op.Text));
            break;
        case TPassModifyOp::RemoveSet:
            r = withoutChars(r, StrToCharSet(op.Text));
            break;
        }
    }
    return r;
}

QString ModifyPassword(const QString& passTemplate, const QString& oldPassword)
{
    return ApplyPassModifyOps(ParsePassModifyTemplate(passTemplate), oldPassword);
}
