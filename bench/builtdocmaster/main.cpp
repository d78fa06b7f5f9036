// Document wizard benchmark on a generated large database: with an accounts template chosen, the
// wizard's source-record step lists every account ("Все записи"). Times the step's re-read of the
// record table beside the same SELECT read with a bare query, the two in turns, the best of seven
// each. Exit code 1 over 1.5 times the bare read.
//
//   bench_builtdocmaster [DATABASE]    (without one, a generated database in the temp folder is made or reused)

#include "bench/common/BenchCommon.h"
#include "data/dm/DM.h"
#include "data/params/ParamStorage.h"
#include "data/params/Params.h"
#include "data/tables/uTableData.h"
#include "documents/templates/TDocList.h"
#include "documents/wizard/TfBuiltDocMaster.h"
#include "foundation/frame/RFrameEditTable.h"
#include "passwords/filtercolumn/TFilterColumn.h"
#include "platform/database/Database.h"
#include "testsupport/ConnectDM.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace {
constexpr int Rounds = 7;
}

int main(int argc, char** argv)
{
    vt::bench::preferOffscreenPlatform();
    QApplication app(argc, argv);
    // Loads are timed to their last row, as the bare reads are: a list is read whole at once.
    TRFrameEditTable::FirstScreenMs = -1;
    QTextStream out(stdout);
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    const QString path = vt::bench::benchDatabase(
        argc, argv, QStringLiteral("vortelin-bench-builtdocmaster.db"), vt::GenerateSizes::large());

    SetDefaultParam(Param);
    TDM dm;
    vttest::connectDataModule(dm, path);
    DM = &dm;
    InitTables(dm.Connection());
    out << "database: " << path
        << ", accounts: " << dm.Connection()->scalar(QStringLiteral("SELECT Count(*) FROM tAccount")).toInt()
        << Qt::endl;

    int result = 0;
    {
        TfBuiltDocMaster wizard;
        wizard.frFilter->InitFilters();
        wizard.PresetAll();
        wizard.resize(1200, 800);
        wizard.show();
        QApplication::processEvents();
        TDocListItem* accounts = nullptr;
        for (TDocListItem* item : wizard.MainDocList->Items)
            if (item->Template.MainDataType == 80 && !accounts)
                accounts = item;
        if (!accounts) {
            out << "no accounts template in the database" << Qt::endl;
            return 1;
        }
        accounts->SetChecked(true);
        wizard.MainDocList->OnCheck();
        wizard.frFilter->EnableFilter(fkAll, true);
        QElapsedTimer first;
        first.start();
        wizard.btnNext->click();
        out << "step 2 reached with " << wizard.frData->grdData->RecordCount() << " accounts in " << first.elapsed()
            << " ms" << Qt::endl;

        const QString sql = wizard.frData->LastSQL();
        auto bareDb = vt::Database::openFile(path);
        vt::bench::warmFileCache(path);
        const QSqlDatabase bareSql = bareDb->sqlDatabase();
        int bareRows = 0;
        // The step's re-read and the bare read in turns, the best of each: on a busy machine a
        // slow spell falls on both or on neither.
        const vt::bench::TBestTimes times = vt::bench::bestInTurns(
            Rounds, [&] { wizard.frData->RefreshTable(0, 0); }, [&] { bareRows = vt::bench::bareRead(bareSql, sql); });
        const double step = times.run, bare = times.bare;
        const int listed = wizard.frData->grdData->RecordCount();
        // The same view in a plain frame, without check column or filter column, for comparison.
        TRFrameEditTable plain;
        TFrameDataSource plainSource;
        plainSource.Connection = dm.Connection();
        plain.DataSource = &plainSource;
        plain.SetTableView(wizard.frData->TableView());
        const double plainFrame = vt::bench::best(3, [&] { plain.RefreshTable(0, 0); });
        out << QStringLiteral("the same rows in a plain frame: %1 ms (%2 rows)")
                   .arg(plainFrame, 0, 'f', 2)
                   .arg(plain.grdData->RecordCount())
            << Qt::endl;
        const double limit = 1.5;
        out << QStringLiteral(
            "step 2, all %1 accounts: wizard %2 ms   bare query %3 ms (%4 rows)   ratio %5 (limit %6)")
                   .arg(listed)
                   .arg(step, 0, 'f', 2)
                   .arg(bare, 0, 'f', 2)
                   .arg(bareRows)
                   .arg(step / bare, 0, 'f', 2)
                   .arg(limit, 0, 'f', 1)
            << Qt::endl;
        if (listed != bareRows || step / bare > limit)
            result = 1;
        wizard.hide();
    }
    DoneTables();
    DM = nullptr;
    return result;
}
