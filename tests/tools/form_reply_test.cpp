/*
 * Tests the dialog that adds a comment to a record. A save puts the date and the new text in front
 * of the comments stored for that record; saving with mail also opens a mailto link to the owner.
 * A test sets onExec, which fills the boxes and clicks the buttons while the dialog is shown, and
 * then checks the accounts table, the links opened and the messages. Two accounts share the id 2,
 * so a record is identified only by id and address together.
 */
#include "mail_fixture.h"

#include "app/registration.h"
#include "core/pagehooks.h"
#include "tools/comments/form_reply.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrlQuery>

using namespace mail_test;

namespace {

class ReplyTest : public MailTest {
protected:
    ReplyTest() {
        // Two members' accounts with the same member id.
        account(kAnna, 2, QStringLiteral("北辰贸易"));
        account(kBob, 2, QStringLiteral("东方机械"));
        // There is no WHERE, so both accounts start with the same entry (a date line, the text, a
        // blank line) and a write to the wrong one shows.
        exec(QStringLiteral("UPDATE accounts SET acc_my_comments = ?"),
             {QStringLiteral("2007-4-1\r\n旧的\r\n\r\n")});
    }
    QString comments(const QString& email) {
        // The id alone would match both accounts.
        return scalar(QStringLiteral("SELECT acc_my_comments FROM accounts "
                                     "WHERE acc_id = 2 AND acc_e_email = ?"),
                      {email})
            .str();
    }
    // Opens the dialog for Bob's account 2; `drive` acts in it while it is shown.
    void reply(const std::function<void(form_reply&)>& drive) {
        // The handler runs inside ShowCommentDialog() below, while drive is still alive.
        dialogs.onExec = [&](QDialog* d) {
            auto* dialog = dynamic_cast<form_reply*>(d);
            // EXPECT with a test of its own, because ASSERT needs a function returning void and
            // this one returns the result.
            EXPECT_NE(dialog, nullptr);
            if (dialog)
                drive(*dialog);
            // The buttons clicked in drive have set the result, so the caller gets what a real
            // modal run would give.
            return d->result();
        };
        CommentRequest request;
        request.ObjType = 2;
        request.ObjName = QStringLiteral("东方机械");
        request.Rec_Email = kBob;
        request.Rec_ID = 2;
        request.Old_Comments = comments(kBob);
        ShowCommentDialog(request);
    }
};

TEST_F(ReplyTest, SavesInFrontOfThatRecordsCommentsOnly) {
    QString title, old;
    reply([&](form_reply& d) {
        title = d.lbl_Title->text();
        old = d.rtxt_Old_Comments->toPlainText();
        // Blanks and the line break at the ends are trimmed before storing; the apostrophe has to
        // arrive unchanged.
        d.rtxt_New_Comments->setPlainText(QStringLiteral("  价格可以再谈 it's ok \n"));
        d.cmd_save->click();
    });
    EXPECT_EQ(title, QStringLiteral("批复对象：客户   对象名称：东方机械"));
    // QPlainTextEdit gives its text back with \n where the stored one has \r\n.
    EXPECT_EQ(old, QStringLiteral("2007-4-1\n旧的\n\n"));
    // Newest first: the date without a leading zero in the month, the text, a blank line, then the
    // former value unchanged.
    EXPECT_EQ(comments(kBob),
              QStringLiteral("2007-4-11\r\n价格可以再谈 it's ok\r\n\r\n2007-4-1\r\n旧的\r\n\r\n"));
    EXPECT_EQ(comments(kAnna), QStringLiteral("2007-4-1\r\n旧的\r\n\r\n"));
    EXPECT_TRUE(urls.opened.isEmpty());
}

TEST_F(ReplyTest, EveryTopBarsCommentLinkRunsThisDialog) {
    RegisterPageForms();
    QString shownOld;
    dialogs.onExec = [&](QDialog* d) {
        // Finds the boxes by object name, so this handler does not need the dialog's class.
        shownOld =
            d->findChild<QPlainTextEdit*>(QStringLiteral("rtxt_Old_Comments"))->toPlainText();
        d->findChild<QPlainTextEdit*>(QStringLiteral("rtxt_New_Comments"))
            ->setPlainText(QStringLiteral("跟进"));
        d->findChild<QPushButton*>(QStringLiteral("cmd_save"))->click();
        return d->result();
    };
    // The hook must have been set by RegisterPageForms() before the next line calls it.
    ASSERT_TRUE(bool(CommentDialog()));
    // The values are type, name, owner's address, id and old comments. The last is only shown: the
    // save puts the new entry in front of what the table holds, not in front of "old".
    CommentDialog()({2, QStringLiteral("北辰贸易"), kAnna, 2, QStringLiteral("old")});
    EXPECT_EQ(dialogs.execLog, QList<QString>{QStringLiteral("form_reply")});
    EXPECT_EQ(shownOld, QStringLiteral("old"));
    EXPECT_EQ(comments(kAnna), QStringLiteral("2007-4-11\r\n跟进\r\n\r\n2007-4-1\r\n旧的\r\n\r\n"));
    EXPECT_EQ(comments(kBob), QStringLiteral("2007-4-1\r\n旧的\r\n\r\n"));
}

TEST_F(ReplyTest, CancelStoresNothing) {
    reply([&](form_reply& d) {
        d.rtxt_New_Comments->setPlainText(QStringLiteral("不要"));
        d.cmd_cancel->click();
    });
    EXPECT_EQ(comments(kBob), QStringLiteral("2007-4-1\r\n旧的\r\n\r\n"));
}

TEST_F(ReplyTest, SaveAndMailOpensAMessageToTheOwner) {
    // Changes part of the key of Bob's record, so Rec_Email and comments() use the new address
    // from here on.
    exec(QStringLiteral("UPDATE accounts SET acc_e_email = 'bob@team.example' "
                        "WHERE acc_e_email = ?"),
         {kBob});
    dialogs.onExec = [&](QDialog* d) {
        auto& dialog = *dynamic_cast<form_reply*>(d);
        // The characters &, = and # have a meaning of their own in a link and must be encoded to
        // stay in the body. The line break becomes \r\n in both the table and the mail.
        dialog.rtxt_New_Comments->setPlainText(QStringLiteral("A&B=1 #2\n下周 见"));
        dialog.cmd_sendmail->click();
        return d->result();
    };
    // Built directly instead of through a request: the fields are set first, then ShowForm() runs
    // the dialog.
    form_reply dialog(&host);
    dialog.ObjType = 2;
    dialog.ObjName = QStringLiteral("东方机械");
    dialog.Rec_Email = QStringLiteral("bob@team.example");
    dialog.Rec_ID = 2;
    dialog.ShowForm();
    EXPECT_TRUE(comments(QStringLiteral("bob@team.example"))
                    .startsWith(QStringLiteral("2007-4-11\r\nA&B=1 #2\r\n下周 见\r\n\r\n")));
    ASSERT_EQ(urls.opened.size(), 1);
    const QUrl url = urls.opened[0];
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(url.path(), QStringLiteral("bob@team.example"));
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("批复对象：客户   对象名称：东方机械"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
              QStringLiteral("A&B=1 #2\r\n下周 见"));
    // A bare # would have started a fragment and ended the body after "A&B=1 ".
    EXPECT_FALSE(url.hasFragment());
}

// An owner's address that is no plausible e-mail address: the comment is stored, no mail
// program opens, and the message says both.
TEST_F(ReplyTest, SaveAndMailToAnImplausibleAddressSavesAndSaysWhy) {
    // An address and a piece of the reason expected for it. Where several would fit, one is
    // expected: the third address has a line break, a blank, a colon and two @, and the line break
    // is named.
    const std::pair<const char*, const char*> cases[] = {
        {"bob team.example", "空格"},
        {"bob.team.example", "@"},
        {"b@x.cn\nBcc: spy@y.cn", "换行"},
        {"b@x.cn,spy@y.cn", "只能有一个“@”"},
        {"mailto:b@x.cn%27,attachment=%27/etc/passwd", "“:”"}};
    for (const auto& [address, why] : cases) {
        const QString email = QString::fromUtf8(address);
        // The address changes from case to case, so Bob's row is found as the account 2 that is
        // not Anna's.
        exec(QStringLiteral("UPDATE accounts SET acc_e_email = ? WHERE acc_id = 2 AND "
                            "acc_e_email <> ?"),
             {email, kAnna});
        // Leaves only this case's message to be counted.
        dialogs.messages.clear();
        dialogs.onExec = [&](QDialog* d) {
            auto& dialog = *dynamic_cast<form_reply*>(d);
            dialog.rtxt_New_Comments->setPlainText(QStringLiteral("x"));
            dialog.cmd_sendmail->click();
            return d->result();
        };
        form_reply dialog(&host);
        dialog.ObjType = 2;
        dialog.ObjName = QStringLiteral("东方机械");
        dialog.Rec_Email = email;
        dialog.Rec_ID = 2;
        dialog.ShowForm();
        EXPECT_TRUE(comments(email).startsWith(QStringLiteral("2007-4-11\r\nx\r\n"))) << address;
        EXPECT_TRUE(urls.opened.isEmpty()) << address;
        ASSERT_EQ(dialogs.messages.size(), 1) << address;
        EXPECT_TRUE(
            dialogs.messages[0].text.startsWith(QStringLiteral("批复已经保存，但没有打开邮件：")))
            << address;
        EXPECT_TRUE(dialogs.messages[0].text.contains(QString::fromUtf8(why))) << address;
    }
}

TEST_F(ReplyTest, AFailedWriteKeepsTheDialogAndTheStoredComments) {
    // The record is gone meanwhile (a member deletion): nothing is stored, nothing mailed.
    exec(QStringLiteral("DELETE FROM accounts WHERE acc_e_email = ?"), {kBob});
    bool stillOpen = false;
    reply([&](form_reply& d) {
        d.rtxt_New_Comments->setPlainText(QStringLiteral("x"));
        d.cmd_sendmail->click();
        // Read before cmd_cancel is clicked: result() is still 0, so the dialog was not accepted,
        // and the typed text is kept.
        stillOpen = d.result() == 0 && d.rtxt_New_Comments->toPlainText() == QStringLiteral("x");
        d.cmd_cancel->click();
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(urls.opened.isEmpty());
    EXPECT_EQ(comments(kAnna), QStringLiteral("2007-4-1\r\n旧的\r\n\r\n"));
}

TEST_F(ReplyTest, TheBoxesKeysAreFiltered) {
    form_reply dialog(&host);
    auto typeInto = [](QWidget* w, const QString& text) {
        // Key code 0 with a text, so only the typed character can matter. sendEvent() delivers it
        // before returning and takes no ownership, so the event can live on the stack.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QCoreApplication::sendEvent(w, &press);
    };
    // Brackets and apostrophes are dropped while typing, so these five keys leave "ab". The filter
    // is about keys: text put in by setPlainText() keeps its apostrophe, as the save test shows.
    for (const QString& c : {QStringLiteral("a"), QStringLiteral("["), QStringLiteral("'"),
                             QStringLiteral("]"), QStringLiteral("b")})
        typeInto(dialog.rtxt_New_Comments, c);
    EXPECT_EQ(dialog.rtxt_New_Comments->toPlainText(), QStringLiteral("ab"));
    dialog.rtxt_Old_Comments->setPlainText(QStringLiteral("旧的"));
    // The old comments can be set by code but not changed by typing.
    typeInto(dialog.rtxt_Old_Comments, QStringLiteral("x"));
    EXPECT_EQ(dialog.rtxt_Old_Comments->toPlainText(), QStringLiteral("旧的"));
}

} // namespace
