// bench_migrovan: a replace run of the transfer from a generated Zandor database (10,000
// employees and 30,000 accounts unless told otherwise) beside the bare INSERT statements the run
// made, sent straight to SQLite one by one as the run sends them. Exit code 1 above twice the bare time.
// Both sides run with SQLite's synchronous=OFF unless --durable is given: with a sync per
// statement the disk's flush time hides what the transfer itself costs.
//   bench_migrovan [FOLDER] [--employees N] [--accounts N] [--durable]   FOLDER defaults to a temporary folder
#include "bench/common/BenchCommon.h"
#include "testsupport/Generator.h"
#include "data/schema/SchemaBuilder.h"
#include "migrovan/transfer/Transfer.h"
#include "platform/sqlite/SqliteExtension.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QString folder;
    int employees = 10000;
    int accounts = 30000;
    bool durable = false;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--employees") && i + 1 < args.size())
            employees = args[++i].toInt();
        else if (args[i] == QLatin1String("--accounts") && i + 1 < args.size())
            accounts = args[++i].toInt();
        else if (args[i] == QLatin1String("--durable"))
            durable = true;
        else
            folder = args[i];
    }
    QTemporaryDir temp;
    folder = QFileInfo(folder.isEmpty() ? temp.path() : folder).absoluteFilePath();
    const QString sourceDb = folder + QStringLiteral("/bench_migrovan_zandor.db");
    const QString destDb = folder + QStringLiteral("/bench_migrovan_dest.db");
    const QString bareDb = folder + QStringLiteral("/bench_migrovan_bare.db");
    for (const QString& f : {sourceDb, destDb, bareDb})
        QFile::remove(f);
    try {
        vt::generateZandorDatabase(sourceDb, employees, accounts);
        vt::makeFixtureDatabase(vt::DatabaseKind::Scheme1V10, destDb);
    } catch (const std::exception& e) {
        QTextStream(stderr) << "bench_migrovan: " << e.what() << "\n";
        return 1;
    }
    QFile::copy(destDb, bareDb);

    QList<QByteArray> inserts;
    double transferSeconds = 0;
    QStringList protocol;
    {
        TTransferDb source;
        TTransferDb dest;
        source.open(sourceDb, QString());
        dest.open(destDb, QString());
        if (!durable)
            dest.exec(QStringLiteral("PRAGMA synchronous=OFF"));
        dest.setTrace([&](const QString& sql) {
            if (sql.startsWith(QLatin1String("INSERT INTO ")))
                inserts << sql.toUtf8();
        });
        TTransfer transfer(source, dest);
        TTransferOptions options;
        options.Mode = tmReplace;
        options.TabNumMaxLength = 5;
        options.SourceFile = sourceDb;
        options.DestFile = destDb;
        vt::bench::warmFileCache(sourceDb);
        QElapsedTimer timer;
        timer.start();
        transfer.run(options);
        transferSeconds = timer.nsecsElapsed() / 1e9;
        protocol = transfer.protocol();
    }

    // The same statements on a copy emptied beforehand, each in its own implicit transaction.
    sqlite3* bare = nullptr;
    if (sqlite3_open_v2(bareDb.toUtf8().constData(), &bare, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || vt::registerSqliteExtension(bare) != SQLITE_OK)
        return 1;
    sqlite3_exec(bare, "PRAGMA journal_mode=DELETE;", nullptr, nullptr, nullptr);
    if (!durable)
        sqlite3_exec(bare, "PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
    for (const char* table :
        {"tDivision", "tPost", "tEmployer", "tResource", "tAccessLevel", "tAccessLevelName", "tAccount"})
        sqlite3_exec(bare, (QByteArray("DELETE FROM ") + table).constData(), nullptr, nullptr, nullptr);
    int failed = 0;
    QElapsedTimer timer;
    timer.start();
    for (const QByteArray& sql : std::as_const(inserts))
        if (sqlite3_exec(bare, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            ++failed;
    const double bareSeconds = timer.nsecsElapsed() / 1e9;
    sqlite3_close(bare);

    const QStringList totals = protocol.filter(QRegularExpression(QStringLiteral("^Всего перенесено")));
    out << "source: " << employees << " employees, " << accounts
        << " accounts; synchronous=" << (durable ? "FULL" : "OFF") << "\n";
    for (const QString& line : totals)
        out << "  " << line << "\n";
    out << "transfer:     " << QString::number(transferSeconds, 'f', 3) << " s\n";
    out << "bare inserts: " << QString::number(bareSeconds, 'f', 3) << " s (" << inserts.size() << " statements"
        << (failed ? QStringLiteral(", %1 failed").arg(failed) : QString()) << ")\n";
    const double ratio = transferSeconds / std::max(bareSeconds, 1e-9);
    out << "ratio " << QString::number(ratio, 'f', 2) << " (limit 2.00)\n";
    const bool complete = totals.size() == 7 && failed == 0;
    if (!complete)
        out << "the run did not complete every stage\n";
    return complete && ratio <= 2.0 ? 0 : 1;
}
