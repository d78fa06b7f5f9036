#pragma once
// Turns at a database file's lock for a connection that commits back to back. A rollback-journal
// file is locked against every other connection while a transaction commits, and against other
// writers while one is open; a run that begins its next transaction the moment the last one
// committed leaves no gap for them. Their busy handler (SQLite's own, behind the busy timeout)
// polls at most every 100 ms, so it misses gaps shorter than that, and their statements fail
// after the busy timeout. After a second and a half of commits with no longer pause between
// them, the connection pauses once for longer than that poll, so that every waiting connection
// gets in (a few times within its busy timeout), at the cost of some 7 % of the run's time.
#include <QElapsedTimer>

namespace vt {

class LockTurns {
public:
    static constexpr int kHoldMs = 1500;
    static constexpr int kPauseMs = 120;

    // After each outermost commit: pauses when the connection has held the lock long enough.
    // Returns whether it paused.
    bool AfterCommit();

private:
    QElapsedTimer m_busySince; // the first commit of the current stretch without a pause
    QElapsedTimer m_lastCommit;
};

}
