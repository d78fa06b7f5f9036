#pragma once
// Turns at a database file's lock for a connection that commits back to back. A rollback-journal
// file is locked against every other connection while a transaction commits, and against other
// writers while one is open; a run that begins its next transaction the moment the last one
// committed leaves no gap for them. Our connections wait for a lock by trying again every
// millisecond, for up to 5 s (BusyWait.h). After a second and a half of commits with no longer
// pause between them, the connection pauses once for 25 ms. With twice as many busy threads as
// cores, one millisecond's sleep in a thousand overran by some 10 ms and the worst by 21 ms, so a
// waiter tries at least once in the pause, and one that still misses it has two more turns
// within its 5 s; the SQLite ODBC driver's wait gets in too (test_database). The pause costs under
// 2 % of the run's time. Programs that poll more coarsely (SQLite's own busy timeout tries every
// 100 ms once it has waited a while) may miss it.
#include <QElapsedTimer>

namespace vt {

class LockTurns {
public:
    static constexpr int kHoldMs = 1500;
    static constexpr int kPauseMs = 25;

    // After each outermost commit: pauses when the connection has held the lock long enough.
    // Returns whether it paused.
    bool AfterCommit();

private:
    QElapsedTimer m_busySince; // the first commit of the current stretch without a pause
    QElapsedTimer m_lastCommit;
};

}
