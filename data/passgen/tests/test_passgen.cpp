/*
 * Checks the character classes, the template parser and the password methods numbered 10, 20 and
 * 30. Tests that need an exact password install a ScriptedRandom, which supplies the draws and
 * records the range of each request, so they pin down both the result and the size of the set
 * drawn from. Tests without a script repeat real random draws many times and check only which
 * class the characters belong to. The character classes must be set up before any of this runs,
 * which initTestCase does.
 */
#include "ScriptedRandom.h"
#include "data/passgen/PassCharSets.h"
#include "data/passgen/PassGenerator.h"
#include "data/passgen/PassTemplate.h"
#include "platform/text/Cp1251.h"

#include <QtTest>

namespace {

// Turns a class into text by way of its Cp1251 bytes, so that a failed comparison shows readable
// characters.
QString classText(const TPassCharClass& c) { return vt::fromCp1251(c.members()); }

// True for an empty text as well, so a caller that cares about the length has to check it
// separately.
bool allIn(const QString& text, const TPassCharClass& set)
{
    for (QChar c : text)
        if (!set.contains(static_cast<unsigned char>(vt::toCp1251Char(c))))
            return false;
    return true;
}

// Settings for method 20 with a fixed length of 12. The share of specials is what letters and
// digits leave of 100, so randomData(0, 0, ...) asks for specials only.
TPassData randomData(int letters, int digits, bool excludeSimilar)
{
    TPassData d;
    d.PassGeneratorTypeID = 20;
    d.PasswordLengthFrom = d.PasswordLengthTo = 12;
    d.RandomLetters = letters;
    d.RandomDigits = digits;
    d.RandomUpper = 50;
    d.RandomLatin = 50;
    d.ExcludeSimilar = excludeSimilar;
    return d;
}

// Settings for method 30, where the length follows from the template and the length bounds stay 0.
TPassData templateData(const QString& templ)
{
    TPassData d;
    d.PassGeneratorTypeID = 30;
    d.Template = templ;
    return d;
}

} // namespace

// Qt Test runs the slots in the order declared, with initTestCase before them. A slot whose name
// ends in _data is not a test itself: it fills the table of rows for the slot of the same name.
class TestPassGen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InitPassCharSets(); }
    void characterClasses();
    void classLetters();
    void parseTemplate_data();
    void parseTemplate();
    void userSetDrawsDistinctThenAsTyped();
    void userSetWithoutNotRepeatDrawsDistinctMembers();
    void lengthIsDrawnBetweenBounds();
    void randomMethodRollsForEveryCharacter_data();
    void randomMethodRollsForEveryCharacter();
    void randomMethodClasses();
    void notRepeatFallsBackWhenClassIsUsedUp();
    void templateTokens();
    void templateMerges();
    void templateEmptySetShortens();
    void templateLiteralsCountAsUsed();
    void templateExcludeSimilarNarrowsSpecials();
    void randomCharsFromSet_data();
    void randomCharsFromSet();
    void unknownMethodGivesNothing();
    void recordsTakenInTurnKeepTheirOwnSettings();
};

void TestPassGen::characterClasses()
{
    const TPassCharSets& s = PassCharSets();
    QCOMPARE(s.LatinUpper.count(), 26);
    QCOMPARE(s.KirilUpper.count(), 33);
    QCOMPARE(s.KirilLower.count(), 33);
    QCOMPARE(s.Special.count(), 33);
    QVERIFY(s.Special.contains(0xB9)); // №
    QCOMPARE(s.DistinctSpecial.count(), 26);
    // The totals fit together: 118 letters, 10 digits and 33 specials make 161, and taking away
    // the 53 similar characters leaves 108.
    QCOMPARE(s.AnyChars.count(), 161);
    QCOMPARE(s.DistinctChars.count(), 108);
    // The list mixes Latin and Cyrillic letters of the same shape. Both sides pass through a
    // character class, so the order in which they are typed here does not matter.
    QCOMPARE(classText(s.SimilarChars),
        vt::fromCp1251(TPassCharClass::fromBytes(vt::toCp1251(QStringLiteral("ABCEHIKMOPTXYacekl"
                                                                             "opxyАВЕЗКМНОРСТУХаекорсух013!\"'()`|")))
                           .members()));
    QCOMPARE(s.SimilarChars.count(), 53);
    QCOMPARE(s.Letters.count(), 118);
}

void TestPassGen::classLetters()
{
    const TPassCharSets& s = PassCharSets();
    // Several class letters in one string give the union of their sets.
    QVERIFY(TPassCharClass::fromCharSet(PassClassCharSet("Z9")) == (s.LatinUpper | s.Digits));
    QVERIFY(TPassCharClass::fromCharSet(PassClassCharSet(QStringLiteral("Яя#"))) == (s.KirilLetters | s.Special));
    // The letter 0 stands for the similar characters, not for the digits, which are named by 9.
    QVERIFY(TPassCharClass::fromCharSet(PassClassCharSet("0")) == s.SimilarChars);
    // Characters without a fixed set add nothing: x is no class letter, while * and 1 are valid in
    // templates but have no set of their own here.
    QVERIFY(PassClassCharSet("x*1").isEmpty());
}

void TestPassGen::parseTemplate_data()
{
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QString>("classes");
    QTest::addColumn<QString>("literals");
    QTest::addColumn<QString>("rebuilt");
    // Four positions result: class Z, literal "-", class 9 and a literal percent. The last one
    // must be written as "%%" again when the template is rebuilt.
    QTest::newRow("classes and literals") << "%Z-%9%%"
                                          << "Z 9 "
                                          << " - %"
                                          << "%Z-%9%%";
    // The rebuilt text differs from the input because the dropped token left no position in either
    // string.
    QTest::newRow("unknown token dropped") << "a%xb"
                                           << "  "
                                           << "ab"
                                           << "ab";
    QTest::newRow("trailing percent dropped") << "%9%"
                                              << "9"
                                              << " "
                                              << "%9";
    // Ten tokens give ten class letters, and the literals are ten blanks, one for each position.
    QTest::newRow("all class letters") << QStringLiteral("%*%Z%z%Я%я%9%#%1%2%3") << QStringLiteral("*ZzЯя9#123")
                                       << QString(10, u' ') << QStringLiteral("%*%Z%z%Я%я%9%#%1%2%3");
    // A literal blank is a blank in both strings. It still survives rebuilding, because a blank
    // class means that the literal is to be copied.
    QTest::newRow("blank literal") << "a %z"
                                   << "  z"
                                   << "a  "
                                   << "a %z";
    QTest::newRow("empty") << ""
                           << ""
                           << ""
                           << "";
}

void TestPassGen::parseTemplate()
{
    QFETCH(QString, templ);
    QFETCH(QString, classes);
    QFETCH(QString, literals);
    QFETCH(QString, rebuilt);
    const TPassTemplate t = ParsePassTemplate(templ);
    QCOMPARE(t.Classes, classes);
    QCOMPARE(t.Literals, literals);
    // Rebuilding starts from the parsed strings, not from the expected columns, so this checks the
    // two functions as a pair.
    QCOMPARE(BuildPassTemplate(t.Classes, t.Literals), rebuilt);
}

// With NotRepeat the distinct members are used up first. After that the set is taken as typed, so
// a character typed twice is twice as likely.
void TestPassGen::userSetDrawsDistinctThenAsTyped()
{
    TPassData d;
    d.PassGeneratorTypeID = 10;
    d.PasswordLengthFrom = d.PasswordLengthTo = 4;
    d.UserSet = "aab";
    d.NotRepeat = true;
    // Draw 1 of {a, b} gives b and draw 0 of {a} gives a. Then draws 0 and 2 of the typed a, a, b
    // give a and b.
    ScriptedRandom random({1, 0, 0, 2});
    QCOMPARE(GeneratePassword(d), QStringLiteral("baab"));
    // a or b, then the one left, then twice from "aab" as typed
    QCOMPARE(random.ranges, (QList<quint32>{2, 1, 3, 3}));

    // An empty set leaves nothing to draw from, so the result is empty even though a length of 4
    // is asked for.
    d.UserSet.clear();
    QCOMPARE(GeneratePassword(d), QString());
}

void TestPassGen::userSetWithoutNotRepeatDrawsDistinctMembers()
{
    TPassData d;
    d.PassGeneratorTypeID = 10;
    d.PasswordLengthFrom = d.PasswordLengthTo = 3;
    // The doubled letter counts once here, which the recorded ranges of 2 instead of 3 show.
    d.UserSet = QStringLiteral("ббa");
    ScriptedRandom random({1, 0, 1});
    // members in ascending code order: a (0x61), б (0xE1)
    QCOMPARE(GeneratePassword(d), QStringLiteral("бaб"));
    QCOMPARE(random.ranges, (QList<quint32>{2, 2, 2}));
}

void TestPassGen::lengthIsDrawnBetweenBounds()
{
    TPassData d;
    d.PassGeneratorTypeID = 10;
    d.UserSet = "x";
    d.PasswordLengthFrom = 5;
    d.PasswordLengthTo = 8;
    {
        // The first range is 8 - 5 + 1 = 4, and draw 3 gives the length 5 + 3 = 8. The script sits
        // in its own scope because its destructor resets the program-wide source, which would also
        // cut off a second script still alive.
        ScriptedRandom random({3});
        QCOMPARE(GeneratePassword(d), QStringLiteral("xxxxxxxx"));
        QCOMPARE(random.ranges.first(), 4u);
    }
    d.PasswordLengthTo = 2; // below the lower bound: the lower bound stands
    {
        ScriptedRandom random;
        QCOMPARE(GeneratePassword(d).size(), 5);
    }
    // A length of zero gives the empty password without an error.
    d.PasswordLengthFrom = d.PasswordLengthTo = 0;
    QCOMPARE(GeneratePassword(d), QString());
    d.PasswordLengthFrom = -3;
    d.PasswordLengthTo = -1;
    {
        // Bounds of -3 and -1 are in order, so a length is still drawn between them; a negative
        // result must behave like zero.
        ScriptedRandom random({0}); // n = -3 + 0
        QCOMPARE(GeneratePassword(d), QString());
    }
}

void TestPassGen::randomMethodRollsForEveryCharacter_data()
{
    // The columns hold raw draws from 0 to 99, each one less than the roll it stands for.
    QTest::addColumn<quint32>("kindRoll");
    QTest::addColumn<quint32>("caseRoll");
    QTest::addColumn<quint32>("alphabetRoll");
    QTest::addColumn<QString>("expected");
    // letters 50, digits 30, special the rest; capitals 40; Latin 60. A roll is the draw + 1.
    QTest::newRow("letter at the share") << 49u << 39u << 59u << "A";
    // Case draw 40 is roll 41, just above the capital share of 40, so the letter is small.
    // Alphabet draw 0 is roll 1 and stays Latin.
    QTest::newRow("small letter") << 0u << 40u << 0u << "a";
    // Ё and ё come first in code order
    QTest::newRow("Cyrillic capital") << 10u << 0u << 60u << QStringLiteral("Ё");
    QTest::newRow("Cyrillic small") << 10u << 99u << 99u << QStringLiteral("ё");
    // Roll 51 is the first above the letter share of 50. The other two rolls have no effect on a
    // digit.
    QTest::newRow("digit above the letters") << 50u << 0u << 0u << "0";
    // Roll 80 equals 50 + 30, the upper edge of the digits; the next row, with roll 81, is the
    // first special.
    QTest::newRow("last digit roll") << 79u << 0u << 0u << "0";
    QTest::newRow("special") << 80u << 0u << 0u << "!";
}

void TestPassGen::randomMethodRollsForEveryCharacter()
{
    QFETCH(quint32, kindRoll);
    QFETCH(quint32, caseRoll);
    QFETCH(quint32, alphabetRoll);
    QFETCH(QString, expected);
    TPassData d;
    d.PassGeneratorTypeID = 20;
    // One character keeps the script down to two draws: the combined rolls and the choice within
    // the class.
    d.PasswordLengthFrom = d.PasswordLengthTo = 1;
    d.RandomLetters = 50;
    d.RandomDigits = 30;
    d.RandomSpecial = 77; // not read
    d.RandomUpper = 40;
    d.RandomLatin = 60;
    // the three rolls come as the base-100 digits of one draw
    ScriptedRandom random({kindRoll + 100 * caseRoll + 10000 * alphabetRoll, 0});
    QCOMPARE(GeneratePassword(d), expected);
    // The second draw is the scripted 0, which picks the first member of the class, and this is
    // why the expected values are the lowest characters in code order.
    QCOMPARE(random.ranges.size(), 2);
    // 1000000 is 100 * 100 * 100, room for three rolls. The first row, for example, is packed as
    // 49 + 3900 + 590000 = 593949.
    QCOMPARE(random.ranges.first(), 1000000u);
}

void TestPassGen::randomMethodClasses()
{
    const TPassCharSets& s = PassCharSets();
    // No script is installed, so these are real random draws; the many rounds make a stray
    // character likely to show up.
    for (int i = 0; i < 200; ++i) {
        const QString digits = GeneratePassword(randomData(0, 100, false));
        QCOMPARE(digits.size(), 12);
        QVERIFY2(allIn(digits, s.Digits), qPrintable(digits));
        QVERIFY2(allIn(GeneratePassword(randomData(0, 100, true)), s.DistinctDigits), "similar digit drawn");
        QVERIFY(allIn(GeneratePassword(randomData(0, 0, false)), s.Special));
        QVERIFY(allIn(GeneratePassword(randomData(100, 0, true)), s.DistinctChars));
    }
    // similar characters are not excluded from the specials of this method
    QString specials;
    // 200 passwords of 12 give 2400 specials. Seven of the 33 are similar ones, so the chance of
    // meeting none of them is negligible.
    for (int i = 0; i < 200; ++i)
        specials += GeneratePassword(randomData(0, 0, true));
    QVERIFY(!allIn(specials, s.DistinctSpecial));
}

void TestPassGen::notRepeatFallsBackWhenClassIsUsedUp()
{
    TPassData d = randomData(0, 100, true);
    d.NotRepeat = true;
    // Without 0, 1 and 3 seven digits remain, so a length of 9 goes two characters past the point
    // where the class is used up.
    d.PasswordLengthFrom = d.PasswordLengthTo = 9;
    for (int i = 0; i < 50; ++i) {
        const QString p = GeneratePassword(d);
        QCOMPARE(p.size(), 9);
        QCOMPARE(QSet<QChar>(p.begin(), p.begin() + 7).size(), 7); // all seven distinct digits first
        // The last two characters must come from the same narrowed class: running out lifts the
        // ban on repeats, not the one on similar characters.
        QVERIFY(allIn(p, PassCharSets().DistinctDigits));
    }
}

void TestPassGen::templateTokens()
{
    const TPassCharSets& s = PassCharSets();
    for (int i = 0; i < 100; ++i) {
        const QString p = GeneratePassword(templateData("%Z-%9%%"));
        QCOMPARE(p.size(), 4);
        QVERIFY(s.LatinUpper.contains(static_cast<unsigned char>(p.at(0).toLatin1())));
        QCOMPARE(p.at(1), u'-');
        QVERIFY(p.at(2).isDigit());
        QCOMPARE(p.at(3), u'%');
        // The token "%x" and the trailing percent vanish, leaving the two literals and no random
        // part.
        QCOMPARE(GeneratePassword(templateData("a%xb%")), QStringLiteral("ab"));
    }
}

void TestPassGen::templateMerges()
{
    const TPassCharSets& s = PassCharSets();
    TPassData d = templateData(QStringLiteral("%z%Я%Z"));
    // the characters each of the three tokens gave over many passwords
    const auto drawn = [&d](int position) {
        QString out;
        for (int i = 0; i < 400; ++i)
            out += GeneratePassword(d).at(position);
        return out;
    };
    // This merge works one way: the Latin tokens take in Cyrillic letters of the same case, while
    // the Cyrillic token stays as it is.
    d.MergeLatinKiril = true;
    QVERIFY(allIn(drawn(0), s.LowerLetters));
    QVERIFY(!allIn(drawn(0), s.LatinLower)); // Cyrillic small letters such as ж come in
    QVERIFY(allIn(drawn(1), s.KirilUpper));
    // The negated half proves that the set really grew: 400 draws from 59 letters would hardly all
    // be among the 26 Latin ones.
    QVERIFY(allIn(drawn(2), s.UpperLetters) && !allIn(drawn(2), s.LatinUpper));

    d.MergeLatinKiril = false;
    // This merge is one-way too: capital tokens take in the small letters of their alphabet, while
    // the small token gains no capitals.
    d.MergeUpperLower = true;
    QVERIFY(allIn(drawn(0), s.LatinLower));
    QVERIFY(allIn(drawn(1), s.KirilLetters) && !allIn(drawn(1), s.KirilUpper));
    QVERIFY(allIn(drawn(2), s.LatinLetters) && !allIn(drawn(2), s.LatinUpper));

    // both merges: the Latin capital token covers every letter, via the scripted draw
    d.MergeLatinKiril = true;
    d.Template = "%Z";
    ScriptedRandom random({117});
    QCOMPARE(GeneratePassword(d), QStringLiteral("я")); // the last of the 118 letters
    QCOMPARE(random.ranges, (QList<quint32>{118}));
}

void TestPassGen::templateEmptySetShortens()
{
    // Set 2 is left empty, so its token yields no character and the password has two characters
    // instead of three.
    TPassData d = templateData("%1%2%3");
    d.TemplateSet1 = "x";
    d.TemplateSet3 = QStringLiteral("ё");
    QCOMPARE(GeneratePassword(d), QStringLiteral("xё"));
}

void TestPassGen::templateLiteralsCountAsUsed()
{
    TPassData d = templateData("a%1%1");
    d.TemplateSet1 = "ab";
    d.NotRepeat = true;
    // The literal a takes no draw but counts as used. That leaves only b for the first token,
    // hence range 1, and then the full set with range 2, where draw 0 gives a.
    ScriptedRandom random({0, 0});
    QCOMPARE(GeneratePassword(d), QStringLiteral("aba")); // b, then the set is used up: a or b again
    QCOMPARE(random.ranges, (QList<quint32>{1, 2}));
}

void TestPassGen::templateExcludeSimilarNarrowsSpecials()
{
    // Eight tokens over 100 passwords make 800 specials. Unlike method 20, the template method
    // does apply ExcludeSimilar to them.
    TPassData d = templateData("%#%#%#%#%#%#%#%#");
    d.ExcludeSimilar = true;
    for (int i = 0; i < 100; ++i)
        QVERIFY(allIn(GeneratePassword(d), PassCharSets().DistinctSpecial));
    d.Template = "%Z";
    // Half of the 26 Latin capitals are similar characters. A, B and C are among them, so draw 0
    // falls on D.
    ScriptedRandom random({0});
    QCOMPARE(GeneratePassword(d), QStringLiteral("D"));
    QCOMPARE(random.ranges, (QList<quint32>{13}));
}

void TestPassGen::randomCharsFromSet_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("notRepeat");
    QTest::addColumn<bool>("excludeSimilar");
    QTest::addColumn<QString>("used");
    QTest::addColumn<QList<quint32>>("draws");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QList<quint32>>("ranges");
    // With the whole set already used the count is ignored: a single character is drawn from the
    // full set, and a single range is recorded.
    QTest::newRow("all used: one character")
        << "ab" << 3 << true << false << "ab" << QList<quint32>{1} << "b" << QList<quint32>{2};
    // Only b is left, and it fills all three places. The draw list is empty, so the script answers
    // 0 each time.
    QTest::newRow("one left repeats") << "ab" << 3 << true << false << "a" << QList<quint32>{} << "bbb"
                                      << QList<quint32>{1, 1, 1};
    // Only the characters passed in used are kept out. Those drawn within the call are not added
    // to them, so c can come twice and the range stays 3.
    QTest::newRow("drawn ones may repeat")
        << "abc" << 3 << true << false << "" << QList<quint32>{2, 2, 0} << "cca" << QList<quint32>{3, 3, 3};
    QTest::newRow("used ignored without NotRepeat")
        << "ab" << 2 << false << false << "ab" << QList<quint32>{0, 1} << "ab" << QList<quint32>{2, 2};
    // The a and the O are similar characters and drop out, which leaves D alone and a range of 1.
    QTest::newRow("similar excluded") << "aDO" << 2 << false << true << "" << QList<quint32>{} << "DD"
                                      << QList<quint32>{1, 1};
    QTest::newRow("zero count") << "ab" << 0 << true << false << "" << QList<quint32>{} << "" << QList<quint32>{};
    // An empty set must end without a draw, since there is no valid range to ask for.
    QTest::newRow("empty set") << "" << 2 << true << false << "" << QList<quint32>{} << "" << QList<quint32>{};
}

void TestPassGen::randomCharsFromSet()
{
    QFETCH(QString, set);
    QFETCH(int, count);
    QFETCH(bool, notRepeat);
    QFETCH(bool, excludeSimilar);
    QFETCH(QString, used);
    QFETCH(QList<quint32>, draws);
    QFETCH(QString, expected);
    QFETCH(QList<quint32>, ranges);
    // Installed after the row is read and before the call under test, so the recorded ranges
    // belong to that call alone.
    ScriptedRandom random(draws);
    QCOMPARE(RandomCharsFromSet(StrToCharSet(set), count, notRepeat, excludeSimilar, used), expected);
    QCOMPARE(random.ranges, ranges);
}

void TestPassGen::unknownMethodGivesNothing()
{
    // The other settings are usable, so the empty result can only come from the method number 25.
    TPassData d = randomData(100, 0, false);
    d.PassGeneratorTypeID = 25;
    QCOMPARE(GeneratePassword(d), QString());
    QCOMPARE(PhraseWords(), QString());
}

// A run that goes from one generator record to another and back draws each password from the
// settings of its own record, never from those of the record before.
void TestPassGen::recordsTakenInTurnKeepTheirOwnSettings()
{
    TPassData digits;
    digits.PassGeneratorTypeID = 10;
    digits.PasswordLengthFrom = digits.PasswordLengthTo = 6;
    digits.UserSet = QStringLiteral("0123456789");
    // Copied from the digits record, so the user set is the only difference and a set kept from
    // the previous record would be noticed.
    TPassData letters = digits;
    letters.UserSet = QStringLiteral("абв");
    TPassData lettersTemplate = templateData(QStringLiteral("%1-%1"));
    lettersTemplate.TemplateSet1 = QStringLiteral("XY");
    TPassData digitsTemplate = lettersTemplate;
    digitsTemplate.TemplateSet1 = QStringLiteral("78");
    // Expected to give digits other than 0, 1 and 3, the pattern [24-9] below. It follows records
    // without ExcludeSimilar, so the flag has to be read afresh.
    TPassData similarTemplate = templateData(QStringLiteral("%9%9%9"));
    similarTemplate.ExcludeSimilar = true;
    // Two literals and one digit, three characters like the similar record before it but without
    // ExcludeSimilar, so all ten digits are allowed again.
    TPassData shortTemplate = templateData(QStringLiteral("ab%9"));

    const QRegularExpression sixDigits(QStringLiteral("^[0-9]{6}$")), sixLetters(QStringLiteral("^[абв]{6}$")),
        xy(QStringLiteral("^[XY]-[XY]$")), sevenEight(QStringLiteral("^[78]-[78]$")),
        noSimilar(QStringLiteral("^[24-9]{3}$")), literal(QStringLiteral("^ab[0-9]$"));
    // Each round passes through the six records in the same order, so neighbouring calls differ in
    // method, set or flags, and the second round starts after a template record.
    for (int round = 0; round < 30; ++round) {
        QVERIFY(sixDigits.match(GeneratePassword(digits)).hasMatch());
        QVERIFY(sixLetters.match(GeneratePassword(letters)).hasMatch());
        QVERIFY(xy.match(GeneratePassword(lettersTemplate)).hasMatch());
        QVERIFY(sevenEight.match(GeneratePassword(digitsTemplate)).hasMatch());
        QVERIFY(noSimilar.match(GeneratePassword(similarTemplate)).hasMatch());
        QVERIFY(literal.match(GeneratePassword(shortTemplate)).hasMatch());
    }
    // A cleared set must give nothing, not the letters drawn from this same record in the loop.
    letters.UserSet.clear();
    QCOMPARE(GeneratePassword(letters), QString());
}

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included here.
QTEST_MAIN(TestPassGen)
#include "test_passgen.moc"
