#pragma once

// How long a handle of the team database waits for another SQLite user's lock before it gives up
// (SQLite's busy timeout).
inline constexpr int kBusyMs = 5000;
