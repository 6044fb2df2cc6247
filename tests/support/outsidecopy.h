#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <thread>

// What another program does to a file while the program has it open: a backup copied over it,
// the sqlite3 tool's work on a database.

// Writes the bytes of `from` into the file `to` itself, as `cp` does: the file keeps its inode.
// With `keepTimes`, `to` then takes the access and modification times of `from`, as `cp -p` does.
bool copyInPlace(const QString& from, const QString& to, bool keepTimes = false);

// A copy in place as copyInPlace makes it, written by a thread of its own `chunk` bytes at a time,
// `pause` apart, as `cp` writes a large file to a slow disk: the program finds it half written.
class SlowCopyInPlace {
public:
    SlowCopyInPlace(const QString& from, const QString& to, int chunk,
                    std::chrono::milliseconds pause);
    ~SlowCopyInPlace(); // waits for the copy to end
    SlowCopyInPlace(const SlowCopyInPlace&) = delete;
    SlowCopyInPlace& operator=(const SlowCopyInPlace&) = delete;
    // Waits until at least `bytes` are written; false when the copy failed first.
    bool waitFor(qint64 bytes) const;
    // Whether some of the bytes are still to be written.
    bool midWay() const { return m_written < m_bytes.size() && !m_failed; }
    // Waits for the copy to end; whether every byte was written.
    bool finish();

private:
    QByteArray m_bytes;
    std::atomic<qint64> m_written = 0;
    std::atomic<bool> m_failed = false;
    std::thread m_writer;
};

// Gives `to` the access and modification times of `from`, as `cp -p` does.
bool copyTimes(const QString& from, const QString& to);

// Waits until a file written now gets a later change time than `path` has: the system stamps
// files from a clock that moves in ticks, and a copy within the tick of the file's last write
// would not show in its times.
void waitForNextFileTime(const QString& path);

// What the sqlite3 tool prints for `sql` on the database at `path`; "failed: " and its error
// when it fails.
QString sqliteTool(const QString& path, const QString& sql);
