// The group mail page's live search over 250,000 contacts of 50 members: one keystroke in the
// search box (the query run and the pick list filled), measured beside its floor, the same LIKE
// query stepped to its end by the sqlite3 library alone on a kept connection, as the program
// reads it (its connections keep their handle for the next). Two keywords: a common one (the
// first 30 matches come early) and one that matches nothing (every contact is tested). The
// closing lines give each keystroke as a multiple of its floor.
#include "pagebench.h"

#include "platform/db/dialect.h"
#include "tools/mail/form_email.h"
#include "tools/mail/recipients.h"

#include <QLineEdit>
#include <QTreeWidget>

namespace {

using bench::program;

constexpr int kContacts = 250000;
constexpr int kMembers = bench::kMembers;
constexpr int kAccountsPerMember = 500;
constexpr double kGoal = 1.5;

const QString kCommon = QStringLiteral("王");
const QString kNone = QStringLiteral("无此人");

// 50 members' accounts and contacts, each contact linked to an account of its member.
void fill(bench::GeneratedDb& g) {
    g.begin(43);
    const char* surnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周",
                              "徐", "孙", "马", "朱", "胡", "郭", "何", "高", "林", "罗"};
    const char* given[] = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋"};
    bench::Insert acc(g.db(),
                      "INSERT INTO accounts (acc_e_email, acc_id, acc_name) VALUES (?, ?, ?)");
    for (int m = 0; m < kMembers; ++m) {
        for (int a = 1; a <= kAccountsPerMember; ++a) {
            acc.text(bench::memberEmail(m)).integer(a);
            acc.text(QStringLiteral("华东第%1贸易有限公司").arg(m * 1000 + a).toUtf8()).run();
        }
    }
    bench::Insert con(g.db(), "INSERT INTO contacts (con_e_email, con_id, con_lastname, "
                              "con_nickname, con_email, con_department_title) VALUES "
                              "(?, ?, ?, ?, ?, ?)");
    bench::Insert link(g.db(), "INSERT OR IGNORE INTO accounts_contacts (e_email, acc_id1, "
                               "con_id1) VALUES (?, ?, ?)");
    for (int i = 0; i < kContacts; ++i) {
        const QByteArray e = bench::memberEmail(i % kMembers);
        const int id = i / kMembers + 1;
        const QByteArray surname = surnames[g.pick(20)];
        con.text(e).integer(id).text(surname + given[g.pick(10)]);
        con.text(QByteArray("小") + given[g.pick(10)]);
        con.text("c" + QByteArray::number(i) + "@client" + QByteArray::number(g.pick(999)) +
                 ".example");
        con.text("销售部经理").run();
        link.text(e).integer(g.pick(kAccountsPerMember) + 1).integer(id).run();
    }
}

// The page on the program's window, shown once; it goes with the window.
form_email& page() {
    static form_email* const shown = [] {
        auto* form = new form_email(&program().host);
        form->Move(0, 0);
        form->ShowForm();
        return form;
    }();
    return *shown;
}

void searchFloor(benchmark::State& state, const QString& keyword) {
    bench::stepFloor(state,
                     {{mail::SearchSql().toUtf8(), {sql::containsPattern(keyword).toUtf8()}}});
}

// One keystroke: the box's text changes (a trailing blank added or taken away, the same
// keyword), the search runs and fills the pick list.
void keystroke(benchmark::State& state, const QString& keyword) {
    form_email& p = page();
    bool blank = false;
    p.txt_search->setText(keyword);
    for (auto _ : state) {
        blank = !blank;
        p.txt_search->setText(blank ? keyword + u' ' : keyword);
        benchmark::DoNotOptimize(p.lv_search->topLevelItemCount());
    }
    state.counters["rows"] = p.lv_search->isHidden() ? 0 : p.lv_search->topLevelItemCount();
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
    return bench::runPageBench(argc, argv, fill, [](bench::FloorRatios& ratios) {
        ratios.compare("BM_KeystrokeCommon", "BM_KeystrokeCommonFloor", kGoal);
        ratios.compare("BM_KeystrokeNoMatch", "BM_KeystrokeNoMatchFloor", kGoal);
    });
}
