// The schedule week and month views: the items of each day by the repeat rule, in agreement with
// the day list, the marks, the cost, the cells and the double clicks.
#include "sch_fixture.h"

#include "core/keysearch.h"
#include "pages/schedule/form_sch_month.h"
#include "pages/schedule/form_sch_week.h"
#include "pages/schedule/periodquery.h"
#include "pages/schedule/schoperations.h"
#include "support/ordinaryuser.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>

namespace {

class SchedulePeriodTest : public SchedulePagesTest {
protected:
    SchedulePeriodTest() {
        item(10, 0, at(2008, 1, 31, 10, 30), Variant(), {{"tas_outlay", Variant::currency(5)}});
        item(11, 1, at(2008, 1, 10), at(2008, 1, 20, 18, 0),
             {{"tas_outlay", Variant::currency(7)}});
        item(12, 7, at(2008, 1, 7), at(2008, 2, 4)); // Mondays
        item(13, 30, at(2008, 1, 31), at(2008, 12, 31));
        item(14, 365, at(2008, 2, 29), at(2016, 3, 1));
        item(15, 2, at(2008, 1, 1), at(2008, 12, 31));
        item(16, 1, at(2008, 1, 1), Variant());
        item(17, 0, at(2008, 1, 16, 8), Variant(), {{"tas_outlay", Variant::currency(2.5)}});
        exec(QStringLiteral("UPDATE tasks SET tas_time = '1899-12-30 08:05:00' WHERE tas_id = 17"));
        insert(QStringLiteral("tasks"), {{"tas_e_email", kBob},
                                         {"tas_id", 10},
                                         {"tas_cycle", 1},
                                         {"tas_date", at(2008, 1, 1)},
                                         {"tas_closedate", at(2008, 12, 31)}});
        g_SelectScope = 1;
        g_SelectEmail = kAnna;
        g_SelectName = QStringLiteral("安娜 - ");
    }
    form_sch_week& week() {
        return *dynamic_cast<form_sch_week*>(pageForms().form(FormId::form_sch_week));
    }
    form_sch_month& month() {
        return *dynamic_cast<form_sch_month*>(pageForms().form(FormId::form_sch_month));
    }
    void showPage(int page, const QDate& d) {
        G_VIEW(view_mode::Record, page, QString(), 0, QDateTime(d, QTime(0, 0), Qt::UTC), -1,
               g_SelectScope, g_SelectEmail);
    }
    static QStringList lines(QListWidget* box) {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->item(i)->text();
        return texts;
    }
    // The ids of anna's items that the day list's condition selects for `d`.
    QList<int> dayListIds(const QDate& d) {
        QList<int> ids;
        auto rs = conn->query(QStringLiteral("SELECT tas_id FROM tasks") +
                              CreateDateCondition(d, kAnna) + QStringLiteral(" ORDER BY tas_id"));
        for (; !rs->eof(); rs->moveNext())
            ids << rs->field(0).toInt();
        return ids;
    }
};

TEST_F(SchedulePeriodTest, ARangeAgreesWithTheDayListOnEveryDate) {
    // Every cycle's first and closing days, month ends and leap days lie in these ranges.
    const std::pair<QDate, QDate> ranges[] = {{QDate(2007, 12, 20), QDate(2008, 3, 31)},
                                              {QDate(2008, 12, 25), QDate(2009, 3, 5)},
                                              {QDate(2012, 2, 20), QDate(2012, 3, 5)},
                                              {QDate(2016, 2, 25), QDate(2016, 3, 2)}};
    for (const auto& [first, last] : ranges) {
        const auto items = schedule::PeriodItems(*conn, kAnna, first, last, 0);
        for (QDate d = first; d <= last; d = d.addDays(1)) {
            QList<int> ids;
            for (const auto& item : items) {
                if (item.day == d)
                    ids << item.id;
            }
            EXPECT_EQ(ids, dayListIds(d)) << d.toString(Qt::ISODate).toStdString();
        }
    }
}

TEST_F(SchedulePeriodTest, TheWeekListsEachDaysItemsMarksThemAndCostsTheOneOffs) {
    exec(QStringLiteral("UPDATE tasks SET tas_check = 1 WHERE tas_e_email = ?"), {kBob});
    // Marked before and listed now: it stays marked.
    exec(QStringLiteral("UPDATE tasks SET tas_check = -1 WHERE tas_e_email = ? AND tas_id = 17"),
         {kAnna});
    showPage(33, QDate(2008, 1, 20)); // a Sunday: the week from Monday the 14th
    form_sch_week& w = week();
    EXPECT_EQ(w.lbl_weekday->text(), QStringLiteral("2008年1月14日~2008年1月20日"));
    EXPECT_EQ(w.lbl_date[0]->text(), QStringLiteral("星期一 2008年1月14日"));
    EXPECT_EQ(lines(w.lst_listall[0]), QStringList({QStringLiteral("*00:00    item 11"),
                                                    QStringLiteral("*00:00    item 12")}));
    EXPECT_EQ(lines(w.lst_listall[2]), QStringList({QStringLiteral("*00:00    item 11"),
                                                    QStringLiteral(" 08:05    item 17")}));
    EXPECT_EQ(lines(w.lst_listall[6]), QStringList({QStringLiteral("*00:00    item 11")}));
    EXPECT_EQ(w.lbl_outlay->text(), QStringLiteral("2.5")) << "the daily item's cost is left out";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tasks WHERE tas_check <> 0")), 3)
        << "exactly the items listed: 11, 12 and 17";
    EXPECT_EQ(g_CurTasID, 0);
}

TEST_F(SchedulePeriodTest, TheMonthFillsItsCellsWithFourItemsAndMore) {
    for (int id = 30; id < 36; ++id)
        item(id, 0, at(2007, 4, 9, 9), Variant(), {{"tas_outlay", Variant::currency(1)}});
    showPage(34, QDate(2007, 4, 20)); // April 2007 begins on a Sunday
    form_sch_month& m = month();
    EXPECT_EQ(m.lbl_month->text(), QStringLiteral("2007年 4月"));
    EXPECT_EQ(m.lbl_date[6]->text(), QStringLiteral("星期日 4-1"));
    EXPECT_TRUE(m.lbl_date[5]->text().isEmpty());
    EXPECT_FALSE(m.lst_listall[5]->isEnabled());
    EXPECT_TRUE(m.lst_listall[35]->isEnabled());
    EXPECT_FALSE(m.lst_listall[36]->isEnabled());
    const QStringList ninth = lines(m.lst_listall[6 + 8]);
    ASSERT_EQ(ninth.size(), 5);
    EXPECT_EQ(ninth[0], QStringLiteral(" item 30"));
    EXPECT_EQ(ninth[4], form_sch_month::kMore);
    EXPECT_EQ(m.lst_listall[6 + 8]->item(4)->data(Qt::UserRole).toInt(), 34);
    // All six are marked and costed; the fixture's items of the 11th and 12th too.
    EXPECT_EQ(m.lbl_outlay->text(), QStringLiteral("176.5"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tasks WHERE tas_check <> 0")), 8);

    showPage(34, QDate(2010, 2, 14)); // February 2010 begins on a Monday
    EXPECT_FALSE(m.lbl_date[0]->text().isEmpty());
    EXPECT_TRUE(m.lst_listall[27]->isEnabled());
    EXPECT_FALSE(m.lst_listall[28]->isEnabled());
}

TEST_F(SchedulePeriodTest, RowGrowthGivesFiveLinesWithinTheSpareRoom) {
    struct Case {
        int line, frame, spare, grow;
    };
    // The designed cell is 67 pixels high.
    const Case cases[] = {
        {13, 2, 400, 0},                  // five lines fit as designed
        {10, 2, 400, 0},                  // a smaller font never shrinks the cells
        {15, 2, 400, 10},                 // the substitute font: 77 pixels wanted
        {15, 4, 400, 12},                 // a thicker frame
        {20, 2, 400, 35}, {15, 2, 30, 5}, // only 30 spare pixels for six rows
        {15, 2, 0, 0},                    // no room: as designed (the cells scroll)
        {15, 2, -50, 0},                  // a page area shorter than the form
    };
    for (const Case& c : cases)
        EXPECT_EQ(form_sch_month::RowGrowth(c.line, c.frame, 67, c.spare), c.grow)
            << c.line << " " << c.frame << " " << c.spare;
}

TEST_F(SchedulePeriodTest, EveryMonthCellShowsItsFiveLinesWithoutScrolling) {
    for (int id = 30; id < 36; ++id)
        item(id, 0, at(2007, 4, 9, 9), Variant());
    host.resize(1100, 1000);
    host.show();
    form_sch_month& m = month();
    const int box = 6 + 8;
    // Line heights of the fonts a substitute may give, the largest far beyond the design.
    for (int pixels : {10, 13, 16, 22}) {
        QFont f = m.font();
        f.setPixelSize(pixels);
        m.setFont(f);
        showPage(34, QDate(2007, 4, 20));
        QCoreApplication::processEvents();
        QListWidget* cell = m.lst_listall[box];
        ASSERT_EQ(cell->count(), 5);
        EXPECT_EQ(cell->verticalScrollBar()->maximum(), 0) << pixels << " px";
        EXPECT_LE(cell->visualItemRect(cell->item(4)).bottom(), cell->viewport()->height())
            << pixels << " px";
        // Rows follow each other, the cost below the last, all within the page area.
        const QListWidget* last = m.lst_listall[41];
        EXPECT_EQ(m.lbl_date[box + 7]->y(), cell->geometry().bottom() + 1 + 6);
        EXPECT_GT(m.lbl_fee->y(), last->geometry().bottom());
        EXPECT_LE(m.lbl_fee->geometry().bottom(), m.height());
        EXPECT_LE(m.geometry().bottom(), host.height());
    }

    // A page area with no room to spare keeps the designed cells, which then scroll.
    host.resize(1100, m.y() + 589);
    showPage(34, QDate(2007, 4, 20));
    EXPECT_EQ(m.lst_listall[box]->height(), 67);
    EXPECT_EQ(m.height(), 589);
}

TEST_F(SchedulePeriodTest, DoubleClicksOpenTheDayListOrTheItemPageAndBackReturns) {
    showPage(33, QDate(2008, 1, 16));
    form_sch_week& w = week();
    const int entries = g_History.ListCount;
    // Two mouse-ups in the same box within 0.3 s of the program's clock.
    w.lst_listall[2]->setCurrentRow(1);
    w.BoxReleased(2);
    clock.set(clock.now().addMSecs(200));
    w.BoxReleased(2);
    EXPECT_EQ(g_History.c_PageNo, 32);
    EXPECT_EQ(g_History.c_RecordID, 17);
    EXPECT_EQ(g_History.ListCount, entries + 1);
    EXPECT_EQ(pane().CalendarDate(), QDate(2008, 1, 16));

    showPage(33, QDate(2008, 1, 16));
    const int weekEntries = g_History.ListCount;
    clock.set(clock.now().addSecs(5));
    w.BoxReleased(4);
    clock.set(clock.now().addMSecs(500)); // too slow: two clicks
    w.BoxReleased(4);
    EXPECT_EQ(g_History.ListCount, weekEntries);
    clock.set(clock.now().addMSecs(100));
    w.BoxReleased(4); // no line selected: the item page of the day, back to the week
    EXPECT_EQ(g_PageNo, 31);
    EXPECT_EQ(g_History.ListCount, weekEntries + 1) << "a copy of the week's entry";
    g_History.MovePrevious();
    EXPECT_EQ(g_History.c_PageNo, 33);
}

TEST_F(SchedulePeriodTest, TheMonthsDoubleClicksOpenTheDayOrTheItemPageAndBackReturns) {
    for (int id = 30; id < 36; ++id)
        item(id, 0, at(2007, 4, 9, 9), Variant());
    showPage(34, QDate(2007, 4, 20));
    form_sch_month& m = month();
    auto doubleClick = [&](int cell) {
        clock.set(clock.now().addSecs(5));
        m.BoxReleased(cell);
        clock.set(clock.now().addMSecs(100));
        m.BoxReleased(cell);
    };
    auto back = [] {
        g_History.MovePrevious();
        ShowHistoryEntry(view_mode::Show);
    };
    const int entries = g_History.ListCount;
    doubleClick(6 + 9); // no line selected
    EXPECT_EQ(g_PageNo, 31);
    EXPECT_EQ(g_History.ListCount, entries + 1);
    back();
    EXPECT_EQ(g_PageNo, 34) << "Back returns to the month";
    EXPECT_EQ(m.lbl_month->text(), QStringLiteral("2007年 4月"));

    m.lst_listall[6 + 8]->setCurrentRow(4); // " -->......": the day's fifth item
    doubleClick(6 + 8);
    EXPECT_EQ(g_PageNo, 32);
    EXPECT_EQ(g_History.c_RecordID, 34);
    EXPECT_EQ(g_History.c_Date.date(), QDate(2007, 4, 9));
    EXPECT_EQ(day().GetListCount(), 6) << "the day list shows every item of the day";
    back();
    EXPECT_EQ(g_PageNo, 34);

    // A cell outside the month takes no clicks.
    const QDate calendar = pane().CalendarDate();
    doubleClick(0);
    EXPECT_EQ(g_PageNo, 34);
    EXPECT_EQ(pane().CalendarDate(), calendar);
}

TEST_F(SchedulePeriodTest, LeapDaysAndMonthEndsInTheMonthCells) {
    form_sch_month* m = nullptr;
    // {month shown, cell, whether it lists the yearly item of 29 February (14) / the monthly
    // item of the 31st (13)}
    const struct {
        QDate day;
        int cell;
        bool yearly, monthly;
    } cases[] = {
        {QDate(2012, 2, 10), 2 + 28, true, false},  // 2012-02-29, a Wednesday
        {QDate(2009, 2, 10), 6 + 27, false, false}, // 2009-02-28, the month's last day
        {QDate(2008, 3, 10), 5 + 30, false, true},  // 2008-03-31
        {QDate(2008, 4, 10), 1 + 29, false, false}, // 2008-04-30, a 30-day month
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        showPage(34, c.day);
        m = &month();
        const QStringList cell = lines(m->lst_listall[c.cell]);
        EXPECT_EQ(cell.contains(QStringLiteral(" item 14")), c.yearly);
        EXPECT_EQ(cell.contains(QStringLiteral(" item 13")), c.monthly);
        EXPECT_TRUE(m->lst_listall[c.cell]->isEnabled());
        EXPECT_FALSE(m->lst_listall[c.cell + 1]->isEnabled()) << "the day after the month's last";
    }
}

TEST_F(SchedulePeriodTest, AnUnknownRepeatFlagCostsInTheWeekButNotInTheMonth) {
    // One-off items of 2007-04-18 whose repeat flag is unknown, with a cost and without one.
    item(40, 0, at(2007, 4, 18, 9), Variant(), {{"tas_outlay", Variant::currency(4)}});
    item(41, 0, at(2007, 4, 18, 10), Variant());
    exec(QStringLiteral("UPDATE tasks SET tas_again = NULL, tas_subject = NULL WHERE tas_id = 40"));
    showPage(33, QDate(2007, 4, 18));
    EXPECT_EQ(lines(week().lst_listall[2]),
              QStringList({QStringLiteral(" 00:00    "), QStringLiteral(" 00:00    item 41")}));
    EXPECT_EQ(week().lbl_outlay->text(), QStringLiteral("4"));
    showPage(34, QDate(2007, 4, 18));
    EXPECT_EQ(lines(month().lst_listall[6 + 17]),
              QStringList({QStringLiteral(" "), QStringLiteral(" item 41")}));
    // Only the items known not to repeat: anna's of the 11th and 12th.
    EXPECT_EQ(month().lbl_outlay->text(), QStringLiteral("170.5"));
}

TEST_F(SchedulePeriodTest, TheViewsOperationsActOnTheItemsShown) {
    showPage(33, QDate(2007, 4, 11));
    exec(QStringLiteral("UPDATE tasks SET tas_check = 1 WHERE tas_e_email = ?"), {kBob});
    week().OperationChosen(schedule::LinkedAccounts);
    EXPECT_EQ(g_PageNo, 12);
    EXPECT_EQ(listed(), QStringList({kAnna + QStringLiteral("/1"), kAnna + QStringLiteral("/2")}));
}

// A team database that the user may not write (checked as an ordinary user: root writes any
// file): the week and the month show what they show on a database that may be written, with no
// error, though the marks stored in the file are not those of the items shown. The file keeps
// its marks, and the operations still act on the items shown.
TEST_F(SchedulePeriodTest, AReadOnlyDatabaseShowsTheWeekAndTheMonthAsAWritableOne) {
    if (!ordinary_user::Is())
        return ordinary_user::RunAsOne();
    exec(QStringLiteral("UPDATE tasks SET tas_check = 1 WHERE tas_e_email = ?"), {kBob});
    const QString readOnly = readOnlyCopy();
    ASSERT_FALSE(HasFailure());
    const auto bytes = [&] {
        QFile file(readOnly);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    const QString writable = g_ConnString;
    const auto shownIn = [&](const QString& database, int page, const QDate& d) {
        g_ConnString = database;
        showPage(page, d);
        const PeriodForm& view = page == 33 ? static_cast<const PeriodForm&>(week()) : month();
        QStringList shown{view.lbl_outlay->text()};
        for (QListWidget* box : view.lst_listall)
            shown << lines(box).join(u'|');
        return shown;
    };
    for (const auto& [page, d] :
         {std::pair(33, QDate(2008, 1, 20)), std::pair(34, QDate(2008, 1, 16))}) {
        SCOPED_TRACE(page);
        const QStringList expected = shownIn(writable, page, d);
        ASSERT_TRUE(expected.join(u'|').contains(QStringLiteral("item 17")));
        EXPECT_EQ(shownIn(readOnly, page, d), expected);
    }
    EXPECT_EQ(reportTags(), QStringList());
    EXPECT_EQ(bytes(), before);

    month().OperationChosen(schedule::LinkedAccounts);
    EXPECT_EQ(g_PageNo, 12);
    EXPECT_EQ(reportTags(), QStringList());
}

// The filter options show the filter that the list applies. A member click, a keyword search and
// Back list every item again (the filter goes back to all items), and "全部" then stands chosen.
TEST_F(SchedulePeriodTest, TheFilterOptionsShowTheFilterTheListApplies) {
    exec(QStringLiteral("UPDATE tasks SET tas_closed = 1 WHERE tas_e_email = ? AND tas_id = 17"),
         {kAnna});
    const auto chosen = [](QRadioButton* const(&options)[3]) {
        int at = -1;
        for (int i = 0; i < 3; ++i) {
            if (options[i]->isChecked())
                at = at < 0 ? i : 9; // 9: more than one
        }
        return at;
    };
    const auto back = [] {
        g_History.MovePrevious();
        ShowHistoryEntry(view_mode::Show);
    };
    const QDate day16(2008, 1, 16); // items 11 (daily, open) and 17 (done)

    openDay(day16);
    day().FilterChosen(2);
    EXPECT_EQ(annasIds(), QList<int>({17}));
    EXPECT_EQ(chosen(day().Opt_Filter), 2);
    pane().MemberClicked(0); // anna again: the day listed afresh
    EXPECT_EQ(annasIds().size(), 2);
    EXPECT_EQ(chosen(day().Opt_Filter), 0);
    day().FilterChosen(1);
    Key_Search(Kind::Task, QStringLiteral("item 1"));
    EXPECT_GT(annasIds().size(), 2);
    EXPECT_EQ(chosen(day().Opt_Filter), 0);
    day().FilterChosen(2);
    pane().LinkClicked(1); // the week, and Back to the day list
    back();
    EXPECT_EQ(g_PageNo, 32);
    EXPECT_EQ(chosen(day().Opt_Filter), 0);

    for (int page : {33, 34}) {
        SCOPED_TRACE(page);
        PeriodForm& view = page == 33 ? static_cast<PeriodForm&>(week()) : month();
        const int day16Box = page == 33 ? 2 : 16; // January 2008 begins on a Tuesday
        showPage(page, day16);
        view.FilterChosen(2);
        EXPECT_EQ(lines(view.lst_listall[day16Box]).size(), 1);
        EXPECT_EQ(chosen(view.Opt_Filter), 2);
        pane().MemberClicked(0);
        EXPECT_EQ(lines(view.lst_listall[day16Box]).size(), 2);
        EXPECT_EQ(chosen(view.Opt_Filter), 0);
        view.FilterChosen(1);
        EXPECT_EQ(chosen(view.Opt_Filter), 1);
        pane().LinkClicked(0); // the day list, and Back to the view
        back();
        EXPECT_EQ(g_PageNo, page);
        EXPECT_EQ(lines(view.lst_listall[day16Box]).size(), 2);
        EXPECT_EQ(chosen(view.Opt_Filter), 0);
    }
    EXPECT_TRUE(reportTags().isEmpty());
}

} // namespace
