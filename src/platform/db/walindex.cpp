#include "platform/db/walindex.h"

#include <cstddef>
#include <cstring>
#include <fcntl.h>

namespace wal_index {

namespace {

// Where the index records checkpoints (in the machine's byte order; the salts are the log
// header's bytes as they are).
constexpr std::size_t kSalt1At = 32, kSalt2At = 36, kBackfilledAt = 96;

} // namespace

file_watch::Checkpoints checkpointsIn(const unsigned char* region) {
    file_watch::Checkpoints c;
    std::memcpy(&c.salt1, region + kSalt1At, 4);
    std::memcpy(&c.salt2, region + kSalt2At, 4);
    std::memcpy(&c.backfilled, region + kBackfilledAt, 4);
    return c;
}

bool heldElsewhere(int fd, int lock) {
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = kLocksAt + lock;
    probe.l_len = 1;
    return ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

} // namespace wal_index
