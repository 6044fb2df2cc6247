// The schedule day list over 250,000 items of 50 members, a fifth of them repeating (daily,
// weekly, monthly, yearly) between 2019 and 2025: showing a member's day list for a date (page
// 32 through the dispatcher: member list, marks cleared, the list bound, its subtotal and grid
// layout, the current item) and stepping the calendar through 30 dates, each beside its floor:
// the same SELECT under the same date condition stepped by the sqlite3 library alone on a
// connection kept open, as the list's data control keeps its own. The goal is each within 1.5
// times its floor.
//
// The week and month views of a member (pages 33 and 34 through the dispatcher: member list,
// every item of each day by the repeat rule, the marks set on exactly those items, the boxes and
// the cost), each beside one SELECT of that member's items that may fall in the range, stepped by
// sqlite alone; the goal is each within 2 times its floor.
#include "floor_ratios.h"
#include "pagebench.h"

#include "core/dispatcher.h"
#include "core/fsettings.h"
#include "core/global.h"
#include "core/pagehistory.h"
#include "core/pageregistry.h"
#include "core/schedulecondition.h"
#include "pages/common/listconditions.h"
#include "pages/schedule/form_sch_day.h"
#include "pages/schedule/form_sch_left.h"
#include "pages/schedule/periodform.h"
#include "pages/schedule/schkind.h"
#include "platform/db/dialect.h"
#include "support/fakes.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <random>
#include <sqlite3.h>

namespace {

constexpr int kTasks = 250000;
constexpr int kMembers = 50;
constexpr int kSteps = 30;
const QDate kFirstDay(2019, 1, 1);
const QDate kLastDay(2025, 12, 31);
const QDate kShownDay(2022, 6, 15);

QByteArray email(int m) {
    return "member" + QByteArray::number(m) + "@team.example";
}

// The supplied database with 50 members and their schedule items: four in five one-off items
// spread over seven years, one in five repeating for a month to two years.
class BenchDb {
public:
    BenchDb() {
        m_path = m_dir.filePath(QStringLiteral("teamdata.vnd"));
        copySuppliedDb(m_path);
        sqlite3* db = nullptr;
        sqlite3_open(m_path.toUtf8().constData(), &db);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        std::mt19937 random(23);
        auto pick = [&](int from, int to) {
            return std::uniform_int_distribution<>(from, to)(random);
        };
        const int span = int(kFirstDay.daysTo(kLastDay));
        for (int m = 0; m < kMembers; ++m) {
            const QByteArray e = email(m);
            const QByteArray name = QStringLiteral("员工%1").arg(m).toUtf8();
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db,
                               "INSERT INTO employees (e_email, e_name, e_title) VALUES (?, ?, ?)",
                               -1, &st, nullptr);
            sqlite3_bind_text(st, 1, e.constData(), int(e.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, "销售", -1, SQLITE_STATIC);
            sqlite3_step(st);
            sqlite3_finalize(st);
        }
        sqlite3_stmt* tas = nullptr;
        sqlite3_prepare_v2(
            db,
            "INSERT INTO tasks (tas_e_email, tas_id, tas_e_name, tas_subject, tas_date, tas_time, "
            "tas_type, tas_important, tas_tag, tas_outlay, tas_closed, tas_again, tas_cycle, "
            "tas_closedate) VALUES (?, ?, ?, ?, ?, ?, '拜访', '一般', '', ?, ?, ?, ?, ?)",
            -1, &tas, nullptr);
        const int cycles[] = {1, 7, 30, 365};
        auto stamp = [](const QDate& d, int h, int min) {
            return QDateTime(d, QTime(h, min), Qt::UTC)
                .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                .toUtf8();
        };
        for (int i = 0; i < kTasks; ++i) {
            const int m = i % kMembers;
            const QByteArray e = email(m);
            const QByteArray name = QStringLiteral("员工%1").arg(m).toUtf8();
            const QByteArray subject = QStringLiteral("拜访客户%1").arg(i).toUtf8();
            const bool repeating = (i / kMembers) % 5 == 0; // each member's fifth
            const QDate first = kFirstDay.addDays(pick(0, span));
            const int cycle = repeating ? cycles[pick(0, 3)] : 0;
            const QByteArray date = stamp(first, pick(8, 18), pick(0, 1) * 30);
            const QByteArray time = stamp(QDate(1899, 12, 30), pick(8, 18), 0);
            const QByteArray close = stamp(first.addDays(pick(30, 730)), 0, 0);
            int c = 1;
            auto text = [&](const QByteArray& t) {
                sqlite3_bind_text(tas, c++, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            };
            text(e);
            sqlite3_bind_int(tas, c++, i / kMembers + 1);
            text(name);
            text(subject);
            text(date);
            text(time);
            sqlite3_bind_double(tas, c++, pick(0, 50) * 10.5);
            sqlite3_bind_int(tas, c++, pick(0, 1));
            sqlite3_bind_int(tas, c++, repeating ? 1 : 0);
            sqlite3_bind_int(tas, c++, cycle);
            if (repeating)
                text(close);
            else
                sqlite3_bind_null(tas, c++);
            sqlite3_step(tas);
            sqlite3_reset(tas);
        }
        sqlite3_finalize(tas);
        sqlite3_exec(db, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE);", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        g_ConnString = m_path;
        g_AppPath = m_dir.path();
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// The program around the schedule pages, on a window of their own, with dialogs that never wait.
struct Program {
    Program() {
        g_TaskFields.clear();
        g_TaskFields.GetMySetting(4);
        g_History.Init();
        host.resize(1100, 700);
        pageForms().setHost(&host);
        RegisterSchedulePages(pageForms());
        host.show();
    }
    form_sch_day& day() {
        return *dynamic_cast<form_sch_day*>(pageForms().form(FormId::form_sch_day));
    }
    form_sch_left& left() {
        return *dynamic_cast<form_sch_left*>(pageForms().form(FormId::form_sch_left));
    }

    FakeDialogs dialogs;
    FixedClock today{QDateTime(kShownDay, QTime(10, 0), Qt::UTC)};
    QWidget host;
};

// Made after the application object and deleted before it (a widget outliving it would crash).
Program*& programPtr() {
    static Program* p = nullptr;
    return p;
}
Program& program() {
    if (!programPtr())
        programPtr() = new Program;
    return *programPtr();
}

const QString kMember = QString::fromLatin1(email(7));

// The day list's SELECT for `day`, as the page binds it.
QByteArray daySelect(const QDate& day) {
    return listpages::ListQuery(ScheduleListKind(), CreateDateCondition(day, kMember)).toUtf8();
}

// The floor's connection, kept open like the list's data control keeps its own.
sqlite3* floorDb() {
    static sqlite3* const db = bench::openFloorConnection();
    return db;
}

// The floor: each SELECT prepared and stepped to its end.
int stepSelects(const QList<QByteArray>& selects) {
    sqlite3* db = floorDb();
    int rows = 0;
    for (const QByteArray& sql : selects) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            ++rows;
        sqlite3_finalize(stmt);
    }
    return rows;
}

QList<QDate> stepDays() {
    QList<QDate> days;
    for (int i = 1; i <= kSteps; ++i)
        days << kShownDay.addDays(i);
    return days;
}

void BM_DaySelectFloor(benchmark::State& state) {
    const QList<QByteArray> selects{daySelect(kShownDay)};
    int rows = 0;
    for (auto _ : state)
        rows = stepSelects(selects);
    state.counters["rows"] = rows;
}
BENCHMARK(BM_DaySelectFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// The day page as the calendar pane's day link shows it for one member.
void BM_ShowDayList(benchmark::State& state) {
    Program& p = program();
    for (auto _ : state) {
        G_VIEW(view_mode::Record, 32, CreateDateCondition(kShownDay, kMember), 0,
               QDateTime(kShownDay, QTime(0, 0), Qt::UTC), 0, 1, kMember);
    }
    state.counters["rows"] = p.day().GetListCount();
}
BENCHMARK(BM_ShowDayList)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StepSelectsFloor(benchmark::State& state) {
    QList<QByteArray> selects;
    for (const QDate& d : stepDays())
        selects << daySelect(d);
    int rows = 0;
    for (auto _ : state)
        rows = stepSelects(selects);
    state.counters["rows"] = rows;
}
BENCHMARK(BM_StepSelectsFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// Picking 30 dates in a row in the calendar of the day page.
void BM_Step30Dates(benchmark::State& state) {
    Program& p = program();
    G_VIEW(view_mode::Record, 32, CreateDateCondition(kShownDay, kMember), 0,
           QDateTime(kShownDay, QTime(0, 0), Qt::UTC), 0, 1, kMember);
    const QList<QDate> days = stepDays();
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (const QDate& d : days) {
            p.left().DatePicked(d);
            rows += p.day().GetListCount();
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

// The floor of a period view: the member's items that begin by the range's end and do not end
// before its start, in one SELECT, without placing them on days.
QByteArray periodSelect(const std::pair<QDate, QDate>& range) {
    return QStringLiteral(
               "SELECT tas_team_id, tas_id, tas_subject, tas_time, tas_again, tas_outlay, "
               "tas_date, tas_cycle, tas_closedate FROM tasks WHERE tas_e_email = %1 AND "
               "tas_date < %2 AND ((tas_cycle = 0 AND tas_date >= %3) OR tas_closedate >= %3)")
        .arg(sql::quote(kMember), sql::dateLiteral(range.second.addDays(1)),
             sql::dateLiteral(range.first))
        .toUtf8();
}

void periodFloor(benchmark::State& state, const std::pair<QDate, QDate>& range) {
    const QList<QByteArray> selects{periodSelect(range)};
    int rows = 0;
    for (auto _ : state)
        rows = stepSelects(selects);
    state.counters["rows"] = rows;
}

void periodView(benchmark::State& state, int page) {
    program();
    for (auto _ : state) {
        G_VIEW(view_mode::Record, page, QString(), 0, QDateTime(kShownDay, QTime(0, 0), Qt::UTC), 0,
               1, kMember);
    }
    auto* view = dynamic_cast<PeriodForm*>(
        pageForms().form(page == 33 ? FormId::form_sch_week : FormId::form_sch_month));
    state.counters["items"] = view ? double(view->Shown().size()) : -1;
}

void BM_WeekSelectFloor(benchmark::State& state) {
    periodFloor(state, weekRange());
}
BENCHMARK(BM_WeekSelectFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ShowWeek(benchmark::State& state) {
    periodView(state, 33);
}
BENCHMARK(BM_ShowWeek)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MonthSelectFloor(benchmark::State& state) {
    periodFloor(state, monthRange());
}
BENCHMARK(BM_MonthSelectFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ShowMonth(benchmark::State& state) {
    periodView(state, 34);
}
BENCHMARK(BM_ShowMonth)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    static BenchDb db;
    program();
    bench::initialize(&argc, argv);
    bench::FloorRatios ratios;
    ratios.compare("BM_ShowDayList", "BM_DaySelectFloor", 1.5);
    ratios.compare("BM_Step30Dates", "BM_StepSelectsFloor", 1.5);
    ratios.compare("BM_ShowWeek", "BM_WeekSelectFloor", 2);
    ratios.compare("BM_ShowMonth", "BM_MonthSelectFloor", 2);
    const int status = ratios.run();
    benchmark::Shutdown();
    // An error report during a run would make its time meaningless: show it and fail.
    const QStringList reports = program().dialogs.helpTexts;
    for (const QString& report : reports)
        fprintf(stderr, "%s\n", report.toUtf8().constData());
    pageForms().clear();
    delete programPtr();
    programPtr() = nullptr;
    sqlite3_close(floorDb());
    return status == 0 && reports.isEmpty() ? 0 : 1;
}
