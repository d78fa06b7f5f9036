// The password modification language: a table of templates on old passwords, and the random
// tokens checked by what they may draw.
#include "data/dm/PassModify.h"

#include <QtTest>

// The table covers templates whose result involves no chance, parsedOperations covers the list the
// parser builds, and randomTokens covers what may be drawn. The table shows that replace and
// remove tokens rework the result made by then.
class TestPassModify : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls fixedResults once for each row. The plain literals become QString from UTF-8,
    // so the Cyrillic letters reach the columns intact.
    void fixedResults_data()
    {
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("passTemplate");
        QTest::addColumn<QString>("expected");
        // A literal also uses up one place of the old password: ab is taken, X stands in for c,
        // the skip passes d, and the take of 3 finds only ef.
        QTest::newRow("take, literal, skip, take") << "abcdef"
                                                   << "%=2X%^1%=3"
                                                   << "abXef";
        QTest::newRow("replace") << "old"
                                 << "1a1%(1>5)"
                                 << "5a5";
        QTest::newRow("replace by nothing") << "old"
                                            << "1a1a%(a>)"
                                            << "11";
        // Round brackets name classes, with 9 for the digits, while the square brackets in later
        // rows list the characters themselves.
        QTest::newRow("remove digits") << "xxxx"
                                       << "ab12%-(9)"
                                       << "ab";
        QTest::newRow("no percent sign") << "zzz"
                                         << "ab"
                                         << "ab";
        QTest::newRow("trailing percent") << "old"
                                          << "ab%"
                                          << "ab";
        QTest::newRow("doubled percent") << "old"
                                         << "a%%b"
                                         << "a%b";
        QTest::newRow("rest of old") << "abcdef"
                                     << "%П"
                                     << "abcdef";
        QTest::newRow("rest after literals") << "abcdef"
                                             << "XY%p"
                                             << "cdef";
        QTest::newRow("rest then literal") << "abcdef"
                                           << "%P!"
                                           << "abcdef!";
        QTest::newRow("take more than left") << "abc"
                                             << "%=9"
                                             << "abc";
        QTest::newRow("take without digit") << "abc"
                                            << "%=x1"
                                            << "1";
        // 0 is no count for a skip: %^0 passes nothing, the literal 1 uses up a, and the take then
        // gives b.
        QTest::newRow("skip without digit") << "abc"
                                            << "%^01%=1"
                                            << "1b";
        QTest::newRow("unknown token") << "abc"
                                       << "%q1"
                                       << "1";
        // > parts the two texts, so a > that belongs to a text is doubled: a>>b>c turns a>b into
        // c. The next row does the same with the closing bracket.
        QTest::newRow("doubled > in replace") << ""
                                              << "a>b%(a>>b>c)"
                                              << "c";
        QTest::newRow("doubled ) in replace") << ""
                                              << "x)%(x))>z)"
                                              << "z";
        // With no >, or with a searched text that is blank or empty, nothing is replaced, as this
        // and the next two rows show.
        QTest::newRow("replace without >") << ""
                                           << "ab%(ab)"
                                           << "ab";
        QTest::newRow("replace of blanks") << ""
                                           << "a b%( >_)"
                                           << "a b";
        QTest::newRow("replace of empty") << ""
                                          << "a%(>b)"
                                          << "a";
        QTest::newRow("replace closed by the end") << ""
                                                   << "aa%(a>b"
                                                   << "bb";
        QTest::newRow("remove a set, trimmed") << ""
                                               << "abc%-[ a b ]"
                                               << "c";
        // Z and z stand for the capital and small Latin letters, so the Cyrillic Я stays, as does
        // the digit.
        QTest::newRow("remove Latin letters") << ""
                                              << "aB1Я%-(Zz)"
                                              << "1Я";
        QTest::newRow("remove with doubled bracket") << ""
                                                     << "a]b%-[]]]"
                                                     << "ab";
        // Without a bracket after the count nothing is added, and xyz is lost too instead of being
        // read as literals. In the row without a digit, reading resumes after x and (9) comes out
        // as text.
        QTest::newRow("add needs a bracket") << ""
                                             << "ab%+2xyz"
                                             << "ab";
        QTest::newRow("remove needs a bracket") << ""
                                                << "ab%-xyz"
                                                << "ab";
        QTest::newRow("add without digit") << ""
                                           << "ab%+x(9)"
                                           << "ab(9)";
        QTest::newRow("add of nothing") << ""
                                        << "ab%+2( )"
                                        << "ab";
        QTest::newRow("empty template") << "abc"
                                        << ""
                                        << "";
    }

    void fixedResults()
    {
        QFETCH(QString, oldPassword);
        QFETCH(QString, passTemplate);
        QFETCH(QString, expected);
        // The template is the first argument although the old password is the first column; both
        // are strings, so a swap would compile.
        QCOMPARE(ModifyPassword(passTemplate, oldPassword), expected);
    }

    void parsedOperations()
    {
        const TPassModifyOps ops = ParsePassModifyTemplate(QStringLiteral("%+3(9Z)%-[x]%^2"));
        // QCOMPARE leaves the slot on failure, so checking the size first keeps the indexing below
        // within the list.
        QCOMPARE(ops.size(), 3);
        QCOMPARE(ops[0], (TPassModifyOp{TPassModifyOp::AddClasses, QStringLiteral("9Z"), {}, 3}));
        QCOMPARE(ops[1], (TPassModifyOp{TPassModifyOp::RemoveSet, QStringLiteral("x"), {}, 0}));
        QCOMPARE(ops[2], (TPassModifyOp{TPassModifyOp::Skip, {}, {}, 2}));
    }

    // Random draws: never a character already in the result, never a similar one from a
    // class (0, 1 and 3 among the digits); the set form keeps similar characters.
    void randomTokens()
    {
        // One pass could miss a forbidden character by luck; 200 rounds make that unlikely.
        for (int round = 0; round < 200; ++round) {
            const QString digits = ModifyPassword(QStringLiteral("12%+2(9)"), QStringLiteral("old"));
            QCOMPARE(digits.size(), 4);
            QVERIFY(digits.startsWith(QStringLiteral("12")));
            for (QChar c : digits.mid(2))
                QVERIFY2(QStringLiteral("456789").contains(c), qPrintable(digits));

            const QString classes = ModifyPassword(QStringLiteral("%Z%z%9%Я"), QString());
            QCOMPARE(classes.size(), 4);
            // isUpper also holds for Cyrillic capitals, so it is the limit of 128 that pins the
            // letter to Latin.
            QVERIFY(classes[0].isUpper() && classes[0].unicode() < 128);
            QVERIFY(classes[1].isLower() && classes[1].unicode() < 128);
            // 2 is allowed here, unlike above, since only letters precede the digit.
            QVERIFY(QStringLiteral("2456789").contains(classes[2]));
            // Ё lies outside the range А to Я in Unicode and needs its own test.
            QVERIFY((classes[3] >= u'А' && classes[3] <= u'Я') || classes[3] == u'Ё');

            // x is already in the result, so only 0 and 1 remain for three draws: one of them must
            // repeat, and the length must still come to 4.
            const QString set = ModifyPassword(QStringLiteral("x%+3[01x]"), QString());
            QCOMPARE(set.size(), 4);
            for (QChar c : set.mid(1))
                QVERIFY2(c == u'0' || c == u'1', qPrintable(set));
        }
    }
};

QTEST_MAIN(TestPassModify)
#include "test_pass_modify.moc"
