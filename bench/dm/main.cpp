// bench_dm: password generation for 10,000 accounts through the data module, committed a batch
// at a time as the generation run does, beside the same reads and UPDATEs done bare on SQLite in
// batched transactions (BareGeneration.h), the two taking turns a hundredth of the accounts at a
// time. Run twice: in FOLDER (a disk, where each commit's flush weighs) and in a folder on tmpfs
// (/dev/shm), where the module's own work shows; each five rounds on fresh copies, the best time of
// each side counting. Exit code 1 over twice the bare work.
//   bench_dm [FOLDER] [--scale F] [--count N] [--tmpfs DIR]   FOLDER: a temporary folder by default
#include "bench/common/BareGeneration.h"
#include "bench/common/BareTurns.h"
#include "bench/common/BenchCommon.h"
#include "bench/common/BenchOptions.h"
#include "testsupport/Generator.h"
#include "data/dm/DM.h"
#include "data/passgen/PassGenerator.h"
#include "data/passgen/StoredPassword.h"
#include "data/tables/uTableData.h"
#include "foundation/message/RMessage.h"
#include "foundation/sql/RSql.h"
#include "platform/dates/DayCount.h"
#include "testsupport/ConnectDM.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cmath>

#include <sqlite3.h>

namespace {

constexpr double kLimit = 2.0;
constexpr int kRounds = 5;

struct Result {
    qsizetype accounts = 0;
    int written = 0;
    double moduleSeconds = 0;
    double rawSeconds = 0;
    int bareWritten = 0;
    QString firstFailure;
};

// Both runs on copies of the generated database in folder.
bool runIn(const QString& generated, const QString& folder, int count, Result& result)
{
    const QString moduleDb = folder + QStringLiteral("/bench_dm_module.db");
    const QString rawDb = folder + QStringLiteral("/bench_dm_raw.db");
    QFile::remove(moduleDb);
    QFile::remove(rawDb);
    if (!QFile::copy(generated, moduleDb) || !QFile::copy(generated, rawDb))
        return false;

    TMessageScript boxes; // a failure is printed, never waits for a click
    TDM dm;
    if (!vttest::connectDataModule(dm, moduleDb)) {
        QTextStream(stderr) << "bench_dm: the generated database did not connect: "
                            << (boxes.count() ? boxes.last().text : QString()) << "\n";
        return false;
    }
    InitTables(dm.Connection());
    const TIntValues ids = vt::bench::generatableAccounts(*dm.Connection(), count);
    const double begin = vt::nowDayCount();

    // Bare SQLite on a copy, taking turns with the module.
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(rawDb.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return false;
    sqlite3_exec(raw, "PRAGMA journal_mode=DELETE;", nullptr, nullptr, nullptr);
    result = Result();
    result.accounts = ids.size();
    {
        vt::bench::TBareGeneration bare(raw, ids, begin);
        vt::bench::TTurns turns(bare, std::max<int>(int(ids.size()) / 100, 1));
        TDM::TPassRunHooks hooks;
        hooks.Progress = [&turns](qsizetype done) { turns.At(int(done)); };
        hooks.Told = [&](qsizetype, bool written, const QString& line) {
            if (written)
                ++result.written;
            else if (result.firstFailure.isEmpty())
                result.firstFailure = line;
        };
        turns.Start();
        dm.GenerateAccountPasswords(ids, begin, 0, hooks);
        turns.Finish();
        result.moduleSeconds = turns.RunSeconds();
        result.rawSeconds = turns.BareSeconds();
        result.bareWritten = bare.Rows();
    }
    sqlite3_close(raw);
    DoneTables();
    dm.Disconnect();
    QFile::remove(moduleDb);
    QFile::remove(rawDb);
    return true;
}

// Rounds of runIn, each side's best time counting, so that a busy spell of the machine in one
// round does not decide; every round must write every account.
bool bestOfRounds(const QString& generated, const QString& folder, int count, Result& result)
{
    for (int round = 0; round < kRounds; ++round) {
        Result r;
        if (!runIn(generated, folder, count, r))
            return false;
        if (round == 0) {
            result = r;
            continue;
        }
        result.moduleSeconds = std::min(result.moduleSeconds, r.moduleSeconds);
        result.rawSeconds = std::min(result.rawSeconds, r.rawSeconds);
        result.written = std::min(result.written, r.written);
        result.bareWritten = std::min(result.bareWritten, r.bareWritten);
        if (result.firstFailure.isEmpty())
            result.firstFailure = r.firstFailure;
    }
    return true;
}

// Prints one run; true when it wrote every account within the limit.
bool report(QTextStream& out, const QString& where, const Result& r)
{
    const double ratio = r.moduleSeconds / std::max(r.rawSeconds, 1e-9);
    const auto perAccount = [&](double seconds) {
        return QString::number(seconds * 1e6 / std::max<qsizetype>(r.accounts, 1), 'f', 1);
    };
    out << where << ": accounts " << r.accounts << ", written " << r.written << " (bare " << r.bareWritten << ")\n";
    if (!r.firstFailure.isEmpty())
        out << "  first not written: " << r.firstFailure << "\n";
    out << "  data module:   " << QString::number(r.moduleSeconds, 'f', 3) << " s (" << perAccount(r.moduleSeconds)
        << " us/account)\n";
    out << "  bare, batched: " << QString::number(r.rawSeconds, 'f', 3) << " s (" << perAccount(r.rawSeconds)
        << " us/account)\n";
    out << "  ratio " << QString::number(ratio, 'f', 2) << " (limit " << QString::number(kLimit, 'f', 2) << ")\n";
    return r.written == r.accounts && r.bareWritten == r.accounts && ratio <= kLimit;
}

} // namespace

int main(int argc, char** argv)
{
    vt::bench::preferOffscreenPlatform();
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir temp;
    // 40,000 accounts at scale 0.1, of which enough can be generated
    const vt::bench::FolderOptions options =
        vt::bench::folderOptions(app.arguments().mid(1), {QString(), 10000, 0.1, QStringLiteral("/dev/shm")}, temp);
    const QString& folder = options.folder;
    const QString& tmpfs = options.tmpfs;
    const double scale = options.scale;
    const int count = options.count;
    QTemporaryDir memory(tmpfs + QStringLiteral("/bench_dm_XXXXXX"));
    if (!memory.isValid()) {
        QTextStream(stderr) << "bench_dm: no folder in " << tmpfs << "\n";
        return 1;
    }
    const QString generated = folder + QStringLiteral("/bench_dm_generated.db");
    QFile::remove(generated);
    vt::generateDatabase(generated, vt::GenerateSizes::scaled(scale));

    Result disk, shm;
    if (!bestOfRounds(generated, folder, count, disk) || !bestOfRounds(generated, memory.path(), count, shm))
        return 1;
    QFile::remove(generated);
    const bool diskWithin = report(out, QStringLiteral("disk (") + folder + u')', disk);
    const bool shmWithin = report(out, QStringLiteral("tmpfs (") + memory.path() + u')', shm);
    return diskWithin && shmWithin ? 0 : 1;
}
