#pragma once
// The stored form of a password: empty, or a version character (code 1 to 31)
// followed by the encoded value, or - any other first character - plain text.

#include <QString>

constexpr int CurrentPassVersion = 1;

QString EncodePassword(const QString& plain);
QString DecodePassword(const QString& stored);
// The current reversible form of a stored value; a login hash is left as it is.
QString RecodePassword(const QString& stored);

// True when the first character is a version marker (the value is not plain).
bool IsEncodedPassword(const QString& stored);

// A program user's login hash (UserPasswordHash.h makes and verifies it): the character of code
// 127, then libsodium's Argon2id text, which begins with the algorithm's prefix.
constexpr QChar UserPasswordHashMarker(0x7F);
inline constexpr char UserPasswordHashPrefix[] = "$argon2id$";
bool IsUserPasswordHash(const QString& stored);
