#pragma once
// Literal forms of composed SQL (until the shared SQL helpers are in).
#include <QString>

namespace viewsql {
inline QString IntToSQL(qint64 v) { return QString::number(v); }
inline QString FloatToSQL(double v) { return QString::number(v, 'g', 15); }
inline QString QuotedSQL(const QString& s)
{
    QString t = s;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}
} // namespace viewsql
