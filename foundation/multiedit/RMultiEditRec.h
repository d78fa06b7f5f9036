#pragma once
// Multi-record edit and delete: one change applied to each selected record in turn, with a
// protocol line per record, saved as a log file when asked. The run goes under the progress
// window (its backup too), whose stop ends it after the record being written. Each record's
// writes are kept or taken back whole (a savepoint of its own), and the records are committed
// in batches (vt::WriteBatch); a record's line is shown once its batch is committed. The rules
// of the table model are checked per record without their own boxes; a rule that asks is asked
// with a five-button box, after the records before it are committed, and its "to all" answers
// hold for the rest of the run.
//
//   TfMultiEditRec* f = EnsureMultiEditRecForm();
//   f->TableEdit = &recordForm.TableEdit();   // the values chosen in the record form
//   f->Prepare(ids);
//   ExecModal(f);
#include "foundation/core/RTypes.h"
#include "foundation/protocol/Protocol.h"
#include "foundation/protocol/WizardRun.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QHash>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class TProtocolView;
class TTableEdit;

namespace vt {
class WriteBatch;
}

class TfMultiActionRec : public QDialog {
    Q_OBJECT
public:
    bool Stopped = false;
    TIntValues RecordIDs;
    TTableEdit* TableEdit = nullptr; // not owned
    bool SaveProtocol = true;
    bool BackupDatabase = true;
    bool CompressBackup = true;
    QString DatabaseFileName;
    QString BackupFileName;
    QString LogFileName;

    QLabel* lbMain;
    QCheckBox* chbxBackupDatabase;
    QLabel* lbProtocol;
    TProtocolView* mProtocol;
    QPushButton* btnExecute;
    QPushButton* btnClose;

    // The run (the Execute button).
    void Execute();
    // Stops a run, or closes the form when none is going on.
    void btnCloseClick();
    // Esc and the title-bar button act as the close button: during a run they stop it.
    void reject() override;
    bool Running() const { return m_running; }
    QStringList ProtocolLines() const;
    // The log file the last run wrote; empty when none.
    QString SavedLogFile() const { return m_savedLog; }

protected:
    TfMultiActionRec(const QString& banner, const QString& countWord, QWidget* parent);
    ~TfMultiActionRec() override;
    void showEvent(QShowEvent* e) override;

    void PrepareCommon(const TIntValues& ids);
    void AddLine(const QString& line);
    // The head lines the run puts in front of the prepared ones (edit) or in place of them (delete).
    virtual void WriteHead(const QStringList& banner) = 0;
    // Judges and writes one record; appends to line. False when the run was cancelled at this
    // record (nothing counted). Counts go to the members below.
    virtual bool ProcessRecord(int id, QString& line) = 0;
    // A box answer with the title-bar button counts as "no". The records before are committed
    // first: no other program waits for the database while the box waits for the user.
    int AskRule(int severity, const QString& text);
    // Writes a record in the run's batch, its writes kept or taken back whole; false with the
    // error's text when it failed. A failure that took the whole batch back ends the run.
    bool WriteRecord(const std::function<void()>& body, QString& error);
    int Remembered(const void* rule) const { return m_answers.value(rule, 0); }
    void Remember(const void* rule, int answer) { m_answers.insert(rule, answer); }
    QString TableCaptionLine() const;

    TProtocol m_protocol;
    int m_written = 0;
    int m_writtenWithWarnings = 0;
    int m_errors = 0;

private:
    // False: the backup was stopped, or failed and the user chose not to go on.
    bool Backup(QStringList& lines, TRunProgress& progress);
    void RunRecords(TRunProgress& progress);
    // Commits the records written so far and tells their lines and counts.
    void CommitRecords();
    void SaveLog();

    struct TCounts {
        int processed = 0;
        int written = 0;
        int warned = 0;
        int errors = 0;
    };

    QString m_banner;
    QString m_countWord;
    bool m_running = false;
    QString m_savedLog;
    QHash<const void*, int> m_answers;
    TStopFlag m_stop;
    vt::WriteBatch* m_batch = nullptr; // during a run
    QStringList m_pending; // the lines of the records not committed yet
    int m_processed = 0;
    TCounts m_committed; // the counts of the records committed
    QElapsedTimer m_sinceCommit;
};

class TfMultiEditRec : public TfMultiActionRec {
    Q_OBJECT
public:
    explicit TfMultiEditRec(QWidget* parent = nullptr);
    bool AllFieldsEditable = true;
    // The record form's consequences of a record's change, in the record's transaction.
    std::function<void(int id)> OnRecordWritten;
    void Prepare(const TIntValues& ids);

protected:
    void WriteHead(const QStringList& banner) override;
    bool ProcessRecord(int id, QString& line) override;
};

class TfMultiDeleteRec : public TfMultiActionRec {
    Q_OBJECT
public:
    explicit TfMultiDeleteRec(QWidget* parent = nullptr);
    void Prepare(const TIntValues& ids);

protected:
    void WriteHead(const QStringList& banner) override;
    bool ProcessRecord(int id, QString& line) override;
};

TfMultiEditRec* EnsureMultiEditRecForm();
TfMultiDeleteRec* EnsureMultiDeleteRecForm();
