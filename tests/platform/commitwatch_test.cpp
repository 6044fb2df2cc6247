// The commit watch keeps results until the data changes: its stamp must move with every commit
// made by any other connection (also through handles the program keeps and reuses, and in a
// transaction of several statements) and with another path, and must stay while the database is
// only read.
#include "platform/db/comerror.h"
#include "platform/db/commitwatch.h"
#include "platform/db/connection.h"
#include "support/scratchdb.h"

#include <QFile>
#include <gtest/gtest.h>
#include <set>

namespace {

const QString kScript = QStringLiteral("CREATE TABLE t (v); INSERT INTO t VALUES (1), (2);");

TEST(CommitWatchTest, StampStaysWhileReadAndMovesWithEachCommit) {
    ScratchDb db(kScript);
    CommitWatch watch;
    const std::uint64_t first = watch.stamp(db.path());
    {
        const auto reader = Connection::open(db.path());
        EXPECT_EQ(reader->scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toLong(), 2);
    }
    EXPECT_EQ(watch.stamp(db.path()), first);

    std::set<std::uint64_t> seen{first};
    // Each on a connection of the program's own, whose handle the next one may reuse.
    const QString writes[] = {QStringLiteral("INSERT INTO t VALUES (3)"),
                              QStringLiteral("UPDATE t SET v = 9 WHERE v = 1"),
                              QStringLiteral("DELETE FROM t WHERE v = 2")};
    for (const QString& write : writes) {
        SCOPED_TRACE(write.toStdString());
        Connection::open(db.path())->execute(write);
        const std::uint64_t after = watch.stamp(db.path());
        EXPECT_TRUE(seen.insert(after).second);
        EXPECT_EQ(watch.stamp(db.path()), after);
    }

    const auto conn = Connection::open(db.path());
    {
        Transaction writing(*conn);
        conn->execute(QStringLiteral("INSERT INTO t VALUES (4)"));
        conn->execute(QStringLiteral("INSERT INTO t VALUES (5)"));
        // Not yet committed: nothing to see.
        EXPECT_EQ(watch.stamp(db.path()), *seen.rbegin());
        writing.commit();
    }
    EXPECT_TRUE(seen.insert(watch.stamp(db.path())).second);
}

TEST(CommitWatchTest, AnotherFileOrPathGivesANewStamp) {
    ScratchDb one(kScript);
    ScratchDb two(kScript);
    CommitWatch watch;
    std::set<std::uint64_t> seen;
    EXPECT_TRUE(seen.insert(watch.stamp(one.path())).second);
    EXPECT_TRUE(seen.insert(watch.stamp(two.path())).second);
    // Back to the first path: its stamp is not one given before either.
    EXPECT_TRUE(seen.insert(watch.stamp(one.path())).second);

    // A path that names no file any more is an error, not the old file's stamp.
    ASSERT_TRUE(QFile::remove(one.path()));
    EXPECT_THROW(watch.stamp(one.path()), ComError);
}

} // namespace
