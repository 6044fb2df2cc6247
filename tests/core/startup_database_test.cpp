// A start on a team database that no password can open: it says why once and ends. One that
// another program holds busy keeps the dialog, whose next try may succeed.
#include "startup_fixture.h"

#include "core/encode.h"
#include "core/startup.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace {

// The team database at `path` made from `script`, in WAL mode as the program leaves it.
void makeDatabase(const QString& path, const QString& script) {
    const ScratchDb db(QStringLiteral("PRAGMA journal_mode=WAL;\n") + script);
    ASSERT_TRUE(QFile::copy(db.path(), path));
}

// Overwrites `length` bytes of the file at `path` from `at`.
void overwrite(const QString& path, qint64 at, qint64 length) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(at));
    ASSERT_EQ(file.write(QByteArray(length, '\x7f')), length);
}

// Each password would meet what the start meets: the start says so once, with how to put a
// backup back, and ends before the first-run or login dialog, leaving the file as it was.
TEST_F(StartupTest, ADatabaseNoPasswordCanOpenEndsTheStartSayingWhy) {
    const QString settings =
        settingsScript(QStringLiteral("1"), true, encode().MD5(QStringLiteral("Secret1")));
    const struct {
        const char* name;
        std::function<void(const QString&)> make;
        const char* says; // after the database's name
    } cases[] = {
        {"a text file",
         [](const QString& path) {
             QFile text(path);
             ASSERT_TRUE(text.open(QIODevice::WriteOnly));
             text.write(QByteArray("周报 report text, no database at all.\n").repeated(200));
         },
         "不是数据库文件，或者已经损坏。"},
        {"damaged in its first pages",
         [&](const QString& path) {
             makeDatabase(path, settings);
             overwrite(path, 100, 2 * 4096 - 100); // all but the header of the first two pages
         },
         "已经损坏。"},
        {"no settings table",
         [](const QString& path) {
             makeDatabase(path, QStringLiteral("CREATE TABLE member (id INTEGER PRIMARY KEY);"));
         },
         "中没有表“setting”"},
        {"a settings table without the password's column",
         [](const QString& path) {
             makeDatabase(path, QStringLiteral("CREATE TABLE setting (set_id INTEGER PRIMARY KEY, "
                                               "set_type TEXT, set_key TEXT, set_name TEXT, "
                                               "set_visible TEXT, set_description TEXT);"));
         },
         "的表“setting”中没有列“set_value”"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.messages.clear();
        dialogs.helpTexts.clear();
        dialogs.execLog.clear();
        const QTemporaryDir data;
        const QString database = data.filePath(startup::kTeamDbName);
        c.make(database);
        const QByteArray before = bytesOf(database);

        EXPECT_EQ(start(
                      [](QDialog* d) {
                          ADD_FAILURE() << "no dialog expected: " << d->objectName().toStdString();
                      },
                      data.path()),
                  StartResult::NoDatabase);
        EXPECT_TRUE(dialogs.execLog.isEmpty()) << dialogs.execLog.join(u' ').toStdString();
        EXPECT_EQ(dialogs.messages.size(), 1);
        if (dialogs.messages.isEmpty())
            continue;
        const QString told = dialogs.messages[0].text;
        const QString named =
            QStringLiteral("团队数据库“%1”").arg(QDir::toNativeSeparators(database));
        EXPECT_TRUE(told.startsWith(named + QString::fromUtf8(c.says))) << told.toStdString();
        for (const QString& advice :
             {QStringLiteral("退出程序"), QStringLiteral("“teamdata.vnd-wal”和“teamdata.vnd-shm”"),
              QStringLiteral("再把备份放回这个文件夹")})
            EXPECT_TRUE(told.contains(advice)) << told.toStdString();
        EXPECT_EQ(bytesOf(database), before);
        EXPECT_EQ(mainWindows, 0);
    }
}

// Another program holds the team database's lock past the wait: the start says so, and the
// login dialog stays; once the lock is let go, the password opens it.
TEST_F(StartupTest, ADatabaseHeldBusyKeepsTheLoginDialog) {
    supply(settingsScript(QStringLiteral("1"), true, encode().MD5(QStringLiteral("Secret1"))));
    ASSERT_EQ(startup::provideTeamDatabase(program.path(), data.path()), QString());
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(dataDb()).constData(), &raw, SQLITE_OPEN_READWRITE,
                              nullptr),
              SQLITE_OK);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> other(raw, sqlite3_close);
    // An exclusive lock on a file in rollback mode keeps readers out, too.
    ASSERT_EQ(sqlite3_exec(raw, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    int logins = 0;
    const StartResult result = start([&](QDialog* d) {
        ++logins;
        ASSERT_EQ(dialogs.helpTexts.size(), 1);
        EXPECT_TRUE(dialogs.helpTexts[0].contains(
            QStringLiteral("团队数据库“%1”正被另一个程序使用。").arg(dataDb())))
            << dialogs.helpTexts[0].toStdString();
        ASSERT_EQ(sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
        child<QLineEdit>(d, "txt_password")->setText(QStringLiteral("Secret1"));
        child<QPushButton>(d, "cmd_ok")->click();
    });
    EXPECT_EQ(result, StartResult::Run);
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(dialogs.helpTexts.size(), 1);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(mainWindows, 1);
}

} // namespace
