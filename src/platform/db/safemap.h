#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <sys/types.h>
#include <vector>

// The team database is read through SQLite's memory map of the file: its pages stay in the
// system's page cache, held once for every handle of the program (and every process), where a
// page cache of SQLite's own holds a copy a handle.
//
// A map read past the end of a file that another program shrank (truncated, emptied, a copy
// written over it) faults with SIGBUS, which would end the program. A process-wide handler catches
// such a fault when it falls in a map of the team database that the watched VFS (filewatch.cpp)
// reported here: it puts a page of zeros over the faulting page, counts the fault against the
// handle's map, and the read goes on. SQLite finds the zeros a damaged page or reads wrong values,
// so the connection refuses a statement during which its map faulted (and a commit after it) as
// an error of reading the file, and the VFS reads nothing more of the map until it has made it
// afresh. A fault is no verdict on the file: a failed read of the disk raises it too, and the bytes
// may come back. Any other SIGBUS goes to the action it had before ours, as the process would have
// seen it without us; ours is put back at the next take or report of a map.
//
// The VFS reports each map before SQLite reads it (the page pointers of xFetch, whose offset tells
// the map's start) and lets go of it before SQLite may unmap or move it (xUnfetch of no page,
// xClose, the file controls that change the map's size).
namespace safe_map {

// The bytes of the team database that a handle maps at most: the program's rule, set on every
// handle (PRAGMA mmap_size), larger than any team database, as SQLite maps no more than the file.
inline constexpr long long kMapBytes = 1LL << 30;

// Whether the file at `path` may be mapped: not on a network file system or one served by a
// program (FUSE), where a mapped read that fails (the server gone, an I/O error) raises SIGBUS
// as a shrunk file does; nor one whose file system cannot be told. A handle reads such a file
// through read calls.
bool mappable(const char* path);
// The same for a file system of the type statfs gives (f_type).
bool mappableFileSystem(unsigned long type);
// For tests: the file system type of a path as `typeOf` gives it in place of statfs (none: not
// told); an empty function puts statfs back.
void setFileSystemTypeOf(std::function<std::optional<unsigned long>(const char*)> typeOf);

// A place for one handle's map, taken when the handle first maps its file (`device`, `inode`),
// with the largest map it may make (`limit` bytes); -1 when all places are taken, and then the
// handle must not map the file.
int take(dev_t device, ino_t inode, long long limit);
// Lets go of the place: the handle closed.
void give(int place);
// The handle of `place` may now map up to `limit` bytes.
void setLimit(int place, long long limit);
// The map of `place` starts at `base` and holds at least `length` bytes of the file. Both this and
// take put the fault handler back after a signal handed on took it away.
void mapped(int place, const void* base, long long length);
// The map of `place` may be unmapped or moved: no fault is caught in it until mapped again.
void unmapped(int place);

// Faults caught so far in the whole process: a cheap first check, before faultsAt.
std::uint64_t faultCount();
// Faults caught so far in the maps of `place`, since it was taken.
std::uint64_t faultsAt(int place);

// The maps reported now, for tests and benchmarks.
struct Map {
    dev_t device;
    ino_t inode;
    long long length, limit;
};
std::vector<Map> maps();

} // namespace safe_map
