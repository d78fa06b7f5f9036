/*
 * Exercises the settings store end to end against a real INI file in a temporary directory. Before
 * each test, init points XDG_CONFIG_HOME at that directory and deletes the file, so tests share
 * the directory but no stored values. Most checks write and read back through the store's static
 * calls. Those on file mode, batching and damaged values also look at the file or write it
 * directly, because the store's own answers could not show what is on disk.
 */
#include "platform/registry/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

using vt::Registry;

namespace {
const QString kKey = QStringLiteral("\\Software\\Vortelin\\Tables");
} // namespace

class TestRegistry : public QObject {
    Q_OBJECT
    QTemporaryDir m_config;

private slots:
    // Qt Test runs this before each test function and again before each data row. A failed check
    // here skips that test, so none goes on without the temporary directory.
    void init()
    {
        QVERIFY(m_config.isValid());
        // Must come before filePath() is used: the path follows this variable, and with the old
        // value the next line would delete the settings of the user running the tests.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        QFile::remove(Registry::filePath());
    }

    void fileLocationAndMode()
    {
        QCOMPARE(Registry::filePath(), m_config.path() + "/Vortelin/Vortelin.ini");
        QVERIFY(Registry::writeString(kKey, "Name", "value"));
        const QFileInfo info(Registry::filePath());
        QVERIFY(info.exists());
        // Qt reports the current user's rights next to the owner's, so the User flags are masked
        // out. What remains must be exactly owner read and write; one group or other bit fails the
        // comparison.
        QCOMPARE(info.permissions() & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
    }

    void homeFallback()
    {
        // Only the path is asked for while the variable is unset, so the real home directory is
        // neither read nor written.
        qunsetenv("XDG_CONFIG_HOME");
        QCOMPARE(Registry::filePath(), QDir::homePath() + "/.config/Vortelin/Vortelin.ini");
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    }

    void kindsRoundTrip()
    {
        QByteArray all;
        // Covers each byte value, including zero, line ends and bytes above 127, which a text file
        // cannot hold unescaped.
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        // The equals sign, brackets, semicolon and quotes all have a meaning in INI syntax, and
        // the Cyrillic letters test the encoding.
        Registry::writeString(kKey, "Text", QString::fromUtf8("Привет, мир = [x]; \"q\""));
        Registry::writeInteger(kKey, "Number", -123456);
        Registry::writeBinary(kKey, "Blob", all);
        Registry::writeBinary(kKey, "Empty", QByteArray());

        QCOMPARE(Registry::readString(kKey, "Text"), QString::fromUtf8("Привет, мир = [x]; \"q\""));
        QCOMPARE(Registry::readInteger(kKey, "Number"), -123456);
        bool found = false;
        QCOMPARE(Registry::readBinary(kKey, "Blob", &found), all);
        QVERIFY(found);
        // An empty value and a missing one both read as an empty array; only valueExists and the
        // found flag tell them apart.
        QVERIFY(Registry::valueExists(kKey, "Empty"));
        QCOMPARE(Registry::readBinary(kKey, "Empty", &found), QByteArray());
        QVERIFY(found);
    }

    void missingValuesGiveDefaults()
    {
        // Starts as true so that the check below proves the call itself stored false.
        bool found = true;
        QCOMPARE(Registry::readBinary("\\Software\\Vortelin\\None", "X", &found), QByteArray());
        QVERIFY(!found);
        QCOMPARE(Registry::readString(kKey, "None", "def"), QString("def"));
        QCOMPARE(Registry::readInteger(kKey, "None", 42), 42);
        QVERIFY(!Registry::keyExists(kKey));
        QVERIFY(!Registry::valueExists(kKey, "None"));
        QVERIFY(Registry::valueNames(kKey).isEmpty());
        // Reading makes no settings file.
        QVERIFY(!QFile::exists(Registry::filePath()));
        // Here the value exists but is no number, so the default comes from the failed conversion
        // and not from a missing name.
        Registry::writeString(kKey, "NotNumber", "abc");
        QCOMPARE(Registry::readInteger(kKey, "NotNumber", 7), 7);
    }

    void namesAreCaseInsensitive()
    {
        Registry::writeString(kKey, "FormName", "one");
        // Key and name both differ from the first write only in case, so this replaces "one"
        // instead of adding a second entry, and the listing keeps the spelling "FormName".
        Registry::writeString("\\SOFTWARE\\vortelin\\TABLES", "formname", "two");
        QCOMPARE(Registry::valueNames(kKey), QStringList{"FormName"});
        QCOMPARE(Registry::readString(kKey, "FORMNAME"), QString("two"));
        QVERIFY(Registry::keyExists("\\software\\VORTELIN\\tables"));
        QCOMPARE(Registry::keyNames("\\Software\\Vortelin"), QStringList{"Tables"});
        Registry::deleteValue(kKey, "FORMname");
        QVERIFY(!Registry::valueExists(kKey, "FormName"));
    }

    void awkwardNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("slash") << "a/b";
        QTest::newRow("backslash") << "a\\b";
        // Looks like an already escaped slash: if the percent sign were stored as it is,
        // unescaping would return "50/".
        QTest::newRow("percent") << "50%2F";
        QTest::newRow("equals") << "x=y";
        QTest::newRow("cyrillic") << QString::fromUtf8("Ёлка");
        QTest::newRow("default") << "";
    }
    void awkwardNames()
    {
        QFETCH(QString, name);
        Registry::writeString(kKey, name, "v");
        QCOMPARE(Registry::readString(kKey, name), QString("v"));
        // Comparing the whole list shows that the name was neither altered nor split at its slash
        // into a subkey.
        QCOMPARE(Registry::valueNames(kKey), QStringList{name});
    }

    void batchWritesTheFileOnceAtItsEnd()
    {
        {
            Registry::Batch outer;
            {
                Registry::Batch inner;
                for (int i = 1; i <= 500; ++i)
                    Registry::writeInteger(kKey, QString::number(i), i * 2);
            }
            // Readers inside the batch see the values already; the file has none yet.
            QCOMPARE(Registry::readInteger(kKey, "250"), 500);
            QFile during(Registry::filePath());
            QVERIFY(during.open(QIODevice::ReadOnly)); // made at the batch's start, owner only
            QVERIFY(!during.readAll().contains("250="));
            // Deleted after the inner batch has ended but before the outer one has, so 499 of the
            // 500 values reach the file and "500=1000" is never in it.
            Registry::deleteValue(kKey, "500");
        }
        QFile file(Registry::filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.contains("250=500"));
        QVERIFY(!text.contains("500=1000"));
        QCOMPARE(Registry::valueNames(kKey).size(), 499);
        QCOMPARE(QFileInfo(Registry::filePath()).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
            QFile::ReadOwner | QFile::WriteOwner);
    }

    // Many at once keep the spelling already stored, as one at a time would.
    void manyIntegersUnderOneKey()
    {
        Registry::writeInteger(kKey, "Width", 1);
        // "WIDTH" meets the stored "Width", and "ёлка" meets "Ёлка" from the same list. Five pairs
        // therefore add three names to the one present; the later value, 5, wins while the first
        // spelling stays.
        Registry::writeIntegers(
            "\\software\\VORTELIN\\tables", {{"WIDTH", 2}, {"a/b", 3}, {"Ёлка", 4}, {"ёлка", 5}, {"", 6}});
        QStringList names = Registry::valueNames(kKey);
        names.sort();
        QCOMPARE(names, (QStringList{"", "Width", "a/b", "Ёлка"}));
        QCOMPARE(Registry::readInteger(kKey, "width"), 2);
        QCOMPARE(Registry::readInteger(kKey, "a/b"), 3);
        QCOMPARE(Registry::readInteger(kKey, "ЁЛКА"), 5);
        QCOMPARE(Registry::readInteger(kKey, ""), 6);
        QCOMPARE(Registry::keyNames("\\Software\\Vortelin"), QStringList{"Tables"});
    }

    void deleteKeyRemovesSubkeys()
    {
        Registry::writeInteger("\\Software\\Vortelin\\Forms", "A", 1);
        Registry::writeInteger("\\Software\\Vortelin\\Forms\\Sub", "B", 2);
        Registry::writeInteger("\\Software\\Vortelin\\Other", "C", 3);
        // Written in another case than the key was created with, so deletion has to match names as
        // look-ups do.
        Registry::deleteKey("\\software\\vortelin\\forms");
        QVERIFY(!Registry::keyExists("\\Software\\Vortelin\\Forms"));
        QVERIFY(!Registry::valueExists("\\Software\\Vortelin\\Forms\\Sub", "B"));
        QCOMPARE(Registry::readInteger("\\Software\\Vortelin\\Other", "C"), 3);
    }

    // A hand-damaged value that QSettings would read as a list of two billion strings.
    void damagedVariantValuesFallBackToTheirDefaults_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("string list of the int's count")
            << QByteArray("Width=@Variant(\\0\\0\\0\\xb\\0\\x7f\\xff\\xff\\xff)");
        QTest::newRow("quoted") << QByteArray("Width=\"@Variant(\\0\\0\\0\\xb\\0\\x7f\\xff\\xff\\xff)\"");
        QTest::newRow("in a list") << QByteArray("Width=1, @Variant(\\0\\0\\0\\xb\\0\\x7f\\xff\\xff\\xff)");
        QTest::newRow("byte array of the int's size")
            << QByteArray("Width=@Variant(\\0\\0\\0\\xc\\0\\x7f\\xff\\xff\\xff)");
        QTest::newRow("cut short") << QByteArray("Width=@Variant(\\0\\0\\0\\xb\\0\\x7f\\xff");
        // A backslash at the line's end continues the value on the next line, so the damage shows
        // only when both are taken together.
        QTest::newRow("continued on the next line")
            << QByteArray("Width=@Variant(\\0\\0\\0\\xb\\0\\x7f\\\n\\xff\\xff\\xff)");
    }
    void damagedVariantValuesFallBackToTheirDefaults()
    {
        QFETCH(QByteArray, line);
        // QFile does not create directories, and no store call has made this one yet if the test
        // runs alone.
        QDir().mkpath(QFileInfo(Registry::filePath()).absolutePath());
        QFile file(Registry::filePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The damaged line stands between sound ones, and Note holds the same marker in the middle
        // of plain text, where it must be left alone.
        file.write("[Software]\n[Software/Vortelin/Tables]\nName=value\nNote=a @Variant(1) typed\n" + line
            + "\nHeight=7\n[Software/Vortelin/Other]\nX=1\n");
        file.close();
        QElapsedTimer elapsed;
        elapsed.start();
        QCOMPARE(Registry::keyNames("\\Software\\Vortelin"), QStringList({"Other", "Tables"}));
        QCOMPARE(Registry::readInteger(kKey, "Width", 42), 42);
        QCOMPARE(Registry::readString(kKey, "Width", "def"), QString("def"));
        QVERIFY(!Registry::valueExists(kKey, "Width"));
        // The values around the damaged one are kept.
        QCOMPARE(Registry::readString(kKey, "Name"), QString("value"));
        QCOMPARE(Registry::readString(kKey, "Note"), QString("a @Variant(1) typed"));
        QCOMPARE(Registry::readInteger(kKey, "Height"), 7);
        QCOMPARE(Registry::readInteger("\\Software\\Vortelin\\Other", "X"), 1);
        // Correct defaults are not enough: the time limit also fails a load that first tries to
        // build the huge list.
        QVERIFY2(elapsed.elapsed() < 5000, qPrintable(QString::number(elapsed.elapsed())));
        // Writing keeps the file sound.
        QVERIFY(Registry::writeInteger(kKey, "Width", 5));
        QCOMPARE(Registry::readInteger(kKey, "Width", 42), 5);
        QCOMPARE(Registry::readInteger(kKey, "Height"), 7);
    }

    void unwritableFileIsReported()
    {
        Registry::writeString(kKey, "A", "1");
        QFile::setPermissions(Registry::filePath(), QFile::ReadOwner);
        // A superuser can write despite the mode, and then the failure cannot be provoked.
        if (QFileInfo(Registry::filePath()).isWritable())
            QSKIP("running with rights that ignore file modes");
        QVERIFY(!Registry::writeString(kKey, "B", "2"));
        QFile::setPermissions(Registry::filePath(), QFile::ReadOwner | QFile::WriteOwner);
    }
};

QTEST_GUILESS_MAIN(TestRegistry)
#include "test_registry.moc"
