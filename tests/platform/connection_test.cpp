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

} // namespace
