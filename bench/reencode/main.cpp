// bench_reencode: the re-encoding run over every account password of a generated database (each
// account's new value and its history row, committed in batches), beside the same UPDATEs and
// history INSERTs written bare on SQLite with prepared statements in batched transactions, the
// new values made by the same re-encoding; the two take turns a hundredth of the rows at a time.
// A second case runs every kind (accounts, keys, imported and users' passwords) as the tool does,
// its protocol view and progress window shown, beside the bare UPDATEs of every kind, and checks
// the memory the run adds. Exit code 1 when a run takes more than twice its bare work, leaves a
// row out, or the second adds more than 200 MB.
//   bench_reencode [FOLDER] [--scale F]      scale 0.25 gives 100,000 accounts; FOLDER defaults
//                                            to a temporary folder
#include "bench/common/BareBatch.h"
#include "bench/common/BareTurns.h"
#include "bench/common/BenchCommon.h"
#include "bench/common/BenchOptions.h"
#include "bench/common/EventLoopGap.h"
#include "data/dm/DM.h"
#include "data/passgen/StoredPassword.h"
#include "data/tables/uTableData.h"
#include "foundation/message/RMessage.h"
#include "foundation/protocol/Protocol.h"
#include "foundation/protocol/WizardRun.h"
#include "foundation/wizard/ProtocolView.h"
#include "foundation/wizard/WindowProgress.h"
#include "data/passgen/UserPasswordHash.h"
#include "foundation/tablemodel/RDB.h"
#include "passwords/reencoder/RecodePassRun.h"
#include "platform/dates/DayCount.h"
#include "testsupport/Generator.h"
#include "testsupport/ConnectDM.h"
#include "testsupport/PeakMemory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

namespace {

// Times the password re-encoding run against bare SQLite writes of the same rows, the two
// interleaved in one process on separate databases. The run calls OnRow as it goes, and that
// callback passes a running row count to a TTurns, which gives the bare writer its turns.
// TBareRecode first reads its rows into a list, then re-encodes and writes them one by one,
// counting them per kind so that main can compare its counts with the run's. main does this for
// accounts alone and then for every kind, and ends each case in a set order: tables released
// before the disconnect, statements finalized before their handle closes.
constexpr double kLimit = 2.0;
constexpr double kMemoryLimitMb = 200;
// The longest the window may go without repainting.
constexpr qint64 kFrozenLimitMs = 1000;

// Every kind in the run's order: accounts (value and history row), keys (both values), imported
// passwords, program users (the login hash).
struct TStored {
    // Index into the SELECTs, the prepared UPDATEs and the counters alike, so all three must keep
    // the order of the rpg constants.
    int group;
    int id;
    // For keys these are AdminPass and PIN; the other kinds leave second empty.
    QString first, second;
    // Read from an account and copied unchanged into its history row; 0 for the other kinds.
    int state = 0, change = 0;
};

// The bare side of the comparison: Read lists the stored values and Write re-encodes one of them.
// It does not own the database handle, which must stay open until this object is destroyed.
class TBareRecode : public vt::bench::TBareRows<TStored> {
public:
    // accountsOnly: the account passwords alone.
    TBareRecode(sqlite3* db, bool accountsOnly) : TBareRows(db), m_groups(accountsOnly ? 1 : RecodePassGroupCount)
    {
        // The order of the parameters is the order in which Write binds them: new values first,
        // then the version for an account, the id last. All four are prepared even for accounts
        // alone, so every one of these tables must exist.
        m_update[rpgAccount] = prepare("UPDATE tAccount SET Password=?, PassVersion=? WHERE AccountID=?");
        m_update[rpgKey] = prepare("UPDATE tKey SET AdminPass=?, PIN=? WHERE KeyID=?");
        m_update[rpgImport] = prepare("UPDATE tImportPass SET Password=? WHERE ImportPassID=?");
        m_update[rpgUser] = prepare("UPDATE tUser SET Password=? WHERE UserID=?");
        m_history = prepare("INSERT INTO tAccountHistory (AccountID, AccountStateID, ChangeNumber, Description, "
                            "_UserCode, _UserDateTime) VALUES (?, ?, ?, ?, 'bench', ?)");
    }
    ~TBareRecode() override
    {
        for (sqlite3_stmt* s : m_update)
            sqlite3_finalize(s);
        sqlite3_finalize(m_history);
    }
    // Stays 0 for a kind that was not read.
    int Rewritten(int group) const { return m_rewritten[group]; }

private:
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &s, nullptr) != SQLITE_OK)
            qFatal("bench_reencode: %s", sqlite3_errmsg(m_db));
        return s;
    }
    // For statements that give no rows: any result but SQLITE_DONE ends the program. The reset
    // lets the statement be bound again but keeps its old bindings, so a caller must bind every
    // parameter for each row.
    void step(sqlite3_stmt* s)
    {
        if (sqlite3_step(s) != SQLITE_DONE)
            qFatal("bench_reencode: %s", sqlite3_errmsg(m_db));
        sqlite3_reset(s);
    }
    // A NULL column becomes an empty string, as fromUtf8 is given "" in place of a null pointer.
    static QString column(sqlite3_stmt* s, int c)
    {
        const auto text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
        return QString::fromUtf8(text ? text : "");
    }
    QList<TStored> Read() override
    {
        // Each SELECT gives the five columns of TStored after its group, with '' and 0 where a
        // kind has no such value. Their order must be that of the rpg constants, since the loop
        // index becomes the row's group.
        static const char* const sql[RecodePassGroupCount] = {
            "SELECT AccountID, Password, '', AccountStateID, ChangeNumber FROM tAccount ORDER BY AccountID",
            "SELECT KeyID, AdminPass, PIN, 0, 0 FROM tKey ORDER BY KeyID",
            "SELECT ImportPassID, Password, '', 0, 0 FROM tImportPass ORDER BY ImportPassID",
            "SELECT UserID, Password, '', 0, 0 FROM tUser ORDER BY UserID",
        };
        QList<TStored> rows;
        for (int g = 0; g < m_groups; ++g) {
            // Read to its end and finalized before the next kind, so no open SELECT remains on
            // these tables when the UPDATEs begin.
            sqlite3_stmt* s = prepare(sql[g]);
            while (sqlite3_step(s) == SQLITE_ROW)
                rows.append({g, sqlite3_column_int(s, 0), column(s, 1), column(s, 2), sqlite3_column_int(s, 3),
                    sqlite3_column_int(s, 4)});
            sqlite3_finalize(s);
        }
        return rows;
    }
    void bind(sqlite3_stmt* s, int at, const QString& value)
    {
        const QByteArray bytes = value.toUtf8();
        // SQLite must take its own copy, because the bytes are gone when this method returns,
        // before the statement is stepped.
        sqlite3_bind_text(s, at, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    // Returns false before anything is stepped when a value cannot be re-encoded, so that row
    // stays as it was and is not counted. Values already bound for it do no harm: the next row of
    // the kind binds them anew.
    bool Write(const TStored& r) override
    {
        const bool user = r.group == rpgUser;
        const TRecodedValue first = RecodeStoredValue(r.first, user, 0);
        if (!first.Ok)
            return false;
        sqlite3_stmt* s = m_update[r.group];
        // The position moves with the kind. An account binds value 1, version 2, id 3; a key binds
        // its two values at 1 and 2 and the id at 3; an imported password or a user binds value 1
        // and id 2.
        int at = 1;
        bind(s, at++, first.Value);
        if (r.group == rpgKey) {
            const TRecodedValue second = RecodeStoredValue(r.second, false, 0);
            if (!second.Ok)
                return false;
            bind(s, at++, second.Value);
        }
        if (r.group == rpgAccount)
            sqlite3_bind_int(s, at++, CurrentPassVersion);
        sqlite3_bind_int(s, at, r.id);
        step(s);
        // An account also gets its history row, as in the run, or the bare side would do less work
        // than it is compared with.
        if (r.group == rpgAccount) {
            sqlite3_bind_int(m_history, 1, r.id);
            sqlite3_bind_int(m_history, 2, r.state);
            sqlite3_bind_int(m_history, 3, r.change);
            // Bound without a copy: the text is a member that outlives the statement, which the
            // destructor finalizes before members are destroyed.
            sqlite3_bind_text(m_history, 4, m_description.constData(), int(m_description.size()), SQLITE_STATIC);
            sqlite3_bind_double(m_history, 5, vt::nowDayCount());
            step(m_history);
        }
        // Reached after the UPDATE, and the history row where there is one, have succeeded, so it
        // counts whole records.
        ++m_rewritten[r.group];
        return true;
    }

    int m_groups;
    sqlite3_stmt* m_update[RecodePassGroupCount] = {};
    sqlite3_stmt* m_history = nullptr;
    int m_rewritten[RecodePassGroupCount] = {};
    const QByteArray m_description = QStringLiteral("Преобразование пароля ver.%1").arg(CurrentPassVersion).toUtf8();
};

sqlite3* openBare(const QString& path)
{
    sqlite3* handle = nullptr;
    // Opened without the create flag, so a missing file is an error and not a new empty database.
    // The caller closes the handle.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        qFatal("bench_reencode: cannot open %s", qPrintable(path));
    return handle;
}

// bareAlso: bare work done outside the turns.
double ratioOf(const vt::bench::TTurns& turns, double bareAlso = 0)
{
    // The floor avoids a division by zero; a bare time of 0 then gives a huge ratio, which fails
    // the limit.
    return turns.RunSeconds() / std::max(turns.BareSeconds() + bareAlso, 1e-9);
}

// One line of the results table, its widths matching the heading main prints. A false right adds a
// remark here; the exit code is decided in main.
QString figures(const char* name, const vt::bench::TTurns& turns, bool right, double bareAlso = 0)
{
    const double ratio = ratioOf(turns, bareAlso);
    return QString::fromLatin1(name) + QString::number(turns.RunSeconds(), 'f', 3).rightJustified(8)
        + QString::number(turns.BareSeconds() + bareAlso, 'f', 3).rightJustified(9)
        + QString::number(ratio, 'f', 2).rightJustified(8) + QString::number(kLimit, 'f', 2).rightJustified(7)
        + (right ? "" : "   (rows not as expected)") + "\n";
}

} // namespace

int main(int argc, char** argv)
{
    vt::bench::preferOffscreenPlatform();
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir temp;
    const vt::bench::FolderOptions options =
        vt::bench::folderOptions(app.arguments().mid(1), {QString(), 0, 0.25, {}}, temp);
    const auto file = [&](const char* name) { return options.folder + u'/' + QString::fromLatin1(name); };
    const QString runDb =
        vt::bench::generateInFolder(options.folder, QStringLiteral("bench_reencode_run.db"), options.scale,
            {QStringLiteral("bench_reencode_bare.db"), QStringLiteral("bench_reencode_all_run.db"),
                QStringLiteral("bench_reencode_all_bare.db")});
    const QString bareDb = file("bench_reencode_bare.db");
    // Both cases rewrite what they read, so the second needs its own pair of databases, still in
    // the old state.
    const QString allRunDb = file("bench_reencode_all_run.db"), allBareDb = file("bench_reencode_all_bare.db");

    TMessageScript boxes; // a failure is printed, never waits for a click
    const auto connect = [](TDM& dm, const QString& path) {
        if (!vttest::connectDataModule(dm, path))
            qFatal("bench_reencode: the generated database did not connect");
        // The table definitions are bound to one connection at a time, so each case calls
        // DoneTables before it disconnects and the next one connects.
        InitTables(dm.Connection());
    };
    const auto prepare = [&](TRecodePassRun& run) {
        run.BackupDatabase = false;
        run.PathLog = options.folder;
        run.UserCode = QStringLiteral("bench");
    };

    // ---- the account passwords, the run alone
    TDM dm;
    connect(dm, runDb);
    TRecodePassRun run(dm);
    prepare(run);
    // One flag for each kind in the run's order: accounts alone, to match the bare writer made
    // with accountsOnly.
    run.Groups = {{true, false, false, false}};
    sqlite3* bareHandle = openBare(bareDb);
    auto bare = std::make_unique<TBareRecode>(bareHandle, true);
    const int accounts = dm.Connection()->scalar(QStringLiteral("SELECT Count(*) FROM tAccount")).toInt();
    // Rows in a turn: 100,000 accounts give turns of 1,000, and fewer than 100 accounts give 1 in
    // place of 0.
    vt::bench::TTurns turns(*bare, std::max(accounts / 100, 1));
    int rows = 0;
    // The bare work happens inside this callback, so the run stands still meanwhile and TTurns has
    // to keep the two times apart.
    run.OnRow = [&] { turns.At(++rows); };
    TProtocol protocol;
    TStopFlag stop;
    TSilentProgress silent;
    vt::bench::warmFileCache(runDb);
    vt::bench::warmFileCache(bareDb);
    turns.Start();
    const TRecodePassRun::TResult result = run.Run(protocol, stop, silent);
    turns.Finish();
    const int rewritten = run.Rewritten(rpgAccount);
    protocol.Clear();
    DoneTables();
    dm.Disconnect();
    // A run that was stopped or failed is not right. Otherwise both sides must have met every
    // account of the table and rewritten the same number.
    const bool right = result == TRecodePassRun::TResult::Done && run.Total(rpgAccount) == accounts
        && bare->RowsRead() == accounts && rewritten == bare->Rows();
    // The statements must be finalized first: sqlite3_close refuses with SQLITE_BUSY while a
    // prepared statement is left.
    bare.reset();
    sqlite3_close(bareHandle);

    // ---- every kind, as the tool runs it: its protocol view and the progress window shown
    TDM allDm;
    connect(allDm, allRunDb);
    TRecodePassRun all(allDm);
    prepare(all);
    sqlite3* allBareHandle = openBare(allBareDb);
    auto allBare = std::make_unique<TBareRecode>(allBareHandle, false);
    // Counts records, so a key counts once although both its values are re-encoded.
    const int stored =
        allDm.Connection()
            ->scalar(QStringLiteral("SELECT (SELECT Count(*) FROM tAccount) + (SELECT Count(*) FROM tKey)"
                                    " + (SELECT Count(*) FROM tImportPass) + (SELECT Count(*) FROM tUser)"))
            .toInt();
    vt::bench::TTurns allTurns(*allBare, std::max(stored / 100, 1));
    int allRows = 0;
    // Set while the gap meter below exists; the callback outlives the meter and must not reach it
    // afterwards.
    vt::bench::TEventLoopGap* gapSeen = nullptr;
    QElapsedTimer turnsClock;
    turnsClock.start();
    all.OnRow = [&] {
        const qint64 at = turnsClock.nsecsElapsed();
        allTurns.At(++allRows);
        // The time of the bare turn is taken off the pause, which would otherwise blame the window
        // for work that is not the run's.
        if (gapSeen)
            gapSeen->Discount(turnsClock.nsecsElapsed() - at);
    };
    TProtocol allProtocol;
    TProtocolView view;
    view.resize(600, 400);
    view.show();
    view.SetLines(&allProtocol.Lines());
    allProtocol.Changed = [&view] { view.LinesChanged(); };
    TStopFlag allStop;
    // The bare's rows are read before the run: its list is no memory of the run, nor its reading
    // a pause of the run's window.
    QElapsedTimer bareRead;
    bareRead.start();
    allBare->Step(0);
    // Added to the bare time in the ratio, as it lies outside the turns. With a run of 3.0 s, bare
    // turns of 1.4 s and a read of 0.2 s the ratio is 3.0 / 1.6 = 1.88, within the limit; without
    // the read it would be 2.14.
    const double bareReadSeconds = bareRead.nsecsElapsed() / 1e9;
    vt::bench::warmFileCache(allRunDb);
    vt::bench::warmFileCache(allBareDb);
    TRecodePassRun::TResult allResult;
    qint64 addedKb = -1;
    qint64 frozenMs = -1;
    {
        // Made first in the block, so the memory of the progress window and of the growing
        // protocol view counts as the run's.
        const vt::TPeakMemory peak;
        const TProgressWindowRun shown(
            allStop, QStringLiteral("Преобразование паролей"), 100, QStringLiteral("зап./с"));
        TWindowProgress progress(QStringLiteral("зап./с"), [] {});
        vt::bench::TEventLoopGap gap;
        gapSeen = &gap;
        allTurns.Start();
        allResult = all.Run(allProtocol, allStop, progress);
        // Taken before the turns are finished, so bare work left for Finish is not counted as a
        // pause.
        frozenMs = gap.LongestMs();
        gapSeen = nullptr;
        allTurns.Finish();
        // Lines the view has not shown yet are added before the memory is read and before its row
        // count is compared with the protocol's.
        view.ShowPending();
        addedKb = peak.AddedKb();
    }
    bool allRight = allResult == TRecodePassRun::TResult::Done && allBare->RowsRead() == stored
        && view.model()->rowCount() == allProtocol.Lines().size();
    int allRewritten = 0, allTotal = 0;
    for (int g = 0; g < RecodePassGroupCount; ++g) {
        // Compared kind by kind, because equal sums could hide a difference: 5 and 3 add up to the
        // same 8 as 4 and 4.
        allRight = allRight && all.Rewritten(g) == allBare->Rewritten(g);
        allRewritten += all.Rewritten(g);
        allTotal += all.Total(g);
    }
    allRight = allRight && allTotal == stored;
    const qsizetype lines = allProtocol.Lines().size();
    // The callback and the view refer to each other's objects, so both links are cut while the
    // view and the protocol still exist.
    allProtocol.Changed = nullptr;
    view.SetLines(nullptr);
    DoneTables();
    allDm.Disconnect();
    allBare.reset();
    sqlite3_close(allBareHandle);

    const double addedMb = double(addedKb) / 1024;
    // A negative figure, such as the starting -1, means no measurement and fails the check.
    // 204,800 KB is exactly 200 MB and still passes.
    const bool memoryWithin = addedKb >= 0 && addedMb <= kMemoryLimitMb;
    const bool live = frozenMs <= kFrozenLimitMs;
    out << "accounts " << accounts << ", rewritten " << rewritten << "; every kind: " << stored << " values, rewritten "
        << allRewritten << ", protocol lines " << lines << "\n";
    out << "              run s   bare s   ratio  limit\n";
    out << figures("accounts    ", turns, right);
    out << figures("every kind  ", allTurns, allRight, bareReadSeconds);
    out << "every kind: peak memory added " << QString::number(addedMb, 'f', 1) << " MB (limit "
        << QString::number(kMemoryLimitMb, 'f', 0) << " MB)" << (memoryWithin ? "" : "  OVER THE LIMIT") << "\n";
    out << "every kind: the event loop's longest pause " << frozenMs << " ms (limit " << kFrozenLimitMs << " ms)"
        << (live ? "" : "  OVER THE LIMIT") << "\n";
    // Everything is printed before this point, so a failing run still shows its figures. The read
    // time is added for the second case alone, as in its printed line.
    return right && allRight && memoryWithin && live && ratioOf(turns) <= kLimit
            && ratioOf(allTurns, bareReadSeconds) <= kLimit
        ? 0
        : 1;
}
