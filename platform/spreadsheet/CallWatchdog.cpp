/*
 * One thread waits for the deadline arm sets and runs the callback if still armed then; m_expired
 * is never reset, so that happens at most once per object.
 */
#include "CallWatchdog.h"

namespace vt {

CallWatchdog::CallWatchdog(std::function<void()> onExpire)
    : m_onExpire(std::move(onExpire)), m_thread([this] { run(); })
{
}

CallWatchdog::~CallWatchdog()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void CallWatchdog::arm(std::chrono::milliseconds limit)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_depth++ > 0)
            return;
        m_deadline = std::chrono::steady_clock::now() + limit;
    }
    m_wake.notify_all();
}

void CallWatchdog::disarm()
{
    std::lock_guard lock(m_mutex);
    if (m_depth > 0)
        --m_depth;
}

bool CallWatchdog::expired() const
{
    std::lock_guard lock(m_mutex);
    return m_expired;
}

void CallWatchdog::run()
{
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        if (m_depth == 0 || m_expired) {
            m_wake.wait(lock);
            continue;
        }
        // Disarm does not wake the thread, so a wait may outlast its arming; the copy shows
        // whether m_deadline has since moved.
        const auto deadline = m_deadline;
        if (m_wake.wait_until(lock, deadline) == std::cv_status::timeout && !m_stop && m_depth > 0
            && m_deadline == deadline) {
            m_expired = true;
            // Released so that the callback can call disarm or expired without deadlock.
            lock.unlock();
            m_onExpire();
            lock.lock();
        }
    }
}

} // namespace vt
