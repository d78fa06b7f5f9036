// bench_reencode: the re-encoding run over every account password of a generated database
// (one SELECT, one UPDATE and one history INSERT per account, no surrounding transaction),
// beside the same statements sent straight to SQLite with the new values made beforehand.
//   bench_reencode [FOLDER] [--scale F]      scale 0.25 gives 100,000 accounts
// FOLDER defaults to a temporary folder in memory (/dev/shm where there is one): without a
// transaction every statement is a commit, and on a disk the time of its flush, which varies
// from one moment to the next, would swamp what the run itself costs.
#include "bench/common/BenchCommon.h"
#include "bench/common/BenchOptions.h"
#include "data/dm/DM.h"
#include "data/passgen/StoredPassword.h"
#include "data/tables/uTableData.h"
#include "foundation/message/RMessage.h"
#include "foundation/protocol/Protocol.h"
#include "foundation/protocol/WizardRun.h"
#include "foundation/sql/RSql.h"
#include "passwords/reencoder/RecodePassRun.h"
#include "platform/dates/DayCount.h"
#include "testsupport/Generator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <memory>

namespace {

struct TAccountRow {
    int id = 0;
    QString stored;
    int state = 0;
    int change = 0;
};

QList<TAccountRow> readAccounts(sqlite3* db)
{
    QList<TAccountRow> rows;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT AccountID, Password, AccountStateID, ChangeNumber FROM tAccount ORDER BY AccountID",
        -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        const auto text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        rows.append({sqlite3_column_int(s, 0), QString::fromUtf8(text ? text : ""), sqlite3_column_int(s, 2),
            sqlite3_column_int(s, 3)});
    }
    sqlite3_finalize(s);
    return rows;
}

} // namespace

int main(int argc, char** argv)
{
    vt::bench::preferOffscreenPlatform();
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QString memory = QStringLiteral("/dev/shm");
    const auto temp = QFileInfo(memory).isDir()
        ? std::make_unique<QTemporaryDir>(memory + QStringLiteral("/bench_reencode_XXXXXX"))
        : std::make_unique<QTemporaryDir>();
    const vt::bench::FolderOptions options = vt::bench::folderOptions(app.arguments().mid(1), {QString(), 0, 0.25, {}}, *temp);
    const QString& folder = options.folder;
    const double scale = options.scale;
    const QString moduleDb = folder + QStringLiteral("/bench_reencode_module.db");
    const QString rawDb = folder + QStringLiteral("/bench_reencode_raw.db");
    QFile::remove(moduleDb);
    QFile::remove(rawDb);
    vt::generateDatabase(moduleDb, vt::GenerateSizes::scaled(scale));
    QFile::copy(moduleDb, rawDb);

    // Bare SQLite on the copy: the statements of each account, the new value made beforehand.
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(rawDb.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    sqlite3_exec(raw, "PRAGMA journal_mode=DELETE;", nullptr, nullptr, nullptr);
    const QList<TAccountRow> accounts = readAccounts(raw);
    const double now = vt::nowDayCount();
    QList<QByteArray> statements;
    statements.reserve(accounts.size() * 3);
    for (const TAccountRow& a : accounts) {
        const QString id = IntToSQL(a.id);
        statements << (QStringLiteral("SELECT * FROM [tAccount] WHERE [AccountID]=") + id + u';').toUtf8();
        statements << (QStringLiteral("UPDATE [tAccount] SET [Password]=")
            + QuotedSQL(RecodeStoredValue(a.stored, false, 0).Value)
            + QStringLiteral(", [PassVersion]=1 WHERE [AccountID]=") + id + u';')
                          .toUtf8();
        statements << (QStringLiteral("INSERT INTO [tAccountHistory] ([AccountID], [AccountStateID], [ChangeNumber], "
                                      "[Description], [_UserCode], [_UserDateTime]) VALUES (")
            + id + QStringLiteral(", ") + IntToSQL(a.state) + QStringLiteral(", ") + IntToSQL(a.change)
            + QStringLiteral(", 'Преобразование пароля ver.1', 'bench', ") + FloatToSQL(now) + QStringLiteral(");"))
                          .toUtf8();
    }
    vt::bench::warmFileCache(rawDb);
    QElapsedTimer timer;
    timer.start();
    for (const QByteArray& sql : statements) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(raw, sql.constData(), -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(s); ++c)
                sqlite3_column_value(s, c);
        sqlite3_finalize(s);
    }
    const double rawSeconds = timer.nsecsElapsed() / 1e9;
    sqlite3_close(raw);

    TMessageScript boxes; // a failure is printed, never waits for a click
    TDM dm;
    TParamMSAccess settings;
    settings.DatabasePath = moduleDb;
    dm.Connect(settings);
    if (!dm.IsConnected()) {
        QTextStream(stderr) << "bench_reencode: the generated database did not connect\n";
        return 1;
    }
    InitTables(dm.Connection());
    TRecodePassRun run(dm);
    run.Groups = {{true, false, false, false}};
    run.BackupDatabase = false;
    run.PathLog = folder;
    run.UserCode = QStringLiteral("bench");
    TProtocol protocol;
    TStopFlag stop;
    vt::bench::warmFileCache(moduleDb);
    timer.start();
    const TRecodePassRun::TResult result = run.Run(protocol, stop);
    const double moduleSeconds = timer.nsecsElapsed() / 1e9;
    const int rewritten = run.Rewritten(rpgAccount);
    const int total = run.Total(rpgAccount);
    DoneTables();
    dm.Disconnect();

    const double ratio = moduleSeconds / std::max(rawSeconds, 1e-9);
    out << "folder " << folder << "\n";
    out << "accounts " << total << ", rewritten " << rewritten << "\n";
    out << "re-encoding run: " << QString::number(moduleSeconds, 'f', 3) << " s ("
        << QString::number(moduleSeconds * 1e6 / std::max(total, 1), 'f', 1) << " us/account)\n";
    out << "bare SQLite:     " << QString::number(rawSeconds, 'f', 3) << " s ("
        << QString::number(rawSeconds * 1e6 / std::max<qsizetype>(accounts.size(), 1), 'f', 1) << " us/account)\n";
    out << "ratio " << QString::number(ratio, 'f', 2) << " (limit 2.00)\n";
    if (result != TRecodePassRun::TResult::Done || total != accounts.size()) {
        out << "the run did not finish over every account\n";
        return 1;
    }
    return ratio > 2.0 ? 1 : 0;
}
