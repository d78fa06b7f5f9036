/*
 * Serialises simple values into one growing byte buffer, low byte first, and reads them back in
 * the same order. Writing appends at the end and leaves the read position alone; loading replaces
 * the content and puts that position at 0. The reads go through one helper that checks the bounds,
 * moves the position and counts bytes for the current block. A read beyond the data yields zero,
 * false or an empty text instead of an error.
 */
#include "RTypes.h"

#include "platform/registry/Registry.h"
#include "platform/text/Cp1251.h"

#include <QtEndian>

#include <cstring>

void TByteArray::Clear()
{
    m_data.clear();
    m_readPos = -1;
    m_blockSize = 0;
    m_blockRead = 0;
}

void TByteArray::WriteByte(quint8 value) { m_data.append(char(value)); }

void TByteArray::WriteWord(quint16 value)
{
    char b[2];
    qToLittleEndian(value, b);
    m_data.append(b, 2);
}

void TByteArray::WriteInteger(qint32 value)
{
    char b[4];
    qToLittleEndian(value, b);
    m_data.append(b, 4);
}

void TByteArray::WriteFloat(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, 8);
    char b[8];
    qToLittleEndian(bits, b);
    m_data.append(b, 8);
}

void TByteArray::WriteDateTime(double dayCount) { WriteFloat(dayCount); }

void TByteArray::WriteBoolean(bool value) { WriteByte(value ? 1 : 0); }

void TByteArray::WriteString(const QString& value)
{
    // The length is written as one byte, so the text is cut to 255 characters, each of them one
    // byte in Windows-1251.
    const QByteArray bytes = vt::toCp1251(value.left(255));
    WriteByte(quint8(bytes.size()));
    m_data.append(bytes);
}

const char* TByteArray::take(int n)
{
    const qint64 start = m_readPos;
    // The position moves even when the read fails. With 3 bytes loaded, ReadInteger returns 0 and
    // leaves position 4, so a ReadByte after it fails too instead of picking up leftover bytes.
    m_readPos = int(qBound<qint64>(-1, start + n, qint64(INT_MAX)));
    m_blockRead = int(qBound<qint64>(qint64(INT_MIN), qint64(m_blockRead) + n, qint64(INT_MAX)));
    if (start < 0 || n < 0 || start + n > size())
        return nullptr;
    return m_data.constData() + start;
}

quint8 TByteArray::ReadByte()
{
    const char* p = take(1);
    return p ? quint8(*p) : 0;
}

quint16 TByteArray::ReadWord()
{
    const char* p = take(2);
    return p ? qFromLittleEndian<quint16>(p) : 0;
}

qint32 TByteArray::ReadInteger()
{
    const char* p = take(4);
    return p ? qFromLittleEndian<qint32>(p) : 0;
}

double TByteArray::ReadFloat()
{
    const char* p = take(8);
    if (!p)
        return 0.0;
    const quint64 bits = qFromLittleEndian<quint64>(p);
    double value;
    std::memcpy(&value, &bits, 8);
    return value;
}

double TByteArray::ReadDateTime() { return ReadFloat(); }

bool TByteArray::ReadBoolean() { return ReadByte() != 0; }

QString TByteArray::ReadString()
{
    // Noted before ReadByte moves the position, because its 0 may mean an empty text or a missing
    // length byte.
    const bool hadLength = m_readPos >= 0 && m_readPos < size();
    const int n = ReadByte();
    const char* p = take(n);
    if (!hadLength || !p)
        return {};
    return vt::fromCp1251(QByteArray(p, n));
}

void TByteArray::Skip(int n) { take(n); }

bool TByteArray::PeekIs(quint8 value) const
{
    return m_readPos >= 0 && m_readPos < size() && quint8(m_data[m_readPos]) == value;
}

void TByteArray::BeginBlock(int n)
{
    m_blockSize = n;
    m_blockRead = 0;
}

void TByteArray::EndBlock()
{
    // Skips what the reader did not ask for: after BeginBlock(10) and 6 bytes read, 4 are passed
    // over. Reading beyond the block does not move the position back.
    if (m_blockSize > 0 && m_blockRead < m_blockSize)
        Skip(int(qMin<qint64>(qint64(m_blockSize) - m_blockRead, qint64(INT_MAX))));
    m_blockSize = 0;
    m_blockRead = 0;
}

void TByteArray::SaveToBuffer(void* memory) const
{
    if (memory && !m_data.isEmpty())
        std::memcpy(memory, m_data.constData(), size_t(m_data.size()));
}

void TByteArray::load(const QByteArray& bytes)
{
    m_data = bytes;
    m_readPos = 0;
    m_blockSize = 0;
    m_blockRead = 0;
}

void TByteArray::LoadFromBuffer(const void* memory, int n)
{
    // A null pointer or a negative size leaves the present content and position as they are.
    if (memory && n >= 0)
        load(QByteArray(static_cast<const char*>(memory), n));
}

QString TByteArray::SaveToHex() const { return BytesToHex(m_data); }

void TByteArray::LoadFromHex(const QString& text) { load(HexToBytes(text)); }

void TByteArray::SaveToRegistry(const QString& key, const QString& name) const
{
    vt::Registry::writeBinary(key, name, m_data);
}

void TByteArray::LoadFromRegistry(const QString& key, const QString& name)
{
    // A value that is not found leaves the array empty with position -1, while one found empty
    // gives position 0.
    Clear();
    bool found = false;
    const QByteArray bytes = vt::Registry::readBinary(key, name, &found);
    if (found)
        load(bytes);
}
