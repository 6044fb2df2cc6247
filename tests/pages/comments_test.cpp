/*
 * Checks how a new comment is put in front of the stored ones, first by calling AddComment
 * directly and then through the dialog that AskAndStoreComment runs. Two members each hold an
 * account with id 2, so a write keyed on the id alone would show in the other member's row.
 * Results are read back from the accounts table, while the fixture's dialogs object records the
 * messages and dialogs raised on the way.
 */
#include "accrel_fixture.h"
#include "pages/common/comments.h"
#include "pages/common/detailform.h"
#include "pages/common/topbar.h"

#include <QDialog>
#include <QPlainTextEdit>

namespace {

using namespace accrel_test;

class CommentWriteTest : public PagesTest {
protected:
    CommentWriteTest() {
        account(2, kAnna, QStringLiteral("北辰贸易"));
        account(2, kBob, QStringLiteral("东方机械"));
        exec(QStringLiteral("UPDATE accounts SET acc_my_comments = 'old' WHERE acc_e_email = ?"),
             {kAnna});
    }
    QString comments(const QString& email) {
        return conn
            ->scalar(QStringLiteral("SELECT acc_my_comments FROM accounts "
                                    "WHERE acc_id = 2 AND acc_e_email = ?"),
                     {email})
            .str();
    }
};

TEST_F(CommentWriteTest, PrependsToTheCommentsStoredForThatRecordOnly) {
    // Stored meanwhile by someone else: kept under the new comment.
    exec(QStringLiteral("UPDATE accounts SET acc_my_comments = ? WHERE acc_e_email = ?"),
         {QStringLiteral("2007-4-10\r\n别人的批复\r\n\r\nold"), kBob});
    // The typed text is trimmed and its apostrophe must survive the SQL. The stored result is the
    // unpadded date, the text and a blank line, then the earlier comments unchanged.
    const auto stored = AddComment(Kind::Account, 2, kBob, QStringLiteral("  it's fine  "));
    const QString expected =
        QStringLiteral("2007-4-11\r\nit's fine\r\n\r\n2007-4-10\r\n别人的批复\r\n\r\nold");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(*stored, expected);
    EXPECT_EQ(comments(kBob), expected);
    EXPECT_EQ(comments(kAnna), QStringLiteral("old")); // the same id of another member

    // A blank comment still writes its date line.
    EXPECT_EQ(AddComment(Kind::Account, 2, kAnna, QStringLiteral(" ")),
              QStringLiteral("2007-4-11\r\n\r\n\r\nold"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(CommentWriteTest, NothingIsWrittenForARecordThatIsNotThere) {
    // Id 7 does not exist at all, while the next call pairs an existing id with an unknown e-mail;
    // each refusal raises one message.
    EXPECT_FALSE(AddComment(Kind::Account, 7, kAnna, QStringLiteral("x")).has_value());
    EXPECT_FALSE(
        AddComment(Kind::Account, 2, QStringLiteral("nobody@team.example"), QStringLiteral("x"))
            .has_value());
    EXPECT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM accounts WHERE acc_my_comments LIKE '%x%'")), 0);
}

TEST_F(CommentWriteTest, TheCommentLinksDialogStoresWhatWasTyped) {
    QString shownOld;
    // Plays the user: it runs while the dialog exists, so its boxes can be read and filled.
    dialogs.onExec = [&](QDialog* dialog) {
        shownOld =
            dialog->findChild<QPlainTextEdit*>(QStringLiteral("rtxt_Old_Comments"))->toPlainText();
        dialog->findChild<QPlainTextEdit*>(QStringLiteral("rtxt_New_Comments"))
            ->setPlainText(QStringLiteral("跟进"));
        return int(QDialog::Accepted);
    };
    CommentRequest request{2, QStringLiteral("北辰贸易"), kAnna, 2, QStringLiteral("old")};
    AskAndStoreComment(request);
    EXPECT_EQ(comments(kAnna), QStringLiteral("2007-4-11\r\n跟进\r\n\r\nold"));
    EXPECT_EQ(shownOld, QStringLiteral("old"));
    EXPECT_EQ(dialogs.execLog, QList<QString>{QStringLiteral("dlg_comment")});

    // Cancelled: nothing written.
    dialogs.onExec = [](QDialog*) { return int(QDialog::Rejected); };
    // Bob has no comments, and even a blank one would write a date line, so an empty result proves
    // that nothing was stored.
    AskAndStoreComment({2, QString(), kBob, 2, QString()});
    EXPECT_EQ(comments(kBob), QString());
}

} // namespace
