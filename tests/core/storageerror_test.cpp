// What the user reads when the team database cannot be used: Chinese, what to do, the error
// number kept, never SQL.
#include "core/global.h"
#include "core/softwaresetting.h"
#include "platform/db/comerror.h"
#include "platform/db/storageerror.h"
#include "support/fakes.h"
#include "support/smalldisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

class TeamDatabaseErrors : public ::testing::Test {
protected:
    // The one error report shown so far: its tag and number, what it says, and no SQL.
    void expectReport(const QString& tag, const QString& says) {
        ASSERT_FALSE(dialogs.helpTexts.isEmpty());
        const QString& report = dialogs.helpTexts[0];
        EXPECT_TRUE(
            report.contains(QStringLiteral("出错编号:%1 %2").arg(tag).arg(ComError::ProviderError)))
            << report.toStdString();
        EXPECT_TRUE(report.contains(says)) << report.toStdString();
        for (const char* sql : {"SELECT", "UPDATE", "PRAGMA", "WHERE", "set_value"})
            EXPECT_FALSE(report.contains(QLatin1String(sql), Qt::CaseInsensitive))
                << report.toStdString();
    }

    // A report that tells to put a backup back says how: with the program ended, and the log
    // and its index beside the database (named after its file) moved away first, which would
    // otherwise be replayed into the backup.
    void expectRestoreAdvice(const QString& path) {
        ASSERT_FALSE(dialogs.helpTexts.isEmpty());
        const QString& report = dialogs.helpTexts[0];
        const QString name = QFileInfo(path).fileName();
        for (const QString& says :
             {QStringLiteral("退出程序"), QStringLiteral("“%1-wal”").arg(name),
              QStringLiteral("“%1-shm”").arg(name),
              QDir::toNativeSeparators(QFileInfo(path).absolutePath())})
            EXPECT_TRUE(report.contains(says)) << report.toStdString();
    }

    TeamDbFixture team;
    FakeDialogs dialogs;
};

TEST_F(TeamDatabaseErrors, MissingOrNotADatabaseSaysSo) {
    QTemporaryDir dir;
    SoftwareSetting s;
    g_ConnString = dir.filePath(QStringLiteral("teamdata.vnd"));
    EXPECT_FALSE(s.GetValue(QStringLiteral("login"), QStringLiteral("agreement")));
    expectReport(
        QStringLiteral("Database OpenConnection"),
        QStringLiteral("找不到团队数据库“%1”").arg(QDir::toNativeSeparators(g_ConnString)));
    expectRestoreAdvice(g_ConnString);
    EXPECT_FALSE(QFile::exists(g_ConnString));

    // A file of another kind in its place, and a folder.
    QFile other(g_ConnString);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write(QByteArray("周报 report text, no database at all.\n").repeated(200));
    other.close();
    for (const QString& path : {g_ConnString, dir.path()}) {
        g_ConnString = path;
        dialogs.helpTexts.clear();
        EXPECT_FALSE(s.GetValue(QStringLiteral("login"), QStringLiteral("agreement")));
        expectReport(
            QStringLiteral("Database OpenConnection"),
            QStringLiteral("“%1”不是数据库文件，或者已经损坏").arg(QDir::toNativeSeparators(path)));
        expectRestoreAdvice(path);
    }
}

// The pages of the settings table overwritten with nonsense: a read of it says the database is
// damaged and how a backup goes back.
TEST_F(TeamDatabaseErrors, DamagedSaysSoAndHowToPutABackupBack) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(team.path()).constData(), &raw,
                              SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw,
                                 "SELECT rootpage, (SELECT page_size FROM pragma_page_size) "
                                 "FROM sqlite_schema WHERE tbl_name = 'setting' AND rootpage > 1",
                                 -1, &stmt, nullptr),
              SQLITE_OK);
    QList<qint64> pageStarts;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        pageStarts << (sqlite3_column_int64(stmt, 0) - 1) * sqlite3_column_int64(stmt, 1);
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
    ASSERT_FALSE(pageStarts.isEmpty());
    QFile file(team.path());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    for (const qint64 start : pageStarts) // no page of a b-tree begins so
        ASSERT_TRUE(file.seek(start) && file.write(QByteArray(16, '\x7f')) == 16);
    file.close();

    SoftwareSetting s;
    EXPECT_FALSE(s.GetValue(QStringLiteral("login"), QStringLiteral("agreement")));
    expectReport(
        QStringLiteral("err_GetValue"),
        QStringLiteral("团队数据库“%1”已经损坏。").arg(QDir::toNativeSeparators(team.path())));
    expectRestoreAdvice(team.path());
}

// Another program holds the team database's write lock (a second connection with BEGIN
// IMMEDIATE): after the wait the write is reported as such and nothing stored changes.
TEST_F(TeamDatabaseErrors, LockedByAnotherProgramSaysCloseIt) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(team.path()).constData(), &other,
                              SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    SoftwareSetting s;
    ASSERT_TRUE(s.GetValue(QStringLiteral("mail"), QStringLiteral("signature"))); // reads go on
    const QString stored = s.Set_Value;
    EXPECT_FALSE(s.WriteValue(QStringLiteral("mail"), QStringLiteral("signature"), QString(),
                              QString(), QStringLiteral("新签名"), QString()));
    expectReport(QStringLiteral("err_WriteValue"),
                 QStringLiteral("团队数据库“%1”正被另一个程序使用。请关闭那个程序后再试。")
                     .arg(QDir::toNativeSeparators(team.path())));

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_TRUE(s.GetValue(QStringLiteral("mail"), QStringLiteral("signature")));
    EXPECT_EQ(s.Set_Value, stored);
    EXPECT_TRUE(s.WriteValue(QStringLiteral("mail"), QStringLiteral("signature"), QString(),
                             QString(), QStringLiteral("新签名"), QString()));
}

// A full disk is said as such wherever SQLite meets it, also where its error carries no system
// error number: the log's index that cannot grow (SQLITE_IOERR_SHMSIZE) is a full disk when the
// disk has no room left, and a disk fault when it has. A read's failure, or a write's whose
// number tells another cause, stays a disk fault on a full disk.
TEST_F(TeamDatabaseErrors, AFullDiskIsSaidSoAlsoWhenTheLogsIndexCannotGrow) {
    if (!small_disk::Inside())
        return small_disk::RunInside();
    // In WAL mode, without the log's index: the first read must make it.
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(team.path()).constData(), &raw,
                                  SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(raw, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(raw);
    }
    ASSERT_FALSE(QFile::exists(team.path() + QStringLiteral("-shm")));
    small_disk::Mount(team.folder());
    const QString full = QStringLiteral("磁盘空间已满：文件夹“%1”所在的磁盘没有剩余空间")
                             .arg(QDir::toNativeSeparators(team.folder()));
    const QString diskError =
        QStringLiteral("读写团队数据库“%1”时磁盘出错").arg(QDir::toNativeSeparators(team.path()));

    small_disk::Fill(team.folder());
    SoftwareSetting s;
    EXPECT_FALSE(s.GetValue(QStringLiteral("login"), QStringLiteral("agreement")));
    ASSERT_FALSE(dialogs.helpTexts.isEmpty());
    EXPECT_TRUE(dialogs.helpTexts[0].contains(full)) << dialogs.helpTexts[0].toStdString();

    // A file system that tells no size, and so no room, as /proc (and a FUSE file system
    // without statfs, some network disks): no full disk is told of it.
    const QString unsized = QStringLiteral("/proc/teamdata.vnd");
    const QString unsizedDiskError = QStringLiteral("读写团队数据库“%1”时磁盘出错").arg(unsized);

    const struct {
        bool fullDisk;
        int code, systemError;
        const QString& says;
        const QString* path = nullptr; // the team database's own when none
    } cases[] = {
        {true, SQLITE_IOERR_SHMSIZE, 0, full},
        {true, SQLITE_IOERR_WRITE, 0, full},
        {true, SQLITE_IOERR_WRITE, ENOSPC, full},
        {true, SQLITE_IOERR_WRITE, EIO, diskError},
        {true, SQLITE_IOERR_READ, 0, diskError},
        {false, SQLITE_IOERR_SHMSIZE, 0, diskError},
        {false, SQLITE_IOERR_WRITE, ENOSPC, full},
        {true, SQLITE_IOERR_WRITE, 0, unsizedDiskError, &unsized},
        {true, SQLITE_IOERR_SHMSIZE, 0, unsizedDiskError, &unsized},
    };
    for (const auto& c : cases) {
        if (c.fullDisk)
            small_disk::Fill(team.folder());
        else
            small_disk::Free(team.folder());
        const QString text =
            storage::DatabaseError(storage::DatabaseKind::Team, c.path ? *c.path : team.path(),
                                   c.code, c.systemError, {}, {})
                .description();
        EXPECT_TRUE(text.startsWith(c.says))
            << c.fullDisk << ' ' << c.code << ' ' << c.systemError << ": " << text.toStdString();
    }

    // With room again, the read goes on.
    small_disk::Free(team.folder());
    dialogs.helpTexts.clear();
    EXPECT_TRUE(s.GetValue(QStringLiteral("login"), QStringLiteral("agreement")));
    EXPECT_TRUE(dialogs.helpTexts.isEmpty());
}

// The error carries its fault, for a caller that acts on it (the start ends on a file no password
// can open): the one that the message was chosen by.
TEST(StorageErrorFault, TheErrorCarriesTheFaultItsMessageTells) {
    const QString path = QStringLiteral("/home/user/teamdata.vnd");
    const struct {
        const char* name;
        ComError error;
        storage::Fault fault;
    } cases[] = {
        {"not a database",
         storage::DatabaseError(storage::DatabaseKind::Team, path, SQLITE_NOTADB, 0, {}, {}),
         storage::Fault::NotADatabase},
        {"damaged",
         storage::DatabaseError(storage::DatabaseKind::Team, path, SQLITE_CORRUPT, 0, {}, {}),
         storage::Fault::Damaged},
        {"busy", storage::DatabaseError(storage::DatabaseKind::Team, path, SQLITE_BUSY, 0, {}, {}),
         storage::Fault::InUse},
        {"removed while open, told with what was kept",
         storage::DatabaseError(storage::DatabaseKind::Team, path, SQLITE_READONLY_DBMOVED, ENOENT,
                                {}, {}),
         storage::Fault::Replaced},
        {"a missing table",
         storage::SchemaGapError(path, {{QStringLiteral("setting")}, {}}, ComError::ProviderError,
                                 {}),
         storage::Fault::SchemaGap},
        {"no storage error", ComError(ComError::ProviderError, QStringLiteral("其他")),
         storage::Fault::Other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.error.fault(), c.fault) << c.name;
}

} // namespace
