/*
 * Turns a variant holding a field's value into three forms chosen by the field type: SQL literal
 * text, a value for a bound marker, and text to show. The literal and the bound forms are kept
 * equal, so a row stores the same thing whichever way it is written; floats therefore pass through
 * the same 15-digit rounding on both paths. Dates and times travel as day counts, a double whose
 * whole part is the day and whose fraction is the time of day, and VarToDayCount is the shared way
 * in. The last functions build conditions over lists of ids and cut such lists into batches.
 */
#include "foundation/sql/RSql.h"

#include "foundation/sql/FloatLiteralValue.h"
#include "foundation/sql/RVariant.h"
#include "platform/database/SqlDialect.h"
#include "platform/database/MarkerBinder.h"
#include "platform/dates/DayCount.h"

#include <algorithm>
#include <charconv>
#include <cmath>

QString IntToSQL(qint64 value) { return QString::number(value); }

namespace {

// General format with 15 significant digits, locale-free ("." always).
QString generalFloat(double value)
{
    // Fifteen digits, a sign, a point and an exponent such as e-308 take at most 22 characters, so
    // the conversion cannot run out of room.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

}

QString FloatToSQL(double value)
{
    // SQL has no literal for NaN or infinity, so they are written as NULL; floatBound must answer
    // with a null for the same values.
    if (!std::isfinite(value))
        return QStringLiteral("NULL");
    return generalFloat(value);
}

QString QuotedSQL(const QString& text)
{
    // Most texts hold neither a quote nor a NUL: copied whole.
    if (!text.contains(u'\'') && !text.contains(QChar::Null))
        return u'\'' + text + u'\'';
    // Built character by character with quotes doubled: O'Neil becomes 'O''Neil'. The reserve
    // covers the text and its two outer quotes; doubled quotes may make it grow.
    QString out;
    out.reserve(text.size() + 2);
    out.append(u'\'');
    for (const QChar c : text) {
        // A NUL ends the statement text for the driver: dropped, it cannot cut the statement.
        if (c == QChar::Null)
            continue;
        if (c == u'\'')
            out.append(u'\'');
        out.append(c);
    }
    out.append(u'\'');
    return out;
}

QString BoolToSQL(bool value) { return vt::SqlDialect::boolLiteral(value); }

double VarToDayCount(const QVariant& value)
{
    // Read without Qt's conversion: a run binds one for every row it writes.
    if (value.typeId() == QMetaType::Double && !value.isNull())
        return *static_cast<const double*>(value.constData());
    if (VarIsEmptyOrNull(value))
        return 0;
    if (value.typeId() == QMetaType::QDateTime)
        return vt::toDayCount(value.toDateTime());
    if (value.typeId() == QMetaType::QDate)
        return vt::toDayCount(value.toDate());
    // Other types go through Qt's conversion, which gives 0 for a text that is no number.
    return value.toDouble();
}

namespace {

qint64 toInteger(const QVariant& v)
{
    // An integer field holds an int once set: read without Qt's conversion.
    if (v.typeId() == QMetaType::Int && !v.isNull())
        return *static_cast<const int*>(v.constData());
    return VarIsEmptyOrNull(v) ? 0 : v.toLongLong();
}

QString integerText(const QVariant& v) { return VarIsInteger(v) ? QString::number(v.toLongLong()) : QString(); }

QString textOf(const QVariant& v) { return VarIsEmptyOrNull(v) ? QString() : v.toString(); }

// Bit flags: kDateTime is kDate | kTime, so dayCountText tests each part with & and adds the
// separating space only when both are asked for.
enum DayCountParts { kDate = 1, kTime = 2, kDateTime = 3 };

// "dd.mm.yyyy", "hh:nn:ss" or both, written directly: grids format every value they read.
QString dayCountText(const QVariant& v, int parts)
{
    // The day and the millisecond of the day as vt::dateTimeFromDayCount splits them, without
    // building a QDateTime (whose local-time lookup costs more than the formatting).
    const double days = VarToDayCount(v);
    // NaN passes the comparison with the limit, hence the separate finite test. The limit also
    // keeps the conversion to qint64 below in range.
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6)
        return {};
    // The day is cut toward zero and the fraction taken without its sign, so time runs forward
    // within a negative day too: -1.25 is day -1 at 06:00, not day -2 at 18:00.
    qint64 day = qint64(std::trunc(days));
    qint64 ms = std::llround(std::fabs(days - double(day)) * 86400000.0);
    // Rounding to milliseconds can fill the whole day: 1.9999999999 gives day 1 and 86400000 ms,
    // which becomes day 2 at 00:00:00. The carry follows the sign of days, not of day, because day
    // is 0 for -0.9999999999 and still has to move to -1.
    if (ms >= 86400000) {
        ms -= 86400000;
        day += days < 0 ? -1 : 1;
    }
    // Room for the longest form: 10 characters of date, a space and 8 of time.
    QChar out[19];
    int n = 0;
    auto two = [&](int x) {
        out[n++] = QChar(u'0' + x / 10 % 10);
        out[n++] = QChar(u'0' + x % 10);
    };
    if (parts & kDate) {
        const QDate d = QDate::fromJulianDay(day + vt::kDayZeroJulian);
        two(d.day());
        out[n++] = u'.';
        two(d.month());
        out[n++] = u'.';
        const int y = d.year();
        // The year goes out as two pairs: 2024 as 20 and 24.
        two(y / 100);
        two(y % 100);
    }
    if (parts == kDateTime)
        out[n++] = u' ';
    if (parts & kTime) {
        // Milliseconds are cut off, not rounded, so 23:59:59.900 shows as 23:59:59 and cannot
        // spill into the next day.
        const int seconds = int(ms / 1000);
        two(seconds / 3600);
        out[n++] = u':';
        two(seconds / 60 % 60);
        out[n++] = u':';
        two(seconds % 60);
    }
    return QString(out, n);
}

QString boolText(const QVariant& v)
{
    return !VarIsEmptyOrNull(v) && v.toBool() ? QStringLiteral("Да") : QStringLiteral("Нет");
}

} // namespace

QString ValueToSQL(const QVariant& value, TTableEditFieldType type)
{
    switch (type) {
    case teftKey:
    case teftInteger:
        return IntToSQL(toInteger(value));
    case teftReference:
        // Unlike keys and integers, a reference is not converted from other types: what
        // VarIsInteger rejects is written as 0.
        return VarIsInteger(value) ? IntToSQL(value.toLongLong()) : QStringLiteral("0");
    case teftFloat:
    case teftDateTime:
    case teftTime:
        // An empty value is stored as 0, not NULL; NULL comes only from a non-finite number.
        return FloatToSQL(VarIsEmptyOrNull(value) ? 0.0 : VarToDayCount(value));
    case teftString:
        return QuotedSQL(textOf(value));
    case teftTrimString:
        return QuotedSQL(textOf(value).trimmed());
    case teftBoolean:
        return BoolToSQL(!VarIsEmptyOrNull(value) && value.toBool());
    case teftDate:
        return IntToSQL(qint64(vt::roundHalfEven(VarToDayCount(value))));
    case teftImage:
        return {};
    }
    return {};
}

namespace {

// What SQLite makes of the literal FloatToSQL writes.
QVariant floatBound(double value)
{
    // A null that still carries the double type, the counterpart of the NULL literal.
    if (!std::isfinite(value))
        return QVariant(QMetaType::fromType<double>());
    // Going through the literal drops digits past the fifteenth: 0.1 + 0.2 is bound as 0.3, and
    // 5.0 as the integer 5.
    return FloatLiteralValue(value);
}

QVariant textBound(const QString& text)
{
    // QuotedSQL drops NUL characters.
    if (!text.contains(QChar::Null))
        return QVariant(text);
    QString out = text;
    out.remove(QChar::Null);
    return QVariant(out);
}

} // namespace

// The bound twin of ValueToSQL, case by case: a change to one conversion has to be made in the
// other, and in the shortcuts of BindBound.
QVariant ValueToBound(const QVariant& value, TTableEditFieldType type)
{
    switch (type) {
    case teftKey:
    case teftInteger:
        return QVariant(qlonglong(toInteger(value)));
    case teftReference:
        return QVariant(qlonglong(VarIsInteger(value) ? value.toLongLong() : 0));
    case teftFloat:
    case teftDateTime:
    case teftTime:
        return floatBound(VarIsEmptyOrNull(value) ? 0.0 : VarToDayCount(value));
    case teftString:
        // A text as it is set, with no NUL to drop, is bound as it stands.
        if (value.typeId() == QMetaType::QString && !value.isNull()
            && !static_cast<const QString*>(value.constData())->contains(QChar::Null))
            return value;
        return textBound(textOf(value));
    case teftTrimString:
        return textBound(textOf(value).trimmed());
    case teftBoolean:
        return QVariant(qlonglong(vt::SqlDialect::boolValue(!VarIsEmptyOrNull(value) && value.toBool())));
    case teftDate:
        return QVariant(qlonglong(vt::roundHalfEven(VarToDayCount(value))));
    case teftImage:
        return {};
    }
    return {};
}

void BindBound(vt::MarkerBinder& binder, const QVariant& value, TTableEditFieldType type)
{
    const int kind = value.typeId();
    // The payload is read through a raw pointer below, so nulls are kept out here and each case
    // checks the exact stored type before its cast.
    if (kind != QMetaType::UnknownType && !value.isNull()) {
        const void* payload = value.constData();
        switch (type) {
        case teftKey:
        case teftInteger:
        case teftReference:
            if (kind == QMetaType::Int)
                return binder.integer(*static_cast<const int*>(payload));
            break;
        case teftFloat:
        case teftDateTime:
        case teftTime:
            // A non-finite double leaves the switch and is bound as a null by ValueToBound.
            if (kind == QMetaType::Double && std::isfinite(*static_cast<const double*>(payload))) {
                const TFloatLiteral n = FloatLiteralNumber(*static_cast<const double*>(payload));
                return n.whole ? binder.integer(n.integer) : binder.real(n.real);
            }
            break;
        case teftString:
            if (kind == QMetaType::QString && !static_cast<const QString*>(payload)->contains(QChar::Null))
                return binder.text(*static_cast<const QString*>(payload));
            break;
        case teftBoolean:
            if (kind == QMetaType::Bool)
                return binder.integer(vt::SqlDialect::boolValue(*static_cast<const bool*>(payload)));
            break;
        case teftDate:
            // A day as a run sets it: the day count, rounded to its whole day.
            if (kind == QMetaType::Int)
                return binder.integer(*static_cast<const int*>(payload));
            // The limit keeps the rounded day well inside qint64 before the cast.
            if (kind == QMetaType::Double && std::fabs(*static_cast<const double*>(payload)) < 1e15)
                return binder.integer(qint64(vt::roundHalfEven(*static_cast<const double*>(payload))));
            break;
        default:
            break;
        }
    }
    // Reached by whatever no shortcut took: nulls, other stored types, texts with a NUL, trimmed
    // strings. A shortcut returns at once, so the value is bound a single time.
    binder.value(ValueToBound(value, type));
}

// Empty integers and floats show as blank text, but an empty date or time counts as 0 and shows
// day zero or 00:00:00.
QString ValueToText(const QVariant& value, TTableEditFieldType type)
{
    switch (type) {
    case teftKey:
    case teftInteger:
    case teftReference:
        return integerText(value);
    case teftFloat:
        return VarIsFloat(value) ? generalFloat(value.toDouble()) : QString();
    case teftString:
        return textOf(value);
    case teftTrimString:
        return textOf(value).trimmed();
    case teftBoolean:
        return boolText(value);
    case teftDateTime:
        return dayCountText(value, kDateTime);
    case teftDate:
        return dayCountText(value, kDate);
    case teftTime:
        return dayCountText(value, kTime);
    case teftImage:
        return {};
    }
    return {};
}

QString ViewValueToText(const QVariant& value, int viewFieldType)
{
    switch (viewFieldType) {
    case 0:
        return integerText(value);
    case 1:
        return VarIsFloat(value) ? generalFloat(value.toDouble()) : QString();
    case 2:
    case 3:
    case 4:
        return textOf(value);
    case 5:
        return boolText(value);
    case 6:
        return dayCountText(value, kDateTime);
    case 7:
        return dayCountText(value, kDate);
    case 8:
        return dayCountText(value, kTime);
    case 9:
    case 10:
        // Here an empty value shows as 0, where code 0 leaves it blank.
        return QString::number(toInteger(value));
    }
    return {};
}

QString IDListCondition(int mode, const QString& fieldName, const TIntValues& ids)
{
    if (mode == 1)
        return vt::SqlDialect::idOrChain(fieldName, ids);
    QStringList parts;
    parts.reserve(ids.size());
    for (int id : ids)
        parts.append(QStringLiteral("([") + fieldName + QStringLiteral("]=") + IntToSQL(id) + u')');
    // An empty list gives an empty text, not a condition.
    return parts.join(QStringLiteral(" AND "));
}

QString JoinConditions(int mode, const TStrValues& conditions)
{
    if (mode == 1)
        return vt::SqlDialect::orChain(conditions);
    QStringList parts;
    parts.reserve(conditions.size());
    for (const QString& c : conditions)
        parts.append(u'(' + c + u')');
    return parts.join(QStringLiteral(" AND "));
}

bool IntValuesContains(const TIntValues& values, int value) { return values.contains(value); }

// Order is kept and the last batch holds the rest: 7 ids by 3 give 3, 3 and 1, and an empty list
// gives no batches. batchSize must be above 0, since the loop advances by it.
QVector<TIntValues> SplitIDBatches(const TIntValues& ids, int batchSize)
{
    QVector<TIntValues> batches;
    for (qsizetype i = 0; i < ids.size(); i += batchSize)
        batches.append(ids.mid(i, batchSize));
    return batches;
}
