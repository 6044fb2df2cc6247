// A whole run of a time statistics page (every bucket of a day, week or month page) over
// 250,000 accounts and as many linked schedule items, measured beside one grouped query that
// computes the same counts with the sqlite3 library alone, on a kept connection that reads the
// file as the run does: every statistics run opens its connection with a handle the program kept
// open, through a memory map where the run reads one (the follow-up counts over weeks and
// months).
// The follow-up month page is also measured against the query that counted it before its join
// got indexes of its own (goal: at most a third of its time), on a kept connection as well.
#include "pagebench.h"

#include "core/global.h"
#include "records/account.h"

#include <QFile>
#include <sqlite3.h>

namespace {

constexpr int kRecords = 250000;
constexpr int kMembers = 20;
const QDate kToday = bench::kToday;

// 250,000 accounts created over the last two years and 250,000 schedule items from a year back
// to half a year ahead, each linked to an account of its member.
void fill(bench::GeneratedDb& g) {
    g.begin(7);
    auto stamp = [&](int fromDay, int toDay) {
        const QDate d = kToday.addDays(fromDay + g.pick(toDay - fromDay + 1));
        const QTime t = QTime(0, 0).addSecs(g.pick(86400));
        return QDateTime(d, t).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    };
    auto email = [](int i) { return bench::memberEmail(i % kMembers); };
    bench::Insert acc(g.db(), "INSERT INTO accounts (acc_e_email, acc_id, acc_create_date) "
                              "VALUES (?, ?, ?)");
    for (int i = 0; i < kRecords; ++i)
        acc.text(email(i)).integer(i / kMembers).text(stamp(-730, 0)).run();
    bench::Insert task(g.db(),
                       "INSERT INTO tasks (tas_e_email, tas_id, tas_date) VALUES (?, ?, ?)");
    for (int i = 0; i < kRecords; ++i)
        task.text(email(i)).integer(i / kMembers).text(stamp(-365, 180)).run();
    bench::Insert link(g.db(), "INSERT INTO accounts_tasks (e_email, tas_id1, acc_id1) VALUES "
                               "(?, ?, ?)");
    for (int i = 0; i < kRecords; ++i)
        link.text(email(i)).integer(i / kMembers).integer(g.pick(kRecords / kMembers)).run();
}

// The same data under the indexes the schema had before the follow-up joins got theirs.
QByteArray formerSchemaPath() {
    static const QByteArray path = [] {
        const QString former = g_AppPath + QStringLiteral("/former.vnd");
        QFile::copy(g_ConnString, former);
        sqlite3* db = nullptr;
        sqlite3_open(former.toUtf8().constData(), &db);
        sqlite3_exec(db,
                     "DROP INDEX ux_accounts_id_member; DROP INDEX ix_accounts_tasks_task; "
                     "DROP INDEX ix_tasks_date; CREATE INDEX ix_tasks_date ON tasks (tas_date);",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return former.toUtf8();
    }();
    return path;
}

enum Page { AddDay, AddWeek, AddMonth, FollowDay, FollowWeek, FollowMonth };

struct PageInfo {
    bool follow;
    int cycle;
    const char* floor; // the grouped query of the sqlite3 library alone
    Connection::Reading reading = Connection::Reading::PageCache; // as the run reads
};

// The floor queries group by the same whole-day buckets: a day, the Monday that starts the week,
// or the month, over the span of the page's buckets.
const PageInfo kPages[] = {
    {false, 1,
     "SELECT substr(acc_create_date, 1, 10) AS b, COUNT(*) FROM accounts WHERE acc_create_date "
     ">= '2007-03-29 00:00:00' AND acc_create_date < '2007-04-12 00:00:00' GROUP BY b"},
    {false, 7,
     "SELECT date(acc_create_date, 'weekday 0', '-6 days') AS b, COUNT(*) FROM accounts WHERE "
     "acc_create_date >= '2007-01-15 00:00:00' AND acc_create_date < '2007-04-16 00:00:00' "
     "GROUP BY b"},
    {false, 30,
     "SELECT substr(acc_create_date, 1, 7) AS b, COUNT(*) FROM accounts WHERE acc_create_date >= "
     "'2006-05-01 00:00:00' AND acc_create_date < '2007-05-01 00:00:00' GROUP BY b"},
    {true, 1,
     "SELECT b, COUNT(DISTINCT acc_team_id) FROM (SELECT substr(tas_date, 1, 10) AS b, "
     "acc_team_id FROM que_accounts_tasks WHERE tas_date >= '2007-03-28 00:00:00' AND tas_date < "
     "'2007-04-18 00:00:00' AND acc_team_id > 0) GROUP BY b"},
    {true, 7,
     "SELECT b, COUNT(DISTINCT acc_team_id) FROM (SELECT date(tas_date, 'weekday 0', '-6 days') "
     "AS b, acc_team_id FROM que_accounts_tasks WHERE tas_date >= '2007-01-08 00:00:00' AND "
     "tas_date < '2007-05-07 00:00:00' AND acc_team_id > 0) GROUP BY b"},
    {true, 30,
     "SELECT b, COUNT(DISTINCT acc_team_id) FROM (SELECT substr(tas_date, 1, 7) AS b, "
     "acc_team_id FROM que_accounts_tasks WHERE tas_date >= '2006-04-01 00:00:00' AND tas_date < "
     "'2007-10-01 00:00:00' AND acc_team_id > 0) GROUP BY b",
     Connection::Reading::MemoryMap},
};

void BM_StatisticsRun(benchmark::State& state) {
    const PageInfo& page = kPages[state.range(0)];
    for (auto _ : state) {
        records::Account account;
        const bool ok = page.follow ? account.CalcByResFollow(page.cycle, 0, QString())
                                    : account.CalcByResAdd(page.cycle, 0, QString());
        if (!ok)
            state.SkipWithError("the statistics run failed");
        benchmark::DoNotOptimize(account.statistics());
    }
}

// The bucket counts read, as the run reads them.
void BM_GroupedQueryFloor(benchmark::State& state) {
    const PageInfo& page = kPages[state.range(0)];
    qint64 sum = 0;
    bench::stepFloor(state, {{page.floor, page.reading, {}, [&](sqlite3_stmt* st) {
                                  sum += sqlite3_column_int64(st, 1);
                              }}});
    benchmark::DoNotOptimize(sum);
}

// The follow-up month page as the program counted it before: one grouped query that tells the
// 18 month buckets apart with a CASE, over the schema of then, on a connection of its own. The
// page is to take at most a third of its time.
QByteArray formerFollowMonthQuery() {
    const QDate thisMonth(kToday.year(), kToday.month(), 1);
    auto literal = [](const QDate& d) {
        return "'" + d.toString(QStringLiteral("yyyy-MM-dd")).toUtf8() + " 00:00:00'";
    };
    QByteArray bucketOf = "CASE";
    for (int i = 0; i < 18; ++i)
        bucketOf += " WHEN tas_date >= " + literal(thisMonth.addMonths(5 - i)) + " THEN " +
                    QByteArray::number(i);
    return "SELECT bucket, COUNT(DISTINCT record) FROM (SELECT " + bucketOf +
           " END AS bucket, acc_team_id AS record FROM que_accounts_tasks WHERE (tas_date >= " +
           literal(thisMonth.addMonths(-12)) + " AND tas_date < " +
           literal(thisMonth.addMonths(6)) + ") AND acc_team_id > 0) GROUP BY bucket";
}

void BM_FollowMonthFormerQuery(benchmark::State& state) {
    const QByteArray sql = formerFollowMonthQuery();
    sqlite3* h = nullptr;
    sqlite3_open_v2(formerSchemaPath().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr);
        qint64 sum = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            sum += sqlite3_column_int64(st, 1);
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_close(h);
}

void pages(benchmark::internal::Benchmark* b) {
    for (int p = AddDay; p <= FollowMonth; ++p)
        b->Arg(p);
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(BM_StatisticsRun)->Apply(pages);
BENCHMARK(BM_GroupedQueryFloor)->Apply(pages);
BENCHMARK(BM_FollowMonthFormerQuery)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    return bench::runPageBench(argc, argv, fill, [](bench::FloorRatios& ratios) {
        for (int p = AddDay; p <= FollowMonth; ++p)
            ratios.compare("BM_StatisticsRun/" + std::to_string(p),
                           "BM_GroupedQueryFloor/" + std::to_string(p), 1.5);
        ratios.compare("BM_StatisticsRun/" + std::to_string(FollowMonth),
                       "BM_FollowMonthFormerQuery", 0.33);
    });
}
