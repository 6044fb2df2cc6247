#pragma once

#include <QString>
#include <fcntl.h>
#include <sys/types.h>

// Locks of a file as SQLite's unix VFS takes them, seen and held by other processes: F_GETLK
// and F_SETLK see and take only another process's locks.

// A lock of the kind `type` (F_RDLCK, F_WRLCK) on [at, at + length) of a file.
struct flock lockOf(short type, off_t at, off_t length);

// Whether another process sees a lock within [at, at + length) of the file at `path`.
bool lockedForOthers(const QString& path, off_t at, off_t length);

// Another process holding a lock of the kind `type` within [at, at + length) of the file at
// `path`, as an SQLite user of it does, until destroyed.
class LockHolder {
public:
    LockHolder(const QString& path, off_t at, off_t length, short type = F_RDLCK);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    bool held() const { return m_held; }

private:
    pid_t m_child = -1;
    bool m_held = false;
};
