#include "platform/db/walindex.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fcntl.h>

namespace wal_index {

namespace {

// Where the index records checkpoints and commits (in the machine's byte order; the salts are
// the log header's bytes as they are): its header, twice, then the count of frames folded.
constexpr std::size_t kHeaderBytes = 48;
constexpr std::size_t kCommitsAt = 8, kLastFrameAt = 16, kSalt1At = 32, kSalt2At = 36;
constexpr std::size_t kBackfilledAt = 96, kBackfillAttemptedAt = 128;

std::uint32_t wordAt(const unsigned char* bytes, std::size_t at) {
    std::uint32_t word = 0;
    std::memcpy(&word, bytes + at, 4);
    return word;
}

} // namespace

file_watch::Checkpoints checkpointsIn(const unsigned char* region) {
    // SQLite writes the header's second copy, then its first: a first copy read whole and equal
    // to the second read after it was not being written.
    unsigned char first[kHeaderBytes], second[kHeaderBytes];
    std::memcpy(first, region, kHeaderBytes);
    std::atomic_thread_fence(std::memory_order_acquire);
    std::memcpy(second, region + kHeaderBytes, kHeaderBytes);
    file_watch::Checkpoints c;
    c.salt1 = wordAt(first, kSalt1At);
    c.salt2 = wordAt(first, kSalt2At);
    c.backfilled = wordAt(region, kBackfilledAt);
    if (std::memcmp(first, second, kHeaderBytes) == 0)
        c.commits = file_watch::Commits{wordAt(first, kCommitsAt), wordAt(first, kLastFrameAt)};
    return c;
}

std::uint32_t foldTarget(const unsigned char* region) {
    return wordAt(region, kBackfillAttemptedAt);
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
