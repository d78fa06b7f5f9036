/*
 * Leads the user through pages and drives one synchronous run at a time. GoNext and GoPrior ask
 * the virtual hooks and then go through ShowPage, which keeps the notebook, the header and the
 * step buttons in agreement. Execute ties the stop flag to the progress window, locks the
 * controls, calls the run and undoes all of it on every way out. Events can be processed inside a
 * run, so m_running turns away stepping, closing and a second Execute until the first has ended.
 */
#include "foundation/wizard/TfWizard.h"

#include "foundation/forms/RForms.h"
#include "foundation/forms/RShownSize.h"
#include "foundation/message/RMessage.h"
#include "foundation/progress/RProgress.h"
#include "foundation/wizard/WindowProgress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHideEvent>
#include <QShowEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

TfWizard::TfWizard(const QString& caption, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(caption);
    // The placement size class of the wizards: 800 x 600.
    SetComponentTag(this, 2);
    resize(800, 600);

    lbStepName = new QLabel(this);
    lbStepName->setObjectName(QStringLiteral("lbStepName"));
    QFont headerFont = lbStepName->font();
    headerFont.setBold(true);
    headerFont.setPointSizeF(headerFont.pointSizeF() * 1.25);
    lbStepName->setFont(headerFont);

    nbMaster = new QTabWidget(this);
    nbMaster->setObjectName(QStringLiteral("nbMaster"));
    // The buttons step through the pages, never the tabs.
    nbMaster->tabBar()->hide();
    nbMaster->setDocumentMode(true);

    btnPrior = new QPushButton(QStringLiteral("< Назад"), this);
    btnPrior->setObjectName(QStringLiteral("btnPrior"));
    btnNext = new QPushButton(QStringLiteral("Далее >"), this);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnClose = new QPushButton(QStringLiteral("Закрыть"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a page's field
    // could then press one of these.
    for (QPushButton* b : {btnPrior, btnNext, btnClose})
        b->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnPrior);
    buttons->addWidget(btnNext);
    buttons->addSpacing(16);
    buttons->addWidget(btnClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbStepName);
    layout->addWidget(nbMaster, 1);
    layout->addLayout(buttons);

    connect(btnPrior, &QPushButton::clicked, this, [this] { GoPrior(); });
    connect(btnNext, &QPushButton::clicked, this, [this] { GoNext(); });
    connect(btnClose, &QPushButton::clicked, this, &TfWizard::reject);

    m_protocol.Changed = [this] { SyncProtocolMemo(); };
    // With no page yet the current index is -1, so both step buttons start disabled.
    UpdateStepButtons();
}

TfWizard::~TfWizard()
{
    // The callback captures this, so it is dropped before the members it uses are destroyed.
    m_protocol.Changed = nullptr;
    // The view outlives the protocol's lines: its children go after the members.
    if (mProtocol)
        mProtocol->SetLines(nullptr);
}

int TfWizard::AddPage(QWidget* page, const QString& caption)
{
    const int index = nbMaster->addTab(page, caption);
    // The notebook selects its first tab by itself, but only ShowPage fills the header and calls
    // PageChanged. Later pages just need the buttons refreshed, since the page that was last now
    // has a next one.
    if (nbMaster->count() == 1)
        ShowPage(0);
    else
        UpdateStepButtons();
    return index;
}

void TfWizard::AddPages(QWidget* root, const QStringList& captions)
{
    // Taken first: a page added to the notebook leaves the root's layout.
    QList<QWidget*> pages;
    // Spacers and nested layouts have no widget and are passed over; a root without a layout gives
    // no pages.
    for (int i = 0; root->layout() && i < root->layout()->count(); ++i)
        if (QWidget* page = root->layout()->itemAt(i)->widget())
            pages << page;
    Q_ASSERT(pages.size() == captions.size());
    for (int i = 0; i < pages.size() && i < captions.size(); ++i)
        AddPage(pages[i], captions[i]);
}

int TfWizard::PageCount() const { return nbMaster->count(); }

int TfWizard::CurrentPage() const { return nbMaster->currentIndex(); }

QWidget* TfWizard::Page(int index) const { return nbMaster->widget(index); }

QString TfWizard::PageCaption(int index) const { return nbMaster->tabText(index); }

void TfWizard::ShowPage(int index)
{
    // An index outside the notebook changes nothing: no hook is called and no signal sent.
    if (index < 0 || index >= nbMaster->count())
        return;
    nbMaster->setCurrentIndex(index);
    lbStepName->setText(nbMaster->tabText(index));
    // Done before PageChanged, so that an override can set the buttons differently and have the
    // last word.
    UpdateStepButtons();
    PageChanged(index);
    emit pageChanged(index);
}

bool TfWizard::GoNext()
{
    const int from = CurrentPage();
    const int to = from + 1;
    // The order matters: during a run or past the last page no hook is asked, and CanEnterPage is
    // asked only once CanLeavePage has agreed, so a refusal brings up one message at most from the
    // two.
    if (m_running || to >= PageCount() || !CanLeavePage(from, to) || !CanEnterPage(to))
        return false;
    ShowPage(to);
    return true;
}

bool TfWizard::GoPrior()
{
    const int from = CurrentPage();
    const int to = from - 1;
    if (m_running || to < 0 || !CanLeavePage(from, to) || !CanEnterPage(to))
        return false;
    ShowPage(to);
    return true;
}

bool TfWizard::CanLeavePage(int, int) { return true; }

bool TfWizard::CanEnterPage(int) { return true; }

void TfWizard::PageChanged(int) { }

void TfWizard::UpdateStepButtons()
{
    const int index = CurrentPage();
    btnPrior->setEnabled(index > 0);
    // With three pages, index 0 enables next alone, 1 both buttons, and 2 back alone.
    btnNext->setEnabled(index >= 0 && index < PageCount() - 1);
}

QWidget* TfWizard::MakeProtocolPanel(const QString& caption)
{
    auto* panel = new QWidget;
    auto* label = new QLabel(caption, panel);
    label->setObjectName(QStringLiteral("lbProtocol"));
    auto* memo = new TProtocolView(panel);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(memo, 1);
    label->setBuddy(memo);
    SetProtocolMemo(memo);
    return panel;
}

void TfWizard::SetProtocolMemo(TProtocolView* memo)
{
    mProtocol = memo;
    memo->setObjectName(QStringLiteral("mProtocol"));
    // The view keeps this pointer and not a copy, which is why the destructor hands it a null.
    memo->SetLines(&m_protocol.Lines());
}

void TfWizard::SyncProtocolMemo()
{
    if (mProtocol)
        mProtocol->LinesChanged();
}

void TfWizard::ShowProtocolMemo()
{
    // Notify comes first for lines put into the list past the protocol; ShowPending then skips the
    // wait.
    m_protocol.Notify();
    if (mProtocol)
        mProtocol->ShowPending();
}

// Kept as a QPointer, so a control deleted before a run turns null and SetRunning passes over it.
void TfWizard::AddRunControl(QWidget* control) { m_runControls.append(control); }

// Calls must come in pairs: a second true in a row would record every control as disabled, and the
// unlock would then leave them so. Execute ensures this by refusing to start while m_running is
// set.
void TfWizard::SetRunning(bool running)
{
    if (running) {
        m_disabled.clear();
        QList<QWidget*> controls = {nbMaster, btnPrior, btnNext, btnClose};
        if (mProtocol)
            controls << mProtocol;
        for (const QPointer<QWidget>& c : m_runControls)
            if (c)
                controls << c.data();
        for (QWidget* c : controls) {
            // Its own state, whatever its parent's: a page's button lies inside the disabled notebook.
            m_disabled.append({c, !c->testAttribute(Qt::WA_ForceDisabled)});
            c->setEnabled(false);
        }
    } else {
        // Backwards, so that a control listed twice ends with its first record. If mProtocol is
        // also a run control, its entries are on, then off; undoing them in reverse sets off, then
        // on.
        for (auto it = m_disabled.crbegin(); it != m_disabled.crend(); ++it)
            if (it->first)
                it->first->setEnabled(it->second);
        m_disabled.clear();
        // ShowPage is not barred during a run, so the buttons follow the page shown now and not
        // the recorded state.
        UpdateStepButtons();
    }
    // Set before the signal, so that a slot asking Running() gets the new state.
    m_running = running;
    emit runningChanged(running);
}

bool TfWizard::Execute(TWizardRun& run, const TWizardRunSettings& settings)
{
    // Refused before anything is touched: the working run keeps its stop flag and its results.
    if (m_running)
        return false;
    m_lastLog.clear();
    m_lastStopped = false;
    m_stop.Reset();
    TfProgress* progressWindow = fProgress();
    // Nothing is remembered here: once a new phase releases the button, the flag reads as not
    // requested, and only progress.StopSeen still knows of the press.
    m_stop.SetSource([progressWindow] { return progressWindow->Stopped; });
    // While this wizard is modal, only a modal progress window would take the stop button's click.
    if (!progressWindow->isVisible())
        progressWindow->setWindowModality(Qt::ApplicationModal);

    SetRunning(true);
    if (settings.ClearProtocol)
        m_protocol.Clear();
    TWindowProgress progress(settings.SpeedUnit, [this] { m_protocol.Notify(); });
    progressWindow->Start(settings.ProgressCaption, settings.ProgressMax, settings.SpeedUnit);
    // For the two ways out that save no log: a run that threw and one that did not start. The
    // normal way repeats these steps itself, because it has to read the stop flag before the reset
    // and write the log while the controls are still locked.
    const auto endRun = [&] {
        ShowProtocolMemo();
        m_stop.Reset();
        m_stop.SetSource(nullptr);
        SetRunning(false);
        progressWindow->Finish();
    };
    try {
        run.Run(m_protocol, m_stop, progress);
    } catch (...) {
        endRun();
        throw;
    }
    if (run.Outcome() == TRunOutcome::NotStarted) {
        endRun();
        return false;
    }
    ShowProtocolMemo();
    // Read before Reset clears the flag. The flag covers a stop still in force, StopSeen one that
    // a later phase has released.
    m_lastStopped = m_stop.Requested() || progress.StopSeen;
    m_stop.Reset();
    m_stop.SetSource(nullptr);
    if (!settings.LogName.isEmpty()) {
        progressWindow->SetInfo(QStringLiteral("Создание лог-файла"));
        m_lastLog = SaveLog(settings.LogFolder, settings.LogName);
    }
    SetRunning(false);
    progressWindow->Finish();
    return true;
}

// An empty name from SaveProtocolLog means failure, with the reason in error. The name is returned
// as it is, so Execute's m_lastLog stays empty then.
QString TfWizard::SaveLog(const QString& folder, const QString& nameTemplate)
{
    QString error;
    const QString name = SaveProtocolLog(folder, nameTemplate, m_protocol.Lines(), &error);
    if (name.isEmpty())
        ShowMessageEx(QStringLiteral("Ошибка создания лог-файла"), error, mkError, mbsOK);
    return name;
}

// Esc and btnClose both come here, so one test covers them.
void TfWizard::reject()
{
    if (m_running)
        return;
    QDialog::reject();
}

void TfWizard::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    HoldShownSize(this);
}

void TfWizard::hideEvent(QHideEvent* event)
{
    ReleaseShownSize(this);
    QDialog::hideEvent(event);
}

void TfWizard::closeEvent(QCloseEvent* event)
{
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
