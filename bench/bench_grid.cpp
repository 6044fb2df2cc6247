// Binding a list grid to a long table: the data control's query, the table model and the first
// paint of the grid, measured against the floor of the same SELECT stepped to its end by the
// sqlite3 library alone (and a header sort against the same SELECT sorted by sqlite), with the
// resident memory that showing the list adds (goal under 150 MB at 250,000 rows).
#include "floor_ratios.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/grid/adodc.h"
#include "platform/grid/datagrid.h"
#include "support/fakes.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

namespace {

constexpr int kRows = 250000;

// The opportunity list's query: the four leading columns and a dozen configured ones.
const char* kSelect =
    "SELECT opp_team_id, opp_check, opp_my_check, opp_e_name, opp_subject, opp_create_date, "
    "opp_die_date, opp_recent_contact_date, opp_estimate_sale, opp_sale, opp_important, "
    "opp_phase, opp_succeed_probability, opp_type, opp_industry, opp_province, opp_tag, "
    "opp_private FROM opportunities ";

class BenchDb {
public:
    BenchDb() {
        // The supplied team database, so the list runs over the real table and its indexes.
        m_path = m_dir.filePath(QStringLiteral("teamdata.vnd"));
        copySuppliedDb(m_path);
        sqlite3* db = nullptr;
        sqlite3_open(m_path.toUtf8().constData(), &db);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(
            db,
            "INSERT INTO opportunities (opp_e_email, opp_id, opp_e_name, opp_subject, "
            "opp_description, opp_create_date, opp_die_date, opp_recent_contact_date, "
            "opp_estimate_sale, opp_sale, opp_important, opp_phase, opp_private, "
            "opp_succeed_probability, opp_type, opp_industry, opp_province, opp_tag) VALUES "
            "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            -1, &ins, nullptr);
        const char* names[] = {"张伟", "王芳", "李娜", "刘洋", "陈静", "杨帆"};
        const char* phases[] = {"初步接触", "需求确认", "方案报价", "商务谈判", "成交"};
        const char* provinces[] = {"北京", "上海", "广东", "江苏", "浙江", "四川"};
        for (int i = 0; i < kRows; ++i) {
            const int member = i % 6;
            const QByteArray email =
                QByteArray("member") + QByteArray::number(member) + "@team.example";
            const QByteArray subject =
                QStringLiteral("项目机会 %1：办公设备采购与安装服务").arg(i).toUtf8();
            const QByteArray date = QStringLiteral("20%1-%2-%3 %4:30:00")
                                        .arg(10 + i % 15, 2, 10, QLatin1Char('0'))
                                        .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                        .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                        .arg(8 + i % 10, 2, 10, QLatin1Char('0'))
                                        .toUtf8();
            int col = 1;
            auto text = [&](const QByteArray& t) {
                sqlite3_bind_text(ins, col++, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            };
            text(email);
            sqlite3_bind_int(ins, col++, i / 6 + 1);
            text(names[member]);
            text(subject);
            text(QByteArray("说明"));
            text(date);
            text(date);
            text(date);
            sqlite3_bind_double(ins, col++, 10000.0 + i % 977);
            sqlite3_bind_double(ins, col++, 8000.5 + i % 311);
            text(i % 3 ? "一般" : "重要");
            text(phases[i % 5]);
            sqlite3_bind_int(ins, col++, i % 7 == 0);
            sqlite3_bind_int(ins, col++, (i % 10) * 10);
            text("新客户");
            text("制造业");
            text(provinces[i % 6]);
            text(i % 4 ? "" : "重点,年度");
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    const QString& path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

const BenchDb& benchDb() {
    static BenchDb db;
    return db;
}

void stepFloor(benchmark::State& state, const QByteArray& sql) {
    const QByteArray path = benchDb().path().toUtf8();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
        int rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            ++rows;
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        benchmark::DoNotOptimize(rows);
    }
}

void BM_SqliteStepFloor(benchmark::State& state) {
    stepFloor(state, kSelect);
}
BENCHMARK(BM_SqliteStepFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of a header click: the same SELECT sorted by sqlite.
void BM_SqliteSortedFloor(benchmark::State& state) {
    stepFloor(state, QByteArray(kSelect) + "ORDER BY opp_subject");
}
BENCHMARK(BM_SqliteSortedFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// What a list page shows: its data control bound, the grid laid out and its first screen.
struct ShownList {
    Adodc adodc;
    DataGrid grid;
    ShownList() {
        grid.resize(800, 400);
        grid.setDataSource(&adodc);
        adodc.setConnectionString(benchDb().path());
        adodc.setRecordSource(QString::fromUtf8(kSelect));
        adodc.refresh();
        grid.column(0).setWidth(0);
        grid.column(1).setFormat(CellFormat::Check);
        grid.column(2).setFormat(CellFormat::Star);
        grid.column(12).setFormat(CellFormat::Percent);
        const QPixmap firstScreen = grid.grab();
        benchmark::DoNotOptimize(firstScreen.cacheKey());
        bench::clearVectorState();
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

// A header click on the bound list: the recordset sorts itself by one column.
void BM_GridHeaderSort(benchmark::State& state) {
    Adodc adodc;
    DataGrid grid;
    grid.resize(800, 400);
    grid.setDataSource(&adodc);
    adodc.setConnectionString(benchDb().path());
    adodc.setRecordSource(QString::fromUtf8(kSelect));
    adodc.refresh();
    bool descending = false;
    for (auto _ : state) {
        adodc.recordset()->setSort(descending ? QStringLiteral("opp_subject DESC")
                                              : QStringLiteral("opp_subject ASC"));
        descending = !descending;
        benchmark::DoNotOptimize(grid.grab().cacheKey());
        bench::clearVectorState();
    }
}
BENCHMARK(BM_GridHeaderSort)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchDb();
    bench::initialize(&argc, argv);
    bench::FloorRatios ratios;
    ratios.compare("BM_GridBindAndFirstPaint", "BM_SqliteStepFloor", 1.5);
    ratios.compare("BM_GridHeaderSort", "BM_SqliteSortedFloor", 1.5);
    ratios.figure("BM_GridBindAndFirstPaint resident memory", "MB", 150,
                  [] { return g_listMegabytes; });
    const int status = ratios.run();
    benchmark::Shutdown();
    return status;
}
