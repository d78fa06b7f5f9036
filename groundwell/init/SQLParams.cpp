#include "SQLParams.h"

#include <QStringList>

#include <cmath>

QString DateToSQL(double dateTime)
{
    if (dateTime < 0)
        return QString();
    return QString::number(static_cast<qint64>(std::floor(dateTime)));
}

namespace {

bool usable(const TSQLParam& p) { return !p.FieldName.isEmpty() && !p.Value.isEmpty(); }

} // namespace

QString InsertSQL(const QString& table, const TSQLParams& params)
{
    QStringList names, values;
    for (const TSQLParam& p : params) {
        if (!usable(p))
            continue;
        names << QLatin1Char('[') + p.FieldName + QLatin1Char(']');
        values << p.Value;
    }
    if (names.isEmpty())
        return QString();
    return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(QStringLiteral(", "))
        + QStringLiteral(") VALUES (") + values.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString UpdateSQL(const QString& table, const TSQLParams& params, const QString& condition)
{
    QStringList sets;
    for (const TSQLParam& p : params) {
        if (usable(p))
            sets << QStringLiteral(" [") + p.FieldName + QStringLiteral("]=") + p.Value;
    }
    if (sets.isEmpty())
        return QString();
    QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET") + sets.join(QLatin1Char(','));
    if (!condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    return sql;
}
