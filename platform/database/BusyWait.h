#pragma once
// How a SQLite connection waits for a file lock another connection holds: it tries again every
// millisecond or so, and gives up after 5 s with "database is locked". SQLite's own busy timeout
// tries again only every 100 ms once it has waited a while, so it misses the short gaps a long
// run leaves between its transactions (LockTurns.h); a millisecond's sleep costs nothing next to
// a commit.
#include <QElapsedTimer>

struct sqlite3;

namespace vt {

class BusyWait {
public:
    static constexpr int kLimitMs = 5000;
    static constexpr int kStepMs = 1;

    // In place of the handle's busy timeout; the object must outlive the handle or be removed.
    void install(sqlite3* handle);
    static void remove(sqlite3* handle);

private:
    static int onBusy(void* self, int tries);
    QElapsedTimer m_since; // the first try of the current wait
};

}
