#include "platform/db/foldrecord.h"

#include "platform/db/descriptor.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>
#include <xxhash.h>

namespace fold_record {

namespace {

using file_watch::Digest;
using file_watch::Published;

constexpr std::uint64_t kMagic = 0x31534c4f46444e56; // "VNDFOLS1"

// Where the header keeps each field (native byte order: the record never leaves this machine).
enum At : std::size_t {
    kMagicAt = 0,
    kIdAt = 8,
    kDeviceAt = 16,
    kInodeAt = 24,
    kSecondsAt = 32,
    kNanosAt = 40,
    kSizeAt = 48,
    kSalt1At = 56,
    kSalt2At = 60,
    kBackfilledAt = 64,
    kCommitsAt = 68,
    kLastFrameAt = 72,
    kFlagsAt = 76,
    kChunksAt = 80,
    kSumAt = 88,
    kChecksumAt = kHeaderBytes - 8,
};
constexpr std::uint32_t kComplete = 1, kCommitsKnown = 2, kUnproven = 4;

template <typename T> void put(unsigned char* header, std::size_t at, T value) {
    std::memcpy(header + at, &value, sizeof value);
}
template <typename T> T get(const unsigned char* header, std::size_t at) {
    T value{};
    std::memcpy(&value, header + at, sizeof value);
    return value;
}

std::uint64_t checksum(const unsigned char* header) {
    return XXH3_64bits(header, kChecksumAt);
}

void encode(const Published& p, unsigned char* header) {
    std::memset(header, 0, kHeaderBytes);
    put(header, kMagicAt, kMagic);
    put(header, kIdAt, p.id);
    put(header, kDeviceAt, std::uint64_t(p.file.device));
    put(header, kInodeAt, std::uint64_t(p.file.inode));
    put(header, kSecondsAt, std::int64_t(p.look.modified.tv_sec));
    put(header, kNanosAt, std::int64_t(p.look.modified.tv_nsec));
    put(header, kSizeAt, std::int64_t(p.look.size));
    put(header, kSalt1At, p.holds.salt1);
    put(header, kSalt2At, p.holds.salt2);
    put(header, kBackfilledAt, p.holds.backfilled);
    put(header, kCommitsAt, p.holds.commits ? p.holds.commits->count : 0);
    put(header, kLastFrameAt, p.holds.commits ? p.holds.commits->lastFrame : 0);
    put(header, kFlagsAt,
        std::uint32_t((p.complete ? kComplete : 0) | (p.holds.commits ? kCommitsKnown : 0) |
                      (p.proven ? 0 : kUnproven)));
    put(header, kChunksAt, std::uint64_t(file_watch::chunksIn(p.look.size)));
    put(header, kSumAt, p.sum);
    put(header, kChecksumAt, checksum(header));
}

std::optional<Published> decode(const unsigned char* header) {
    if (get<std::uint64_t>(header, kMagicAt) != kMagic ||
        get<std::uint64_t>(header, kChecksumAt) != checksum(header))
        return std::nullopt;
    Published p;
    p.id = get<std::uint64_t>(header, kIdAt);
    p.file = {dev_t(get<std::uint64_t>(header, kDeviceAt)),
              ino_t(get<std::uint64_t>(header, kInodeAt))};
    p.look.modified.tv_sec = time_t(get<std::int64_t>(header, kSecondsAt));
    p.look.modified.tv_nsec = long(get<std::int64_t>(header, kNanosAt));
    p.look.size = off_t(get<std::int64_t>(header, kSizeAt));
    p.holds.salt1 = get<std::uint32_t>(header, kSalt1At);
    p.holds.salt2 = get<std::uint32_t>(header, kSalt2At);
    p.holds.backfilled = get<std::uint32_t>(header, kBackfilledAt);
    const auto flags = get<std::uint32_t>(header, kFlagsAt);
    if (flags & kCommitsKnown)
        p.holds.commits = file_watch::Commits{get<std::uint32_t>(header, kCommitsAt),
                                              get<std::uint32_t>(header, kLastFrameAt)};
    p.complete = flags & kComplete;
    p.proven = !(flags & kUnproven);
    p.sum = get<std::uint64_t>(header, kSumAt);
    if (p.look.size < 0 ||
        get<std::uint64_t>(header, kChunksAt) != file_watch::chunksIn(p.look.size))
        return std::nullopt;
    return p;
}

std::optional<Published> headerIn(const Descriptor& record) {
    unsigned char header[kHeaderBytes];
    if (!record.readAt(header, sizeof header, 0))
        return std::nullopt;
    return decode(header);
}

Descriptor openToRead(const std::string& path) {
    return Descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW));
}

// Writes the chunks `ranges` (in order) of `digest` into the record. A fold's pages lie scattered
// over the file: ranges less than a call's worth of bytes apart go in one write, with the chunks
// between them as they are.
bool writeRanges(const Descriptor& record, const Digest& digest, const Ranges& ranges) {
    constexpr std::size_t kGap = 512;
    for (std::size_t i = 0; i < ranges.size();) {
        const std::size_t first = ranges[i].first;
        std::size_t end = ranges[i].second;
        for (++i; i < ranges.size() && ranges[i].first <= end + kGap; ++i)
            end = std::max(end, ranges[i].second);
        end = std::min(end, digest.size());
        if (first < end &&
            !record.writeAt(digest.data() + first, (end - first) * sizeof(std::uint64_t),
                            off_t(kHeaderBytes + first * sizeof(std::uint64_t))))
            return false;
    }
    return true;
}

} // namespace

std::string pathFor(const std::string& database) {
    return database + "-folds";
}

std::uint64_t term(std::size_t chunk, std::uint64_t hash) {
    // splitmix64 of the hash and its place: the same hash in two places counts twice, apart.
    std::uint64_t z = hash + 0x9e3779b97f4a7c15ULL * (std::uint64_t(chunk) + 1);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::uint64_t sumOf(const Digest& digest) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < digest.size(); ++i)
        sum += term(i, digest[i]);
    return sum;
}

std::uint64_t freshId() {
    // A random start for each process, then one apart: ids of two copies meet with no chance
    // that matters, and a record put back with a backup holds an id no copy knows.
    static std::atomic<std::uint64_t> next = [] {
        std::uint64_t start = 0;
        if (::getrandom(&start, sizeof start, 0) != ssize_t(sizeof start))
            start = std::uint64_t(::getpid()) << 32 ^ std::uint64_t(::time(nullptr));
        return start;
    }();
    return term(0, next.fetch_add(1));
}

std::optional<Published> readHeader(const std::string& path) {
    const Descriptor record = openToRead(path);
    return record ? headerIn(record) : std::nullopt;
}

std::optional<Digest> readDigest(const std::string& path, const Published& header) {
    const Descriptor record = openToRead(path);
    if (!record)
        return std::nullopt;
    Digest digest(file_watch::chunksIn(header.look.size));
    if (!record.readAt(digest.data(), digest.size() * sizeof(std::uint64_t), kHeaderBytes))
        return std::nullopt;
    // Another publication began meanwhile: what was read may mix the two.
    const std::optional<Published> after = headerIn(record);
    if (!after || after->id != header.id || sumOf(digest) != header.sum)
        return std::nullopt;
    return digest;
}

bool publish(const std::string& path, const Published& header, const Digest& digest,
             const Ranges& changed, std::optional<std::uint64_t> since) {
    const Descriptor record(
        ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0600));
    if (!record)
        return false;
    const std::optional<Published> there = headerIn(record);
    const bool inPart = since && there && there->id == *since;
    // The header goes first, while the digest is written: a publication cut short by a kill
    // leaves no header that the next one would take for its own and write only its chunks over.
    const std::uint64_t none = 0;
    if (there && !record.writeAt(&none, sizeof none, kMagicAt))
        return false;
    const bool wrote =
        inPart ? writeRanges(record, digest, changed)
               : record.writeAt(digest.data(), digest.size() * sizeof(std::uint64_t), kHeaderBytes);
    unsigned char bytes[kHeaderBytes];
    encode(header, bytes);
    return wrote && record.writeAt(bytes, sizeof bytes, 0);
}

void remove(const std::string& path) {
    ::unlink(path.c_str());
}

} // namespace fold_record
