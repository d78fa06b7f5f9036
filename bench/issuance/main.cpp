// bench_issuance: the password-generation run over 10,000 accounts of the generated large
// database (no documents, no backup), as the wizard runs it: the checks, the accounts committed
// a batch at a time through the data module, the protocol and its log file; beside the same
// reads and UPDATEs done bare on SQLite on a copy of the file in batched transactions
// (BareGeneration.h), the two taking turns a hundredth of the accounts at a time, and the same
// log written in one block and flushed to the disk.
// Exit code 1 when the run takes more than twice the bare work or writes other rows than it should.
//   bench_issuance [FOLDER] [--scale F] [--count N]      FOLDER defaults to a temporary folder
#include "bench/common/BareGeneration.h"
#include "bench/common/BareTurns.h"
#include "bench/common/BenchCommon.h"
#include "bench/common/BenchOptions.h"
#include "data/dm/DM.h"
#include "data/params/Params.h"
#include "data/tables/uTableData.h"
#include "foundation/message/RMessage.h"
#include "foundation/protocol/WizardRun.h"
#include "passwords/issuance/TPassGenerationRun.h"
#include "platform/dates/DayCount.h"
#include "testsupport/Generator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <cmath>

#include <unistd.h>

namespace {

constexpr double kLimit = 2.0;

// The run's progress, handed to the turns and shown on the console every tenth.
class TTurnsProgress : public TRunProgress {
public:
    TTurnsProgress(vt::bench::TTurns& turns, int total, QTextStream& out) : m_turns(turns), m_total(total), m_out(out)
    {
    }
    void Start(const QString&, int) override { }
    void SetCaption(const QString&) override { }
    void SetProgress(const QString&, double position) override
    {
        m_turns.At(int(std::lround(position * m_total / 100.0)));
        if (int(position) / 10 > m_shown) {
            m_shown = int(position) / 10;
            m_out << "  " << m_shown * 10 << " %" << Qt::endl;
        }
    }
    void SetInfo(const QString&) override { }

private:
    vt::bench::TTurns& m_turns;
    int m_total;
    QTextStream& m_out;
    int m_shown = 0;
};

}

int main(int argc, char** argv)
{
    vt::bench::preferOffscreenPlatform();
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir temp;
    // 40,000 accounts at scale 0.1, of which enough can be generated
    const vt::bench::FolderOptions options =
        vt::bench::folderOptions(app.arguments().mid(1), {QString(), 10000, 0.1, {}}, temp);
    const QString& folder = options.folder;
    const QString runDb = folder + QStringLiteral("/bench_issuance_run.db");
    const QString bareDb = folder + QStringLiteral("/bench_issuance_bare.db");
    QFile::remove(runDb);
    QFile::remove(bareDb);
    out << "generating the database (scale " << options.scale << ") ..." << Qt::endl;
    vt::generateDatabase(runDb, vt::GenerateSizes::scaled(options.scale));
    if (!QFile::copy(runDb, bareDb))
        return 1;
    vt::bench::warmFileCache(runDb);
    vt::bench::warmFileCache(bareDb);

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
    const TIntValues ids = vt::bench::generatableAccounts(*dm.Connection(), options.count);
    const double now = vt::nowDayCount();

    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(bareDb.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    sqlite3_exec(raw, "PRAGMA journal_mode=DELETE;", nullptr, nullptr, nullptr);
    int written = 0, bareWritten = 0;
    qsizetype lines = 0;
    QString log;
    double runSeconds = 0, bareSeconds = 0;
    {
        vt::bench::TBareGeneration bare(raw, ids, now);
        vt::bench::TTurns turns(bare, std::max<int>(int(ids.size()) / 100, 1));
        TTurnsProgress progress(turns, int(ids.size()), out);
        out << "generating " << ids.size() << " passwords ..." << Qt::endl;
        turns.Start();
        TPassGenerationRun run;
        run.AccountIDs = ids;
        run.BeginDate = std::floor(now);
        run.Backup = false;
        if (!run.Prepare())
            return 1;
        TProtocol protocol;
        run.Run(protocol, TStopFlag(), progress);
        log = SaveProtocolLog(Param.Common.PathLog, QStringLiteral("PG_<Дата/Время>"), protocol.Lines());
        turns.Finish();
        // The bare writes the same log the fastest correct way: one block, then to the disk.
        QElapsedTimer bareLog;
        bareLog.start();
        QFile same(folder + QStringLiteral("/bench_issuance_bare.log"));
        const QByteArray bytes = (protocol.Lines().join(u'\n') + u'\n').toUtf8();
        if (!same.open(QIODevice::WriteOnly) || same.write(bytes) != bytes.size() || !same.flush()
            || ::fsync(same.handle()) != 0)
            return 1;
        same.close();
        bareSeconds += bareLog.nsecsElapsed() / 1e9;
        same.remove();
        written = run.Count;
        lines = protocol.Lines().size();
        bareWritten = bare.Rows();
        runSeconds = turns.RunSeconds();
        bareSeconds += turns.BareSeconds();
    }
    sqlite3_close(raw);
    DoneTables();
    DM = nullptr;
    dm.Disconnect();
    QFile::remove(bareDb);

    const double ratio = runSeconds / std::max(bareSeconds, 1e-9);
    const auto perAccount = [&](double seconds) {
        return QString::number(seconds * 1e6 / std::max<qsizetype>(ids.size(), 1), 'f', 1);
    };
    out << "accounts " << ids.size() << ", written " << written << " (bare " << bareWritten << "), protocol lines "
        << lines << (log.isEmpty() ? ", no log" : ", log saved") << "\n";
    out << "generation run: " << QString::number(runSeconds, 'f', 3) << " s (" << perAccount(runSeconds)
        << " us/account)\n";
    out << "bare, batched:  " << QString::number(bareSeconds, 'f', 3) << " s (" << perAccount(bareSeconds)
        << " us/account)\n";
    out << "ratio " << QString::number(ratio, 'f', 2) << " (limit " << QString::number(kLimit, 'f', 2) << ")\n";
    return written == ids.size() && bareWritten == ids.size() && !log.isEmpty() && ratio <= kLimit ? 0 : 1;
}
