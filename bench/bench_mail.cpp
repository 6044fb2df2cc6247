// The group mail page's live search over 250,000 contacts of 50 members: one keystroke in the
// search box (the query run and the pick list filled), measured beside its floor, the same LIKE
// query stepped to its end by the sqlite3 library alone. Two keywords: a common one (the first
// 30 matches come early) and one that matches nothing (every contact is tested). The closing
// lines give each keystroke as a multiple of its floor.
#include "floor_ratios.h"

#include "core/global.h"
#include "support/fakes.h"
#include "tools/mail/form_email.h"
#include "tools/mail/recipients.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <random>
#include <sqlite3.h>

namespace {

constexpr int kContacts = 250000;
constexpr int kMembers = 50;
constexpr int kAccountsPerMember = 500;
constexpr double kGoal = 1.5;

const QString kCommon = QStringLiteral("王");
const QString kNone = QStringLiteral("无此人");

// The supplied database with 50 members' contacts, each linked to an account of its member.
class BenchDb {
public:
    BenchDb() {
        m_path = m_dir.filePath(QStringLiteral("teamdata.vnd"));
        copySuppliedDb(m_path);
        sqlite3* db = nullptr;
        sqlite3_open(m_path.toUtf8().constData(), &db);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        std::mt19937 random(43);
        auto pick = [&](int n) { return std::uniform_int_distribution<>(0, n - 1)(random); };
        const char* surnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周",
                                  "徐", "孙", "马", "朱", "胡", "郭", "何", "高", "林", "罗"};
        const char* given[] = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋"};

        sqlite3_stmt* acc =
            prepare(db, "INSERT INTO accounts (acc_e_email, acc_id, acc_name) VALUES (?, ?, ?)");
        for (int m = 0; m < kMembers; ++m) {
            for (int a = 1; a <= kAccountsPerMember; ++a) {
                bind(acc, 1, email(m));
                sqlite3_bind_int(acc, 2, a);
                bind(acc, 3, QStringLiteral("华东第%1贸易有限公司").arg(m * 1000 + a).toUtf8());
                sqlite3_step(acc);
                sqlite3_reset(acc);
            }
        }
        sqlite3_finalize(acc);
        sqlite3_stmt* con =
            prepare(db, "INSERT INTO contacts (con_e_email, con_id, con_lastname, con_nickname, "
                        "con_email, con_department_title) VALUES (?, ?, ?, ?, ?, ?)");
        sqlite3_stmt* link = prepare(db, "INSERT OR IGNORE INTO accounts_contacts "
                                         "(e_email, acc_id1, con_id1) VALUES (?, ?, ?)");
        for (int i = 0; i < kContacts; ++i) {
            const QByteArray e = email(i % kMembers);
            const int id = i / kMembers + 1;
            const QByteArray name = QByteArray(surnames[pick(20)]) + given[pick(10)];
            bind(con, 1, e);
            sqlite3_bind_int(con, 2, id);
            bind(con, 3, name);
            bind(con, 4, QByteArray("小") + given[pick(10)]);
            bind(con, 5,
                 "c" + QByteArray::number(i) + "@client" + QByteArray::number(pick(999)) +
                     ".example");
            bind(con, 6, "销售部经理");
            sqlite3_step(con);
            sqlite3_reset(con);
            bind(link, 1, e);
            sqlite3_bind_int(link, 2, pick(kAccountsPerMember) + 1);
            sqlite3_bind_int(link, 3, id);
            sqlite3_step(link);
            sqlite3_reset(link);
        }
        sqlite3_finalize(con);
        sqlite3_finalize(link);
        sqlite3_exec(db, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE);", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        g_ConnString = m_path;
        g_AppPath = m_dir.path();
    }

private:
    static QByteArray email(int m) { return "member" + QByteArray::number(m) + "@team.example"; }
    static sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        return st;
    }
    static void bind(sqlite3_stmt* st, int i, const QByteArray& text) {
        sqlite3_bind_text(st, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }

    QTemporaryDir m_dir;
    QString m_path;
};

// The page on a window of its own, with dialogs that never wait for a person.
struct Program {
    Program() {
        host.resize(1100, 700);
        host.show();
        page.Move(0, 0);
        page.ShowForm();
    }
    FakeDialogs dialogs;
    QWidget host;
    form_email page{&host};
};

// Made in main and gone before the application object.
Program* g_program = nullptr;
Program& program() {
    return *g_program;
}

void searchFloor(benchmark::State& state, const QString& keyword) {
    const QByteArray sql = mail::SearchSql().toUtf8();
    const QByteArray pattern = (QStringLiteral("%") + keyword + QStringLiteral("%")).toUtf8();
    const QByteArray path = g_ConnString.toUtf8();
    int rows = 0;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, pattern.constData(), int(pattern.size()), SQLITE_STATIC);
        rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            ++rows;
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
}

// One keystroke: the box's text changes (a trailing blank added or taken away, the same
// keyword), the search runs and fills the pick list.
void keystroke(benchmark::State& state, const QString& keyword) {
    Program& p = program();
    bool blank = false;
    p.page.txt_search->setText(keyword);
    for (auto _ : state) {
        blank = !blank;
        p.page.txt_search->setText(blank ? keyword + u' ' : keyword);
        benchmark::DoNotOptimize(p.page.lv_search->topLevelItemCount());
    }
    state.counters["rows"] =
        p.page.lv_search->isHidden() ? 0 : p.page.lv_search->topLevelItemCount();
}

void BM_KeystrokeCommonFloor(benchmark::State& state) {
    searchFloor(state, kCommon);
}
void BM_KeystrokeCommon(benchmark::State& state) {
    keystroke(state, kCommon);
}
void BM_KeystrokeNoMatchFloor(benchmark::State& state) {
    searchFloor(state, kNone);
}
void BM_KeystrokeNoMatch(benchmark::State& state) {
    keystroke(state, kNone);
}
BENCHMARK(BM_KeystrokeCommonFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_KeystrokeCommon)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_KeystrokeNoMatchFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_KeystrokeNoMatch)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchDb db;
    auto owned = std::make_unique<Program>();
    g_program = owned.get();
    bench::initialize(&argc, argv);
    bench::FloorRatios ratios;
    ratios.compare("BM_KeystrokeCommon", "BM_KeystrokeCommonFloor", kGoal);
    ratios.compare("BM_KeystrokeNoMatch", "BM_KeystrokeNoMatchFloor", kGoal);
    int status = ratios.run();
    benchmark::Shutdown();
    // An error report during a run makes its time meaningless: show it, and fail.
    for (const QString& report : program().dialogs.helpTexts) {
        fprintf(stderr, "%s\n", report.toUtf8().constData());
        status = 1;
    }
    g_program = nullptr;
    owned.reset();
    return status;
}
