// A read of the team database that loses bytes of the file under it: another program cut the file
// (for a moment, or to write a copy over it), or the disk failed to read. The read is an error of
// reading; whether another file took the file's place is judged by its content at the next look,
// and only a copy confirmed so keeps the log aside.
#include "platform/db/comerror.h"
#include "platform/db/connection.h"
#include "platform/db/safemap.h"
#include "support/outsidecopy.h"
#include "support/scratchdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

const QString kReadError = QStringLiteral("读取团队数据库");
const QString kWrittenOver = QStringLiteral("被另一个程序改写了");

// The message of the error `act` throws, or empty when it throws none.
QString errorOf(const std::function<void()>& act) {
    try {
        act();
    } catch (const ComError& e) {
        return e.description();
    }
    return {};
}

// Puts back the bytes [from, end) of `bytes` at the end of the file at `path`, as they were.
bool putBack(const QString& path, const QByteArray& bytes, qint64 from) {
    QFile file(path);
    return file.open(QIODevice::Append) && file.write(bytes.mid(from)) == bytes.size() - from;
}

// The program's connection holds marks in the log; another program cuts the file to half while a
// statement reads it through the map, then either puts the same bytes back (as a copy of the same
// bytes does) or writes another database over it. The statement is refused as an error of
// reading. Bytes put back: nothing is kept aside, the connection reads and writes on, and every
// mark committed, before and after, is in the file. Another database: its first read is refused as
// a copy, found by its content at once, and the log is kept aside.
TEST(LostBytesTest, AReadThatLostBytesIsAnErrorAndOnlyAConfirmedCopyKeepsTheLogAside) {
    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "another database written over it" : "the same bytes put back");
        ScratchDb db(ScratchDb::kLargeTable);
        ScratchDb other(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v, marked); "
                                       "INSERT INTO t VALUES (1, 'other', 0);"));
        const QString path = db.path();
        const QByteArray file = QFile::encodeName(path);
        const auto conn = Connection::open(path);
        conn->execute(QStringLiteral("UPDATE t SET marked = 1 WHERE id <= 3"));
        conn->query(QStringLiteral("SELECT * FROM t")); // the whole file mapped
        const QByteArray whole = bytesOf(path);
        const qint64 half = whole.size() / 2;
        conn->defineIntegerTest(QStringLiteral("CUTS_AT"), [&](std::int64_t id) {
            return id == 400 && ::truncate(file.constData(), half) == 0;
        });

        const std::uint64_t faults = safe_map::faultCount();
        const QString refused =
            errorOf([&] { conn->query(QStringLiteral("SELECT * FROM t WHERE CUTS_AT(id) = 0")); });
        EXPECT_TRUE(refused.contains(kReadError)) << refused.toStdString();
        EXPECT_GT(safe_map::faultCount(), faults); // the map's read of the lost half faulted
        if (copy) {
            waitForNextFileTime(path);
            ASSERT_TRUE(copyInPlace(other.path(), path));
        } else {
            ASSERT_TRUE(putBack(path, whole, half));
        }

        const QString countMarked = QStringLiteral("SELECT COUNT(*) FROM t WHERE marked");
        if (copy) {
            const QString message = errorOf([&] { conn->scalar(countMarked); });
            EXPECT_TRUE(message.contains(kWrittenOver)) << message.toStdString();
            EXPECT_EQ(logsSetAside(path).size(), 1);
            continue;
        }
        EXPECT_EQ(conn->scalar(countMarked).toLong(), 3);
        conn->execute(QStringLiteral("UPDATE t SET marked = 1 WHERE id > 3996"));
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toLong(), 4000);
        EXPECT_TRUE(logsSetAside(path).isEmpty());
        const Found found = readWithSqlite(path);
        EXPECT_EQ(found.integrity, QStringLiteral("ok"));
        EXPECT_EQ(found.marked, 3 + 4);
    }
}

// Twenty rows whose values of 9000 bytes each fill a chain of overflow pages; the file's last page
// is the last of the last row's chain. Zeros in its place read as a value without a word from
// SQLite: its first four bytes, the next page's number, are zeros anyway.
const QString kOverflowRows =
    QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v, marked); "
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20) "
                   "INSERT INTO t SELECT i, printf('%.*c', 9000, char(64 + i)), 0 FROM n;");
// Whether the last row reads whole; and the same once CUT(id) has cut the file's last page, after
// the read of the row began and before its value is read.
const QString kLastValue =
    QStringLiteral("SELECT v = printf('%.*c', 9000, 'T') FROM t WHERE id = 20");
const QString kLastValueCut =
    QStringLiteral("SELECT CUT(id) = 1 AND v = printf('%.*c', 9000, 'T') FROM t WHERE id = 20");

// Defines CUT on `conn`, after checking that the file at `path` is laid out as kOverflowRows
// says; returns the file's bytes.
QByteArray prepareCut(Connection& conn, const QString& path) {
    const QString lastPage = QStringLiteral(
        "SELECT pagetype FROM dbstat WHERE pageno = (SELECT MAX(pageno) FROM dbstat)");
    EXPECT_EQ(conn.scalar(lastPage).str(), QStringLiteral("overflow"));
    const QByteArray whole = bytesOf(path);
    const qint64 page = conn.scalar(QStringLiteral("PRAGMA page_size")).toLong();
    EXPECT_EQ(whole.mid(whole.size() - page, 4), QByteArray(4, '\0')); // the chain's last page
    conn.defineIntegerTest(QStringLiteral("CUT"),
                           [file = QFile::encodeName(path), size = whole.size() - page](
                               std::int64_t) { return ::truncate(file.constData(), size) == 0; });
    EXPECT_EQ(conn.scalar(kLastValue).toLong(), 1);
    return whole;
}

// A fault put a page of zeros where the file's last page was mapped. Within the same transaction
// nothing more is read of the map, also once the bytes are back; the next transaction reads the
// file through a map made afresh and gets the value whole.
TEST(LostBytesTest, NothingIsReadOfAFaultedMapUntilItIsMadeAfresh) {
    ScratchDb db(kOverflowRows);
    const QString path = db.path();
    const auto conn = Connection::open(path);
    const QByteArray whole = prepareCut(*conn, path);
    const qint64 page = conn->scalar(QStringLiteral("PRAGMA page_size")).toLong();

    conn->execute(QStringLiteral("BEGIN"));
    const QString refused = errorOf([&] { conn->scalar(kLastValueCut); });
    EXPECT_TRUE(refused.contains(kReadError)) << refused.toStdString();
    ASSERT_TRUE(putBack(path, whole, whole.size() - page));
    // The zeros are still where the page was mapped.
    const QString again = errorOf([&] { EXPECT_EQ(conn->scalar(kLastValue).toLong(), 1); });
    EXPECT_TRUE(again.contains(kReadError)) << again.toStdString();
    errorOf([&] { conn->execute(QStringLiteral("ROLLBACK")); });

    EXPECT_EQ(conn->scalar(kLastValue).toLong(), 1);
    EXPECT_TRUE(logsSetAside(path).isEmpty());
}

// The file's last page cut between two reads: SQLite takes the pages past the file's end for zeros
// without reading them, which would read as a damaged database (or a wrong value). The read is an
// error of reading instead; once the page is back, it reads whole, and nothing was kept aside.
TEST(LostBytesTest, AFileCutBetweenTwoReadsIsAnErrorOfReading) {
    ScratchDb db(kOverflowRows);
    const QString path = db.path();
    const auto conn = Connection::open(path);
    const QByteArray whole = prepareCut(*conn, path);
    const qint64 page = conn->scalar(QStringLiteral("PRAGMA page_size")).toLong();

    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), whole.size() - page), 0);
    const QString refused = errorOf([&] { EXPECT_EQ(conn->scalar(kLastValue).toLong(), 1); });
    EXPECT_TRUE(refused.contains(kReadError)) << refused.toStdString();
    ASSERT_TRUE(putBack(path, whole, whole.size() - page));
    EXPECT_EQ(conn->scalar(kLastValue).toLong(), 1);
    EXPECT_TRUE(logsSetAside(path).isEmpty());
}

// A transaction that read zeros for bytes the file lost commits nothing, also when SQLite saw no
// error: its writes may rest on what it read. The file keeps what was committed before.
TEST(LostBytesTest, ACommitAfterAReadThatLostBytesIsRefused) {
    ScratchDb db(kOverflowRows);
    const QString path = db.path();
    const auto conn = Connection::open(path);
    const QByteArray whole = prepareCut(*conn, path);
    const qint64 page = conn->scalar(QStringLiteral("PRAGMA page_size")).toLong();
    conn->execute(QStringLiteral("UPDATE t SET marked = 1 WHERE id <= 3"));
    {
        Transaction transaction(*conn);
        conn->execute(QStringLiteral("UPDATE t SET marked = 1 WHERE id BETWEEN 5 AND 10"));
        errorOf([&] { conn->scalar(kLastValueCut); });
        ASSERT_TRUE(putBack(path, whole, whole.size() - page));
        const QString refused = errorOf([&] { transaction.commit(); });
        EXPECT_TRUE(refused.contains(kReadError)) << refused.toStdString();
    }
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE marked")).toLong(), 3);
    EXPECT_EQ(readWithSqlite(path).marked, 3);
}

} // namespace
