// The team database changed under the program by another program: a backup put back (renamed
// over it, copied over it in place), the file removed or shrunk, its metadata changed, a second
// copy of the program or another SQLite program folding the log. What the file watch refuses, what
// it lets go on, and what it keeps.
#include "platform/db/comerror.h"
#include "platform/db/connection.h"
#include "platform/db/filewatch.h"
#include "platform/db/recordset.h"
#include "platform/db/rowcopy.h"
#include "platform/db/safemap.h"
#include "support/ordinaryuser.h"
#include "support/outsidecopy.h"
#include "support/programsession.h"
#include "support/scratchdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Renames `from` to `to`, over a file there, as `mv` does.
bool moveOver(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// The complete copies of the database at `path` saved beside it.
QStringList savedCopies(const QString& path) {
    QStringList saved;
    for (const QFileInfo& found :
         QDir(QFileInfo(path).absolutePath())
             .entryInfoList({QStringLiteral("团队数据库（*）.vnd")}, QDir::Files))
        saved << QDir::toNativeSeparators(found.absoluteFilePath());
    return saved;
}

// Another program puts a copy back in the database's place, or removes it, while connections of
// the program are open on it and the log beside the path holds marks the program stored. No write
// reaches either file afterwards (a statement begun afterwards, a transaction's writer prepared
// before), no new connection mixes the two files, and the message says to restart the program.
// No log is left beside the path, so whoever opens it reads the copy as it was made. A file moved
// aside gets its log folded into it; otherwise the log, which holds what was stored since its
// last fold, is kept whole under a name of its own. A file left with no name (removed, or another
// moved over it) is saved whole beside the path first, and the message names that copy, which
// opens in the program once given the database's name. A copy written over
// the file in place (`cp`, which keeps the inode, and `cp -p`, which also keeps the times) leaves
// the file's old content nowhere: reads are refused as well, as they would mix the copy with the
// old log.
TEST(FileWatchTest, AFileReplacedOrRemovedUnderOpenConnectionsIsNeverWritten) {
    enum class How { RenameOver, MoveAsideThenRename, Remove, CopyInPlace, CopyKeepingTimes };
    const struct {
        const char* name;
        How how;
        const char* says;
    } cases[] = {{"copy renamed over it", How::RenameOver, "被另一个文件替换了"},
                 {"moved aside, copy put back", How::MoveAsideThenRename, "被移走或改名了"},
                 {"removed", How::Remove, "被删除了"},
                 {"copied over in place", How::CopyInPlace, "被另一个程序改写了"},
                 {"copied over keeping times", How::CopyKeepingTimes, "被另一个程序改写了"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool putAside = c.how == How::MoveAsideThenRename;
        const bool restore = c.how != How::Remove;
        const bool inPlace = c.how == How::CopyInPlace || c.how == How::CopyKeepingTimes;
        // The old file has no name left: it is saved whole beside the path. So is a file moved
        // aside while a writer's transaction holds its log's lock: its log cannot be folded into
        // it until the writer lets go, and is folded then.
        const bool saved = c.how == How::RenameOver || c.how == How::Remove || putAside;
        ScratchDb db(
            QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v, marked); "
                           "CREATE INDEX ix_t_marked ON t (marked); "
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < 24) INSERT INTO t SELECT i, i, 0 FROM n;"));
        const QString path = db.path();
        const QString copy = path + QStringLiteral(".copy");
        const QString aside = path + QStringLiteral(".aside");
        const QString log = path + QStringLiteral("-wal");
        // Held, as a list on screen holds the connection it was read with.
        auto list = Connection::open(path);
        ASSERT_EQ(list->scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toLong(), 24);
        ASSERT_TRUE(QFile::copy(path, copy)); // a backup, in the log's mode as the program left it
        if (c.how == How::CopyKeepingTimes) {
            ASSERT_TRUE(copyTimes(path, copy)); // taken with `cp -p`
        }
        const QByteArray copyBytes = bytesOf(copy);

        // Stored since: folded into the file (which no longer is the backup), and in the log.
        {
            const auto marking = Connection::open(path);
            marking->execute(QStringLiteral("UPDATE t SET marked = 1 WHERE id <= 6"));
            marking->scalar(QStringLiteral("PRAGMA wal_checkpoint")); // not kept: a PRAGMA
        }
        Connection::open(path)->execute(QStringLiteral("UPDATE t SET marked = 1 WHERE id <= 12"));
        ASSERT_GT(QFileInfo(log).size(), 0);
        const QByteArray logBytes = bytesOf(log);
        auto writer = Connection::open(path);
        std::optional<Transaction> begun(std::in_place, *writer);
        std::optional<RowWriter> early(std::in_place, *writer,
                                       QStringLiteral("UPDATE t SET marked = ? WHERE id > 12"));

        if (putAside) {
            ASSERT_TRUE(moveOver(path, aside));
        }
        if (inPlace) {
            waitForNextFileTime(path);
            ASSERT_TRUE(copyInPlace(copy, path, c.how == How::CopyKeepingTimes));
        } else if (restore) {
            ASSERT_TRUE(moveOver(copy, path));
        } else {
            ASSERT_TRUE(QFile::remove(path));
        }

        const auto refused = [&](const std::function<void()>& act) {
            try {
                act();
                ADD_FAILURE() << "not refused";
            } catch (const ComError& e) {
                EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.says)))
                    << e.description().toStdString();
                EXPECT_TRUE(e.description().contains(QStringLiteral("重新启动程序")))
                    << e.description().toStdString();
            }
        };
        QString firstMessage;
        refused([&] {
            try {
                list->execute(QStringLiteral("UPDATE t SET marked = 1"));
            } catch (const ComError& e) {
                firstMessage = e.description();
                throw;
            }
        });
        const QStringList kept = logsSetAside(path);
        ASSERT_EQ(kept.size(), putAside ? 0 : 1);
        if (!putAside) {
            EXPECT_EQ(bytesOf(kept.front()), logBytes);
            // A log is named only where it holds work found nowhere else.
            EXPECT_EQ(firstMessage.contains(kept.front()), inPlace) << firstMessage.toStdString();
        }
        const QStringList copies = savedCopies(path);
        ASSERT_EQ(copies.size(), saved ? 1 : 0);
        if (saved) {
            EXPECT_TRUE(firstMessage.contains(copies.front())) << firstMessage.toStdString();
        }
        refused([&] {
            early->bind(1, std::int64_t(1));
            early->run();
            begun->commit();
        });
        early.reset();
        begun.reset();
        refused([&] {
            try {
                Connection::open(path);
            } catch (const ComError& e) {
                if (inPlace) {
                    EXPECT_TRUE(
                        e.description().contains(logsSetAside(path).value(0, QStringLiteral("?"))))
                        << e.description().toStdString();
                }
                throw;
            }
        });
        const QString countMarked = QStringLiteral("SELECT COUNT(*) FROM t WHERE marked");
        if (inPlace) {
            refused([&] { list->scalar(countMarked); });
        } else { // what was stored before still reads
            EXPECT_EQ(list->scalar(countMarked).toLong(), 12);
        }
        // Nothing of the old file is left at the log's path: folded into the file moved aside, kept
        // aside otherwise.
        EXPECT_EQ(QFileInfo::exists(log), putAside);
        if (putAside) {
            EXPECT_EQ(QFileInfo(log).size(), 0);
        }
        if (restore)
            EXPECT_EQ(bytesOf(path), copyBytes);
        else
            EXPECT_FALSE(QFileInfo::exists(path));

        // Once the program has let go of the old file, the copy opens as it was made.
        list.reset();
        writer.reset();
        if (!kept.isEmpty()) {
            EXPECT_EQ(bytesOf(kept.front()), logBytes); // nor into the log kept
        }
        if (restore) {
            EXPECT_EQ(bytesOf(path), copyBytes); // no handle folded its log into it on closing
            // Not kept open: the saved copy is moved back below as after the program's end.
            const auto opened = Connection::open(path);
            opened->handle();
            EXPECT_EQ(opened->scalar(countMarked).toLong(), 0);
            const Found restored = readWithSqlite(path);
            EXPECT_EQ(restored.integrity, QStringLiteral("ok"));
            EXPECT_EQ(restored.marked, 0);
        }
        if (putAside) {
            const Found kept = readWithSqlite(aside);
            EXPECT_EQ(kept.integrity, QStringLiteral("ok"));
            EXPECT_EQ(kept.marked, 12);
        }
        // The copy saved holds every mark stored, and opens in the program at the path.
        if (saved) {
            const Found whole = readWithSqlite(copies.front());
            EXPECT_EQ(whole.integrity, QStringLiteral("ok"));
            EXPECT_EQ(whole.marked, 12);
            EXPECT_EQ(QFileInfo(copies.front()).permissions() & QFile::ReadOther, 0);
            ASSERT_TRUE(!restore || QFile::remove(path));
            ASSERT_TRUE(moveOver(copies.front(), path));
            EXPECT_EQ(Connection::open(path)->scalar(countMarked).toLong(), 12);
        }
    }
}

// A backup copied over the file just before the program ends: closing the last handle, which
// folds the log into the file, finds it and leaves the copy alone; the log, kept aside, still
// gives its marks beside the file it was folded from.
TEST(FileWatchTest, TheLastCloseFoldsNoLogIntoACopyPutOverTheFile) {
    ScratchDb db(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v, marked); "
                                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                "WHERE i < 24) INSERT INTO t SELECT i, i, 0 FROM n;"));
    const QString path = db.path();
    const QString copy = path + QStringLiteral(".copy");
    ASSERT_TRUE(QFile::copy(path, copy)); // a backup with no mark
    ASSERT_TRUE(copyTimes(path, copy));
    const QByteArray copyBytes = bytesOf(copy);
    {
        const auto conn = Connection::open(path);
        conn->execute(QStringLiteral("UPDATE t SET marked = 1 WHERE id <= 6"));
        conn->scalar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")); // not kept: a PRAGMA
    }

    auto conn = Connection::open(path);
    conn->execute(QStringLiteral("UPDATE t SET marked = 1 WHERE id > 18"));
    conn->handle(); // lent out: the handle closes with the connection, not kept
    ASSERT_TRUE(QFile::copy(path, copy + QStringLiteral(".last"))); // the file the log goes with
    waitForNextFileTime(path);
    ASSERT_TRUE(copyInPlace(copy, path, true));
    conn.reset();

    EXPECT_EQ(bytesOf(path), copyBytes);
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
    const Found restored = readWithSqlite(path);
    EXPECT_EQ(restored.integrity, QStringLiteral("ok"));
    EXPECT_EQ(restored.marked, 0);
    // The log with the last marks is kept: beside the file it was folded from, it gives them.
    const QStringList kept = logsSetAside(path);
    ASSERT_EQ(kept.size(), 1);
    const QString before = path + QStringLiteral(".before");
    ASSERT_TRUE(QFile::copy(copy + QStringLiteral(".last"), before));
    ASSERT_TRUE(QFile::copy(kept.front(), before + QStringLiteral("-wal")));
    const Found replayed = readWithSqlite(before);
    EXPECT_EQ(replayed.integrity, QStringLiteral("ok"));
    EXPECT_EQ(replayed.marked, 6 + 6);
}

// A backup copied over the file while the program folds its log into it: once the fold has
// begun (its start recorded in the log's index) and before its first write, between two writes,
// within a write (`cp` emptying the file and writing it whole before the write's look, or emptying
// it there and writing it during the next write), or right after the sync that ends it, before it
// lets go of its lock; also in the fold of the last close. The fold's own writes and end explain
// no such change: the copy is found at the next write (or before the last close removes the log),
// no page of the fold goes into the copy, and the log is kept whole, never removed. The log
// changes the first page alone (the file keeps its size), so that only that page tells the copy
// landed within a write.
TEST(FileWatchTest, ACopyPutInPlaceDuringAFoldGetsNoPageOfIt) {
    using file_watch::Step;
    const struct {
        const char* name;
        Step step;
        int at;         // the copy lands at this step of its kind
        bool lastClose; // the fold is the last close's; else a checkpoint's, then a write
        // The copy empties the file at the step and writes it within the next write (or once the
        // fold stopped); else it is written whole at the step.
        bool emptiedFirst = false;
    } cases[] = {
        {"before the fold's first write", Step::BeforeWrite, 1, false},
        {"between two writes of the fold", Step::BeforeWrite, 3, false},
        {"within a write of the fold", Step::AfterWrite, 3, false},
        {"emptied within a write, written within the next", Step::AfterWrite, 3, false, true},
        {"after the sync that ends the fold", Step::AfterSync, 1, false},
        {"after the sync that ends the last close's fold", Step::AfterSync, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDb db(ScratchDb::kLargeTable);
        const QString path = db.path();
        const QString copy = path + QStringLiteral(".copy");
        ASSERT_TRUE(QFile::copy(path, copy));
        const QByteArray copyBytes = bytesOf(copy);
        auto conn = Connection::open(path);
        // About 500 pages in the log: fewer than fold on their own at the commit.
        conn->execute(QStringLiteral("PRAGMA user_version = 7"));
        conn->execute(QStringLiteral("UPDATE t SET marked = 1 WHERE id <= 1000"));
        const QByteArray logBytes = bytesOf(path + QStringLiteral("-wal"));

        int steps = 0;
        bool emptied = false;
        // The rest of `cp`: the copy written from the file's start.
        const auto writeCopy = [&] {
            QFile file(path);
            emptied =
                !(file.open(QIODevice::ReadWrite) && file.write(copyBytes) == copyBytes.size());
        };
        file_watch::setOnStep([&](Step step) {
            if (emptied && step == Step::AfterWrite)
                return writeCopy();
            if (step == c.step && ++steps == c.at) {
                waitForNextFileTime(path);
                if (!c.emptiedFirst)
                    copyInPlace(copy, path);
                else
                    emptied = QFile::resize(path, 0);
            }
        });
        QString refusal;
        if (c.lastClose) {
            conn->handle(); // lent out: the handle closes with the connection, not kept
            conn.reset();
        } else {
            try {
                conn->scalar(QStringLiteral("PRAGMA wal_checkpoint"));
                if (emptied) // no write of the fold came after the one it was emptied within
                    writeCopy();
                conn->execute(QStringLiteral("UPDATE t SET marked = 1 WHERE id = 1001"));
            } catch (const ComError& e) {
                refusal = e.description();
            }
        }
        file_watch::setOnStep({});
        conn.reset();

        EXPECT_EQ(steps, c.at); // the copy found at the step it came before
        if (!c.lastClose) {
            EXPECT_TRUE(refusal.contains(QStringLiteral("被另一个程序改写了")))
                << refusal.toStdString();
        }
        EXPECT_EQ(bytesOf(path), copyBytes);
        const QStringList kept = logsSetAside(path);
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(bytesOf(kept.front()), logBytes);
        if (!c.lastClose) {
            EXPECT_TRUE(refusal.contains(kept.front())) << refusal.toStdString();
        }
    }
}

// What changes the file without changing what it holds is no copy put over it: another SQLite
// program folding the log into the file; what moves only the file's change time (its mode or
// owner set to what they are, an extended attribute as file managers and sync clients set, its
// access time moved or set back as `tar --atime-preserve=replace` does, a hard link); the same
// bytes written again or given a new modification time. The program's open connection reads and
// writes on, and every mark is stored (read back by the sqlite3 tool).
TEST(FileWatchTest, ChangesOfTheFileThatKeepItsContentRefuseNothing) {
    const auto stamp = [](const QString& path, timespec atime, timespec mtime) {
        const timespec times[2] = {atime, mtime};
        return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
    };
    const auto statOf = [](const QString& path) {
        struct stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        return st;
    };
    const struct {
        const char* name;
        // false: it could not be made; none: not on this file system
        std::function<std::optional<bool>(const QString& path)> change;
    } cases[] = {
        {"another program folds the log",
         [](const QString& path) -> std::optional<bool> {
             sqlite3* other = nullptr;
             const bool done =
                 sqlite3_open_v2(QFile::encodeName(path).constData(), &other, SQLITE_OPEN_READWRITE,
                                 nullptr) == SQLITE_OK &&
                 sqlite3_exec(other, "UPDATE t SET marked = 1 WHERE id = 2; PRAGMA wal_checkpoint;",
                              nullptr, nullptr, nullptr) == SQLITE_OK;
             sqlite3_close(other);
             return done;
         }},
        {"the sqlite3 tool grows the file, folds and empties the log",
         [](const QString& path) -> std::optional<bool> {
             return !sqliteTool(path,
                                QStringLiteral("UPDATE t SET marked = 1 WHERE id = 2; "
                                               "INSERT INTO t SELECT id + 100, randomblob(3000), 0 "
                                               "FROM t; PRAGMA wal_checkpoint(TRUNCATE);"))
                         .startsWith(QLatin1String("failed"));
         }},
        {"its mode set to what it is",
         [&](const QString& path) -> std::optional<bool> {
             return ::chmod(QFile::encodeName(path).constData(), statOf(path).st_mode & 07777) == 0;
         }},
        {"its mode changed",
         [](const QString& path) -> std::optional<bool> {
             return QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner |
                                               QFile::ReadGroup);
         }},
        {"its owner set to who it is",
         [&](const QString& path) -> std::optional<bool> {
             const struct stat st = statOf(path);
             return ::chown(QFile::encodeName(path).constData(), st.st_uid, st.st_gid) == 0;
         }},
        {"an extended attribute set",
         [](const QString& path) -> std::optional<bool> {
             const char value[] = "synced";
             if (::setxattr(QFile::encodeName(path).constData(), "user.sync.state", value,
                            sizeof value, 0) == 0)
                 return true;
             return errno == ENOTSUP ? std::nullopt : std::optional<bool>(false);
         }},
        {"its access time moved",
         [&](const QString& path) -> std::optional<bool> {
             return stamp(path, {0, UTIME_NOW}, {0, UTIME_OMIT});
         }},
        {"its access time set back",
         [&](const QString& path) -> std::optional<bool> {
             return stamp(path, statOf(path).st_atim, {0, UTIME_OMIT});
         }},
        {"a new modification time",
         [&](const QString& path) -> std::optional<bool> {
             return stamp(path, {0, UTIME_OMIT}, {0, UTIME_NOW});
         }},
        {"the same bytes copied over it",
         [](const QString& path) -> std::optional<bool> {
             const QString same = path + QStringLiteral(".same");
             return QFile::copy(path, same) && copyInPlace(same, path);
         }},
        {"a hard link made",
         [](const QString& path) -> std::optional<bool> {
             return ::link(QFile::encodeName(path).constData(),
                           QFile::encodeName(path + QStringLiteral(".link")).constData()) == 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDb db(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v, marked); "
                                    "INSERT INTO t VALUES (1, 1, 0), (2, 2, 0), (3, 3, 0);"));
        const QString path = db.path();
        auto conn = Connection::open(path);
        conn->execute(QStringLiteral("UPDATE t SET marked = 1 WHERE id = 1"));
        waitForNextFileTime(path);
        const std::optional<bool> changed = c.change(path);
        if (!changed) {
            std::printf("%s: not on this file system\n", c.name);
            continue;
        }
        ASSERT_TRUE(*changed);

        const QString countMarked = QStringLiteral("SELECT COUNT(*) FROM t WHERE marked");
        const long before = conn->scalar(countMarked).toLong();
        EXPECT_GE(before, 1);
        EXPECT_EQ(conn->execute(QStringLiteral("UPDATE t SET marked = 1 WHERE id = 3")), 1);
        EXPECT_EQ(conn->scalar(countMarked).toLong(), before + 1);
        EXPECT_EQ(Connection::open(path)->scalar(countMarked).toLong(), before + 1);
        conn.reset();
        EXPECT_EQ(sqliteTool(path, QStringLiteral("PRAGMA integrity_check; ") + countMarked),
                  QStringLiteral("ok\n") + QString::number(before + 1));
        EXPECT_TRUE(logsSetAside(path).isEmpty());
    }
}

// A second copy of the program on the same database, opened before the first folds its log (or
// another SQLite program does), works beside it: neither takes the other's fold for a copy, and
// every mark of both is stored.
TEST(FileWatchTest, ASecondCopyOfTheProgramWorksBesideTheFirst) {
    const struct {
        const char* name;
        bool toolFolds; // else this copy folds
    } cases[] = {{"this copy folds its log", false}, {"the sqlite3 tool folds the log", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDb db(ScratchDb::kLargeTable);
        const QString path = db.path();
        auto conn = Connection::open(path);
        conn->execute(QStringLiteral("UPDATE t SET marked = 1 WHERE id = 1"));

        QProcess second;
        second.start(QStringLiteral(VARNEL_TEST_CHILD),
                     {QStringLiteral("second-copy"), QStringLiteral("-"), path});
        for (int i = 0; i < 3000 && !QFile::exists(path + QStringLiteral(".ready")); ++i)
            QThread::msleep(10);
        ASSERT_TRUE(QFile::exists(path + QStringLiteral(".ready")));

        // A large import: the file grows and the log is folded into it.
        const QString grow = QStringLiteral(
            "INSERT INTO t SELECT id + 10000, hex(randomblob(1000)), 0 FROM t WHERE id <= 2000");
        if (c.toolFolds) {
            ASSERT_FALSE(sqliteTool(path, grow + QStringLiteral("; PRAGMA wal_checkpoint;"))
                             .startsWith(QLatin1String("failed")));
        } else {
            conn->execute(grow);
            conn->scalar(QStringLiteral("PRAGMA wal_checkpoint"));
        }
        conn->execute(QStringLiteral("UPDATE t SET marked = 1 WHERE id = 2"));

        QFile(path + QStringLiteral(".go")).open(QIODevice::WriteOnly);
        ASSERT_TRUE(second.waitForFinished(30000));
        EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
        EXPECT_EQ(conn->execute(QStringLiteral("UPDATE t SET marked = 1 WHERE id = 4")), 1);
        conn.reset();
        EXPECT_EQ(sqliteTool(path, QStringLiteral("PRAGMA integrity_check; SELECT group_concat(id) "
                                                  "FROM t WHERE marked")),
                  QStringLiteral("ok\n1,2,3,4"));
        EXPECT_TRUE(logsSetAside(path).isEmpty());
    }
}

// How another program changes the database file under the program.
enum class Change {
    Shrink,
    ShrinkDuringRead,
    ShrinkDuringCopy,
    ShrinkDuringList,
    ShrinkDuringCachedRead,
    Empty,
    RenameOver,
    CopyOver,
    Times,
    Permissions
};

// How a read that the file shrinks under steps through its rows: a query read whole, a cursor
// of a copy, a list whose rows are read when first shown.
enum class Reader { Query, Cursor, List };

// The file that shrinkToHalf shrinks, as another program would.
QByteArray g_shrunk;
bool shrinkToHalf() {
    return ::truncate(g_shrunk.constData(), QFileInfo(QFile::decodeName(g_shrunk)).size() / 2) == 0;
}

// A read of the whole table during which the file shrinks to half, once the read is a tenth of
// the way through (for a list: once its keys are read, early in the first read of its rows): it
// must end in the error of a file replaced, never in rows, and the read of the lost pages must
// have faulted (the file was read through its map).
[[noreturn]] void shrinkDuringRead(Connection& conn, const QString& path, Reader reader) {
    g_shrunk = QFile::encodeName(path);
    conn.defineIntegerTest(QStringLiteral("SHRINKS_AT"),
                           [](std::int64_t id) { return id == 400 && shrinkToHalf(); });
    const QString sql = reader == Reader::List
                            ? QStringLiteral("SELECT * FROM t")
                            : QStringLiteral("SELECT * FROM t WHERE SHRINKS_AT(id) = 0");
    try {
        switch (reader) {
        case Reader::Query:
            conn.query(sql);
            break;
        case Reader::Cursor: {
            RowCursor rows(conn, sql);
            while (rows.next()) {
            }
            break;
        }
        case Reader::List: {
            StatementPtr keys = conn.prepare(sql);
            const auto list =
                Recordset::listFromStatement(keys.get(), conn.shared_from_this(), sql);
            keys.reset();
            // A read of the list's rows is a statement of its own, which shrinks the file once
            // it began.
            sqlite3* handle = conn.handle();
            sqlite3_progress_handler(
                handle, 100,
                [](void* h) {
                    shrinkToHalf();
                    sqlite3_progress_handler(static_cast<sqlite3*>(h), 0, nullptr, nullptr);
                    return 0;
                },
                handle);
            // The last rows, which lie in the half of the file that it lost.
            for (list->moveLast(); !list->bof(); list->movePrevious())
                list->field(1);
            break;
        }
        }
        std::_Exit(3); // rows of a file that lost them
    } catch (const ComError& e) {
        if (!e.description().contains(QStringLiteral("读取团队数据库")))
            std::_Exit(4);
    }
    if (safe_map::faultCount() == 0)
        std::_Exit(5);
    std::_Exit(0);
}

// The same through the connection that reads through a cache, its cache emptied first: its read
// calls come up short of the file, no fault of a map. SQLite would take the missing bytes for
// zeros and hand on rows of a file that lost them: the read is an error of reading instead.
[[noreturn]] void shrinkDuringCachedRead(Connection& conn, const QString& path) {
    const QByteArray file = QFile::encodeName(path);
    sqlite3_db_release_memory(conn.handle());
    conn.defineIntegerTest(QStringLiteral("SHRINKS_AT"), [&](std::int64_t id) {
        return id == 400 && ::truncate(file.constData(), QFileInfo(path).size() / 2) == 0;
    });
    try {
        conn.query(QStringLiteral("SELECT * FROM t WHERE SHRINKS_AT(id) = 0"));
        std::_Exit(3); // rows of a file that lost them
    } catch (const ComError& e) {
        if (!e.description().contains(QStringLiteral("读取团队数据库")))
            std::_Exit(4);
    }
    std::_Exit(QFileInfo(path).size() < 4000 * 2000 ? 0 : 5);
}

// In a process of its own: connections of the program read the file at `path` (the list's held,
// a handle kept for the next click warm, both reading through their maps, and the one reading
// through a cache) and store a change in
// the log, another program makes `change` (with the database `other` where it puts one in place),
// and the program reads on, each read giving rows or an error. Exits 0 when the file at the path
// is still as the other program left it, 1 when a read wrote to it, more when the program read
// otherwise than said.
[[noreturn]] void readOnAfter(Change change, const QString& path, const QString& other) {
    const QString all = QStringLiteral("SELECT * FROM t");
    const auto list = Connection::open(path);
    list->query(all);
    Connection::open(path)->query(all);
    const auto cached = Connection::open(path, Reading::Cache);
    cached->query(all);
    Connection::open(path)->execute(QStringLiteral("UPDATE t SET marked = 1 WHERE id <= 3"));
    if (safe_map::maps().empty())
        std::_Exit(6);
    const QByteArray file = QFile::encodeName(path);
    switch (change) {
    case Change::Shrink:
        ::truncate(file.constData(), QFileInfo(path).size() / 2);
        break;
    case Change::ShrinkDuringRead:
    case Change::ShrinkDuringCopy:
    case Change::ShrinkDuringList:
        list->query(all); // the map of the file as it is since the change stored in the log
        shrinkDuringRead(*list, path,
                         change == Change::ShrinkDuringRead   ? Reader::Query
                         : change == Change::ShrinkDuringCopy ? Reader::Cursor
                                                              : Reader::List);
    case Change::ShrinkDuringCachedRead:
        shrinkDuringCachedRead(*cached, path);
    case Change::Times: {
        const timespec times[2] = {{0, UTIME_OMIT}, {1'000'000'000, 0}};
        ::utimensat(AT_FDCWD, file.constData(), times, 0);
        break;
    }
    case Change::Permissions:
        ::chmod(file.constData(), 0400);
        break;
    case Change::Empty:
        ::truncate(file.constData(), 0);
        break;
    case Change::RenameOver:
        moveOver(other, path);
        break;
    case Change::CopyOver: {
        QFile in(path);
        if (!in.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            in.write(bytesOf(other)) != QFileInfo(other).size())
            std::_Exit(2);
        break;
    }
    }
    const QByteArray left = bytesOf(path);
    for (int i = 0; i < 2; ++i) {
        const auto read = [&](Connection& conn) {
            try {
                conn.query(all);
                conn.scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE marked"));
            } catch (const ComError&) {
                // An error is an answer: the program goes on.
            }
        };
        read(*list);
        read(*cached);
        try {
            read(*Connection::open(path));
        } catch (const ComError&) {
        }
    }
    std::_Exit(bytesOf(path) == left ? 0 : 1);
}

// Another program shrinks the database (before a read or during one), empties it, puts another
// database in its place (by a rename, or written over it in place) or changes its times or
// permissions, while the program holds connections that read it through their maps and its log
// holds a change the program stored. Reading on never ends the program, and no read writes the
// file. An unguarded map would end it (SIGBUS) at the first read of the shrunk file's tail: the
// reads run in a child process, which must exit of its own.
TEST(FileWatchTest, AFileChangedUnderReadingConnectionsNeverEndsTheProgram) {
    const struct {
        const char* name;
        Change change;
    } cases[] = {{"shrunk to half", Change::Shrink},
                 {"shrunk to half during a read", Change::ShrinkDuringRead},
                 {"shrunk to half during a copy of its rows", Change::ShrinkDuringCopy},
                 {"shrunk to half before the rows of a list are read", Change::ShrinkDuringList},
                 {"shrunk to half during a read through a cache", Change::ShrinkDuringCachedRead},
                 {"emptied", Change::Empty},
                 {"another renamed over it", Change::RenameOver},
                 {"another written over it in place", Change::CopyOver},
                 {"its modification time set", Change::Times},
                 {"made read-only", Change::Permissions}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDb db(ScratchDb::kLargeTable);
        ScratchDb other(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v, marked); "
                                       "INSERT INTO t VALUES (1, 'other', 0);"));
        EXPECT_EXIT(readOnAfter(c.change, db.path(), other.path()), testing::ExitedWithCode(0), "");
    }
}

} // namespace
