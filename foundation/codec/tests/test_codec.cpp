/*
 * Pins the stored-password format from the outside: the alphabet, the packing into symbols, the
 * tag for the length and the byte chain are each compared with fixed values and then run in both
 * directions. Fixed rows catch a change of format that a round trip would miss, since an encoder
 * and a decoder changed together still agree. Scrambling draws its front byte from the
 * program-wide random source, so tests that need a known result put a constant source in its
 * place. That source is shared state and has to be reset between tests.
 */
#include "RCodec.h"

#include "RRandom.h"
#include "platform/text/Cp1251.h"

#include <QSet>
#include <QTest>

namespace {
// The alphabet as it was frozen: changing it makes every stored password unreadable.
const QString kFrozenAlphabet = QString::fromUtf8("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                                  "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя+=");

// Holds every byte value once in rising order, so zero bytes and bytes above 127 take part
// wherever it serves as input.
QByteArray allBytes()
{
    QByteArray b;
    for (int i = 0; i < 256; ++i)
        b.append(char(i));
    return b;
}

// The low four bits of a group's value are its tag, and the first symbol carries the low seven
// bits. For "abc" that symbol is 'm', index 48 = 0x30, and 48 & 15 gives tag 0.
int tagOf(const QByteArray& encoded) { return int(Text128Alphabet().indexOf(encoded[0])) & 15; }
} // namespace

class TestCodec : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each test and each data row, also after a failed comparison has
    // left the test early, so a constant source cannot leak into the next one.
    void cleanup() { SetRandomSource(nullptr); }

    void crc16_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("lastIndex");
        QTest::addColumn<int>("crc");
        QTest::newRow("check") << QByteArray("123456789") << 8 << 0xC2B7;
        QTest::newRow("abc") << QByteArray("abc") << 2 << 0x571C;
        QTest::newRow("none") << QByteArray() << -1 << 0xFFFF;
        // The index is inclusive and ends the sum at 'c', so the result equals that of the row
        // "abc".
        QTest::newRow("prefix only") << QByteArray("abcXYZ") << 2 << 0x571C;
        // A negative index means no bytes even when the array has some.
        QTest::newRow("negative index") << QByteArray("abc") << -1 << 0xFFFF;
    }
    void crc16()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, lastIndex);
        QFETCH(int, crc);
        QCOMPARE(int(Crc16(bytes, lastIndex)), crc);
    }

    void alphabetIsFrozen()
    {
        QCOMPARE(vt::fromCp1251(Text128Alphabet()), kFrozenAlphabet);
        QCOMPARE(kFrozenAlphabet.size(), 128);
        // A repeated symbol would shrink the set below 128 and leave two 7-bit values with one
        // written form.
        const QSet<QChar> distinct(kFrozenAlphabet.begin(), kFrozenAlphabet.end());
        QCOMPARE(distinct.size(), 128);
        for (QChar c : kFrozenAlphabet)
            QVERIFY(c.isPrint() && !c.isSpace());
    }

    // Values written now must decode the same in every later version.
    void goldenValues_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("a") << "a" << QString::fromUtf8("nvЦm");
        QTest::newRow("ab") << "ab" << QString::fromUtf8("oЛЪm");
        QTest::newRow("abc") << "abc" << QString::fromUtf8("mОЪm");
        QTest::newRow("abcd") << "abcd" << QString::fromUtf8("nОЪmгоyo");
        QTest::newRow("abcde") << "abcde" << QString::fromUtf8("oОЪmWzPo");
        // Seven letters are seven bytes in Windows-1251, which fill three groups and so make 12
        // symbols.
        QTest::newRow("Пароль1") << QString::fromUtf8("Пароль1") << QString::fromUtf8("1UъйР=wщвЭУO");
    }
    void goldenValues()
    {
        QFETCH(QString, plain);
        QFETCH(QString, encoded);
        // Comparing the encoded form also fixes the padding bytes, which a decoding check alone
        // would not notice.
        QCOMPARE(EncodeText128(plain), encoded);
        QCOMPARE(DecodeText128(encoded), plain);
    }

    void goldenScrambledValue()
    {
        // A constant source makes the front byte repeatable, so the stored text can be compared as
        // a whole: 9 characters and that byte make 10 bytes, 4 groups and 16 symbols.
        SetRandomSource([](quint32) { return 0x5Au; });
        const QString stored = EncodeText128(ScrambleText(QString::fromUtf8("Секрет-42")));
        QCOMPARE(stored, QString::fromUtf8("nalVвзлUВW3ъ8FS3"));
        // Decoding runs without the constant source, since the front byte comes out of the stored
        // value and is not drawn again.
        SetRandomSource(nullptr);
        QCOMPARE(UnscrambleText(DecodeText128(QString::fromUtf8("nalVвзлUВW3ъ8FS3"))), QString::fromUtf8("Секрет-42"));
    }

    // The packing, worked out by hand from the alphabet: v = bytes·16 + tag, 7 bits per symbol.
    void groupPacking()
    {
        // The first byte is the most significant one, and a full group has tag 0. The value is
        // 0x6162630, whose lowest seven bits, 0x30 = 48, select 'm' as the first symbol.
        const quint32 v = (0x616263u << 4) | 0u;
        QString expected;
        for (int piece = 0; piece < 4; ++piece)
            expected += kFrozenAlphabet[int((v >> (7 * piece)) & 127)];
        QCOMPARE(EncodeText128("abc"), expected);
    }

    void lengthsAndTags_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("symbols");
        QTest::addColumn<int>("tag");
        // The tag in the first group is the length modulo 3, and every started group of three
        // bytes takes four symbols.
        QTest::newRow("1") << 1 << 4 << 1;
        QTest::newRow("2") << 2 << 4 << 2;
        QTest::newRow("3") << 3 << 4 << 0;
        QTest::newRow("4") << 4 << 8 << 1;
        QTest::newRow("5") << 5 << 8 << 2;
        QTest::newRow("6") << 6 << 8 << 0;
        // 100 bytes need 34 groups, the last with a single byte: 34 · 4 = 136 symbols and tag 100
        // mod 3 = 1.
        QTest::newRow("100") << 100 << 136 << 1;
    }
    void lengthsAndTags()
    {
        QFETCH(int, length);
        QFETCH(int, symbols);
        QFETCH(int, tag);
        const QByteArray input = allBytes().repeated(2).left(length);
        const QByteArray encoded = EncodeBytes128(input);
        QCOMPARE(encoded.size(), symbols);
        QCOMPARE(tagOf(encoded), tag);
        QCOMPARE(DecodeBytes128(encoded), input);
        for (char c : encoded)
            QVERIFY(Text128Alphabet().contains(c));
    }

    void everyByteValueRoundTrips()
    {
        for (int b = 0; b < 256; ++b) {
            const QByteArray one(1, char(b));
            QCOMPARE(DecodeBytes128(EncodeBytes128(one)), one);
            // The closing zero is data and must come back: the tag tells the length, not a
            // terminator.
            const QByteArray three = QByteArray(1, char(b)) + char(255 - b) + char(0);
            QCOMPARE(DecodeBytes128(EncodeBytes128(three)), three);
        }
        const QByteArray all = allBytes();
        QCOMPARE(DecodeBytes128(EncodeBytes128(all)), all);
        // As text through the Windows-1251 table, 0x00 and 0x98 included.
        const QString text = vt::fromCp1251(all);
        QCOMPARE(DecodeText128(EncodeText128(text)), text);
        QCOMPARE(UnscrambleText(DecodeText128(EncodeText128(ScrambleText(text)))), text);
        for (int b = 0; b < 256; ++b) {
            const QString one = vt::fromCp1251(QByteArray(1, char(b)));
            QCOMPARE(UnscrambleText(DecodeText128(EncodeText128(ScrambleText(one)))), one);
        }
    }

    void empty()
    {
        QCOMPARE(EncodeText128(""), QString());
        QCOMPARE(DecodeText128(""), QString());
        // An empty text still gets its random byte, and that lone byte unscrambles to nothing.
        QCOMPARE(ScrambleBytes({}).size(), 1);
        QCOMPARE(UnscrambleBytes(QByteArray(1, 'x')), QByteArray());
        QCOMPARE(UnscrambleBytes({}), QByteArray());
    }

    void encodingIsDeterministic()
    {
        const QByteArray input("pass");
        QCOMPARE(EncodeBytes128(input), EncodeBytes128(input));
        // The program-wide random source plays no part.
        SetRandomSource([](quint32) { return 3u; });
        const QByteArray withSource = EncodeBytes128(input);
        SetRandomSource(nullptr);
        QCOMPARE(EncodeBytes128(input), withSource);
    }

    // Padding symbols and the tags of later groups carry nothing the decoder reads.
    void paddingAndLaterTagsIgnored()
    {
        const QByteArray input("abcd"); // two groups: "abc", then "d" with two padding bytes
        QByteArray encoded = EncodeBytes128(input);
        const QByteArray& a = Text128Alphabet();
        for (int tag = 0; tag < 16; ++tag) {
            for (int pad : {0, 77, 127}) {
                // Rebuild the second group with other padding and another tag.
                const quint32 v = ((quint32('d') << 16) | (quint32(pad) << 8) | quint32(pad)) << 4 | quint32(tag);
                // The first group stays as encoded because its tag, 4 mod 3 = 1, is the one that
                // says how many bytes of the last group count.
                QByteArray tampered = encoded.left(4);
                for (int piece = 0; piece < 4; ++piece)
                    tampered.append(a[int((v >> (7 * piece)) & 127)]);
                QCOMPARE(DecodeBytes128(tampered), input);
            }
        }
    }

    void trailingAndForeignSymbols()
    {
        const QByteArray group = EncodeBytes128("xyz");
        // Fewer than four symbols make no group, so a remainder is dropped without touching the
        // groups before it.
        QCOMPARE(DecodeBytes128(group + "AB"), QByteArray("xyz"));
        QCOMPARE(DecodeBytes128("AB"), QByteArray());
        // Characters outside the alphabet count as 0 and never crash.
        QCOMPARE(DecodeBytes128(QByteArray("    ")), QByteArray(1, '\0') + QByteArray(2, '\0'));
        QCOMPARE(DecodeText128(QString::fromUtf8("\u4E2D\u4E2D\u4E2D\u4E2D")).size(), 3);
    }

    void scramble()
    {
        // The literal is UTF-8 here, so this is 12 raw bytes; the byte functions do not care about
        // the character set.
        const QByteArray plain("Пароль");
        const QByteArray once = ScrambleBytes(plain);
        QCOMPARE(once.size(), plain.size() + 1);
        QCOMPARE(UnscrambleBytes(once), plain);
        // Different random bytes give different stored forms of one text.
        SetRandomSource([](quint32) { return 1u; });
        const QByteArray a = ScrambleBytes(plain);
        SetRandomSource([](quint32) { return 200u; });
        const QByteArray b = ScrambleBytes(plain);
        QVERIFY(a != b);
        QCOMPARE(UnscrambleBytes(a), plain);
        QCOMPARE(UnscrambleBytes(b), plain);
        // Worked by hand: d = {1, 'A'}, L = 2; 1 xor 4 = 5; 'A' xor (5·2 mod 256) = 0x4B.
        SetRandomSource([](quint32) { return 1u; });
        QCOMPARE(ScrambleBytes("A"), QByteArray("\x05\x4B"));
    }

    void longInputsWrapTheLength()
    {
        // The front byte counts in L, so 300 bytes give L = 301, which is 45 modulo 256. With 255
        // bytes L is 256, and its product with any byte is 0 modulo 256.
        const QByteArray long300 = allBytes() + allBytes().left(44);
        QCOMPARE(UnscrambleBytes(ScrambleBytes(long300)), long300);
        const QByteArray long255 = allBytes().left(255);
        QCOMPARE(UnscrambleBytes(ScrambleBytes(long255)), long255);
    }
};

QTEST_GUILESS_MAIN(TestCodec)
#include "test_codec.moc"
