#pragma once
// The SQL dialect in one place. SQL is composed with [bracketed] names and inlined literals;
// what differs between SQLite (the file kind, and SQLite behind ODBC) and PostgreSQL is here.
#include <QString>
#include <QStringList>
#include <QVector>

namespace vt {

class SqlDialect {
public:
    enum class Kind { Sqlite, PostgreSql };

    explicit SqlDialect(Kind kind = Kind::Sqlite) : m_kind(kind) { }
    Kind kind() const { return m_kind; }

    // Booleans are integers: "1" and "0" where Access wrote "-1" and "0"; any non-zero reads true.
    static int boolValue(bool value) { return value ? 1 : 0; }
    static QString boolLiteral(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

    // The query that reads the key of the row just inserted, as the column NewID.
    QString newIdQuery() const;

    // Statement text as the server takes it: SQLite takes ours unchanged; PostgreSQL gets
    // [Name] outside string literals as the plain lower-case name, and no collate clause.
    QString translate(const QString& sql) const;

    // The expression compared and sorted as our text columns are (the extension's collation:
    // case-blind, Russian alphabet order): "x COLLATE RUSSIAN". PostgreSQL knows no such
    // collation: translate() drops the clause there, and the server compares by its own.
    static QString collated(const QString& expression) { return expression + collateClause(); }
    static QString collateClause() { return QStringLiteral(" COLLATE RUSSIAN"); }

    // A text that LIKE must match literally (Jet classes: "[" -> "[[]", "%" -> "[%]", "_" -> "[_]").
    static QString likeLiteral(const QString& text);

    // SQLite refuses expressions deeper than 1000; OR chains of more than this many terms
    // are written in a form of bounded depth.
    static constexpr int maxOrChain = 500;

    // "([F]=1) OR ([F]=2) ..." up to maxOrChain identifiers, beyond that "([F] IN (1, 2, ...))".
    static QString idOrChain(const QString& fieldName, const QVector<int>& ids);
    // Each condition in parentheses joined by " OR "; a longer list is split in halves inside
    // parentheses until each chain has at most maxOrChain terms, so the depth stays small.
    static QString orChain(const QStringList& conditions);

private:
    Kind m_kind;
};

}
