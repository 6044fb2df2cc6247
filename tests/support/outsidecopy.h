#pragma once

#include <QString>

// What another program does to a file while the program has it open: a backup copied over it,
// the sqlite3 tool's work on a database.

// Writes the bytes of `from` into the file `to` itself, as `cp` does: the file keeps its inode.
// With `keepTimes`, `to` then takes the access and modification times of `from`, as `cp -p` does.
bool copyInPlace(const QString& from, const QString& to, bool keepTimes = false);

// Gives `to` the access and modification times of `from`, as `cp -p` does.
bool copyTimes(const QString& from, const QString& to);

// Waits until a file written now gets a later change time than `path` has: the system stamps
// files from a clock that moves in ticks, and a copy within the tick of the file's last write
// would not show in its times.
void waitForNextFileTime(const QString& path);

// What the sqlite3 tool prints for `sql` on the database at `path`; "failed: " and its error
// when it fails.
QString sqliteTool(const QString& path, const QString& sql);
