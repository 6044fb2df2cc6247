#pragma once

#include <QString>
#include <sys/types.h>

// Another SQLite program writing to a database without pause, as a second copy of the program or
// the sqlite3 tool does: a process of its own that commits one row after another into the table
// `beside_writes` (made when missing) of the database at `path`, from its start until destroyed.
class BusyWriter {
public:
    explicit BusyWriter(const QString& path);
    ~BusyWriter();
    BusyWriter(const BusyWriter&) = delete;
    BusyWriter& operator=(const BusyWriter&) = delete;
    // Whether the process runs and has committed its first row.
    bool writing() const { return m_writing; }

private:
    pid_t m_child = -1;
    bool m_writing = false;
};
