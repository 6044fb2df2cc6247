#pragma once

#include "platform/db/filejudge.h"
#include "platform/db/logframes.h"

#include <optional>
#include <string>
#include <sys/types.h>

// What this program recorded of a database file when its log last started afresh: the log's
// salts and the file's digest then, the content that the log's frames are written on top of. A
// log left beside the file by a crash is replayed only when it is confirmed against this record
// (see leftlog.h): a backup put back in the file's place meanwhile does not get it.
//
// The record lies beside the database ("<database>-wal-base") and is replaced whole (written
// under a temporary name, then renamed). It is never synced to the disk: it matters after a crash
// of the program, which the system's page cache outlives; after a power loss a record lost or
// torn reads as none, and the log is kept aside rather than replayed.
namespace file_watch {

struct LogBase {
    Salts salts{};
    off_t size = 0;
    Digest digest;
};

std::string logBasePath(const std::string& database);
bool writeLogBase(const std::string& database, const LogBase& base);
// None when there is no record, or it cannot be read whole.
std::optional<LogBase> readLogBase(const std::string& database);

// The salts as the log's index holds them (the raw bytes of the log's header).
Salts saltsOf(const Checkpoints& checkpoints);

// The watch's part, after each of this program's writes and at the judge's first record: writes
// the record for the database at `database` when the log in `now` started afresh (its salts are
// not `last`, those recorded last) while the judge's record is current; `last` follows.
void noteLogBase(const char* database, const FileJudge& judge, const Sight& now,
                 std::optional<Salts>& last);

} // namespace file_watch
