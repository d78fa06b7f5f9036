/*
 * Composes INSERT and UPDATE texts from column and literal pairs, or an INSERT with markers and
 * its values apart. The three builders share one filter, so the bound form writes the same columns
 * as the plain text. Column names are bracketed here, while table, condition and literals go in as
 * given.
 */
#include "foundation/sql/SQLParams.h"

#include "foundation/sql/FloatLiteralValue.h"

#include <QStringList>

namespace {

// The literal '' is two characters long and passes, so an empty text is still written; only a
// missing literal drops its column.
bool usable(const TSQLParam& p) { return !p.FieldName.isEmpty() && !p.Value.isEmpty(); }

QString insertText(const QString& table, const QStringList& names, const QStringList& values)
{
    if (names.isEmpty())
        return QString();
    return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(QStringLiteral(", "))
        + QStringLiteral(") VALUES (") + values.join(QStringLiteral(", ")) + QLatin1Char(')');
}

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
    return insertText(table, names, values);
}

QString UpdateSQL(const QString& table, const TSQLParams& params, const QString& condition)
{
    QStringList sets;
    for (const TSQLParam& p : params) {
        // Each piece brings its own leading space, so SET and a bare comma join to "SET [a]=x,
        // [b]=y".
        if (usable(p))
            sets << QStringLiteral(" [") + p.FieldName + QStringLiteral("]=") + p.Value;
    }
    if (sets.isEmpty())
        return QString();
    QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET") + sets.join(QLatin1Char(','));
    // Without a condition the update reaches all rows of the table.
    if (!condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    return sql;
}

vt::BoundStatement BoundInsert(const QString& table, const TSQLParams& params, bool withText)
{
    // Written into one buffer: a long run builds one for every row it writes.
    vt::BoundStatement statement;
    statement.values.reserve(params.size());
    QString& sql = statement.sql;
    sql.reserve(table.size() + 24 + 32 * params.size());
    sql += QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (");
    for (const TSQLParam& p : params) {
        if (!usable(p))
            continue;
        // The list is empty only before the first usable pair, so it also tells whether a comma is
        // due; the value must be appended after this line.
        sql += statement.values.isEmpty() ? QStringView(u"[") : QStringView(u", [");
        sql += p.FieldName;
        sql += u']';
        statement.values.append(SQLLiteralValue(p.Value));
    }
    if (statement.values.isEmpty())
        return {};
    sql += QStringLiteral(") VALUES (?");
    for (qsizetype i = 1; i < statement.values.size(); ++i)
        sql += QStringLiteral(", ?");
    sql += QLatin1Char(')');
    statement.shown = withText ? InsertSQL(table, params) : sql;
    return statement;
}
