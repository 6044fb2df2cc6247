#pragma once

#include "platform/db/fileid.h"
#include "platform/db/filejudge.h"
#include "platform/db/watchregistry.h"

#include <optional>
#include <string>

// Internal to the file watch (filewatch.cpp and the pieces it uses): setting the log of a file
// found written over aside, under the index's write and checkpoint locks, where no one replays it
// into the file now at the path; and finding that another copy of the program set it aside.
namespace file_watch {

// Sets the log at `log` (the file `logId`) aside under a name of its own in its folder, where no
// one replays it, and then removes its index at `index` when that is the index `indexId` (it
// counts the log's frames: a new one must be made from an empty log). Returns the new name, the
// name under which another copy of the program set it aside, or empty when it held nothing or
// could not be moved (then `*error` says why, else it is 0).
std::string moveLogAside(const std::string& log, const FileId& logId, const std::string& index,
                         const std::optional<FileId>& indexId, int* error);

// Sets the log of `n` aside where no one replays it into the file now at the path (see
// moveLogAside), taking the index's locks first; when another SQLite user holds one of them,
// tried again at the next call. A log no longer there is found where another copy set it.
// Returns where it was set aside; empty while it is not.
std::string setAside(WatchedInode& n);

// Whether the log that this program's handles have open is no longer at its path: another copy
// of the program, which found the file written over, set it aside (or another file or none is
// there now). No handle may write into it or fold it then (see tookLock). While the path names
// the file, that copy's verdict is this program's own, for good, and the log is found under its
// new name; else the connection's check of its path tells what happened, and reads go on.
bool logTaken(WatchedInode& n, const char* path);

// Judges the file `n` at `path` again with its log held still: under the index's write and
// checkpoint locks, also taken to set the log aside, so that only a copy proven on a log that no
// one writes, starts afresh or folds meanwhile gets its log set aside. Wait when another SQLite
// user holds one of the locks: the next look tries again.
Verdict judgedStill(WatchedInode& n, const char* path);

} // namespace file_watch
