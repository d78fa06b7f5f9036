// bench_issuance: the password-generation run over 10,000 accounts of the generated large
// database (no documents, no backup): checks, one transaction per account through the data
// module, the protocol and its log file; beside the same UPDATE statements sent straight to
// SQLite on the same file, each in a transaction of its own: a bare commit of the same size, so
// that the cost per account shows what the run adds to the commit each account needs.
//   bench_issuance [FOLDER] [--scale F] [--count N]      FOLDER defaults to a temporary folder
#include "bench/common/BareGeneration.h"
#include "bench/common/BenchCommon.h"
#include "bench/common/BenchOptions.h"
#include "data/dm/DM.h"
#include "data/params/Params.h"
#include "data/passgen/PassGenerator.h"
#include "data/passgen/StoredPassword.h"
#include "data/tables/uTableData.h"
#include "foundation/message/RMessage.h"
#include "foundation/protocol/WizardRun.h"
#include "foundation/sql/RSql.h"
#include "passwords/issuance/TPassGenerationRun.h"
#include "platform/dates/DayCount.h"
#include "testsupport/Generator.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <cmath>

int main(int argc, char** argv)
{
    vt::bench::preferOffscreenPlatform();
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir temp;
    // 40,000 accounts at scale 0.1, of which enough can be generated
    const vt::bench::FolderOptions options = vt::bench::folderOptions(app.arguments().mid(1), {QString(), 10000, 0.1, {}}, temp);
    const QString& folder = options.folder;
    const double scale = options.scale;
    const int count = options.count;
    const QString runDb = folder + QStringLiteral("/bench_issuance_run.db");
    QFile::remove(runDb);
    vt::generateDatabase(runDb, vt::GenerateSizes::scaled(scale));
    vt::bench::warmFileCache(runDb);

    TMessageScript boxes; // a failure is printed, never waits for a click
    SetDefaultParam(Param);
    Param.MSAccess.DatabasePath = runDb;
    Param.Common.PathLog = folder + QStringLiteral("/logs");
    TDM dm;
    dm.Connect(Param.MSAccess);
    DM = &dm;
    if (!dm.IsConnected()) {
        QTextStream(stderr) << "bench_issuance: the generated database did not connect: "
                            << (boxes.count() ? boxes.last().text : QString()) << "\n";
        return 1;
    }
    InitTables(dm.Connection());
    const TIntValues ids = vt::bench::generatableAccounts(*dm.Connection(), count);
    const double begin = std::floor(vt::nowDayCount());

    // The bare statements write the accounts of each block again once the run has written them.
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(runDb.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    sqlite3_exec(raw, "PRAGMA journal_mode=DELETE;", nullptr, nullptr, nullptr);
    const QList<QByteArray> statements = vt::bench::bareGenerationStatements(ids, begin);

    // The run and the bare statements alternate in blocks, so that a disk that slows down or
    // speeds up meanwhile weighs on both alike; each block is one run of the wizard's work.
    constexpr int Block = 250;
    double runSeconds = 0;
    double rawSeconds = 0;
    int written = 0;
    TProtocol protocol;
    TSilentProgress progress;
    TStopFlag stop;
    QElapsedTimer timer;
    for (qsizetype from = 0; from < ids.size(); from += Block) {
        const qsizetype to = std::min<qsizetype>(from + Block, ids.size());
        TPassGenerationRun run;
        run.AccountIDs = ids.mid(from, to - from);
        run.BeginDate = begin;
        run.Backup = false;
        timer.start();
        if (!run.Prepare())
            return 1;
        run.Run(protocol, stop, progress);
        written += run.Count;
        runSeconds += timer.nsecsElapsed() / 1e9;
        timer.start();
        for (qsizetype k = from; k < to; ++k) {
            // A statement refused (the file held by the run) would make the bare look fast.
            for (const char* sql : {"BEGIN;", statements[k].constData(), "COMMIT;"})
                if (sqlite3_exec(raw, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
                    QTextStream(stderr) << "bench_issuance: " << sqlite3_errmsg(raw) << "\n";
                    return 1;
                }
        }
        rawSeconds += timer.nsecsElapsed() / 1e9;
    }
    timer.start();
    const QString log = SaveProtocolLog(Param.Common.PathLog, QStringLiteral("PG_<Дата/Время>"), protocol.Lines());
    runSeconds += timer.nsecsElapsed() / 1e9;
    sqlite3_close(raw);
    DoneTables();
    DM = nullptr;
    dm.Disconnect();

    const double ratio = runSeconds / std::max(rawSeconds, 1e-9);
    out << "accounts " << ids.size() << ", written " << written << ", protocol lines " << protocol.Lines().size()
        << (log.isEmpty() ? ", no log" : ", log saved") << "\n";
    out << "generation run: " << QString::number(runSeconds, 'f', 3) << " s ("
        << QString::number(runSeconds * 1e6 / std::max<qsizetype>(ids.size(), 1), 'f', 1) << " us/account)\n";
    out << "bare SQLite:    " << QString::number(rawSeconds, 'f', 3) << " s ("
        << QString::number(rawSeconds * 1e6 / std::max<qsizetype>(ids.size(), 1), 'f', 1) << " us/account)\n";
    out << "ratio " << QString::number(ratio, 'f', 2) << " (limit 2.00)\n";
    return written == ids.size() && !log.isEmpty() && ratio <= 2.0 ? 0 : 1;
}
