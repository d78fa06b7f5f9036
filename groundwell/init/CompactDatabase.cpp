#include "GroundwellDatabase.h"

#include "foundation/sql/RSql.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Emptied tables restart their counters only when their sqlite_sequence rows are gone.
void restartEmptyCounters(TGroundwellDatabase& db)
{
    if (db.value(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name='sqlite_sequence'"))
            .toInt() == 0)
        return;
    const QVariant names = db.value(QStringLiteral("SELECT group_concat(name, char(10)) FROM sqlite_sequence"));
    for (const QString& table : names.toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString bracketed = QLatin1Char('[') + QString(table).replace(QLatin1Char(']'), QStringLiteral("]]"))
            + QLatin1Char(']');
        if (db.value(QStringLiteral("SELECT EXISTS (SELECT 1 FROM ") + bracketed + QLatin1Char(')')).toInt() == 0)
            db.exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name=") + QuotedSQL(table));
    }
}

} // namespace

void CompactDatabaseFile(const QString& fileName, const QString& destination)
{
    if (QFileInfo::exists(destination))
        throw TGroundwellError(QStringLiteral("Файл уже существует: ") + destination);
    bool created = false;
    try {
        {
            TGroundwellDatabase source;
            source.open(fileName, QString());
            created = true;
            source.exec(QStringLiteral("VACUUM INTO ") + QuotedSQL(destination));
        }
        {
            TGroundwellDatabase copy;
            copy.open(destination, QString());
            restartEmptyCounters(copy);
        }
        QFile::setPermissions(destination, QFile::permissions(fileName));
        // One rename replaces the file, so there is never a moment without a database under its name.
        if (std::rename(QFile::encodeName(destination).constData(), QFile::encodeName(fileName).constData()) != 0)
            throw TGroundwellError(QString::fromLocal8Bit(std::strerror(errno)));
    } catch (...) {
        if (created)
            QFile::remove(destination);
        throw;
    }
}
