// The document list pages over 250,000 documents of 50 members: opening page 40 (member counts,
// marks cleared, the list bound, its first screen painted), clicking a tag row of page 41 (the
// list narrowed to the tag, the member counts of its rows, painted) and a keyword search over the
// names and descriptions (page 40 under the search's condition). Each is measured beside its
// floor: the SQL of the list it shows, stepped to its end by the sqlite3 library alone, and the
// page as the measure leaves it painted by Qt alone (bench::BarePage). The last lines give each
// measure against its floor.
#include "pagebench.h"

#include "core/keysearch.h"
#include "pages/documents/form_doc_all.h"
#include "pages/documents/form_doc_top.h"
#include "platform/grid/adodc.h"
#include "platform/grid/datagrid.h"

#include <QComboBox>

namespace {

using bench::program;

constexpr int kDocuments = 250000;
constexpr int kMembers = bench::kMembers;
const QString kKeyword = QStringLiteral("投标");

QByteArray stamp(int daysBack) {
    return QDateTime(bench::kToday.addDays(-daysBack), QTime(9, 30))
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
        .toUtf8();
}

// 50 members' documents: Windows paths, one tag of ten each (some without), names and
// descriptions of which about one in twelve holds the keyword.
void fill(bench::GeneratedDb& g) {
    g.begin(25);
    const char* tags[] = {"合同",     "报价单", "技术方案", "产品资料", "投标文件",
                          "会议纪要", "发票",   "其他",     "",         "合同附件"};
    const char* kinds[] = {"报价单", "合同", "方案", "纪要", "说明书", "发票"};
    g.addMembers();
    bench::Insert doc(g.db(),
                      "INSERT INTO documents (doc_e_email, doc_id, doc_e_name, doc_name, doc_path, "
                      "doc_description, doc_tag, doc_create_date, doc_recentedit_date) VALUES "
                      "(?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < kDocuments; ++i) {
        const int m = i % kMembers;
        const QString name =
            QStringLiteral("第%1号%2.doc").arg(i).arg(QString::fromUtf8(kinds[g.pick(6)]));
        doc.text(bench::memberEmail(m)).integer(i / kMembers + 1).text(bench::memberName(m));
        doc.text(name.toUtf8()).text((QStringLiteral("D:\\资料\\") + name).toUtf8());
        doc.text(g.pick(12) == 0 ? QByteArray("准备投标用的资料") : QByteArray("客户要的资料"));
        doc.text(tags[g.pick(10)]);
        doc.text(stamp(g.pick(700))).text(stamp(g.pick(300))).run();
    }
}

form_doc_all& list() {
    return program().form<form_doc_all>(FormId::form_doc_all);
}

void open(int page) {
    program().open(page, list());
}

void paint() {
    bench::Program::paint(list());
}

// The tag row of page 41 that the click measures: a tag of about a tenth of the documents.
int tagRow() {
    const auto& rows = list().statRows();
    for (int r = 0; r < int(rows.size()); ++r) {
        if (rows[r].text == QLatin1String("投标文件"))
            return r;
    }
    return 0;
}

// The floor of a measure that shows what `action` shows: the list query it left bound, and the
// page as it leaves it drawn.
void drawnFloorAfter(benchmark::State& state, const std::function<void()>& action) {
    action();
    bench::stepDrawnFloor(state,
                          QList<bench::FloorSql>{list().Adodc1->recordSource().toUtf8()} +
                              bench::shownRecord(Kind::Document),
                          list(), *list().dg_listall);
}

void BM_AllDocumentsFloor(benchmark::State& state) {
    drawnFloorAfter(state, [] { open(40); });
}
BENCHMARK(BM_AllDocumentsFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenAllDocumentsPage(benchmark::State& state) {
    for (auto _ : state)
        open(40);
    state.counters["rows"] = list().GetListCount();
}
BENCHMARK(BM_OpenAllDocumentsPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TagRowFloor(benchmark::State& state) {
    drawnFloorAfter(state, [] {
        open(41);
        list().StatRowClicked(tagRow());
    });
}
BENCHMARK(BM_TagRowFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClickTagRow(benchmark::State& state) {
    open(41);
    const int row = tagRow();
    for (auto _ : state) {
        list().StatRowClicked(row);
        paint();
    }
    state.counters["rows"] = list().GetListCount();
}
BENCHMARK(BM_ClickTagRow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_KeywordFloor(benchmark::State& state) {
    drawnFloorAfter(state, [] { Key_Search(Kind::Document, kKeyword); });
}
BENCHMARK(BM_KeywordFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// A keyword typed into the top bar's box and Enter: page 40 under the search's condition.
void BM_KeywordSearch(benchmark::State& state) {
    open(40);
    auto& top = program().form<form_doc_top>(FormId::form_doc_top);
    for (auto _ : state) {
        top.cbo_search->setEditText(kKeyword);
        top.SearchEnter();
        paint();
    }
    state.counters["rows"] = list().GetListCount();
}
BENCHMARK(BM_KeywordSearch)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return bench::runPageBench(argc, argv, fill, [](bench::FloorRatios& ratios) {
        ratios.compare("BM_OpenAllDocumentsPage", "BM_AllDocumentsFloor", 1.5);
        ratios.compare("BM_ClickTagRow", "BM_TagRowFloor", 1.5);
        ratios.compare("BM_KeywordSearch", "BM_KeywordFloor", 1.5);
    });
}
