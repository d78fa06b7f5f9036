// Control tree actions at two database scales: expand all, collapse all, Refresh and a view
// option ("Отображать код") of the division tree, each the best of three runs in each of three
// processes a scale, each with the layout and paint of the view that the event loop does after
// it. Every action must grow with the nodes, not with their square: the larger scale's time over
// the smaller's must be at most the ratio of the scales with a quarter on top (limit printed beside
// each). Exit code 1 when one is over.
//
//   bench_controltree [--scales A,B]      (default 0.2,1; the databases are made in the temp folder)
//
// The tree tables (divisions, departments, resources, levels) take the full sizes of a scale; the
// employee and account tables a tenth of them, so that the databases are made in seconds. Each
// scale runs in a process of its own (the program body runs once per process).

#include "bench/common/BenchCommon.h"
#include "testsupport/Generator.h"
#include "testsupport/LoginAnswer.h"
#include "vortelin/main/TfMain.h"
#include "vortelin/program/ProgramBody.h"

#include "data/constants/CodeTables.h"
#include "data/params/ParamStorage.h"
#include "foundation/forms/RMenus.h"
#include "foundation/messagedialog/RHandleException.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace {

QTextStream out(stdout);

const QStringList ActionNames = {"expand all", "collapse all", "Refresh", "view option"};
constexpr int Rounds = 3;

vt::GenerateSizes treeSizes(double scale)
{
    vt::GenerateSizes s = vt::GenerateSizes::scaled(scale);
    const vt::GenerateSizes rows = vt::GenerateSizes::scaled(scale / 10);
    s.employees = rows.employees;
    s.accounts = rows.accounts;
    s.keys = rows.keys;
    return s;
}

QString databaseOf(double scale)
{
    return QDir::temp().filePath(QStringLiteral("vortelin-bench-controltree-%1.db").arg(scale));
}

QAction* findIn(QMenu* menu, const QString& caption)
{
    for (QAction* a : menu->actions()) {
        if (a->text() == caption)
            return a;
        if (a->menu())
            if (QAction* inner = findIn(a->menu(), caption))
                return inner;
    }
    return nullptr;
}

// The view lays its items out and paints them on the event loop after an action: the user
// waits for that too. A few rounds, as the layout posts the paint it asks for.
void settle()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

// The shortest of three runs of action and the events after it, each after prepare (not timed),
// in milliseconds.
double timed(const std::function<void()>& prepare, const std::function<void()>& action)
{
    double ms = 1e100;
    for (int i = 0; i < 3; ++i) {
        prepare();
        settle();
        QElapsedTimer t;
        t.start();
        action();
        settle();
        ms = std::min(ms, t.nsecsElapsed() / 1e6);
    }
    return ms;
}

// Runs the program on one database and prints "nodes t1 t2 t3 t4" (milliseconds).
int measure(const QString& path)
{
    const QString settings = QDir::temp().filePath(QStringLiteral("vortelin-bench-controltree-settings"));
    QDir(settings).removeRecursively();
    qputenv("XDG_CONFIG_HOME", settings.toLocal8Bit());
    TParam p;
    LoadParam(p);
    p.MSAccess.DatabasePath = path;
    p.ControlTree.DataType = quint8(cdtDivisions);
    SaveParam(p);

    int nodes = 0;
    QVector<double> times;
    bool answered = false;
    auto* driver = new QTimer;
    QObject::connect(driver, &QTimer::timeout, driver, [&] {
        if (!answered && vttest::answerVisibleLogin(QStringLiteral("Администратор"))) {
            answered = true;
            return;
        }
        if (!fMain || fMain->UserStatusText().isEmpty() || fMain->frEmployer->LoadCount() == 0)
            return;
        driver->stop();
        TControlTreeView* tree = fMain->trvControlTree;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            ++nodes;
        times << timed([&] { tree->FullCollapse(); }, [&] { tree->FullExpand(); });
        times << timed([&] { tree->FullExpand(); }, [&] { tree->FullCollapse(); });
        // Refresh and the view option with every other top-level branch open: nodes shown and
        // hidden both.
        tree->FullCollapse();
        for (int i = 0; i < tree->topLevelItemCount(); i += 2)
            for (QTreeWidgetItemIterator it(tree->topLevelItem(i));
                 *it && (*it == tree->topLevelItem(i) || (*it)->parent()); ++it)
                (*it)->setExpanded(true);
        const auto nothing = [] {};
        times << timed(nothing, [&] {
            fMain->RefreshControlTree(1, 0);
            fMain->TimerRefreshEmployerTable.stop();
        });
        QAction* option = findIn(fMain->pmControlTreeDivision, QStringLiteral("Отображать код"));
        times << (option ? timed(nothing, [&] { option->trigger(); }) : -1);
        fMain->close();
    });
    driver->start(0);
    RunProgramBody();
    out << nodes;
    for (double t : times)
        out << ' ' << QString::number(t, 'f', 3);
    out << Qt::endl;
    QDir(settings).removeRecursively();
    return times.size() == ActionNames.size() ? 0 : 2;
}

} // namespace

int main(int argc, char* argv[])
{
    vt::bench::preferOffscreenPlatform();
    TRApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == QLatin1String("--measure"))
        return measure(args[1]);

    QList<double> scales = {0.2, 1.0};
    for (int i = 0; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--scales")) {
            const QStringList parts = args[i + 1].split(QLatin1Char(','));
            if (parts.size() == 2)
                scales = {parts[0].toDouble(), parts[1].toDouble()};
        }
    for (double scale : scales) {
        const QString path = databaseOf(scale);
        if (!QFile::exists(path)) {
            out << "generating " << path << " ..." << Qt::endl;
            const vt::GenerateCounts c = vt::generateDatabase(path, treeSizes(scale));
            out << "  " << c.rows << " rows in " << QString::number(c.seconds, 'f', 1) << " s" << Qt::endl;
        }
    }
    // The two scales take turns, three processes each, and each action keeps its best time at
    // each scale: a slow spell of the machine then falls on both sides or on neither.
    QList<QStringList> figures(2);
    for (int round = 0; round < Rounds; ++round)
        for (int s = 0; s < 2; ++s) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(app.applicationFilePath(), {QStringLiteral("--measure"), databaseOf(scales[s])});
            child.waitForFinished(-1);
            const QStringList f =
                QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
            if (child.exitCode() != 0 || f.size() != ActionNames.size() + 1) {
                out << "the run at scale " << scales[s] << " failed: " << f.join(QLatin1Char(' ')) << Qt::endl;
                return 1;
            }
            if (figures[s].isEmpty()) {
                figures[s] = f;
                continue;
            }
            for (int a = 1; a < f.size(); ++a)
                if (f[a].toDouble() < figures[s][a].toDouble())
                    figures[s][a] = f[a];
        }
    // Linear work grows by the scales' ratio give or take the noise of a best of nine and a larger
    // tree that falls out of the caches; a quarter on top leaves that room and still fails work
    // that grows with the square of the nodes (25 times for five times the nodes).
    const double limit = 1.25 * scales[1] / scales[0];
    out << "control tree nodes: " << figures[0][0] << " at scale " << scales[0] << ", " << figures[1][0] << " at scale "
        << scales[1] << Qt::endl;
    bool within = true;
    for (int a = 0; a < ActionNames.size(); ++a) {
        const double small = std::max(figures[0][a + 1].toDouble(), 1e-3), large = figures[1][a + 1].toDouble();
        const double ratio = large / small;
        out << ActionNames[a] << " (best of " << 3 * Rounds << "): " << QString::number(small, 'f', 1)
            << " ms at scale " << scales[0] << ", " << QString::number(large, 'f', 1) << " ms at scale " << scales[1]
            << "; ratio " << QString::number(ratio, 'f', 2) << " (limit " << QString::number(limit, 'f', 2) << ")"
            << Qt::endl;
        within = within && ratio <= limit;
    }
    return within ? 0 : 1;
}
