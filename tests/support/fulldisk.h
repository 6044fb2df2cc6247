#pragma once

#include <string>

// A full disk as SQLite's writes in this process meet it, for a program that a test runs: while
// the file `flag` exists, a write of SQLite's files (the database, its log, the log's index) gets
// only the room it had: bytes where the file already has its blocks are written, then what room
// is left, and the rest fails with ENOSPC, as a write past a full file system's end does. A write
// cut short is answered as the system does: the bytes written, then ENOSPC at the next call. The
// room left when a full disk begins (none up to 32 KiB, a page at a time) comes from `seed`, so
// that each write that fails is drawn from it. Growing a file without writing (ftruncate) keeps
// working, as it does on a full disk; writes into the hole it leaves need room.
//
// Done through the system calls of SQLite's unix VFS (xSetSystemCall), as SQLite's own tests
// make its writes fail: nothing else in the process is touched. Call before the first database
// opens.
namespace full_disk {

void Install(const std::string& flag, unsigned seed);

} // namespace full_disk
