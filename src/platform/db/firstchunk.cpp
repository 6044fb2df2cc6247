#include "platform/db/firstchunk.h"

#include "platform/db/chunkhash.h"
#include "platform/db/safemap.h"

#include <algorithm>
#include <sqlite3.h>

namespace file_watch {

std::unique_ptr<FirstChunk> FirstChunk::open(sqlite3_vfs* base, const char* path,
                                             const FileId& id) {
    const bool map = safe_map::mappable(path);
    std::unique_ptr<file_digest::Reader> file =
        file_digest::Reader::open(base, path, map ? kDigestChunk : 0);
    if (!file)
        return nullptr;
    const int place = map ? safe_map::take(id.device, id.inode, kDigestChunk) : -1;
    return std::unique_ptr<FirstChunk>(new FirstChunk(std::move(file), place));
}

FirstChunk::~FirstChunk() {
    safe_map::give(m_place); // before the close unmaps the page
}

const unsigned char* FirstChunk::mapped() {
    if (m_place < 0)
        return nullptr;
    sqlite3_file* file = m_file->file();
    if (m_chunk && safe_map::faultsAt(m_place) != m_faults) {
        // Zeros lie over the page now; the file's bytes may be back.
        safe_map::unmapped(m_place);
        file->pMethods->xUnfetch(file, 0, nullptr);
        m_chunk = nullptr;
    }
    if (!m_chunk) {
        void* chunk = nullptr;
        // Maps the file's first chunk, when the file holds one whole, until it is unmapped: no
        // one but this maps or resizes the file's map.
        if (file->pMethods->xFetch(file, 0, int(kDigestChunk), &chunk) != SQLITE_OK || !chunk) {
            // A map of a file found shorter than a chunk goes: reads would come from it unseen.
            file->pMethods->xUnfetch(file, 0, nullptr);
            return nullptr;
        }
        file->pMethods->xUnfetch(file, 0, chunk);
        m_faults = safe_map::faultsAt(m_place);
        m_chunk = static_cast<const unsigned char*>(chunk);
        safe_map::mapped(m_place, m_chunk, kDigestChunk);
    }
    return m_chunk;
}

std::optional<std::uint64_t> FirstChunk::hash(off_t size) {
    if (size <= 0)
        return std::nullopt;
    const std::size_t bytes = std::size_t(std::min<off_t>(size, off_t(kDigestChunk)));
    // A file shorter than a chunk is read: the map would hold zeros past its end.
    if (bytes == kDigestChunk)
        if (const unsigned char* chunk = mapped())
            return chunkHash(chunk, bytes);
    const std::optional<Digest> read = file_digest::readChunks(m_file->file(), size, 0, 1);
    if (!read || read->empty())
        return std::nullopt;
    return read->front();
}

} // namespace file_watch
