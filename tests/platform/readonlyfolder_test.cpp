// The team database in a folder that the user may not write (checked as an ordinary user: root
// writes any folder): without a log beside it, it reads as it is and every write is refused,
// naming the folder; with a log beside it, it is never read without that log.
#include "platform/db/comerror.h"
#include "platform/db/connection.h"
#include "platform/db/readonlyfolder.h"
#include "platform/db/recordset.h"
#include "platform/db/rowcopy.h"
#include "support/ordinaryuser.h"
#include "support/scratchdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

const QString kTable = QStringLiteral("PRAGMA journal_mode=WAL; CREATE TABLE t (id INTEGER PRIMARY "
                                      "KEY, v); INSERT INTO t VALUES (1, 'a'), (2, 'b');");

// Makes the folder `folder` read-only for as long as it lives.
class ReadOnly {
public:
    explicit ReadOnly(const QString& folder)
        : m_folder(QFile::encodeName(folder)) {
        EXPECT_EQ(::chmod(m_folder.constData(), 0500), 0);
    }
    ~ReadOnly() { writable(); }
    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;
    void writable() { ::chmod(m_folder.constData(), 0700); }

private:
    QByteArray m_folder;
};

long long rows(Connection& conn) {
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toLong();
}

// Every way the program writes the team database.
const struct {
    const char* name;
    std::function<void(Connection&)> write;
} kWrites[] = {
    {"a statement",
     [](Connection& c) { c.execute(QStringLiteral("UPDATE t SET v = 'c' WHERE id = 2")); }},
    {"a transaction",
     [](Connection& c) {
         Transaction t(c);
         c.execute(QStringLiteral("DELETE FROM t WHERE id = 1"));
         t.commit();
     }},
    {"a record's field",
     [](Connection& c) {
         const auto rs = c.queryWritable(QStringLiteral("SELECT id, v FROM t WHERE id = 1"));
         rs->setField(QStringLiteral("v"), Variant(QStringLiteral("c")));
         rs->update();
     }},
    {"an imported row",
     [](Connection& c) {
         RowWriter row(c, QStringLiteral("INSERT INTO t (id, v) VALUES (?1, 'c')"));
         row.bind(1, std::int64_t(3));
         row.run();
     }},
    {"a compaction", [](Connection& c) { c.execute(QStringLiteral("VACUUM")); }},
};

// A folder whose name a URI would read otherwise, a read-only file, and a link to the file from
// a folder that can be written (SQLite looks for the log beside the file the link leads to).
TEST(ReadOnlyFolderTest, WithoutALogTheFileReadsAsItIsAndEveryWriteNamesTheFolder) {
    if (!ordinary_user::Is())
        return ordinary_user::RunAsOne();
    const struct {
        const char* name;
        const char* folder;
        int mode;  // of the file
        bool link; // opened through a link in another folder
    } cases[] = {
        {"writable file", "data", 0600, false},
        {"read-only file", "data", 0400, false},
        {"a folder name with URI characters", "数据 ?a=1#%41&b", 0600, false},
        {"through a link", "data", 0600, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchDb db(kTable);
        const QTemporaryDir root;
        const QString folder = QDir(root.path()).filePath(QString::fromUtf8(c.folder));
        const QString file = QDir(folder).filePath(QStringLiteral("teamdata.vnd"));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QFile::copy(db.path(), file));
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), c.mode), 0);
        const QString path = c.link ? root.filePath(QStringLiteral("link.vnd")) : file;
        if (c.link) {
            ASSERT_TRUE(QFile::link(file, path));
        }
        const QByteArray before = bytesOf(file);
        ReadOnly readOnly(folder);

        const auto namesTheFolder = [&](const ComError& e) {
            const QString says = e.description();
            EXPECT_TRUE(says.contains(QStringLiteral("当前用户没有在文件夹“%1”中写入的权限")
                                          .arg(QDir::toNativeSeparators(folder))))
                << says.toStdString();
            EXPECT_EQ(says.contains(QStringLiteral("是只读的")), c.mode == 0400)
                << says.toStdString();
            EXPECT_TRUE(says.contains(QStringLiteral("然后重新启动程序"))) << says.toStdString();
            EXPECT_FALSE(says.contains(QStringLiteral("磁盘"))) << says.toStdString();
        };
        EXPECT_TRUE(read_only_folder::readsUnchanged(path));
        EXPECT_EQ(read_only_folder::logOutOfReach(path), QString());
        try {
            const auto conn = Connection::open(path);
            const auto cached = Connection::open(path, Reading::Cache);
            EXPECT_EQ(rows(*conn), 2);
            EXPECT_EQ(rows(*cached), 2);
            const std::optional<ComError> refusal = conn->writeRefusal();
            ASSERT_TRUE(refusal.has_value());
            namesTheFolder(*refusal);
            for (const auto& w : kWrites) {
                SCOPED_TRACE(w.name);
                try {
                    w.write(*conn);
                    ADD_FAILURE() << "written";
                } catch (const ComError& e) {
                    namesTheFolder(e);
                }
            }
            EXPECT_EQ(rows(*conn), 2);
        } catch (const ComError& e) {
            ADD_FAILURE() << e.description().toStdString();
        }
        EXPECT_EQ(bytesOf(file), before);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("teamdata.vnd")});
    }
}

// A connection that reads the file as unchanging sees nothing that another writes: while one is
// open, none writes, also once the folder can be written.
TEST(ReadOnlyFolderTest, NoneWritesWhileOneReadsTheFileAsUnchanging) {
    if (!ordinary_user::Is())
        return ordinary_user::RunAsOne();
    const ScratchDb db(kTable);
    const QString folder = QFileInfo(db.path()).absolutePath();
    ReadOnly readOnly(folder);
    const auto reading = Connection::open(db.path());
    EXPECT_EQ(rows(*reading), 2);

    readOnly.writable();
    EXPECT_FALSE(read_only_folder::readsUnchanged(db.path()));
    const auto other = Connection::open(db.path(), Reading::Cache);
    EXPECT_TRUE(other->writeRefusal().has_value());
    EXPECT_THROW(other->execute(QStringLiteral("INSERT INTO t (id, v) VALUES (3, 'c')")), ComError);
    EXPECT_EQ(rows(*reading), 2);
    EXPECT_EQ(rows(*other), 2);
}

// The program ended abnormally with rows in its log, and its folder was made read-only since
// (with or without the log's index): the file is never read without the log, and the start is
// told what to do. Once the folder can be written, the log's rows are there.
TEST(ReadOnlyFolderTest, ALogBesideTheFileIsNeverLeftUnread) {
    if (!ordinary_user::Is())
        return ordinary_user::RunAsOne();
    for (const bool withIndex : {false, true}) {
        SCOPED_TRACE(withIndex ? "with the log's index" : "without the log's index");
        const ScratchDb db(kTable);
        const QTemporaryDir crashed;
        const QString path = crashed.filePath(QStringLiteral("teamdata.vnd"));
        {
            // The files as a kill leaves them: copied while the writer still has them open.
            sqlite3* writer = nullptr;
            ASSERT_EQ(sqlite3_open(QFile::encodeName(db.path()).constData(), &writer), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(writer,
                                   "PRAGMA wal_autocheckpoint = 0; "
                                   "INSERT INTO t VALUES (3, 'c'), (4, 'd');",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            for (const char* beside : {"", "-wal", "-shm"}) {
                if (withIndex || QByteArray(beside) != "-shm") {
                    ASSERT_TRUE(QFile::copy(db.path() + QLatin1String(beside),
                                            path + QLatin1String(beside)));
                }
            }
            sqlite3_close(writer);
        }
        const QByteArray log = bytesOf(path + QStringLiteral("-wal"));
        ASSERT_FALSE(log.isEmpty());
        ReadOnly readOnly(crashed.path());

        EXPECT_FALSE(read_only_folder::readsUnchanged(path));
        const QString says = read_only_folder::logOutOfReach(path);
        for (const QString& named :
             {QStringLiteral("团队数据库“%1”").arg(path),
              QStringLiteral("日志文件“%1-wal”").arg(path),
              QStringLiteral("没有在文件夹“%1”中写入的权限").arg(crashed.path()),
              QStringLiteral("请让当前用户可以写入这个文件夹，然后重新启动程序")})
            EXPECT_TRUE(says.contains(named)) << says.toStdString();
        try {
            EXPECT_EQ(rows(*Connection::open(path)), 4); // SQLite read the log's index
        } catch (const ComError& e) {
            EXPECT_TRUE(e.description().contains(
                QStringLiteral("没有在文件夹“%1”中写入的权限").arg(crashed.path())))
                << e.description().toStdString();
        }
        EXPECT_EQ(bytesOf(path + QStringLiteral("-wal")), log);

        readOnly.writable();
        EXPECT_EQ(read_only_folder::logOutOfReach(path), QString());
        EXPECT_EQ(rows(*Connection::open(path)), 4);
    }
}

} // namespace
