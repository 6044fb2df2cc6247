// What a session left beside the team database when it ended abnormally (a kill -9) or read a
// read-only file, at the next start: a log is SQLite's to replay, whatever else lies beside it;
// an index that a read-only session left read-only is no trap; what is in use is left alone.
#include "platform/db/connection.h"
#include "platform/db/leftovers.h"
#include "platform/db/walindex.h"
#include "support/lockholder.h"
#include "support/ordinaryuser.h"
#include "support/programsession.h"
#include "support/scratchdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kTable =
    QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v, marked); "
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                   "INSERT INTO t SELECT i, hex(randomblob(500)), 0 FROM n;");

QString marking(int upTo) {
    return QStringLiteral("UPDATE t SET marked = 1 WHERE id <= %1;").arg(upTo);
}

// The program killed with marks in its log (a table t of 400 rows, 6 marked before, 12 in the
// log), then: started again; killed again during that start, once its first read rebuilt the
// log's index; killed in the middle of a fold that also grew the file (with 4096- and
// 1024-byte pages); started through a link to the file in another folder. Or the log written by
// the sqlite3 tool, which still has it open, or was killed. The start touches neither the log
// nor the file, and the first open replays the log: the marks are there and the file is sound.
TEST(LeftLogTest, ALogLeftByACrashIsReplayedByTheNextStart) {
    enum class Then { Start, KilledAgain, FoldPartly, ThroughALink, InUse, ToolKilled };
    const struct {
        const char* name;
        Then then;
        int pageSize;
        long long marked; // read back after the start
    } cases[] = {
        {"killed, then started", Then::Start, 4096, 12},
        {"killed, then killed again during the start", Then::KilledAgain, 4096, 12},
        {"killed in the middle of a fold", Then::FoldPartly, 4096, 12 + 200},
        {"killed in the middle of a fold, 1024-byte pages", Then::FoldPartly, 1024, 12 + 200},
        {"started through a link", Then::ThroughALink, 4096, 12},
        {"in use by the sqlite3 tool", Then::InUse, 4096, 12},
        {"the sqlite3 tool killed", Then::ToolKilled, 4096, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDb db(QStringLiteral("PRAGMA page_size = %1; ").arg(c.pageSize) + kTable);
        const QString path = db.path();
        const QString log = path + QStringLiteral("-wal");
        const QString index = path + QStringLiteral("-shm");
        ASSERT_TRUE(programSession(path, marking(6)));

        QProcess tool;
        if (c.then == Then::InUse || c.then == Then::ToolKilled) {
            tool.start(QStringLiteral("sqlite3"), {path});
            tool.write((QStringLiteral("PRAGMA journal_mode=WAL; ") + marking(12) +
                        QStringLiteral(" SELECT 'ready';\n"))
                           .toUtf8());
            while (!tool.readAllStandardOutput().contains("ready"))
                ASSERT_TRUE(tool.waitForReadyRead(30000)) << "the sqlite3 tool did not answer";
            if (c.then == Then::ToolKilled) {
                tool.kill();
                ASSERT_TRUE(tool.waitForFinished(30000));
            }
        } else {
            const QString grow = c.then == Then::FoldPartly
                                     ? QStringLiteral("INSERT INTO t SELECT id + 1000, "
                                                      "hex(randomblob(500)), 1 FROM t WHERE id "
                                                      "<= 200;")
                                     : QString();
            EXPECT_EXIT(programSessionKilled(path, marking(12) + grow), testing::ExitedWithCode(0),
                        "");
        }
        const QByteArray logBytes = bytesOf(log);
        ASSERT_GT(logBytes.size(), 32);
        ASSERT_TRUE(QFileInfo::exists(index));
        if (c.then == Then::FoldPartly) {
            ASSERT_TRUE(foldCutShort(path, logBytes, CutShort::InTheMiddle));
        } else if (c.then == Then::KilledAgain) {
            EXPECT_EXIT(programSessionKilled(path, QStringLiteral("SELECT COUNT(*) FROM t;")),
                        testing::ExitedWithCode(0), "");
        }
        const QByteArray fileBytes = bytesOf(path);
        QString startAt = path;
        QTemporaryDir elsewhere;
        if (c.then == Then::ThroughALink) {
            startAt = elsewhere.filePath(QStringLiteral("teamdata.vnd"));
            ASSERT_TRUE(QFile::link(path, startAt));
        }

        leftovers::clear(startAt);

        EXPECT_EQ(bytesOf(log), logBytes);
        EXPECT_TRUE(QFileInfo::exists(index));
        EXPECT_EQ(bytesOf(path), fileBytes);
        EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files).size(), 3)
            << "nothing set aside or added";
        if (c.then == Then::InUse) {
            tool.closeWriteChannel();
            ASSERT_TRUE(tool.waitForFinished(30000));
        }
        // The program's first open replays what the log holds.
        ASSERT_TRUE(programSession(startAt, QStringLiteral("SELECT COUNT(*) FROM t;")));
        const Found found = readWithSqlite(path);
        EXPECT_EQ(found.integrity, QStringLiteral("ok"));
        EXPECT_EQ(found.marked, c.marked);
    }
}

bool writable(const QString& path) {
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

// SQLite's unix locks that tell a file in use: in the index, its locks and the one every handle
// holds shared; in the database file, the range of its pending, reserved and shared locks.
constexpr off_t kIndexLocksAt = wal_index::kLocksAt, kIndexLocks = wal_index::kLocks + 1;
constexpr off_t kFileLocksAt = 0x40000000, kFileLocks = 512;

// A database made read-only, read by the program, then made writable again: its index stays in
// the read-only mode SQLite made it with.
void leaveAReadOnlyIndex(const QString& path) {
    const QByteArray file = QFile::encodeName(path);
    ASSERT_TRUE(programSession(path, marking(1)));
    ASSERT_EQ(::chmod(file.constData(), 0444), 0);
    {
        const auto readOnly = Connection::open(path);
        EXPECT_TRUE(readOnly->writeRefusal().has_value());
        EXPECT_EQ(readOnly->scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE marked")).toLong(),
                  1);
    }
    // The connection's handle is kept for the next: a connection to another file lets it go.
    ScratchDb other(kTable);
    Connection::open(other.path()).reset();
    const QString index = path + QStringLiteral("-shm");
    ASSERT_TRUE(QFileInfo::exists(index));
    ASSERT_FALSE(writable(index));
    ASSERT_EQ(::chmod(file.constData(), 0644), 0);
}

// A session on a read-only database leaves its log's index (and an empty log) in the file's
// mode; once the user made the file writable, as the read-only notice asks, the next start writes.
// A record of folds left beside it goes too.
TEST(LeftLogTest, AReadOnlySessionLeavesNothingThatKeepsTheNextStartReadOnly) {
    if (!ordinary_user::Is())
        return ordinary_user::RunAsOne();
    ScratchDb db(kTable);
    const QString path = db.path();
    leaveAReadOnlyIndex(path);

    // And the record of the last session's folds, which describes the file no longer.
    const QString folds = path + QStringLiteral("-folds");
    ASSERT_TRUE(QFile(folds).open(QIODevice::WriteOnly));

    leftovers::clear(path);
    EXPECT_FALSE(QFileInfo::exists(folds));
    const auto conn = Connection::open(path);
    EXPECT_FALSE(conn->writeRefusal().has_value());
    EXPECT_EQ(conn->execute(marking(2)), 2);
    EXPECT_EQ(readWithSqlite(path).marked, 2);
}

// The same leftovers in use by another SQLite user, told by either of its locks (in the index,
// or in the database file), are left as they are.
TEST(LeftLogTest, LeftoversInUseAreLeftAlone) {
    if (!ordinary_user::Is())
        return ordinary_user::RunAsOne();
    const struct {
        const char* name;
        const char* file; // what the other user locks
        off_t at, length;
    } cases[] = {
        {"a lock of the index", "-shm", wal_index::kInUseLock, 1},
        {"a shared lock of the database file", "", kFileLocksAt + 2 + 100, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDb db(kTable);
        const QString path = db.path();
        leaveAReadOnlyIndex(path);
        const QString index = path + QStringLiteral("-shm");
        const QString folds = path + QStringLiteral("-folds");
        ASSERT_TRUE(QFile(folds).open(QIODevice::WriteOnly));
        const LockHolder other(path + QString::fromLatin1(c.file), c.at, c.length);
        ASSERT_TRUE(other.held());

        leftovers::clear(path);

        EXPECT_TRUE(QFileInfo::exists(index));
        EXPECT_TRUE(QFileInfo::exists(folds));
    }
}

// The start runs in the process that then opens the database. A descriptor of the index or the
// file that it opened and closed would drop every lock the process holds there: a handle the
// process already has open keeps its locks.
TEST(LeftLogTest, TheStartKeepsTheLocksOfItsOwnProcess) {
    ScratchDb db(kTable);
    const QString path = db.path();
    ASSERT_TRUE(programSession(path, marking(1)));
    const auto conn = Connection::open(path);
    ASSERT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE marked")).toLong(), 1);
    const QString index = path + QStringLiteral("-shm");
    ASSERT_TRUE(lockedForOthers(index, kIndexLocksAt, kIndexLocks));

    leftovers::clear(path);

    EXPECT_TRUE(lockedForOthers(index, kIndexLocksAt, kIndexLocks));
    EXPECT_EQ(conn->execute(marking(2)), 2);
}

} // namespace
