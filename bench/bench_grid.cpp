// Binding a list grid to a long table: the data control's query, the table model and the first
// paint of the grid, measured against its floor: the same SELECT stepped to its end by the
// sqlite3 library alone and the grid's first screen drawn by Qt alone (bench::BarePage). A header
// click sorts the rows the list holds and paints the grid again: the first click on a list reads
// the column it sorts by, a click after it sorts the column held. Their floors read the column
// (the first), sort its texts as the list sorts them and draw the same grid. With the resident
// memory that showing the list adds (goal under 150 MB at 250,000 rows).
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

// The list bound afresh, as before its first header click, outside the time measured.
void rebind(benchmark::State& state, ShownList& shown) {
    state.PauseTiming();
    shown.adodc.refresh();
    bench::Program::paint(*shown.grid);
    state.ResumeTiming();
}

// A header click: the recordset sorts itself by one column, the grid paints.
void sortClick(ShownList& shown, bool descending) {
    shown.adodc.recordset()->setSort(descending ? QStringLiteral("opp_subject DESC")
                                                : QStringLiteral("opp_subject ASC"));
    bench::Program::paint(*shown.grid);
}

// The first header click on a bound list, which reads the column it sorts by.
void BM_GridFirstSort(benchmark::State& state) {
    ShownList shown;
    for (auto _ : state) {
        rebind(state, shown);
        sortClick(shown, false);
    }
}
BENCHMARK(BM_GridFirstSort)->Unit(benchmark::kMillisecond)->UseRealTime();

// A header click once the column is held: the list sorted again, the other way each time.
void BM_GridHeaderSort(benchmark::State& state) {
    ShownList shown;
    sortClick(shown, true);
    bool descending = false;
    for (auto _ : state) {
        sortClick(shown, descending);
        descending = !descending;
    }
}
BENCHMARK(BM_GridHeaderSort)->Unit(benchmark::kMillisecond)->UseRealTime();

// The least a header click must do with the column's texts, as the list does it: each text
// case folded once, then the rows put in order by their folded texts, from the rows' own order
// each time, and the grid's first screen drawn by Qt alone.
class SortFloor {
public:
    SortFloor()
        : m_bare(m_shown.page) {}

    // The column read in the list's order, each text folded.
    bool read(benchmark::State& state) {
        m_folded.clear();
        return bench::stepToEnd(state, {"SELECT opp_subject FROM (" + QByteArray(kSelect) + ")",
                                        {},
                                        [this](sqlite3_stmt* stmt) {
                                            m_folded.push_back(
                                                QString::fromUtf8(reinterpret_cast<const char*>(
                                                                      sqlite3_column_text(stmt, 0)),
                                                                  sqlite3_column_bytes(stmt, 0))
                                                    .toCaseFolded());
                                        }});
    }
    void sortAndDraw(bool descending) {
        m_order.resize(m_folded.size());
        std::iota(m_order.begin(), m_order.end(), 0);
        std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
            const int c = QString::compare(m_folded[std::size_t(a)], m_folded[std::size_t(b)],
                                           Qt::CaseSensitive);
            return descending ? c > 0 : c < 0;
        });
        benchmark::DoNotOptimize(m_order.data());
        m_bare.reset(*m_shown.grid);
        m_bare.paint();
    }

private:
    ShownList m_shown;
    bench::BarePage m_bare;
    std::vector<QString> m_folded;
    std::vector<int> m_order;
};

void BM_GridFirstSortFloor(benchmark::State& state) {
    SortFloor floor;
    for (auto _ : state) {
        if (!floor.read(state))
            return;
        floor.sortAndDraw(false);
    }
}
BENCHMARK(BM_GridFirstSortFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GridSortFloor(benchmark::State& state) {
    SortFloor floor;
    if (!floor.read(state))
        return;
    bool descending = false;
    for (auto _ : state) {
        floor.sortAndDraw(descending);
        descending = !descending;
    }
}
BENCHMARK(BM_GridSortFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return bench::runPageBench(argc, argv, fill, [](bench::FloorRatios& ratios) {
        ratios.compare("BM_GridBindAndFirstPaint", "BM_GridBindFloor", 1.5);
        ratios.compare("BM_GridFirstSort", "BM_GridFirstSortFloor", 1.5);
        ratios.compare("BM_GridHeaderSort", "BM_GridSortFloor", 1.5);
        ratios.figure("BM_GridBindAndFirstPaint resident memory", "MB", 150,
                      [] { return g_listMegabytes; });
    });
}
