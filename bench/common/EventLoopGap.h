#pragma once
// The longest stretch in which the event loop did not run (the window could not repaint), seen
// from a timer that ticks every few milliseconds while the work goes on:
//
//   vt::bench::TEventLoopGap gap;   // ticking from here on
//   work();                         // processes events now and then, or not
//   gap.LongestMs();                // the largest time between two ticks, the end included
//
// Work of the benchmark's own done inside the run (its baseline's turns) is discounted:
//
//   run.OnRow = [&] { const qint64 at = clock.nsecsElapsed(); turns.At(...); gap.Discount(clock.nsecsElapsed() - at); };
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace vt::bench {

class TEventLoopGap {
public:
    TEventLoopGap()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start();
        m_since.start();
    }
    qint64 LongestMs() const { return std::max(m_longest, Current()); }
    // Nanoseconds of the current stretch that were not the run's.
    void Discount(qint64 nanoseconds) { m_discountNs += nanoseconds; }

private:
    qint64 Current() const { return (m_since.nsecsElapsed() - m_discountNs) / 1000000; }
    void Tick()
    {
        m_longest = std::max(m_longest, Current());
        m_since.start();
        m_discountNs = 0;
    }

    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
    qint64 m_discountNs = 0;
};

}
