/*
 * Fixes the results of the string routines on ordinary, Cyrillic and boundary input. Splitting,
 * replacing and transliteration run from data tables, where each row is one case, and the other
 * routines are checked by direct calls. Several cases guard rules that callers can rely on:
 * 1-based positions, case folding that keeps Ё apart from Е, and replacement that does not look
 * again at text it has just inserted.
 */
#include "RStrUtils.h"

#include <QTest>

class TestStrUtils : public QObject {
    Q_OBJECT
private slots:
    void splitByChars_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separators");
        QTest::addColumn<QStringList>("pieces");
        // Empty pieces are dropped, both at the ends and between doubled separators, so a piece's
        // index does not tell its column in the source text.
        QTest::newRow("doubled and outer") << ";a;;b;"
                                           << ";" << QStringList{"a", "b"};
        QTest::newRow("empty") << ""
                               << ";" << QStringList{};
        // Text made only of separators gives an empty list, not a list with an empty string.
        QTest::newRow("only separators") << ";,;"
                                         << ";," << QStringList{};
        QTest::newRow("several separators") << "a, b;c"
                                            << ", ;" << QStringList{"a", "b", "c"};
        QTest::newRow("cyrillic") << QString::fromUtf8("ая;бя") << ";"
                                  << QStringList{QString::fromUtf8("ая"), QString::fromUtf8("бя")};
    }
    void splitByChars()
    {
        QFETCH(QString, text);
        QFETCH(QString, separators);
        QFETCH(QStringList, pieces);
        // The separators column is text and becomes a set here, so their order does not matter.
        QCOMPARE(SplitByChars(text, StrToCharSet(separators)), pieces);
    }

    void padding()
    {
        QCOMPARE(IntToStrPad(7, 3, '0'), QString("007"));
        // The width is a minimum: a longer number keeps all its digits.
        QCOMPARE(IntToStrPad(1234, 3, '0'), QString("1234"));
        // The minus sign counts towards the width, so -7 gets two spaces to reach 4.
        QCOMPARE(IntToStrPad(-7, 4, ' '), QString("  -7"));
        QCOMPARE(PadString("ab", 4, '*'), QString("**ab"));
        // The sign of the length picks the side: positive pads on the left, negative on the right.
        // Its absolute value is the target length.
        QCOMPARE(PadString("ab", -4, '*'), QString("ab**"));
        QCOMPARE(PadString("ab", 0, '*'), QString("ab"));
        QCOMPARE(PadString("abcdef", -4, '*'), QString("abcdef"));
    }

    void caseRoutines()
    {
        QCOMPARE(UpperCase1251(QString::fromUtf8("ёлка")), QString::fromUtf8("ЁЛКА"));
        QCOMPARE(LowerCase1251(QString::fromUtf8("ЁЖ")), QString::fromUtf8("ёж"));
        // U+0451 is ё and U+0401 is Ё; the pair lies outside the contiguous а to я range.
        QCOMPARE(UpCase1251(QChar(0x0451)), QChar(0x0401));
        QVERIFY(SameText1251(QString::fromUtf8("Ёж"), QString::fromUtf8("ёЖ")));
        QVERIFY(SameText1251("FieldName", "FIELDNAME"));
        // Ё and Е are different letters here, so names that differ only in them do not match.
        QVERIFY(!SameText1251(QString::fromUtf8("Ёж"), QString::fromUtf8("Еж")));
        QVERIFY(!SameText1251("ab", "abc"));
        QVERIFY(!SameText1251("FieldName", "FieldNamf")); // alike up to the last letter
        QVERIFY(!SameText1251("FieldName", "fIELDNAMF"));
        QVERIFY(SameText1251(QString::fromUtf8("ПарольЁ"), QString::fromUtf8("ПАРольё")));
        QVERIFY(!SameText1251("Pass", QString::fromUtf8("Рass"))); // a Cyrillic Р
    }

    void blankAndCuts()
    {
        // The NUL character counts as blank along with spaces, tabs and line ends.
        QVERIFY(IsBlank(QString(" \t\r\n") + QChar(0)));
        QVERIFY(IsBlank(""));
        QVERIFY(!IsBlank(" x "));
        QCOMPARE(CutRight("abcdef", 2), QString("abcd"));
        QCOMPARE(CutLeft("abcdef", 2), QString("cdef"));
        // Cutting more characters than there are leaves an empty string; a negative count, as
        // below, cuts nothing.
        QCOMPARE(CutRight("ab", 5), QString());
        QCOMPARE(CutLeft("ab", 5), QString());
        QCOMPARE(CutLeft("ab", -1), QString("ab"));
    }

    void indexOfText()
    {
        const TStrValues names{"Name", QString::fromUtf8("Поле"), "name"};
        // The entry at 2 matches as well, but the first match wins.
        QCOMPARE(IndexOfText("NAME", names), 0);
        QCOMPARE(IndexOfText(QString::fromUtf8("ПОЛЕ"), names), 1);
        QCOMPARE(IndexOfText("x", names), -1);
        QVERIFY(ContainsText(QString::fromUtf8("поле"), names));
        QVERIFY(!ContainsText("", names));
    }

    void replace_data()
    {
        QTest::addColumn<bool>("ignoreCase");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("oldText");
        QTest::addColumn<QString>("newText");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("result");
        // The inserted text contains the bracket being replaced. The search goes on after the
        // insertion, so each original bracket is replaced once.
        QTest::newRow("brackets") << false << "a[b[c"
                                  << "["
                                  << "[[]" << 1 << "a[[]b[[]c";
        QTest::newRow("remove") << false << "a-b-c-"
                                << "-"
                                << "" << 1 << "abc";
        QTest::newRow("case-sensitive") << false << "aAa"
                                        << "a"
                                        << "x" << 1 << "xAx";
        QTest::newRow("case-insensitive") << true << "aAa"
                                          << "a"
                                          << "x" << 1 << "xxx";
        QTest::newRow("cyrillic case") << true << QString::fromUtf8("Ёж ёж") << QString::fromUtf8("ЁЖ") << "X" << 1
                                       << "X X";
        // Position 4 is the first letter of the second "ab", which is therefore replaced; the text
        // before it is kept as it was.
        QTest::newRow("from 4") << true << "ab ab ab"
                                << "AB"
                                << "x" << 4 << "ab x x";
        // Position 5 falls inside the second "ab", so the first whole match from there is the
        // third.
        QTest::newRow("from 5") << true << "ab ab ab"
                                << "AB"
                                << "x" << 5 << "ab ab x";
        // Each a becomes Aa, which itself matches when case is ignored. Scanning the inserted text
        // again would never finish.
        QTest::newRow("new holds old") << true << "aa"
                                       << "a"
                                       << "Aa" << 1 << "AaAa";
        // An empty search text matches nothing, so the text comes back unchanged.
        QTest::newRow("empty old") << false << "abc"
                                   << ""
                                   << "x" << 1 << "abc";
        QTest::newRow("start past end") << false << "abc"
                                        << "a"
                                        << "x" << 10 << "abc";
    }
    void replace()
    {
        QFETCH(bool, ignoreCase);
        QFETCH(QString, text);
        QFETCH(QString, oldText);
        QFETCH(QString, newText);
        QFETCH(int, start);
        QFETCH(QString, result);
        QCOMPARE(ignoreCase ? ReplaceText(text, oldText, newText, start) : ReplaceString(text, oldText, newText, start),
            result);
    }

    void translit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("latin");
        QTest::newRow("Йод") << QString::fromUtf8("Йод") << "I'od";
        QTest::newRow("йод") << QString::fromUtf8("йод") << "i'od";
        // A capital that maps to several letters gives them all in capitals, whatever the case of
        // the next letter.
        QTest::newRow("Щи") << QString::fromUtf8("Щи") << "SCHi";
        QTest::newRow("ёж") << QString::fromUtf8("Ёжик ёж") << "Ezhik ezh";
        // The hard sign becomes an apostrophe, while punctuation, digits and spaces pass through.
        QTest::newRow("signs") << QString::fromUtf8("Объём, 5%") << "Ob'em, 5%";
        QTest::newRow("alphabet") << QString::fromUtf8("ЦЧШЭЮЯ цчшэюя") << "TSCHSHEYUYA tschsheyuya";
    }
    void translit()
    {
        QFETCH(QString, text);
        QFETCH(QString, latin);
        QCOMPARE(Translit(text), latin);
    }

    void singleCharInSet()
    {
        const TCharSet controls{'#', '@'};
        // A position is doubled when the next character is the same: 2 is, but 3 is followed by b.
        QVERIFY(IsDoubledChar("a##b", 2));
        QVERIFY(!IsDoubledChar("a##b", 3));
        QVERIFY(!IsDoubledChar("a#", 2));
        // A doubled control character does not count as single, even though it is in the set.
        QVERIFY(!IsSingleCharInSet("a##b", 2, controls));
        QVERIFY(IsSingleCharInSet("a#b", 2, controls));
        QVERIFY(!IsSingleCharInSet("a#b", 1, controls));
        // Position 3 is one past the end of the two characters, and the expected answer there is
        // true.
        QVERIFY(IsSingleCharInSet("a#", 3, controls));
    }
};

QTEST_GUILESS_MAIN(TestStrUtils)
#include "test_strutils.moc"
