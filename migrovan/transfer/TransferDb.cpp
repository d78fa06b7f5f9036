/*
 * Holds one side of a transfer, source or destination, behind the same calls whatever lies
 * beneath. Opening picks one of three ways: a data source text goes to ODBC, an Access file is
 * copied into a temporary SQLite file that is opened in its place, and another name is opened as
 * it stands. Statements then pass straight to that connection, and without one they throw
 * vt::DatabaseError. The lookups build their SELECT from the texts given and run it through
 * query(), which makes that check for them.
 */
#include "TransferDb.h"

#include "MdbCopy.h"

#include "foundation/core/RStrUtils.h"
#include "platform/database/Database.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

TTransferDb::TTransferDb() = default;
TTransferDb::~TTransferDb() = default;

bool IsDataSourceText(const QString& text)
{
    return text.startsWith(QLatin1String("DSN="), Qt::CaseInsensitive)
        || text.startsWith(QLatin1String("DRIVER="), Qt::CaseInsensitive);
}

bool IsAccessFileName(const QString& file)
{
    // A connection text can itself end in a file name: "DRIVER={x};DBQ=C:/a.mdb" has the suffix
    // "mdb" and would otherwise be copied as a file.
    if (IsDataSourceText(file))
        return false;
    const QString suffix = QFileInfo(QDir::fromNativeSeparators(file)).suffix();
    return suffix.compare(QLatin1String("mdb"), Qt::CaseInsensitive) == 0
        || suffix.compare(QLatin1String("accdb"), Qt::CaseInsensitive) == 0;
}

void TTransferDb::open(const QString& file, const QString& password)
{
    // Closed first, so an open that throws leaves no connection rather than the previous one.
    close();
    if (IsDataSourceText(file)) {
        QString connection = file;
        // The password serves only a data source text. A "}" in it is doubled: "a}b" is sent as
        // ";PWD={a}}b}".
        if (!password.isEmpty()) {
            // Braces keep a ";" inside the password from starting another attribute.
            connection += QStringLiteral(";PWD={") + QString(password).replace(QLatin1Char('}'), QStringLiteral("}}"))
                + QLatin1Char('}');
        }
        Db = vt::Database::openOdbc(connection);
        return;
    }
    const QString path = QDir::fromNativeSeparators(file);
    if (IsAccessFileName(path)) {
        // Kept local until the copy is open: if copying or opening throws, the folder goes with
        // it.
        auto folder = std::make_unique<QTemporaryDir>();
        if (!folder->isValid())
            throw vt::DatabaseError(QStringLiteral("Не удалось создать временную папку"));
        const QString copy = folder->filePath(QStringLiteral("source.db"));
        CopyMdbToSqlite(path, copy);
        Db = vt::Database::openFile(copy);
        // The database lives in this folder, so the folder is held until close(). Writes reach the
        // copy, not the Access file.
        TempFolder = std::move(folder);
        SqliteFile = copy;
        return;
    }
    Db = vt::Database::openFile(path);
    SqliteFile = path;
}

void TTransferDb::close()
{
    // The connection goes before its folder: a file still open may not be removable.
    Db.reset();
    Traced = false;
    SqliteFile.clear();
    TempFolder.reset();
}

bool TTransferDb::connected() const { return Db && Db->isOpen(); }

bool TTransferDb::keepsStatements() const { return connected() && Db->kind() == vt::Database::Kind::SqliteFile; }

vt::Rows TTransferDb::query(const QString& sql)
{
    if (!connected())
        throw vt::DatabaseError(QStringLiteral("База данных не подключена"), sql);
    return Db->query(sql);
}

std::unique_ptr<vt::Cursor> TTransferDb::openCursor(const QString& sql)
{
    if (!connected())
        throw vt::DatabaseError(QStringLiteral("База данных не подключена"), sql);
    return Db->openCursor(sql);
}

void TTransferDb::exec(const QString& sql)
{
    if (!connected())
        throw vt::DatabaseError(QStringLiteral("База данных не подключена"), sql);
    Db->exec(sql);
}

void TTransferDb::exec(const vt::BoundStatement& statement)
{
    if (!connected())
        throw vt::DatabaseError(QStringLiteral("База данных не подключена"), statement.shown);
    Db->exec(statement);
}

void TTransferDb::execBinding(const QString& sql,
    const std::function<vt::SqliteBinding(sqlite3_stmt*)>& bindValues, const std::function<QString()>& shown)
{
    if (!connected())
        throw vt::DatabaseError(QStringLiteral("База данных не подключена"), shown());
    Db->execBinding(sql, bindValues, shown);
}

void TTransferDb::setTrace(std::function<void(const QString&)> trace)
{
    // Worked out before the move below, which leaves trace unspecified. An empty function turns
    // tracing off; without a connection nothing is kept, so a trace is set after open().
    Traced = Db && trace;
    if (Db)
        Db->setTrace(std::move(trace));
}

vt::Database& TTransferDb::database()
{
    if (!connected())
        throw vt::DatabaseError(QStringLiteral("База данных не подключена"));
    return *Db;
}

void TTransferDb::beginTrans()
{
    if (!connected())
        throw vt::DatabaseError(QStringLiteral("База данных не подключена"));
    Db->beginTrans();
}

void TTransferDb::commitTrans()
{
    if (!connected())
        throw vt::DatabaseError(QStringLiteral("База данных не подключена"));
    Db->commitTrans();
}

void TTransferDb::rollbackTrans()
{
    // Does nothing when disconnected, as a rollback is called while another error is being
    // handled.
    if (connected())
        Db->rollbackTrans();
}

QString TTransferDb::collated(const QString& column) const
{
    // On a SQLite file "[Resurs]" becomes "[Resurs] COLLATE RUSSIAN"; over ODBC the column keeps
    // its database's own collation.
    if (connected() && Db->kind() == vt::Database::Kind::SqliteFile)
        return column + QStringLiteral(" COLLATE RUSSIAN");
    return column;
}

int TTransferDb::getID(const QString& table, const QString& field, const QString& condition)
{
    const vt::Rows rows = query(
        QStringLiteral("SELECT ") + field + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ") + condition);
    // The first row found decides. No row and a Null both give 0, so a stored ID of 0 can't be
    // told from a missing one.
    return rows.isEmpty() ? 0 : rows.value(0, 0).toInt();
}

bool TTransferDb::hasTable(const QString& name) const
{
    if (!connected())
        throw vt::DatabaseError(QStringLiteral("База данных не подключена"));
    const QStringList names = Db->tableNames();
    return std::any_of(names.cbegin(), names.cend(), [&](const QString& t) { return SameText1251(t, name); });
}

int TTransferDb::recCount(const QString& table)
{
    return query(QStringLiteral("SELECT COUNT(*) AS RecCount FROM ") + table).value(0, 0).toInt();
}

QVariant TTransferDb::getValue(const QString& table, const QString& field, const QString& condition)
{
    const vt::Rows rows = query(
        QStringLiteral("SELECT ") + field + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ") + condition);
    // No row and a Null both give an invalid value, which destVersion() reads as an empty text.
    if (rows.isEmpty() || rows.value(0, 0).isNull())
        return {};
    return rows.value(0, 0);
}
