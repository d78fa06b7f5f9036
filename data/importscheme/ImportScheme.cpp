/*
 * Turns the settings of an import scheme into hex text and back. The encoders write the fields in
 * a fixed order into a byte buffer and the decoders read them in the same order, so a change on
 * one side must be made on the other. A text that is not empty passes three checks on decoding: it
 * must be hex, the reads must end exactly at the end of the buffer, and modes and kinds must be in
 * range. A failed check, or a text too long to write, throws EImportSchemeValue naming the column
 * or setting.
 */
#include "data/importscheme/ImportScheme.h"

#include "platform/text/Cp1251.h"

namespace {

// A longer text would be written cut to its first 255 characters: refuse it instead.
void writeText(TByteArray& buffer, const QString& text, const QString& setting)
{
    // The length is counted in Windows-1251 bytes because the record keeps it in a single byte
    // before the text.
    if (vt::toCp1251(text).size() > MaxImportSchemeText)
        throw EImportSchemeValue(
            QStringLiteral("Текст поля \"%1\" длиннее %2 символов и не может быть сохранен в схеме импорта")
                .arg(setting)
                .arg(MaxImportSchemeText));
    buffer.WriteString(text);
}

// Small letters are refused, since the stored form is in capitals. An odd count of digits would
// leave half a byte.
bool isHexText(const QString& text)
{
    if (text.size() % 2 != 0)
        return false;
    for (QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')))
            return false;
    return true;
}

// False for an empty text; otherwise the buffer holds its bytes (a text that is not hex throws).
bool load(TByteArray& buffer, const QString& text, const QString& column)
{
    if (text.isEmpty())
        return false;
    if (!isHexText(text))
        throw EImportSchemeValue(
            QStringLiteral("Значение \"%1\" схемы импорта не является шестнадцатеричным текстом").arg(column));
    buffer.LoadFromHex(text);
    return true;
}

// The record fills the text exactly: a short one is cut, a longer one holds bytes of no field.
void checkComplete(const TByteArray& buffer, const QString& column)
{
    // Single reads are not checked: this test relies on the read position moving past the end when
    // a record runs short. 0209000261, for instance, announces a text of 2 bytes but has only 1
    // left.
    if (buffer.ReadPos() > buffer.Size())
        throw EImportSchemeValue(QStringLiteral("Значение \"%1\" схемы импорта неполное").arg(column));
    if (buffer.ReadPos() < buffer.Size())
        throw EImportSchemeValue(QStringLiteral("Значение \"%1\" схемы импорта содержит лишние данные").arg(column));
}

// Callers use it after checkComplete, so a cut record is reported as incomplete and not by a field
// it did not hold.
void checkRange(bool inRange, const QString& column)
{
    if (!inRange)
        throw EImportSchemeValue(
            QStringLiteral("Значение \"%1\" схемы импорта содержит недопустимый режим или вид").arg(column));
}

// The kinds of imported values; 0 is a record of no value.
bool isValueKind(quint8 kind) { return kind <= 3 || (kind >= 6 && kind <= 12); }

} // namespace

// Both records hold every field, also those the chosen mode does not use, so with empty texts they
// take 6 and 3 bytes. Modes are written as given; their range is checked only on decoding.
TImportSchemePassTexts EncodeImportSchemePass(const TImportSchemePass& s)
{
    TByteArray dataBegin;
    dataBegin.WriteByte(s.DataBeginMode);
    dataBegin.WriteWord(s.DataBeginRowNumber);
    writeText(dataBegin, s.DataBeginSubStr, QStringLiteral("Начало блока данных: Подстрока"));
    dataBegin.WriteWord(s.DataBeginOffset);

    TByteArray account;
    account.WriteByte(s.AccountMode);
    account.WriteByte(s.AccountRowCount);
    writeText(account, s.AccountSep, QStringLiteral("Разделение учетных записей: По подстроке"));
    return {dataBegin.SaveToHex(), account.SaveToHex()};
}

// The two texts are read independently: an empty one leaves its fields zeroed, but a refused one
// throws, and the part already read is lost with it.
TImportSchemePass DecodeImportSchemePass(const QString& dataBeginText, const QString& accountText)
{
    TImportSchemePass s;
    TByteArray dataBegin;
    if (load(dataBegin, dataBeginText, QStringLiteral("DataBeginValue"))) {
        s.DataBeginMode = dataBegin.ReadByte();
        s.DataBeginRowNumber = dataBegin.ReadWord();
        s.DataBeginSubStr = dataBegin.ReadString();
        s.DataBeginOffset = dataBegin.ReadWord();
        checkComplete(dataBegin, QStringLiteral("DataBeginValue"));
        checkRange(s.DataBeginMode <= 2, QStringLiteral("DataBeginValue"));
    }
    TByteArray account;
    if (load(account, accountText, QStringLiteral("AccountValue"))) {
        s.AccountMode = account.ReadByte();
        s.AccountRowCount = account.ReadByte();
        s.AccountSep = account.ReadString();
        checkComplete(account, QStringLiteral("AccountValue"));
        checkRange(s.AccountMode <= 1, QStringLiteral("AccountValue"));
    }
    return s;
}

// The fixed part takes 9 bytes, counting a length byte for each text; with the texts "ab" and ";"
// the record has 12 bytes, or 24 digits.
QString EncodeImportSchemePassValue(const TImportSchemePassValue& v)
{
    TByteArray buffer;
    buffer.WriteByte(v.Position);
    buffer.WriteByte(v.Kind);
    buffer.WriteByte(v.FindMode);
    writeText(buffer, v.FindSubStr, QStringLiteral("Поиск значения: По подстроке"));
    buffer.WriteWord(v.FindOffset);
    buffer.WriteByte(v.FixedMode);
    writeText(buffer, v.FixedSep, QStringLiteral("Фиксация значения: По разделителям"));
    buffer.WriteByte(v.FixedSize);
    return buffer.SaveToHex();
}

TImportSchemePassValue DecodeImportSchemePassValue(const QString& text, const QString& column)
{
    TImportSchemePassValue v;
    TByteArray buffer;
    if (!load(buffer, text, column))
        return v;
    v.Position = buffer.ReadByte();
    v.Kind = buffer.ReadByte();
    v.FindMode = buffer.ReadByte();
    v.FindSubStr = buffer.ReadString();
    v.FindOffset = buffer.ReadWord();
    v.FixedMode = buffer.ReadByte();
    v.FixedSep = buffer.ReadString();
    v.FixedSize = buffer.ReadByte();
    checkComplete(buffer, column);
    // Kinds 4 and 5 are refused along with those above 12.
    checkRange(isValueKind(v.Kind) && v.FindMode <= 1 && v.FixedMode <= 1, column);
    return v;
}

// Read through the decoder, so that a text it refuses gives no position either.
int ImportSchemePassValueIndex(const QString& text, const QString& column)
{
    return DecodeImportSchemePassValue(text, column).Position;
}
