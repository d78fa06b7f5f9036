// Table frame benchmark on a generated large database: the employee list with its account list
// as a child frame. Measures a quick filter on the employees (the filtered load and the child
// refresh that follows it) beside the same SELECTs read with a bare query; a move of the current
// employee that refreshes the accounts and repaints the grid, beside the same move and repaint in
// Qt's own table view over the same rows and the accounts' SELECT read bare; and scrolling the employee
// grid with every row selected (Ctrl+A) beside the same scrolling without a selection. The frames'
// first load is timed beside its two SELECTs read bare.
// Exit code 1 when a figure is over its limit.
//
//   bench_frame [DATABASE]    (without one, a generated database in the temp folder is made or reused)

#include "bench/common/BenchCommon.h"
#include "data/views/GridViews.h"
#include "foundation/core/RTypes.h"
#include "foundation/frame/RFrameEditTable.h"
#include "platform/database/Database.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QSqlQuery>
#include <QTableView>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QWindow>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <functional>

namespace {

QTextStream out(stdout);

bool within = true;

constexpr int FirstLoadRounds = 5;

void Report(const QString& what, double frame, double bare, double limit = 2.0,
    const QString& baseName = QStringLiteral("bare queries"))
{
    out << QStringLiteral("%1: frame %2 ms   %3 %4 ms   ratio %5 (limit %6)")
               .arg(what, -34)
               .arg(frame, 0, 'f', 2)
               .arg(baseName)
               .arg(bare, 0, 'f', 2)
               .arg(frame / bare, 0, 'f', 2)
               .arg(limit, 0, 'f', 1)
        << Qt::endl;
    within = within && frame / bare <= limit;
}

// The bare grid a move is set beside: Qt's own table view over the same rows as plain texts,
// as large as the frame's grid and showing as many rows and columns.
class TBareRows : public QAbstractTableModel {
public:
    TBareRows(const QSqlDatabase& db, const QString& sql, int columns) : m_columns(columns)
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec(sql);
        while (q.next()) {
            QStringList row;
            for (int c = 0; c < columns; ++c)
                row << q.value(c).toString();
            m_rows << row;
        }
    }
    int rowCount(const QModelIndex& = {}) const override { return int(m_rows.size()); }
    int columnCount(const QModelIndex& = {}) const override { return m_columns; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(m_rows[index.row()][index.column()]) : QVariant();
    }

private:
    QVector<QStringList> m_rows;
    int m_columns;
};

} // namespace

int main(int argc, char** argv)
{
    vt::bench::preferOffscreenPlatform();
    QApplication app(argc, argv);
    // The views read their stored settings; a private settings folder keeps the user's untouched.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    const QString path =
        vt::bench::benchDatabase(argc, argv, QStringLiteral("vortelin-bench-frame.db"), vt::GenerateSizes::large());
    auto db = vt::Database::openFile(path);
    out << "database: " << path
        << ", employees: " << db->scalar(QStringLiteral("SELECT Count(*) FROM tEmployer")).toInt()
        << ", accounts: " << db->scalar(QStringLiteral("SELECT Count(*) FROM tAccount")).toInt() << Qt::endl;

    TablesKey = QStringLiteral("\\Software\\Vortelin\\Tables");
    // Loads are timed to their last row, as the bare reads are: a list is read whole at once.
    TRFrameEditTable::FirstScreenMs = -1;
    TTableViewList views;
    InitGridViews(views, {}, TablesKey);
    TTableView* employees = views.FindView(QStringLiteral("EmployerEdit"));
    TTableView* accounts = views.FindView(QStringLiteral("AccountEdit"));

    TFrameDataSource source;
    source.Connection = db.get();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* master = new TRFrameEditTable(&window);
    auto* child = new TRFrameEditTable(&window);
    layout->addWidget(master);
    layout->addWidget(child);
    window.resize(1200, 900);
    window.show();
    // Painted for real: the window is shown before anything is timed.
    for (int i = 0; i < 10 && !window.windowHandle()->isExposed(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    master->DataSource = &source;
    child->DataSource = &source;
    master->AddChildTable(child);

    const QSqlDatabase sql = db->sqlDatabase();
    {
        // The first load of a pair of new frames with views of their own, each time followed by
        // the same two SELECTs read bare on the same connection, where the frames' read found the
        // pages; the best of each over the rounds, so that a busy spell of the machine falls on
        // both or on neither. The last pair is the one measured on below.
        double firstLoad = 1e100, bareLoad = 1e100;
        for (int round = 0; round < FirstLoadRounds; ++round) {
            const bool last = round == FirstLoadRounds - 1;
            TTableViewList roundViews;
            // The master goes first, as the window deletes its frames.
            std::unique_ptr<TRFrameEditTable> roundChild, roundMaster;
            TRFrameEditTable* m = master;
            TRFrameEditTable* c = child;
            if (!last) {
                InitGridViews(roundViews, {}, TablesKey);
                roundMaster = std::make_unique<TRFrameEditTable>(&window);
                roundChild = std::make_unique<TRFrameEditTable>(&window);
                layout->addWidget(roundMaster.get());
                layout->addWidget(roundChild.get());
                m = roundMaster.get();
                c = roundChild.get();
                m->DataSource = &source;
                c->DataSource = &source;
                m->AddChildTable(c);
            }
            QElapsedTimer t;
            t.start();
            m->SetTableView(last ? employees : roundViews.FindView(QStringLiteral("EmployerEdit")));
            c->SetTableView(last ? accounts : roundViews.FindView(QStringLiteral("AccountEdit")));
            firstLoad = std::min(firstLoad, t.nsecsElapsed() / 1e6);
            const QString masterSQL = m->LastSQL(), childSQL = c->LastSQL();
            t.restart();
            vt::bench::bareRead(sql, masterSQL);
            vt::bench::bareRead(sql, childSQL);
            bareLoad = std::min(bareLoad, t.nsecsElapsed() / 1e6);
        }
        Report(
            QStringLiteral("first load (%1 employees)").arg(master->grdData->RecordCount()), firstLoad, bareLoad, 1.5);
    }

    // Quick filter by name: the filtered employees and the accounts of the new current one.
    employees->SetSearchIndex(2);
    master->SetupQFilterInputs();
    const QStringList prefixes = {QStringLiteral("Иван"), QStringLiteral("Петр"), QStringLiteral("Смирн"),
        QStringLiteral("Кузн"), QStringLiteral("Соколов")};
    double frameFilter = 0, bareFilter = 0;
    int filtered = 0;
    for (const QString& prefix : prefixes) {
        // Only the filtered load is timed; the reset to the whole list between runs is not.
        double best = 1e100;
        for (int run = 0; run < 3; ++run) {
            master->edtQFilterString->setText(QString());
            master->UpdateTable(0, 0);
            master->edtQFilterString->setText(prefix);
            QElapsedTimer t;
            t.start();
            master->UpdateTable(0, 0);
            best = std::min(best, t.nsecsElapsed() / 1e6);
        }
        frameFilter += best;
        filtered += master->grdData->RecordCount();
        const QString masterSQL = master->LastSQL();
        const QString childSQL = child->LastSQL();
        bareFilter += vt::bench::best(3, [&] {
            vt::bench::bareRead(sql, masterSQL);
            vt::bench::bareRead(sql, childSQL);
        });
    }
    Report(QStringLiteral("quick filter (%1 employees found)").arg(filtered), frameFilter / prefixes.size(),
        bareFilter / prefixes.size());

    // Current-row moves in the full list: each refreshes the account frame.
    master->edtQFilterString->setText(QString());
    master->UpdateTable(0, 0);
    // The bare reads of the moves run on a connection of their own: on the frame's one they would
    // find in its page cache the rows the frame has just read, and time a warm read beside a cold one.
    auto bareDb = vt::Database::openFile(path);
    vt::bench::warmFileCache(path);
    const QSqlDatabase bareSql = bareDb->sqlDatabase();
    TRDBDrawGrid* masterGrid = master->grdData;
    TBareRows bareRows(bareSql, master->LastSQL(), masterGrid->FieldCount());
    QTableView bareGrid; // a window of its own: a covered widget would skip its paints
    bareGrid.setModel(&bareRows);
    bareGrid.resize(masterGrid->size());
    bareGrid.verticalHeader()->setDefaultSectionSize(
        std::max(1, masterGrid->viewport()->height() / std::max(1, masterGrid->LastPaintedRows())));
    for (int c = 0; c < masterGrid->FieldCount(); ++c)
        bareGrid.setColumnWidth(c, masterGrid->ColWidth(masterGrid->FixedCols() + c));
    bareGrid.show();
    for (int i = 0; i < 10 && !bareGrid.windowHandle()->isExposed(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    const int moves = 200;
    double frameMove = 0, bareMove = 0, moveOnly = 0, bareGridMove = 0;
    for (int i = 0; i < moves; ++i) {
        const int index = int((qint64(i) * 7919) % masterGrid->RecordCount());
        QElapsedTimer t;
        t.start();
        masterGrid->MoveTo(index);
        masterGrid->viewport()->repaint();
        moveOnly += t.nsecsElapsed() / 1e6;
        master->RefreshChildTables();
        frameMove += t.nsecsElapsed() / 1e6;
        const QString childSQL = child->LastSQL();
        t.restart();
        bareGrid.setCurrentIndex(bareRows.index(index, 0));
        bareGrid.viewport()->repaint();
        bareGridMove += t.nsecsElapsed() / 1e6;
        vt::bench::bareRead(bareSql, childSQL);
        bareMove += t.nsecsElapsed() / 1e6;
    }
    Report(QStringLiteral("current-row move with accounts"), frameMove / moves, bareMove / moves, 2.0,
        QStringLiteral("bare grid and query"));
    out << QStringLiteral("  frame: move and repaint of the employee grid %1 ms, account reload %2 ms; "
                          "bare: Qt's table view %3 ms, account query %4 ms")
               .arg(moveOnly / moves, 0, 'f', 2)
               .arg((frameMove - moveOnly) / moves, 0, 'f', 2)
               .arg(bareGridMove / moves, 0, 'f', 2)
               .arg((bareMove - bareGridMove) / moves, 0, 'f', 2)
        << Qt::endl;

    // Scrolling with every row selected costs what it costs without a selection.
    TRDBDrawGrid* grid = master->grdData;
    const auto scrolls = [&] {
        const int steps = 20;
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < steps; ++i) {
            grid->SetTopRow(int((qint64(i) * 7919) % std::max(1, grid->RecordCount())));
            grid->viewport()->repaint();
        }
        return t.nsecsElapsed() / 1e6 / steps;
    };
    // In turns of 20 steps, the best of each side counting: a busy moment of the machine weighs
    // on both, and a short turn is more likely to find a quiet one.
    double plain = 1e300, selected = 1e300;
    for (int round = 0; round < 35; ++round) {
        grid->MoveTo(0);
        plain = std::min(plain, scrolls());
        grid->SelectAll();
        selected = std::min(selected, scrolls());
    }
    Report(QStringLiteral("scroll with %1 rows selected").arg(grid->SelectedCount()), selected, plain, 1.3,
        QStringLiteral("without a selection"));
    return within ? 0 : 1;
}
