// Grid benchmark: loading rows into the data grid and painting the first screen, beside
// reading the same rows with a bare query; then scrolling, selecting and repainting at two sizes.
//
// A reload is timed with the freeing of the rows it replaces (no event-loop step of it over
// 50 ms), and the first load of a fresh process is reported beside the bare query read by a fresh
// process of its own (the best of each over seven pairs, run one after the other).
// The heap the rows take is reported beside the bytes of their texts, and a reload's peak beside it.
// Exit code 1 when a figure is over its limit.
//
//   bench_grid [DATABASE]    (without one, a generated database in the temp folder is made or reused)

#include "bench/common/BenchCommon.h"
#include "foundation/grid/RDBDrawGrid.h"
#include "foundation/griddata/SqlGridDataSet.h"
#include "foundation/views/TableView.h"
#include "platform/database/Database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTextStream>

#include <algorithm>
#include <functional>

#include <malloc.h>

namespace {

QTextStream out(stdout);

// The account list with eight columns shown.
std::unique_ptr<TTableView> AccountView()
{
    auto v = std::make_unique<TTableView>(
        QStringLiteral("vAccount"), QStringLiteral("Учетные записи"), QStringLiteral("AccountID"));
    v->AddField(QStringLiteral("AccountStateName"), QStringLiteral("Состояние"), tvftList, 80, taCenter, 1);
    v->AddField(QStringLiteral("EmployerTabNum"), QStringLiteral("Табельный номер"), tvftString, 80, taCenter, 1);
    v->AddField(QStringLiteral("EmployerFIO"), QStringLiteral("Ф.И.О."), tvftString, 140, taCenter, 1);
    v->AddField(QStringLiteral("ResourceName"), QStringLiteral("Ресурс"), tvftList, 160, taCenter, 1);
    v->AddField(QStringLiteral("UserCode"), QStringLiteral("Код пользователя"), tvftString, 120, taCenter, 1);
    v->AddField(QStringLiteral("BeginDate"), QStringLiteral("Дата начала периода"), tvftDate, 80, taCenter, 1);
    v->AddField(QStringLiteral("EndDate"), QStringLiteral("Дата окончания периода"), tvftDate, 80, taCenter, 1);
    v->AddField(QStringLiteral("ChangeNumber"), QStringLiteral("Номер итерации"), tvftInteger, 100, taCenter, 1);
    return v;
}

void Paint(TRDBDrawGrid& grid)
{
    QImage img(grid.viewport()->size(), QImage::Format_RGB32);
    grid.viewport()->render(&img);
}

struct Interaction {
    double scroll = 0, select = 0, keys = 0, repaint = 0;
};

// Average milliseconds per operation on a loaded grid. Each kind starts with no row measured,
// so that both sizes pay the same for rows shown the first time.
Interaction Interact(TRDBDrawGrid& grid)
{
    const int ops = 300;
    QRandomGenerator rnd(7);
    Interaction r;
    QElapsedTimer t;
    grid.RefreshLayout();
    t.start();
    for (int i = 0; i < ops; ++i) {
        grid.verticalScrollBar()->setValue(int(rnd.bounded(grid.verticalScrollBar()->maximum() + 1)));
        Paint(grid);
    }
    r.scroll = t.nsecsElapsed() / 1e6 / ops;
    grid.RefreshLayout();
    t.restart();
    for (int i = 0; i < ops; ++i) {
        grid.MoveTo(int(rnd.bounded(grid.RecordCount())), i % 3 == 0 ? Qt::ControlModifier : Qt::NoModifier);
        grid.UpdateStatus();
        Paint(grid);
    }
    r.select = t.nsecsElapsed() / 1e6 / ops;
    grid.RefreshLayout();
    t.restart();
    const int keys[] = {Qt::Key_PageDown, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_Up, Qt::Key_End, Qt::Key_Home};
    // Shift only with the one-row keys: Shift+End selects every row, which is work by nature.
    for (int i = 0; i < ops; ++i) {
        grid.KeyDown(keys[i % 6], (i % 6 == 1 || i % 6 == 3) && i % 4 == 1 ? Qt::ShiftModifier : Qt::NoModifier);
        Paint(grid);
    }
    r.keys = t.nsecsElapsed() / 1e6 / ops;
    t.restart();
    for (int i = 0; i < ops; ++i)
        Paint(grid);
    r.repaint = t.nsecsElapsed() / 1e6 / ops;
    return r;
}

// Two colour schemes of five rules each, both in use: the view merges them into ten.
void CheckTenRules(TTableView& view)
{
    struct Rule {
        const char* field;
        TTableViewFieldType type;
        TTableViewCompareType op;
        QVariant value;
        bool row;
    };
    const Rule rules[] = {
        {"ChangeNumber", tvftInteger, tvctGreater, 1, false},
        {"EmployerFIO", tvftString, tvctBeginStr, QStringLiteral("А"), false},
        {"ResourceName", tvftList, tvctSubStr, QStringLiteral("систем"), false},
        {"EndDate", tvftDate, tvctLess, 40600, false},
        {"AccountStateName", tvftList, tvctNotEqual, QStringLiteral("Активна"), false},
        {"UserCode", tvftString, tvctSubStr, QStringLiteral("ov"), false},
        {"BeginDate", tvftDate, tvctGreaterOrEqual, 40550, false},
        {"EmployerTabNum", tvftString, tvctBeginStr, QStringLiteral("0001"), false},
        {"ChangeNumber", tvftInteger, tvctEqual, 3, true},
        {"EmployerFIO", tvftString, tvctEqual, QStringLiteral("Иванова А.П."), true},
    };
    for (int s = 0; s < 2; ++s) {
        TTableViewColorScheme scheme(&view);
        scheme.Caption = QStringLiteral("Схема %1").arg(s + 1);
        scheme.Checked = true;
        for (int i = s * 5; i < s * 5 + 5; ++i) {
            TTableViewColorSchemeField r;
            r.FieldName = QString::fromUtf8(rules[i].field);
            r.FieldType = rules[i].type;
            r.CompareType = rules[i].op;
            r.Value = rules[i].value;
            r.UseCondition = true;
            r.ApplyToRow = rules[i].row;
            r.TextColor = 0x0000C0 + i;
            r.FirstRowColor = 0xE0F0E0;
            r.SecondRowColor = 0xD0E0D0;
            scheme.AddField(r);
        }
        view.AddColorScheme(&scheme);
    }
    view.ReapplyColorSchemes();
}

// Milliseconds per screen when scrolling to random places, each screen painted once.
double PaintPerScreen(TRDBDrawGrid& grid)
{
    const int ops = 300;
    QRandomGenerator rnd(11);
    grid.RefreshLayout();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < ops; ++i) {
        grid.verticalScrollBar()->setValue(int(rnd.bounded(grid.verticalScrollBar()->maximum() + 1)));
        Paint(grid);
    }
    return t.nsecsElapsed() / 1e6 / ops;
}

// Painting with a merged scheme of ten rules beside painting without rules, at two sizes;
// false when a screen costs more than 1.5 times the plain one or grows with the rows.
bool ColorSchemeBenchmark(TRDBDrawGrid& grid, TSqlGridDataSet& ds, TTableView& view, const QString& sqlBig,
    const QString& sqlSmall, int big, int small)
{
    CheckTenRules(view);
    const TGridColorSets sets = view.GetGridColorSets();
    const TGridColorSets none;
    // Plain and coloured rounds alternate, so that a busy machine weighs on both alike; every
    // round starts with no row coloured.
    struct Figures {
        double plain = 1e100, rules = 1e100, apply = 1e100;
    };
    auto measure = [&]() {
        Figures f;
        for (int round = 0; round < 5; ++round) {
            grid.SetColorSets(none);
            grid.RefreshColors();
            f.plain = std::min(f.plain, PaintPerScreen(grid));
            QElapsedTimer t;
            t.start();
            grid.SetColorSets(sets);
            grid.RefreshColors();
            Paint(grid);
            f.apply = std::min(f.apply, t.nsecsElapsed() / 1e6);
            grid.RefreshColors();
            f.rules = std::min(f.rules, PaintPerScreen(grid));
        }
        return f;
    };
    ds.SetSQL(sqlBig);
    grid.LoadData(0);
    const Figures large = measure();
    // What colouring every row costs: the work a load or a change of the scheme did before rows
    // were coloured as they are shown.
    QElapsedTimer every;
    grid.RefreshColors();
    every.start();
    for (int i = 0; i < grid.RecordCount(); ++i)
        grid.GetRecord(i);
    const double everyRow = every.nsecsElapsed() / 1e6;
    ds.SetSQL(sqlSmall);
    grid.LoadData(0);
    const Figures smaller = measure();
    const double plainBig = large.plain, rulesBig = large.rules, applyBig = large.apply;
    const double plainSmall = smaller.plain, rulesSmall = smaller.rules, applySmall = smaller.apply;
    grid.SetColorSets(none);
    grid.RefreshColors();
    const double ratio = rulesBig / plainBig;
    // Flat in the row count: what the rules add to a screen does not grow with the rows (the
    // plain screen's own growth is the scroll figure above).
    const double growth = ratio / (rulesSmall / plainSmall);
    out << QStringLiteral("colour scheme of %1 rules, per screen at %2 rows: %3 ms   without rules: %4 ms   ratio %5 "
                          "(limit 1.5)")
               .arg(sets.size())
               .arg(big)
               .arg(rulesBig, 0, 'f', 3)
               .arg(plainBig, 0, 'f', 3)
               .arg(ratio, 0, 'f', 2)
        << Qt::endl;
    out << QStringLiteral("colour scheme per screen at %1 rows: %2 ms   without rules: %3 ms   ratio %4; "
                          "the rules' share from %1 to %5 rows: ratio %6 (limit 1.5)")
               .arg(small)
               .arg(rulesSmall, 0, 'f', 3)
               .arg(plainSmall, 0, 'f', 3)
               .arg(rulesSmall / plainSmall, 0, 'f', 2)
               .arg(big)
               .arg(growth, 0, 'f', 2)
        << Qt::endl;
    out << QStringLiteral("applying the scheme and painting the first screen: %1 ms at %2 rows, %3 ms at %4 rows")
               .arg(applySmall, 0, 'f', 3)
               .arg(small)
               .arg(applyBig, 0, 'f', 3)
               .arg(big)
        << Qt::endl;
    out << QStringLiteral("colouring all %1 rows at once (not done any more): %2 ms").arg(big).arg(everyRow, 0, 'f', 1)
        << Qt::endl;
    return ratio <= 1.5 && growth <= 1.5;
}

// Bytes of the heap in use (small blocks and mapped ones) and of the chunks the rows are kept in,
// the ones made ready ahead included.
double HeapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) + double(TGridBlockArena::ChunkBytes() + TGridBlockArena::SpareBytes());
}

// A data set that passes everything to another one and watches the heap while the rows are read:
// the highest use seen during a load.
class THeapWatch : public TGridDataSet {
public:
    explicit THeapWatch(TGridDataSet& inner) : m_inner(inner) { }
    double Peak = 0;
    void Open() override { m_inner.Open(); }
    void Close() override
    {
        Peak = std::max(Peak, HeapInUse());
        m_inner.Close();
    }
    int FieldCount() const override { return m_inner.FieldCount(); }
    QString FieldName(int index) const override { return m_inner.FieldName(index); }
    int RecordCountHint() const override { return m_inner.RecordCountHint(); }
    bool Next() override
    {
        if (++m_rows % 1024 == 0)
            Peak = std::max(Peak, HeapInUse());
        return m_inner.Next();
    }
    QVariant Value(int index) const override { return m_inner.Value(index); }
    QString DisplayText(int index) const override { return m_inner.DisplayText(index); }
    void AppendDisplayText(int index, QByteArray& out) const override { m_inner.AppendDisplayText(index, out); }
    qint64 IntegerValue(int index, bool* ok) const override { return m_inner.IntegerValue(index, ok); }

private:
    TGridDataSet& m_inner;
    qint64 m_rows = 0;
};

} // namespace

// A child process: one first load of a new grid and its first screen. The window is up, painted
// once with its fonts, before the load is timed, as it is in the program; the bare query is read
// by a fresh process of its own, so that both pay what a new process pays for its first read.
int firstLoad(const QString& path, int rows)
{
    auto db = vt::Database::openFile(path);
    auto view = AccountView();
    const QString sql = view->GetSelectSQL() + QStringLiteral(" LIMIT ") + QString::number(rows);
    TSqlGridDataSet ds(db->sqlDatabase(), sql);
    view->AttachFields(ds);
    TRDBDrawGrid grid;
    grid.resize(1000, 700);
    grid.DataSource = &ds;
    grid.IDFieldName = view->KeyField;
    grid.SetFields(view->GetGridFields());
    grid.show();
    Paint(grid);
    QElapsedTimer t;
    t.start();
    grid.LoadData(0);
    const double rowsRead = t.nsecsElapsed() / 1e6;
    Paint(grid);
    const double load = t.nsecsElapsed() / 1e6;
    out << load << ' ' << load - rowsRead << Qt::endl;
    return 0;
}

// A child process: the same rows read once bare.
int firstBare(const QString& path, int rows)
{
    auto db = vt::Database::openFile(path);
    const QString sql = AccountView()->GetSelectSQL() + QStringLiteral(" LIMIT ") + QString::number(rows);
    QElapsedTimer t;
    t.start();
    vt::bench::bareRead(db->sqlDatabase(), sql);
    out << t.nsecsElapsed() / 1e6 << Qt::endl;
    return 0;
}

// The numbers a child process printed.
QList<double> RunChild(const QString& mode, const QString& path, int rows)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {mode, path, QString::number(rows)});
    child.waitForFinished(-1);
    QList<double> figures;
    for (const QByteArray& word : child.readAllStandardOutput().simplified().split(' '))
        figures << word.toDouble();
    return figures;
}

constexpr int FreshPairs = 7;

QString ratiosText(const QList<double>& ratios)
{
    QStringList texts;
    for (double r : ratios)
        texts << QString::number(r, 'f', 2);
    return texts.join(QStringLiteral(" / "));
}

int main(int argc, char** argv)
{
    vt::bench::preferOffscreenPlatform();
    QApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--first-load")
        return firstLoad(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    if (argc == 4 && QByteArray(argv[1]) == "--first-bare")
        return firstBare(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    const QString path =
        vt::bench::benchDatabase(argc, argv, QStringLiteral("vortelin-bench-grid.db"), vt::GenerateSizes::scaled(0.5));
    auto db = vt::Database::openFile(path);
    const int total = db->scalar(QStringLiteral("SELECT Count(*) FROM tAccount")).toInt();
    const int big = std::min(total, 200000);
    out << "database: " << path << ", accounts: " << total << Qt::endl;

    auto view = AccountView();
    const QString base = view->GetSelectSQL();
    auto sqlFor = [&](int rows) { return base + QStringLiteral(" LIMIT ") + QString::number(rows); };
    out << "query: " << sqlFor(big) << Qt::endl << Qt::endl;

    TSqlGridDataSet ds(db->sqlDatabase(), sqlFor(big));
    view->AttachFields(ds);
    auto makeGrid = [&] {
        auto g = std::make_unique<TRDBDrawGrid>();
        g->resize(1000, 700);
        g->DataSource = &ds;
        g->IDFieldName = view->KeyField;
        g->SetFields(view->GetGridFields());
        g->show();
        return g;
    };

    vt::bench::bareRead(db->sqlDatabase(), sqlFor(big)); // warm the page cache
    // A window's first load: a new grid, its rows read and the first screen painted; it and the
    // bare read take turns, so that a busy spell of the machine weighs on both.
    double load = 1e100;
    double bare = 1e100;
    for (int run = 0; run < 5; ++run) {
        bare = std::min(bare, vt::bench::best(1, [&] { vt::bench::bareRead(db->sqlDatabase(), sqlFor(big)); }));
        auto g = makeGrid();
        QElapsedTimer t;
        t.start();
        g->LoadData(0);
        Paint(*g);
        load = std::min(load, t.nsecsElapsed() / 1e6);
    }
    auto gridPtr = makeGrid();
    TRDBDrawGrid& grid = *gridPtr;
    grid.LoadData(0);
    // A reload: the rows read before are freed once the first screen is up (the event loop runs
    // between two loads, as in the program).
    double reload = 1e100;
    for (int run = 0; run < 3; ++run) {
        QCoreApplication::processEvents();
        QElapsedTimer t;
        t.start();
        grid.LoadData(0);
        Paint(grid);
        reload = std::min(reload, t.nsecsElapsed() / 1e6);
    }
    QCoreApplication::processEvents();
    // A reload with the freeing of the rows it replaces, each event-loop step timed.
    double reloadFreed = 1e100, longestStep = 0;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        grid.LoadData(0);
        Paint(grid);
        while (grid.FreeingPending()) {
            QElapsedTimer step;
            step.start();
            QCoreApplication::processEvents();
            longestStep = std::max(longestStep, step.nsecsElapsed() / 1e6);
        }
        reloadFreed = std::min(reloadFreed, t.nsecsElapsed() / 1e6);
    }
    // Memory: what a grid holding the rows takes of the heap beside the bytes of the texts it
    // shows (UTF-8, as stored), and the highest use while the same rows are loaded again.
    double perRow = 0, rawPerRow = 0, reloadPeak = 0;
    {
        THeapWatch watch(ds);
        auto g = makeGrid();
        g->DataSource = &watch;
        QCoreApplication::processEvents();
        const double base = HeapInUse();
        g->LoadData(0);
        Paint(*g);
        while (g->FreeingPending())
            QCoreApplication::processEvents();
        const double steady = HeapInUse();
        double raw = 0;
        for (int i = 0; i < g->RecordCount(); ++i) {
            const TGridValues& values = g->GetRecord(i).Values;
            for (int c = 0; c < values.size(); ++c)
                raw += double(values.Utf8Text(c).size());
        }
        const int rows = std::max(1, g->RecordCount());
        perRow = (steady - base) / rows;
        rawPerRow = raw / rows;
        watch.Peak = steady;
        g->LoadData(0);
        Paint(*g);
        while (g->FreeingPending()) {
            QCoreApplication::processEvents();
            watch.Peak = std::max(watch.Peak, HeapInUse());
        }
        reloadPeak = (watch.Peak - base) / std::max(1.0, steady - base);
    }
    // Fresh processes, ours and bare in turn, the best of each: a busy spell of the machine falls on
    // both or on neither.
    QList<double> freshLoads, freshBares, freshScreens, freshRatios;
    for (int pair = 0; pair < FreshPairs; ++pair) {
        const QList<double> ours = RunChild(QStringLiteral("--first-load"), path, big);
        const QList<double> bareRun = RunChild(QStringLiteral("--first-bare"), path, big);
        freshLoads << ours.value(0);
        freshScreens << ours.value(1);
        freshBares << bareRun.value(0);
        freshRatios << ours.value(0) / std::max(bareRun.value(0), 1e-6);
    }
    const double freshLoad = *std::min_element(freshLoads.begin(), freshLoads.end()),
                 freshBare = *std::min_element(freshBares.begin(), freshBares.end()),
                 freshScreen = freshScreens.value(freshLoads.indexOf(freshLoad)),
                 freshRatio = freshLoad / std::max(freshBare, 1e-6);
    constexpr double LoadLimit = 1.5, StepLimit = 50;
    out << QStringLiteral("load %1 rows x 8 columns + first screen: %2 ms   bare query: %3 ms   ratio %4 (limit 1.5)")
               .arg(grid.RecordCount())
               .arg(load, 0, 'f', 1)
               .arg(bare, 0, 'f', 1)
               .arg(load / bare, 0, 'f', 2)
        << Qt::endl;
    out << QStringLiteral("reload of the same rows: %1 ms, ratio %2")
               .arg(reload, 0, 'f', 1)
               .arg(reload / bare, 0, 'f', 2)
        << Qt::endl;
    out << QStringLiteral("reload with the freeing of the rows before: %1 ms, ratio %2; longest event-loop step of "
                          "the freeing %3 ms (limit %4)")
               .arg(reloadFreed, 0, 'f', 1)
               .arg(reloadFreed / bare, 0, 'f', 2)
               .arg(longestStep, 0, 'f', 1)
               .arg(StepLimit, 0, 'f', 0)
        << Qt::endl;
    out << QStringLiteral("first load in a fresh process: %1 ms   bare query in a fresh process: %2 ms   ratio %3 "
                          "(limit %4; best of %5 pairs, each %6); of it the first screen %7 ms")
               .arg(freshLoad, 0, 'f', 1)
               .arg(freshBare, 0, 'f', 1)
               .arg(freshRatio, 0, 'f', 2)
               .arg(LoadLimit, 0, 'f', 1)
               .arg(FreshPairs)
               .arg(ratiosText(freshRatios))
               .arg(freshScreen, 0, 'f', 1)
        << Qt::endl;
    constexpr double MemoryLimit = 3, PeakLimit = 1.5;
    out << QStringLiteral("memory: %1 bytes per row   texts shown: %2 bytes per row   ratio %3 (limit %4); "
                          "peak of a reload %5 times the rows held (limit %6)")
               .arg(perRow, 0, 'f', 0)
               .arg(rawPerRow, 0, 'f', 0)
               .arg(perRow / std::max(rawPerRow, 1.0), 0, 'f', 2)
               .arg(MemoryLimit, 0, 'f', 0)
               .arg(reloadPeak, 0, 'f', 2)
               .arg(PeakLimit, 0, 'f', 1)
        << Qt::endl;
    const bool within = load / bare <= LoadLimit && longestStep <= StepLimit
        && freshRatio <= LoadLimit && perRow / std::max(rawPerRow, 1.0) <= MemoryLimit
        && reloadPeak <= PeakLimit;
    out << QStringLiteral("rows measured after the first screen: %1 of %2; rows painted: %3")
               .arg(grid.MeasuredRowCount())
               .arg(grid.RecordCount())
               .arg(grid.LastPaintedRows())
        << Qt::endl
        << Qt::endl;

    // The best of three rounds, so that a busy machine disturbs the figures less.
    auto bestOf = [&](TRDBDrawGrid& g) {
        Interaction best{1e100, 1e100, 1e100, 1e100};
        for (int round = 0; round < 3; ++round) {
            const Interaction r = Interact(g);
            best = {std::min(best.scroll, r.scroll), std::min(best.select, r.select), std::min(best.keys, r.keys),
                std::min(best.repaint, r.repaint)};
        }
        return best;
    };
    const Interaction large = bestOf(grid);
    const int measuredLarge = grid.MeasuredRowCount();
    ds.SetSQL(sqlFor(std::min(big, 10000)));
    grid.LoadData(0);
    const Interaction small = bestOf(grid);
    auto line = [&](const char* what, double a, double b) {
        out << QStringLiteral("%1 per operation: %2 ms at %3 rows, %4 ms at %5 rows, ratio %6")
                   .arg(QLatin1String(what), -10)
                   .arg(a, 0, 'f', 3)
                   .arg(std::min(big, 10000))
                   .arg(b, 0, 'f', 3)
                   .arg(big)
                   .arg(b / a, 0, 'f', 2)
            << Qt::endl;
    };
    line("scroll", small.scroll, large.scroll);
    line("select", small.select, large.select);
    line("keys", small.keys, large.keys);
    line("repaint", small.repaint, large.repaint);
    out << QStringLiteral("rows measured after the last round of operations on %1 rows: %2").arg(big).arg(measuredLarge)
        << Qt::endl
        << Qt::endl;
    const bool coloursFlat =
        ColorSchemeBenchmark(grid, ds, *view, sqlFor(big), sqlFor(std::min(big, 10000)), big, std::min(big, 10000));
    return within && coloursFlat ? 0 : 1;
}
