#pragma once

#include "platform/db/descriptor.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

// SQLite's log beside a database (the "-wal" file) read as SQLite's documented WAL format
// describes it: a 32-byte header (magic, format version, page size, checkpoint sequence, two
// salts, two checksums), then frames of a 24-byte header (page number, the database's size in
// pages for a commit frame, the salts, the cumulative checksums) and one page each. All numbers
// are big-endian; the magic's last bit tells the byte order of the words the checksums add.
namespace file_watch {

// The frames of a log that SQLite would replay: those carrying the header's salts whose
// cumulative checksums hold, up to the last commit frame.
struct LogFrames {
    std::uint32_t pageSize = 0;
    std::uint32_t pagesAtCommit = 0; // the database's size in pages after the last commit
    // The hashes (file_watch::chunkHash) of the committed frames' pages in digest chunks, by the
    // chunk's place in the database file: a page of a log written several times has several.
    std::unordered_map<std::uint64_t, std::vector<std::uint64_t>> chunks;

    // Whether a committed frame holds `hash` at the chunk `place` of the file.
    bool holds(std::uint64_t place, std::uint64_t hash) const;
};

// Reads the log `log`; none when it has no valid header (SQLite ignores such a log).
std::optional<LogFrames> readLogFrames(const Descriptor& log);

} // namespace file_watch
