#pragma once

// Puts a time limit on blocking calls into another process: when a call outlasts its limit the
// watchdog runs its expiry action (which stops the other process, so the call returns with an error).

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace vt {

class CallWatchdog {
public:
    explicit CallWatchdog(std::function<void()> onExpire);
    ~CallWatchdog();
    CallWatchdog(const CallWatchdog&) = delete;
    CallWatchdog& operator=(const CallWatchdog&) = delete;

    // Nested arms keep the outermost limit.
    void arm(std::chrono::milliseconds limit);
    void disarm();
    bool expired() const;

private:
    void run();

    std::function<void()> m_onExpire;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::chrono::steady_clock::time_point m_deadline;
    int m_depth = 0;
    bool m_expired = false;
    bool m_stop = false;
    std::thread m_thread;
};

// Arms a watchdog for one scope.
class WatchdogScope {
public:
    WatchdogScope(CallWatchdog& dog, std::chrono::milliseconds limit) : m_dog(dog) { m_dog.arm(limit); }
    ~WatchdogScope() { m_dog.disarm(); }
    WatchdogScope(const WatchdogScope&) = delete;
    WatchdogScope& operator=(const WatchdogScope&) = delete;

private:
    CallWatchdog& m_dog;
};

} // namespace vt
