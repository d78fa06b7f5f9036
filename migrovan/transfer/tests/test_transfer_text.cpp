#include "migrovan/transfer/TransferInsert.h"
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
        QTest::newRow("parts of blanks only") << "Сидоров"
                                              << " \t "
                                              << "  "
                                              << "Сидоров";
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

    // A record's values bound directly are the ones its literals would give.
    void insertValues_data()
    {
        QTest::addColumn<QVariantList>("values");
        QTest::newRow("texts") << QVariantList{QStringLiteral("O'Нил"), QString(), QStringLiteral("''"),
            QStringLiteral("  пробелы  "), QStringLiteral("0012")};
        QTest::newRow("NUL characters") << QVariantList{QStringLiteral("a") + QChar(0) + QStringLiteral("b"),
            QString(QChar(0)), QStringLiteral("x"), QStringLiteral("'") + QChar(0), QStringLiteral("y")};
        QTest::newRow("numbers") << QVariantList{
            qlonglong(0), qlonglong(-17), qlonglong(9223372036854775807LL), 42, qlonglong(1)};
        QTest::newRow("day counts") << QVariantList{SQLLiteralValue(DateTimeToSQL(46373.531850601)),
            SQLLiteralValue(DateTimeToSQL(45000.5)), SQLLiteralValue(DateTimeToSQL(1.0 / 3)), qlonglong(7),
            QStringLiteral("z")};
        QTest::newRow("a column left out")
            << QVariantList{QStringLiteral("a"), QVariant(), qlonglong(3), QStringLiteral("d"), qlonglong(5)};
        QTest::newRow("values missing") << QVariantList{QStringLiteral("a"), qlonglong(2), qlonglong(3)};
    }
    void insertValues()
    {
        QFETCH(QVariantList, values);
        const TInsert insert("tTest", {"A", "B", "C", "D", "E"});
        TSQLParams params;
        for (int i = 0; i < 5; ++i)
            params.append({QString(QChar(u'A' + i)), SQLLiteral(values.value(i))});
        for (const bool withText : {false, true}) {
            const vt::BoundStatement bound = insert.statement(values, withText);
            const vt::BoundStatement literal = BoundInsert(QStringLiteral("tTest"), params, withText);
            QCOMPARE(bound.sql, literal.sql);
            QCOMPARE(bound.shown, literal.shown);
            QCOMPARE(bound.values.size(), literal.values.size());
            for (qsizetype i = 0; i < bound.values.size(); ++i) {
                QCOMPARE(bound.values[i].typeId(), literal.values[i].typeId());
                QCOMPARE(bound.values[i], literal.values[i]);
            }
        }
    }
};

QTEST_APPLESS_MAIN(TestTransferText)
#include "test_transfer_text.moc"
