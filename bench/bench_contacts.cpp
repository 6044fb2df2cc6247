// The contact list pages over 250,000 contacts of 50 members, each linked to an account (one in
// ten to a second one, of which the list shows the lowest): opening the all-contacts page
// (member counts, marks cleared, the list bound, its first screen painted), clicking a row of the
// importance page and a row of the weekly follow-up page (member counts of the row, the list
// narrowed to it, painted). Each is compared with its floor in the same run: the list's SELECT
// under the same condition stepped to its end by the sqlite3 library alone. The goal is every
// open and click within 1.5 times its floor. On a busy machine run
//     bench_contacts --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
// The view's join to each contact's lowest linked account is most of every floor (stepping the
// contacts table alone takes about a tenth of it); the link index on (e_email, con_id1, acc_id1)
// and the accounts' member key already serve that join, each contact costing three index seeks.
#include "floor_ratios.h"

#include "app/registration.h"
#include "core/dispatcher.h"
#include "core/fsettings.h"
#include "core/global.h"
#include "core/pagehistory.h"
#include "core/pageregistry.h"
#include "pages/contacts/conkind.h"
#include "pages/contacts/form_con_all.h"
#include "platform/db/dialect.h"
#include "platform/grid/adodc.h"
#include "support/fakes.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <sqlite3.h>

namespace {

constexpr int kContacts = 250000;
constexpr int kAccounts = 50000;
constexpr int kMembers = 50;
constexpr int kTasks = 250000;
constexpr double kGoal = 1.5;
const QDate kToday(2007, 4, 11);

QByteArray email(int m) {
    return "member" + QByteArray::number(m) + "@team.example";
}

sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    return st;
}

void bindText(sqlite3_stmt* st, int i, const QByteArray& t) {
    sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
}

void step(sqlite3_stmt* st) {
    sqlite3_step(st);
    sqlite3_reset(st);
}

// The supplied database with the members' accounts, contacts of varied classification values
// linked to them, and schedule items from a year back to half a year ahead, each linked to a
// contact of its member.
class BenchDb {
public:
    BenchDb() {
        m_path = m_dir.filePath(QStringLiteral("teamdata.vnd"));
        copySuppliedDb(m_path);
        sqlite3* db = nullptr;
        sqlite3_open(m_path.toUtf8().constData(), &db);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        std::mt19937 random(17);
        auto pick = [&](int n) { return std::uniform_int_distribution<>(0, n - 1)(random); };
        auto stamp = [&](int fromDay, int toDay) {
            const QDate d = kToday.addDays(std::uniform_int_distribution<>(fromDay, toDay)(random));
            return QDateTime(d, QTime(pick(24), pick(60)))
                .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                .toUtf8();
        };
        const char* important[] = {"重要", "一般", "不重要"};
        const char* relation[] = {"朋友", "客户", "同事", "同学"};
        const char* industry[] = {"制造业", "服务业", "金融", "教育", "政府"};
        const char* tags[] = {"", "决策者", "决策者,朋友", "采购", "影响者,财务"};
        const char* province[] = {"北京", "上海", "广东", "江苏", "浙江", "四川"};
        const int perMember = kAccounts / kMembers;

        sqlite3_stmt* emp = prepare(db, "INSERT INTO employees (e_email, e_name) VALUES (?, ?)");
        for (int m = 0; m < kMembers; ++m) {
            bindText(emp, 1, email(m));
            bindText(emp, 2, QStringLiteral("员工%1").arg(m).toUtf8());
            step(emp);
        }
        sqlite3_finalize(emp);
        sqlite3_stmt* acc =
            prepare(db, "INSERT INTO accounts (acc_e_email, acc_id, acc_e_name, acc_name, "
                        "acc_industry, acc_type, acc_address) VALUES (?, ?, ?, ?, ?, ?, ?)");
        for (int i = 0; i < kAccounts; ++i) {
            const int m = i % kMembers;
            bindText(acc, 1, email(m));
            sqlite3_bind_int(acc, 2, i / kMembers + 1);
            bindText(acc, 3, QStringLiteral("员工%1").arg(m).toUtf8());
            bindText(acc, 4, QStringLiteral("上海第%1有限公司").arg(i).toUtf8());
            bindText(acc, 5, industry[pick(5)]);
            bindText(acc, 6, i % 2 ? "民营企业" : "外资企业");
            bindText(acc, 7, QStringLiteral("某某路%1号").arg(i % 999).toUtf8());
            step(acc);
        }
        sqlite3_finalize(acc);
        sqlite3_stmt* con = prepare(
            db, "INSERT INTO contacts (con_e_email, con_id, con_e_name, con_lastname, "
                "con_important, con_relation, con_province, con_tag, con_mobile, con_email, "
                "con_birthday, con_create_date, con_recent_contact_date) VALUES "
                "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        sqlite3_stmt* link = prepare(db, "INSERT OR IGNORE INTO accounts_contacts (e_email, "
                                         "acc_id1, con_id1) VALUES (?, ?, ?)");
        for (int i = 0; i < kContacts; ++i) {
            const int m = i % kMembers;
            const int id = i / kMembers + 1;
            int c = 1;
            bindText(con, c++, email(m));
            sqlite3_bind_int(con, c++, id);
            bindText(con, c++, QStringLiteral("员工%1").arg(m).toUtf8());
            bindText(con, c++, QStringLiteral("联系人%1").arg(i).toUtf8());
            bindText(con, c++, important[pick(3)]);
            bindText(con, c++, relation[pick(4)]);
            bindText(con, c++, province[pick(6)]);
            bindText(con, c++, tags[pick(5)]);
            bindText(con, c++, QByteArray("139") + QByteArray::number(10000000 + i));
            bindText(con, c++, "c" + QByteArray::number(i) + "@example.com");
            bindText(con, c++, stamp(-20000, -7000));
            bindText(con, c++, stamp(-730, 0));
            bindText(con, c++, stamp(-365, 0));
            step(con);
            bindText(link, 1, email(m));
            sqlite3_bind_int(link, 2, pick(perMember) + 1);
            sqlite3_bind_int(link, 3, id);
            step(link);
            if (i % 10 == 0) {
                bindText(link, 1, email(m));
                sqlite3_bind_int(link, 2, pick(perMember) + 1);
                sqlite3_bind_int(link, 3, id);
                step(link);
            }
        }
        sqlite3_finalize(con);
        sqlite3_finalize(link);
        sqlite3_stmt* tas =
            prepare(db, "INSERT INTO tasks (tas_e_email, tas_id, tas_date) VALUES (?, ?, ?)");
        sqlite3_stmt* tlink = prepare(db, "INSERT OR IGNORE INTO contacts_tasks (e_email, "
                                          "con_id1, tas_id1) VALUES (?, ?, ?)");
        for (int i = 0; i < kTasks; ++i) {
            const QByteArray e = email(i % kMembers);
            bindText(tas, 1, e);
            sqlite3_bind_int(tas, 2, i / kMembers + 1);
            bindText(tas, 3, stamp(-365, 180));
            step(tas);
            bindText(tlink, 1, e);
            sqlite3_bind_int(tlink, 2, pick(kContacts / kMembers) + 1);
            sqlite3_bind_int(tlink, 3, i / kMembers + 1);
            step(tlink);
        }
        sqlite3_finalize(tas);
        sqlite3_finalize(tlink);
        sqlite3_exec(db, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE);", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        g_ConnString = m_path;
        g_AppPath = m_dir.path();
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// The program around the contact pages: the database, the list-column settings, the page forms
// on a window of their own, a fixed today and dialogs that never wait for a person.
struct Program {
    Program() {
        g_OppCaption = QStringLiteral("项目");
        g_ConCaption = QStringLiteral("联系人");
        g_AccFields.clear();
        g_AccFields.GetMySetting(2);
        g_ConFields.clear();
        g_ConFields.GetMySetting(3);
        g_History.Init();
        host.resize(1100, 700);
        pageForms().setHost(&host);
        RegisterPageForms();
        host.show();
    }
    form_con_all& list() {
        return *dynamic_cast<form_con_all*>(pageForms().form(FormId::form_con_all));
    }
    // A page as the toolbar or the left pane shows it, and the list's first screen.
    void open(int page) {
        G_VIEW(view_mode::Record, page, QString(), 0, TodayDate(), 0, 0, QString());
        benchmark::DoNotOptimize(list().grab().cacheKey());
    }
    // A statistics row clicked, and the list's first screen.
    void click(int row) {
        list().StatRowClicked(row);
        benchmark::DoNotOptimize(list().grab().cacheKey());
    }

    FakeDialogs dialogs;
    FixedClock today{QDateTime(kToday, QTime(10, 0), Qt::UTC)};
    QWidget host;
};

// Made and torn down by main, while the application lives.
std::unique_ptr<Program> g_program;
Program& program() {
    return *g_program;
}

// The floor of a measure: the SQL its list ran, stepped to its end by the sqlite3 library alone
// on a connection of its own (with the dialect's functions that the SQL calls).
void stepFloor(benchmark::State& state, const QByteArray& sql) {
    const QByteArray path = g_ConnString.toUtf8();
    for (auto _ : state) {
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

// The statement a page's statistics row lists.
QByteArray rowStatement(int page, int row) {
    Program& p = program();
    p.open(page);
    p.click(row);
    return listSql();
}

constexpr int kImportanceRow = 1;
constexpr int kFollowUpRow = 3; // this week

void BM_OpenAllContactsPage(benchmark::State& state) {
    Program& p = program();
    for (auto _ : state)
        p.open(22);
    state.counters["rows"] = p.list().GetListCount();
}
BENCHMARK(BM_OpenAllContactsPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenAllContactsPageFloor(benchmark::State& state) {
    program().open(22);
    stepFloor(state, listSql());
}
BENCHMARK(BM_OpenAllContactsPageFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// The contacts table alone, without the view's join to the lowest linked account: how much of
// the floor above the join takes.
void BM_ContactsTableAlone(benchmark::State& state) {
    stepFloor(state, "SELECT * FROM contacts");
}
BENCHMARK(BM_ContactsTableAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

// A click on a classification row: its member counts, the list narrowed to it.
void BM_ClickImportanceRow(benchmark::State& state) {
    Program& p = program();
    p.open(23);
    for (auto _ : state)
        p.click(kImportanceRow);
    state.counters["rows"] = p.list().GetListCount();
}
BENCHMARK(BM_ClickImportanceRow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClickImportanceRowFloor(benchmark::State& state) {
    stepFloor(state, rowStatement(23, kImportanceRow));
}
BENCHMARK(BM_ClickImportanceRowFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// This week's row of the weekly follow-up page: every member's count, the contacts with an item
// dated in the week listed.
void BM_ClickFollowUpWeekRow(benchmark::State& state) {
    Program& p = program();
    p.open(64);
    for (auto _ : state)
        p.click(kFollowUpRow);
    state.counters["rows"] = p.list().GetListCount();
}
BENCHMARK(BM_ClickFollowUpWeekRow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClickFollowUpWeekRowFloor(benchmark::State& state) {
    stepFloor(state, rowStatement(64, kFollowUpRow));
}
BENCHMARK(BM_ClickFollowUpWeekRowFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchDb db;
    g_program = std::make_unique<Program>();
    benchmark::Initialize(&argc, argv);
    bench::FloorRatios ratios;
    for (const char* measure :
         {"BM_OpenAllContactsPage", "BM_ClickImportanceRow", "BM_ClickFollowUpWeekRow"})
        ratios.compare(measure, std::string(measure) + "Floor", kGoal);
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
