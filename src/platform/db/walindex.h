#pragma once

#include "platform/db/filejudge.h"

#include <optional>

struct sqlite3_file;

// What the program reads of the index SQLite keeps beside a database's log (`-shm`), by its
// documented wal-index layout: the checkpoint records, and the locks that tell who folds the log.
namespace wal_index {

// The locks of the index, as sqlite3_io_methods::xShmLock numbers them.
inline constexpr int kWriteLock = 0;
inline constexpr int kCheckpointLock = 1;
// The first of the read locks; a reader takes one of them to begin reading.
inline constexpr int kFirstReadLock = 3;

// The checkpoint records of the index's first region, mapped at `region`.
file_watch::Checkpoints checkpointsIn(const unsigned char* region);

// Whether another SQLite user of the file holds the checkpoint lock: it folds its log into the
// file now. Asked through a handle of this program that maps the index (`real`, the unix VFS's
// file); this program must not hold the lock itself.
bool checkpointRunsElsewhere(sqlite3_file* real);

} // namespace wal_index
