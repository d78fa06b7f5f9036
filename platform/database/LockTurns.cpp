#include "platform/database/LockTurns.h"

#include <QThread>

namespace vt {

bool LockTurns::AfterCommit()
{
    bool paused = false;
    // A connection that was idle for as long as the pause has given others their turn already.
    if (!m_lastCommit.isValid() || m_lastCommit.elapsed() >= kPauseMs) {
        m_busySince.start();
    } else if (m_busySince.elapsed() >= kHoldMs) {
        QThread::msleep(kPauseMs);
        m_busySince.start();
        paused = true;
    }
    m_lastCommit.start();
    return paused;
}

}
