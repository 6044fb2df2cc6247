#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>
#include <vector>

// A database file's content as the watch compares it (see FileJudge): a hash of each chunk of the
// file, and of each page of the log's frames, chunk by chunk.
namespace file_watch {

// The file's content: one hash for each kDigestChunk bytes, the last chunk as long as it is. The
// smallest page SQLite allows, so that a chunk never holds parts of two pages.
inline constexpr std::size_t kDigestChunk = 512;
using Digest = std::vector<std::uint64_t>;
// The chunks of a file of `size` bytes, the last one as long as it is.
inline std::size_t chunksIn(off_t size) {
    return std::size_t((size + off_t(kDigestChunk) - 1) / off_t(kDigestChunk));
}
std::uint64_t chunkHash(const void* bytes, std::size_t size);
// The hash of `bytes` (at most kDigestChunk) zero bytes: what a file grown without a write of
// those bytes holds there.
std::uint64_t zeroHash(std::size_t bytes = kDigestChunk);

} // namespace file_watch
