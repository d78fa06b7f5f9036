#pragma once
// The progress window of long runs on the user-interface thread: a bar, what is being done,
// elapsed and remaining time, and a speed line when the run names its unit. The run polls
// Stopped after each record and calls Finish in every case.
//
//   fProgress()->Start("Экспорт", n, "зап./с");
//   for (...) { fProgress()->SetProgress(text, i); if (fProgress()->Stopped) break; }
//   fProgress()->Finish();
#include "platform/database/BusyWait.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

class TfProgress : public QDialog {
    Q_OBJECT
public:
    explicit TfProgress(QWidget* parent = nullptr);

    bool Stopped = false;
    QString SpeedUnit;
    int LastProgress = 0;
    double LastSpeed = 0;
    int TicksSinceChange = 1;

    void Start(const QString& caption, int max, const QString& speedUnit);
    void SetProgress(const QString& info, double position);
    void SetInfo(const QString& info);
    void Reset();
    void Finish();

    // One timer tick (every second while shown).
    void Tick();

    int Position() const;
    int Max() const;
    QString InfoText() const;
    QString PassedTimeText() const;
    QString RemainedTimeText() const;
    QString SpeedText() const;
    bool SpeedVisible() const;

    // "nn:ss", or "h:nn:ss" beyond one hour.
    static QString FormatElapsed(qint64 seconds);
    // Milliseconds since an arbitrary start, from a monotonic clock; tests may replace it.
    static void SetClock(std::function<qint64()> clock);

    QLabel* lbInfo;
    QProgressBar* gProgress;
    QLabel* lbPassedTimeInfo;
    QLabel* lbPassedTime;
    QLabel* lbRemainedTimeInfo;
    QLabel* lbRemainedTime;
    QLabel* lbSpeed;
    QPushButton* sbtnStop;
    QTimer* Timer;

    // Only the caller's Finish hides the window (Esc does not).
    void reject() override { }

private:
    static qint64 Now();
    void TakeInfo(const QString& info);
    qint64 m_startMs = 0;
    // While shown, the run's long statements let the window paint too.
    std::optional<vt::LongStepsPaint> m_longSteps;
};

// The one progress window of the program, made on first use.
TfProgress* fProgress();
