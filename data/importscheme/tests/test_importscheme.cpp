/*
 * Checks the stored hex form of the scheme settings from both sides: fixed texts pin the byte
 * layout, round trips carry limits and Cyrillic through, and broken inputs must be refused. The
 * fixed texts matter most when the format code changes, because a round trip would still pass if
 * encoder and decoder changed their order together, while texts already stored would no longer
 * read correctly.
 */
#include "data/importscheme/ImportScheme.h"

#include <QtTest>

class TestImportScheme : public QObject {
    Q_OBJECT
private slots:
    void exampleValue();
    void blockRules();
    void emptyTextsDecodeToZeros();
    void roundTrip_data();
    void roundTrip();
    void longTextsAreRefused_data();
    void longTextsAreRefused();
    void brokenTextsAreReported_data();
    void brokenTextsAreReported();
    void brokenBlockRulesAreReported_data();
    void brokenBlockRulesAreReported();
};

void TestImportScheme::exampleValue()
{
    TImportSchemePassValue v;
    v.Position = 2;
    v.Kind = 9;
    v.FindSubStr = "ab";
    v.FixedSep = ";";
    const QString text = EncodeImportSchemePassValue(v);
    // In bytes: 02 position, 09 kind, 00 find mode, 02 6162 for ab, 0000 offset, 00 fixed mode, 01
    // 3B for the semicolon, 00 size.
    QCOMPARE(text, QStringLiteral("020900026162000000013B00"));
    QCOMPARE(ImportSchemePassValueIndex(text, "PasswordValue"), 2);
    QCOMPARE(DecodeImportSchemePassValue(text, "PasswordValue"), v);
}

void TestImportScheme::blockRules()
{
    TImportSchemePass s;
    s.DataBeginMode = 1;
    s.DataBeginRowNumber = 0x1234;
    s.DataBeginSubStr = QStringLiteral("Я");
    s.DataBeginOffset = 65535;
    s.AccountMode = 1;
    s.AccountRowCount = 3;
    s.AccountSep = "--";
    const TImportSchemePassTexts t = EncodeImportSchemePass(s);
    // Numbers of two bytes go low byte first: 0x1234 is stored as 3412.
    QCOMPARE(t.DataBeginValue, QStringLiteral("01341201DFFFFF")); // Я is 0xDF in Windows-1251
    QCOMPARE(t.AccountValue, QStringLiteral("0103022D2D"));
    QCOMPARE(DecodeImportSchemePass(t.DataBeginValue, t.AccountValue), s);
}

void TestImportScheme::emptyTextsDecodeToZeros()
{
    // Mode 01, then 0100, which is row number 1 with the low byte first, then an empty text and
    // offset 0. The empty second text zeroes the account part without touching the first.
    TImportSchemePass s = DecodeImportSchemePass("010100000000", "");
    QCOMPARE(s.DataBeginMode, quint8(1));
    QCOMPARE(s.DataBeginRowNumber, quint16(1));
    QCOMPARE(s.AccountMode, quint8(0));
    QCOMPARE(s.AccountRowCount, quint8(0));
    QVERIFY(s.AccountSep.isEmpty());
    QCOMPARE(DecodeImportSchemePass("", ""), TImportSchemePass{});
    QCOMPARE(DecodeImportSchemePassValue("", "PasswordValue"), TImportSchemePassValue{});
    QCOMPARE(ImportSchemePassValueIndex("", "PasswordValue"), 0);
}

void TestImportScheme::roundTrip_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("findSubStr");
    QTest::addColumn<int>("findOffset");
    QTest::addColumn<QString>("fixedSep");
    QTest::addColumn<int>("fixedSize");
    QTest::newRow("zeros") << 0 << 0 << "" << 0 << "" << 0;
    // The highest values the number fields can hold, except that 12 is the last kind the decoder
    // accepts.
    QTest::newRow("largest numbers") << 255 << 12 << "" << 65535 << "" << 255;
    QTest::newRow("Cyrillic texts") << 10 << 12 << QStringLiteral("Пароль: ") << 7 << QStringLiteral("№") << 0;
    // ж takes one byte in Windows-1251 but two in UTF-8, so this row fails if the limit of 255 is
    // counted in the wrong encoding.
    QTest::newRow("255 characters") << 1 << 8 << QString(255, u'ж') << 300 << QString(255, u'\t') << 20;
}

void TestImportScheme::roundTrip()
{
    QFETCH(int, position);
    QFETCH(int, kind);
    QFETCH(QString, findSubStr);
    QFETCH(int, findOffset);
    QFETCH(QString, fixedSep);
    QFETCH(int, fixedSize);
    TImportSchemePassValue v;
    v.Position = quint8(position);
    v.Kind = quint8(kind);
    // Both modes take their upper limit here, as exampleValue leaves them at 0.
    v.FindMode = 1;
    v.FindSubStr = findSubStr;
    v.FindOffset = quint16(findOffset);
    v.FixedMode = 1;
    v.FixedSep = fixedSep;
    v.FixedSize = quint8(fixedSize);
    const QString text = EncodeImportSchemePassValue(v);
    // Two digits a byte, with 9 fixed bytes and one byte for each character: two texts of 255 give
    // 1038 digits.
    QCOMPARE(text.size(), 2 * (9 + findSubStr.size() + fixedSep.size()));
    QCOMPARE(DecodeImportSchemePassValue(text, "PasswordValue"), v);
    QCOMPARE(ImportSchemePassValueIndex(text, "PasswordValue"), position);
}

void TestImportScheme::longTextsAreRefused_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("setting");
    // The number picks the field to overfill, and the text is what the message must contain. Two
    // rows expect the same wording, so the number is what tells them apart.
    QTest::newRow("data-begin substring") << 0 << "Подстрока";
    QTest::newRow("account separator") << 1 << "По подстроке";
    QTest::newRow("find substring") << 2 << "По подстроке";
    QTest::newRow("separator of a value") << 3 << "По разделителям";
}

void TestImportScheme::longTextsAreRefused()
{
    QFETCH(int, field);
    QFETCH(QString, setting);
    const QString tooLong(256, u'x');
    TImportSchemePass s;
    TImportSchemePassValue v;
    if (field == 0)
        s.DataBeginSubStr = tooLong;
    if (field == 1)
        s.AccountSep = tooLong;
    if (field == 2)
        v.FindSubStr = tooLong;
    if (field == 3)
        v.FixedSep = tooLong;
    try {
        if (field < 2)
            EncodeImportSchemePass(s);
        else
            EncodeImportSchemePassValue(v);
        // Reached only when nothing was thrown; without it the slot would pass if the long text
        // were accepted.
        QFAIL("a text of 256 characters was written");
    } catch (const EImportSchemeValue& e) {
        QVERIFY2(e.Message().contains(setting), qPrintable(e.Message()));
        QVERIFY(e.Message().contains("255"));
    }
}

void TestImportScheme::brokenTextsAreReported_data()
{
    QTest::addColumn<QString>("text");
    // The rows each alter the text from exampleValue in one place. Here a length of 2 is followed
    // by a single character.
    QTest::newRow("cut short") << "0209000261";
    // FF announces 255 characters where 8 bytes remain.
    QTest::newRow("string longer than the rest") << "020900FF6162000000013B00";
    QTest::newRow("odd digit count") << "020900026162000000013B0";
    QTest::newRow("not hex") << "02090002616200000001ZZ00";
    QTest::newRow("extra byte") << "020900026162000000013B0000";
    // 4 lies in the gap between the accepted kinds 3 and 6.
    QTest::newRow("kind out of range") << "020400026162000000013B00";
    QTest::newRow("find mode out of range") << "020902026162000000013B00";
    QTest::newRow("fixed mode out of range") << "020900026162000002013B00";
}

void TestImportScheme::brokenTextsAreReported()
{
    QFETCH(QString, text);
    // The message names the column the text was read from.
    try {
        DecodeImportSchemePassValue(text, "EndDateValue");
        QFAIL("a broken text was read");
    } catch (const EImportSchemeValue& e) {
        // The four decoding errors share this beginning, so one check fits all the rows.
        QVERIFY2(e.Message().startsWith(QStringLiteral("Значение \"EndDateValue\" схемы импорта ")),
            qPrintable(e.Message()));
    }
    // The position of a refused record is not read either.
    QVERIFY_THROWS_EXCEPTION(EImportSchemeValue, ImportSchemePassValueIndex(text, "PasswordValue"));
    // Four digits make two bytes, too few for the mode and the row number, so here each row gives
    // an incomplete record.
    QVERIFY_THROWS_EXCEPTION(EImportSchemeValue, DecodeImportSchemePass(text.left(4), ""));
}

void TestImportScheme::brokenBlockRulesAreReported_data()
{
    QTest::addColumn<QString>("dataBegin");
    QTest::addColumn<QString>("account");
    // Six bytes are a complete data-begin record, so the mode alone is wrong; the other text is
    // empty and cannot be the cause.
    QTest::newRow("data-begin mode 3") << "030000000000"
                                       << "";
    // Eight bytes, two more than the record reads.
    QTest::newRow("data-begin extra byte") << "0000000000000000"
                                           << "";
    QTest::newRow("account mode 2") << ""
                                    << "020000";
    // Four bytes, where an account record with an empty separator takes three; the row above has
    // exactly three, so there only the mode is refused.
    QTest::newRow("account extra byte") << ""
                                        << "00000000";
}

void TestImportScheme::brokenBlockRulesAreReported()
{
    QFETCH(QString, dataBegin);
    QFETCH(QString, account);
    QVERIFY_THROWS_EXCEPTION(EImportSchemeValue, DecodeImportSchemePass(dataBegin, account));
}

QTEST_MAIN(TestImportScheme)
#include "test_importscheme.moc"
