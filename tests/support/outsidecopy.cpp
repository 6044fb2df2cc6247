/*
 * Changes files from outside the program's own database handles, either by overwriting them in
 * place, at once or slowly from a thread, or through the sqlite3 tool. The slow copy shares only
 * its progress and failure flag with the test, both atomic, so the test can act while the file is
 * half written.
 */
#include "support/outsidecopy.h"

#include "support/scratchdb.h"

#include <QFile>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// If the file cannot be read, all fields stay zero.
struct stat statOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

} // namespace

bool copyTimes(const QString& from, const QString& to) {
    const struct stat st = statOf(from);
    const timespec times[2] = {st.st_atim, st.st_mtim};
    return ::utimensat(AT_FDCWD, QFile::encodeName(to).constData(), times, 0) == 0;
}

bool copyInPlace(const QString& from, const QString& to, bool keepTimes) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = source.readAll();
    QFile target(to);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        target.write(bytes) != bytes.size() || !target.flush())
        return false;
    target.close();
    // Times are set after the last write and the close, as writing would move the modification
    // time again.
    return !keepTimes || copyTimes(from, to);
}

SlowCopyInPlace::SlowCopyInPlace(const QString& from, const QString& to, int chunk,
                                 std::chrono::milliseconds pause)
    : m_bytes(bytesOf(from)) {
    // There is no O_CREAT, so the target must already exist.
    const int fd = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (m_bytes.isEmpty() || fd < 0) {
        if (fd >= 0)
            ::close(fd);
        m_failed = true;
        return;
    }
    m_writer = std::thread([this, fd, chunk, pause] {
        // The chunk must be positive. Ten bytes in chunks of 4 are written as 4, 4 and 2.
        for (qint64 at = 0; at < m_bytes.size(); at += chunk) {
            const qint64 length = std::min<qint64>(chunk, m_bytes.size() - at);
            if (::write(fd, m_bytes.constData() + at, length) != length) {
                m_failed = true;
                break;
            }
            // Counted only after the write, so a waiter that sees the number finds those bytes in
            // the file.
            m_written = at + length;
            std::this_thread::sleep_for(pause);
        }
        ::close(fd);
    });
}

SlowCopyInPlace::~SlowCopyInPlace() {
    finish();
}

// `bytes` must not exceed the source's size, or a copy without failure would leave this waiting
// for ever.
bool SlowCopyInPlace::waitFor(qint64 bytes) const {
    while (m_written < bytes && !m_failed)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return m_written >= bytes;
}

bool SlowCopyInPlace::finish() {
    // Joins at most once, so the destructor can call this again after the test has.
    if (m_writer.joinable())
        m_writer.join();
    return !m_failed && m_written == m_bytes.size();
}

void waitForNextFileTime(const QString& path) {
    const timespec last = statOf(path).st_ctim;
    timespec now{};
    // Uses the coarse clock, the one that moves in ticks, and goes on until it is strictly later
    // than the file's change time.
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        clock_gettime(CLOCK_REALTIME_COARSE, &now);
    } while (now.tv_sec < last.tv_sec ||
             (now.tv_sec == last.tv_sec && now.tv_nsec <= last.tv_nsec));
}

QString sqliteTool(const QString& path, const QString& sql) {
    QProcess tool;
    tool.start(QStringLiteral("sqlite3"), {path, sql});
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
        return QStringLiteral("failed: ") + QString::fromUtf8(tool.readAllStandardError());
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}
