#pragma once
// TPassGenerationRun: the work of the password-generation wizard, without its window. Prepare
// checks what the window hands over; Run backs the database up, gives every checked account a
// new password through the data module (committed a batch of accounts at a time) and builds the
// checked templates' documents; the window's Execute saves the protocol as the log;
// OpenDocumentFiles opens the new documents. A backup refused or stopped ends Run with the outcome
// NotStarted: no account touched, the protocol as it was, no log.
//
//   TPassGenerationRun run;
//   run.AccountIDs = checkedIDs;  run.BeginDate = today;  run.Templates = checkedTemplates;
//   if (!run.Prepare()) { focus(run.StopAt); return; }   // a check ended it
//   if (!wizard.Execute(run, {run.ProgressCaption(), 100, {}, Param.Common.PathLog, run.LogName(), false}))
//       return;                                          // the backup was refused or stopped
//   if (run.OpenAfterRun()) run.OpenDocumentFiles(run.NewDocuments());
//
// GeneratePasswords and BuildDocuments do all of it headless (silent progress). Messages go
// through the message box (tests answer them by script).
#include "documents/scheme/DocTemplate.h"
#include "foundation/core/RTypes.h"
#include "foundation/protocol/WizardRun.h"

#include <QString>
#include <QStringList>

enum class TPassGenerationMode { Generate, Set };

// Where a run that did not start stopped: the control the window shows and focuses.
enum class TPassRunStop { None, Accounts, DocDate, BeginDate, EndDate, ResourceFilter, Template, Backup };

class TPassGenerationRun : public TWizardRun {
public:
    // ---- what the window hands over
    bool DocumentsOnly = false; // the "Сформировать документы" button: no password is touched
    TIntValues AccountIDs; // the checked accounts in grid order
    TPassGenerationMode Mode = TPassGenerationMode::Generate;
    QString PassTemplate; // set mode only
    bool ResourceFilter = false; // the resource filter is checked
    int ResourceID = 0; // and the resource it names (0: none chosen)
    double BeginDate = 0;
    bool UseEndDate = false;
    double EndDate = 0;
    bool Backup = true;
    bool BuildDocs = false;
    double DocDate = 0;
    TDocTemplates Templates; // the checked templates in list order
    bool OpenDocs = true;

    // ---- results
    TPassRunStop StopAt = TPassRunStop::None;
    int Count = 0; // accounts written by the last run
    TIntValues Unchanged; // checked accounts the last run did not write, in grid order
    int FirstDoc = 0, LastDoc = 0; // tDoc keys of the first and last new document; 0 when none

    // Checks (with their messages); false when the run must not start.
    bool Prepare();
    void Run(TProtocol& protocol, const TStopFlag& stop, TRunProgress& progress) override;
    TRunOutcome Outcome() const override { return m_outcome; }
    // The name template of the run's log: "PG_<Дата/Время>", or "DOC_<Дата/Время>" for documents only.
    QString LogName() const;
    // The progress window's caption: "Генерация паролей", or "Формирование документов".
    QString ProgressCaption() const;
    // Whether the new documents are to be opened after the run.
    bool OpenAfterRun() const;
    // The documents the last run made, from FirstDoc to LastDoc.
    TIntValues NewDocuments() const;
    // Opens the files of the documents (tDoc keys), at most MaxDocViewCount of them.
    void OpenDocumentFiles(const TIntValues& docIDs, TRunProgress* progress = nullptr, const TStopFlag* stop = nullptr);

    // ---- headless: the whole road as the window takes it, on Protocol, without a window
    TProtocol Protocol;
    QString LogFileName; // empty when no log was saved
    bool GeneratePasswords(TRunProgress* progress = nullptr, const TStopFlag* stop = nullptr);
    bool BuildDocuments(TRunProgress* progress = nullptr, const TStopFlag* stop = nullptr);

    // A password from the generator of the resource, written as a set-mode template that sets
    // exactly this password; empty (after telling the user why) when none can be made.
    static QString CalcPassTemplate(bool resourceFilter, int resourceID);
    // The template that the modification language turns into text unchanged.
    static QString EscapePassTemplate(const QString& password);

private:
    bool Check();
    bool CheckDocuments();
    bool MakeBackup(const TStopFlag& stop, TRunProgress& progress);
    void RunPasswords(TProtocol& protocol, const TStopFlag& stop, TRunProgress& progress);
    void RunDocuments(TProtocol& protocol, TRunProgress& progress);
    bool Headless(TRunProgress* progress, const TStopFlag* stop);

    TRunOutcome m_outcome = TRunOutcome::Done;
    TIntValues m_employerIDs;
    QStringList m_backupLines;
    QStringList m_unchangedLines;
};
