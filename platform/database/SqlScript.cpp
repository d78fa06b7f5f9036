#include "platform/database/SqlScript.h"

namespace vt {

namespace {

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// A byte order mark (a script saved by a Windows editor starts with one) counts as a blank.
constexpr QChar kByteOrderMark(0xFEFF);

bool isBlank(QChar c) { return c.isSpace() || c == kByteOrderMark; }

QString trimmedBlanks(const QString& s)
{
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && isBlank(s[from]))
        ++from;
    while (to > from && isBlank(s[to - 1]))
        --to;
    return s.mid(from, to - from);
}

// The position after the literal or quoted name that opens at i (a doubled closing character
// stays inside it), or the end of the script.
qsizetype skipQuoted(const QString& s, qsizetype i)
{
    const QChar close = s[i] == u'[' ? u']' : s[i];
    for (qsizetype j = i + 1; j < s.size(); ++j) {
        if (s[j] != close)
            continue;
        if (close != u']' && j + 1 < s.size() && s[j + 1] == close) {
            ++j;
            continue;
        }
        return j + 1;
    }
    return s.size();
}

}

// One pass with SQLite's rules: ";" ends a statement outside literals, quoted names and
// comments; inside CREATE TRIGGER only the ";" after END does.
QStringList splitSqlScript(const QString& script, QString* error)
{
    QStringList statements;
    const qsizetype n = script.size();
    qsizetype start = 0;
    bool hasToken = false; // anything but blanks and comments since start
    qsizetype firstToken = 0;
    QStringList firstWords;
    bool trigger = false;
    QString lastWord;
    const auto token = [&](qsizetype at) {
        if (!hasToken)
            firstToken = at;
        hasToken = true;
    };
    const auto finish = [&](qsizetype end) {
        if (hasToken)
            statements.append(trimmedBlanks(script.mid(start, end - start)));
        start = end;
        hasToken = false;
        firstWords.clear();
        trigger = false;
        lastWord.clear();
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = script[i];
        if (c == u'-' && i + 1 < n && script[i + 1] == u'-') {
            const qsizetype eol = script.indexOf(u'\n', i);
            i = eol < 0 ? n : eol + 1;
        } else if (c == u'/' && i + 1 < n && script[i + 1] == u'*') {
            const qsizetype close = script.indexOf(QStringLiteral("*/"), i + 2);
            i = close < 0 ? n : close + 2;
        } else if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            token(i);
            i = skipQuoted(script, i);
            lastWord.clear();
        } else if (c == u';') {
            ++i;
            if (!trigger || lastWord.compare(QLatin1String("END"), Qt::CaseInsensitive) == 0)
                finish(i);
            else
                lastWord.clear();
        } else if (isWordChar(c)) {
            const qsizetype from = i;
            while (i < n && isWordChar(script[i]))
                ++i;
            lastWord = script.mid(from, i - from);
            token(from);
            if (firstWords.size() < 3) {
                firstWords << lastWord.toUpper();
                const QString second = firstWords.value(1);
                trigger = firstWords.value(0) == QLatin1String("CREATE")
                    && (second == QLatin1String("TRIGGER")
                        || ((second == QLatin1String("TEMP") || second == QLatin1String("TEMPORARY"))
                            && firstWords.value(2) == QLatin1String("TRIGGER")));
            }
        } else {
            if (!isBlank(c)) {
                token(i);
                lastWord.clear();
            }
            ++i;
        }
    }
    // A trigger whose body never reached its END would run cut short, or swallow what follows.
    if (hasToken && trigger && lastWord.compare(QLatin1String("END"), Qt::CaseInsensitive) != 0) {
        if (error)
            *error = QStringLiteral("Незавершенный триггер (нет END;) в строке %1")
                         .arg(script.left(firstToken).count(u'\n') + 1);
        return statements;
    }
    if (error)
        error->clear();
    finish(n);
    return statements;
}

}
