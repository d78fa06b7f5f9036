/*
 * Holds at most one open vt::Database and passes statements to it, turning use without a
 * connection into a TGroundwellError.
 */
#include "GroundwellDatabase.h"

#include "platform/database/Database.h"

TGroundwellError::TGroundwellError(const QString& message) : std::runtime_error(message.toStdString()) { }

QString ErrorText(const std::exception& e)
{
    // DatabaseError carries its own text; other messages are read as UTF-8, which matches
    // toStdString in the constructor above.
    if (const auto* db = dynamic_cast<const vt::DatabaseError*>(&e))
        return db->text();
    return QString::fromUtf8(e.what());
}

TGroundwellDatabase::TGroundwellDatabase() = default;
TGroundwellDatabase::~TGroundwellDatabase() = default;

void TGroundwellDatabase::open(const QString& fileName, const QString& password)
{
    Q_UNUSED(password); // a SQLite database file carries no password
    // Closing first means a failed open leaves no connection, not the previous one.
    close();
    m_db = vt::Database::openFile(fileName); // never creates; fails on a file that is no database
}

void TGroundwellDatabase::close() { m_db.reset(); }

bool TGroundwellDatabase::isOpen() const { return m_db != nullptr; }

vt::Database& TGroundwellDatabase::db()
{
    if (!m_db)
        throw TGroundwellError(QStringLiteral("База данных не подключена"));
    return *m_db;
}

void TGroundwellDatabase::exec(const QString& sql) { db().exec(sql); }

QVariant TGroundwellDatabase::value(const QString& sql)
{
    const QVariant v = db().scalar(sql);
    return v.isNull() ? QVariant() : v;
}

QStringList TGroundwellDatabase::tableNames() { return db().tableNames(); }

void TGroundwellDatabase::beginTrans() { db().beginTrans(); }

void TGroundwellDatabase::commitTrans() { db().commitTrans(); }

void TGroundwellDatabase::rollbackTrans()
{
    // Does not go through db(), so a rollback without a connection does nothing and cannot replace
    // the exception being handled.
    if (m_db)
        m_db->rollbackTrans();
}
