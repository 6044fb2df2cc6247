// Binding a list grid to a long table: the data control's query, the table model and the first
// paint of the grid, measured against its floor: the same SELECT stepped to its end by the
// sqlite3 library alone and the grid's first screen drawn by Qt alone (bench::BarePage). A header
// click sorts the rows the list holds and paints the grid again; its floor sorts the same texts
// held in memory the same way and draws the same grid. With the resident memory that showing the
// list adds (goal under 150 MB at 250,000 rows).
#include "pagebench.h"

#include "core/global.h"
#include "platform/db/recordset.h"
#include "platform/grid/adodc.h"
#include "platform/grid/datagrid.h"

#include <QFile>
#include <algorithm>
#include <malloc.h>
#include <numeric>
#include <sqlite3.h>

namespace {

constexpr int kRows = 250000;

// The opportunity list's query: the four leading columns and a dozen configured ones.
const char* kSelect =
    "SELECT opp_team_id, opp_check, opp_my_check, opp_e_name, opp_subject, opp_create_date, "
    "opp_die_date, opp_recent_contact_date, opp_estimate_sale, opp_sale, opp_important, "
    "opp_phase, opp_succeed_probability, opp_type, opp_industry, opp_province, opp_tag, "
    "opp_private FROM opportunities ";
constexpr int kSubject = 4; // the column a header click sorts by

// Six members' opportunities with values that repeat in short cycles.
void fill(bench::GeneratedDb& g) {
    g.begin(0);
    const char* names[] = {"张伟", "王芳", "李娜", "刘洋", "陈静", "杨帆"};
    const char* phases[] = {"初步接触", "需求确认", "方案报价", "商务谈判", "成交"};
    const char* provinces[] = {"北京", "上海", "广东", "江苏", "浙江", "四川"};
    bench::Insert opp(
        g.db(), "INSERT INTO opportunities (opp_e_email, opp_id, opp_e_name, opp_subject, "
                "opp_description, opp_create_date, opp_die_date, opp_recent_contact_date, "
                "opp_estimate_sale, opp_sale, opp_important, opp_phase, opp_private, "
                "opp_succeed_probability, opp_type, opp_industry, opp_province, opp_tag) VALUES "
                "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < kRows; ++i) {
        const int member = i % 6;
        const QByteArray date = QStringLiteral("20%1-%2-%3 %4:30:00")
                                    .arg(10 + i % 15, 2, 10, QLatin1Char('0'))
                                    .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                    .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                    .arg(8 + i % 10, 2, 10, QLatin1Char('0'))
                                    .toUtf8();
        opp.text(bench::memberEmail(member)).integer(i / 6 + 1).text(names[member]);
        opp.text(QStringLiteral("项目机会 %1：办公设备采购与安装服务").arg(i).toUtf8());
        opp.text("说明").text(date).text(date).text(date);
        opp.real(10000.0 + i % 977).real(8000.5 + i % 311);
        opp.text(i % 3 ? "一般" : "重要").text(phases[i % 5]).integer(i % 7 == 0);
        opp.integer((i % 10) * 10).text("新客户").text("制造业").text(provinces[i % 6]);
        opp.text(i % 4 ? "" : "重点,年度").run();
    }
}

// A figure of the process's /proc status, in MB.
double statusMegabytes(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// What a list page shows: its data control bound, the grid laid out on its page and its first
// screen painted.
struct ShownList {
    Adodc adodc;
    QWidget page;
    DataGrid* grid = new DataGrid(&page);
    ShownList() {
        page.resize(800, 400);
        grid->resize(800, 400);
        grid->setDataSource(&adodc);
        adodc.setConnectionString(g_ConnString);
        adodc.setRecordSource(QString::fromUtf8(kSelect));
        adodc.refresh();
        grid->column(0).setWidth(0);
        grid->column(1).setFormat(CellFormat::Check);
        grid->column(2).setFormat(CellFormat::Star);
        grid->column(12).setFormat(CellFormat::Percent);
        bench::Program::paint(*grid);
    }
};

// The resident memory that showing the list adds to the process, in MB: measured from a
// process that has returned what it freed (the data generation, earlier lists) to the system,
// so that neither counts.
double g_listMegabytes = -1;

void BM_GridBindAndFirstPaint(benchmark::State& state) {
    std::size_t loaded = 0;
    for (auto _ : state) {
        ShownList list;
        loaded = list.adodc.recordset()->rowsLoaded();
        state.counters["rows"] = list.adodc.recordset()->recordCount();
    }
    state.counters["rows_read"] = double(loaded);
    ::malloc_trim(0);
    const double before = statusMegabytes("VmRSS:");
    {
        ShownList list;
        g_listMegabytes = statusMegabytes("VmRSS:") - before;
    }
    state.counters["list_MB"] = g_listMegabytes;
}
BENCHMARK(BM_GridBindAndFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// The list's SELECT stepped, and the grid's first screen drawn by Qt alone.
void BM_GridBindFloor(benchmark::State& state) {
    ShownList shown;
    bench::stepDrawnFloor(state, {kSelect}, shown.page, *shown.grid);
}
BENCHMARK(BM_GridBindFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// A header click on the bound list: the recordset sorts itself by one column, the grid paints.
void BM_GridHeaderSort(benchmark::State& state) {
    ShownList shown;
    bool descending = false;
    for (auto _ : state) {
        shown.adodc.recordset()->setSort(descending ? QStringLiteral("opp_subject DESC")
                                                    : QStringLiteral("opp_subject ASC"));
        descending = !descending;
        bench::Program::paint(*shown.grid);
    }
}
BENCHMARK(BM_GridHeaderSort)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of a header click: the rows are held already (read once, before the runs), so the
// click is their order by the column's text, compared as the list compares texts (case folded),
// from the rows' own order each time, and the grid's first screen drawn by Qt alone.
void BM_GridSortFloor(benchmark::State& state) {
    std::vector<QString> subjects;
    subjects.reserve(kRows);
    sqlite3* db = bench::floorConnection();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, kSelect, -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        subjects.push_back(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, kSubject)),
                              sqlite3_column_bytes(stmt, kSubject)));
    }
    sqlite3_finalize(stmt);
    ShownList shown;
    bench::BarePage bare(shown.page);
    std::vector<int> order(subjects.size());
    bool descending = false;
    bench::stepFloor(state, {}, [&] {
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const int c = QString::compare(subjects[std::size_t(a)], subjects[std::size_t(b)],
                                           Qt::CaseInsensitive);
            return descending ? c > 0 : c < 0;
        });
        descending = !descending;
        benchmark::DoNotOptimize(order.data());
        bare.reset(*shown.grid);
        bare.paint();
    });
}
BENCHMARK(BM_GridSortFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return bench::runPageBench(argc, argv, fill, [](bench::FloorRatios& ratios) {
        ratios.compare("BM_GridBindAndFirstPaint", "BM_GridBindFloor", 1.5);
        ratios.compare("BM_GridHeaderSort", "BM_GridSortFloor", 1.5);
        ratios.figure("BM_GridBindAndFirstPaint resident memory", "MB", 150,
                      [] { return g_listMegabytes; });
    });
}
