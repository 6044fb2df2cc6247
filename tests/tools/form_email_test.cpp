/*
 * Tests the mail page, page 43, over a small team of two members and five contacts. A test opens
 * the page through G_VIEW with an SQL condition that picks the recipients, calls the page's
 * handlers as its buttons and keys would, and reads the two lists back column by column. One list
 * holds the recipients with their ticks, the other the matches of the search box. Messages, file
 * choices and opened links go to fakes that the tests inspect.
 */
#include "mail_fixture.h"

#include "core/dispatcher.h"
#include "core/pagehistory.h"
#include "tools/mail/form_email.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

using namespace mail_test;

namespace {

// The contacts are chosen for their gaps. Three have con_check set and form the usual starting
// list; the contact of kBob among them has no nickname, and the second of kAnna has no account.
// The fourth has no mail address and the fifth has one but is not marked, so they serve the tests
// of searching and picking.
class EmailPageTest : public MailTest {
protected:
    EmailPageTest() {
        account(kAnna, 1, QStringLiteral("北辰贸易"));
        account(kBob, 1, QStringLiteral("O'Neil Ltd"));
        wang = contact(kAnna, 1,
                       {{"con_nickname", "王总"},
                        {"con_lastname", "王五"},
                        {"con_email", "wang@client.example"},
                        {"con_department_title", "采购部经理"},
                        {"con_check", true}});
        // Links contact 1 of this member to the member's account 1. Ids count within a member, so
        // the same pair of numbers is used again for kBob below.
        linkAccount(kAnna, 1, 1);
        li = contact(kAnna, 2,
                     {{"con_nickname", "小李"},
                      {"con_lastname", "李四"},
                      {"con_email", "li@client.example"},
                      {"con_check", true}});
        // Bob's contact 1: the same member id as Anna's Wang.
        neil = contact(kBob, 1,
                       {{"con_lastname", "O'Neil"},
                        {"con_email", "neil@oneil.example"},
                        {"con_sendmail", 1},
                        {"con_check", true}});
        linkAccount(kBob, 1, 1);
        zhao = contact(kBob, 2, {{"con_nickname", "赵工"}, {"con_lastname", "赵六"}});
        qian = contact(kBob, 3,
                       {{"con_nickname", "钱老板"},
                        {"con_lastname", "钱七"},
                        {"con_email", "qian@shop.example"}});
        // History and page registry are global. The history is emptied so that entries counted in
        // a test are its own.
        g_History.Init();
        pageForms().add<FormId::form_email, form_email>();
    }

    form_email& page() { return *dynamic_cast<form_email*>(pageForms().form(FormId::form_email)); }
    // Opens page 43 as the roads to it do.
    form_email& open(int mode, const QString& condition) {
        // The condition is a piece of SQL with its own leading WHERE, passed on as the page's
        // callers write it.
        G_VIEW(mode, 43, condition, 0, TodayDate(), 0, 0, QString());
        return page();
    }
    static QStringList column(const QTreeWidget* list, int c) {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << list->topLevelItem(i)->text(c);
        return texts;
    }
    // The recipients in list order, true where the box in the first column is ticked.
    static QList<bool> ticks(const QTreeWidget* list) {
        QList<bool> t;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            t << (list->topLevelItem(i)->checkState(0) == Qt::Checked);
        return t;
    }
    // setText signals a text change just as typing does, so the search has already run when this
    // returns.
    void type(QLineEdit* box, const QString& text) { box->setText(text); }

    // What contact() returned for each: the recipient list shows this number in column 6 and the
    // pick list in column 3.
    qint64 wang = 0, li = 0, neil = 0, zhao = 0, qian = 0;
};

TEST_F(EmailPageTest, EveryRoadListsItsContactsTickedAndBackReturns) {
    // The toolbar: no contact has the id -1.
    form_email& f = open(view_mode::Record, QStringLiteral(" WHERE con_id=-1"));
    EXPECT_EQ(f.lv_listall->topLevelItemCount(), 0);
    EXPECT_FALSE(f.isHidden());

    // The contact list's marked contacts; a Null column shows a single blank.
    g_History.AddItem(22, QString(), 0, TodayDate(), 0, 0, QString());
    // Counted after the contact list's entry is added, so the later check sees what opening the
    // mail page itself adds.
    const int entries = g_History.ListCount;
    open(view_mode::CopyCurrent, QStringLiteral(" WHERE con_check= true"));
    EXPECT_EQ(column(f.lv_listall, 0),
              (QStringList{QStringLiteral("王总"), QStringLiteral("小李"), QStringLiteral(" ")}));
    EXPECT_EQ(column(f.lv_listall, 3), (QStringList{QStringLiteral("北辰贸易"), QStringLiteral(" "),
                                                    QStringLiteral("O'Neil Ltd")}));
    // Column 5 shows con_sendmail, with 0 for the two contacts that never set it.
    EXPECT_EQ(column(f.lv_listall, 5), (QStringList{"0", "0", "1"}));
    EXPECT_EQ(column(f.lv_listall, 6),
              (QStringList{QString::number(wang), QString::number(li), QString::number(neil)}));
    EXPECT_EQ(ticks(f.lv_listall), (QList<bool>{true, true, true}));
    // A copy of the contact list's entry: Back returns there.
    EXPECT_EQ(g_History.ListCount, entries + 1);
    EXPECT_EQ(g_History.c_PageNo, 22);

    // A related form's linked contacts: contact 1 of Bob only, not Anna's contact 1.
    open(view_mode::CopyCurrent,
         QStringLiteral(" WHERE con_id IN (SELECT DISTINCT con_id1 FROM accounts_contacts WHERE "
                        "acc_id1=1 AND e_email = 'o''brien@team.example') AND con_e_email = "
                        "'o''brien@team.example'"));
    // Both members have a contact 1 linked to an account 1, so the con_id part alone would match
    // two people; the owner's address in con_e_email leaves one. That address holds an apostrophe,
    // doubled in the condition because it is SQL text.
    EXPECT_EQ(column(f.lv_listall, 2), QStringList{QStringLiteral("neil@oneil.example")});
    EXPECT_TRUE(dialogs.helpTexts.isEmpty());
}

TEST_F(EmailPageTest, ShowingAgainRebuildsTheListButKeepsTheDraft) {
    form_email& f = open(view_mode::Record, QStringLiteral(" WHERE con_check= true"));
    // The subject and the text are the draft that has to survive. The recommend box, the ticks,
    // the added contact and the search word are changed as well, so that reopening has something
    // to reset.
    f.txt_subject->setText(QStringLiteral("周报"));
    f.rtxt_content->setPlainText(QStringLiteral("正文"));
    f.Chk_Recommend->setChecked(true);
    f.SelectClicked(1);
    type(f.txt_search, QStringLiteral("钱"));
    f.Pick();
    // Three marked contacts and the picked one. This fourth row tells a rebuilt list from an
    // untouched one in the checks that follow.
    ASSERT_EQ(f.lv_listall->topLevelItemCount(), 4);

    // A resize re-lays out without rebuilding.
    G_VIEW(view_mode::Relayout, 43, QStringLiteral(" WHERE con_check= true"), 0, TodayDate(), 0, 0,
           QString());
    EXPECT_EQ(f.lv_listall->topLevelItemCount(), 4);

    // The reference f stays in use: the page object is kept and shown again, which is how the
    // draft survives.
    open(view_mode::Record, QStringLiteral(" WHERE con_check= true"));
    EXPECT_EQ(ticks(f.lv_listall), (QList<bool>{true, true, true}));
    EXPECT_EQ(f.txt_subject->text(), QStringLiteral("周报"));
    EXPECT_EQ(f.rtxt_content->toPlainText(), QStringLiteral("正文"));
    EXPECT_FALSE(f.Chk_Recommend->isChecked());
    EXPECT_EQ(f.txt_search->text(), form_email::kSearchPrompt);
}

TEST_F(EmailPageTest, SelectLinksAndColumnSort) {
    form_email& f = open(view_mode::Record, QStringLiteral(" WHERE con_check= true"));
    f.lv_listall->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    // 2 inverts the ticks: true, false, true becomes false, true, false. 0 ticks every row, so
    // inverting after it clears them all.
    f.SelectClicked(2);
    EXPECT_EQ(ticks(f.lv_listall), (QList<bool>{false, true, false}));
    f.SelectClicked(0);
    EXPECT_EQ(ticks(f.lv_listall), (QList<bool>{true, true, true}));
    f.SelectClicked(2);
    EXPECT_EQ(ticks(f.lv_listall), (QList<bool>{false, false, false}));

    // One direction for the list: the first click sorts descending, each click reverses it.
    f.ColumnClicked(2);
    EXPECT_EQ(column(f.lv_listall, 2),
              (QStringList{"wang@client.example", "neil@oneil.example", "li@client.example"}));
    f.ColumnClicked(2);
    EXPECT_EQ(column(f.lv_listall, 2),
              (QStringList{"li@client.example", "neil@oneil.example", "wang@client.example"}));
    // The direction belongs to the list and not to the column. The second click left it ascending,
    // so the first click on another column turns it to descending.
    f.ColumnClicked(1);
    EXPECT_EQ(column(f.lv_listall, 1), (QStringList{"王五", "李四", "O'Neil"}));
    // A picked contact takes its sorted place, ticked.
    type(f.txt_search, QStringLiteral("钱"));
    f.Pick();
    // The picked name goes to the top because the order is by character code, descending, and its
    // first character has the highest code of the four.
    EXPECT_EQ(column(f.lv_listall, 1), (QStringList{"钱七", "王五", "李四", "O'Neil"}));
    // The other three were cleared by the last inversion, so the single tick is the one the pick
    // set.
    EXPECT_EQ(ticks(f.lv_listall), (QList<bool>{true, false, false, false}));

    // On an empty list the links do nothing.
    open(view_mode::Record, QStringLiteral(" WHERE con_id=-1"));
    f.SelectClicked(2);
    EXPECT_EQ(f.lv_listall->topLevelItemCount(), 0);
}

TEST_F(EmailPageTest, AFailingConditionIsReportedWithAnEmptyList) {
    // The page is first filled with three contacts, so the empty list afterwards shows that a
    // failed query does not leave the old recipients standing.
    form_email& f = open(view_mode::Record, QStringLiteral(" WHERE con_check= true"));
    open(view_mode::Record, QStringLiteral(" WHERE no_such_column = 1"));
    EXPECT_EQ(f.lv_listall->topLevelItemCount(), 0);
    ASSERT_EQ(dialogs.helpTexts.size(), 1);
    EXPECT_TRUE(dialogs.helpTexts[0].contains(QStringLiteral("Email Err_SetQuery")));
}

TEST_F(EmailPageTest, AttachmentIsSetByTheDialogOnly) {
    form_email& f = open(view_mode::Record, QStringLiteral(" WHERE con_id=-1"));
    // One file name is queued for the fake dialog. The second AddAttachment finds the queue empty,
    // which counts as cancelling. The blanks and Chinese characters in the path must come through
    // unchanged.
    dialogs.fileNames.push_back(QStringLiteral("/home/user/my docs/报价 单.pdf"));
    f.AddAttachment();
    EXPECT_EQ(f.txt_attachment->text(), QStringLiteral("/home/user/my docs/报价 单.pdf"));
    f.AddAttachment(); // cancelled: unchanged
    EXPECT_EQ(f.txt_attachment->text(), QStringLiteral("/home/user/my docs/报价 单.pdf"));
    EXPECT_TRUE(f.txt_attachment->isReadOnly());
    f.OpenAttachment(); // not there: nothing opens
    EXPECT_TRUE(urls.opened.isEmpty());
    f.DeleteAttachment();
    EXPECT_TRUE(f.txt_attachment->text().isEmpty());
}

TEST_F(EmailPageTest, SignatureIsEditedAndStored) {
    form_email& f = open(view_mode::Record, QStringLiteral(" WHERE con_id=-1"));
    f.EditSignature();
    EXPECT_FALSE(f.Fra_Sign->isHidden());
    EXPECT_EQ(f.txt_sign->toPlainText(), QStringLiteral("张经理\n销售部"));
    f.txt_sign->setPlainText(QStringLiteral("王经理\n电话 010-1234"));
    f.SaveSignature();
    EXPECT_TRUE(f.Fra_Sign->isHidden());
    // The edit box separates lines with \n, while the signature is kept with \r\n: the one break
    // typed above becomes two characters in the global value and in the setting row.
    EXPECT_EQ(g_MailSignature, QStringLiteral("王经理\r\n电话 010-1234"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT set_description FROM setting WHERE set_type = 'mail' "
                                    "AND set_key = 'signature'"))
                  .str(),
              g_MailSignature);
}

// --- search and pick ---

TEST_F(EmailPageTest, SearchFindsTheWholeTeamByNameAddressOrAccount) {
    form_email& f = open(view_mode::Record, QStringLiteral(" WHERE con_id=-1"));
    EXPECT_TRUE(f.lv_search->isHidden()); // the prompt matches nobody
    // The keyword is trimmed and looked for anywhere in the name, the address or the account's
    // name. "_" and "%" keep their SQL LIKE meaning: "_i@" needs an "i" right before the "@",
    // which one address has. A contact that matches in two places, as with "o'neil", is listed
    // once.
    struct Case {
        const char* keyword;
        QStringList names;
    };
    const Case cases[] = {
        {"  王 ", {"王五"}},    {"CLIENT.example", {"王五", "李四"}}, // letters ignore case
        {"o'neil", {"O'Neil"}},                    // by name and by account, a quote in it
        {"北辰", {"王五"}},     {"_i@", {"李四"}}, // "_" is any one character
        {"w%g", {"王五"}},                         // "%" is any run
    };
    for (const Case& c : cases) {
        type(f.txt_search, QString::fromUtf8(c.keyword));
        EXPECT_FALSE(f.lv_search->isHidden()) << c.keyword;
        EXPECT_EQ(column(f.lv_search, 0), c.names) << c.keyword;
    }
    // The last case left one row. Its column 3 holds the contact's number.
    EXPECT_EQ(column(f.lv_search, 3), QStringList{QString::number(wang)});

    // No match hides the list and keeps its rows; blanks only query nothing.
    type(f.txt_search, QStringLiteral("nobody"));
    EXPECT_TRUE(f.lv_search->isHidden());
    // The row is still the one from "w%g". Enter relies on this, since it can pick from a list
    // that is hidden.
    EXPECT_EQ(f.lv_search->topLevelItemCount(), 1);
    type(f.txt_search, QStringLiteral("   "));
    EXPECT_TRUE(f.lv_search->isHidden());
    EXPECT_TRUE(dialogs.helpTexts.isEmpty());
}

TEST_F(EmailPageTest, SearchListsAtMostThirtyInQueryOrder) {
    for (int i = 0; i < 40; ++i)
        contact(kAnna, 100 + i, {{"con_lastname", QStringLiteral("陈%1").arg(i)}});
    form_email& f = open(view_mode::Record, QStringLiteral(" WHERE con_id=-1"));
    type(f.txt_search, QStringLiteral("陈"));
    ASSERT_EQ(f.lv_search->topLevelItemCount(), 30);
    EXPECT_EQ(f.lv_search->topLevelItem(0)->text(0), QStringLiteral("陈0"));
    // Sorting by text would put 10 to 19 right after 1 and end the first thirty at number 35.
    // Number 29 in the last row shows that the order is that of the query.
    EXPECT_EQ(f.lv_search->topLevelItem(29)->text(0), QStringLiteral("陈29"));
}

TEST_F(EmailPageTest, KeysMoveThroughThePickListAndPick) {
    form_email& f = open(view_mode::Record, QStringLiteral(" WHERE con_id=-1"));
    type(f.txt_search, QStringLiteral("example"));
    // The four contacts with an address match; the one without is left out. The first match is
    // selected at once.
    ASSERT_EQ(f.lv_search->topLevelItemCount(), 4);
    auto selected = [&] { return f.lv_search->indexOfTopLevelItem(f.lv_search->currentItem()); };
    EXPECT_EQ(selected(), 0);
    // The selection wraps: Up from row 0 goes to row 3, and Down from there returns to row 0.
    f.SearchKey(Qt::Key_Up, {});
    EXPECT_EQ(selected(), 3);
    f.SearchKey(Qt::Key_Down, {});
    EXPECT_EQ(selected(), 0);
    f.SearchKey(Qt::Key_Down, {});
    EXPECT_EQ(selected(), 1);
    // True means the page swallows the key, false lets it reach the box. This holds for key
    // presses only: text put in with setText may contain these characters, as the search for
    // "o'neil" does.
    EXPECT_TRUE(f.SearchKey(0, QStringLiteral("'")));
    EXPECT_TRUE(f.SearchKey(0, QStringLiteral("[")));
    EXPECT_FALSE(f.SearchKey(0, QStringLiteral("a")));
    f.SearchKey(Qt::Key_Escape, {});
    EXPECT_TRUE(f.lv_search->isHidden());

    // Enter picks the selected row even when a later search found nothing.
    type(f.txt_search, QStringLiteral("nobody"));
    // Row 1 was selected before Escape, and neither hiding the list nor the failed search changed
    // that, so the second match is picked.
    f.SearchKey(Qt::Key_Return, {});
    EXPECT_EQ(column(f.lv_listall, 1), QStringList{QStringLiteral("李四")});
    EXPECT_EQ(ticks(f.lv_listall), QList<bool>{true});
}

TEST_F(EmailPageTest, APickWithoutAddressOrAlreadyListedAddsNothing) {
    form_email& f = open(view_mode::Record, QStringLiteral(" WHERE con_id=-1"));
    type(f.txt_search, QStringLiteral("赵"));
    // Four picks in all: this one fails for want of an address, the next adds a recipient, and the
    // remaining two are refused as duplicates. That makes three messages and one row.
    f.Pick();
    type(f.txt_search, QStringLiteral("wang"));
    f.Pick();
    f.Pick();
    // Another member's copy of the same person, its address written in capitals.
    contact(kBob, 9, {{"con_lastname", "王五(欧)"}, {"con_email", "WANG@client.example"}});
    type(f.txt_search, QStringLiteral("王五("));
    f.Pick();
    // The copy has another owner, id and name, so it is the address, compared without regard to
    // case, that makes it a duplicate.
    EXPECT_EQ(column(f.lv_listall, 1), QStringList{QStringLiteral("王五")});
    ASSERT_EQ(dialogs.messages.size(), 3);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("您所选的人员没有电子邮件地址"));
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Varnel提示"));
    EXPECT_EQ(dialogs.messages[1].text, QStringLiteral("您所选的邮件已经在收件人列表中"));
    EXPECT_EQ(dialogs.messages[2].text, QStringLiteral("您所选的邮件已经在收件人列表中"));
}

} // namespace
