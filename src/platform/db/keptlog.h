#pragma once

#include "platform/db/fileid.h"

#include <functional>
#include <optional>
#include <string>

struct sqlite3;

// What the program keeps of a database file that another program took from under it: removed,
// moved away, another file moved over it, or a backup written over it in place. The file's log
// beside the path holds what was saved since it was last folded into the file: no one may replay
// it into another file at the path, and none of it may be lost.
namespace kept_log {

enum class Taken {
    MovedAway,   // the file still has a name elsewhere: the log was folded into it
    Removed,     // the path names nothing, the file no other name
    MovedOver,   // another file was moved to the path, the file has no other name
    WrittenOver, // another file's bytes were written into it in place: its old content is gone
    Relinked,    // opened through a link, which leads to another file now or to none: the file is
                 // still where the link led, and its log beside it (see Kept::linked)
};

struct Kept {
    FileId file; // the file taken
    Taken how = Taken::MovedAway;
    std::string log;     // the log, set aside under a name of its own beside it; empty: none
    bool folded = false; // MovedAway, Relinked: the log was folded into the file and emptied
    std::string copy;    // a complete copy of the file, saved beside the path; empty: none
    int copyError = 0;   // why the copy could not be saved (errno, or -1: no system error)
    std::string linked;  // Relinked: the file's own path, where the link led when it was opened
    // WrittenOver: whether the file now at the path is a whole database on its own, its log set
    // aside (SQLite's whole check of it), once the copy is done with it; none: it could not be
    // checked, or the copy was still being written when the wait for it ended. A copy put back
    // while this program or another copy of it wrote the file may have got their pages.
    std::optional<bool> whole;
    // A log that holds work but could not be set aside (it is still at its path), and why
    // (errno); empty: none.
    std::string logLeft;
    int logError = 0;
};

// Keeps what was saved in `file`, which `db` has open, once `path` no longer names the file or
// the file was written over there, so that whoever opens the path next (this program started
// again, another program) reads no page of its log: the log folded into the file while the file
// still has a name elsewhere (also where a link at the path led, see Taken::Relinked); when it
// does not, or the fold cannot complete (a reader holds an older snapshot), a complete copy of the
// file (the log's work included), read through `db`, is saved beside the path and the log set
// aside. Returns what was kept, also remembered for the file; a fold that could not complete and a
// copy that could not be saved are tried again at the next call.
Kept keepWhatWasTaken(sqlite3* db, const FileId& file, const std::string& path);

// Whether the user was told what was kept of `file`; the first call for it says false.
bool toldOnce(const FileId& file);

// Calls `report` while the file now at the path of a file written over is checked (see
// Kept::whole): the check reads the whole file, seconds for a large one. It gets step `index` of
// `total` as the check goes, from step 0 on (also while it waits for a copy still being written),
// and `total` of `total` once it ends; an empty `report` removes it. The program shows it as its
// other long operations.
void setOnCheckProgress(std::function<void(int total, int index)> report);

// The program closed its last handle of `file`: another file may get its device and inode. The
// file watch calls it (see file_watch::setOnLastClose) from the first record on.
void forget(const FileId& file);

} // namespace kept_log
