// The opportunity pages over 250,000 opportunities of 50 members: opening the all-opportunities
// page 3 (member counts, marks cleared, the list bound and painted, the first row below it),
// clicking a statistics row of page 4 (by importance) and of page 45 (new by day), and the
// export of 10,000 marked opportunities with their costs. Each is measured beside its floor: the
// same SQL stepped to its end by the sqlite3 library alone, reading the file as the program does
// (bench::floorConnection), and for the measures that paint the page, Qt alone painting the same
// screen: the same grids with the same cells, the list's shown anew as after a query, and the
// page's other controls (bench::BarePage). A list's member counts take no statement of their own:
// they are counted from the rows the list has read, as any program can.
#include "pagebench.h"

#include "core/global.h"
#include "pages/common/listoperations.h"
#include "pages/opportunities/form_opp_all.h"
#include "pages/opportunities/oppexport.h"
#include "pages/opportunities/oppkind.h"
#include "platform/db/connection.h"
#include "platform/grid/adodc.h"
#include "platform/grid/datagrid.h"

#include <QFile>
#include <cstdio>
#include <iconv.h>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

using bench::program;

constexpr int kOpportunities = 250000;
constexpr int kMembers = bench::kMembers;
constexpr int kTasks = 250000;
constexpr int kMarked = 10000;

// 50 members' opportunities of varied classification values, and schedule items with costs from
// a year back to half a year ahead, each linked to an opportunity of its member.
void fill(bench::GeneratedDb& g) {
    g.begin(7);
    const char* important[] = {"重要", "一般", "不重要"};
    const char* type[] = {"新客户开发", "老客户新需求", "续约", "增购", "招投标"};
    const char* phase[] = {"初步接洽", "需求确认", "方案报价", "商务谈判", "签订合同"};
    const char* industry[] = {"制造业", "服务业", "金融", "教育", "政府",
                              "医疗",   "零售",   "物流", "能源", "IT"};
    const char* province[] = {"北京", "上海", "广东", "江苏", "浙江", "四川", "湖北", "山东"};
    const char* tags[] = {"", "重点项目", "年度目标,长期跟踪", "需要支持", "竞争激烈"};
    const int probability[] = {10, 20, 30, 50, 70, 90};

    g.addMembers();
    bench::Insert opp(
        g.db(), "INSERT INTO opportunities (opp_e_email, opp_e_name, opp_subject, opp_important, "
                "opp_type, opp_phase, opp_industry, opp_province, opp_tag, opp_create_date, "
                "opp_die_date, opp_recent_contact_date, opp_id, opp_succeed_probability, "
                "opp_estimate_sale, opp_sale) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "?)");
    for (int i = 0; i < kOpportunities; ++i) {
        const int m = i % kMembers;
        opp.texts({bench::memberEmail(m), bench::memberName(m),
                   QStringLiteral("第%1号项目").arg(i).toUtf8()});
        opp.texts({important[g.pick(3)], type[g.pick(5)], phase[g.pick(5)], industry[g.pick(10)],
                   province[g.pick(8)], tags[g.pick(5)]});
        opp.text(g.stamp(-730, 0)).text(g.stamp(-60, 365)).text(g.stamp(-365, 0));
        opp.integer(i / kMembers + 1).integer(probability[g.pick(6)]);
        opp.real(g.pick(1000000) / 100.0).real(g.pick(100) + 1).run();
    }
    bench::Insert tas(g.db(), "INSERT INTO tasks (tas_e_email, tas_date, tas_id, tas_outlay) "
                              "VALUES (?, ?, ?, ?)");
    bench::Insert link(g.db(), "INSERT OR IGNORE INTO opportunities_tasks (e_email, opp_id1, "
                               "tas_id1) VALUES (?, ?, ?)");
    for (int i = 0; i < kTasks; ++i) {
        const QByteArray e = bench::memberEmail(i % kMembers);
        tas.text(e).text(g.stamp(-365, 180)).integer(i / kMembers + 1);
        if (g.pick(4) == 0)
            tas.null();
        else
            tas.real(g.pick(100000) / 10000.0);
        tas.run();
        link.text(e).integer(g.pick(kOpportunities / kMembers) + 1).integer(i / kMembers + 1);
        link.run();
    }
}

form_opp_all& list() {
    return program().form<form_opp_all>(FormId::form_opp_all);
}

// A page as the toolbar shows it, and the list's first screen.
void open(int page) {
    program().open(page, list());
}

void onPage(int page) {
    program().onPage(page, list());
}

// The list's SELECT as the page bound it last.
QByteArray listSql() {
    return list().Adodc1->recordSource().toUtf8();
}

// The floor of a click on statistics row `row` of page `page`: the list's SQL, and the page as
// the click leaves it painted by Qt alone.
void clickFloor(benchmark::State& state, int page, int row) {
    onPage(page);
    list().StatRowClicked(row);
    bench::stepDrawnFloor(state,
                          QList<bench::FloorSql>{listSql()} + bench::shownRecord(Kind::Opportunity),
                          list(), *list().dg_listall);
}

constexpr int kImportanceRow = 1;
constexpr int kTodayRow = 0;

void BM_OpenPage3Floor(benchmark::State& state) {
    open(3);
    bench::stepDrawnFloor(state,
                          QList<bench::FloorSql>{listSql()} + bench::shownRecord(Kind::Opportunity),
                          list(), *list().dg_listall);
}
BENCHMARK(BM_OpenPage3Floor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenPage3(benchmark::State& state) {
    for (auto _ : state)
        open(3);
    state.counters["rows"] = list().GetListCount();
}
BENCHMARK(BM_OpenPage3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClickPage4RowFloor(benchmark::State& state) {
    clickFloor(state, 4, kImportanceRow);
}
BENCHMARK(BM_ClickPage4RowFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// A click on a classification row: its member counts, the list narrowed to it, painted.
void BM_ClickPage4Row(benchmark::State& state) {
    onPage(4);
    for (auto _ : state) {
        list().StatRowClicked(kImportanceRow);
        bench::Program::paint(list());
    }
    state.counters["rows"] = list().GetListCount();
}
BENCHMARK(BM_ClickPage4Row)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClickPage45RowFloor(benchmark::State& state) {
    clickFloor(state, 45, kTodayRow);
}
BENCHMARK(BM_ClickPage45RowFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// A click on today's row of the page of new opportunities by day.
void BM_ClickPage45Row(benchmark::State& state) {
    onPage(45);
    for (auto _ : state) {
        list().StatRowClicked(kTodayRow);
        bench::Program::paint(list());
    }
    state.counters["rows"] = list().GetListCount();
}
BENCHMARK(BM_ClickPage45Row)->Unit(benchmark::kMillisecond)->UseRealTime();

// Page 3 with the first 10,000 opportunities marked, as the select links and the grid leave them.
void markForExport() {
    open(3);
    auto conn = Connection::open(g_ConnString);
    conn->execute(QStringLiteral("UPDATE opportunities SET opp_check = 1 WHERE opp_team_id <= ?"),
                  {kMarked});
}

// The least any program must do to write the cost export's file as a bare C program would: the
// marked rows read as the export reads them and their costs summed as the export sums them
// (first, so each line finds its sums), each row's cells taken as the library gives them, quoted
// where they must be, the line turned into GB18030 by iconv and the file written. The program
// formats its dates and sums besides; a floor takes the stored texts as they are.
class BareCsv {
public:
    BareCsv()
        : m_iconv(iconv_open("GB18030", "UTF-8")) {}
    ~BareCsv() { iconv_close(m_iconv); }
    BareCsv(const BareCsv&) = delete;
    BareCsv& operator=(const BareCsv&) = delete;

    void sum(sqlite3_stmt* stmt) {
        std::string& cells = m_sums[sqlite3_column_int64(stmt, 0)];
        cells.clear();
        for (int c = 1; c < sqlite3_column_count(stmt); ++c)
            addCell(cells, stmt, c);
    }
    void row(sqlite3_stmt* stmt) {
        m_line.clear();
        for (int c = 3; c < sqlite3_column_count(stmt); ++c)
            addCell(m_line, stmt, c);
        const auto found = m_sums.find(sqlite3_column_int64(stmt, 0));
        if (found != m_sums.end())
            m_line += found->second;
        m_line.back() = '\r';
        m_line += '\n';
        // GB18030 takes at most four bytes for any character of three or four UTF-8 bytes, and
        // two for one of two bytes.
        const size_t at = m_file.size();
        m_file.resize(at + m_line.size() * 2);
        char* in = m_line.data();
        size_t inLeft = m_line.size();
        char* out = m_file.data() + at;
        size_t outLeft = m_line.size() * 2;
        iconv(m_iconv, &in, &inLeft, &out, &outLeft);
        m_file.resize(m_file.size() - outLeft);
    }
    void write(const QByteArray& path) {
        std::FILE* f = std::fopen(path.constData(), "wb");
        const bool written = f && std::fwrite(m_file.data(), 1, m_file.size(), f) == m_file.size();
        if (f)
            std::fclose(f);
        if (!written)
            throw std::runtime_error("the cost export floor could not write its file");
        m_file.clear();
        m_sums.clear();
    }

private:
    static void addCell(std::string& line, sqlite3_stmt* stmt, int c) {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
        const std::string_view cell(text ? text : "", size_t(sqlite3_column_bytes(stmt, c)));
        if (cell.find_first_of(",\"\r\n") == std::string_view::npos) {
            line += cell;
        } else {
            line += '"';
            for (const char ch : cell) {
                line += ch;
                if (ch == '"')
                    line += '"';
            }
            line += '"';
        }
        line += ',';
    }

    iconv_t m_iconv;
    std::unordered_map<sqlite3_int64, std::string> m_sums;
    std::string m_line;
    std::string m_file;
};

void BM_CostExportFloor(benchmark::State& state) {
    markForExport();
    const listpages::ListKind& kind = OpportunityListKind();
    BareCsv csv;
    const QList<bench::FloorSql> sql{
        {MarkedOpportunityCostsSql().toUtf8(), {}, [&](sqlite3_stmt* stmt) { csv.sum(stmt); }},
        {listpages::MarkedRecordsSql(kind).toUtf8(), {}, [&](sqlite3_stmt* stmt) {
             csv.row(stmt);
         }}};
    // The program writes the marks through the handle it then reads with, which keeps its pages;
    // the floor's handle sees them as another's commit and lets all its pages go. It reads the
    // statements once untimed, to read them then as the program does: from pages it holds.
    for (const bench::FloorSql& statement : sql) {
        if (!bench::stepToEnd(state, {statement.sql}))
            return;
    }
    const QByteArray path = QFile::encodeName(g_AppPath + QStringLiteral("/cost-floor.csv"));
    bench::stepFloor(state, sql, [&] { csv.write(path); });
}
BENCHMARK(BM_CostExportFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// The marked rows of the list on screen read, their costs summed, the CSV file written.
void BM_CostExport(benchmark::State& state) {
    markForExport();
    const QString path = g_AppPath + QStringLiteral("/cost.csv");
    int rows = 0;
    for (auto _ : state) {
        const auto marked = listpages::MarkedRecords(OpportunityListKind(), *list().Adodc1);
        listpages::WriteExport(OpportunityListKind(), *marked, true, path);
        rows = marked->recordCount();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_CostExport)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return bench::runPageBench(argc, argv, fill, [](bench::FloorRatios& ratios) {
        ratios.compare("BM_OpenPage3", "BM_OpenPage3Floor", 1.5);
        ratios.compare("BM_ClickPage4Row", "BM_ClickPage4RowFloor", 1.5);
        ratios.compare("BM_ClickPage45Row", "BM_ClickPage45RowFloor", 1.5);
        ratios.compare("BM_CostExport", "BM_CostExportFloor", 1.5);
    });
}
