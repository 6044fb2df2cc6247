// The document list pages over 250,000 documents of 50 members: opening page 40 (member counts,
// marks cleared, the list bound, its first screen painted), clicking a tag row of page 41 (the
// list narrowed to the tag, the member counts of its rows, painted) and a keyword search over the
// names and descriptions (page 40 under the search's condition). Each is measured beside its
// floor: the SQL of the list it shows, stepped to its end by the sqlite3 library alone. The last
// lines give each measure against its floor. On a busy machine run
//     bench_documents --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include "app/registration.h"
#include "core/dispatcher.h"
#include "core/fsettings.h"
#include "core/global.h"
#include "core/keysearch.h"
#include "core/pagehistory.h"
#include "core/pageregistry.h"
#include "floor_ratios.h"
#include "pages/documents/dockind.h"
#include "pages/documents/form_doc_all.h"
#include "pages/documents/form_doc_top.h"
#include "platform/grid/adodc.h"
#include "support/fakes.h"

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <sqlite3.h>

namespace {

constexpr int kDocuments = 250000;
constexpr int kMembers = 50;
const QDate kToday(2007, 4, 11);
const QString kKeyword = QStringLiteral("投标");

// The supplied database with 50 members' documents: Windows paths, one tag of ten each (some
// without), names and descriptions of which about one in twelve holds the keyword.
class BenchDb {
public:
    BenchDb() {
        m_path = m_dir.filePath(QStringLiteral("teamdata.vnd"));
        copySuppliedDb(m_path);
        sqlite3* db = nullptr;
        sqlite3_open(m_path.toUtf8().constData(), &db);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        std::mt19937 random(25);
        auto pick = [&](int n) { return std::uniform_int_distribution<>(0, n - 1)(random); };
        const char* tags[] = {"合同",     "报价单", "技术方案", "产品资料", "投标文件",
                              "会议纪要", "发票",   "其他",     "",         "合同附件"};
        const char* kinds[] = {"报价单", "合同", "方案", "纪要", "说明书", "发票"};
        for (int m = 0; m < kMembers; ++m) {
            const QByteArray e = email(m);
            const QByteArray n = QStringLiteral("员工%1").arg(m).toUtf8();
            sqlite3_stmt* st = prepare(db, "INSERT INTO employees (e_email, e_name) VALUES (?, ?)");
            sqlite3_bind_text(st, 1, e.constData(), int(e.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, n.constData(), int(n.size()), SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_finalize(st);
        }
        sqlite3_stmt* doc = prepare(
            db, "INSERT INTO documents (doc_e_email, doc_id, doc_e_name, doc_name, doc_path, "
                "doc_description, doc_tag, doc_create_date, doc_recentedit_date) VALUES "
                "(?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (int i = 0; i < kDocuments; ++i) {
            const int m = i % kMembers;
            int c = 1;
            auto text = [&](const QByteArray& t) {
                sqlite3_bind_text(doc, c++, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            };
            const QString name =
                QStringLiteral("第%1号%2.doc").arg(i).arg(QString::fromUtf8(kinds[pick(6)]));
            text(email(m));
            sqlite3_bind_int(doc, c++, i / kMembers + 1);
            text(QStringLiteral("员工%1").arg(m).toUtf8());
            text(name.toUtf8());
            text((QStringLiteral("D:\\资料\\") + name).toUtf8());
            text(pick(12) == 0 ? QByteArray("准备投标用的资料") : QByteArray("客户要的资料"));
            text(tags[pick(10)]);
            text(stamp(pick(700)));
            text(stamp(pick(300)));
            sqlite3_step(doc);
            sqlite3_reset(doc);
        }
        sqlite3_finalize(doc);
        sqlite3_exec(db, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE);", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        g_ConnString = m_path;
        g_AppPath = m_dir.path();
    }

private:
    static QByteArray email(int m) { return "member" + QByteArray::number(m) + "@team.example"; }
    static QByteArray stamp(int daysBack) {
        return QDateTime(kToday.addDays(-daysBack), QTime(9, 30))
            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
            .toUtf8();
    }
    static sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        return st;
    }

    QTemporaryDir m_dir;
    QString m_path;
};

// The program around the document pages: the database, the list-column settings, the page forms
// on a window of their own, a fixed today and dialogs that never wait for a person.
struct Program {
    Program() {
        g_DocCaption = QStringLiteral("文档附件");
        InitColObj();
        g_History.Init();
        host.resize(1100, 700);
        pageForms().setHost(&host);
        RegisterPageForms();
        host.show();
    }
    form_doc_all& list() {
        return *dynamic_cast<form_doc_all*>(pageForms().form(FormId::form_doc_all));
    }
    void open(int page) {
        G_VIEW(view_mode::Record, page, QString(), 0, TodayDate(), 0, 0, QString());
        paint();
    }
    void paint() { benchmark::DoNotOptimize(list().grab().cacheKey()); }
    // The tag row of page 41 that the click measures: a tag of about a tenth of the documents.
    int tagRow() {
        const auto& rows = list().statRows();
        for (int r = 0; r < int(rows.size()); ++r) {
            if (rows[r].text == QLatin1String("投标文件"))
                return r;
        }
        return 0;
    }

    FakeDialogs dialogs;
    FixedClock today{QDateTime(kToday, QTime(10, 0), Qt::UTC)};
    QWidget host;
};

// Made and dropped by main while the application lives: its widgets must go before it does.
std::unique_ptr<Program> g_program;
Program& program() {
    return *g_program;
}

// Steps `sql` to its end on a connection of its own, as the floor of a list.
void stepToEnd(const QByteArray& sql) {
    const QByteArray path = g_ConnString.toUtf8();
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        ++rows;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    benchmark::DoNotOptimize(rows);
}

// The list query that an action left bound.
QByteArray listSqlAfter(const std::function<void()>& action) {
    action();
    return program().list().Adodc1->recordSource().toUtf8();
}

void BM_AllDocumentsFloor(benchmark::State& state) {
    const QByteArray sql = listSqlAfter([] { program().open(40); });
    for (auto _ : state)
        stepToEnd(sql);
}
BENCHMARK(BM_AllDocumentsFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenAllDocumentsPage(benchmark::State& state) {
    Program& p = program();
    for (auto _ : state)
        p.open(40);
    state.counters["rows"] = p.list().GetListCount();
}
BENCHMARK(BM_OpenAllDocumentsPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TagRowFloor(benchmark::State& state) {
    const QByteArray sql = listSqlAfter([] {
        program().open(41);
        program().list().StatRowClicked(program().tagRow());
    });
    for (auto _ : state)
        stepToEnd(sql);
}
BENCHMARK(BM_TagRowFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClickTagRow(benchmark::State& state) {
    Program& p = program();
    p.open(41);
    const int row = p.tagRow();
    for (auto _ : state) {
        p.list().StatRowClicked(row);
        p.paint();
    }
    state.counters["rows"] = p.list().GetListCount();
}
BENCHMARK(BM_ClickTagRow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_KeywordFloor(benchmark::State& state) {
    const QByteArray sql = listSqlAfter([] { Key_Search(Kind::Document, kKeyword); });
    for (auto _ : state)
        stepToEnd(sql);
}
BENCHMARK(BM_KeywordFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// A keyword typed into the top bar's box and Enter: page 40 under the search's condition.
void BM_KeywordSearch(benchmark::State& state) {
    Program& p = program();
    p.open(40);
    auto* top = dynamic_cast<form_doc_top*>(pageForms().form(FormId::form_doc_top));
    for (auto _ : state) {
        top->cbo_search->setEditText(kKeyword);
        top->SearchEnter();
        p.paint();
    }
    state.counters["rows"] = p.list().GetListCount();
}
BENCHMARK(BM_KeywordSearch)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchDb db;
    g_program = std::make_unique<Program>();
    benchmark::Initialize(&argc, argv);
    bench::FloorRatios ratios;
    ratios.compare("BM_OpenAllDocumentsPage", "BM_AllDocumentsFloor", 1.5);
    ratios.compare("BM_ClickTagRow", "BM_TagRowFloor", 1.5);
    ratios.compare("BM_KeywordSearch", "BM_KeywordFloor", 1.5);
    const int status = ratios.run();
    benchmark::Shutdown();
    // An error report during a run would make its time meaningless: show it.
    const bool reported = !program().dialogs.helpTexts.isEmpty();
    for (const QString& report : program().dialogs.helpTexts)
        fprintf(stderr, "%s\n", report.toUtf8().constData());
    pageForms().clear();
    g_program.reset();
    return reported ? 1 : status;
}
