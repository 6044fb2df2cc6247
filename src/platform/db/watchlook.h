#pragma once

#include "platform/db/filejudge.h"
#include "platform/db/watchregistry.h"

#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <sys/types.h>

// Internal to the file watch (filewatch.cpp and the pieces it uses): when the watch looks at a
// file and what it makes of it. The first look takes the record; a read looks again only a fifth
// of a second after the last look, a write, a fold and the index's write lock always; this
// program's own writes and folds are recorded as its own. judged and judgedCopy run with the
// registry's mutex held; the others take it.
namespace file_watch {

// What a refused call returns: SQLite's own code for a database file replaced under it, which the
// program's messages read as such.
constexpr int kRefused = SQLITE_READONLY_DBMOVED;

// Judges the file `n` as `sight` shows it (at `path`); a copy gets no page of the log. What the
// log, read while it may move, cannot decide is judged with the log held still.
Verdict judged(WatchedInode& n, const char* path, const Sight& sight);

// Judges the file `n` as `path` shows it now; true when it was written over.
bool judgedCopy(WatchedInode& n, const char* path);

// What a lock of the file or its log's index begins.
enum class Begins { Read, Write };

// Whether the file's handle `f` must be refused: the file was written over by another program.
bool refuses(WatchedFile* f, Begins begins);

// Whether the file of `f` was found written over; no look, and no lock: once changed, a file
// stays changed.
bool isChanged(WatchedFile* f);

// The handle took the checkpoint lock (`fold`) or the write lock (`write`); false when the file
// was found written over or its log taken (looked at under the lock, which another copy holds
// to set the log aside). A fold looks at the file once it holds the lock, when no one else can
// fold: another user's fold that ended (and restarted the log) after an earlier look would be
// explained by no frame of the log.
bool tookLock(WatchedFile* f, bool fold, bool write);

// The handle lets go of the checkpoint lock (`fold`) or the write lock (`write`), which it still
// holds: no one else folded meanwhile, or started the log afresh.
void noteOwnDoing(WatchedFile* f, bool fold, bool write);

// The handle's fold wrote every page it writes (`complete`: it folded the whole log, cut the file
// to the database's size and synced it): what the fold left is published for every copy of the
// program (see fold_record), before SQLite counts the fold as done. Only while the file is as this
// program's writes left it: each page a fold writes is judged before and recorded after.
void publishFold(WatchedFile* f, bool complete);

// After this program's own change of the file (see ownWrite), begun when the file was as
// recorded (`before`): what it left is recorded as its own when the change explains it (see
// FileJudge::explains); else the next look judges the file.
void noteOwnChange(WatchedInode& n, const char* path, const Look& before, const OwnChange& change,
                   const void* bytes);

// Runs `write` (see ownWrite), this program's own change of the file (with the bytes `bytes` of a
// write): only when the file is as recorded before it, and what it leaves is then recorded as its
// own. Another SQLite user folding its log meanwhile makes it wait (SQLITE_BUSY).
template <typename Write>
int ownWriteJudged(WatchedFile* f, const OwnChange& change, const void* bytes, Write write) {
    std::lock_guard lock(registry().mutex);
    WatchedInode& n = *f->inode;
    if (n.judge.changed())
        return kRefused;
    if (!n.judge.recorded())
        return write();
    if (registry().onStep)
        registry().onStep(Step::BeforeWrite);
    const std::optional<Sight> before = sightOf(n, f->path);
    if (before) {
        const Verdict verdict = judged(n, f->path, *before);
        if (verdict == Verdict::Copy)
            return kRefused;
        if (verdict == Verdict::Wait)
            return SQLITE_BUSY;
    }
    const int rc = write();
    if (rc == SQLITE_OK && before)
        noteOwnChange(n, f->path, before->look, change, bytes);
    return rc;
}

// Runs `write`, this program's own change of the file, as ownWriteJudged does; a failed write
// of a fold marks the fold failed.
template <typename Write>
int ownWrite(WatchedFile* f, const OwnChange& change, const void* bytes, Write write) {
    const int rc = ownWriteJudged(f, change, bytes, write);
    // A fold stops at a failed write (SQLite ignores the result of its size hint).
    if (rc != SQLITE_OK && f->folds && change.kind != OwnChange::Kind::SizeHint)
        f->foldFailed = true;
    return rc;
}

} // namespace file_watch
