#include "platform/db/comerror.h"
#include "platform/db/connection.h"
#include "platform/db/primarykeys.h"
#include "platform/db/recordset.h"
#include "platform/db/rowcopy.h"
#include "platform/db/safemap.h"
#include "support/ordinaryuser.h"
#include "support/outsidecopy.h"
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

// The pages a connection read stay with its handle when it closes: the next connection, on the
// kept handle, reads the whole table again without reading the file; once another program
// committed a change, it reads that change.
TEST(ConnectionTest, AKeptHandleReadsTheFileAgainOnlyOnceItChanged) {
    ScratchDb db(ScratchDb::kLargeTable);
    const QString path = db.path();
    const QString total = QStringLiteral("SELECT SUM(length(v)) + SUM(marked) FROM t");
    const long long size = Connection::open(path)->scalar(total).toLong();
    ASSERT_EQ(size, 4000 * 2000);
    {
        // Counted on the raw handle, which then goes with its connection.
        const auto next = Connection::open(path);
        sqlite3* raw = next->handle();
        int read = 0, highest = 0;
        sqlite3_db_status(raw, SQLITE_DBSTATUS_CACHE_MISS, &read, &highest, 1);
        EXPECT_EQ(next->scalar(total).toLong(), size);
        sqlite3_db_status(raw, SQLITE_DBSTATUS_CACHE_MISS, &read, &highest, 0);
        EXPECT_EQ(read, 0) << "pages read from the file again";
    }
    EXPECT_EQ(Connection::open(path)->scalar(total).toLong(), size);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &other, SQLITE_OPEN_READWRITE,
                              nullptr),
              SQLITE_OK);
    EXPECT_EQ(
        sqlite3_exec(other, "UPDATE t SET marked = 1 WHERE id <= 3", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(Connection::open(path)->scalar(total).toLong(), size + 3);
}

// Whether and how far a handle maps the team database is the program's rule, not the library's
// default: every handle of the program maps the file, up to safe_map::kMapBytes, with the fault
// handler covering its map (a fresh handle, and one kept from a closed connection); another
// program's database, which no watch covers, is never mapped.
TEST(ConnectionTest, EveryHandleMapsTheFileByTheProgramsRule) {
    ScratchDb db(ScratchDb::kLargeTable);
    ScratchDb foreign(QStringLiteral("CREATE TABLE t (v); INSERT INTO t VALUES (1);"));
    const QString all = QStringLiteral("SELECT * FROM t");
    const auto first = Connection::open(db.path());
    first->query(all);
    Connection::open(db.path())->query(all);
    const auto kept = Connection::open(db.path());
    kept->query(all);

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(db.path()).constData(), &st), 0);
    int maps = 0;
    for (const safe_map::Map& map : safe_map::maps()) {
        if (map.device != st.st_dev || map.inode != st.st_ino)
            continue;
        ++maps;
        EXPECT_EQ(map.limit, safe_map::kMapBytes);
    }
    EXPECT_EQ(maps, 2) << "the two open handles each map the file";
    for (const auto& conn : {first, kept})
        EXPECT_EQ(conn->scalar(QStringLiteral("PRAGMA mmap_size")).toLong(), safe_map::kMapBytes);
    const auto other = Connection::openReadOnly(foreign.path(), QStringLiteral("test"));
    EXPECT_EQ(other->scalar(QStringLiteral("PRAGMA mmap_size")).toLong(), 0);
}

// The connections that read through a cache are one while any caller holds it, so that what it
// cached is held once; it maps nothing, and its handle never serves a connection that maps the
// file. Once the path names another file (a backup renamed into place), no caller is given the
// one held on the first file: the path is refused while it is open, and once it is let go the
// next connection reads the file now there.
TEST(ConnectionTest, ConnectionsReadingThroughACacheAreOne) {
    ScratchDb db(ScratchDb::kLargeTable);
    ScratchDb backup(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v, marked); "
                                    "INSERT INTO t VALUES (1, 'backup', 0);"));
    const QString path = db.path();
    const QString count = QStringLiteral("SELECT COUNT(*) FROM t");
    const QString mapped = QStringLiteral("PRAGMA mmap_size");
    auto list = Connection::open(path, Reading::Cache);
    auto week = Connection::open(path, Reading::Cache);
    EXPECT_EQ(list, week);
    EXPECT_EQ(list->scalar(mapped).toLong(), 0);
    auto map = Connection::open(path);
    EXPECT_NE(map, list);
    EXPECT_EQ(map->scalar(mapped).toLong(), safe_map::kMapBytes);
    EXPECT_EQ(week->scalar(count).toLong(), 4000);
    {
        // What one caller read, the other finds cached.
        sqlite3* raw = list->handle();
        int missed = 0, highest = 0;
        sqlite3_db_status(raw, SQLITE_DBSTATUS_CACHE_MISS, &missed, &highest, 1);
        EXPECT_EQ(list->scalar(count).toLong(), 4000);
        sqlite3_db_status(raw, SQLITE_DBSTATUS_CACHE_MISS, &missed, &highest, 0);
        EXPECT_EQ(missed, 0);
    }

    ASSERT_EQ(std::rename(QFile::encodeName(backup.path()).constData(),
                          QFile::encodeName(path).constData()),
              0);
    EXPECT_THROW(Connection::open(path, Reading::Cache), ComError);
    list.reset();
    EXPECT_THROW(Connection::open(path, Reading::Cache), ComError) << "still held by another";
    week.reset();
    map.reset();
    EXPECT_EQ(Connection::open(path, Reading::Cache)->scalar(count).toLong(), 1);
}

// A table's key is kept from one list to the next, and read again once the file changed: by
// this connection's own statement, or by another program's that a later read notices.
TEST(ConnectionTest, ATablesKeyIsReadAgainOnceTheFileChanged) {
    ScratchDb db(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v); "
                                "CREATE TABLE u (a, b, PRIMARY KEY (a, b));"));
    const auto conn = Connection::open(db.path());
    EXPECT_EQ(primaryKeyOf(*conn, QStringLiteral("t")), QStringLiteral("id"));
    EXPECT_EQ(primaryKeyOf(*conn, QStringLiteral("T")), QStringLiteral("id"));
    EXPECT_EQ(primaryKeyOf(*conn, QStringLiteral("u")), QString()); // two columns
    EXPECT_EQ(primaryKeyOf(*conn, QStringLiteral("none")), QString());

    conn->execute(QStringLiteral("DROP TABLE t"));
    conn->execute(QStringLiteral("CREATE TABLE t (id, v PRIMARY KEY)"));
    EXPECT_EQ(primaryKeyOf(*conn, QStringLiteral("t")), QStringLiteral("v"));
    EXPECT_EQ(conn->queryWritable(QStringLiteral("SELECT v, id FROM t"))->recordCount(), 0);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(db.path()).constData(), &other,
                              SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other, "DROP TABLE t; CREATE TABLE t (id, v, PRIMARY KEY (id, v));",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(primaryKeyOf(*conn, QStringLiteral("t")), QString());
    EXPECT_THROW(conn->queryWritable(QStringLiteral("SELECT v, id FROM t")), ComError);
}

// What another program finds in the database file at `path` (its log beside it included): the
// result of SQLite's integrity check and the number of marked rows of t.
// Files and folders the user may not write (checked as an ordinary user: root writes any file).
// The database still reads (in a read-only folder as a file that does not change), each write is
// refused with a message that names what cannot be written and what to do, and the refusal is
// known before any write.
TEST(ConnectionTest, ReadOnlyFilesAndFoldersNameWhatToMakeWritable) {
    if (!ordinary_user::Is())
        return ordinary_user::RunAsOne();
    const struct {
        const char* name;
        QStringList readOnly; // each beside the path, or "/" for the folder
        QStringList says;     // each named: %1 the database, %2 its folder
    } cases[] = {
        {"writable", {}, {}},
        {"read-only database", {""}, {"团队数据库“%1”是只读的"}},
        {"read-only log index left by a start on a read-only database",
         {"-shm"},
         {"没有写入文件“%1-shm”的权限"}},
        {"read-only log", {"-wal"}, {"没有写入文件“%1-wal”的权限"}},
        {"read-only folder without a log", {"/"}, {"没有在文件夹“%2”中写入的权限"}},
        // Both are named: a user who mends only the file meets the folder at the next start.
        {"read-only database in a read-only folder",
         {"", "/"},
         {"团队数据库“%1”是只读的", "没有在文件夹“%2”中写入的权限"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The team database is in the log's mode; its last connection closed took the log away.
        ScratchDb db(QStringLiteral("PRAGMA journal_mode=WAL; CREATE TABLE t (id INTEGER PRIMARY "
                                    "KEY, v); INSERT INTO t VALUES (1, 'a'), (2, 'b');"));
        const QString path = db.path();
        const QString folder = QFileInfo(path).absolutePath();
        ASSERT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
        QStringList readOnly;
        for (const QString& beside : c.readOnly)
            readOnly << (beside == QLatin1String("/") ? folder : path + beside);
        // The folder last: the files in it are made first.
        for (const QString& one : readOnly) {
            if (one != folder && one != path) {
                // Not empty, as a start on a read-only database leaves them: SQLite gives an
                // empty one of the user's own its rights back.
                QFile made(one);
                ASSERT_TRUE(made.open(QIODevice::WriteOnly));
                ASSERT_EQ(made.write(QByteArray(32768, '\0')), 32768);
            }
            ASSERT_EQ(::chmod(QFile::encodeName(one).constData(), one == folder ? 0500 : 0400), 0);
        }
        const auto saysWhatToDo = [&](const ComError& e) {
            for (const QString& named : c.says)
                EXPECT_TRUE(e.description().contains(QString(named)
                                                         .replace(QLatin1String("%1"), path)
                                                         .replace(QLatin1String("%2"), folder)))
                    << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(QStringLiteral("然后重新启动程序")))
                << e.description().toStdString();
        };

        try {
            const auto conn = Connection::open(path);
            EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toLong(), 2);
            const std::optional<ComError> refusal = conn->writeRefusal();
            EXPECT_EQ(refusal.has_value(), !c.says.isEmpty());
            if (refusal)
                saysWhatToDo(*refusal);
            try {
                conn->execute(QStringLiteral("UPDATE t SET v = 'c' WHERE id = 2"));
                EXPECT_TRUE(c.says.isEmpty()) << "written";
            } catch (const ComError& e) {
                EXPECT_FALSE(c.says.isEmpty()) << e.description().toStdString();
                saysWhatToDo(e);
            }
        } catch (const ComError& e) {
            ADD_FAILURE() << "not read: " << e.description().toStdString();
        }
        for (const QString& one : readOnly)
            ::chmod(QFile::encodeName(one).constData(), one == folder ? 0700 : 0600);
    }
}

} // namespace
