#include "platform/db/watchregistry.h"

#include "platform/db/descriptor.h"
#include "platform/db/foldrecord.h"
#include "platform/db/logframes.h"
#include "platform/db/walindex.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <utility>

namespace file_watch {

namespace {

// Whether a handle of this program holds the checkpoint lock: no one else can fold meanwhile.
bool ownFold(const WatchedInode& n) {
    for (const WatchedFile* f : n.files)
        if (f->folds)
            return true;
    return false;
}

// The descriptor of the index of `n` that SQLite holds open in this process; -1 when none. A
// descriptor of our own would drop the process's locks of the index when closed.
int indexDescriptor(WatchedInode& n) {
    if (!n.indexId)
        return -1;
    struct stat st {};
    if (n.indexFd >= 0 && ::fstat(n.indexFd, &st) == 0 && FileId::of(st) == *n.indexId)
        return n.indexFd;
    n.indexFd = -1;
    eachOpenDescriptor([&](int fd, const struct stat& found) {
        if (FileId::of(found) == *n.indexId)
            n.indexFd = fd;
        return n.indexFd >= 0;
    });
    return n.indexFd;
}

} // namespace

Registry& registry() {
    // Never destroyed: handles kept by static objects close after it would be.
    static Registry* const r = new Registry;
    return *r;
}

sqlite3_file* readerOf(WatchedInode& n) {
    return n.reader ? n.reader->file() : nullptr;
}

WatchedInode* inodeOf(const FileId& id) {
    const auto it = registry().inodes.find(id);
    return it == registry().inodes.end() ? nullptr : &it->second;
}

unsigned char* mappedIndex(const WatchedInode& n) {
    for (const WatchedFile* f : n.files)
        if (f->index)
            return f->index;
    return nullptr;
}

std::optional<Checkpoints> checkpointsOf(const WatchedInode& n) {
    const unsigned char* index = mappedIndex(n);
    if (!index)
        return std::nullopt;
    return wal_index::checkpointsIn(index);
}

std::optional<Sight> sightOf(const WatchedInode& n, const char* path) {
    Sight sight;
    sight.checkpoints = checkpointsOf(n);
    struct stat st {};
    if (::stat(path, &st) != 0 || !(FileId::of(st) == n.id))
        return std::nullopt;
    sight.look = Look::of(st);
    return sight;
}

bool InodeFile::checkpointRunsElsewhere() {
    if (ownFold(m_n))
        return false;
    const int index = indexDescriptor(m_n);
    return index >= 0 && wal_index::heldElsewhere(index, wal_index::kCheckpointLock);
}

std::optional<Digest> InodeFile::digest(const Look& look) {
    std::optional<Digest> content =
        file_digest::readChunks(readerOf(m_n), look.size, 0, chunksIn(look.size));
    // Read whole only when nothing wrote the file meanwhile.
    const std::optional<Sight> after = sightOf(m_n, m_path);
    if (!after || !(after->look == look))
        return std::nullopt;
    return content;
}

std::optional<LogFrames> InodeFile::committedFrames(const Sight& now) {
    const Descriptor log(::open(m_n.log.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    const auto beforeFrames = [] {
        if (registry().onStep)
            registry().onStep(Step::BeforeLogFrames);
    };
    std::optional<LogFrames> frames = log ? readLogFrames(log, beforeFrames) : std::nullopt;
    // The log starts afresh only after a complete fold, which moves the index's record
    // before the log's header, and the header before the frames: frames read since may be
    // another log's. (While this program folds, no one else can.)
    const std::optional<Checkpoints> after = checkpointsOf(m_n);
    if (now.checkpoints && !(after && after->sameFolds(*now.checkpoints)))
        return std::nullopt;
    if (frames && frames->pageSize != 0 && !sameLogHeader(log, *frames))
        return std::nullopt;
    return frames ? std::move(frames) : LogFrames{};
}

std::optional<Published> InodeFile::published() {
    std::optional<Published> fold = fold_record::readHeader(fold_record::pathFor(m_n.path));
    // A record of another file at the path once, whose place this one took.
    if (fold && !(fold->file == m_n.id))
        return std::nullopt;
    return fold;
}

std::optional<Digest> InodeFile::publishedDigest(const Published& fold) {
    return fold_record::readDigest(fold_record::pathFor(m_n.path), fold);
}

} // namespace file_watch
