#include "platform/db/filewatch.h"

#include "platform/db/busy.h"
#include "platform/db/filedigest.h"
#include "platform/db/fileid.h"
#include "platform/db/filejudge.h"
#include "platform/db/filemode.h"
#include "platform/db/foldrecord.h"
#include "platform/db/logaside.h"
#include "platform/db/safemap.h"
#include "platform/db/walindex.h"
#include "platform/db/watchlook.h"
#include "platform/db/watchmap.h"
#include "platform/db/watchregistry.h"

#include <cerrno>
#include <chrono>
#include <functional>
#include <mutex>
#include <new>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace file_watch {

namespace {

// What a read returns that lost bytes of the file under it: a page of the map was gone (a fault),
// or a read call came up short of what this program knew of the file. An error of reading, not a
// verdict on the file: the next look judges it by its content.
constexpr int kLostBytes = SQLITE_IOERR_MMAP;

// ---------------------------------------------------------------------------------------------
// The file's methods: the unix VFS's own, watched.

int watchedClose(sqlite3_file* file) {
    WatchedFile* f = watched(file);
    sqlite3_file* real = f->real();
    safe_map::give(std::exchange(f->map, -1)); // the close unmaps the file
    const int rc = real->pMethods->xClose(real);
    std::optional<FileId> last;
    std::function<void(const FileId&)> onLastClose;
    {
        std::lock_guard lock(registry().mutex);
        WatchedInode& n = *f->inode;
        std::erase(n.files, f);
        if (n.files.empty()) {
            last = n.id;
            onLastClose = registry().onLastClose;
            registry().inodes.erase(n.id);
        }
    }
    // Told without the registry's mutex: whoever is told may call the watch.
    if (last && onLastClose)
        onLastClose(*last);
    return rc;
}

int watchedRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    WatchedFile* f = watched(file);
    if (isChanged(f))
        return kRefused;
    sqlite3_file* real = f->real();
    const int rc = real->pMethods->xRead(real, buffer, amount, offset);
    if (rc != SQLITE_IOERR_SHORT_READ)
        return rc;
    // SQLite reads the missing bytes as zeros. Bytes this program knew the file to hold are lost:
    // the file shrank under the read.
    bool lost = false;
    {
        std::lock_guard lock(registry().mutex);
        const std::optional<Look>& known = f->inode->judge.look();
        lost = known && offset + amount <= known->size;
    }
    if (!lost)
        return rc;
    ++f->shortReads;
    lostBytes(f);
    return kLostBytes;
}

int watchedWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    WatchedFile* f = watched(file);
    sqlite3_file* real = f->real();
    return ownWrite(f, {OwnChange::Kind::Write, off_t(offset), off_t(offset + amount)}, buffer,
                    [&] { return real->pMethods->xWrite(real, buffer, amount, offset); });
}

int watchedTruncate(sqlite3_file* file, sqlite3_int64 size) {
    WatchedFile* f = watched(file);
    sqlite3_file* real = f->real();
    return ownWrite(f, {OwnChange::Kind::Truncate, off_t(size), off_t(size)}, nullptr,
                    [&] { return real->pMethods->xTruncate(real, size); });
}

int watchedSync(sqlite3_file* file, int flags) {
    WatchedFile* f = watched(file);
    sqlite3_file* real = f->real();
    // A fold syncs the file only once it folded the whole log (and cut the file to size).
    if (f->folds && f->foldWrote)
        publishFold(f, true);
    const int rc = real->pMethods->xSync(real, flags);
    std::lock_guard lock(registry().mutex);
    if (registry().onStep)
        registry().onStep(Step::AfterSync);
    return rc;
}

// What a file shorter than this program knew it tells a handle that asks its size: nothing
// (SQLITE_OK), a copy (refused), or lost bytes; none while another SQLite user's fold, which may
// have cut it, runs on, or another user holds a lock that the look needs, and `mayWait`.
std::optional<int> shorterFile(WatchedFile* f, sqlite3_int64 size, bool mayWait) {
    std::lock_guard lock(registry().mutex);
    WatchedInode& n = *f->inode;
    if (n.judge.changed())
        return kRefused;
    const std::optional<Look>& known = n.judge.look();
    if (!known || size >= known->size)
        return SQLITE_OK;
    // None when the path names another file or none: the connection refuses what it must.
    const std::optional<Sight> sight = sightOf(n, f->path);
    if (!sight)
        return SQLITE_OK;
    switch (judged(n, f->path, *sight)) {
    case Verdict::Same:
    case Verdict::Adopted:
        return SQLITE_OK;
    case Verdict::Copy:
        return kRefused;
    case Verdict::Wait:
    case Verdict::Unsteady:
        break;
    }
    // Another user's fold, or a look that needs the log held still, ends in a moment.
    if (mayWait && (n.unsteady || InodeFile(n, f->path).checkpointRunsElsewhere()))
        return std::nullopt;
    ++f->shortReads;
    n.lookedAt.reset();
    return kLostBytes;
}

int watchedFileSize(sqlite3_file* file, sqlite3_int64* size) {
    WatchedFile* f = watched(file);
    sqlite3_file* real = f->real();
    // SQLite reads the pages past the size it is given as zeros, without a read call: a file
    // shorter than this program knew it is judged at once. Another user's fold that cut it and
    // runs on (a compaction's fold starting the log afresh) is waited for, as its lock would be.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyMs);
    for (;;) {
        const int rc = real->pMethods->xFileSize(real, size);
        if (rc != SQLITE_OK)
            return rc;
        const bool mayWait = std::chrono::steady_clock::now() < giveUp;
        if (const std::optional<int> told = shorterFile(f, *size, mayWait))
            return *told == SQLITE_OK ? rc : *told;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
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
    sqlite3_file* real = f->real();
    if (op == SQLITE_FCNTL_MMAP_SIZE && !allowMap(f, *static_cast<sqlite3_int64*>(arg)))
        *static_cast<sqlite3_int64*>(arg) = 0;
    // Both may map the file anew, elsewhere.
    const bool remaps = op == SQLITE_FCNTL_SIZE_HINT || op == SQLITE_FCNTL_MMAP_SIZE;
    if (remaps && f->map >= 0)
        reportUnmapped(f);
    const auto control = [&] { return real->pMethods->xFileControl(real, op, arg); };
    // A size hint may grow the file (with a memory map): a write of the file.
    const off_t hint = op == SQLITE_FCNTL_SIZE_HINT ? off_t(*static_cast<sqlite3_int64*>(arg)) : 0;
    const int rc = op == SQLITE_FCNTL_SIZE_HINT
                       ? ownWrite(f, {OwnChange::Kind::SizeHint, hint, hint}, nullptr, control)
                       : control();
    // The fold wrote its pages; SQLite counts it as done after the truncate and sync that follow
    // when it folded the whole log.
    if (op == SQLITE_FCNTL_CKPT_DONE && f->folds) {
        f->foldWrote = true;
        publishFold(f, false);
    }
    if (remaps && f->map >= 0)
        learnMap(f);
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
        if (!f->inode->indexId)
            f->inode->indexId = FileId::at(f->inode->index);
    }
    return rc;
}

int watchedShmLock(sqlite3_file* file, int offset, int n, int flags) {
    WatchedFile* f = watched(file);
    sqlite3_file* real = f->real();
    const auto covers = [&](int lock) {
        return (flags & SQLITE_SHM_EXCLUSIVE) && offset <= lock && lock < offset + n;
    };
    const bool checkpointer = covers(wal_index::kCheckpointLock);
    const bool writerOrCheckpointer = checkpointer || covers(wal_index::kWriteLock);
    if (flags & SQLITE_SHM_UNLOCK) {
        // Noted while the lock is held: what the index says then is this handle's own doing.
        if (writerOrCheckpointer)
            noteOwnDoing(f, checkpointer, covers(wal_index::kWriteLock));
        return real->pMethods->xShmLock(real, offset, n, flags);
    }
    // A reader begins: what its reads lose from now on refuses what it does.
    const bool readLock = offset >= wal_index::kFirstReadLock;
    if (readLock && (flags & SQLITE_SHM_SHARED))
        f->lossesAtRead = lossesOf(f);
    // Every read and write begins with a lock of the index: the file is looked at first. A fold
    // looks once it holds the lock, when no one else can fold: another user's fold that ended
    // (and restarted the log) after an earlier look would be explained by no frame of the log.
    if (!checkpointer && refuses(f, writerOrCheckpointer ? Begins::Write : Begins::Read))
        return kRefused;
    // No page is read yet under a read lock.
    if (readLock)
        renewMapAfterFault(f);
    const int rc = real->pMethods->xShmLock(real, offset, n, flags);
    if (rc != SQLITE_OK || !writerOrCheckpointer)
        return rc;
    if (!tookLock(f, checkpointer, covers(wal_index::kWriteLock))) {
        noteOwnDoing(f, checkpointer, covers(wal_index::kWriteLock));
        real->pMethods->xShmLock(real, offset, n, (flags & ~SQLITE_SHM_LOCK) | SQLITE_SHM_UNLOCK);
        return kRefused;
    }
    return rc;
}

void watchedShmBarrier(sqlite3_file* file) {
    sqlite3_file* real = watched(file)->real();
    real->pMethods->xShmBarrier(real);
}

int watchedShmUnmap(sqlite3_file* file, int deleteFlag) {
    WatchedFile* f = watched(file);
    // SQLite removes the index only at the close of the last of its users anywhere, under the
    // file's exclusive lock: the write permission that copies of the program took comes back.
    const bool last = deleteFlag != 0;
    const FileId id = f->inode->id;
    const std::string path = f->inode->path;
    {
        std::lock_guard lock(registry().mutex);
        WatchedInode& n = *f->inode;
        // Asked to remove the index only by the last close, whose fold (under the file's exclusive
        // lock, so no one else's) completed: all it folded is in the recorded content.
        if (deleteFlag && f->index)
            n.judge.folded(wal_index::checkpointsIn(f->index));
        f->index = nullptr;
        // An index at the path that is not this program's belongs to whoever made it.
        if (deleteFlag && !(n.indexId && FileId::at(n.index) == n.indexId))
            deleteFlag = 0;
        // The log is folded and gone: the record of folds goes with it.
        if (deleteFlag)
            fold_record::remove(fold_record::pathFor(n.path));
    }
    sqlite3_file* real = f->real();
    const int rc = real->pMethods->xShmUnmap(real, deleteFlag);
    if (last)
        file_mode::giveBack(path, id);
    return rc;
}

int watchedFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
    WatchedFile* f = watched(file);
    *out = nullptr;
    if (isChanged(f))
        return kRefused;
    // A handle whose map no fault handler covers reads the file through read calls.
    if (f->map < 0)
        return SQLITE_OK;
    // A page of the map may hold zeros now: nothing more is read of it until it is made afresh.
    if (mapFaulted(f)) {
        lostBytes(f);
        return kLostBytes;
    }
    sqlite3_file* real = f->real();
    const int rc = real->pMethods->xFetch(real, offset, amount, out);
    if (rc != SQLITE_OK)
        return rc;
    const auto* page = static_cast<const unsigned char*>(*out);
    if (!page) {
        // The file was mapped now, shorter than this page: SQLite's reads copy from the map.
        if (!f->mapBase)
            learnMap(f);
        return SQLITE_OK;
    }
    ++f->pagesOut;
    if (page - offset != f->mapBase || offset + amount > f->mapLength)
        reportMapped(f, page - offset, offset + amount);
    return SQLITE_OK;
}

int watchedUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
    WatchedFile* f = watched(file);
    if (page)
        --f->pagesOut;
    // No page: the file is unmapped, to be mapped again (possibly elsewhere) at the next fetch.
    else if (f->map >= 0)
        reportUnmapped(f);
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

// Notes the log that a handle of a watched file opened: only that file is this program's.
void noteLog(const char* name) {
    const char* database = sqlite3_filename_database(name);
    struct stat st {};
    if (!database || ::stat(database, &st) != 0)
        return;
    std::lock_guard lock(registry().mutex);
    if (WatchedInode* n = inodeOf(FileId::of(st)); n && n->log == name)
        n->logId = FileId::at(name);
}

int watchedOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    sqlite3_vfs* base = registry().base;
    // The log, its index and temporary files are the unix VFS's own.
    if (!(flags & SQLITE_OPEN_MAIN_DB) || !name) {
        const int rc = base->xOpen(base, name, file, flags, outFlags);
        if (rc == SQLITE_OK && (flags & SQLITE_OPEN_WAL) && name)
            noteLog(name);
        return rc;
    }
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
        WatchedInode& n = registry().inodes[FileId::of(st)];
        if (n.files.empty()) {
            n.id = FileId::of(st);
            n.path = name;
            n.log = sqlite3_filename_wal(name);
            n.index = n.path + "-shm";
            n.reader = file_digest::Reader::open(registry().base, n.path.c_str());
        }
        n.files.push_back(f);
        f->inode = &n;
        f->path = name;
    }
    f->base.pMethods = &kMethods;
    return SQLITE_OK;
}

// SQLite removes a log only after folding it into its file: a file at the log's path that is not
// the log this program's handles use (one kept aside, another in its place) is left alone. The
// file is looked at first: a copy put over it since the fold's last write gets the log set aside
// (it holds the work the copy lacks), and a file that cannot be judged now keeps its log.
int watchedDelete(sqlite3_vfs*, const char* name, int syncFolder) {
    sqlite3_vfs* base = registry().base;
    {
        std::lock_guard lock(registry().mutex);
        const std::optional<FileId> there = FileId::at(name);
        for (auto& [key, n] : registry().inodes) {
            if (n.log != name)
                continue;
            if (!n.kept.empty() || (there && n.logId && !(*there == *n.logId)))
                return SQLITE_OK;
            const std::optional<Sight> sight =
                n.files.empty() ? std::nullopt : sightOf(n, n.files.front()->path);
            if (sight && n.judge.recorded()) {
                const Verdict verdict = judged(n, n.files.front()->path, *sight);
                if (verdict == Verdict::Copy || verdict == Verdict::Wait)
                    return SQLITE_OK;
            }
        }
    }
    return base->xDelete(base, name, syncFolder);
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
        vfs.xDelete = watchedDelete;
        sqlite3_vfs_register(&vfs, 0);
        return vfs.zName;
    }();
    return name;
}

bool changedByOthers(const struct stat& st) {
    std::lock_guard lock(registry().mutex);
    WatchedInode* n = inodeOf(FileId::of(st));
    if (!n || n->files.empty())
        return false;
    if (n->judge.changed() || (logTaken(*n, n->files.front()->path) && n->judge.changed()))
        return true;
    return n->judge.recorded() && judgedCopy(*n, n->files.front()->path);
}

bool lostBytesInRead(sqlite3* db) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        file->pMethods != &kMethods)
        return false;
    WatchedFile* f = watched(file);
    if (lossesOf(f) == f->lossesAtRead)
        return false;
    lostBytes(f);
    return true;
}

bool foundChanged(const FileId& file) {
    std::lock_guard lock(registry().mutex);
    const WatchedInode* n = inodeOf(file);
    return n && n->judge.changed();
}

std::string setLogAside(const FileId& file) {
    // Waits once, without the registry's mutex, for another SQLite user's commit or fold to end:
    // a user that holds its lock longer (the sqlite3 tool in an open transaction) keeps the log
    // where it is until a later call, each of which tries once.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyMs);
    for (;;) {
        {
            std::lock_guard lock(registry().mutex);
            WatchedInode* n = inodeOf(file);
            if (!n)
                return {};
            const std::string kept = setAside(*n);
            if (!kept.empty() || n->keptError != EBUSY || n->waitedToSetAside)
                return kept;
            if (std::chrono::steady_clock::now() >= giveUp) {
                n->waitedToSetAside = true;
                return kept;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::string logNotSetAside(const FileId& file, int* error) {
    std::lock_guard lock(registry().mutex);
    const WatchedInode* n = inodeOf(file);
    *error = n ? n->keptError : 0;
    return n && n->kept.empty() && n->keptError != 0 ? n->log : std::string();
}

void setOnStep(std::function<void(Step)> call) {
    std::lock_guard lock(registry().mutex);
    registry().onStep = std::move(call);
}

void setOnLastClose(std::function<void(const FileId&)> call) {
    std::lock_guard lock(registry().mutex);
    registry().onLastClose = std::move(call);
}

} // namespace file_watch
