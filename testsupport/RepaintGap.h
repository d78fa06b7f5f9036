#pragma once
// How long a window went without the event loop running while it showed: the largest gap between
// the ticks of a 10 ms timer, counted only while shown() holds. A window paints only when the
// loop runs, so this is the longest it stood unpainted.
#include "platform/spreadsheet/OfficeWait.h"

#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <algorithm>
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
            const unsigned long long calls = vt::officeCallCount();
            if (!shown()) {
                m_last = -1;
                return;
            }
            const qint64 now = m_clock.elapsed();
            if (m_last >= 0 && now - m_last > m_largest) {
                m_largest = now - m_last;
                m_where = where();
            }
            if (m_last >= 0 && calls != m_lastCalls)
                m_largestOffice = std::max(m_largestOffice, now - m_last);
            m_last = now;
            m_lastCalls = calls;
        });
        m_ticker.start();
    }

    qint64 Largest() const { return m_largest; }
    QString Where() const { return m_where; }
    // The largest of the gaps in which a call into the office was made.
    qint64 LargestOffice() const { return m_largestOffice; }

private:
    QElapsedTimer m_clock;
    QTimer m_ticker;
    qint64 m_last = -1, m_largest = 0, m_largestOffice = 0;
    unsigned long long m_lastCalls = 0;
    QString m_where;
};

} // namespace vttest
