#pragma once

#include <QString>

// What a session that ended abnormally (or read a read-only database) left beside the team
// database, settled at start before the first connection opens the file.
//
// A log ("-wal") holding committed frames is replayed by SQLite into whatever file is at the
// path when it is next opened. It is left for that only when it belongs to that file: its salts
// are those recorded when it started (see logbase.h), and each chunk of the file holds what was
// recorded then, or what a frame of the log holds for that place (a fold that was cut short
// wrote part of the log into the file), or zeros past the recorded size (a fold grows the file
// before writing it). A log that cannot be confirmed so (a backup was put back after a crash, or
// another program left it) is kept aside under a name of its own, never removed, and its index
// ("-shm") with it; the file opens as it is.
//
// SQLite makes the index with the database file's mode, so a session on a read-only file leaves
// an index (and an empty log) that the user cannot write once the file is made writable, which
// would keep every later session read-only: such files, holding no saved work, are removed when
// the database can be written.
//
// A log and index in use by any SQLite user (another copy of the program, the sqlite3 tool) are
// left alone, as is everything of a file this process has open.
namespace left_log {

// Settles the files beside the database at `database`; returns what the user must be told
// (empty: nothing).
QString settle(const QString& database);

} // namespace left_log
