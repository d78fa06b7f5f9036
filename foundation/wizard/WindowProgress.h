#pragma once
// A run's progress on the program's progress window, and the window's time around one run.
//
//   TStopFlag stop;
//   TProgressWindowRun shown(stop, "Преобразование паролей", 100, "зап./с");   // shown, stop wired
//   TWindowProgress progress("зап./с", [&] { protocol.Notify(); });
//   run.Run(protocol, stop, progress);
//   // the window is hidden and the stop flag let go when shown goes, an exception included
#include "foundation/protocol/WizardRun.h"

#include <QString>

#include <functional>

class TWindowProgress : public TRunProgress {
public:
    // sync runs before each call: protocol lines added behind the protocol's back are shown.
    TWindowProgress(const QString& unit, std::function<void()> sync);
    void Start(const QString& caption, int max) override;
    void SetCaption(const QString& caption) override;
    void SetProgress(const QString& info, double position) override;
    void SetInfo(const QString& info) override;

    // A new phase starts with the stop button released: that it was pressed is remembered here.
    bool StopSeen = false;

private:
    QString m_unit;
    std::function<void()> m_sync;
};

// Shows the progress window for one run, application-modal (while a modal window drives the run,
// only a modal progress window takes the stop button's click), its stop button a source of stop;
// a stop once seen holds for the rest of the run, though a new phase releases the button.
class TProgressWindowRun {
public:
    TProgressWindowRun(TStopFlag& stop, const QString& caption, int max, const QString& unit = {});
    ~TProgressWindowRun();
    TProgressWindowRun(const TProgressWindowRun&) = delete;
    TProgressWindowRun& operator=(const TProgressWindowRun&) = delete;

private:
    TStopFlag& m_stop;
};
