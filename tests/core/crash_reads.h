#pragma once

// What the crash test reads of the team database, through the sqlite3 library alone, as another
// program opens it (its own VFS, no watch): its checks, the acknowledged commits it still holds,
// and its look.
#include "crash_copies.h"

#include <QFile>
#include <QString>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace crash {

struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStmt {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using PlainDb = std::unique_ptr<sqlite3, CloseDb>;
using PlainStmt = std::unique_ptr<sqlite3_stmt, FinalizeStmt>;

// The database at `path` through the sqlite3 library alone, as another program opens it (its
// own VFS, no watch); null when it cannot be opened.
PlainDb openPlain(const QString& path, int flags);

PlainStmt prepared(sqlite3* db, const char* sql);

// What `check` ("quick_check" or "integrity_check") says of the database of `db`: empty for "ok".
// A check that could not read the file to its end gives SQLite's error: with `unread`, only when
// that error tells a damaged file, none, or one without the probe table (SQLITE_CORRUPT,
// SQLITE_NOTADB, SQLITE_ERROR), else it goes there.
std::string damageOf(sqlite3* db, const char* check, std::string* unread = nullptr);

// What integrity_check says of the file at `path` on its own, as the copies check it: immutable,
// SQLite reads neither its log nor the log's index, and takes no lock.
std::string damageOfFileAlone(const QString& path);

// What SQLite's integrity check finds wrong with the database at `path` read with its log beside
// it (read-only); empty when it is whole.
std::string damageWithItsLog(const QString& path);

// What a read of the file finds of it and of the acknowledged commits.
struct ReadBack {
    // What the check found, or the error that told a damaged file (or none) on the way; empty:
    // whole.
    std::string damage;
    // Why the file could not be read to the end (a lock not had in time, SQLITE_PROTOCOL, an
    // error of the system): neither whole nor damaged. Empty when it was read.
    std::string unread;
    // Unknown (-1) when the rows could not be read to their end.
    long long missingCommits = -1, missingRows = -1;
};

// Reads the database at `path` read-only, as SQLite lets any reader (a stale log index is rebuilt
// as the next writer would): `check` ("quick_check" or "integrity_check"), then the rows of `acks`,
// also in a damaged file as far as they can be read.
ReadBack readBack(const QString& path, const std::vector<Ack>& acks, const char* check);

// Makes the probe table, and `fillMb` MB of rows that no one acknowledged (writer 0), with the
// sqlite3 library alone; the close folds its log and removes it.
bool makeProbeTable(const QString& path, int fillMb);

// What stat says of the file at `path`: its size and when its content last changed. Zeros when
// it cannot be read.
struct Look {
    off_t size = 0;
    timespec modified{};

    static Look at(const QString& path) {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return {};
        return {st.st_size, st.st_mtim};
    }
    bool operator==(const Look& o) const {
        return size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec;
    }
};

} // namespace crash
