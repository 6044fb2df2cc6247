#pragma once

#include <QString>

// What earlier sessions left beside the team database that no one needs, cleared at start before
// the first connection opens the file.
//
// A log left by a session that ended abnormally is SQLite's to replay: nothing here touches a log
// that holds frames. But SQLite makes the log's index ("-shm") with the database file's mode, so
// a session on a read-only file leaves an index (and an empty log) that the user cannot write once
// the file is made writable, and every later session would be read-only too. And the record of the
// copies' folds (fold_record) describes the file only while a copy of the program works on it.
// Such files hold no saved work (an index is rebuilt from its log) and are removed when the
// database can be written and no SQLite user (this process, another copy of the program, the
// sqlite3 tool) has them open.
namespace leftovers {

// Clears the leftovers beside the database at `database`, found where SQLite looks: beside the
// file a link at the path leads to.
void clear(const QString& database);

} // namespace leftovers
