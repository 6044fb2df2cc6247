// The team database survives the program being killed (SIGKILL) at any moment, any number of
// times, also while a second copy writes, folds or compacts the same file, and while the disk is
// full: no commit that was acknowledged is lost, the file stays whole, nothing beside it is set
// aside or renamed, and the program shows no message (on a full disk, only that the disk is
// full). The busy_ cases have two or three copies commit and fold, one killed or none, beside
// more busy processes than cores, so that the copies are preempted at any moment. And a backup
// put back while two copies write and fold stays as it was put back, its log set aside once and
// never changed afterwards, and each copy says so; the file at the path is whole on its own,
// whatever the round was. Copies of the program are varnel-crash-writer processes
// (crash_writer.cpp): the program's start path, then commits acknowledged on a pipe.
//
// Each case ends with a line of counts: the acknowledged commits; the most of them that one check
// found missing; the checks (after each round, and after a last start at the end) that found the
// file damaged or could not open it; the names found beside the file other than its log and the
// log's index; what the copies said, and copies that ended by themselves; the rounds whose backup
// put back was not kept as it was or left the file damaged. The full-disk cases count the
// full-disk message apart: the one message a full disk may give.
//
// Each round's findings are checked at once, so that the round that first went wrong is named;
// the first three checks of a case that find something new copy the files to
// /tmp/varnel-crash-<case>-<seed>. VARNEL_CRASH_ROUNDS sets the rounds of each case,
// VARNEL_CRASH_SEED the seed of the first (the others follow it). What a round draws (which copy
// dies, when, what the copies write) comes from its printed seed: a run with
// VARNEL_CRASH_SEED=<that seed> begins with the same draws, on a fresh file and at moments that
// differ by the machine's timing, so a replay may take a few rounds to go wrong again.
#include "platform/db/descriptor.h"
#include "support/outsidecopy.h"
#include "support/scratchdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <ostream>
#include <poll.h>
#include <random>
#include <set>
#include <spawn.h>
#include <sqlite3.h>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

const QString kDb = QStringLiteral("teamdata.vnd");
// What the program's full-disk message begins with.
const char* const kFullDisk = "磁盘空间已满";

// What a copy says on its standard output after each commit returned.
struct Ack {
    int writer = 0;
    long long first = 0, last = 0;
};

struct Pipe {
    Descriptor read, write;
};

Pipe makePipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return {Descriptor(), Descriptor()};
    return {Descriptor(fds[0]), Descriptor(fds[1])};
}

// One process of varnel-crash-writer, its standard output and error on pipes. Killed (SIGKILL)
// when it goes.
class Copy {
public:
    explicit Copy(const std::vector<std::string>& args) {
        std::vector<char*> argv{const_cast<char*>(VARNEL_CRASH_WRITER)};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, m_out.write.get(), 1);
        posix_spawn_file_actions_adddup2(&actions, m_err.write.get(), 2);
        if (!m_out.read || !m_err.read ||
            posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // Only the copy writes to the pipes now: their ends here go, so its death ends them.
        m_out.write.close();
        m_err.write.close();
        if (m_pid < 0)
            m_said.push_back("could not be started");
    }
    ~Copy() { kill(); }
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;

    bool running() const { return m_pid > 0; }

    // Whether it said that its start path begins.
    bool started() const { return m_started; }
    // Whether it committed or folded once: its start is behind it.
    bool pastStart() const { return m_pastStart; }
    // Whether its connection is open: SQLite's replay of the log is behind it.
    bool opened() const { return m_opened; }
    // Whether its output ended: it is gone, or going.
    bool ended() const { return !m_out.read && !m_err.read; }
    // Stops it where it is (SIGSTOP), or lets it go on; false when it does not run.
    bool pause(bool stop) { return m_pid > 0 && ::kill(m_pid, stop ? SIGSTOP : SIGCONT) == 0; }

    // Kills it now and reads what it said to the end.
    void kill() {
        if (m_pid > 0)
            ::kill(m_pid, SIGKILL);
        reap(true);
    }

    // Waits until it ends by itself, at most `limit`; then it is killed.
    void finish(milliseconds limit) {
        const Clock::time_point deadline = Clock::now() + limit;
        while ((m_out.read || m_err.read) && Clock::now() < deadline)
            listen({this}, deadline);
        if (m_out.read || m_err.read) {
            m_said.push_back("did not end");
            kill();
        }
        reap(false);
    }

    // Reads what the copies say until `deadline` (at least once, whatever it is).
    static void listen(const std::vector<Copy*>& copies, Clock::time_point deadline) {
        for (bool first = true;; first = false) {
            std::vector<pollfd> fds;
            std::vector<std::pair<Copy*, Descriptor*>> from;
            for (Copy* copy : copies)
                for (Descriptor* fd : {&copy->m_out.read, &copy->m_err.read})
                    if (*fd) {
                        fds.push_back({fd->get(), POLLIN, 0});
                        from.emplace_back(copy, fd);
                    }
            const auto left =
                std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
            if (fds.empty() || (!first && left <= 0))
                return;
            if (::poll(fds.data(), fds.size(), int(std::max<long long>(left, 0))) < 0 &&
                errno != EINTR)
                return;
            for (std::size_t i = 0; i < fds.size(); ++i)
                if (fds[i].revents)
                    from[i].first->take(*from[i].second);
        }
    }

    // What it acknowledged and said since the last call.
    std::vector<Ack> takeAcks() { return std::exchange(m_acks, {}); }
    std::vector<std::string> takeSaid() { return std::exchange(m_said, {}); }
    const std::string& lastCount() const { return m_count; }
    // The folds it began.
    int folds() const { return m_folds; }
    // Whether it said something that was not taken yet.
    bool hasSaid() const { return !m_said.empty(); }
    // The commits it acknowledged, and its reads.
    int acknowledged() const { return m_acknowledged; }
    int reads() const { return m_reads; }
    // The compactions it began, and how long its last whole one took (0 before one ended).
    int compactions() const { return m_compactions; }
    long long compactionMicros() const { return m_compactionMicros; }

private:
    // Reads what is there on `fd`; at its end the descriptor closes.
    void take(Descriptor& fd) {
        char bytes[65536];
        const ssize_t n = ::read(fd.get(), bytes, sizeof bytes);
        if (n < 0 && errno == EINTR)
            return;
        std::string& pending = &fd == &m_out.read ? m_outPending : m_errPending;
        if (n <= 0) {
            fd.close();
            if (!pending.empty())
                line(&fd == &m_out.read, std::exchange(pending, {}));
            return;
        }
        pending.append(bytes, std::size_t(n));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            line(&fd == &m_out.read, pending.substr(0, end));
            pending.erase(0, end + 1);
        }
    }

    void line(bool out, const std::string& text) {
        Ack ack;
        if (!out) {
            if (text.starts_with("MESSAGE:") || text.starts_with("ERROR:"))
                m_said.push_back(text);
            if (text.starts_with("MESSAGE:") || text.starts_with("ERROR:"))
                m_lastSaid = text;
        } else if (std::sscanf(text.c_str(), "ack %d %lld %lld", &ack.writer, &ack.first,
                               &ack.last) == 3) {
            m_acks.push_back(ack);
            ++m_acknowledged;
            m_pastStart = true;
        } else if (text == "start") {
            m_started = true;
        } else if (text == "open") {
            m_opened = true;
        } else if (text == "fold") {
            ++m_folds;
            m_pastStart = true;
        } else if (text == "compact") {
            ++m_compactions;
            m_pastStart = true;
        } else if (text == "read") {
            ++m_reads;
            m_pastStart = true;
        } else if (std::sscanf(text.c_str(), "compacted %lld", &m_compactionMicros) == 1) {
        } else if (text.starts_with("count ")) {
            m_count = text.substr(6);
        }
    }

    // Reads its pipes to their end and collects it. A copy that ended other than by our kill
    // counts as a message: the user would have seen the program go.
    void reap(bool killed) {
        while (m_out.read || m_err.read)
            listen({this}, Clock::now() + milliseconds(1000));
        if (m_pid <= 0)
            return;
        int status = 0;
        ::waitpid(std::exchange(m_pid, -1), &status, 0);
        const bool byUs = killed && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        const bool clean = !killed && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        // A start (3) or a first open (4) refused for a full disk ends the program, as its
        // message said.
        const bool refusedFull = WIFEXITED(status) &&
                                 (WEXITSTATUS(status) == 3 || WEXITSTATUS(status) == 4) &&
                                 m_lastSaid.find(kFullDisk) != std::string::npos;
        if (!byUs && !clean && !refusedFull)
            m_said.push_back(WIFSIGNALED(status)
                                 ? "ended by signal " + std::to_string(WTERMSIG(status))
                                 : "ended with exit code " + std::to_string(WEXITSTATUS(status)));
    }

    Pipe m_out = makePipe(), m_err = makePipe();
    pid_t m_pid = -1;
    int m_folds = 0, m_acknowledged = 0, m_reads = 0, m_compactions = 0;
    long long m_compactionMicros = 0;
    bool m_started = false, m_pastStart = false, m_opened = false;
    std::string m_outPending, m_errPending, m_count, m_lastSaid;
    std::vector<Ack> m_acks;
    std::vector<std::string> m_said;
};

// One process per core that only counts, so that the copies share the processor and are
// preempted at any moment, between any two of their steps. Killed (SIGKILL) when it goes, and
// with the test program should that die first.
class CpuBurners {
public:
    explicit CpuBurners(unsigned count) {
        const pid_t parent = ::getpid();
        for (unsigned i = 0; i < count; ++i) {
            const pid_t child = ::fork();
            if (child == 0) {
                // System calls alone after the fork: the test program has threads.
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (::getppid() != parent)
                    ::_exit(0);
                volatile unsigned long counted = 0;
                for (;;)
                    counted = counted + 1;
            }
            if (child > 0)
                m_pids.push_back(child);
        }
    }
    ~CpuBurners() {
        for (const pid_t pid : m_pids)
            ::kill(pid, SIGKILL);
        for (const pid_t pid : m_pids)
            ::waitpid(pid, nullptr, 0);
    }
    CpuBurners(const CpuBurners&) = delete;
    CpuBurners& operator=(const CpuBurners&) = delete;

private:
    std::vector<pid_t> m_pids;
};

struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStmt {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using PlainDb = std::unique_ptr<sqlite3, CloseDb>;
using PlainStmt = std::unique_ptr<sqlite3_stmt, FinalizeStmt>;

// The database at `path` through the sqlite3 library alone, as another program opens it (its
// own VFS, no watch); null when it cannot be opened.
PlainDb openPlain(const QString& path, int flags) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, flags, nullptr);
    PlainDb db(raw);
    if (rc != SQLITE_OK)
        return nullptr;
    sqlite3_busy_timeout(raw, 10'000);
    return db;
}

PlainStmt prepared(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    return PlainStmt(stmt);
}

// What `check` ("quick_check" or "integrity_check") says of the database of `db`: empty for "ok".
std::string damageOf(sqlite3* db, const char* check) {
    const PlainStmt checked = prepared(db, (std::string("PRAGMA ") + check).c_str());
    std::string said;
    while (checked && sqlite3_step(checked.get()) == SQLITE_ROW && said.size() < 300)
        said += (said.empty() ? "" : "; ") +
                std::string(reinterpret_cast<const char*>(sqlite3_column_text(checked.get(), 0)));
    std::replace(said.begin(), said.end(), '\n', ' ');
    if (said == "ok")
        return {};
    return said.empty() ? sqlite3_errmsg(db) : said.substr(0, 300);
}

// What quick_check says of the file at `path` on its own: immutable, SQLite reads neither its log
// nor the log's index, and takes no lock.
std::string damageOfFileAlone(const QString& path) {
    const QString uri = QStringLiteral("file:%1?immutable=1")
                            .arg(QString::fromLatin1(QUrl::toPercentEncoding(path, "/")));
    const PlainDb db = openPlain(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    return db ? damageOf(db.get(), "quick_check") : "cannot be opened";
}

// What a read of the file finds of it and of the acknowledged commits.
struct ReadBack {
    std::string damage; // empty when the check said "ok"
    // Unknown (-1) when the rows could not be read to their end.
    long long missingCommits = -1, missingRows = -1;
};

// Reads the database at `path` read-only, as SQLite lets any reader (a stale log index is rebuilt
// as the next writer would): `check` ("quick_check" or "integrity_check"), then the rows of `acks`,
// also in a damaged file as far as they can be read.
ReadBack readBack(const QString& path, const std::vector<Ack>& acks, const char* check) {
    ReadBack found;
    const PlainDb db = openPlain(path, SQLITE_OPEN_READONLY);
    if (!db)
        return {"cannot be opened"};
    found.damage = damageOf(db.get(), check);
    const PlainStmt rows =
        prepared(db.get(), "SELECT writer, seq FROM crash_probe WHERE writer > 0 ORDER BY 1, 2");
    std::vector<std::pair<int, long long>> present;
    int rc = SQLITE_ERROR;
    while (rows && (rc = sqlite3_step(rows.get())) == SQLITE_ROW)
        present.emplace_back(sqlite3_column_int(rows.get(), 0),
                             sqlite3_column_int64(rows.get(), 1));
    if (rc != SQLITE_DONE) {
        if (found.damage.empty())
            found.damage = sqlite3_errmsg(db.get());
        return found;
    }
    found.missingCommits = found.missingRows = 0;
    for (const Ack& ack : acks) {
        const auto from =
            std::lower_bound(present.begin(), present.end(), std::pair{ack.writer, ack.first});
        const auto to = std::upper_bound(from, present.end(), std::pair{ack.writer, ack.last});
        const long long lost = ack.last - ack.first + 1 - (to - from);
        found.missingRows += lost;
        found.missingCommits += lost > 0;
    }
    return found;
}

// Makes the probe table, and `fillMb` MB of rows that no one acknowledged (writer 0), with the
// sqlite3 library alone; the close folds its log and removes it.
bool makeProbeTable(const QString& path, int fillMb) {
    const PlainDb db = openPlain(path, SQLITE_OPEN_READWRITE);
    std::string sql = "PRAGMA journal_mode=WAL; CREATE TABLE crash_probe (writer INTEGER, "
                      "seq INTEGER, pad BLOB, PRIMARY KEY (writer, seq));";
    if (fillMb > 0)
        sql += "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
               std::to_string(fillMb * 256) +
               ") INSERT INTO crash_probe SELECT 0, i, randomblob(4000) FROM n;";
    return db && sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// What stat says of the file at `path`: its size and when its content last changed. Zeros when
// it cannot be read.
struct Look {
    off_t size = 0;
    timespec modified{};

    static Look at(const QString& path) {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return {};
        return {st.st_size, st.st_mtim};
    }
    bool operator==(const Look& o) const {
        return size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec;
    }
};

// When the kills come.
enum class Timing {
    // Any time: a fifth in the start (up to 20 ms after the start path begins: it, SQLite's replay
    // of the log, the watch's first look at the file; loading the program takes longer), the rest
    // 20 to 400 ms into the round, while it commits and folds.
    Anytime,
    // A kill while it commits, then one in the next start, then a kill while it commits, then two
    // in the next starts in a row.
    AgainInStart,
    // Up to 10 ms into the first, second or third fold after the round began: a kill at any time
    // seldom finds one (most folds take a millisecond or less, a few up to about 15).
    InFold,
    // Into the compactor's first or second compaction after the round began: a third of the kills
    // anywhere in it (its delete, its VACUUM, its fold: up to a quarter longer than its last whole
    // compaction took), a third up to 20 ms after its fold first writes the file, a third up to 5
    // ms after the fold cut the file short (the sync after that truncate, the log's restart and
    // truncate). The copies that only read are stopped just before the kill, so that they look at
    // the file next after the copies that write committed twice more.
    InCompaction,
    // The disk fills up (see support/fulldisk.h) 0 to 200 ms into the round, in a fifth of the
    // rounds before the copies of the round start; a copy dies 0 to 400 ms later, room comes back
    // 0 to 300 ms after that, and the others go on for 100 to 500 ms before the check.
    FullDisk,
    // No kill: 20 to 400 ms into the round, a backup of the file taken before the first round,
    // while no copy ran, is copied over it in place (as `cp` does). The copy that finds it first
    // sets the log aside; every copy must then say so, and the file and the log set aside stay
    // as they were when it was set aside: the backup, unless a copy that could not decide took it
    // for a fold before (counted, as the README allows). The copies are killed afterwards; the
    // file, read without its log, must be whole either way. The log set aside is removed for the
    // next round.
    BackupPutBack,
};

struct CrashCase {
    const char* name;
    std::vector<const char*> modes; // the copies on the file, writers 1, 2, …
    int killed; // one of the first this many copies is killed (0: none), the others write on
    Timing timing;
    int fillMb; // written before the first round, so that a fold reads and writes a larger file
    // More busy processes than cores while the case runs (see CpuBurners).
    bool busyProcessor = false;
};

void PrintTo(const CrashCase& c, std::ostream* out) {
    *out << c.name;
}

const CrashCase kCases[] = {
    {"one_copy", {"write"}, 1, Timing::Anytime, 0},
    {"fold_often", {"fold-often"}, 1, Timing::Anytime, 0},
    {"killed_in_start", {"write"}, 1, Timing::AgainInStart, 0},
    {"two_copies", {"write", "write"}, 2, Timing::Anytime, 0},
    {"mid_fold", {"folder", "write"}, 1, Timing::InFold, 6},
    {"compact_killed", {"compact", "write-one", "read"}, 1, Timing::InCompaction, 1},
    {"full_disk", {"fold-often", "write"}, 2, Timing::FullDisk, 1},
    // Alone, its copy starts again on a full disk: the log's index must grow afresh.
    {"full_disk_alone", {"fold-often"}, 1, Timing::FullDisk, 1},
    {"backup_put_back", {"fold-often", "write"}, 2, Timing::BackupPutBack, 0},
    // Copies that commit and fold, preempted at random moments; also with none killed.
    {"busy_two_copies", {"fold-often", "write"}, 2, Timing::Anytime, 0, true},
    {"busy_three_copies", {"fold-often", "write", "folder"}, 3, Timing::Anytime, 0, true},
    {"busy_none_killed", {"fold-often", "write", "write"}, 0, Timing::Anytime, 0, true},
    {"busy_full_disk", {"fold-often", "write", "write"}, 3, Timing::FullDisk, 1, true},
};

// Whether the round's kill comes in the start.
bool killInStart(Timing timing, int round, std::mt19937& rng) {
    if (timing == Timing::AgainInStart)
        return round % 5 == 1 || round % 5 >= 3;
    return rng() % 5 == 0;
}

int fromEnv(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? int(std::strtoul(value, nullptr, 10)) : fallback;
}

// A case's run: the copies, what they acknowledged and said, and what the checks found.
class Crash {
public:
    explicit Crash(const CrashCase& c)
        : m_case(c)
        , m_program(QFileInfo(QStringLiteral(VARNEL_SUPPLIED_DB)).absolutePath())
        , m_data(m_dir.filePath(QStringLiteral("data")))
        , m_copies(c.modes.size())
        , m_burners(c.busyProcessor ? std::max(1U, std::thread::hardware_concurrency()) : 0) {}

    // The program's first start makes the database; the probe table goes into it.
    bool prepare() {
        if (!m_dir.isValid())
            return false;
        check(milliseconds(60'000));
        return m_messages == 0 && makeProbeTable(dbPath(), m_case.fillMb) &&
               (m_case.timing != Timing::BackupPutBack || QFile::copy(dbPath(), backupPath()));
    }

    void round(int round, unsigned seed) {
        std::printf("crash case %s round %d seed %u\n", m_case.name, round, seed);
        std::fflush(stdout);
        std::mt19937 rng(seed);
        const bool fullDisk = m_case.timing == Timing::FullDisk;
        if (fullDisk && rng() % 5 == 0)
            setFull(true);
        for (std::size_t i = 0; i < m_copies.size(); ++i)
            if (!m_copies[i])
                m_copies[i] = start(m_case.modes[i], int(i) + 1, round, seed);
        if (m_case.timing == Timing::BackupPutBack)
            return putBackupBack(rng, QString::number(seed));
        Copy* const victim =
            m_case.killed > 0 ? m_copies[rng() % unsigned(m_case.killed)].get() : nullptr;
        if (m_case.timing == Timing::InFold) {
            const int fold = victim->folds() + 1 + int(rng() % 3);
            listenUntil([&] { return victim->folds() >= fold; });
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % 10'001));
        } else if (m_case.timing == Timing::InCompaction) {
            aimInCompaction(*victim, rng);
            // (A reader still in its start looks at the file afresh anyway.)
            for (Copy* reader : readers())
                if (reader->pastStart())
                    reader->pause(true);
        } else if (fullDisk) {
            listenFor(milliseconds(rng() % 201));
            setFull(true);
            listenFor(milliseconds(rng() % 401));
        } else if (victim && killInStart(m_case.timing, round, rng)) {
            listenUntil([&] { return victim->started(); });
            listenFor(milliseconds(rng() % 21));
        } else {
            listenFor(milliseconds(20 + rng() % 381));
        }
        if (victim)
            victim->kill();
        if (fullDisk) {
            listenFor(milliseconds(rng() % 301));
            setFull(false);
            listenFor(milliseconds(100 + rng() % 401));
        }
        for (auto& copy : m_copies) {
            collect(*copy);
            if (!copy->running())
                copy.reset();
        }
        if (m_case.timing == Timing::InCompaction)
            readAfterWrites();
        // Checked after every round, so that the round that first lost work is named. The copies
        // that write on are stopped meanwhile: the test's reader, gone before they go on, never
        // holds up or joins their folds. A copy still in its start is waited for until its
        // connection is open (stopped in SQLite's replay of the log, it would hold the reader up),
        // and then stopped too, also before its first commit: else it could wait out its busy
        // timeout on a stopped copy's lock while a check of a large file takes long on a busy
        // processor (one still in its start after the wait goes on). Alone, the reader changes
        // nothing that SQLite would not change for the next writer (it rebuilds a stale log index).
        listenUntil([this] {
            const std::vector<Copy*> copies = running();
            return std::all_of(copies.begin(), copies.end(),
                               [](const Copy* copy) { return copy->opened() || copy->ended(); });
        });
        std::vector<Copy*> stopped;
        for (Copy* copy : running())
            if (copy->opened() && copy->pause(true))
                stopped.push_back(copy);
        judge(readBack(dbPath(), m_acks, "quick_check"), QString::number(seed));
        for (Copy* copy : stopped)
            copy->pause(false);
    }

    // Every copy killed, then the program's start once more and its clean end; the whole file read
    // back. Returns the case's summary.
    std::string end(int rounds, unsigned seed) {
        for (Copy* copy : running()) {
            copy->kill();
            collect(*copy);
        }
        m_copies.clear();
        check(milliseconds(120'000));
        std::printf("  rows after the last start: %s\n", m_counted.c_str());
        judge(readBack(dbPath(), m_acks, "integrity_check"), QStringLiteral("%1-end").arg(seed));
        const std::string full = m_case.timing == Timing::FullDisk
                                     ? ", " + std::to_string(m_fullMessages) + " full-disk messages"
                                     : std::string();
        char line[400];
        std::snprintf(line, sizeof line,
                      "crash case %s: %d rounds, %zu acknowledged commits, %lld missing, %d "
                      "damaged, %zu set aside, %d messages, %d backups put back not kept (%d "
                      "taken for a fold)%s",
                      m_case.name, rounds, m_acks.size(), m_missingCommits, m_damaged,
                      m_aside.size(), m_messages, m_backupsLost, m_takenForFolds, full.c_str());
        return line;
    }

    long long missingCommits() const { return m_missingCommits; }
    long long missingRows() const { return m_missingRows; }
    int damaged() const { return m_damaged; }
    const std::set<QString>& aside() const { return m_aside; }
    int messages() const { return m_messages; }
    // Rounds whose backup put back was not kept as it was put back (see Timing::BackupPutBack).
    int backupsLost() const { return m_backupsLost; }
    // What the copies said, each text once, with how often.
    const std::map<std::string, int>& said() const { return m_said; }

private:
    QString dbPath() const { return QDir(m_data).filePath(kDb); }
    QString backupPath() const { return m_dir.filePath(QStringLiteral("backup.vnd")); }

    // The logs set aside beside the database.
    QStringList logsSetAside() const {
        return QDir(m_data).entryList({QStringLiteral("团队数据库（保留的日志 *）.vnd-wal")},
                                      QDir::Files);
    }

    // A round of Timing::BackupPutBack, once the copies run.
    void putBackupBack(std::mt19937& rng, const QString& when) {
        const std::vector<Copy*> copies = running();
        listenUntil([&] {
            return std::all_of(copies.begin(), copies.end(),
                               [](const Copy* copy) { return copy->pastStart(); });
        });
        listenFor(milliseconds(20 + rng() % 381));
        const QByteArray backup = bytesOf(backupPath());
        if (!copyInPlace(backupPath(), dbPath()))
            std::printf("  the backup could not be put back (%s)\n", qPrintable(when));
        // The log set aside and the file, as soon as the log is there: no copy may change either
        // afterwards. Before, a copy that could not decide may have taken the backup for a fold
        // (see the README): then the file is no longer the backup.
        listenUntil([&] { return !logsSetAside().isEmpty(); });
        const QStringList aside = logsSetAside();
        const QByteArray atSetAside = bytesOf(dbPath());
        std::vector<QByteArray> kept;
        for (const QString& name : aside)
            kept.push_back(bytesOf(QDir(m_data).filePath(name)));
        // Each copy says the file was written over at its next save, and then goes on trying. A
        // read while the backup was being written may find it shorter or mixed with the log:
        // an error of reading, or a damaged file.
        std::set<const Copy*> told;
        const auto hear = [&](Copy* copy) {
            for (const std::string& said : copy->takeSaid()) {
                if (said.find("被另一个程序改写了") != std::string::npos) {
                    told.insert(copy);
                    continue;
                }
                if (said.find("读取团队数据库") != std::string::npos ||
                    said.find("损坏") != std::string::npos) {
                    if (m_saidWhileWritten.insert(said).second)
                        std::printf("  said while the backup was written: %s\n", said.c_str());
                    continue;
                }
                ++m_messages;
                if (++m_said[said] == 1)
                    std::printf("  said: %s\n", said.c_str());
            }
        };
        listenUntil([&] {
            std::for_each(copies.begin(), copies.end(), hear);
            return told.size() == copies.size();
        });
        listenFor(milliseconds(100));
        for (Copy* copy : copies) {
            copy->kill();
            hear(copy);
            copy->takeAcks(); // the backup put back lost them, as the message says
        }
        std::vector<QString> lost;
        // No copy could decide: the backup is taken for a fold, and nothing is set aside.
        const bool undecided = aside.isEmpty() && told.empty();
        if (undecided || atSetAside != backup) {
            ++m_takenForFolds;
            std::printf("  backup put back (%s): taken for a fold %s\n", qPrintable(when),
                        undecided ? "by every copy" : "before its log was set aside");
        }
        // Else every copy said so, and nothing changed after the log was set aside.
        if (!undecided) {
            if (told.size() != copies.size())
                lost.push_back(QStringLiteral("%1 of the copies said nothing")
                                   .arg(copies.size() - told.size()));
            if (bytesOf(dbPath()) != atSetAside)
                lost.push_back(QStringLiteral("the file changed after its log was set aside"));
            if (aside.size() != 1 || logsSetAside() != aside)
                lost.push_back(
                    QStringLiteral("logs set aside: %1, then %2")
                        .arg(aside.join(QLatin1Char(' ')), logsSetAside().join(QLatin1Char(' '))));
            for (std::size_t i = 0; i < kept.size(); ++i)
                if (bytesOf(QDir(m_data).filePath(aside[int(i)])) != kept[i])
                    lost.push_back(QStringLiteral("the log set aside changed"));
            if (QFileInfo(dbPath() + QStringLiteral("-wal")).size() > 0)
                lost.push_back(QStringLiteral("a log beside the backup"));
        }
        // Whatever else the round was (also taken for a fold), the file at the path is whole on
        // its own: no log folded into a backup that it does not belong to.
        if (const std::string damage = damageOfFileAlone(dbPath()); !damage.empty())
            lost.push_back(QStringLiteral("the file at the path is damaged: %1")
                               .arg(QString::fromStdString(damage)));
        if (!lost.empty()) {
            ++m_backupsLost;
            for (const QString& what : lost)
                std::printf("  backup put back (%s): %s\n", qPrintable(when), qPrintable(what));
            if (m_kept++ < 3)
                keepFiles(when);
        }
        for (const QString& name : logsSetAside())
            QFile::remove(QDir(m_data).filePath(name));
        for (const char* beside : {"-wal", "-shm"})
            QFile::remove(dbPath() + QLatin1String(beside));
        copyInPlace(backupPath(), dbPath());
        for (auto& copy : m_copies)
            copy.reset();
        judge(readBack(dbPath(), m_acks, "quick_check"), when);
    }

    // The flag that fills the disk of the copies of the full-disk case, outside the data folder.
    QString fullFlag() const { return m_dir.filePath(QStringLiteral("disk-full")); }
    void setFull(bool full) {
        QFile flag(fullFlag());
        if (full)
            flag.open(QIODevice::WriteOnly);
        else
            flag.remove();
    }

    std::unique_ptr<Copy> start(const char* mode, int writer, int round, unsigned seed) {
        // A first number no earlier copy used: a lost commit is not covered by a later one.
        const long long first = round * 10'000'000LL + writer * 1'000'000LL;
        std::vector<std::string> args{QFile::encodeName(m_program).toStdString(),
                                      QFile::encodeName(m_data).toStdString(),
                                      std::to_string(writer),
                                      std::to_string(first),
                                      mode,
                                      std::to_string(seed * 2 + unsigned(writer))};
        if (m_case.timing == Timing::FullDisk)
            args.push_back(QFile::encodeName(fullFlag()).toStdString());
        return std::make_unique<Copy>(args);
    }

    // Waits for the moment of the kill in a compaction of `victim` (see Timing::InCompaction).
    void aimInCompaction(Copy& victim, std::mt19937& rng) {
        // The length of a compaction, known from the first whole one on.
        if (m_compactionMicros == 0) {
            listenUntil([&] { return victim.compactionMicros() > 0; });
            collect(victim);
        }
        const unsigned aim = rng() % 3;
        const int compaction = victim.compactions() + 1 + int(rng() % 2);
        listenUntil([&] { return victim.compactions() >= compaction; });
        // Its delete and its VACUUM write to the log alone: the file changes first in its fold.
        const Look before = Look::at(dbPath());
        long long upTo = m_compactionMicros * 5 / 4;
        if (aim == 1) {
            watchFile([&](const Look& now) { return now != before; });
            upTo = 20'000;
        } else if (aim == 2) {
            watchFile([&](const Look& now) { return now.size < before.size; });
            upTo = 5000;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % (upTo + 1)));
    }

    // The copies that write commit twice more, then the stopped readers go on and read twice; as
    // soon as a copy says something, the round goes on to its check.
    void readAfterWrites() {
        const auto count = [this](int (Copy::*what)() const) {
            int n = 0;
            for (const Copy* copy : running())
                n += (copy->*what)();
            return n;
        };
        const auto said = [this] {
            const std::vector<Copy*> copies = running();
            return std::any_of(copies.begin(), copies.end(),
                               [](const Copy* copy) { return copy->hasSaid(); });
        };
        const int acknowledged = count(&Copy::acknowledged);
        listenUntil([&] { return count(&Copy::acknowledged) >= acknowledged + 2 || said(); });
        const int reads = count(&Copy::reads);
        for (Copy* reader : readers())
            reader->pause(false);
        listenUntil([&] { return count(&Copy::reads) >= reads + 2 || said(); });
        for (Copy* copy : running())
            collect(*copy);
    }

    // Listens to the copies until the database's look satisfies `seen`, at most two seconds;
    // stat is asked again at once, so that the moment is seen as it comes.
    void watchFile(const std::function<bool(const Look&)>& seen) {
        const Clock::time_point giveUp = Clock::now() + milliseconds(2000);
        while (!seen(Look::at(dbPath())) && Clock::now() < giveUp)
            Copy::listen(running(), Clock::now());
    }

    // The copies that only read.
    std::vector<Copy*> readers() const {
        std::vector<Copy*> copies;
        for (std::size_t i = 0; i < m_copies.size(); ++i)
            if (m_copies[i] && std::string(m_case.modes[i]) == "read")
                copies.push_back(m_copies[i].get());
        return copies;
    }

    void listenFor(milliseconds time) { Copy::listen(running(), Clock::now() + time); }

    // Listens to the copies until `ready` holds, at most two seconds.
    void listenUntil(const std::function<bool()>& ready) {
        const Clock::time_point giveUp = Clock::now() + milliseconds(2000);
        while (!ready() && Clock::now() < giveUp)
            listenFor(milliseconds(1));
    }

    std::vector<Copy*> running() const {
        std::vector<Copy*> copies;
        for (const auto& copy : m_copies)
            if (copy)
                copies.push_back(copy.get());
        return copies;
    }

    // The program's start path, run as `check`: it ends cleanly, folding the log.
    void check(milliseconds limit) {
        Copy checking({QFile::encodeName(m_program).toStdString(),
                       QFile::encodeName(m_data).toStdString(), "0", "0", "check", "0"});
        checking.finish(limit);
        m_counted = checking.lastCount();
        collect(checking);
    }

    void collect(Copy& copy) {
        if (copy.compactionMicros() > 0)
            m_compactionMicros = copy.compactionMicros();
        for (const Ack& ack : copy.takeAcks())
            m_acks.push_back(ack);
        for (const std::string& said : copy.takeSaid()) {
            // The full-disk case's own message, said while the disk is full (or just after).
            if (m_case.timing == Timing::FullDisk && said.find(kFullDisk) != std::string::npos) {
                ++m_fullMessages;
                continue;
            }
            ++m_messages;
            if (++m_said[said] == 1) {
                ++m_newFaults;
                std::printf("  said: %s\n", said.c_str());
            }
        }
    }

    // Counts what `found` and the data folder show; a round that shows a new fault keeps a copy
    // of its files.
    void judge(const ReadBack& found, const QString& when) {
        // Said once for each new finding, counted at every check.
        m_damaged += !found.damage.empty();
        if (!found.damage.empty() && found.damage != std::exchange(m_lastDamage, found.damage)) {
            ++m_newFaults;
            std::printf("  damaged (%s): %s\n", qPrintable(when), found.damage.c_str());
        }
        // The most that any check found missing: work that a reader did not find once is lost to
        // it, even when it shows again later.
        if (found.missingCommits > m_missingCommits) {
            ++m_newFaults;
            std::printf("  %lld acknowledged commits (%lld rows) missing (%s)\n",
                        found.missingCommits, found.missingRows, qPrintable(when));
            m_missingCommits = found.missingCommits;
            m_missingRows = found.missingRows;
        }
        // SQLite's own files alone: anything else is a log or a file set aside.
        for (const QString& name : QDir(m_data).entryList(QDir::AllEntries | QDir::Hidden |
                                                          QDir::System | QDir::NoDotAndDotDot))
            if (name != kDb && name != kDb + QStringLiteral("-wal") &&
                name != kDb + QStringLiteral("-shm") && m_aside.insert(name).second) {
                ++m_newFaults;
                std::printf("  beside the database (%s): %s\n", qPrintable(when), qPrintable(name));
            }
        // The first three checks that found something new keep the files as they found them.
        if (std::exchange(m_newFaults, 0) > 0 && m_kept++ < 3)
            keepFiles(when);
        std::fflush(stdout);
    }

    void keepFiles(const QString& when) {
        const QString kept =
            QStringLiteral("/tmp/varnel-crash-%1-%2").arg(QLatin1String(m_case.name), when);
        QDir(kept).removeRecursively();
        QDir().mkpath(kept);
        for (const QString& name : QDir(m_data).entryList(QDir::Files | QDir::Hidden))
            QFile::copy(QDir(m_data).filePath(name), QDir(kept).filePath(name));
        if (m_case.timing == Timing::BackupPutBack)
            QFile::copy(backupPath(), QDir(kept).filePath(QStringLiteral("backup.vnd")));
        std::printf("  files kept in %s\n", qPrintable(kept));
    }

    const CrashCase& m_case;
    QTemporaryDir m_dir;
    const QString m_program, m_data;
    std::vector<std::unique_ptr<Copy>> m_copies; // null: not running
    const CpuBurners m_burners;
    std::vector<Ack> m_acks;
    std::map<std::string, int> m_said;
    std::string m_counted, m_lastDamage;
    std::set<QString> m_aside;
    std::set<std::string> m_saidWhileWritten; // see putBackupBack
    long long m_missingCommits = 0, m_missingRows = 0;
    long long m_compactionMicros = 0; // how long the last whole compaction seen took
    int m_damaged = 0, m_messages = 0, m_fullMessages = 0, m_newFaults = 0, m_kept = 0;
    int m_backupsLost = 0;
    int m_takenForFolds = 0; // backups put back that a copy could not tell from a fold
};

class CrashTest : public ::testing::TestWithParam<CrashCase> {};

TEST_P(CrashTest, LosesNoAcknowledgedCommit) {
    const int rounds = fromEnv("VARNEL_CRASH_ROUNDS", 40);
    const unsigned seed = unsigned(fromEnv("VARNEL_CRASH_SEED", 20261217));
    Crash crash(GetParam());
    ASSERT_TRUE(crash.prepare()) << "the first start failed";
    for (int round = 0; round < rounds; ++round)
        crash.round(round, seed + unsigned(round));
    const std::string summary = crash.end(rounds, seed);
    std::printf("%s\n", summary.c_str());
    std::string said;
    for (const auto& [text, times] : crash.said())
        said += "\n  " + std::to_string(times) + "x " + text;
    std::string aside;
    for (const QString& name : crash.aside())
        aside += ' ' + name.toStdString();
    EXPECT_EQ(crash.missingCommits(), 0) << crash.missingRows() << " acknowledged rows missing";
    EXPECT_EQ(crash.damaged(), 0) << "checks that found the file damaged";
    EXPECT_TRUE(crash.aside().empty()) << "beside the database:" << aside;
    EXPECT_EQ(crash.messages(), 0) << "the program said:" << said;
    EXPECT_EQ(crash.backupsLost(), 0) << "rounds whose backup put back was not kept";
}

INSTANTIATE_TEST_SUITE_P(, CrashTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
