#include "support/programsession.h"

#include "platform/db/filemode.h"
#include "platform/db/filewatch.h"

#include <QFile>
#include <cstdint>

#include <cstdlib>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The open handle after `sql` ran, or null.
sqlite3* run(const QString& path, const QString& sql) {
    sqlite3* db = nullptr;
    // As every handle of the program opens it (see file_mode).
    const file_mode::WriteWindow window(QFile::encodeName(path).toStdString());
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE,
                        file_watch::vfsName()) == SQLITE_OK &&
        sqlite3_exec(db, ("PRAGMA journal_mode=WAL; " + sql).toUtf8().constData(), nullptr, nullptr,
                     nullptr) == SQLITE_OK)
        return db;
    sqlite3_close(db);
    return nullptr;
}

std::uint32_t bigEndian(const QByteArray& bytes, qsizetype at) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData() + at);
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
}

} // namespace

bool programSession(const QString& path, const QString& sql) {
    sqlite3* db = run(path, sql);
    return db && sqlite3_close(db) == SQLITE_OK;
}

void programSessionKilled(const QString& path, const QString& sql) {
    std::_Exit(run(path, sql) ? 0 : 1);
}

bool foldCutShort(const QString& path, const QByteArray& log, CutShort where) {
    const std::uint32_t pageSize = bigEndian(log, 8);
    const qsizetype frameBytes = 24 + qsizetype(pageSize);
    const qsizetype frames = (log.size() - 32) / frameBytes;
    std::uint32_t pages = 0;
    qsizetype committed = 0; // frames up to the last commit
    for (qsizetype i = 0; i < frames; ++i)
        if (const std::uint32_t after = bigEndian(log, 32 + i * frameBytes + 4)) {
            pages = after;
            committed = i + 1;
        }
    if (frames < 2)
        return false;
    const qsizetype written = where == CutShort::InTheMiddle ? frames / 2 : committed;
    const QByteArray file = QFile::encodeName(path);
    // In a process of its own, as the other user is: a descriptor of the file closed in this one
    // would drop the locks that the test's connections hold.
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(file.constData(), O_RDWR | O_CLOEXEC);
        struct stat st {};
        bool done = fd >= 0 && ::fstat(fd, &st) == 0 &&
                    (st.st_size >= off_t(pages) * pageSize ||
                     ::ftruncate(fd, off_t(pages) * pageSize) == 0);
        for (qsizetype i = 0; done && i < written; ++i) {
            const qsizetype at = 32 + i * frameBytes;
            const std::uint32_t page = bigEndian(log, at);
            // A fold writes no page past the database's end.
            done = page > pages || ::pwrite(fd, log.constData() + at + 24, pageSize,
                                            off_t(page - 1) * pageSize) == ssize_t(pageSize);
        }
        if (done && where == CutShort::AfterTheTruncate)
            done = ::ftruncate(fd, off_t(pages) * pageSize) == 0;
        ::_exit(done ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}
