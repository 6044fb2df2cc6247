#pragma once

#include <sys/stat.h>

// The team database is opened through a VFS of our own, SQLite's "unix" one with a watch on each
// database file: it tells this program's own writes of the file from another program's.
//
// A backup copied over the database while the program runs (`cp`, also `cp -p`) keeps the file
// and its inode, so the path still names the file opened; but SQLite's log beside it holds pages
// of the old content, which a read would mix with the new and a checkpoint would write into it.
// The program writes the file itself only when it folds its log (a checkpoint), so the file's
// change time and size, as the program last wrote or saw them, tell such a copy: a change that no
// checkpoint of this program or of another SQLite user of the file explains.
//
// The file is looked at before every write, checkpoint and close of a handle (which folds the log)
// and, at most a few times a second, before a read. Once it is found changed so, every read and
// write of the handles open on it is refused (SQLITE_READONLY_DBMOVED, "the file was replaced"), no
// checkpoint writes the log into it, also not when the last handle closes, and the log is emptied,
// so that nobody (this program started again, another program) replays it into the new content.
// The file is left as it was put there. This holds while the program has handles open on the
// file; a handle opened after the last one closed reads the new content afresh.
namespace file_watch {

// The name of the VFS, registered with SQLite on the first call.
const char* vfsName();

// Whether the file that `st` describes (stat of the path this program opened it by) was changed
// in place by another program while this program has it open. Finding it so refuses every
// further read and write of the file, as above; a file that this program has not open is never
// changed.
bool changedByOthers(const struct stat& st);

// Whether the file `device`/`inode` was found changed by another program while this program has
// it open (no new look at the file).
bool foundChanged(dev_t device, ino_t inode);

} // namespace file_watch
