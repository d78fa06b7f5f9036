/*
 * Pins down the byte layout and the failure behaviour of the binary settings buffer, along with
 * the hexadecimal, character-set and global-value helpers. Most tests write into one buffer, pass
 * the bytes to a second one and read them back in the same order, because the format carries no
 * type marks to resynchronise on. The remaining tests feed truncated data, extreme counts or null
 * pointers and expect zeros, empty strings and clamped positions. The registry test stores real
 * values under a key and reads them back by name.
 */
#include "RTypes.h"

#include "platform/registry/Registry.h"

#include <QTest>

namespace {
// Takes ints because values such as 0xFF in braces would be a narrowing error for a signed char;
// the cast keeps the low byte.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// Gives a buffer ready for reading: loading puts the read position at 0, whereas a new or cleared
// buffer has -1.
TByteArray loaded(const QByteArray& data)
{
    TByteArray b;
    b.LoadFromBuffer(data.constData(), int(data.size()));
    return b;
}
} // namespace

class TestByteArray : public QObject {
    Q_OBJECT
private slots:
    void byteForms_data()
    {
        // Selects the case in both switches of byteForms, so a new kind needs a number here and a
        // branch in each switch.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("byte") << 0 << QVariant(0xAB) << bytes({0xAB});
        // The low byte comes first: 0x1234 is stored as 34 12.
        QTest::newRow("word") << 1 << QVariant(0x1234) << bytes({0x34, 0x12});
        QTest::newRow("word max") << 1 << QVariant(65535) << bytes({0xFF, 0xFF});
        QTest::newRow("integer -2") << 2 << QVariant(-2) << bytes({0xFE, 0xFF, 0xFF, 0xFF});
        QTest::newRow("integer") << 2 << QVariant(0x01020304) << bytes({4, 3, 2, 1});
        // The double 1.0 has the bits 0x3FF0000000000000, so its two non-zero bytes come last in
        // little-endian order.
        QTest::newRow("float 1.0") << 3 << QVariant(1.0) << bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x3F});
        QTest::newRow("date-time 2.5") << 4 << QVariant(2.5) << bytes({0, 0, 0, 0, 0, 0, 4, 0x40});
        QTest::newRow("true") << 5 << QVariant(true) << bytes({1});
        QTest::newRow("false") << 5 << QVariant(false) << bytes({0});
        QTest::newRow("empty string") << 6 << QVariant(QString()) << bytes({0});
        // The length byte counts Windows-1251 characters: 2, then A as 0x41 and я as 0xFF,
        // although я takes two bytes in UTF-8.
        QTest::newRow("string") << 6 << QVariant(QString::fromUtf8("Aя")) << bytes({2, 0x41, 0xFF});
    }
    void byteForms()
    {
        QFETCH(int, kind);
        QFETCH(QVariant, value);
        QFETCH(QByteArray, expected);
        TByteArray w;
        switch (kind) {
        case 0:
            w.WriteByte(quint8(value.toInt()));
            break;
        case 1:
            w.WriteWord(quint16(value.toInt()));
            break;
        case 2:
            w.WriteInteger(value.toInt());
            break;
        case 3:
            w.WriteFloat(value.toDouble());
            break;
        case 4:
            w.WriteDateTime(value.toDouble());
            break;
        case 5:
            w.WriteBoolean(value.toBool());
            break;
        case 6:
            w.WriteString(value.toString());
            break;
        }
        QCOMPARE(w.Data(), expected);
        QCOMPARE(w.Size(), int(expected.size()));
        // WritePos is the index of the last byte written, not of the next free one.
        QCOMPARE(w.WritePos(), int(expected.size()) - 1);

        // Reads from the expected bytes and not from w, so the reader is checked against the fixed
        // layout even if the writer changes.
        TByteArray r = loaded(expected);
        QVariant back;
        switch (kind) {
        case 0:
            back = int(r.ReadByte());
            break;
        case 1:
            back = int(r.ReadWord());
            break;
        case 2:
            back = r.ReadInteger();
            break;
        case 3:
            back = r.ReadFloat();
            break;
        case 4:
            back = r.ReadDateTime();
            break;
        case 5:
            back = r.ReadBoolean();
            break;
        case 6:
            back = r.ReadString();
            break;
        }
        // Compared as text because the one column holds numbers, booleans and strings.
        QCOMPARE(back.toString(), value.toString());
        // Each read must consume exactly the bytes of its form; otherwise every later field of a
        // record would be read from the wrong place.
        QCOMPARE(r.ReadPos(), int(expected.size()));
        QVERIFY(r.Eof());
    }

    void anyNonZeroIsTrue()
    {
        TByteArray r = loaded(bytes({7, 0}));
        QVERIFY(r.ReadBoolean());
        QVERIFY(!r.ReadBoolean());
    }

    void clearAndEmpty()
    {
        TByteArray b;
        b.WriteInteger(5);
        b.Clear();
        QCOMPARE(b.Size(), 0);
        // With no bytes the last written index is 0 - 1 = -1.
        QCOMPARE(b.WritePos(), -1);
        QCOMPARE(b.ReadPos(), -1);
        QCOMPARE(b.BlockSize(), 0);
        QCOMPARE(b.BlockRead(), 0);
    }

    void longStringKeepsLengthAndCharactersInStep()
    {
        TByteArray w;
        // 300 does not fit the single length byte. Merely truncating the number would store 300 -
        // 256 = 44 and leave the other characters to be read as the next fields.
        w.WriteString(QString(300, 'x'));
        w.WriteByte(9);
        QCOMPARE(w.Size(), 1 + 255 + 1);
        TByteArray r = loaded(w.Data());
        QCOMPARE(r.ReadString(), QString(255, 'x'));
        // The marker 9 comes back only if the length byte and the characters written agree.
        QCOMPARE(r.ReadByte(), quint8(9));
    }

    void blocks()
    {
        TByteArray r = loaded(QByteArray(20, 'a'));
        r.BeginBlock(10);
        r.ReadInteger();
        QCOMPARE(r.BlockRead(), 4);
        // Ending a block skips what was left unread: 4 of 10 bytes were read, so the position
        // moves on by 6 to 10. A reader can thus pass over trailing fields it does not know.
        r.EndBlock();
        QCOMPARE(r.ReadPos(), 10);
        QCOMPARE(r.BlockSize(), 0);
        // An over-read block is not rewound.
        r.BeginBlock(2);
        // Reads 4 bytes in a block of 2, taking the position from 10 to 14, where EndBlock leaves
        // it.
        r.ReadInteger();
        r.EndBlock();
        QCOMPARE(r.ReadPos(), 14);
        r.Skip(3);
        QCOMPARE(r.ReadPos(), 17);
    }

    // Counts from a damaged settings value, as far as an int goes either way: positions and
    // counts stop at the int's limits, and reads there give zeros.
    void extremeSkipsAndBlocks_data()
    {
        QTest::addColumn<QString>("steps"); // Bn begins a block of n, Sn skips n, E ends the block
        QTest::addColumn<int>("readPos");
        QTest::addColumn<int>("blockRead");
        QTest::newRow("two skips past the int range") << "B10 S2147483647 S2147483647" << INT_MAX << INT_MAX;
        // The two limits differ: the read position stops at -1, while the count of bytes read in
        // the block goes down to INT_MIN.
        QTest::newRow("steps back past the int range") << "B10 S-2147483647 S-2147483647" << -1 << INT_MIN;
        // The step back puts the position at -1 and the block count at -1000. The remainder,
        // INT_MAX + 1000, is held to INT_MAX, and skipping that from -1 ends at INT_MAX - 1.
        QTest::newRow("block of the int limit after a step back") << "S4 B2147483647 S-1000 E" << INT_MAX - 1 << 0;
        QTest::newRow("block ended after its skip ran out") << "B2147483647 S2147483647 S5 E" << INT_MAX << 0;
        // The 3 bytes skipped already exceed the size of -5, so ending the block does not move the
        // position back.
        QTest::newRow("block of a negative size") << "B-5 S3 E" << 3 << 0;
        QTest::newRow("block of the least int") << "B-2147483648 S-2147483648 E" << -1 << 0;
    }
    void extremeSkipsAndBlocks()
    {
        QFETCH(QString, steps);
        QFETCH(int, readPos);
        QFETCH(int, blockRead);
        TByteArray r = loaded(QByteArray(20, 'a'));
        for (const QString& step : steps.split(' ')) {
            // For the step E the rest is empty and n is 0, which goes unused.
            const int n = step.mid(1).toInt();
            if (step[0] == 'B')
                r.BeginBlock(n);
            else if (step[0] == 'S')
                r.Skip(n);
            else
                r.EndBlock();
        }
        QCOMPARE(r.ReadPos(), readPos);
        QCOMPARE(r.BlockRead(), blockRead);
        // Only positions outside the 20 loaded bytes are probed; inside them the read would return
        // the letters.
        if (readPos < 0 || readPos >= 20)
            QCOMPARE(r.ReadInteger(), 0);
    }

    void peek()
    {
        TByteArray r = loaded(bytes({5}));
        QVERIFY(r.PeekIs(5));
        QVERIFY(!r.PeekIs(6));
        // Peeking must not consume the byte, so that a reader can test for a marker and still read
        // it.
        QCOMPARE(r.ReadPos(), 0);
        r.ReadByte();
        // Past the end even the value just read is no match.
        QVERIFY(!r.PeekIs(5));
    }

    // A hand-edited settings value may be cut short: readers get zeros, never a crash.
    void readingPastTheEndIsSafe()
    {
        TByteArray r = loaded(bytes({3, 'a', 'b'}));
        // The length byte promises 3 characters but 2 follow. The result is empty, not the partial
        // "ab", and the position still moves past the end, so the reads below find nothing.
        QCOMPARE(r.ReadString(), QString());
        QCOMPARE(r.ReadByte(), quint8(0));
        QCOMPARE(r.ReadWord(), quint16(0));
        QCOMPARE(r.ReadInteger(), 0);
        QCOMPARE(r.ReadFloat(), 0.0);
        QCOMPARE(r.ReadBoolean(), false);
        QCOMPARE(r.ReadString(), QString());
        QVERIFY(r.Eof());
        // The position stops at INT_MAX and then falls to INT_MAX - 1000, still beyond the data.
        // Wrapping would have made it negative.
        r.Skip(INT_MAX);
        r.Skip(-1000);
        QCOMPARE(r.ReadInteger(), 0);

        TByteArray partial = loaded(bytes({1, 2, 3}));
        // Three of four bytes do not make a partial number; the whole field reads as 0.
        QCOMPARE(partial.ReadInteger(), 0);
        TByteArray empty;
        QCOMPARE(empty.ReadString(), QString());
        QVERIFY(empty.Eof());
        empty.BeginBlock(1000);
        empty.EndBlock();
        QCOMPARE(empty.ReadByte(), quint8(0));
    }

    void buffers()
    {
        TByteArray w;
        w.WriteInteger(0x11223344);
        char out[4] = {};
        w.SaveToBuffer(out);
        QCOMPARE(QByteArray(out, 4), bytes({0x44, 0x33, 0x22, 0x11}));
        // A null target is accepted and nothing is written; a null source below gives an empty
        // buffer, whatever the count says.
        w.SaveToBuffer(nullptr);
        TByteArray r;
        r.LoadFromBuffer(nullptr, 4);
        QCOMPARE(r.Size(), 0);
        r.LoadFromBuffer(out, 4);
        QCOMPARE(r.ReadInteger(), 0x11223344);
    }

    void hex()
    {
        QCOMPARE(BytesToHex(bytes({0x00, 0xAB, 0x0F})), QString("00AB0F"));
        QCOMPARE(BytesToHex({}), QString());
        QCOMPARE(HexToBytes("00AB0F1"), bytes({0x00, 0xAB, 0x0F}));
        QCOMPARE(HexToBytes("ff"), bytes({0xFF}));
        QCOMPARE(HexToBytes("ZZ"), bytes({0}));
        // All 256 values make the round trip, which covers bytes that are negative as signed
        // chars.
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        TByteArray w = loaded(all);
        TByteArray r;
        r.LoadFromHex(w.SaveToHex());
        QCOMPARE(r.Data(), all);
        QCOMPARE(r.ReadPos(), 0);
    }

    void registry()
    {
        const QString key = "\\Software\\Vortelin\\Tables";
        TByteArray w;
        w.WriteString(QString::fromUtf8("Вид"));
        w.WriteInteger(-7);
        w.WriteDateTime(45000.25);
        w.SaveToRegistry(key, "View1");
        TByteArray r;
        // Puts in old content that the load must replace and not append to.
        r.WriteByte(1);
        // The value is found although its name differs in case from the one saved.
        r.LoadFromRegistry(key, "view1");
        QCOMPARE(r.Size(), w.Size());
        QCOMPARE(r.ReadString(), QString::fromUtf8("Вид"));
        QCOMPARE(r.ReadInteger(), -7);
        QCOMPARE(r.ReadDateTime(), 45000.25);

        // A missing value empties the buffer, so the data of the previous load does not linger.
        r.LoadFromRegistry(key, "Missing");
        QCOMPARE(r.Size(), 0);
        QVERIFY(r.Eof());
        r.LoadFromRegistry("\\Software\\Nowhere", "X");
        QCOMPARE(r.Size(), 0);

        // A value shortened by hand reads as zeros past its end.
        vt::Registry::writeBinary(key, "Cut", w.Data().left(5));
        // The 5 bytes are the whole string, 1 + 3, and one byte of the integer. The string
        // survives, while the cut integer and the absent date read as 0.
        r.LoadFromRegistry(key, "Cut");
        QCOMPARE(r.ReadString(), QString::fromUtf8("Вид"));
        QCOMPARE(r.ReadInteger(), 0);
        QCOMPARE(r.ReadDateTime(), 0.0);
    }

    void charSets()
    {
        // Duplicates merge and the characters come out in code order, so the original text cannot
        // be recovered from a set.
        QCOMPARE(CharSetToStr(StrToCharSet("cabca")), QString("abc"));
        QCOMPARE(CharSetToStr(BytesToCharSet(bytes({0xFF, 0x41}))), QString::fromUtf8("Aя"));
        QCOMPARE(StrToBytes(QString::fromUtf8("Ёa")), bytes({0xA8, 'a'}));
        const TCharSet digits = TCharSet::range('0', '9');
        QCOMPARE(digits.count(), 10);
        QVERIFY(digits.contains(QChar('5')));
        // U+4E2D has no Windows-1251 code, so it is reported as absent and not mapped to some
        // substitute byte.
        QVERIFY(!digits.contains(QChar(0x4E2D)));
        // The union gives 0 to 9 and x; taking away 1 to 8 leaves 09x.
        QCOMPARE(CharSetToStr((digits + TCharSet{'x'}) - TCharSet::range('1', '8')), QString("09x"));
    }

    void exceptions()
    {
        QCOMPARE(
            ERIndexOutOfBounds().Message(), QString::fromUtf8("Неверное значение индекса: выход за пределы диапазона"));
        QCOMPARE(ERIndexNotFound("Поле").Message(),
            QString::fromUtf8("Неверное значение индекса: индекс \"Поле\" не найден"));
    }

    void programWideValues()
    {
        QCOMPARE(MonthNames.size(), 12);
        // Index 8 is the ninth month, as the lists start at 0.
        QCOMPARE(MonthNames[8], QString::fromUtf8("Сентябрь"));
        QCOMPARE(MonthNamesGenitive[4], QString::fromUtf8("мая"));
        QCOMPARE(GridTextColor, TColor(0xFF000008));
        QCOMPARE(TablesKey, QString("\\Software\\Vortelin\\Tables"));
    }
};

QTEST_GUILESS_MAIN(TestByteArray)
#include "test_bytearray.moc"
