/*
 * Carries out one planned row: Write either deletes the account or creates or changes it with a
 * history row, then marks the import row with its final state. The plan is taken as already
 * checked and its password as already encoded, since neither the account's state nor the dates are
 * tested here. The three table models are reused from row to row, so each is cleared before it is
 * filled. New accounts are reported to the slice reads, which the next plans are made from.
 */
#include "passwords/importanalysis/ImportRowWrite.h"

#include "data/passgen/StoredPassword.h"
#include "data/tables/uTableData.h"
#include "foundation/sql/RSql.h"
#include "passwords/importanalysis/PassImportTypes.h"
#include "platform/database/Database.h"

TImportRowWriter::TModel::TModel(const TTableEdit* shared, vt::Database* db)
{
    // The shared table description is copied, so values set during the run stay out of the shared
    // object.
    t.Assign(*shared);
    t.SetConnection(db);
    t.ShowMessages = false;
}

void TImportRowWriter::TModel::fresh()
{
    // Old values go first, so that a field without a default does not carry over from the previous
    // row.
    t.ClearValues();
    t.SetDefaults();
}

TTableEditField* TImportRowWriter::TModel::field(const char* name)
{
    // The reference points into the hash, so the first lookup fills the entry in place and later
    // calls return it directly.
    TTableEditField*& f = m_fields[name];
    if (!f)
        f = t.FieldByName(QString::fromLatin1(name));
    return f;
}

TImportRowWriter::TImportRowWriter(vt::Database* db, const TPassImportOptions& options, const QSet<int>& kinds,
    const QString& userCode, TImportSliceReads& reads)
    : m_db(db), m_options(options), m_hasLevel(kinds.contains(ivkAccessLevel)),
      m_hasDescription(kinds.contains(ivkPassDescription)), m_userCode(userCode), m_reads(reads),
      m_account(tAccount, db), m_history(tAccountHistory, db), m_level(tAccessLevel, db)
{
}

TImportRowWrite TImportRowWriter::Write(const TImportRowPlan& plan, double now)
{
    TImportRowWrite w;
    w.AccountID = plan.Account.ID;
    if (plan.Row.ImportStateID == isToDelete)
        Delete(w);
    else
        WriteAccount(plan, now, w);
    // The row gets its final state only after its account was written. A deletion that found no
    // account leaves the state as it was and returns just its line.
    if (w.Written) {
        m_db->exec(QStringLiteral("UPDATE [tImportPass] SET [ImportStateID]=? WHERE [ImportPassID]=?;"),
            {FinalState(plan.Row), int(plan.Row.ImportPassID)});
        w.Line =
            (m_options.Synchronize ? QStringLiteral("Синхронизация выполнена. ") : QStringLiteral("Импорт выполнен. "))
            + w.Line;
    }
    return w;
}

void TImportRowWriter::Delete(TImportRowWrite& w)
{
    if (w.AccountID == 0) {
        w.Line = QStringLiteral("Учетная запись не найдена. ");
        return;
    }
    m_account.t.Delete(w.AccountID); // with its history rows
    w.Deleted = 1;
    w.Line = QStringLiteral("Учетная запись удалена. ");
    w.Written = true;
}

// The row's level: the import's, else the resource's level of the file's name, made when the
// options allow it.
int TImportRowWriter::Level(const TImportRowPlan& plan, double now, QString& line)
{
    int levelID = plan.Row.AccessLevelID;
    const QString& levelName = plan.Row.AccessLevel;
    // The name is consulted only when the row has no level ID and the file has a level column with
    // a value in it.
    if (levelID != 0 || !m_hasLevel || levelName.isEmpty())
        return levelID;
    // Case is ignored, and of several equal names the lowest ID is taken.
    levelID = m_db->scalar(QStringLiteral("SELECT [AccessLevelID] FROM [tAccessLevel] WHERE [ResourceID]=")
                      + IntToSQL(plan.Row.ResourceID) + QStringLiteral(" AND UCase([Name])=UCase(")
                      + QuotedSQL(levelName) + QStringLiteral(") ORDER BY [AccessLevelID]"))
                  .toInt();
    // The new level is inserted over the same connection, so the next row naming it finds it with
    // the select above. When creation is not allowed the result stays 0.
    if (levelID == 0 && m_options.CreateAccessLevels) {
        m_level.fresh();
        m_level.set("ResourceID", plan.Row.ResourceID);
        m_level.set("Name", levelName);
        m_level.set("_UserCode", m_userCode);
        m_level.set("_UserDateTime", now);
        levelID = m_level.t.Insert();
        line += QStringLiteral("Уровень доступа создан: ") + levelName + QStringLiteral(". ");
    }
    return levelID;
}

void TImportRowWriter::WriteAccount(const TImportRowPlan& plan, double now, TImportRowWrite& w)
{
    const TImportPassRow& row = plan.Row;
    const int levelID = Level(plan, now, w.Line);
    // A missing account has change number 0, so a new one starts at 1, and an account at 4 moves
    // to 5. The account and its history row get the same number.
    const int newChangeNumber = plan.Account.ChangeNumber + 1;
    if (w.AccountID == 0)
        m_account.fresh(); // a new account starts from the table's defaults
    else
        m_account.t.ClearValues();
    m_account.set("ChangeNumber", newChangeNumber);
    // Password and version are set together, so that the version always describes the password
    // written with it.
    if (!plan.Stored.isEmpty()) {
        m_account.set("Password", plan.Stored);
        m_account.set("PassVersion", CurrentPassVersion);
    }
    if (m_hasDescription)
        m_account.set("PassDescription", row.PassDescription);
    m_account.set("BeginDate", plan.Begin);
    m_account.set("EndDate", plan.End);
    m_account.set("_UserCode", m_userCode);
    m_account.set("_UserDateTime", now);
    QString description;
    // WriteAccount tells a new account from an existing one by the ID that Write copied from the
    // plan. Insert replaces the 0 with the new ID, which the history row below needs.
    if (w.AccountID == 0) {
        m_account.set("ResourceID", row.ResourceID);
        m_account.set("AccessLevelID", levelID);
        m_account.set("UserCode", row.UserCode);
        w.AccountID = m_account.t.Insert();
        // A later row of the same user code finds it, as a read would.
        m_reads.Remember(row.ResourceID, row.UserCode, {w.AccountID, levelID, newChangeNumber, 10});
        w.Line += QStringLiteral("Учетная запись создана. ");
        description = QStringLiteral("Импорт (создание)");
        w.Created = 1;
    } else {
        // An unknown level (0) never replaces the account's level, and a different one does so
        // only when the options allow it.
        if (levelID > 0 && levelID != plan.Account.AccessLevelID && m_options.ChangeAccessLevels)
            m_account.set("AccessLevelID", levelID);
        m_account.t.UpdateRow(w.AccountID);
        w.Line += QStringLiteral("Учетная запись изменена. ");
        description = QStringLiteral("Импорт (изменение)");
        w.Changed = 1;
    }
    // The history row comes last because it refers to the account's ID, which a new account has
    // only after its insert.
    m_history.fresh();
    m_history.set("AccountID", w.AccountID);
    m_history.set("AccountStateID", 10);
    m_history.set("ChangeNumber", newChangeNumber);
    m_history.set("Description", description);
    m_history.set("_UserCode", m_userCode);
    m_history.set("_UserDateTime", now);
    m_history.t.InsertRow();
    w.Written = true;
}

int TImportRowWriter::FinalState(const TImportPassRow& row)
{
    // Only a plain import tells rows with warnings from those without. The default branch serves
    // the rows to delete, so the caller must pass no row in another state.
    switch (row.ImportStateID) {
    case isReadyImport:
        return row.WarningCount == 0 ? isImported : isImportedWarnings;
    case isReadySync:
        return isSynchronized;
    case isReadySyncNew:
        return isSynchronizedNew;
    default:
        return isDeleted;
    }
}
