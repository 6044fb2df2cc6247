#pragma once

#include <QByteArray>
#include <QString>

// A session of the program on a database, as its file watch sees it (SQLite through the
// program's VFS, in WAL mode), without the connection's kept handles, which would keep the file
// open in the test's process afterwards.

// Runs `sql` and closes the handle, which folds the log into the file and removes it; false on
// an error.
bool programSession(const QString& path, const QString& sql);

// Runs `sql` and ends the process at once, as kill -9 does: no handle closes, the log and its
// index stay. Exits 0 when `sql` ran, 1 otherwise; run it in a child (EXPECT_EXIT).
[[noreturn]] void programSessionKilled(const QString& path, const QString& sql);

// A fold of the log `log` (its bytes) into the database at `path` cut short, as a process killed
// in its middle leaves it; the log's index is left as it was. False when the log has fewer than
// two frames.
enum class CutShort {
    // The file grown to the log's size at its last commit (zeros, as SQLite's size hint grows
    // it), then the pages of the first half of the log's frames written into it.
    InTheMiddle,
    // Every page of the log's frames up to its last commit written into the file, which is then
    // cut to the database's size at that commit: killed at the sync after its truncate.
    AfterTheTruncate,
};
bool foldCutShort(const QString& path, const QByteArray& log, CutShort where);
