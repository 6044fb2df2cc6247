/*
 * Checks the layer under the pages: reading and writing settings, the database helper, error
 * reports and number input. The database tests point g_ConnString at a scratch database, and
 * FakeDialogs collects the windows that would otherwise wait for a user. Several tests count
 * reports, because one failure can be reported by the database helper and again by its caller
 * unless both happen within one user action.
 */
#include "core/database.h"
#include "core/errorreport.h"
#include "core/global.h"
#include "core/softwaresetting.h"
#include "support/fakes.h"
#include "support/scratchdb.h"

#include <QCoreApplication>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// The rows cover the cases that read differently: a NULL value, an empty text and a normal one.
// The ids are assigned as 1 to 3 in this order, which ORDER BY set_id relies on below.
const char* kSettings = R"(
CREATE TABLE setting (set_id INTEGER PRIMARY KEY, set_type TEXT COLLATE NOCASE, set_key TEXT COLLATE NOCASE,
  set_name TEXT, set_visible TEXT, set_value TEXT, set_description TEXT);
INSERT INTO setting (set_type, set_key, set_name, set_visible, set_value, set_description) VALUES
  ('login', 'agreement', NULL, '0', NULL, '协议'),
  ('mail', 'signature', 'sig', '1', '', 'Tom''s 签名'),
  ('personal', 'user_name', '', '', '张三', '');
)";

class FoundationTest : public ::testing::Test {
protected:
    FoundationTest() {
        // The members are constructed before this body runs, so db already has its path. The old
        // global is kept and put back by the destructor for the tests that follow.
        m_oldConn = g_ConnString;
        g_ConnString = db.path();
    }
    ~FoundationTest() override { g_ConnString = m_oldConn; }

    ScratchDb db{QString::fromUtf8(kSettings)};
    FakeDialogs dialogs;
    QString m_oldConn;
};

TEST_F(FoundationTest, SettingsReadRowsAndBlanks) {
    SoftwareSetting s;
    ASSERT_TRUE(s.GetValue(QStringLiteral("login"), QStringLiteral("agreement")));
    EXPECT_EQ(s.Set_Visible, QStringLiteral("0"));
    EXPECT_EQ(s.Set_Value, QStringLiteral(" ")); // Null reads as a blank
    EXPECT_EQ(s.Set_Description, QStringLiteral("协议"));

    ASSERT_TRUE(s.GetValue(QStringLiteral("mail"), QStringLiteral("signature")));
    EXPECT_EQ(s.Set_Value, QString()); // an empty text stays empty
    EXPECT_EQ(s.Set_Description, QStringLiteral("Tom's 签名"));

    // A missing row is no failure: GetValue returns true and sets the fields to one blank, the
    // same as for NULL. A caller cannot tell the two apart by the result.
    ASSERT_TRUE(s.GetValue(QStringLiteral("no"), QStringLiteral("row")));
    for (const QString& t : {s.Set_Value, s.Set_Visible, s.Set_Description, s.Set_Name})
        EXPECT_EQ(t, QStringLiteral(" "));
    EXPECT_TRUE(dialogs.helpTexts.isEmpty());
}

TEST_F(FoundationTest, SettingsWriteIsBoundAndFailuresAreReported) {
    SoftwareSetting s;
    // Holds a quote, LIKE wildcards and a whole statement. Read back unchanged, it proves that the
    // value is bound and not pasted into the SQL.
    const QString odd = QStringLiteral("it's 100%_[x] 北京'; DROP TABLE setting; --");
    ASSERT_TRUE(s.WriteValue(QStringLiteral("personal"), QStringLiteral("user_name"), QString(),
                             QString(), odd, QString()));
    ASSERT_TRUE(s.GetValue(QStringLiteral("personal"), QStringLiteral("user_name")));
    EXPECT_EQ(s.Set_Value, odd);

    // Unlike reading, writing to a missing row fails and is reported.
    EXPECT_FALSE(s.WriteValue(QStringLiteral("no"), QStringLiteral("row"), QString(), QString(),
                              QStringLiteral("x"), QString()));
    ASSERT_EQ(dialogs.helpTexts.size(), 1);
    EXPECT_TRUE(dialogs.helpTexts[0].contains(QStringLiteral("出错编号:err_WriteValue")));
}

TEST_F(FoundationTest, MissingDatabaseIsReportedAndNeverCreated) {
    QTemporaryDir dir;
    g_ConnString = dir.filePath(QStringLiteral("teamdata.vnd"));
    SoftwareSetting s;
    EXPECT_FALSE(s.GetValue(QStringLiteral("login"), QStringLiteral("agreement")));
    EXPECT_EQ(s.Set_Visible, QStringLiteral(" "));
    // Two reports for one failure, from opening the connection and from GetValue, since no user
    // action is in progress to merge them.
    ASSERT_EQ(dialogs.helpTexts.size(), 2);
    EXPECT_TRUE(dialogs.helpTexts[0].contains(QStringLiteral("出错编号:Database OpenConnection ")));
    EXPECT_TRUE(dialogs.helpTexts[1].contains(QStringLiteral("出错编号:err_GetValue ")));
    // SQLite creates a missing file by default when it opens one, so the helper has to prevent
    // that itself.
    EXPECT_FALSE(QFile::exists(g_ConnString));
}

TEST_F(FoundationTest, DatabaseClassResults) {
    // Hides the fixture's db of the same name. It reaches the same scratch file through
    // g_ConnString.
    zudaravadovuvi db;
    // Empty SQL gives a recordset that was never opened, and using it throws. The other two calls
    // return null instead.
    auto unopened = db.GetReadRs(QString());
    ASSERT_TRUE(unopened);
    EXPECT_FALSE(unopened->isOpen());
    EXPECT_THROW(unopened->eof(), ComError);
    EXPECT_EQ(db.GetWriteRs(QString()), nullptr);
    EXPECT_EQ(db.Execute(QString()), nullptr);

    // No matching rows still give an open recordset, at its end with a count of 0. Null is kept
    // for a query that failed, as with the unknown table below.
    auto none = db.GetReadRs(QStringLiteral("SELECT * FROM setting WHERE set_id < 0"));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->eof());
    EXPECT_EQ(none->recordCount(), 0);

    EXPECT_EQ(db.GetReadRs(QStringLiteral("SELECT * FROM nosuch")), nullptr);
    EXPECT_FALSE(db.ErrMsg().isEmpty());
    EXPECT_TRUE(dialogs.helpTexts.isEmpty()); // a failed query is silent

    // Kept open while the same object runs an update, to show that a later statement does not
    // invalidate an earlier recordset.
    auto first = db.GetReadRs(QStringLiteral("SELECT set_key FROM setting ORDER BY set_id"));
    auto update = db.Execute(QStringLiteral("UPDATE setting SET set_value = ? WHERE set_type = ?"),
                             {QStringLiteral("v"), QStringLiteral("login")});
    ASSERT_TRUE(update);
    // Just one row has the type login.
    EXPECT_EQ(update->rowsAffected(), 1);
    EXPECT_EQ(first->field(0).str(), QStringLiteral("agreement")); // still readable
    EXPECT_EQ(first->recordCount(), 3);
}

TEST(ErrorReportTest, ReportTextAndHelpWindow) {
    FakeDialogs dialogs;
    EXPECT_EQ(
        ErrorReportText(-2147467259, QStringLiteral("desc"), QStringLiteral("src"),
                        QStringLiteral("G_VIEW")),
        QStringLiteral("出错编号:G_VIEW -2147467259\r\n错误描述: desc\r\n错误对象源: src\r\n\r\n"
                       "请将上面的错误编号和错误描述发邮件到") +
            maker::kSupportEmail +
            QStringLiteral(", 如果方便，请告诉我们出错前的几个操作流程，谢谢！"));

    QString caption, link;
    // Runs in place of the window's own loop. The labels are read here because the dialog may be
    // gone once ShowHelpInfo returns.
    dialogs.onExec = [&](QDialog* d) {
        caption = d->findChild<QLabel*>(QStringLiteral("lbl_URL"))->text();
        link = d->findChild<QLabel*>(QStringLiteral("lbl_URL"))->property("tag").toString();
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Varnel帮助提示信息"));
        return 0;
    };
    // A caption or link made up of blanks counts as missing, so the defaults appear. The later
    // call shows that other text is used as given, with its outer blanks kept.
    ShowHelpInfo(QStringLiteral("line"), QStringLiteral("   "), QStringLiteral("  "));
    EXPECT_EQ(dialogs.helpTexts.value(0), QStringLiteral("\nline")); // starts on the second line
    EXPECT_EQ(caption, DefaultLinkCaption());
    EXPECT_EQ(link, maker::kHelpUrl);
    ShowHelpInfo(QStringLiteral("x"), QStringLiteral(" title "),
                 QStringLiteral("https://a.example/"));
    EXPECT_EQ(caption, QStringLiteral(" title "));
    EXPECT_EQ(link, QStringLiteral("https://a.example/"));
}

TEST(ErrorReportTest, HelpWindowShowsEveryControlWhole) {
    FakeDialogs dialogs;
    QStringList outside;
    dialogs.onExec = [&](QDialog* d) {
        // The dialog's rect and the geometry of its direct children share one coordinate system.
        // Deeper children would be relative to their own parents and are left out.
        const QRect inside = d->rect();
        for (const QWidget* control : d->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!inside.contains(control->geometry()))
                outside << control->objectName();
        return 0;
    };
    // Text of great width and height, so that a layout of fixed size would push controls over the
    // edge.
    ShowError(-2147467259, QStringLiteral("报告文件已损坏，无法读取。").repeated(40),
              QStringLiteral("MemberFile\n").repeated(30), QStringLiteral("G_VIEW"));
    ASSERT_EQ(dialogs.helpTexts.size(), 1);
    EXPECT_EQ(outside, QStringList()); // the 确定 button and the link line included
}

// One action of the user reports each description once, whichever steps meet it (the database
// helper's own report and its caller's); the next action reports it again. A report window waits
// in an event loop of its own, which runs the program's events: the action goes on after it.
TEST(ErrorReportTest, OneActionReportsEachDescriptionOnce) {
    FakeDialogs dialogs;
    // Handles pending events while the report is open, as a real window would. The action's memory
    // of reported texts must survive this.
    dialogs.onExec = [](QDialog*) {
        QCoreApplication::processEvents();
        return 0;
    };
    // Four reports, three with the same description but different places or sources. Within one
    // action the first and the third get through.
    const auto refused = [] {
        ShowError(-2147467259, QStringLiteral("找不到团队数据库"), QStringLiteral("SQLite"),
                  QStringLiteral("Database OpenConnection"));
        ShowError(-2147467259, QStringLiteral("找不到团队数据库"), QStringLiteral("Varnel"),
                  QStringLiteral("err_GetValue"));
        ShowError(94, QStringLiteral("无效使用 Null"), QStringLiteral("Varnel"),
                  QStringLiteral("Err_Form_Load"));
        ShowError(-2147467259, QStringLiteral("找不到团队数据库"), QStringLiteral("Varnel"),
                  QStringLiteral("err_WriteValue"));
    };
    runAsUserAction(refused);
    EXPECT_EQ(dialogs.reportTags(), (QStringList{"Database OpenConnection", "Err_Form_Load"}));
    runAsUserAction(refused);
    // The tags add up over both runs, so the same pair appears twice: the second action starts
    // with nothing remembered.
    EXPECT_EQ(dialogs.reportTags(), (QStringList{"Database OpenConnection", "Err_Form_Load",
                                                 "Database OpenConnection", "Err_Form_Load"}));

    // Outside the event loop, an action is a scope of its own (the start).
    dialogs.helpTexts.clear();
    {
        // The scope lasts until the closing brace, so the call after it is outside any action.
        ReportsOfOneAction start;
        refused();
    }
    refused(); // no action: every report shows
    // Two tags from the scope, then the four of the call without one.
    EXPECT_EQ(dialogs.reportTags(),
              (QStringList{"Database OpenConnection", "Err_Form_Load", "Database OpenConnection",
                           "err_GetValue", "Err_Form_Load", "err_WriteValue"}));
}

TEST(ErrorReportTest, CheckNumber) {
    FakeDialogs dialogs;
    // Outer blanks, a sign and an exponent are accepted, and a valid number shows no message.
    EXPECT_TRUE(CheckNumber(QStringLiteral("  -12.5 ")));
    EXPECT_TRUE(CheckNumber(QStringLiteral("1e3")));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // Empty input is refused like letters are, with one message for each call.
    EXPECT_FALSE(CheckNumber(QString()));
    EXPECT_FALSE(CheckNumber(QStringLiteral("abc")));
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("输入的数字不合法，请重新输入"));
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Varnel提示"));
}

} // namespace
