// A copy is proven, and the log set aside, only while the log stands still: under the log's
// index's write and checkpoint locks, which every SQLite user takes to write the log, start it
// afresh or fold it. Another copy of the program starting the log afresh is never taken for a
// backup put back; another program holding a lock keeps the log at its path until it lets go,
// and no longer; a handle whose log another copy set aside writes nothing into it.
#include "platform/db/busy.h"
#include "platform/db/comerror.h"
#include "platform/db/connection.h"
#include "platform/db/filewatch.h"
#include "platform/db/walindex.h"
#include "support/lockholder.h"
#include "support/othercopy.h"
#include "support/outsidecopy.h"
#include "support/scratchdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

const QString kWrittenOver = QStringLiteral("被另一个程序改写了");

bool waitForFile(const QString& path) {
    for (int i = 0; i < 3000 && !QFile::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return QFile::exists(path);
}

// "ok" and the first value (or the rows changed), or "refused: " and the message.
QString ask(Connection& conn, const QString& sql) {
    try {
        if (sql.startsWith(QLatin1String("UPDATE")))
            return QStringLiteral("ok ") + QString::number(conn.execute(sql));
        return QStringLiteral("ok ") + conn.scalar(sql).str();
    } catch (const ComError& e) {
        return QStringLiteral("refused: ") + e.description();
    }
}

// Another copy folds the whole log; at its next commit SQLite starts the log afresh: the index's
// record first, then the log's header, then frames over the old log's. The fold published what
// it left, which is the file: this copy reads no log. A copy that could not publish (a folder in
// the record's place) leaves this copy to read the log: its look reads the old header, and the
// frames only once that commit has written them, a read of neither log. Either way its write
// goes on, nothing is set aside, every mark of both copies is stored, and the other copy folds
// afterwards.
TEST(StillLogTest, AnotherCopyStartingTheLogAfreshIsNoCopy) {
    for (const bool published : {true, false}) {
        SCOPED_TRACE(published ? "the fold published" : "no fold published");
        ScratchDb db(ScratchDb::kilobyteRows());
        const QString path = db.path();
        if (!published) {
            ASSERT_TRUE(QDir().mkdir(path + QStringLiteral("-folds")));
        }
        auto conn = Connection::open(path);
        ASSERT_EQ(ask(*conn, QStringLiteral("UPDATE t SET marked = 1 WHERE id <= 50")),
                  QStringLiteral("ok 50"));
        OtherCopy other(path);
        ASSERT_EQ(other.run(QStringLiteral("UPDATE t SET v = hex(randomblob(500)) WHERE id > 100")),
                  QStringLiteral("ok 300"));
        ASSERT_EQ(other.run(QStringLiteral("PRAGMA wal_checkpoint(FULL)")), QStringLiteral("ok 0"));
        ASSERT_EQ(other.run(QStringLiteral("HOLD LOG HEADER")), QStringLiteral("ok"));
        other.send(QStringLiteral("UPDATE t SET marked = 2 WHERE id = 7"));
        ASSERT_TRUE(waitForFile(path + QStringLiteral(".held")));

        bool held = false;
        QString otherAnswer;
        const auto letGo = [&] {
            held = true;
            QFile(path + QStringLiteral(".go")).open(QIODevice::WriteOnly);
        };
        file_watch::setOnStep([&](file_watch::Step step) {
            if (step != file_watch::Step::BeforeLogFrames || held)
                return;
            letGo();
            otherAnswer = other.answer();
        });
        // This copy's commit waits for the other's write lock meanwhile.
        std::thread later;
        if (published)
            later = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                letGo();
            });
        const QString answer = ask(*conn, QStringLiteral("UPDATE t SET marked = 3 WHERE id = 8"));
        file_watch::setOnStep({});
        if (later.joinable()) {
            later.join();
            otherAnswer = other.answer();
        }
        EXPECT_TRUE(held);
        EXPECT_EQ(otherAnswer, QStringLiteral("ok 1"));
        EXPECT_EQ(answer, QStringLiteral("ok 1")) << answer.toStdString();
        // The locks this copy took to judge the log held still are let go: the other copy folds.
        EXPECT_EQ(other.run(QStringLiteral("PRAGMA wal_checkpoint(FULL)")), QStringLiteral("ok 0"));
        EXPECT_TRUE(other.end());
        conn.reset();
        EXPECT_TRUE(logsSetAside(path).isEmpty());
        EXPECT_EQ(sqliteTool(path, QStringLiteral("SELECT group_concat(marked) FROM (SELECT "
                                                  "marked FROM t WHERE id IN (7, 8, 50, 51) "
                                                  "ORDER BY id)")),
                  QStringLiteral("2,3,1,0"));
    }
}

// Another program holds the index's write lock (the sqlite3 tool in an open transaction) while
// a backup is put back over the file. While it holds it, no look proves the copy and the log
// stays at its path: the other program may be writing into it. Once it lets go, the next look
// finds the copy and sets the log aside, be it a write's or the last close's; nothing of the log
// goes into the backup.
TEST(StillLogTest, ACopyFoundBesideAnotherProgramsLockSetsTheLogAsideOnceItLetsGo) {
    for (const bool thenWrite : {true, false}) {
        SCOPED_TRACE(thenWrite ? "then a write" : "then the last close");
        ScratchDb db(ScratchDb::kilobyteRows());
        const QString path = db.path();
        const QString backup = path + QStringLiteral(".backup");
        ASSERT_TRUE(QFile::copy(path, backup));
        const QByteArray backupBytes = bytesOf(backup);
        auto conn = Connection::open(path);
        conn->handle(); // closed when it goes, not kept for the next connection
        ASSERT_EQ(ask(*conn, QStringLiteral("UPDATE t SET marked = 1 WHERE id <= 20")),
                  QStringLiteral("ok 20"));
        auto writer = std::make_unique<LockHolder>(
            path + QStringLiteral("-shm"), wal_index::kLocksAt + wal_index::kWriteLock, 1, F_WRLCK);
        ASSERT_TRUE(writer->held());
        waitForNextFileTime(path);
        ASSERT_TRUE(copyInPlace(backup, path));

        // A read looks at the file again only a fifth of a second after the last look.
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        const QString whileHeld = ask(*conn, QStringLiteral("SELECT COUNT(*) FROM t"));
        EXPECT_FALSE(whileHeld.contains(kWrittenOver)) << whileHeld.toStdString();
        EXPECT_TRUE(logsSetAside(path).isEmpty());
        EXPECT_GT(QFileInfo(path + QStringLiteral("-wal")).size(), 0);

        writer.reset();
        if (thenWrite) {
            const QString found =
                ask(*conn, QStringLiteral("UPDATE t SET marked = 1 WHERE id = 21"));
            EXPECT_TRUE(found.contains(kWrittenOver)) << found.toStdString();
            EXPECT_EQ(logsSetAside(path).size(), 1);
        }
        conn.reset();
        EXPECT_EQ(logsSetAside(path).size(), 1);
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
        EXPECT_EQ(bytesOf(path), backupBytes);
        EXPECT_EQ(sqliteTool(path, QStringLiteral("SELECT COUNT(*) FROM t WHERE marked")),
                  QStringLiteral("0"));
    }
}

// The index's locks are taken with the watch's mutex held, so they are tried once, never waited
// for: beside another program's write lock and a backup put back, every read of the file looks
// again and finds the lock taken. Those reads answer at once, and so do the reads of another
// database of the program meanwhile, which take the same mutex.
TEST(StillLogTest, AnotherProgramsLockHoldsUpNoReadOfTheFileOrOfAnotherDatabase) {
    using Clock = std::chrono::steady_clock;
    const auto bound = std::chrono::milliseconds(kBusyMs / 2);
    ScratchDb db(ScratchDb::kilobyteRows());
    ScratchDb another(ScratchDb::kilobyteRows());
    const QString path = db.path();
    const QString backup = path + QStringLiteral(".backup");
    ASSERT_TRUE(QFile::copy(path, backup));
    auto conn = Connection::open(path);
    conn->handle();
    auto anotherConn = Connection::open(another.path());
    anotherConn->handle();
    ASSERT_EQ(ask(*anotherConn, QStringLiteral("SELECT COUNT(*) FROM t")),
              QStringLiteral("ok 400"));
    ASSERT_EQ(ask(*conn, QStringLiteral("UPDATE t SET marked = 1 WHERE id <= 20")),
              QStringLiteral("ok 20"));
    LockHolder writer(path + QStringLiteral("-shm"), wal_index::kLocksAt + wal_index::kWriteLock, 1,
                      F_WRLCK);
    ASSERT_TRUE(writer.held());
    waitForNextFileTime(path);
    ASSERT_TRUE(copyInPlace(backup, path));

    std::atomic<bool> reading = false, done = false;
    Clock::duration longestRead{};
    std::thread reader([&] {
        // A read looks at the file again only a fifth of a second after the last look.
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        reading = true;
        while (!done) {
            const auto start = Clock::now();
            ask(*conn, QStringLiteral("SELECT COUNT(*) FROM t"));
            longestRead = std::max(longestRead, Clock::now() - start);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    while (!reading)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Clock::duration longestOther{};
    for (int i = 0; i < 30 && longestOther < bound; ++i) {
        const auto start = Clock::now();
        EXPECT_EQ(ask(*anotherConn, QStringLiteral("SELECT COUNT(*) FROM t")),
                  QStringLiteral("ok 400"));
        longestOther = std::max(longestOther, Clock::now() - start);
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    done = true;
    reader.join();
    using std::chrono::duration_cast, std::chrono::milliseconds;
    EXPECT_LT(longestOther, bound) << duration_cast<milliseconds>(longestOther).count() << " ms";
    EXPECT_LT(longestRead, bound) << duration_cast<milliseconds>(longestRead).count() << " ms";
}

// A copy of the program opened the file after a backup was put back over it, so that the backup
// is all it knows of it; another copy, which knew the file before, finds the copy and sets the
// log, which both have open, aside. The first copy's handle still has that log open under its
// new name: its next write is refused, writes nothing into the kept log, and folds none of it into
// the backup, though its own look at the file finds nothing changed.
TEST(StillLogTest, AHandleWhoseLogWasSetAsideWritesNothingIntoIt) {
    ScratchDb db(ScratchDb::kilobyteRows());
    const QString path = db.path();
    const QString backup = path + QStringLiteral(".backup");
    ASSERT_TRUE(QFile::copy(path, backup));
    const QByteArray backupBytes = bytesOf(backup);
    OtherCopy other(path);
    ASSERT_EQ(other.run(QStringLiteral("UPDATE t SET marked = 1 WHERE id <= 20")),
              QStringLiteral("ok 20"));
    waitForNextFileTime(path);
    ASSERT_TRUE(copyInPlace(backup, path));
    auto conn = Connection::open(path);
    conn->handle();
    ASSERT_EQ(ask(*conn, QStringLiteral("SELECT COUNT(*) FROM t")), QStringLiteral("ok 400"));

    const QString found = other.run(QStringLiteral("UPDATE t SET marked = 1 WHERE id = 21"));
    EXPECT_TRUE(found.contains(kWrittenOver)) << found.toStdString();
    const QStringList kept = logsSetAside(path);
    ASSERT_EQ(kept.size(), 1);
    const QByteArray keptBytes = bytesOf(kept.front());

    for (const char* sql : {"UPDATE t SET marked = 1 WHERE id = 22", "PRAGMA wal_checkpoint"}) {
        SCOPED_TRACE(sql);
        const QString answer = ask(*conn, QString::fromUtf8(sql));
        EXPECT_TRUE(answer.startsWith(QLatin1String("refused: ")) &&
                    answer.contains(QFileInfo(kept.front()).fileName()))
            << answer.toStdString();
        EXPECT_EQ(bytesOf(kept.front()), keptBytes);
        EXPECT_EQ(bytesOf(path), backupBytes);
    }
    conn.reset();
    EXPECT_TRUE(other.end());
    EXPECT_EQ(bytesOf(kept.front()), keptBytes);
    EXPECT_EQ(bytesOf(path), backupBytes);
}

} // namespace
