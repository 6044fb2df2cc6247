/*
 * Hashes chunks with XXH3 and keeps the hash of one full zero chunk from its first use, so only
 * shorter zero runs are hashed anew.
 */
#include "platform/db/chunkhash.h"

#include <xxhash.h>

namespace file_watch {

std::uint64_t chunkHash(const void* bytes, std::size_t size) {
    return XXH3_64bits(bytes, size);
}

std::uint64_t zeroHash(std::size_t bytes) {
    static const unsigned char zeros[kDigestChunk] = {};
    static const std::uint64_t whole = chunkHash(zeros, kDigestChunk);
    return bytes == kDigestChunk ? whole : chunkHash(zeros, bytes);
}

} // namespace file_watch
