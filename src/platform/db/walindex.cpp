#include "platform/db/walindex.h"

#include <cstddef>
#include <cstring>
#include <sqlite3.h>

namespace wal_index {

namespace {

// Where the index records checkpoints (in the machine's byte order; the salts are the log
// header's bytes as they are).
constexpr std::size_t kSalt1At = 32, kSalt2At = 36, kBackfilledAt = 96, kAttemptedAt = 128;

} // namespace

file_watch::Checkpoints checkpointsIn(const unsigned char* region) {
    file_watch::Checkpoints c;
    std::memcpy(&c.salt1, region + kSalt1At, 4);
    std::memcpy(&c.salt2, region + kSalt2At, 4);
    std::memcpy(&c.backfilled, region + kBackfilledAt, 4);
    std::memcpy(&c.attempted, region + kAttemptedAt, 4);
    return c;
}

bool checkpointRunsElsewhere(sqlite3_file* real) {
    const int rc =
        real->pMethods->xShmLock(real, kCheckpointLock, 1, SQLITE_SHM_LOCK | SQLITE_SHM_EXCLUSIVE);
    if (rc == SQLITE_OK)
        real->pMethods->xShmLock(real, kCheckpointLock, 1,
                                 SQLITE_SHM_UNLOCK | SQLITE_SHM_EXCLUSIVE);
    return rc == SQLITE_BUSY;
}

} // namespace wal_index
