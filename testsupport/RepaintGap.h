#pragma once
// How long a window went without the event loop running while it showed: the largest gap between
// the ticks of a 10 ms timer, counted only while shown() holds. A window paints only when the
// loop runs, so this is the longest it stood unpainted.
#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <functional>

namespace vttest {

class RepaintGap {
public:
    // where() names what was going on when the gap ended.
    RepaintGap(std::function<bool()> shown, std::function<QString()> where)
    {
        m_clock.start();
        m_ticker.setInterval(10);
        QObject::connect(&m_ticker, &QTimer::timeout, [this, shown, where] {
            if (!shown()) {
                m_last = -1;
                return;
            }
            const qint64 now = m_clock.elapsed();
            if (m_last >= 0 && now - m_last > m_largest) {
                m_largest = now - m_last;
                m_where = where();
            }
            m_last = now;
        });
        m_ticker.start();
    }

    qint64 Largest() const { return m_largest; }
    QString Where() const { return m_where; }

private:
    QElapsedTimer m_clock;
    QTimer m_ticker;
    qint64 m_last = -1, m_largest = 0;
    QString m_where;
};

} // namespace vttest
