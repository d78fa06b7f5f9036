/*
 * Applies one edit or one deletion to a list of records from a dialog and keeps a protocol of what
 * became of them. A caller runs Prepare and then Execute, which makes the optional backup, writes
 * the protocol head and has RunRecords pass each ID to ProcessRecord. The edit and delete forms
 * supply Prepare, WriteHead and ProcessRecord; the base class owns the loop, the questions and the
 * commits. Rows are written through one shared batch, and their protocol lines and counts are held
 * back until that batch commits, so the protocol does not claim records the database took back.
 */
#include "foundation/forms/EnsureForm.h"
#include "foundation/multiedit/RMultiEditRec.h"

#include "foundation/protocol/Protocol.h"

#include "foundation/files/RUtils.h"
#include "foundation/forms/RForms.h"
#include "foundation/messagedialog/RHandleException.h"
#include "foundation/message/RMessage.h"
#include "foundation/tablemodel/RDB.h"
#include "foundation/wizard/ProtocolView.h"
#include "foundation/wizard/WindowProgress.h"
#include "platform/database/WriteBatch.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

namespace {
QString quoted(const QString& s) { return u'"' + s + u'"'; }

// With an ODBC data source the program has no database file of its own to copy.
bool HasNoDatabaseFile(const TTableEdit* table)
{
    // Without a table or a connection the answer is false, so a missing table is not reported as
    // an ODBC source.
    const vt::Database* connection = table ? table->Connection() : nullptr;
    return connection && connection->kind() == vt::Database::Kind::Odbc;
}

// Has to be called inside a catch block, because std::current_exception() is null elsewhere.
QString currentErrorText() { return THandleException::Describe(std::current_exception()).message; }
}

// ---------------------------------------------------------------- shared run

TfMultiActionRec::TfMultiActionRec(const QString& banner, const QString& countWord, QWidget* parent)
    : QDialog(parent), m_banner(banner), m_countWord(countWord)
{
    resize(408, 367);
    SetComponentTag(this, 5);
    auto* heading = new QWidget(this);
    heading->setFixedHeight(40);
    heading->setAutoFillBackground(true);
    QPalette white = heading->palette();
    white.setColor(QPalette::Window, Qt::white);
    heading->setPalette(white);
    lbMain = new QLabel(heading);
    lbMain->setObjectName(QStringLiteral("lbMain"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(13);
    font.setBold(true);
    lbMain->setFont(font);
    QPalette grey = lbMain->palette();
    grey.setColor(QPalette::WindowText, Qt::gray);
    lbMain->setPalette(grey);
    auto* headingLayout = new QHBoxLayout(heading);
    headingLayout->addWidget(lbMain);

    chbxBackupDatabase = new QCheckBox(QStringLiteral("Создавать резервную копию БД"), this);
    chbxBackupDatabase->setObjectName(QStringLiteral("chbxBackupDatabase"));
    lbProtocol = new QLabel(QStringLiteral("Протокол"), this);
    lbProtocol->setObjectName(QStringLiteral("lbProtocol"));
    mProtocol = new TProtocolView(this);
    mProtocol->setObjectName(QStringLiteral("mProtocol"));
    mProtocol->setFont(QFont(QStringLiteral("Tahoma")));
    // The view reads the protocol's own list through this pointer and is told of changes by the
    // callback below. Both links must be cut before m_protocol goes away, which the destructor
    // does.
    mProtocol->SetLines(&m_protocol.Lines());
    m_protocol.Changed = [this] { mProtocol->LinesChanged(); };
    btnExecute = new QPushButton(QStringLiteral("Выполнить"), this);
    btnExecute->setObjectName(QStringLiteral("btnExecute"));
    btnExecute->setDefault(true);
    btnClose = new QPushButton(QStringLiteral("Отмена"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(btnExecute);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(chbxBackupDatabase);
    layout->addWidget(lbProtocol);
    layout->addWidget(mProtocol, 1);
    layout->addLayout(buttons);

    connect(btnExecute, &QPushButton::clicked, this, &TfMultiActionRec::Execute);
    connect(btnClose, &QPushButton::clicked, this, &TfMultiActionRec::btnCloseClick);
}

TfMultiActionRec::~TfMultiActionRec()
{
    // Members are destroyed before the QObject base deletes the child widgets, so the view
    // outlives m_protocol for a moment. Without these two lines it would keep a pointer to a list
    // that no longer exists.
    m_protocol.Changed = nullptr;
    mProtocol->SetLines(nullptr);
}

void TfMultiActionRec::showEvent(QShowEvent* e)
{
    // Each time the dialog is shown the box starts from the BackupDatabase setting. Backup reads
    // the check box, so a change by the user counts for this run and is not written back here.
    chbxBackupDatabase->setChecked(BackupDatabase);
    QDialog::showEvent(e);
}

void TfMultiActionRec::btnCloseClick()
{
    // During a run the button only raises a flag, which the record loop checks between records;
    // the dialog stays open until the run has ended.
    if (m_running)
        Stopped = true;
    else
        QDialog::reject();
}

// QDialog sends Esc and the window's close button here, so neither can close the dialog during a
// run. btnCloseClick names QDialog::reject explicitly, as a plain reject() would call itself
// without end.
void TfMultiActionRec::reject() { btnCloseClick(); }

void TfMultiActionRec::PrepareCommon(const TIntValues& ids)
{
    // Readies the same dialog for another run. Execute disables its button and does not enable it
    // again, so each run needs a Prepare first.
    RecordIDs = ids;
    btnExecute->setEnabled(true);
    btnClose->setText(QStringLiteral("Отмена"));
    m_protocol.Clear();
    m_savedLog.clear();
}

void TfMultiActionRec::AddLine(const QString& line) { m_protocol.Add(line); }

QStringList TfMultiActionRec::ProtocolLines() const { return m_protocol.Lines(); }

QString TfMultiActionRec::TableCaptionLine() const
{
    return QStringLiteral("Таблица: ") + quoted(TableEdit ? TableEdit->Caption : QString());
}

int TfMultiActionRec::AskRule(int severity, const QString& text)
{
    // The box may stay open for a long time. Committing first means no finished record waits in an
    // open batch for the answer; the record being asked about has not been written yet.
    CommitRecords();
    const int answer =
        ShowMessageBox(text, severity == tesConfirmation ? mkConfirmation : mkWarning, mbsYesAllNoAllCancel);
    // A box closed without a button is no consent.
    return answer == mrClosed ? mrNo : answer;
}

bool TfMultiActionRec::Backup(QStringList& lines, TRunProgress& progress)
{
    // True lets the run go on, false gives it up. The lines are collected for the caller, because
    // the protocol head that must stand above them is written later.
    if (!chbxBackupDatabase->isChecked())
        return true;
    lines << QString();
    const auto keepGoing = KeepGoingShowing(QStringLiteral("Резервное копирование базы данных"), m_stop, progress);
    const bool noFile = HasNoDatabaseFile(TableEdit);
    // With an ODBC source the copy is not even tried, and the user gets the same question as after
    // a failed copy.
    if (noFile || !BackupDatabaseFile(DatabaseFileName, BackupFileName, keepGoing)) {
        // A copy that failed because the user asked to stop needs no question; the run ends at
        // once.
        if (m_stop.Requested())
            return false;
        const QString reason = noFile ? QStringLiteral("База данных подключена через источник данных ODBC, "
                                                       "файла базы данных для резервного копирования нет")
                                      : LastBackupError;
        const int answer = ShowMessageEx(QStringLiteral("Резервная копия базы данных не создана"),
            reason
                + QStringLiteral(".\r\rПродолжить редактирование без создания "
                                 "резервной копии?"),
            mkWarning, mbsYesNo);
        // Anything but Yes, including Esc or closing the box, gives up the run.
        if (answer != mrYes)
            return false;
        lines << QStringLiteral("Резервная копия базы данных не создана.");
        return true;
    }
    // A stop leaves no copy, nor part of an archive.
    const QString copy = LastBackupFileName;
    // Separates a stop from a plain compression failure. A stop before or during compression
    // removes the copy and ends the run. If compression fails without a stop, the uncompressed
    // copy is kept, the run continues and the reason goes into the protocol below.
    if (!keepGoing() || (CompressBackup && !CompressFile(copy, true, keepGoing) && m_stop.Requested())) {
        QFile::remove(copy);
        return false;
    }
    lines << QStringLiteral("Создана резервная копия базы данных.");
    if (!CompressBackup)
        lines << QStringLiteral("Имя файла копии: ") + copy;
    else if (LastCompressedFileName.isEmpty())
        lines << QStringLiteral("Сжатие резервной копии базы данных не выполнено: ") + LastCompressError;
    else
        lines << QStringLiteral("Сжатие резервной копии базы данных выполнено.")
              << QStringLiteral("Имя файла копии: ") + LastCompressedFileName;
    return true;
}

void TfMultiActionRec::CommitRecords()
{
    // AskRule and RunRecords both call this; with no batch open there is nothing to do.
    if (!m_batch)
        return;
    // The commit comes first because it can throw. In that case the pending lines are not added
    // and the snapshot of counts stays at the previous commit, so both still match the database.
    m_batch->commit();
    m_protocol.Add(m_pending);
    m_pending.clear();
    // The totals at the end of the protocol are printed from this snapshot, not from the running
    // counters.
    m_committed = {m_processed, m_written, m_writtenWithWarnings, m_errors};
    m_sinceCommit.start();
}

bool TfMultiActionRec::WriteRecord(const std::function<void()>& body, QString& error)
{
    // Runs body as one row of the batch. An exception from body marks the row as failed and comes
    // back as text, so one bad record does not end the run. beginRow, failRow and endRow are not
    // guarded: an exception from them reaches RunRecords and ends it.
    m_batch->beginRow();
    try {
        body();
    } catch (...) {
        error = currentErrorText();
        m_batch->failRow();
        return false;
    }
    m_batch->endRow();
    return true;
}

void TfMultiActionRec::Execute()
{
    // The m_running test keeps a second start from entering while the first run is still under
    // way.
    if (!TableEdit || !TableEdit->Connection() || m_running)
        return;
    btnExecute->setEnabled(false);
    m_running = true;
    btnClose->setText(QStringLiteral("Стоп"));
    Stopped = false;
    {
        // The progress objects live in this block, so they are gone before the log is saved and
        // any message about that appears. The early return after a refused backup ends them too.
        const TProgressWindowRun shown(m_stop, m_banner, int(RecordIDs.size()), QStringLiteral("зап./с"));
        TWindowProgress progress(QStringLiteral("зап./с"), [] {});
        QStringList backupLines;
        // Nothing has been added to the protocol yet, so a run given up here leaves the prepared
        // text as it was.
        if (!Backup(backupLines, progress)) {
            m_running = false;
            btnClose->setText(QStringLiteral("Закрыть"));
            return;
        }
        QStringList head = {TProtocol::Banner(m_banner), QString()};
        // The user line is left out when the user text is empty or consists of blanks.
        if (!CurrentUserText.trimmed().isEmpty())
            head << TProtocol::UserLine();
        head << TProtocol::DateLine() << QString();
        // The backup has already run, but its lines go in after the head so that the protocol
        // starts with the banner.
        WriteHead(head);
        m_protocol.Add(backupLines);
        RunRecords(progress);
    }
    mProtocol->ShowPending();
    // From here on the button closes the dialog again instead of asking for a stop.
    m_running = false;
    btnClose->setText(QStringLiteral("Закрыть"));
    if (SaveProtocol)
        SaveLog();
}

void TfMultiActionRec::RunRecords(TRunProgress& progress)
{
    QElapsedTimer elapsed;
    elapsed.start();
    AddLine(QString());
    // Failed checks are told through the record's protocol line or through AskRule, which has its
    // own set of buttons.
    TableEdit->ShowMessages = false;
    // Answers given "to all" hold for one run; the next run asks again.
    m_answers.clear();
    m_written = m_writtenWithWarnings = m_errors = 0;
    m_committed = {};
    m_pending.clear();
    m_processed = 0;
    // Committed between records, never by the batch itself in the middle of one, so that a
    // record's line and counts are told with its writes.
    constexpr int BatchRows = 500;
    // Whichever limit is reached first triggers the commit. At 1 ms a record the time limit comes
    // first, after about 200 records; at 0.1 ms the row limit does, after 500 records or about 50
    // ms.
    constexpr int BatchMilliseconds = 200;
    vt::WriteBatch batch(*TableEdit->Connection(), std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
    // Lets CommitRecords and WriteRecord reach the local batch while the loop runs.
    m_batch = &batch;
    m_sinceCommit.start();
    QString failure;
    QElapsedTimer shown;
    try {
        // Stopped is raised by the dialog's button or by ProcessRecord, and a request held in
        // m_stop is turned into the same flag here. Both are looked at between records, so no
        // record is cut in half.
        for (int i = 0; i < RecordIDs.size() && !Stopped; ++i) {
            if (m_stop.Requested()) {
                Stopped = true;
                break;
            }
            const int id = RecordIDs[i];
            QString line =
                QString::number(i + 1) + QStringLiteral(". ID: ") + QString::number(id) + QStringLiteral(" --- ");
            // False means the user cancelled a question about this record: its line is dropped and
            // it is not counted. Stopping at the fifth record thus leaves four processed, and the
            // commit after the loop still keeps them.
            if (!ProcessRecord(id, line))
                break;
            ++m_processed;
            m_pending << line;
            if (batch.rows() >= BatchRows || m_sinceCommit.hasExpired(BatchMilliseconds))
                CommitRecords();
            // A record costs less than a repaint: the window is told a few times a second.
            if (!shown.isValid() || shown.hasExpired(200) || i + 1 == RecordIDs.size()) {
                // The timer is invalid until its first start, so the first record is shown at
                // once; the last one is shown regardless of the time, so the count ends at the
                // full number.
                progress.SetProgress(QStringLiteral("Обработано записей: ") + QString::number(i + 1)
                        + QStringLiteral(" из ") + QString::number(RecordIDs.size()),
                    double(i + 1));
                shown.start();
            }
        }
        CommitRecords();
    } catch (...) {
        // The database took the open batch back: its records are neither written nor told.
        failure = currentErrorText();
        // The counters may already include lost records, but the totals use m_committed. If 500
        // records were committed and the failure comes at number 700, the protocol reports 500.
        m_pending.clear();
    }
    // The batch is a local object, so the pointer must not outlast this function. Null also turns
    // a later CommitRecords into a no-op.
    m_batch = nullptr;
    // A database error takes precedence: if the user had asked to stop as well, the error is what
    // the protocol names.
    if (!failure.isEmpty()) {
        AddLine(QString());
        AddLine(QStringLiteral("Ошибка базы данных: ") + failure);
        AddLine(QStringLiteral("Процесс прерван из-за ошибки базы данных"));
    } else if (Stopped) {
        AddLine(QString());
        AddLine(QStringLiteral("Процесс остановлен пользователем"));
    }
    const TCounts& c = m_committed;
    AddLine(QString());
    AddLine(QStringLiteral("Обработано записей: ") + QString::number(c.processed) + QStringLiteral(" из ")
        + QString::number(RecordIDs.size()));
    AddLine(m_countWord + QString::number(c.written) + QStringLiteral(" (c предупреждениями: ")
        + QString::number(c.warned) + u')');
    AddLine(QStringLiteral("Ошибок: ") + QString::number(c.errors));
    // The clock has run since the start of RunRecords, so time spent waiting for the user's
    // answers is included, while the backup is not.
    m_protocol.AddElapsed(QStringLiteral("Время выполнения операции: "), elapsed.elapsed());
    AddLine(TProtocol::ClosingLine());
}

void TfMultiActionRec::SaveLog()
{
    QString error;
    // An empty name signals failure, with the reason in error. The protocol stays in the window
    // either way, and m_savedLog is set only on success.
    const QString name = SaveProtocolLog(QString(), LogFileName, ProtocolLines(), &error);
    if (name.isEmpty()) {
        ShowMessageEx(QStringLiteral("Ошибка создания лог-файла"), error, mkError, mbsOK);
        return;
    }
    m_savedLog = name;
}

// ---------------------------------------------------------------- edit

TfMultiEditRec::TfMultiEditRec(QWidget* parent)
    : TfMultiActionRec(QStringLiteral("Множественное редактирование"), QStringLiteral("Изменено: "), parent)
{
    setObjectName(QStringLiteral("fMultiEditRec"));
    setWindowTitle(QStringLiteral("Множественное редактирование"));
}

void TfMultiEditRec::Prepare(const TIntValues& ids)
{
    // The changes must already be assigned to TableEdit's fields, since the list of changes is
    // read from them here. The text is built before the run so that the user can check it before
    // pressing the button.
    PrepareCommon(ids);
    // Becomes false as soon as an assigned field is locked; ProcessRecord then runs the lock check
    // for each record.
    AllFieldsEditable = true;
    lbMain->setText(TableCaptionLine());
    AddLine(TableCaptionLine());
    AddLine(QStringLiteral("Выбрано записей для редактирования: ") + QString::number(ids.size()));
    AddLine(QString());
    AddLine(QStringLiteral("В таблицу будут внесены следующие изменения:"));
    QStringList locked;
    int n = 0;
    for (int i = 0; TableEdit && i < TableEdit->FieldCount(); ++i) {
        const TTableEditField* f = TableEdit->GetField(i);
        if (!f->Assigned)
            continue;
        // Numbers count the assigned fields, not their positions in the table: if only fields 2
        // and 5 are assigned, they are listed as 1 and 2. An empty value gets a marker so that
        // clearing a field is visible.
        QString line = QStringLiteral("  ") + QString::number(++n) + QStringLiteral(". ") + f->Caption
            + QStringLiteral(": ")
            + (f->DisplayValue().isEmpty() ? QStringLiteral("<пустое значение>") : quoted(f->DisplayValue()));
        if (!f->Editable) {
            line += QStringLiteral(" (заблокировано)");
            locked << quoted(f->Caption);
            AllFieldsEditable = false;
        }
        AddLine(line);
    }
    if (!locked.isEmpty()) {
        AddLine(QString());
        AddLine(QStringLiteral("Внимание! Имеются заблокированные поля: ") + locked.join(QStringLiteral(", ")) + u'.');
        AddLine(QStringLiteral("При выполнении операции значения данных полей изменены не будут."));
    }
}

void TfMultiEditRec::WriteHead(const QStringList& banner)
{
    // The copy must be taken before Clear. The list of changes made by Prepare is kept and moves
    // below the banner.
    const QStringList prepared = ProtocolLines();
    m_protocol.Clear();
    m_protocol.Add(banner + prepared);
}

bool TfMultiEditRec::ProcessRecord(int id, QString& line)
{
    TTableEdit& t = *TableEdit;
    enum { Passed, Warned, Error, Rejected } outcome = Passed;
    QString warnings, error;
    // The lock check is skipped when all assigned fields are editable. A failure here is final and
    // also skips the uniqueness rules.
    if (!AllFieldsEditable && !t.CheckLocked(id)) {
        outcome = Error;
        error = QStringLiteral("Ошибка: ") + quoted(t.ErrorDetail);
    }
    // An error or a rejection ends the checks, but a warning does not, because a later rule can
    // still refuse the record.
    for (int i = 0; outcome != Error && outcome != Rejected && i < t.UniqueCount(); ++i) {
        if (t.CheckUnique(i, id))
            continue;
        TTableEditUnique* rule = t.GetUnique(i);
        // Answers are kept by rule, so "yes to all" for one rule does not cover another. Just the
        // two "to all" answers have an effect here; after a plain yes or no the next record is
        // asked about again.
        const int remembered = Remembered(rule);
        if (remembered == mrNoToAll) {
            error = QStringLiteral("Отклонено пользователем: ") + quoted(rule->LastMessage);
            outcome = Rejected;
        } else if (remembered == mrYesToAll) {
            warnings += quoted(rule->LastMessage) + QStringLiteral(". ");
            outcome = Warned;
        } else if (rule->Severity != tesConfirmation && rule->Severity != tesWarningQuestion) {
            // Severities other than the two that ask leave the user no choice: the record fails
            // without a question.
            error = QStringLiteral("Ошибка: ") + quoted(t.ErrorDetail);
            outcome = Error;
        } else {
            const int answer = AskRule(rule->Severity, t.MessageText);
            Remember(rule, answer);
            if (answer == mrYes || answer == mrYesToAll) {
                warnings += quoted(t.ErrorDetail) + QStringLiteral(". ");
                outcome = Warned;
            } else if (answer == mrNo || answer == mrNoToAll) {
                error = QStringLiteral("Отклонено пользователем: ") + quoted(t.ErrorDetail);
                outcome = Rejected;
            } else {
                // Cancel or Esc: the record is left unwritten and the whole run stops.
                Stopped = true;
                return false;
            }
        }
    }
    if (outcome == Passed || outcome == Warned) {
        QString failure;
        if (WriteRecord(
                [&] {
                    // The callback runs inside the same row as the update, so an exception from it
                    // fails the record too.
                    t.Update(id);
                    if (OnRecordWritten)
                        OnRecordWritten(id);
                },
                failure)) {
            line += QStringLiteral("Запись изменена");
            if (outcome == Warned) {
                line += QStringLiteral(" с предупреждениями: ") + warnings;
                ++m_writtenWithWarnings;
            }
            ++m_written;
        } else {
            line += QStringLiteral("Ошибка: ") + quoted(failure);
            ++m_errors;
        }
        return true;
    }
    // Warnings accepted before the refusal stay in the line ahead of its reason. A rejection by
    // the user is not counted as an error.
    line += warnings + error;
    if (outcome == Error)
        ++m_errors;
    return true;
}

// ---------------------------------------------------------------- delete

TfMultiDeleteRec::TfMultiDeleteRec(QWidget* parent)
    : TfMultiActionRec(QStringLiteral("Множественное удаление"), QStringLiteral("Удалено: "), parent)
{
    setObjectName(QStringLiteral("fMultiDeleteRec"));
    setWindowTitle(QStringLiteral("Удаление"));
    lbMain->setText(QStringLiteral("Множественное удаление"));
}

void TfMultiDeleteRec::Prepare(const TIntValues& ids)
{
    PrepareCommon(ids);
    setWindowTitle(TableCaptionLine());
    AddLine(TableCaptionLine());
    AddLine(QStringLiteral("Выбрано записей для удаления: ") + QString::number(ids.size()));
}

void TfMultiDeleteRec::WriteHead(const QStringList& banner)
{
    // Unlike the edit form, this one drops the prepared text and writes the same two lines again
    // under the banner.
    m_protocol.Clear();
    m_protocol.Add(banner);
    AddLine(TableCaptionLine());
    AddLine(QStringLiteral("Выбрано записей для удаления: ") + QString::number(RecordIDs.size()));
}

bool TfMultiDeleteRec::ProcessRecord(int id, QString& line)
{
    TTableEdit& t = *TableEdit;
    enum { Plain, Linked, Warned, Blocked, Rejected } outcome = Plain;
    QString text;
    // When the check passes, no dependent data stands in the way and the record goes straight to
    // deletion. Otherwise the joins with a positive Count are the ones that matter.
    if (!t.CheckDelete(id)) {
        QStringList all, blocked;
        QList<TTableEditJoin*> found;
        // All joins are gathered before any is judged, because the texts below name the whole set
        // and not just the join at hand.
        for (int i = 0; i < t.JoinCount(); ++i) {
            TTableEditJoin* join = t.GetJoin(i);
            if (join->Count <= 0)
                continue;
            found << join;
            all << join->DependencyText();
            if (join->Kind == tejkBlocked)
                blocked << join->DependencyText();
        }
        const QString allText = all.join(QString());
        // A rejected or blocked join ends the loop at once. An accepted or merely linked one does
        // not, since a later join can still forbid the deletion.
        for (TTableEditJoin* join : found) {
            const int remembered = Remembered(join);
            if (remembered == mrNoToAll) {
                text = QStringLiteral("Отклонено пользователем по связи с таблицей ") + join->DependencyText();
                outcome = Rejected;
                break;
            }
            if (remembered == mrYesToAll) {
                text = allText;
                outcome = Warned;
                continue;
            }
            // Blocked joins are caught before the question below, so the user is never offered a
            // yes for them. The message names all blocked joins, not only this one.
            if (join->Kind == tejkBlocked) {
                text = QStringLiteral("Ошибка: имеются заблокированные подчиненные данные. ") + blocked.join(QString());
                outcome = Blocked;
                break;
            }
            if (join->Severity == tesConfirmation || join->Severity == tesWarningQuestion) {
                // The separator splits the text in the box: the finding becomes the main text, the
                // dependent table and the question become the detail.
                const int answer = AskRule(join->Severity,
                    QStringLiteral("Обнаружены подчиненные данные") + MsgDetailSeparator
                        + QStringLiteral("Удаление записи повлечет изменение подчиненной "
                                         "таблицы:\r\n   ")
                        + join->DependencyText() + QStringLiteral("\r\n\r\nПродолжить выполнение операции?"));
                Remember(join, answer);
                if (answer == mrYes || answer == mrYesToAll) {
                    text = allText;
                    outcome = Warned;
                    continue;
                }
                if (answer == mrNo || answer == mrNoToAll) {
                    text = QStringLiteral("Отклонено пользователем по связи с таблицей ") + join->DependencyText();
                    outcome = Rejected;
                    break;
                }
                Stopped = true;
                return false;
            }
            // Other severities do not ask; the dependent tables are only named in the record's
            // line.
            text = allText;
            outcome = Linked;
        }
    }
    // Neither case touches the database. Blocked counts as an error, while a refusal by the user
    // does not; the run goes on with the next record.
    if (outcome == Blocked || outcome == Rejected) {
        line += text;
        if (outcome == Blocked)
            ++m_errors;
        return true;
    }
    QString failure;
    // A failed deletion is logged and counted as an error, and the remaining records are still
    // tried.
    if (!WriteRecord([&] { t.Delete(id); }, failure)) {
        line += QStringLiteral("Ошибка: ") + quoted(failure);
        ++m_errors;
        return true;
    }
    line += QStringLiteral("Запись удалена");
    if (outcome == Warned) {
        line += QStringLiteral(" с предупреждениями. Связи: ") + text;
        ++m_writtenWithWarnings;
    } else if (outcome == Linked) {
        line += QStringLiteral(". Связи: ") + text;
    }
    // Counts every deleted record, including those already counted with warnings, so the warned
    // figure is a part of this one: 10 deleted with 3 warned means 7 without.
    ++m_written;
    return true;
}

// ---------------------------------------------------------------- forms

TfMultiEditRec* EnsureMultiEditRecForm() { return EnsureForm<TfMultiEditRec>(); }

TfMultiDeleteRec* EnsureMultiDeleteRecForm() { return EnsureForm<TfMultiDeleteRec>(); }
