/*
 * Copies rows between two scratch SQLite databases and judges the result by querying what was
 * stored. Values leave the read-only source through a cursor, are bound to a prepared insert and
 * land in the target inside a transaction that counts only once committed. The later tests take
 * the parts singly: restarting a cursor with other values, reusing a writer after a refused row,
 * and which connection an error names.
 */
#include "platform/db/comerror.h"
#include "platform/db/connection.h"
#include "platform/db/rowcopy.h"
#include "support/scratchdb.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Rows copied from one database into another: a cursor over the source, one writer, one batch.
class RowCopyTest : public ::testing::Test {
protected:
    // Neither column declares a type, so SQLite converts nothing on insert: 7 and '7' stay an
    // integer and a text. Row 5 holds a blob.
    ScratchDb sourceFile{QStringLiteral(
        "CREATE TABLE s (id, v); INSERT INTO s VALUES (1, 7), (2, '7'), (3, 2.5), (4, NULL), "
        "(5, x'00ff');")};
    ScratchDb targetFile{QStringLiteral("CREATE TABLE t (tag TEXT, id INTEGER PRIMARY KEY, v, "
                                        "CHECK (v IS NULL OR v <> 'stop'));")};
    // The connections are declared after the files, so they open once the files exist and close
    // before the files go.
    std::shared_ptr<Connection> source =
        Connection::openReadOnly(sourceFile.path(), QStringLiteral("Source"));
    std::shared_ptr<Connection> target = Connection::open(targetFile.path());

    // The column may be an expression, such as typeof(v). group_concat skips Null, so an empty
    // answer means no rows or only Null values.
    QString stored(const QString& column) {
        return target
            ->scalar(QStringLiteral("SELECT group_concat(x, ' ') FROM (SELECT %1 AS x FROM "
                                    "t ORDER BY id)")
                         .arg(column))
            .str();
    }
};

TEST_F(RowCopyTest, ValuesCrossAsStoredAndSharedParametersAreBoundOnce) {
    // The limit of 4 leaves out the blob row and keeps n within the four entries of kinds.
    RowCursor rows(*source, QStringLiteral("SELECT id, v FROM s WHERE id <= ? ORDER BY id"), {4});
    Transaction batch(*target);
    RowWriter write(*target, QStringLiteral("INSERT INTO t (tag, id, v) VALUES (?1, ?2, ?3)"));
    write.bind(1, QStringLiteral("甲"));
    const RowCursor::Storage kinds[] = {RowCursor::Storage::Integer, RowCursor::Storage::Text,
                                        RowCursor::Storage::Real, RowCursor::Storage::Null};
    int n = 0;
    while (rows.next()) {
        EXPECT_EQ(rows.storage(1), kinds[n++]);
        write.bind(2, rows.integer(0) * 10);
        // Parameters count from 1 and columns from 0: column 1, v, goes to parameter 3.
        write.bind(3, rows, 1);
        write.run();
    }
    EXPECT_EQ(n, 4);
    // SQLite itself would start a finished statement over on another step, so the cursor has to
    // remember its end.
    EXPECT_FALSE(rows.next()) << "a finished cursor stays finished";
    batch.commit();
    EXPECT_EQ(stored(QStringLiteral("tag")), QStringLiteral("甲 甲 甲 甲"));
    EXPECT_EQ(stored(QStringLiteral("id")), QStringLiteral("10 20 30 40"));
    // No conversion on the way: the text '7' stays text, Null stays Null.
    EXPECT_EQ(stored(QStringLiteral("typeof(v)")), QStringLiteral("integer text real null"));
}

TEST_F(RowCopyTest, ColumnsAreKnownBeforeTheFirstStepAndTextIsReadAsStored) {
    EXPECT_EQ(RowCursor(*target, QStringLiteral("DELETE FROM t")).columnCount(), 0);
    RowCursor rows(*source, QStringLiteral("SELECT v, id FROM s ORDER BY id"));
    EXPECT_EQ(rows.columnCount(), 2);
    std::vector<std::string> texts;
    while (rows.next())
        texts.emplace_back(rows.utf8(0));
    // Numbers read as SQLite's own text, Null as nothing; UTF-8 bytes stay whole.
    EXPECT_EQ(texts, (std::vector<std::string>{"7", "7", "2.5", "", std::string("\0\xff", 2)}));
    RowCursor name(*source, QStringLiteral("SELECT '张伟'"));
    ASSERT_TRUE(name.next());
    EXPECT_EQ(name.utf8(0), "张伟");
}

TEST_F(RowCopyTest, RerunStartsAgainWithNewValuesFinishedOrNot) {
    // IS also matches Null, where = would not. With 4 and 0 only the id test matches, as no v is
    // 0.
    RowCursor rows(*source, QStringLiteral("SELECT id FROM s WHERE id >= ? OR v IS ? ORDER BY id"),
                   {4, 0});
    const auto ids = [&] {
        QStringList read;
        while (rows.next())
            read << QString::number(rows.integer(0));
        return read.join(u' ');
    };
    EXPECT_EQ(ids(), QStringLiteral("4 5"));
    rows.rerun({2, 0}); // after the last row
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.integer(0), 2);
    // Row 5 matches by its id and row 4 by its Null v, hence "4 5" below.
    rows.rerun({5, Variant()}); // in the middle of the rows; Null binds as Null
    EXPECT_EQ(ids(), QStringLiteral("4 5"));
    // SQLite sorts every number before any text, so no id reaches this value.
    rows.rerun({QStringLiteral("it's"), 0}); // text binds as a value, never as SQL
    EXPECT_EQ(ids(), QString());
    // Every marker must get a value, as on the first run.
    EXPECT_THROW(rows.rerun({1}), ComError);
    EXPECT_THROW(rows.rerun({1, 2, 3}), ComError);
}

TEST_F(RowCopyTest, ARefusedRowLeavesTheWriterReadyForTheNextTransaction) {
    RowWriter write(*target, QStringLiteral("INSERT INTO t (id, v) VALUES (?, ?)"));
    try {
        // The batch lives inside the try block, so it is destroyed, uncommitted, before the
        // handler runs. Rows 0 and 1 were accepted by then; "stop" throws and "c" is never bound.
        Transaction batch(*target);
        const char* values[] = {"a", "b", "stop", "c"};
        for (int i = 0; i < 4; ++i) {
            write.bind(1, std::int64_t(i));
            write.bind(2, QString::fromLatin1(values[i]));
            write.run();
        }
        batch.commit();
        ADD_FAILURE() << "the refused row was written";
    } catch (const ComError& e) {
        EXPECT_EQ(e.source(), QStringLiteral("SQLite"));
        EXPECT_TRUE(e.description().contains(QStringLiteral("CHECK"))) << e.what();
    }
    // The transaction went back whole: not even the rows before the refused one stay.
    EXPECT_EQ(stored(QStringLiteral("v")), QString());
    Transaction again(*target);
    // SQLite refuses to bind to a statement that was stepped and not reset, so this works only if
    // the failed run reset it.
    write.bind(1, std::int64_t(9));
    write.bind(2, QStringLiteral("z"));
    write.run();
    again.commit();
    EXPECT_EQ(stored(QStringLiteral("v")), QStringLiteral("z"));
}

TEST_F(RowCopyTest, MisuseAndReadOnlyFilesAreErrorsOfTheirSource) {
    RowWriter write(*target, QStringLiteral("INSERT INTO t (id) VALUES (?)"));
    EXPECT_THROW(write.bind(2, std::int64_t(1)), ComError); // no such parameter
    EXPECT_THROW(RowCursor(*target, QStringLiteral("SELECT * FROM missing")), ComError);
    try {
        RowWriter(*source, QStringLiteral("INSERT INTO s VALUES (9, 9)")).run();
        ADD_FAILURE() << "a read-only file took a row";
    } catch (const ComError& e) {
        EXPECT_EQ(e.source(), QStringLiteral("Source"));
    }
    EXPECT_EQ(source->scalar(QStringLiteral("SELECT count(*) FROM s")).toLong(), 5);
    try {
        // Opening read-only must not create the file, and the message has to name the path.
        Connection::openReadOnly(sourceFile.path() + QStringLiteral(".none"),
                                 QStringLiteral("Source"));
        ADD_FAILURE() << "a missing file opened";
    } catch (const ComError& e) {
        EXPECT_EQ(e.source(), QStringLiteral("Source"));
        EXPECT_TRUE(e.description().contains(QStringLiteral(".none"))) << e.what();
    }
}

} // namespace
