/*
 * Walks a write-ahead log from its header through its frames and keeps hashes of the pages that
 * were committed. readLogFrames checks each frame against the header's salts and a running
 * checksum, and moves page hashes into the result only when a commit frame arrives. The LogFrames
 * methods then answer from those two collections without reading the file again; their `folded`
 * argument leaves out frames up to that number.
 */
#include "platform/db/logframes.h"

#include "platform/db/chunkhash.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace file_watch {

namespace {

constexpr std::size_t kHeaderBytes = 32;
constexpr std::size_t kFrameHeaderBytes = 24;
constexpr std::uint32_t kMagic = 0x377f0682; // with its last bit set: big-endian checksum words
constexpr std::uint32_t kVersion = 3007000;

std::uint32_t bigEndian(const unsigned char* at) {
    return std::uint32_t(at[0]) << 24 | std::uint32_t(at[1]) << 16 | std::uint32_t(at[2]) << 8 |
           std::uint32_t(at[3]);
}

std::uint32_t littleEndian(const unsigned char* at) {
    return std::uint32_t(at[3]) << 24 | std::uint32_t(at[2]) << 16 | std::uint32_t(at[1]) << 8 |
           std::uint32_t(at[0]);
}

// SQLite's log checksum, continued over `size` bytes (a multiple of 8).
struct Checksum {
    // Governs only the words being summed; the stored sums are big-endian either way.
    bool bigEndianWords = true;
    std::uint32_t s0 = 0, s1 = 0;

    // The order matters: s1 takes in the s0 just updated, and both wrap at 32 bits. From zero, the
    // words 1 and 2 give s0 = 1 and s1 = 3; then 3 and 4 give s0 = 7 and s1 = 14.
    void add(const unsigned char* bytes, std::size_t size) {
        for (std::size_t i = 0; i + 8 <= size; i += 8) {
            const std::uint32_t x0 =
                bigEndianWords ? bigEndian(bytes + i) : littleEndian(bytes + i);
            const std::uint32_t x1 =
                bigEndianWords ? bigEndian(bytes + i + 4) : littleEndian(bytes + i + 4);
            s0 += x0 + s1;
            s1 += x1 + s0;
        }
    }
    bool matches(const unsigned char* stored) const {
        return bigEndian(stored) == s0 && bigEndian(stored + 4) == s1;
    }
};

} // namespace

bool LogFrames::holds(std::uint64_t place, std::uint64_t hash, std::uint32_t folded) const {
    const auto it = chunks.find(place);
    return it != chunks.end() &&
           std::any_of(it->second.begin(), it->second.end(),
                       [&](const Version& v) { return v.frame > folded && v.hash == hash; });
}

// Widened before multiplying: 1048576 pages of 4096 bytes would wrap to 0 in 32 bits.
bool LogFrames::sizeAtCommit(std::uint64_t bytes, std::uint32_t folded) const {
    return std::any_of(commits.begin(), commits.end(), [&](const auto& commit) {
        return commit.first > folded && std::uint64_t(commit.second) * pageSize == bytes;
    });
}

std::size_t LogFrames::commitsUpTo(std::uint32_t last) const {
    return std::size_t(std::count_if(commits.begin(), commits.end(),
                                     [&](const auto& commit) { return commit.first <= last; }));
}

// The least size need not be the last one: commits of 10, 6 and 8 pages give 6 pages.
std::optional<std::uint64_t> LogFrames::leastSizeAfter(std::uint32_t folded) const {
    std::optional<std::uint64_t> least;
    for (const auto& [frame, pages] : commits)
        if (frame > folded && (!least || std::uint64_t(pages) * pageSize < *least))
            least = std::uint64_t(pages) * pageSize;
    return least;
}

// Also false when the header cannot be read whole.
bool sameLogHeader(const Descriptor& log, const LogFrames& read) {
    unsigned char header[kHeaderBytes];
    return log.readAt(header, sizeof header, 0) && std::memcmp(header + 16, &read.salt1, 4) == 0 &&
           std::memcmp(header + 20, &read.salt2, 4) == 0;
}

std::optional<LogFrames> readLogFrames(const Descriptor& log,
                                       const std::function<void()>& afterHeader) {
    unsigned char header[kHeaderBytes];
    if (!log.readAt(header, sizeof header, 0))
        return std::nullopt;
    const std::uint32_t magic = bigEndian(header);
    LogFrames frames;
    frames.pageSize = bigEndian(header + 8);
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0, while 6000 & 5999
    // is not.
    if ((magic & ~1u) != kMagic || bigEndian(header + 4) != kVersion || frames.pageSize < 512 ||
        frames.pageSize > 65536 || (frames.pageSize & (frames.pageSize - 1)) != 0)
        return std::nullopt;
    std::memcpy(&frames.salt1, header + 16, 4);
    std::memcpy(&frames.salt2, header + 20, 4);
    Checksum sum{(magic & 1u) != 0};
    // The sum leaves out the header's own stored checksum and is not reset afterwards: the frames
    // continue it, so one bad frame ends the walk.
    sum.add(header, kHeaderBytes - 8);
    if (!sum.matches(header + 24))
        return std::nullopt;
    // A page holds whole chunks: the smallest page is one chunk.
    const std::size_t chunksPerPage = frames.pageSize / kDigestChunk;
    if (afterHeader)
        afterHeader();

    // A frame counts once a commit frame after it counts: until then its chunks wait here.
    std::vector<std::pair<std::uint64_t, LogFrames::Version>> pending;
    std::vector<unsigned char> frame(kFrameHeaderBytes + frames.pageSize);
    const unsigned char* page = frame.data() + kFrameHeaderBytes;
    std::uint32_t number = 1;
    for (off_t at = kHeaderBytes; log.readAt(frame.data(), frame.size(), at);
         at += off_t(frame.size()), ++number) {
        const std::uint32_t pageNumber = bigEndian(frame.data());
        // A log started afresh is overwritten from its beginning, so frames of its earlier run can
        // follow the new ones; their old salts end the walk here.
        if (pageNumber == 0 || std::memcmp(frame.data() + 8, header + 16, 8) != 0)
            break;
        // Only the page number, the commit size and the page are summed, not the frame's salts or
        // its stored checksum.
        sum.add(frame.data(), 8);
        sum.add(page, frames.pageSize);
        if (!sum.matches(frame.data() + 16))
            break;
        // Pages count from 1 and places from 0: with 4096-byte pages and 512-byte chunks, page 3
        // covers places 16 to 23.
        const std::uint64_t first = (std::uint64_t(pageNumber) - 1) * chunksPerPage;
        for (std::size_t chunk = 0; chunk < chunksPerPage; ++chunk)
            pending.push_back(
                {first + chunk, {number, chunkHash(page + chunk * kDigestChunk, kDigestChunk)}});
        // A nonzero size marks a commit. If frame 3 commits and frame 4 is the last without one,
        // frames 1 to 3 are recorded and 4 is dropped with `pending`.
        if (const std::uint32_t pagesAfter = bigEndian(frame.data() + 4); pagesAfter != 0) {
            for (const auto& [place, version] : pending)
                frames.chunks[place].push_back(version);
            frames.commits.emplace_back(number, pagesAfter);
            frames.pagesAtCommit = pagesAfter;
            pending.clear();
        }
    }
    // A valid header with no committed frame gives an empty result, not none.
    return frames;
}

} // namespace file_watch
