/*
 * Checks the pass phrase method, number 40: words are drawn from dictionary files, cut to a number
 * of letters and written as the Latin keys that share their places on the Russian keyboard. The
 * tests write small Cp1251 dictionaries into a temporary folder and script the random draws, so
 * both the phrase and the password are known exactly. Loaded dictionaries are cached by path
 * across calls, so a test that needs other words uses another file name.
 */
#include "ScriptedRandom.h"
#include "data/passgen/PassDictionary.h"
#include "data/passgen/PassGenerator.h"
#include "foundation/message/RMessage.h"
#include "platform/text/Cp1251.h"

#include <QTemporaryDir>
#include <QtTest>

// The temporary folder belongs to the test object and is removed with it, so files written by one
// slot remain for the later ones.
class TestPassPhrase : public QObject {
    Q_OBJECT
private slots:
    void dictionaryLines();
    void threeWordsWithVerbs();
    void withoutVerbDictionary();
    void smallLettersAndShortWords();
    void invalidCharacterBecomesBlank();
    void missingMainDictionary();
    void dictionaryIsCachedByPath();
    void unreadableDictionaryThrows();
    void changeWordEnding_data();
    void changeWordEnding();

private:
    QString writeDictionary(const QString& name, const QByteArray& cp1251Text);
    TPassData phraseData(int words, int letters, const QString& mainPath, const QString& verbPath = {});
    QTemporaryDir dir_;
};

// Takes raw bytes, because dictionaries are read as Cp1251 and not as UTF-8. The file is flushed
// and closed when f goes out of scope, before the caller uses the path.
QString TestPassPhrase::writeDictionary(const QString& name, const QByteArray& bytes)
{
    const QString path = dir_.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
    return path;
}

// An omitted verb path stays empty, which stands for having no verb dictionary.
TPassData TestPassPhrase::phraseData(int words, int letters, const QString& mainPath, const QString& verbPath)
{
    TPassData d;
    d.PassGeneratorTypeID = 40;
    d.PhraseWordCount = words;
    d.PhraseLetterCount = letters;
    d.MainDictionaryPath = mainPath;
    d.VerbDictionaryPath = verbPath;
    d.PasswordLengthFrom = d.PasswordLengthTo = 20; // not read by this method
    return d;
}

void TestPassPhrase::dictionaryLines()
{
    // The text mixes CR LF, lone LF and lone CR line ends with padded and blank lines, and its
    // last line has no line end. The first line is a header and is not a word.
    const QString path = writeDictionary(
        "lines.txt", vt::toCp1251(QStringLiteral("Словарь существительных\r\n  КОТ \r\n\r\n\tЁЖ\nрыба\r   \rДОМ")));
    QCOMPARE(LoadDictionary(path),
        (QStringList{QStringLiteral("КОТ"), QStringLiteral("ЁЖ"), QStringLiteral("рыба"), QStringLiteral("ДОМ")}));
    QCOMPARE(LoadDictionary(writeDictionary("header.txt", "only a header")), QStringList());
    // A missing file gives an empty list, unlike one that exists but cannot be opened, which
    // throws.
    QCOMPARE(LoadDictionary(dir_.filePath("none.txt")), QStringList());
}

void TestPassPhrase::threeWordsWithVerbs()
{
    const QString nouns =
        writeDictionary("nouns.txt", vt::toCp1251(QStringLiteral("Существительные\r\nРЫБА\r\nКОТ\r\n")));
    const QString verbs = writeDictionary("verbs.txt", vt::toCp1251(QStringLiteral("Глаголы\r\nЛОВИТ\r\n")));
    // Draw 1 of the two nouns is КОТ, the only verb is ЛОВИТ, and draw 0 is РЫБА, which becomes
    // рыбу as the third word.
    ScriptedRandom random({1, 0, 0});
    const QString password = GeneratePassword(phraseData(3, 3, nouns, verbs));
    QCOMPARE(random.ranges, (QList<quint32>{2, 1, 2})); // noun, verb, noun
    QCOMPARE(PhraseWords(), QStringLiteral("кот ловит рыбу"));
    // КОТ ЛОВ РЫБ typed on the Russian keys with the Latin layout on
    QCOMPARE(password, QStringLiteral("rjnkjdhs,"));
}

void TestPassPhrase::withoutVerbDictionary()
{
    const QString nouns = writeDictionary("nouns2.txt", vt::toCp1251(QStringLiteral("-\nРЫБА\nКОТ\n")));
    {
        // Draws 0, 1, 0 pick РЫБА, КОТ, РЫБА. Two letters of each, РЫ КО РЫ, are typed as hs rj
        // hs.
        ScriptedRandom random({0, 1, 0});
        const QString password = GeneratePassword(phraseData(3, 2, nouns, dir_.filePath("no-verbs.txt")));
        QCOMPARE(random.ranges, (QList<quint32>{2, 2, 2})); // every word from the main dictionary
        QCOMPARE(PhraseWords(), QStringLiteral("рыба кот рыба")); // no accusative without verbs
        QCOMPARE(password, QStringLiteral("hsrjhs"));
    }
    // a verb dictionary without words: nouns in its places, the third word still in the accusative
    const QString noVerbs = writeDictionary("empty-verbs.txt", "Глаголы\r\n");
    // The same draws as above, so the changed ending of the third word comes from the verb file
    // being present.
    ScriptedRandom random({0, 1, 0});
    GeneratePassword(phraseData(3, 2, nouns, noVerbs));
    QCOMPARE(PhraseWords(), QStringLiteral("рыба кот рыбу"));
}

void TestPassPhrase::smallLettersAndShortWords()
{
    const QString nouns = writeDictionary("small.txt", vt::toCp1251(QStringLiteral("-\nёж\nэхо\n")));
    ScriptedRandom random({0, 1});
    // Both words are shorter than the five letters asked for and are used whole, without padding:
    // ёж gives two keys and эхо three.
    QCOMPARE(GeneratePassword(phraseData(2, 5, nouns)), QStringLiteral("`;'[j"));
    QCOMPARE(PhraseWords(), QStringLiteral("ёж эхо"));
}

void TestPassPhrase::invalidCharacterBecomesBlank()
{
    // The Latin T looks like the Cyrillic letter but has no place on the Russian keyboard layout,
    // so it cannot be translated to a key.
    const QString nouns = writeDictionary("latin.txt", vt::toCp1251(QStringLiteral("-\nКОT\n"))); // Latin T
    TMessageScript script;
    script.setDefaultAnswer(mrOk);
    // With no scripted draws the answer is always 0, so both words are the same faulty one.
    ScriptedRandom random;
    QCOMPARE(GeneratePassword(phraseData(2, 3, nouns)), QStringLiteral("rj rj "));
    // One message for each time the word is used, not one for each dictionary entry.
    QCOMPARE(script.count(), 2);
    const TShownMessage& box = script.last();
    QCOMPARE(box.kind, int(mkError));
    QCOMPARE(box.buttonSet, mbsOK);
    QCOMPARE(box.mainText, QStringLiteral("Некорректный символ в слове \"КОT\""));
    QCOMPARE(box.detailText,
        QStringLiteral("Словари должны состоять только из символов кириллицы.\n"
                       "Некорректный символ заменен на пробел."));
}

void TestPassPhrase::missingMainDictionary()
{
    TMessageScript script;
    // The verb dictionary is good, which shows that it cannot stand in for a missing main one.
    const QString verbs = writeDictionary("verbs-only.txt", vt::toCp1251(QStringLiteral("-\nЛОВИТ\n")));
    QCOMPARE(GeneratePassword(phraseData(3, 3, dir_.filePath("missing.txt"), verbs)), QString());
    QCOMPARE(PhraseWords(), QString());
    // No message is shown; the empty password is the only sign of the failure.
    QCOMPARE(script.count(), 0);
    QCOMPARE(GeneratePassword(phraseData(3, 3, QString())), QString());
}

void TestPassPhrase::dictionaryIsCachedByPath()
{
    const QString path = writeDictionary("cached.txt", vt::toCp1251(QStringLiteral("-\nКОТ\n")));
    ScriptedRandom random;
    QCOMPARE(GeneratePassword(phraseData(1, 3, path)), QStringLiteral("rjn"));
    // The file now holds another word under the same path, so only a cached copy can still give
    // rjn.
    writeDictionary("cached.txt", vt::toCp1251(QStringLiteral("-\nДОМ\n")));
    QCOMPARE(GeneratePassword(phraseData(1, 3, path)), QStringLiteral("rjn")); // not re-read under the same path
    const QString other = writeDictionary("other.txt", vt::toCp1251(QStringLiteral("-\nДОМ\n")));
    QCOMPARE(GeneratePassword(phraseData(1, 3, other)), QStringLiteral("ljv"));
    // The cache has moved on to the second path, with its single word ДОМ, typed as ljv.
    QCOMPARE(MainDictionary().Path, other);
    QCOMPARE(MainDictionary().count(), 1);
}

void TestPassPhrase::unreadableDictionaryThrows()
{
    const QString path = writeDictionary("locked.txt", "-\n");
    // Takes away the read permission while the file stays in place, which sets this case apart
    // from a missing dictionary.
    QFile::setPermissions(path, QFileDevice::Permissions());
    QFile probe(path);
    // An account such as root may open the file regardless; the test would then prove nothing and
    // is skipped.
    if (probe.open(QIODevice::ReadOnly))
        QSKIP("running with rights that read any file");
    QVERIFY_THROWS_EXCEPTION(Exception, GeneratePassword(phraseData(2, 3, path)));
}

void TestPassPhrase::changeWordEnding_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("а") << QStringLiteral("РЫБА") << QStringLiteral("РЫБУ");
    // The new ending is a capital whatever the case of the word; the phrase still comes out in
    // small letters.
    QTest::newRow("small а gives a capital") << QStringLiteral("рыба") << QStringLiteral("рыбУ");
    QTest::newRow("я") << QStringLiteral("ДЫНЯ") << QStringLiteral("ДЫНЮ");
    QTest::newRow("other ending") << QStringLiteral("КОТ") << QStringLiteral("КОТ");
    // The Latin A only looks like the Cyrillic ending, so the word stays unchanged.
    QTest::newRow("Latin a") << "SOFA"
                             << "SOFA";
}

void TestPassPhrase::changeWordEnding()
{
    QFETCH(QString, word);
    QFETCH(QString, expected);
    QCOMPARE(ChangeWordEnding(word), expected);
}

// Supplies the main function for this test program; the moc code follows because the class is
// defined in this source file.
QTEST_MAIN(TestPassPhrase)
#include "test_passphrase.moc"
