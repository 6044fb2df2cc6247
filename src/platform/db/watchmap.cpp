/*
 * Ties a handle's memory map to its place in safe_map and turns the faults counted there into lost
 * bytes and a fresh map. allowMap takes the place first; the reports and fault counts then go by
 * it.
 */
#include "platform/db/watchmap.h"

#include "platform/db/safemap.h"

#include <mutex>

namespace file_watch {

bool allowMap(WatchedFile* f, sqlite3_int64 limit) {
    // Zero or less takes no place and leaves one already held as it was.
    if (limit <= 0)
        return true;
    if (f->map < 0 && !safe_map::mappable(f->path))
        return false; // a network or FUSE file system: read calls alone
    if (f->map < 0)
        f->map = safe_map::take(f->inode->id.device, f->inode->id.inode, limit);
    else
        safe_map::setLimit(f->map, limit);
    return f->map >= 0;
}

void reportMapped(WatchedFile* f, const unsigned char* base, long long length) {
    safe_map::mapped(f->map, base, length);
    f->mapBase = base;
    f->mapLength = length;
}

void reportUnmapped(WatchedFile* f) {
    safe_map::unmapped(f->map);
    f->mapBase = nullptr;
    f->mapLength = 0;
}

void learnMap(WatchedFile* f) {
    sqlite3_file* real = f->real();
    void* start = nullptr;
    if (real->pMethods->xFetch(real, 0, 1, &start) != SQLITE_OK || !start)
        return;
    reportMapped(f, static_cast<const unsigned char*>(start), 1);
    // SQLite's unix VFS does not remap while a fetched page is out.
    real->pMethods->xUnfetch(real, 0, start);
}

bool mapFaulted(const WatchedFile* f) {
    return f->map >= 0 && safe_map::faultCount() != 0 &&
           safe_map::faultsAt(f->map) != f->faultsAtMap;
}

std::uint64_t lossesOf(const WatchedFile* f) {
    return f->shortReads + (f->map >= 0 ? safe_map::faultsAt(f->map) : 0);
}

void lostBytes(WatchedFile* f) {
    std::lock_guard lock(registry().mutex);
    // With no last look, lookedRecently fails even within its 200 ms.
    f->inode->lookedAt.reset();
}

void renewMapAfterFault(WatchedFile* f) {
    if (f->pagesOut != 0 || !mapFaulted(f))
        return;
    reportUnmapped(f);
    sqlite3_file* real = f->real();
    real->pMethods->xUnfetch(real, 0, nullptr); // no page: the whole map goes
    // Without the new baseline, mapFaulted would stay true and each call would drop the map again.
    f->faultsAtMap = safe_map::faultsAt(f->map);
}

} // namespace file_watch
