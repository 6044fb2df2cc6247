/*
 * Checks the SQL text that the sql helpers build, mostly by running it: a condition goes into a
 * SELECT over a scratch database, and the ids that come back are compared with the rows expected.
 * The fixture and the stored-list test each have an ids helper for this, which orders by id so
 * that the lists compare exactly. Helpers that only work on text are checked without a database.
 * WEEKDAY, DAY, MONTH and FIRST are called in plain statements on the opened connection.
 */
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/recordset.h"
#include "support/scratchdb.h"

#include <gtest/gtest.h>

namespace {

TEST(DialectTest, QuotedLiteralsDoubleSingleQuotes) {
    EXPECT_EQ(sql::quote(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
    // A null string still gives a complete, empty literal, so the statement around it stays valid
    // SQL.
    EXPECT_EQ(sql::quote(QString()), QStringLiteral("''"));
    // Two quotes become four, and the enclosing pair makes six.
    EXPECT_EQ(sql::quote(QStringLiteral("''")), QStringLiteral("''''''"));
}

class DialectDbTest : public ::testing::Test {
protected:
    // Rows 1 and 2 hold the first and last second of April 2007, row 4 the second before it and
    // row 3 the second after, so a range wrong by one second at either end changes the ids.
    ScratchDb db{QStringLiteral(
        "CREATE TABLE t (id INTEGER PRIMARY KEY, d DATETIME, s TEXT COLLATE NOCASE, b BOOLEAN);"
        "INSERT INTO t VALUES (1, '2007-04-01 00:00:00', '100% sure', 1),"
        " (2, '2007-04-30 23:59:59', 'a_b', 0), (3, '2007-05-01 00:00:00', 'it''s [x]', 1),"
        " (4, '2007-03-31 23:59:59', 'ABC', 0), (5, NULL, 'A,B, VIP ,c', 0);")};
    // Must stay declared after db: members are built in this order, so the file exists before it
    // is opened, and the connection is let go before the scratch database.
    std::shared_ptr<Connection> conn = Connection::open(db.path());

    QList<qint64> ids(const QString& where) {
        auto rs = conn->query(QStringLiteral("SELECT id FROM t WHERE ") + where +
                              QStringLiteral(" ORDER BY id"));
        QList<qint64> out;
        for (; !rs->eof(); rs->moveNext())
            out << rs->field(0).toLong();
        return out;
    }
};

TEST_F(DialectDbTest, DayRangesCoverWholeDays) {
    // Row 2, at 23:59:59 on the end day, must be found; comparing with the bare end date would
    // lose it.
    EXPECT_EQ(ids(sql::dayRange(QStringLiteral("d"), QDate(2007, 4, 1), QDate(2007, 4, 30))),
              (QList<qint64>{1, 2}));
    EXPECT_EQ(ids(sql::onDay(QStringLiteral("d"), QDate(2007, 3, 31))), (QList<qint64>{4}));
}

TEST_F(DialectDbTest, BooleansAndContains) {
    EXPECT_EQ(ids(sql::isTrue(QStringLiteral("b"))), (QList<qint64>{1, 3}));
    EXPECT_EQ(ids(sql::isFalse(QStringLiteral("b"))), (QList<qint64>{2, 4, 5}));
    // "%" and "_" are wildcards; quotes, brackets and everything else stand for themselves;
    // letters ignore case.
    const struct {
        const char* text;
        // "a_b" also finds row 5, whose text starts "A,B"; "A_B_" needs one character more, so row
        // 2 drops out. Five underscores ask for at least five characters, which leaves out "a_b"
        // and "ABC".
        QList<qint64> ids;
    } cases[] = {
        {"%", {1, 2, 3, 4, 5}},
        {"_", {1, 2, 3, 4, 5}},
        {"a_b", {2, 5}},
        {"0%s", {1}},
        {"'s [", {3}},
        {"[x]", {3}},
        {"abc", {4}},
        {"A_B_", {5}},
        {"x]'", {}},
        {"\\", {}},
        {"_____", {1, 3, 5}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ids(sql::likeContains(QStringLiteral("s"), QString::fromUtf8(c.text))), c.ids)
            << c.text;
}

// A very long typed word keeps its beginning, cut between two characters: no pattern ends in
// half a character.
TEST(Dialect, LongContainsPatternEndsBetweenCharacters) {
    // One character, but two UTF-16 units in a QString.
    const QString emoji = QStringLiteral("😀");
    const struct {
        // The limit shows at 16000 units: 15998 letters and the emoji just fit, while after 15999
        // letters the emoji would be split and goes whole. In the last row the word ends before
        // the null character.
        QString text;
        QString word;
    } cases[] = {
        {QString(15998, u'a') + emoji + u'b', QString(15998, u'a') + emoji},
        {QString(15999, u'a') + emoji, QString(15999, u'a')},
        {QString(15999, u'a') + u'\0' + u'b', QString(15999, u'a')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sql::containsPattern(c.text), u'%' + c.word + u'%');
}

TEST_F(DialectDbTest, JetFunctions) {
    // 2007-04-01 was a Sunday.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT WEEKDAY(d) FROM t WHERE id = 1")).toLong(), 1);
    // The count starts at Sunday as 1, so Monday, April 30, gives 2.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT WEEKDAY(d) FROM t WHERE id = 2")).toLong(), 2);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT DAY(d) FROM t WHERE id = 2")).toLong(), 30);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT MONTH(d) FROM t WHERE id = 3")).toLong(), 5);
    EXPECT_TRUE(conn->scalar(QStringLiteral("SELECT WEEKDAY(d) FROM t WHERE id = 5")).isNull());
    EXPECT_EQ(
        conn->scalar(QStringLiteral("SELECT FIRST(s) FROM (SELECT s FROM t ORDER BY id)")).str(),
        QStringLiteral("100% sure"));
    // The stored item is " VIP ": spaces around an item and the case of its letters do not matter.
    EXPECT_EQ(ids(sql::hasTag(QStringLiteral("s"), QStringLiteral("vip"))), (QList<qint64>{5}));
    // A comma separates items, so a tag containing one matches no item.
    EXPECT_TRUE(ids(sql::hasTag(QStringLiteral("s"), QStringLiteral("A,"))).isEmpty());
    EXPECT_TRUE(ids(sql::hasTag(QStringLiteral("s"), QStringLiteral("AB"))).isEmpty());
}

// HASTAG over stored lists: Chinese items, a list longer than any kept on the stack, Null and a
// number, each row against the same tag of the statement.
TEST(DialectTagTest, StoredListsInSql) {
    QString longList;
    for (int i = 0; i < 400; ++i)
        longList += QStringLiteral("标签%1，").arg(i);
    // Put last, so it is found only if the whole list is read.
    longList += QStringLiteral(" 重点客户 ");
    // The column's TEXT affinity stores the number 12 as the text "12".
    ScratchDb db(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, s TEXT);"
                                "INSERT INTO t VALUES (1, '大客户,重点客户'), (2, '重点客户甲'),"
                                " (3, NULL), (4, 12), (5, '%1');")
                     .arg(longList));
    const auto conn = Connection::open(db.path());
    const auto ids = [&](const QString& tag) {
        QList<qint64> out;
        for (auto rs = conn->query(QStringLiteral("SELECT id FROM t WHERE ") +
                                   sql::hasTag(QStringLiteral("s"), tag) +
                                   QStringLiteral(" ORDER BY id"));
             !rs->eof(); rs->moveNext())
            out << rs->field(0).toLong();
        return out;
    };
    EXPECT_EQ(ids(QStringLiteral("重点客户")), (QList<qint64>{1, 5}));
    EXPECT_EQ(ids(QStringLiteral("12")), (QList<qint64>{4}));
    EXPECT_EQ(ids(QStringLiteral("标签399")), (QList<qint64>{5}));
    // Only a part of the stored items, which is no match.
    EXPECT_TRUE(ids(QStringLiteral("客户")).isEmpty());
}

TEST(DialectTagTest, WholeItemsOnly) {
    struct Case {
        const char* list;
        const char* tag;
        // An empty tag is in no list, and the full-width comma separates items as the plain one
        // does.
        bool has;
    } cases[] = {{"A,B", "A", true}, {"AB,C", "A", false}, {" VIP ，重点", "重点", true},
                 {"", "A", false},   {"A", "", false},     {"a", "A", true}};
    for (const auto& c : cases)
        EXPECT_EQ(sql::tagListHas(QString::fromUtf8(c.list), QString::fromUtf8(c.tag)), c.has)
            << c.list << " / " << c.tag;
}

} // namespace
