#include "support/outsidecopy.h"

#include <QFile>
#include <QProcess>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>

namespace {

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
    return !keepTimes || copyTimes(from, to);
}

void waitForNextFileTime(const QString& path) {
    const timespec last = statOf(path).st_ctim;
    timespec now{};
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
