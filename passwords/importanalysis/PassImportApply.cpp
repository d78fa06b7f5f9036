/*
 * Checks the checked rows of an import, optionally backs up the database, and applies the rows one
 * by one in batches. Prepare stores the import, its row IDs and value kinds in members, and Run
 * works from those, so Prepare must return Ready first; MakeBackup comes between them and leaves
 * lines that Run copies into the protocol. In Run a row is read, planned, checked and written, and
 * it hands back a closure that adds its protocol line and counts once its batch is committed.
 * ImportPasswords chains the steps without a window and saves the log.
 */
#include "passwords/importanalysis/PassImportApply.h"

#include "data/dm/DatabaseBackup.h"
#include "foundation/files/RUtils.h"
#include "foundation/message/RMessage.h"
#include "foundation/sql/RSql.h"
#include "passwords/importanalysis/ImportRowCheck.h"
#include "passwords/importanalysis/ImportRowWrite.h"
#include "passwords/importanalysis/PassImportManage.h"
#include "platform/database/Database.h"
#include "platform/database/WriteBatch.h"
#include "platform/dates/DayCount.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>

#include <cmath>

// The first refusal ends the checks, so the user sees one box at a time. The questions that can be
// answered with yes stand after the hard refusals about rows and fields.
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
    // The begin date may come from a column of the file or from the dates of the run; one of the
    // two is enough.
    if (!kinds.contains(ivkBeginDate) && !Dates.SetBeginDate) {
        ShowMessageEx(QStringLiteral("Необходимо установить дату начала периода"),
            QStringLiteral("Дата начала периода не найдена в импортируемых данных"), mkError, mbsOK);
        return false;
    }
    if (Dates.SetBeginDate && !IsValidDate(Dates.BeginDate)) {
        ShowMessageBox(QStringLiteral("Некорректный ввод даты"), mkError, mbsOK);
        return false;
    }
    // An end date taken from the resource's parameters differs by resource, so there is no single
    // value to compare here.
    if (Dates.SetBeginDate && Dates.SetEndDate && Dates.EndDateByValue) {
        if (!IsValidDate(Dates.EndDate)) {
            ShowMessageBox(QStringLiteral("Некорректный ввод даты"), mkError, mbsOK);
            return false;
        }
        // The time of day is dropped so that whole days are compared: 45000.75 and 45000.25 both
        // become 45000, which leads to the question about equal dates and not to the refusal.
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

// Without Backup the first operand is already true and nothing is copied. The lines are cleared
// beforehand, so a repeated attempt does not carry over those of the one before.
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
    // Run takes no row IDs of its own: what is stored here is what it will apply.
    m_importID = importID;
    m_rowIDs = checkedRowIDs;
    m_backupLines.clear();
    m_kinds = ImportKinds(TrimmedText(
        m_db->scalar(QStringLiteral("SELECT [SchemeParams] FROM [tImport] WHERE [ImportID]=") + IntToSQL(importID))));
    // An empty selection is the first thing Check refuses, so an empty list here means that very
    // refusal and is told apart from the other ones.
    if (!Check(m_kinds, int(checkedRowIDs.size())))
        return checkedRowIDs.isEmpty() ? NoRowsChecked : Stopped;
    return Ready;
}

TPassImportApply::Result TPassImportApply::ImportPasswords(int importID, const TIntValues& checkedRowIDs)
{
    // Cleared before the checks, so a run that is refused or stopped does not show the protocol
    // and log name of an earlier one.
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
    // A log that cannot be saved does not change the result: the rows are committed by now, and
    // the lines remain in Protocol.
    LogFileName = SaveProtocolLog(LogFolder, LogNameTemplate, Protocol, &error);
    if (LogFileName.isEmpty())
        ShowMessageEx(QStringLiteral("Ошибка создания лог-файла"), error, mkError, mbsOK);
    return Done;
}

// Works through the stored row IDs in their order. The counts change only in the closures the rows
// return, so a row whose batch is taken back adds nothing to them.
void TPassImportApply::Run(TProtocol& protocol, const TStopFlag&, TRunProgress& progress)
{
    const int importID = m_importID;
    const TIntValues& checkedRowIDs = m_rowIDs;
    const QSet<int>& kinds = m_kinds;
    ImportedCount = IgnoredCount = CreatedCount = ChangedCount = DeletedCount = 0;
    QElapsedTimer elapsed;
    // Started after the backup, so the time in the protocol covers the import alone.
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
    // One set of reads serves both planner and writer, so dropping it renews what both of them
    // see.
    TImportSliceReads reads(m_db, checkedRowIDs);
    const TImportRowPlanner planner(Dates, kinds, reads);
    const TImportRowCheck check(Options, kinds);
    TImportRowWriter writer(m_db, Options, kinds, UserCode, reads);
    // No percent equals -1, so the first row is shown even when its percent is 0.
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
    // What was read under an earlier batch's lock may have been changed by another program since,
    // so a new batch starts with fresh reads.
    hooks.opened = [&reads] { reads.Drop(); };
    // Rows from this index on are to run again, so their marks must go, or they would be ignored
    // as already done. With first = 5, the marks set by rows 5 and 7 are removed and that of row 3
    // stays.
    hooks.again = [&done](qsizetype first) { done.removeIf([first](const auto& d) { return d.value() >= first; }); };
    hooks.failed = [&](qsizetype) -> vt::WriteBatch::Told {
        // The bare throw passes on the exception being handled, so this hook may be called only
        // from within a handler.
        if (!current.writing)
            throw; // a read that fails: the run ends, the rows before it stay
        // The row is taken back whole and left as it was; what it wrote is gone: read anew.
        reads.Drop();
        QString error;
        try {
            // Thrown again to reach its text; an exception not derived from std::exception leaves
            // the hook and ends the run.
            throw;
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        // The line is built now and held by value, because the next row written overwrites
        // current.
        return [&protocol,
                   failed = protocolLine(current.accountID, QStringLiteral("Ошибка импорта. ") + error, current.number,
                       current.resourceCode, current.userCode)] { protocol.Add(failed); };
    };
    batch.runRows(
        checkedRowIDs.size(),
        [&](qsizetype i) -> vt::WriteBatch::Told {
            // Reset before the reads, so that a failing read is not blamed on the row written
            // before it.
            current.writing = false;
            const double now = vt::nowDayCount();
            TImportPassRow row;
            if (!reads.Row(i, row) || row.ImportID != importID)
                return {}; // not a row of this import
            // The window is told when its bar moves by a percent: a row costs less than a repaint.
            const int percent = int((i + 1) * 100 / checkedRowIDs.size());
            // Of 300 rows, the first two give 0 and the third gives 3 * 100 / 300 = 1, so the bar
            // is told at the first and third rows.
            if (percent != shownPercent) {
                shownPercent = percent;
                progress.SetProgress(QStringLiteral("Парольные данные №") + QString::number(row.Number), double(i + 1));
            }

            // A row is passed over when its state does not allow it, when an earlier row of this
            // run already wrote its account, or when the analysis counted errors in it. It gets no
            // protocol line, just a count. Accounts without an ID yet are not looked up in done.
            TImportRowPlan plan = planner.Plan(row);
            if (!check.Applicable(row.ImportStateID) || (plan.Account.ID > 0 && done.contains(plan.Account.ID))
                || row.ErrorCount != 0)
                return [this] { ++IgnoredCount; };
            // Comes after the test above, so ignored rows cost no encoding, and before the length
            // check, which receives the plan with this step done.
            planner.EncodePassword(plan);

            const QString errors = TImportRowCheck::Errors(plan, check.TooLong(plan));
            TImportRowWrite w;
            // Set beforehand so that the line of a refused row still names its account; a write
            // replaces the whole result.
            w.AccountID = plan.Account.ID;
            if (!errors.isEmpty()) {
                w.Line = errors;
            } else if (check.Writable(plan)) {
                // If Write throws, the flag stays true, and that tells the failure hook to report
                // this row and let the run go on.
                current = {true, plan.Account.ID, row.Number, plan.ResourceCode, row.UserCode};
                w = writer.Write(plan, now);
                current.writing = false;
            } else {
                w.Line = TImportRowCheck::Refusal(plan);
            }
            // The ID comes from the writer's result, not from the plan, which may have had none.
            if (w.Written)
                done.insert(w.AccountID, i);
            // Entry and result are captured by value, since the row and its plan no longer exist
            // when the closure runs.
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

    // The two figures need not add up to the number checked: of 10 rows with 6 written, 3 ignored
    // and 1 refused, this reads 6 из 10 and 3 ignored, and the refused row appears just in its own
    // line.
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
    // Done after the batches, because the count of imported rows is taken from the states they
    // stored.
    UpdateImportCounts(m_db, importID);
}
