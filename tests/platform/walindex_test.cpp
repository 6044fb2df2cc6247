// What the program reads of the log's index: who folds the log now, asked of another process's
// lock without taking it; and its records of checkpoints and commits, as SQLite keeps them.
#include "platform/db/descriptor.h"
#include "platform/db/walindex.h"
#include "support/lockholder.h"
#include "support/scratchdb.h"

#include <QFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Another process's fold holds the index's checkpoint lock: seen while held, on that lock alone,
// and no more once it lets go. The question takes no lock, so it cannot make that fold fail.
TEST(WalIndexTest, AFoldOfAnotherProcessIsSeenByItsLock) {
    ScratchDb db(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY);"));
    const QString index = db.path() + QStringLiteral("-shm");
    QFile made(index);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly) && made.resize(32768));
    made.close();
    const Descriptor fd(::open(QFile::encodeName(index).constData(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(fd);

    EXPECT_FALSE(wal_index::heldElsewhere(fd.get(), wal_index::kCheckpointLock));
    {
        const LockHolder folding(index, wal_index::kLocksAt + wal_index::kCheckpointLock, 1,
                                 F_WRLCK);
        ASSERT_TRUE(folding.held());
        EXPECT_TRUE(wal_index::heldElsewhere(fd.get(), wal_index::kCheckpointLock));
        EXPECT_FALSE(wal_index::heldElsewhere(fd.get(), wal_index::kWriteLock));
        // The question left the lock as it was: no one else can take it now.
        EXPECT_TRUE(lockedForOthers(index, wal_index::kLocksAt + wal_index::kCheckpointLock, 1));
    }
    EXPECT_FALSE(wal_index::heldElsewhere(fd.get(), wal_index::kCheckpointLock));
}

// SQLite's index counts every commit, and goes on counting when the log starts afresh after a
// complete fold (new salts, nothing folded of the new log yet). A header whose first copy differs
// from the second was read while being written: it gives no count.
TEST(WalIndexTest, CommitsAreCountedOnAcrossAFreshLog) {
    ScratchDb db(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY);"));
    sqlite3* conn = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(db.path()).constData(), &conn), SQLITE_OK);
    const auto run = [&](const char* sql) {
        return sqlite3_exec(conn, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    const auto index = [&] { return bytesOf(db.path() + QStringLiteral("-shm")); };
    const auto read = [](const QByteArray& bytes) {
        return wal_index::checkpointsIn(reinterpret_cast<const unsigned char*>(bytes.constData()));
    };
    ASSERT_TRUE(run("PRAGMA journal_mode=WAL; INSERT INTO t VALUES (1);"));
    const file_watch::Checkpoints first = read(index());
    ASSERT_TRUE(first.commits);
    ASSERT_TRUE(run("INSERT INTO t VALUES (2); INSERT INTO t VALUES (3);"));
    const file_watch::Checkpoints third = read(index());
    ASSERT_TRUE(third.commits);
    EXPECT_EQ(third.commits->count, first.commits->count + 2);
    EXPECT_GT(third.commits->lastFrame, first.commits->lastFrame);
    EXPECT_TRUE(third.sameLog(first.salt1, first.salt2));

    ASSERT_TRUE(run("PRAGMA wal_checkpoint;"));
    EXPECT_TRUE(read(index()).allFolded());
    ASSERT_TRUE(run("INSERT INTO t VALUES (4);"));
    QByteArray bytes = index();
    const file_watch::Checkpoints fresh = read(bytes);
    EXPECT_FALSE(fresh.sameLog(first.salt1, first.salt2));
    EXPECT_EQ(fresh.backfilled, 0u);
    ASSERT_TRUE(fresh.commits);
    EXPECT_EQ(fresh.commits->count, first.commits->count + 3);
    EXPECT_FALSE(fresh.allFolded());

    bytes[16] = char(bytes[16] ^ 1); // the first copy's last frame, half written
    EXPECT_FALSE(read(bytes).commits);
    sqlite3_close(conn);
}

} // namespace
