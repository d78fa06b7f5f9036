/*
 * Checks the loaded rows of an import against the accounts and levels of its resource and stores
 * message codes, counts and a state for each row. Analyze removes earlier deletion proposals,
 * reads the basis once, then walks the rows in slices, passing each through TRowRules and
 * resultOf. On the way it collects the accounts the file names. When synchronizing with deletion,
 * AddDeletionRows then proposes the accounts left over. Both steps write through the same batch,
 * which is committed at the end. No account is changed here.
 */
#include "passwords/importanalysis/PassImportAnalysis.h"

#include "data/constants/PassEndDate.h"
#include "data/passgen/StoredPassword.h"
#include "data/tables/uTableData.h"
#include "foundation/files/RUtils.h"
#include "foundation/message/RMessage.h"
#include "foundation/sql/RSql.h"
#include "passwords/importanalysis/ImportPassRow.h"
#include "platform/database/Database.h"
#include "platform/database/WriteBatch.h"
#include "platform/dates/DayCount.h"

#include <QHash>

#include <cmath>

namespace {

// Rows are read in slices so that a very large import never sits in memory whole.
constexpr int kSlice = 2000;

// An account as the rules compare it. The password stays in its stored form and is decoded only
// when a row is held against it.
struct TAccount {
    int ID = 0;
    int AccessLevelID = 0;
    QString Password;
};

// What the rows are held against: the resource of the import's first row, its accounts by their
// upper-cased user code (the first of equal codes) and its access levels by their upper-cased
// names, read once instead of once for each row.
struct TAnalysisBasis {
    int ResourceID = 0;
    int ImportLevelID = 0; // the first row's level; 0: none
    QString ResourceCode;
    QString ResourceName;
    // With ByEndMonth, this is what the expected end date of a row is calculated from.
    int PeriodTypeID = 0;
    bool ByEndMonth = false;
    QHash<QString, TAccount> Accounts;
    QHash<QString, int> Levels;
};

// The kinds of values the file holds.
struct TFileKinds {
    bool Resource, Level, UserCode, Password, Description, Begin, End;
    explicit TFileKinds(const QSet<int>& kinds)
        : Resource(kinds.contains(ivkResource)), Level(kinds.contains(ivkAccessLevel)),
          UserCode(kinds.contains(ivkUserCode)), Password(kinds.contains(ivkPassword)),
          Description(kinds.contains(ivkPassDescription)), Begin(kinds.contains(ivkBeginDate)),
          End(kinds.contains(ivkEndDate))
    {
    }
};

// Null and invalid dates count alike as missing.
bool hasDate(const QVariant& v) { return !v.isNull() && IsValidDate(v.toDouble()); }

// False when the import has no rows.
bool readBasis(vt::Database& db, const QString& importCondition, TAnalysisBasis& basis)
{
    // The row with the lowest number speaks for the whole import: its resource and level are what
    // every other row is held against.
    const vt::Rows first = db.query(QStringLiteral("SELECT [ResourceID], [AccessLevelID] FROM [tImportPass] WHERE ")
        + importCondition + QStringLiteral(" ORDER BY [Number], [ImportPassID] LIMIT 1"));
    if (first.isEmpty())
        return false;
    basis.ResourceID = first.value(0, QStringLiteral("ResourceID")).toInt();
    basis.ImportLevelID = first.value(0, QStringLiteral("AccessLevelID")).toInt();
    const QString resourceCondition = QStringLiteral("[ResourceID]=") + IntToSQL(basis.ResourceID);

    const vt::Rows resource =
        db.query(QStringLiteral("SELECT [Code], [Name], [PeriodTypeID], [PeriodByEndMonth] FROM [tResource] WHERE ")
            + resourceCondition);
    basis.ResourceCode = TrimmedText(resource.value(0, QStringLiteral("Code")));
    basis.ResourceName = TrimmedText(resource.value(0, QStringLiteral("Name")));
    basis.PeriodTypeID = resource.value(0, QStringLiteral("PeriodTypeID")).toInt();
    basis.ByEndMonth = resource.value(0, QStringLiteral("PeriodByEndMonth")).toInt() != 0;

    // Accounts of all levels are read, even when the import has a level, because an account under
    // another level must be found to be reported as a level change.
    const vt::Rows accounts =
        db.query(QStringLiteral("SELECT [AccountID], [AccessLevelID], [UserCode], [Password] FROM [tAccount] WHERE ")
            + resourceCondition + QStringLiteral(" ORDER BY [AccountID]"));
    const int accountID = accounts.columnIndex(QStringLiteral("AccountID"));
    const int accountLevel = accounts.columnIndex(QStringLiteral("AccessLevelID"));
    const int userCode = accounts.columnIndex(QStringLiteral("UserCode"));
    const int password = accounts.columnIndex(QStringLiteral("Password"));
    basis.Accounts.reserve(accounts.rowCount());
    for (int i = 0; i < accounts.rowCount(); ++i) {
        // Keys are trimmed and upper-cased, and Analyze upper-cases the row's code before its
        // lookup. An account with a blank code cannot be matched and is left out.
        const QString code = TrimmedText(accounts.at(i, userCode)).toUpper();
        if (!code.isEmpty() && !basis.Accounts.contains(code))
            basis.Accounts.insert(code,
                {accounts.at(i, accountID).toInt(), accounts.at(i, accountLevel).toInt(),
                    StoredText(accounts.at(i, password))});
    }

    const vt::Rows levels = db.query(QStringLiteral("SELECT [AccessLevelID], [Name] FROM [tAccessLevel] WHERE ")
        + resourceCondition + QStringLiteral(" ORDER BY [AccessLevelID]"));
    const int levelID = levels.columnIndex(QStringLiteral("AccessLevelID"));
    const int levelName = levels.columnIndex(QStringLiteral("Name"));
    for (int i = 0; i < levels.rowCount(); ++i) {
        // Of names equal but for case, the level with the lowest ID is kept, because the result is
        // ordered by ID.
        const QString name = TrimmedText(levels.at(i, levelName)).toUpper();
        if (!basis.Levels.contains(name))
            basis.Levels.insert(name, levels.at(i, levelID).toInt());
    }
    return true;
}

// The rules a loaded row is held against, each raising its codes in the order they are stored.
class TRowRules {
public:
    // The basis and the options are held by reference and must outlive this object. The caller
    // passes today as a whole day, which the comparison with the begin date relies on.
    TRowRules(const TAnalysisBasis& basis, const TFileKinds& kinds, const TPassImportOptions& options, double today)
        : m_basis(basis), m_kinds(kinds), m_options(options), m_today(today)
    {
    }

    // The codes of a row; account: the resource's account of its user code, if there is one.
    QList<int> Codes(const TImportPassRow& row, const TAccount* account)
    {
        // The order of the calls is the order of the stored codes. LevelChange needs the level
        // AccessLevel settled on, so it has to follow it.
        QList<int> codes;
        Resource(row, codes);
        UserCode(row, account, codes);
        const int level = AccessLevel(row, codes);
        LevelChange(account, level, codes);
        Password(row, account, codes);
        if (m_kinds.Description && row.PassDescription.isEmpty())
            codes << 44;
        Dates(row, codes);
        return codes;
    }

private:
    // Without a resource column nothing is checked. Otherwise an empty value gives 40, and one
    // that matches neither the code nor the name of the resource, ignoring case, gives 60.
    void Resource(const TImportPassRow& row, QList<int>& codes) const
    {
        if (!m_kinds.Resource)
            return;
        if (row.Resource.isEmpty())
            codes << 40;
        else if (row.Resource.compare(m_basis.ResourceCode, Qt::CaseInsensitive) != 0
            && row.Resource.compare(m_basis.ResourceName, Qt::CaseInsensitive) != 0)
            codes << 60;
    }

    // At most one code is raised. A file without a user code column gives 63 on every row. A code
    // without an account gives 20 when accounts may be created, else 61.
    void UserCode(const TImportPassRow& row, const TAccount* account, QList<int>& codes) const
    {
        if (!m_kinds.UserCode)
            codes << 63;
        else if (row.UserCode.isEmpty())
            codes << 62;
        else if (!account)
            codes << (m_options.CreateAccounts ? 20 : 61);
    }

    // The level the row ends up with: the import's when it has one, else the file's.
    int AccessLevel(const TImportPassRow& row, QList<int>& codes) const
    {
        // Suppose the import's level is 5. A file level with ID 5 passes, while one with ID 7, or
        // an unknown name (0), gives 65 and the level stays 5. When the import has no level, the
        // named one is used, and an unknown name gives 21 or 65 by the options.
        int level = m_basis.ImportLevelID;
        if (!m_kinds.Level)
            return level;
        if (row.AccessLevel.isEmpty()) {
            codes << 42;
            return level;
        }
        const int named = m_basis.Levels.value(row.AccessLevel.toUpper(), 0);
        if (m_basis.ImportLevelID > 0 && named != m_basis.ImportLevelID)
            codes << 65;
        else
            level = named;
        // Reached with 0 only when the import has no level of its own, so 65 is never raised twice
        // for a row.
        if (level == 0)
            codes << (m_options.CreateAccessLevels ? 21 : 65);
        return level;
    }

    // The account is found by its user code alone: one under another level is not a missing
    // account but a level to change (or an error).
    void LevelChange(const TAccount* account, int level, QList<int>& codes) const
    {
        // A level of 0 is not known yet, so there is nothing to compare the account's level with.
        if (account && level > 0 && account->AccessLevelID != level)
            codes << (m_options.ChangeAccessLevels ? 22 : 64);
    }

    void Password(const TImportPassRow& row, const TAccount* account, QList<int>& codes) const
    {
        if (!m_kinds.Password)
            return;
        // Both passwords are compared decoded, since the same password may be stored in different
        // forms. The comparison is exact, case included.
        const QString password = DecodePassword(row.Password);
        if (password.isEmpty())
            codes << 43;
        else if (account && DecodePassword(account->Password) != password)
            codes << 51;
    }

    void Dates(const TImportPassRow& row, QList<int>& codes)
    {
        // The dates are judged from the row itself, while the codes about a missing date also need
        // the file to have the column. An invalid date counts as 0 below.
        const bool beginValid = hasDate(row.BeginDate);
        const bool endValid = hasDate(row.EndDate);
        const double begin = beginValid ? row.BeginDate.toDouble() : 0;
        const double end = endValid ? row.EndDate.toDouble() : 0;
        // The time of day is dropped before comparing. With today at 45000, a begin of 45030
        // passes, and 45031 or 44969 gives 50.
        if (m_kinds.Begin) {
            if (!beginValid)
                codes << 45;
            else if (std::fabs(std::floor(begin) - m_today) > 30)
                codes << 50;
        }
        // The expected end is counted from the row's begin date, or from today when there is none.
        // Rounding both sides keeps a small fraction of a day from counting as a difference.
        if (m_kinds.End) {
            if (!endValid)
                codes << 46;
            else if (std::round(ExpectedEnd(beginValid ? begin : m_today)) != std::round(end))
                codes << 47;
        }
        // A missing date is reported above; it is never "equal" to the other one.
        if (m_kinds.Begin && m_kinds.End && beginValid && endValid) {
            // These compare the full values with their time of day, so two times on one day are
            // not equal.
            if (begin > end)
                codes << 48;
            else if (begin == end)
                codes << 49;
        }
    }

    // The rows of a file mostly share their begin date: its end date is made once.
    double ExpectedEnd(double from)
    {
        // Only the last pair is kept: begin dates A, A, B, A make the end date three times. The
        // basis does not change during the run, so the begin date alone decides whether the kept
        // value still holds.
        if (from != m_endFrom) {
            m_endFrom = from;
            m_endExpected = CalcPassEndDate(m_basis.PeriodTypeID, m_basis.ByEndMonth, from);
        }
        return m_endExpected;
    }

    const TAnalysisBasis& m_basis;
    const TFileKinds m_kinds;
    const TPassImportOptions& m_options;
    const double m_today;
    double m_endFrom = -1; // the begin date m_endExpected was made from
    double m_endExpected = 0;
};

// What is stored with a row beside its codes: its state and the two counts.
struct TRowResult {
    int State = 0;
    int Errors = 0;
    int Warnings = 0;
};

TRowResult resultOf(const QList<int>& codes, bool synchronize, bool hasAccount)
{
    TRowResult r;
    // The code's class comes from the two functions alone, so a code that is neither error nor
    // warning is stored but not counted.
    for (int c : codes) {
        r.Errors += IsImportErrorCode(c) ? 1 : 0;
        r.Warnings += IsImportWarningCode(c) ? 1 : 0;
    }
    // A single error outweighs everything else. Without errors, a plain import gives
    // isReadyImport, and synchronizing gives isReadySync for a row with an account and
    // isReadySyncNew for one without. Warnings do not affect the state.
    r.State = r.Errors > 0 ? isErrors : !synchronize ? isReadyImport : hasAccount ? isReadySync : isReadySyncNew;
    return r;
}

} // namespace

bool TPassImportAnalysis::Analyze(int importID)
{
    // The counters belong to the object, so they are reset for each run, before the early return
    // below as well.
    AnalysedCount = DeletionRowCount = BlankUserCodeCount = 0;
    // The callback is optional, so every report goes through this check.
    const auto progress = [this](int percent, const QString& what) {
        if (OnProgress)
            OnProgress(percent, what);
    };
    const QString importCondition = QStringLiteral("[ImportID]=") + IntToSQL(importID);
    // The scheme saved with the import tells which columns the file had, and so which rules apply.
    const QSet<int> kinds = ImportKinds(
        TrimmedText(m_db->scalar(QStringLiteral("SELECT [SchemeParams] FROM [tImport] WHERE ") + importCondition)));

    // Rows proposing deletions are made anew by every analysis.
    m_db->exec(QStringLiteral("DELETE FROM [tImportPass] WHERE [ImportStateID]=") + IntToSQL(isToDelete) + u';');

    // Read once the old proposals are gone, so that none of them can be taken for the first row or
    // be counted in the total.
    TAnalysisBasis basis;
    if (!readBasis(*m_db, importCondition, basis)) {
        // Without rows there is no resource to hold the accounts against.
        ShowMessageEx(QStringLiteral("Нет данных для анализа"),
            QStringLiteral("В текущем импорте нет загруженных парольных данных. Анализ не выполнен."), mkInformation,
            mbsOK);
        return false;
    }
    const int total =
        m_db->scalar(QStringLiteral("SELECT Count(*) FROM [tImportPass] WHERE ") + importCondition).toInt();
    const TFileKinds fileKinds(kinds);
    // A Today above 0 replaces the current date. Its time of day is cut off, as the rules expect a
    // whole day.
    TRowRules rules(basis, fileKinds, Options, Today > 0 ? std::floor(Today) : vt::todayDayCount());

    QSet<int> found; // accounts the file names
    progress(0, QStringLiteral("Анализ загруженных данных"));
    int shownPercent = 0;
    int done = 0;
    vt::WriteBatch batch(*m_db);
    // Each slice starts after the last ID seen, not at an offset, so the updates made in between
    // cannot shift it. With 5000 rows the loop reads 2000, 2000 and 1000, and a fourth, empty read
    // ends it.
    qint64 lastID = 0;
    for (;;) {
        const vt::Rows rows = m_db->query(QStringLiteral("SELECT ") + ImportPassColumns()
            + QStringLiteral(" FROM [tImportPass] WHERE ") + importCondition + QStringLiteral(" AND [ImportPassID]>")
            + IntToSQL(lastID) + QStringLiteral(" ORDER BY [ImportPassID] LIMIT ") + IntToSQL(kSlice));
        if (rows.isEmpty())
            break;
        const TImportPassReader reader(rows);
        for (int r = 0; r < reader.RowCount(); ++r) {
            const TImportPassRow row = reader.Row(r);
            // Moved on before any row is skipped, because a slice made up of final rows would
            // otherwise be read again without end.
            lastID = row.ImportPassID;
            ++done;
            // The window is told only when its bar moves: a row costs less than a repaint.
            const int percent = total > 0 ? int(qint64(done) * 100 / total) : 100;
            if (percent != shownPercent)
                progress(shownPercent = percent, QStringLiteral("Анализ"));
            // Without a user code there is no lookup, so the row counts as having no account and
            // the rules comparing accounts stay silent.
            const auto named = row.UserCode.isEmpty() || !fileKinds.UserCode
                ? basis.Accounts.constEnd()
                : basis.Accounts.constFind(row.UserCode.toUpper());
            // Points into the basis, which is not modified while the rows are walked, so the
            // pointer holds for the whole pass.
            const TAccount* account = named == basis.Accounts.constEnd() ? nullptr : &*named;
            // A final row is left as it is; its account still counts as named by the file.
            if (account)
                found.insert(account->ID);
            if (row.ImportStateID >= FirstFinalImportState)
                continue;

            const QList<int> codes = rules.Codes(row, account);
            const TRowResult result = resultOf(codes, Options.Synchronize, account != nullptr);
            // One text for every row: the connection prepares it once.
            batch.beginRow(vt::WriteBatch::Writes::One);
            // The batch has to learn of the failure before the exception goes on. Analyze then
            // ends without reaching the commit.
            try {
                m_db->exec(QStringLiteral("UPDATE [tImportPass] SET [MsgCodes]=?, [ImportStateID]=?, [ErrorCount]=?, "
                                          "[WarningCount]=? WHERE [ImportPassID]=?;"),
                    {ImportCodesToText(codes), result.State, result.Errors, result.Warnings, row.ImportPassID});
            } catch (...) {
                batch.failRow();
                throw;
            }
            // A failed row leaves through the catch above and is not counted.
            batch.endRow([this] { ++AnalysedCount; });
        }
    }

    // This has to wait until all rows were walked: before that, an account named further down the
    // file would look like one to delete.
    if (Options.Synchronize && Options.DeleteAccounts)
        AddDeletionRows(batch, importID, basis.ResourceID, basis.ResourceName, basis.ImportLevelID, found);
    // Committed before the message below, so that no open batch waits for the user to close a
    // window.
    batch.commit();
    if (shownPercent != 100)
        progress(100, QStringLiteral("Анализ"));

    // Only AddDeletionRows raises this count, so the message appears only when deletions were
    // looked for.
    if (BlankUserCodeCount > 0)
        ShowMessageEx(QStringLiteral("Обнаружены учетные записи с пустым кодом пользователя"),
            QStringLiteral("При анализе данных были обнаружены учетные записи с пустым кодом пользователя. Они были "
                           "исключены из анализа.\r\rВсего исключено учетных записей: ")
                + QString::number(BlankUserCodeCount),
            mkInformation, mbsOK);
    return true;
}

// Adds an import row in state isToDelete for each account of the resource that the file did not
// name. The accounts themselves stay as they are; the rows only propose. It writes through the
// caller's batch and leaves the commit to the caller.
void TPassImportAnalysis::AddDeletionRows(vt::WriteBatch& batch, int importID, int resourceID,
    const QString& resourceName, int importLevelID, const QSet<int>& found)
{
    const QString importCondition = QStringLiteral("[ImportID]=") + IntToSQL(importID);
    // An import with a level of its own speaks only for that level, so accounts under other levels
    // are not proposed for deletion.
    QString condition = QStringLiteral("[ResourceID]=") + IntToSQL(resourceID);
    if (importLevelID > 0)
        condition += QStringLiteral(" AND [AccessLevelID]=") + IntToSQL(importLevelID);
    const vt::Rows candidates = m_db->query(
        QStringLiteral("SELECT [AccountID], [UserCode], [Password], [PassDescription], [BeginDate], [EndDate] "
                       "FROM [tAccount] WHERE ")
        + condition + QStringLiteral(" ORDER BY [AccountID]"));
    const auto column = [&candidates](const char* name) { return candidates.columnIndex(QString::fromLatin1(name)); };
    const int accountID = column("AccountID");
    const int userCode = column("UserCode");
    const int password = column("Password");
    const int description = column("PassDescription");
    const int beginDate = column("BeginDate");
    const int endDate = column("EndDate");
    const QString levelName = importLevelID > 0
        ? TrimmedText(m_db->scalar(
            QStringLiteral("SELECT [Name] FROM [tAccessLevel] WHERE [AccessLevelID]=") + IntToSQL(importLevelID)))
        : QString();
    int number = -1; // read with the first row written, under the write lock
    TTableEdit row;
    // A private copy of the table model, so that filling it does not touch the shared one.
    row.Assign(*tImportPass);
    row.SetConnection(m_db);
    const auto set = [&row](const char* field, const QVariant& v) {
        row.FieldByName(QString::fromLatin1(field))->SetValue(v);
    };
    // Taken once, so all rows of a run carry the same time.
    const double now = vt::nowDayCount();
    for (int i = 0; i < candidates.rowCount(); ++i) {
        // A blank code can never be named by a file, so such an account would always look left
        // over. It is counted for the message and not proposed.
        const QString code = TrimmedText(candidates.at(i, userCode));
        if (code.isEmpty()) {
            ++BlankUserCodeCount;
            continue;
        }
        // Compared by account ID, since the walk has already matched the codes regardless of case.
        if (found.contains(candidates.at(i, accountID).toInt()))
            continue;
        batch.beginRow(vt::WriteBatch::Writes::One);
        try {
            // With 40 as the highest number of the import, the first proposal gets 41 and the next
            // 42. The maximum is read only once, as later rows count on from it.
            if (number < 0)
                number =
                    m_db->scalar(QStringLiteral("SELECT Max([Number]) FROM [tImportPass] WHERE ") + importCondition)
                        .toInt();
            // The model is reused, so the previous account's values are cleared first. These rows
            // do not pass through resultOf, so the state, the single code 52 and its warning count
            // of 1 are set directly and must be kept in step.
            row.ClearValues();
            row.SetDefaults();
            set("ImportID", importID);
            set("ImportStateID", int(isToDelete));
            set("MsgCodes", ImportCodesToText({52}));
            set("ResourceID", resourceID);
            set("AccessLevelID", importLevelID);
            set("WarningCount", 1);
            set("ErrorCount", 0);
            set("Number", ++number);
            set("Resource", resourceName);
            set("AccessLevel", levelName);
            set("UserCode", code);
            set("Password", RecodePassword(StoredText(candidates.at(i, password))));
            set("PassDescription", TrimmedText(candidates.at(i, description)));
            set("BeginDate", candidates.at(i, beginDate));
            set("EndDate", candidates.at(i, endDate));
            set("_UserCode", UserCode);
            set("_UserDateTime", now);
            row.Insert();
        } catch (...) {
            batch.failRow();
            throw;
        }
        // Counted only when the insert did not throw, like the analysed rows.
        batch.endRow([this] { ++DeletionRowCount; });
    }
}
