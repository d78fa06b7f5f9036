// bench_multiedit: the multi-record edit of 5,000 employees (a new note for each) and the
// multi-record delete of 2,000 accounts (each with its history rows) as their windows run them,
// the progress window and the protocol view shown and the log saved, beside the same statements
// bare on SQLite (the delete's count of each account's history, then its writes) with prepared
// statements in batched transactions. The two take turns a whole
// run at a time, four times, the first not counted (the edit over the same employees with a new
// note each time, the delete over the next 2,000 accounts). Exit code 1 when a run takes more than twice its bare
// work, writes other rows than the bare, or leaves the event loop for more than a second.
//   bench_multiedit [FOLDER] [--scale F]     scale 0.25 gives 25,000 employees and 100,000
//                                            accounts; FOLDER defaults to a temporary folder
#include "bench/common/BareBatch.h"
#include "bench/common/BenchCommon.h"
#include "bench/common/BenchOptions.h"
#include "bench/common/EventLoopGap.h"
#include "data/dm/DM.h"
#include "data/tables/uTableData.h"
#include "foundation/message/RMessage.h"
#include "foundation/multiedit/RMultiEditRec.h"
#include "foundation/progress/RProgress.h"
#include "foundation/tablemodel/RDB.h"
#include "platform/sqlite/SqliteExtension.h"
#include "testsupport/ConnectDM.h"
#include "testsupport/Generator.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

namespace {

constexpr double kLimit = 2.0;
constexpr qint64 kFrozenLimitMs = 1000;
// Timed rounds, after one that is not: a program's first run also pays for the progress
// window's making and its connection's first writes.
constexpr int kRounds = 3;
constexpr int kAllRounds = kRounds + 1;

// The bare writes of one record, a batch of records in each transaction.
class TBareWrites {
public:
    TBareWrites(sqlite3* db, const QList<const char*>& statements) : m_db(db), m_batch(db)
    {
        for (const char* sql : statements) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(m_db, sql, -1, &s, nullptr) != SQLITE_OK)
                qFatal("bench_multiedit: %s", sqlite3_errmsg(m_db));
            m_statements << s;
        }
    }
    ~TBareWrites()
    {
        m_batch.finish();
        for (sqlite3_stmt* s : m_statements)
            sqlite3_finalize(s);
    }
    // Every statement with the record's id as its last value (a text first where the statement
    // takes two); a read is stepped through its rows.
    void Write(const QList<int>& ids, const QByteArray& text = {})
    {
        for (int id : ids) {
            m_batch.begin();
            for (sqlite3_stmt* s : m_statements) {
                int at = 1;
                if (sqlite3_bind_parameter_count(s) == 2)
                    sqlite3_bind_text(s, at++, text.constData(), int(text.size()), SQLITE_STATIC);
                sqlite3_bind_int(s, at, id);
                int rc;
                while ((rc = sqlite3_step(s)) == SQLITE_ROW)
                    m_read += sqlite3_column_int(s, 0);
                if (rc != SQLITE_DONE)
                    qFatal("bench_multiedit: %s", sqlite3_errmsg(m_db));
                sqlite3_reset(s);
            }
            m_batch.row();
        }
        // Never holds the lock into the run's turn.
        m_batch.finish();
    }
    void Finish() { m_batch.finish(); }

private:
    sqlite3* m_db;
    vt::bench::BareBatch m_batch;
    QList<sqlite3_stmt*> m_statements;
    qint64 m_read = 0; // what a read among the statements gave, read as a reader must
};

struct TFigures {
    double run = 0;
    double bare = 0;
    qint64 frozenMs = 0;
    QStringList rounds; // "run/bare" seconds of each round
    double ratio() const { return run / std::max(bare, 1e-9); }
};

// In turns: the window's run over the records of a round, then the bare writes of the same.
TFigures inTurns(TfMultiActionRec& form, const QList<int>& ids, const std::function<void(const QList<int>&)>& bare,
    const std::function<void()>& prepare, int rounds)
{
    TFigures f;
    const qsizetype block = ids.size() / rounds;
    for (int round = 0; round < rounds; ++round) {
        const QList<int> part = ids.mid(round * block, block);
        prepare();
        if (auto* edit = dynamic_cast<TfMultiEditRec*>(&form))
            edit->Prepare(part);
        else
            static_cast<TfMultiDeleteRec&>(form).Prepare(part);
        form.chbxBackupDatabase->setChecked(false);
        QElapsedTimer clock;
        clock.start();
        {
            const vt::bench::TEventLoopGap gap;
            form.Execute();
            f.frozenMs = std::max(f.frozenMs, gap.LongestMs());
        }
        const double run = clock.nsecsElapsed() / 1e9;
        clock.start();
        bare(part);
        const double bareSeconds = clock.nsecsElapsed() / 1e9;
        f.rounds << QString::number(run, 'f', 3) + u'/' + QString::number(bareSeconds, 'f', 3);
        if (round == 0)
            continue;
        f.run += run;
        f.bare += bareSeconds;
    }
    return f;
}

QList<int> firstIDs(vt::Database& db, const QString& sql)
{
    QList<int> ids;
    const vt::Rows rows = db.query(sql);
    for (int r = 0; r < rows.rowCount(); ++r)
        ids << rows.value(r, 0).toInt();
    return ids;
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
    const QString runDb = vt::bench::generateInFolder(options.folder, QStringLiteral("bench_multiedit_run.db"),
        options.scale, {QStringLiteral("bench_multiedit_bare.db")});
    const QString bareDb = options.folder + QStringLiteral("/bench_multiedit_bare.db");

    TMessageScript boxes; // every rule's question answered "yes", nothing waits for a click
    boxes.setDefaultAnswer(mrYes);
    TDM dm;
    if (!vttest::connectDataModule(dm, runDb))
        qFatal("bench_multiedit: the generated database did not connect");
    InitTables(dm.Connection());
    vt::Database& db = *dm.Connection();
    sqlite3* bareHandle = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(bareDb).constData(), &bareHandle, SQLITE_OPEN_READWRITE, nullptr)
        != SQLITE_OK)
        qFatal("bench_multiedit: cannot open %s", qPrintable(bareDb));
    // The schema's columns compare with the program's collation: the bare connection needs it too.
    if (vt::registerSqliteExtension(bareHandle) != SQLITE_OK)
        qFatal("bench_multiedit: the SQLite extension did not register");
    vt::bench::warmFileCache(runDb);
    vt::bench::warmFileCache(bareDb);

    // ---- the edit of employees
    const QList<int> firstEmployees =
        firstIDs(db, QStringLiteral("SELECT EmployerID FROM tEmployer ORDER BY EmployerID LIMIT 5000"));
    QList<int> employees;
    for (int i = 0; i < kAllRounds; ++i)
        employees << firstEmployees;
    const QString noteOf = QStringLiteral("Переведен в отдел %1");
    int noteNumber = 0;
    // The window over the table's definition, its log saved as the program saves it.
    const auto setUp = [&](TfMultiActionRec& form, TTableEdit* table, const QString& logName) {
        form.TableEdit = table;
        form.SaveProtocol = true;
        form.LogFileName = options.folder + u'/' + logName;
        form.show();
    };
    TfMultiEditRec edit;
    setUp(edit, tEmployer, QStringLiteral("EDIT_<Дата/Время>"));
    TFigures edited;
    {
        TBareWrites bare(bareHandle, {"UPDATE tEmployer SET Description=? WHERE EmployerID=?"});
        edited = inTurns(
            edit, employees, [&](const QList<int>& ids) { bare.Write(ids, noteOf.arg(noteNumber).toUtf8()); },
            [&] {
                tEmployer->ClearValues();
                tEmployer->FieldByName(QStringLiteral("Description"))->SetValue(noteOf.arg(++noteNumber));
            },
            kAllRounds);
        bare.Finish();
    }
    edit.hide();
    const QString editedSql =
        QStringLiteral("SELECT Count(*) FROM tEmployer WHERE Description='") + noteOf.arg(kAllRounds) + u'\'';
    const auto bareScalar = [&](const QString& sql) {
        sqlite3_stmt* s = nullptr;
        int value = -1;
        if (sqlite3_prepare_v2(bareHandle, sql.toUtf8().constData(), -1, &s, nullptr) == SQLITE_OK
            && sqlite3_step(s) == SQLITE_ROW)
            value = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
        return value;
    };
    const bool editRight =
        db.scalar(editedSql).toInt() == firstEmployees.size() && bareScalar(editedSql) == firstEmployees.size();

    // ---- the delete of accounts, with their history
    const QList<int> accounts = firstIDs(db,
        QStringLiteral("SELECT AccountID FROM tAccount ORDER BY AccountID LIMIT ")
            + QString::number(2000 * kAllRounds));
    const QString accountsLeft = QStringLiteral("SELECT Count(*) FROM tAccount");
    const QString historyLeft = QStringLiteral("SELECT Count(*) FROM tAccountHistory");
    const int accountsBefore = db.scalar(accountsLeft).toInt();
    TfMultiDeleteRec del;
    setUp(del, tAccount, QStringLiteral("DELETE_<Дата/Время>"));
    TFigures deleted;
    {
        // The run counts an account's history before it deletes: the same read comes first here.
        TBareWrites bare(bareHandle,
            {"SELECT Count(*) FROM tAccountHistory WHERE AccountID=?", "DELETE FROM tAccountHistory WHERE AccountID=?",
                "DELETE FROM tAccount WHERE AccountID=?"});
        deleted = inTurns(
            del, accounts, [&](const QList<int>& ids) { bare.Write(ids); }, [] {}, kAllRounds);
        bare.Finish();
    }
    del.hide();
    fProgress()->hide();
    // Every chosen account is gone with its history, in the run's database as in the bare one.
    const bool deleteRight = db.scalar(accountsLeft).toInt() == accountsBefore - accounts.size()
        && bareScalar(accountsLeft) == db.scalar(accountsLeft).toInt()
        && bareScalar(historyLeft) == db.scalar(historyLeft).toInt();
    DoneTables();
    dm.Disconnect();
    sqlite3_close(bareHandle);

    bool ok = true;
    out << "                        run s   bare s   ratio  limit  longest pause\n";
    out << "(each figure the sum of " << kRounds << " runs after the first)\n";
    for (const auto& [name, f, right] : {std::tuple{"edit of 5,000 employees", edited, editRight},
             std::tuple{"delete of 2,000 accounts", deleted, deleteRight}}) {
        const bool within = f.ratio() <= kLimit && f.frozenMs <= kFrozenLimitMs;
        ok = ok && within && right;
        out << QString::fromLatin1(name).leftJustified(22) << QString::number(f.run, 'f', 3).rightJustified(8)
            << QString::number(f.bare, 'f', 3).rightJustified(9) << QString::number(f.ratio(), 'f', 2).rightJustified(8)
            << QString::number(kLimit, 'f', 2).rightJustified(7) << QString::number(f.frozenMs).rightJustified(10)
            << " ms" << (within ? "" : "  OVER THE LIMIT") << (right ? "" : "  (rows not as expected)") << "\n"
            << "    every round's run/bare s: " << f.rounds.join(QStringLiteral(", ")) << "\n";
    }
    return ok ? 0 : 1;
}
