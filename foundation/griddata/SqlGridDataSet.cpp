#include "foundation/griddata/SqlGridDataSet.h"

#include "platform/database/DatabaseError.h"
#include "platform/database/SqliteStatement.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlRecord>

#include <sqlite3.h>

QString DefaultDisplayText(const QVariant& value)
{
    // Texts and whole numbers, most of what a grid shows, without the general conversion
    // (a null text holds a null string).
    switch (value.typeId()) {
    case QMetaType::QString:
        return *static_cast<const QString*>(value.constData());
    case QMetaType::LongLong:
        return value.isNull() ? QString() : QString::number(*static_cast<const qlonglong*>(value.constData()));
    case QMetaType::Double:
    case QMetaType::Float:
        return value.isNull() ? QString() : QString::number(value.toDouble(), 'g', 15);
    default:
        return value.isNull() ? QString() : value.toString();
    }
}

TSqlGridDataSet::TSqlGridDataSet(const QSqlDatabase& db, const QString& sql) : m_db(db), m_sql(sql) { }

TSqlGridDataSet::~TSqlGridDataSet() { Close(); }

void TSqlGridDataSet::SetTextFunc(const QString& fieldName, TGridTextFunc func)
{
    if (func)
        m_funcs.insert(fieldName.toUpper(), std::move(func));
    else
        m_funcs.remove(fieldName.toUpper());
}

void TSqlGridDataSet::SetColumns(const QStringList& names)
{
    m_names = names;
    for (const QString& name : names) {
        auto it = m_funcs.constFind(name.toUpper());
        m_columnFuncs << (it == m_funcs.constEnd() ? nullptr : &it.value());
    }
    m_row.resize(names.size());
}

void TSqlGridDataSet::Open()
{
    Close();
    if (sqlite3* handle = vt::sqliteHandle(m_db)) {
        // A text SQLite refuses goes through Qt SQL below, for the message the user knows.
        QString error;
        m_statement = vt::prepareSqliteStatement(handle, m_sql, {}, &error);
        if (m_statement) {
            QStringList names;
            for (int i = 0; i < sqlite3_column_count(m_statement); ++i)
                names << QString::fromUtf8(sqlite3_column_name(m_statement, i)).remove(QLatin1Char('"'));
            SetColumns(names);
            return;
        }
    }
    m_query = QSqlQuery(m_db);
    m_query.setForwardOnly(true);
    if (!m_query.exec(m_sql)) {
        const QString text = m_query.lastError().text();
        m_query = QSqlQuery();
        throw vt::DatabaseError(text, m_sql);
    }
    const QSqlRecord rec = m_query.record();
    QStringList names;
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i);
    SetColumns(names);
}

void TSqlGridDataSet::Close()
{
    if (m_statement) {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
    m_query.finish();
    m_query = QSqlQuery();
    m_names.clear();
    m_columnFuncs.clear();
    m_row.clear();
}

bool TSqlGridDataSet::Next()
{
    // A failing step ends the rows, as Qt SQL's next() does.
    const bool onRow = m_statement ? sqlite3_step(m_statement) == SQLITE_ROW : m_query.next();
    if (!onRow) {
        m_row.fill(QVariant());
        return false;
    }
    for (int i = 0; i < m_row.size(); ++i)
        m_row[i] = m_statement ? vt::sqliteColumnValue(m_statement, i) : m_query.value(i);
    return true;
}

QString TSqlGridDataSet::DisplayText(int index) const
{
    const QVariant& v = m_row.at(index);
    const TGridTextFunc* f = m_columnFuncs.value(index);
    return f ? (*f)(v) : DefaultDisplayText(v);
}
