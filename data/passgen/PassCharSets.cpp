/*
 * Builds the password character classes once and answers lookups on them. build() starts from the
 * basic alphabets, then forms the unions and finally gets the similar characters by subtraction,
 * so its statements depend on that order. PassCharSets() holds the one shared result, from which
 * PassClassCharSet() joins classes by letter into a TCharSet.
 */
#include "data/passgen/PassCharSets.h"

#include "platform/text/Cp1251.h"

const QString TemplateClassLetters = QStringLiteral("*ZzЯя9#123");

namespace {

TPassCharClass classOf(const QString& chars) { return TPassCharClass::fromBytes(vt::toCp1251(chars)); }

TPassCharSets build()
{
    TPassCharSets s;
    s.LatinUpper = TPassCharClass::range('A', 'Z');
    s.LatinLower = TPassCharClass::range('a', 'z');
    // Spelled out instead of given as a range: in Windows-1251 Ё and ё lie apart from the run of
    // the other Cyrillic letters.
    s.KirilUpper = classOf(QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"));
    s.KirilLower = classOf(QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюя"));
    s.Digits = TPassCharClass::range('0', '9');
    s.Special = TPassCharClass::range(0x21, 0x2F) | TPassCharClass::range(0x3A, 0x40)
        | TPassCharClass::range(0x5B, 0x60) | TPassCharClass::range(0x7B, 0x7E) | classOf(QStringLiteral("№"));

    s.DistinctLatinUpper = classOf(QStringLiteral("DFGJLNQRSUVWZ"));
    s.DistinctLatinLower = classOf(QStringLiteral("bdfghijmnqrstuvwz"));
    s.DistinctKirilUpper = classOf(QStringLiteral("БГДЁЖИЙЛПФЦЧШЩЪЫЬЭЮЯ"));
    s.DistinctKirilLower = classOf(QStringLiteral("бвгдёжзийлмнптфцчшщъыьэюя"));
    s.DistinctDigits = classOf(QStringLiteral("2456789"));
    s.DistinctSpecial = s.Special - classOf(QStringLiteral("!\"'()`|"));

    // A union copies the bits set so far, so a later change to one of its parts would not reach
    // it.
    s.LatinLetters = s.LatinUpper | s.LatinLower;
    s.KirilLetters = s.KirilUpper | s.KirilLower;
    s.Letters = s.LatinLetters | s.KirilLetters;
    s.UpperLetters = s.LatinUpper | s.KirilUpper;
    s.LowerLetters = s.LatinLower | s.KirilLower;
    s.AnyChars = s.Special | s.Letters | s.Digits;
    s.DistinctChars = s.DistinctLatinUpper | s.DistinctLatinLower | s.DistinctKirilUpper | s.DistinctKirilLower
        | s.DistinctDigits | s.DistinctSpecial;
    // Whatever no Distinct class holds counts as similar: DistinctDigits lacks 0, 1 and 3, so
    // these three land here. Dropping a character from a Distinct list moves it here without
    // another edit.
    s.SimilarChars = s.AnyChars - s.DistinctChars;
    return s;
}

} // namespace

void InitPassCharSets() { (void)PassCharSets(); }

const TPassCharSets& PassCharSets()
{
    static const TPassCharSets sets = build();
    return sets;
}

TCharSet PassClassCharSet(const QString& classLetters)
{
    const TPassCharSets& s = PassCharSets();
    TPassCharClass result;
    for (QChar c : classLetters) {
        switch (c.unicode()) {
        case 'Z':
            result |= s.LatinUpper;
            break;
        case 'z':
            result |= s.LatinLower;
            break;
        case u'Я':
            result |= s.KirilUpper;
            break;
        case u'я':
            result |= s.KirilLower;
            break;
        case '9':
            result |= s.Digits;
            break;
        case '#':
            result |= s.Special;
            break;
        case '0':
            result |= s.SimilarChars;
            break;
        default:
            // '*' and the digits 1 to 3 from TemplateClassLetters add nothing here, and an empty
            // string gives an empty set.
            break;
        }
    }
    return result.toCharSet();
}
