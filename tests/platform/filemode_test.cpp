// While copies of the program have the team database open, the file has no write permission:
// another program's copy over it fails at once and changes nothing, while every copy goes on
// saving and folding. The permission comes back at the last close, also after a copy was killed,
// and only the permission the program took: a file made read-only by the user stays so. Checked
// as an ordinary user, whom modes bind.
#include "platform/db/comerror.h"
#include "platform/db/connection.h"
#include "platform/db/filemode.h"
#include "support/guardedmode.h"
#include "support/ordinaryuser.h"
#include "support/othercopy.h"
#include "support/scratchdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const QString kSchema =
    QStringLiteral("PRAGMA journal_mode=WAL; CREATE TABLE t (id INTEGER "
                   "PRIMARY KEY, v, marked); INSERT INTO t VALUES (1, 'a', 0);");

// The file's permission bits; -1 when there is no file.
int modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QString recordOf(const QString& path) {
    return QString::fromStdString(
        file_mode::recordPathFor(QFileInfo(path).canonicalFilePath().toStdString()));
}

// The exit code of `command` run by the shell.
int shell(const QString& command) {
    QProcess sh;
    sh.start(QStringLiteral("sh"), {QStringLiteral("-c"), command});
    return sh.waitForFinished(30000) && sh.exitStatus() == QProcess::NormalExit ? sh.exitCode()
                                                                                : -1;
}

QString quoted(const QString& path) {
    return u'\'' + path + u'\'';
}

// The rows of t, read by the sqlite3 library alone once every copy has ended.
long long rowsOf(const QString& path) {
    sqlite3* db = nullptr;
    long long rows = -1;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM t", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            rows = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return rows;
}

// Makes the database at `path` readable by its user alone, as the program supplies it, and a
// backup of it beside; returns the backup's path, empty when it could not.
QString withBackup(const QString& path) {
    const QString backup = path + QStringLiteral(".backup");
    return ::chmod(QFile::encodeName(path).constData(), 0600) == 0 && QFile::copy(path, backup)
               ? backup
               : QString();
}

const QString kSaved = QStringLiteral("ok 1");

QString insert(int v) {
    return QStringLiteral("INSERT INTO t (v, marked) VALUES (%1, 1)").arg(v);
}

// Six copies started at once on the database at `path`, each told to save a row before any
// answers; each save is expected stored and counted in `*saved`.
std::vector<std::unique_ptr<OtherCopy>> savingAtOnce(const QString& path, long long* saved) {
    std::vector<std::unique_ptr<OtherCopy>> copies;
    for (int i = 0; i < 6; ++i)
        copies.push_back(std::make_unique<OtherCopy>(path));
    for (int i = 0; i < 6; ++i)
        copies[i]->send(insert(i));
    for (const auto& copy : copies) {
        EXPECT_EQ(copy->answer(), kSaved);
        ++*saved;
    }
    return copies;
}

} // namespace

// Copies started at once all open the file for writing, and the log and its index stay the
// owner's to write. `cp`, `cp -p`, `dd` and a shell's redirection fail and change nothing. The
// sqlite3 tool beside reads and cannot write; when it opened the log emptied by a fold (SQLite
// then gives the log the file's mode), a copy started afterwards still saves. At the last close
// the file has its own mode again, and every row saved is in it.
TEST(FileModeTest, AnOpenFileCannotBeCopiedOverAndEveryCopySaves) {
    if (!ordinary_user::Is())
        return ordinary_user::RunAsOne();
    const guarded_mode::ForThisTest guarded;
    ScratchDb db(kSchema);
    const QString path = db.path();
    const QString backup = withBackup(path);
    ASSERT_FALSE(backup.isEmpty());
    long long saved = 1;
    // Each round's copies open at once, and the last of them to close gives the mode back.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::unique_ptr<OtherCopy>> copies = savingAtOnce(path, &saved);
        copies.clear();
        EXPECT_EQ(modeOf(path), 0600);
    }
    {
        std::vector<std::unique_ptr<OtherCopy>> copies = savingAtOnce(path, &saved);
        EXPECT_EQ(modeOf(path), 0400);
        EXPECT_TRUE(QFileInfo::exists(recordOf(path)));
        for (const char* beside : {"-wal", "-shm"})
            EXPECT_EQ(modeOf(path + QLatin1String(beside)), 0600) << beside;

        const QByteArray before = bytesOf(path);
        const QString from = quoted(backup), to = quoted(path);
        for (const QString& overwrite : {QStringLiteral("cp %1 %2"), QStringLiteral("cp -p %1 %2"),
                                         QStringLiteral("dd if=%1 of=%2 conv=notrunc status=none"),
                                         QStringLiteral("cat %1 > %2")}) {
            const QString command = overwrite.arg(from, to);
            EXPECT_NE(shell(command + QStringLiteral(" 2>/dev/null")), 0) << command.toStdString();
            EXPECT_EQ(bytesOf(path), before) << command.toStdString();
        }

        // They go on saving and folding, the log emptied by the last fold.
        for (const auto& copy : copies) {
            EXPECT_EQ(copy->run(insert(10)), kSaved);
            ++saved;
        }
        EXPECT_EQ(copies[0]->run(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")),
                  QStringLiteral("ok 0"));
        EXPECT_EQ(QFileInfo(path + QStringLiteral("-wal")).size(), 0);

        sqlite3* tool = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &tool, SQLITE_OPEN_READWRITE,
                                  nullptr),
                  SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(tool, "SELECT COUNT(*) FROM t", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        EXPECT_EQ(
            sqlite3_exec(tool, "INSERT INTO t (v) VALUES ('tool')", nullptr, nullptr, nullptr) &
                0xff,
            SQLITE_READONLY);
        sqlite3_close(tool);

        EXPECT_EQ(copies[1]->run(insert(20)), kSaved);
        ++saved;
        OtherCopy later(path);
        EXPECT_EQ(later.run(insert(30)), kSaved);
        ++saved;
        EXPECT_EQ(later.run(QStringLiteral("PRAGMA wal_checkpoint")), QStringLiteral("ok 0"));
        EXPECT_EQ(copies[2]->run(insert(40)), kSaved);
        ++saved;
        EXPECT_EQ(modeOf(path), 0400);
        for (const auto& copy : copies)
            EXPECT_TRUE(copy->end());
        EXPECT_EQ(modeOf(path), 0400) << "a copy is still open";
        EXPECT_TRUE(later.end());
    }
    EXPECT_EQ(modeOf(path), 0600);
    EXPECT_FALSE(QFileInfo::exists(recordOf(path)));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
    EXPECT_EQ(rowsOf(path), saved);
}

// A copy killed leaves the file without its write permission (its log may hold saved work, which
// a copy over the file would lose); the next session reads and saves as ever, and its last close
// gives the permission back.
TEST(FileModeTest, TheWritePermissionComesBackAtTheLastCloseAfterACopyWasKilled) {
    if (!ordinary_user::Is())
        return ordinary_user::RunAsOne();
    const guarded_mode::ForThisTest guarded;
    ScratchDb db(kSchema);
    const QString path = db.path();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    {
        OtherCopy killed(path);
        ASSERT_EQ(killed.run(insert(1)), kSaved);
        killed.kill();
    }
    EXPECT_EQ(modeOf(path), 0440);
    EXPECT_NE(shell(QStringLiteral("cp %1 %1 2>/dev/null").arg(quoted(path))), 0);
    {
        OtherCopy next(path);
        EXPECT_EQ(next.run(QStringLiteral("SELECT COUNT(*) FROM t")), QStringLiteral("ok 2"));
        EXPECT_EQ(next.run(insert(2)), kSaved);
        EXPECT_EQ(modeOf(path), 0440);
        EXPECT_TRUE(next.end());
    }
    EXPECT_EQ(modeOf(path), 0640);
    EXPECT_FALSE(QFileInfo::exists(recordOf(path)));
    EXPECT_EQ(rowsOf(path), 3);
}

// `cp -f` removes the file it cannot open and makes a new one in its place: each copy refuses,
// and saves the session's work whole beside, named in its message. The new file is left as
// it was put there, with its own mode.
TEST(FileModeTest, AFilePutInItsPlaceLeavesTheSessionSavedWholeBeside) {
    if (!ordinary_user::Is())
        return ordinary_user::RunAsOne();
    const guarded_mode::ForThisTest guarded;
    ScratchDb db(kSchema);
    const QString path = db.path();
    const QString backup = withBackup(path);
    ASSERT_FALSE(backup.isEmpty());
    ASSERT_EQ(::chmod(QFile::encodeName(backup).constData(), 0640), 0);
    OtherCopy a(path), b(path);
    ASSERT_EQ(a.run(insert(1)), kSaved);
    ASSERT_EQ(b.run(insert(2)), kSaved);
    ASSERT_EQ(shell(QStringLiteral("cp -f %1 %2").arg(quoted(backup), quoted(path))), 0);

    QStringList told;
    for (OtherCopy* copy : {&a, &b}) {
        told << copy->run(insert(3));
        EXPECT_TRUE(told.back().startsWith(QStringLiteral("refused:")) &&
                    told.back().contains(QStringLiteral("被另一个文件替换了")))
            << told.back().toStdString();
        EXPECT_TRUE(copy->end());
    }
    // Each copy saved the file it had open, both copies' work in it.
    const QDir folder(QFileInfo(path).absolutePath());
    const QStringList saved =
        folder.entryList({QStringLiteral("团队数据库（*）.vnd")}, QDir::Files, QDir::Name);
    ASSERT_EQ(saved.size(), 2);
    for (const QString& one : saved) {
        EXPECT_EQ(rowsOf(folder.filePath(one)), 3);
        EXPECT_EQ(told.filter(one).size(), 1) << one.toStdString();
    }
    EXPECT_EQ(bytesOf(path), bytesOf(backup));
    EXPECT_EQ(modeOf(path), 0640);
}

// Where the mode cannot guard the file, it opens as it is and keeps its mode: a file the user
// made read-only (read, its writes refused naming it), another user's file, and any file of a
// program run as root, whom modes do not bind.
TEST(FileModeTest, AFileTheModeCannotGuardOpensAsItIs) {
    if (!ordinary_user::Is()) {
        {
            SCOPED_TRACE("root");
            const guarded_mode::ForThisTest guarded;
            ScratchDb db(kSchema);
            ASSERT_EQ(::chmod(QFile::encodeName(db.path()).constData(), 0600), 0);
            const auto conn = Connection::open(db.path());
            EXPECT_EQ(conn->execute(insert(1)), 1);
            EXPECT_EQ(modeOf(db.path()), 0600);
            EXPECT_FALSE(QFileInfo::exists(recordOf(db.path())));
        }
        // Another user's file that this one may write, in a folder this one may write.
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0777), 0);
        const QString foreign = folder.filePath(QStringLiteral("teamdata.vnd"));
        ScratchDb made(kSchema);
        ASSERT_TRUE(QFile::copy(made.path(), foreign));
        ASSERT_EQ(::chmod(QFile::encodeName(foreign).constData(), 0666), 0);
        qputenv("VARNEL_FOREIGN_DB", QFile::encodeName(foreign));
        ordinary_user::RunAsOne();
        qunsetenv("VARNEL_FOREIGN_DB");
        return;
    }
    const guarded_mode::ForThisTest guarded;
    {
        SCOPED_TRACE("read-only by the user");
        ScratchDb db(kSchema);
        const QString path = db.path();
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0400), 0);
        {
            const auto conn = Connection::open(path);
            EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toLong(), 1);
            const std::optional<ComError> refusal = conn->writeRefusal();
            ASSERT_TRUE(refusal.has_value());
            EXPECT_TRUE(refusal->description().contains(QStringLiteral("是只读的")))
                << refusal->description().toStdString();
            EXPECT_THROW(conn->execute(insert(1)), ComError);
        }
        EXPECT_EQ(modeOf(path), 0400);
        EXPECT_FALSE(QFileInfo::exists(recordOf(path)));
    }
    {
        SCOPED_TRACE("another user's file");
        // Made by root, which runs this test again as an ordinary user.
        const QString path = QFile::decodeName(qgetenv("VARNEL_FOREIGN_DB"));
        if (path.isEmpty())
            GTEST_SKIP() << "another user's file is made only when the tests run as root";
        {
            const auto conn = Connection::open(path);
            EXPECT_EQ(conn->execute(insert(1)), 1);
            EXPECT_EQ(modeOf(path), 0666);
            EXPECT_FALSE(QFileInfo::exists(recordOf(path)));
        }
        EXPECT_EQ(modeOf(path), 0666);
    }
}
