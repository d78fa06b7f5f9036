#include "platform/database/LockTurns.h"

#include <QThread>

#include <chrono>

namespace vt {

qint64 LockTurns::steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void LockTurns::AfterBegin()
{
    // Free for as long as the pause since the last commit: others have had their turn already.
    const qint64 now = m_now();
    if (m_lastCommit < 0 || m_busySince < 0 || now - m_lastCommit >= kPauseMs)
        m_busySince = now;
}

bool LockTurns::AfterCommit()
{
    bool paused = false;
    if (m_busySince >= 0 && m_now() - m_busySince >= kHoldMs) {
        QThread::msleep(kPauseMs);
        m_busySince = -1;
        paused = true;
    }
    m_lastCommit = m_now();
    return paused;
}

}
