#pragma once
// The stored form of a password: empty, or a version character (code 1 to 31)
// followed by the encoded value, or - any other first character - plain text.

#include <QString>

constexpr int CurrentPassVersion = 1;

QString EncodePassword(const QString& plain);
QString DecodePassword(const QString& stored);
QString RecodePassword(const QString& stored);

// True when the first character is a version marker (the value is not plain).
bool IsEncodedPassword(const QString& stored);
