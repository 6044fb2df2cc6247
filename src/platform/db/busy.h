#pragma once

#include <chrono>

struct sqlite3;

// How long a handle of the team database waits for another SQLite user's lock before it gives up
// (SQLite's busy timeout).
inline constexpr int kBusyMs = 5000;

// Makes `db` wait up to `ms` milliseconds for another SQLite user's lock (0: not at all), trying
// again every millisecond. SQLite's own wait tries at growing intervals, up to a tenth of a second
// apart: beside a writer that commits one row after another, nearly every try finds its lock
// taken, and the wait ran out while the writer let go hundreds of times.
void waitForLocks(sqlite3* db, int ms);

// One wait for a lock, timed on a monotonic clock: a sleep overshoots what it asked for, so that
// adding up the sleeps asked for ran past the limit by a tenth.
class LockWait {
public:
    using Clock = std::chrono::steady_clock;
    // How long to sleep at `now` before SQLite tries again for a lock it has tried for `tries`
    // times before (0: the first try failed, and the wait begins): a millisecond, less where the
    // wait of `limit` ends sooner; zero once it has ended, to give up.
    Clock::duration sleepBefore(int tries, std::chrono::milliseconds limit, Clock::time_point now);

private:
    Clock::time_point m_end;
};
