// What the user reads when the team database cannot be used: Chinese, what to do, the error
// number kept, never SQL.
#include "core/global.h"
#include "core/softwaresetting.h"
#include "platform/db/comerror.h"
#include "support/fakes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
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
    }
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

} // namespace
