#include "platform/db/leftovers.h"

#include "platform/db/descriptor.h"
#include "platform/db/fileid.h"
#include "platform/db/filemode.h"
#include "platform/db/foldrecord.h"
#include "platform/db/walindex.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace leftovers {

namespace {

// SQLite's unix locks in the database file: the pending and reserved locks and the range of the
// shared ones. (Those of the index are wal_index's.)
constexpr off_t kFileLocksAt = 0x40000000, kFileLocks = 2 + 510;

// Whether this process has one of `files` open: a descriptor of our own closed would drop the
// locks its SQLite handles hold, and what they use is theirs.
bool openHere(const std::vector<FileId>& files) {
    bool unknown = false;
    const bool open =
        openedFile(
            [&](const struct stat& st) {
                return std::find(files.begin(), files.end(), FileId::of(st)) != files.end();
            },
            &unknown)
            .has_value();
    return unknown || open;
}

// Whether another process holds a lock within [at, at + length) of the file at `path`; true when
// it cannot be told, false when there is no file.
bool lockedElsewhere(const std::string& path, off_t at, off_t length) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno != ENOENT;
    const Descriptor file(fd);
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = at;
    probe.l_len = length;
    return ::fcntl(file.get(), F_GETLK, &probe) != 0 || probe.l_type != F_UNLCK;
}

// Whether an SQLite user (this process included) has the database, its log or its index open.
bool inUse(const std::string& database, const std::string& log, const std::string& index) {
    std::vector<FileId> files;
    for (const std::string* path : {&database, &log, &index})
        if (const std::optional<FileId> id = FileId::at(*path))
            files.push_back(*id);
    return openHere(files) || lockedElsewhere(index, wal_index::kLocksAt, wal_index::kLocks + 1) ||
           lockedElsewhere(database, kFileLocksAt, kFileLocks);
}

} // namespace

void clear(const QString& databasePath) {
    // SQLite resolves a link at the path (or in it) and keeps the log beside its target.
    char resolved[PATH_MAX];
    if (!::realpath(QFile::encodeName(databasePath).constData(), resolved))
        return;
    const std::string database = resolved;
    const std::string log = database + "-wal";
    const std::string index = database + "-shm";
    struct stat st {};
    if (::stat(database.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        !file_mode::writableByUser(database) || inUse(database, log, index))
        return;
    struct stat logStat {};
    if (::stat(log.c_str(), &logStat) == 0 && logStat.st_size == 0 && !writable(log))
        ::unlink(log.c_str());
    if (::access(index.c_str(), F_OK) == 0 && !writable(index))
        ::unlink(index.c_str());
    fold_record::remove(fold_record::pathFor(database));
}

} // namespace leftovers
