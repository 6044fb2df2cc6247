#pragma once

#include "platform/db/descriptor.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

// SQLite's log beside a database (the "-wal" file) read as SQLite's documented WAL format
// describes it: a 32-byte header (magic, format version, page size, checkpoint sequence, two
// salts, two checksums), then frames of a 24-byte header (page number, the database's size in
// pages for a commit frame, the salts, the cumulative checksums) and one page each. All numbers
// are big-endian; the magic's last bit tells the byte order of the words the checksums add.
namespace file_watch {

// The frames of a log that SQLite would replay: those carrying the header's salts whose
// cumulative checksums hold, up to the last commit frame. Frames are numbered from 1, as the
// index's count of frames folded counts them.
struct LogFrames {
    std::uint32_t pageSize = 0;
    // The header's salts as the index keeps them: its bytes as they are.
    std::uint32_t salt1 = 0, salt2 = 0;
    std::uint32_t pagesAtCommit = 0; // the database's size in pages after the last commit

    // A version of a chunk: the hash (file_watch::chunkHash) of a committed frame's page there.
    struct Version {
        std::uint32_t frame;
        std::uint64_t hash;
    };
    // The versions of each chunk of the database file by its place: a page of a log written
    // several times has several.
    std::unordered_map<std::uint64_t, std::vector<Version>> chunks;
    // The database's size in pages after each commit, by the commit's frame.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> commits;

    // Whether a committed frame after the first `folded` holds `hash` at the chunk `place`.
    bool holds(std::uint64_t place, std::uint64_t hash, std::uint32_t folded = 0) const;
    // Whether a commit after the first `folded` frames left the database `bytes` long.
    bool sizeAtCommit(std::uint64_t bytes, std::uint32_t folded) const;
    // The commits up to the frame `last`.
    std::size_t commitsUpTo(std::uint32_t last) const;
    // The database's least size in bytes at a commit after the first `folded` frames; none
    // when there is no such commit.
    std::optional<std::uint64_t> leastSizeAfter(std::uint32_t folded) const;
};

// Reads the log `log`; none when it has no valid header (SQLite ignores such a log). Calls
// `afterHeader`, when given, between the header's read and the frames'.
std::optional<LogFrames> readLogFrames(const Descriptor& log,
                                       const std::function<void()>& afterHeader = {});

// Whether the header of the log `log` still names the log that `read` was read of (the same
// salts): a log started afresh gets new ones.
bool sameLogHeader(const Descriptor& log, const LogFrames& read);

} // namespace file_watch
