#pragma once
// The longest stretch in which the event loop did not run (the window could not repaint), seen
// from a timer that ticks every few milliseconds while the work goes on:
//
//   vt::bench::TEventLoopGap gap;   // ticking from here on
//   work();                         // processes events now and then, or not
//   gap.LongestMs();                // the largest time between two ticks, the end included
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
    qint64 LongestMs() const { return std::max(m_longest, m_since.elapsed()); }

private:
    void Tick()
    {
        m_longest = std::max(m_longest, m_since.elapsed());
        m_since.start();
    }

    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

}
