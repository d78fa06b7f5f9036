/*
 * Checks the text helpers that clean up strings, build short names and format values for SQL.
 * Three of the tests are table-driven: Qt Test calls the slot with the `_data` suffix first, then
 * runs the matching slot once for each row it added. The last test, literals, has no table and
 * compares results directly, ending with a comparison against Qt's own number formatting over
 * generated values.
 */
#include "migrovan/transfer/TransferText.h"

#include <QRandomGenerator>
#include <QtTest>

class TestTransferText : public QObject {
    Q_OBJECT
private slots:
    void prepareText_data()
    {
        // Column names and types must match the QFETCH calls in prepareText, and each row streams
        // its values in this column order.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("deleteSpace");
        QTest::addColumn<bool>("firstUpper");
        QTest::addColumn<QString>("expected");
        QTest::newRow("trim and collapse") << "  отдел   кадров  " << true << true << "Отдел кадров";
        // Trimming takes tabs as well as spaces off the ends, while collapsing leaves the inner
        // tab alone.
        QTest::newRow("tabs trimmed, inner tab kept") << "\tа\tб " << true << false << "а\tб";
        QTest::newRow("only spaces") << "    " << true << true << "";
        // Only the very first character is a candidate for upper case. Here it is a space, so the
        // letter after it stays small.
        QTest::newRow("spaces kept when off") << " ёлка  " << false << true << " ёлка  ";
        QTest::newRow("ё upper-cased") << "ёлка" << true << true << "Ёлка";
        QTest::newRow("rest of word untouched") << "иВАНОВ" << true << true << "ИВАНОВ";
        QTest::newRow("latin") << "internet" << false << true << "Internet";
    }
    void prepareText()
    {
        QFETCH(QString, text);
        QFETCH(bool, deleteSpace);
        QFETCH(bool, firstUpper);
        QFETCH(QString, expected);
        TPrepareOptions o;
        o.DeleteSpace = deleteSpace;
        o.FirstUpperCase = firstUpper;
        QCOMPARE(PrepareText(text, o), expected);
    }

    void removeDoubleSpaces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("runs inside") << "a     b  c" << "a b c";
        // A run at either end shrinks to one space and does not vanish; removing it entirely is
        // left to trimming.
        QTest::newRow("at the start") << "  а" << " а";
        QTest::newRow("at the end") << "а  " << "а ";
        QTest::newRow("spaces only") << "   " << " ";
        QTest::newRow("single spaces") << "а б в" << "а б в";
        QTest::newRow("empty") << "" << "";
        // The two spaces around the tab are not adjacent, so both survive.
        QTest::newRow("tabs are no spaces") << "а\t\tб \t б" << "а\t\tб \t б";
    }
    void removeDoubleSpaces()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(RemoveDoubleSpaces(text), expected);
    }

    void makeShortFIO_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("middle");
        QTest::addColumn<QString>("expected");
        QTest::newRow("full") << "Иванов"
                              << "Иван"
                              << "Иванович"
                              << "Иванов И.И.";
        // The last name is recased as a whole, not just at its first letter: ИВАНОВ becomes
        // Иванов.
        QTest::newRow("upper last name") << "ИВАНОВ"
                                         << "иван"
                                         << "иванович"
                                         << "Иванов И.И.";
        QTest::newRow("blanks around") << "  петров "
                                       << " анна "
                                       << ""
                                       << "Петров А.";
        // A missing first name drops its initial together with the dot, leaving no gap before О.
        QTest::newRow("no first name") << "Козлов"
                                       << ""
                                       << "Олегович"
                                       << "Козлов О.";
        QTest::newRow("last name only") << "Ёлкин"
                                        << ""
                                        << ""
                                        << "Ёлкин";
        QTest::newRow("parts of blanks only") << "Сидоров"
                                              << " \t "
                                              << "  "
                                              << "Сидоров";
        // The separating space stays even when the last name is blank, so the result starts with a
        // space.
        QTest::newRow("no last name") << "  "
                                      << "\tпётр"
                                      << "ёсифович "
                                      << " П.Ё.";
    }
    void makeShortFIO()
    {
        QFETCH(QString, last);
        QFETCH(QString, first);
        QFETCH(QString, middle);
        QFETCH(QString, expected);
        QCOMPARE(MakeShortFIO(last, first, middle), expected);
    }

    void literals()
    {
        QCOMPARE(TabNumText(42, 4), QStringLiteral("0042"));
        // The width is a minimum: 42 is padded to four digits, but five digits are not cut.
        QCOMPARE(TabNumText(12345, 4), QStringLiteral("12345"));
        QCOMPARE(BoolToSQLDigit(true), QStringLiteral("1"));
        QCOMPARE(BoolToSQLDigit(false), QStringLiteral("0"));
        // Zero and negative values give empty text. QCOMPARE treats null and empty strings as
        // equal here.
        QCOMPARE(DateTimeToSQL(0), QString());
        QCOMPARE(DateTimeToSQL(-3), QString());
        QCOMPARE(DateTimeToSQL(45000.5), QStringLiteral("45000.50000000"));
        // The ninth decimal, 5, carries the eighth from 0 to 1.
        QCOMPARE(DateTimeToSQL(46373.531850605), QStringLiteral("46373.53185061"));
        // Clock values with all their digits round at the eighth decimal as Qt's fixed notation does.
        QRandomGenerator random(5);
        // The fixed seed repeats the same sequence on every run, so a failing value can be
        // reproduced.
        for (int i = 0; i < 5000; ++i) {
            // generateDouble returns values from 0 up to but excluding 1, so days stays at or
            // above 30000 and below 50000.
            const double days = 30000 + random.generateDouble() * 20000;
            QCOMPARE(DateTimeToSQL(days), QString::number(days, 'f', 8));
        }
    }
};

// No application object is created, so tests added here must not depend on one.
QTEST_APPLESS_MAIN(TestTransferText)
#include "test_transfer_text.moc"
