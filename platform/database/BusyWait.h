#pragma once
// How a connection waits for a file lock another connection holds: it tries again every
// millisecond or so, and gives up after 5 s with "database is locked". SQLite's own busy timeout
// tries again only every 100 ms once it has waited a while, so it misses the short gaps a long
// run leaves between its transactions (LockTurns.h); a millisecond's sleep costs nothing next to
// a commit. The SQLite ODBC driver waits in its own way: there the connection gives the driver a
// short wait and tries the statement again itself where that is safe (Database.cpp).
//
// A wait on the GUI thread of a program with windows shows the busy cursor and lets the event
// loop paint and run its timers every few milliseconds, without user input: that waits in the
// queue until the wait is over, so no click reaches another window or starts a second save
// meanwhile. While the connection lets events through it refuses to be used by them ("database
// is locked"): SQLite's handle must not be re-entered from its own busy handler.
//
// A long step paints the same way while a LongStepsPaint lives (a sorted list sorts every row
// before its first comes; a run under the progress window reads a long block), from SQLite's
// progress handler: once the event loop has not turned for kLongStepMs, every kLongStepPaintMs. The ticks
// of timers whose work uses a connection (a refilter, the next rows of a list) wait meanwhile:
// that work would come back into the code waiting for the statement.
#include <QElapsedTimer>

class QTimer;

struct sqlite3;

namespace vt {

// Marks a timer whose work uses a connection: while a connection lets events through, its
// ticks wait; a single-shot one fires once the statement is through.
void holdWhileStatementsWait(QTimer* timer);

// While one lives, a statement of a SQLite file connection of the GUI thread that steps long
// lets the window paint meanwhile. The ODBC driver steps out of reach.
class LongStepsPaint {
public:
    LongStepsPaint();
    ~LongStepsPaint();
    LongStepsPaint(const LongStepsPaint&) = delete;
    LongStepsPaint& operator=(const LongStepsPaint&) = delete;
};

class BusyWait {
public:
    static constexpr int kLimitMs = 5000;
    static constexpr int kStepMs = 1;
    // How long the GUI thread goes without painting while it waits.
    static constexpr int kPaintEveryMs = 20;

    // In place of the handle's busy timeout, with the progress handler of long steps; the object
    // must outlive the handle or be removed.
    void install(sqlite3* handle);
    static void remove(sqlite3* handle);

    static constexpr int kLongStepMs = 200;
    static constexpr int kLongStepPaintMs = 100;

    // One step of a wait of the caller's own (the ODBC kind's tries): paints where it may, sleeps.
    void step();
    // True while the wait lets events through: nothing may use the connection then.
    bool lettingEventsThrough() const { return m_inEvents; }

private:
    static int onBusy(void* self, int tries);
    static int onProgress(void* self);
    void paint(int everyMs);
    QElapsedTimer m_since; // the first try of the current wait
    QElapsedTimer m_painted; // the last time the wait let the event loop paint
    bool m_inEvents = false;
};

}
