#pragma once
// Text rules of the database dialect: Jet compares and sorts text without regard to case,
// in Russian alphabet order with Ё sorted among Е; its LIKE knows %, _ and [...] classes.
// The UTF-8 forms are what the SQLite extension runs per row; each agrees exactly with the
// plain character-by-character form beside it, which the tests hold it to.
#include <QByteArray>
#include <QChar>
#include <QString>
#include <QVector>

namespace vt::jet {

// Collation RUSSIAN over UTF-8 text: <0, 0, >0. Case never matters; Ё and Е weigh the same
// at first, and only two texts equal up to that differ, Е before Ё. Malformed bytes weigh
// as themselves.
int compareUtf8(const char* a, int lengthA, const char* b, int lengthB);
// The same order decoded and weighed one character at a time, with no shortcut.
int compareUtf8Plain(const char* a, int lengthA, const char* b, int lengthB);
int compareText(const QString& a, const QString& b);
// A key of the text whose byte order (QByteArray's <) is the collation's order: a list sorted
// once by such keys is in the order of ORDER BY ... COLLATE RUSSIAN, without decoding the texts
// at every comparison. Any text's key sorts after the empty key, which stands for NULL.
QByteArray collationKey(QStringView text);

// UCase over UTF-8 as vt::upperCase1251 maps it. False when the bytes are not well-formed
// UTF-8 or start with a byte order mark: the Qt decoding replaces or drops such bytes, so the
// caller goes that way instead.
// out has room for length bytes: the mapping keeps every character's byte count. holdsNul,
// when given, tells whether the text has a NUL inside, found on the way where it is cheap.
bool upperUtf8(const char* text, int length, char* out, bool* holdsNul = nullptr);

// Jet's LIKE: case-insensitive; % any run, _ one character, [abc] [a-z] [!abc] one character
// of (or not of) a class, so "[[]" matches "[" and "[%]" matches "%". An unclosed "[" is itself.
// A non-null escape character makes the next pattern character literal.
bool like(const QString& text, const QString& pattern, QChar escape = QChar());

// A LIKE pattern parsed once, for a statement that matches it against every row.
class LikePattern {
public:
    LikePattern(const QString& pattern, QChar escape);
    bool matches(const QString& text) const;
    // 1 or 0; -1 where upperUtf8 refuses the bytes (then matches() on the decoded text).
    // A pattern that is one literal run with or without a % at either end compares bytes.
    int matchesUtf8(const char* text, int length) const;
    // The same answer token by token over decoded characters, with no shortcut.
    int matchesUtf8Plain(const char* text, int length) const;

    struct Token {
        enum Kind { Literal, One, Any, Class };
        Kind kind = Literal;
        char16_t ch = 0;
        QString members; // class: single characters
        QVector<QPair<QChar, QChar>> ranges;
        bool negated = false;
        bool matches(char16_t c) const;
    };

private:
    template <class Units>
    int matchUnits(Units& text) const;
    int matchLiteral(const char* text, int length) const;
    int matchInside(const char* text, int length) const;

    QVector<Token> m_tokens;
    // Set for a pattern of literals between optional %s: the literals in upper-case UTF-8.
    enum class Shape { Tokens, Whole, Prefix, Suffix, Inside };
    Shape m_shape = Shape::Tokens;
    QByteArray m_literal;
};

}
