// bench_generate: makes a large deterministic Vortelin database for the benchmarks.
//   bench_generate OUTPUT.db [--scale F] [--seed N]     F = 1 is the large case (100,000 employees)
#include "testsupport/Generator.h"
#include "data/schema/SchemaBuilder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <sqlite3.h>

namespace {

// The bare baseline: as many rows of a few plain columns into one table without indexes, one
// transaction, one prepared statement.
double bareSeconds(qint64 rows)
{
    // The folder and the file in it are deleted when this goes out of scope, which happens after
    // sqlite3_close at the end has let go of the file.
    QTemporaryDir dir;
    sqlite3* db = nullptr;
    if (!dir.isValid() || sqlite3_open(QFile::encodeName(dir.filePath("bare.db")).constData(), &db) != SQLITE_OK)
        return 0;
    QElapsedTimer timer;
    timer.start();
    // The BEGIN at the end opens the transaction that the COMMIT below closes; without it SQLite
    // would commit each insert on its own and the baseline would measure commits instead of
    // inserts.
    sqlite3_exec(db, "PRAGMA synchronous=OFF; CREATE TABLE t (a INTEGER PRIMARY KEY, b INTEGER, c TEXT, d REAL); BEGIN",
        nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t (b, c, d) VALUES (?, ?, ?)", -1, &s, nullptr);
    // Encoded once, ahead of the loop, so no text conversion is timed per row. SQLITE_STATIC makes
    // SQLite keep the pointer without a copy, so this array must outlive the statement.
    const QByteArray text = QStringLiteral("Иванов Иван Иванович").toUtf8();
    for (qint64 i = 0; i < rows; ++i) {
        sqlite3_bind_int64(s, 1, i);
        sqlite3_bind_text(s, 2, text.constData(), int(text.size()), SQLITE_STATIC);
        sqlite3_bind_double(s, 3, 40000.5 + double(i % 1000));
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    // Must come before sqlite3_close, which refuses to close a connection that still has
    // unfinalized statements.
    sqlite3_finalize(s);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double seconds = timer.elapsed() / 1000.0;
    sqlite3_close(db);
    return seconds;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString output;
    double scale = 1.0;
    quint64 seed = 20110218;
    // A wrong argument (an unknown option, a second path, an option with its value missing) clears
    // the output and pushes i past the end, so the check below prints the usage.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--scale") && i + 1 < args.size())
            scale = args[++i].toDouble();
        else if (args[i] == QLatin1String("--seed") && i + 1 < args.size())
            seed = args[++i].toULongLong();
        else if (!args[i].startsWith(QLatin1String("--")) && output.isEmpty())
            output = args[i];
        else
            output.clear(), i = int(args.size());
    }
    QTextStream out(stdout);
    if (output.isEmpty() || scale <= 0) {
        QTextStream(stderr) << "usage: bench_generate OUTPUT.db [--scale F] [--seed N]\n";
        return 2;
    }
    const vt::GenerateSizes sizes = vt::GenerateSizes::scaled(scale);
    try {
        const vt::GenerateCounts counts = vt::generateDatabase(output, sizes, seed);
        out << "divisions " << sizes.divisions << ", departments " << sizes.departments << ", employees "
            << sizes.employees << ", resources " << sizes.resources << ", access levels " << sizes.accessLevels
            << ", accounts " << sizes.accounts << ", keys " << sizes.keys << "\n";
        // The 1e-6 floor here and in the ratio below keeps a run too short to measure from
        // dividing by zero.
        out << "rows " << counts.rows << " in " << QString::number(counts.seconds, 'f', 2) << " s ("
            << QString::number(counts.rows / std::max(counts.seconds, 1e-6), 'f', 0) << " rows/s)\n";
        const double bare = bareSeconds(counts.rows);
        out << "bare inserts of as many rows: " << QString::number(bare, 'f', 2) << " s, ratio "
            << QString::number(counts.seconds / std::max(bare, 1e-6), 'f', 2) << "\n";
    } catch (const vt::SchemaError& e) {
        QTextStream(stderr) << "bench_generate: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
