// A whole run of a time statistics page (every bucket of a day, week or month page) over
// 250,000 accounts and as many linked schedule items, measured beside one grouped query that
// computes the same counts with the sqlite3 library alone: on a connection already open and
// warm, and on a connection of its own as every statistics run has.
// The follow-up month page is also measured against the query that counted it before its join
// got indexes of its own (goal: at most a third of its time).
#include "floor_ratios.h"

#include "core/global.h"
#include "platform/ui/seams.h"
#include "records/account.h"
#include "support/fakes.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>
#include <sqlite3.h>

namespace {

constexpr int kRecords = 250000;
constexpr int kMembers = 20;
const QDate kToday(2007, 4, 11);

class FixedToday final : public ui::Clock {
public:
    QDateTime now() const override { return QDateTime(kToday, QTime(10, 0), Qt::UTC); }
};

// The supplied database with 250,000 accounts created over the last two years and 250,000
// schedule items from a year back to half a year ahead, each linked to an account of its member.
class BenchDb {
public:
    BenchDb() {
        m_path = m_dir.filePath(QStringLiteral("teamdata.vnd"));
        copySuppliedDb(m_path);
        sqlite3_open(m_path.toUtf8().constData(), &m_db);
        sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr);
        std::mt19937 random(7);
        auto stamp = [&](int fromDay, int toDay) {
            const QDate d = kToday.addDays(std::uniform_int_distribution<>(fromDay, toDay)(random));
            const QTime t = QTime(0, 0).addSecs(std::uniform_int_distribution<>(0, 86399)(random));
            return QDateTime(d, t).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        };
        run("INSERT INTO accounts (acc_e_email, acc_id, acc_create_date) VALUES (?, ?, ?)",
            [&](sqlite3_stmt* st, int i) { bind(st, i, stamp(-730, 0)); });
        run("INSERT INTO tasks (tas_e_email, tas_id, tas_date) VALUES (?, ?, ?)",
            [&](sqlite3_stmt* st, int i) { bind(st, i, stamp(-365, 180)); });
        run("INSERT INTO accounts_tasks (e_email, tas_id1, acc_id1) VALUES (?, ?, ?)",
            [&](sqlite3_stmt* st, int i) {
                const int account =
                    std::uniform_int_distribution<>(0, kRecords / kMembers - 1)(random);
                bind(st, i, QByteArray::number(account));
            });
        sqlite3_exec(m_db, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE);", nullptr, nullptr, nullptr);
        g_ConnString = m_path;
    }
    ~BenchDb() { sqlite3_close(m_db); }

    sqlite3* handle() const { return m_db; }
    const QString& path() const { return m_path; }

    // The same data under the indexes the schema had before the follow-up joins got theirs.
    const QString& formerSchemaPath() {
        if (m_formerPath.isEmpty()) {
            m_formerPath = m_dir.filePath(QStringLiteral("former.vnd"));
            QFile::copy(m_path, m_formerPath);
            sqlite3* db = nullptr;
            sqlite3_open(m_formerPath.toUtf8().constData(), &db);
            sqlite3_exec(
                db,
                "DROP INDEX ux_accounts_id_member; DROP INDEX ix_accounts_tasks_task; "
                "DROP INDEX ix_tasks_date; CREATE INDEX ix_tasks_date ON tasks (tas_date);",
                nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
        return m_formerPath;
    }

private:
    // Binds member e-mail and member id of row i, then `third`.
    void bind(sqlite3_stmt* st, int i, const QByteArray& third) {
        const QByteArray email = "member" + QByteArray::number(i % kMembers) + "@team.example";
        sqlite3_bind_text(st, 1, email.constData(), int(email.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, i / kMembers);
        sqlite3_bind_text(st, 3, third.constData(), int(third.size()), SQLITE_TRANSIENT);
    }
    template <typename Fill> void run(const char* sql, Fill fill) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr);
        for (int i = 0; i < kRecords; ++i) {
            fill(st, i);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }

    QTemporaryDir m_dir;
    QString m_path;
    QString m_formerPath;
    sqlite3* m_db = nullptr;
};

BenchDb& db() {
    static BenchDb instance;
    return instance;
}

enum Page { AddDay, AddWeek, AddMonth, FollowDay, FollowWeek, FollowMonth };

struct PageInfo {
    bool follow;
    int cycle;
    const char* floor; // the grouped query of the sqlite3 library alone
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
     "'2007-10-01 00:00:00' AND acc_team_id > 0) GROUP BY b"},
};

void BM_StatisticsRun(benchmark::State& state) {
    db();
    FixedToday today;
    ui::setClock(&today);
    const PageInfo& page = kPages[state.range(0)];
    for (auto _ : state) {
        records::Account account;
        const bool ok = page.follow ? account.CalcByResFollow(page.cycle, 0, QString())
                                    : account.CalcByResAdd(page.cycle, 0, QString());
        if (!ok)
            state.SkipWithError("the statistics run failed");
        benchmark::DoNotOptimize(account.statistics());
    }
    ui::setClock(nullptr);
}

qint64 runFloor(sqlite3* h, const char* sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    qint64 sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        sum += sqlite3_column_int64(st, 1);
    sqlite3_finalize(st);
    return sum;
}

// The grouped query on a connection that is open and warm.
void BM_GroupedQueryFloor(benchmark::State& state) {
    sqlite3* h = db().handle();
    const PageInfo& page = kPages[state.range(0)];
    for (auto _ : state)
        benchmark::DoNotOptimize(runFloor(h, page.floor));
}

// The same with a connection of its own, as every statistics run has one.
void BM_GroupedQueryFloorFreshConnection(benchmark::State& state) {
    const PageInfo& page = kPages[state.range(0)];
    for (auto _ : state) {
        sqlite3* h = nullptr;
        sqlite3_open_v2(db().path().toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        benchmark::DoNotOptimize(runFloor(h, page.floor));
        sqlite3_close(h);
    }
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
    const QByteArray path = db().formerSchemaPath().toUtf8();
    const QByteArray sql = formerFollowMonthQuery();
    for (auto _ : state) {
        sqlite3* h = nullptr;
        sqlite3_open_v2(path.constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        benchmark::DoNotOptimize(runFloor(h, sql.constData()));
        sqlite3_close(h);
    }
}

void pages(benchmark::internal::Benchmark* b) {
    for (int p = AddDay; p <= FollowMonth; ++p)
        b->Arg(p);
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(BM_StatisticsRun)->Apply(pages);
BENCHMARK(BM_GroupedQueryFloor)->Apply(pages);
BENCHMARK(BM_GroupedQueryFloorFreshConnection)->Apply(pages);
BENCHMARK(BM_FollowMonthFormerQuery)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    bench::initialize(&argc, argv);
    bench::FloorRatios ratios;
    // Every statistics run opens a connection of its own, as its floor does.
    for (int p = AddDay; p <= FollowMonth; ++p)
        ratios.compare("BM_StatisticsRun/" + std::to_string(p),
                       "BM_GroupedQueryFloorFreshConnection/" + std::to_string(p), 1.5);
    ratios.compare("BM_StatisticsRun/" + std::to_string(FollowMonth), "BM_FollowMonthFormerQuery",
                   0.33);
    const int status = ratios.run();
    benchmark::Shutdown();
    return status;
}
