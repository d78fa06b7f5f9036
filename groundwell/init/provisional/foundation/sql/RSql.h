/*
 * Wraps text as an SQL string literal, doubling inner quotes: O'Neil becomes 'O''Neil'.
 */
#pragma once
#include <QString>
inline QString QuotedSQL(const QString& s) { return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }
