// The contact list pages over 250,000 contacts of 50 members, each linked to an account (one in
// ten to a second one, of which the list shows the lowest): opening the all-contacts page
// (member counts, marks cleared, the list bound, its first screen painted), clicking a row of the
// importance page and a row of the weekly follow-up page (member counts of the row, the list
// narrowed to it, painted). Each is compared with its floor in the same run: the list's SELECT
// under the same condition stepped to its end by the sqlite3 library alone. The last lines give
// each measure's fastest run over its floor's fastest run; on a busy machine run
//     bench_contacts --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
// The view's join to each contact's lowest linked account is most of every floor (stepping the
// contacts table alone takes about a tenth of it); the link index on (e_email, con_id1, acc_id1)
// and the accounts' member key already serve that join, each contact costing three index seeks.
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
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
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
    void click(int row) {
        list().StatRowClicked(row);
        benchmark::DoNotOptimize(list().grab().cacheKey());
    }
    // The condition string the list is bound to now.
    QString condition() {
        const QString source = list().Adodc1->recordSource();
        const qsizetype at = source.indexOf(QLatin1String(" WHERE"));
        return at < 0 ? QString() : source.mid(at);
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

// Fastest run of each measure and floor, in seconds.
std::map<std::string, double>& fastest() {
    static std::map<std::string, double> times;
    return times;
}

void record(const std::string& name, double seconds) {
    auto [it, added] = fastest().emplace(name, seconds);
    if (!added)
        it->second = std::min(it->second, seconds);
}

// Times the body per iteration and keeps the fastest.
template <class Body> void timed(benchmark::State& state, const std::string& name, Body body) {
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        body();
        record(name, double(t.nsecsElapsed()) / 1e9);
    }
}

// The list's SELECT under `condition`, stepped to its end on a fresh connection with the
// dialect's functions.
void stepSelect(const QString& condition) {
    const QByteArray sql = (QStringLiteral("SELECT ") + g_ConFields.SelectFields +
                            QStringLiteral("FROM que_contacts_accounts ") + condition)
                               .toUtf8();
    sqlite3* db = nullptr;
    sqlite3_open_v2(g_ConnString.toUtf8().constData(), &db,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sql::registerFunctions(db);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        ++rows;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    benchmark::DoNotOptimize(rows);
}

// The conditions of the clicked rows, taken from the list once it has been clicked.
QString g_importanceCondition, g_followUpCondition;
constexpr int kImportanceRow = 1;
constexpr int kFollowUpRow = 3; // this week

void BM_Floor_AllContacts(benchmark::State& state) {
    timed(state, "floor all", [] { stepSelect(QString()); });
}
BENCHMARK(BM_Floor_AllContacts)->Unit(benchmark::kMillisecond)->UseRealTime();

// The contacts table alone, without the view's join to the lowest linked account: how much of
// the floor above the join takes.
void BM_ContactsTableAlone(benchmark::State& state) {
    const QByteArray path = g_ConnString.toUtf8();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM contacts", -1, &stmt, nullptr);
        int rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            ++rows;
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_ContactsTableAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenAllContactsPage(benchmark::State& state) {
    Program& p = program();
    timed(state, "open page 22", [&] { p.open(22); });
    state.counters["rows"] = p.list().GetListCount();
}
BENCHMARK(BM_OpenAllContactsPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Floor_ImportanceRow(benchmark::State& state) {
    timed(state, "floor importance", [] { stepSelect(g_importanceCondition); });
}

void BM_ClickImportanceRow(benchmark::State& state) {
    Program& p = program();
    p.open(23);
    p.click(kImportanceRow);
    g_importanceCondition = p.condition();
    timed(state, "click page 23 row", [&] { p.click(kImportanceRow); });
    state.counters["rows"] = p.list().GetListCount();
}
BENCHMARK(BM_ClickImportanceRow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Floor_ImportanceRow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Floor_FollowUpWeekRow(benchmark::State& state) {
    timed(state, "floor follow-up", [] { stepSelect(g_followUpCondition); });
}

// This week's row of the weekly follow-up page: every member's count, the contacts with an item
// dated in the week listed.
void BM_ClickFollowUpWeekRow(benchmark::State& state) {
    Program& p = program();
    p.open(64);
    p.click(kFollowUpRow);
    g_followUpCondition = p.condition();
    timed(state, "click page 64 row", [&] { p.click(kFollowUpRow); });
    state.counters["rows"] = p.list().GetListCount();
}
BENCHMARK(BM_ClickFollowUpWeekRow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Floor_FollowUpWeekRow)->Unit(benchmark::kMillisecond)->UseRealTime();

void printRatio(const char* measure, const char* floor, const char* floorText) {
    const auto m = fastest().find(measure);
    const auto f = fastest().find(floor);
    if (m == fastest().end() || f == fastest().end() || f->second <= 0)
        return; // not run (filtered out)
    printf("%s: %.2f× of %s (goal %.1f×)\n", measure, m->second / f->second, floorText, kGoal);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchDb db;
    g_program = std::make_unique<Program>();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // An error report during a run would make its time meaningless: show it.
    for (const QString& report : program().dialogs.helpTexts)
        fprintf(stderr, "%s\n", report.toUtf8().constData());
    pageForms().clear();
    g_program.reset();
    printRatio("open page 22", "floor all", "the list's SELECT in sqlite alone");
    printRatio("click page 23 row", "floor importance", "the row's SELECT in sqlite alone");
    printRatio("click page 64 row", "floor follow-up", "the row's SELECT in sqlite alone");
    fflush(stdout);
    return 0;
}
