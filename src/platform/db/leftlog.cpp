#include "platform/db/leftlog.h"

#include "platform/db/descriptor.h"
#include "platform/db/fileid.h"
#include "platform/db/filejudge.h"
#include "platform/db/keptlog.h"
#include "platform/db/logbase.h"
#include "platform/db/logframes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace left_log {

namespace {

using file_watch::LogBase;
using file_watch::LogFrames;

// What the name of a log kept aside adds to the log's name.
constexpr const char* kKeptSuffix = ".of-another-file-";

// SQLite's unix locks: in the index, its eight locks and the one that every handle with the
// index open holds shared (bytes 120 to 128); in the database file, the pending and reserved
// locks and the range of the shared ones.
constexpr off_t kIndexLocksAt = 120, kIndexLocks = 9;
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
    return openHere(files) || lockedElsewhere(index, kIndexLocksAt, kIndexLocks) ||
           lockedElsewhere(database, kFileLocksAt, kFileLocks);
}

bool writable(const std::string& path) {
    return ::access(path.c_str(), W_OK) == 0;
}

// A piece of the file that the record's chunk does not explain: what a frame of the log holds
// for that place, or zeros past the recorded size.
bool pieceBelongs(const unsigned char* bytes, std::size_t size, off_t offset, const LogFrames& log,
                  const LogBase& base) {
    if (size == log.piece &&
        log.holds(std::uint64_t(offset) / log.piece, file_watch::chunkHash(bytes, size)))
        return true;
    return offset >= base.size &&
           std::all_of(bytes, bytes + size, [](unsigned char b) { return b == 0; });
}

// Whether the log `log` was written on top of the file `file` as it is now (see leftlog.h).
bool belongs(const Descriptor& file, const LogFrames& log, const std::optional<LogBase>& base) {
    struct stat st {};
    if (!base || base->salts != log.salts || ::fstat(file.get(), &st) != 0)
        return false;
    const off_t size = st.st_size;
    // Shorter than recorded only once a complete fold cut it to the log's last commit.
    if (size < base->size && size < off_t(log.pagesAtCommit) * off_t(log.pageSize))
        return false;
    constexpr std::size_t kChunk = file_watch::kDigestChunk;
    std::vector<unsigned char> block(256 * kChunk);
    for (off_t offset = 0; offset < size; offset += off_t(block.size())) {
        const auto bytes = std::size_t(std::min<off_t>(off_t(block.size()), size - offset));
        if (!file.readAt(block.data(), bytes, offset))
            return false;
        for (std::size_t at = 0; at < bytes; at += kChunk) {
            const std::size_t length = std::min(kChunk, bytes - at);
            const std::size_t chunk = std::size_t(offset) / kChunk + at / kChunk;
            if (chunk < base->digest.size() &&
                file_watch::chunkHash(block.data() + at, length) == base->digest[chunk])
                continue;
            for (std::size_t piece = 0; piece < length; piece += log.piece)
                if (!pieceBelongs(block.data() + at + piece, std::min(log.piece, length - piece),
                                  offset + off_t(at + piece), log, *base))
                    return false;
        }
    }
    return true;
}

// Keeps the log under a name of its own, then removes its index, which counts the log's frames;
// returns the new name, or empty (errno tells why).
std::string keepAside(const std::string& log, const std::string& index) {
    const std::string name = kept_log::renameAside(log, kKeptSuffix);
    if (!name.empty())
        ::unlink(index.c_str());
    return name;
}

QString native(const std::string& path) {
    return QDir::toNativeSeparators(QFile::decodeName(QByteArray::fromStdString(path)));
}

// Why a log kept aside did not belong, as the user may have caused it.
const QString kNotOfThisFile =
    QStringLiteral("不属于现在的数据库文件（例如程序上次没有正常结束，之后有人把备份放回了原处）");

QString keptText(const QString& database, const QString& kept) {
    return (QStringLiteral("团队数据库“%1”旁边的日志文件") + kNotOfThisFile +
            QStringLiteral("，日志中的内容没有写入数据库，数据库按现在的样子打开。这个日志文件已"
                           "改名保留为“%2”。"))
        .arg(database, kept);
}

QString notKeptText(const QString& database, const QString& log, int systemError) {
    return (QStringLiteral("团队数据库“%1”旁边的日志文件“%2”") + kNotOfThisFile +
            QStringLiteral(
                "，但程序无法把它改名保留（系统错误 %3）。请先关闭程序，把这个日志"
                "文件移到别的文件夹，再启动程序，否则日志中的内容会被写入现在的数据库。"))
        .arg(database, log)
        .arg(systemError);
}

} // namespace

QString settle(const QString& databasePath) {
    const std::string database = QFile::encodeName(databasePath).toStdString();
    const std::string log = database + "-wal";
    const std::string index = database + "-shm";
    struct stat st {};
    if (::stat(database.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || inUse(database, log, index))
        return {};
    const bool canWrite = writable(database);
    QString told;
    if (const int fd = ::open(log.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY); fd >= 0) {
        const Descriptor logFile(fd);
        const std::optional<LogFrames> frames = file_watch::readLogFrames(logFile);
        const Descriptor file(::open(database.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
        if (frames && frames->committed > 0 && file &&
            !belongs(file, *frames, file_watch::readLogBase(database))) {
            const std::string kept = keepAside(log, index);
            const int error = errno;
            told = kept.empty() ? notKeptText(native(database), native(log), error)
                                : keptText(native(database), native(kept));
        } else if ((!frames || frames->committed == 0) && canWrite && !writable(log)) {
            // Holds nothing SQLite would replay: a read-only session made it.
            ::unlink(log.c_str());
        }
    }
    if (canWrite && ::access(index.c_str(), F_OK) == 0 && !writable(index))
        ::unlink(index.c_str());
    return told;
}

} // namespace left_log
