// What a copy of the program holds a changed file to when other copies and the sqlite3 tool fold
// the log: the newest publication only where the index's own counters show it to be the newest
// state of the file, else its own record. Frames added and folded after a publication by the
// tool are no copy; a log started by a handle that drew both salts afresh is no excuse to miss a
// backup; a publication put back with a backup is no proof of anything.
#include "platform/db/comerror.h"
#include "platform/db/connection.h"
#include "platform/db/filewatch.h"
#include "platform/db/foldrecord.h"
#include "support/othercopy.h"
#include "support/outsidecopy.h"
#include "support/scratchdb.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <thread>

namespace {

// The sqlite3 tool on the database, fed one step at a time; a step has run once the tool touched
// a file of its own after it (its output to a pipe is not flushed). It stops at an error.
class ToolSession {
public:
    explicit ToolSession(const QString& path)
        : m_marker(path + QStringLiteral(".tool-step")) {
        m_process.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), path});
    }
    ~ToolSession() {
        m_process.closeWriteChannel();
        m_process.waitForFinished(30000);
    }
    ToolSession(const ToolSession&) = delete;
    ToolSession& operator=(const ToolSession&) = delete;

    // Whether `sql` ran.
    bool run(const QString& sql) {
        QFile::remove(m_marker);
        m_process.write((sql + QStringLiteral("\n.shell touch '%1'\n").arg(m_marker)).toUtf8());
        m_process.waitForBytesWritten(30000);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!QFile::exists(m_marker) && m_process.state() == QProcess::Running &&
               std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return QFile::exists(m_marker);
    }

private:
    QString m_marker;
    QProcess m_process;
};

// What the program says at a save of `conn`: empty when it was stored.
QString refusalOf(Connection& conn, const QString& sql) {
    try {
        conn.execute(sql);
    } catch (const ComError& e) {
        return e.description().isEmpty() ? QStringLiteral("refused") : e.description();
    }
    return {};
}

bool ok(const QString& answer) {
    return answer.startsWith(QLatin1String("ok"));
}

bool writtenOver(const QString& said) {
    return said.contains(QStringLiteral("被另一个程序改写了"));
}

const int kPageSizes[] = {1024, 4096, 65536};

// Copy A folds the log whole and publishes it while the sqlite3 tool reads; copy B's save then
// goes into the same log, which the tool's read keeps from starting afresh, and the tool folds it
// with TRUNCATE. Frames were added and folded after A's publication: it is no longer the newest
// state of the file, and B's pages are the tool's fold. Every later save and fold of A and B is
// stored, nothing is said or set aside.
TEST(FoldBaseTest, FramesFoldedByTheToolAfterAPublicationAreNoCopy) {
    for (const int pageSize : kPageSizes) {
        SCOPED_TRACE(pageSize);
        ScratchDb db(ScratchDb::kilobyteRows(pageSize));
        const QString path = db.path();
        auto a = Connection::open(path);
        a->scalar(QStringLiteral("SELECT COUNT(*) FROM t"));
        OtherCopy b(path);
        ASSERT_TRUE(ok(b.run(QStringLiteral("SELECT COUNT(*) FROM t"))));
        ASSERT_EQ(a->execute(QStringLiteral("UPDATE t SET marked = 1 WHERE id <= 5")), 5);
        {
            ToolSession tool(path);
            ASSERT_TRUE(tool.run(QStringLiteral("BEGIN; SELECT COUNT(*) FROM t;")));
            a->scalar(QStringLiteral("PRAGMA wal_checkpoint"));
            ASSERT_EQ(b.run(QStringLiteral("UPDATE t SET marked = 2 WHERE id BETWEEN 6 AND 10")),
                      QStringLiteral("ok 5"));
            ASSERT_TRUE(tool.run(QStringLiteral("COMMIT; PRAGMA wal_checkpoint(TRUNCATE);")));
        }
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(
                refusalOf(*a, QStringLiteral("UPDATE t SET marked = 3 WHERE id = %1").arg(11 + i)),
                QString());
            EXPECT_NO_THROW(a->scalar(QStringLiteral("PRAGMA wal_checkpoint")));
            EXPECT_EQ(b.run(QStringLiteral("UPDATE t SET marked = 4 WHERE id = %1").arg(21 + i)),
                      QStringLiteral("ok 1"));
            EXPECT_TRUE(ok(b.run(QStringLiteral("PRAGMA wal_checkpoint"))));
        }
        EXPECT_TRUE(b.end());
        a.reset();
        EXPECT_TRUE(logsSetAside(path).isEmpty());
        EXPECT_EQ(sqliteTool(path, QStringLiteral("PRAGMA integrity_check; SELECT "
                                                  "group_concat(n) FROM (SELECT COUNT(*) AS n "
                                                  "FROM t WHERE marked > 0 GROUP BY marked)")),
                  QStringLiteral("ok\n5,5,3,3"));
    }
}

// Copies A, B and C look; a backup is taken; C's work is folded with TRUNCATE, which empties the
// log, and B makes the first save of the new log with a handle that never started a log itself,
// so SQLite draws both of its salts afresh. The backup put back is found by A's next save, by
// C's fold: every commit since it is the new log's. One log is set aside, and the file is the
// backup, whole. B and C refuse at their next save.
TEST(FoldBaseTest, ABackupAfterAnEmptyingFoldAndAFreshlySaltedLogIsACopy) {
    const struct {
        const char* name;
        const char* work; // C's, folded with TRUNCATE
    } cases[] = {{"C saves", "UPDATE t SET marked = 1 WHERE id <= 5"},
                 {"C compacts after a deletion", "DELETE FROM t WHERE id > 300; VACUUM"}};
    for (const auto& c : cases) {
        for (const int pageSize : kPageSizes) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << pageSize);
            ScratchDb db(ScratchDb::kilobyteRows(pageSize));
            const QString path = db.path();
            auto a = Connection::open(path);
            a->scalar(QStringLiteral("SELECT COUNT(*) FROM t"));
            OtherCopy b(path), copyC(path);
            ASSERT_TRUE(ok(b.run(QStringLiteral("SELECT COUNT(*) FROM t"))));
            ASSERT_TRUE(ok(copyC.run(QStringLiteral("SELECT COUNT(*) FROM t"))));
            const QString backup = path + QStringLiteral(".backup");
            ASSERT_TRUE(QFile::copy(path, backup));
            const QByteArray backupBytes = bytesOf(backup);
            for (const QString& step : QString::fromLatin1(c.work).split(QLatin1Char(';')))
                ASSERT_TRUE(ok(copyC.run(step.trimmed())));
            ASSERT_EQ(copyC.run(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")),
                      QStringLiteral("ok 0"));
            ASSERT_EQ(b.run(QStringLiteral("UPDATE t SET marked = 2 WHERE id = 200")),
                      QStringLiteral("ok 1"));
            waitForNextFileTime(path);
            ASSERT_TRUE(copyInPlace(backup, path));

            EXPECT_TRUE(writtenOver(refusalOf(*a, QStringLiteral("UPDATE t SET marked = 3"))));
            EXPECT_TRUE(writtenOver(copyC.run(QStringLiteral("UPDATE t SET marked = 4"))));
            EXPECT_TRUE(writtenOver(b.run(QStringLiteral("UPDATE t SET marked = 5"))));
            b.end();
            copyC.end();
            a.reset();
            EXPECT_EQ(bytesOf(path), backupBytes);
            EXPECT_EQ(logsSetAside(path).size(), 1);
            EXPECT_EQ(sqliteTool(path, QStringLiteral("PRAGMA integrity_check")),
                      QStringLiteral("ok"));
        }
    }
}

// C saves and folds four times while A and B rest, the log starting afresh at each save; a
// backup and the record of folds are taken after the second fold and put back together after the
// fourth (with cp, or cp -p), or taken so in an earlier session of the program on the file. That
// record is no longer the newest state of the file: the index counts commits since it that no log
// holds, or counts them anew. A's save cannot tell the backup from folds it never saw, but C's
// next save finds it, also after A folded its save into the backup: one log is set aside, and
// every copy refuses from then on. Without A's fold, the file is the backup, whole.
TEST(FoldBaseTest, ARecordPutBackWithItsBackupIsNoProof) {
    const struct {
        const char* name;
        bool keepTimes, aFolds, earlierSession;
    } cases[] = {{"cp", false, false, false},
                 {"cp -p", true, false, false},
                 {"cp, A folds first", false, true, false},
                 {"cp -p, A folds first", true, true, false},
                 {"an earlier session's, cp -p", true, false, true},
                 {"an earlier session's, cp -p, A folds first", true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDb db(ScratchDb::kLargeTable);
        const QString path = db.path();
        const QString record = path + QStringLiteral("-folds");
        const QString backup = path + QStringLiteral(".backup");
        const QString recordBackup = record + QStringLiteral(".backup");
        // C's four saves and folds; the backups taken after the second when `takeBackups`.
        const auto foldFourTimes = [&](OtherCopy& copyC, bool takeBackups) {
            for (int i = 0; i < 4; ++i) {
                ASSERT_TRUE(ok(copyC.run(
                    QStringLiteral("UPDATE t SET v = hex(randomblob(200)) WHERE id % 4 = %1")
                        .arg(i))));
                ASSERT_EQ(copyC.run(QStringLiteral("PRAGMA wal_checkpoint(FULL)")),
                          QStringLiteral("ok 0"));
                if (i == 1 && takeBackups) {
                    ASSERT_TRUE(QFile::copy(path, backup) && copyTimes(path, backup));
                    ASSERT_TRUE(QFile::copy(record, recordBackup) &&
                                copyTimes(record, recordBackup));
                }
            }
        };
        if (c.earlierSession) {
            auto first = Connection::open(path);
            first->scalar(QStringLiteral("SELECT COUNT(*) FROM t"));
            OtherCopy firstC(path);
            foldFourTimes(firstC, true);
            ASSERT_TRUE(firstC.end());
            first.reset(); // the last close removes the log, its index and the record
            ASSERT_FALSE(QFile::exists(record));
        }
        auto a = Connection::open(path);
        a->scalar(QStringLiteral("SELECT COUNT(*) FROM t"));
        OtherCopy b(path), copyC(path);
        ASSERT_TRUE(ok(b.run(QStringLiteral("SELECT COUNT(*) FROM t"))));
        foldFourTimes(copyC, !c.earlierSession);
        if (HasFatalFailure())
            return;
        const QByteArray backupBytes = bytesOf(backup);
        waitForNextFileTime(path);
        ASSERT_TRUE(copyInPlace(backup, path, c.keepTimes));
        ASSERT_TRUE(copyInPlace(recordBackup, record, c.keepTimes));

        const QString saidToA =
            refusalOf(*a, QStringLiteral("UPDATE t SET marked = 3 WHERE id = 1"));
        if (c.aFolds && saidToA.isEmpty())
            a->scalar(QStringLiteral("PRAGMA wal_checkpoint"));
        EXPECT_TRUE(saidToA.isEmpty() || writtenOver(saidToA)) << saidToA.toStdString();
        EXPECT_TRUE(writtenOver(copyC.run(QStringLiteral("UPDATE t SET marked = 4 WHERE id = 2"))));
        EXPECT_TRUE(writtenOver(refusalOf(*a, QStringLiteral("UPDATE t SET marked = 3"))));
        EXPECT_TRUE(writtenOver(b.run(QStringLiteral("UPDATE t SET marked = 5"))));
        b.end();
        copyC.end();
        a.reset();
        EXPECT_EQ(logsSetAside(path).size(), 1);
        if (!c.aFolds) {
            EXPECT_EQ(bytesOf(path), backupBytes);
            EXPECT_EQ(sqliteTool(path, QStringLiteral("PRAGMA integrity_check")),
                      QStringLiteral("ok"));
        }
    }
}

// The id of the newest publication of the database at `path`; none when there is none.
std::optional<std::uint64_t> newestPublication(const QString& path) {
    const auto fold =
        fold_record::readHeader(fold_record::pathFor(QFile::encodeName(path).toStdString()));
    return fold ? std::optional<std::uint64_t>(fold->id) : std::nullopt;
}

// A backup lands within the one write of a fold (one page of a row, not the first): the file is
// no longer as this copy's writes left it, so the fold publishes nothing, and the newest
// publication stays the one before. The next save is refused, and the backup stays as it is.
TEST(FoldBaseTest, AFoldThatABackupLandedInPublishesNothing) {
    using file_watch::Step;
    ScratchDb db(ScratchDb::kLargeTable);
    const QString path = db.path();
    const QString backup = path + QStringLiteral(".backup");
    ASSERT_TRUE(QFile::copy(path, backup)); // its first page differs from the file's below
    const QByteArray backupBytes = bytesOf(backup);
    auto conn = Connection::open(path);
    conn->execute(QStringLiteral("PRAGMA user_version = 7"));
    conn->scalar(QStringLiteral("PRAGMA wal_checkpoint"));
    const std::optional<std::uint64_t> before = newestPublication(path);
    ASSERT_TRUE(before);
    conn->execute(QStringLiteral("UPDATE t SET marked = 1 WHERE id = 2000"));
    int writes = 0;
    file_watch::setOnStep([&](Step step) {
        if (step == Step::AfterWrite && ++writes == 1) {
            waitForNextFileTime(path);
            copyInPlace(backup, path);
        }
    });
    try {
        conn->scalar(QStringLiteral("PRAGMA wal_checkpoint"));
    } catch (const ComError&) {
        // the truncate after it is refused
    }
    file_watch::setOnStep({});
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(newestPublication(path), before);
    EXPECT_TRUE(writtenOver(refusalOf(*conn, QStringLiteral("UPDATE t SET marked = 2"))));
    conn.reset();
    EXPECT_EQ(bytesOf(path), backupBytes);
}

// This copy's fold stops at a write past the size the process may write (as on a full disk, with
// the pages before it written); the sqlite3 tool folds the same frames whole afterwards. The
// failed fold published nothing that claims the pages it did not write: the other copy's next
// save takes the tool's pages for its fold, and nothing is said or set aside.
TEST(FoldBaseTest, AFoldWhoseWriteFailedPublishesNothing) {
    ScratchDb db(ScratchDb::kilobyteRows());
    const QString path = db.path();
    auto conn = Connection::open(path);
    conn->scalar(QStringLiteral("SELECT COUNT(*) FROM t"));
    OtherCopy other(path);
    ASSERT_TRUE(ok(other.run(QStringLiteral("SELECT COUNT(*) FROM t"))));
    // Rows on pages of their own past the file's end, and one on its first pages.
    conn->execute(QStringLiteral("UPDATE t SET marked = 1 WHERE id = 1"));
    conn->execute(QStringLiteral("INSERT INTO t SELECT id + 1000, v, 0 FROM t"));
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        struct sigaction was {};
        sigaction(SIGXFSZ, &ignore, &was);
        rlimit limit{}, small{};
        getrlimit(RLIMIT_FSIZE, &limit);
        small = limit;
        small.rlim_cur = rlim_t(QFileInfo(path).size());
        setrlimit(RLIMIT_FSIZE, &small);
        try {
            conn->scalar(QStringLiteral("PRAGMA wal_checkpoint"));
        } catch (const ComError&) {
            // the disk is full, as the fold says
        }
        setrlimit(RLIMIT_FSIZE, &limit);
        sigaction(SIGXFSZ, &was, nullptr);
    }
    // Not busy, and every frame of the log folded.
    const QStringList folded =
        sqliteTool(path, QStringLiteral("PRAGMA wal_checkpoint")).split(QLatin1Char('|'));
    ASSERT_EQ(folded.size(), 3);
    EXPECT_EQ(folded[0], QStringLiteral("0"));
    EXPECT_EQ(folded[1], folded[2]);
    EXPECT_EQ(other.run(QStringLiteral("UPDATE t SET marked = 2 WHERE id = 2")),
              QStringLiteral("ok 1"));
    EXPECT_EQ(refusalOf(*conn, QStringLiteral("UPDATE t SET marked = 3 WHERE id = 3")), QString());
    EXPECT_TRUE(other.end());
    conn.reset();
    EXPECT_TRUE(logsSetAside(path).isEmpty());
    EXPECT_EQ(sqliteTool(path, QStringLiteral("PRAGMA integrity_check; SELECT COUNT(*) FROM t "
                                              "WHERE marked > 0")),
              QStringLiteral("ok\n3"));
}

} // namespace
