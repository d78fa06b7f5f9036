#pragma once
// Shared types of the framework: dynamic arrays, the exceptions of indexed lists, column
// alignment, byte character sets, hexadecimal text and the program-wide values.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <bitset>
#include <exception>

using TStrValues = QStringList;
using TIntValues = QVector<int>;
using TIDMatrix = QVector<TIntValues>;
using TByteValues = QByteArray;
using TVariantValues = QVariantList;

// Stored as one byte.
enum TTableFieldAlignment : quint8 {
    taLeftJustify = 0,
    taRightJustify = 1,
    taCenter = 2,
    taWidthJustify = 3,
};

// A Windows colour value: 0x00BBGGRR, or a system colour code with the high byte 0xFF.
using TColor = quint32;

// The root of the program's own exceptions: carries a message only.
class Exception : public std::exception {
public:
    explicit Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) { }
    const QString& Message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

class ERIndexOutOfBounds : public Exception {
public:
    ERIndexOutOfBounds();
};

class ERIndexNotFound : public Exception {
public:
    explicit ERIndexNotFound(const QString& name);
};

// A set of the 256 byte values of Windows-1251.
class TCharSet {
public:
    TCharSet() = default;
    TCharSet(std::initializer_list<char> members);
    static TCharSet range(quint8 from, quint8 to);

    bool contains(quint8 b) const { return m_bits.test(b); }
    bool contains(QChar c) const;
    void include(quint8 b) { m_bits.set(b); }
    void include(QChar c);
    void exclude(quint8 b) { m_bits.reset(b); }
    bool isEmpty() const { return m_bits.none(); }
    int count() const { return int(m_bits.count()); }
    TCharSet operator+(const TCharSet& o) const;
    TCharSet operator-(const TCharSet& o) const;
    TCharSet operator*(const TCharSet& o) const;
    bool operator==(const TCharSet& o) const { return m_bits == o.m_bits; }

private:
    std::bitset<256> m_bits;
};

// A growable byte buffer with typed little-endian writes and reads: the carrier of every
// binary settings format. Reading past the end yields 0, false and the empty string.
class TByteArray {
public:
    TByteArray() = default;

    void Clear();

    void WriteByte(quint8 value);
    void WriteWord(quint16 value);
    void WriteInteger(qint32 value);
    void WriteFloat(double value);
    void WriteDateTime(double dayCount);
    void WriteBoolean(bool value);
    // One length byte, then the Windows-1251 characters; longer texts keep their first 255.
    void WriteString(const QString& value);

    quint8 ReadByte();
    quint16 ReadWord();
    qint32 ReadInteger();
    double ReadFloat();
    double ReadDateTime();
    bool ReadBoolean();
    QString ReadString();

    void Skip(int n);
    bool Eof() const { return size() == 0 || m_readPos >= size(); }
    bool PeekIs(quint8 value) const;
    void BeginBlock(int n);
    void EndBlock();

    void SaveToBuffer(void* memory) const;
    void LoadFromBuffer(const void* memory, int n);
    QString SaveToHex() const;
    void LoadFromHex(const QString& text);
    void SaveToRegistry(const QString& key, const QString& name) const;
    void LoadFromRegistry(const QString& key, const QString& name);

    const TByteValues& Data() const { return m_data; }
    int Size() const { return size(); }
    int WritePos() const { return size() - 1; }
    int ReadPos() const { return m_readPos; }
    int BlockSize() const { return m_blockSize; }
    int BlockRead() const { return m_blockRead; }

private:
    int size() const { return int(m_data.size()); }
    void load(const QByteArray& bytes);
    // The next n bytes, or nullptr when they do not all lie inside the data; advances always.
    const char* take(int n);

    TByteValues m_data;
    int m_readPos = -1;
    int m_blockSize = 0;
    int m_blockRead = 0;
};

TByteValues StrToBytes(const QString& text);
TCharSet StrToCharSet(const QString& text);
QString CharSetToStr(const TCharSet& set);
TCharSet BytesToCharSet(const TByteValues& bytes);
QString BytesToHex(const TByteValues& bytes);
TByteValues HexToBytes(const QString& text);

extern const QString HexDigits;
extern const QStringList MonthNames;
extern const QStringList MonthNamesGenitive;

// The grid colours; the main window replaces them from the colour parameters.
extern TColor GridFirstRowColor;
extern TColor GridSecondRowColor;
extern TColor GridTextColor;
extern TColor GridBackgroundColor;
extern TColor GridSelectedColor;
extern TColor GridSelectedTextColor;

// Registry path of the grid-view settings.
extern QString TablesKey;
// How the logged-in program user is named in protocols.
extern QString CurrentUserText;
