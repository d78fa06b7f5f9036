#include "foundation/sql/RSql.h"

#include "foundation/sql/RVariant.h"
#include "platform/database/SqlDialect.h"
#include "platform/dates/DayCount.h"

#include <cmath>

QString IntToSQL(qint64 value)
{
    return QString::number(value);
}

QString FloatToSQL(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("NULL");
    // QString::number ignores the locale: the point is always ".".
    return QString::number(value, 'g', 15);
}

QString QuotedSQL(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    out.append(u'\'');
    for (const QChar c : text) {
        if (c == u'\'')
            out.append(u'\'');
        out.append(c);
    }
    out.append(u'\'');
    return out;
}

QString BoolToSQL(bool value)
{
    return vt::SqlDialect::boolLiteral(value);
}

double VarToDayCount(const QVariant& value)
{
    if (VarIsEmptyOrNull(value))
        return 0;
    if (value.typeId() == QMetaType::QDateTime)
        return vt::toDayCount(value.toDateTime());
    if (value.typeId() == QMetaType::QDate)
        return vt::toDayCount(value.toDate());
    return value.toDouble();
}

namespace {

qint64 toInteger(const QVariant& v)
{
    return VarIsEmptyOrNull(v) ? 0 : v.toLongLong();
}

QString integerText(const QVariant& v)
{
    return VarIsInteger(v) ? QString::number(v.toLongLong()) : QString();
}

QString textOf(const QVariant& v)
{
    return VarIsEmptyOrNull(v) ? QString() : v.toString();
}

QString dayCountText(const QVariant& v, const char* format)
{
    return vt::dateTimeFromDayCount(VarToDayCount(v)).toString(QString::fromLatin1(format));
}

const char* kDateTimeFormat = "dd.MM.yyyy hh:mm:ss";
const char* kDateFormat = "dd.MM.yyyy";
const char* kTimeFormat = "hh:mm:ss";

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
        return VarIsInteger(value) ? IntToSQL(value.toLongLong()) : QStringLiteral("0");
    case teftFloat:
    case teftDateTime:
    case teftTime:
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

QString ValueToText(const QVariant& value, TTableEditFieldType type)
{
    switch (type) {
    case teftKey:
    case teftInteger:
    case teftReference:
        return integerText(value);
    case teftFloat:
        return VarIsFloat(value) ? QString::number(value.toDouble(), 'g', 15) : QString();
    case teftString:
        return textOf(value);
    case teftTrimString:
        return textOf(value).trimmed();
    case teftBoolean:
        return boolText(value);
    case teftDateTime:
        return dayCountText(value, kDateTimeFormat);
    case teftDate:
        return dayCountText(value, kDateFormat);
    case teftTime:
        return dayCountText(value, kTimeFormat);
    case teftImage:
        return {};
    }
    return {};
}

QString ViewValueToText(const QVariant& value, int viewFieldType)
{
    switch (viewFieldType) {
    case 0: return integerText(value);
    case 1: return VarIsFloat(value) ? QString::number(value.toDouble(), 'g', 15) : QString();
    case 2:
    case 3:
    case 4: return textOf(value);
    case 5: return boolText(value);
    case 6: return dayCountText(value, kDateTimeFormat);
    case 7: return dayCountText(value, kDateFormat);
    case 8: return dayCountText(value, kTimeFormat);
    case 9:
    case 10: return QString::number(toInteger(value));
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

bool IntValuesContains(const TIntValues& values, int value)
{
    return values.contains(value);
}

QVector<TIntValues> SplitIDBatches(const TIntValues& ids, int batchSize)
{
    QVector<TIntValues> batches;
    for (qsizetype i = 0; i < ids.size(); i += batchSize)
        batches.append(ids.mid(i, batchSize));
    return batches;
}
