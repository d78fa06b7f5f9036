/*
 * Rewrites bracketed SQL for PostgreSQL in one pass over its characters, and builds LIKE patterns
 * and OR chains as text. The builders are static and write the same text for both kinds. A chain
 * made with idOrChain() carries a [Name], so it still has to pass through translate() before
 * PostgreSQL can take it.
 */
#include "platform/database/SqlDialect.h"

namespace vt {

QString SqlDialect::newIdQuery() const
{
    // Both functions answer for the current connection, so this has to run on the one that did the
    // INSERT, before its next insert.
    return m_kind == Kind::PostgreSql ? QStringLiteral("SELECT lastval() AS NewID;")
                                      : QStringLiteral("SELECT last_insert_rowid() AS NewID;");
}

QString SqlDialect::translate(const QString& sql) const
{
    if (m_kind == Kind::Sqlite)
        return sql;
    QString out;
    out.reserve(sql.size());
    bool inLiteral = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == u'\'') {
            // A doubled quote flips the flag twice, so in 'it''s [A]' the part after it still
            // counts as literal and [A] keeps its brackets.
            inLiteral = !inLiteral;
            out.append(c);
        } else if (!inLiteral && c == u' '
            && QStringView(sql).sliced(i).startsWith(collateClause(), Qt::CaseInsensitive)) {
            // Stops on the clause's last character; the loop's ++i steps past it.
            i += collateClause().size() - 1;
        } else if (!inLiteral && c == u'[') {
            const qsizetype close = sql.indexOf(u']', i + 1);
            if (close < 0) {
                out.append(c);
                continue;
            }
            out.append(sql.mid(i + 1, close - i - 1).toLower());
            i = close;
        } else {
            out.append(c);
        }
    }
    return out;
}

QString SqlDialect::likeLiteral(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'[' || c == u'%' || c == u'_') {
            out.append(u'[');
            out.append(c);
            out.append(u']');
        } else {
            out.append(c);
        }
    }
    return out;
}

QString SqlDialect::idOrChain(const QString& fieldName, const QVector<int>& ids)
{
    const QString field = u'[' + fieldName + u']';
    QStringList parts;
    parts.reserve(ids.size());
    if (ids.size() > maxOrChain) {
        for (int id : ids)
            parts.append(QString::number(id));
        return u'(' + field + QStringLiteral(" IN (") + parts.join(QStringLiteral(", ")) + QStringLiteral("))");
    }
    for (int id : ids)
        parts.append(u'(' + field + u'=' + QString::number(id) + u')');
    // An empty list gives an empty string, not a condition that is false.
    return parts.join(QStringLiteral(" OR "));
}

QString SqlDialect::orChain(const QStringList& conditions)
{
    if (conditions.size() <= maxOrChain) {
        QStringList parts;
        parts.reserve(conditions.size());
        for (const QString& c : conditions)
            parts.append(u'(' + c + u')');
        return parts.join(QStringLiteral(" OR "));
    }
    // 1200 conditions split into 600 and 600, then into four chains of 300.
    const qsizetype half = conditions.size() / 2;
    return u'(' + orChain(conditions.mid(0, half)) + QStringLiteral(") OR (") + orChain(conditions.mid(half)) + u')';
}

}
