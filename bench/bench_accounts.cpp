// The account list pages over 250,000 accounts of 50 members: opening the all-accounts page
// (member counts, marks cleared, the list bound, its first screen painted) and clicking a
// statistics row (member counts of the row, the list narrowed to it, painted), each measured
// beside its own floor: the very SELECT its list ran, stepped to its end by the sqlite3 library
// alone, and the page as the measure leaves it painted by Qt alone (bench::BarePage). The goal is
// every open and click within 1.5 times its floor.
#include "pagebench.h"

#include "pages/accounts/form_acc_all.h"
#include "platform/grid/adodc.h"
#include "platform/grid/datagrid.h"

namespace {

using bench::program;

constexpr int kAccounts = 250000;
constexpr int kTasks = 250000;
constexpr int kMembers = bench::kMembers;

// 50 members' accounts of varied classification values, and schedule items from a year back to
// half a year ahead, each linked to an account of its member.
void fill(bench::GeneratedDb& g) {
    g.begin(11);
    const char* important[] = {"重要", "一般", "不重要"};
    const char* relation[] = {"客户", "潜在客户", "合作伙伴", "代理商", "供应商"};
    const char* industry[] = {"制造业", "服务业", "金融", "教育", "政府",
                              "医疗",   "零售",   "物流", "能源", "IT"};
    const char* type[] = {"国有企业", "民营企业", "外资企业", "合资企业"};
    const char* tags[] = {"", "重点客户", "大客户,老客户", "新客户", "需要回访,重点客户"};
    const char* province[] = {"北京", "上海", "广东", "江苏", "浙江", "四川", "湖北", "山东"};
    g.addMembers();
    bench::Insert acc(
        g.db(), "INSERT INTO accounts (acc_e_email, acc_id, acc_e_name, acc_name, acc_important, "
                "acc_relation, acc_industry, acc_province, acc_type, acc_tag, acc_telephone, "
                "acc_address, acc_create_date, acc_recent_contact_date) VALUES "
                "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < kAccounts; ++i) {
        const int m = i % kMembers;
        acc.text(bench::memberEmail(m)).integer(i / kMembers + 1).text(bench::memberName(m));
        acc.text(QStringLiteral("北京第%1有限公司").arg(i).toUtf8());
        acc.texts({important[g.pick(3)], relation[g.pick(5)], industry[g.pick(10)],
                   province[g.pick(8)], type[g.pick(4)], tags[g.pick(5)]});
        acc.text(QByteArray("010-") + QByteArray::number(10000000 + i));
        acc.text(QStringLiteral("某某路%1号").arg(i % 999).toUtf8());
        acc.text(g.stamp(-730, 0)).text(g.stamp(-365, 0)).run();
    }
    g.addLinkedTasks(kTasks,
                     "INSERT OR IGNORE INTO accounts_tasks (e_email, acc_id1, tas_id1) "
                     "VALUES (?, ?, ?)",
                     kAccounts / kMembers);
}

form_acc_all& list() {
    return program().form<form_acc_all>(FormId::form_acc_all);
}

void open(int page) {
    program().open(page, list());
}

void onPage(int page) {
    program().onPage(page, list());
}

QByteArray listSql() {
    return list().Adodc1->recordSource().toUtf8();
}

// The statements of each of a page's statistics rows, clicked one after another.
QList<QList<bench::FloorSql>> rowStatements(int page, const QList<int>& rows) {
    onPage(page);
    QList<QList<bench::FloorSql>> clicks;
    for (int row : rows) {
        list().StatRowClicked(row);
        clicks << (QList<bench::FloorSql>{listSql()} + bench::shownRecord(Kind::Account));
    }
    return clicks;
}

// The floor of clicks on `rows` of `page`: each click's statements, then the page as the last
// click leaves it drawn.
void clickFloor(benchmark::State& state, int page, const QList<int>& rows) {
    bench::stepDrawnClicks(state, rowStatements(page, rows), list(), *list().dg_listall);
}

QList<int> everyRow(int page) {
    onPage(page);
    QList<int> rows;
    for (int i = 0; i < int(list().statRows().size()); ++i)
        rows << i;
    return rows;
}

void BM_OpenAllAccountsPage(benchmark::State& state) {
    for (auto _ : state)
        open(12);
    state.counters["rows"] = list().GetListCount();
}
BENCHMARK(BM_OpenAllAccountsPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenAllAccountsPageFloor(benchmark::State& state) {
    open(12);
    bench::stepDrawnFloor(state,
                          QList<bench::FloorSql>{listSql()} + bench::shownRecord(Kind::Account),
                          list(), *list().dg_listall);
}
BENCHMARK(BM_OpenAllAccountsPageFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// A click on each classification row in turn: its member counts, the list narrowed to it. An
// iteration clicks every row, so that its time is the same mix of rows whatever the number of
// iterations (the rows' lists differ in cost).
void BM_ClickImportanceRow(benchmark::State& state) {
    const QList<int> rows = everyRow(13);
    for (auto _ : state) {
        for (int row : rows) {
            list().StatRowClicked(row);
            bench::Program::paint(list());
        }
    }
    state.counters["rows"] = list().GetListCount();
}
BENCHMARK(BM_ClickImportanceRow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClickImportanceRowFloor(benchmark::State& state) {
    clickFloor(state, 13, everyRow(13));
}
BENCHMARK(BM_ClickImportanceRowFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// A click on this week's row of the follow-up page: every member's count, the followed-up
// accounts listed.
void BM_ClickFollowUpWeekRow(benchmark::State& state) {
    onPage(58);
    for (auto _ : state) {
        list().StatRowClicked(3);
        bench::Program::paint(list());
    }
    state.counters["rows"] = list().GetListCount();
}
BENCHMARK(BM_ClickFollowUpWeekRow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClickFollowUpWeekRowFloor(benchmark::State& state) {
    clickFloor(state, 58, {3});
}
BENCHMARK(BM_ClickFollowUpWeekRowFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// A click on a tag row: whole-tag matching over every account's tag list.
void BM_ClickTagRow(benchmark::State& state) {
    onPage(20);
    for (auto _ : state) {
        list().StatRowClicked(0);
        bench::Program::paint(list());
    }
    state.counters["rows"] = list().GetListCount();
}
BENCHMARK(BM_ClickTagRow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClickTagRowFloor(benchmark::State& state) {
    clickFloor(state, 20, {0});
}
BENCHMARK(BM_ClickTagRowFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return bench::runPageBench(argc, argv, fill, [](bench::FloorRatios& ratios) {
        for (const char* measure : {"BM_OpenAllAccountsPage", "BM_ClickImportanceRow",
                                    "BM_ClickFollowUpWeekRow", "BM_ClickTagRow"})
            ratios.compare(measure, std::string(measure) + "Floor", 1.5);
    });
}
