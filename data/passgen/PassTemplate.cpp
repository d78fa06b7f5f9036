/*
 * Splits a generator template into two parallel strings, literals and class letters, and joins
 * them back into text. For example, "a%9" becomes Literals "a " and Classes " 9". Tokens dropped
 * in parsing do not come back when the text is rebuilt.
 */
#include "data/passgen/PassTemplate.h"

#include "data/passgen/PassCharSets.h"

TPassTemplate ParsePassTemplate(const QString& templ)
{
    TPassTemplate t;
    const qsizetype n = templ.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = templ.at(i);
        if (c != u'%') {
            t.Literals += c;
            t.Classes += u' ';
            continue;
        }
        if (i + 1 >= n)
            break; // a trailing "%" is dropped
        const QChar next = templ.at(++i);
        if (TemplateClassLetters.contains(next)) {
            t.Classes += next;
            t.Literals += u' ';
        } else if (next == u'%') {
            t.Literals += u'%';
            t.Classes += u' ';
        }
        // "%" with any other character: both are dropped
    }
    return t;
}

QString BuildPassTemplate(const QString& classes, const QString& literals)
{
    QString out;
    for (qsizetype i = 0; i < classes.size(); ++i) {
        const QChar c = classes.at(i);
        if (c == u' ') {
            // Literals shorter than the classes are padded with blanks; literals beyond the end of
            // the classes are ignored.
            const QChar lit = i < literals.size() ? literals.at(i) : QChar(u' ');
            out += lit;
            // A literal percent is doubled again, or parsing the result would take it for the
            // start of a token.
            if (lit == u'%')
                out += u'%';
        } else {
            out += u'%';
            out += c;
        }
    }
    return out;
}
