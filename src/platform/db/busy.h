#pragma once

struct sqlite3;

// How long a handle of the team database waits for another SQLite user's lock before it gives up
// (SQLite's busy timeout).
inline constexpr int kBusyMs = 5000;

// Makes `db` wait up to `ms` milliseconds for another SQLite user's lock (0: not at all), trying
// again every millisecond. SQLite's own wait tries at growing intervals, up to a tenth of a second
// apart: beside a writer that commits one row after another, nearly every try finds its lock
// taken, and the wait ran out while the writer let go hundreds of times.
void waitForLocks(sqlite3* db, int ms);
