// The program as the crash test sees it: its start path for the team database, then one
// connection that commits rows to a probe table until it is killed (a program of its own, not a
// test, so that no test run lists it):
//
//   varnel-crash-writer PROGRAM DATA WRITER FIRST-SEQ MODE SEED [FULL-FLAG]
//
// MODE is `write` (commits only), `write-one` (commits of one row of 1 to 4 KB, up to 30 ms
// apart), `fold-often` (a passive fold after every commit), `folder` (a commit, then full folds
// that empty the log, over and over), `compact` (commits 0.5 to 1.5 MB of rows, then deletes them
// and compacts the file as the program does after a member's deletion, over and over), `read`
// (reads the probe table over a connection of its own, as a click does, over and over) or `check`
// (prints `count <rows>` of the probe table and ends cleanly, folding the log as the program's end
// does). Each commit is acknowledged on the standard output by `ack WRITER FIRST LAST`, written
// only once COMMIT returned: what a user was shown as saved; each read by `read`. So that the test
// can aim its kills, `start` is said as the start path begins, `fold` as each fold of the folder
// begins, `compact` as each compaction begins and `compacted MICROSECONDS` as it ends. For the
// test's checks, a byte `r` on the standard input brings it to rest before its next turn (it says
// `rest`) until a byte `g`. The compactor's rows are no one's work: they are the writer -1's, which
// the test's check passes over. What the program would show the user goes to the standard error as
// `MESSAGE: …` (the start's problem) or `ERROR: …` (an error of a call), each line after a stamp
// `@NANOSECONDS ` of steady_clock taken as it is told. With FULL-FLAG, the disk is full for its
// writes while that file exists (see support/fulldisk.h), the room left drawn from SEED.

#include "core/startup.h"
#include "home/memberdeletion.h"
#include "platform/db/connection.h"
#include "support/fulldisk.h"
#include "support/guardedmode.h"

#include <QCoreApplication>
#include <QDir>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <poll.h>
#include <random>
#include <unistd.h>
#include <utility>

namespace {

enum class Mode { Write, WriteOne, FoldOften, Folder, Compact, Read, Check };

std::optional<Mode> modeNamed(const QByteArray& name) {
    for (const auto& [mode, named] : {std::pair{Mode::Write, "write"},
                                      {Mode::WriteOne, "write-one"},
                                      {Mode::FoldOften, "fold-often"},
                                      {Mode::Folder, "folder"},
                                      {Mode::Compact, "compact"},
                                      {Mode::Read, "read"},
                                      {Mode::Check, "check"}})
        if (name == named)
            return mode;
    return std::nullopt;
}

// One line, whole: a pipe takes a write of up to PIPE_BUF bytes at once, and nothing is
// buffered in this process when it is killed.
void say(int fd, const QByteArray& line) {
    if (::write(fd, line.constData(), std::size_t(line.size())) != line.size())
        std::_Exit(5); // the test went away
}

// The next byte from the test; its end gone, the copy ends.
char fromTheTest() {
    char byte = 0;
    ssize_t n = 0;
    do
        n = ::read(STDIN_FILENO, &byte, 1);
    while (n < 0 && errno == EINTR);
    if (n != 1)
        std::_Exit(5);
    return byte;
}

// Rests while the test asks: between two turns the copy holds no lock, is in no transaction and
// waits for none, so that a check of any length, while every copy rests, spends no copy's lock
// wait and meets no copy half-way through a write.
void restWhenAsked() {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (::poll(&in, 1, 0) <= 0 || fromTheTest() != 'r')
        return;
    say(1, "rest\n");
    while (fromTheTest() != 'g') {
    }
}

// What the program would show, as one line, stamped with the moment it is told, so that the test
// can tell which of its own steps came before it (steady_clock is CLOCK_MONOTONIC, one clock for
// every process).
void tell(const char* kind, QString text) {
    using namespace std::chrono;
    const QByteArray stamp = QByteArray::number(
        qint64(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count()));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    say(2, '@' + stamp + ' ' + kind + text.toUtf8() + '\n');
}

// One transaction of the mix the program's saves make: mostly a row of 100 bytes, three in twenty
// many pages (20 to 200 rows of 1 to 4 KB, or one value of 100 to 400 KB); each row a new sequence
// number from `seq` on. Only one row of 1 to 4 KB when `oneRow`: a file that grows by megabytes a
// second takes a compaction ever longer to rebuild, and a row too long for the room left on its
// page grows a file that a compaction left without free pages.
void commitOne(Connection& conn, int writer, long long& seq, std::mt19937& rng, bool oneRow) {
    const unsigned kind = oneRow ? 0 : rng() % 20;
    int rows = 1, bytes = oneRow ? 1000 + int(rng() % 3097) : 100;
    if (kind == 19)
        bytes = 100'000 + int(rng() % 300'001);
    else if (kind >= 17)
        rows = 20 + int(rng() % 181);
    const long long first = seq;
    // The numbers are used up whether or not the commit holds: a later one never reuses them.
    seq += rows;
    Transaction t(conn);
    for (int i = 0; i < rows; ++i)
        conn.execute(QStringLiteral("INSERT INTO crash_probe VALUES (?, ?, randomblob(?))"),
                     {writer, first + i, rows > 1 ? 1000 + int(rng() % 3097) : bytes});
    t.commit();
    say(1, QByteArray("ack ") + QByteArray::number(writer) + ' ' + QByteArray::number(first) + ' ' +
               QByteArray::number(first + rows - 1) + '\n');
}

// A fold of the log; one that finds another copy in its way (SQLITE_BUSY, told in the first
// column, not as an error) is tried again at the next turn.
void fold(Connection& conn, const char* how) {
    conn.scalar(QStringLiteral("PRAGMA wal_checkpoint(%1)").arg(QLatin1String(how)));
}

// Rows of 4000 bytes that the next compaction deletes, 0.5 to 1.5 MB, numbered from `seq` on, and
// folded into the file as a member's rows would long have been: each compaction frees as many
// pages, so that its fold shrinks the file.
void addSpareRows(Connection& conn, long long& seq, std::mt19937& rng) {
    const int rows = 128 + int(rng() % 257);
    Transaction t(conn);
    conn.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n "
                                "WHERE i + 1 < ?) INSERT INTO crash_probe "
                                "SELECT -1, ? + i, randomblob(4000) FROM n"),
                 {rows, seq});
    seq += rows;
    t.commit();
    fold(conn, "TRUNCATE");
}

// The program's compaction after a member's deletion: the rows deleted in one commit, then the
// file rebuilt and its log folded back into it, which shrinks it.
void compact(Connection& conn) {
    using std::chrono::steady_clock;
    say(1, "compact\n");
    const steady_clock::time_point began = steady_clock::now();
    conn.execute(QStringLiteral("DELETE FROM crash_probe WHERE writer < 0"));
    member_deletion::CompactDatabase(conn.path());
    const auto took =
        std::chrono::duration_cast<std::chrono::microseconds>(steady_clock::now() - began);
    say(1, "compacted " + QByteArray::number(qint64(took.count())) + '\n');
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    guarded_mode::startUnguarded();
    if (argc != 7 && argc != 8)
        return 2;
    const QString programFolder = QString::fromLocal8Bit(argv[1]);
    const QString dataFolder = QString::fromLocal8Bit(argv[2]);
    const int writer = std::atoi(argv[3]);
    long long seq = std::atoll(argv[4]);
    const std::optional<Mode> named = modeNamed(argv[5]);
    std::mt19937 rng(unsigned(std::strtoul(argv[6], nullptr, 10)));
    if (!named)
        return 2;
    const Mode mode = *named;
    if (argc == 8)
        full_disk::Install(argv[7], unsigned(std::strtoul(argv[6], nullptr, 10)));

    say(1, "start\n");
    const QString problem = startup::prepareTeamDatabase(programFolder, dataFolder);
    if (!problem.isEmpty()) {
        tell("MESSAGE: ", problem);
        return 3;
    }
    std::shared_ptr<Connection> conn;
    try {
        conn = Connection::open(QDir(dataFolder).filePath(startup::kTeamDbName));
        if (mode == Mode::Check) {
            // The probe table is made after the first start.
            const std::int64_t rows =
                conn->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master "
                                            "WHERE name = 'crash_probe'"))
                        .toLong()
                    ? conn->scalar(QStringLiteral("SELECT count(*) FROM crash_probe")).toLong()
                    : 0;
            say(1, "count " + QByteArray::number(rows) + '\n');
            return 0;
        }
    } catch (const ComError& e) {
        tell("ERROR: ", e.description());
        return 4;
    }
    for (int turn = 0;; ++turn) {
        restWhenAsked();
        // A pause of up to 3 ms between saves, as no user saves back to back: without it one copy
        // takes the write lock again the moment it lets go, and the other waits out its busy
        // timeout. It also keeps the file from growing faster than a round's checks read it (and
        // than a compaction rebuilds it: the writer of single rows pauses up to 30 ms).
        ::usleep(rng() % (mode == Mode::WriteOne ? 30'000 : 3000));
        try {
            // The folder mostly folds: three folds after each commit of its own.
            if (mode == Mode::Folder && turn % 4 != 0) {
                say(1, "fold\n");
                fold(*conn, "TRUNCATE");
            } else if (mode == Mode::Compact) {
                addSpareRows(*conn, seq, rng);
                compact(*conn);
            } else if (mode == Mode::Read) {
                // A click's own connection: its open looks at the file first.
                Connection::open(conn->path())
                    ->scalar(QStringLiteral("SELECT count(*) FROM crash_probe"));
                say(1, "read\n");
            } else
                commitOne(*conn, writer, seq, rng, mode == Mode::WriteOne);
            if (mode == Mode::FoldOften)
                fold(*conn, "PASSIVE");
        } catch (const ComError& e) {
            tell("ERROR: ", e.description());
        }
    }
}
