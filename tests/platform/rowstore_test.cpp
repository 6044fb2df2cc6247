#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/scratchdb.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Awkward stored values in every declared kind (broken, overlong and surrogate UTF-8, characters
// beyond the basic plane, byte-order marks and date-shaped texts too); the compact snapshot must
// hand back exactly what reading the statement directly gives.
const char* kScript = R"(
CREATE TABLE v (id INTEGER PRIMARY KEY, plain, flag BOOLEAN, day DATETIME, money CURRENCY);
INSERT INTO v (plain, flag, day, money) VALUES
  (NULL, NULL, NULL, NULL),
  (0, 0, '2007-04-11 00:00:00', 0),
  (-1, -1, '2007-04-11 10:20:30', -0.0001),
  (9223372036854775807, 1, '2007-04-11', 12.5),
  (-9223372036854775808, 2, '2007-02-30 00:00:00', 1e15),
  (1e300, 0.5, '1899-12-30 08:30:00', 3),
  ('', 'x', '2007-04-11 25:00:00', 'abc'),
  ('北京 '' "quoted"', 1, 'not a date', NULL),
  (x'00ff', 1, 39184.5, 7),
  ('2007-04-11 10:20:30', '2007-04-11 10:20:30', '0000-01-01 00:00:00', '12.5'),
  (x'e4b8', 'true', '2007-04-11 00:00:00 ', x'c0af'),
  (x'efbbbfe4b8ad', x'e4b8ade4', x'c0afe4b8ad', x'efbbbf'),
  (x'c3a9c2804142', x'c080', x'e08080', x'eda080'),
  (x'f09f9880e4b8ad', x'41efbbbf42', x'efbfbfefbfbe', x'ed9fbfee8080'),
  (x'e4b841', x'c3', x'41e4', x'dfbfe0a080');
)";

TEST(RowStoreTest, SnapshotGivesBackWhatTheStatementGives) {
    ScratchDb db{QString::fromUtf8(kScript)};
    auto conn = Connection::open(db.path());
    const QString sql = QStringLiteral("SELECT * FROM v ORDER BY id");
    auto rs = conn->query(sql);
    StatementPtr stmt = conn->prepare(sql);
    int row = 0;
    while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
        for (int c = 0; c < rs->fieldCount(); ++c) {
            const Variant expected = columnValue(stmt.get(), c);
            const Variant got = rs->value(row, c);
            EXPECT_EQ(got.type(), expected.type()) << "row " << row << " column " << c;
            EXPECT_EQ(got.str(), expected.str()) << "row " << row << " column " << c;
            // The text an export appends is the value's text, made without the value.
            QString appended = QStringLiteral("a,");
            rs->appendText(row, c, appended);
            EXPECT_EQ(appended, QStringLiteral("a,") + expected.str())
                << "row " << row << " column " << c;
        }
        ++row;
    }
    EXPECT_EQ(row, rs->recordCount());
    // Cells read right to left and across rows find the same values as read in order.
    for (int r = rs->recordCount() - 1; r >= 0; --r) {
        for (int c = rs->fieldCount() - 1; c >= 0; --c) {
            QString appended;
            rs->appendText(r, c, appended);
            EXPECT_EQ(appended, rs->value(r, c).str()) << "row " << r << " column " << c;
        }
    }
}

} // namespace
