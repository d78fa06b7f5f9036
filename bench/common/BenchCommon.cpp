/*
 * Times callables and queries, and makes the databases they run on. Times are wall-clock
 * milliseconds, and where a call is repeated the smallest is kept, so a run disturbed by other
 * load drops out. The bare reads convert each value and throw it away, because that conversion is
 * part of the cost being compared.
 */
#include "bench/common/BenchCommon.h"

#include "platform/database/Database.h"
#include "platform/database/SqliteStatement.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <algorithm>

#include <sqlite3.h>

namespace vt::bench {

void preferOffscreenPlatform()
{
    // A platform already set wins; an empty value counts as unset. Qt reads the variable while the
    // application object is built, so setting it later would change nothing.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

double best(int runs, const std::function<void()>& fn)
{
    // Larger than any real time, so the first run replaces it; with runs at 0 it is returned as it
    // stands.
    double result = 1e100;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        fn();
        result = std::min(result, t.nsecsElapsed() / 1e6);
    }
    return result;
}

TBestTimes bestInTurns(int rounds, const std::function<void()>& run, const std::function<void()>& bare)
{
    TBestTimes times;
    for (int i = 0; i < rounds; ++i) {
        // Each side keeps its own minimum: runs of 12, 10 and 11 beside bare reads of 8, 9 and 7
        // give 10 and 7, from different rounds.
        times.run = std::min(times.run, best(1, run));
        times.bare = std::min(times.bare, best(1, bare));
    }
    return times;
}

int bareRead(sqlite3* handle, const QString& sql)
{
    sqlite3_stmt* st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
        // A failed prepare leaves st null, and finalizing null does nothing.
        sqlite3_finalize(st);
        return -1;
    }
    const int n = sqlite3_column_count(st);
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i)
            vt::sqliteColumnValue(st, i);
        ++rows;
    }
    sqlite3_finalize(st);
    return rows;
}

int bareRead(const QSqlDatabase& db, const QString& sql)
{
    // On SQLite the baseline is the C interface itself: prepare, step, and each value taken as
    // the Qt value any reader of the rows needs (text decoded from UTF-8), with nothing between.
    if (sqlite3* handle = vt::sqliteHandle(db))
        return bareRead(handle, sql);
    QSqlQuery q(db);
    // Forward only spares the driver from caching rows already passed, which would add to the
    // baseline.
    q.setForwardOnly(true);
    q.exec(sql);
    const int n = q.record().count();
    int rows = 0;
    while (q.next()) {
        for (int i = 0; i < n; ++i)
            q.value(i);
        ++rows;
    }
    return rows;
}

double bareFirstRow(const QSqlDatabase& db, const QString& sql)
{
    // Started before the query is built, so preparing and executing count as well as fetching the
    // row.
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.exec(sql);
    q.next();
    return t.nsecsElapsed() / 1e6;
}

void warmFileCache(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    // One buffer of 1 MiB serves every read, and its contents are never looked at. The loop ends
    // on 0 at the end of the file and on -1 after an error.
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    while (f.read(chunk.data(), chunk.size()) > 0) { }
}

QString generateInFolder(const QString& folder, const QString& fileName, double scale, const QStringList& copyNames)
{
    const QDir dir(folder);
    const QString path = dir.filePath(fileName);
    QFile::remove(path);
    // QFile::copy does not overwrite an existing file, so copies left by an earlier run must go
    // first.
    for (const QString& copy : copyNames)
        QFile::remove(dir.filePath(copy));
    QTextStream(stdout) << "generating the database (scale " << scale << ") ..." << Qt::endl;
    vt::generateDatabase(path, vt::GenerateSizes::scaled(scale));
    for (const QString& copy : copyNames)
        QFile::copy(path, dir.filePath(copy));
    return path;
}

QString benchDatabase(int argc, char** argv, const QString& fileName, const vt::GenerateSizes& sizes)
{
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::temp().filePath(fileName);
    // A path named on the command line is generated too when nothing is there. An existing file is
    // used as it is, and sizes then has no effect.
    if (!QFile::exists(path)) {
        QTextStream out(stdout);
        out << "generating " << path << " ..." << Qt::endl;
        const vt::GenerateCounts c = vt::generateDatabase(path, sizes);
        out << "  " << c.rows << " rows in " << c.seconds << " s" << Qt::endl;
    }
    return path;
}

QVector<int> generatableAccounts(vt::Database& db, int count)
{
    // The inner joins drop accounts without a resource or a generator. Ordering by id gives the
    // same accounts on each call for unchanged data; fewer than count come back when fewer
    // qualify.
    const vt::Rows rows =
        db.query(QStringLiteral(
                     "SELECT a.AccountID FROM tAccount a JOIN tResource r ON r.ResourceID = a.ResourceID "
                     "JOIN tPassGenerator g ON g.PassGeneratorID = r.PassGeneratorID "
                     "WHERE a.LockGen = 0 AND r.LockGen = 0 AND g.PassGeneratorTypeID = 20 ORDER BY a.AccountID LIMIT ")
            + QString::number(count));
    QVector<int> ids;
    for (int r = 0; r < rows.rowCount(); ++r)
        ids << rows.value(r, 0).toInt();
    return ids;
}

}
