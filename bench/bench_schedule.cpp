// The schedule day list over 250,000 items of 50 members, a fifth of them repeating (daily,
// weekly, monthly, yearly) between 2019 and 2025: showing a member's day list for a date (page
// 32 through the dispatcher: member list, marks cleared, the list bound, its subtotal and grid
// layout, the current item, painted) and stepping the calendar through 30 dates (the list painted
// after each), each beside its floor: the same SELECT under the same date condition stepped by
// the sqlite3 library alone on a connection kept open, as the list's data control keeps its own,
// the item shown below the list read as its form reads it, and the page drawn by Qt alone
// (bench::BarePage) as often. The goal is each within 1.5 times its floor.
//
// The week and month views of a member (pages 33 and 34 through the dispatcher: member list,
// every item of each day by the repeat rule, the marks set on exactly those items, the boxes and
// the cost, painted), each beside its floor: the SELECT of that member's items that may fall in
// the range, stepped by sqlite alone on the same kind of kept connection, and each item placed on
// the days of the range its repeat rule gives it, each day's in the order of their member ids;
// with the read of the marks that tells that no mark is to change, and the boxes drawn by Qt
// alone. The goal is each within 2 times its floor.
#include "pagebench.h"

#include "core/dispatcher.h"
#include "core/global.h"
#include "core/schedulecondition.h"
#include "pages/common/listconditions.h"
#include "pages/schedule/form_sch_day.h"
#include "pages/schedule/form_sch_left.h"
#include "pages/schedule/periodform.h"
#include "pages/schedule/periodquery.h"
#include "pages/schedule/schkind.h"
#include "platform/grid/adodc.h"
#include "platform/grid/datagrid.h"

#include <QListWidget>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>

namespace {

constexpr int kTasks = 250000;
constexpr int kMembers = 50;
constexpr int kSteps = 30;
const QDate kFirstDay(2019, 1, 1);
const QDate kLastDay(2025, 12, 31);
const QDate kShownDay(2022, 6, 15);

// 50 members and their schedule items: four in five one-off items spread over seven years, one
// in five repeating for a month to two years.
void fill(bench::GeneratedDb& g) {
    g.begin(23);
    auto pick = [&](int from, int to) { return from + g.pick(to - from + 1); };
    const int span = int(kFirstDay.daysTo(kLastDay));
    bench::Insert member(g.db(),
                         "INSERT INTO employees (e_email, e_name, e_title) VALUES (?, ?, ?)");
    for (int m = 0; m < kMembers; ++m)
        member.text(bench::memberEmail(m)).text(bench::memberName(m)).text("销售").run();
    bench::Insert tas(
        g.db(), "INSERT INTO tasks (tas_e_email, tas_id, tas_e_name, tas_subject, tas_date, "
                "tas_time, tas_type, tas_important, tas_tag, tas_outlay, tas_closed, tas_again, "
                "tas_cycle, tas_closedate) VALUES (?, ?, ?, ?, ?, ?, '拜访', '一般', '', ?, ?, ?, "
                "?, ?)");
    const int cycles[] = {1, 7, 30, 365};
    auto stamp = [](const QDate& d, int h, int min) {
        return QDateTime(d, QTime(h, min), Qt::UTC)
            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
            .toUtf8();
    };
    for (int i = 0; i < kTasks; ++i) {
        const int m = i % kMembers;
        const bool repeating = (i / kMembers) % 5 == 0; // each member's fifth
        const QDate first = kFirstDay.addDays(pick(0, span));
        const int cycle = repeating ? cycles[pick(0, 3)] : 0;
        const QByteArray date = stamp(first, pick(8, 18), pick(0, 1) * 30);
        const QByteArray time = stamp(QDate(1899, 12, 30), pick(8, 18), 0);
        const QByteArray close = stamp(first.addDays(pick(30, 730)), 0, 0);
        tas.text(bench::memberEmail(m)).integer(i / kMembers + 1).text(bench::memberName(m));
        tas.text(QStringLiteral("拜访客户%1").arg(i).toUtf8()).text(date).text(time);
        tas.real(pick(0, 50) * 10.5).integer(pick(0, 1)).integer(repeating ? 1 : 0);
        tas.integer(cycle);
        if (repeating)
            tas.text(close);
        else
            tas.null();
        tas.run();
    }
}

// The schedule pages with the program's today on the day shown.
void onShownDay() {
    bench::program().today.set(QDateTime(kShownDay, QTime(10, 0), Qt::UTC));
}

form_sch_day& day() {
    return bench::program().form<form_sch_day>(FormId::form_sch_day);
}

form_sch_left& left() {
    return bench::program().form<form_sch_left>(FormId::form_sch_left);
}

const QString kMember = QString::fromLatin1(bench::memberEmail(7));

// The day list's SELECT for `day`, as the page binds it.
QByteArray daySelect(const QDate& day) {
    return listpages::ListQuery(ScheduleListKind(), CreateDateCondition(day, kMember)).toUtf8();
}

QList<QDate> stepDays() {
    QList<QDate> days;
    for (int i = 1; i <= kSteps; ++i)
        days << kShownDay.addDays(i);
    return days;
}

// The day page shown for kShownDay, as the calendar pane's day link shows it.
void showDay() {
    G_VIEW(view_mode::Record, 32, CreateDateCondition(kShownDay, kMember), 0,
           QDateTime(kShownDay, QTime(0, 0), Qt::UTC), 0, 1, kMember);
}

void BM_DaySelectFloor(benchmark::State& state) {
    onShownDay();
    showDay();
    bench::stepDrawnFloor(
        state, QList<bench::FloorSql>{daySelect(kShownDay)} + bench::shownRecord(Kind::Task), day(),
        *day().dg_listall);
}
BENCHMARK(BM_DaySelectFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// The day page as the calendar pane's day link shows it for one member.
void BM_ShowDayList(benchmark::State& state) {
    onShownDay();
    for (auto _ : state) {
        showDay();
        bench::Program::paint(day());
    }
    state.counters["rows"] = day().GetListCount();
}
BENCHMARK(BM_ShowDayList)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StepSelectsFloor(benchmark::State& state) {
    onShownDay();
    showDay();
    QList<QList<bench::FloorSql>> dates;
    for (const QDate& d : stepDays()) {
        left().DatePicked(d);
        // The date's list and its first item, shown below it.
        dates << (QList<bench::FloorSql>{daySelect(d)} + bench::shownRecord(Kind::Task));
    }
    // Each date read, then the list as the last date leaves it drawn.
    bench::stepDrawnClicks(state, dates, day(), *day().dg_listall);
}
BENCHMARK(BM_StepSelectsFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// Picking 30 dates in a row in the calendar of the day page.
void BM_Step30Dates(benchmark::State& state) {
    onShownDay();
    showDay();
    const QList<QDate> days = stepDays();
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (const QDate& d : days) {
            left().DatePicked(d);
            bench::Program::paint(day());
            rows += day().GetListCount();
        }
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_Step30Dates)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first and last day of the week and of the month shown.
std::pair<QDate, QDate> weekRange() {
    const QDate monday = kShownDay.addDays(1 - kShownDay.dayOfWeek());
    return {monday, monday.addDays(6)};
}
std::pair<QDate, QDate> monthRange() {
    const QDate first(kShownDay.year(), kShownDay.month(), 1);
    return {first, first.addDays(first.daysInMonth() - 1)};
}

// A schedule item as a period view reads it: its ids, outlay, repeat cycle, and its date and
// close date as stored (the repeat rule compares them as text).
struct ReadItem {
    qint64 teamId;
    int id;
    double outlay;
    int cycle;
    char date[20], close[20]; // "yyyy-MM-dd HH:mm:ss", empty when Null
    int month, dayOfMonth, dayOfWeek;
};

// A day of the range: its first moment and the next day's, as stored, and its date.
struct RangeDay {
    QByteArray start, next;
    int month, dayOfMonth, dayOfWeek;
};

void storedText(sqlite3_stmt* st, int column, char (&to)[20]) {
    const int n = std::min(sqlite3_column_bytes(st, column), 19);
    std::memcpy(to, sqlite3_column_text(st, column), std::size_t(n));
    to[n] = 0;
}

// The week (page 33) or month (34) view of the member for kShownDay, as the calendar pane's link
// shows it.
PeriodForm& showPeriod(int page) {
    onShownDay();
    G_VIEW(view_mode::Record, page, QString(), 0, QDateTime(kShownDay, QTime(0, 0), Qt::UTC), 0, 1,
           kMember);
    return *dynamic_cast<PeriodForm*>(
        pageForms().form(page == 33 ? FormId::form_sch_week : FormId::form_sch_month));
}

// The floor of a period view: the member's items that may fall in the range read in one SELECT
// (the columns the view shows and its repeat rule needs), each placed on the days of the range
// its rule gives it, each day's in the order of their member ids, and the cost of the one-off
// items summed; with the read of the marked items, which any program must know to leave exactly
// the shown ones marked (nothing is written: they are marked already after the first run).
void periodFloor(benchmark::State& state, int page, const std::pair<QDate, QDate>& range) {
    std::vector<RangeDay> days;
    for (QDate d = range.first; d <= range.second; d = d.addDays(1)) {
        auto stored = [](const QDate& day) {
            return day.toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toUtf8();
        };
        days.push_back({stored(d), stored(d.addDays(1)), d.month(), d.day(), d.dayOfWeek()});
    }
    const QByteArray select =
        schedule::PeriodItemsSql(range.first, range.second, g_SchFilter).toUtf8();
    std::vector<ReadItem> items;
    auto read = [&](sqlite3_stmt* st) {
        ReadItem item{};
        item.teamId = sqlite3_column_int64(st, 0);
        item.id = sqlite3_column_int(st, 1);
        item.outlay = sqlite3_column_double(st, 5);
        item.cycle = sqlite3_column_int(st, 6);
        storedText(st, 7, item.date);
        storedText(st, 8, item.close);
        const QDate first = QDate::fromString(QString::fromLatin1(item.date, 10), Qt::ISODate);
        item.month = first.month();
        item.dayOfMonth = first.day();
        item.dayOfWeek = first.dayOfWeek();
        items.push_back(item);
    };
    std::vector<std::pair<int, const ReadItem*>> placed; // (day, item)
    double cost = 0;
    auto place = [&] {
        std::stable_sort(items.begin(), items.end(),
                         [](const ReadItem& a, const ReadItem& b) { return a.id < b.id; });
        placed.clear();
        cost = 0;
        for (int d = 0; d < int(days.size()); ++d) {
            const RangeDay& day = days[std::size_t(d)];
            for (const ReadItem& item : items) {
                bool falls = false;
                if (item.cycle == 0) {
                    falls = !(QByteArrayView(item.date) < day.start) &&
                            QByteArrayView(item.date) < day.next;
                } else if (QByteArrayView(item.date) < day.next && item.close[0] &&
                           !(QByteArrayView(item.close) < day.start)) {
                    falls = item.cycle == 1 ||
                            (item.cycle == 7 && item.dayOfWeek == day.dayOfWeek) ||
                            (item.cycle == 30 && item.dayOfMonth == day.dayOfMonth) ||
                            (item.cycle == 365 && item.month == day.month &&
                             item.dayOfMonth == day.dayOfMonth);
                }
                if (falls) {
                    placed.emplace_back(d, &item);
                    if (item.cycle == 0)
                        cost += item.outlay;
                }
            }
        }
        benchmark::DoNotOptimize(cost);
        items.clear();
    };
    // The boxes as the view leaves them, each shown anew and the view drawn by Qt alone.
    PeriodForm& view = showPeriod(page);
    bench::Program::paint(view);
    bench::BarePage bare(view);
    bench::stepFloor(
        state,
        {{select, {kMember.toUtf8()}, read}, "SELECT tas_team_id FROM tasks WHERE tas_check <> 0"},
        [&] {
            place();
            for (const QListWidget* box : view.lst_listall)
                bare.reset(*box);
            bare.paint();
        });
    state.counters["items"] = double(placed.size());
}

void periodView(benchmark::State& state, int page) {
    PeriodForm* view = nullptr;
    for (auto _ : state) {
        view = &showPeriod(page);
        bench::Program::paint(*view);
    }
    state.counters["items"] = view ? double(view->Shown().size()) : -1;
}

void BM_WeekSelectFloor(benchmark::State& state) {
    periodFloor(state, 33, weekRange());
}
BENCHMARK(BM_WeekSelectFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ShowWeek(benchmark::State& state) {
    periodView(state, 33);
}
BENCHMARK(BM_ShowWeek)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MonthSelectFloor(benchmark::State& state) {
    periodFloor(state, 34, monthRange());
}
BENCHMARK(BM_MonthSelectFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ShowMonth(benchmark::State& state) {
    periodView(state, 34);
}
BENCHMARK(BM_ShowMonth)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // The day list's and the periods' statements are short index seeks, which run faster from a
    // cache holding the file's pages than through its map: the floors read so.
    bench::readFloorsThrough(bench::Reading::Cache);
    return bench::runPageBench(argc, argv, fill, [](bench::FloorRatios& ratios) {
        ratios.compare("BM_ShowDayList", "BM_DaySelectFloor", 1.5);
        ratios.compare("BM_Step30Dates", "BM_StepSelectsFloor", 1.5);
        ratios.compare("BM_ShowWeek", "BM_WeekSelectFloor", 2);
        ratios.compare("BM_ShowMonth", "BM_MonthSelectFloor", 2);
    });
}
