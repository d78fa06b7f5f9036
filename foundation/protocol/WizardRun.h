#pragma once
// What a wizard's run sees of the window that drives it: a protocol, a stop flag and a progress.
// The run itself has no widgets, so it is tested headless (TSilentProgress, a TStopFlag set by
// the test); the wizard base (foundation/wizard) drives it with the progress window.
//
//   class TPassExport : public TWizardRun {
//       void Run(TProtocol& protocol, const TStopFlag& stop, TRunProgress& progress) override
//       {
//           for (int i = 0; i < ids.size() && !stop.Requested(); ++i) { ...; progress.SetProgress(text, i); }
//       }
//   };
#include "foundation/protocol/Protocol.h"

#include <QString>

#include <functional>

// Read before each record; the record being written is always finished.
class TStopFlag {
public:
    bool Requested() const { return m_requested || (m_source && m_source()); }
    void Request() { m_requested = true; }
    void Reset() { m_requested = false; }
    // A second source, such as the progress window's stop button.
    void SetSource(std::function<bool()> source) { m_source = std::move(source); }

private:
    bool m_requested = false;
    std::function<bool()> m_source;
};

class TRunProgress {
public:
    virtual ~TRunProgress() = default;
    // Restarts the bar at 0 of max with a new caption.
    virtual void Start(const QString& caption, int max) = 0;
    virtual void SetCaption(const QString& caption) = 0;
    virtual void SetProgress(const QString& info, double position) = 0;
    virtual void SetInfo(const QString& info) = 0;
};

// A progress nobody watches (headless runs and tests); it remembers what it was told.
class TSilentProgress : public TRunProgress {
public:
    void Start(const QString& caption, int max) override;
    void SetCaption(const QString& caption) override { Caption = caption; }
    void SetProgress(const QString& info, double position) override;
    void SetInfo(const QString& info) override { Info = info; }

    QString Caption;
    QString Info;
    int Max = 100;
    double Position = 0;
};

// How a run ended: its work done (stopped part way or not), or not begun at all - its backup
// refused or stopped - when nothing is touched and the wizard saves no log.
enum class TRunOutcome { Done, NotStarted };

// For a step that cannot count its progress (a backup copy being compressed): asked several times
// a second, it keeps the progress saying doing and the window live, and is false once the stop is
// asked for. Progress and stop must outlive it.
std::function<bool()> KeepGoingShowing(const QString& doing, const TStopFlag& stop, TRunProgress& progress);

class TWizardRun {
public:
    virtual ~TWizardRun() = default;
    virtual void Run(TProtocol& protocol, const TStopFlag& stop, TRunProgress& progress) = 0;
    // The outcome of the last Run.
    virtual TRunOutcome Outcome() const { return TRunOutcome::Done; }
};

// A run given as a function, for runs too small for a class of their own.
class TWizardRunFunction : public TWizardRun {
public:
    using TFunction = std::function<void(TProtocol&, const TStopFlag&, TRunProgress&)>;
    explicit TWizardRunFunction(TFunction f) : m_f(std::move(f)) { }
    void Run(TProtocol& protocol, const TStopFlag& stop, TRunProgress& progress) override
    {
        m_f(protocol, stop, progress);
    }

private:
    TFunction m_f;
};
