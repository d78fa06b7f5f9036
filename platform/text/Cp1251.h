#pragma once
// Windows-1251, the single-byte code page of every stored text of the system.
// Our own table: all 256 bytes round-trip (the unassigned 0x98 maps to U+0098).
#include <QByteArray>
#include <QChar>
#include <QString>

namespace vt {

// One character; characters outside the code page give '?'.
char toCp1251Char(QChar c);
QChar fromCp1251Char(unsigned char b);
// True when the character has a byte in the code page.
bool hasCp1251Char(QChar c);

// Whole texts; characters outside the code page become '?'.
QByteArray toCp1251(const QString& text);
QString fromCp1251(const QByteArray& bytes);
// True when every character of the text has a byte in the code page.
bool isCp1251(const QString& text);

// Case mapping of Latin A-Z/a-z, Cyrillic А-Я/а-я and Ё/ё only; never the locale's.
QChar upCase1251(QChar c);
QChar lowCase1251(QChar c);
QString upperCase1251(const QString& text);
QString lowerCase1251(const QString& text);

} // namespace vt
