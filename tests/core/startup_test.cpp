/*
 * Plays whole program starts against a scratch program folder and data folder. A test supplies a
 * database from a settings script and calls start() with a callback that acts as the user in each
 * dialog. It then checks the returned StartResult, the messages and windows recorded by the fakes,
 * g_LoginOK and the stored settings. State carries over between starts in one test, since the data
 * folder keeps its database and the recorded lists grow until cleared. The remaining tests call
 * the password rules, the heap setting and the Qt translations directly.
 */
#include "core/encode.h"
#include "core/form_init.h"
#include "core/form_login.h"
#include "core/global.h"
#include "core/login.h"
#include "core/startup.h"
#include "platform/db/connection.h"
#include "platform/ui/seams.h"
#include "startup_fixture.h"
#include "support/fakes.h"
#include "support/ordinaryuser.h"
#include "support/outsidecopy.h"
#include "support/programsession.h"
#include "support/scratchdb.h"
#include "support/smalldisk.h"

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTranslator>
#include <QTreeView>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/stat.h>
#include <sys/time.h>

namespace {

// Sends the press alone, straight to the widget, so the widget needs no focus and the effects are
// there on return. A key press that the widget ignores is passed on by Qt to its parents, which is
// how Enter in a box can reach the dialog. A key that should type something needs its text too,
// because line edits insert the event's text and not its key code.
void sendKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
             const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
}

// Only the release is sent, so a label must react to the release to count as clicked. The list of
// held buttons is empty because the left button is already up by then.
void click(QWidget* w) {
    const QPointF at(2, 2);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

TEST_F(StartupTest, DataFolderGetsAPrivateCopyAndKeepsAnExistingOne) {
    supply(settingsScript(QStringLiteral("1")));
    const QString nested = data.filePath(QStringLiteral("share/Varnel/"));
    // An empty string means success; on failure the returned text is what went wrong.
    EXPECT_EQ(startup::provideTeamDatabase(program.path(), nested), QString());
    const QString copy = QDir(nested).filePath(startup::kTeamDbName);
    ASSERT_TRUE(QFile::exists(copy));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &st), 0);
    // The mask drops the file type bits that st_mode also holds. What stays must be read and write
    // for the owner and nothing for the group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    QFile a(copy), b(programDb());
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
    // The copy is the one file in the folder, so no temporary file of the copying is left beside
    // it.
    EXPECT_EQ(QDir(nested).entryList(QDir::Files), QStringList{startup::kTeamDbName});

    // The user's own database is never replaced.
    QFile own(dataDb());
    // Opening for writing empties the file or creates it. The text is deliberately no database:
    // the start has to leave the bytes alone even when it cannot use them, so its result is not
    // checked here.
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("the user's data");
    own.close();
    start([](QDialog* d) { d->close(); });
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), QByteArray("the user's data"));
    // The start must work on the data folder, not on the program folder that the database was
    // supplied in.
    EXPECT_EQ(g_AppPath, QDir::cleanPath(data.path()));
    EXPECT_EQ(g_ConnString, dataDb());
}

#ifdef __GLIBC__
// A printed page frees two 16 MB buffers: they stay in the heap for the next page instead of
// being handed back to the system and faulted in again.
TEST(HeapThresholdsTest, BuffersFreedAtAPagesEndStayForTheNext) {
    // Must run before the first allocation. By default glibc maps blocks of this size separately
    // and unmaps them on free, so they would never show up as free heap.
    startup::fixHeapThresholds();
    constexpr std::size_t kBuffer = 16 * 1024 * 1024;
    // The second round takes its buffers from what the first one freed. Both rounds are checked
    // because glibc may move its own thresholds when a mapped block is freed.
    for (int page = 1; page <= 2; ++page) {
        char* a = static_cast<char*>(std::malloc(kBuffer));
        char* b = static_cast<char*>(std::malloc(kBuffer));
        ASSERT_TRUE(a && b);
        std::memset(a, 1, 4096);
        std::memset(b, 1, 4096);
        // Without this the compiler may drop a malloc and free pair whose memory is never read.
        asm volatile("" : : "g"(a), "g"(b) : "memory"); // the blocks are used
        std::free(b);
        std::free(a);
        // fordblks is the number of free bytes that the heap still holds. Both buffers make 2 * 16
        // MB = 33554432 bytes; a buffer given back to the system would be missing from the sum.
        EXPECT_GE(mallinfo2().fordblks, 2 * kBuffer) << "page " << page;
    }
}
#endif

TEST_F(StartupTest, NoSuppliedDatabaseEndsWithAMessage) {
    // The callback fails the test if it runs at all, which proves that the start ended before any
    // dialog.
    EXPECT_EQ(start([](QDialog*) { ADD_FAILURE() << "no dialog expected"; }),
              StartResult::NoDatabase);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(programDb()));
    // No empty database may be left behind: the next start would take it for the user's own and
    // keep it.
    EXPECT_FALSE(QFile::exists(dataDb()));
}

TEST_F(StartupTest, AgreementFlagChoosesTheDialog) {
    // Blanks around the value do not count, so " 0 " opens the first-run window just as "0" does.
    // Every other case here, an empty value and a missing row included, leads to the login.
    const struct {
        QString visible; // a null text: no row at all
        const char* dialog;
    } cases[] = {{QStringLiteral(" 0 "), "form_init"},
                 {QStringLiteral("0"), "form_init"},
                 {QStringLiteral("1"), "form_login"},
                 {QStringLiteral(""), "form_login"},
                 {QString(), "form_login"}};
    for (const auto& c : cases) {
        // The supplied database of the previous case has to go before the next script builds one
        // with another flag.
        QFile::remove(programDb());
        supply(settingsScript(c.visible));
        dialogs.execLog.clear();
        // Each start a first one, in a data folder of its own.
        QTemporaryDir firstStart;
        // Closing either window by its title bar ends the program before any main window.
        EXPECT_EQ(start([](QDialog* d) { d->close(); }, firstStart.path()), StartResult::NoLogin);
        EXPECT_EQ(dialogs.execLog, QStringList{QString::fromLatin1(c.dialog)});
        EXPECT_FALSE(g_LoginOK);
    }
    // Checked after the loop, so it covers the starts of all five cases.
    EXPECT_EQ(mainWindows, 0);
}

TEST_F(StartupTest, FirstRunDisagreeingEndsTheProgram) {
    supply(settingsScript(QStringLiteral("0")));
    const StartResult result = start([](QDialog* d) {
        EXPECT_EQ(child<QPlainTextEdit>(d, "txt_agreement")->toPlainText(), kAgreement);
        // Agreeing is preselected, so the test has to switch to the other option before going
        // forward.
        EXPECT_TRUE(child<QRadioButton>(d, "opt_agree")->isChecked());
        EXPECT_FALSE(child<QPushButton>(d, "cmd_back")->isEnabled());
        child<QRadioButton>(d, "opt_disagree")->setChecked(true);
        child<QPushButton>(d, "cmd_forward")->click();
    });
    EXPECT_EQ(result, StartResult::NoLogin);
    EXPECT_EQ(mainWindows, 0);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("很遗憾您不同意我们的用户协议，有什么建议请发邮件给我们 ") +
                  maker::kSupportEmail + QStringLiteral("， 谢谢！"));
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Varnel提示"));
    EXPECT_EQ(dialogs.messages[0].icon, ui::Icon::Information);
    // The flag stays at "0", so the next start shows the agreement again.
    EXPECT_EQ(setting("agreement", "set_visible"), QStringLiteral("0"));
}

TEST_F(StartupTest, FirstRunTestsThePasswordsAndStoresTheDigest) {
    supply(settingsScript(QStringLiteral("0")));
    const StartResult result = start([this](QDialog* d) {
        auto* page1 = child<QFrame>(d, "Frame1_0");
        auto* page2 = child<QFrame>(d, "Frame1_1");
        auto* first = child<QLineEdit>(d, "txt_password1");
        auto* second = child<QLineEdit>(d, "txt_password2");
        auto* forward = child<QPushButton>(d, "cmd_forward");
        auto* back = child<QPushButton>(d, "cmd_back");
        // isHidden() tells whether the page itself was hidden, while isVisible() would also depend
        // on the window around it.
        EXPECT_FALSE(page1->isHidden());
        EXPECT_TRUE(page2->isHidden());

        forward->click();
        EXPECT_TRUE(page1->isHidden());
        EXPECT_FALSE(page2->isHidden());
        EXPECT_TRUE(back->isEnabled());

        // Back and forward again keep what was typed.
        first->setText(QStringLiteral("typed"));
        back->click();
        EXPECT_FALSE(page1->isHidden());
        EXPECT_FALSE(back->isEnabled());
        forward->click();
        EXPECT_FALSE(page2->isHidden());
        EXPECT_EQ(first->text(), QStringLiteral("typed"));

        // The rows pin the order of the checks: an empty box first, then the length, then the
        // comparison. "  abcde  " against "abcdef" fails on both of the last two, and the length
        // message wins because five characters are left after trimming. The last row shows that
        // the comparison is case-sensitive.
        const struct {
            const char* first;
            const char* second;
            const char* message;
        } refused[] = {
            {"", "abcdef", "您需要输入两次密码，并且两个密码要一致！"},
            {"abcdef", "   ", "您需要输入两次密码，并且两个密码要一致！"},
            {"abcde", "abcde", "密码长度要求超过6个英文字符！"},
            {"  abcde  ", "abcdef", "密码长度要求超过6个英文字符！"},
            {"abcdef", "abcdeF", "两次输入的密码不一致!"},
        };
        for (const auto& c : refused) {
            // Cleared for each attempt, so that exactly one message can be expected from each.
            dialogs.messages.clear();
            first->setText(QString::fromUtf8(c.first));
            second->setText(QString::fromUtf8(c.second));
            forward->click();
            EXPECT_TRUE(d->isVisible());
            ASSERT_EQ(dialogs.messages.size(), 1) << c.first;
            EXPECT_EQ(dialogs.messages[0].text, QString::fromUtf8(c.message)) << c.first;
            EXPECT_EQ(first->text(), QString::fromUtf8(c.first)); // left as typed
            EXPECT_EQ(second->text(), QString::fromUtf8(c.second));
            EXPECT_TRUE(first->hasFocus());
            // Takes the focus away from the first box, so that the next round's focus check proves
            // that the refusal itself put it back.
            second->setFocus();
            EXPECT_FALSE(g_LoginOK);
        }

        // Enter in a password box does not move on.
        dialogs.messages.clear();
        // Once trimmed, both boxes hold the same six characters. Had Enter pressed the forward
        // button, the window would have accepted them and g_LoginOK would be set.
        first->setText(QStringLiteral(" Ab1def  "));
        second->setText(QStringLiteral("Ab1def"));
        sendKey(first, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        EXPECT_FALSE(g_LoginOK);
        EXPECT_TRUE(dialogs.messages.isEmpty());

        forward->click(); // six characters once the blanks are gone
        EXPECT_TRUE(dialogs.messages.isEmpty());
        EXPECT_EQ(d->result(), QDialog::Accepted);
    });
    EXPECT_EQ(result, StartResult::Run);
    EXPECT_TRUE(g_LoginOK);
    EXPECT_EQ(mainWindows, 1);
    // The digest is taken of the trimmed password, not of " Ab1def  " as typed. The literal on the
    // next line pins the digest itself: if MD5() began to give another result, this line would
    // still pass, but passwords already stored would stop matching.
    EXPECT_EQ(setting("password", "set_value"), encode().MD5(QStringLiteral("Ab1def")));
    EXPECT_EQ(setting("password", "set_value"), QStringLiteral("3ec1836e36e7681f7756e1b74d794ffd"));
    EXPECT_EQ(setting("agreement", "set_visible"), QStringLiteral("1"));
    // A null and an empty QString compare equal, so either one passes here and on the next line.
    EXPECT_EQ(setting("agreement", "set_value"), QString());
    EXPECT_EQ(setting("agreement", "set_name"), QString());
    // Storing the flag must leave the agreement's text in the same row as it was.
    EXPECT_EQ(setting("agreement", "set_description"), kAgreement);

    // The next start asks for that password.
    dialogs.execLog.clear();
    // Uses the same data folder, so the database with the new flag and digest is kept and the
    // login appears in place of the first-run window.
    EXPECT_EQ(start([](QDialog* d) {
                  child<QLineEdit>(d, "txt_password")->setText(QStringLiteral("Ab1def"));
                  child<QPushButton>(d, "cmd_ok")->click();
              }),
              StartResult::Run);
    EXPECT_EQ(dialogs.execLog, QStringList{QStringLiteral("form_login")});
}

TEST_F(StartupTest, FirstRunThatCannotStoreThePasswordDoesNotClaimSuccess) {
    // Without its row the password has nowhere to go, so the write fails and is reported under
    // err_WriteValue.
    supply(settingsScript(QStringLiteral("0"), /*withPasswordRow=*/false));
    const StartResult result = start([this](QDialog* d) {
        child<QPushButton>(d, "cmd_forward")->click();
        child<QLineEdit>(d, "txt_password1")->setText(QStringLiteral("abcdef"));
        child<QLineEdit>(d, "txt_password2")->setText(QStringLiteral("abcdef"));
        child<QPushButton>(d, "cmd_forward")->click();
        EXPECT_TRUE(d->isVisible()); // still open
        ASSERT_EQ(dialogs.helpTexts.size(), 1);
        EXPECT_TRUE(dialogs.helpTexts[0].contains(QStringLiteral("err_WriteValue")));
        d->close();
    });
    EXPECT_EQ(result, StartResult::NoLogin);
    EXPECT_FALSE(g_LoginOK);
    // The flag may only change together with a stored password. With "1" and no password, the next
    // start would show a login that refuses everything, and the user could not get back to this
    // window.
    EXPECT_EQ(setting("agreement", "set_visible"), QStringLiteral("0"));
}

TEST_F(StartupTest, FirstRunAgreementTakesNoKeysAndTheSiteOpens) {
    supply(settingsScript(QStringLiteral("0")));
    start([this](QDialog* d) {
        auto* agreement = child<QPlainTextEdit>(d, "txt_agreement");
        // A known clipboard text makes a copy noticeable: with everything selected, Ctrl+C would
        // replace "before" with the agreement, x would overwrite it and Delete would empty it.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        agreement->selectAll();
        sendKey(agreement, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        sendKey(agreement, Qt::Key_Delete);
        sendKey(agreement, Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
        EXPECT_EQ(agreement->toPlainText(), kAgreement);
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
        EXPECT_TRUE(agreement->textCursor().hasSelection()); // selecting works

        sendKey(d, Qt::Key_Escape); // no cancel button: Escape does not close
        EXPECT_TRUE(d->isVisible());
        // Nothing was opened before the click, so the single address checked below comes from the
        // label.
        EXPECT_TRUE(opener.opened.isEmpty());
        click(child<QLabel>(d, "Label7"));
        d->close();
    });
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0], QUrl(maker::kWebUrl));
}

TEST_F(StartupTest, LoginAcceptsOnlyTheStoredPassword) {
    supply(settingsScript(QStringLiteral("1"), true, encode().MD5(QStringLiteral("Secret1"))));
    const StartResult result = start([this](QDialog* d) {
        auto* box = child<QLineEdit>(d, "txt_password");
        // The wrong entries differ from "Secret1" by case, by a missing character, by an extra
        // one, or are empty.
        for (const char* wrong : {"secret1", "Secret", "Secret12", ""}) {
            dialogs.messages.clear();
            box->setText(QString::fromLatin1(wrong));
            child<QPushButton>(d, "cmd_ok")->click();
            ASSERT_EQ(dialogs.messages.size(), 1);
            EXPECT_EQ(dialogs.messages[0].text,
                      QStringLiteral("密码不对！提示密码区分大小写，您是否无意中按了CapsLock 或 "
                                     "Shift 键？"));
            // Unlike the first-run window, which leaves the text as typed, the login empties its
            // box after a refusal.
            EXPECT_TRUE(box->text().isEmpty());
            EXPECT_TRUE(box->hasFocus());
            // Moves the focus to the button, so that the focus check of the next round cannot pass
            // by itself.
            child<QPushButton>(d, "cmd_ok")->setFocus();
            EXPECT_TRUE(d->isVisible());
            EXPECT_FALSE(g_LoginOK);
        }
        click(child<QLabel>(d, "Label1"));
        // Enter in the box is the OK button, once; blanks around the password do not count.
        dialogs.messages.clear();
        box->setFocus();
        box->setText(QStringLiteral("wrong!"));
        sendKey(box, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        // One key press must give one refusal. If the box and the dialog's default button both
        // handled Enter, there would be two messages.
        EXPECT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(d->isVisible());
        dialogs.messages.clear();
        box->setText(QStringLiteral("  Secret1 "));
        sendKey(box, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        EXPECT_TRUE(dialogs.messages.isEmpty());
        EXPECT_EQ(d->result(), QDialog::Accepted);
    });
    EXPECT_EQ(result, StartResult::Run);
    EXPECT_TRUE(g_LoginOK);
    EXPECT_EQ(mainWindows, 1);
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl(maker::kWebUrl)});
}

// A full disk at start: the first start has no room for its copy, a later one none for the
// database's log. Each says that the disk is full, and the database is whole once there is room.
TEST_F(StartupTest, AFullDiskAtStartSaysSo) {
    if (!small_disk::Inside())
        return small_disk::RunInside();
    supply(settingsScript(QStringLiteral("1"), true, encode().MD5(QStringLiteral("Secret1"))));
    // Mounted after the database is supplied and before anything is put in the data folder, so
    // that only the data folder's files compete for the small disk's room.
    small_disk::Mount(data.path());
    const QString full =
        QStringLiteral("磁盘空间已满：文件夹“%1”").arg(QDir::toNativeSeparators(data.path()));

    // First case: the data folder has no database yet and no room for one, so the start ends with
    // a message box and shows no login.
    small_disk::Fill(data.path());
    EXPECT_EQ(start([](QDialog*) { ADD_FAILURE() << "no dialog expected"; }),
              StartResult::NoDatabase);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(full))
        << dialogs.messages[0].text.toStdString();
    // Half a copy must not stay behind, because later starts never replace a database that they
    // find in the data folder.
    EXPECT_FALSE(QFile::exists(dataDb()));

    small_disk::Free(data.path());
    // Second case: the copy is made while there is room, and only then is the disk filled again.
    // The start now finds its database and gets as far as the login.
    ASSERT_EQ(startup::provideTeamDatabase(program.path(), data.path()), QString());
    small_disk::Fill(data.path());
    EXPECT_EQ(start([](QDialog* d) { d->close(); }), StartResult::NoLogin);
    ASSERT_FALSE(dialogs.helpTexts.isEmpty());
    // These failures arrive as error reports and not as message boxes. Each must name the full
    // disk and still carry the provider's error number.
    for (const QString& report : dialogs.helpTexts) {
        EXPECT_TRUE(report.contains(QStringLiteral("错误描述: ") + full)) << report.toStdString();
        EXPECT_TRUE(report.contains(QStringLiteral(" %1").arg(ComError::ProviderError)))
            << report.toStdString();
    }

    small_disk::Free(data.path());
    dialogs.helpTexts.clear();
    // The right password works on the same database once there is room, so the failed start did
    // not harm it.
    EXPECT_EQ(start([](QDialog* d) {
                  child<QLineEdit>(d, "txt_password")->setText(QStringLiteral("Secret1"));
                  child<QPushButton>(d, "cmd_ok")->click();
              }),
              StartResult::Run);
    EXPECT_TRUE(dialogs.helpTexts.isEmpty());
}

// A data folder or a database that the user may not write (checked as an ordinary user: root
// writes any file). The right password is never called wrong. The database opens (in a read-only
// folder without its log as a file that does not change), and the user is told once, when the
// pages are there, that nothing can be saved and what to make writable.
TEST_F(StartupTest, AReadOnlyFolderOrDatabaseNamesItAndNeverCallsTheRightPasswordWrong) {
    if (!ordinary_user::Is())
        return ordinary_user::RunAsOne();
    const struct {
        const char* name;
        bool folder, database; // read-only
        QStringList says;      // %1 the database, %2 its folder
    } cases[] = {
        {"read-only folder", true, false, {"没有在文件夹“%2”中写入的权限"}},
        {"read-only database", false, true, {"团队数据库“%1”是只读的"}},
        {"read-only database in a read-only folder",
         true,
         true,
         {"团队数据库“%1”是只读的", "没有在文件夹“%2”中写入的权限"}},
    };
    // The copy keeps WAL mode, which is recorded in the database file. SQLite then normally wants
    // a log and its index beside the database, and a folder without write permission refuses both.
    supply(QStringLiteral("PRAGMA journal_mode=WAL;\n") +
           settingsScript(QStringLiteral("1"), true, encode().MD5(QStringLiteral("Secret1"))));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.messages.clear();
        dialogs.helpTexts.clear();
        mainWindows = 0;
        // A data folder of the case's own: no handle of an earlier case's serves it.
        const QTemporaryDir data;
        // This name and data above hide the fixture's members, so the folder has to be passed to
        // start() explicitly below.
        const QString dataDb = data.filePath(startup::kTeamDbName);
        // The copy must be in place before the permissions go, because nothing can be created in
        // the folder afterwards.
        ASSERT_EQ(startup::provideTeamDatabase(program.path(), data.path()), QString());
        const QByteArray folder = QFile::encodeName(data.path());
        const QByteArray database = QFile::encodeName(dataDb);
        ASSERT_EQ(::chmod(database.constData(), c.database ? 0400 : 0600), 0);
        // 0500 keeps the read and search bits. Without the search bit even an existing database
        // could not be opened.
        ASSERT_EQ(::chmod(folder.constData(), c.folder ? 0500 : 0700), 0);
        int logins = 0;
        const StartResult result = start(
            [&](QDialog* d) {
                ++logins;
                child<QLineEdit>(d, "txt_password")->setText(QStringLiteral("Secret1"));
                child<QPushButton>(d, "cmd_ok")->click();
                // After a wrong refusal the window would still be open. Closing it lets the test
                // go on to the checks below, which then fail.
                if (d->isVisible())
                    d->close();
            },
            data.path());
        ::chmod(folder.constData(), 0700);
        ::chmod(database.constData(), 0600);
        // Both permissions are restored before the first check that can leave the test early, so
        // the temporary folder can still be deleted.
        EXPECT_EQ(result, StartResult::Run);
        EXPECT_EQ(logins, 1);
        EXPECT_EQ(mainWindows, 1);
        EXPECT_TRUE(dialogs.helpTexts.isEmpty()) << dialogs.helpTexts.join(u'\n').toStdString();
        ASSERT_EQ(dialogs.messages.size(), 1);
        const QString told = dialogs.messages[0].text;
        EXPECT_TRUE(told.startsWith(QStringLiteral("团队数据库现在只能查看，不能保存任何改动：")))
            << told.toStdString();
        // replace() and not arg(): arg() fills the lowest number present, so in a text that holds
        // only %2 it would put the database's path where the folder belongs. The temporary QString
        // is there because replace() changes the string it is called on.
        for (const QString& says : c.says)
            EXPECT_TRUE(told.contains(QString(says)
                                          .replace(QLatin1String("%1"), dataDb)
                                          .replace(QLatin1String("%2"), data.path())))
                << told.toStdString();
        EXPECT_TRUE(told.endsWith(QStringLiteral("然后重新启动程序。"))) << told.toStdString();
    }
}

// The program was killed with changes in its log, and the data folder was made read-only since:
// the start says once that the folder must be made writable for the log to go into the database,
// and ends before the login. Once it can be written, the next start keeps every change.
TEST_F(StartupTest, AReadOnlyFolderWithALogBesideTheDatabaseEndsTheStartSayingSo) {
    if (!ordinary_user::Is())
        return ordinary_user::RunAsOne();
    supply(QStringLiteral("PRAGMA journal_mode=WAL;\n") +
           settingsScript(QStringLiteral("1"), true, encode().MD5(QStringLiteral("Secret1"))));
    ASSERT_EQ(startup::provideTeamDatabase(program.path(), data.path()), QString());
    // EXPECT_EXIT runs the session in a child process, so this process keeps no handle or lock of
    // it. A killed session never closes its connection, and so the log stays beside the database.
    EXPECT_EXIT(programSessionKilled(dataDb(), QStringLiteral("UPDATE setting SET set_description "
                                                              "= 'killed' WHERE set_key = "
                                                              "'agreement'")),
                testing::ExitedWithCode(0), "");
    const QString log = dataDb() + QStringLiteral("-wal");
    const QByteArray logged = bytesOf(log);
    // With an empty log there would be no change to lose, and the rest of the test would prove
    // nothing.
    ASSERT_FALSE(logged.isEmpty());

    const QByteArray folder = QFile::encodeName(data.path());
    ASSERT_EQ(::chmod(folder.constData(), 0500), 0);
    const StartResult result = start([](QDialog*) { ADD_FAILURE() << "no dialog expected"; });
    ::chmod(folder.constData(), 0700);
    EXPECT_EQ(result, StartResult::NoDatabase);
    EXPECT_TRUE(dialogs.helpTexts.isEmpty()) << dialogs.helpTexts.join(u'\n').toStdString();
    ASSERT_EQ(dialogs.messages.size(), 1);
    const QString told = dialogs.messages[0].text;
    for (const QString& named :
         {QStringLiteral("日志文件“%1”").arg(log),
          QStringLiteral("没有在文件夹“%1”中写入的权限").arg(data.path()),
          QStringLiteral("请让当前用户可以写入这个文件夹，然后重新启动程序")})
        EXPECT_TRUE(told.contains(named)) << told.toStdString();
    // The refused start must not touch the log, byte for byte, since the killed session's change
    // may not be in the database file yet.
    EXPECT_EQ(bytesOf(log), logged);

    dialogs.messages.clear();
    // Same folder, writable again: the login appears, and the change from the log can be read
    // afterwards.
    EXPECT_EQ(start([&](QDialog* d) {
                  child<QLineEdit>(d, "txt_password")->setText(QStringLiteral("Secret1"));
                  child<QPushButton>(d, "cmd_ok")->click();
              }),
              StartResult::Run);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(setting("agreement", "set_description"), QStringLiteral("killed"));
}

// The program was killed with changes in its log: the next start says nothing and the log is
// replayed, every change there once the user is in.
TEST_F(StartupTest, AStartAfterACrashKeepsEveryChangeAndSaysNothing) {
    supply(QStringLiteral("PRAGMA journal_mode=WAL;\n") +
           settingsScript(QStringLiteral("1"), true, encode().MD5(QStringLiteral("Secret1"))));
    ASSERT_EQ(startup::provideTeamDatabase(program.path(), data.path()), QString());
    // Two sessions each write another column of the same row, so the checks at the end can tell
    // which of the two changes was lost. Only the second session is killed.
    ASSERT_TRUE(programSession(dataDb(), QStringLiteral("UPDATE setting SET set_name = 'later' "
                                                        "WHERE set_key = 'agreement'")));
    EXPECT_EXIT(programSessionKilled(dataDb(), QStringLiteral("UPDATE setting SET set_description "
                                                              "= 'killed' WHERE set_key = "
                                                              "'agreement'")),
                testing::ExitedWithCode(0), "");
    const QStringList beside = QDir(data.path()).entryList(QDir::Files);

    const StartResult result = start([&](QDialog* d) {
        child<QLineEdit>(d, "txt_password")->setText(QStringLiteral("Secret1"));
        child<QPushButton>(d, "cmd_ok")->click();
    });
    EXPECT_EQ(result, StartResult::Run);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // The same files as right after the kill: the start put no rescue copy or other file beside
    // the database.
    EXPECT_EQ(QDir(data.path()).entryList(QDir::Files), beside);
    EXPECT_EQ(setting("agreement", "set_description"), QStringLiteral("killed"));
    EXPECT_EQ(setting("agreement", "set_name"), QStringLiteral("later"));
}

TEST_F(StartupTest, LoginCancelEndsTheProgram) {
    supply(settingsScript(QStringLiteral("1"), true, encode().MD5(QStringLiteral("Secret1"))));
    EXPECT_EQ(start([](QDialog* d) {
                  // The right password is typed but not confirmed, so leaving by the cancel button
                  // must not log the user in.
                  child<QLineEdit>(d, "txt_password")->setText(QStringLiteral("Secret1"));
                  child<QPushButton>(d, "cmd_no")->click();
              }),
              StartResult::NoLogin);
    // The login does close on Escape, unlike the first-run window.
    EXPECT_EQ(start([](QDialog* d) { sendKey(d, Qt::Key_Escape); }), StartResult::NoLogin);
    EXPECT_EQ(mainWindows, 0);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(StartupTest, LoginWithoutAStoredPasswordRefusesEverything) {
    supply(settingsScript(QStringLiteral("1"), /*withPasswordRow=*/false));
    EXPECT_EQ(start([](QDialog* d) {
                  // A blank trims to nothing. The absence of a stored password must not count as
                  // an empty one that this would match.
                  child<QLineEdit>(d, "txt_password")->setText(QStringLiteral(" "));
                  child<QPushButton>(d, "cmd_ok")->click();
                  // The refusal leaves the window open, so the test closes it to end the start.
                  d->close();
              }),
              StartResult::NoLogin);
    ASSERT_EQ(dialogs.messages.size(), 1);
}

TEST(Login, TrimRemovesBlanksOnly) {
    // Only the spaces at the two ends go. The tab is kept, and so is the space before it in the
    // middle of the text.
    EXPECT_EQ(login::trimBlanks(QStringLiteral("  a b\t ")), QStringLiteral("a b\t"));
    // The ideographic space U+3000 is kept as part of the password; QString::trimmed() would have
    // removed it.
    EXPECT_EQ(login::trimBlanks(QStringLiteral("\u3000x\u3000")), QStringLiteral("\u3000x\u3000"));
    EXPECT_EQ(login::trimBlanks(QStringLiteral("   ")), QString());
    // Characters, not bytes: six Chinese characters are long enough.
    EXPECT_EQ(
        login::newPasswordProblem(QStringLiteral("六个中文字符"), QStringLiteral(" 六个中文字符")),
        QString());
}

// The minimum counts characters, not UTF-16 units: three emoji are three characters.
TEST(Login, MinimumLengthCountsCharacters) {
    struct Case {
        QString password;
        bool accepted;
    };
    // Neither UTF-16 units nor code points give these results. "ab😀cd" has six units but five
    // characters. In "abc🎉🇨🇳" the flag is two code points, so it has six code points and nine
    // units, yet only 3 + 1 + 1 = 5 characters; one more letter makes it long enough.
    const Case cases[] = {
        {QStringLiteral("abcdef"), true},  {QStringLiteral("abcde"), false},
        {QStringLiteral("😀😀😀"), false},    {QStringLiteral("😀😀😀😀😀😀"), true},
        {QStringLiteral("ab😀cd"), false},  {QStringLiteral("abc🎉🇨🇳"), false},
        {QStringLiteral("abc🎉🇨🇳d"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password.toStdString());
        // The password is compared with itself, so only its length can be the reason for a
        // refusal.
        EXPECT_EQ(login::newPasswordProblem(c.password, c.password).isEmpty(), c.accepted);
    }
}

} // namespace

// A member file's copy left by an import that was killed goes at the next start; a recent one
// may belong to an import still running in another instance.
TEST_F(StartupTest, StaleMemberFileCopiesAreRemovedAtStart) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QByteArray savedTemp = qgetenv("TMPDIR");
    // Qt takes its temporary folder from TMPDIR on Unix, so the start cleans up in here and not
    // among the machine's real temporary files.
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const QString stale = temp.filePath(QStringLiteral("varnel-member-Ab12Cd"));
    const QString recent = temp.filePath(QStringLiteral("varnel-member-Ef34Gh"));
    for (const QString& folder : {stale, recent}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile copy(folder + QStringLiteral("/member.sqlite"));
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    }
    timeval dayAgo[2];
    ::gettimeofday(&dayAgo[0], nullptr);
    // Goes back 24 * 3600 = 86400 seconds. utimes() takes the access time first and the
    // modification time second, and both get this value.
    dayAgo[0].tv_sec -= 24 * 3600;
    dayAgo[1] = dayAgo[0];
    // The file and its folder are both made old, so the copy looks stale whichever of the two
    // times is consulted.
    for (const QString& path : {stale + QStringLiteral("/member.sqlite"), stale})
        ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), dayAgo), 0);

    // No database is supplied, so this start ends early with a message. The old copies must be
    // gone even then.
    start([](QDialog*) {});
    // A null value means that the variable was not set, and it is then removed again rather than
    // set to an empty text.
    if (savedTemp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTemp);
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QFileInfo::exists(recent));
}

// Qt's own dialogs and buttons speak the program's language once its catalogue is installed.
TEST(QtTranslations, StandardButtonsAndFileDialogsAreChinese) {
    // The caller gets the installed translator and has to remove and delete it, as done at the
    // end.
    QTranslator* translator = startup::installQtTranslations();
    ASSERT_NE(translator, nullptr) << "qtbase_zh_CN.qm missing: install qt6-translations-l10n";

    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Yes | QMessageBox::No |
                           QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    // Only the first character is compared, since a mnemonic such as "(&Y)" may follow it.
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().left(1), QStringLiteral("是"));
    EXPECT_EQ(box.button(QMessageBox::No)->text().left(1), QStringLiteral("否"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));

    QFileDialog dialog;
    // Qt's own dialog is needed: the system's native one has no child widgets in which to look up
    // the label.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    ASSERT_NE(lookIn, nullptr);
    EXPECT_FALSE(lookIn->text().contains(QLatin1String("Look in"))) << lookIn->text().toStdString();

    // Taken out of the application before it is deleted, so that later tests see the untranslated
    // texts again.
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

// Whatever the machine's locale (the tests run in C), a file dialog's list writes its folders'
// type, its dates and its sizes in Chinese.
TEST(QtTranslations, FileDialogListsAreChineseWhateverTheMachinesLocale) {
    // Changes the default locale of the whole process, so it comes before the dialog is built and
    // is undone on the last line.
    startup::useChineseLocale();
    QTranslator* translator = startup::installQtTranslations();
    ASSERT_NE(translator, nullptr);
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    QFile file(dir.filePath(QStringLiteral("a.vnr3")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(2048, 'x'));
    file.close();

    QFileDialog dialog(nullptr, QString(), dir.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    ui::localiseFileColumns(dialog);
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    const QAbstractItemModel* list = view->model();
    // Reads through the view's model and its root index, so the rows are those that the user sees.
    // The columns are 0 name, 1 size, 2 type and 3 date.
    const auto cell = [&](int row, int column) {
        return list->index(row, column, view->rootIndex()).data().toString();
    };
    QHash<QString, int> rows;
    // The list is read in the background; the folder's type comes last.
    for (QDeadlineTimer deadline(10000);
         !deadline.hasExpired() && !rows.contains(QStringLiteral("sub"));) {
        // The file details come in as events, so the list fills only while events are processed,
        // here for up to 50 ms a round.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        for (int r = 0; r < list->rowCount(view->rootIndex()); ++r) {
            // A row counts only once its type is filled in. Every pass stores the row numbers
            // afresh, because rows can move while the list is still growing.
            if (!cell(r, 2).isEmpty())
                rows.insert(cell(r, 0), r);
        }
    }
    // Also guards the lookups below: operator[] would add a missing name with row 0 and the checks
    // would read the wrong row.
    ASSERT_TRUE(rows.contains(QStringLiteral("sub")) && rows.contains(QStringLiteral("a.vnr3")));
    // Built by name rather than taken from the default locale, so the expected texts do not depend
    // on the setting under test.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    const int sub = rows[QStringLiteral("sub")], a = rows[QStringLiteral("a.vnr3")];
    EXPECT_EQ(cell(sub, 2), QStringLiteral("文件夹"));
    EXPECT_EQ(cell(a, 3), chinese.toString(QFileInfo(file).lastModified(), QLocale::ShortFormat));
    EXPECT_EQ(cell(a, 1), chinese.formattedDataSize(2048));

    QCoreApplication::removeTranslator(translator);
    delete translator;
    QLocale::setDefault(QLocale::system());
}
