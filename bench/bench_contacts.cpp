// The contact list pages over 250,000 contacts of 50 members, each linked to an account (one in
// ten to a second one, of which the list shows the lowest): opening the all-contacts page
// (member counts, marks cleared, the list bound, its first screen painted), clicking a row of the
// importance page and a row of the weekly follow-up page (member counts of the row, the list
// narrowed to it, painted). Each is compared with its floor in the same run: the list's SELECT
// under the same condition stepped to its end by the sqlite3 library alone, and the page as the
// measure leaves it painted by Qt alone (bench::BarePage). The goal is every open and click
// within 1.5 times its floor.
// The view's join to each contact's lowest linked account is most of every floor (stepping the
// contacts table alone takes about a tenth of it); the link index on (e_email, con_id1, acc_id1)
// and the accounts' member key already serve that join, each contact costing three index seeks.
#include "pagebench.h"

#include "core/global.h"
#include "pages/contacts/form_con_all.h"
#include "platform/grid/adodc.h"
#include "platform/grid/datagrid.h"

namespace {

using bench::program;

constexpr int kContacts = 250000;
constexpr int kAccounts = 50000;
constexpr int kMembers = bench::kMembers;
constexpr int kTasks = 250000;
constexpr double kGoal = 1.5;

// The members' accounts, contacts of varied classification values linked to them, and schedule
// items from a year back to half a year ahead, each linked to a contact of its member.
void fill(bench::GeneratedDb& g) {
    g.begin(17);
    const char* important[] = {"重要", "一般", "不重要"};
    const char* relation[] = {"朋友", "客户", "同事", "同学"};
    const char* industry[] = {"制造业", "服务业", "金融", "教育", "政府"};
    const char* tags[] = {"", "决策者", "决策者,朋友", "采购", "影响者,财务"};
    const char* province[] = {"北京", "上海", "广东", "江苏", "浙江", "四川"};
    const int perMember = kAccounts / kMembers;

    g.addMembers();
    bench::Insert acc(g.db(), "INSERT INTO accounts (acc_e_email, acc_id, acc_e_name, acc_name, "
                              "acc_industry, acc_type, acc_address) VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < kAccounts; ++i) {
        const int m = i % kMembers;
        acc.text(bench::memberEmail(m)).integer(i / kMembers + 1).text(bench::memberName(m));
        acc.text(QStringLiteral("上海第%1有限公司").arg(i).toUtf8()).text(industry[g.pick(5)]);
        acc.text(i % 2 ? "民营企业" : "外资企业");
        acc.text(QStringLiteral("某某路%1号").arg(i % 999).toUtf8()).run();
    }
    bench::Insert con(g.db(),
                      "INSERT INTO contacts (con_e_email, con_id, con_e_name, con_lastname, "
                      "con_important, con_relation, con_province, con_tag, con_mobile, con_email, "
                      "con_birthday, con_create_date, con_recent_contact_date) VALUES "
                      "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    bench::Insert link(g.db(), "INSERT OR IGNORE INTO accounts_contacts (e_email, acc_id1, "
                               "con_id1) VALUES (?, ?, ?)");
    for (int i = 0; i < kContacts; ++i) {
        const int m = i % kMembers;
        const int id = i / kMembers + 1;
        con.text(bench::memberEmail(m)).integer(id).text(bench::memberName(m));
        con.text(QStringLiteral("联系人%1").arg(i).toUtf8());
        con.texts(
            {important[g.pick(3)], relation[g.pick(4)], province[g.pick(6)], tags[g.pick(5)]});
        con.text(QByteArray("139") + QByteArray::number(10000000 + i));
        con.text("c" + QByteArray::number(i) + "@example.com");
        con.text(g.stamp(-20000, -7000)).text(g.stamp(-730, 0)).text(g.stamp(-365, 0)).run();
        link.text(bench::memberEmail(m)).integer(g.pick(perMember) + 1).integer(id).run();
        if (i % 10 == 0)
            link.text(bench::memberEmail(m)).integer(g.pick(perMember) + 1).integer(id).run();
    }
    g.addLinkedTasks(kTasks,
                     "INSERT OR IGNORE INTO contacts_tasks (e_email, con_id1, tas_id1) "
                     "VALUES (?, ?, ?)",
                     kContacts / kMembers);
}

form_con_all& list() {
    return program().form<form_con_all>(FormId::form_con_all);
}

// A page as the toolbar or the left pane shows it, and the list's first screen.
void open(int page) {
    program().open(page, list());
}

void onPage(int page) {
    program().onPage(page, list());
}

// A statistics row clicked, and the list's first screen.
void click(int row) {
    list().StatRowClicked(row);
    bench::Program::paint(list());
}

QByteArray listSql() {
    return list().Adodc1->recordSource().toUtf8();
}

// The floor of a click on statistics row `row` of `page`: the statement it lists, and the page
// as the click leaves it drawn.
void clickFloor(benchmark::State& state, int page, int row) {
    onPage(page);
    click(row);
    bench::stepDrawnFloor(state,
                          QList<bench::FloorSql>{listSql()} + bench::shownRecord(Kind::Contact),
                          list(), *list().dg_listall);
}

constexpr int kImportanceRow = 1;
constexpr int kFollowUpRow = 3; // this week

void BM_OpenAllContactsPage(benchmark::State& state) {
    for (auto _ : state)
        open(22);
    state.counters["rows"] = list().GetListCount();
}
BENCHMARK(BM_OpenAllContactsPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenAllContactsPageFloor(benchmark::State& state) {
    open(22);
    bench::stepDrawnFloor(state,
                          QList<bench::FloorSql>{listSql()} + bench::shownRecord(Kind::Contact),
                          list(), *list().dg_listall);
}
BENCHMARK(BM_OpenAllContactsPageFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// The contacts table alone, without the view's join to the lowest linked account: how much of
// the floor above the join takes.
void BM_ContactsTableAlone(benchmark::State& state) {
    bench::stepFloor(state, {"SELECT * FROM contacts"});
}
BENCHMARK(BM_ContactsTableAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

// A click on a classification row: its member counts, the list narrowed to it.
void BM_ClickImportanceRow(benchmark::State& state) {
    onPage(23);
    for (auto _ : state)
        click(kImportanceRow);
    state.counters["rows"] = list().GetListCount();
}
BENCHMARK(BM_ClickImportanceRow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClickImportanceRowFloor(benchmark::State& state) {
    clickFloor(state, 23, kImportanceRow);
}
BENCHMARK(BM_ClickImportanceRowFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// This week's row of the weekly follow-up page: every member's count, the contacts with an item
// dated in the week listed.
void BM_ClickFollowUpWeekRow(benchmark::State& state) {
    onPage(64);
    for (auto _ : state)
        click(kFollowUpRow);
    state.counters["rows"] = list().GetListCount();
}
BENCHMARK(BM_ClickFollowUpWeekRow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClickFollowUpWeekRowFloor(benchmark::State& state) {
    clickFloor(state, 64, kFollowUpRow);
}
BENCHMARK(BM_ClickFollowUpWeekRowFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return bench::runPageBench(argc, argv, fill, [](bench::FloorRatios& ratios) {
        for (const char* measure :
             {"BM_OpenAllContactsPage", "BM_ClickImportanceRow", "BM_ClickFollowUpWeekRow"})
            ratios.compare(measure, std::string(measure) + "Floor", kGoal);
    });
}
