/*
 * Forks child processes to see and hold fcntl locks from outside the calling process.
 * lockedForOthers gets its answer from a short-lived child's exit status, while LockHolder keeps a
 * child alive and learns over a pipe whether it got the lock.
 */
#include "support/lockholder.h"

#include <QFile>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

struct flock lockOf(short type, off_t at, off_t length) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = at;
    lock.l_len = length;
    return lock;
}

bool lockedForOthers(const QString& path, off_t at, off_t length) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        // Probing with a write lock finds read locks too, since it conflicts with both kinds.
        struct flock probe = lockOf(F_WRLCK, at, length);
        ::_exit(fd >= 0 && ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK ? 1 : 0);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 1;
}

LockHolder::LockHolder(const QString& path, off_t at, off_t length, short type) {
    int ready[2];
    if (::pipe(ready) != 0)
        return;
    m_child = ::fork();
    if (m_child == 0) {
        const int fd =
            ::open(QFile::encodeName(path).constData(), type == F_WRLCK ? O_RDWR : O_RDONLY);
        struct flock lock = lockOf(type, at, length);
        const char held = fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0 ? 1 : 0;
        (void)!::write(ready[1], &held, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    // With the parent's write end closed, a child that dies early ends the read instead of
    // blocking it.
    char held = 0;
    m_held = m_child > 0 && ::read(ready[0], &held, 1) == 1 && held == 1;
    ::close(ready[0]);
}

LockHolder::~LockHolder() {
    // kill(-1) would signal every process the caller may signal.
    if (m_child > 0) {
        ::kill(m_child, SIGKILL);
        ::waitpid(m_child, nullptr, 0);
    }
}
