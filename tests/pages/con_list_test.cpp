// The contact list pages: the list over the contacts with their accounts, the current contact,
// the left pane's links (today's birthdays among them), marks after a keyword search, and the
// operation combo's group mail and labels.
#include "con_fixture.h"

#include "core/pageregistry.h"
#include "home/homepage.h"
#include "home/homesearch.h"
#include "pages/common/linklabel.h"
#include "platform/grid/datagrid.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

// A group-mail page that records the conditions it is shown with.
QStringList* g_mailViews = nullptr;
class FakeMail : public PageWidget<MailViewForm> {
public:
    explicit FakeMail(QWidget* parent)
        : PageWidget<MailViewForm>(parent, FormId::form_email, 15165, 9480) {}
    void View(int, const QString& condition, int, const QDateTime&, int) override {
        g_mailViews->append(condition);
    }
};

class ContactListTest : public ContactPagesTest {
protected:
    ContactListTest() { g_mailViews = &mailViews; }
    ~ContactListTest() override { g_mailViews = nullptr; }
    void showContacts(int page, const QString& condition = {}) { show(page, condition); }
    QStringList mailViews;
};

} // namespace

TEST_F(ContactListTest, AllContactsPageListsEveryContactWithItsAccount) {
    exec(QStringLiteral("UPDATE contacts SET con_check = 1")); // marks left from before
    progress.steps.clear();
    showContacts(22);
    EXPECT_EQ(conListed(),
              QStringList({kAnna + "/1", kAnna + "/2", kAnna + "/3", kBob + "/1", kBob + "/2"}));
    EXPECT_EQ(conFlagged("con_check"), 0);
    EXPECT_EQ(g_CurConID, 1);
    EXPECT_EQ(g_CurConEmail, kAnna);
    EXPECT_EQ(g_CurConName, QStringLiteral("张三"));
    EXPECT_EQ(g_CurConAccID, 1); // the lowest of its two accounts
    EXPECT_EQ(g_History.c_RecordID, 1);
    EXPECT_TRUE(progress.steps.isEmpty()); // the contact list shows no progress
    // Controls under the contacts' own names, the full-width layout of page 22.
    EXPECT_EQ(cons().lbl_caption->objectName(), QStringLiteral("lbl_contact"));
    EXPECT_EQ(cons().lbl_caption->text(), QStringLiteral("联系人"));
    EXPECT_EQ(cons().Lbl_select_label->objectName(), QStringLiteral("lbl_select_label"));
    EXPECT_EQ(cons().img_kind->objectName(), QStringLiteral("img_con"));
    EXPECT_EQ(cons().dg_listall->x(), 16);
    EXPECT_TRUE(cons().lv_listall->isHidden());
    EXPECT_EQ(conTop().lbl_star->text(), QStringLiteral("关注此记录"));

    // A contact without an account (Null acc_id in the saved query) has account 0.
    cons().MoveNext();
    cons().MoveNext();
    EXPECT_EQ(g_CurConID, 3);
    EXPECT_EQ(g_CurConAccID, 0);
    EXPECT_TRUE(g_CurConName.isEmpty());

    // The follow star is stored in contacts by its row.
    conTop().StarClicked();
    EXPECT_EQ(count(QStringLiteral("SELECT con_my_check <> 0 FROM contacts WHERE con_e_email = "
                                   "'anna@team.example' AND con_id = 3")),
              1);
    EXPECT_EQ(conTop().lbl_star->text(), QStringLiteral("不关注此记录"));

    // An empty list clears the current contact, its account included.
    showContacts(22, QStringLiteral(" WHERE con_id = -1"));
    EXPECT_EQ(g_CurConID, 0);
    EXPECT_EQ(g_CurConAccID, 0);
    EXPECT_TRUE(reportTags().isEmpty()) << reportTags().join(u'|').toStdString();
}

TEST_F(ContactListTest, ListFindTakesTheMembersOwnContact) {
    showContacts(22);
    EXPECT_EQ(cons().ListFind(1, kBob), 1);
    EXPECT_EQ(cons().GetIndex(), 4);
    EXPECT_EQ(g_CurConEmail, kAnna); // ListFind alone does not show the row
    cons().MoveFirst();
    EXPECT_EQ(cons().ListFind(2, kBob), 2);
    EXPECT_EQ(cons().GetIndex(), 5);
    EXPECT_EQ(cons().ListFind(9, kBob), 1); // not found: the first row
    EXPECT_EQ(cons().GetIndex(), 1);
}

TEST_F(ContactListTest, PaneLinksInScreenOrderOpenTheirPages) {
    showContacts(22);
    const QStringList captions = {"所有联系人",   "重要性查询",       "关系查询", "单位行业查询",
                                  "区域查询",     "单位客户类型查询", "标签查询", "项目查询",
                                  "今天生日的人", "时间相关查询"};
    const QList<int> pages = {22, 23, 25, 26, 27, 28, 30, 24, 22, 1};
    ASSERT_EQ(conLeft().lbl_com.size(), captions.size());
    EXPECT_EQ(conLeft().lbl_title->text(), QStringLiteral("联系人"));
    for (int i = 0; i < captions.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(conLeft().lbl_com[i]->text(), captions[i]);
        if (pages[i] == 1)
            continue; // the home page is not registered here
        conLeft().LinkClicked(i);
        EXPECT_EQ(g_PageNo, pages[i]);
        EXPECT_EQ(g_History.c_PageNo, pages[i]);
    }
    EXPECT_EQ(conLeft().lbl_com[2]->objectName(), QStringLiteral("lbl_com_3"));
    EXPECT_EQ(conLeft().lbl_com[7]->objectName(), QStringLiteral("lbl_com_2"));
    EXPECT_EQ(conLeft().lbl_com[9]->objectName(), QStringLiteral("lbl_com_9"));

    // Under one member's scope every link lists that member's contacts only.
    g_SelectScope = 1;
    g_SelectEmail = kBob;
    conLeft().LinkClicked(0);
    EXPECT_EQ(conListed(), QStringList({kBob + "/1", kBob + "/2"}));
    EXPECT_FALSE(conLeft().MemberListShown());
    EXPECT_TRUE(reportTags().isEmpty()) << reportTags().join(u'|').toStdString();
}

TEST_F(ContactListTest, BirthdayLinkListsTodaysBirthdaysWhateverTheYear) {
    struct Case {
        QDate today;
        QStringList listed;
    };
    const QList<Case> cases = {
        {QDate(2007, 4, 11), {kAnna + "/1"}},
        // 28 February of a common year also lists those born on 29 February; time of day is
        // no matter.
        {QDate(2007, 2, 28), {kAnna + "/2", kBob + "/1"}},
        {QDate(2008, 2, 28), {kBob + "/1"}},
        {QDate(2008, 2, 29), {kAnna + "/2"}},
        {QDate(2007, 3, 1), {}},
        {QDate(2007, 12, 31), {kBob + "/2"}},
        // 1 January 1900 stands for no birthday.
        {QDate(2008, 1, 1), {}},
    };
    exec(QStringLiteral("INSERT INTO contacts (con_e_email, con_id, con_birthday) VALUES "
                        "('carl@team.example', 1, NULL)"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.today.toString().toStdString());
        clock.set(QDateTime(c.today, QTime(10, 0), Qt::UTC));
        showContacts(22);
        conLeft().LinkClicked(8);
        EXPECT_EQ(g_PageNo, 22);
        EXPECT_EQ(conListed(), c.listed);
        EXPECT_EQ(cons().dg_listall->x(), 16); // the full-width page
    }
    // One member's scope keeps the member test.
    clock.set(QDateTime(QDate(2007, 2, 28), QTime(10, 0), Qt::UTC));
    g_SelectScope = 1;
    g_SelectEmail = kBob;
    conLeft().LinkClicked(8);
    EXPECT_EQ(conListed(), QStringList({kBob + "/1"}));
    EXPECT_TRUE(reportTags().isEmpty()) << reportTags().join(u'|').toStdString();
}

TEST_F(ContactListTest, KeywordSearchFindsAccountTextsAndMarksStayOnTheRowsShown) {
    showContacts(23);
    conTop().Home_Page_Search(QStringLiteral("华联")); // only in anna/1's account name
    EXPECT_EQ(g_PageNo, 22);
    EXPECT_EQ(conListed(), QStringList({kAnna + "/1"}));
    EXPECT_FALSE(conLeft().MemberListShown());

    conTop().Home_Page_Search(QStringLiteral("O'")); // bob's contact and its account
    EXPECT_EQ(conListed(), QStringList({kBob + "/1"}));
    // Select all marks the rows on screen only; invert clears them again.
    cons().SelectClicked(0);
    EXPECT_EQ(conFlagged("con_check"), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT con_check <> 0 FROM contacts WHERE con_e_email = "
                                   "'o''brien@team.example' AND con_id = 1")),
              1);
    cons().SelectClicked(2);
    EXPECT_EQ(conFlagged("con_check"), 0);

    // Starring the marked rows of a statistics page with an account column in its condition.
    showContacts(26);
    const auto& rows = cons().statRows();
    int manufacturing = -1;
    for (int r = 0; r < rows.size(); ++r) {
        if (rows[r].text == QStringLiteral("制造业"))
            manufacturing = r;
    }
    ASSERT_GE(manufacturing, 0);
    cons().StatRowClicked(manufacturing);
    EXPECT_EQ(conListed(), QStringList({kAnna + "/1", kBob + "/2"}));
    cons().SelectClicked(0);
    cons().OperationChosen(listpages::StarMarked);
    EXPECT_EQ(conFlagged("con_my_check"), 2);
    EXPECT_TRUE(reportTags().isEmpty()) << reportTags().join(u'|').toStdString();
}

TEST_F(ContactListTest, HomePageSearchAndStatisticLinksLandOnTheContactPages) {
    RunHomeSearch(SearchOption::Contacts, QStringLiteral("华联"), &home_page::TopBarOf);
    EXPECT_EQ(g_PageNo, 22);
    EXPECT_EQ(conListed(), QStringList({kAnna + "/1"}));
    // The home page's weekly link of new contacts.
    G_VIEW(view_mode::Record, 61, QString(), 0, TodayDate(), 0, 0, QString());
    EXPECT_EQ(cons().statRows().size(), 13);
    EXPECT_FALSE(cons().isHidden());
    EXPECT_TRUE(reportTags().isEmpty()) << reportTags().join(u'|').toStdString();
}

TEST_F(ContactListTest, OperationComboOffersEightItemsAndComesBackToItsPrompt) {
    showContacts(22);
    QComboBox* combo = cons().Cbo_Operation;
    const QStringList items = {"关注这些记录",
                               "不关注这些记录",
                               "-----",
                               "导出到Excel/CSV表",
                               "导出预计收益和费用统计表",
                               "-----",
                               "邮件群发",
                               "打印标签"};
    ASSERT_EQ(combo->count(), items.size());
    for (int i = 0; i < items.size(); ++i) {
        EXPECT_EQ(combo->itemText(i), items[i]);
        EXPECT_EQ(combo->itemData(i).toInt(), i);
    }
    EXPECT_EQ(combo->placeholderText(), QStringLiteral("更多功能(对选择的记录)"));
    combo->setCurrentIndex(3);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(combo, &out);
    EXPECT_EQ(combo->currentIndex(), -1);
}

TEST_F(ContactListTest, GroupMailAndLabelsNeedMarkedContacts) {
    int labelDialogs = 0;
    LabelPrintDialog() = [&](QWidget*) { ++labelDialogs; };
    showContacts(23);
    cons().OperationChosen(form_con_all::GroupMail);
    cons().OperationChosen(form_con_all::PrintLabels);
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[1].text, listpages::kNothingMarked);
    EXPECT_EQ(labelDialogs, 0);

    // Without the mail page the list stays as it is, its page and history untouched.
    pageForms().remove(FormId::form_email);
    cons().SelectClicked(0);
    const int entries = g_History.aStrCondition.size();
    cons().OperationChosen(form_con_all::GroupMail);
    EXPECT_EQ(g_PageNo, 23);
    EXPECT_EQ(g_History.aStrCondition.size(), entries);
    cons().OperationChosen(form_con_all::PrintLabels);
    EXPECT_EQ(labelDialogs, 1);
    cons().OperationChosen(5); // a separator
    EXPECT_EQ(labelDialogs, 1);

    // With it, the mail page lists the marked contacts and back returns to the list.
    pageForms().add<FormId::form_email, FakeMail>();
    cons().OperationChosen(form_con_all::GroupMail);
    EXPECT_EQ(g_PageNo, 43);
    EXPECT_EQ(mailViews, QStringList({QStringLiteral(" WHERE con_check <> 0")}));
    EXPECT_EQ(g_History.aStrCondition.size(), entries + 1);
    EXPECT_EQ(g_History.c_PageNo, 23);
    EXPECT_EQ(dialogs.messages.size(), 2);
    LabelPrintDialog() = {};
    EXPECT_TRUE(reportTags().isEmpty()) << reportTags().join(u'|').toStdString();
}
