#pragma once

// What went wrong with a file on this computer (see storageerror.h, which reads the system's and
// SQLite's failures into it). Apart, so that an error can carry it (see ComError::fault).
namespace storage {

enum class Fault {
    DiskFull,     // no space left on the disk (or in the user's quota)
    NoRight,      // no right to write there, or a read-only disk
    Missing,      // the file or its folder is not there
    NotADatabase, // the file is no SQLite database
    InUse,        // another program holds the database's lock
    Damaged,      // the database's pages contradict each other
    Replaced,     // the path names another file, or none, than the one opened there
    DiskError,    // the disk failed to read or write
    SchemaGap,    // the team database lacks a table or column, or a table its key (see SchemaGap):
                  // no SQLite result code tells it, only SQLite's text of a refused statement
    Other,        // anything else: a refused statement, a fault of the program
};

} // namespace storage
