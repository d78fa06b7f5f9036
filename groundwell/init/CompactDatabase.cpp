#include "GroundwellDatabase.h"

#include "foundation/sql/RSql.h"

namespace {

// Emptied tables restart their counters only when their sqlite_sequence rows are gone.
void restartEmptyCounters(TGroundwellDatabase& db)
{
    if (db.value(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name='sqlite_sequence'"))
            .toInt()
        == 0)
        return;
    const QVariant names = db.value(QStringLiteral("SELECT group_concat(name, char(10)) FROM sqlite_sequence"));
    for (const QString& table : names.toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString bracketed =
            QLatin1Char('[') + QString(table).replace(QLatin1Char(']'), QStringLiteral("]]")) + QLatin1Char(']');
        if (db.value(QStringLiteral("SELECT EXISTS (SELECT 1 FROM ") + bracketed + QLatin1Char(')')).toInt() == 0)
            db.exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name=") + QuotedSQL(table));
    }
}

} // namespace

void CompactDatabaseFile(const QString& fileName)
{
    TGroundwellDatabase db;
    db.open(fileName, QString());
    // VACUUM rewrites the file in one transaction under an exclusive lock: it fails while another
    // program holds the database, and a failure leaves the file as it was.
    db.exec(QStringLiteral("VACUUM"));
    db.beginTrans();
    try {
        restartEmptyCounters(db);
        db.commitTrans();
    } catch (...) {
        db.rollbackTrans();
        throw;
    }
}
