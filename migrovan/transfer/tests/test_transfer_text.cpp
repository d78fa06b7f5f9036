#include "migrovan/transfer/TransferText.h"

#include <QtTest>

class TestTransferText : public QObject {
    Q_OBJECT
private slots:
    void prepareText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("deleteSpace");
        QTest::addColumn<bool>("firstUpper");
        QTest::addColumn<QString>("expected");
        QTest::newRow("trim and collapse") << "  отдел   кадров  " << true << true << "Отдел кадров";
        QTest::newRow("tabs trimmed, inner tab kept") << "\tа\tб " << true << false << "а\tб";
        QTest::newRow("only spaces") << "    " << true << true << "";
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

    void removeDoubleSpaces() { QCOMPARE(RemoveDoubleSpaces(QStringLiteral("a     b  c")), QStringLiteral("a b c")); }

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
        QTest::newRow("upper last name") << "ИВАНОВ"
                                         << "иван"
                                         << "иванович"
                                         << "Иванов И.И.";
        QTest::newRow("blanks around") << "  петров "
                                       << " анна "
                                       << ""
                                       << "Петров А.";
        QTest::newRow("no first name") << "Козлов"
                                       << ""
                                       << "Олегович"
                                       << "Козлов О.";
        QTest::newRow("last name only") << "Ёлкин"
                                        << ""
                                        << ""
                                        << "Ёлкин";
    }
    void makeShortFIO()
    {
        QFETCH(QString, last);
        QFETCH(QString, first);
        QFETCH(QString, middle);
        QFETCH(QString, expected);
        QCOMPARE(MakeShortFIO(last, first, middle), expected);
    }

    void insertSQL()
    {
        const TSQLParams params = {
            {"ShortName", "'A'"}, {"FullName", "'A'"}, {"", "'x'"}, {"Description", "'B'"}, {"CardDate", ""}};
        QCOMPARE(InsertSQL("tPost", params),
            QStringLiteral("INSERT INTO tPost ( [ShortName], [FullName], [Description]) VALUES ( 'A', 'A', 'B')"));
    }

    void literals()
    {
        QCOMPARE(TabNumText(42, 4), QStringLiteral("0042"));
        QCOMPARE(TabNumText(12345, 4), QStringLiteral("12345"));
        QCOMPARE(BoolToSQLDigit(true), QStringLiteral("1"));
        QCOMPARE(BoolToSQLDigit(false), QStringLiteral("0"));
        QCOMPARE(DateTimeToSQL(0), QString());
        QCOMPARE(DateTimeToSQL(-3), QString());
        QCOMPARE(DateTimeToSQL(45000.5), QStringLiteral("45000.50000000"));
    }

    void literalValues()
    {
        // Plain decimals read directly, the rest as Qt reads them: the bound values are the same.
        const QStringList texts = {"0", "-0", "007", "42", "-17", "9223372036854775807", "9223372036854775808",
            "46373.53185060", "-0.5", "1.", ".5", "+3", " 4", "1e3", "12a", "-", "1.2.3"};
        for (const QString& text : texts) {
            bool ok = false;
            const qlonglong whole = text.toLongLong(&ok);
            const QVariant expected = ok ? QVariant(whole) : QVariant(text.toDouble(&ok));
            const QVariant value = SQLLiteralValue(text);
            QCOMPARE(value.typeId(), ok ? expected.typeId() : int(QMetaType::QString));
            QCOMPARE(value, ok ? expected : QVariant(text));
        }
        QCOMPARE(SQLLiteralValue(QStringLiteral("'O''Нил'")), QVariant(QStringLiteral("O'Нил")));
    }
};

QTEST_APPLESS_MAIN(TestTransferText)
#include "test_transfer_text.moc"
