#include "platform/db/filewatch.h"

#include "platform/db/safemap.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace file_watch {

namespace {

// What a refused call returns: SQLite's own code for a database file replaced under it, which the
// program's messages read as such.
constexpr int kRefused = SQLITE_READONLY_DBMOVED;

// The locks of the log's index, as sqlite3_io_methods::xShmLock numbers them.
constexpr int kWriteLock = 0;
constexpr int kCheckpointLock = 1;

bool sameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The file as this program last wrote it or found it unchanged.
struct Look {
    timespec changed{}, modified{};
    off_t size = 0;
    mode_t mode = 0;
    nlink_t links = 0;

    explicit Look(const struct stat& st)
        : changed(st.st_ctim)
        , modified(st.st_mtim)
        , size(st.st_size)
        , mode(st.st_mode)
        , links(st.st_nlink) {}
    bool operator==(const Look& o) const {
        return sameTime(changed, o.changed) && sameTime(modified, o.modified) && size == o.size &&
               mode == o.mode && links == o.links;
    }
    // Only its permissions or links changed (chmod, a hard link): not its content.
    bool sameContentAs(const Look& o) const {
        return size == o.size && sameTime(modified, o.modified) &&
               (mode != o.mode || links != o.links);
    }
};

// What the log's index records of checkpoints, in SQLite's documented wal-index layout (in the
// machine's byte order): the frames copied into the file, those a checkpoint set out to copy
// (written before its first page), and the log's salts, which change when the log starts again
// after a complete checkpoint. A checkpoint of any SQLite user of the file moves one of them.
struct Checkpoints {
    std::uint32_t salt1 = 0, salt2 = 0, backfilled = 0, attempted = 0;
    bool operator==(const Checkpoints&) const = default;
};
constexpr std::size_t kIndexHeaderBytes = 96; // the index header's two copies
constexpr std::size_t kSalt1At = 32, kSalt2At = 36, kBackfilledAt = 96, kAttemptedAt = 128;

struct WatchedFile;

// A database file that handles of this program have open, by its device and inode.
struct WatchedInode {
    dev_t device = 0;
    ino_t inode = 0;
    std::optional<Look> look;
    std::optional<Checkpoints> checkpoints; // as last seen; none before the index was mapped
    bool changed = false;                   // by another program: every read and write refused
    std::optional<timespec> lookedAt;       // when the path was last looked at, for a read
    std::string log;                        // the log's path
    std::vector<WatchedFile*> files;        // the handles' files open on it
};

// SQLite's file object for a database file: ours first, the unix VFS's own after it.
struct WatchedFile {
    sqlite3_file base;
    const char* path = nullptr; // valid until the file closes
    WatchedInode* inode = nullptr;
    unsigned char* index = nullptr; // region 0 of the log's index while this handle maps it
    bool checkpointing = false;     // this handle holds the checkpoint lock
    int map = -1;                   // its place in safe_map while it may map the file

    sqlite3_file* real();
};

constexpr std::size_t kRealAt =
    (sizeof(WatchedFile) + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);

sqlite3_file* WatchedFile::real() {
    return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(this) + kRealAt);
}

WatchedFile* watched(sqlite3_file* file) {
    return reinterpret_cast<WatchedFile*>(file);
}

struct Registry {
    std::mutex mutex;
    std::map<std::pair<dev_t, ino_t>, WatchedInode> inodes;
    sqlite3_vfs* base = nullptr; // the unix VFS
};

Registry& registry() {
    // Never destroyed: handles kept by static objects close after it would be.
    static Registry* const r = new Registry;
    return *r;
}

// The rest run with the registry's mutex held.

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
    Checkpoints c;
    std::memcpy(&c.salt1, index + kSalt1At, 4);
    std::memcpy(&c.salt2, index + kSalt2At, 4);
    std::memcpy(&c.backfilled, index + kBackfilledAt, 4);
    std::memcpy(&c.attempted, index + kAttemptedAt, 4);
    return c;
}

// Whether another SQLite user of the file is checkpointing now (it holds the checkpoint lock).
bool checkpointRunsElsewhere(const WatchedInode& n) {
    WatchedFile* mapped = nullptr;
    for (WatchedFile* f : n.files) {
        // This program's own checkpoint runs: no one else's can.
        if (f->checkpointing)
            return false;
        if (f->index && !mapped)
            mapped = f;
    }
    if (!mapped)
        return false;
    sqlite3_file* real = mapped->real();
    const int rc =
        real->pMethods->xShmLock(real, kCheckpointLock, 1, SQLITE_SHM_LOCK | SQLITE_SHM_EXCLUSIVE);
    if (rc == SQLITE_OK)
        real->pMethods->xShmLock(real, kCheckpointLock, 1,
                                 SQLITE_SHM_UNLOCK | SQLITE_SHM_EXCLUSIVE);
    return rc == SQLITE_BUSY;
}

void markChanged(WatchedInode& n) {
    n.changed = true;
    // The log holds pages of the file's old content: emptied, it can be replayed into the new
    // content by no one. (Should that fail, the handles still never fold it into the file.)
    if (!n.log.empty()) {
        [[maybe_unused]] const int emptied = ::truncate(n.log.c_str(), 0);
    }
    // The index still counts the old frames: with its header cleared, whoever reads next
    // rebuilds it from the emptied log.
    if (unsigned char* index = mappedIndex(n))
        std::memset(index, 0, kIndexHeaderBytes);
}

// Whether `st`, the file `n` as its path shows it now, was changed by another program.
bool judge(WatchedInode& n, const struct stat& st) {
    if (n.changed)
        return true;
    const Look now(st);
    const std::optional<Checkpoints> checkpoints = checkpointsOf(n);
    if (!n.look || now == *n.look || now.sameContentAs(*n.look)) {
        n.look = now;
        if (checkpoints)
            n.checkpoints = checkpoints;
        return false;
    }
    // Another SQLite user of the file (another copy of the program) folded the log.
    if (checkpoints && n.checkpoints && !(*checkpoints == *n.checkpoints)) {
        n.look = now;
        n.checkpoints = checkpoints;
        return false;
    }
    // It is folding the log right now: judged again once it has done.
    if (checkpointRunsElsewhere(n))
        return false;
    markChanged(n);
    return true;
}

// What a lock of the file or its log's index begins.
enum class Begins { Read, Write };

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

// Whether the file's handle `f` must be refused: the file was changed by another program.
bool refuses(WatchedFile* f, Begins begins) {
    std::lock_guard lock(registry().mutex);
    WatchedInode& n = *f->inode;
    if (n.changed)
        return true;
    if (begins == Begins::Read && lookedRecently(n))
        return false;
    struct stat st {};
    // Moved away or removed, its content is as it was: the connection's check of its path
    // refuses what must be refused.
    if (::stat(f->path, &st) != 0 || st.st_dev != n.device || st.st_ino != n.inode)
        return false;
    return judge(n, st);
}

bool isChanged(WatchedFile* f) {
    std::lock_guard lock(registry().mutex);
    return f->inode->changed;
}

// After this program's own write of the file.
void noteWrite(WatchedFile* f) {
    std::lock_guard lock(registry().mutex);
    WatchedInode& n = *f->inode;
    struct stat st {};
    if (!n.changed && ::stat(f->path, &st) == 0 && st.st_dev == n.device && st.st_ino == n.inode)
        n.look = Look(st);
}

// Whether the handle may map its file up to `limit` bytes: only with a place in safe_map, whose
// handler keeps a fault in the map of a shrunk file from ending the program. Runs before SQLite
// sees the limit.
bool allowMap(WatchedFile* f, sqlite3_int64 limit) {
    if (limit <= 0)
        return true;
    if (f->map < 0)
        f->map = safe_map::take(f->inode->device, f->inode->inode, limit);
    else
        safe_map::setLimit(f->map, limit);
    return f->map >= 0;
}

// Tells safe_map where the handle maps its file now, before SQLite reads the map: a fetch of the
// first byte gives the map's start.
void learnMap(WatchedFile* f) {
    sqlite3_file* real = f->real();
    void* start = nullptr;
    if (real->pMethods->xFetch(real, 0, 1, &start) != SQLITE_OK || !start)
        return;
    safe_map::mapped(f->map, start, 1);
    real->pMethods->xUnfetch(real, 0, start);
}

// Whether a read of the map of the handle's file faulted (the file shrank under it): the file is
// then changed, as by another program's copy written over it.
bool faulted(WatchedFile* f) {
    if (safe_map::faultCount() == 0)
        return false;
    WatchedInode& n = *f->inode;
    if (safe_map::faultsOf(n.device, n.inode) == 0)
        return false;
    std::lock_guard lock(registry().mutex);
    if (!n.changed)
        markChanged(n);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The file's methods: the unix VFS's own, watched.

int watchedClose(sqlite3_file* file) {
    WatchedFile* f = watched(file);
    sqlite3_file* real = f->real();
    safe_map::give(std::exchange(f->map, -1)); // the close unmaps the file
    const int rc = real->pMethods->xClose(real);
    std::lock_guard lock(registry().mutex);
    WatchedInode& n = *f->inode;
    std::erase(n.files, f);
    if (n.files.empty())
        registry().inodes.erase({n.device, n.inode});
    return rc;
}

int watchedRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    if (isChanged(watched(file)))
        return kRefused;
    sqlite3_file* real = watched(file)->real();
    return real->pMethods->xRead(real, buffer, amount, offset);
}

int watchedWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    WatchedFile* f = watched(file);
    if (isChanged(f))
        return kRefused;
    sqlite3_file* real = f->real();
    const int rc = real->pMethods->xWrite(real, buffer, amount, offset);
    if (rc == SQLITE_OK)
        noteWrite(f);
    return rc;
}

int watchedTruncate(sqlite3_file* file, sqlite3_int64 size) {
    WatchedFile* f = watched(file);
    if (isChanged(f))
        return kRefused;
    sqlite3_file* real = f->real();
    const int rc = real->pMethods->xTruncate(real, size);
    if (rc == SQLITE_OK)
        noteWrite(f);
    return rc;
}

int watchedSync(sqlite3_file* file, int flags) {
    sqlite3_file* real = watched(file)->real();
    return real->pMethods->xSync(real, flags);
}

int watchedFileSize(sqlite3_file* file, sqlite3_int64* size) {
    sqlite3_file* real = watched(file)->real();
    return real->pMethods->xFileSize(real, size);
}

int watchedLock(sqlite3_file* file, int level) {
    WatchedFile* f = watched(file);
    // Also the exclusive lock that the last handle's close takes before it folds the log.
    if (refuses(f, level > SQLITE_LOCK_SHARED ? Begins::Write : Begins::Read))
        return kRefused;
    sqlite3_file* real = f->real();
    return real->pMethods->xLock(real, level);
}

int watchedUnlock(sqlite3_file* file, int level) {
    sqlite3_file* real = watched(file)->real();
    return real->pMethods->xUnlock(real, level);
}

int watchedCheckReservedLock(sqlite3_file* file, int* out) {
    sqlite3_file* real = watched(file)->real();
    return real->pMethods->xCheckReservedLock(real, out);
}

int watchedFileControl(sqlite3_file* file, int op, void* arg) {
    WatchedFile* f = watched(file);
    // A size hint may grow the file (with a memory map): a write of the file.
    const bool grows = op == SQLITE_FCNTL_SIZE_HINT;
    if (grows && isChanged(f))
        return kRefused;
    if (op == SQLITE_FCNTL_MMAP_SIZE && !allowMap(f, *static_cast<sqlite3_int64*>(arg)))
        *static_cast<sqlite3_int64*>(arg) = 0;
    // Both may map the file anew, elsewhere.
    const bool remaps = grows || op == SQLITE_FCNTL_MMAP_SIZE;
    if (remaps && f->map >= 0)
        safe_map::unmapped(f->map);
    sqlite3_file* real = f->real();
    const int rc = real->pMethods->xFileControl(real, op, arg);
    if (remaps && f->map >= 0)
        learnMap(f);
    if (grows && rc == SQLITE_OK)
        noteWrite(f);
    return rc;
}

int watchedSectorSize(sqlite3_file* file) {
    sqlite3_file* real = watched(file)->real();
    return real->pMethods->xSectorSize(real);
}

int watchedDeviceCharacteristics(sqlite3_file* file) {
    sqlite3_file* real = watched(file)->real();
    return real->pMethods->xDeviceCharacteristics(real);
}

int watchedShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
    WatchedFile* f = watched(file);
    sqlite3_file* real = f->real();
    const int rc = real->pMethods->xShmMap(real, region, size, extend, out);
    if (rc == SQLITE_OK && region == 0 && *out) {
        std::lock_guard lock(registry().mutex);
        f->index = const_cast<unsigned char*>(static_cast<volatile unsigned char*>(*out));
    }
    return rc;
}

int watchedShmLock(sqlite3_file* file, int offset, int n, int flags) {
    WatchedFile* f = watched(file);
    sqlite3_file* real = f->real();
    const auto covers = [&](int lock) {
        return (flags & SQLITE_SHM_EXCLUSIVE) && offset <= lock && lock < offset + n;
    };
    const bool checkpointer = covers(kCheckpointLock);
    const bool writerOrCheckpointer = checkpointer || covers(kWriteLock);
    if (flags & SQLITE_SHM_UNLOCK) {
        const int rc = real->pMethods->xShmLock(real, offset, n, flags);
        if (writerOrCheckpointer) {
            // What this program's write or checkpoint left in the index is its own.
            std::lock_guard lock(registry().mutex);
            if (checkpointer)
                f->checkpointing = false;
            if (const auto checkpoints = checkpointsOf(*f->inode);
                checkpoints && !f->inode->changed)
                f->inode->checkpoints = checkpoints;
        }
        return rc;
    }
    // Every read and write begins with a lock of the index: the file is looked at first.
    if (refuses(f, writerOrCheckpointer ? Begins::Write : Begins::Read))
        return kRefused;
    const int rc = real->pMethods->xShmLock(real, offset, n, flags);
    if (rc == SQLITE_OK && checkpointer) {
        std::lock_guard lock(registry().mutex);
        f->checkpointing = true;
    }
    return rc;
}

void watchedShmBarrier(sqlite3_file* file) {
    sqlite3_file* real = watched(file)->real();
    real->pMethods->xShmBarrier(real);
}

int watchedShmUnmap(sqlite3_file* file, int deleteFlag) {
    WatchedFile* f = watched(file);
    {
        std::lock_guard lock(registry().mutex);
        f->index = nullptr;
    }
    sqlite3_file* real = f->real();
    return real->pMethods->xShmUnmap(real, deleteFlag);
}

int watchedFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
    WatchedFile* f = watched(file);
    *out = nullptr;
    if (isChanged(f) || faulted(f))
        return kRefused;
    // A handle whose map no fault handler covers reads the file through read calls.
    if (f->map < 0)
        return SQLITE_OK;
    sqlite3_file* real = f->real();
    const int rc = real->pMethods->xFetch(real, offset, amount, out);
    if (rc != SQLITE_OK)
        return rc;
    const auto* page = static_cast<const unsigned char*>(*out);
    if (!page) {
        // The file was mapped now, shorter than this page: SQLite's reads copy from the map.
        if (!safe_map::baseOf(f->map))
            learnMap(f);
    } else if (page - offset != safe_map::baseOf(f->map) ||
               offset + amount > safe_map::lengthOf(f->map)) {
        safe_map::mapped(f->map, page - offset, offset + amount);
    }
    return SQLITE_OK;
}

int watchedUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
    WatchedFile* f = watched(file);
    // No page: the file is unmapped, to be mapped again (possibly elsewhere) at the next fetch.
    if (!page && f->map >= 0)
        safe_map::unmapped(f->map);
    sqlite3_file* real = f->real();
    return real->pMethods->xUnfetch(real, offset, page);
}

const sqlite3_io_methods kMethods = {
    3,
    watchedClose,
    watchedRead,
    watchedWrite,
    watchedTruncate,
    watchedSync,
    watchedFileSize,
    watchedLock,
    watchedUnlock,
    watchedCheckReservedLock,
    watchedFileControl,
    watchedSectorSize,
    watchedDeviceCharacteristics,
    watchedShmMap,
    watchedShmLock,
    watchedShmBarrier,
    watchedShmUnmap,
    watchedFetch,
    watchedUnfetch,
};

int watchedOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    sqlite3_vfs* base = registry().base;
    // The log, its index and temporary files are the unix VFS's own.
    if (!(flags & SQLITE_OPEN_MAIN_DB) || !name)
        return base->xOpen(base, name, file, flags, outFlags);
    auto* f = new (file) WatchedFile{};
    sqlite3_file* real = f->real();
    real->pMethods = nullptr;
    const int rc = base->xOpen(base, name, real, flags, outFlags);
    if (rc != SQLITE_OK)
        return rc; // the unix VFS leaves a file it could not open without methods
    struct stat st {};
    if (::stat(name, &st) != 0) {
        real->pMethods->xClose(real);
        return SQLITE_CANTOPEN;
    }
    {
        std::lock_guard lock(registry().mutex);
        WatchedInode& n = registry().inodes[{st.st_dev, st.st_ino}];
        if (n.files.empty()) {
            n.device = st.st_dev;
            n.inode = st.st_ino;
            n.look = Look(st);
            n.log = sqlite3_filename_wal(name);
        }
        n.files.push_back(f);
        f->inode = &n;
        f->path = name;
    }
    f->base.pMethods = &kMethods;
    return SQLITE_OK;
}

} // namespace

const char* vfsName() {
    static const char* const name = [] {
        sqlite3_vfs* base = sqlite3_vfs_find("unix");
        if (!base)
            base = sqlite3_vfs_find(nullptr);
        registry().base = base;
        // The unix VFS's methods but its opener: they read nothing of the VFS but its settings.
        static sqlite3_vfs vfs = *base;
        vfs.szOsFile = int(kRealAt) + base->szOsFile;
        vfs.zName = "varnel-watched";
        vfs.pNext = nullptr;
        vfs.xOpen = watchedOpen;
        sqlite3_vfs_register(&vfs, 0);
        return vfs.zName;
    }();
    return name;
}

bool changedByOthers(const struct stat& st) {
    std::lock_guard lock(registry().mutex);
    const auto it = registry().inodes.find({st.st_dev, st.st_ino});
    return it != registry().inodes.end() && judge(it->second, st);
}

bool foundChanged(dev_t device, ino_t inode) {
    std::lock_guard lock(registry().mutex);
    const auto it = registry().inodes.find({device, inode});
    return it != registry().inodes.end() && it->second.changed;
}

} // namespace file_watch
