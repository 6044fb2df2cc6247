// Another SQLite user folding the log into the team database, and a backup put over it: what
// the file watch takes for a fold and what for a copy, on real files. A fold, whole or cut short
// by a kill, is never refused; a backup put back is found at the next write, also after folds of
// the log or a fresh start of it, and by a second copy of the program once the first set the log
// aside.
#include "platform/db/comerror.h"
#include "platform/db/connection.h"
#include "platform/db/filewatch.h"
#include "platform/db/walindex.h"
#include "support/lockholder.h"
#include "support/othercopy.h"
#include "support/outsidecopy.h"
#include "support/programsession.h"
#include "support/scratchdb.h"

#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <thread>

namespace {

// The next write of `conn` after a backup of `backupBytes` was put over the file at `path` is
// refused as a copy's: the backup stays as it is, and the log is set aside.
void expectNextWriteFindsTheCopy(std::shared_ptr<Connection>& conn, const QString& path,
                                 const QByteArray& backupBytes) {
    QString refusal;
    try {
        conn->execute(QStringLiteral("UPDATE t SET marked = 3 WHERE id <= 300"));
    } catch (const ComError& e) {
        refusal = e.description();
    }
    conn.reset();
    EXPECT_TRUE(refusal.contains(QStringLiteral("被另一个程序改写了"))) << refusal.toStdString();
    EXPECT_EQ(bytesOf(path), backupBytes);
    EXPECT_EQ(logsSetAside(path).size(), 1);
}

// A backup taken after one fold of the log and put back after the next, while a list's read
// snapshot kept the log from starting again: every changed page is an older version that a
// committed frame of the log still holds, which no fold writes. The next write is refused, and
// the copy is left as it was put there.
TEST(FileWatchTest, ABackupPutBackAcrossTwoFoldsOfOneLogIsACopy) {
    ScratchDb db(ScratchDb::kLargeTable);
    const QString path = db.path();
    auto conn = Connection::open(path);
    sqlite3* list = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &list, SQLITE_OPEN_READWRITE,
                              file_watch::vfsName()),
              SQLITE_OK);
    const auto snapshot = [&] {
        return sqlite3_exec(list, "BEGIN; SELECT COUNT(*) FROM t;", nullptr, nullptr, nullptr) ==
               SQLITE_OK;
    };
    conn->execute(QStringLiteral("UPDATE t SET marked = 1 WHERE id <= 100"));
    ASSERT_TRUE(snapshot());
    conn->scalar(QStringLiteral("PRAGMA wal_checkpoint"));
    const QString backup = path + QStringLiteral(".backup");
    ASSERT_TRUE(QFile::copy(path, backup));
    const QByteArray backupBytes = bytesOf(backup);
    // The snapshot keeps the log from starting again at this write, of the same pages.
    conn->execute(QStringLiteral("UPDATE t SET marked = 2 WHERE id <= 100"));
    ASSERT_EQ(sqlite3_exec(list, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_TRUE(snapshot());
    conn->scalar(QStringLiteral("PRAGMA wal_checkpoint"));
    ASSERT_EQ(sqlite3_exec(list, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(list);
    waitForNextFileTime(path);
    ASSERT_TRUE(copyInPlace(backup, path));

    expectNextWriteFindsTheCopy(conn, path, backupBytes);
}

// The program folds its whole log; another SQLite program then writes, which starts the log
// afresh, and folds that. A backup from before the program's fold, put back now, holds pages
// that no frame of the new log explains, and no commit went elsewhere: it is a copy, and the
// next write is refused.
TEST(FileWatchTest, ABackupPutBackAfterAnotherUserStartedTheLogAfreshIsACopy) {
    ScratchDb db(ScratchDb::kLargeTable);
    const QString path = db.path();
    auto conn = Connection::open(path);
    const QString backup = path + QStringLiteral(".backup");
    ASSERT_TRUE(QFile::copy(path, backup));
    const QByteArray backupBytes = bytesOf(backup);
    conn->execute(QStringLiteral("UPDATE t SET marked = 1 WHERE id <= 100"));
    conn->scalar(QStringLiteral("PRAGMA wal_checkpoint"));
    ASSERT_FALSE(sqliteTool(path, QStringLiteral("UPDATE t SET marked = 2 WHERE id = 200; "
                                                 "PRAGMA wal_checkpoint;"))
                     .startsWith(QLatin1String("failed")));
    waitForNextFileTime(path);
    ASSERT_TRUE(copyInPlace(backup, path));

    expectNextWriteFindsTheCopy(conn, path, backupBytes);
}

// This copy looks at the file once and rests, while a second copy saves and folds four times,
// so that the log starts afresh at each next save, and leaves one save in its log. A backup put
// back then (the file as this copy saw it, also with its times, or an older one) is found at
// this copy's next save, though no frame of the log tells the second copy's folds from it: each
// fold published what it left. With no backup, the save goes on and nothing is said.
TEST(FileWatchTest, ABackupPutBackWhileAnIdleCopyRestsIsACopy) {
    const struct {
        const char* name;
        bool putBack, older, keepTimes;
    } cases[] = {{"no backup put back", false, false, false},
                 {"the file as this copy saw it", true, false, false},
                 {"the file as this copy saw it, its times too", true, false, true},
                 {"an older file", true, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDb db(ScratchDb::kLargeTable);
        const QString path = db.path();
        const QString older = path + QStringLiteral(".older");
        const QString seen = path + QStringLiteral(".seen");
        ASSERT_TRUE(QFile::copy(path, older));
        auto conn = Connection::open(path);
        conn->execute(QStringLiteral("UPDATE t SET marked = 1 WHERE id <= 100"));
        conn->scalar(QStringLiteral("PRAGMA wal_checkpoint"));
        conn->scalar(QStringLiteral("SELECT COUNT(*) FROM t"));
        ASSERT_TRUE(QFile::copy(path, seen));
        ASSERT_TRUE(copyTimes(path, seen));

        OtherCopy other(path);
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(other
                            .run(QStringLiteral("UPDATE t SET v = hex(randomblob(200)) WHERE id "
                                                "% 4 = %1")
                                     .arg(i))
                            .startsWith(QLatin1String("ok")));
            ASSERT_EQ(other.run(QStringLiteral("PRAGMA wal_checkpoint(FULL)")),
                      QStringLiteral("ok 0"));
        }
        ASSERT_EQ(other.run(QStringLiteral("UPDATE t SET marked = 2 WHERE id = 200")),
                  QStringLiteral("ok 1"));
        if (c.putBack) {
            const QString backup = c.older ? older : seen;
            waitForNextFileTime(path);
            ASSERT_TRUE(copyInPlace(backup, path, c.keepTimes));
            expectNextWriteFindsTheCopy(conn, path, bytesOf(backup));
            EXPECT_TRUE(other.run(QStringLiteral("UPDATE t SET marked = 5 WHERE id = 300"))
                            .startsWith(QLatin1String("refused")));
            continue;
        }
        EXPECT_EQ(conn->execute(QStringLiteral("UPDATE t SET marked = 3 WHERE id = 300")), 1);
        EXPECT_TRUE(other.end());
        conn.reset();
        EXPECT_TRUE(logsSetAside(path).isEmpty());
        EXPECT_EQ(sqliteTool(path, QStringLiteral("PRAGMA integrity_check; SELECT "
                                                  "group_concat(marked) FROM t WHERE id IN "
                                                  "(100, 200, 300)")),
                  QStringLiteral("ok\n1,2,3"));
    }
}

// Another SQLite user of the database (a second copy of the program, the sqlite3 tool) killed
// in the middle of a fold: the file holds part of the log's pages, grown first, and the log's
// index says nothing was folded. Or killed at the sync after the fold's truncate, when the log
// held a compaction (VACUUM) that shrank the database, and a third user committed a row that
// grew it again before this copy looked; or also a fourth user's fold of it, killed after it
// grew the file and before it wrote the new pages. That is no copy put over the file: this copy
// reads, writes and folds on, nothing is set aside, and every mark is stored, at every page size.
TEST(FileWatchTest, AFoldCutShortByAnotherUserIsNoCopy) {
    const struct {
        const char* name;
        CutShort where;
        const char* othersWork; // in the log when the fold is cut short
        const char* thirdCommit;
        bool cutAgain; // a second fold, cut in the middle after the third commit
        long markedThen, markedAtEnd;
    } cases[] = {
        {"marks and an import, cut in the middle", CutShort::InTheMiddle,
         "UPDATE t SET marked = 1 WHERE id <= 12; INSERT INTO t SELECT id + 1000, "
         "hex(randomblob(500)), 1 FROM t WHERE id <= 200;",
         nullptr, false, 212, 214},
        {"a compaction, cut after the truncate, then a commit", CutShort::AfterTheTruncate,
         "DELETE FROM t WHERE id % 4 = 3; VACUUM;",
         "INSERT INTO t VALUES (5000, hex(randomblob(70000)), 1);", false, 3, 5},
        {"a compaction, cut after the truncate, a commit, then a fold cut in the middle",
         CutShort::AfterTheTruncate, "DELETE FROM t WHERE id % 4 = 3; VACUUM;",
         "INSERT INTO t VALUES (5000, hex(randomblob(70000)), 1);", true, 3, 5},
    };
    for (const auto& c : cases)
        for (const int pageSize : {4096, 1024, 65536}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(pageSize);
            ScratchDb db(ScratchDb::kilobyteRows(pageSize));
            const QString path = db.path();
            auto conn = Connection::open(path);
            // The log stays one log throughout: its frames are the only source of a fold.
            EXPECT_EQ(conn->execute(QStringLiteral("UPDATE t SET marked = 1 WHERE id = 1")), 1);
            const QString noFold = QStringLiteral("PRAGMA wal_autocheckpoint = 0; ");
            ASSERT_FALSE(sqliteTool(path, noFold + QString::fromUtf8(c.othersWork))
                             .startsWith(QLatin1String("failed")));
            // This copy writes after them: it has seen the log as it is now.
            EXPECT_EQ(conn->execute(QStringLiteral("UPDATE t SET marked = 1 WHERE id = 2")), 1);
            const QByteArray log = bytesOf(path + QStringLiteral("-wal"));
            waitForNextFileTime(path);
            ASSERT_TRUE(foldCutShort(path, log, c.where));
            if (c.thirdCommit) {
                ASSERT_FALSE(sqliteTool(path, noFold + QString::fromUtf8(c.thirdCommit))
                                 .startsWith(QLatin1String("failed")));
            }
            if (c.cutAgain) {
                ASSERT_TRUE(foldCutShort(path, bytesOf(path + QStringLiteral("-wal")),
                                         CutShort::InTheMiddle));
            }

            EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE marked")).toLong(),
                      c.markedThen);
            EXPECT_EQ(conn->execute(QStringLiteral("UPDATE t SET marked = 1 WHERE id = 20")), 1);
            // Folded whole: nothing made it wait.
            EXPECT_EQ(conn->scalar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")).toLong(), 0);
            EXPECT_EQ(conn->execute(QStringLiteral("UPDATE t SET marked = 1 WHERE id = 21")), 1);
            conn.reset();
            EXPECT_EQ(sqliteTool(path, QStringLiteral("PRAGMA integrity_check; SELECT COUNT(*) "
                                                      "FROM t WHERE marked")),
                      QStringLiteral("ok\n") + QString::number(c.markedAtEnd));
            EXPECT_TRUE(logsSetAside(path).isEmpty());
        }
}

// Two copies of the program on one database, and a backup taken while both were closed put back
// over it in place while both run: the other copy marks rows and folds the log, this copy commits
// (the log starts afresh), the backup is put back. The copy that writes first finds the copy and
// sets the log aside; the other, whose handle still has that log open, finds it set aside at its
// next write, fold or read: it refuses too and names the kept log. Neither writes into the kept
// log or folds it into the backup, also when they end: the file stays the backup and the kept
// log as it was set aside. At every page size.
TEST(FileWatchTest, ALogSetAsideByOneCopyIsWrittenAndFoldedByNone) {
    const struct {
        const char* name;
        bool otherFirst; // the other copy writes first after the backup is put back
    } cases[] = {{"this copy finds the copy, the other writes, folds and reads", false},
                 {"the other copy finds the copy, this one writes, folds and reads", true}};
    const QString writtenOver = QStringLiteral("被另一个程序改写了");
    for (const auto& c : cases)
        for (const int pageSize : {4096, 1024, 65536}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(pageSize);
            ScratchDb db(ScratchDb::kilobyteRows(pageSize));
            const QString path = db.path();
            const QString backup = path + QStringLiteral(".backup");
            ASSERT_TRUE(QFile::copy(path, backup));
            const QByteArray backupBytes = bytesOf(backup);
            OtherCopy other(path);
            ASSERT_EQ(other.run(QStringLiteral("SELECT COUNT(*) FROM t")),
                      QStringLiteral("ok 400"));
            auto conn = Connection::open(path);
            ASSERT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toLong(), 400);
            ASSERT_EQ(other.run(QStringLiteral("UPDATE t SET marked = 1 WHERE id <= 20")),
                      QStringLiteral("ok 20"));
            ASSERT_EQ(other.run(QStringLiteral("PRAGMA wal_checkpoint")), QStringLiteral("ok 0"));
            ASSERT_EQ(conn->execute(QStringLiteral("UPDATE t SET marked = 1 WHERE id = 21")), 1);
            waitForNextFileTime(path);
            ASSERT_TRUE(copyInPlace(backup, path));

            // What a copy answers: "ok" and the first value, or "refused:" and the message.
            const auto ask = [&](bool otherCopy, const QString& sql) {
                if (otherCopy)
                    return other.run(sql);
                try {
                    return QStringLiteral("ok ") + conn->scalar(sql).str();
                } catch (const ComError& e) {
                    return QStringLiteral("refused: ") + e.description();
                }
            };
            const QString found =
                ask(c.otherFirst, QStringLiteral("UPDATE t SET marked = 1 WHERE id = 22"));
            EXPECT_TRUE(found.contains(writtenOver)) << found.toStdString();
            const QStringList kept = logsSetAside(path);
            ASSERT_EQ(kept.size(), 1);
            const QByteArray keptBytes = bytesOf(kept.front());
            EXPECT_FALSE(keptBytes.isEmpty());
            for (const char* sql :
                 {"UPDATE t SET marked = 1 WHERE id = 23", "PRAGMA wal_checkpoint",
                  "UPDATE t SET marked = 1 WHERE id = 24",
                  "SELECT group_concat(id) FROM t WHERE marked"}) {
                SCOPED_TRACE(sql);
                const QString answer = ask(!c.otherFirst, QString::fromUtf8(sql));
                EXPECT_TRUE(answer.startsWith(QLatin1String("refused: ")) &&
                            answer.contains(writtenOver) &&
                            answer.contains(QFileInfo(kept.front()).fileName()))
                    << answer.toStdString();
                EXPECT_EQ(bytesOf(path), backupBytes);
                EXPECT_EQ(bytesOf(kept.front()), keptBytes);
            }
            EXPECT_TRUE(other.end());
            conn.reset();
            EXPECT_EQ(bytesOf(path), backupBytes);
            EXPECT_EQ(bytesOf(kept.front()), keptBytes);
            EXPECT_EQ(logsSetAside(path), kept);
            EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
            EXPECT_EQ(sqliteTool(path, QStringLiteral("PRAGMA integrity_check; SELECT COUNT(*) "
                                                      "FROM t WHERE marked")),
                      QStringLiteral("ok\n0"));
        }
}

// Another copy compacts the file: its fold cuts the file short and then, still holding the fold's
// lock, starts the log afresh. A connection that this copy opens meanwhile finds the file shorter
// than it knew it, which nothing can judge while that fold runs: it waits for the fold to end
// instead of failing, and reads the compacted file.
TEST(FileWatchTest, AConnectionOpenedWhileAnotherCopysCompactionEndsWaitsForIt) {
    ScratchDb db(ScratchDb::kLargeTable);
    const QString path = db.path();
    auto conn = Connection::open(path);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toLong(), 4000);
    ASSERT_FALSE(sqliteTool(path, QStringLiteral("DELETE FROM t WHERE id > 1000; VACUUM; "
                                                 "PRAGMA wal_checkpoint(TRUNCATE);"))
                     .startsWith(QLatin1String("failed")));
    // The compacting copy's fold, still at its end.
    auto folding =
        std::make_unique<LockHolder>(path + QStringLiteral("-shm"),
                                     wal_index::kLocksAt + wal_index::kCheckpointLock, 1, F_WRLCK);
    ASSERT_TRUE(folding->held());
    std::thread ends([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        folding.reset();
    });

    QString failure;
    long rows = 0;
    try {
        rows = Connection::open(path)->scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toLong();
    } catch (const ComError& e) {
        failure = e.description();
    }
    ends.join();
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(rows, 1000);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toLong(), 1000);
    conn.reset();
    EXPECT_TRUE(logsSetAside(path).isEmpty());
}

} // namespace
