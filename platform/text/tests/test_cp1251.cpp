#include "platform/text/Cp1251.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace vt;

class TestCp1251 : public QObject {
    Q_OBJECT
private slots:
    void allBytesRoundTrip()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        const QString text = fromCp1251(all);
        QCOMPARE(text.size(), 256);
        QCOMPARE(toCp1251(text), all);
        QVERIFY(isCp1251(text));
        // The 256 characters are distinct, so no two bytes share one.
        QSet<QChar> seen(text.begin(), text.end());
        QCOMPARE(seen.size(), 256);
    }

    void knownCharacters_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("unicode");
        QTest::newRow("A") << 0x41 << 0x41;
        QTest::newRow("Ё") << 0xA8 << 0x0401;
        QTest::newRow("ё") << 0xB8 << 0x0451;
        QTest::newRow("А") << 0xC0 << 0x0410;
        QTest::newRow("я") << 0xFF << 0x044F;
        QTest::newRow("№") << 0xB9 << 0x2116;
        QTest::newRow("€") << 0x88 << 0x20AC;
        QTest::newRow("unassigned") << 0x98 << 0x0098;
        QTest::newRow("nbsp") << 0xA0 << 0x00A0;
    }
    void knownCharacters()
    {
        QFETCH(int, byte);
        QFETCH(int, unicode);
        QCOMPARE(fromCp1251Char(uchar(byte)).unicode(), char16_t(unicode));
        QCOMPARE(uchar(toCp1251Char(QChar(char16_t(unicode)))), uchar(byte));
    }

    // The table agrees with the system's converter on every assigned byte.
    void matchesIconv()
    {
        if (QStandardPaths::findExecutable("iconv").isEmpty())
            QSKIP("iconv not installed");
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            if (b != 0x98)
                all.append(char(b));
        QProcess p;
        p.start("iconv", {"-f", "CP1251", "-t", "UTF-8"});
        QVERIFY(p.waitForStarted());
        p.write(all);
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished());
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), fromCp1251(all));
    }

    void unmappableBecomesQuestionMark()
    {
        const QString text = QString::fromUtf8("a\u4E2Dб\u00E9");
        QCOMPARE(toCp1251(text), QByteArray("a?\xE1?"));
        QVERIFY(!isCp1251(text));
        QVERIFY(!hasCp1251Char(QChar(0x4E2D)));
    }

    void caseMapping_data()
    {
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("upper");
        QTest::newRow("latin") << "abc xyz"
                               << "ABC XYZ";
        QTest::newRow("cyrillic") << "абвгдеёжзийклмнопрстуфхцчшщъыьэюя"
                                  << "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
        QTest::newRow("ёлка") << "ёлка"
                              << "ЁЛКА";
        QTest::newRow("digits") << "12-_;"
                                << "12-_;";
    }
    void caseMapping()
    {
        QFETCH(QString, lower);
        QFETCH(QString, upper);
        QCOMPARE(upperCase1251(lower), upper);
        QCOMPARE(lowerCase1251(upper), lower);
    }

    // Letters outside the mapped ranges keep their case, whatever the locale says.
    void otherLettersUntouched()
    {
        const QString other = QString::fromUtf8("ўєіїґé\u00DFµ");
        QCOMPARE(upperCase1251(other), other);
        const QString otherUpper = QString::fromUtf8("ЎЄІЇҐÉ");
        QCOMPARE(lowerCase1251(otherUpper), otherUpper);
    }
};

QTEST_GUILESS_MAIN(TestCp1251)
#include "test_cp1251.moc"
