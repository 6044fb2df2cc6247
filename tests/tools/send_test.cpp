/*
 * Presses the mail form's send button and compares what reaches the recording mailer and dialogs,
 * and the con_sendmail marks in the database, with the expected run. The fixture stores the
 * recommendation text and four contacts, registers the form, opens it on the contacts with
 * con_check set and fills in subject and text. The tests then change ticks, fields, answers or
 * rows before they send. List rows, ids and the order of sending all follow the order in which the
 * contacts were added. A change made to the contacts table needs another open() before sending.
 */
#include "mail_fixture.h"

#include "core/dispatcher.h"
#include "core/pagehistory.h"
#include "tools/mail/form_email.h"
#include "tools/mail/mailrun.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

using namespace mail_test;

namespace {

// Ends in its own line break, which is why the expected recommendation body goes straight on with
// the signature.
const QString kRecommend = QStringLiteral("推荐您试用Varnel。\r\n");

class SendTest : public MailTest {
protected:
    // The setting and the contacts are stored before open(), so the form is filled from them.
    // Subject and text are typed in afterwards, as a user would do.
    SendTest() {
        exec(QStringLiteral("UPDATE setting SET set_description = ? "
                            "WHERE set_type = 'mail' AND set_key = 'recommend_varnel'"),
             {kRecommend});
        ids << contact(
            kAnna, 1,
            {{"con_nickname", "王总"}, {"con_email", "wang@client.example"}, {"con_check", true}});
        ids << contact(
            kAnna, 2,
            {{"con_nickname", "小李"}, {"con_email", "li@client.example"}, {"con_check", true}});
        // This contact covers two cases at once: it has no nickname, and its con_sendmail is
        // already 1, so it must not get the recommendation again.
        ids << contact(
            kBob, 1,
            {{"con_email", "neil@oneil.example"}, {"con_sendmail", 1}, {"con_check", true}});
        ids << contact(
            kBob, 2,
            {{"con_nickname", "赵工"}, {"con_email", "zhao@client.example"}, {"con_check", true}});
        g_History.Init();
        pageForms().add<FormId::form_email, form_email>();
        open();
        f().txt_subject->setText(QStringLiteral("四月报价"));
        f().rtxt_content->setPlainText(QStringLiteral("您好：\n附上报价。"));
    }
    form_email& f() { return *dynamic_cast<form_email*>(pageForms().form(FormId::form_email)); }
    // Shows the form on the contacts with con_check set. Calling it again counts as a new visit.
    void open() {
        G_VIEW(view_mode::Record, 43, QStringLiteral(" WHERE con_check= true"), 0, TodayDate(), 0,
               0, QString());
    }
    // Reads the mark from the database, so it checks what the run stored and not what the list
    // displays. `row` is an index into ids.
    qint64 sendmail(int row) {
        return scalar(QStringLiteral("SELECT con_sendmail FROM contacts WHERE con_team_id = ?"),
                      {ids[row]})
            .toLong();
    }
    // One entry for each message in sending order, so a contact who gets two messages appears
    // twice.
    QStringList addresses() const {
        QStringList a;
        for (const mail::Message& m : mailer.sent)
            a << m.address;
        return a;
    }
    QList<qint64> ids;
};

TEST_F(SendTest, OneMessagePerTickedRecipientOpeningWithTheNickname) {
    f().lv_listall->topLevelItem(3)->setCheckState(0, Qt::Unchecked);
    f().SendClicked();

    ASSERT_EQ(mailer.sent.size(), 3);
    EXPECT_EQ(addresses(),
              (QStringList{"wang@client.example", "li@client.example", "neil@oneil.example"}));
    EXPECT_EQ(mailer.sent[0].subject, QStringLiteral("四月报价"));
    // The body is greeting, blank line, text, blank line, signature. The bare \n typed into the
    // text box has become \r\n.
    EXPECT_EQ(mailer.sent[0].body,
              QStringLiteral("王总,\r\n\r\n您好：\r\n附上报价。\r\n\r\n张经理\r\n销售部"));
    EXPECT_EQ(mailer.sent[2].body, // no nickname: a single blank
              QStringLiteral(" ,\r\n\r\n您好：\r\n附上报价。\r\n\r\n张经理\r\n销售部"));
    EXPECT_TRUE(mailer.sent[1].attachment.isEmpty());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(
        dialogs.messages[0].text,
        QStringLiteral("邮件已经全部交给桌面系统默认的邮件程序，请在该程序中检查并发送全部邮件。"));
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Varnel提示"));
    EXPECT_EQ(sendmail(0), 0); // no recommendation wanted
}

// Three contacts without a mark get two messages each and Neil gets one, which makes seven.
TEST_F(SendTest, TheRecommendationGoesOncePerContact) {
    f().Chk_Recommend->setChecked(true);
    f().SendClicked();
    // Neil had it already; the others get it right after their first message.
    EXPECT_EQ(addresses(),
              (QStringList{"wang@client.example", "wang@client.example", "li@client.example",
                           "li@client.example", "neil@oneil.example", "zhao@client.example",
                           "zhao@client.example"}));
    EXPECT_EQ(mailer.sent[1].subject, mail::kRecommendSubject);
    EXPECT_EQ(mailer.sent[1].body,
              QStringLiteral("王总,\r\n\r\n推荐您试用Varnel。\r\n张经理\r\n销售部"));
    EXPECT_TRUE(mailer.sent[1].attachment.isEmpty());
    EXPECT_EQ((QList<qint64>{sendmail(0), sendmail(1), sendmail(2), sendmail(3)}),
              (QList<qint64>{1, 1, 1, 1}));

    // Again in the same visit, and after a new visit: first messages only.
    for (int run = 0; run < 2; ++run) {
        mailer.sent.clear();
        // Ticked in both rounds, so that four messages instead of seven come from the stored marks
        // and not from an unticked box. Round 0 is the same visit, round 1 follows the open()
        // below.
        f().Chk_Recommend->setChecked(true);
        f().SendClicked();
        EXPECT_EQ(mailer.sent.size(), 4) << run;
        open();
    }
}

TEST_F(SendTest, BlankSubjectOrBodyAsksFirst) {
    f().txt_subject->setText(QStringLiteral("  "));
    // Answers are used up in the order the questions come. Cancel on the subject question ends the
    // run before anything is sent.
    dialogs.answers = {ui::Answer::Cancel};
    f().SendClicked();
    EXPECT_TRUE(mailer.sent.isEmpty());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("邮件主题内容为空,继续发送邮件吗?"));
    EXPECT_EQ(dialogs.messages[0].buttons, ui::Buttons::OkCancel);

    // OK on both: the blank subject goes, the text is the nickname and the signature.
    f().rtxt_content->clear();
    dialogs.messages.clear();
    dialogs.answers = {ui::Answer::Ok, ui::Answer::Ok};
    f().SendClicked();
    ASSERT_EQ(mailer.sent.size(), 4);
    EXPECT_EQ(dialogs.messages[1].text, QStringLiteral("邮件主体内容为空,继续发送邮件吗?"));
    EXPECT_EQ(mailer.sent[0].subject, QStringLiteral("  "));
    // With no text, the two line breaks after the greeting and the two before the signature meet,
    // giving four in a row.
    EXPECT_EQ(mailer.sent[0].body, QStringLiteral("王总,\r\n\r\n\r\n\r\n张经理\r\n销售部"));
}

// The path has a blank in a folder name, one in the file name and one at its very end. None may
// split or shorten it, and all four messages must carry it.
TEST_F(SendTest, AnAttachmentPathWithBlanksGoesWhole) {
    dialogs.fileNames.push_back(QStringLiteral("/home/user/my docs/报价 单.pdf "));
    f().AddAttachment();
    f().SendClicked();
    ASSERT_EQ(mailer.sent.size(), 4);
    for (const mail::Message& m : mailer.sent)
        EXPECT_EQ(m.attachment, QStringLiteral("/home/user/my docs/报价 单.pdf "));
}

// One address begins like a command-line option, one carries a query part as in a mailto link, and
// one is NULL. Only Neil's is left, and his mark limits him to a single message.
TEST_F(SendTest, BadAddressesAreSkippedAndListed) {
    exec(QStringLiteral("UPDATE contacts SET con_email = ? WHERE con_team_id = ?"),
         {QStringLiteral("-oProxyCommand=x@y"), ids[0]});
    exec(QStringLiteral("UPDATE contacts SET con_email = ? WHERE con_team_id = ?"),
         {QStringLiteral("li@client.example?bcc=spy@x"), ids[1]});
    exec(QStringLiteral("UPDATE contacts SET con_email = NULL WHERE con_team_id = ?"), {ids[3]});
    open();
    f().Chk_Recommend->setChecked(true);
    f().SendClicked();
    EXPECT_EQ(addresses(), QStringList{"neil@oneil.example"});
    EXPECT_EQ(sendmail(0), 0); // nothing went to it, so no mark
    // The skipped contacts are named inside the closing message, without a dialog of their own.
    // The NULL address shows as empty angle brackets.
    ASSERT_EQ(dialogs.messages.size(), 1);
    const QString closing = dialogs.messages[0].text;
    EXPECT_TRUE(closing.startsWith(QStringLiteral("邮件已经全部交给")));
    EXPECT_TRUE(closing.contains(QStringLiteral("王总 <-oProxyCommand=x@y>")));
    EXPECT_TRUE(closing.contains(QStringLiteral("小李 <li@client.example?bcc=spy@x>")));
    EXPECT_TRUE(closing.contains(QStringLiteral("赵工 <>")));
}

TEST_F(SendTest, AFailingCallStopsTheRunAndKeepsEarlierMarks) {
    f().Chk_Recommend->setChecked(true);
    // Calls 1 and 2 are Wang's two messages and call 3 is Li's first. The failing fourth is not
    // recorded, so three addresses remain and Zhao is never reached.
    mailer.failAt = 4; // Li's recommendation
    f().SendClicked();
    EXPECT_EQ(addresses(),
              (QStringList{"wang@client.example", "wang@client.example", "li@client.example"}));
    EXPECT_EQ(sendmail(0), 1);
    EXPECT_EQ(sendmail(1), 0); // its recommendation was not handed over
    // Column 5 of the list shows the mark and has to agree with the database after a run that
    // stopped halfway.
    EXPECT_EQ(f().lv_listall->topLevelItem(0)->text(5), QStringLiteral("1"));
    EXPECT_EQ(f().lv_listall->topLevelItem(1)->text(5), QStringLiteral("0"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].icon, ui::Icon::Warning);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("li@client.example")));
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("错误代码 4")));
}

TEST_F(SendTest, NothingTickedOrNoRows) {
    f().SelectClicked(1);
    f().SendClicked();
    EXPECT_TRUE(mailer.sent.isEmpty());
    EXPECT_EQ(dialogs.messages.size(), 1); // the closing message
    G_VIEW(view_mode::Record, 43, QStringLiteral(" WHERE con_id=-1"), 0, TodayDate(), 0, 0,
           QString());
    f().SendClicked();
    // The recorded messages were not cleared, so a count still at 1 means the second click added
    // no dialog.
    EXPECT_EQ(dialogs.messages.size(), 1); // an empty list: nothing at all
}

} // namespace
