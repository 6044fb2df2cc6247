// The team database survives the program being killed (SIGKILL) at any moment, any number of
// times, also while a second copy writes, folds or compacts the same file, and while the disk is
// full: no commit that was acknowledged is lost, the file stays whole, nothing beside it is set
// aside or renamed, and the program shows no message (on a full disk, only that the disk is
// full). The busy_ cases have two or three copies commit and fold, one killed or none, beside a
// busy process for each core the test may run on, so that the copies are preempted at any
// moment. And a backup put back while two copies write and fold stays as it was put back, its
// log set aside once and never changed afterwards, and each copy says so, none before the backup
// was put back (each message carries the moment it was told); the file at the path is whole on
// its own (SQLite's integrity check), whatever the round was, but for the page of the one write
// in flight while the backup was written, which every copy then says. Copies of the program are
// varnel-crash-writer processes (crash_writer.cpp): the program's start path, then commits
// acknowledged on a pipe.
// The processes are run by crash_copies.h, the file read back by crash_reads.h; this file holds
// the cases and how a round goes.
//
// Each case ends with a line of counts: the acknowledged commits; the most of them that one check
// found missing; the checks (after each round, and after a last start at the end) that found the
// file damaged or could not open it, and those whose reader could not read it, also when tried
// again (with how many reads were tried again); the names found beside the file other than its log
// and the log's index; what the copies said, and copies that ended by themselves; the rounds whose
// backup put back was not kept as it was, left the file damaged or was said to be there before it
// was; then, apart, the rounds whose backup a copy took for a fold, and those whose backup was put
// over the very bytes it holds (no fold had written the file since the round began), which leave
// nothing to find, so that no copy said anything. The full-disk cases count the full-disk message
// apart: the one message a full disk may give.
//
// Each round's findings are checked at once, so that the round that first went wrong is named;
// the first three checks of a case that find something new copy the files to
// varnel-crash-<case>-<seed> in the temporary folder (TMPDIR, else /tmp), where the cases' own
// files are too: a case's file is made afresh past 256 MB. VARNEL_CRASH_ROUNDS sets the rounds of
// each case, VARNEL_CRASH_SEED the seed of the first (the others follow it). What a round draws
// (which copy dies, when, what the copies write) comes from its printed seed: a run with
// VARNEL_CRASH_SEED=<that seed> begins with the same draws, on a fresh file and at moments that
// differ by the machine's timing, so a replay may take a few rounds to go wrong again.
#include "crash_copies.h"
#include "crash_reads.h"
#include "support/guardedmode.h"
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

namespace {

using namespace crash;

const QString kDb = QStringLiteral("teamdata.vnd");
// The most a case's file grows to before it is made afresh (see Crash::afreshWhenLarge).
constexpr qint64 kAfreshBytes = 256LL << 20;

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
    // No kill: once every copy has saved, and 20 to 400 ms later, a backup of the file taken
    // before the first round, while no copy ran, is copied over it in place (as `cp` does). The
    // copy that finds it first sets the log aside; every copy must then say so, and none in a
    // message told before the copy in place began, and the file and the log set aside stay as
    // they were when it was set aside: the backup, unless the page of a write in flight while it
    // was written got in (counted as taken for a fold before the log was set aside, as the README
    // allows). Each round begins with the backup in place, so a file that no fold wrote since is
    // overwritten with its own bytes: a round that then sets nothing aside and hears nothing is
    // counted as the same bytes, as is one that sets nothing aside before any fold of the round
    // completed (no record of folds yet: the backup is the file as the last fold left it); else
    // it is judged as any other. The copies are killed
    // afterwards; the file, read without its log, must be whole either way. The log set aside is
    // removed and the backup put back for the next round. Run by an ordinary user, the copy in
    // place fails (the file has no write permission while copies of the program hold it): the
    // copies are killed afterwards, and every commit they acknowledged must be in the file.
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

// The pages in which `file` differs from `backup` (a database file: its page size in its
// header), the shorter one read with zeros past its end.
int pagesApartFrom(const QByteArray& backup, const QByteArray& file) {
    if (backup.size() < 100)
        return -1;
    const int field =
        (static_cast<unsigned char>(backup[16]) << 8) | static_cast<unsigned char>(backup[17]);
    const qsizetype page = field == 1 ? 65536 : field;
    int apart = 0;
    for (qsizetype at = 0; at < std::max(backup.size(), file.size()); at += page) {
        const auto pageOf = [&](const QByteArray& bytes) {
            QByteArray p = bytes.mid(at, page);
            return p + QByteArray(page - p.size(), '\0');
        };
        apart += pageOf(backup) != pageOf(file);
    }
    return apart;
}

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
        , m_burners(c.busyProcessor ? coresToRunOn() : 0) {}

    bool prepare() { return m_dir.isValid() && makeFile() && m_messages == 0; }

    // A file past kAfreshBytes is checked as at the case's end and made afresh, before the round
    // `when`. A restarted copy reads the whole file in its start while the others commit, so a
    // case's file grows by a share of its size each round: without this, mid_fold's grew to 5 GB
    // in 300 rounds, more than many a temporary folder in memory holds.
    void afreshWhenLarge(const QString& when) {
        const qint64 size = QFileInfo(dbPath()).size();
        if (size <= kAfreshBytes)
            return;
        std::printf("  file made afresh at %lld MB (%s)\n", size >> 20, qPrintable(when));
        checkAsAtTheEnd(when);
        m_ackedEarlier += m_acks.size();
        m_acks.clear();
        QDir(m_data).removeRecursively();
        QFile::remove(backupPath());
        if (!makeFile())
            count("a file made afresh could not be prepared");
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
        // Checked after every round, so that the round that first lost work is named, every copy
        // at rest (see crash_writer.cpp): between two turns, it holds no lock and waits for none,
        // so that a check of any length spends no copy's lock wait, and the test's reader meets
        // no running copy half-way through a write of the log or of its index, nor holds up or
        // joins a fold. Alone, the reader changes nothing that SQLite would not change for the next
        // writer (it rebuilds an index that a killed copy left stale).
        judge(checkedAtRest("quick_check"), QString::number(seed));
    }

    // The last check (see checkAsAtTheEnd). Returns the case's summary.
    std::string end(int rounds, unsigned seed) {
        checkAsAtTheEnd(QStringLiteral("%1-end").arg(seed));
        std::string full = m_case.timing == Timing::FullDisk
                               ? ", " + std::to_string(m_fullMessages) + " full-disk messages"
                               : std::string();
        char line[512];
        std::snprintf(line, sizeof line,
                      "crash case %s: %d rounds, %zu acknowledged commits, %lld missing, %d "
                      "damaged, %d not checked (%d read again), %zu set aside, %d messages, %d "
                      "backups put back not kept (%d taken for a fold, %d the same bytes)%s",
                      m_case.name, rounds, m_ackedEarlier + m_acks.size(), m_missingCommits,
                      m_damaged, m_notChecked, m_readAgain, m_aside.size(), m_messages,
                      m_backupsLost, m_takenForFolds, m_sameBytes, full.c_str());
        return line;
    }

    long long missingCommits() const { return m_missingCommits; }
    long long missingRows() const { return m_missingRows; }
    int damaged() const { return m_damaged; }
    // Checks whose reader could not read the file, also when tried again.
    int notChecked() const { return m_notChecked; }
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

    // Whether the file has no write permission while the copies run, which binds this user.
    bool guardedByItsMode() const {
        struct stat st {};
        return ::geteuid() != 0 && ::stat(QFile::encodeName(dbPath()).constData(), &st) == 0 &&
               !(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH));
    }

    // A round of Timing::BackupPutBack, once the copies run.
    void putBackupBack(std::mt19937& rng, const QString& when) {
        const std::vector<Copy*> copies = running();
        // Each copy has saved once, and so looked at the file, before the backup goes back: a copy
        // that first looks after it opens it as at a start, with nothing to find. On a busy
        // processor a start may take seconds.
        const auto started = [&] {
            return std::all_of(copies.begin(), copies.end(),
                               [](const Copy* copy) { return copy->pastStart(); });
        };
        listenUntil(started, milliseconds(60'000));
        if (!started())
            count("a copy did not save within a minute of its start");
        listenFor(milliseconds(20 + rng() % 381));
        const QByteArray backup = bytesOf(backupPath());
        // The round began with the backup in place: unless a fold wrote the file since, the copy
        // below writes the bytes that are there already, and leaves nothing to find.
        const bool sameBytes = bytesOf(dbPath()) == backup;
        // Every fold of a copy publishes what it left before SQLite counts it: with no record of
        // folds yet (each round begins without one), no fold completed since the round began, and
        // the backup is the file as the last fold left it. A fold in flight may have written some
        // of its pages: they are frames of the log, which the next fold writes again.
        const bool noFoldYet = !QFileInfo::exists(dbPath() + QStringLiteral("-folds"));
        // An ordinary user's copy over the file that copies of the program hold fails at once:
        // the file carries no write permission then (see file_mode). Nothing is found or set
        // aside, the copies go on, and every commit they acknowledged stays.
        if (guardedByItsMode()) {
            if (copyInPlace(backupPath(), dbPath()))
                count("a copy went through over the file that copies of the program hold");
            listenFor(milliseconds(100 + rng() % 401));
            for (Copy* copy : copies) {
                copy->kill();
                collect(*copy);
            }
            for (auto& copy : m_copies)
                copy.reset();
            judge(checkedAtRest("quick_check"), when);
            return;
        }
        // No copy can have found the backup before this moment.
        const Clock::time_point putBack = Clock::now();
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
        std::set<const Copy*> told, toldDamaged;
        // The earliest each copy said the file was written over, when that was before the backup
        // was put back: what it found was not the backup.
        std::map<const Copy*, Clock::time_point> toldBefore;
        bool anySaid = false;
        const auto hear = [&](Copy* copy) {
            for (const auto& [said, at] : copy->takeSaidAt()) {
                anySaid = true;
                if (said.find("被另一个程序改写了") != std::string::npos) {
                    told.insert(copy);
                    if (at < putBack && (!toldBefore.contains(copy) || at < toldBefore[copy]))
                        toldBefore[copy] = at;
                    // Damaged, or not checked: no word that the file is whole.
                    if (said.find("单独检查已经损坏") != std::string::npos ||
                        said.find("没能检查") != std::string::npos)
                        toldDamaged.insert(copy);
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
        // The copy that sets the log aside checks the file on its own first: a file shorter than
        // its header names is waited for as a copy still being written, seconds past its last
        // growth.
        listenUntil(
            [&] {
                std::for_each(copies.begin(), copies.end(), hear);
                return told.size() == copies.size();
            },
            milliseconds(15'000));
        listenFor(milliseconds(100));
        // No copy found it: the copies go on saving and folding. SQLite promises the file whole
        // on its own only between two folds, so they are brought to rest before they are killed,
        // and the file is checked with its log.
        const bool restFirst = aside.isEmpty() && told.empty() && logsSetAside().isEmpty();
        if (restFirst)
            bringToRest();
        for (Copy* copy : copies) {
            copy->kill();
            hear(copy);
            copy->takeAcks(); // the backup put back lost them, as the message says
        }
        std::vector<QString> lost;
        for (std::size_t i = 0; i < copies.size(); ++i)
            if (const auto early = toldBefore.find(copies[i]); early != toldBefore.end())
                lost.push_back(
                    QStringLiteral("copy %1 said written over %2 ms before the backup was put back")
                        .arg(i + 1)
                        .arg(std::chrono::duration<double, std::milli>(putBack - early->second)
                                 .count(),
                             0, 'f', 1));
        // No copy found it: the backup is taken for a fold, and nothing is set aside. Every copy
        // has saved, so it knows the file, and every fold since published what it left: that is
        // a fault, unless the bytes were those the last fold left.
        const bool undecided = aside.isEmpty() && told.empty();
        if (undecided && logsSetAside().isEmpty() && ((sameBytes && !anySaid) || noFoldYet)) {
            // Not a backup put back but the same bytes written again: nothing to tell. Or the
            // bytes of the last fold that completed (reads while they were written may have said
            // so): the log holds all since, and folds into them again.
            ++m_sameBytes;
            std::printf("  backup put back (%s): %s\n", qPrintable(when),
                        sameBytes ? "the same bytes as the file held"
                                  : "the bytes of the last fold that completed (a fold in flight)");
        } else if (undecided || atSetAside != backup) {
            ++m_takenForFolds;
            if (undecided)
                lost.push_back(QStringLiteral("taken for a fold by every copy"));
            // How much of a write or fold in flight while the backup was written got in.
            std::printf("  backup put back (%s): taken for a fold %s (%d pages apart from the "
                        "backup)\n",
                        qPrintable(when),
                        undecided ? "by every copy" : "before its log was set aside",
                        pagesApartFrom(backup, undecided ? bytesOf(dbPath()) : atSetAside));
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
        // Whatever else the round was (also taken for a fold), the file at the path is whole, on
        // its own once its log is set aside, else with its log: no log folded into a backup that
        // it does not belong to. Only the page of the
        // one write in flight while `cp` ran may have gone into it: the write's look cannot tell
        // its own page from the backup's then, the next look finds the copy. Then every copy
        // says the file is damaged; of a whole file, none does.
        const std::string damage =
            restFirst ? damageWithItsLog(dbPath()) : damageOfFileAlone(dbPath());
        const int pagesApart = pagesApartFrom(backup, bytesOf(dbPath()));
        if (damage.empty()) {
            if (!toldDamaged.empty())
                lost.push_back(
                    QStringLiteral("a copy said the whole file at the path was damaged"));
        } else if (pagesApart > 1 || told.empty() || toldDamaged.size() != told.size()) {
            lost.push_back(QStringLiteral("the file at the path is damaged (%1 pages apart from "
                                          "the backup, %2 of %3 copies said so): %4")
                               .arg(pagesApart)
                               .arg(toldDamaged.size())
                               .arg(told.size())
                               .arg(QString::fromStdString(damage)));
        } else {
            std::printf("  backup put back (%s): damaged by the page of a write that ran while it "
                        "was written, and said so\n",
                        qPrintable(when));
        }
        if (!lost.empty()) {
            ++m_backupsLost;
            for (const QString& what : lost)
                std::printf("  backup put back (%s): %s\n", qPrintable(when), qPrintable(what));
            if (m_kept++ < 3)
                keepFiles(when);
        }
        for (const QString& name : logsSetAside())
            QFile::remove(QDir(m_data).filePath(name));
        for (const char* beside : {"-wal", "-shm", "-folds"})
            QFile::remove(dbPath() + QLatin1String(beside));
        copyInPlace(backupPath(), dbPath());
        for (auto& copy : m_copies)
            copy.reset();
        judge(checkedAtRest("quick_check"), when);
    }

    // The program's first start makes the database; the probe table goes into it.
    bool makeFile() {
        check(milliseconds(60'000));
        return makeProbeTable(dbPath(), m_case.fillMb) &&
               (m_case.timing != Timing::BackupPutBack || QFile::copy(dbPath(), backupPath()));
    }

    // Every copy killed, then the program's start once more and its clean end; the whole file
    // read back.
    void checkAsAtTheEnd(const QString& when) {
        for (Copy* copy : running()) {
            copy->kill();
            collect(*copy);
        }
        for (auto& copy : m_copies)
            copy.reset();
        check(milliseconds(120'000));
        std::printf("  rows after the last start: %s\n", m_counted.c_str());
        judge(checkedAtRest("integrity_check"), when);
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

    // Listens to the copies until `ready` holds, at most `limit` (two seconds).
    void listenUntil(const std::function<bool()>& ready, milliseconds limit = milliseconds(2000)) {
        const Clock::time_point giveUp = Clock::now() + limit;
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
            count(said);
        }
    }

    // Counts what a copy said, or what the user would have seen of it, as a message.
    void count(const std::string& said) {
        ++m_messages;
        if (++m_said[said] == 1) {
            ++m_newFaults;
            std::printf("  said: %s\n", said.c_str());
        }
    }

    // The file read back (see readBack) while every running copy rests. A reader that could not
    // read it lets the copies go on for a moment and reads again; after a few tries the check is
    // one that could not be done, neither whole nor damaged.
    ReadBack checkedAtRest(const char* check) {
        constexpr int kTries = 3;
        for (int tries = 1;; ++tries) {
            const std::vector<Copy*> copies = bringToRest();
            ReadBack found = readBack(dbPath(), m_acks, check);
            for (Copy* copy : copies)
                copy->rest(false);
            if (found.unread.empty() || tries == kTries)
                return found;
            ++m_readAgain;
            std::printf("  read again: %s\n", found.unread.c_str());
            listenFor(milliseconds(50));
        }
    }

    // Asks every running copy to rest and listens until each rests or has ended, for as long as a
    // turn may take on a busy processor; one that does not in that time is said. Returns the
    // copies asked.
    std::vector<Copy*> bringToRest() {
        const std::vector<Copy*> copies = running();
        for (Copy* copy : copies)
            copy->rest(true);
        const auto atRest = [&] {
            return std::all_of(copies.begin(), copies.end(),
                               [](const Copy* copy) { return copy->resting() || copy->ended(); });
        };
        const Clock::time_point giveUp = Clock::now() + milliseconds(120'000);
        while (!atRest() && Clock::now() < giveUp)
            listenFor(milliseconds(10));
        for (const Copy* copy : copies)
            if (!copy->resting() && !copy->ended())
                count("did not come to rest for the check");
        return copies;
    }

    // Counts what `found` and the data folder show; a round that shows a new fault keeps a copy
    // of its files.
    void judge(const ReadBack& found, const QString& when) {
        if (!found.unread.empty()) {
            ++m_notChecked;
            ++m_newFaults;
            std::printf("  could not check (%s): %s\n", qPrintable(when), found.unread.c_str());
        }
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
        // SQLite's own files and the copies' records of their folds and of the mode they took
        // (left by a copy killed) alone: anything else is a log or a file set aside.
        for (const QString& name : QDir(m_data).entryList(QDir::AllEntries | QDir::Hidden |
                                                          QDir::System | QDir::NoDotAndDotDot))
            if (name != kDb && name != kDb + QStringLiteral("-wal") &&
                name != kDb + QStringLiteral("-shm") && name != kDb + QStringLiteral("-folds") &&
                name != kDb + QStringLiteral("-mode") && m_aside.insert(name).second) {
                ++m_newFaults;
                std::printf("  beside the database (%s): %s\n", qPrintable(when), qPrintable(name));
            }
        // The first three checks that found something new keep the files as they found them.
        if (std::exchange(m_newFaults, 0) > 0 && m_kept++ < 3)
            keepFiles(when);
        std::fflush(stdout);
    }

    void keepFiles(const QString& when) {
        // Beside the test program's scratch folder, which goes with it (see test_main.cpp): in
        // the temporary folder it was started with.
        const QByteArray scratch = qgetenv("VARNEL_TEST_SCRATCH");
        const QDir folder =
            scratch.isEmpty() ? QDir::temp() : QFileInfo(QFile::decodeName(scratch)).dir();
        const QString kept = folder.filePath(
            QStringLiteral("varnel-crash-%1-%2").arg(QLatin1String(m_case.name), when));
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
    std::vector<Ack> m_acks;        // since the file was made
    std::size_t m_ackedEarlier = 0; // in the files made afresh before it
    std::map<std::string, int> m_said;
    std::string m_counted, m_lastDamage;
    std::set<QString> m_aside;
    std::set<std::string> m_saidWhileWritten; // see putBackupBack
    long long m_missingCommits = 0, m_missingRows = 0;
    long long m_compactionMicros = 0; // how long the last whole compaction seen took
    int m_damaged = 0, m_messages = 0, m_fullMessages = 0, m_newFaults = 0, m_kept = 0;
    int m_backupsLost = 0;
    int m_takenForFolds = 0; // backups put back that a copy could not tell from a fold
    int m_sameBytes = 0;     // backups put back over the very same bytes: nothing to tell
    int m_notChecked = 0, m_readAgain = 0; // see checkedAtRest
};

class CrashTest : public ::testing::TestWithParam<CrashCase> {};

TEST_P(CrashTest, LosesNoAcknowledgedCommit) {
    // Run by an ordinary user, the copies hold the file without its write permission.
    const guarded_mode::ForThisTest guarded;
    const int rounds = fromEnv("VARNEL_CRASH_ROUNDS", 40);
    const unsigned seed = unsigned(fromEnv("VARNEL_CRASH_SEED", 20261217));
    Crash crash(GetParam());
    ASSERT_TRUE(crash.prepare()) << "the first start failed";
    for (int round = 0; round < rounds; ++round) {
        crash.afreshWhenLarge(QString::number(seed + unsigned(round)));
        crash.round(round, seed + unsigned(round));
    }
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
    EXPECT_EQ(crash.notChecked(), 0) << "checks whose reader could not read the file";
    EXPECT_TRUE(crash.aside().empty()) << "beside the database:" << aside;
    EXPECT_EQ(crash.messages(), 0) << "the program said:" << said;
    EXPECT_EQ(crash.backupsLost(), 0) << "rounds whose backup put back was not kept";
}

INSTANTIATE_TEST_SUITE_P(, CrashTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
