/*
 * Turns parts of a database file into chunk hashes, reading through SQLite's own file methods. A
 * Reader supplies the open file and readChunks hashes what it reads there, block by block. For
 * each chunk, rewrittenChunks takes the written bytes, a known hash of zeros or a read back
 * through readChunks. One failed read voids the whole result, so a caller gets no partial digest.
 */
#include "platform/db/filedigest.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <sqlite3.h>

namespace file_digest {

using file_watch::chunkHash;
using file_watch::chunksIn;
using file_watch::Digest;
using file_watch::kDigestChunk;
using file_watch::zeroHash;

std::unique_ptr<Reader> Reader::open(sqlite3_vfs* base, const char* path, std::int64_t mapBytes) {
    auto* file = static_cast<sqlite3_file*>(::operator new(std::size_t(base->szOsFile)));
    // xOpen can fail before or after it sets pMethods; cleared first, it tells the failure path
    // whether xClose is still owed.
    file->pMethods = nullptr;
    int flags = 0;
    if (base->xOpen(base, path, file, SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READONLY, &flags) !=
        SQLITE_OK) {
        if (file->pMethods)
            file->pMethods->xClose(file);
        ::operator delete(file);
        return nullptr;
    }
    // The limit is this file's own: 0 turns mapping off even where SQLite's default would map.
    sqlite3_int64 map = mapBytes;
    file->pMethods->xFileControl(file, SQLITE_FCNTL_MMAP_SIZE, &map);
    return std::unique_ptr<Reader>(new Reader(file));
}

Reader::~Reader() {
    m_file->pMethods->xClose(m_file);
    ::operator delete(m_file);
}

std::optional<Digest> readChunks(sqlite3_file* real, off_t size, std::size_t first,
                                 std::size_t last) {
    if (!real)
        return std::nullopt;
    const std::size_t blockBytes =
        std::max<std::size_t>(1, std::min<std::size_t>(256, last - first)) * kDigestChunk;
    const std::unique_ptr<unsigned char[]> block(new unsigned char[blockBytes]);
    Digest hashes;
    hashes.reserve(last - first);
    for (off_t offset = off_t(first * kDigestChunk);
         offset < std::min(size, off_t(last * kDigestChunk)); offset += off_t(blockBytes)) {
        // Clipped to the size, since xRead reports a read past the end as an error, which would
        // void the result.
        const std::size_t bytes = std::size_t(std::min<off_t>(off_t(blockBytes), size - offset));
        if (real->pMethods->xRead(real, block.get(), int(bytes), offset) != SQLITE_OK)
            return std::nullopt;
        for (std::size_t at = 0; at < bytes; at += kDigestChunk)
            hashes.push_back(chunkHash(block.get() + at, std::min(kDigestChunk, bytes - at)));
    }
    return hashes;
}

std::optional<Digest> rewrittenChunks(sqlite3_file* real, off_t oldSize, off_t newSize, off_t first,
                                      off_t end, const unsigned char* bytes, std::size_t* from) {
    const std::size_t written = std::size_t(first / off_t(kDigestChunk));
    const std::size_t writtenEnd = std::min(chunksIn(end), chunksIn(newSize));
    *from = written;
    // Counted in chunks, a write of [5, 6) that grows the file from 2.5 to 6 starts at 2: chunk 2
    // is read back, 3 and 4 are zeros, 5 is hashed from `bytes`.
    if (newSize != oldSize)
        *from = std::min(*from, std::size_t(std::min(oldSize, newSize) / off_t(kDigestChunk)));
    const std::size_t to = std::max(writtenEnd, newSize > oldSize ? chunksIn(newSize) : 0);
    Digest hashes;
    hashes.reserve(to > *from ? to - *from : 0);
    for (std::size_t chunk = *from; chunk < to; ++chunk) {
        const off_t at = off_t(chunk * kDigestChunk);
        const off_t size = std::min<off_t>(off_t(kDigestChunk), newSize - at);
        if (bytes && at >= first && at + size <= end &&
            (size == off_t(kDigestChunk) || at + size == newSize)) {
            hashes.push_back(chunkHash(bytes + (at - first), std::size_t(size)));
            continue;
        }
        if (at >= oldSize && (chunk < written || chunk >= writtenEnd)) {
            hashes.push_back(zeroHash(std::size_t(size)));
            continue;
        }
        // Only here is `real` needed; null, it fails the call.
        const std::optional<Digest> read = readChunks(real, newSize, chunk, chunk + 1);
        if (!read)
            return std::nullopt;
        hashes.insert(hashes.end(), read->begin(), read->end());
    }
    return hashes;
}

} // namespace file_digest
