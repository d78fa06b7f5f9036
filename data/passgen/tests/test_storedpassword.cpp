/*
 * Checks the two stored forms of a password: the reversible one made by EncodePassword and read by
 * DecodePassword, and the one-way login hash made by MakeUserPasswordHash and tested by
 * VerifyUserPassword. The first character tells them apart: a version number opens the reversible
 * form, 0x7F followed by the argon2id prefix opens a hash, and other text counts as plain. The
 * tests go from round trips through recognition and recoding to verification and the request for a
 * rehash. They share no state, so they may run in any order.
 */
#include "data/passgen/StoredPassword.h"
#include "data/passgen/UserPasswordHash.h"
#include "platform/text/Cp1251.h"

#include <QtTest>

// Qt Test finds the tests through the private slots. A slot whose name ends in _data fills a table
// first, and the slot of the same name then runs once for each row.
class TestStoredPassword : public QObject {
    Q_OBJECT
private slots:
    void encodeDecode_data();
    void encodeDecode();
    void encodingDiffersEachTime();
    void plainAndEmptyRead();
    void laterVersionsAreCodecOnly();
    void userHashForm_data();
    void userHashForm();
    void recode_data();
    void recode();
    void userHashVerifiesOnlyItsPassword();
    void userHashTakesThePasswordAsTyped();
    void verifyOlderForms_data();
    void verifyOlderForms();
    void rehashIsAskedForOlderForms();
};

void TestStoredPassword::encodeDecode_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("latin") << "Secret12"
                           << "Secret12";
    QTest::newRow("cyrillic and specials") << QStringLiteral("Пароль№1%;\"") << QStringLiteral("Пароль№1%;\"");
    // Blanks and tabs are dropped at the ends only: the blank inside "pass word" must survive the
    // round trip.
    QTest::newRow("blanks around are dropped") << "  pass word \t"
                                               << "pass word";
    QTest::newRow("one character") << "x"
                                   << "x";
    // The letters at both ends keep the blanks and control characters of the loop away from the
    // edges, where trimming would drop them. The value is 258 characters long, 256 of them from
    // the loop, and the zero character is among them.
    QString everyByte = "a";
    for (int c = 0; c < 256; ++c)
        everyByte += vt::fromCp1251Char(static_cast<unsigned char>(c));
    everyByte += u'z';
    QTest::newRow("every byte value inside") << everyByte << everyByte;
    QTest::newRow("blanks only") << " \t "
                                 << "";
}

void TestStoredPassword::encodeDecode()
{
    QFETCH(QString, plain);
    QFETCH(QString, decoded);
    const QString stored = EncodePassword(plain);
    // A password of blanks has nothing left after trimming, so it is stored as an empty string
    // without a version character. Leaving here also keeps at(0) below from reading past the end.
    if (decoded.isEmpty()) {
        QCOMPARE(stored, QString());
        return;
    }
    QCOMPARE(stored.at(0).unicode(), ushort(CurrentPassVersion));
    // A short password may turn up in the encoded text by chance; a longer one must not.
    if (decoded.size() >= 4)
        QVERIFY(!stored.contains(decoded));
    // The comparison is with the trimmed text, not with what was typed, because the dropped blanks
    // cannot be brought back.
    QCOMPARE(DecodePassword(stored), decoded);
}

void TestStoredPassword::encodingDiffersEachTime()
{
    QSet<QString> forms;
    for (int i = 0; i < 20; ++i) {
        const QString stored = EncodePassword("same");
        QCOMPARE(DecodePassword(stored), QStringLiteral("same"));
        // Equal forms fall together in the set. With 256 values for the first byte, a repeat among
        // 20 draws is about as likely as not, so the check below asks for two different forms and
        // not for 20.
        forms.insert(stored);
    }
    QVERIFY(forms.size() > 1); // the scramble starts with a random byte
}

void TestStoredPassword::plainAndEmptyRead()
{
    QCOMPARE(DecodePassword(""), QString());
    QCOMPARE(DecodePassword("Qwerty"), QStringLiteral("Qwerty"));
    // Trimming belongs to encoding alone. A plain value in the database comes back exactly as it
    // stands.
    QCOMPARE(DecodePassword(" spaced "), QStringLiteral(" spaced ")); // plain text is not trimmed
    // 0x7F alone does not make a hash and is no version number either, so the value is read as
    // plain text.
    QCOMPARE(DecodePassword(QStringLiteral("\x7F"
                                           "x")),
        QStringLiteral("\x7F"
                       "x"));
    // QString compares null and empty as equal, so these checks hold for either kind of empty
    // result.
    QCOMPARE(EncodePassword("   "), QString());
    QCOMPARE(EncodePassword(""), QString());
}

void TestStoredPassword::laterVersionsAreCodecOnly()
{
    // version 2 holds the codec of the password itself: made from version 1 by unscrambling
    const QString v1 = EncodePassword("abc");
    QString v2 = v1;
    // Only the version character changes and the scrambled rest stays the same, so a different
    // result below shows that decoding depends on the version. Writing to v2 detaches it from the
    // data it shares with v1, which therefore still decodes.
    v2[0] = QChar(2);
    QVERIFY(DecodePassword(v2) != QStringLiteral("abc"));
    QCOMPARE(DecodePassword(v1), QStringLiteral("abc"));
}

// A stored value is a login hash by its form alone: the marker, then the algorithm's prefix.
void TestStoredPassword::userHashForm_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("hash");
    const QString marker(QChar(0x7F));
    QTest::newRow("made") << MakeUserPasswordHash(QStringLiteral("Админ")) << true;
    // The form check does not look past the prefix. This value has neither salt nor digest and
    // still counts as a hash; whether it can be verified is a separate question.
    QTest::newRow("marker and prefix") << marker + QStringLiteral("$argon2id$v=19$m=65536") << true;
    QTest::newRow("prefix alone after the marker") << marker + QStringLiteral("$argon2id$") << true;
    // The closing dollar sign is part of the prefix. Without it the algorithm's name could be the
    // start of a longer one.
    QTest::newRow("a cut prefix") << marker + QStringLiteral("$argon2id") << false;
    QTest::newRow("no marker") << QStringLiteral("$argon2id$v=19$m=65536") << false;
    QTest::newRow("another algorithm") << marker + QStringLiteral("$argon2i$v=19$m=65536") << false;
    QTest::newRow("marker only") << marker << false;
    // The prefix is hidden inside the encoded text here, and the first character is the version
    // number, not the marker.
    QTest::newRow("reversible form") << EncodePassword(QStringLiteral("$argon2id$x")) << false;
    QTest::newRow("empty") << QString() << false;
}

void TestStoredPassword::userHashForm()
{
    QFETCH(QString, stored);
    QFETCH(bool, hash);
    QCOMPARE(IsUserPasswordHash(stored), hash);
}

void TestStoredPassword::recode_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("plain");
    QTest::newRow("plain value") << "Zandor1"
                                 << "Zandor1";
    QTest::newRow("current form") << EncodePassword(QStringLiteral("Ключ")) << QStringLiteral("Ключ");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("blanks only") << "   "
                                 << "";
    // The plain column stays empty because a hash cannot be turned back into text. The test leaves
    // by its hash branch before it looks at that column.
    QTest::newRow("login hash") << MakeUserPasswordHash(QStringLiteral("Админ")) << QString();
}

void TestStoredPassword::recode()
{
    QFETCH(QString, stored);
    QFETCH(QString, plain);
    const QString recoded = RecodePassword(stored);
    // A hash passes through recoding unchanged, since there is no plain text to encode again. The
    // password checked here must be the one that the "login hash" row was made from.
    if (IsUserPasswordHash(stored)) {
        QCOMPARE(recoded, stored);
        QVERIFY(VerifyUserPassword(recoded, QStringLiteral("Админ")));
        return;
    }
    if (plain.isEmpty()) {
        QCOMPARE(recoded, QString());
        return;
    }
    QCOMPARE(recoded.at(0).unicode(), ushort(1));
    // The recoded text is compared after decoding, as the random scramble gives a value already in
    // the current form a different text each time.
    QCOMPARE(DecodePassword(recoded), plain);
}

void TestStoredPassword::userHashVerifiesOnlyItsPassword()
{
    const QString stored = MakeUserPasswordHash(QStringLiteral("Админ 1"));
    QVERIFY(IsUserPasswordHash(stored));
    QVERIFY(!stored.contains(QStringLiteral("Админ")));
    QVERIFY(stored.size() <= 120); // fits the Password column
    QVERIFY(VerifyUserPassword(stored, QStringLiteral("Админ 1")));
    // Only the case of the first letter differs, so this fails if the password is folded before
    // hashing.
    QVERIFY(!VerifyUserPassword(stored, QStringLiteral("админ 1")));
    QVERIFY(!VerifyUserPassword(stored, QString()));
    QVERIFY(MakeUserPasswordHash(QStringLiteral("Админ 1")) != stored); // salted
    // A hash just made must not ask for a new one, or a caller that follows the answer would hash
    // again at every login.
    QVERIFY(!UserPasswordNeedsRehash(stored));
    // the hash form is no password text of the reversible form
    QVERIFY(!IsEncodedPassword(stored));
}

// The hash takes the password as typed, as the login compares it.
void TestStoredPassword::userHashTakesThePasswordAsTyped()
{
    // An empty password gets a real hash here, while EncodePassword stores it as an empty string.
    QVERIFY(VerifyUserPassword(MakeUserPasswordHash(""), ""));
    QVERIFY(!VerifyUserPassword(MakeUserPasswordHash(""), "x"));
    // Two blanks are a password of their own for the hash. If they were trimmed as in
    // EncodePassword, the empty password would open the same account.
    const QString blanks = MakeUserPasswordHash("  ");
    QVERIFY(IsUserPasswordHash(blanks));
    QVERIFY(VerifyUserPassword(blanks, "  "));
    QVERIFY(!VerifyUserPassword(blanks, ""));
    const QString padded = MakeUserPasswordHash(" pass ");
    QVERIFY(VerifyUserPassword(padded, " pass "));
    QVERIFY(!VerifyUserPassword(padded, "pass"));
}

void TestStoredPassword::verifyOlderForms_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    const QString v1 = EncodePassword("Pa55");
    QTest::newRow("version 1") << v1 << "Pa55" << true;
    QTest::newRow("version 1, other case") << v1 << "pa55" << false;
    // The typed text is compared without trimming, so "Pa55 " does not match the decoded "Pa55".
    QTest::newRow("version 1, blank added") << v1 << "Pa55 " << false;
    QTest::newRow("plain") << "Pa55"
                           << "Pa55" << true;
    QTest::newRow("plain, prefix only") << "Pa55"
                                        << "Pa5" << false;
    QTest::newRow("empty, empty typed") << ""
                                        << "" << true;
    QTest::newRow("empty, something typed") << ""
                                            << "x" << false;
    // Without the 0x7F marker this is plain text, however much it looks like a hash, and it
    // matches itself.
    QTest::newRow("plain that looks like a hash") << "$argon2id$v=19$m=65536,t=2,p=1$x$y"
                                                  << "$argon2id$v=19$m=65536,t=2,p=1$x$y" << true;
    // The marker and the whole prefix are present, so this counts as a hash, but the rest cannot
    // be read as one. It must be refused and not taken as plain text or as an empty password.
    QTest::newRow("broken hash") << QStringLiteral("\x7F$argon2id$garbage") << "" << false;
}

void TestStoredPassword::verifyOlderForms()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QCOMPARE(VerifyUserPassword(stored, typed), accepted);
}

void TestStoredPassword::rehashIsAskedForOlderForms()
{
    QVERIFY(UserPasswordNeedsRehash("plain"));
    QVERIFY(UserPasswordNeedsRehash(EncodePassword("x")));
    // An empty stored value holds no password to move to the new form, so it asks for no rehash.
    QVERIFY(!UserPasswordNeedsRehash(""));
}

QTEST_MAIN(TestStoredPassword)
#include "test_storedpassword.moc"
