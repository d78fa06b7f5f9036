// Start-up benchmark: the time from the program's start to the main window's tables shown, and
// the refilter of the employee table after a change of the tree selection, each beside the bare
// queries those steps run.
//
//   bench_startup [DATABASE]   (without one, a large generated database in the temp folder is made or reused)
//
// Settings go to a settings folder of their own in the temp folder, never the user's.

#include "bench/common/BenchCommon.h"
#include "testsupport/Generator.h"
#include "shell/login/TfUserLogin.h"
#include "shell/main/TfMain.h"
#include "shell/program/ProgramBody.h"

#include "data/constants/CodeTables.h"
#include "data/dm/DM.h"
#include "data/params/ParamStorage.h"
#include "foundation/messagedialog/RHandleException.h"
#include "platform/database/Database.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>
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

// The statements the start-up runs on the database before the tables are shown.
double bareStartup(const QString& path, const QStringList& frameSQL)
{
    QElapsedTimer t;
    t.start();
    auto db = vt::Database::openFile(path);
    db->tableNames();
    db->scalar(QStringLiteral("SELECT ParamValue FROM tParam WHERE ParamID='Version'"));
    const QStringList sql = {
        QStringLiteral("SELECT * FROM tParam"),
        QStringLiteral("SELECT * FROM tUser ORDER BY Code"),
        QStringLiteral("SELECT * FROM vDivision ORDER BY ShortName"),
        QStringLiteral("SELECT tDivision.DivisionID, tDivision.UpDivisionID, Count(*) AS EmployerCount FROM tDivision "
                       "INNER JOIN tEmployer ON tDivision.DivisionID = tEmployer.DivisionID "
                       "GROUP BY tDivision.DivisionID, tDivision.UpDivisionID"),
        QStringLiteral("SELECT * FROM vDep ORDER BY ShortName"),
        QStringLiteral("SELECT tDep.DepID, Count(*) AS EmployerCount FROM tEmployer INNER JOIN tDep ON "
                       "tEmployer.DepID = tDep.DepID GROUP BY tDep.DepID"),
    };
    for (const QString& s : sql + frameSQL)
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

    const QString path =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::temp().filePath(QStringLiteral("vortelin-bench-startup.db"));
    if (!QFile::exists(path)) {
        out << "generating " << path << " ..." << Qt::endl;
        const vt::GenerateCounts c = vt::generateDatabase(path, vt::GenerateSizes::large());
        out << "  " << c.rows << " rows in " << QString::number(c.seconds, 'f', 1) << " s" << Qt::endl;
    }
    TParam p;
    LoadParam(p);
    p.MSAccess.DatabasePath = path;
    SaveParam(p);

    double startMs = 0;
    QStringList frameSQL;
    QVector<double> refilter, bare;
    int employees = 0, nodes = 0;
    QElapsedTimer clock;
    bool answered = false;
    auto* driver = new QTimer;
    QObject::connect(driver, &QTimer::timeout, driver, [&] {
        TfUserLogin* form = UserLoginForm();
        if (!answered && form && form->isVisible()) {
            answered = true;
            auto* box = form->findChild<QComboBox*>("edtUserCode");
            box->setCurrentIndex(box->findText(QStringLiteral("Администратор")));
            form->findChild<QPushButton*>("btnExecute")->click();
            return;
        }
        if (!fMain || fMain->UserStatusText().isEmpty() || fMain->frEmployer->LoadCount() == 0
            || fMain->frAccount->LoadCount() == 0)
            return;
        driver->stop();
        startMs = clock.nsecsElapsed() / 1e6;
        frameSQL = {fMain->frEmployer->LastSQL(), fMain->frAccount->LastSQL()};

        // Refilter: a change of selection, then the timer's requery (its 200 ms wait left out).
        // Each node once: a second visit would find the SQL unchanged and load nothing.
        QList<QTreeWidgetItem*> divisions;
        for (QTreeWidgetItemIterator it(fMain->trvControlTree); *it; ++it)
            if (TControlTreeView::NodeKind(*it) == nkDivision)
                divisions << *it;
        nodes = int(divisions.size());
        vt::Database& db = *DM->Connection();
        QList<QStringList> refilterSQL;
        for (int i = 0; i < std::min<int>(40, int(divisions.size())); ++i) {
            fMain->trvControlTree->SelectNode(divisions[i * divisions.size() / 40]);
            fMain->TimerRefreshEmployerTable.stop();
            QElapsedTimer t;
            t.start();
            fMain->RequeryEmployerTable();
            refilter << t.nsecsElapsed() / 1e6;
            refilterSQL << QStringList{fMain->frEmployer->LastSQL(), fMain->frAccount->LastSQL()};
        }
        // The bare queries in a pass of their own, in the same order: each, like each refilter,
        // follows the reads of another division, not the same rows read a moment before.
        for (const QStringList& sql : refilterSQL)
            // the employee rows, then the accounts of the new current employee (the child table follows at once)
            bare << bareQuery(db, sql[0], &employees) + bareQuery(db, sql[1]);
        fMain->close();
    });
    driver->start(0);
    clock.start();
    RunProgramBody();

    const double bareStart = bareStartup(path, frameSQL);
    out << "database: " << path << " (" << nodes << " division nodes)" << Qt::endl;
    out << "start to tables shown: " << QString::number(startMs, 'f', 1) << " ms; bare queries "
        << QString::number(bareStart, 'f', 1) << " ms; ratio " << QString::number(startMs / bareStart, 'f', 2)
        << " (the rest is window building and painting)" << Qt::endl;
    const double r = median(refilter), b = median(bare);
    out << "refilter after a tree selection (median of " << refilter.size() << ", last " << employees
        << " rows): " << QString::number(r, 'f', 2) << " ms; bare query " << QString::number(b, 'f', 2) << " ms; ratio "
        << QString::number(r / b, 'f', 2) << " (limit 2.00)" << Qt::endl;
    QDir(settings).removeRecursively();
    return 0;
}
