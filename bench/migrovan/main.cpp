// bench_migrovan: a replace run of the transfer from a generated Zandor database (12,000
// employees and 31,279 accounts unless told otherwise) beside the fastest correct way to do the
// same work: every statement the run sends, as a traced run before the rounds saw it, replayed
// bare in its order through our SQLite extension (each text prepared once): its reads of source
// and destination stepped through, the clearing of the tables, and the rows the run wrote
// inserted by one prepared statement per table with bound values, committed in transactions of
// 500 rows. The same replace is run through Migrovan's window too, as a user runs it (its boxes
// answered Yes, its protocol shown and saved), beside the transfer alone. Both sides keep SQLite's
// synchronous setting as the program runs (durable), on the same disk. The two take turns for
// seven rounds and the best time of each counts, so that a disk or a machine that is busy meanwhile
// weighs on both alike. Exit code 1 above twice the baseline's time, when the window takes more
// than twice the transfer's time or 300 MB more memory at its peak, or when a run did not complete
// every stage.
//   bench_migrovan [FOLDER] [--employees N] [--accounts N] [--rounds N]   FOLDER defaults to a temporary folder
#include "bench/common/BareBatch.h"
#include "testsupport/Generator.h"
#include "testsupport/PeakMemory.h"
#include "data/schema/SchemaBuilder.h"
#include "foundation/message/RMessage.h"
#include "foundation/wizard/ProtocolView.h"
#include "migrovan/transfer/Transfer.h"
#include "migrovan/window/MainWindow.h"
#include "platform/database/Database.h"
#include "platform/sqlite/SqliteExtension.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <limits>

namespace {

const char* const Tables[] = {
    "tDivision", "tPost", "tEmployer", "tResource", "tAccessLevel", "tAccessLevelName", "tAccount"};

struct TableRows {
    QByteArray Insert; // INSERT INTO t VALUES (?, ...)
    QVector<QVariantList> Rows;
};

void bind(sqlite3_stmt* st, int i, const QVariant& v)
{
    if (v.isNull()) {
        sqlite3_bind_null(st, i);
    } else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
        sqlite3_bind_int64(st, i, v.toLongLong());
    } else if (v.typeId() == QMetaType::Double) {
        sqlite3_bind_double(st, i, v.toDouble());
    } else {
        const QByteArray text = v.toString().toUtf8();
        sqlite3_bind_text(st, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
}

bool exec(sqlite3* db, const QByteArray& sql)
{
    return sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The rows the run left in the seven tables, in the order it wrote them.
QVector<TableRows> readRows(const QString& path)
{
    QVector<TableRows> tables;
    auto db = vt::Database::openFile(path);
    for (const char* table : Tables) {
        const vt::Rows rows =
            db->query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QString::fromLatin1(table)));
        TableRows t;
        QStringList marks;
        for (int c = 0; c < rows.columnCount(); ++c)
            marks << QStringLiteral("?");
        t.Insert =
            QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(QString::fromLatin1(table), marks.join(u',')).toUtf8();
        for (int r = 0; r < rows.rowCount(); ++r) {
            QVariantList row;
            for (int c = 0; c < rows.columnCount(); ++c)
                row << rows.at(r, c);
            t.Rows << row;
        }
        tables << t;
    }
    return tables;
}

// Opens a SQLite file with our extension; nullptr on a failure.
sqlite3* openBare(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || vt::registerSqliteExtension(db) != SQLITE_OK || !exec(db, "PRAGMA journal_mode=DELETE")) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// A statement of the run as its trace saw it.
struct TracedStatement {
    bool OnSource = false;
    QByteArray Text;
    int Insert = -1; // an insert into Tables[Insert]: its row is bound, not written out
};

// The run's statements in their order; its own transaction statements are left out, as the
// replay commits a batch of rows at a time.
QVector<TracedStatement> traceRun(const QString& sourcePath, const QString& destPath)
{
    QVector<TracedStatement> trace;
    TTransferDb source;
    TTransferDb dest;
    source.open(sourcePath, QString());
    dest.open(destPath, QString());
    const auto record = [&trace](bool onSource) {
        return [&trace, onSource](const QString& text) {
            static const QRegularExpression own(
                QStringLiteral("^\\s*(BEGIN|COMMIT|ROLLBACK|SAVEPOINT|RELEASE)\\b"),
                QRegularExpression::CaseInsensitiveOption);
            if (own.match(text).hasMatch())
                return;
            TracedStatement st{onSource, text.toUtf8()};
            for (int t = 0; t < int(std::size(Tables)) && !onSource; ++t)
                if (text.startsWith(QStringLiteral("INSERT INTO ") + QString::fromLatin1(Tables[t]) + u' '))
                    st.Insert = t;
            trace << st;
        };
    };
    source.setTrace(record(true));
    dest.setTrace(record(false));
    TTransfer transfer(source, dest);
    TTransferOptions options;
    options.Mode = tmReplace;
    options.TabNumMaxLength = 5;
    transfer.run(options);
    if (transfer.errorFlag())
        trace.clear();
    return trace;
}

// Runs a statement bare to its end, reading every value as a reader of its rows must; each text
// is prepared once.
bool runBare(sqlite3* db, QHash<QByteArray, sqlite3_stmt*>& kept, const QByteArray& sql)
{
    sqlite3_stmt*& st = kept[sql];
    if (!st && sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
        return false;
    int rc;
    qsizetype bytes = 0;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            bytes += sqlite3_column_type(st, c) == SQLITE_TEXT ? sqlite3_column_bytes(st, c) : 8;
    sqlite3_reset(st);
    return rc == SQLITE_DONE && bytes >= 0;
}

// The run's statements replayed bare into an emptied copy of the destination, the rows it wrote
// bound in place of its inserts; seconds, or -1 on a failure.
double bareRun(const QString& sourcePath, const QVector<TracedStatement>& trace, const QString& path,
    const QVector<TableRows>& tables)
{
    sqlite3* source = openBare(sourcePath);
    sqlite3* db = openBare(path);
    if (!source || !db) {
        sqlite3_close(source);
        sqlite3_close(db);
        return -1;
    }
    bool ok = true;
    QElapsedTimer timer;
    timer.start();
    {
        QHash<QByteArray, sqlite3_stmt*> sourceKept;
        QHash<QByteArray, sqlite3_stmt*> destKept;
        QVector<sqlite3_stmt*> inserts(tables.size(), nullptr);
        QVector<qsizetype> next(tables.size(), 0);
        vt::bench::BareBatch batch(db);
        for (const TracedStatement& st : trace) {
            if (!ok)
                break;
            if (st.OnSource) {
                ok = runBare(source, sourceKept, st.Text);
                continue;
            }
            batch.begin();
            if (st.Insert < 0) {
                ok = runBare(db, destKept, st.Text);
                continue;
            }
            const TableRows& t = tables.at(st.Insert);
            sqlite3_stmt*& insert = inserts[st.Insert];
            if ((!insert && sqlite3_prepare_v2(db, t.Insert.constData(), -1, &insert, nullptr) != SQLITE_OK)
                || next[st.Insert] >= t.Rows.size()) {
                ok = false;
                break;
            }
            const QVariantList& row = t.Rows.at(next[st.Insert]++);
            for (int c = 0; c < row.size(); ++c)
                bind(insert, c + 1, row.at(c));
            ok = sqlite3_step(insert) == SQLITE_DONE;
            sqlite3_reset(insert);
            batch.row();
        }
        batch.finish();
        for (qsizetype i = 0; i < tables.size(); ++i)
            ok = ok && next[i] == tables.at(i).Rows.size();
        for (sqlite3_stmt* st : std::as_const(inserts))
            sqlite3_finalize(st);
        for (sqlite3_stmt* st : std::as_const(destKept))
            sqlite3_finalize(st);
        for (sqlite3_stmt* st : std::as_const(sourceKept))
            sqlite3_finalize(st);
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    sqlite3_close(db);
    sqlite3_close(source);
    return ok ? seconds : -1;
}

// The replace through the window on a fresh copy of the destination, its boxes answered Yes;
// seconds, or -1 when the run did not end successfully. addedKb: the memory it added at its peak.
double windowRun(const QString& sourceDb, const QString& destDb, const QString& folder, qint64* addedKb)
{
    TMessageScript script;
    script.setDefaultAnswer(mrYes);
    const vt::TPeakMemory peak;
    double seconds = -1;
    {
        migrovan::TfMain w;
        w.setProgramFolder(folder);
        w.show();
        const auto child = [&w](const char* name) { return w.findChild<QWidget*>(QString::fromLatin1(name)); };
        static_cast<QLineEdit*>(child("edtSourceDB"))->setText(sourceDb);
        static_cast<QLineEdit*>(child("edtDestDB"))->setText(destDb);
        static_cast<QPushButton*>(child("sbtnConnectSource"))->click();
        static_cast<QPushButton*>(child("sbtnConnectDest"))->click();
        static_cast<QSpinBox*>(child("edtTabNumMaxLength"))->setValue(5);
        QElapsedTimer timer;
        timer.start();
        w.DoTransfer();
        seconds = timer.nsecsElapsed() / 1e9;
        *addedKb = peak.AddedKb();
        const QAbstractItemModel* lines = static_cast<TProtocolView*>(child("mInfo"))->model();
        bool succeeded = false;
        for (int i = lines->rowCount() - 1; i >= 0 && i >= lines->rowCount() - 30 && !succeeded; --i)
            succeeded = lines->index(i, 0).data().toString() == QStringLiteral("Процесс переноса успешно завершен");
        if (!succeeded)
            seconds = -1;
    }
    return seconds;
}

}

int main(int argc, char** argv)
{
    // The window is drawn off screen unless a platform is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QString folder;
    int employees = 12000;
    int accounts = 31279;
    int rounds = 7;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--employees") && i + 1 < args.size())
            employees = args[++i].toInt();
        else if (args[i] == QLatin1String("--accounts") && i + 1 < args.size())
            accounts = args[++i].toInt();
        else if (args[i] == QLatin1String("--rounds") && i + 1 < args.size())
            rounds = std::max(1, args[++i].toInt());
        else
            folder = args[i];
    }
    QTemporaryDir temp;
    folder = QFileInfo(folder.isEmpty() ? temp.path() : folder).absoluteFilePath();
    const QString sourceDb = folder + QStringLiteral("/bench_migrovan_zandor.db");
    const QString freshDb = folder + QStringLiteral("/bench_migrovan_fresh.db");
    const QString destDb = folder + QStringLiteral("/bench_migrovan_dest.db");
    const QString bareDb = folder + QStringLiteral("/bench_migrovan_bare.db");
    const QString windowDb = folder + QStringLiteral("/bench_migrovan_window.db");
    for (const QString& f : {sourceDb, freshDb, destDb, bareDb, windowDb})
        QFile::remove(f);
    out << "source: " << employees << " employees, " << accounts << " accounts; synchronous as the program runs; "
        << rounds << " rounds\n"
        << "making the source and destination databases ..." << Qt::endl;
    try {
        vt::generateZandorDatabase(sourceDb, employees, accounts);
        vt::makeFixtureDatabase(vt::DatabaseKind::Scheme1V10, freshDb);
    } catch (const std::exception& e) {
        QTextStream(stderr) << "bench_migrovan: " << e.what() << "\n";
        return 1;
    }

    double bestRun = std::numeric_limits<double>::max();
    double bestBare = std::numeric_limits<double>::max();
    // Processor time, shown beside the limit's wall times: what a busier machine makes wait longer.
    double runCpu = std::numeric_limits<double>::max();
    double bareCpu = std::numeric_limits<double>::max();
    double bestWindow = std::numeric_limits<double>::max();
    qint64 runKb = 0;
    qint64 windowKb = 0;
    QStringList totals;
    QVector<TableRows> rows;
    QVector<TracedStatement> trace;
    qsizetype rowCount = 0;
    qsizetype reads = 0;
    bool complete = true;
    for (int round = 1; round <= rounds && complete; ++round) {
        QFile::remove(destDb);
        QFile::copy(freshDb, destDb);
        out << "round " << round << ": transfer ..." << Qt::flush;
        double runSeconds = 0;
        try {
            TTransferDb source;
            TTransferDb dest;
            source.open(sourceDb, QString());
            dest.open(destDb, QString());
            TTransfer transfer(source, dest);
            TTransferOptions options;
            options.Mode = tmReplace;
            options.TabNumMaxLength = 5;
            options.SourceFile = sourceDb;
            options.DestFile = destDb;
            QElapsedTimer timer;
            timer.start();
            const std::clock_t cpu = std::clock();
            const vt::TPeakMemory peak;
            transfer.run(options);
            runSeconds = timer.nsecsElapsed() / 1e9;
            runKb = std::max(runKb, peak.AddedKb());
            runCpu = std::min(runCpu, double(std::clock() - cpu) / CLOCKS_PER_SEC);
            totals = transfer.protocol().filter(QRegularExpression(QStringLiteral("^Всего перенесено")));
            complete = totals.size() == 7 && !transfer.errorFlag();
        } catch (const std::exception& e) {
            out << " " << ErrorText(e) << "\n";
            complete = false;
        }
        if (!complete)
            break;
        if (rows.isEmpty()) {
            rows = readRows(destDb);
            QFile::remove(bareDb);
            QFile::copy(freshDb, bareDb);
            try {
                trace = traceRun(sourceDb, bareDb);
            } catch (const std::exception& e) {
                out << " " << ErrorText(e) << "\n";
            }
            for (const TableRows& t : std::as_const(rows))
                rowCount += t.Rows.size();
            for (const TracedStatement& st : std::as_const(trace))
                reads += st.Insert < 0;
        }
        QFile::remove(bareDb);
        QFile::copy(freshDb, bareDb);
        out << " " << QString::number(runSeconds, 'f', 3) << " s; bare reads and batched inserts ..." << Qt::flush;
        const std::clock_t cpu = std::clock();
        const double bareSeconds = trace.isEmpty() ? -1 : bareRun(sourceDb, trace, bareDb, rows);
        bareCpu = std::min(bareCpu, double(std::clock() - cpu) / CLOCKS_PER_SEC);
        if (bareSeconds < 0) {
            out << " failed\n";
            complete = false;
            break;
        }
        out << " " << QString::number(bareSeconds, 'f', 3) << " s; window ..." << Qt::flush;
        QFile::remove(windowDb);
        QFile::copy(freshDb, windowDb);
        qint64 addedKb = 0;
        const double windowSeconds = windowRun(sourceDb, windowDb, folder, &addedKb);
        if (windowSeconds < 0) {
            out << " failed\n";
            complete = false;
            break;
        }
        out << " " << QString::number(windowSeconds, 'f', 3) << " s" << Qt::endl;
        bestRun = std::min(bestRun, runSeconds);
        bestBare = std::min(bestBare, bareSeconds);
        bestWindow = std::min(bestWindow, windowSeconds);
        windowKb = std::max(windowKb, addedKb);
    }
    if (!complete) {
        out << "the run did not complete every stage\n";
        return 1;
    }
    for (const QString& line : std::as_const(totals))
        out << "  " << line << "\n";
    out << "transfer:         " << QString::number(bestRun, 'f', 3) << " s (best of " << rounds << ")\n";
    out << "bare:             " << QString::number(bestBare, 'f', 3) << " s (the run's " << reads << " other statements replayed, " << rowCount
        << " rows inserted, 500 a transaction, best of " << rounds << ")\n";
    out << "processor time:   transfer " << QString::number(runCpu, 'f', 3) << " s, bare "
        << QString::number(bareCpu, 'f', 3) << " s (least of " << rounds << ")\n";
    const double ratio = bestRun / std::max(bestBare, 1e-9);
    out << "ratio " << QString::number(ratio, 'f', 2) << " (limit 2.00)\n";
    const double windowRatio = bestWindow / std::max(bestRun, 1e-9);
    const double moreMb = double(windowKb - runKb) / 1024;
    out << "window:           " << QString::number(bestWindow, 'f', 3) << " s (best of " << rounds << "), at its peak "
        << QString::number(double(windowKb) / 1024, 'f', 1) << " MiB more, the transfer alone "
        << QString::number(double(runKb) / 1024, 'f', 1) << " MiB\n";
    out << "window against the transfer: ratio " << QString::number(windowRatio, 'f', 2) << " (limit 2.00), "
        << QString::number(moreMb, 'f', 1) << " MiB more (limit 300)\n";
    return ratio <= 2.0 && windowRatio <= 2.0 && moreMb <= 300 ? 0 : 1;
}
