#pragma once

// The test programs, and the processes they start, run without the file-mode guard (see
// file_mode::setGuarding): most tests of the file watch write the file in place as another
// program would, which the guard forbids an ordinary user, and so check the watch as on a file
// system that keeps no modes. A test of the guard turns it on for its own time, for the copies
// it starts too.
namespace guarded_mode {

// For the main of a test program or of a process a test starts: no guard unless a test asked.
void startUnguarded();

// Turns the guard on while it lives, in this process and in those started meanwhile.
class ForThisTest {
public:
    ForThisTest();
    ~ForThisTest();
    ForThisTest(const ForThisTest&) = delete;
    ForThisTest& operator=(const ForThisTest&) = delete;
};

} // namespace guarded_mode
