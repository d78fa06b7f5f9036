/*
 * Runs a password import straight through the SQLite C API in three stages: loading a
 * semicolon-separated file, analysing its rows and applying them to the accounts. The stages pass
 * data to each other through the database: loading inserts tImportPass rows in state 100, analysis
 * gives them their codes and a new state, and application picks up those in state 110. Load must
 * come first, since it creates the import whose ID the other two stages and RowsInState use. The
 * stages borrow one connection and hold prepared statements on it, so they must be destroyed
 * before the TBareImport that made them. Failures to open, prepare or write end the process
 * through qFatal.
 */
#include "bench/import/BareImport.h"

#include "bench/common/BareBatch.h"
#include "bench/import/ImportBenchData.h"
#include "data/constants/PassEndDate.h"
#include "data/passgen/StoredPassword.h"
#include "passwords/importanalysis/PassImportTypes.h"
#include "platform/dates/DayCount.h"
#include "platform/sqlite/SqliteExtension.h"
#include "platform/text/Cp1251.h"

#include <QDate>
#include <QFile>
#include <QHash>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>

namespace importbench {

namespace {

// The caller owns the statement and must finalize it. A failure ends the process, so callers use
// the result without checking it.
sqlite3_stmt* prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
        qFatal("bare import: %s", sqlite3_errmsg(db));
    return s;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes at once; the array dies when this returns, long
// before the statement is stepped. The length is in UTF-8 bytes, not characters.
void bindText(sqlite3_stmt* s, int i, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(s, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// For statements that return no rows: a SELECT that yields a row answers SQLITE_ROW and would end
// the process here. The reset makes the statement ready for the next binding and keeps the old
// values, so callers bind every parameter again.
void step(sqlite3* db, sqlite3_stmt* s)
{
    if (sqlite3_step(s) != SQLITE_DONE)
        qFatal("bare import: %s", sqlite3_errmsg(db));
    sqlite3_reset(s);
}

// NULL becomes an empty string. The text is copied, because SQLite's pointer is only good until
// the next step or finalize. Columns count from 0, while parameters in bindText count from 1.
QString columnText(sqlite3_stmt* s, int i)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return QString::fromUtf8(text ? text : "");
}

// The rows of a batch, as the runs commit them.
constexpr int BatchRows = 500;


// The loading: the file's lines split at their semicolons, the password encoded, the dates read,
// each row inserted, the import's count written with every batch as the loader writes it.
class TBareLoad : public vt::bench::TBareStage {
public:
    TBareLoad(sqlite3* db, qint64 importID, const QString& filePath) : m_db(db), m_importID(importID), m_file(filePath)
    {
        if (!m_file.open(QIODevice::ReadOnly))
            qFatal("bare import: cannot read %s", qPrintable(filePath));
        // Ten parameters: the literals 100 and 'bench' take no number, so _UserDateTime is
        // parameter 10 although it is the twelfth column.
        m_insert = prepare(m_db,
            "INSERT INTO tImportPass (ImportID, ImportStateID, ResourceID, AccessLevelID, Number, UserCode, Password, "
            "PassDescription, BeginDate, EndDate, _UserCode, _UserDateTime) "
            "VALUES (?, 100, ?, ?, ?, ?, ?, ?, ?, ?, 'bench', ?)");
        m_total = prepare(m_db, "UPDATE tImport SET TotalCount=? WHERE ImportID=?");
    }
    ~TBareLoad() override
    {
        sqlite3_finalize(m_insert);
        sqlite3_finalize(m_total);
    }
    // Takes up to the given number of lines and returns true while there may be more. The end of
    // the file and the first blank line both end the loading, so lines after a blank one are not
    // read.
    bool Step(int rows) override
    {
        for (int i = 0; i < rows; ++i) {
            const QString line = m_file.atEnd() ? QString() : vt::fromCp1251(m_file.readLine()).trimmed();
            if (line.isEmpty()) {
                // Writes the final count, which covers the rows since the last full batch: with
                // 1,200 rows the count is written at 500, at 1,000 and here. An empty file gets
                // its 0 the same way.
                m_batch.begin();
                writeTotal();
                m_batch.finish();
                return false;
            }
            // The fields are user code, password, description, begin date and end date. value()
            // gives an empty string for a field that is not there, so a short line does not index
            // out of range.
            const QStringList parts = line.split(u';');
            m_batch.begin();
            sqlite3_bind_int64(m_insert, 1, m_importID);
            sqlite3_bind_int(m_insert, 2, kResource);
            sqlite3_bind_int(m_insert, 3, kLevel);
            // Numbers the rows from 1 in file order; the application later reads them back in that
            // order.
            sqlite3_bind_int(m_insert, 4, ++m_rows);
            bindText(m_insert, 5, parts.value(0));
            bindText(m_insert, 6, EncodePassword(parts.value(1)));
            bindText(m_insert, 7, parts.value(2));
            sqlite3_bind_double(m_insert, 8, dayOf(parts.value(3)));
            sqlite3_bind_double(m_insert, 9, dayOf(parts.value(4)));
            sqlite3_bind_double(m_insert, 10, vt::nowDayCount());
            step(m_db, m_insert);
            // Written before row() is told of the 500th row, so that the count belongs to the same
            // batch as the rows it counts.
            if (m_rows % BatchRows == 0)
                writeTotal();
            m_batch.row();
        }
        return true;
    }

private:
    // dd.mm.yyyy, digit by digit.
    static double dayOf(const QString& text)
    {
        // Reads by fixed position: "05.03.2011" gives day 5 from 0, month 3 from 3 and year 2011
        // from 6. The separators are not looked at, but one-digit days or months would shift
        // everything.
        const auto number = [&](int from, int length) { return QStringView(text).mid(from, length).toInt(); };
        return vt::toDayCount(QDate(number(6, 4), number(3, 2), number(0, 2)));
    }
    void writeTotal()
    {
        // Sets the running total instead of adding to it, so writing it twice for the same row
        // does no harm.
        sqlite3_bind_int(m_total, 1, m_rows);
        sqlite3_bind_int64(m_total, 2, m_importID);
        step(m_db, m_total);
    }

    sqlite3* m_db;
    qint64 m_importID;
    QFile m_file;
    sqlite3_stmt* m_insert = nullptr;
    sqlite3_stmt* m_total = nullptr;
    // Must stay declared after m_db: members are initialised in declaration order, and this one
    // takes its connection from it.
    vt::bench::BareBatch m_batch{m_db, BatchRows};
};

// Filled by position from the SELECT in Read, so the order of the fields has to match the order of
// the columns. The same holds for TApplyRow.
struct TAnalysisRow {
    qint64 id;
    QString userCode, password;
    double begin, end;
};

// The analysis's own work, the plainest way: the resource's accounts read once and held by their
// upper-cased code, each row's password decoded and held against its account's, its dates against
// today and the resource's period, and its codes written.
class TBareAnalysis : public vt::bench::TBareRows<TAnalysisRow> {
public:
    TBareAnalysis(sqlite3* db, qint64 importID) : TBareRows(db), m_importID(importID)
    {
        m_update = prepare(m_db,
            "UPDATE tImportPass SET MsgCodes=?, ImportStateID=?, ErrorCount=?, WarningCount=? WHERE ImportPassID=?");
    }
    ~TBareAnalysis() override { sqlite3_finalize(m_update); }

private:
    QList<TAnalysisRow> Read() override
    {
        sqlite3_stmt* s = prepare(m_db, "SELECT UserCode, Password FROM tAccount WHERE ResourceID=?");
        sqlite3_bind_int(s, 1, kResource);
        // Codes that differ only in case share one key, and the account read last replaces the
        // earlier one.
        while (sqlite3_step(s) == SQLITE_ROW)
            m_accounts.insert(vt::upperCase1251(columnText(s, 0)), columnText(s, 1));
        sqlite3_finalize(s);
        QList<TAnalysisRow> rows;
        s = prepare(m_db,
            "SELECT ImportPassID, UserCode, Password, BeginDate, EndDate FROM tImportPass WHERE ImportID=? "
            "ORDER BY ImportPassID");
        sqlite3_bind_int64(s, 1, m_importID);
        // All rows are taken into memory and the statement is finalized before the list is
        // returned, so the updates in Write do not run against an open read of the same table.
        while (sqlite3_step(s) == SQLITE_ROW)
            rows.append({sqlite3_column_int64(s, 0), columnText(s, 1), columnText(s, 2), sqlite3_column_double(s, 3),
                sqlite3_column_double(s, 4)});
        sqlite3_finalize(s);
        return rows;
    }
    bool Write(const TAnalysisRow& r) override
    {
        QList<int> codes;
        const auto account = m_accounts.constFind(vt::upperCase1251(r.userCode));
        // Codes 61 and 51 exclude each other: without an account there is no password to compare.
        // Both passwords are decoded first, so plain texts are compared and not their stored
        // forms.
        if (account == m_accounts.constEnd())
            codes << 61;
        else if (DecodePassword(*account) != DecodePassword(r.password))
            codes << 51;
        // Counts in both directions from today: 30 days off still passes, 31 gets code 50.
        if (std::fabs(r.begin - m_today) > 30)
            codes << 50;
        // A row beginning today uses the end date worked out once in m_end; other begin dates need
        // their own calculation. The match is exact, so an end date one day off gets code 47.
        if (r.end != (r.begin == m_today ? m_end : CalcPassEndDate(kPeriodType, false, r.begin)))
            codes << 47;
        // Codes that are not errors count as warnings: three codes with one error among them give
        // ErrorCount 1 and WarningCount 2. Warnings alone leave the row ready for import.
        const int errors = int(std::count_if(codes.begin(), codes.end(), IsImportErrorCode));
        bindText(m_update, 1, ImportCodesToText(codes));
        sqlite3_bind_int(m_update, 2, errors > 0 ? isErrors : isReadyImport);
        sqlite3_bind_int(m_update, 3, errors);
        sqlite3_bind_int(m_update, 4, int(codes.size()) - errors);
        sqlite3_bind_int64(m_update, 5, r.id);
        step(m_db, m_update);
        return true;
    }

    qint64 m_importID;
    sqlite3_stmt* m_update = nullptr;
    QHash<QString, QString> m_accounts; // stored password by upper-cased user code
    // Fixed once per stage, so a run that passes midnight still judges all its rows against one
    // day. m_end is computed from it and must stay declared below it.
    const double m_today = vt::todayDayCount();
    const double m_end = CalcPassEndDate(kPeriodType, false, m_today);
};

struct TApplyRow {
    qint64 id, accountID;
    int change, warnings;
    QString password, description;
    double begin, end;
};

// The application: the rows ready to import read with their accounts, then each account's new
// password, change number and dates, its history row and the row's final state.
class TBareApply : public vt::bench::TBareRows<TApplyRow> {
public:
    TBareApply(sqlite3* db, qint64 importID) : TBareRows(db), m_importID(importID)
    {
        m_account = prepare(m_db,
            "UPDATE tAccount SET ChangeNumber=?, Password=?, PassVersion=?, PassDescription=?, BeginDate=?, EndDate=?, "
            "_UserCode='bench', _UserDateTime=? WHERE AccountID=?");
        m_history = prepare(m_db,
            "INSERT INTO tAccountHistory (AccountID, AccountStateID, ChangeNumber, Description, _UserCode, "
            "_UserDateTime) VALUES (?, 10, ?, 'Импорт (изменение)', 'bench', ?)");
        m_state = prepare(m_db, "UPDATE tImportPass SET ImportStateID=? WHERE ImportPassID=?");
    }
    ~TBareApply() override
    {
        sqlite3_finalize(m_account);
        sqlite3_finalize(m_history);
        sqlite3_finalize(m_state);
    }

private:
    QList<TApplyRow> Read() override
    {
        QList<TApplyRow> rows;
        // The join drops rows without a matching account, and those keep state 110. The result is
        // read to the end before anything is written, because Write changes the very ImportStateID
        // this query filters on.
        sqlite3_stmt* s = prepare(m_db,
            "SELECT p.ImportPassID, a.AccountID, a.ChangeNumber, p.WarningCount, p.Password, p.PassDescription, "
            "p.BeginDate, p.EndDate FROM tImportPass p JOIN tAccount a ON a.ResourceID = p.ResourceID AND "
            "a.UserCode = p.UserCode WHERE p.ImportID=? AND p.ImportStateID=110 ORDER BY p.Number");
        sqlite3_bind_int64(s, 1, m_importID);
        while (sqlite3_step(s) == SQLITE_ROW)
            rows.append({sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1), sqlite3_column_int(s, 2),
                sqlite3_column_int(s, 3), columnText(s, 4), columnText(s, 5), sqlite3_column_double(s, 6),
                sqlite3_column_double(s, 7)});
        sqlite3_finalize(s);
        return rows;
    }
    bool Write(const TApplyRow& r) override
    {
        // One time for both the account and its history row, so the two carry the same stamp.
        const double now = vt::nowDayCount();
        // An account at change 4 goes to 5, and the history row below records the same 5.
        sqlite3_bind_int(m_account, 1, r.change + 1);
        // The recoded password and CurrentPassVersion go into one UPDATE, so the stored form and
        // its version number cannot part.
        bindText(m_account, 2, RecodePassword(r.password));
        sqlite3_bind_int(m_account, 3, CurrentPassVersion);
        bindText(m_account, 4, r.description);
        sqlite3_bind_double(m_account, 5, r.begin);
        sqlite3_bind_double(m_account, 6, r.end);
        sqlite3_bind_double(m_account, 7, now);
        sqlite3_bind_int64(m_account, 8, r.accountID);
        step(m_db, m_account);
        sqlite3_bind_int64(m_history, 1, r.accountID);
        sqlite3_bind_int(m_history, 2, r.change + 1);
        sqlite3_bind_double(m_history, 3, now);
        step(m_db, m_history);
        sqlite3_bind_int(m_state, 1, r.warnings == 0 ? isImported : isImportedWarnings);
        sqlite3_bind_int64(m_state, 2, r.id);
        step(m_db, m_state);
        return true;
    }

    qint64 m_importID;
    sqlite3_stmt* m_account = nullptr;
    sqlite3_stmt* m_history = nullptr;
    sqlite3_stmt* m_state = nullptr;
};

} // namespace

TBareImport::TBareImport(const QString& dbPath)
{
    // Without SQLITE_OPEN_CREATE a wrong path fails here instead of leaving a new empty database.
    // The extension is registered only when the open succeeded.
    if (sqlite3_open_v2(QFile::encodeName(dbPath).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || vt::registerSqliteExtension(m_db) != SQLITE_OK)
        qFatal("bare import: cannot open %s", qPrintable(dbPath));
    // Waits up to five seconds for a lock held by another connection; otherwise a busy database
    // would fail at once and step would end the process.
    sqlite3_busy_timeout(m_db, 5000);
}

TBareImport::~TBareImport() { sqlite3_close(m_db); }

// Creates the import with a count of 0 and returns the stage that fills it. The file is opened
// here, but its rows are read only as the caller steps the stage.
std::unique_ptr<vt::bench::TBareStage> TBareImport::Load(const QString& filePath, const QString& schemeParams)
{
    sqlite3_stmt* import = prepare(m_db,
        "INSERT INTO tImport (ImportTypeID, SchemeParams, Number, Date, Name, DataFilePath, TotalCount) "
        "VALUES (10, ?, 1, ?, 'bare', ?, 0)");
    bindText(import, 1, schemeParams);
    sqlite3_bind_double(import, 2, vt::todayDayCount());
    bindText(import, 3, filePath);
    step(m_db, import);
    sqlite3_finalize(import);
    // Has to be read before the loading stage inserts its rows, as each insert on this connection
    // changes the value. A second Load replaces the ID, so Analyse, Apply and RowsInState then
    // work on the newer import.
    m_importID = sqlite3_last_insert_rowid(m_db);
    return std::make_unique<TBareLoad>(m_db, m_importID, filePath);
}

std::unique_ptr<vt::bench::TBareStage> TBareImport::Analyse()
{
    return std::make_unique<TBareAnalysis>(m_db, m_importID);
}

std::unique_ptr<vt::bench::TBareStage> TBareImport::Apply() { return std::make_unique<TBareApply>(m_db, m_importID); }

// Count(*) yields one row even when nothing matches, so 0 means no such rows and -1 means the
// query failed. It calls sqlite3_step itself because the step helper takes a returned row for an
// error.
int TBareImport::RowsInState(int state)
{
    sqlite3_stmt* count = prepare(m_db, "SELECT Count(*) FROM tImportPass WHERE ImportID=? AND ImportStateID=?");
    sqlite3_bind_int64(count, 1, m_importID);
    sqlite3_bind_int(count, 2, state);
    const int rows = sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int(count, 0) : -1;
    sqlite3_finalize(count);
    return rows;
}

}
