#pragma once
// The base of the wizards and tools: a header showing the current step's caption, a notebook
// of pages stepped through with "< Назад" and "Далее >", "Закрыть", a protocol view, and a run
// driven with the progress window, its stop button and a log file saved from the protocol.
//
//   class TfPassExportMaster : public TfWizard, public Ui::TfPassExportMasterPages {
//       TfPassExportMaster() : TfWizard("Мастер экспорта паролей")
//       {
//           SetupPages<Ui::TfPassExportMasterPages>(*this,           // the pages of the .ui file
//               {"  Шаг 1: параметры экспорта паролей", "  Шаг 2: ...", "  Шаг 3: ..."});
//           SetProtocolMemo(Ui::TfPassExportMasterPages::mProtocol);
//           AddRunControl(btnExport);
//       }
//       bool CanLeavePage(int from, int to) override { ... }        // "may I leave"
//       void exportClicked()
//       {
//           TPassExport run(...);                                   // widget-free, row 5
//           Execute(run, {"Экспорт паролей", 100, {}, Param.PathLog, "EXPORT_<Дата/Время>"});
//       }
//   };
//
// During Execute the pages, the step buttons, "Закрыть", the run controls and the protocol are
// disabled, Esc and the window's close button do nothing, and the progress window is the only
// window that takes input; its stop button (or RequestStop) sets the flag the run polls. If the
// run throws, everything is enabled again and the progress window closed before the error goes
// on to the caller (the application's exception handler); no log is saved then.
#include "foundation/protocol/Protocol.h"
#include "foundation/protocol/WizardRun.h"
#include "foundation/wizard/ProtocolView.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;
class QTabWidget;

struct TWizardRunSettings {
    QString ProgressCaption; // the progress window's caption
    int ProgressMax = 100;
    QString SpeedUnit; // empty: no speed line
    QString LogFolder; // the log folder (PathLog)
    QString LogName; // "PG_<Дата/Время>"; empty: no log is saved
    bool ClearProtocol = true; // false: the run appends to what the protocol holds
};

class TfWizard : public QDialog {
    Q_OBJECT
public:
    explicit TfWizard(const QString& caption, QWidget* parent = nullptr);
    ~TfWizard() override;

    QLabel* lbStepName;
    QTabWidget* nbMaster;
    QPushButton* btnPrior;
    QPushButton* btnNext;
    QPushButton* btnClose;
    TProtocolView* mProtocol = nullptr;

    // ---- pages
    // Adds a page with its caption ("  Шаг 1: ..."); returns its index.
    int AddPage(QWidget* page, const QString& caption);
    // Sets up the pages of a .ui file, whose root widget lays them out one under another, and
    // adds them in that order with their captions; the root itself stays hidden and empty.
    template <class TPages>
    void SetupPages(TPages& pages, const QStringList& captions)
    {
        auto* root = new QWidget(this);
        pages.setupUi(root);
        root->hide();
        AddPages(root, captions);
    }
    int PageCount() const;
    int CurrentPage() const;
    QWidget* Page(int index) const;
    QString PageCaption(int index) const;
    // Shows a page without asking the hooks (a failed check sending the user back).
    void ShowPage(int index);
    // What "Далее >" and "< Назад" do: ask the hooks, then show the page. False when refused.
    bool GoNext();
    bool GoPrior();

    // ---- protocol
    // A caption label over a new protocol view, to place on a page.
    QWidget* MakeProtocolPanel(const QString& caption);
    // Takes a view made elsewhere (a .ui page) as the protocol's view.
    void SetProtocolMemo(TProtocolView* memo);
    TProtocol& Protocol() { return m_protocol; }
    void AddProtocolLine(const QString& line) { m_protocol.Add(line); }

    // ---- run
    // Controls disabled while a run works (the run buttons, the options of the run's page).
    void AddRunControl(QWidget* control);
    // Runs synchronously; true when the run came to its end (stopped or not), false when it did
    // not start. The protocol is saved as a log when the settings name one and the run started;
    // LastLogFileName is empty when it could not be.
    bool Execute(TWizardRun& run, const TWizardRunSettings& settings);
    bool Running() const { return m_running; }
    void RequestStop() { m_stop.Request(); }
    const TStopFlag& StopFlag() const { return m_stop; }
    // Whether the stop was asked for during the last run.
    bool LastRunStopped() const { return m_lastStopped; }
    QString LastLogFileName() const { return m_lastLog; }
    // Saves the protocol as a log as Execute does; on failure the error box "Ошибка создания лог-файла".
    QString SaveLog(const QString& folder, const QString& nameTemplate);

signals:
    void pageChanged(int index);
    void runningChanged(bool running);

protected:
    // "May I leave this page for that one?" (forward or back); a refusal shows its own message.
    virtual bool CanLeavePage(int from, int to);
    // "May I enter this page?"; asked after the page left agreed.
    virtual bool CanEnterPage(int to);
    // After a page was shown (by the buttons or ShowPage).
    virtual void PageChanged(int index);

    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void AddPages(QWidget* root, const QStringList& captions);
    void UpdateStepButtons();
    // The protocol changed: the view shows it in its own time.
    void SyncProtocolMemo();
    // At a run's end: every line shown at once.
    void ShowProtocolMemo();
    void SetRunning(bool running);

    TProtocol m_protocol;
    QList<QPointer<QWidget>> m_runControls;
    QList<QPair<QPointer<QWidget>, bool>> m_disabled;
    TStopFlag m_stop;
    bool m_running = false;
    bool m_lastStopped = false;
    QString m_lastLog;
};
