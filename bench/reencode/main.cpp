// bench_reencode: the re-encoding run over every account password of a generated database (each
// account's new value and its history row, committed in batches), beside the same UPDATEs and
// history INSERTs written bare on SQLite with prepared statements in batched transactions, the
// new values made by the same re-encoding; the two take turns a hundredth of the accounts at a
// time. Exit code 1 when the run takes more than twice the bare work or leaves an account out.
//   bench_reencode [FOLDER] [--scale F]      scale 0.25 gives 100,000 accounts; FOLDER defaults
//                                            to a temporary folder
#include "bench/common/BareBatch.h"
#include "bench/common/BareTurns.h"
#include "bench/common/BenchCommon.h"
#include "bench/common/BenchOptions.h"
#include "data/dm/DM.h"
#include "data/passgen/StoredPassword.h"
#include "data/tables/uTableData.h"
#include "foundation/message/RMessage.h"
#include "foundation/protocol/Protocol.h"
#include "foundation/protocol/WizardRun.h"
#include "passwords/reencoder/RecodePassRun.h"
#include "platform/dates/DayCount.h"
#include "testsupport/Generator.h"
#include "testsupport/ConnectDM.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

namespace {

constexpr double kLimit = 2.0;

struct TAccount {
    int id;
    QString stored;
    int state;
    int change;
};

// The accounts read in one pass, then each one's value re-encoded, its UPDATE and its history
// row written, a batch of accounts in each transaction.
class TBareRecode : public vt::bench::TBareRows<TAccount> {
public:
    explicit TBareRecode(sqlite3* db) : TBareRows(db)
    {
        prepare(&m_update, "UPDATE tAccount SET Password=?, PassVersion=? WHERE AccountID=?");
        prepare(&m_history,
            "INSERT INTO tAccountHistory (AccountID, AccountStateID, ChangeNumber, Description, _UserCode, "
            "_UserDateTime) VALUES (?, ?, ?, ?, 'bench', ?)");
    }
    ~TBareRecode() override
    {
        sqlite3_finalize(m_update);
        sqlite3_finalize(m_history);
    }

private:
    void prepare(sqlite3_stmt** s, const char* sql)
    {
        if (sqlite3_prepare_v2(m_db, sql, -1, s, nullptr) != SQLITE_OK)
            qFatal("bench_reencode: %s", sqlite3_errmsg(m_db));
    }
    void step(sqlite3_stmt* s)
    {
        if (sqlite3_step(s) != SQLITE_DONE)
            qFatal("bench_reencode: %s", sqlite3_errmsg(m_db));
        sqlite3_reset(s);
    }
    QList<TAccount> Read() override
    {
        QList<TAccount> accounts;
        sqlite3_stmt* s = nullptr;
        prepare(&s, "SELECT AccountID, Password, AccountStateID, ChangeNumber FROM tAccount ORDER BY AccountID");
        while (sqlite3_step(s) == SQLITE_ROW) {
            const auto text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
            accounts.append({sqlite3_column_int(s, 0), QString::fromUtf8(text ? text : ""), sqlite3_column_int(s, 2),
                sqlite3_column_int(s, 3)});
        }
        sqlite3_finalize(s);
        return accounts;
    }
    bool Write(const TAccount& a) override
    {
        const TRecodedValue r = RecodeStoredValue(a.stored, false, 120);
        if (!r.Ok)
            return false;
        const QByteArray value = r.Value.toUtf8();
        sqlite3_bind_text(m_update, 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(m_update, 2, CurrentPassVersion);
        sqlite3_bind_int(m_update, 3, a.id);
        step(m_update);
        sqlite3_bind_int(m_history, 1, a.id);
        sqlite3_bind_int(m_history, 2, a.state);
        sqlite3_bind_int(m_history, 3, a.change);
        sqlite3_bind_text(m_history, 4, m_description.constData(), int(m_description.size()), SQLITE_STATIC);
        sqlite3_bind_double(m_history, 5, vt::nowDayCount());
        step(m_history);
        return true;
    }

    sqlite3_stmt* m_update = nullptr;
    sqlite3_stmt* m_history = nullptr;
    const QByteArray m_description = QStringLiteral("Преобразование пароля ver.%1").arg(CurrentPassVersion).toUtf8();
};

} // namespace

int main(int argc, char** argv)
{
    vt::bench::preferOffscreenPlatform();
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir temp;
    const vt::bench::FolderOptions options =
        vt::bench::folderOptions(app.arguments().mid(1), {QString(), 0, 0.25, {}}, temp);
    const QString runDb = options.folder + QStringLiteral("/bench_reencode_run.db");
    const QString bareDb = options.folder + QStringLiteral("/bench_reencode_bare.db");
    QFile::remove(runDb);
    QFile::remove(bareDb);
    out << "generating the database (scale " << options.scale << ") ..." << Qt::endl;
    vt::generateDatabase(runDb, vt::GenerateSizes::scaled(options.scale));
    QFile::copy(runDb, bareDb);

    TMessageScript boxes; // a failure is printed, never waits for a click
    TDM dm;
    if (!vttest::connectDataModule(dm, runDb)) {
        QTextStream(stderr) << "bench_reencode: the generated database did not connect\n";
        return 1;
    }
    InitTables(dm.Connection());
    TRecodePassRun run(dm);
    run.Groups = {{true, false, false, false}};
    run.BackupDatabase = false;
    run.PathLog = options.folder;
    run.UserCode = QStringLiteral("bench");
    sqlite3* bareHandle = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(bareDb).constData(), &bareHandle, SQLITE_OPEN_READWRITE, nullptr)
        != SQLITE_OK)
        qFatal("bench_reencode: cannot open %s", qPrintable(bareDb));
    auto bare = std::make_unique<TBareRecode>(bareHandle);
    const int accounts = dm.Connection()->scalar(QStringLiteral("SELECT Count(*) FROM tAccount")).toInt();
    vt::bench::TTurns turns(*bare, std::max(accounts / 100, 1));
    int rows = 0;
    run.OnRow = [&] { turns.At(++rows); };
    TProtocol protocol;
    TStopFlag stop;
    vt::bench::warmFileCache(runDb);
    vt::bench::warmFileCache(bareDb);
    turns.Start();
    const TRecodePassRun::TResult result = run.Run(protocol, stop);
    turns.Finish();
    const int rewritten = run.Rewritten(rpgAccount);
    DoneTables();
    dm.Disconnect();

    const double ratio = turns.RunSeconds() / std::max(turns.BareSeconds(), 1e-9);
    const bool right = result == TRecodePassRun::TResult::Done && run.Total(rpgAccount) == accounts
        && bare->RowsRead() == accounts && rewritten == bare->Rows();
    out << "accounts " << accounts << ", rewritten " << rewritten << ", bare " << bare->Rows() << "\n";
    out << "              run s   bare s   ratio  limit\n";
    out << "re-encoding " << QString::number(turns.RunSeconds(), 'f', 3).rightJustified(8)
        << QString::number(turns.BareSeconds(), 'f', 3).rightJustified(9)
        << QString::number(ratio, 'f', 2).rightJustified(8) << QString::number(kLimit, 'f', 2).rightJustified(7)
        << (right ? "" : "   (accounts not as expected)") << "\n";
    bare.reset();
    sqlite3_close(bareHandle);
    return right && ratio <= kLimit ? 0 : 1;
}
