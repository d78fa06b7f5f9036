#include "GroundwellDatabase.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cstdio>

// Provisional connection over Qt SQL until the shared database layer lands.
namespace vt {
class Database {
public:
    explicit Database(const QString& fileName)
    {
        static QAtomicInt counter;
        m_name = QStringLiteral("groundwell_%1").arg(counter.fetchAndAddRelaxed(1));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(QStringLiteral("file:") + fileName + QStringLiteral("?mode=rw"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open())
            throw TGroundwellError(db.lastError().text());
    }
    ~Database()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlQuery run(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        if (!q.exec(sql))
            throw TGroundwellError(q.lastError().text());
        return q;
    }
    QString m_name;
};
} // namespace vt

TGroundwellError::TGroundwellError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

QString ErrorText(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

TGroundwellDatabase::TGroundwellDatabase() = default;
TGroundwellDatabase::~TGroundwellDatabase() = default;

void TGroundwellDatabase::open(const QString& fileName, const QString& password)
{
    Q_UNUSED(password); // a database file of this platform carries no password
    close();
    auto db = std::make_unique<vt::Database>(fileName);
    db->run(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")); // fails on a file that is no database
    m_db = std::move(db);
}

void TGroundwellDatabase::close()
{
    m_db.reset();
}

bool TGroundwellDatabase::isOpen() const
{
    return m_db != nullptr;
}

vt::Database& TGroundwellDatabase::db()
{
    if (!m_db)
        throw TGroundwellError(QStringLiteral("База данных не подключена"));
    return *m_db;
}

void TGroundwellDatabase::exec(const QString& sql)
{
    db().run(sql);
}

QVariant TGroundwellDatabase::value(const QString& sql)
{
    QSqlQuery q = db().run(sql);
    if (!q.next())
        return QVariant();
    const QVariant v = q.value(0);
    return v.isNull() ? QVariant() : v;
}

QStringList TGroundwellDatabase::tableNames()
{
    QStringList names;
    QSqlQuery q = db().run(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}
