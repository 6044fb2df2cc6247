#include "platform/db/filemode.h"

#include "platform/db/busy.h"
#include "platform/db/descriptor.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace file_mode {

namespace {

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

std::atomic<bool> g_guarding{true};

// Whether the mode can guard a file of this process at all: root writes any file.
bool mayGuard() {
    return g_guarding && ::geteuid() != 0;
}

// The database as SQLite names it: the target of a link at the path, beside which it keeps the
// log and its index.
std::string resolved(const std::string& path) {
    char at[PATH_MAX];
    return ::realpath(path.c_str(), at) ? std::string(at) : path;
}

// The lock that every copy of the program takes around a change of the database's mode: an
// flock of its folder. Not of the file itself, whose descriptor of ours, once closed, would drop
// the locks that SQLite's handles hold on it; the kernel lets go of it when the process dies.
int lockFolder(const std::string& database, bool wait) {
    const int fd = ::open(folderOf(database).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // Another copy holds it for an open and its first statement, which waits for locks of the
    // file as long as the busy timeout allows.
    const auto giveUp =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(2 * kBusyMs + 1000);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return fd;
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        if (!wait || std::chrono::steady_clock::now() >= giveUp)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::close(fd);
    return -1;
}

struct Record {
    FileId file;
    mode_t mode = 0;
};

std::optional<Record> readRecord(const std::string& at) {
    std::FILE* in = std::fopen(at.c_str(), "re");
    if (!in)
        return std::nullopt;
    unsigned long long device = 0, inode = 0;
    unsigned mode = 0;
    char end = 0;
    const int read = std::fscanf(in, "%llu %llu %o%c", &device, &inode, &mode, &end);
    std::fclose(in);
    if (read != 4 || end != '\n' || (mode & ~07777u))
        return std::nullopt;
    return Record{{dev_t(device), ino_t(inode)}, mode_t(mode)};
}

// Written whole and synced before the mode changes: a record that a crash cut short must not
// leave a file without its write permission and with nothing that says whose doing it was.
bool writeRecord(const std::string& at, const Record& record) {
    char text[64];
    const int length =
        std::snprintf(text, sizeof text, "%llu %llu %o\n", (unsigned long long)record.file.device,
                      (unsigned long long)record.file.inode, unsigned(record.mode));
    const std::string fresh = at + ".new";
    Descriptor out(::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    const bool written = out && ::write(out.get(), text, std::size_t(length)) == length &&
                         ::fsync(out.get()) == 0 && out.close() &&
                         ::rename(fresh.c_str(), at.c_str()) == 0;
    if (!written)
        ::unlink(fresh.c_str());
    return written;
}

// The record beside `database` when it names `file`: the mode copies of the program took from it.
std::optional<Record> recordOf(const std::string& database, const FileId& file) {
    std::optional<Record> record = readRecord(recordPathFor(database));
    if (record && !(record->file == file))
        record.reset();
    return record;
}

// A log or index that SQLite made while the file had no write permission has none either; its
// owner gets it back.
void letOwnerWrite(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        !(st.st_mode & S_IWUSR))
        ::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR);
}

} // namespace

std::string recordPathFor(const std::string& database) {
    return database + "-mode";
}

WriteWindow::WriteWindow(const std::string& path)
    : m_path(mayGuard() ? resolved(path) : std::string())
    , m_folder(mayGuard() ? lockFolder(m_path, true) : -1) {
    if (!m_folder)
        return;
    struct stat st {};
    if (::stat(m_path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return;
    m_file = FileId::of(st);
    const std::optional<Record> record = recordOf(m_path, m_file);
    const bool ours = record.has_value();
    if (st.st_mode & S_IWUSR) {
        m_mode = st.st_mode & 07777;
        if (!(ours && record->mode == m_mode) &&
            !writeRecord(recordPathFor(m_path), {m_file, m_mode}))
            return;
    } else {
        // Read-only by the user's own doing: it stays so, and opens read-only as ever.
        if (!ours || !(record->mode & S_IWUSR) || ::chmod(m_path.c_str(), record->mode) != 0)
            return;
        m_mode = record->mode;
    }
    // While copies guard the file, another SQLite user (the sqlite3 tool) makes the log's index,
    // or sets an empty log to the file's mode, without write permission. Not before: a log or
    // index that a start on a read-only file left is the user's to mend, and is named so.
    if (ours) {
        letOwnerWrite(m_path + "-wal");
        letOwnerWrite(m_path + "-shm");
    }
    m_guards = true;
}

WriteWindow::~WriteWindow() {
    if (m_guards) {
        struct stat st {};
        const bool there = ::stat(m_path.c_str(), &st) == 0 && FileId::of(st) == m_file;
        const bool taken = there && ::chmod(m_path.c_str(), m_mode & ~kWriteBits) == 0 &&
                           ::stat(m_path.c_str(), &st) == 0 && !(st.st_mode & kWriteBits);
        // A file system that keeps no modes: nothing was taken away.
        if (!taken) {
            if (there)
                ::chmod(m_path.c_str(), m_mode);
            ::unlink(recordPathFor(m_path).c_str());
        }
    }
}

void setGuarding(bool on) {
    g_guarding = on;
}

void giveBack(const std::string& path, const FileId& file) {
    if (::geteuid() == 0)
        return;
    const std::string database = resolved(path);
    const Descriptor folder(lockFolder(database, false));
    if (!folder)
        return;
    const std::optional<Record> record = recordOf(database, file);
    if (!record)
        return;
    // A file put in its place since has a mode of its own.
    if (FileId::at(database) == file)
        ::chmod(database.c_str(), record->mode);
    ::unlink(recordPathFor(database).c_str());
}

bool writableByUser(const std::string& path) {
    if (::access(path.c_str(), W_OK) == 0)
        return true;
    if (::geteuid() == 0)
        return false;
    const std::string database = resolved(path);
    struct stat st {};
    if (::stat(database.c_str(), &st) != 0 || st.st_uid != ::geteuid())
        return false;
    const std::optional<Record> record = recordOf(database, FileId::of(st));
    return record && (record->mode & S_IWUSR);
}

} // namespace file_mode
