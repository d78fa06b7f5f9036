#include "passwords/importanalysis/PassImportApply.h"

#include "data/constants/PassEndDate.h"
#include "data/dm/DatabaseBackup.h"
#include "data/passgen/StoredPassword.h"
#include "data/tables/uTableData.h"
#include "foundation/files/RUtils.h"
#include "foundation/message/RMessage.h"
#include "foundation/sql/RSql.h"
#include "passwords/importanalysis/ImportPassRow.h"
#include "passwords/importanalysis/PassImportManage.h"
#include "platform/database/Database.h"
#include "platform/database/SliceReads.h"
#include "platform/database/WriteBatch.h"
#include "platform/dates/DayCount.h"
#include "platform/text/Cp1251.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>

#include <cmath>

namespace {

double day(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

QString dateText(double d)
{
    return IsValidDate(d) ? vt::dateFromDayCount(d).toString(QStringLiteral("dd.MM.yyyy")) : QString::number(d);
}

// A table model of its own for the run, bound to the run's connection, asking nothing.
struct Model {
    TTableEdit t;
    Model(const TTableEdit* shared, vt::Database* db)
    {
        t.Assign(*shared);
        t.SetConnection(db);
        t.ShowMessages = false;
    }
    void fresh()
    {
        t.ClearValues();
        t.SetDefaults();
    }
    // Looked up once by the name's text: a run sets the same fields for every row.
    TTableEditField* field(const char* name)
    {
        TTableEditField*& f = m_fields[name];
        if (!f)
            f = t.FieldByName(QString::fromLatin1(name));
        return f;
    }
    void set(const char* name, const QVariant& v) { field(name)->SetValue(v); }

private:
    QHash<const char*, TTableEditField*> m_fields;
};

// The checked rows, their resources and their accounts, read a slice at a time inside the batch
// that writes them, under its write lock. Drop() at each new batch: nothing read under one
// batch's lock is written under the next.
class TSliceReads {
public:
    struct TAccount {
        int ID = 0; // 0: no account
        int AccessLevelID = 0;
        int ChangeNumber = 0;
        int AccountStateID = 0;
    };

    TSliceReads(vt::Database* db, const TIntValues& ids)
        : m_db(db), m_rows(*db,
                        QStringLiteral("SELECT ") + ImportPassColumns()
                            + QStringLiteral(" FROM [tImportPass] WHERE [ImportPassID] IN "),
                        ids)
    {
    }

    void Drop()
    {
        m_rows.drop();
        m_accounts.clear();
        m_resources.clear();
    }
    // The row of the i-th checked id; false when there is none.
    bool Row(qsizetype i, TImportPassRow& row)
    {
        if (!m_rows.holds(i)) {
            Drop();
            m_rows.read(i);
            ReadAccounts();
        }
        const int r = m_rows.row(i);
        if (r < 0)
            return false;
        row = TImportPassReader(m_rows.rows()).Row(r);
        return true;
    }
    const vt::Rows& Resource(int resourceID)
    {
        auto known = m_resources.constFind(resourceID);
        if (known == m_resources.constEnd())
            known = m_resources.insert(resourceID,
                m_db->query(
                    QStringLiteral(
                        "SELECT [Code], [PeriodTypeID], [PeriodByEndMonth] FROM [tResource] WHERE [ResourceID]=?"),
                    {resourceID}));
        return *known;
    }
    // By resource and user code: one account per user code in a resource, whatever its level.
    TAccount Account(int resourceID, const QString& userCode) const
    {
        return m_accounts.value({resourceID, vt::upperCase1251(userCode)});
    }
    void Remember(int resourceID, const QString& userCode, const TAccount& account)
    {
        m_accounts.insert({resourceID, vt::upperCase1251(userCode)}, account);
    }

private:
    void ReadAccounts()
    {
        const TImportPassReader rows(m_rows.rows());
        QHash<int, QVariantList> codes; // the slice's user codes by resource, bound as values
        for (int r = 0; r < rows.RowCount(); ++r) {
            const TImportPassRow row = rows.Row(r);
            if (!row.UserCode.isEmpty())
                codes[row.ResourceID].append(row.UserCode);
        }
        // The column's collation compares the upper-cased forms, as UCase on both sides would, and
        // lets the resource's index find each code; the first account of a code counts.
        for (auto c = codes.cbegin(); c != codes.cend(); ++c) {
            const vt::Rows accounts = m_db->query(
                QStringLiteral("SELECT [AccountID], [AccessLevelID], [ChangeNumber], [AccountStateID], [UserCode] FROM "
                               "[tAccount] WHERE [ResourceID]=? AND [UserCode] IN (")
                    + QStringList(c->size(), QStringLiteral("?")).join(u',') + QStringLiteral(") ORDER BY [AccountID]"),
                QVariantList{c.key()} + *c);
            const auto value = [&accounts](int r, const char* column) {
                return accounts.value(r, QString::fromLatin1(column));
            };
            for (int r = 0; r < accounts.rowCount(); ++r) {
                const QPair<int, QString> key{c.key(), vt::upperCase1251(TrimmedText(value(r, "UserCode")))};
                if (!m_accounts.contains(key))
                    m_accounts.insert(key,
                        {value(r, "AccountID").toInt(), value(r, "AccessLevelID").toInt(),
                            value(r, "ChangeNumber").toInt(), value(r, "AccountStateID").toInt()});
            }
        }
    }

    vt::Database* m_db;
    vt::SliceReads m_rows;
    QHash<QPair<int, QString>, TAccount> m_accounts;
    QHash<int, vt::Rows> m_resources;
};


// What a checked row comes to before anything is written.
struct TRowPlan {
    TImportPassRow Row;
    bool ResourceFound = false;
    QString ResourceCode;
    TSliceReads::TAccount Account; // ID 0: the resource has no account of the user code
    double Begin = 0;
    double End = 0;
    QString Stored; // the password as it is to be stored; empty: none
};

// What writing a row did.
struct TRowWrite {
    QString Line;
    bool Written = false;
    int AccountID = 0; // the account written, deleted or created
    int Created = 0, Changed = 0, Deleted = 0;
};

// The steps of applying one checked row, each a rule of its own.
class TRowApplier {
public:
    TRowApplier(vt::Database* db, const TPassImportOptions& options, const TPassImportDates& dates,
        const QSet<int>& kinds, const QString& userCode, TSliceReads& reads)
        : m_db(db), m_options(options), m_dates(dates), m_hasLevel(kinds.contains(ivkAccessLevel)),
          m_hasPassword(kinds.contains(ivkPassword)), m_hasDescription(kinds.contains(ivkPassDescription)),
          m_hasBegin(kinds.contains(ivkBeginDate)), m_hasEnd(kinds.contains(ivkEndDate)), m_userCode(userCode),
          m_reads(reads), m_account(tAccount, db), m_history(tAccountHistory, db), m_level(tAccessLevel, db)
    {
    }

    // The row with its resource, account, dates and password as they are to be written.
    TRowPlan Plan(const TImportPassRow& row) const
    {
        TRowPlan plan;
        plan.Row = row;
        const vt::Rows& resource = m_reads.Resource(row.ResourceID);
        plan.ResourceFound = !resource.isEmpty();
        plan.ResourceCode = TrimmedText(resource.value(0, QStringLiteral("Code")));
        if (!row.UserCode.isEmpty())
            plan.Account = m_reads.Account(row.ResourceID, row.UserCode);
        plan.Begin = m_dates.SetBeginDate ? std::floor(m_dates.BeginDate) : m_hasBegin ? day(row.BeginDate) : 0;
        if (m_dates.SetEndDate)
            plan.End = m_dates.EndDateByValue ? std::floor(m_dates.EndDate)
                : IsValidDate(plan.Begin) ? CalcPassEndDate(resource.value(0, QStringLiteral("PeriodTypeID")).toInt(),
                      resource.value(0, QStringLiteral("PeriodByEndMonth")).toInt() != 0, plan.Begin)
                                          : 0;
        else if (m_hasEnd)
            plan.End = day(row.EndDate);
        return plan;
    }

    // The password as it is to be stored, in the current form; none when the file had none, so
    // that an empty value never blanks the account's password. Made for an applicable row only.
    void EncodePassword(TRowPlan& plan) const
    {
        const QString plain = m_hasPassword ? DecodePassword(plan.Row.Password) : QString();
        plan.Stored = plain.isEmpty() ? QString() : ::EncodePassword(plain);
    }

    // Whether the mode applies rows of the row's state.
    bool Applicable(int state) const
    {
        return m_options.Synchronize
            ? state == isReadySync || state == isReadySyncNew || (state == isToDelete && m_options.DeleteAccounts)
            : state == isReadyImport;
    }

    // A value longer than the column it goes to is never cut: the row fails instead.
    QString TooLong(const TRowPlan& plan) const
    {
        QString tooLong;
        if (plan.Row.ImportStateID == isToDelete)
            return tooLong;
        const auto check = [&tooLong](const TTableEdit& t, const char* field, const QString& value) {
            const TTableEditField* f = t.FieldByName(QString::fromLatin1(field));
            if (f->Size > 0 && value.size() > f->Size)
                tooLong += QStringLiteral("Значение поля \"") + f->Caption + QStringLiteral("\" длиннее ")
                    + QString::number(f->Size) + QStringLiteral(" символов. ");
        };
        check(m_account.t, "UserCode", plan.Row.UserCode);
        if (m_hasPassword)
            check(m_account.t, "Password", plan.Stored);
        if (m_hasDescription)
            check(m_account.t, "PassDescription", plan.Row.PassDescription);
        if (m_hasLevel && plan.Row.AccessLevelID == 0)
            check(m_level.t, "Name", plan.Row.AccessLevel);
        return tooLong;
    }

    // What keeps the row from being written; empty when nothing does.
    static QString Errors(const TRowPlan& plan, const QString& tooLong)
    {
        const double begin = plan.Begin;
        const double end = plan.End;
        const bool failed = plan.Row.UserCode.isEmpty() || !plan.ResourceFound || begin <= 0
            || (end != 0 && begin > end) || !tooLong.isEmpty();
        if (!failed)
            return {};
        QString line = QStringLiteral("Ошибка импорта. ");
        if (begin <= 0)
            line += QStringLiteral("Нет даты начала периода. ");
        if (begin > 0 && end != 0 && begin > end)
            line += QStringLiteral("Периода задан неверно (начало: ") + dateText(begin) + QStringLiteral("; конец: ")
                + dateText(end) + QStringLiteral("). ");
        if (!plan.ResourceFound)
            line += QStringLiteral("Ресурс не найден. ");
        if (plan.Row.UserCode.isEmpty())
            line += QStringLiteral("Нет кода пользователя. ");
        return line + tooLong;
    }

    // An active account is written, a missing one created when the options allow it.
    bool Writable(const TRowPlan& plan) const
    {
        const TSliceReads::TAccount& a = plan.Account;
        return (a.ID > 0 && a.AccountStateID == 10) || (a.ID == 0 && m_options.CreateAccounts);
    }

    // Why a row that is not writable is left.
    static QString Refusal(const TRowPlan& plan)
    {
        if (plan.Account.ID > 0 && plan.Account.AccountStateID == 20)
            return QStringLiteral("Учетная запись заблокирована. ");
        if (plan.Account.ID > 0)
            return QStringLiteral("Ошибка состояния учетной записи. ");
        return QStringLiteral("Учетная запись не найдена. ");
    }

    // The account deleted, or written with its access level and history row, and the row's state.
    TRowWrite Write(const TRowPlan& plan, double now)
    {
        TRowWrite w;
        w.AccountID = plan.Account.ID;
        if (plan.Row.ImportStateID == isToDelete)
            Delete(w);
        else
            WriteAccount(plan, now, w);
        if (w.Written) {
            m_db->exec(QStringLiteral("UPDATE [tImportPass] SET [ImportStateID]=? WHERE [ImportPassID]=?;"),
                {FinalState(plan.Row), int(plan.Row.ImportPassID)});
            w.Line = (m_options.Synchronize ? QStringLiteral("Синхронизация выполнена. ")
                                            : QStringLiteral("Импорт выполнен. "))
                + w.Line;
        }
        return w;
    }

private:
    void Delete(TRowWrite& w)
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

    // The row's level: the import's, else the resource's level of the file's name, made when
    // the options allow it.
    int Level(const TRowPlan& plan, double now, QString& line)
    {
        int levelID = plan.Row.AccessLevelID;
        const QString& levelName = plan.Row.AccessLevel;
        if (levelID != 0 || !m_hasLevel || levelName.isEmpty())
            return levelID;
        levelID = m_db->scalar(QStringLiteral("SELECT [AccessLevelID] FROM [tAccessLevel] WHERE [ResourceID]=")
                          + IntToSQL(plan.Row.ResourceID) + QStringLiteral(" AND UCase([Name])=UCase(")
                          + QuotedSQL(levelName) + QStringLiteral(") ORDER BY [AccessLevelID]"))
                      .toInt();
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

    void WriteAccount(const TRowPlan& plan, double now, TRowWrite& w)
    {
        const TImportPassRow& row = plan.Row;
        const int levelID = Level(plan, now, w.Line);
        const int newChangeNumber = plan.Account.ChangeNumber + 1;
        if (w.AccountID == 0)
            m_account.fresh(); // a new account starts from the table's defaults
        else
            m_account.t.ClearValues();
        m_account.set("ChangeNumber", newChangeNumber);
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
            if (levelID > 0 && levelID != plan.Account.AccessLevelID && m_options.ChangeAccessLevels)
                m_account.set("AccessLevelID", levelID);
            m_account.t.UpdateRow(w.AccountID);
            w.Line += QStringLiteral("Учетная запись изменена. ");
            description = QStringLiteral("Импорт (изменение)");
            w.Changed = 1;
        }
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

    static int FinalState(const TImportPassRow& row)
    {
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

    vt::Database* m_db;
    const TPassImportOptions& m_options;
    const TPassImportDates& m_dates;
    const bool m_hasLevel, m_hasPassword, m_hasDescription, m_hasBegin, m_hasEnd;
    const QString& m_userCode;
    TSliceReads& m_reads;
    Model m_account;
    Model m_history;
    Model m_level;
};
}

bool TPassImportApply::Check(const QSet<int>& kinds, int checkedCount)
{
    if (checkedCount == 0) {
        ShowMessageBox(QStringLiteral("Для импорта необходимо выбрать парольные данные"), mkError, mbsOK);
        return false;
    }
    if (!kinds.contains(ivkUserCode)) {
        ShowMessageEx(QStringLiteral("Некорректно выполнен импорт данных"),
            QStringLiteral("В списке полей нет поля \"Код пользователя\""), mkError, mbsOK);
        return false;
    }
    if (!kinds.contains(ivkBeginDate) && !Dates.SetBeginDate) {
        ShowMessageEx(QStringLiteral("Необходимо установить дату начала периода"),
            QStringLiteral("Дата начала периода не найдена в импортируемых данных"), mkError, mbsOK);
        return false;
    }
    if (Dates.SetBeginDate && !IsValidDate(Dates.BeginDate)) {
        ShowMessageBox(QStringLiteral("Некорректный ввод даты"), mkError, mbsOK);
        return false;
    }
    if (Dates.SetBeginDate && Dates.SetEndDate && Dates.EndDateByValue) {
        if (!IsValidDate(Dates.EndDate)) {
            ShowMessageBox(QStringLiteral("Некорректный ввод даты"), mkError, mbsOK);
            return false;
        }
        const double begin = std::floor(Dates.BeginDate);
        const double end = std::floor(Dates.EndDate);
        if (end < begin) {
            ShowMessageBox(QStringLiteral("Дата конца периода не должна быть меньше даты генерации"), mkError, mbsOK);
            return false;
        }
        if (end == begin
            && ShowMessageBox(
                   QStringLiteral("Дата начала и конца периода совпадают.\rПродолжить?"), mkConfirmation, mbsYesNo)
                != mrYes)
            return false;
    }
    if (Options.Synchronize && Options.DeleteAccounts
        && ShowMessageEx(QStringLiteral("Выбран режим синхронизации с удалением учетных записей"),
               QStringLiteral("Продолжить выполнение операции?"), mkWarning, mbsYesNo)
            != mrYes)
        return false;
    return true;
}

bool TPassImportApply::MakeBackup(const TStopFlag& stop, TRunProgress& progress)
{
    m_backupLines.clear();
    return !Backup
        || BackupDatabaseInRun(Connection, BackupPattern, CompressBackup, stop, progress,
            QStringLiteral(".\r\rПродолжить импорт паролей без создания резервной копии?"), m_backupLines);
}

const QString TPassImportApply::LogNameTemplate = QStringLiteral("IMPORT_<Дата/Время>");

TPassImportApply::Result TPassImportApply::Prepare(int importID, const TIntValues& checkedRowIDs)
{
    m_importID = importID;
    m_rowIDs = checkedRowIDs;
    m_backupLines.clear();
    m_kinds = ImportKinds(TrimmedText(
        m_db->scalar(QStringLiteral("SELECT [SchemeParams] FROM [tImport] WHERE [ImportID]=") + IntToSQL(importID))));
    if (!Check(m_kinds, int(checkedRowIDs.size())))
        return checkedRowIDs.isEmpty() ? NoRowsChecked : Stopped;
    return Ready;
}

TPassImportApply::Result TPassImportApply::ImportPasswords(int importID, const TIntValues& checkedRowIDs)
{
    Protocol.clear();
    LogFileName.clear();
    const Result prepared = Prepare(importID, checkedRowIDs);
    if (prepared != Ready)
        return prepared;
    TSilentProgress progress;
    if (!MakeBackup(TStopFlag(), progress))
        return Stopped;
    TProtocol protocol;
    Run(protocol, TStopFlag(), progress);
    Protocol = protocol.Lines();
    QString error;
    LogFileName = SaveProtocolLog(LogFolder, LogNameTemplate, Protocol, &error);
    if (LogFileName.isEmpty())
        ShowMessageEx(QStringLiteral("Ошибка создания лог-файла"), error, mkError, mbsOK);
    return Done;
}

void TPassImportApply::Run(TProtocol& protocol, const TStopFlag&, TRunProgress& progress)
{
    const int importID = m_importID;
    const TIntValues& checkedRowIDs = m_rowIDs;
    const QSet<int>& kinds = m_kinds;
    ImportedCount = IgnoredCount = CreatedCount = ChangedCount = DeletedCount = 0;
    QElapsedTimer elapsed;
    elapsed.start();
    progress.Start(QStringLiteral("Импорт паролей"), int(checkedRowIDs.size()));
    protocol.Clear();
    protocol.AddHead(QStringLiteral("Импорт паролей"));
    if (Backup) {
        protocol.Add(QString());
        protocol.Add(m_backupLines);
        protocol.Add(QString());
    }

    QHash<int, qsizetype> done; // accounts written or deleted by this run, with the row that did it

    // Rows are committed in batches, a row's account, access level, history row and state together
    // or not at all (vt::WriteBatch::runRows). The row and its account are read inside the batch,
    // under the write lock, so that no other program changes the account between this read and
    // the write below; what a row reports waits for its batch's commit.
    vt::WriteBatch batch(*m_db);
    TSliceReads reads(m_db, checkedRowIDs);
    TRowApplier applier(m_db, Options, Dates, kinds, UserCode, reads);
    int shownPercent = -1;
    // The row being written, for the line of its failure.
    struct {
        bool writing = false;
        int accountID = 0;
        int number = 0;
        QString resourceCode, userCode;
    } current;
    const auto protocolLine = [](int id, const QString& text, int number, const QString& resourceCode,
                                  const QString& userCode) {
        return QStringLiteral("ID: ") + QString::number(id) + QStringLiteral(" - ") + text.trimmed()
            + QStringLiteral(" (№") + QString::number(number) + QStringLiteral("; код ресурса: ") + resourceCode
            + QStringLiteral("; код пользователя: ") + userCode + u')';
    };

    vt::WriteBatch::RowHooks hooks;
    hooks.opened = [&reads] { reads.Drop(); };
    hooks.again = [&done](qsizetype first) { done.removeIf([first](const auto& d) { return d.value() >= first; }); };
    hooks.failed = [&](qsizetype) -> vt::WriteBatch::Told {
        if (!current.writing)
            throw; // a read that fails: the run ends, the rows before it stay
        // The row is taken back whole and left as it was; what it wrote is gone: read anew.
        reads.Drop();
        QString error;
        try {
            throw;
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        return [&protocol,
                   failed = protocolLine(current.accountID, QStringLiteral("Ошибка импорта. ") + error, current.number,
                       current.resourceCode, current.userCode)] { protocol.Add(failed); };
    };
    batch.runRows(
        checkedRowIDs.size(),
        [&](qsizetype i) -> vt::WriteBatch::Told {
            current.writing = false;
            const double now = vt::nowDayCount();
            TImportPassRow row;
            if (!reads.Row(i, row) || row.ImportID != importID)
                return {}; // not a row of this import
            // The window is told when its bar moves by a percent: a row costs less than a repaint.
            const int percent = int((i + 1) * 100 / checkedRowIDs.size());
            if (percent != shownPercent) {
                shownPercent = percent;
                progress.SetProgress(QStringLiteral("Парольные данные №") + QString::number(row.Number), double(i + 1));
            }

            TRowPlan plan = applier.Plan(row);
            if (!applier.Applicable(row.ImportStateID) || (plan.Account.ID > 0 && done.contains(plan.Account.ID))
                || row.ErrorCount != 0)
                return [this] { ++IgnoredCount; };
            applier.EncodePassword(plan);

            const QString errors = TRowApplier::Errors(plan, applier.TooLong(plan));
            TRowWrite w;
            w.AccountID = plan.Account.ID;
            if (!errors.isEmpty()) {
                w.Line = errors;
            } else if (applier.Writable(plan)) {
                current = {true, plan.Account.ID, row.Number, plan.ResourceCode, row.UserCode};
                w = applier.Write(plan, now);
                current.writing = false;
            } else {
                w.Line = TRowApplier::Refusal(plan);
            }
            if (w.Written)
                done.insert(w.AccountID, i);
            return [this, &protocol,
                       entry = protocolLine(w.AccountID, w.Line, row.Number, plan.ResourceCode, row.UserCode), w] {
                protocol.Add(entry);
                if (w.Written) {
                    ++ImportedCount;
                    CreatedCount += w.Created;
                    ChangedCount += w.Changed;
                    DeletedCount += w.Deleted;
                }
            };
        },
        hooks);

    protocol.Add({QString(),
        QStringLiteral("Всего импортировано паролей: ") + QString::number(ImportedCount) + QStringLiteral(" из ")
            + QString::number(checkedRowIDs.size()),
        QStringLiteral("Проигнорировано парольных данных: ") + QString::number(IgnoredCount),
        QStringLiteral("Создано учетных записей: ") + QString::number(CreatedCount),
        QStringLiteral("Изменено учетных записей: ") + QString::number(ChangedCount),
        QStringLiteral("Удалено учетных записей: ") + QString::number(DeletedCount)});
    protocol.AddElapsed(QStringLiteral("Время формирования: "), elapsed.elapsed());
    protocol.Add(TProtocol::ClosingLine());
    progress.SetCaption(QStringLiteral("Создание лог-файла"));
    UpdateImportCounts(m_db, importID);
}
