// A whole run of a time statistics page (every bucket of a day, week or month page) over
// 250,000 accounts and as many linked schedule items, measured beside its floor: the statements
// the run reads its counts with, stepped to their end by the sqlite3 library alone on a kept
// connection that reads the file as the run does (bench::floorConnection; every run opens its
// connection with a handle the program kept open).
// The follow-up month page is also measured against the query that counted it before its join
// got indexes of its own (goal: at most a third of its time), on a kept connection as well.
#include "pagebench.h"

#include "core/global.h"
#include "platform/db/dialect.h"
#include "records/account.h"

#include <QFile>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sqlite3.h>
#include <string_view>
#include <unordered_map>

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
        sqlite3* db = nullptr;
        if (!QFile::copy(g_ConnString, former) ||
            sqlite3_open_v2(former.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
                SQLITE_OK) {
            std::fprintf(stderr, "bench: no copy of the database at %s\n", qPrintable(former));
            std::abort();
        }
        bench::mustRun(db,
                       "DROP INDEX ux_accounts_id_member; DROP INDEX ix_accounts_tasks_task; "
                       "DROP INDEX ix_tasks_date; CREATE INDEX ix_tasks_date ON tasks (tas_date);");
        sqlite3_close(db);
        return former.toUtf8();
    }();
    return path;
}

enum Page { AddDay, AddWeek, AddMonth, FollowDay, FollowWeek, FollowMonth };

struct PageInfo {
    bool follow;
    int cycle;
    QDate first, last; // the span of the page's buckets
};

const PageInfo kPages[] = {
    {false, 1, QDate(2007, 3, 29), QDate(2007, 4, 11)},
    {false, 7, QDate(2007, 1, 15), QDate(2007, 4, 15)},
    {false, 30, QDate(2006, 5, 1), QDate(2007, 4, 30)},
    {true, 1, QDate(2007, 3, 28), QDate(2007, 4, 17)},
    {true, 7, QDate(2007, 1, 8), QDate(2007, 5, 6)},
    {true, 30, QDate(2006, 4, 1), QDate(2007, 9, 30)},
};

// The statements a run reads its counts with: the records of each day of the span counted by the
// library (the buckets are whole days); the follow-ups of a span of days or weeks as (date,
// record) rows of the join of records, links and items; of a span of months as one pass over
// each of the three tables, joined by member and number in memory. A floor steps them to their end:
// what any program that counts the same way must read, without telling rows to buckets, except
// the join of the passes (MonthJoin), without which they count nothing.
QList<bench::FloorSql> runStatements(const PageInfo& page) {
    if (!page.follow) {
        return {QStringLiteral("SELECT substr(acc_create_date, 1, 10), COUNT(*) FROM accounts "
                               "WHERE %1 GROUP BY 1")
                    .arg(sql::dayRange(QStringLiteral("acc_create_date"), page.first, page.last))
                    .toUtf8()};
    }
    const QString range = sql::dayRange(QStringLiteral("tas_date"), page.first, page.last);
    const qint64 days = page.first.daysTo(page.last);
    if (days <= 183) {
        return {{QStringLiteral("SELECT tas_date, acc_team_id FROM que_accounts_tasks WHERE %1 AND "
                                "acc_team_id > 0")
                     .arg(range)
                     .toUtf8()}};
    }
    return {{QStringLiteral("SELECT tas_e_email, tas_id, tas_date FROM tasks WHERE %1")
                 .arg(range)
                 .toUtf8()},
            {"SELECT acc_e_email, acc_id, acc_team_id FROM accounts ORDER BY acc_e_email"},
            {"SELECT e_email, tas_id1, acc_id1 FROM accounts_tasks ORDER BY e_email"}};
}

void BM_StatisticsRun(benchmark::State& state) {
    const PageInfo& page = kPages[state.range(0)];
    qint64 counted = 0;
    for (auto _ : state) {
        records::Account account;
        const bool ok = page.follow ? account.CalcByResFollow(page.cycle, 0, QString())
                                    : account.CalcByResAdd(page.cycle, 0, QString());
        if (!ok)
            state.SkipWithError("the statistics run failed");
        benchmark::DoNotOptimize(account.statistics());
        counted = 0;
        for (const Variant& value : account.statistics().arrValue)
            counted += value.isNull() ? 0 : value.toLong();
    }
    state.counters["counted"] = double(counted);
}

// The least a program that reads the three tables in passes must do with their rows: each item
// of the span keyed by member and number with its month, each record's team id by member and
// number, each link's item and record looked up, and the distinct records of each month counted.
class MonthJoin {
public:
    explicit MonthJoin(const QDate& first)
        : m_firstMonth(first.year() * 12 + first.month() - 1) {}

    void item(sqlite3_stmt* st) {
        const auto* date = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        if (!date || sqlite3_column_bytes(st, 2) < 7)
            return;
        const int month = std::atoi(date) * 12 + std::atoi(date + 5) - 1 - m_firstMonth;
        m_items.emplace(key(st), month);
    }
    void record(sqlite3_stmt* st) {
        if (const std::int64_t team = sqlite3_column_int64(st, 2); team > 0)
            m_records.emplace(key(st), team);
    }
    void link(sqlite3_stmt* st) {
        const std::uint64_t member = memberOf(st);
        const auto item = m_items.find(member | std::uint64_t(sqlite3_column_int64(st, 1)));
        if (item == m_items.end())
            return;
        const auto record = m_records.find(member | std::uint64_t(sqlite3_column_int64(st, 2)));
        if (record != m_records.end())
            m_seen.emplace_back(item->second, record->second);
    }
    // The distinct (month, record) pairs, and ready for the next run.
    std::size_t count() {
        std::sort(m_seen.begin(), m_seen.end());
        const std::size_t n =
            std::size_t(std::unique(m_seen.begin(), m_seen.end()) - m_seen.begin());
        m_items.clear();
        m_records.clear();
        m_seen.clear();
        return n;
    }

private:
    // The member of the row's first column in the key's upper bits. Rows read in index order come
    // member by member: the last member is kept, as the run keeps it.
    std::uint64_t memberOf(sqlite3_stmt* st) {
        const std::string_view email(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                     std::size_t(sqlite3_column_bytes(st, 0)));
        if (email == m_last)
            return m_lastMember;
        auto found = m_members.find(email);
        if (found == m_members.end())
            found = m_members.emplace(std::string(email), m_members.size()).first;
        m_last = found->first;
        m_lastMember = std::uint64_t(found->second) << 40;
        return m_lastMember;
    }
    std::uint64_t key(sqlite3_stmt* st) {
        return memberOf(st) | std::uint64_t(sqlite3_column_int64(st, 1));
    }

    int m_firstMonth;
    std::map<std::string, std::size_t, std::less<>> m_members;
    std::string_view m_last; // the key's own bytes, which live as long as the map
    std::uint64_t m_lastMember = 0;
    std::unordered_map<std::uint64_t, int> m_items;
    std::unordered_map<std::uint64_t, std::int64_t> m_records;
    std::vector<std::pair<int, std::int64_t>> m_seen;
};

void BM_RunStatementsFloor(benchmark::State& state) {
    const PageInfo& page = kPages[state.range(0)];
    QList<bench::FloorSql> statements = runStatements(page);
    if (statements.size() < 3) {
        bench::stepFloor(state, statements);
        return;
    }
    MonthJoin join(page.first);
    statements[0].row = [&](sqlite3_stmt* st) { join.item(st); };
    statements[1].row = [&](sqlite3_stmt* st) { join.record(st); };
    statements[2].row = [&](sqlite3_stmt* st) { join.link(st); };
    std::size_t pairs = 0;
    bench::stepFloor(state, statements, [&] { pairs = join.count(); });
    state.counters["pairs"] = double(pairs);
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
    if (sqlite3_open_v2(formerSchemaPath().constData(), &h, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(h));
        sqlite3_close(h);
        return;
    }
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr);
        qint64 sum = 0;
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(st)) == SQLITE_ROW)
                sum += sqlite3_column_int64(st, 1);
        }
        if (rc != SQLITE_DONE)
            state.SkipWithError(sqlite3_errmsg(h));
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            break;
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
BENCHMARK(BM_RunStatementsFloor)->Apply(pages);
BENCHMARK(BM_FollowMonthFormerQuery)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    return bench::runPageBench(argc, argv, fill, [](bench::FloorRatios& ratios) {
        for (int p = AddDay; p <= FollowMonth; ++p)
            ratios.compare("BM_StatisticsRun/" + std::to_string(p),
                           "BM_RunStatementsFloor/" + std::to_string(p), 1.5);
        ratios.compare("BM_StatisticsRun/" + std::to_string(FollowMonth),
                       "BM_FollowMonthFormerQuery", 0.33);
    });
}
