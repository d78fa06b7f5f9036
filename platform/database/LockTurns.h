#pragma once
// Turns at a database file's lock for a connection that commits back to back. A rollback-journal
// file is locked against every other connection while a transaction commits, and against other
// writers while one is open; a run that begins its next transaction the moment the last one
// committed leaves no gap for them. Our connections wait for a lock by trying again every
// millisecond, for up to 5 s (BusyWait.h). After a second and a half of transactions with no
// longer gap than the pause between a commit and the next begin, the connection pauses once for
// 25 ms. Only the time from a commit to the next begin counts: a run slowed inside its
// transaction (a busy machine takes the processor from it) holds the lock all the while. With
// twice as many busy threads as cores, one millisecond's sleep in a thousand overran by some
// 10 ms and the worst by 21 ms, so a waiter tries at least once in the pause, and one that still
// misses it has two more turns within its 5 s; the SQLite ODBC driver's wait gets in too
// (test_database). The pause costs under 2 % of the run's time. Programs that poll more coarsely
// (SQLite's own busy timeout tries every 100 ms once it has waited a while) may miss it.
#include <QtGlobal>

namespace vt {

class LockTurns {
public:
    static constexpr int kHoldMs = 1500;
    static constexpr int kPauseMs = 25;
    // Milliseconds of a steady clock; the tests drive one of their own.
    using Clock = qint64 (*)();

    explicit LockTurns(Clock now = &steadyMs) : m_now(now) { }

    // After each outermost begin, once the connection holds the lock again.
    void AfterBegin();
    // After each outermost commit: pauses when the connection has held the lock long enough.
    // Returns whether it paused.
    bool AfterCommit();

private:
    static qint64 steadyMs();
    Clock m_now;
    qint64 m_busySince = -1; // the first begin of the current stretch without a gap
    qint64 m_lastCommit = -1;
};

}
