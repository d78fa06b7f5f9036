// Freeze benchmark: the whole program on a database of 800,000 accounts, logged in, and the steps
// that froze its window: the expired-passwords tool opened from its command, the "all accounts"
// filter switched on in the generation and export wizards, and Ctrl+A on the division tree and
// then on the employee table. A timer ticking every 10 ms in the event loop notes the longest gap
// from the request on, the time to the list's first rows and to its last; beside each, the bare
// statements the step runs, read to their last row (the list steps and Ctrl+A on the tree in
// turns with them, three rounds, the best times counting and the longest stall of any round). Exit code 1 when a gap is over a second or a
// read step's last row is over twice its bare statements.
//
//   bench_freezes [DATABASE]   (without one, a generated database in the temp folder is made or
//                               reused; the program works on a copy of it)

#include "bench/common/BenchCommon.h"
#include "testsupport/ProgramRun.h"
#include "vortelin/main/TfMain.h"
#include "vortelin/program/ProgramBody.h"

#include "data/constants/CodeTables.h"
#include "data/dm/DM.h"
#include "data/params/ParamStorage.h"
#include "foundation/frame/RFrameEditTable.h"
#include "foundation/grid/RDBDrawGrid.h"
#include "foundation/messagedialog/RHandleException.h"
#include "passwords/expiredtool/TfToolExpiredPass.h"
#include "platform/database/Database.h"
#include "shell/controltree/TControlTreeView.h"
#include "shell/directory/Commands.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

QTextStream out(stdout);
bool overLimit = false;

struct Watched {
    double firstRows = -1; // ms from the request to the list's first rows
    double done = -1; // ms to the step's end (the last row in)
    double stall = 0; // the longest gap between two ticks, ms
};

// Makes the request and lets the event loop run (a modal window's own loop too) until done says
// so; then finish (which closes a modal window). A tick notes the gap since the one before.
Watched watch(const std::function<void()>& request, const std::function<bool()>& firstRows,
    const std::function<bool()>& done, const std::function<void()>& finish = {})
{
    Watched w;
    QElapsedTimer clock, gap;
    bool over = false;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        w.stall = std::max(w.stall, gap.nsecsElapsed() / 1e6);
        gap.restart();
        if (over)
            return;
        if (w.firstRows < 0 && firstRows())
            w.firstRows = clock.nsecsElapsed() / 1e6;
        if (w.firstRows >= 0 && done()) {
            w.done = clock.nsecsElapsed() / 1e6;
            over = true;
            if (finish)
                finish();
        }
    });
    clock.start();
    gap.start();
    ticker.start();
    request();
    const QDeadlineTimer deadline(600000);
    while (!over && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    ticker.stop();
    return w;
}

double bareMs(const QSqlDatabase& db, const QStringList& statements)
{
    QElapsedTimer t;
    t.start();
    for (const QString& sql : statements)
        vt::bench::bareRead(db, sql);
    return t.nsecsElapsed() / 1e6;
}

// A read step and its bare statements in turns, three rounds: a busy spell of the machine weighs
// on both. The best times count, and the longest stall of any round.
struct TurnResult {
    Watched watched;
    double bare = -1;
};
TurnResult inTurns(const std::function<TurnResult()>& round)
{
    TurnResult best;
    for (int i = 0; i < 3; ++i) {
        const TurnResult r = round();
        if (i == 0) {
            best = r;
            continue;
        }
        best.watched.firstRows = std::min(best.watched.firstRows, r.watched.firstRows);
        best.watched.done = std::min(best.watched.done, r.watched.done);
        best.watched.stall = std::max(best.watched.stall, r.watched.stall);
        best.bare = std::min(best.bare, r.bare);
    }
    return best;
}

bool loaded(const TRFrameEditTable* frame)
{
    return frame && frame->isVisible() && !frame->grdData->RowsPending() && frame->grdData->RecordCount() > 0;
}

bool hasRows(const TRFrameEditTable* frame) { return frame && frame->isVisible() && frame->grdData->RecordCount() > 0; }

void closeModal()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
}

// One line a step; bare < 0 for a step that is not a read.
void report(const QString& step, const Watched& w, double bare, const QString& note = {})
{
    QString line = QStringLiteral("%1: first rows %2 ms, done %3 ms, longest stall %4 ms (limit 1000)")
                       .arg(step)
                       .arg(w.firstRows, 0, 'f', 0)
                       .arg(w.done, 0, 'f', 0)
                       .arg(w.stall, 0, 'f', 0);
    bool within = w.done >= 0 && w.stall <= 1000;
    if (bare > 0) {
        line += QStringLiteral("; bare statements %1 ms, ratio %2 (limit 2)")
                    .arg(bare, 0, 'f', 0)
                    .arg(w.done / bare, 0, 'f', 2);
        within = within && w.done / bare <= 2;
    }
    if (!note.isEmpty())
        line += QStringLiteral("; ") + note;
    out << line << (within ? "" : "   OVER") << Qt::endl;
    overLimit = overLimit || !within;
}

template <class T> T* findShown(const char* name)
{
    if (QWidget* modal = QApplication::activeModalWidget())
        if (T* found = modal->findChild<T*>(QLatin1String(name)))
            return found->isVisible() ? found : nullptr;
    return nullptr;
}

// The wizard opened from its command, then its "all accounts" filter switched on.
void allAccounts(const QString& command, const QSqlDatabase& db)
{
    const TurnResult r = inTurns([&] {
        Watched filter;
        QString sql;
        watch([&] { RunCommand(command); },
            [] {
                // The export wizard lists its accounts on its second page.
                if (!findShown<TRFrameEditTable>("frData"))
                    if (QPushButton* next = findShown<QPushButton>("btnNext"))
                        next->click();
                return findShown<TRFrameEditTable>("frData") != nullptr;
            },
            [] { return !findShown<TRFrameEditTable>("frData")->grdData->RowsPending(); },
            [&] {
                TRFrameEditTable* frame = findShown<TRFrameEditTable>("frData");
                QCheckBox* all = findShown<QCheckBox>("chbxFAll");
                // The wizard keeps the box as it was left: each round switches it on anew, from
                // the empty list of a first opening.
                if (all->isChecked()) {
                    all->setChecked(false);
                    const QDeadlineTimer unchecked(20000);
                    while ((frame->grdData->RecordCount() > 0 || frame->grdData->RowsPending())
                        && !unchecked.hasExpired())
                        QApplication::processEvents(QEventLoop::AllEvents, 20);
                }
                filter = watch(
                    [&] { all->setChecked(true); }, [&] { return hasRows(frame); }, [&] { return loaded(frame); });
                sql = frame->LastSQL();
                closeModal();
            });
        return TurnResult{filter, bareMs(db, {sql})};
    });
    report(command + QStringLiteral(", \"all accounts\""), r.watched, r.bare);
}

void measure()
{
    const QSqlDatabase db = DM->Connection()->sqlDatabase();
    // ---- the expired-passwords tool
    const TurnResult expired = inTurns([&] {
        TfToolExpiredPass* tool = nullptr;
        QString sql;
        const Watched w = watch([] { RunCommand(QStringLiteral("ToolExpiredPass")); },
            [&] {
                tool = qobject_cast<TfToolExpiredPass*>(QApplication::activeModalWidget());
                return tool && tool->isVisible();
            },
            [&] { return !tool->frAccount->grdData->RowsPending(); },
            [&] {
                sql = tool->frAccount->LastSQL();
                closeModal();
            });
        return TurnResult{w, bareMs(db, {sql, QStringLiteral("SELECT Count(*) FROM tAccount")})};
    });
    report(QStringLiteral("expired-passwords tool opened"), expired.watched, expired.bare);
    // ---- the wizards' "all accounts"
    allAccounts(QStringLiteral("PassGeneratorMaster"), db);
    allAccounts(QStringLiteral("PassExportMaster"), db);
    // ---- Ctrl+A on the tree, then on the employee table
    {
        TControlTreeView* tree = fMain->trvControlTree;
        TRFrameEditTable* employees = fMain->frEmployer;
        TRFrameEditTable* accounts = fMain->frAccount;
        // Every branch open, as Ctrl+A selects the nodes shown.
        tree->FullExpand();
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
        const TurnResult treeAll = inTurns([&] {
            // Each round from the first node alone selected, its employees listed.
            QTreeWidgetItem* top = tree->topLevelItem(0);
            if (tree->selectedItems() != QList<QTreeWidgetItem*>{top}) {
                const int before = employees->LoadCount();
                watch([&] { tree->setCurrentItem(top); }, [&] { return employees->LoadCount() > before; },
                    [&] { return !employees->grdData->RowsPending(); });
            }
            tree->setFocus();
            const int loads = employees->LoadCount();
            const Watched w = watch([&] { QTest::keyClick(tree, Qt::Key_A, Qt::ControlModifier); },
                [&] { return employees->LoadCount() > loads && hasRows(employees); },
                [&] { return loaded(employees); });
            return TurnResult{w, bareMs(db, {employees->LastSQL()})};
        });
        report(QStringLiteral("Ctrl+A on the division tree, %1 nodes, %2 employees")
                   .arg(tree->selectedItems().size())
                   .arg(employees->grdData->RecordCount()),
            treeAll.watched, treeAll.bare,
            QStringLiteral("the statement's own first row %1 ms")
                .arg(vt::bench::bareFirstRow(db, employees->LastSQL()), 0, 'f', 0));
        employees->grdData->setFocus();
        const int accountLoads = accounts->LoadCount();
        const Watched s = watch([&] { QTest::keyClick(employees->grdData, Qt::Key_A, Qt::ControlModifier); },
            [&] { return accounts->LoadCount() > accountLoads; },
            [&] { return !accounts->grdData->RowsPending() && !accounts->TimerRefreshChildTables->isActive(); });
        report(QStringLiteral("Ctrl+A on the employee table, %1 selected").arg(employees->grdData->SelectedCount()), s,
            -1);
        // The same before the list is all in: selecting every row reads the rest first, in one
        // go under the busy cursor, as every selected row must be there; the window paints
        // meanwhile.
        employees->RefreshTable(0, 0);
        const bool pending = employees->grdData->RowsPending();
        employees->grdData->setFocus();
        const Watched early =
            watch([&] { QTest::keyClick(employees->grdData, Qt::Key_A, Qt::ControlModifier); }, [&] { return true; },
                [&] {
                    return !employees->grdData->RowsPending() && !accounts->grdData->RowsPending()
                        && !accounts->TimerRefreshChildTables->isActive();
                });
        report(QStringLiteral("Ctrl+A on the employee table while its rows still come (%1), %2 selected")
                   .arg(pending ? "pending" : "none pending")
                   .arg(employees->grdData->SelectedCount()),
            early, bareMs(db, {employees->LastSQL()}), QStringLiteral("reads the rest first, under the busy cursor"));
    }
}

} // namespace

int main(int argc, char* argv[])
{
    vt::bench::preferOffscreenPlatform();
    TRApplication app(argc, argv);
    const QString source = vt::bench::benchDatabase(
        argc, argv, QStringLiteral("vortelin-bench-longlist.db"), vt::GenerateSizes::scaled(2));
    const QString work = QDir::temp().filePath(QStringLiteral("vortelin-bench-freezes"));
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    const QString path = work + QStringLiteral("/vortelin.db");
    if (!QFile::copy(source, path)) {
        out << "could not copy " << source << Qt::endl;
        return 1;
    }
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    vt::bench::warmFileCache(path);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(work + QStringLiteral("/config")));
    TParam p;
    LoadParam(p);
    p.MSAccess.DatabasePath = path;
    p.ControlTree.DataType = quint8(cdtDivisions);
    SaveParam(p);

    // Logged in as the program starts; the employee table's first load done before the steps.
    vttest::runLoggedIn([&](TfMain* main) {
        while (main->frEmployer->LoadCount() == 0 || main->frEmployer->grdData->RowsPending())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        out << "database: " << source
            << ", accounts: " << DM->Connection()->scalar(QStringLiteral("SELECT Count(*) FROM tAccount")).toInt()
            << Qt::endl;
        measure();
        main->close();
    });
    QDir(work).removeRecursively();
    return overLimit ? 1 : 0;
}
