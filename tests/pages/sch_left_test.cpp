// The schedule's calendar pane (dates, spin bars, links, members) and top bar.
#include "sch_fixture.h"

#include "core/keysearch.h"
#include "home/homepage.h"
#include "home/homesearch.h"
#include "platform/db/recordset.h"
#include "platform/grid/adodc.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableView>
#include <QTreeWidget>

namespace {

using ScheduleLeftTest = SchedulePagesTest;

// The pane keeps the chosen member in g_SelectEmail and g_SelectName. Opening the day fills them
// with the first member only while none is chosen, so the second opening further down still lists
// o'brien's items.
TEST_F(ScheduleLeftTest, TheDayPagesShowOneMemberTheFirstOneAtFirst) {
    // Start from another scope, so that the 1 expected below can only come from opening the day.
    g_SelectScope = 0;
    openDay(QDate(2007, 4, 11));
    EXPECT_EQ(g_SelectScope, 1);
    EXPECT_EQ(g_SelectEmail, kAnna);
    EXPECT_EQ(g_SelectName, QStringLiteral("安娜 - ")); // no title
    EXPECT_EQ(bar().lbl_promption->text(), QStringLiteral("安娜 - "));
    EXPECT_EQ(pane().lv_name->topLevelItemCount(), 3);
    EXPECT_FALSE(pane().lv_name->isHidden());
    EXPECT_EQ(g_History.c_Email, kAnna);

    // A member already chosen stays chosen.
    pane().MemberClicked(1);
    // The same day is opened again: on the 11th anna has item 1 and o'brien has items 1 and 3, so
    // the list tells whose day is shown.
    pane().LinkClicked(0);
    EXPECT_EQ(g_SelectEmail, kBob);
    EXPECT_EQ(listedItems(),
              QStringList({kBob + QStringLiteral("/1"), kBob + QStringLiteral("/3")}));
}

// The items stay in tasks and only the employees go, so the empty list comes from having no member
// to select by. The scope still becomes 1, with an empty e-mail.
TEST_F(ScheduleLeftTest, WithoutMembersEveryDayIsEmpty) {
    exec(QStringLiteral("DELETE FROM employees"));
    openDay(QDate(2007, 4, 11));
    EXPECT_TRUE(pane().lv_name->isHidden());
    EXPECT_TRUE(pane().lbl_fname1->isHidden());
    EXPECT_EQ(g_SelectScope, 1);
    EXPECT_TRUE(g_SelectEmail.isEmpty());
    EXPECT_TRUE(listedItems().isEmpty());
    EXPECT_TRUE(bar().lbl_promption->text().isEmpty());
}

TEST_F(ScheduleLeftTest, APickedDayRequeriesTheDayListInItsHistoryEntry) {
    openDay(QDate(2007, 4, 11));
    // Counted after the day is open, so only the entries that the picks add make a difference.
    const int entries = g_History.ListCount;
    pane().DatePicked(QDate(2007, 4, 12));
    EXPECT_EQ(annasIds(), QList<int>({2}));
    // The open entry is rewritten in place: its date and condition move to the 12th while the
    // number of entries stays.
    EXPECT_EQ(g_History.ListCount, entries);
    EXPECT_EQ(g_History.c_Date.date(), QDate(2007, 4, 12));
    EXPECT_EQ(g_History.c_StrCondition, CreateDateCondition(QDate(2007, 4, 12), kAnna));

    // From the item page a pick opens the day list as a new entry.
    g_PageNo = 31;
    // The pick goes by g_PageNo, which is set by hand here without showing page 31. The count ends
    // at entries + 1 because the first pick added nothing.
    pane().DatePicked(QDate(2007, 4, 11));
    EXPECT_EQ(g_PageNo, 32);
    EXPECT_EQ(g_History.ListCount, entries + 1);
    EXPECT_EQ(annasIds(), QList<int>({1}));
}

TEST_F(ScheduleLeftTest, TheMonthBarShowsTheDayAMonthOnTheYearBarOnlyMovesTheCalendar) {
    openDay(QDate(2007, 3, 31));
    // April has no 31st, so 31 March plus one month is clamped to 30 April. The bar returns to 0
    // after the step, which makes it a relative control that holds no month number.
    pane().MonthStep(1);
    EXPECT_EQ(pane().CalendarDate(), QDate(2007, 4, 30));
    EXPECT_EQ(pane().FSbar_month->value(), 0);
    EXPECT_EQ(pane().lbl_month->text(), QStringLiteral("4月"));
    EXPECT_EQ(g_History.c_Date.date(), QDate(2007, 4, 30));

    pane().SetCalendarDate(QDate(2008, 2, 29));
    // This pick puts 29 February into the history entry; the check after the year step relies on
    // it.
    pane().DatePicked(QDate(2008, 2, 29));
    // 2009 is no leap year, so 29 February 2008 becomes 28 February 2009. Calendar and page now
    // hold different dates.
    pane().YearStep(1);
    EXPECT_EQ(pane().CalendarDate(), QDate(2009, 2, 28));
    EXPECT_EQ(pane().lbl_year->text(), QStringLiteral("2009年"));
    EXPECT_EQ(pane().FSbar_year->value(), 0);
    EXPECT_EQ(g_History.c_Date.date(), QDate(2008, 2, 29)) << "the page keeps its day";

    // The step counts from the calendar's 28 February 2009, giving 28 January 2009. Counted from
    // the page's 29 February 2008 it would give 29 January 2008. The page follows the calendar
    // again.
    pane().MonthStep(-1);
    EXPECT_EQ(pane().CalendarDate(), QDate(2009, 1, 28));
    EXPECT_EQ(g_History.c_Date.date(), QDate(2009, 1, 28));
}

TEST_F(ScheduleLeftTest, TheCalendarIsMondayFirstAndMovesByKeyboard) {
    openDay(QDate(2007, 4, 11));
    EXPECT_EQ(pane().Calendar1->firstDayOfWeek(), Qt::Monday);
    // QCalendarWidget handles the arrow keys in its inner table view, so the events go to that
    // child and not to the calendar itself.
    auto* view = pane().Calendar1->findChild<QTableView*>();
    ASSERT_NE(view, nullptr);
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    // sendEvent delivers before it returns, so the date and the list can be checked at once, and
    // the event may live on the stack.
    QApplication::sendEvent(view, &right);
    EXPECT_EQ(pane().CalendarDate(), QDate(2007, 4, 12));
    EXPECT_EQ(annasIds(), QList<int>({2}));
    // One row up is one week back: the 12th less 7 days is the 5th.
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(view, &up);
    EXPECT_EQ(pane().CalendarDate(), QDate(2007, 4, 5));
    EXPECT_EQ(g_History.c_Date.date(), QDate(2007, 4, 5));
}

TEST_F(ScheduleLeftTest, TheWeekdayHeaderIsDrawnWithinThePane) {
    openDay(QDate(2007, 4, 11));
    form_sch_left& p = pane();
    // grab() renders the widget into a pixmap, which runs the painting code without a window on
    // screen.
    EXPECT_FALSE(p.grab().isNull()); // the header draws its names over the calendar's columns
    EXPECT_LE(p.Calendar1->geometry().right(), p.width());
    EXPECT_LE(p.lbl_week->geometry().right(), p.width());
    // Empty parts are skipped because the names may stand any number of spaces apart; seven must
    // remain, one for each column.
    EXPECT_EQ(p.lbl_week->text().split(u' ', Qt::SkipEmptyParts).size(), 7);
}

TEST_F(ScheduleLeftTest, AMemberClickListsTheDayForThatMemberWithoutAnEntry) {
    openDay(QDate(2007, 4, 11));
    const int entries = g_History.ListCount;
    pane().MemberClicked(1);
    EXPECT_EQ(g_SelectEmail, kBob);
    EXPECT_EQ(bar().lbl_promption->text(), QStringLiteral("欧布莱恩 - "));
    EXPECT_EQ(listedItems(),
              QStringList({kBob + QStringLiteral("/1"), kBob + QStringLiteral("/3")}));
    EXPECT_EQ(g_History.ListCount, entries);
    // The click changes g_SelectEmail but not the entry, so the two differ until a new entry is
    // made.
    EXPECT_EQ(g_History.c_Email, kAnna) << "the entry keeps its member";
}

TEST_F(ScheduleLeftTest, TheDayLinkAddsAnEntryAndShowsTheDetails) {
    openDay(QDate(2007, 4, 11));
    g_RelatedPage = 1;
    const int entries = g_History.ListCount;
    // Neither the day nor the member changes, yet an entry is added, unlike a date pick on the
    // open day list. g_RelatedPage was set to 1 beforehand to show that the link resets it.
    pane().LinkClicked(0);
    EXPECT_EQ(g_History.ListCount, entries + 1);
    EXPECT_EQ(g_RelatedPage, 0);
    EXPECT_EQ(g_History.c_PageNo, 32);
    EXPECT_EQ(g_History.c_StrCondition, CreateDateCondition(QDate(2007, 4, 11), kAnna));
}

TEST_F(ScheduleLeftTest, TheKeywordSearchListsEveryMembersItemsAndHidesTheMembers) {
    openDay(QDate(2007, 4, 11));
    Key_Search(Kind::Task, QStringLiteral("item"));
    EXPECT_EQ(g_PageNo, 32);
    // The fixture names each item "item" and its id, so the word matches across days and members,
    // where the day list of anna's 11th held one item.
    EXPECT_EQ(listedItems().size(), 4);
    EXPECT_TRUE(pane().lv_name->isHidden());
}

TEST_F(ScheduleLeftTest, TheHomePagesSearchAndTheCompactionReachTheDayList) {
    openDay(QDate(2007, 4, 11));
    HomePageSearchTarget* bar = home_page::TopBarOf(SearchOption::Schedule);
    ASSERT_NE(bar, nullptr);
    // Item 2 is of the 12th while the 11th is open, so the search is not bound to the calendar's
    // day.
    bar->Home_Page_Search(QStringLiteral("item 2"));
    EXPECT_EQ(g_PageNo, 32);
    EXPECT_EQ(listedItems(), QStringList({kAnna + QStringLiteral("/2")}));

    // Only the recordset is closed; the data control itself must live on, as the next line reads
    // through it.
    home_page::CloseDataControls(); // before the database is compacted
    EXPECT_FALSE(day().Adodc1->recordset()->isOpen());
}

TEST_F(ScheduleLeftTest, TheTopBarsLinksActOnlyForACurrentItemOfTheDayOrItemPage) {
    openDay(QDate(2007, 4, 11));
    // The star acts on the current item, and the query below reads item 1, so both must mean the
    // same row.
    ASSERT_EQ(g_CurTasID, 1);
    auto star = [&] {
        return conn
            ->scalar(QStringLiteral("SELECT tas_my_check FROM tasks WHERE tas_e_email = ? "
                                    "AND tas_id = 1"),
                     {kAnna})
            .toBool();
    };
    // Only the page number changes and item 1 stays current, so the page alone makes the star do
    // nothing.
    g_PageNo = 33;
    Q_EMIT bar().lbl_star->clicked();
    EXPECT_FALSE(star());
    g_PageNo = 32;
    Q_EMIT bar().lbl_star->clicked();
    EXPECT_TRUE(star());
    EXPECT_EQ(bar().lbl_star->text(), listpages::TopBarForm::kUnstar);

    // The prompt shows the member; it opens no scope dialog.
    bool asked = false;
    pageForms().setScopeDialog([&](QWidget*) { asked = true; });
    Q_EMIT bar().lbl_promption->clicked();
    Q_EMIT bar().lbl_Select->clicked();
    EXPECT_FALSE(asked);

    // A keyword picked from the list only fills the box.
    const int entries = g_History.ListCount;
    bar().cbo_search->addItem(QStringLiteral("item 2"));
    Q_EMIT bar().cbo_search->activated(0);
    // A search for "item 2" would list item 2, so the unchanged list shows that none ran.
    EXPECT_EQ(annasIds(), QList<int>({1}));
    EXPECT_EQ(g_History.ListCount, entries);
}

} // namespace
