/*
 * Holds the rules of a generator's settings as plain functions: values come in, results go out,
 * and nothing is remembered between calls. Template functions parse the text into classes and
 * literals and work on the classes, while a record is first turned into TPassData, from which the
 * descriptive name is composed. The edit form calls them and writes the results back to its fields
 * itself.
 */
#include "shell/generators/PassGeneratorRules.h"

#include "data/constants/CodeTables.h"
#include "data/passgen/PassTemplate.h"
#include "foundation/tablemodel/RDB.h"

#include <algorithm>

TRandomShares BalanceRandomShares(TRandomShares s, TRandomShare changed)
{
    // own: the changed share, partner takes up the difference, fallback when it cannot.
    int* own = &s.Letters;
    int* partner = &s.Digits;
    int* fallback = &s.Special;
    if (changed == TRandomShare::Digits) {
        own = &s.Digits;
        partner = &s.Special;
        fallback = &s.Letters;
    } else if (changed == TRandomShare::Special) {
        own = &s.Special;
        partner = &s.Digits;
        fallback = &s.Letters;
    }
    *own = std::clamp(*own, 0, 100);
    // Raising letters to 80 in 60/30/10 leaves digits 100 - 80 - 10 = 10. Letters at 95 would make
    // digits -5, so the result is 95/0/5. With 70/0/40 digits are empty and the sum is over 100,
    // so special drops to 30.
    if (*partner > 0 || *own + *fallback < 100) {
        *partner = 100 - *own - *fallback;
        // The changed share and the third one already exceed 100: the third gives way.
        if (*partner < 0) {
            *partner = 0;
            *fallback = 100 - *own;
        }
    } else if (*fallback > 0) {
        *fallback = 100 - *own;
    } else {
        *partner = 100 - *own;
    }
    return s;
}

QString MergeTemplateClasses(const QString& passTemplate, bool mergeUpperLower, bool mergeLatinKiril)
{
    TPassTemplate t = ParsePassTemplate(passTemplate);
    // Class letters are swapped one for one and Literals is left alone, so the number of positions
    // does not change.
    QString& c = t.Classes;
    if (mergeUpperLower && mergeLatinKiril) {
        c.replace(u'z', u'Z').replace(u'Я', u'Z').replace(u'я', u'Z');
    } else if (mergeUpperLower) {
        c.replace(u'z', u'Z').replace(u'я', u'Я');
    } else if (mergeLatinKiril) {
        c.replace(u'Я', u'Z').replace(u'я', u'z');
    }
    return BuildPassTemplate(t.Classes, t.Literals);
}

int TemplatePositions(const QString& passTemplate) { return int(ParsePassTemplate(passTemplate).Classes.size()); }

QString PassGeneratorName(const TPassData& d)
{
    const QString from = QString::number(d.PasswordLengthFrom);
    const QString to = QString::number(d.PasswordLengthTo);
    // Lengths 8 and 8 give "(длина: 8)"; 8 and 12 give "(длина: от 8 до 12)".
    const QString length = d.PasswordLengthFrom == d.PasswordLengthTo
        ? QStringLiteral("(длина: ") + from + u')'
        : QStringLiteral("(длина: от ") + from + QStringLiteral(" до ") + to + u')';
    // A share of 0 is left out of the name, whereas ratio prints both halves even then: 100
    // becomes "(100/0)".
    auto share = [](const char* letter, int value) {
        return value > 0
            ? QStringLiteral(" ") + QString::fromUtf8(letter) + u'(' + QString::number(value) + QStringLiteral(");")
            : QString();
    };
    auto ratio = [](const char* letters, int value) {
        return QStringLiteral(" ") + QString::fromUtf8(letters) + u'(' + QString::number(value) + u'/'
            + QString::number(100 - value) + QStringLiteral(");");
    };
    switch (d.PassGeneratorTypeID) {
    case pgtUserSet:
        return QStringLiteral("Набор символов ") + length;
    case pgtRandom:
        return QStringLiteral("Случайно ") + length + u':' + share("Б", d.RandomLetters) + share("Ц", d.RandomDigits)
            + share("С", d.RandomSpecial) + ratio("A/a", d.RandomUpper) + ratio("Z/Я", d.RandomLatin);
    case pgtTemplate:
        return QStringLiteral("Шаблон ") + length + QStringLiteral(": ") + d.Template;
    case pgtPhrase:
        return QStringLiteral("Парольная фраза ") + length + QStringLiteral(": Слов(")
            + QString::number(d.PhraseWordCount) + QStringLiteral("); Букв(") + QString::number(d.PhraseLetterCount)
            + QStringLiteral(");");
    default:
        return QString();
    }
}

TPassData PassDataFromRecord(const TTableEdit& r)
{
    // The field pointer is dereferenced unchecked, so the record must have every column that
    // PassDataFromRow asks for.
    return PassDataFromRow([&r](const QString& column) { return r.FieldByName(column)->Value; });
}
