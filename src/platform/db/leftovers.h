#pragma once

#include <QString>

// What a session on a read-only team database left beside it, cleared at start before the first
// connection opens the file.
//
// A log left by a session that ended abnormally is SQLite's to replay: nothing here touches a log
// that holds frames. But SQLite makes the log's index ("-shm") with the database file's mode, so
// a session on a read-only file leaves an index (and an empty log) that the user cannot write once
// the file is made writable, and every later session would be read-only too. Such files hold no
// saved work (an index is rebuilt from its log) and are removed when the database can be written
// and no SQLite user (this process, another copy of the program, the sqlite3 tool) has them open.
namespace leftovers {

// Clears the read-only leftovers beside the database at `database`, found where SQLite looks:
// beside the file a link at the path leads to.
void clearReadOnly(const QString& database);

} // namespace leftovers
