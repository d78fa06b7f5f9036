// Start-up benchmark: the time from the program's start to the main window's tables shown, and
// the refilter of the employee table after a change of the tree selection, each beside the bare
// queries those steps run.
//
//   bench_startup [DATABASE] [--tree divisions|resources|all]
//   (without a database, a large generated one in the temp folder is made or reused; the tree
//   saved in the settings is the one named, divisions by default)
//
// Also times a rebuild of the control tree beside the bare queries that give its nodes and
// counts (limit 2.00). Exit code 1 when a figure is over its limit.
//
// Settings go to a settings folder of their own in the temp folder, never the user's.

#include "bench/common/BenchCommon.h"
#include "testsupport/Generator.h"
#include "testsupport/LoginAnswer.h"
#include "vortelin/main/TfMain.h"
#include "vortelin/program/ProgramBody.h"

#include "data/constants/CodeTables.h"
#include "data/dm/DM.h"
#include "data/params/ParamStorage.h"
#include "foundation/messagedialog/RHandleException.h"
#include "platform/database/Database.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace {

QTextStream out(stdout);

// Reads every row and column of a query with the bare driver and returns the milliseconds taken.
double bareQuery(vt::Database& db, const QString& sql, int* rows = nullptr)
{
    QElapsedTimer t;
    t.start();
    const int n = vt::bench::bareRead(db.sqlDatabase(), sql);
    if (rows)
        *rows = n;
    return t.nsecsElapsed() / 1e6;
}

// The queries that give the control tree's nodes and their counts, cheapest form.
QStringList treeQueries(int dataType)
{
    if (dataType == cdtResources)
        return {
            QStringLiteral("SELECT * FROM tResource  ORDER BY Code"),
            QStringLiteral("SELECT ResourceID, Count(*) FROM tAccount GROUP BY ResourceID"),
            QStringLiteral("SELECT * FROM vAccessLevel ORDER BY Name"),
            QStringLiteral("SELECT AccessLevelID, Count(*) FROM tAccount GROUP BY AccessLevelID"),
        };
    return {
        QStringLiteral("SELECT * FROM vDivision ORDER BY ShortName"),
        QStringLiteral("SELECT DivisionID, Count(*) FROM tEmployer GROUP BY DivisionID"),
        QStringLiteral("SELECT * FROM vDep ORDER BY ShortName"),
        QStringLiteral("SELECT DepID, Count(*) FROM tEmployer GROUP BY DepID"),
    };
}

double bareQueries(vt::Database& db, const QStringList& sql)
{
    double ms = 0;
    for (const QString& s : sql)
        ms += bareQuery(db, s);
    return ms;
}

// The statements the start-up runs on the database before the tables are shown.
double bareStartup(const QString& path, int dataType, const QStringList& frameSQL)
{
    QElapsedTimer t;
    t.start();
    auto db = vt::Database::openFile(path);
    db->tableNames();
    db->scalar(QStringLiteral("SELECT ParamValue FROM tParam WHERE ParamID='Version'"));
    const QStringList sql = {
        QStringLiteral("SELECT * FROM tParam"),
        QStringLiteral("SELECT * FROM tUser ORDER BY Code"),
    };
    for (const QString& s : sql + treeQueries(dataType) + frameSQL)
        bareQuery(*db, s);
    return t.nsecsElapsed() / 1e6;
}

double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    const QString settings = QDir::temp().filePath(QStringLiteral("vortelin-bench-startup-settings"));
    QDir(settings).removeRecursively();
    qputenv("XDG_CONFIG_HOME", settings.toLocal8Bit());
    vt::bench::preferOffscreenPlatform();
    TRApplication app(argc, argv);

    QString path = QDir::temp().filePath(QStringLiteral("vortelin-bench-startup.db"));
    int dataType = cdtDivisions;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--tree") && i + 1 < args.size()) {
            const QString t = args[++i];
            dataType = t == QLatin1String("resources") ? cdtResources
                : t == QLatin1String("all")            ? cdtAllEmployers
                                                       : cdtDivisions;
        } else {
            path = args[i];
        }
    }
    if (!QFile::exists(path)) {
        out << "generating " << path << " ..." << Qt::endl;
        const vt::GenerateCounts c = vt::generateDatabase(path, vt::GenerateSizes::large());
        out << "  " << c.rows << " rows in " << QString::number(c.seconds, 'f', 1) << " s" << Qt::endl;
    }
    // The bare queries run after the program, on a file the program has just read: read it once
    // before, so that the start does not pay alone for reading it from the disk.
    vt::bench::warmFileCache(path);
    TParam p;
    LoadParam(p);
    p.MSAccess.DatabasePath = path;
    p.ControlTree.DataType = quint8(dataType);
    SaveParam(p);

    double startMs = 0, treeMs = 0, treeBareMs = 0;
    int employeeLoads = 0, switchLoads = 0, switchRows = 0;
    double switchMs = 0, switchBareMs = 0;
    QStringList frameSQL;
    QVector<double> refilter, bare;
    int employees = 0, nodes = 0;
    QElapsedTimer clock;
    bool answered = false;
    auto* driver = new QTimer;
    QObject::connect(driver, &QTimer::timeout, driver, [&] {
        if (!answered && vttest::answerVisibleLogin(QStringLiteral("Администратор"))) {
            answered = true;
            return;
        }
        if (!fMain || fMain->UserStatusText().isEmpty() || fMain->frEmployer->LoadCount() == 0
            || fMain->frAccount->LoadCount() == 0)
            return;
        driver->stop();
        startMs = clock.nsecsElapsed() / 1e6;
        frameSQL = {fMain->frEmployer->LastSQL(), fMain->frAccount->LastSQL()};
        employeeLoads = fMain->frEmployer->LoadCount();
        vt::Database& db = *DM->Connection();

        // The tree rebuilt as the user's Refresh does, beside its bare queries.
        // Ours and bare by turns, the best of each: a change of the machine's load falls on both.
        QTreeWidget scratch;
        treeMs = treeBareMs = 1e100;
        for (int i = 0; i < 3; ++i) {
            treeMs = std::min(treeMs, vt::bench::best(1, [&] {
                if (dataType == cdtResources)
                    DM->FillResourceTree(&scratch, true, true);
                else
                    DM->FillDivisionTree(&scratch, true, true);
            }));
            treeBareMs = std::min(treeBareMs, vt::bench::best(1, [&] { bareQueries(db, treeQueries(dataType)); }));
        }
        if (dataType == cdtAllEmployers) {
            fMain->close();
            return;
        }

        // Refilter: a change of selection, then the timer's requery (its 200 ms wait left out).
        // Each node once per pass: a second visit in a row would find the SQL unchanged and load
        // nothing.
        QList<QTreeWidgetItem*> divisions;
        for (QTreeWidgetItemIterator it(fMain->trvControlTree); *it; ++it)
            if (TControlTreeView::NodeKind(*it) == nkDivision)
                divisions << *it;
        nodes = int(divisions.size());
        const int picks = std::min<int>(40, int(divisions.size()));
        const auto refilterTo = [&](int i) {
            fMain->trvControlTree->SelectNode(divisions[i * divisions.size() / picks]);
            fMain->TimerRefreshEmployerTable.stop();
            QElapsedTimer t;
            t.start();
            fMain->RequeryEmployerTable();
            return t.nsecsElapsed() / 1e6;
        };
        // A pass untimed first: the first read of a division's rows comes from the disk or the
        // system's file cache, and bare queries after it find them in memory; timed so, the
        // refilter's figure swung with what the machine had cached (1 ms to 45 ms).
        QList<QStringList> refilterSQL;
        for (int i = 0; i < picks; ++i) {
            refilterTo(i);
            // the employee rows, then the accounts of the new current employee (the child table follows at once)
            refilterSQL << QStringList{fMain->frEmployer->LastSQL(), fMain->frAccount->LastSQL()};
        }
        // Then passes of refilters and of the bare queries by turns, in the same order: each read,
        // ours or bare, follows the reads of all the other divisions since its own rows were read
        // last, and a change of the machine's load falls on both.
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < picks; ++i)
                refilter << refilterTo(i);
            for (const QStringList& sql : refilterSQL)
                bare << bareQuery(db, sql[0], &employees) + bareQuery(db, sql[1]);
        }
        // The switch to "all employees" from the division tree, as its menu item does.
        if (QAction* all = fMain->findChild<QAction*>(QStringLiteral("NControlTreeAllEmployers"))) {
            const int loads = fMain->frEmployer->LoadCount();
            QElapsedTimer t;
            t.start();
            all->trigger();
            switchMs = t.nsecsElapsed() / 1e6;
            switchLoads = fMain->frEmployer->LoadCount() - loads;
            switchBareMs = bareQuery(db, fMain->frEmployer->LastSQL(), &switchRows);
        }
        fMain->close();
    });
    driver->start(0);
    clock.start();
    RunProgramBody();

    const double bareStart = bareStartup(path, dataType, frameSQL);
    const char* const treeNames[] = {"divisions", "resources", "all employees"};
    out << "database: " << path << " (" << nodes << " division nodes), saved tree: " << treeNames[dataType] << Qt::endl;
    out << "start to tables shown: " << QString::number(startMs, 'f', 1) << " ms; bare queries "
        << QString::number(bareStart, 'f', 1) << " ms; ratio " << QString::number(startMs / bareStart, 'f', 2)
        << " (the rest is window building and painting); employee table loaded " << employeeLoads
        << " time(s) (limit 1)" << Qt::endl;
    constexpr double TreeLimit = 2.0, RefilterLimit = 2.0;
    const double treeRatio = treeMs / std::max(treeBareMs, 1e-6);
    out << "control tree build (best of 3): " << QString::number(treeMs, 'f', 1) << " ms; bare queries "
        << QString::number(treeBareMs, 'f', 1) << " ms; ratio " << QString::number(treeRatio, 'f', 2) << " (limit "
        << QString::number(TreeLimit, 'f', 2) << ")" << Qt::endl;
    bool within = treeRatio <= TreeLimit && employeeLoads == 1;
    if (!refilter.isEmpty()) {
        const double r = median(refilter), b = median(bare);
        out << "refilter after a tree selection (median of " << refilter.size() << ", last " << employees
            << " rows): " << QString::number(r, 'f', 2) << " ms; bare query " << QString::number(b, 'f', 2)
            << " ms; ratio " << QString::number(r / b, 'f', 2) << " (limit " << QString::number(RefilterLimit, 'f', 2)
            << ")" << Qt::endl;
        within = within && r / b <= RefilterLimit;
    }
    if (switchLoads > 0) {
        out << "switch to all employees (" << switchRows << " rows): " << QString::number(switchMs, 'f', 1)
            << " ms; bare query " << QString::number(switchBareMs, 'f', 1) << " ms; ratio "
            << QString::number(switchMs / std::max(switchBareMs, 1e-6), 'f', 2) << "; employee table loaded "
            << switchLoads << " time(s) (limit 1)" << Qt::endl;
        within = within && switchLoads == 1;
    }
    QDir(settings).removeRecursively();
    return within ? 0 : 1;
}
