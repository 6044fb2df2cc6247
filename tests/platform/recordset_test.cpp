#include "platform/db/comerror.h"
#include "platform/db/connection.h"
#include "platform/db/keysetrows.h"
#include "platform/db/recordset.h"
#include "support/scratchdb.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

const char* kScript = R"(
CREATE TABLE items (team_id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT COLLATE NOCASE,
                    amount CURRENCY, done BOOLEAN NOT NULL DEFAULT 0, due DATETIME, score DOUBLE);
INSERT INTO items (name, amount, done, due, score) VALUES
  ('beta', 12.5, 1, '2007-04-11 10:00:00', 1.5),
  ('Alpha', NULL, 0, '2007-04-10 00:00:00', NULL),
  ('gamma''s', 3, 0, NULL, 2.25),
  ('北京', 0.0001, 1, '1899-12-30 08:30:00', -1);
)";

// Each test runs on a snapshot and on a list's keyset (the rows read by key as needed).
enum class Held { Snapshot, Keyset };

class RecordsetTest : public ::testing::TestWithParam<Held> {
protected:
    ScratchDb db{QString::fromUtf8(kScript)};
    std::shared_ptr<Connection> conn = Connection::open(db.path());
    std::shared_ptr<Recordset> open(const QString& sql) {
        return GetParam() == Held::Keyset ? conn->queryList(sql) : conn->query(sql);
    }
    std::shared_ptr<Recordset> writable(const QString& sql) {
        return GetParam() == Held::Keyset ? conn->queryList(sql) : conn->queryWritable(sql);
    }
    std::shared_ptr<Recordset> all() {
        return open(QStringLiteral("SELECT * FROM items ORDER BY team_id"));
    }
};

INSTANTIATE_TEST_SUITE_P(Held, RecordsetTest, ::testing::Values(Held::Snapshot, Held::Keyset),
                         [](const auto& info) {
                             return info.param == Held::Keyset ? "Keyset" : "Snapshot";
                         });

TEST_P(RecordsetTest, MovesPastEitherEndRaiseNoCurrentRecord) {
    auto rs = all();
    EXPECT_EQ(rs->recordCount(), 4);
    EXPECT_FALSE(rs->bof());
    rs->movePrevious();
    EXPECT_TRUE(rs->bof());
    EXPECT_THROW(rs->movePrevious(), ComError);
    EXPECT_THROW(rs->field(QStringLiteral("name")), ComError);
    rs->moveLast();
    EXPECT_EQ(rs->field(QStringLiteral("NAME")).str(), QStringLiteral("北京"));
    rs->moveNext();
    EXPECT_TRUE(rs->eof());
    try {
        rs->moveNext();
        FAIL();
    } catch (const ComError& e) {
        EXPECT_EQ(e.number(), ComError::NoCurrentRecord);
    }
    auto none = open(QStringLiteral("SELECT * FROM items WHERE team_id < 0"));
    EXPECT_TRUE(none->eof());
    EXPECT_TRUE(none->bof());
    EXPECT_EQ(none->recordCount(), 0);
}

TEST_P(RecordsetTest, ValuesKeepTheirKinds) {
    auto rs = all();
    EXPECT_EQ(rs->field(QStringLiteral("amount")).type(), Variant::Type::Currency);
    EXPECT_EQ(rs->field(QStringLiteral("amount")).toText(), QStringLiteral("12.5"));
    EXPECT_TRUE(rs->field(QStringLiteral("done")).toBool());
    EXPECT_EQ(rs->field(QStringLiteral("due")).toText(), QStringLiteral("2007-4-11 10:00:00"));
    rs->moveNext();
    EXPECT_TRUE(rs->field(QStringLiteral("amount")).isNull());
    EXPECT_EQ(rs->field(QStringLiteral("amount")).str(), QString());
    try {
        rs->field(QStringLiteral("amount")).toDouble();
        FAIL();
    } catch (const ComError& e) {
        EXPECT_EQ(e.number(), ComError::InvalidUseOfNull);
    }
    EXPECT_THROW(rs->field(QStringLiteral("score")).toText(), ComError);
    EXPECT_THROW(rs->field(QStringLiteral("nosuch")), ComError);
    rs->moveLast();
    EXPECT_EQ(rs->field(QStringLiteral("due")).toText(), QStringLiteral("8:30:00"));
    EXPECT_EQ(rs->field(QStringLiteral("amount")).toText(), QStringLiteral("0.0001"));
}

TEST_P(RecordsetTest, SortFindFilterAndBookmarks) {
    auto rs = all();
    rs->setSort(QStringLiteral("name"));
    QStringList order;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        order << rs->field(QStringLiteral("name")).str();
    EXPECT_EQ(order, (QStringList{"Alpha", "beta", "gamma's", "北京"}));

    rs->setSort(QStringLiteral("amount DESC, name"));
    rs->moveFirst();
    EXPECT_EQ(rs->field(QStringLiteral("name")).str(), QStringLiteral("beta"));
    rs->moveLast();
    EXPECT_EQ(rs->field(QStringLiteral("name")).str(),
              QStringLiteral("Alpha")); // Null last when descending

    rs->setSort(QString());
    rs->moveFirst();
    EXPECT_TRUE(rs->find(QStringLiteral("name = 'GAMMA''s'")));
    const auto mark = rs->bookmark();
    EXPECT_FALSE(rs->find(QStringLiteral("name = 'nobody'")));
    EXPECT_TRUE(rs->eof());
    rs->setBookmark(mark);
    EXPECT_EQ(rs->field(QStringLiteral("team_id")).toLong(), 3);

    rs->setFilter(QStringLiteral("done = 1 AND score < 0 OR name LIKE 'al*'"));
    EXPECT_EQ(rs->recordCount(), 2);
    rs->setFilter(QStringLiteral("amount = Null"));
    EXPECT_EQ(rs->recordCount(), 1);
    rs->setFilter(QStringLiteral("due >= #2007-4-11#"));
    EXPECT_EQ(rs->recordCount(), 1);
    rs->setFilter(QString());
    EXPECT_EQ(rs->recordCount(), 4);
    EXPECT_THROW(rs->setFilter(QStringLiteral("nosuch = 1")), ComError);
}

// Sorting by a column orders its rows exactly as comparing their values one by one does: Null
// first, then numbers and dates by value, then texts ignoring case (also beyond ASCII and beyond
// the Basic Multilingual Plane), rows with equal values in the order they had; and the second
// sort by a column, whose values the recordset kept from the first, orders the same.
TEST_P(RecordsetTest, SortOrdersAsComparingValuesAndKeepsTiesInOrder) {
    conn->execute(QStringLiteral("CREATE TABLE mixed (id INTEGER PRIMARY KEY, v)"));
    const QStringList values = {"'beta'", "NULL",   "3",       "'Beta'",  "2.5",  "'alpha'",
                                "'BETA'", "-1",     "'Émile'", "'émile'", "NULL", "'ß'",
                                "'ẞ'",    "'SS'",   "''",      "'Σσ'",    "'σΣ'", "'𐐀x'",
                                "'𐐨x'",   "'𐐀y'",   "'Zoë'",   "'zoë'",   "10",   "'10'",
                                "3",      "'北京'", "'ABC'",   "'abcd'"};
    for (const QString& v : values)
        conn->execute(QStringLiteral("INSERT INTO mixed (v) VALUES (%1)").arg(v));
    auto rs = open(QStringLiteral("SELECT id, v FROM mixed ORDER BY id"));
    std::vector<Variant> byRow;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        byRow.push_back(rs->field(1));
    const auto shown = [&] {
        std::vector<int> ids;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            ids.push_back(rs->field(0).toInt());
        return ids;
    };
    for (const bool descending : {false, true, false}) {
        SCOPED_TRACE(descending ? "descending" : "ascending");
        std::vector<int> expected(byRow.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            expected[i] = int(i) + 1;
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            const int c = Variant::compare(byRow[std::size_t(a - 1)], byRow[std::size_t(b - 1)]);
            return descending ? c > 0 : c < 0;
        });
        rs->setSort(descending ? QStringLiteral("v DESC") : QStringLiteral("v"));
        EXPECT_EQ(shown(), expected);
    }
    rs->setSort(QStringLiteral("v, id DESC"));
    rs->moveFirst();
    EXPECT_EQ(rs->field(0).toInt(), 11); // the later of the two Nulls
}

// A sort after a row is written or added orders by the values as they are now.
TEST_P(RecordsetTest, SortAfterAWriteSeesTheNewValues) {
    auto rs = writable(QStringLiteral("SELECT * FROM items ORDER BY team_id"));
    const auto names = [&] {
        QStringList order;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            order << rs->field(QStringLiteral("name")).str();
        return order;
    };
    rs->setSort(QStringLiteral("name"));
    EXPECT_EQ(names(), (QStringList{"Alpha", "beta", "gamma's", "北京"}));
    rs->moveLast();
    rs->setField(QStringLiteral("name"), QStringLiteral("AAA"));
    rs->update();
    rs->setSort(QStringLiteral("name DESC"));
    EXPECT_EQ(names(), (QStringList{"gamma's", "beta", "Alpha", "AAA"}));
    rs->addNew();
    rs->setField(QStringLiteral("name"), QStringLiteral("delta"));
    rs->update();
    rs->setSort(QStringLiteral("name"));
    EXPECT_EQ(names(), (QStringList{"AAA", "Alpha", "beta", "delta", "gamma's"}));
}

TEST_P(RecordsetTest, WritableRecordsetWritesBackByKey) {
    auto rs = writable(QStringLiteral("SELECT * FROM items WHERE done = 0 ORDER BY team_id"));
    rs->setField(QStringLiteral("done"), true);
    rs->setField(QStringLiteral("name"), QStringLiteral("it's 100% [x]"));
    rs->moveNext(); // leaving the row stores it
    rs->setField(QStringLiteral("amount"), Variant::currency(7.25));
    rs->update();
    rs->addNew();
    rs->setField(QStringLiteral("name"), QStringLiteral("新"));
    rs->update();
    EXPECT_GT(rs->field(QStringLiteral("team_id")).toLong(), 4);

    auto check =
        conn->query(QStringLiteral("SELECT name, done, amount FROM items ORDER BY team_id"));
    check->move(1);
    EXPECT_EQ(check->field(0).str(), QStringLiteral("it's 100% [x]"));
    EXPECT_TRUE(check->field(1).toBool());
    check->moveNext();
    EXPECT_EQ(check->field(2).toCurrencyUnits(), 72500);
    check->moveLast();
    EXPECT_EQ(check->field(0).str(), QStringLiteral("新"));

    auto readOnly = conn->query(QStringLiteral("SELECT * FROM items"));
    EXPECT_THROW(readOnly->setField(QStringLiteral("name"), QStringLiteral("x")), ComError);
    EXPECT_THROW(conn->queryWritable(QStringLiteral("SELECT name FROM items")), ComError);
}

TEST(ConnectionTest, MissingOrForeignFileIsAnErrorAndNeverCreated) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("teamdata.vnd"));
    EXPECT_THROW(Connection::open(missing), ComError);
    EXPECT_FALSE(QFile::exists(missing));

    QFile foreign(dir.filePath(QStringLiteral("foreign.vnd")));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write(QByteArray(8192, 'x'));
    foreign.close();
    EXPECT_THROW(Connection::open(foreign.fileName()), ComError);
}

// `table`'s statement inserting the rows of ids 1001 on that come first in a list ordered by
// descending id and fill its first screen, whose values are read with the list itself; the rows
// after them are read by key when asked for. `values` gives the other columns of each.
QString firstScreenOf(const char* table, const char* values = "") {
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1001 UNION ALL SELECT i + 1 FROM n "
                          "WHERE i < %1) INSERT INTO %2 SELECT i%3 FROM n;")
        .arg(1000 + KeysetRows::kFirstRows)
        .arg(QLatin1String(table), QLatin1String(values));
}

TEST(KeysetListTest, PagesOfAOneTableListAreReadByKeyAndKeepTheirRows) {
    // A list's rows keep showing what they hold even when its conditions would no longer pick
    // them; a list over a join still reads its pages through the query.
    ScratchDb db(
        QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, amount CURRENCY);"
                       "CREATE TABLE picked (id INTEGER);"
                       "INSERT INTO t VALUES (1, 'a', 1.5), (2, 'b', 2), (3, 'c', NULL);"
                       "INSERT INTO picked VALUES (1), (3);"
                       "CREATE VIEW v AS SELECT t.id AS id, t.name AS name, p.id AS pid FROM t "
                       "JOIN picked p ON p.id = t.id;") +
        firstScreenOf("t", ", 'filler', 0") + firstScreenOf("picked"));
    auto conn = Connection::open(db.path());
    auto list = conn->queryList(QStringLiteral("SELECT id, name, amount AS money FROM t WHERE id "
                                               "IN (SELECT id FROM picked) ORDER BY id DESC"));
    auto view = conn->queryList(QStringLiteral("SELECT id, name, pid FROM v ORDER BY id DESC"));
    EXPECT_EQ(list->rowsLoaded(), std::size_t(KeysetRows::kFirstRows));
    conn->execute(QStringLiteral("DELETE FROM picked WHERE id = 1"));
    conn->execute(QStringLiteral("UPDATE t SET name = 'C' WHERE id = 3"));
    conn->execute(QStringLiteral("UPDATE t SET name = 'changed'"
                                 " WHERE id = 1000 + %1")
                      .arg(KeysetRows::kFirstRows));

    const int first = KeysetRows::kFirstRows + 1; // the first row after the first screen
    ASSERT_EQ(list->recordCount(), first + 1);
    EXPECT_EQ(list->field(QStringLiteral("name")).str(), QStringLiteral("filler"));
    list->setAbsolutePosition(first);
    EXPECT_EQ(list->field(QStringLiteral("name")).str(), QStringLiteral("C"));
    EXPECT_TRUE(list->field(QStringLiteral("money")).isNull());
    list->moveNext();
    EXPECT_EQ(list->field(QStringLiteral("name")).str(), QStringLiteral("a"));
    EXPECT_EQ(list->field(QStringLiteral("money")).toText(), QStringLiteral("1.5"));

    ASSERT_EQ(view->recordCount(), first + 1);
    view->setAbsolutePosition(first);
    EXPECT_EQ(view->field(QStringLiteral("pid")).toLong(), 3);
    view->moveNext();
    EXPECT_TRUE(view->field(QStringLiteral("name")).isNull()); // no longer in the view
}

// A list over a view, given the view's rows without the list's condition, reads its pages from
// them by key: the condition (here one that can no longer run) is not run again for a page.
TEST(KeysetListTest, PagesOfAListWithARowSourceAreReadFromItByKey) {
    ScratchDb db(
        QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, owner INTEGER);"
                       "CREATE TABLE owners (id INTEGER PRIMARY KEY, title TEXT);"
                       "CREATE TABLE chosen (id INTEGER);"
                       "INSERT INTO owners VALUES (1, 'x'), (2, 'y');"
                       "INSERT INTO t VALUES (1, 'a', 1), (2, 'b', 2), (3, 'c', NULL), (4, 'd', 1);"
                       "INSERT INTO chosen VALUES (1), (3), (4);"
                       "CREATE VIEW v AS SELECT t.id AS id, t.name AS name, o.title AS title "
                       "FROM t LEFT JOIN owners o ON o.id = t.owner;") +
        firstScreenOf("t", ", 'filler', 2") + firstScreenOf("chosen"));
    auto conn = Connection::open(db.path());
    const QString sql = QStringLiteral(
        "SELECT id, name, title FROM v WHERE id IN (SELECT id FROM chosen) ORDER BY id DESC");
    const int first = KeysetRows::kFirstRows + 1; // the first row after the first screen
    // A trailing line comment does not end the page's statement early.
    auto list = conn->queryList(sql, QStringLiteral("title"),
                                QStringLiteral("SELECT id, name, title FROM v -- every row"));
    ASSERT_EQ(list->recordCount(), first + 2);
    conn->execute(QStringLiteral("DROP TABLE chosen"));
    conn->execute(QStringLiteral("UPDATE t SET name = 'D' WHERE id = 4"));
    conn->execute(QStringLiteral("DELETE FROM t WHERE id = 3"));

    // The first screen came with the list.
    EXPECT_EQ(list->field(QStringLiteral("name")).str(), QStringLiteral("filler"));
    EXPECT_EQ(list->field(QStringLiteral("title")).str(), QStringLiteral("y"));
    list->setAbsolutePosition(first);
    EXPECT_EQ(list->field(QStringLiteral("name")).str(), QStringLiteral("D"));
    EXPECT_EQ(list->field(QStringLiteral("title")).str(), QStringLiteral("x"));
    list->moveNext(); // deleted since the list was read: its key, no values
    EXPECT_EQ(list->field(QStringLiteral("id")).toLong(), 3);
    EXPECT_TRUE(list->field(QStringLiteral("name")).isNull());
    list->moveNext();
    EXPECT_EQ(list->field(QStringLiteral("name")).str(), QStringLiteral("a"));
    EXPECT_FALSE(list->eof());

    // Without the row source the page runs the list's query, whose condition cannot run now.
    conn->execute(QStringLiteral("CREATE TABLE chosen (id INTEGER)"));
    conn->execute(QStringLiteral("INSERT INTO chosen SELECT id FROM t"));
    auto plain = conn->queryList(sql);
    conn->execute(QStringLiteral("DROP TABLE chosen"));
    ASSERT_EQ(plain->recordCount(), first + 2);
    plain->setAbsolutePosition(first);
    EXPECT_THROW(plain->field(QStringLiteral("name")), ComError);

    // A row source that gives other columns than the list is refused when a page is read.
    auto other = conn->queryList(QStringLiteral("SELECT id, name, title FROM v ORDER BY id DESC"),
                                 {}, QStringLiteral("SELECT id, name FROM v"));
    other->setAbsolutePosition(first);
    EXPECT_THROW(other->field(QStringLiteral("name")), ComError);
}

} // namespace

// A list's member column is read in the pass that reads the list: its values come without
// running the query again (here the query can no longer run), also in a sorted view and for
// rows written afterwards.
// The first screen's cells, taken as SQLite stores them and made into values when asked for,
// give what a snapshot reads, whatever a column's declared kind holds; a row written through
// the list shows what was written, also once the rows read since have filled the cache.
TEST(KeysetListTest, FirstScreenValuesAreThoseOfASnapshotAndOfTheLatestWrite) {
    ScratchDb db(QStringLiteral(
        "CREATE TABLE t (id INTEGER PRIMARY KEY, d DATETIME, b BOOLEAN, m CURRENCY, x TEXT);"
        "INSERT INTO t VALUES (1, '2007-04-11 10:00:00', 1, 12.5, 'a'), "
        "(2, 39183.5, 'yes', '7', ''), (3, 'not a date', 0.0, X'', X'e58c97e4baac'), "
        "(4, NULL, NULL, NULL, NULL), (5, 39183, 2, 3, 42), (6, '', '', 'x', -0.5);"
        "WITH RECURSIVE n(i) AS (SELECT 7 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "INSERT INTO t (id, x) SELECT i, 'filler' FROM n;"));
    auto conn = Connection::open(db.path());
    const QString sql = QStringLiteral("SELECT id, d, b, m, x FROM t ORDER BY id");
    auto list = conn->queryList(sql);
    auto snapshot = conn->query(sql);
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 5; ++column) {
            SCOPED_TRACE(testing::Message() << "row " << row << ", column " << column);
            const Variant listed = list->value(row, column);
            const Variant read = snapshot->value(row, column);
            EXPECT_EQ(listed.type(), read.type());
            EXPECT_EQ(listed.isNull(), read.isNull());
            EXPECT_EQ(listed.str(), read.str());
            EXPECT_EQ(listed.str().isNull(), read.str().isNull());
        }
    }

    list->moveFirst();
    list->setField(QStringLiteral("x"), QStringLiteral("written"));
    list->update();
    EXPECT_EQ(list->value(0, 4).str(), QStringLiteral("written"));
    for (int row = 0; row < list->recordCount(); row += 100)
        list->value(row, 4); // reads pages by key into the cache, pushing the oldest out
    EXPECT_EQ(list->value(0, 4).str(), QStringLiteral("written"));
}

TEST(KeysetListTest, AKeptColumnIsReadWithTheListAndNeedsNoSecondPass) {
    ScratchDb db(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, member TEXT, name TEXT);"
                                "INSERT INTO t VALUES (1, 'a@x', 'one'), (2, 'b@x', 'two'), "
                                "(3, 'a@x', 'three'), (4, NULL, 'four');"));
    auto conn = Connection::open(db.path());
    auto list =
        conn->queryList(QStringLiteral("SELECT id, member, name FROM t WHERE id < 9 ORDER BY id"),
                        QStringLiteral("MEMBER"));
    ASSERT_EQ(list->recordCount(), 4);
    conn->execute(QStringLiteral("ALTER TABLE t RENAME TO gone"));
    std::vector<Variant> members = list->columnValues(1);
    ASSERT_EQ(members.size(), 4u);
    EXPECT_EQ(members[0].str(), QStringLiteral("a@x"));
    EXPECT_EQ(members[1].str(), QStringLiteral("b@x"));
    EXPECT_EQ(members[2].str(), QStringLiteral("a@x"));
    EXPECT_TRUE(members[3].isNull());
    EXPECT_THROW(list->columnValues(2), ComError); // any other column runs the query again

    list->setSort(QStringLiteral("id DESC"));
    members = list->columnValues(1);
    EXPECT_TRUE(members[0].isNull());
    EXPECT_EQ(members[3].str(), QStringLiteral("a@x"));
}

// A list sorted by a column it has not read orders its rows by that column's values, whether
// the column is named in the list (an alias, an expression's text) or shares its name with
// another, and whatever order the list's query gives.
TEST(KeysetListTest, SortingByAnUnreadColumnReadsItsValuesByKey) {
    ScratchDb db(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, n INTEGER);"
                                "INSERT INTO t VALUES (1, 'b', 30), (2, 'C', 10), (3, 'a', 20), "
                                "(4, NULL, 40);"));
    auto conn = Connection::open(db.path());
    struct Case {
        const char* sql;
        const char* sort;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {"SELECT id, name, n FROM t ORDER BY id", "name", {4, 3, 1, 2}},
        {"SELECT id, name AS title, n FROM t ORDER BY n DESC", "title DESC", {2, 1, 3, 4}},
        {"SELECT id, n*-1, name FROM t WHERE n > 10 ORDER BY name", "n*-1", {4, 1, 3}},
        {"SELECT id, name, name, n FROM t ORDER BY id", "n", {2, 3, 1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        auto list = conn->queryList(QString::fromUtf8(c.sql));
        list->setSort(QString::fromUtf8(c.sort));
        std::vector<int> ids;
        for (list->moveFirst(); !list->eof(); list->moveNext())
            ids.push_back(list->field(0).toInt());
        EXPECT_EQ(ids, c.ids);
    }
}

// A column's distinct texts with their numbers of rows: from the kept column of a list without a
// query, and otherwise from the values themselves; both count the visible rows alike.
TEST(KeysetListTest, TextCountsOfTheVisibleRowsAgreeWithCountingTheirValues) {
    ScratchDb db(QStringLiteral(
        "CREATE TABLE t (id INTEGER PRIMARY KEY, member TEXT, name TEXT);"
        "INSERT INTO t VALUES (1, 'a@x', 'one'), (2, 'b@x', 'two'), (3, 'a@x', 'three'), "
        "(4, NULL, 'four'), (5, 'A@x', 'five'), (6, '北京@x', 'six'), (7, 'b@x', 'seven');"));
    auto conn = Connection::open(db.path());
    const QString sql = QStringLiteral("SELECT id, member, name FROM t ORDER BY id");
    using Counts = std::vector<std::pair<QString, std::int64_t>>;
    // Counts of the visible rows' values of column 1, in the order first met.
    const auto counted = [](const Recordset& rs) {
        Counts counts;
        for (const Variant& v : rs.columnValues(1)) {
            if (v.isNull())
                continue;
            auto it = std::find_if(counts.begin(), counts.end(),
                                   [&](const auto& c) { return c.first == v.str(); });
            if (it == counts.end())
                counts.emplace_back(v.str(), 1);
            else
                ++it->second;
        }
        return counts;
    };
    struct Case {
        const char* name;
        QString filter, sort;
        Counts expected;
    };
    const QString a = QStringLiteral("a@x"), b = QStringLiteral("b@x"),
                  upper = QStringLiteral("A@x"), beijing = QStringLiteral("北京@x");
    const Case cases[] = {
        {"every row", {}, {}, {{a, 2}, {b, 2}, {upper, 1}, {beijing, 1}}},
        {"sorted", {}, QStringLiteral("id DESC"), {{b, 2}, {beijing, 1}, {upper, 1}, {a, 2}}},
        {"filtered", QStringLiteral("id > 2"), {}, {{a, 1}, {upper, 1}, {beijing, 1}, {b, 1}}},
        {"nothing left", QStringLiteral("id > 99"), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto kept = conn->queryList(sql, QStringLiteral("member"));
        auto plain = conn->queryList(sql);
        auto snapshot = conn->query(sql);
        for (const auto& rs : {kept, plain, snapshot}) {
            if (!c.filter.isEmpty())
                rs->setFilter(c.filter);
            if (!c.sort.isEmpty())
                rs->setSort(c.sort);
            EXPECT_EQ(rs->textCounts(1), c.expected);
            EXPECT_EQ(rs->textCounts(1), counted(*rs));
        }
        EXPECT_THROW(kept->textCounts(3), ComError);
    }
    // The kept column needs no second run of the query.
    auto kept = conn->queryList(sql, QStringLiteral("member"));
    conn->execute(QStringLiteral("ALTER TABLE t RENAME TO gone"));
    EXPECT_EQ(kept->textCounts(1).size(), 4u);
}

// The kept column's values are told apart by every byte, whatever their length, and a list read
// after others (a long one, a short one, a long one again, whose memory passes on) holds its own
// values: each list gives the values and counts its query gives.
TEST(KeysetListTest, KeptValuesDifferingInAnyByteStayApartFromListToList) {
    ScratchDb db(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, member TEXT);"));
    auto conn = Connection::open(db.path());
    QStringList values{QString(), QStringLiteral("a"), QStringLiteral("A")};
    // Around the lengths of one and two words: the first, a middle and the last byte changed.
    for (int length : {7, 8, 9, 15, 16, 17, 24, 40}) {
        const QString base(length, u'm');
        for (int at : {0, length / 2, length - 1})
            values << base << QString(base).replace(at, 1, u'n');
    }
    for (int i = 0; i < 300; ++i) // more than fit at first
        values << QStringLiteral("member%1@team.example").arg(i);
    {
        Transaction writing(*conn);
        conn->execute(QStringLiteral("INSERT INTO t (member) VALUES (NULL), ('')"));
        for (int i = 0; i < 6000; ++i)
            conn->execute(QStringLiteral("INSERT INTO t (member) VALUES (?)"),
                          {values[(i * 7) % values.size()]});
        writing.commit();
    }
    for (const char* condition : {"", " WHERE id % 500 = 3", " WHERE id > 2000", ""}) {
        SCOPED_TRACE(condition);
        const QString sql = QStringLiteral("SELECT id, member FROM t") + condition;
        const auto kept = conn->queryList(sql, QStringLiteral("member"));
        const auto snapshot = conn->query(sql);
        ASSERT_EQ(kept->recordCount(), snapshot->recordCount());
        const std::vector<Variant> keptValues = kept->columnValues(1);
        const std::vector<Variant> readValues = snapshot->columnValues(1);
        for (std::size_t i = 0; i < readValues.size(); ++i) {
            ASSERT_EQ(keptValues[i].isNull(), readValues[i].isNull()) << i;
            ASSERT_EQ(keptValues[i].str(), readValues[i].str()) << i;
        }
        EXPECT_EQ(kept->textCounts(1), snapshot->textCounts(1));
    }
}

// A list whose first column repeats cannot read its rows back by key: every row past the first
// screen still shows its own values, whether the keys rise, fall, repeat side by side or apart,
// or lie far apart.
TEST(KeysetListTest, RowsWhoseKeysRepeatShowTheirOwnValues) {
    ScratchDb db(QStringLiteral(
        "CREATE TABLE t (id INTEGER PRIMARY KEY); CREATE TABLE u (v TEXT);"
        "CREATE TABLE far (id INTEGER PRIMARY KEY);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
        "INSERT INTO t SELECT i FROM n;"
        "INSERT INTO u VALUES ('x'), ('y'), ('z');"
        "INSERT INTO far SELECT id * 1000000000 FROM t;"));
    auto conn = Connection::open(db.path());
    const char* lists[] = {
        "SELECT t.id, u.v FROM t CROSS JOIN u ORDER BY t.id, u.v",       // side by side
        "SELECT t.id, u.v FROM u CROSS JOIN t ORDER BY u.v, t.id",       // apart
        "SELECT far.id, u.v FROM u CROSS JOIN far ORDER BY u.v, far.id", // apart, far apart
        "SELECT t.id, 'one' FROM t ORDER BY t.id",                       // rising
        "SELECT t.id, 'one' FROM t ORDER BY t.id DESC",                  // falling
        "SELECT far.id, 'one' FROM far ORDER BY far.id DESC",            // far apart, distinct
    };
    for (const char* sql : lists) {
        SCOPED_TRACE(sql);
        const auto list = conn->queryList(QString::fromUtf8(sql));
        const auto snapshot = conn->query(QString::fromUtf8(sql));
        ASSERT_EQ(list->recordCount(), snapshot->recordCount());
        ASSERT_GT(list->recordCount(), KeysetRows::kFirstRows);
        for (list->moveFirst(), snapshot->moveFirst(); !snapshot->eof();
             list->moveNext(), snapshot->moveNext()) {
            ASSERT_EQ(list->field(0).toLong(), snapshot->field(0).toLong());
            ASSERT_EQ(list->field(1).str(), snapshot->field(1).str());
        }
    }
}
