#include "platform/db/watchlook.h"

#include "platform/db/filedigest.h"
#include "platform/db/foldrecord.h"
#include "platform/db/logaside.h"
#include "platform/db/walindex.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <thread>
#include <utility>

namespace file_watch {

namespace {

// A look at the file takes a system call, which costs about a third of a short query: a read
// looks again only once this long after the last look. A write, a checkpoint and the close that
// folds the log always look first, so no copy is ever written to; a read within the interval
// after a copy was put in place may still mix it with the old log.
constexpr long kReadLookNs = 200'000'000;

bool lookedRecently(WatchedInode& n) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    const bool recent = n.lookedAt && (now.tv_sec - n.lookedAt->tv_sec) * 1'000'000'000L +
                                              (now.tv_nsec - n.lookedAt->tv_nsec) <
                                          kReadLookNs;
    if (!recent)
        n.lookedAt = now;
    return recent;
}

// The record is taken once a handle maps the log's index, with the content as one consistent
// sight: nothing folding the log into the file meanwhile.
void tryRecord(WatchedInode& n, const char* path) {
    if (n.judge.recorded() || !mappedIndex(n))
        return;
    const std::optional<Sight> sight = sightOf(n, path);
    InodeFile file(n, path);
    if (!sight || file.checkpointRunsElsewhere())
        return;
    std::optional<Digest> content = file.digest(sight->look);
    const std::optional<Checkpoints> after = checkpointsOf(n);
    if (!content || !after || !sight->checkpoints || !after->sameFolds(*sight->checkpoints))
        return;
    n.judge.record(*sight, std::move(content));
    // Taken in only when its digest is the record's: a look is no proof of content.
    if (const std::optional<Published> fold = file.published(); fold && fold->look == sight->look)
        n.judge.sawPublished(*fold, file.publishedDigest(*fold));
}

// Looks at the file `n` at `path`: the record taken when there is none yet (Same, or Wait when
// it cannot be), else the file judged (Wait when the path names another file or none: the
// connection's check of its path refuses what must be refused then).
Verdict lookedAt(WatchedInode& n, const char* path) {
    if (n.judge.changed() || (logTaken(n, path) && n.judge.changed()))
        return Verdict::Copy;
    if (!n.judge.recorded()) {
        tryRecord(n, path);
        return n.judge.recorded() ? Verdict::Same : Verdict::Wait;
    }
    const std::optional<Sight> sight = sightOf(n, path);
    return sight ? judged(n, path, *sight) : Verdict::Wait;
}

} // namespace

Verdict judged(WatchedInode& n, const char* path, const Sight& sight) {
    if (!n.unsteady) {
        InodeFile file(n, path);
        const Verdict verdict = n.judge.judge(sight, file);
        if (verdict != Verdict::Unsteady)
            return verdict;
    }
    return judgedStill(n, path);
}

bool judgedCopy(WatchedInode& n, const char* path) {
    const std::optional<Sight> sight = sightOf(n, path);
    return sight && judged(n, path, *sight) == Verdict::Copy;
}

bool refuses(WatchedFile* f, Begins begins) {
    std::lock_guard lock(registry().mutex);
    WatchedInode& n = *f->inode;
    if (begins == Begins::Read && n.judge.recorded() && !n.judge.changed() && !n.unsteady &&
        lookedRecently(n))
        return false;
    return lookedAt(n, f->path) == Verdict::Copy;
}

bool isChanged(WatchedFile* f) {
    return f->inode->judge.changed();
}

bool tookLock(WatchedFile* f, bool fold, bool write) {
    std::lock_guard lock(registry().mutex);
    WatchedInode& n = *f->inode;
    if (write) {
        f->atWriteLock = checkpointsOf(n);
        f->writes = true;
    }
    if (fold)
        f->folds = true;
    if (logTaken(n, f->path))
        return false;
    // Holding the write lock, the copy that a look could not prove is judged with the log held
    // still, before this handle's frames go into that log.
    if (!fold)
        return !n.unsteady || judgedStill(n, f->path) != Verdict::Copy;
    const Verdict verdict = lookedAt(n, f->path);
    f->foldsOverTheRecord = verdict == Verdict::Same || verdict == Verdict::Adopted;
    return verdict != Verdict::Copy;
}

void noteOwnChange(WatchedInode& n, const char* path, const Look& before, const OwnChange& change,
                   const void* bytes) {
    if (registry().onStep)
        registry().onStep(Step::AfterWrite);
    const std::optional<Sight> after = sightOf(n, path);
    if (!after)
        return;
    std::optional<std::uint64_t> firstChunk;
    if (!change.coversFirstChunk() && n.judge.digest()) {
        if (!n.firstChunk)
            n.firstChunk = FirstChunk::open(registry().base, n.path.c_str(), n.id);
        if (n.firstChunk)
            firstChunk = n.firstChunk->hash(after->look.size);
    }
    if (!n.judge.explains(change, after->look.size, firstChunk)) {
        // Not this program's own alone: the next look, a read's too, judges the file.
        n.lookedAt.reset();
        return;
    }
    std::size_t from = 0;
    const std::optional<Digest> chunks =
        file_digest::rewrittenChunks(readerOf(n), before.size, after->look.size, change.first,
                                     change.end, static_cast<const unsigned char*>(bytes), &from);
    n.judge.wrote(after->look, from, chunks);
}

void publishFold(WatchedFile* f, bool complete) {
    std::lock_guard lock(registry().mutex);
    WatchedInode& n = *f->inode;
    const unsigned char* index = mappedIndex(n);
    // A fold whose copy loop stopped on an error (SQLite ends it with the same file control):
    // what it claims to have folded is not in the file.
    if (!index || f->foldFailed || n.judge.changed() || !n.judge.look())
        return;
    // Changed since this program's last write of it: not this fold's doing alone. (A fold whose
    // first look had to wait still wrote each page only over the file as recorded, judged first.)
    const std::optional<Sight> sight = sightOf(n, f->path);
    if (!sight || !sight->checkpoints || !(sight->look == *n.judge.look()))
        return;
    const std::optional<FileJudge::Publication> publication = n.judge.publication();
    if (!publication)
        return;
    // The index's header as its last writer left it: only a publication with the log's commits
    // ties to a log started after it. A commit writes the header in a moment.
    Checkpoints now = *sight->checkpoints;
    for (int tries = 0; !now.commits && tries < 1000; ++tries) {
        std::this_thread::yield();
        now = wal_index::checkpointsIn(index);
    }
    Published fold;
    fold.id = fold_record::freshId();
    fold.file = n.id;
    fold.look = publication->look;
    fold.holds = {now.salt1, now.salt2, wal_index::foldTarget(index), now.commits};
    fold.complete = complete;
    fold.proven = publication->proven;
    fold.sum = publication->sum;
    if (fold_record::publish(fold_record::pathFor(n.path), fold, publication->digest,
                             publication->changed, publication->since))
        n.judge.published(fold.id);
}

void noteOwnDoing(WatchedFile* f, bool fold, bool write) {
    std::lock_guard lock(registry().mutex);
    WatchedInode& n = *f->inode;
    const std::optional<Checkpoints> now = checkpointsOf(n);
    if (fold && f->folds && f->foldsOverTheRecord && now)
        n.judge.folded(*now);
    if (fold)
        f->folds = f->foldsOverTheRecord = f->foldWrote = f->foldFailed = false;
    if (write && now && f->atWriteLock &&
        !now->sameLog(f->atWriteLock->salt1, f->atWriteLock->salt2))
        if (const std::optional<Sight> sight = sightOf(n, f->path))
            n.judge.restartedLog(*sight);
    if (write) {
        f->atWriteLock.reset();
        f->writes = false;
    }
}

} // namespace file_watch
