// The program as the crash test sees it: its start path for the team database, then one
// connection that commits rows to a probe table until it is killed (a program of its own, not a
// test, so that no test run lists it):
//
//   varnel-crash-writer PROGRAM DATA WRITER FIRST-SEQ MODE SEED
//
// MODE is `write` (commits only), `fold-often` (a passive fold after every commit), `folder` (a
// commit, then full folds that empty the log, over and over) or `check` (prints
// `count <rows>` of the probe table and ends cleanly, folding the log as the program's end does).
// Each commit is acknowledged on the standard output by `ack WRITER FIRST LAST`, written only once
// COMMIT returned: what a user was shown as saved. So that the test can aim its kills, `start` is
// said as the start path begins and `fold` as each fold of the folder begins. What the program
// would show the user goes to the standard error as `MESSAGE: …` (the start's problem) or
// `ERROR: …` (an error of a call).

#include "core/startup.h"
#include "platform/db/connection.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <unistd.h>
#include <utility>

namespace {

enum class Mode { Write, FoldOften, Folder, Check };

std::optional<Mode> modeNamed(const QByteArray& name) {
    for (const auto& [mode, named] : {std::pair{Mode::Write, "write"},
                                      {Mode::FoldOften, "fold-often"},
                                      {Mode::Folder, "folder"},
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

// What the program would show, as one line.
void tell(const char* kind, QString text) {
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    say(2, kind + text.toUtf8() + '\n');
}

// One transaction of the mix the program's saves make: mostly a row of 100 bytes, three in twenty
// many pages (20 to 200 rows of 1 to 4 KB, or one value of 100 to 400 KB); each row a new sequence
// number from `seq` on.
void commitOne(Connection& conn, int writer, long long& seq, std::mt19937& rng) {
    const unsigned kind = rng() % 20;
    int rows = 1, bytes = 100;
    if (kind == 19)
        bytes = 100'000 + int(rng() % 300'001);
    else if (kind >= 17)
        rows = 20 + int(rng() % 181);
    const long long first = seq;
    // The numbers are used up whether or not the commit holds: a later one never reuses them.
    seq += rows;
    Transaction t(conn, Transaction::Lock::AtOnce);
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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 7)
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
        // A pause of up to 3 ms between saves, as no user saves back to back: without it one copy
        // takes the write lock again the moment it lets go, and the other waits out its busy
        // timeout. It also keeps the file from growing faster than a round's checks read it.
        ::usleep(rng() % 3000);
        try {
            // The folder mostly folds: three folds after each commit of its own.
            if (mode == Mode::Folder && turn % 4 != 0) {
                say(1, "fold\n");
                fold(*conn, "TRUNCATE");
            } else
                commitOne(*conn, writer, seq, rng);
            if (mode == Mode::FoldOften)
                fold(*conn, "PASSIVE");
        } catch (const ComError& e) {
            tell("ERROR: ", e.description());
        }
    }
}
