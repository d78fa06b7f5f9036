#pragma once
// Text rules of the database dialect: Jet compares and sorts text without regard to case,
// in Russian alphabet order with Ё sorted among Е; its LIKE knows %, _ and [...] classes.
#include <QString>

namespace vt::jet {

// Collation RUSSIAN over UTF-8 text: <0, 0, >0. Case never matters; Ё and Е weigh the same
// at first, and only two texts equal up to that differ, Е before Ё.
int compareUtf8(const char* a, int lengthA, const char* b, int lengthB);
int compareText(const QString& a, const QString& b);

// Jet's LIKE: case-insensitive; % any run, _ one character, [abc] [a-z] [!abc] one character
// of (or not of) a class, so "[[]" matches "[" and "[%]" matches "%". An unclosed "[" is itself.
// A non-null escape character makes the next pattern character literal.
bool like(const QString& text, const QString& pattern, QChar escape = QChar());

}
