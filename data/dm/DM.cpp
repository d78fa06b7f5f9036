/*
 * Keeps the program's one database connection, runs small SQL requests on it and holds two shared
 * results: the last selected rows and the list of table names. Connect closes what was open, has
 * openChecked open and verify the same connection object, and only then reads the names that
 * TableExists searches. ConnectIfWorks first tries the settings on a temporary connection, so
 * settings that fail there leave the current one open. The helpers join the strings they get
 * straight into SQL, so names, conditions and literals must arrive ready for use.
 */
#include "data/dm/DM.h"

#include "data/dm/DMPath.h"
#include "data/constants/CodeTables.h"
#include "data/constants/Constants.h"
#include "foundation/core/RStrUtils.h"
#include "foundation/message/RMessage.h"
#include "foundation/sql/RSql.h"
#include "foundation/tablemodel/RDB.h"

TDM* DM = nullptr;

namespace {

// A NULL version or a missing row becomes an empty string, so it goes through the same text
// comparison with DBVersion as a real value.
QString variantText(const QVariant& v) { return v.isNull() || !v.isValid() ? QString() : v.toString(); }

}

TDM::TDM() : m_connection(std::make_unique<vt::Database>()) { }

TDM::~TDM() = default;

namespace {

// Opens db with the settings and checks the database version; a failure is reported, with the
// driver's cause where there is one, and leaves db closed.
bool openChecked(vt::Database& db, const TParamMSAccess& settings)
{
    // Expanded outside the try because the handler's message names the same path.
    const QString path = ExpandDatabasePath(settings.DatabasePath);
    try {
        // A SQLite file carries no password of its own: the stored one is kept for the
        // settings but not needed to open the file.
        if (settings.ConnectionType == ctODBC)
            db.open(vt::Database::Kind::Odbc, settings.ODBCDataSource);
        else
            db.open(vt::Database::Kind::SqliteFile, path);
        // The version lives in one of two tables; tInfo wins when both exist. With neither, the
        // tParam query is still the one built.
        bool info = false;
        bool param = false;
        for (const QString& t : db.tableNames()) {
            info = info || SameText1251(t, QStringLiteral("tInfo"));
            param = param || SameText1251(t, QStringLiteral("tParam"));
        }
        const QString versionSQL = info ? QStringLiteral("SELECT Version FROM tInfo WHERE ID=0")
                                        : QStringLiteral("SELECT ParamValue FROM tParam WHERE ParamID=")
                + QuotedSQL(QStringLiteral("Version"));
        // Closes before the message box, so that a refused database does not stay open while the
        // user reads.
        const auto wrongVersion = [&](const QString& found, const QString& cause) {
            db.close();
            ShowMessageEx(QStringLiteral("Ошибка версии базы данных"),
                QStringLiteral("Требуется БД версии ") + DBVersion + QStringLiteral("; обнаружена БД версии ") + found
                    + QStringLiteral(".\nБаза данных не подключена.")
                    + (cause.isEmpty() ? QString() : QStringLiteral("\n\nОшибка: ") + cause),
                mkError, mbsOK);
        };
        // A data source that opens but holds no system database is a database of the wrong kind,
        // not a missing data source; the driver's words are only its detail.
        if (!info && !param && settings.ConnectionType == ctODBC) {
            // The query is run only to get the driver's words. Should it succeed, the cause stays
            // empty, and the database is refused all the same.
            QString cause;
            try {
                db.scalar(versionSQL);
            } catch (const vt::DatabaseError& e) {
                cause = e.text();
            }
            wrongVersion(QString(), cause);
            return false;
        }
        // In a file database with neither table this query throws, so the handler below reports it
        // as a failed connection, not as a wrong version.
        const QString found = variantText(db.scalar(versionSQL));
        if (found == DBVersion)
            return true;
        wrongVersion(found, QString());
    } catch (const vt::DatabaseError& e) {
        // The opening itself may have succeeded and a later query failed, so the close is needed
        // here too.
        db.close();
        const QString cause = QStringLiteral("\n\nОшибка: ") + e.text();
        if (settings.ConnectionType == ctODBC)
            ShowMessageEx(QStringLiteral("Ошибка при подключении"),
                QStringLiteral("Проверьте наличие источника данных ") + settings.ODBCDataSource
                    + QStringLiteral(" в ODBC") + cause,
                mkError, mbsOK);
        else if (settings.ConnectionType == ctMSAccess)
            ShowMessageEx(QStringLiteral("Ошибка при подключении к базе данных ") + path,
                QStringLiteral("Проверьте наличие файла базы данных по указанному пути и правильность "
                               "задания пароля")
                    + cause,
                mkError, mbsOK);
    }
    return false;
}

}

void TDM::Connect(const TParamMSAccess& settings)
{
    // Also clears the table names, so a failed attempt does not leave those of the previous
    // database.
    Disconnect();
    try {
        if (openChecked(*m_connection, settings))
            m_tableNames = m_connection->tableNames();
    } catch (const vt::DatabaseError&) {
        // The version was accepted but the table list could not be read; without the list
        // TableExists would deny every table.
        Disconnect();
    }
}

bool TDM::ConnectIfWorks(const TParamMSAccess& settings)
{
    {
        // The inner block ends the probe before Connect opens the same database again. That second
        // opening is checked anew, hence the answer comes from IsConnected.
        vt::Database probe;
        if (!openChecked(probe, settings))
            return false;
    }
    Connect(settings);
    return IsConnected();
}

bool TDM::IsConnected() const { return m_connection && m_connection->isOpen(); }

void TDM::Disconnect()
{
    // The object is closed, not destroyed, so pointers from Connection() stay valid. The rows in
    // DS() also remain.
    if (m_connection)
        m_connection->close();
    m_tableNames.clear();
}

void TDM::RequireConnection() const
{
    // Throws the type the driver's errors have, so one handler in the caller covers both.
    if (!IsConnected())
        throw vt::DatabaseError(QStringLiteral("Нет соединения с базой данных"));
}

void TDM::ExecSQL(const QString& sql, bool noResult)
{
    if (!IsConnected())
        return;
    // With noResult the rows in DS() stay as they were; they also stay when the query throws,
    // since the assignment is then not reached.
    if (noResult)
        m_connection->exec(sql);
    else
        m_ds = m_connection->query(sql);
}

int TDM::RecCount(const QString& table)
{
    RequireConnection();
    return m_connection->scalar(QStringLiteral("SELECT Count(*) AS RecCount FROM ") + table).toInt();
}

int TDM::RecCountWhere(const QString& table, const QString& condition)
{
    RequireConnection();
    return m_connection
        ->scalar(QStringLiteral("SELECT Count(*) AS RecCount FROM ") + table + QStringLiteral(" WHERE ") + condition)
        .toInt();
}

QVariant TDM::SelectValue(const QString& table, const QString& field, const QString& condition)
{
    RequireConnection();
    const QVariant v = m_connection->scalar(
        QStringLiteral("SELECT ") + field + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ") + condition);
    // A typed null is still a valid QVariant; replacing it lets callers test isValid() alone.
    return v.isNull() ? QVariant() : v;
}

void TDM::SetFieldValue(const QString& table, const QString& field, const QString& valueText, const QString& condition)
{
    // Only the field is bracketed here, so pass its bare name. The condition alone decides how
    // many rows change.
    RequireConnection();
    m_connection->exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET [") + field + QStringLiteral("]=")
        + valueText + QStringLiteral(" WHERE ") + condition);
}

void TDM::SelectByID(const QString& table, const QString& keyField, int id)
{
    RequireConnection();
    m_ds = m_connection->query(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE [") + keyField
        + QStringLiteral("]=") + IntToSQL(id));
}

void TDM::SelectWhere(const QString& table, const QString& condition)
{
    RequireConnection();
    m_ds = m_connection->query(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") + condition);
}

bool TDM::TableExists(const QString& name) const
{
    // Searches the list read by Connect: a table created later is not found until the next
    // Connect, and without a connection the answer is false, not an exception.
    for (const QString& t : m_tableNames)
        if (SameText1251(t, name))
            return true;
    return false;
}

vt::Rows TDM::qTable(const QString& sql)
{
    // The rows go to the caller alone, leaving DS() untouched.
    RequireConnection();
    return m_connection->query(sql);
}

vt::Rows TDM::qUserList()
{
    RequireConnection();
    return m_connection->query(QStringLiteral("SELECT * FROM tUser ORDER BY Code"));
}

void TDM::Progress(int percent, const QString& text)
{
    if (OnProgress)
        OnProgress(percent, text);
}

TTableEdit& TDM::Model(const TTableEdit* shared) { return m_models.Get(shared, m_connection.get()); }
