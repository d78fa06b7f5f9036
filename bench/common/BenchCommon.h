#pragma once
// Helpers the benchmarks share: the best time of a few runs, the bare-query baseline, and the
// generated database a benchmark runs on when it is given none.

#include "testsupport/Generator.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <functional>

struct sqlite3;

namespace vt {
class Database;
}

namespace vt::bench {

// Before the application is made: the offscreen platform unless one is named, so that a
// benchmark runs without a display.
void preferOffscreenPlatform();

// The shortest of runs calls of fn, in milliseconds.
double best(int runs, const std::function<void()>& fn);

// The shortest times of a run and of its bare baseline, in milliseconds, the two called in turn
// rounds times: a busy spell of the machine falls on both sides or on neither.
struct TBestTimes {
    double run = 1e100;
    double bare = 1e100;
    double ratio() const { return run / std::max(bare, 1e-9); }
};
TBestTimes bestInTurns(int rounds, const std::function<void()>& run, const std::function<void()>& bare);

// Reads every value of every row of sql with the bare driver (SQLite's C interface on a SQLite
// connection, each value as a Qt value; else a plain forward-only query); returns the row count.
int bareRead(const QSqlDatabase& db, const QString& sql);
// The same on an SQLite handle; -1 when sql does not prepare.
int bareRead(sqlite3* handle, const QString& sql);

// The milliseconds sql takes to its first row with a plain forward-only query (a sorted one sorts
// every row first).
double bareFirstRow(const QSqlDatabase& db, const QString& sql);

// Reads the whole file once, so that no timed read waits for the disk while another finds the
// same pages in the system's cache.
void warmFileCache(const QString& path);

// The database named on the command line, or a generated one of the given sizes in the temp
// folder under fileName, made when it is not there yet (progress goes to standard output).
QString benchDatabase(int argc, char** argv, const QString& fileName, const vt::GenerateSizes& sizes);

// A new generated database at the given scale, folder + "/" + fileName (made anew, with a
// line on standard output), followed by as many copies as copyNames name, in the same folder.
QString generateInFolder(
    const QString& folder, const QString& fileName, double scale, const QStringList& copyNames = {});

// The first count accounts a generation run would write: unlocked, on unlocked resources with a
// random generator (the generated templates are empty, the phrase method needs dictionaries).
QVector<int> generatableAccounts(vt::Database& db, int count);

}
