// The opportunity pages over 250,000 opportunities of 50 members: opening the all-opportunities
// page 3 (member counts, marks cleared, the list bound and painted, the first row below it),
// clicking a statistics row of page 4 (by importance) and of page 45 (new by day), and the
// export of 10,000 marked opportunities with their costs. Each is measured beside its floor: the
// same SQL stepped to its end by the sqlite3 library alone. On a busy machine compare the "min"
// rows of
//     bench_opportunities --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include "floor_ratios.h"

#include "app/registration.h"
#include "core/dispatcher.h"
#include "core/fsettings.h"
#include "core/global.h"
#include "core/pagehistory.h"
#include "core/pageregistry.h"
#include "pages/common/listconditions.h"
#include "pages/common/listoperations.h"
#include "pages/opportunities/form_opp_all.h"
#include "pages/opportunities/oppkind.h"
#include "platform/grid/adodc.h"
#include "support/fakes.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <sqlite3.h>

namespace {

constexpr int kOpportunities = 250000;
constexpr int kMembers = 50;
constexpr int kTasks = 250000;
constexpr int kMarked = 10000;
const QDate kToday(2007, 4, 11);

sqlite3_stmt* prepare(sqlite3* db, const QByteArray& sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    return st;
}

// The supplied database with 50 members' opportunities of varied classification values, and
// schedule items with costs from a year back to half a year ahead, each linked to an opportunity
// of its member.
class BenchDb {
public:
    BenchDb() {
        m_path = m_dir.filePath(QStringLiteral("teamdata.vnd"));
        copySuppliedDb(m_path);
        sqlite3* db = nullptr;
        sqlite3_open(m_path.toUtf8().constData(), &db);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        std::mt19937 random(7);
        auto pick = [&](int n) { return std::uniform_int_distribution<>(0, n - 1)(random); };
        auto stamp = [&](int fromDay, int toDay) {
            const QDate d = kToday.addDays(std::uniform_int_distribution<>(fromDay, toDay)(random));
            return QDateTime(d, QTime(pick(24), pick(60)))
                .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                .toUtf8();
        };
        const char* important[] = {"重要", "一般", "不重要"};
        const char* type[] = {"新客户开发", "老客户新需求", "续约", "增购", "招投标"};
        const char* phase[] = {"初步接洽", "需求确认", "方案报价", "商务谈判", "签订合同"};
        const char* industry[] = {"制造业", "服务业", "金融", "教育", "政府",
                                  "医疗",   "零售",   "物流", "能源", "IT"};
        const char* province[] = {"北京", "上海", "广东", "江苏", "浙江", "四川", "湖北", "山东"};
        const char* tags[] = {"", "重点项目", "年度目标,长期跟踪", "需要支持", "竞争激烈"};
        const int probability[] = {10, 20, 30, 50, 70, 90};

        sqlite3_stmt* emp = prepare(db, "INSERT INTO employees (e_email, e_name) VALUES (?, ?)");
        for (int m = 0; m < kMembers; ++m) {
            bind(emp, {email(m), name(m)});
            sqlite3_step(emp);
            sqlite3_reset(emp);
        }
        sqlite3_finalize(emp);
        sqlite3_stmt* opp = prepare(
            db, "INSERT INTO opportunities (opp_e_email, opp_e_name, opp_subject, opp_important, "
                "opp_type, opp_phase, opp_industry, opp_province, opp_tag, opp_create_date, "
                "opp_die_date, opp_recent_contact_date, opp_id, opp_succeed_probability, "
                "opp_estimate_sale, opp_sale) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "?)");
        for (int i = 0; i < kOpportunities; ++i) {
            const int m = i % kMembers;
            bind(opp, {email(m), name(m), QStringLiteral("第%1号项目").arg(i).toUtf8(),
                       important[pick(3)], type[pick(5)], phase[pick(5)], industry[pick(10)],
                       province[pick(8)], tags[pick(5)], stamp(-730, 0), stamp(-60, 365),
                       stamp(-365, 0)});
            sqlite3_bind_int(opp, 13, i / kMembers + 1);
            sqlite3_bind_int(opp, 14, probability[pick(6)]);
            sqlite3_bind_double(opp, 15, pick(1000000) / 100.0);
            sqlite3_bind_double(opp, 16, pick(100) + 1);
            sqlite3_step(opp);
            sqlite3_reset(opp);
        }
        sqlite3_finalize(opp);
        sqlite3_stmt* tas = prepare(db, "INSERT INTO tasks (tas_e_email, tas_date, tas_id, "
                                        "tas_outlay) VALUES (?, ?, ?, ?)");
        sqlite3_stmt* link =
            prepare(db, "INSERT OR IGNORE INTO opportunities_tasks (e_email, opp_id1, tas_id1) "
                        "VALUES (?, ?, ?)");
        for (int i = 0; i < kTasks; ++i) {
            const QByteArray e = email(i % kMembers);
            bind(tas, {e, stamp(-365, 180)});
            sqlite3_bind_int(tas, 3, i / kMembers + 1);
            if (pick(4) == 0)
                sqlite3_bind_null(tas, 4);
            else
                sqlite3_bind_double(tas, 4, pick(100000) / 10000.0);
            sqlite3_step(tas);
            sqlite3_reset(tas);
            bind(link, {e});
            sqlite3_bind_int(link, 2, pick(kOpportunities / kMembers) + 1);
            sqlite3_bind_int(link, 3, i / kMembers + 1);
            sqlite3_step(link);
            sqlite3_reset(link);
        }
        sqlite3_finalize(tas);
        sqlite3_finalize(link);
        sqlite3_exec(db, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE);", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        g_ConnString = m_path;
        g_AppPath = m_dir.path();
    }
    QString folder() const { return m_dir.path(); }

private:
    static QByteArray email(int m) { return "member" + QByteArray::number(m) + "@team.example"; }
    static QByteArray name(int m) { return QStringLiteral("员工%1").arg(m).toUtf8(); }
    static void bind(sqlite3_stmt* st, const QList<QByteArray>& texts) {
        for (int i = 0; i < texts.size(); ++i)
            sqlite3_bind_text(st, i + 1, texts[i].constData(), int(texts[i].size()),
                              SQLITE_TRANSIENT);
    }

    QTemporaryDir m_dir;
    QString m_path;
};

// Made in main and gone before the application object: widgets must not outlive it.
std::unique_ptr<BenchDb> g_db;

// The program around the opportunity pages: the database, the list-column settings, the page
// forms on a window of their own, a fixed today and dialogs that never wait for a person.
struct Program {
    Program() {
        for (int kind = 1; kind <= 5; ++kind) {
            FieldsOfKind(kind)->clear();
            FieldsOfKind(kind)->GetMySetting(kind);
        }
        g_OppCaption = QStringLiteral("项目");
        g_History.Init();
        host.resize(1100, 700);
        pageForms().setHost(&host);
        RegisterPageForms();
        host.show();
    }
    form_opp_all& list() {
        return *dynamic_cast<form_opp_all*>(pageForms().form(FormId::form_opp_all));
    }
    // A page as the toolbar shows it, and the list's first screen.
    void open(int page) {
        G_VIEW(view_mode::Record, page, QString(), 0, TodayDate(), 0, 0, QString());
        benchmark::DoNotOptimize(list().grab().cacheKey());
    }

    FakeDialogs dialogs;
    FixedClock today{QDateTime(kToday, QTime(10, 0), Qt::UTC)};
    QWidget host;
};

std::unique_ptr<Program> g_program;

Program& program() {
    return *g_program;
}

// Steps each statement to its end on a fresh connection, as the sqlite3 library alone would.
void stepAll(const QList<QByteArray>& statements) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(g_ConnString.toUtf8().constData(), &db,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    int rows = 0;
    for (const QByteArray& sql : statements) {
        sqlite3_stmt* stmt = prepare(db, sql);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            ++rows;
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    benchmark::DoNotOptimize(rows);
}

QByteArray listSql(const QString& condition) {
    return listpages::ListQuery(OpportunityListKind(), condition).toUtf8();
}

// The member counts of the rows of a condition, as one grouped statement.
QByteArray memberCountSql(const QString& condition) {
    return (QStringLiteral("SELECT opp_e_email, COUNT(*), MIN(opp_e_name) FROM opportunities ") +
            condition + QStringLiteral(" GROUP BY opp_e_email"))
        .toUtf8();
}

// The condition of statistics row `row` of page `page`.
QString rowCondition(int page, int row) {
    Program& p = program();
    p.open(page);
    return QStringLiteral(" WHERE ") + p.list().statRows()[row].condition;
}

constexpr int kImportanceRow = 1;
constexpr int kTodayRow = 0;

void BM_OpenPage3Floor(benchmark::State& state) {
    const QList<QByteArray> sql{listSql(QString()), memberCountSql(QString())};
    for (auto _ : state)
        stepAll(sql);
}
BENCHMARK(BM_OpenPage3Floor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenPage3(benchmark::State& state) {
    Program& p = program();
    for (auto _ : state)
        p.open(3);
    state.counters["rows"] = p.list().GetListCount();
}
BENCHMARK(BM_OpenPage3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClickPage4RowFloor(benchmark::State& state) {
    const QString condition = rowCondition(4, kImportanceRow);
    const QList<QByteArray> sql{listSql(condition), memberCountSql(condition)};
    for (auto _ : state)
        stepAll(sql);
}
BENCHMARK(BM_ClickPage4RowFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// A click on a classification row: its member counts, the list narrowed to it, painted.
void BM_ClickPage4Row(benchmark::State& state) {
    Program& p = program();
    p.open(4);
    for (auto _ : state) {
        p.list().StatRowClicked(kImportanceRow);
        benchmark::DoNotOptimize(p.list().grab().cacheKey());
    }
    state.counters["rows"] = p.list().GetListCount();
}
BENCHMARK(BM_ClickPage4Row)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClickPage45RowFloor(benchmark::State& state) {
    const QString condition = rowCondition(45, kTodayRow);
    const QList<QByteArray> sql{listSql(condition), memberCountSql(condition)};
    for (auto _ : state)
        stepAll(sql);
}
BENCHMARK(BM_ClickPage45RowFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// A click on today's row of the page of new opportunities by day.
void BM_ClickPage45Row(benchmark::State& state) {
    Program& p = program();
    p.open(45);
    for (auto _ : state) {
        p.list().StatRowClicked(kTodayRow);
        benchmark::DoNotOptimize(p.list().grab().cacheKey());
    }
    state.counters["rows"] = p.list().GetListCount();
}
BENCHMARK(BM_ClickPage45Row)->Unit(benchmark::kMillisecond)->UseRealTime();

// Page 3 with the first 10,000 opportunities marked, as the select links and the grid leave them.
void markForExport() {
    Program& p = program();
    p.open(3);
    auto conn = Connection::open(g_ConnString);
    conn->execute(QStringLiteral("UPDATE opportunities SET opp_check = 1 WHERE opp_team_id <= ?"),
                  {kMarked});
}

void BM_CostExportFloor(benchmark::State& state) {
    markForExport();
    const QList<QByteArray> sql{
        (QStringLiteral("SELECT ") + g_OppFields.SelectFields +
         QStringLiteral("FROM opportunities WHERE opp_check <> 0"))
            .toUtf8(),
        QByteArray("SELECT o.opp_team_id, SUM(CAST(ROUND(t.tas_outlay * 10000) AS INTEGER)) "
                   "FROM opportunities AS o INDEXED BY ix_opportunities_marked CROSS JOIN "
                   "opportunities_tasks AS l ON l.e_email = o.opp_e_email AND l.opp_id1 = "
                   "o.opp_id CROSS JOIN tasks AS t ON t.tas_e_email = "
                   "o.opp_e_email AND t.tas_id = l.tas_id1 WHERE o.opp_check <> 0 AND "
                   "t.tas_outlay IS NOT NULL GROUP BY o.opp_team_id")};
    for (auto _ : state)
        stepAll(sql);
}
BENCHMARK(BM_CostExportFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// The marked rows of the list on screen read, their costs summed, the CSV file written.
void BM_CostExport(benchmark::State& state) {
    markForExport();
    Program& p = program();
    const QString path = g_db->folder() + QStringLiteral("/cost.csv");
    int rows = 0;
    for (auto _ : state) {
        const auto marked = listpages::MarkedRecords(OpportunityListKind(), *p.list().Adodc1);
        listpages::WriteExport(OpportunityListKind(), *marked, true, path);
        rows = marked->recordCount();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_CostExport)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_db = std::make_unique<BenchDb>();
    g_program = std::make_unique<Program>();
    benchmark::Initialize(&argc, argv);
    bench::FloorRatios ratios;
    ratios.compare("BM_OpenPage3", "BM_OpenPage3Floor", 1.5);
    ratios.compare("BM_ClickPage4Row", "BM_ClickPage4RowFloor", 1.5);
    ratios.compare("BM_ClickPage45Row", "BM_ClickPage45RowFloor", 1.5);
    ratios.compare("BM_CostExport", "BM_CostExportFloor", 1.5);
    int status = ratios.run();
    benchmark::Shutdown();
    // An error report during a run makes its time meaningless: show it, and fail.
    for (const QString& report : program().dialogs.helpTexts) {
        fprintf(stderr, "%s\n", report.toUtf8().constData());
        status = 1;
    }
    pageForms().clear();
    g_program.reset();
    g_db.reset();
    return status;
}
