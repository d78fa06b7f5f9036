#pragma once

// What the program does while a call into the office runs: with a hook set (the progress window
// sets one while it shows), each call runs on a thread of its own and the calling thread runs the
// hook at least every WaitHookIntervalMs until the call returns, so its windows keep painting
// through a save of seconds. A UNO call blocks its thread until the office answers, and a save
// or a large write is one call that cannot be split: only another thread can wait for it.

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace vt {

inline constexpr int WaitHookIntervalMs = 40;

// Header only: the progress window sets the hook without linking the office's libraries.
namespace detail {
struct WaitState {
    std::function<void()> hook;
    std::chrono::steady_clock::time_point lastRun;
    bool inHook = false;
    unsigned long long calls = 0;
};
inline WaitState& waitState()
{
    static WaitState state;
    return state;
}
inline bool waitHookSet() { return waitState().hook && !waitState().inHook; }
// Runs the hook when it has not run for the interval; an office call the hook makes runs straight on.
inline void runWaitHookIfDue()
{
    WaitState& s = waitState();
    if (!waitHookSet() || std::chrono::steady_clock::now() - s.lastRun < std::chrono::milliseconds(WaitHookIntervalMs))
        return;
    s.inHook = true;
    struct Done {
        WaitState& s;
        ~Done()
        {
            s.inHook = false;
            s.lastRun = std::chrono::steady_clock::now();
        }
    } done{s};
    s.hook();
}
} // namespace detail

inline void setOfficeWaitHook(std::function<void()> hook)
{
    detail::waitState().hook = std::move(hook);
    detail::waitState().lastRun = std::chrono::steady_clock::now();
}

// Calls into the office so far, for measurements of what a window does meanwhile.
inline unsigned long long officeCallCount() { return detail::waitState().calls; }

template <class F> auto awaitOffice(F&& f) -> decltype(f())
{
    using Result = decltype(f());
    if (!detail::waitHookSet()) {
        ++detail::waitState().calls;
        return f();
    }
    // Counted after the hook has run: the window painted before this call began.
    detail::runWaitHookIfDue();
    ++detail::waitState().calls;
    std::packaged_task<Result()> task(std::forward<F>(f));
    std::future<Result> done = task.get_future();
    std::thread worker(std::move(task));
    struct Join {
        std::thread& worker;
        ~Join() { worker.join(); }
    } join{worker};
    while (done.wait_for(std::chrono::milliseconds(WaitHookIntervalMs / 4)) != std::future_status::ready)
        detail::runWaitHookIfDue();
    return done.get();
}

// Sleeps for ms, running the hook meanwhile.
inline void pauseForOffice(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (auto now = std::chrono::steady_clock::now(); now < end; now = std::chrono::steady_clock::now()) {
        detail::runWaitHookIfDue();
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            end - now, std::chrono::milliseconds(WaitHookIntervalMs / 4)));
    }
}

} // namespace vt
