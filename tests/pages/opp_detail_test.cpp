// The opportunity detail page (2): paging through the list, the fields of an opportunity with
// exact amounts, the amount and probability boxes, and the related tabs below it with their
// counts, the parts in the opportunity and the group mail.
#include "opp_fixture.h"

#include "pages/common/boxes/accountbox.h"
#include "pages/common/boxes/contactbox.h"
#include "pages/common/boxes/taskbox.h"
#include "pages/common/tagpicker.h"
#include "pages/opportunities/form_opp_detail.h"
#include "pages/opportunities/form_opp_related.h"
#include "platform/grid/datagrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The group mail page, remembering the condition it was shown for.
struct MailShown {
    // The value 0 means the mail page has not been shown since the last reset.
    int page = 0;
    QString condition;
};
// A global, because the page object is created by the form registry and not by the test. It
// outlives a single test, so the fixture's constructor clears it; otherwise a test could pass on
// the page and condition left by an earlier one.
MailShown g_mailShown;

class MailPage : public PageWidget<MailViewForm> {
public:
    explicit MailPage(QWidget* parent)
        : PageWidget(parent, FormId::form_email, 12600, 4410) {}
    // Stands in for showing the mails: it keeps the page number and the condition as they were
    // passed and ignores the record id, date and last number, so a test can check what the caller
    // asked for.
    void View(int pPageNo, const QString& pStrCondition, int, const QDateTime&, int) override {
        g_mailShown = {pPageNo, pStrCondition};
    }
};

// Registers the recording mail page before each test's body runs and offers short ways to open
// page 2, page through it and read its related tabs.
class OpportunityDetailTest : public OpportunityPagesTest {
protected:
    OpportunityDetailTest() {
        g_mailShown = {};
        pageForms().add<FormId::form_email, MailPage>();
    }
    form_opp_detail& detail() {
        return *dynamic_cast<form_opp_detail*>(pageForms().form(FormId::form_opp_detail));
    }
    form_opp_related& related() {
        return *dynamic_cast<form_opp_related*>(pageForms().form(FormId::form_opp_related));
    }
    // Opens page 2 over the list that the condition selects. With record id 0, or an id that is
    // not in the list, the first row is shown. Ids repeat between members, so an id alone finds
    // the first row that has it: 2 gives anna's opportunity at No. 2/5, not bob's.
    form_opp_detail& page2(const QString& condition, int recordId = 0) {
        G_VIEW(view_mode::Record, 2, condition, recordId, TodayDate(), 0, 0, QString());
        return detail();
    }
    // Emits the signal directly instead of sending a mouse event, so the link's handler runs
    // without the link having to be on screen.
    static void click(int link, form_opp_detail& f) {
        Q_EMIT f.pagingLinks[std::size_t(link)]->clicked();
    }
    // The values are indexes into pagingLinks and must keep the order of the links there.
    enum { First, Previous, Next, End };
    QStringList tabTexts() {
        QStringList texts;
        for (int i = 0; i < related().SSTab1->count(); ++i)
            texts << related().SSTab1->tabText(i);
        return texts;
    }
    // Delivers the event straight to the widget, and its handler has run when this returns. The
    // real keyboard focus does not move, so no active window is needed.
    static void focus(QWidget* w, QEvent::Type type) {
        QFocusEvent e(type, Qt::TabFocusReason);
        QCoreApplication::sendEvent(w, &e);
    }
};

} // namespace

TEST_F(OpportunityDetailTest, PagesThroughTheListWithItsPosition) {
    form_opp_detail& f = page2(QString());
    EXPECT_EQ(g_PageNo, 2);
    EXPECT_EQ(f.lbl_index->text(), QStringLiteral("No. 1/5"));
    EXPECT_EQ(f.txt_opportunity->text(), QStringLiteral("华联扩建"));
    // From here on, a change of the list's row is followed by the current opportunity's globals.
    EXPECT_EQ(g_OppRowFollow, 1);
    struct Step {
        int link;
        const char* index;
        const char* subject;
        const char* email;
    };
    // Each step starts where the one before it ended, so the order matters: row 1 stays 1, then 2,
    // 5, 5 again, 4 and back to 1. A step inserted in the middle changes the expected position of
    // those after it.
    const Step steps[] = {
        {Previous, "No. 1/5", "华联扩建", "anna@team.example"}, // the first row again
        {Next, "No. 2/5", "上海,\"联合\"改造", "anna@team.example"},
        {End, "No. 5/5", "𠀀记 分店", "o'brien@team.example"},
        {Next, "No. 5/5", "𠀀记 分店", "o'brien@team.example"}, // the last row again
        {Previous, "No. 4/5", "O'Neil 软件", "o'brien@team.example"},
        {First, "No. 1/5", "华联扩建", "anna@team.example"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.index);
        click(s.link, f);
        EXPECT_EQ(f.lbl_index->text(), QString::fromUtf8(s.index));
        EXPECT_EQ(f.txt_opportunity->text(), QString::fromUtf8(s.subject));
        EXPECT_EQ(g_CurOppName, QString::fromUtf8(s.subject));
        EXPECT_EQ(g_CurOppEmail, QString::fromUtf8(s.email));
        // Paging updates the record id of the current history entry instead of leaving the id with
        // which the page was entered.
        EXPECT_EQ(g_History.c_RecordID, g_CurOppID);
    }
    EXPECT_TRUE(reportTags().isEmpty()) << dialogs.helpTexts.join(u'|').toStdString();
}

TEST_F(OpportunityDetailTest, TheListsDoubleClickShowsThatMembersOpportunity) {
    show(3);
    // Must come before the position is changed: with following switched on, the move to row 4
    // makes bob's opportunity the current one, which the assertion below relies on.
    g_OppRowFollow = 1;
    list().Adodc1->recordset()->setAbsolutePosition(4); // the user clicks bob's opportunity 1
    ASSERT_EQ(g_CurOppEmail, kBob);
    Q_EMIT list().dg_listall->dblClick();
    form_opp_detail& f = detail();
    EXPECT_EQ(g_PageNo, 2);
    EXPECT_EQ(f.txt_opportunity->text(), QStringLiteral("O'Neil 软件"));
    EXPECT_EQ(f.lbl_index->text(), QStringLiteral("No. 4/5"));
    // The counts tell the two opportunities with id 1 apart: anna's has 3, 3, 1 and 1, bob's 2, 1,
    // 1 and 0.
    EXPECT_EQ(tabTexts(), QStringList({"日程安排(2)", "联系人(1)", "客户单位(1)", "文档附件(0)"}));

    // Back to the list and forward again: still bob's, not anna's with the same id.
    g_History.MovePrevious();
    ShowHistoryEntry(view_mode::Show);
    ASSERT_EQ(g_PageNo, 3);
    g_History.MoveNext();
    ShowHistoryEntry(view_mode::Show);
    EXPECT_EQ(f.shownEmail(), kBob);
    EXPECT_EQ(f.lbl_index->text(), QStringLiteral("No. 4/5"));

    // A record id the list does not hold, or none: its first row.
    page2(QString(), 9);
    EXPECT_EQ(f.txt_opportunity->text(), QStringLiteral("华联扩建"));
    EXPECT_TRUE(reportTags().isEmpty()) << dialogs.helpTexts.join(u'|').toStdString();
}

TEST_F(OpportunityDetailTest, AnEmptyListShowsNoOpportunityAndNoRelatedForm) {
    // A double click on an empty list opens page 2 without a history entry.
    show(3, QStringLiteral(" WHERE opp_id = -1"));
    // Taken after the list page is shown, because only the double click must leave the number of
    // entries unchanged.
    const int entries = g_History.ListCount;
    Q_EMIT list().dg_listall->dblClick();
    EXPECT_EQ(g_PageNo, 2);
    EXPECT_EQ(g_History.ListCount, entries);
    form_opp_detail& f = detail();
    EXPECT_EQ(g_CurOppID, 0);
    EXPECT_EQ(f.txt_opportunity->text(), QString());
    // Without a record the amount box shows a zero and not an empty text, and the probability
    // shows 0%, although the pick list starts at 10%.
    EXPECT_EQ(f.txt_revenue1->text(), QStringLiteral("0"));
    EXPECT_EQ(f.cbo_probability->currentText(), QStringLiteral("0%"));
    // isVisibleTo asks whether the widget would show if the form did, so the answer does not
    // depend on the form being on screen.
    EXPECT_FALSE(f.lbl_index->isVisibleTo(&f));
    for (LinkLabel* link : f.pagingLinks)
        EXPECT_FALSE(link->isVisibleTo(&f));
    EXPECT_FALSE(related().isVisibleTo(&host));
    EXPECT_TRUE(reportTags().isEmpty()) << dialogs.helpTexts.join(u'|').toStdString();
}

TEST_F(OpportunityDetailTest, FieldsShowExactAmountsAndTheStoredPercentage) {
    form_opp_detail& f = page2(QString(), 2);
    EXPECT_EQ(f.txt_opportunity->text(), QStringLiteral("上海,\"联合\"改造"));
    // Twelve significant digits, with four decimals, must survive both reading and formatting.
    // Printed from a double with Qt's default of six digits, this amount would become 1e+08.
    EXPECT_EQ(f.txt_revenue1->text(), QStringLiteral("99999999.9999"));
    EXPECT_EQ(f.txt_revenue2->text(), QStringLiteral("0.0001"));
    EXPECT_EQ(f.cbo_probability->currentText(), QStringLiteral("20%"));
    EXPECT_EQ(f.cbo_stage->currentText(), QStringLiteral("方案报价"));
    EXPECT_EQ(f.cbo_importance->currentText(), QStringLiteral("一般"));
    EXPECT_EQ(f.cbo_type->currentText(), QStringLiteral("续约"));
    EXPECT_EQ(f.cbo_industry->currentText(), QStringLiteral("服务业"));
    EXPECT_EQ(f.cbo_region->currentText(), QStringLiteral("上海"));
    // Month, day and hour have no leading zero, while minutes and seconds keep two digits.
    EXPECT_EQ(f.txt_date_create->text(), QStringLiteral("2007-4-10 9:00:00"));
    EXPECT_EQ(f.DT_date_end->date(), QDate(2007, 4, 11));
    EXPECT_EQ(f.txt_tag->text(), QStringLiteral("重点项目x"));
    click(First, f);
    // Trailing zeros are dropped: 12.5 is not padded to four decimals, and a whole amount has no
    // decimal point.
    EXPECT_EQ(f.txt_revenue1->text(), QStringLiteral("12.5"));
    EXPECT_EQ(f.txt_revenue2->text(), QStringLiteral("2"));
    EXPECT_EQ(f.txt_date_recent->text(), QStringLiteral("2007-4-9 8:15:00"));

    // Captions from the list-column settings, the probability list from the pick list.
    EXPECT_EQ(f.lbl_opportunity->text(), QStringLiteral("项目名称："));
    EXPECT_EQ(f.lbl_revenue1->text(), QStringLiteral("预计金额："));
    EXPECT_EQ(f.lbl_date_end->text(), QStringLiteral("结束日期："));
    ASSERT_EQ(f.cbo_probability->count(), 10);
    EXPECT_EQ(f.cbo_probability->itemText(0), QStringLiteral("10%"));
    EXPECT_EQ(f.cbo_probability->itemText(9), QStringLiteral("100%"));
    // The box is editable in Qt's sense, since otherwise lineEdit() would be null, but the user
    // cannot type into it. It can thus show a text that is not in its list, such as 0%.
    EXPECT_TRUE(f.cbo_probability->lineEdit()->isReadOnly());
    EXPECT_TRUE(reportTags().isEmpty()) << dialogs.helpTexts.join(u'|').toStdString();
}

// Dates that are not stored show as nothing; the next opportunity's dates show again.
TEST_F(OpportunityDetailTest, DatesNotStoredShowAsNothing) {
    // The statement names no member, so it clears the dates of every opportunity with id 2. It
    // runs before the page is opened, so that the list is read with the nulls in it; the first row
    // has id 1 and keeps its dates.
    exec(QStringLiteral("UPDATE opportunities SET opp_die_date = NULL, opp_create_date = NULL, "
                        "opp_recent_contact_date = NULL WHERE opp_id = 2"));
    form_opp_detail& f = page2(QString(), 2);
    // A QDateEdit holds a date even when none is stored, so its text is what is tested. Trimming
    // lets a text of blanks count as nothing.
    EXPECT_TRUE(f.DT_date_end->text().trimmed().isEmpty());
    EXPECT_EQ(f.txt_date_create->text(), QString());
    EXPECT_EQ(f.txt_date_recent->text(), QString());
    EXPECT_TRUE(reportTags().isEmpty());
    // The same widgets are filled again, so a blank left over from the record before would be
    // noticed here.
    click(First, f);
    EXPECT_FALSE(f.DT_date_end->text().trimmed().isEmpty());
    EXPECT_FALSE(f.txt_date_create->text().isEmpty());
}

TEST_F(OpportunityDetailTest, AmountBoxesMustHoldNumbersWhenLeft) {
    form_opp_detail& f = page2(QString());
    f.txt_revenue1->setText(QStringLiteral("12,5x"));
    focus(f.txt_revenue1, QEvent::FocusOut);
    // The messages add up over the test: one after the first box, two after the empty one, and
    // still two after 3.25, which is accepted.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("输入的数字不合法，请重新输入"));
    f.txt_revenue2->setText(QString()); // an empty box is no number
    focus(f.txt_revenue2, QEvent::FocusOut);
    EXPECT_EQ(dialogs.messages.size(), 2);
    f.txt_revenue2->setText(QStringLiteral("3.25"));
    focus(f.txt_revenue2, QEvent::FocusOut);
    EXPECT_EQ(dialogs.messages.size(), 2);
    // Nothing typed is stored.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM opportunities WHERE opp_sale = 3.25")), 0);
}

TEST_F(OpportunityDetailTest, TagListTicksTheStoredTags) {
    form_opp_detail& f = page2(QString());
    f.tagPicker()->open();
    ASSERT_TRUE(f.Lst_tag->isVisibleTo(&f));
    QStringList ticked;
    for (int i = 0; i < f.Lst_tag->count(); ++i) {
        if (f.Lst_tag->item(i)->checkState() == Qt::Checked)
            ticked << f.Lst_tag->item(i)->text();
    }
    // Both lists are sorted before they are compared, so the order of the tags in the picker does
    // not matter.
    ticked.sort();
    QStringList expected{QStringLiteral("年度目标"), QStringLiteral("重点项目")};
    expected.sort();
    EXPECT_EQ(ticked, expected);
}

TEST_F(OpportunityDetailTest, RelatedTabsCountTheOpportunitysOwnLinks) {
    page2(QString());
    // Anna's opportunity 1: the link to schedule item 3 and to contact 9, which she does not
    // have, count; the grids list what exists.
    EXPECT_EQ(tabTexts(), QStringList({"日程安排(3)", "联系人(3)", "客户单位(1)", "文档附件(1)"}));
    form_opp_related& r = related();
    EXPECT_EQ(r.tabGrid(0)->model()->rowCount(), 2);
    EXPECT_EQ(r.taskBox()->txt_sch_subject->text(), QStringLiteral("日程1"));

    // The tab is chosen before its box is asked for, and the null check ends the test before the
    // box is used.
    r.SSTab1->setCurrentIndex(1);
    EXPECT_EQ(r.tabGrid(1)->model()->rowCount(), 2);
    boxes::ContactBox* contact = r.contactBox();
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->txt_con_name->text(), QStringLiteral("王经理"));
    EXPECT_EQ(contact->txt_con_account->text(), QStringLiteral("北京华联"));
    EXPECT_EQ(contact->txt_con_part->text(), QStringLiteral("决策人"));
    EXPECT_TRUE(contact->txt_con_part->isVisibleTo(contact));
    // A field can count as visible and still lie outside its box, where nobody would see it. The
    // geometry is in the parent's coordinates, so the comparison holds while the field is a direct
    // child of the box.
    EXPECT_TRUE(contact->rect().contains(contact->txt_con_part->geometry()));
    EXPECT_FALSE(contact->txt_con_accaddr->isVisibleTo(contact));
    ASSERT_NE(r.cmd_con_sendmail, nullptr);
    EXPECT_TRUE(r.cmd_con_sendmail->isVisibleTo(&r));

    r.SSTab1->setCurrentIndex(2);
    boxes::AccountBox* account = r.accountBox();
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->txt_acc_name->text(), QStringLiteral("北京华联"));
    EXPECT_EQ(account->txt_acc_part->text(), QStringLiteral("最终用户"));
    EXPECT_TRUE(account->txt_acc_part->isVisibleTo(account));
    EXPECT_TRUE(account->rect().contains(account->txt_acc_part->geometry()));
    EXPECT_FALSE(account->txt_acc_address->isVisibleTo(account));

    // Bob's opportunity with the same id has his links only.
    click(End, detail());
    // The last row and then one back is row 4, bob's opportunity 1. A lookup by id alone would
    // leave anna's counts of 3, 3, 1 and 1 in place.
    click(Previous, detail());
    ASSERT_EQ(g_CurOppEmail, kBob);
    EXPECT_EQ(tabTexts(), QStringList({"日程安排(2)", "联系人(1)", "客户单位(1)", "文档附件(0)"}));
    // The account tab is still the current one and the box is the one fetched before paging, so it
    // must have been refilled in place. The empty part below shows that anna's text was cleared
    // and not left standing.
    EXPECT_EQ(account->txt_acc_name->text(), QStringLiteral("O'Neil Ltd"));
    EXPECT_EQ(account->txt_acc_part->text(), QString());
    EXPECT_TRUE(reportTags().isEmpty()) << dialogs.helpTexts.join(u'|').toStdString();
}

TEST_F(OpportunityDetailTest, GroupMailOpensTheMailPageForTheLinkedContacts) {
    page2(QString());
    form_opp_related& r = related();
    r.SSTab1->setCurrentIndex(1);
    const int entries = g_History.ListCount;
    r.cmd_con_sendmail->click();
    EXPECT_EQ(g_mailShown.page, 43);
    EXPECT_EQ(g_History.ListCount, entries + 1);
    EXPECT_EQ(g_History.c_PageNo, 2); // a copy of the page of origin: back returns here
    // The condition is appended as it stands, so it must bring its own leading space and WHERE and
    // use columns of this view. Running it gives the actual recipients: two contacts, although the
    // tab counts three links, because contact 9 does not exist.
    const auto recipients = conn->query(
        QStringLiteral("SELECT con_lastname FROM que_contacts_accounts") + g_mailShown.condition);
    QStringList names;
    for (; !recipients->eof(); recipients->moveNext())
        names << recipients->field(0).str();
    // The query has no ORDER BY, so the names are sorted before the comparison.
    names.sort();
    QStringList expected{QStringLiteral("李工"), QStringLiteral("王经理")};
    expected.sort();
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(reportTags().isEmpty()) << dialogs.helpTexts.join(u'|').toStdString();
}

TEST_F(OpportunityDetailTest, ListPagesShowTheDetailOrTheRelatedFormBelow) {
    show(3);
    EXPECT_TRUE(detail().isVisibleTo(&host));
    EXPECT_EQ(detail().txt_opportunity->text(), QStringLiteral("华联扩建"));
    EXPECT_FALSE(related().isVisibleTo(&host));
    list().RelatedLinkClicked();
    EXPECT_TRUE(related().isVisibleTo(&host));
    EXPECT_FALSE(detail().isVisibleTo(&host));
    EXPECT_EQ(list().txt_current->text(), QStringLiteral("华联扩建"));
    EXPECT_EQ(tabTexts()[0], QStringLiteral("日程安排(3)"));
    // A statistics row click keeps the related form and shows the new row in it.
    show(4);
    list().RelatedLinkClicked();
    // Row indexes start at 0, so this is the second statistics row. Its first opportunity in the
    // list is anna's 2, whose subject is expected below.
    list().StatRowClicked(1); // "一般": anna's 2 and bob's 2
    EXPECT_TRUE(related().isVisibleTo(&host));
    EXPECT_EQ(list().txt_current->text(), QStringLiteral("上海,\"联合\"改造"));
    // The count falls from 3 to 1, which shows that the tabs were counted again for the new row.
    EXPECT_EQ(tabTexts()[0], QStringLiteral("日程安排(1)"));
    EXPECT_TRUE(reportTags().isEmpty()) << dialogs.helpTexts.join(u'|').toStdString();
}
