#include "platform/db/comerror.h"
#include "platform/db/connection.h"
#include "support/scratchdb.h"

#include <gtest/gtest.h>
#include <set>

namespace {

TEST(ConnectionTest, IntegerTestFunctionPassesWholeNumbersThroughTheTest) {
    ScratchDb db(QStringLiteral("CREATE TABLE t (v); INSERT INTO t VALUES (1), (2), (3), (NULL), "
                                "('2'), (2.5);"));
    const auto conn = Connection::open(db.path());
    const std::set<std::int64_t> held{2, 3};
    conn->defineIntegerTest(QStringLiteral("HELD"),
                            [&held](std::int64_t v) { return held.count(v) > 0; });
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT SUM(HELD(v)) FROM t")).toLong(), 2);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE HELD(v) = 0")).toLong(), 4);

    // A definition that SQLite refuses is an error, not a function that silently is missing.
    EXPECT_THROW(conn->defineIntegerTest(QString(300, u'x'), [](std::int64_t) { return true; }),
                 ComError);
}

// A memory-mapped connection's handle, kept when it closes, serves the next mapped connection
// and never a plain one, which reads through the page cache alone.
TEST(ConnectionTest, KeptHandlesServeConnectionsOfTheirOwnReading) {
    ScratchDb db(QStringLiteral("CREATE TABLE t (v); INSERT INTO t VALUES (1);"));
    const QString mapSize = QStringLiteral("PRAGMA mmap_size");
    {
        const auto mapped = Connection::open(db.path(), Connection::Reading::MemoryMap);
        EXPECT_EQ(mapped->scalar(QStringLiteral("SELECT v FROM t")).toLong(), 1);
    }
    for (int i = 0; i < 2; ++i) {
        const auto plain = Connection::open(db.path());
        EXPECT_EQ(plain->scalar(mapSize).toLong(), 0);
    }
    const auto mapped = Connection::open(db.path(), Connection::Reading::MemoryMap);
    EXPECT_GT(mapped->scalar(mapSize).toLong(), 0);
}

} // namespace
