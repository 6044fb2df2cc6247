#pragma once

#include "platform/db/filedigest.h"
#include "platform/db/fileid.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <sys/types.h>

struct sqlite3_vfs;

// The first chunk of a watched database file, read after each of this program's own writes (see
// FileJudge::explains): `cp` writes it first. A fold writes a thousand pages in a row, and a read
// call after each would cost it a tenth of its time, so the chunk is read through a map of its
// own where the file system allows one (see safe_map), with read calls elsewhere. A fault in the
// map (the file emptied under it) reads zeros, which no database's first chunk is; the page is
// mapped afresh at the next read.
namespace file_watch {

class FirstChunk {
public:
    // Reads the file `id` at `path` (which must outlive it) through `base`, the unix VFS; null
    // when it cannot be opened.
    static std::unique_ptr<FirstChunk> open(sqlite3_vfs* base, const char* path, const FileId& id);
    ~FirstChunk();
    FirstChunk(const FirstChunk&) = delete;
    FirstChunk& operator=(const FirstChunk&) = delete;

    // The hash of the first chunk of the file, `size` bytes long as last seen; none when it has
    // none or it cannot be read.
    std::optional<std::uint64_t> hash(off_t size);

private:
    FirstChunk(std::unique_ptr<file_digest::Reader> file, int place)
        : m_file(std::move(file))
        , m_place(place) {}
    // The map's first chunk; null while the file is not mapped (too short, or no map allowed).
    const unsigned char* mapped();

    std::unique_ptr<file_digest::Reader> m_file;
    const int m_place; // in safe_map; -1: read calls alone
    const unsigned char* m_chunk = nullptr;
    std::uint64_t m_faults = 0; // the place's faults when the page was mapped
};

} // namespace file_watch
