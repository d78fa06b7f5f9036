#include "passwords/importanalysis/PassImportApply.h"

#include "data/constants/PassEndDate.h"
#include "data/dm/DatabaseBackup.h"
#include "data/passgen/StoredPassword.h"
#include "data/tables/uTableData.h"
#include "foundation/files/RUtils.h"
#include "foundation/message/RMessage.h"
#include "foundation/sql/RSql.h"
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

QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }
QString raw(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }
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
        : m_db(db),
          m_rows(*db,
              QStringLiteral(
                  "SELECT [ImportPassID], [ImportID], [ImportStateID], [ResourceID], [AccessLevelID], [Number], "
                  "[ErrorCount], [WarningCount], [AccessLevel], [UserCode], [Password], [PassDescription], "
                  "[BeginDate], [EndDate] FROM [tImportPass] WHERE [ImportPassID] IN "),
              ids)
    {
    }

    void Drop()
    {
        m_rows.drop();
        m_accounts.clear();
        m_resources.clear();
    }
    // The row of the i-th checked id in Rows(), or -1 when there is none.
    int Row(qsizetype i)
    {
        if (!m_rows.holds(i)) {
            Drop();
            m_rows.read(i);
            ReadAccounts();
        }
        return m_rows.row(i);
    }
    const vt::Rows& Rows() const { return m_rows.rows(); }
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
        const vt::Rows& rows = m_rows.rows();
        QHash<int, QVariantList> codes; // the slice's user codes by resource, bound as values
        for (int r = 0; r < rows.rowCount(); ++r) {
            const QString code = text(rows.at(r, 9));
            if (!code.isEmpty())
                codes[rows.at(r, 3).toInt()].append(code);
        }
        // The column's collation compares the upper-cased forms, as UCase on both sides would, and
        // lets the resource's index find each code; the first account of a code counts.
        for (auto c = codes.cbegin(); c != codes.cend(); ++c) {
            const vt::Rows accounts = m_db->query(
                QStringLiteral("SELECT [AccountID], [AccessLevelID], [ChangeNumber], [AccountStateID], [UserCode] FROM "
                               "[tAccount] WHERE [ResourceID]=? AND [UserCode] IN (")
                    + QStringList(c->size(), QStringLiteral("?")).join(u',') + QStringLiteral(") ORDER BY [AccountID]"),
                QVariantList{c.key()} + *c);
            for (int r = 0; r < accounts.rowCount(); ++r) {
                const QPair<int, QString> key{c.key(), vt::upperCase1251(text(accounts.at(r, 4)))};
                if (!m_accounts.contains(key))
                    m_accounts.insert(key,
                        {accounts.at(r, 0).toInt(), accounts.at(r, 1).toInt(), accounts.at(r, 2).toInt(),
                            accounts.at(r, 3).toInt()});
            }
        }
    }

    vt::Database* m_db;
    vt::SliceReads m_rows;
    QHash<QPair<int, QString>, TAccount> m_accounts;
    QHash<int, vt::Rows> m_resources;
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

bool TPassImportApply::MakeBackup(QStringList& lines)
{
    const TDatabaseBackup b = BackupDatabase(Connection, BackupPattern, CompressBackup);
    if (!b.Made) {
        if (ShowMessageEx(QStringLiteral("Резервная копия базы данных не создана"),
                b.Error + QStringLiteral(".\r\rПродолжить импорт паролей без создания резервной копии?"), mkWarning,
                mbsYesNo)
            != mrYes)
            return false;
        lines << QStringLiteral("Резервная копия базы данных не создана.");
        return true;
    }
    lines << QStringLiteral("Создана резервная копия базы данных.");
    if (!CompressBackup)
        lines << QStringLiteral("Имя файла копии: ") + b.FileName;
    else if (b.Compressed)
        lines << QStringLiteral("Сжатие резервной копии базы данных выполнено.")
              << QStringLiteral("Имя файла копии: ") + b.FileName;
    else
        lines << QStringLiteral("Сжатие резервной копии базы данных не выполнено: ") + b.CompressError;
    return true;
}

const QString TPassImportApply::LogNameTemplate = QStringLiteral("IMPORT_<Дата/Время>");

TPassImportApply::Result TPassImportApply::Prepare(int importID, const TIntValues& checkedRowIDs)
{
    m_importID = importID;
    m_rowIDs = checkedRowIDs;
    m_backupLines.clear();
    m_kinds = ImportKinds(text(
        m_db->scalar(QStringLiteral("SELECT [SchemeParams] FROM [tImport] WHERE [ImportID]=") + IntToSQL(importID))));
    if (!Check(m_kinds, int(checkedRowIDs.size())))
        return checkedRowIDs.isEmpty() ? NoRowsChecked : Stopped;
    if (Backup && !MakeBackup(m_backupLines))
        return Stopped;
    return Ready;
}

TPassImportApply::Result TPassImportApply::ImportPasswords(int importID, const TIntValues& checkedRowIDs)
{
    Protocol.clear();
    LogFileName.clear();
    const Result prepared = Prepare(importID, checkedRowIDs);
    if (prepared != Ready)
        return prepared;
    TProtocol protocol;
    TSilentProgress progress;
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

    const bool hasLevel = kinds.contains(ivkAccessLevel);
    const bool hasPassword = kinds.contains(ivkPassword);
    const bool hasDescription = kinds.contains(ivkPassDescription);
    const bool hasBegin = kinds.contains(ivkBeginDate);
    const bool hasEnd = kinds.contains(ivkEndDate);
    Model account(tAccount, m_db);
    Model history(tAccountHistory, m_db);
    Model level(tAccessLevel, m_db);
    QHash<int, qsizetype> done; // accounts written or deleted by this run, with the row that did it

    // Rows are committed in batches, a row's account, access level, history row and state together
    // or not at all (vt::WriteBatch::runRows). The row and its account are read inside the batch,
    // under the write lock, so that no other program changes the account between this read and
    // the write below; what a row reports waits for its batch's commit.
    vt::WriteBatch batch(*m_db);
    TSliceReads reads(m_db, checkedRowIDs);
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
            const int r = reads.Row(i);
            const auto value = [&reads, r](int column) { return reads.Rows().at(r, column); };
            if (r < 0 || value(1).toInt() != importID)
                return {}; // not a row of this import
            const int state = value(2).toInt();
            const int resourceID = value(3).toInt();
            const int rowLevelID = value(4).toInt();
            const int number = value(5).toInt();
            const QString userCode = text(value(9));
            // The window is told when its bar moves by a percent: a row costs less than a repaint.
            const int percent = int((i + 1) * 100 / checkedRowIDs.size());
            if (percent != shownPercent) {
                shownPercent = percent;
                progress.SetProgress(QStringLiteral("Парольные данные №") + QString::number(number), double(i + 1));
            }

            const vt::Rows& resource = reads.Resource(resourceID);
            const bool resourceFound = !resource.isEmpty();
            const QString resourceCode = text(resource.value(0, 0));
            const TSliceReads::TAccount found =
                userCode.isEmpty() ? TSliceReads::TAccount() : reads.Account(resourceID, userCode);
            int accountID = found.ID;
            const int accountLevelID = found.AccessLevelID;
            const int changeNumber = found.ChangeNumber;
            const int accountState = found.AccountStateID;

            const double begin = Dates.SetBeginDate ? std::floor(Dates.BeginDate) : hasBegin ? day(value(12)) : 0;
            double end = 0;
            if (Dates.SetEndDate)
                end = Dates.EndDateByValue ? std::floor(Dates.EndDate)
                    : IsValidDate(begin)
                    ? CalcPassEndDate(resource.value(0, 1).toInt(), resource.value(0, 2).toInt() != 0, begin)
                    : 0;
            else if (hasEnd)
                end = day(value(13));

            const bool applicable = Options.Synchronize
                ? state == isReadySync || state == isReadySyncNew || (state == isToDelete && Options.DeleteAccounts)
                : state == isReadyImport;
            if (!applicable || (accountID > 0 && done.contains(accountID)) || value(6).toInt() != 0)
                return [this] { ++IgnoredCount; };

            // The password as it is to be stored: in the current form; none when the file had none,
            // so that an empty value never blanks the account's password.
            const QString plain = hasPassword ? DecodePassword(raw(value(10))) : QString();
            const QString stored = plain.isEmpty() ? QString() : EncodePassword(plain);
            // A value longer than the column it goes to is never cut: the row fails instead.
            QString tooLong;
            if (state != isToDelete) {
                const auto check = [&](TTableEdit& t, const char* field, const QString& value) {
                    const TTableEditField* f = t.FieldByName(QString::fromLatin1(field));
                    if (f->Size > 0 && value.size() > f->Size)
                        tooLong += QStringLiteral("Значение поля \"") + f->Caption + QStringLiteral("\" длиннее ")
                            + QString::number(f->Size) + QStringLiteral(" символов. ");
                };
                check(account.t, "UserCode", userCode);
                if (hasPassword)
                    check(account.t, "Password", stored);
                if (hasDescription)
                    check(account.t, "PassDescription", text(value(11)));
                if (hasLevel && rowLevelID == 0)
                    check(level.t, "Name", text(value(8)));
            }

            QString line;
            bool written = false;
            int created = 0, changed = 0, deleted = 0;
            if (userCode.isEmpty() || !resourceFound || begin <= 0 || (end != 0 && begin > end) || !tooLong.isEmpty()) {
                line = QStringLiteral("Ошибка импорта. ");
                if (begin <= 0)
                    line += QStringLiteral("Нет даты начала периода. ");
                if (begin > 0 && end != 0 && begin > end)
                    line += QStringLiteral("Периода задан неверно (начало: ") + dateText(begin)
                        + QStringLiteral("; конец: ") + dateText(end) + QStringLiteral("). ");
                if (!resourceFound)
                    line += QStringLiteral("Ресурс не найден. ");
                if (userCode.isEmpty())
                    line += QStringLiteral("Нет кода пользователя. ");
                line += tooLong;
            } else if ((accountID > 0 && accountState == 10) || (accountID == 0 && Options.CreateAccounts)) {
                current = {true, found.ID, number, resourceCode, userCode};
                if (state == isToDelete) {
                    if (accountID == 0) {
                        line = QStringLiteral("Учетная запись не найдена. ");
                    } else {
                        account.t.Delete(accountID); // with its history rows
                        deleted = 1;
                        line = QStringLiteral("Учетная запись удалена. ");
                        written = true;
                    }
                } else {
                    int levelID = rowLevelID;
                    const QString levelName = text(value(8));
                    if (levelID == 0 && hasLevel && !levelName.isEmpty()) {
                        levelID = m_db->scalar(QStringLiteral("SELECT [AccessLevelID] FROM [tAccessLevel] WHERE "
                                                              "[ResourceID]=")
                                          + IntToSQL(resourceID) + QStringLiteral(" AND UCase([Name])=UCase(")
                                          + QuotedSQL(levelName) + QStringLiteral(") ORDER BY [AccessLevelID]"))
                                      .toInt();
                        if (levelID == 0 && Options.CreateAccessLevels) {
                            level.fresh();
                            level.set("ResourceID", resourceID);
                            level.set("Name", levelName);
                            level.set("_UserCode", UserCode);
                            level.set("_UserDateTime", now);
                            levelID = level.t.Insert();
                            line += QStringLiteral("Уровень доступа создан: ") + levelName + QStringLiteral(". ");
                        }
                    }
                    const int newChangeNumber = changeNumber + 1;
                    if (accountID == 0)
                        account.fresh(); // a new account starts from the table's defaults
                    else
                        account.t.ClearValues();
                    account.set("ChangeNumber", newChangeNumber);
                    if (!stored.isEmpty()) {
                        account.set("Password", stored);
                        account.set("PassVersion", CurrentPassVersion);
                    }
                    if (hasDescription)
                        account.set("PassDescription", text(value(11)));
                    account.set("BeginDate", begin);
                    account.set("EndDate", end);
                    account.set("_UserCode", UserCode);
                    account.set("_UserDateTime", now);
                    QString description;
                    if (accountID == 0) {
                        account.set("ResourceID", resourceID);
                        account.set("AccessLevelID", levelID);
                        account.set("UserCode", userCode);
                        accountID = account.t.Insert();
                        // A later row of the same user code finds it, as a read would.
                        reads.Remember(resourceID, userCode, {accountID, levelID, newChangeNumber, 10});
                        line += QStringLiteral("Учетная запись создана. ");
                        description = QStringLiteral("Импорт (создание)");
                        created = 1;
                    } else {
                        if (levelID > 0 && levelID != accountLevelID && Options.ChangeAccessLevels)
                            account.set("AccessLevelID", levelID);
                        account.t.UpdateRow(accountID);
                        line += QStringLiteral("Учетная запись изменена. ");
                        description = QStringLiteral("Импорт (изменение)");
                        changed = 1;
                    }
                    history.fresh();
                    history.set("AccountID", accountID);
                    history.set("AccountStateID", 10);
                    history.set("ChangeNumber", newChangeNumber);
                    history.set("Description", description);
                    history.set("_UserCode", UserCode);
                    history.set("_UserDateTime", now);
                    history.t.InsertRow();
                    written = true;
                }
                if (written) {
                    const int finalState = state == isReadyImport
                        ? (value(7).toInt() == 0 ? isImported : isImportedWarnings)
                        : state == isReadySync    ? isSynchronized
                        : state == isReadySyncNew ? isSynchronizedNew
                                                  : isDeleted;
                    m_db->exec(QStringLiteral("UPDATE [tImportPass] SET [ImportStateID]=? WHERE [ImportPassID]=?;"),
                        {finalState, checkedRowIDs[i]});
                    line = (Options.Synchronize ? QStringLiteral("Синхронизация выполнена. ")
                                                : QStringLiteral("Импорт выполнен. "))
                        + line;
                }
                current.writing = false;
            } else if (accountID > 0 && accountState == 20) {
                line = QStringLiteral("Учетная запись заблокирована. ");
            } else if (accountID > 0) {
                line = QStringLiteral("Ошибка состояния учетной записи. ");
            } else {
                line = QStringLiteral("Учетная запись не найдена. ");
            }
            if (written)
                done.insert(accountID, i);
            return [this, &protocol, entry = protocolLine(accountID, line, number, resourceCode, userCode), written,
                       created, changed, deleted] {
                protocol.Add(entry);
                if (written) {
                    ++ImportedCount;
                    CreatedCount += created;
                    ChangedCount += changed;
                    DeletedCount += deleted;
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
