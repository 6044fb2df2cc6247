// The schedule item page (31): the detail form with the item's repeat rule, its paging through
// the day list, and the related form of the accounts, contacts, opportunities and documents
// linked to the item by its own member.
#include "sch_fixture.h"

#include "pages/common/linklabel.h"
#include "pages/schedule/form_sch_detail.h"
#include "pages/schedule/form_sch_related.h"
#include "pages/schedule/form_sch_week.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

namespace {

class ScheduleItemPageTest : public SchedulePagesTest {
protected:
    ScheduleItemPageTest() {
        g_SelectScope = 1;
        g_SelectEmail = kAnna;
    }
    form_sch_detail& detail() {
        return *dynamic_cast<form_sch_detail*>(pageForms().form(FormId::form_sch_detail));
    }
    form_sch_related& related() {
        return *dynamic_cast<form_sch_related*>(pageForms().form(FormId::form_sch_related));
    }
    // Page 31 for the items of anna's day `d`, on the item `id` (0: the first).
    void openItemPage(const QDate& d, int id) {
        G_VIEW(view_mode::Record, 31, CreateDateCondition(d, kAnna), id,
               QDateTime(d, QTime(0, 0), Qt::UTC), -1, 1, kAnna);
    }
    QStringList captions() {
        QStringList texts;
        for (int t = 0; t < related().SSTab1->count(); ++t)
            texts << related().SSTab1->tabText(t);
        return texts;
    }
    int relatedRows() { return related().Adodc1->recordset()->recordCount(); }
};

TEST_F(ScheduleItemPageTest, TheRepeatRuleIsShownForEachCycle) {
    const struct {
        int id, cycle, again;
        const char* text;
    } cases[] = {{20, 1, 1, "每天"},   {21, 7, 1, "每周"},   {22, 30, 1, "每月"},
                 {23, 365, 1, "每年"}, {24, 0, 0, "不重复"}, {25, 2, 0, "不重复"},
                 {26, 30, 0, "每月"}};
    for (const auto& c : cases) {
        item(c.id, c.cycle, at(2007, 4, 1), at(2007, 6, 30));
        exec(QStringLiteral("UPDATE tasks SET tas_again = ? WHERE tas_id = ?"), {c.again, c.id});
    }
    openItemPage(QDate(2007, 4, 11), 0);
    form_sch_detail& d = detail();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        d.ShowTask(c.id, kAnna);
        EXPECT_EQ(d.cbo_repeat->currentText(), QString::fromUtf8(c.text));
        EXPECT_EQ(d.chk_repeat->isChecked(), c.again == 1);
        // The rule stays shown when the item does not repeat, but cannot be changed.
        EXPECT_EQ(d.cbo_repeat->isEnabled(), c.again == 1);
        EXPECT_EQ(d.DT_date_close->isEnabled(), c.again == 1);
        EXPECT_EQ(d.DT_date_close->date(), QDate(2007, 6, 30));
    }
    EXPECT_TRUE(reportTags().isEmpty());
}

// Dates that are not stored show as nothing, and a new start date gives no closing date to an
// item that has none; the next item's dates show again.
TEST_F(ScheduleItemPageTest, DatesNotStoredShowAsNothing) {
    item(20, 7, Variant(), Variant());
    item(21, 7, at(2007, 4, 2), at(2007, 6, 30));
    openItemPage(QDate(2007, 4, 11), 0);
    form_sch_detail& d = detail();
    d.ShowTask(20, kAnna);
    EXPECT_TRUE(reportTags().isEmpty());
    EXPECT_TRUE(d.DT_date->text().trimmed().isEmpty());
    EXPECT_TRUE(d.DT_date_close->text().trimmed().isEmpty());
    d.DT_date->setDate(QDate(2007, 5, 1));
    EXPECT_TRUE(d.DT_date_close->text().trimmed().isEmpty());

    d.ShowTask(21, kAnna);
    EXPECT_EQ(d.DT_date->text(), QStringLiteral("2007-4-2"));
    EXPECT_EQ(d.DT_date_close->text(), QStringLiteral("2007-6-30"));
    // A closing date that is stored still follows a later start.
    d.DT_date->setDate(QDate(2007, 7, 1));
    EXPECT_EQ(d.DT_date_close->date(), QDate(2007, 7, 1));
}

TEST_F(ScheduleItemPageTest, TheItemPageStepsThroughTheDayAndShowsTheRelatedRecords) {
    item(20, 0, at(2007, 4, 11, 14, 30), Variant(),
         {{"tas_outlay", Variant::currency(12.5)},
          {"tas_time", "1899-12-30 14:05:00"},
          {"tas_remind", 1},
          {"tas_my_comments", "   "}});
    exec(QStringLiteral("UPDATE tasks SET tas_closed = 1 WHERE tas_id = 20"));
    openItemPage(QDate(2007, 4, 11), 20);
    form_sch_detail& d = detail();
    EXPECT_EQ(g_PageNo, 31);
    EXPECT_FALSE(d.isHidden());
    EXPECT_EQ(d.txt_subject->text(), QStringLiteral("item 20"));
    EXPECT_EQ(d.DT_date->date(), QDate(2007, 4, 11));
    EXPECT_EQ(d.cbo_time->currentText(), QStringLiteral("14:05"));
    EXPECT_EQ(d.txt_outlay->text(), QStringLiteral("12.5"));
    EXPECT_TRUE(d.chk_close->isChecked());
    EXPECT_TRUE(d.chk_remind->isChecked());
    EXPECT_FALSE(d.chk_private->isChecked());
    EXPECT_EQ(d.lbl_index->text(), QStringLiteral("No. 2/2"));
    EXPECT_TRUE(d.lbl_CheckMemo->isHidden()) << "a comment of blanks is no comment";
    EXPECT_EQ(g_CurTasID, 20);
    EXPECT_EQ(g_CurTasEmail, kAnna);
    EXPECT_TRUE(pane().lv_name->isHidden());
    EXPECT_EQ(pane().CalendarDate(), QDate(2007, 4, 11));
    // The related records of the item shown, below it.
    EXPECT_FALSE(related().isHidden());
    EXPECT_EQ(captions().first(), QStringLiteral("客户单位(0)"));

    d.pagingLinks[0]->clicked(); // the first item of the day: anna's item 1
    EXPECT_EQ(d.txt_subject->text(), QStringLiteral("item 1"));
    EXPECT_EQ(d.lbl_index->text(), QStringLiteral("No. 1/2"));
    EXPECT_EQ(captions().first(), QStringLiteral("客户单位(1)"));
    EXPECT_TRUE(reportTags().isEmpty());
}

TEST_F(ScheduleItemPageTest, AnEmptyBoxOfTheWeekOpensAnEmptyItemAndBackReturns) {
    G_VIEW(view_mode::Record, 33, QString(), 0, QDateTime(QDate(2007, 4, 11), QTime(0, 0)), 0, 1,
           kAnna);
    auto& week = *dynamic_cast<form_sch_week*>(pageForms().form(FormId::form_sch_week));
    week.BoxReleased(6); // Sunday the 15th holds no item
    clock.set(clock.now().addMSecs(100));
    week.BoxReleased(6);
    EXPECT_EQ(g_PageNo, 31);
    form_sch_detail& d = detail();
    EXPECT_TRUE(d.txt_subject->text().isEmpty());
    EXPECT_EQ(d.txt_outlay->text(), QStringLiteral("0"));
    EXPECT_FALSE(d.chk_repeat->isChecked());
    EXPECT_FALSE(d.cbo_repeat->isEnabled());
    for (LinkLabel* link : d.pagingLinks)
        EXPECT_TRUE(link->isHidden());
    EXPECT_TRUE(d.lbl_index->isHidden());
    EXPECT_EQ(g_CurTasID, 0);
    EXPECT_TRUE(related().isHidden());
    EXPECT_EQ(pane().CalendarDate(), QDate(2007, 4, 15));

    g_History.MovePrevious(); // Back
    ShowHistoryEntry(view_mode::Show);
    EXPECT_EQ(g_PageNo, 33);
    EXPECT_TRUE(reportTags().isEmpty());
}

TEST_F(ScheduleItemPageTest, InputIsShapedButNeverStored) {
    openItemPage(QDate(2007, 4, 11), 1);
    form_sch_detail& d = detail();
    d.DT_date_close->setDate(QDate(2007, 5, 1));
    d.DT_date->setDate(QDate(2007, 4, 20)); // before the closing date: it stays
    EXPECT_EQ(d.DT_date_close->date(), QDate(2007, 5, 1));
    d.DT_date->setDate(QDate(2007, 6, 2)); // after it: the repetition closes on the start
    EXPECT_EQ(d.DT_date_close->date(), QDate(2007, 6, 2));
    d.chk_repeat->click();
    EXPECT_TRUE(d.cbo_repeat->isEnabled());
    EXPECT_TRUE(d.cbo_repeat->lineEdit()->isReadOnly());
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM tasks WHERE tas_e_email = 'anna@team.example'"
                             " AND tas_id = 1 AND tas_date LIKE '2007-04-11%'")),
        1);
}

TEST_F(ScheduleItemPageTest, RelatedTabsCountAndListOnlyTheItemsOwnMembersLinks) {
    // Opportunity 2 is bob's alone: anna's link to it counts but lists nothing.
    link(QStringLiteral("opportunities_tasks"), "opp_id1", 1, "tas_id1", 1, kAnna);
    link(QStringLiteral("opportunities_tasks"), "opp_id1", 2, "tas_id1", 1, kAnna);
    link(QStringLiteral("opportunities_tasks"), "opp_id1", 2, "tas_id1", 1, kBob);
    form_sch_related& form = related();
    auto showFor = [&](const QString& email) {
        g_CurTasID = 1;
        g_CurTasEmail = email;
        form.ShowForm();
        form.Show_Sch_Related();
    };
    showFor(kAnna);
    EXPECT_EQ(captions(),
              QStringList({QStringLiteral("客户单位(1)"), QStringLiteral("联系人(0)"),
                           QStringLiteral("项目机会(2)"), QStringLiteral("文档附件(0)")}));
    EXPECT_EQ(relatedRows(), 1);
    form.SSTab1->setCurrentIndex(2);
    EXPECT_EQ(relatedRows(), 1);
    EXPECT_EQ(form.shownId(Kind::Opportunity), 1);

    showFor(kBob); // an apostrophe in the member's e-mail
    EXPECT_EQ(captions(),
              QStringList({QStringLiteral("客户单位(1)"), QStringLiteral("联系人(0)"),
                           QStringLiteral("项目机会(1)"), QStringLiteral("文档附件(0)")}));
    EXPECT_EQ(form.shownId(Kind::Opportunity), 2);
    // The jump lists exactly the linked opportunities of the member.
    g_OppFields.clear();
    g_OppFields.GetMySetting(1);
    form.gridDblClick(2);
    EXPECT_EQ(g_PageNo, 3);
    EXPECT_EQ(g_CurOppID, 2);
    EXPECT_EQ(g_CurOppEmail, kBob);
    EXPECT_TRUE(reportTags().isEmpty()) << dialogs.helpTexts.join(u'\n').toStdString();
}

TEST_F(ScheduleItemPageTest, TheContactAddLinkAsksForAContactFirst) {
    g_CurTasID = 1;
    g_CurTasEmail = kAnna;
    form_sch_related& form = related();
    form.ShowForm();
    form.Show_Sch_Related();
    ASSERT_NE(form.addLink(form.tabOf(Kind::Contact)), nullptr);
    form.addLink(form.tabOf(Kind::Contact))->clicked();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("请先增加/保存记录"));
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Varnel提示"));
}

} // namespace
