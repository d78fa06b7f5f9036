// Long-list benchmark: the list of every account opened in a table frame, as the accounts
// directory opens it, and sorted by a click on a column's header. Measures the time to its first screen, the time to its last row and the
// longest stretch in which the event loop did not run (a timer that ticks every 10 ms notes the
// gaps), beside the same SELECT read bare to its last row. Runs in turns with the baseline, five
// rounds unless told otherwise: the best last row of each side counts, the medians of the first
// screens and of the stalls.
// Exit code 1 when a figure is over its limit: the last row within 1.5 times the bare read,
// the first screen within 0.5 s beyond the query's own first row, no stretch over a second
// from the request on (a sorted list's query sorts every row before its first: the window
// paints meanwhile).
//
//   bench_longlist [DATABASE] [--rounds N]   (without one, a generated database of 800,000
//                                             accounts in the temp folder is made or reused)

#include "bench/common/BenchCommon.h"
#include "bench/common/BenchOptions.h"
#include "data/views/GridViews.h"
#include "foundation/core/RTypes.h"
#include "foundation/frame/RFrameEditTable.h"
#include "platform/database/Database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

QTextStream out(stdout);

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Opening {
    double firstScreen = 0; // ms from the request to the first rows painted
    double lastRow = 0; // ms to the last row in the grid
    double longestStall = 0; // ms, from the request on
    int rows = 0;
};

// Makes the request (the list opened, a header clicked) and lets the event loop run until the
// last row is in.
Opening open(TRFrameEditTable& frame, const std::function<void()>& request, QWidget& window)
{
    Opening o;
    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        o.longestStall = std::max(o.longestStall, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    clock.start();
    sinceTick.start();
    ticker.start();
    request();
    window.repaint();
    o.firstScreen = clock.nsecsElapsed() / 1e6;
    while (frame.grdData->RowsPending())
        QApplication::processEvents(QEventLoop::AllEvents);
    o.lastRow = clock.nsecsElapsed() / 1e6;
    ticker.stop();
    o.longestStall = std::max(o.longestStall, sinceTick.nsecsElapsed() / 1e6);
    o.rows = frame.grdData->RecordCount();
    return o;
}

} // namespace

int main(int argc, char** argv)
{
    vt::bench::preferOffscreenPlatform();
    QApplication app(argc, argv);
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    const int rounds = std::max(1, vt::bench::countOption(app.arguments(), QStringLiteral("--rounds"), 5));
    // The database, when given, comes before the options.
    const bool databaseGiven = argc > 1 && !QByteArray(argv[1]).startsWith("--");
    const QString path = vt::bench::benchDatabase(databaseGiven ? argc : 1, argv,
        QStringLiteral("vortelin-bench-longlist.db"), vt::GenerateSizes::scaled(2));
    vt::bench::warmFileCache(path);
    auto db = vt::Database::openFile(path);
    out << "database: " << path
        << ", accounts: " << db->scalar(QStringLiteral("SELECT Count(*) FROM tAccount")).toInt() << Qt::endl;

    TablesKey = QStringLiteral("\\Software\\Vortelin\\Tables");
    TTableViewList views;
    InitGridViews(views, {}, TablesKey);
    TTableView* accounts = views.FindView(QStringLiteral("AccountEdit"));

    TFrameDataSource source;
    source.Connection = db.get();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* frame = new TRFrameEditTable(&window);
    layout->addWidget(frame);
    window.resize(1200, 800);
    window.show();
    for (int i = 0; i < 10 && !window.windowHandle()->isExposed(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    frame->DataSource = &source;

    struct Case {
        QString name;
        std::function<void()> request;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("opened"),
            [&] {
                frame->SetTableView(nullptr);
                frame->SetTableView(accounts);
            }},
        // A click on the header sorts by the column: the query sorts every row before its first.
        {QStringLiteral("sorted by a header"), [&] {
             for (const TGridField& f : frame->grdData->Fields())
                 if (f.FieldName.compare(QStringLiteral("UserCode"), Qt::CaseInsensitive) == 0)
                     frame->grdData->OnChangeSort(f);
         }},
    };
    bool within = true;
    for (const Case& c : cases) {
        std::vector<double> firstScreens, beyondQuery, lastRows, stalls, bares, bareFirsts, ratios;
        int rows = 0;
        for (int round = 0; round < rounds; ++round) {
            if (c.name != cases.front().name) // back to the list as opened
                open(*frame, cases.front().request, window);
            const Opening o = open(*frame, c.request, window);
            rows = o.rows;
            const QString sql = frame->LastSQL();
            QElapsedTimer t;
            t.start();
            const int bareRows = vt::bench::bareRead(db->sqlDatabase(), sql);
            const double bare = t.nsecsElapsed() / 1e6;
            if (bareRows != rows) {
                out << "the frame shows " << rows << " rows, the bare read " << bareRows << Qt::endl;
                return 1;
            }
            firstScreens.push_back(o.firstScreen);
            lastRows.push_back(o.lastRow);
            stalls.push_back(o.longestStall);
            bares.push_back(bare);
            ratios.push_back(o.lastRow / bare);
            bareFirsts.push_back(vt::bench::bareFirstRow(db->sqlDatabase(), sql));
            beyondQuery.push_back(o.firstScreen - bareFirsts.back());
            out << QStringLiteral("%1, round %2: first screen %3 ms, last row %4 ms, longest stall from the request "
                                  "%5 ms; bare read %6 ms (its first row %7 ms); ratio %8")
                       .arg(c.name)
                       .arg(round + 1)
                       .arg(o.firstScreen, 0, 'f', 0)
                       .arg(o.lastRow, 0, 'f', 0)
                       .arg(o.longestStall, 0, 'f', 0)
                       .arg(bare, 0, 'f', 0)
                       .arg(bareFirsts.back(), 0, 'f', 0)
                       .arg(o.lastRow / bare, 0, 'f', 2)
                << Qt::endl;
        }
        // The best last row of each side, as the rounds took turns: a busy spell of the machine
        // weighs on both alike. The first screen and the stalls are what a user meets: their
        // medians, the first screen's beyond the query's first row of the same round, as a busy
        // spell that slows one round's sort slows both of its figures.
        const double bestLastRow = *std::min_element(lastRows.begin(), lastRows.end());
        const double bestBare = *std::min_element(bares.begin(), bares.end());
        const double ratio = bestLastRow / std::max(bestBare, 1e-9);
        const double firstBeyondQuery = median(beyondQuery);
        const double stall = median(stalls);
        out << QStringLiteral("%1, %2 rows: best last row %3 ms beside the bare read's best %4 ms, ratio %5 (limit 1.5); "
                              "first screen %6 ms, %7 ms after the query's own first row (limit 500); longest "
                              "stall %8 ms (limit 1000)")
                   .arg(c.name)
                   .arg(rows)
                   .arg(bestLastRow, 0, 'f', 0)
                   .arg(bestBare, 0, 'f', 0)
                   .arg(ratio, 0, 'f', 2)
                   .arg(median(firstScreens), 0, 'f', 0)
                   .arg(firstBeyondQuery, 0, 'f', 0)
                   .arg(stall, 0, 'f', 0)
            << Qt::endl;
        within = within && ratio <= 1.5 && firstBeyondQuery <= 500 && stall <= 1000;
    }
    return within ? 0 : 1;
}
