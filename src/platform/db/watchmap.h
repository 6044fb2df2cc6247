#pragma once

#include "platform/db/watchregistry.h"

#include <cstdint>
#include <sqlite3.h>

// Internal to the file watch (filewatch.cpp and the pieces it uses): a handle's memory map of its
// file as safe_map knows it, and the bytes that the handle's reads lost (faults of its map, short
// read calls). Run without the registry's mutex (lostBytes takes it).
namespace file_watch {

// Whether the handle may map its file up to `limit` bytes: only with a place in safe_map, whose
// handler keeps a fault in the map of a shrunk file from ending the program. Runs before SQLite
// sees the limit.
bool allowMap(WatchedFile* f, sqlite3_int64 limit);

// Reports the handle's map to safe_map: it starts at `base` and holds `length` bytes at least.
void reportMapped(WatchedFile* f, const unsigned char* base, long long length);

// Reports that the handle's map may be unmapped or moved.
void reportUnmapped(WatchedFile* f);

// Tells safe_map where the handle maps its file now, before SQLite reads the map: a fetch of the
// first byte gives the map's start.
void learnMap(WatchedFile* f);

// Faults caught in the handle's map since it was made: its pages there may be zeros now.
bool mapFaulted(const WatchedFile* f);

// The bytes of the file that the handle's reads found lost so far: faults of its map and short
// read calls.
std::uint64_t lossesOf(const WatchedFile* f);

// A read of the handle lost bytes of the file: whatever changed it is judged at the next read,
// by the file's content, not by when it last looked.
void lostBytes(WatchedFile* f);

// Maps the file afresh at the handle's next fetch, once a fault put zeros into its map: the
// bytes may be back (the file was cut for a moment, or a read of the disk failed once). Only
// while SQLite holds no page of the map.
void renewMapAfterFault(WatchedFile* f);

} // namespace file_watch
