/*
 * Governs how a field takes in, limits and shows its value. Values arrive through SetValue, which
 * normalises them to the field's type, or through ReadFrom, which reads a database row directly;
 * the display text is built only when first asked for. The size limit and the lookup list rule
 * exist on both paths and have to be kept in step. For a picture, Picture holds the image and
 * Value only says 1 or 0.
 */
#include "foundation/tablemodel/RDB.h"

#include "foundation/core/RStrUtils.h"
#include "platform/dates/DayCount.h"

#include <QBuffer>

#include <cmath>

namespace {

int integerOf(const QVariant& v)
{
    if (VarIsInteger(v))
        return v.toInt();
    if (VarIsText(v)) {
        bool ok = false;
        const int n = v.toString().trimmed().toInt(&ok);
        // Text has to be a whole number: " 12 " gives 12 but "12.5" gives 0, while a floating
        // point 12.5 is rounded to 13 below.
        return ok ? n : 0;
    }
    if (VarIsFloat(v))
        return int(qRound64(v.toDouble()));
    return v.toInt();
}

bool listHasIdentifier(const TVariantValues& list, int id)
{
    // Steps by two, since SetLookup stores identifiers at even positions and captions at odd ones.
    for (qsizetype i = 0; i < list.size(); i += 2)
        if (list[i].toInt() == id)
            return true;
    return false;
}

// In place when the variant holds a value (a grid's next row); a cleared one takes a new variant,
// since setValue on it goes through the generic copy of the type.
template <typename T> void store(QVariant& v, T&& value)
{
    if (v.isValid())
        v.setValue(std::forward<T>(value));
    else
        v = QVariant(std::forward<T>(value));
}

} // namespace

QVariant TTableEditField::Normalized(QVariant v) const
{
    Normalize(v);
    return v;
}

// In place: a value already of the field's kind, as a run sets them, is left as it is.
void TTableEditField::Normalize(QVariant& v) const
{
    if (!VarIsEmptyOrNull(v)) {
        switch (FieldType) {
        case teftInteger:
        case teftReference:
            if (v.typeId() != QMetaType::Int)
                v = integerOf(v);
            break;
        case teftString:
        case teftTrimString:
            if (!VarIsText(v))
                v = v.toString();
            // With Size 10 a text of 12 characters loses its last two. A Whole field keeps them,
            // so that TooLong can report the excess instead of losing it silently.
            if (!Whole && Size > 0 && static_cast<const QString*>(v.constData())->size() > Size)
                v = v.toString().left(Size);
            break;
        default:
            break;
        }
    } else if (FieldType == teftDate || FieldType == teftDateTime) {
        // No date is day 0: an assigned empty date is written, not skipped.
        v = FieldType == teftDate ? QVariant(0) : QVariant(0.0);
    }
    // Runs after the type conversion: with identifiers 1 and 2 in the list, the text "2" in an
    // integer field has become 2 and stays, while 7 or an empty value turns into 0.
    if (LookupType == teltList && !(VarIsInteger(v) && listHasIdentifier(LookupValues, v.toInt())))
        v = 0;
}

bool TTableEditField::TooLong() const
{
    // Only Whole fields can be too long, because the others were cut on the way in. CheckValues
    // turns this into an error.
    return Whole && Size > 0 && VarIsText(Value) && Value.toString().size() > Size;
}

void TTableEditField::SetValue(const QVariant& value)
{
    Value = value;
    Normalize(Value);
    // The key takes the value but is never marked, so setting it does not count as a change.
    if (FieldType != teftKey)
        Assigned = true;
    m_displayPending = true;
}

const QString& TTableEditField::DisplayValue() const
{
    if (m_displayPending) {
        // A field without a value shows an empty text, so a reference of 0 does not appear as "0".
        m_displayValue = HasValue() ? ValueToText(Value, FieldType) : QString();
        m_displayPending = false;
    }
    return m_displayValue;
}

void TTableEditField::SetDisplayValue(const QString& text)
{
    if (!(text.isNull() && m_displayValue.isNull()))
        m_displayValue = text;
    // Cancels a pending build, so the text given here stands until the next value arrives.
    m_displayPending = false;
}

// The same normalisation as SetValue, on values already of the field's kind: a grid of
// many rows is read through here.
void TTableEditField::ReadFrom(const vt::Cursor& row, int column)
{
    Assigned = true;
    // A NULL reads as 0, 0.0 and the null text, which is what these kinds make of it: only a
    // key and a picture ask whether it is NULL.
    switch (FieldType) {
    case teftKey:
        Value = row.isNull(column) ? QVariant() : row.value(column);
        break;
    case teftInteger:
    case teftReference:
        store(Value, int(row.int64(column)));
        break;
    case teftFloat:
    case teftDateTime:
        store(Value, row.real(column));
        break;
    case teftString:
    case teftTrimString: {
        QString text = row.text(column);
        if (FieldType == teftTrimString)
            text = text.trimmed();
        if (!Whole && Size > 0 && text.size() > Size)
            text.truncate(Size);
        store(Value, std::move(text));
        break;
    }
    case teftBoolean:
        store(Value, row.real(column) != 0);
        break;
    case teftDate:
        store(Value, int(vt::roundHalfEven(row.real(column))));
        break;
    case teftTime: {
        const double d = row.real(column);
        // Keeps the part of the day and drops the day and the sign: 45000.75 gives 0.75, -1.25
        // gives 0.25.
        store(Value, std::fabs(d - std::trunc(d)));
        break;
    }
    case teftImage:
        LoadImage(row.isNull(column) ? QByteArray() : row.blob(column));
        // LoadImage has already set the value, the flag and an empty display text; going on would
        // mark that text as pending and have it rebuilt from the 0 or 1.
        return;
    }
    if (LookupType == teltList && !(VarIsInteger(Value) && listHasIdentifier(LookupValues, Value.toInt())))
        store(Value, 0);
    m_displayPending = true;
}

bool TTableEditField::HasValue() const
{
    switch (FieldType) {
    case teftKey:
        if (VarIsText(Value))
            return !IsBlank(Value.toString());
        if (VarIsInteger(Value))
            return Value.toLongLong() != 0;
        return true;
    case teftReference:
        // As set, a reference holds an int: read without Qt's conversion.
        if (Value.typeId() == QMetaType::Int && !Value.isNull())
            return *static_cast<const int*>(Value.constData()) != 0;
        return !VarIsEmptyOrNull(Value) && Value.toLongLong() != 0;
    case teftString:
        if (Value.typeId() == QMetaType::QString && !Value.isNull())
            return !static_cast<const QString*>(Value.constData())->isEmpty();
        return !VarIsEmptyOrNull(Value) && !Value.toString().isEmpty();
    case teftTrimString:
        return !VarIsEmptyOrNull(Value) && !IsBlank(Value.toString());
    case teftDateTime:
    case teftDate: {
        const double d = VarToDayCount(Value);
        // Day 0 is the empty date that Normalize writes, so it counts as no value, as do negative
        // days and those from 1000000 up.
        return d > 0 && d < 1000000;
    }
    case teftImage:
        return Picture.width() > 0 && Picture.height() > 0;
    default:
        // For integers, floats, booleans and times 0 is a value like any other.
        return true;
    }
}

void TTableEditField::SetDefaultValue(const QVariant& value)
{
    const QVariant v = Normalized(value);
    // The types are compared as well, because QVariant treats an integer 0 and a floating point
    // 0.0 as equal.
    if (HasDefault && DefaultValue == v && DefaultValue.typeId() == v.typeId())
        return;
    DefaultValue = v;
    HasDefault = true;
}

void TTableEditField::ClearDefaultValue()
{
    DefaultValue = QVariant();
    HasDefault = false;
}

QVariant TTableEditField::LookupValue(int position) const
{
    if (LookupType != teltList)
        return {};
    // A null text occupies position 0 and shifts the rest. With identifiers 5 and 9, positions 0,
    // 1, 2 give 0, 5, 9; without it positions 0 and 1 give 5 and 9. Positions outside the list
    // give 0.
    if (!IsBlank(NullText)) {
        if (position == 0)
            return 0;
        --position;
    }
    const qsizetype index = qsizetype(position) * 2;
    if (position < 0 || index >= LookupValues.size())
        return 0;
    return LookupValues[index].toInt();
}

void TTableEditField::SetImageFlag(bool present)
{
    if (FieldType != teftImage)
        return;
    // Setting the flag loads no image, and HasValue still goes by Picture.
    Value = present ? 1 : 0;
    if (!present)
        Picture = QImage();
    Assigned = true;
}

void TTableEditField::LoadImage(const QByteArray& data)
{
    Picture = QImage();
    if (!data.isEmpty())
        Picture.loadFromData(data);
    // Data that cannot be decoded leaves a null picture and so counts as no picture.
    Value = Picture.isNull() ? 0 : 1;
    Assigned = true;
    SetDisplayValue(QString());
}

QByteArray TTableEditField::ImageData() const
{
    if (Picture.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Written as PNG whatever format was loaded, so the bytes can differ from those passed to
    // LoadImage.
    Picture.save(&buffer, "PNG");
    return bytes;
}

QString TTableEditJoin::DependencyText() const
{
    // Indexed by Kind, so the order has to follow the enum; a kind beyond tejkBlocked takes the
    // last text instead of reading past the array.
    static const char* kinds[] = {" - удаление связей. ", " - удаление записей. ", " - заблокировано. "};
    return u'"' + Caption + QStringLiteral("\" (") + QString::number(Count) + u')'
        + QString::fromUtf8(kinds[Kind <= tejkBlocked ? Kind : tejkBlocked]);
}
