#include "platform/db/busy.h"

#include <algorithm>
#include <cstdint>
#include <sqlite3.h>
#include <thread>

namespace {

int tryAgain(void* ms, int tries) {
    // A wait runs within one SQLite call, which SQLite never leaves for another wait's: one wait
    // at a time on each thread.
    thread_local LockWait wait;
    const auto limit = std::chrono::milliseconds(reinterpret_cast<std::intptr_t>(ms));
    const LockWait::Clock::duration sleep = wait.sleepBefore(tries, limit, LockWait::Clock::now());
    if (sleep <= LockWait::Clock::duration::zero())
        return 0;
    std::this_thread::sleep_for(sleep);
    return 1;
}

} // namespace

LockWait::Clock::duration LockWait::sleepBefore(int tries, std::chrono::milliseconds limit,
                                                Clock::time_point now) {
    if (tries == 0)
        m_end = now + limit;
    if (now >= m_end)
        return Clock::duration::zero();
    return std::min<Clock::duration>(std::chrono::milliseconds(1), m_end - now);
}

void waitForLocks(sqlite3* db, int ms) {
    if (ms <= 0)
        sqlite3_busy_handler(db, nullptr, nullptr);
    else
        sqlite3_busy_handler(db, tryAgain, reinterpret_cast<void*>(std::intptr_t(ms)));
}
