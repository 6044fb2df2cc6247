// The schedule day list: repeating items on their dates, the cost subtotal, the open/done
// filter, the current item, marks and the item page it serves.
#include "sch_fixture.h"

#include "platform/grid/datagrid.h"

#include <QRadioButton>

namespace {

class ScheduleDayTest : public SchedulePagesTest {
protected:
    ScheduleDayTest() {
        // One of each repeat cycle, and items that never fall on a day.
        item(10, 0, at(2008, 1, 31, 10, 30), Variant());
        item(11, 1, at(2008, 1, 10), at(2008, 1, 20, 18, 0));
        item(12, 7, at(2008, 1, 7), at(2008, 2, 4)); // Mondays
        item(13, 30, at(2008, 1, 31), at(2008, 12, 31));
        item(14, 365, at(2008, 2, 29), at(2016, 3, 1));
        item(15, 2, at(2008, 1, 1), at(2008, 12, 31)); // no such cycle
        item(16, 1, at(2008, 1, 1), Variant());        // no closing day
        insert(QStringLiteral("tasks"), {{"tas_e_email", kBob},
                                         {"tas_id", 10},
                                         {"tas_cycle", 1},
                                         {"tas_date", at(2008, 1, 1)},
                                         {"tas_closedate", at(2008, 12, 31)}});
    }
};

TEST_F(ScheduleDayTest, EachRepeatCycleFallsOnItsDays) {
    const struct {
        QDate day;
        QList<int> ids;
    } cases[] = {
        {QDate(2007, 12, 31), {}},  // a Monday before the weekly item's first day
        {QDate(2008, 1, 7), {12}},  // the weekly item's first day
        {QDate(2008, 1, 9), {}},    // the day before the daily item
        {QDate(2008, 1, 10), {11}}, // its first day
        {QDate(2008, 1, 14), {11, 12}},
        {QDate(2008, 1, 15), {11}},     // a Tuesday
        {QDate(2008, 1, 20), {11}},     // the daily item's closing day (closing at 18:00)
        {QDate(2008, 1, 21), {12}},     // past it; a Monday
        {QDate(2008, 1, 31), {10, 13}}, // one-off with a time of day; monthly on the 31st
        {QDate(2008, 2, 4), {12}},      // the weekly item's closing day
        {QDate(2008, 2, 11), {}},       // a Monday past it
        {QDate(2008, 2, 29), {14}},     // the monthly item skips February; yearly on 29 February
        {QDate(2008, 3, 31), {13}},
        {QDate(2008, 4, 30), {}},    // April has no 31st
        {QDate(2008, 12, 31), {13}}, // the monthly item's closing day
        {QDate(2009, 1, 31), {}},    // past it
        {QDate(2009, 2, 28), {}},    // no 29 February in a common year
        {QDate(2012, 2, 29), {14}},
        {QDate(2016, 2, 29), {14}}, // two days before the yearly item closes
        {QDate(2020, 2, 29), {}},   // past it
    };
    openDay(QDate(2008, 1, 1));
    ASSERT_EQ(g_SelectEmail, kAnna);
    const int entries = g_History.ListCount;
    for (const auto& c : cases) {
        pane().DatePicked(c.day);
        QList<int> ids = annasIds();
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, c.ids) << c.day.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(listedItems().size(), ids.size()) << "only the chosen member's items";
    }
    EXPECT_EQ(g_History.ListCount, entries);
    EXPECT_TRUE(dialogs.helpTexts.isEmpty()) << dialogs.helpTexts.join(u'\n').toStdString();
}

class ScheduleSubtotalTest : public SchedulePagesTest {
protected:
    ScheduleSubtotalTest() {
        const Variant day = at(2009, 6, 1, 9);
        item(20, 0, day, Variant(), {{"tas_outlay", Variant::currency(150.5)}});
        item(21, 0, day, Variant()); // no cost
        item(22, 1, at(2009, 5, 1), at(2009, 7, 1), {{"tas_outlay", Variant::currency(99)}});
        item(23, 0, day, Variant(), {{"tas_outlay", Variant::currency(7)}});
        exec(QStringLiteral("UPDATE tasks SET tas_again = NULL WHERE tas_id = 23"));
        item(24, 0, day, Variant(), {{"tas_outlay", Variant::currency(20)}});
        exec(QStringLiteral("UPDATE tasks SET tas_closed = 1 WHERE tas_id = 24"));
    }
    QString subtotal() { return day().lbl_day_outlay->text(); }
};

TEST_F(ScheduleSubtotalTest, RepeatingItemsAndUnknownRepetitionsAddNothing) {
    openDay(QDate(2009, 6, 1));
    EXPECT_EQ(listedItems().size(), 5);
    EXPECT_EQ(subtotal(), QStringLiteral("170.5"));
}

TEST_F(ScheduleSubtotalTest, TheFilterNarrowsInPlaceAndAllRequeries) {
    openDay(QDate(2009, 6, 1));
    exec(QStringLiteral("UPDATE tasks SET tas_check = 1"));

    day().FilterChosen(1); // open items, filtered in place
    EXPECT_EQ(annasIds(), QList<int>({20, 21, 22, 23}));
    EXPECT_EQ(subtotal(), QStringLiteral("150.5")) << "the open items' subtotal";
    EXPECT_EQ(marked(), 0);

    // A query under the filter sums only what passes it.
    pane().DatePicked(QDate(2009, 6, 1));
    EXPECT_EQ(subtotal(), QStringLiteral("150.5"));
    EXPECT_EQ(annasIds().size(), 4);

    day().FilterChosen(2);
    EXPECT_EQ(annasIds(), QList<int>({24}));
    EXPECT_EQ(g_CurTasID, 24);

    day().FilterChosen(0); // all again, from the history entry
    EXPECT_EQ(annasIds().size(), 5);
    EXPECT_EQ(subtotal(), QStringLiteral("170.5"));
    EXPECT_EQ(g_SchFilter, 0);
}

TEST_F(ScheduleSubtotalTest, SelectLinksMarkOnlyTheRowsPassingTheFilter) {
    openDay(QDate(2009, 6, 1));
    day().FilterChosen(1);
    day().SelectClicked(0);
    EXPECT_EQ(marked(), 4);
    EXPECT_EQ(annasIds().size(), 4) << "the filter stays after the marks are written";
    day().SelectClicked(2);
    EXPECT_EQ(marked(), 0);
}

// A day of eight done items costing 100 and eight open ones costing 1, besides an open item
// repeating daily that costs nothing of the day; the next day holds one open item costing 5.
class ScheduleFilterSubtotalTest : public SchedulePagesTest {
protected:
    ScheduleFilterSubtotalTest() {
        for (int i = 0; i < 8; ++i) {
            item(30 + i, 0, at(2009, 6, 2, 8 + i), Variant(),
                 {{"tas_outlay", Variant::currency(100)}});
            item(40 + i, 0, at(2009, 6, 2, 8 + i), Variant(),
                 {{"tas_outlay", Variant::currency(1)}});
        }
        item(50, 1, at(2009, 6, 1), at(2009, 6, 30), {{"tas_outlay", Variant::currency(1000)}});
        item(51, 0, at(2009, 6, 3, 9), Variant(), {{"tas_outlay", Variant::currency(5)}});
        exec(QStringLiteral("UPDATE tasks SET tas_closed = 1 WHERE tas_id BETWEEN 30 AND 37"));
    }
    // Clicks a filter option as the user does.
    void choose(int filter) { day().Opt_Filter[filter]->click(); }
    QString subtotal() { return day().lbl_day_outlay->text(); }
};

// Each option shows the sum of the non-repeating items it lists, whatever was clicked before:
// the walk passes from every option to every option, and a date click under a filter.
TEST_F(ScheduleFilterSubtotalTest, TheSubtotalFollowsEveryFilterInAnyOrder) {
    const char* const sums[] = {"808", "8", "800"}; // all, open, done
    const int listed[] = {17, 9, 8};
    openDay(QDate(2009, 6, 2));
    ASSERT_EQ(subtotal(), QStringLiteral("808"));
    for (int filter : {0, 0, 1, 1, 2, 2, 0, 2, 1, 0}) {
        choose(filter);
        EXPECT_EQ(g_SchFilter, filter);
        EXPECT_EQ(annasIds().size(), listed[filter]) << "filter " << filter;
        EXPECT_EQ(subtotal(), QLatin1String(sums[filter])) << "filter " << filter;
    }
    // With the open items chosen, another day and back, then all and open again.
    choose(1);
    pane().DatePicked(QDate(2009, 6, 3));
    EXPECT_EQ(subtotal(), QStringLiteral("5"));
    pane().DatePicked(QDate(2009, 6, 2));
    EXPECT_EQ(subtotal(), QStringLiteral("8"));
    choose(0);
    EXPECT_EQ(subtotal(), QStringLiteral("808"));
    choose(1);
    EXPECT_EQ(subtotal(), QStringLiteral("8"));
    choose(2);
    EXPECT_EQ(subtotal(), QStringLiteral("800"));
    EXPECT_TRUE(dialogs.helpTexts.isEmpty()) << dialogs.helpTexts.join(u'\n').toStdString();
}

TEST(ScheduleOutlayText, NoSignNoGroupingNoTrailingZeros) {
    const struct {
        qint64 value;
        const char* text;
    } cases[] = {{0, "0"},
                 {1500000, "150"},
                 {125000, "12.5"},
                 {1234, "0.1234"},
                 {123456789012, "12345678.9012"},
                 {-5000, "-0.5"}};
    for (const auto& c : cases)
        EXPECT_EQ(form_sch_day::OutlayText(c.value), QString::fromUtf8(c.text)) << c.value;
}

TEST_F(SchedulePagesTest, AnEmptyDayHasNoCurrentItem) {
    g_CurTasID = 7;
    openDay(QDate(2001, 1, 1));
    EXPECT_TRUE(listedItems().isEmpty());
    EXPECT_EQ(g_CurTasID, 0);
    EXPECT_TRUE(day().lbl_detail->isHidden());
    EXPECT_TRUE(day().lbl_related->isHidden());
    EXPECT_EQ(day().lbl_day_outlay->text(), QStringLiteral("0"));
    day().SelectClicked(0);
    EXPECT_EQ(marked(), 0);
}

TEST_F(SchedulePagesTest, TheItemOfTheHistorysMemberBecomesCurrent) {
    openDay(QDate(2007, 4, 11));
    EXPECT_EQ(g_CurTasID, 1);
    EXPECT_EQ(g_CurTasEmail, kAnna);
    EXPECT_EQ(g_CurTasName, QStringLiteral("item 1"));

    // Both members have an item 1: the entry names o'brien's.
    const QString both = QStringLiteral(" WHERE tas_id = 1");
    g_History.c_RecordID = 1;
    g_History.c_RecordEmail = kBob;
    g_History.Update();
    day().View(both, 1, TodayDate(), 0);
    EXPECT_EQ(listedItems().size(), 2);
    EXPECT_EQ(g_CurTasEmail, kBob);

    // An item not in the list: rows, but no current item.
    day().View(both, 99, TodayDate(), 0);
    EXPECT_EQ(listedItems().size(), 2);
    EXPECT_EQ(g_CurTasID, 0);
    EXPECT_TRUE(day().lbl_detail->isHidden());
    EXPECT_EQ(g_History.c_RecordID, 0);
}

TEST_F(SchedulePagesTest, DoubleClickOpensTheItemPageOfTheCalendarsDay) {
    openDay(QDate(2007, 4, 12));
    Q_EMIT day().dg_listall->dblClick();
    EXPECT_EQ(g_History.c_PageNo, 31);
    EXPECT_EQ(g_History.c_RecordID, 2);
    EXPECT_EQ(g_History.c_Date.date(), QDate(2007, 4, 12));
    EXPECT_EQ(g_History.c_RelatedPage, -1);

    openDay(QDate(2001, 1, 1));
    const int entries = g_History.ListCount;
    Q_EMIT day().dg_listall->dblClick();
    EXPECT_EQ(g_PageNo, 31);
    EXPECT_EQ(g_History.ListCount, entries) << "an empty list opens the item page unrecorded";
}

TEST_F(SchedulePagesTest, TheItemPageStepsPastTheEndToTheFirstItem) {
    openDay(QDate(2007, 4, 11));
    g_PageNo = 31;
    day().ListRefresh(QStringLiteral(" WHERE tas_id = 1"));
    ASSERT_EQ(day().GetListCount(), 2);
    day().MoveEnd();
    EXPECT_EQ(day().GetIndex(), 2);
    day().MoveNext();
    EXPECT_EQ(day().GetIndex(), 1);
    EXPECT_EQ(g_CurTasEmail, listedItems().front().section(u'/', 0, 0));
}

} // namespace
