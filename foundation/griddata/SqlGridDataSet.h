#pragma once
// Grid data set over one SELECT on a Qt SQL connection. On a SQLite connection the statement is
// stepped on its handle, without Qt SQL's per-row cost.

#include "foundation/griddata/GridDataSet.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

struct sqlite3_stmt;

namespace vt {
class Database;
}

// A query that cannot run raises vt::DatabaseError with the driver's text.
class TSqlGridDataSet : public TGridDataSet {
public:
    TSqlGridDataSet(const QSqlDatabase& db, const QString& sql);
    ~TSqlGridDataSet() override;

    void SetSQL(const QString& sql) { m_sql = sql; }
    QString SQL() const { return m_sql; }
    // The same SELECT with "?" for its values, run instead of SQL() where the connection keeps
    // statements: a reload of other values (a child frame's master key) reuses the statement
    // prepared for the first one. Taken from the connection at Open, given back at Close.
    void SetBoundSQL(vt::Database* connection, const QString& sql, const QVariantList& values);
    // Display text for a column (case-insensitive name); none = default text.
    void SetTextFunc(const QString& fieldName, TGridTextFunc func);
    // A column whose numbers are day counts shown as "dd.mm.yyyy" (with the time: "dd.mm.yyyy
    // hh:nn:ss"), empty outside days 1 to 999,999: written without a variant or a string. Its
    // other values go to its text function.
    void SetDayCountText(const QString& fieldName, bool withTime) { m_dayCounts.insert(fieldName.toUpper(), withTime); }
    void ClearTextFuncs()
    {
        m_funcs.clear();
        m_dayCounts.clear();
    }

    void Open() override;
    void Close() override;
    int FieldCount() const override { return int(m_names.size()); }
    QString FieldName(int index) const override { return m_names.value(index); }
    bool Next() override;
    QVariant Value(int index) const override;
    QString DisplayText(int index) const override;
    void AppendDisplayText(int index, QByteArray& out) const override;
    qint64 IntegerValue(int index, bool* ok) const override;
    double RealValue(int index) const override;

private:
    void SetColumns(const QStringList& names);

    QSqlDatabase m_db;
    QString m_sql;
    vt::Database* m_connection = nullptr; // with the bound form of m_sql
    QString m_boundSql;
    QVariantList m_boundValues;
    bool m_kept = false; // m_statement is the connection's kept one
    QSqlQuery m_query;
    sqlite3_stmt* m_statement = nullptr; // while open on a SQLite connection
    QStringList m_names;
    QHash<QString, TGridTextFunc> m_funcs; // by upper-case name
    QVector<const TGridTextFunc*> m_columnFuncs; // per result column, while open
    QHash<QString, bool> m_dayCounts; // by upper-case name: with the time
    QVector<qint8> m_columnDayCounts; // per result column, while open: -1 none, else with the time
    // On a row: its values are read from the statement or query when asked for, so that
    // columns nobody reads cost nothing.
    bool m_onRow = false;
};
