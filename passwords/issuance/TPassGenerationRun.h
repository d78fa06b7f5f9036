#pragma once
// TPassGenerationRun: the work of the password-generation wizard, without its window. It checks
// what the window hands over, backs the database up, gives every checked account a new password
// through the data module (one transaction per account), builds the checked templates' documents,
// saves the protocol as a log file and opens the new documents.
//
//   TPassGenerationRun run;
//   run.AccountIDs = checkedIDs;  run.BeginDate = today;  run.Templates = checkedTemplates;
//   if (!run.GeneratePasswords()) focus(run.Stop);   // a check or the user stopped it
//
// Messages go through the message box (tests answer them by script); the progress window is
// reached through Progress, the window's protocol memo through OnLine.
#include "documents/scheme/DocTemplate.h"
#include "foundation/core/RTypes.h"

#include <QString>
#include <QStringList>

#include <functional>

enum class TPassGenerationMode { Generate, Set };

// Where a run that did not start stopped: the control the window shows and focuses.
enum class TPassRunStop { None, Accounts, DocDate, BeginDate, EndDate, ResourceFilter, Template, Backup };

class TPassGenerationRun {
public:
    // ---- what the window hands over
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

    // ---- the progress window: its caption, its position (0..100) with a text, and whether its
    // stop button has been pressed. Unset parts do nothing.
    struct TProgress {
        std::function<void(const QString& caption)> Caption;
        std::function<void(int position, const QString& text)> Show;
        std::function<bool()> Stopped;
    } Progress;
    // Each protocol line as it is added.
    std::function<void(const QString& line)> OnLine;

    // ---- results
    QStringList Protocol;
    TPassRunStop Stop = TPassRunStop::None;
    int Count = 0; // accounts written by the last run
    TIntValues Unchanged; // checked accounts the last run did not write, in grid order
    QString LogFileName; // empty when no log was saved
    int FirstDoc = 0, LastDoc = 0; // tDoc keys of the first and last new document; 0 when none

    // The whole run. False when a check or a question ended it before any account was touched.
    bool GeneratePasswords();
    // Documents for the checked accounts, without touching a password; the protocol grows.
    bool BuildDocuments();
    // Opens the files of the documents (tDoc keys), at most MaxDocViewCount of them.
    void OpenDocumentFiles(const TIntValues& docIDs);
    // The documents the last run made, from FirstDoc to LastDoc.
    TIntValues NewDocuments() const;

    // A password from the generator of the resource, written as a set-mode template that sets
    // exactly this password; empty (after telling the user why) when none can be made.
    static QString CalcPassTemplate(bool resourceFilter, int resourceID);
    // The template that the modification language turns into text unchanged.
    static QString EscapePassTemplate(const QString& password);

private:
    bool Check();
    bool MakeBackup(QStringList& lines);
    void Line(const QString& line);
    void Head(const QString& title);
    void RunDocuments(const TIntValues& employerIDs, bool afterGeneration);
    void SaveLog(const QString& mask);
    bool Stopped() const { return Progress.Stopped && Progress.Stopped(); }
    void Show(int position, const QString& text) const
    {
        if (Progress.Show)
            Progress.Show(position, text);
    }
    void Caption(const QString& text) const
    {
        if (Progress.Caption)
            Progress.Caption(text);
    }

    QStringList m_unchangedLines;
};
