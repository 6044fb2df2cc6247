#pragma once

#include "platform/db/filejudge.h"

#include <sys/types.h>

// What the program reads of the index SQLite keeps beside a database's log (`-shm`), by its
// documented wal-index layout: the checkpoint records, and the locks that tell who folds the log.
namespace wal_index {

// The locks of the index, as sqlite3_io_methods::xShmLock numbers them.
inline constexpr int kWriteLock = 0;
inline constexpr int kCheckpointLock = 1;
// The first of the read locks; a reader takes one of them to begin reading.
inline constexpr int kFirstReadLock = 3;
// Where SQLite's unix VFS locks them in the index file: lock i at byte kLocksAt + i, then the
// byte that every handle with the index open holds shared.
inline constexpr off_t kLocksAt = 120;
inline constexpr off_t kLocks = 8;
inline constexpr off_t kInUseLock = kLocksAt + kLocks;

// The checkpoint records of the index's first region, mapped at `region`.
file_watch::Checkpoints checkpointsIn(const unsigned char* region);

// The count of frames that the fold running now folds the log to, which SQLite records before
// the fold writes a page and counts as folded only once all of it is in the file.
std::uint32_t foldTarget(const unsigned char* region);

// Whether another process holds `lock` (as xShmLock numbers it) of the index that this process
// has open as `fd`. Asked with F_GETLK, which takes no lock: another user's fold is never made to
// fail by the question. Locks of this process are not seen.
bool heldElsewhere(int fd, int lock);

} // namespace wal_index
