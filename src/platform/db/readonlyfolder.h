#pragma once

#include <QByteArray>
#include <QString>

// The team database in a folder that the user may not write (or on a read-only disk). SQLite
// keeps a database's log and the log's index beside it and makes them at the first read: it can
// make neither there, and reads nothing.
//
// Without a log beside the file, the file holds all that was saved, as its last session left it,
// and no other SQLite user can write it (a writer needs a log, which it cannot make there
// either): SQLite reads it as a file that does not change, with no log, no index and no locks,
// and writes nothing. With a log beside it, the log may hold saved work that is not in the file
// yet: the file is never read without it, and the log can go into the file only once the folder
// can be written.
namespace read_only_folder {

// Whether the team database at `path` is read as a file that does not change: its folder (the
// folder of the file a link at the path leads to, where SQLite looks for the log) cannot be
// written and no log lies beside it.
bool readsUnchanged(const QString& path);

// The name under which SQLite opens the file at `path` so (a URI: open it with SQLITE_OPEN_URI).
QByteArray unchangedUri(const QString& path);

// Why the team database at `path` cannot be read: its folder cannot be written and a log lies
// beside it. Empty otherwise.
QString logOutOfReach(const QString& path);

} // namespace read_only_folder
