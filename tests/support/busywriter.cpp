/*
 * Forks a child process that commits rows to a SQLite database in a loop, and learns over a pipe
 * when the first commit is done. The constructor blocks on that pipe, so a caller gets either a
 * writer already at work or one whose writing() is false. The destructor kills the child in
 * whatever state it is and reaps it.
 */
#include "support/busywriter.h"

#include <QFile>
#include <csignal>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// In the child: commits rows until killed; writes one byte to `ready` after the first commit.
// Only SQLite's own calls and _exit: nothing of the parent's state is used or torn down.
[[noreturn]] void writeWithoutPause(const QByteArray& path, int holdMicros, int pauseMicros,
                                    int ready) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        ::_exit(1);
    // Waits up to five seconds for a lock that another connection holds, instead of ending the
    // child at the first SQLITE_BUSY.
    sqlite3_busy_timeout(db, 5000);
    if (sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; "
                     "CREATE TABLE IF NOT EXISTS beside_writes (id INTEGER PRIMARY KEY, at REAL)",
                     nullptr, nullptr, nullptr) != SQLITE_OK)
        ::_exit(1);
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT INTO beside_writes (at) VALUES (julianday('now'))", -1,
                           &insert, nullptr) != SQLITE_OK)
        ::_exit(1);
    for (bool first = true;; first = false) {
        // Takes the write lock before the insert, so that it is held through the sleep below.
        // Without a hold the insert commits by itself in sqlite3_step.
        if (holdMicros > 0 && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != 0)
            ::_exit(1);
        if (sqlite3_step(insert) != SQLITE_DONE)
            ::_exit(1);
        sqlite3_reset(insert);
        if (holdMicros > 0) {
            ::usleep(holdMicros);
            if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
                ::_exit(1);
        }
        if (pauseMicros > 0)
            ::usleep(pauseMicros);
        // The byte goes out after the first round's pause, so the constructor waits for
        // `pauseMicros` too.
        if (first && ::write(ready, "1", 1) != 1)
            ::_exit(1);
    }
}

} // namespace

BusyWriter::BusyWriter(const QString& path, int holdMicros, int pauseMicros) {
    int ready[2];
    if (::pipe(ready) != 0)
        return;
    // Encoded before the fork, so that the child finds the bytes ready.
    const QByteArray file = QFile::encodeName(path);
    m_child = ::fork();
    if (m_child == 0) {
        ::close(ready[0]);
        writeWithoutPause(file, holdMicros, pauseMicros, ready[1]);
    }
    ::close(ready[1]);
    char byte = 0;
    // If the child exits early, read returns 0 at the end of the pipe. That needs the parent's own
    // write end closed first, or the read would block for good.
    m_writing = m_child > 0 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
}

BusyWriter::~BusyWriter() {
    if (m_child > 0) {
        ::kill(m_child, SIGKILL);
        ::waitpid(m_child, nullptr, 0);
    }
}
