// bench_export: the password export of 100,000 accounts as the export wizard runs it (file name,
// the data module's batches of 200, protocol lines), beside the bare work: the same batches read
// straight from SQLite, the passwords decoded and the lines written in Windows-1251.
//   bench_export [DATABASE] [--count N]     DATABASE defaults to a generated one in the temp folder
#include "bench/common/BenchCommon.h"
#include "data/dm/DM.h"
#include "data/passgen/StoredPassword.h"
#include "data/tables/uTableData.h"
#include "foundation/message/RMessage.h"
#include "foundation/protocol/Protocol.h"
#include "passwords/export/PassExport.h"
#include "platform/sqlite/SqliteExtension.h"
#include "platform/text/Cp1251.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

namespace {

constexpr double Limit = 1.5;
const char* const Fields[] = {"ResourceCode", "UserCode", "Password", "EmployerTabNum", "EmployerFIO"};

QString text(sqlite3_stmt* st, int column)
{
    const auto* p = reinterpret_cast<const char16_t*>(sqlite3_column_text16(st, column));
    return p ? QString::fromUtf16(p, sqlite3_column_bytes16(st, column) / 2) : QString();
}

// The same rows, read batch by batch with the bare driver; returns the lines written.
qsizetype bareExport(sqlite3* db, const TIntValues& ids, const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    qsizetype lines = 0;
    for (qsizetype from = 0; from < ids.size(); from += 200) {
        QByteArray sql = "SELECT ResourceCode, UserCode, Password, EmployerTabNum, EmployerFIO FROM vAccountExport "
                         "WHERE AccountID IN (";
        for (qsizetype k = from; k < std::min<qsizetype>(from + 200, ids.size()); ++k)
            sql += (k > from ? "," : "") + QByteArray::number(ids[k]);
        sql += ")";
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
            return -1;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString line = text(st, 0) + u';' + text(st, 1) + u';' + DecodePassword(text(st, 2)) + u';'
                + text(st, 3) + u';' + text(st, 4);
            file.write(vt::toCp1251(line) + "\r\n");
            ++lines;
        }
        sqlite3_finalize(st);
    }
    return lines;
}

}

int main(int argc, char** argv)
{
    vt::bench::preferOffscreenPlatform();
    QApplication app(argc, argv);
    QTextStream out(stdout);
    int count = 100000;
    QStringList args = app.arguments().mid(1);
    const qsizetype countAt = args.indexOf(QStringLiteral("--count"));
    if (countAt >= 0 && countAt + 1 < args.size()) {
        count = args[countAt + 1].toInt();
        args.remove(countAt, 2);
    }
    QByteArray dbArg = args.isEmpty() ? QByteArray() : args.first().toLocal8Bit();
    char* fakeArgv[] = {argv[0], dbArg.data()};
    // Scale 0.25: 100,000 accounts.
    const QString dbPath = vt::bench::benchDatabase(
        args.isEmpty() ? 1 : 2, fakeArgv, QStringLiteral("vortelin_bench_export.db"), vt::GenerateSizes::scaled(0.25));
    vt::bench::warmFileCache(dbPath);

    TMessageScript boxes;
    TDM dm;
    TParamMSAccess settings;
    settings.DatabasePath = dbPath;
    dm.Connect(settings);
    if (!dm.IsConnected()) {
        QTextStream(stderr) << "bench_export: the database did not connect\n";
        return 1;
    }
    InitTables(dm.Connection());
    TIntValues ids;
    const vt::Rows rows = dm.Connection()->query(
        QStringLiteral("SELECT AccountID FROM tAccount ORDER BY AccountID LIMIT ") + QString::number(count));
    for (int r = 0; r < rows.rowCount(); ++r)
        ids << rows.value(r, 0).toInt();

    QTemporaryDir folder;
    TPassExport run(dm);
    const TPassExport::TListFields offered = TPassExport::TableFields(*vAccountExport);
    for (const char* name : Fields)
        for (const TPassExport::TListField& f : offered)
            if (f.Name == QLatin1String(name))
                run.ExportFields << f;
    run.SeparatorIndex = 1;
    run.AccountIDs = ids;
    run.Prefix = QStringLiteral("EXPORT_");
    run.ExportFolder = folder.path();

    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(dbPath.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return 1;
    // The views sort and compare with the program's collation: the bare connection needs it too.
    if (vt::registerSqliteExtension(raw) != SQLITE_OK)
        return 1;

    // The two alternate, so that a machine that slows down or speeds up meanwhile weighs on both
    // alike; the best of each counts.
    int exported = 0;
    qsizetype bareLines = 0;
    const QString bareFile = folder.filePath(QStringLiteral("bare.txt"));
    double module = 1e300;
    double bare = 1e300;
    for (int round = 0; round < 5; ++round) {
        module = std::min(module, vt::bench::best(1, [&] {
            TProtocol protocol;
            TSilentProgress progress;
            run.Run(protocol, TStopFlag(), progress);
            exported = run.Exported;
        }));
        QFile::remove(run.FileName);
        bare = std::min(bare, vt::bench::best(1, [&] { bareLines = bareExport(raw, ids, bareFile); }));
    }
    sqlite3_close(raw);
    DoneTables();
    dm.Disconnect();

    out << "accounts " << ids.size() << ", exported " << exported << ", bare lines " << bareLines << "\n";
    out << "export run:  " << QString::number(module / 1000, 'f', 3) << " s\n";
    out << "bare export: " << QString::number(bare / 1000, 'f', 3) << " s\n";
    const double ratio = module / std::max(bare, 1e-9);
    out << "ratio " << QString::number(ratio, 'f', 2) << " (limit " << QString::number(Limit, 'f', 2) << ")\n";
    return exported == ids.size() && bareLines == ids.size() && ratio <= Limit ? 0 : 1;
}
