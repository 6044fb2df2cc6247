#pragma once

#include <QString>
#include <sys/types.h>

// Another SQLite program writing to a database without pause, as a second copy of the program or
// the sqlite3 tool does: a process of its own that commits one row after another into the table
// `beside_writes` (made when missing) of the database at `path`, from its start until destroyed.
// With `holdMicros`, each commit holds the write lock that long (a commit that syncs, a larger
// transaction); with `pauseMicros`, the writer lets go of it that long between two commits (the
// sqlite3 tool reading its next statement), else only for the moment between them.
class BusyWriter {
public:
    explicit BusyWriter(const QString& path, int holdMicros = 0, int pauseMicros = 0);
    ~BusyWriter();
    BusyWriter(const BusyWriter&) = delete;
    BusyWriter& operator=(const BusyWriter&) = delete;
    // Whether the process runs and has committed its first row.
    bool writing() const { return m_writing; }

private:
    pid_t m_child = -1;
    bool m_writing = false;
};
