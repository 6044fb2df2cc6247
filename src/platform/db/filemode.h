#pragma once

#include "platform/db/descriptor.h"
#include "platform/db/fileid.h"

#include <string>
#include <sys/types.h>

// While copies of the program have the team database open, the file carries no write permission:
// another program's copy over it (`cp`, `cp -p`, `dd`, a shell's redirection) then fails at once
// and changes nothing, where a copy that got through would cost the work not yet folded into the
// file. A replacement that puts a new file in its place (`cp -f`, `mv`) is found by the file
// watch, which keeps that work whole beside it.
//
// Every handle that opens the file for writing does so inside a WriteWindow: the file has its
// own mode back for the open and for the handle's first statement, when SQLite opens the
// database read-write and makes the log and its index (with the file's mode at that moment),
// and loses its write permission again at the end. All copies take one lock for it (on the
// database's folder), so no copy's window closes under another's open. The mode comes back when
// the last SQLite user closes the file (giveBack) or, after a copy was killed, at the next
// session's last close.
//
// What was taken away is recorded beside the database ("<database>-mode": the file and its own
// mode), so a file that the user made read-only is never made writable. Nothing is done for root
// (whom modes do not bind), for a file of another user, in a folder that cannot be written, or
// on a file system that keeps no modes: the file opens as it is, and the file watch's judgement
// of its content is the guard there.
namespace file_mode {

// Whether windows take the write permission away (on unless turned off). Off for the programs
// of tests that write the file in place as another program would, which the mode forbids an
// ordinary user: they check the file watch as on a file system that keeps no modes.
void setGuarding(bool on);

// Where the record of the mode taken from the database at `database` is kept.
std::string recordPathFor(const std::string& database);

class WriteWindow {
public:
    // Gives the database at `path` its own mode back, if copies of the program took its write
    // permission away, and prepares to take it away at the end.
    explicit WriteWindow(const std::string& path);
    // Takes the write permission away again, and lets go of the lock.
    ~WriteWindow();
    WriteWindow(const WriteWindow&) = delete;
    WriteWindow& operator=(const WriteWindow&) = delete;

    // Whether the file's write permission is taken away at the end.
    bool guards() const { return m_guards; }

private:
    std::string m_path;
    Descriptor m_folder; // the database's folder, locked while it is open
    FileId m_file;
    mode_t m_mode = 0; // the file's own mode
    bool m_guards = false;
};

// At the close of the last SQLite user of the file `file`, once at `path`: gives it the write
// permission back that copies of the program took away. Waits for no one: a copy in its window
// now keeps the file open and guards it.
void giveBack(const std::string& path, const FileId& file);

// Whether this user may write the file at `path`, counting the write permission that copies of
// the program took away while they have it open.
bool writableByUser(const std::string& path);

} // namespace file_mode
