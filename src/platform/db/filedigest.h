#pragma once

#include "platform/db/chunkhash.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <sys/types.h>

#include <memory>

struct sqlite3_file;
struct sqlite3_vfs;

// Reading the digest of a database file (see FileJudge) through a file of SQLite's unix VFS that
// reads with read calls alone: a read of a map would give the zeros a fault put there. (A
// descriptor of our own would drop SQLite's locks of the file when closed.)
namespace file_digest {

// A file of SQLite's unix VFS (`base`) that reads a database file with read calls alone, never
// through a map. The unix VFS keeps the program's locks of the file when it closes.
class Reader {
public:
    // Opens the file at `path` (which must outlive it); null when it cannot be opened. With
    // `mapBytes`, its xFetch maps up to that many bytes of the file; its reads of them then come
    // from the map too.
    static std::unique_ptr<Reader> open(sqlite3_vfs* base, const char* path,
                                        std::int64_t mapBytes = 0);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    sqlite3_file* file() const { return m_file; }

private:
    explicit Reader(sqlite3_file* file)
        : m_file(file) {}
    sqlite3_file* const m_file; // allocated for the unix VFS, opened
};

// The hashes of the chunks [first, last) of the file of `size` bytes that `real` (the unix VFS's
// file) reads; none when they cannot be read.
std::optional<file_watch::Digest> readChunks(sqlite3_file* real, off_t size, std::size_t first,
                                             std::size_t last);

// This program's own write of the bytes [first, end) (`bytes`, when given) took the file from
// `oldSize` to `newSize`. The hashes of the chunks from `*from` on that it changed: the chunks
// written whole are hashed from what was written; those written in part, and the old last one
// when the size changed (it may have been short), are read back through `real`; what the file
// grew by besides is zeros. None when they cannot be read.
std::optional<file_watch::Digest> rewrittenChunks(sqlite3_file* real, off_t oldSize, off_t newSize,
                                                  off_t first, off_t end,
                                                  const unsigned char* bytes, std::size_t* from);

} // namespace file_digest
