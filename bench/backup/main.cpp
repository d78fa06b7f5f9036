// bench_backup: the backup copy of a generated database as the backup window makes it, under the
// progress window, plain and compressed, with the longest stretch in which the event loop did not
// run. Exit code 1 when that stretch is longer than a second or no copy is made.
//   bench_backup [FOLDER] [--scale F]        scale 2 gives 800,000 accounts; FOLDER defaults to
//                                            a temporary folder
#include "bench/common/BenchCommon.h"
#include "bench/common/BenchOptions.h"
#include "bench/common/EventLoopGap.h"
#include "data/dm/DatabaseBackup.h"
#include "data/params/Params.h"
#include "foundation/wizard/WindowProgress.h"
#include "testsupport/Generator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

namespace {
// The longest the window may go without repainting.
constexpr qint64 kFrozenLimitMs = 1000;
}

int main(int argc, char** argv)
{
    vt::bench::preferOffscreenPlatform();
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir temp;
    const vt::bench::FolderOptions options =
        vt::bench::folderOptions(app.arguments().mid(1), {QString(), 0, 0.25, {}}, temp);
    const QString db = vt::bench::generateInFolder(options.folder, QStringLiteral("bench_backup.db"), options.scale);
    vt::bench::warmFileCache(db);
    TParamMSAccess connection;
    connection.ConnectionType = 2;
    connection.DatabasePath = db;

    bool ok = true;
    out << "database " << QString::number(QFile(db).size() / 1048576.0, 'f', 1) << " MB\n";
    out << "              s   longest pause\n";
    for (bool compress : {false, true}) {
        TStopFlag stop;
        QElapsedTimer clock;
        clock.start();
        qint64 frozenMs = 0;
        TDatabaseBackup b;
        {
            const TProgressWindowRun shown(stop, QStringLiteral("Архив"), 100);
            TWindowProgress progress({}, [] {});
            const vt::bench::TEventLoopGap gap;
            b = BackupDatabase(connection, options.folder + QStringLiteral("/DB_<Дата/Время>"), compress,
                KeepGoingShowing(QStringLiteral("Резервное копирование базы данных"), stop, progress));
            frozenMs = gap.LongestMs();
        }
        const bool within = b.Made && (!compress || b.Compressed) && frozenMs <= kFrozenLimitMs;
        ok = ok && within;
        out << (compress ? "compressed" : "copy      ")
            << QString::number(clock.elapsed() / 1000.0, 'f', 2).rightJustified(6)
            << QString::number(frozenMs).rightJustified(10) << " ms (limit " << kFrozenLimitMs << " ms)"
            << (within          ? ""
                       : b.Made ? "  OVER THE LIMIT"
                                : "  NO COPY")
            << "\n";
        QFile::remove(b.FileName);
    }
    return ok ? 0 : 1;
}
