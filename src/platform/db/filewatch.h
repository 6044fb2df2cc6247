#pragma once

#include "platform/db/fileid.h"
#include "platform/db/watchstep.h"

#include <functional>
#include <string>
#include <sys/stat.h>

struct sqlite3;

// The team database is opened through a VFS of our own, SQLite's "unix" one with a watch on each
// database file: it tells another program's copy written over the file (`cp`, also `cp -p`,
// which keep the file and its inode) from this program's own writes, another SQLite user folding
// its log into the file (another copy of the program, the sqlite3 tool) and changes of the file's
// metadata. How it judges is in filejudge.h; this is the shell around SQLite's file methods
// (filewatch.cpp). Its pieces, internal to the watch: the record of the files (watchregistry.h),
// when it looks at them (watchlook.h), setting a log aside (logaside.h), a handle's map
// (watchmap.h) and the record of the newest fold that every copy reads (foldrecord.h).
//
// SQLite's log beside the file holds pages of the old content, which a read would mix with the
// copy and a checkpoint would write into it. So the file is looked at before every write,
// checkpoint and close of a handle (which folds the log) and, at most a few times a second,
// before a read. Once it is found written over, every read and write of the handles open on it
// is refused (SQLITE_READONLY_DBMOVED, "the file was replaced"); a copy is found only under the
// index's write and checkpoint locks, where no one writes the log, starts it afresh or folds it
// (a look that cannot take them waits for the next); no checkpoint writes the log
// into it, also not when the last handle closes. The log, which holds the work committed since
// the last checkpoint, is set aside under a name of its own beside the file (see setLogAside),
// where no one replays it into the copy, and the log's index is removed, so that whoever opens the
// file next reads the copy as it was made. The copy is left as it was put there. The log is set
// aside under the index's write and checkpoint locks; another copy of the program whose log is no
// longer at its path (looked at under either lock, and at each look) takes the file as found
// written over too, and none of its handles writes into that log or folds it.
namespace file_watch {

// The name of the VFS, registered with SQLite on the first call.
const char* vfsName();

// Whether the file that `st` describes (stat of the path this program opened it by) was written
// over by another program while this program has it open; finding it so refuses every further
// read and write of the file, as above. A file this program has not open is never changed.
bool changedByOthers(const struct stat& st);

// Whether a read of `db`, a handle of this VFS, lost bytes of its file since its current or last
// read began: a fault of its map, or a read call that came up short of what this program knew of
// the file (it shrank, or a read of the disk failed). SQLite took the lost bytes for zeros, so
// what it read, and any write that followed, must be refused. Says nothing of whether another
// file took the file's place: the next look judges that by the file's content.
bool lostBytesInRead(sqlite3* db);

// Whether the file `file` was found written over while this program has it open (no
// new look at the file).
bool foundChanged(const FileId& file);

// Sets the log that handles of this program on the file `file` use aside under a name of its
// own (a file put in the path's place must not read it) and removes its index; returns the log's
// new path, or empty when it held nothing or could not be moved (tried again at the next call).
// Another SQLite user's commit or fold is waited for once, up to the busy timeout; later calls
// try once each. A log already set aside so (by another copy of the program) is found again.
std::string setLogAside(const FileId& file);

// The log of the file `file` that holds work but could not be set aside (still at its path), and
// why (`*error`, errno); empty when there is none.
std::string logNotSetAside(const FileId& file, int* error);

// Calls `call` with a file once the program's last handle of it closes (another file may get
// its device and inode then), outside the watch's lock; an empty call removes it. For those who
// keep a record of a file by its device and inode (see kept_log).
void setOnLastClose(std::function<void(const FileId&)> call);

// Calls `call` at each step (see Step), for tests that put a copy in place while the program
// folds its log; an empty call removes it.
void setOnStep(std::function<void(Step)> call);

} // namespace file_watch
