// bench_import: a password file of N lines (default 100,000) loaded into a new import, the import
// analysed against a resource of 0.9 N accounts and its rows applied, on a generated database,
// each stage beside the same rows written bare on SQLite in batched transactions (BareImport.h),
// the two taking turns a hundredth of the rows at a time.
// Exit code 1 when a stage takes more than twice its bare work or leaves other rows than it should.
//   bench_import [FOLDER] [--count N] [--scale F]      FOLDER defaults to a temporary folder;
//                                                      F sizes the generated database (0.05)
#include "bench/common/BareTurns.h"
#include "bench/common/BenchCommon.h"
#include "bench/common/BenchOptions.h"
#include "bench/import/BareImport.h"
#include "bench/import/ImportBenchData.h"
#include "data/params/Params.h"
#include "data/tables/uTableData.h"
#include "foundation/message/RMessage.h"
#include "foundation/protocol/Protocol.h"
#include "foundation/protocol/WizardRun.h"
#include "passwords/importanalysis/PassImportAnalysis.h"
#include "passwords/importanalysis/PassImportApply.h"
#include "passwords/importreader/PassImportLoader.h"
#include "platform/database/Database.h"
#include "testsupport/Generator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

using namespace importbench;
using vt::bench::TBareStage;
using vt::bench::TTurns;

namespace {

constexpr double kLimit = 2.0;

// The application's progress, handed to the turns.
class TTurnsProgress : public TRunProgress {
public:
    TTurnsProgress(TTurns& turns, double scale) : m_turns(turns), m_scale(scale) { }
    void Start(const QString&, int) override { }
    void SetCaption(const QString&) override { }
    // The scaled position is cut to a whole row number: with a scale of 0.9, position 1000 becomes
    // row 900.
    void SetProgress(const QString&, double position) override { m_turns.At(int(position * m_scale)); }
    void SetInfo(const QString&) override { }

private:
    TTurns& m_turns;
    double m_scale;
};

// One line of the final table: the seconds of both sides, and whether the row counts they left are
// the expected ones. A stage that is not right fails the benchmark however fast it was.
struct TStage {
    const char* name;
    double run = 0;
    double bare = 0;
    bool right = false;
};

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir temp;
    const vt::bench::FolderOptions options =
        vt::bench::folderOptions(app.arguments().mid(1), {QString(), 100000, 0.05, {}}, temp);
    const int count = options.count;
    const QString runDb = options.folder + QStringLiteral("/bench_import_run.db");
    const QString bareDb = options.folder + QStringLiteral("/bench_import_bare.db");
    const QString file = options.folder + QStringLiteral("/bench_import_accounts.txt");
    // QFile::copy does not overwrite, so a bare database left by an earlier run would stay in
    // place and be measured instead of the new one.
    QFile::remove(runDb);
    QFile::remove(bareDb);
    out << "generating the database (scale " << options.scale << ") and " << count << " accounts ..." << Qt::endl;
    vt::generateDatabase(runDb, vt::GenerateSizes::scaled(options.scale));
    addResource(runDb, count);
    auto db = vt::Database::openFile(runDb);
    const int scheme = insertScheme(*db);
    // Copied only after the resource, the accounts and the scheme are in, so that both sides start
    // from the same rows.
    QFile::copy(runDb, bareDb);
    writeFile(file, count);

    SetDefaultParam(Param);
    InitTables(db.get());
    TMessageScript boxes; // nothing waits for a click
    boxes.setDefaultAnswer(mrOk);
    TBareImport bare(bareDb);
    // Matches the accounts addResource leaves out: 100,000 lines give 90,000 ready rows, and 25
    // lines give 23.
    const int ready = count - count / 10;
    // Repeated before every stage for the files of both sides, so that neither is charged for a
    // colder file cache.
    const auto warm = [&] {
        vt::bench::warmFileCache(runDb);
        vt::bench::warmFileCache(bareDb);
        vt::bench::warmFileCache(file);
    };

    warm();
    // A count below 100 would divide to 0, hence the minimum of one row a turn.
    const int block = std::max(count / 100, 1);
    auto bareLoad = bare.Load(file, QStringLiteral("08090A0B0C"));
    TTurns loading(*bareLoad, block);
    TPassImportLoader loader;
    // The loader reports rows already, so they go to the turns unscaled; the analysis below
    // reports percent and has to be converted.
    loader.OnProgress = [&](int rows, qint64, qint64) {
        loading.At(rows);
        return true;
    };
    loading.Start();
    const TPassImportLoadResult loaded = loader.Load(*db, {kResource, kLevel, scheme, file, QStringLiteral("bench")});
    loading.Finish();
    const TStage load{"loading", loading.RunSeconds(), loading.BareSeconds(),
        loaded.TotalCount == count && loaded.Error.isEmpty() && bareLoad->Rows() == count};

    warm();
    // Needs the import that the bare load made, so the stages cannot be reordered.
    auto bareAnalysis = bare.Analyse();
    TTurns analysing(*bareAnalysis, block);
    TPassImportAnalysis analyser(db.get());
    // At 37 percent of 100,000 rows this passes 37,000. The product is an int, which holds for
    // counts up to about 21 million.
    analyser.OnProgress = [&](int percent, const QString&) { analysing.At(percent * count / 100); };
    analysing.Start();
    analyser.Analyze(loaded.ImportID);
    analysing.Finish();
    // Counts in the run's own database and only within this import; RowsInState gives the matching
    // number for the bare side.
    const auto countOf = [&](int state) {
        return db
            ->scalar(QStringLiteral("SELECT Count(*) FROM tImportPass WHERE ImportID=%1 AND ImportStateID=%2")
                         .arg(loaded.ImportID)
                         .arg(state))
            .toInt();
    };
    // Every row must have been analysed on both sides, but only those with an account may end up
    // ready.
    const TStage analysis{"analysis", analysing.RunSeconds(), analysing.BareSeconds(),
        analyser.AnalysedCount == count && bareAnalysis->Rows() == count && countOf(isReadyImport) == ready
            && bare.RowsInState(isReadyImport) == ready};

    warm();
    TIntValues rows;
    const vt::Rows ids = db->query(
        QStringLiteral("SELECT ImportPassID FROM tImportPass WHERE ImportID=%1 ORDER BY Number").arg(loaded.ImportID));
    // All rows of the import are handed over in file order, the ones in error included, yet only
    // the ready ones are expected to be applied.
    for (int i = 0; i < ids.rowCount(); ++i)
        rows.append(ids.value(i, 0).toInt());
    auto bareApply = bare.Apply();
    TTurns applying(*bareApply, block);
    TTurnsProgress progress(applying, double(ready) / std::max(count, 1));
    TPassImportApply applier(db.get());
    applier.UserCode = QStringLiteral("bench");
    // Started before Prepare, so the preparation counts as part of the run's time. If Prepare does
    // not return Ready, Run is skipped and the counts below decide the result.
    applying.Start();
    if (applier.Prepare(loaded.ImportID, rows) == TPassImportApply::Ready) {
        TProtocol protocol;
        applier.Run(protocol, TStopFlag(), progress);
    }
    applying.Finish();
    // An applied row may end with or without warnings, so the two states are added up to reach the
    // ready count. How many carry warnings is not computed here; the run and the bare side only
    // have to agree on it.
    const TStage apply{"application", applying.RunSeconds(), applying.BareSeconds(),
        applier.ImportedCount == ready && bareApply->Rows() == ready
            && countOf(isImported) + countOf(isImportedWarnings) == ready
            && countOf(isImportedWarnings) == bare.RowsInState(isImportedWarnings)};
    DoneTables();

    out << "lines " << count << ", accounts " << ready << ", generated database at scale " << options.scale << "\n";
    out << "stage         run s   bare s   ratio  limit\n";
    bool ok = true;
    // All three stages are printed even when an early one failed, and the exit code sums them up.
    // The floor of 1e-9 keeps a bare time of zero from dividing by zero.
    for (const TStage& s : {load, analysis, apply}) {
        const double ratio = s.run / std::max(s.bare, 1e-9);
        out << QString::fromLatin1(s.name).leftJustified(12) << QString::number(s.run, 'f', 3).rightJustified(7)
            << QString::number(s.bare, 'f', 3).rightJustified(9) << QString::number(ratio, 'f', 2).rightJustified(8)
            << QString::number(kLimit, 'f', 2).rightJustified(7) << (s.right ? "" : "   (rows not as expected)")
            << "\n";
        // The unrounded ratio is compared: exactly 2 passes, while 2.004 is printed as 2.00 and
        // still fails.
        ok = ok && s.right && ratio <= kLimit;
    }
    return ok ? 0 : 1;
}
