/*
 * Shows how far a long run has got and lets the user ask it to stop. Start sets the zero point of
 * bar, clock and speed, SetProgress moves the bar, and Tick works out times and speed from the
 * bar's value and the clock. The run holds the user-interface thread, so the timer and the stop
 * button get their turn through the processEvents calls made here. Start installs the office wait
 * hook and m_longSteps and Finish takes them out, so each run has to end in Finish.
 */
#include "foundation/progress/RProgress.h"

#include "foundation/forms/RFormControl.h"
#include "platform/dates/DayCount.h"
#include "platform/spreadsheet/OfficeWait.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
// One replacement clock shared by all windows. While the function is empty, Now reads the
// monotonic timer.
std::function<qint64()>& clockOverride()
{
    static std::function<qint64()> c;
    return c;
}

// Counts from its own first call, so a single value means nothing; callers subtract two of them.
qint64 monotonicMs()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}
}

// Has no parent and is not deleted here. As a widget it needs the QApplication to exist before the
// first call.
TfProgress* fProgress()
{
    static TfProgress* form = nullptr;
    if (!form) {
        form = new TfProgress();
        form->setObjectName(QStringLiteral("fProgress"));
    }
    return form;
}

// An empty function brings the monotonic clock back. Change the clock between runs: m_startMs was
// read from the old one, and the difference to the new one would be meaningless.
void TfProgress::SetClock(std::function<qint64()> c) { clockOverride() = std::move(c); }

qint64 TfProgress::Now() { return clockOverride() ? clockOverride()() : monotonicMs(); }

// CustomizeWindowHint with only the title hint leaves out the close button; with the empty
// reject() the user cannot dismiss the window while the run still works.
TfProgress::TfProgress(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Ход выполнения операции"));
    setFixedSize(489, 126);
    lbInfo = new QLabel(this);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    lbInfo->setWordWrap(true);
    lbInfo->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    lbInfo->setFixedSize(456, 40);
    gProgress = new QProgressBar(this);
    gProgress->setObjectName(QStringLiteral("gProgress"));
    gProgress->setFixedSize(457, 24);
    gProgress->setTextVisible(false);
    gProgress->setStyleSheet(QStringLiteral("QProgressBar { background: white; border: 1px solid black; }"
                                            "QProgressBar::chunk { background: #14c85a; }"));
    lbPassedTimeInfo = new QLabel(QStringLiteral("Прошло:"), this);
    lbPassedTime = new QLabel(QStringLiteral("00:00"), this);
    lbPassedTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbRemainedTimeInfo = new QLabel(QStringLiteral("Осталось:"), this);
    lbRemainedTime = new QLabel(QStringLiteral("00:00"), this);
    lbRemainedTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbSpeed = new QLabel(this);
    lbSpeed->setAlignment(Qt::AlignCenter);
    lbSpeed->setFont(QFont(QStringLiteral("Tahoma")));
    sbtnStop = new QPushButton(QStringLiteral("Стоп"), this);
    sbtnStop->setObjectName(QStringLiteral("sbtnStop"));
    sbtnStop->setToolTip(QStringLiteral("Прервать выполнение процесса"));
    Timer = new QTimer(this);
    // Tick divides by ticks, not by measured time, so this interval is what makes its speed a
    // figure per second.
    Timer->setInterval(1000);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbInfo);
    layout->addWidget(gProgress);
    auto* row = new QGridLayout();
    row->addWidget(lbPassedTimeInfo, 0, 0);
    row->addWidget(lbPassedTime, 0, 1);
    row->addWidget(lbSpeed, 0, 2);
    row->addWidget(lbRemainedTimeInfo, 0, 3);
    row->addWidget(lbRemainedTime, 0, 4);
    row->addWidget(sbtnStop, 0, 5);
    row->setColumnStretch(2, 1);
    layout->addLayout(row);

    // Only raises the flag. The run goes on until it reads Stopped, and the window stays until
    // Finish.
    connect(sbtnStop, &QPushButton::clicked, this, [this] { Stopped = true; });
    connect(Timer, &QTimer::timeout, this, &TfProgress::Tick);
}

void TfProgress::Start(const QString& caption, int max, const QString& speedUnit)
{
    Stopped = false;
    // A negative max becomes 0. With max 0 no position passes the test in SetProgress, so the bar
    // stays at 0 and only the text changes.
    gProgress->setRange(0, qMax(0, max));
    gProgress->setValue(0);
    setWindowTitle(caption);
    // The times of a run just begun: a run shorter than the first tick shows them too.
    lbPassedTime->setText(FormatElapsed(0));
    lbRemainedTime->setText(FormatElapsed(0));
    lbSpeed->clear();
    SpeedUnit = speedUnit;
    lbSpeed->setVisible(!speedUnit.trimmed().isEmpty());
    LastProgress = 0;
    LastSpeed = 0;
    // Starts at 1, counting the tick under way, so the first movement is divided by 1 and never by
    // 0.
    TicksSinceChange = 1;
    m_startMs = Now();
    const QSize screen = TFormControl::ScreenSize();
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
    Timer->start();
    show();
    // The window keeps painting while the run waits on the office.
    vt::setOfficeWaitHook([] { QApplication::processEvents(); });
    // A second Start without a Finish between them keeps the object already in place.
    if (!m_longSteps)
        m_longSteps.emplace();
    // Lets the window paint before the run's first step blocks the thread.
    QApplication::processEvents();
}

// Blank text keeps the last message, so a run can move the bar without naming a new step.
void TfProgress::TakeInfo(const QString& info)
{
    if (info != lbInfo->text() && !info.trimmed().isEmpty())
        lbInfo->setText(info);
}

// The text is taken even when the position is refused. Events run inside this call, so Stopped may
// have changed by the time it returns.
void TfProgress::SetProgress(const QString& info, double position)
{
    // The position is compared before rounding: with the bar at 4 of 10, 3 and 11 are ignored, and
    // 6.6 gives 7. As it is at most the maximum, rounding cannot carry it past the end.
    if (position > gProgress->value() && position <= gProgress->maximum())
        gProgress->setValue(int(vt::roundHalfEven(position)));
    TakeInfo(info);
    // This also brings back a window that Finish has hidden, so no progress call may follow
    // Finish.
    if (isHidden())
        show();
    QApplication::processEvents();
}

void TfProgress::SetInfo(const QString& info)
{
    TakeInfo(info);
    if (isHidden())
        show();
    QApplication::processEvents();
}

// Starts the count again within the same run: caption, maximum, message and Stopped stay. The time
// labels follow at the next Tick.
void TfProgress::Reset()
{
    gProgress->setValue(0);
    LastProgress = 0;
    LastSpeed = 0;
    TicksSinceChange = 1;
    m_startMs = Now();
}

// Stopped is left as it is, so the caller can still ask afterwards whether the run was broken off.
void TfProgress::Finish()
{
    vt::setOfficeWaitHook({});
    m_longSteps.reset();
    hide();
    Timer->stop();
    QApplication::processEvents();
}

QString TfProgress::FormatElapsed(qint64 seconds)
{
    const qint64 h = seconds / 3600, m = (seconds / 60) % 60, s = seconds % 60;
    const auto two = [](qint64 v) { return QString::number(v).rightJustified(2, u'0'); };
    // Strictly greater, so exactly 3600 gives "60:00" and 3601 gives "1:00:01". The short form
    // therefore uses all the minutes, not the remainder m.
    if (seconds > 3600)
        return QString::number(h) + u':' + two(m) + u':' + two(s);
    return two(seconds / 60) + u':' + two(s);
}

void TfProgress::Tick()
{
    // Elapsed time from a monotonic clock, so a run over midnight or a clock change counts right.
    const qint64 elapsedMs = qMax<qint64>(0, Now() - m_startMs);
    const double elapsed = elapsedMs / 1000.0;
    lbPassedTime->setText(FormatElapsed(qint64(elapsed)));
    const int position = gProgress->value();
    // Assumes the rest goes at the average pace so far: 25 of 100 after 10 s gives (4 - 1) * 10 =
    // 30 s. At position 0 there is no pace to go by, and 0 avoids the division.
    const double remaining = position > 0 ? (double(gProgress->maximum()) / position - 1) * elapsed : 0;
    lbRemainedTime->setText(FormatElapsed(qint64(remaining)));
    if (SpeedVisible()) {
        double speed;
        if (position == LastProgress) {
            ++TicksSinceChange;
            // Spreads the last movement over the ticks since: 30 becomes 30 * 1/2 = 15, then 15 *
            // 2/3 = 10, then 10 * 3/4 = 7.5.
            speed = LastSpeed * (TicksSinceChange - 1) / TicksSinceChange;
        } else {
            // The idle ticks count too: after three of them TicksSinceChange is 4, so a move of 20
            // gives 5 per tick.
            speed = double(position - LastProgress) / TicksSinceChange;
            TicksSinceChange = 1;
        }
        LastProgress = position;
        LastSpeed = speed;
        const qint64 seconds = elapsedMs / 1000;
        // The average uses whole seconds and stays 0 during the first one, which also keeps the
        // divisor from being 0.
        const double average = seconds >= 1 ? double(position) / seconds : 0;
        lbSpeed->setText(QString::asprintf("Скорость: %0.1f (%0.1f) ", speed, average) + SpeedUnit);
    }
    QApplication::processEvents();
}

int TfProgress::Position() const { return gProgress->value(); }
int TfProgress::Max() const { return gProgress->maximum(); }
QString TfProgress::InfoText() const { return lbInfo->text(); }
QString TfProgress::PassedTimeText() const { return lbPassedTime->text(); }
QString TfProgress::RemainedTimeText() const { return lbRemainedTime->text(); }
QString TfProgress::SpeedText() const { return lbSpeed->text(); }
// Asks the unit and not the label, so the answer does not depend on whether the window is shown.
bool TfProgress::SpeedVisible() const { return !SpeedUnit.trimmed().isEmpty(); }
