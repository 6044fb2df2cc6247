// The account list pages over 250,000 accounts of 50 members: opening the all-accounts page
// (member counts, marks cleared, the list bound, its first screen painted) and clicking a
// statistics row (member counts of the row, the list narrowed to it, painted), each measured
// beside its own floor: the very SELECT its list ran, stepped to its end by the sqlite3 library
// alone. The goal is every open and click within 1.5 times its floor. On a
// busy machine compare the "min" rows of
//     bench_accounts --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include "floor_ratios.h"

#include "app/registration.h"
#include "core/dispatcher.h"
#include "core/fsettings.h"
#include "core/global.h"
#include "core/pagehistory.h"
#include "core/pageregistry.h"
#include "pages/accounts/form_acc_all.h"
#include "platform/db/dialect.h"
#include "platform/grid/adodc.h"
#include "support/fakes.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <sqlite3.h>

namespace {

constexpr int kAccounts = 250000;
constexpr int kMembers = 50;
constexpr int kTasks = 250000;
const QDate kToday(2007, 4, 11);

// The supplied database with 50 members' accounts of varied classification values, and schedule
// items from a year back to half a year ahead, each linked to an account of its member.
class BenchDb {
public:
    BenchDb() {
        m_path = m_dir.filePath(QStringLiteral("teamdata.vnd"));
        copySuppliedDb(m_path);
        sqlite3* db = nullptr;
        sqlite3_open(m_path.toUtf8().constData(), &db);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        std::mt19937 random(11);
        auto pick = [&](int n) { return std::uniform_int_distribution<>(0, n - 1)(random); };
        auto stamp = [&](int fromDay, int toDay) {
            const QDate d = kToday.addDays(std::uniform_int_distribution<>(fromDay, toDay)(random));
            return QDateTime(d, QTime(pick(24), pick(60)))
                .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                .toUtf8();
        };
        const char* important[] = {"重要", "一般", "不重要"};
        const char* relation[] = {"客户", "潜在客户", "合作伙伴", "代理商", "供应商"};
        const char* industry[] = {"制造业", "服务业", "金融", "教育", "政府",
                                  "医疗",   "零售",   "物流", "能源", "IT"};
        const char* type[] = {"国有企业", "民营企业", "外资企业", "合资企业"};
        const char* tags[] = {"", "重点客户", "大客户,老客户", "新客户", "需要回访,重点客户"};
        const char* province[] = {"北京", "上海", "广东", "江苏", "浙江", "四川", "湖北", "山东"};

        for (int m = 0; m < kMembers; ++m) {
            exec(db, "INSERT INTO employees (e_email, e_name) VALUES (?, ?)",
                 {email(m), QStringLiteral("员工%1").arg(m).toUtf8()});
        }
        sqlite3_stmt* acc = prepare(
            db, "INSERT INTO accounts (acc_e_email, acc_id, acc_e_name, acc_name, acc_important, "
                "acc_relation, acc_industry, acc_province, acc_type, acc_tag, acc_telephone, "
                "acc_address, acc_create_date, acc_recent_contact_date) VALUES "
                "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (int i = 0; i < kAccounts; ++i) {
            const int m = i % kMembers;
            int c = 1;
            auto text = [&](const QByteArray& t) {
                sqlite3_bind_text(acc, c++, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            };
            text(email(m));
            sqlite3_bind_int(acc, c++, i / kMembers + 1);
            text(QStringLiteral("员工%1").arg(m).toUtf8());
            text(QStringLiteral("北京第%1有限公司").arg(i).toUtf8());
            text(important[pick(3)]);
            text(relation[pick(5)]);
            text(industry[pick(10)]);
            text(province[pick(8)]);
            text(type[pick(4)]);
            text(tags[pick(5)]);
            text(QByteArray("010-") + QByteArray::number(10000000 + i));
            text(QStringLiteral("某某路%1号").arg(i % 999).toUtf8());
            text(stamp(-730, 0));
            text(stamp(-365, 0));
            sqlite3_step(acc);
            sqlite3_reset(acc);
        }
        sqlite3_finalize(acc);
        sqlite3_stmt* tas =
            prepare(db, "INSERT INTO tasks (tas_e_email, tas_id, tas_date) VALUES (?, ?, ?)");
        sqlite3_stmt* link =
            prepare(db, "INSERT OR IGNORE INTO accounts_tasks (e_email, acc_id1, tas_id1) "
                        "VALUES (?, ?, ?)");
        for (int i = 0; i < kTasks; ++i) {
            const QByteArray e = email(i % kMembers);
            const QByteArray d = stamp(-365, 180);
            sqlite3_bind_text(tas, 1, e.constData(), int(e.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(tas, 2, i / kMembers + 1);
            sqlite3_bind_text(tas, 3, d.constData(), int(d.size()), SQLITE_TRANSIENT);
            sqlite3_step(tas);
            sqlite3_reset(tas);
            sqlite3_bind_text(link, 1, e.constData(), int(e.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(link, 2, pick(kAccounts / kMembers) + 1);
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
    const QString& path() const { return m_path; }

private:
    static QByteArray email(int m) { return "member" + QByteArray::number(m) + "@team.example"; }
    static sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        return st;
    }
    static void exec(sqlite3* db, const char* sql, const QList<QByteArray>& values) {
        sqlite3_stmt* st = prepare(db, sql);
        for (int i = 0; i < values.size(); ++i)
            sqlite3_bind_text(st, i + 1, values[i].constData(), int(values[i].size()),
                              SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_finalize(st);
    }

    QTemporaryDir m_dir;
    QString m_path;
};

// The program around the account pages: the database, the list-column settings, the page forms
// on a window of their own, a fixed today and dialogs that never wait for a person.
struct Program {
    Program() {
        g_AccFields.clear();
        g_AccFields.GetMySetting(2);
        g_History.Init();
        host.resize(1100, 700);
        pageForms().setHost(&host);
        RegisterPageForms();
        host.show();
    }
    form_acc_all& list() {
        return *dynamic_cast<form_acc_all*>(pageForms().form(FormId::form_acc_all));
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

// Made in main and gone before the application object: widgets must not outlive it.
std::unique_ptr<Program> g_program;

Program& program() {
    return *g_program;
}

// The floor of a measure: the SQL its list ran, stepped to its end by the sqlite3 library alone
// on a connection of its own (with the dialect's functions that the SQL calls), cycling through
// the same statements as the measure does.
void stepFloor(benchmark::State& state, const QList<QByteArray>& statements) {
    const QByteArray path = g_ConnString.toUtf8();
    qsizetype next = 0;
    for (auto _ : state) {
        const QByteArray& sql = statements[next++ % statements.size()];
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr);
        sql::registerFunctions(db);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(db));
            sqlite3_close(db);
            return;
        }
        int rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            ++rows;
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        benchmark::DoNotOptimize(rows);
    }
}

QByteArray listSql() {
    return program().list().Adodc1->recordSource().toUtf8();
}

// The statements a page's statistics rows list, clicked one after another.
QList<QByteArray> rowStatements(int page, const QList<int>& rows) {
    Program& p = program();
    p.open(page);
    QList<QByteArray> statements;
    for (int row : rows) {
        p.list().StatRowClicked(row);
        statements << listSql();
    }
    return statements;
}

QList<int> everyRow(int page) {
    program().open(page);
    QList<int> rows;
    for (int i = 0; i < int(program().list().statRows().size()); ++i)
        rows << i;
    return rows;
}

void BM_OpenAllAccountsPage(benchmark::State& state) {
    Program& p = program();
    for (auto _ : state)
        p.open(12);
    state.counters["rows"] = p.list().GetListCount();
}
BENCHMARK(BM_OpenAllAccountsPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenAllAccountsPageFloor(benchmark::State& state) {
    program().open(12);
    stepFloor(state, {listSql()});
}
BENCHMARK(BM_OpenAllAccountsPageFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// A click on a classification row: its member counts, the list narrowed to it.
void BM_ClickImportanceRow(benchmark::State& state) {
    Program& p = program();
    const QList<int> rows = everyRow(13);
    p.open(13);
    qsizetype next = 0;
    for (auto _ : state) {
        p.list().StatRowClicked(rows[next++ % rows.size()]);
        benchmark::DoNotOptimize(p.list().grab().cacheKey());
    }
    state.counters["rows"] = p.list().GetListCount();
}
BENCHMARK(BM_ClickImportanceRow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClickImportanceRowFloor(benchmark::State& state) {
    stepFloor(state, rowStatements(13, everyRow(13)));
}
BENCHMARK(BM_ClickImportanceRowFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// A click on this week's row of the follow-up page: every member's count, the followed-up
// accounts listed.
void BM_ClickFollowUpWeekRow(benchmark::State& state) {
    Program& p = program();
    p.open(58);
    for (auto _ : state) {
        p.list().StatRowClicked(3);
        benchmark::DoNotOptimize(p.list().grab().cacheKey());
    }
    state.counters["rows"] = p.list().GetListCount();
}
BENCHMARK(BM_ClickFollowUpWeekRow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClickFollowUpWeekRowFloor(benchmark::State& state) {
    stepFloor(state, rowStatements(58, {3}));
}
BENCHMARK(BM_ClickFollowUpWeekRowFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// A click on a tag row: whole-tag matching over every account's tag list.
void BM_ClickTagRow(benchmark::State& state) {
    Program& p = program();
    p.open(20);
    for (auto _ : state) {
        p.list().StatRowClicked(0);
        benchmark::DoNotOptimize(p.list().grab().cacheKey());
    }
    state.counters["rows"] = p.list().GetListCount();
}
BENCHMARK(BM_ClickTagRow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClickTagRowFloor(benchmark::State& state) {
    stepFloor(state, rowStatements(20, {0}));
}
BENCHMARK(BM_ClickTagRowFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchDb db;
    g_program = std::make_unique<Program>();
    benchmark::Initialize(&argc, argv);
    bench::FloorRatios ratios;
    for (const char* measure : {"BM_OpenAllAccountsPage", "BM_ClickImportanceRow",
                                "BM_ClickFollowUpWeekRow", "BM_ClickTagRow"})
        ratios.compare(measure, std::string(measure) + "Floor", 1.5);
    int status = ratios.run();
    benchmark::Shutdown();
    // An error report during a run makes its time meaningless: show it, and fail.
    for (const QString& report : program().dialogs.helpTexts) {
        fprintf(stderr, "%s\n", report.toUtf8().constData());
        status = 1;
    }
    pageForms().clear();
    g_program.reset();
    return status;
}
