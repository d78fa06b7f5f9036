// bench_sqlite: the quick filter and the header sort as a frame sends them - our UCase, LIKE
// and the RUSSIAN collation - beside the same query with SQLite's own LIKE and NOCASE on the
// same rows, on a connection without our extension. Both read every value of every row the
// same way; the ratios are of the best of alternating runs.
//   bench_sqlite [DATABASE] [--runs N]      (limit: 1.3 for each query)
#include "bench/common/BenchCommon.h"
#include "platform/database/Database.h"
#include "platform/database/SqliteStatement.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <sqlite3.h>

#include <algorithm>

namespace {

constexpr double kLimit = 1.3;

struct Query {
    const char* name;
    QString ours;
    QString bare;
};

// Prepares, steps and takes every value as the program's reader does; returns the rows.
int readAll(sqlite3* db, const QString& sql)
{
    const int rows = vt::bench::bareRead(db, sql);
    if (rows < 0) {
        QTextStream(stderr) << "bench_sqlite: " << sqlite3_errmsg(db) << "\n  " << sql << "\n";
        std::exit(2);
    }
    return rows;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    int runs = 21;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
    const bool pathGiven = argc > 1 && !QString::fromLocal8Bit(argv[1]).startsWith(QLatin1String("--"));
    const QString path =
        vt::bench::benchDatabase(pathGiven ? 2 : 1, argv, QStringLiteral("bench_sqlite.db"), vt::GenerateSizes::scaled(1));
    vt::bench::warmFileCache(path);

    auto database = vt::Database::openFile(path);
    sqlite3* ours = vt::sqliteHandle(database->sqlDatabase());
    sqlite3* bare = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &bare, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return 2;

    // The columns a frame of employees shows; the filter texts as the quick filter composes
    // them. SQLite's LIKE folds Latin case only, so its pattern is written in the stored case.
    const QString select = QStringLiteral("SELECT [EmployerID], [TabNum], [FIO], [DepID], [DivisionID] FROM tEmployer");
    const QList<Query> queries{
        {"filter, begins with", select + QStringLiteral(" WHERE (UCase([FIO]) LIKE UCase('ив%'))"),
            select + QStringLiteral(" WHERE ([FIO] LIKE 'Ив%')")},
        {"filter, contains", select + QStringLiteral(" WHERE (UCase([FIO]) LIKE UCase('%ова%'))"),
            select + QStringLiteral(" WHERE ([FIO] LIKE '%ова%')")},
        {"sort by name", select + QStringLiteral(" ORDER BY [FIO]"),
            select + QStringLiteral(" ORDER BY [FIO] COLLATE NOCASE")},
        {"sort, filtered", select + QStringLiteral(" WHERE (UCase([FIO]) LIKE UCase('%ов%')) ORDER BY [FIO]"),
            select + QStringLiteral(" WHERE ([FIO] LIKE '%ов%') ORDER BY [FIO] COLLATE NOCASE")},
    };

    out << path << ", best of " << runs << " alternating runs, ms\n";
    out << QStringLiteral("%1 %2 %3 %4 %5\n")
               .arg(QStringLiteral("query"), -22)
               .arg(QStringLiteral("ours"), 9)
               .arg(QStringLiteral("bare"), 9)
               .arg(QStringLiteral("ratio"), 7)
               .arg(QStringLiteral("rows ours/bare"), 16);
    bool within = true;
    for (const Query& q : queries) {
        QVector<double> timesOurs, timesBare;
        int rowsOurs = 0, rowsBare = 0;
        readAll(ours, q.ours); // warm both
        readAll(bare, q.bare);
        const auto runOurs = [&] {
            QElapsedTimer t;
            t.start();
            rowsOurs = readAll(ours, q.ours);
            timesOurs << t.nsecsElapsed() / 1e6;
        };
        const auto runBare = [&] {
            QElapsedTimer t;
            t.start();
            rowsBare = readAll(bare, q.bare);
            timesBare << t.nsecsElapsed() / 1e6;
        };
        // Each side goes first every other run: neither always comes after the other's reads.
        for (int r = 0; r < runs; ++r) {
            if (r % 2 == 0) {
                runOurs();
                runBare();
            } else {
                runBare();
                runOurs();
            }
        }
        // The best of each side: a busy spell of the machine slows a few runs, not the best.
        const double o = *std::min_element(timesOurs.cbegin(), timesOurs.cend()),
                     b = *std::min_element(timesBare.cbegin(), timesBare.cend());
        const double ratio = o / std::max(b, 1e-6);
        within = within && ratio <= kLimit;
        out << QStringLiteral("%1 %2 %3 %4 %5\n")
                   .arg(QString::fromLatin1(q.name), -22)
                   .arg(o, 9, 'f', 1)
                   .arg(b, 9, 'f', 1)
                   .arg(ratio, 7, 'f', 2)
                   .arg(QStringLiteral("%1/%2").arg(rowsOurs).arg(rowsBare), 16);
    }
    out << (within ? "every query within " : "OVER the limit of ") << kLimit << "x bare\n";
    sqlite3_close(bare);
    return within ? 0 : 1;
}
