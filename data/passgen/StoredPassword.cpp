/*
 * Converts a password between plain text and its stored form, where the first character tells how
 * the rest is to be read. RecodePassword chains decoding and encoding, so plain values also end up
 * in the current form.
 */
#include "data/passgen/StoredPassword.h"

#include "foundation/codec/RCodec.h"
#include "data/passgen/TrimBlanks.h"

bool IsEncodedPassword(const QString& stored)
{
    if (stored.isEmpty())
        return false;
    const ushort code = stored.at(0).unicode();
    return code >= 1 && code <= 31;
}

bool IsUserPasswordHash(const QString& stored)
{
    const QLatin1StringView prefix(UserPasswordHashPrefix);
    // The size must exceed the prefix alone, which leaves room for the marker in front of it.
    return stored.size() > prefix.size() && stored.at(0) == UserPasswordHashMarker
        && QStringView(stored).mid(1, prefix.size()) == prefix;
}

QString EncodePassword(const QString& plain)
{
    // Blanks around the password are lost here, and one made only of blanks is stored as the empty
    // text.
    QString s = TrimBlanks(plain);
    if (s.isEmpty())
        return {};
    if (CurrentPassVersion == 0)
        return s;
    if (CurrentPassVersion == 1)
        s = ScrambleText(s);
    return QChar(CurrentPassVersion) + EncodeText128(s);
}

QString DecodePassword(const QString& stored)
{
    if (!IsEncodedPassword(stored))
        return stored;
    QString s = DecodeText128(stored.mid(1));
    // Steps are undone in reverse order: version 1 was scrambled first and encoded second.
    if (stored.at(0).unicode() == 1)
        s = UnscrambleText(s);
    return s;
}

QString RecodePassword(const QString& stored)
{
    // A login hash is no reversible form: re-encoding it would lose the password.
    if (IsUserPasswordHash(stored))
        return stored;
    return EncodePassword(DecodePassword(stored));
}
