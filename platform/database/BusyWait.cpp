#include "platform/database/BusyWait.h"

#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace vt {

void BusyWait::install(sqlite3* handle) { sqlite3_busy_handler(handle, &BusyWait::onBusy, this); }

void BusyWait::remove(sqlite3* handle) { sqlite3_busy_handler(handle, nullptr, nullptr); }

int BusyWait::onBusy(void* self, int tries)
{
    auto* wait = static_cast<BusyWait*>(self);
    // SQLite counts the tries of one wait from 0; a new wait starts the clock again.
    if (tries == 0)
        wait->m_since.start();
    if (wait->m_since.elapsed() >= kLimitMs)
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
    return 1;
}

}
