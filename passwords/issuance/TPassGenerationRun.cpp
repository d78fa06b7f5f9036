/*
 * Runs one batch over a list of accounts: it generates or sets their passwords, builds documents
 * from templates, or does both. Prepare validates the options and derives the employer list. Run
 * then makes the optional backup, writes passwords and builds documents, reporting to a shared
 * protocol and a progress object. Headless drives that order and afterwards saves the protocol as
 * a log and opens the new files. The phases communicate through members: Prepare must come before
 * Run because it fills the employer ids, and RunDocuments reads the unchanged lines that
 * RunPasswords collected.
 */
#include "TPassGenerationRun.h"

#include "data/constants/Constants.h"
#include "data/dm/DM.h"
#include "data/dm/DatabaseBackup.h"
#include "data/params/Params.h"
#include "data/passgen/PassGenerator.h"
#include "documents/generator/DocBuild.h"
#include "foundation/core/RRandom.h"
#include "foundation/core/RStrUtils.h"
#include "foundation/files/RUtils.h"
#include "foundation/message/RMessage.h"
#include "foundation/sql/RSql.h"
#include "platform/database/Database.h"
#include "platform/database/SliceReads.h"
#include "platform/dates/DayCount.h"
#include "platform/spreadsheet/ExcelAutomation.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// Turns a stored exception into display text by rethrowing it, which is the only standard way to
// get at the object behind an exception_ptr. Text from what() is read as UTF-8; anything not
// derived from std::exception gets a fixed phrase. The pointer must not be null.
QString errorText(const std::exception_ptr& e)
{
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return QString::fromUtf8(x.what());
    } catch (...) {
        return QStringLiteral("неизвестная ошибка");
    }
}

vt::Database& connection()
{
    // The pointer is tested before IsConnected is called on it. Callers get a reference and need
    // no check of their own, but must be ready for the DatabaseError.
    if (!DM || !DM->IsConnected())
        throw vt::DatabaseError(QStringLiteral("Нет соединения с базой данных"));
    return *DM->Connection();
}

// The distinct employees of the accounts, in the order of their first account. The ids are bound
// a slice at a time: one kept statement serves every slice, where a text of its own for each slice
// cost more to prepare than to run.
TIntValues employersOf(const TIntValues& accountIDs)
{
    vt::SliceReads reads(
        connection(), QStringLiteral("SELECT AccountID, EmployerID FROM tAccount WHERE AccountID IN "), accountIDs);
    TIntValues out;
    QSet<int> seen;
    // Walking the input list rather than the returned rows is what gives the first-account order.
    // With accounts 7, 8, 9 belonging to employers 3, 5, 3 the result is 3, 5.
    for (qsizetype i = 0; i < accountIDs.size(); ++i) {
        const int r = reads.row(i);
        // A negative row index means that the account was not found. It becomes employer 0, as a
        // NULL EmployerID does, and the test below drops both.
        const int employer = r < 0 ? 0 : reads.rows().at(r, 1).toInt();
        if (employer > 0 && !seen.contains(employer)) {
            seen.insert(employer);
            out.append(employer);
        }
    }
    return out;
}

// Only these two data types lead to documents here. RunDocuments uses this test both to decide
// whether Excel is started at all and to skip single templates, and it picks the id list by the
// same two values.
bool buildsDocuments(const TDocTemplate& t) { return t.MainDataType == 40 || t.MainDataType == 80; }

}

// The same flag selects the log mask here and the caption below, so DocumentsOnly has to be set
// before either is asked for.
QString TPassGenerationRun::LogName() const { return DocumentsOnly ? DocLogMask : PassGenLogMask; }

QString TPassGenerationRun::ProgressCaption() const
{
    return DocumentsOnly ? QStringLiteral("Формирование документов") : QStringLiteral("Генерация паролей");
}

// Both bounds stay 0 until a template registers a document, so a run that built nothing opens
// nothing even with OpenDocs set.
bool TPassGenerationRun::OpenAfterRun() const
{
    return (DocumentsOnly || BuildDocs) && OpenDocs && FirstDoc > 0 && LastDoc > 0;
}

// The short check for a documents-only run: password dates, mode and resource filter play no part
// in it. On refusal StopAt tells the caller which input to return to.
bool TPassGenerationRun::CheckDocuments()
{
    if (AccountIDs.isEmpty()) {
        ShowMessageBox(QStringLiteral("Для формирования документов необходимо выбрать хотя бы одну учетную запись"),
            mkError, mbsOK);
        StopAt = TPassRunStop::Accounts;
        return false;
    }
    if (!IsValidDate(DocDate)) {
        ShowMessageBox(QStringLiteral("Некорректный ввод даты"), mkError, mbsOK);
        StopAt = TPassRunStop::DocDate;
        return false;
    }
    return true;
}

// Checks the options of a password run in a fixed order and stops at the first refusal, leaving
// its place in StopAt. Two cases are questions rather than errors, an end date equal to the begin
// date and a blank password, and any answer but yes counts as a refusal.
bool TPassGenerationRun::Check()
{
    const auto stop = [this](TPassRunStop where) {
        StopAt = where;
        return false;
    };
    if (AccountIDs.isEmpty()) {
        ShowMessageBox(QStringLiteral("Для генерации необходимо выбрать хотя бы одну учетную запись"), mkError, mbsOK);
        return stop(TPassRunStop::Accounts);
    }
    const QString badDate = QStringLiteral("Некорректный ввод даты");
    // The document date matters only when documents are to follow the passwords, so a bad one is
    // ignored otherwise.
    if (BuildDocs && !IsValidDate(DocDate)) {
        ShowMessageBox(badDate, mkError, mbsOK);
        return stop(TPassRunStop::DocDate);
    }
    if (!IsValidDate(BeginDate)) {
        ShowMessageBox(badDate, mkError, mbsOK);
        return stop(TPassRunStop::BeginDate);
    }
    if (UseEndDate) {
        if (!IsValidDate(EndDate)) {
            ShowMessageBox(badDate, mkError, mbsOK);
            return stop(TPassRunStop::EndDate);
        }
        // Both edits hold dates; a time of day carried along does not make them differ.
        const double end = std::floor(EndDate), begin = std::floor(BeginDate);
        // Compared as whole days: a begin of 45000.6 and an end of 45000.2 both floor to 45000, so
        // they reach the question about equal dates instead of being refused as reversed.
        if (end < begin) {
            ShowMessageBox(
                QStringLiteral("Дата окончания периода действия пароля не должна быть меньше даты генерации"), mkError,
                mbsOK);
            return stop(TPassRunStop::EndDate);
        }
        if (end == begin
            && ShowMessageBox(QStringLiteral("Дата окончания периода действия пароля и даты генерации совпадают.\n"
                                             "Продолжить?"),
                   mkConfirmation, mbsYesNo)
                != mrYes)
            return stop(TPassRunStop::EndDate);
    }
    // Setting a given password demands a resource filter with a positive id; generating does not.
    if (Mode == TPassGenerationMode::Set) {
        if (!ResourceFilter || ResourceID <= 0) {
            ShowMessageBox(
                QStringLiteral("Для установки паролей необходимо задать фильтр \"Ресурс\""), mkInformation, mbsOK);
            return stop(TPassRunStop::ResourceFilter);
        }
        if (IsBlank(PassTemplate)
            && ShowMessageEx(QStringLiteral("Внимание! Задан пустой пароль."),
                   QStringLiteral("Продолжить установку паролей?"), mkConfirmation, mbsYesNo)
                != mrYes)
            return stop(TPassRunStop::Template);
    }
    return true;
}

// Returns false when the run must not go on. The lines describing the backup are kept in
// m_backupLines, because the protocol is cleared only after this step and RunPasswords adds them
// later.
bool TPassGenerationRun::MakeBackup(const TStopFlag& stop, TRunProgress& progress)
{
    // The window stays live while the copy is made and compressed, and its stop button ends the run.
    return BackupDatabaseInRun(Param.MSAccess, BackupPattern(Param.Common.PathDatabase, BackupFileMask),
        Param.Common.CompressDataAfterArchive, stop, progress,
        QStringLiteral(".\n\nПродолжить генерацию паролей без создания резервной копии?"), m_backupLines);
}

// Must succeed before Run is called. It resets what an earlier run left in StopAt and
// m_backupLines, and it may throw, since reading the employers needs a live connection.
bool TPassGenerationRun::Prepare()
{
    StopAt = TPassRunStop::None;
    m_backupLines.clear();
    if (DocumentsOnly) {
        if (!CheckDocuments())
            return false;
    } else {
        Randomize();
        if (!Check())
            return false;
    }
    // Computed after the checks, so the account list is known not to be empty. Changing AccountIDs
    // between Prepare and Run would leave this list out of step with it.
    m_employerIDs = employersOf(AccountIDs);
    return true;
}

void TPassGenerationRun::Run(TProtocol& protocol, const TStopFlag& stop, TRunProgress& progress)
{
    m_outcome = TRunOutcome::Done;
    // Results of an earlier run are dropped before the branch below. A documents-only run
    // therefore has no unchanged lines and prints no warning about old passwords.
    Count = 0;
    Unchanged.clear();
    m_unchangedLines.clear();
    FirstDoc = LastDoc = 0;
    if (DocumentsOnly) {
        // The protocol is not cleared on this path: the document section is appended to whatever
        // it already holds.
        RunDocuments(protocol, progress);
        return;
    }
    // The backup is the run's first step, under the progress window: a refusal or a stop there
    // ends the run before any account is touched, with the protocol as it was and no log.
    if (Backup && !MakeBackup(stop, progress)) {
        StopAt = TPassRunStop::Backup;
        m_outcome = TRunOutcome::NotStarted;
        return;
    }
    protocol.Clear();
    RunPasswords(protocol, stop, progress);
    // RunDocuments takes no stop flag, so documents are built even after the password phase was
    // stopped early; the accounts left out are then listed in its warning.
    if (BuildDocs && !Templates.isEmpty())
        RunDocuments(protocol, progress);
}

// Hands the account list to the data module and follows the work through three hooks: one polls
// for a stop, one moves the bar, one records the result of an account. Whatever the hooks did not
// report is added afterwards as not processed, so Count and Unchanged together cover the whole
// list.
void TPassGenerationRun::RunPasswords(TProtocol& protocol, const TStopFlag& stop, TRunProgress& progress)
{
    const bool generate = Mode == TPassGenerationMode::Generate;
    protocol.AddHead(QStringLiteral("Генерация паролей"));
    protocol.Add({generate ? QStringLiteral("Выбран режим генерации: генерация пароля")
                           : QStringLiteral("Выбран режим генерации: установка пароля"),
        QString()});
    if (Backup) {
        protocol.Add(m_backupLines);
        protocol.Add(QString());
    }

    QElapsedTimer timer;
    timer.start();
    const int total = int(AccountIDs.size());
    // Without an end date 0 is passed on, whatever EndDate still holds.
    const double end = UseEndDate ? EndDate : 0;
    // The window is told when its bar moves by a percent, or a fifth of a second has gone by: an
    // account costs less than a repaint, and the stop button still answers at once.
    int shownPercent = -1;
    QElapsedTimer shown;
    shown.start();
    TDM::TPassRunHooks hooks;
    hooks.Stop = [&stop] { return stop.Requested(); };
    hooks.Progress = [&](qsizetype done) {
        // With 300 accounts, done = 3 gives 1 percent and is shown; done = 4 gives 1 again and is
        // skipped unless 200 ms have passed. The last account is always shown. Check has refused
        // an empty list, so total is not zero.
        const int percent = int(done * 100 / total);
        if (percent == shownPercent && !shown.hasExpired(200) && done < total)
            return;
        shownPercent = percent;
        shown.start();
        progress.SetProgress(QStringLiteral("Генерация паролей. Обработано ") + QString::number(done)
                + QStringLiteral(" из ") + QString::number(total),
            done * 100.0 / total);
    };
    // Told only once the account's batch is committed.
    int n = 0;
    hooks.Told = [&](qsizetype i, bool written, const QString& line) {
        // One past the last account reported, which is where the loop after the run picks up. This
        // relies on accounts being reported in list order.
        n = int(i) + 1;
        if (written) {
            ++Count;
        } else {
            Unchanged.append(AccountIDs[i]);
            m_unchangedLines.append(line);
        }
        protocol.Add(line);
    };
    if (generate)
        DM->GenerateAccountPasswords(AccountIDs, BeginDate, end, hooks);
    else
        DM->ModifyAccountPasswords(AccountIDs, PassTemplate, BeginDate, end, hooks);
    // Accounts a stop left unreached. With 10 accounts and index 3 reported last, n is 4 and
    // indexes 4 to 9 are entered as unchanged. After a full run n equals total and nothing is
    // added.
    for (int i = n; i < total; ++i) {
        Unchanged.append(AccountIDs[i]);
        m_unchangedLines.append(QStringLiteral("ID: ") + QString::number(AccountIDs[i])
            + QStringLiteral(" - Не обработана: генерация остановлена пользователем"));
    }
    protocol.Add(QString());
    protocol.Add(
        (generate ? QStringLiteral("Всего сгенерировано паролей: ") : QStringLiteral("Всего установлено паролей: "))
        + QString::number(Count) + QStringLiteral(" из ") + QString::number(total));
    protocol.AddElapsed(QStringLiteral("Время генерации: "), timer.elapsed());
    protocol.Add(TProtocol::ClosingLine());
    // Set to 100 after an early stop as well, since this phase is over either way.
    progress.SetProgress(QString(), 100);
}

// Builds documents template by template within one Excel session. A failure ends the loop but does
// not leave the method: it is held until Excel is closed and the protocol is complete, and only
// then shown. Documents registered before the failure stay within FirstDoc and LastDoc.
void TPassGenerationRun::RunDocuments(TProtocol& protocol, TRunProgress& progress)
{
    protocol.Add({QString(), QString()});
    protocol.AddHead(QStringLiteral("Формирование документов"));
    // Documents also go to accounts whose password this run did not change: say which, so that
    // no card with an old password is handed out unnoticed.
    if (!m_unchangedLines.isEmpty() && std::any_of(Templates.begin(), Templates.end(), buildsDocuments)) {
        protocol.Add(QStringLiteral(">>> Предупреждение: пароль не изменен у ")
            + QString::number(m_unchangedLines.size()) + QStringLiteral(" из ") + QString::number(AccountIDs.size())
            + QStringLiteral(" учетных записей; документы формируются и для них:"));
        for (const QString& line : m_unchangedLines)
            protocol.Add(QStringLiteral("    ") + line);
        protocol.Add(QString());
    }

    QElapsedTimer timer;
    timer.start();
    std::exception_ptr failure;
    if (std::any_of(Templates.begin(), Templates.end(), buildsDocuments)) {
        progress.SetProgress(QStringLiteral("Инициализация модуля MS Excel"), 0);
        // The progress callback is shared beyond this run, so the earlier one is saved and put
        // back below. Left in place, the lambda would hold a reference to a progress object that
        // may no longer exist.
        std::function<void(int, const QString&)> previous = DocumentProgress();
        DocumentProgress() = [&progress](int position, const QString& text) {
            // A negative position carries text only and leaves the bar where it is.
            if (position >= 0)
                progress.SetProgress(text, position);
            else
                progress.SetInfo(text);
        };
        try {
            StartExcel();
            const int count = int(Templates.size());
            for (int i = 0; i < count; ++i) {
                const TDocTemplate& t = Templates[i];
                if (!buildsDocuments(t))
                    continue;
                // Numbers count the whole template list, skipped entries included: if the first of
                // three is skipped, the captions read 2 of 3 and 3 of 3.
                progress.SetCaption(QStringLiteral("Документ ") + QString::number(i + 1) + QStringLiteral(" из ")
                    + QString::number(count) + QStringLiteral(": ")
                    + (t.Name.trimmed() + u' ' + t.NameDescription.trimmed()).trimmed());
                ::BuildDocuments(t, t.MainDataType == 40 ? m_employerIDs : AccountIDs, protocol.List(), DocDate);
                // The builder writes to the underlying list directly, so the protocol has to be
                // told that lines were added.
                protocol.Notify();
                // A skipped first template registers nothing: the first document any template
                // made is the lower bound.
                if (FirstDoc <= 0 && FirstDocID > 0)
                    FirstDoc = FirstDocID;
                // Overwritten by each template that registered something, so the upper bound ends
                // at the last one. If three templates give nothing, 101 to 103 and 104 to 105, the
                // bounds become 101 and 105.
                if (LastDocID > 0)
                    LastDoc = LastDocID;
            }
        } catch (...) {
            failure = std::current_exception();
        }
        // Reached on success and on failure alike, because the catch above swallows everything,
        // including an error from StartExcel itself.
        QuitExcel();
        DocumentProgress() = previous;
    }
    if (failure) {
        // The passwords are written already: the protocol and its log keep what happened to them.
        protocol.Add(QStringLiteral(">>> Ошибка формирования документов: ") + errorText(failure));
    }
    protocol.AddElapsed(QStringLiteral("Время формирования: "), timer.elapsed());
    protocol.Add(TProtocol::ClosingLine());
    // The message box waits until the protocol has its closing line, so the text is complete while
    // the user reads it.
    if (failure)
        ShowMessageEx(QStringLiteral("Ошибка формирования документов"), errorText(failure), mkError, mbsOK);
}

// The whole run without a window of its own. Null arguments are replaced by a silent progress and
// a flag that nobody sets. Returns false if the checks refused or the backup step ended the run; a
// failed document phase or log file still returns true, since the passwords are already written.
bool TPassGenerationRun::Headless(TRunProgress* progress, const TStopFlag* stop)
{
    TSilentProgress silent;
    TStopFlag never;
    TRunProgress& p = progress ? *progress : silent;
    const TStopFlag& s = stop ? *stop : never;
    // Cleared before the checks, so a refused run does not leave the name of an earlier log
    // behind.
    LogFileName.clear();
    if (!Prepare())
        return false;
    p.Start(ProgressCaption(), 100);
    Run(Protocol, s, p);
    if (m_outcome == TRunOutcome::NotStarted)
        return false;
    p.SetInfo(QStringLiteral("Создание лог-файла"));
    QString error;
    // An empty name is the sign of failure here, with the reason in error.
    LogFileName = SaveProtocolLog(Param.Common.PathLog, LogName(), Protocol.Lines(), &error);
    if (LogFileName.isEmpty())
        ShowMessageEx(QStringLiteral("Ошибка создания лог-файла"), error, mkError, mbsOK);
    if (OpenAfterRun())
        OpenDocumentFiles(NewDocuments(), &p, &s);
    return true;
}

bool TPassGenerationRun::GeneratePasswords(TRunProgress* progress, const TStopFlag* stop)
{
    DocumentsOnly = false;
    return Headless(progress, stop);
}

bool TPassGenerationRun::BuildDocuments(TRunProgress* progress, const TStopFlag* stop)
{
    DocumentsOnly = true;
    return Headless(progress, stop);
}

// Reads the ids back from the table instead of counting from FirstDoc to LastDoc, so gaps in the
// numbering are not returned as documents.
TIntValues TPassGenerationRun::NewDocuments() const
{
    TIntValues ids;
    if (FirstDoc <= 0 || LastDoc <= 0)
        return ids;
    const vt::Rows rows =
        connection().query(QStringLiteral("SELECT DocID FROM tDoc WHERE (DocID>=") + IntToSQL(FirstDoc)
            + QStringLiteral(") AND (DocID<=") + IntToSQL(LastDoc) + QStringLiteral(") ORDER BY DocID"));
    for (int r = 0; r < rows.rowCount(); ++r)
        ids.append(rows.at(r, 0).toInt());
    return ids;
}

// Works in two passes: first it gathers the distinct file names of the documents, then it opens
// them. The limit is checked between the passes, so too many files means that none is opened
// rather than the first few.
void TPassGenerationRun::OpenDocumentFiles(const TIntValues& docIDs, TRunProgress* progress, const TStopFlag* stop)
{
    if (docIDs.isEmpty()) {
        ShowMessageBox(QStringLiteral("Нет выбранных/сформированных документов"), mkInformation, mbsOK);
        return;
    }
    TSilentProgress silent;
    TRunProgress& p = progress ? *progress : silent;
    p.SetProgress(QStringLiteral("Формирование списка файлов"), 0);
    QStringList files;
    QSet<QString> seen;
    for (int i = 0; i < docIDs.size() && !(stop && stop->Requested()); ++i) {
        const QString name = connection()
                                 .scalar(QStringLiteral("SELECT FileName FROM tDoc WHERE DocID=") + IntToSQL(docIDs[i]))
                                 .toString();
        // A document without a file name is passed over silently; it counts neither towards the
        // limit nor as a missing file.
        if (name.trimmed().isEmpty())
            continue;
        p.SetProgress(name, (i + 1) * 100.0 / docIDs.size());
        // Names that differ only in letter case count as one file, so a file shared by several
        // documents is opened once. The spelling met first is the one kept.
        const QString key = UpperCase1251(name);
        if (!seen.contains(key)) {
            seen.insert(key);
            files.append(name);
        }
    }
    if (files.size() > Param.Common.MaxDocViewCount) {
        ShowMessageEx(QStringLiteral("Для выбранных документов необходимо открыть количество файлов, превышающее "
                                     "максимально допустимое количество одновременно открываемых файлов"),
            QStringLiteral("Количество файлов для открытия: ") + QString::number(files.size())
                + QStringLiteral("\nМаксимально допустимое количество: ")
                + QString::number(Param.Common.MaxDocViewCount),
            mkWarning, mbsOK);
        return;
    }
    const QString folder = IncludeBackslash(ReplaceText(Param.Common.PathDoc, ProgramDirTemplate, ProgramDir(), 1));
    for (const QString& name : files) {
        // The stored name may contain template parts, so the path is expanded with the current
        // time before it is normalized and resolved.
        const QString path =
            ResolveProgramPath(NormalizePath(ExpandFileNameTemplate(folder + name, vt::nowDayCount())));
        if (!QFileInfo(path).isFile()) {
            // Cancel ends the whole list; OK skips just this file and goes on to the next.
            if (ShowMessageEx(QStringLiteral("Файл не найден"), path, mkWarning, mbsOK | (1u << mbCancel)) == mrCancel)
                return;
            continue;
        }
        OpenFileWithDesktop(path);
    }
}

// Doubles each percent sign so that it stands for itself in a password template: "a%b" becomes
// "a%%b".
QString TPassGenerationRun::EscapePassTemplate(const QString& password)
{
    QString out = password;
    out.replace(u'%', QStringLiteral("%%"));
    return out;
}

// Makes one password with the generator assigned to the resource and returns it as template text.
// An empty result means failure, and the user has already been told why.
QString TPassGenerationRun::CalcPassTemplate(bool resourceFilter, int resourceID)
{
    if (!resourceFilter || resourceID <= 0) {
        ShowMessageBox(
            QStringLiteral("Для генерации пароля необходимо задать фильтр \"Ресурс\""), mkInformation, mbsOK);
        return {};
    }
    const int generatorID =
        connection()
            .scalar(QStringLiteral("SELECT PassGeneratorID FROM tResource WHERE ResourceID=") + IntToSQL(resourceID))
            .toInt();
    const QString password = GeneratePassword(DM->LoadPassGenerator(generatorID));
    if (password.isEmpty()) {
        ShowMessageEx(QStringLiteral("Пароль не был сгенерирован. Ошибка данных."),
            QStringLiteral("Проверьте правильность задания параметров генерации пароля."), mkInformation, mbsOK);
        return {};
    }
    // Escaped because the result serves as a template: a generated percent sign would otherwise be
    // read as the start of a template code.
    return EscapePassTemplate(password);
}
