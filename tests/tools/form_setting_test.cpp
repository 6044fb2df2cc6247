/*
 * Drives the options page through its own boxes and buttons against a team database fixture, then
 * judges the result by the messages shown, the stored rows and whether the old or new password
 * still matches. The fixture stores a known password and shows the page before every test body
 * runs. Password tests type three texts and click save; identity tests fill four boxes and click
 * their own save button. FakeDialogs collects plain messages and help texts in separate lists, so
 * a refused entry and a failed database access can be told apart.
 */
#include "tools/settings/form_setting.h"

#include "core/global.h"
#include "core/login.h"
#include "core/softwaresetting.h"
#include "platform/db/connection.h"
#include "support/fakes.h"
#include "support/qt_printers.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Reads the value straight from the setting table, not through g_ProgramSetting, so a test sees
// what was really written and not a value held in memory.
QString stored(const QString& type, const QString& key) {
    return Connection::open(g_ConnString)
        ->scalar(QStringLiteral("SELECT set_value FROM setting WHERE set_type = ? AND set_key = ?"),
                 {type, key})
        .str();
}

// Members are built in the order declared and destroyed in reverse. The database and fake dialogs
// must therefore stay above the form that uses them. The form must stay below its parent window:
// it is a member, not a heap object, and has to detach itself before the window deletes its
// remaining children.
class OptionsPage : public ::testing::Test {
protected:
    // The password goes in as a digest because that is the form the login check compares. ShowForm
    // comes last so that the page is filled from a prepared database.
    OptionsPage() {
        g_ProgramSetting.WriteValue(QStringLiteral("login"), QStringLiteral("password"), {}, {},
                                    login::digest(QStringLiteral("secret123")), {});
        form.ShowForm();
    }
    void typePasswords(const QString& old, const QString& first, const QString& second) {
        form.txt_login_old_password->setText(old);
        form.txt_login_new_password1->setText(first);
        form.txt_login_new_password2->setText(second);
    }
    QStringList messageTexts() const {
        QStringList texts;
        for (const auto& m : dialogs.messages)
            texts << m.text;
        return texts;
    }

    TeamDbFixture db;
    FakeDialogs dialogs;
    QWidget window;
    form_setting form{&window};
};

// The four checks and the first run's minimum, each refusing with its message and focus; the
// stored password stays.
TEST_F(OptionsPage, PasswordChecks) {
    struct Case {
        const char* old;
        const char* first;
        const char* second;
        const char* message;
        bool focusOld;
    };
    // The order of the checks shows in the rows. "wrong" comes with both new passwords empty, yet
    // the complaint is about the old one, so that check runs first. Blanks count as no entry, and
    // " secret123 " passes the old password check because it is trimmed, leaving "abc" to fail on
    // length.
    const Case cases[] = {
        {"  ", "newpass1", "newpass1", "您没有输入原来的密码！", true},
        {"wrong", "", "", "您输入的旧密码不对，不能更改密码！", true},
        {"secret123", "newpass1", " ", "新密码或者二次确认的新密码中有一个没有输入，请确认！",
         false},
        {"secret123", "newpass1", "newpass2", "您两次输入的新密码不匹配，请重新确认", false},
        {" secret123 ", "abc", "abc", "密码长度要求超过6个英文字符！", false},
        // Three characters of two UTF-16 units each are still three.
        {"secret123", "😀😀😀", "😀😀😀", "密码长度要求超过6个英文字符！", false},
    };
    // Keyboard focus belongs to a shown, active window; without this the focus check below would
    // have no widget to find.
    window.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The fake keeps adding to its list, so the count of one holds per case only after
        // clearing.
        dialogs.messages.clear();
        typePasswords(QString::fromUtf8(c.old), QString::fromUtf8(c.first),
                      QString::fromUtf8(c.second));
        form.cmd_login_save->click();
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages.first().text, QString::fromUtf8(c.message));
        EXPECT_EQ(dialogs.messages.first().title, QStringLiteral("Varnel提示"));
        // Lets pending activation and focus events arrive before the focus is read.
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(),
                  c.focusOld ? form.txt_login_old_password : form.txt_login_new_password1);
        EXPECT_TRUE(login::passwordMatches(QStringLiteral("secret123")));
    }
}

TEST_F(OptionsPage, NewPasswordLogsInAfterARestart) {
    // Only the first entry carries blanks, so the two match only if they are trimmed before being
    // compared.
    typePasswords(QStringLiteral("secret123"), QStringLiteral("  letmein7 "),
                  QStringLiteral("letmein7"));
    form.cmd_login_save->click();
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("密码修改完成!")});
    EXPECT_TRUE(form.txt_login_old_password->text().isEmpty());
    EXPECT_TRUE(form.txt_login_new_password1->text().isEmpty());
    EXPECT_TRUE(form.txt_login_new_password2->text().isEmpty());
    // The RFC 1321 digest of the trimmed text, as the login dialog computes it at the next start.
    EXPECT_EQ(stored(QStringLiteral("login"), QStringLiteral("password")),
              QStringLiteral("9a02b55e072d71503831a887b1756a8f"));
    // A fresh settings object stands in for the restart: nothing the old object held can answer
    // the two checks below.
    g_ProgramSetting = SoftwareSetting();
    EXPECT_TRUE(login::passwordMatches(QStringLiteral("letmein7")));
    EXPECT_FALSE(login::passwordMatches(QStringLiteral("secret123")));
}

// The trigger fires on UPDATE only. It catches this save because the fixture has already stored a
// password row, so the row is changed rather than inserted. RAISE(ABORT) makes the statement fail
// and undoes its changes, which leaves the old digest in place.
TEST_F(OptionsPage, FailedPasswordWriteIsReportedAndTheOldOneStillLogsIn) {
    Connection::open(g_ConnString)
        ->execute(QStringLiteral(
            "CREATE TRIGGER no_password BEFORE UPDATE ON setting WHEN old.set_key = 'password' "
            "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    typePasswords(QStringLiteral("secret123"), QStringLiteral("letmein7"),
                  QStringLiteral("letmein7"));
    form.cmd_login_save->click();
    EXPECT_FALSE(messageTexts().contains(QStringLiteral("密码修改完成!")));
    EXPECT_EQ(dialogs.helpTexts.size(), 1);
    // The typed text stays after a failure, so the user can try again; a successful save empties
    // the boxes.
    EXPECT_EQ(form.txt_login_new_password1->text(), QStringLiteral("letmein7"));
    EXPECT_TRUE(login::passwordMatches(QStringLiteral("secret123")));
}

// Four blank boxes give four messages, so one refusal doesn't end the save. With the e-mail alone
// blank, the other boxes are still stored and one message remains.
TEST_F(OptionsPage, IdentityBoxesEachOnTheirOwn) {
    for (QLineEdit* box : {form.txt_name, form.txt_account, form.txt_title, form.txt_email})
        box->setText(QStringLiteral("  "));
    form.cmd_info_save->click();
    ASSERT_EQ(dialogs.messages.size(), 4);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("姓名为空")));
    EXPECT_TRUE(dialogs.messages[3].text.startsWith(QStringLiteral("个人信息的电子邮件为空")));

    dialogs.messages.clear();
    form.txt_name->setText(QStringLiteral("  王经理 "));
    form.txt_account->setText(QStringLiteral("华科公司"));
    form.txt_title->setText(QStringLiteral("销售总监"));
    form.txt_email->clear();
    form.cmd_info_save->click();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("个人信息的电子邮件为空")));
    EXPECT_EQ(stored(QStringLiteral("personal"), QStringLiteral("user_name")),
              QStringLiteral("王经理"));
    EXPECT_EQ(stored(QStringLiteral("personal"), QStringLiteral("user_title")),
              QStringLiteral("销售总监"));
    // Each showing reads the boxes again.
    form.txt_name->setText(QStringLiteral("未保存"));
    form.ShowForm();
    EXPECT_EQ(form.txt_name->text(), QStringLiteral("王经理"));
}

// The team database removed while the program runs: showing the page and saving the personal
// data, each reading or writing four settings, say so once each, not once for every setting.
TEST_F(OptionsPage, ARemovedDatabaseIsReportedOnceAnAction) {
    // Keeps a connection open across the removal, so the page meets a deleted file while the
    // database is still in use.
    const std::shared_ptr<Connection> held = Connection::open(g_ConnString); // a page's
    ASSERT_TRUE(QFile::remove(g_ConnString));
    dialogs.helpTexts.clear();

    runAsUserAction([&] { form.ShowForm(); });
    ASSERT_EQ(dialogs.helpTexts.size(), 1);
    EXPECT_TRUE(dialogs.helpTexts[0].contains(QStringLiteral("被删除了")));

    // All four boxes are filled so that no blank-box message stops a write from being tried.
    for (QLineEdit* box : {form.txt_name, form.txt_account, form.txt_title, form.txt_email})
        box->setText(QStringLiteral("王经理"));
    runAsUserAction([&] { form.cmd_info_save->click(); });
    // The list wasn't cleared between the actions: one report from showing plus one from saving
    // makes two.
    EXPECT_EQ(dialogs.helpTexts.size(), 2);
}

// A label whose text wraps has room for all its lines.
TEST_F(OptionsPage, WrappedLabelsShowAllTheirLines) {
    // Counts the labels really checked; without the minimum at the end, a page with no wrapping
    // labels would pass unnoticed.
    int wrapped = 0;
    for (const QLabel* label : form.findChildren<QLabel*>()) {
        if (!label->wordWrap() || label->text().isEmpty())
            continue;
        ++wrapped;
        EXPECT_LE(label->heightForWidth(label->width()), label->height())
            << label->objectName().toStdString();
    }
    EXPECT_GE(wrapped, 2);
}

} // namespace
