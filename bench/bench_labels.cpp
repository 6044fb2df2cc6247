// Printing address labels for 1,000 marked contacts to a PDF file through the label dialog (the
// marked contacts read from the team database, every line placed and measured, the progress
// text), measured against the floor of a bare QPdfWriter drawing the same strings at the same
// positions with no database and no dialog, each distinct string shaped once.
#include "floor_ratios.h"

#include "core/global.h"
#include "platform/db/connection.h"
#include "support/fakes.h"
#include "support/rows.h"
#include "tools/labels/form_print.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextLayout>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <unordered_map>

namespace {

// The number of rows seeded into each of the three tables, and the value both benchmarks report as
// "labels".
constexpr int kContacts = 1000;
// The dialog's time divided by the floor's is held against this, so 30 ms meets it over a floor of
// 20 ms.
constexpr double kGoal = 1.5;

// Owns the temporary folder that holds the database and the PDFs. The globals set here point into
// that folder, so the object has to outlive every form that reads them.
class BenchData {
public:
    BenchData() {
        const QString db = m_dir.filePath(QStringLiteral("teamdata.vnd"));
        copySuppliedDb(db);
        g_ConnString = db;
        g_AppPath = m_dir.path();
        auto conn = Connection::open(db);
        // One transaction around all 3,000 inserts spares SQLite a commit for each row.
        Transaction tx(*conn);
        const QString email = QStringLiteral("member@team.example");
        for (int i = 1; i <= kContacts; ++i) {
            // con_check = 1 marks the contact for printing.
            insertRow(*conn, QStringLiteral("contacts"),
                      {{"con_e_email", email},
                       {"con_id", i},
                       {"con_lastname", QStringLiteral("联系人%1").arg(i)},
                       {"con_department_title", QStringLiteral("采购部经理")},
                       {"con_check", 1}});
            // The postcode ends in i % 100 padded to two digits: contact 7 gets 200007 and contact
            // 100 gets 200000.
            insertRow(
                *conn, QStringLiteral("accounts"),
                {{"acc_e_email", email},
                 {"acc_id", i},
                 {"acc_name", QStringLiteral("华东办公设备有限公司第%1分公司").arg(i)},
                 {"acc_postcode", QStringLiteral("2000%1").arg(i % 100, 2, 10, QLatin1Char('0'))},
                 {"acc_address", QStringLiteral("上海市浦东新区张江路%1号").arg(i)}});
            insertRow(*conn, QStringLiteral("accounts_contacts"),
                      {{"e_email", email}, {"acc_id1", i}, {"con_id1", i}});
        }
        tx.commit();
    }
    QString pdf(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

private:
    QTemporaryDir m_dir;
};

// Built on the first call and kept until exit; main makes that call, so the seeding falls outside
// the timed loops.
const BenchData& data() {
    static BenchData d;
    return d;
}

// The dialog with all seven lines ticked on the six-row sheet.
void tickAll(form_print& form) {
    // click() toggles the box and emits clicked(), so this expects a form whose boxes have not
    // been touched yet; a second call on the same form would clear them.
    form.Chk_Account_Address->click();
    form.Check_Account_Name->click();
    form.Chk_Contact_Name->click();
    form.Chk_Contact_Title->click();
    form.txt_line1->setText(QStringLiteral("北京市海淀区中关村大街1号"));
    form.txt_line2->setText(QStringLiteral("华北销售部"));
    form.txt_line3->setText(QStringLiteral("张经理 寄"));
}

void BM_LabelDialogToPdf(benchmark::State& state) {
    const QString pdf = data().pdf("dialog.pdf");
    FakeDialogs dialogs;
    // Answers the print dialog in the user's place by pointing its printer at the PDF; any other
    // dialog is rejected.
    dialogs.onExec = [&](QDialog* dialog) {
        auto* print = qobject_cast<QPrintDialog*>(dialog);
        if (!print)
            return int(QDialog::Rejected);
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(pdf);
        return int(QDialog::Accepted);
    };
    // Built and filled in before the loop, so an iteration times only the click on the print
    // button.
    form_print form;
    tickAll(form);
    for (auto _ : state)
        form.Cmd_Print->click();
    state.counters["labels"] = kContacts;
}
BENCHMARK(BM_LabelDialogToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

struct Placed {
    int page;
    QPointF at; // baseline, device dots
    QString text;
};

// The strings and positions the dialog prints, worked out beforehand.
QList<Placed> placedTexts(double dotsPerCm) {
    FakeDialogs dialogs;
    form_print form;
    tickAll(form);
    form.LayoutLabelLines();
    const labels::LabelJob& job = form.job();
    QPdfWriter probe(data().pdf("probe.pdf"));
    // Adding 0.5 before the cast rounds: 1200 / 2.54 * 2.54 may come out just under 1200 and would
    // otherwise be cut to 1199.
    probe.setResolution(int(dotsPerCm * 2.54 + 0.5));
    QPainter painter(&probe);
    painter.setFont(labels::PrintFont());
    // Measured against the probe device, so widths and ascent come in dots at the resolution set
    // above.
    const QFontMetricsF metrics(painter.font(), &probe);
    QList<Placed> placed;
    const auto contacts = labels::MarkedContacts();
    // Slots are numbered from 1 while the list is indexed from 0, hence at(n - 1).
    for (int n = 1; n <= contacts.size(); ++n) {
        const labels::Slot slot = labels::SlotOf(n, job.sheet.labelNumber);
        const auto texts = labels::LineTexts(job.choice, contacts.at(n - 1), job.senders);
        for (int i = 0; i < labels::kLineCount; ++i) {
            if (texts[i].isEmpty())
                continue;
            // Dots to centimetres, the unit of the sheet's positions; they are turned back into
            // dots when the text is stored.
            const double w = metrics.horizontalAdvance(texts[i]) / dotsPerCm;
            const double x = labels::LineLeft(labels::Line(i), job.sheet.x(slot.position), 8.5, w);
            const double y = job.sheet.y(slot.position) + job.offsets[i];
            placed.append(
                {slot.page, QPointF(x * dotsPerCm, y * dotsPerCm + metrics.ascent()), texts[i]});
        }
    }
    painter.end();
    return placed;
}

void BM_BareQPdfWriterFloor(benchmark::State& state) {
    const int resolution = QPrinter(QPrinter::HighResolution).resolution();
    // Dots per inch to dots per centimetre. Database reading and measuring end here, before the
    // timed loop.
    const QList<Placed> placed = placedTexts(resolution / 2.54);
    for (auto _ : state) {
        QPdfWriter writer(data().pdf("floor.pdf"));
        // Page size and resolution are set before the painter begins, so that they hold from the
        // first page.
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(resolution);
        QPainter painter(&writer);
        painter.setFont(labels::PrintFont());
        // Each text shaped once, as the dialog shapes it: the sender's lines repeat on every
        // label.
        std::unordered_map<QString, std::unique_ptr<QTextLayout>> shaped;
        int page = 1;
        for (const Placed& p : placed) {
            // The painter starts on page 1, so a new page is begun only when the number changes;
            // this relies on the texts being in page order.
            if (p.page != page) {
                writer.newPage();
                page = p.page;
            }
            // A text not met before gets a null entry, which is filled in place through this
            // reference.
            std::unique_ptr<QTextLayout>& layout = shaped[p.text];
            if (!layout) {
                layout = std::make_unique<QTextLayout>(p.text, painter.font(), &writer);
                // Keeps the shaped glyphs after endLayout(); without it each draw of a repeated
                // text would shape it again.
                layout->setCacheEnabled(true);
                layout->beginLayout();
                layout->createLine();
                layout->endLayout();
            }
            // The layout's line stands with its ascent above the baseline.
            layout->draw(&painter, p.at - QPointF(0, layout->lineAt(0).ascent()));
        }
        // Finishes the PDF inside the timed part.
        painter.end();
    }
    state.counters["labels"] = kContacts;
}
BENCHMARK(BM_BareQPdfWriterFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // Has to come before QApplication, which picks its platform plugin on construction; a value
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    data();
    bench::initialize(&argc, argv);
    bench::FloorRatios ratios;
    // The names must match the registered benchmark functions, the measured one first and its
    // floor second.
    ratios.compare("BM_LabelDialogToPdf", "BM_BareQPdfWriterFloor", kGoal);
    const int status = ratios.run();
    benchmark::Shutdown();
    return status;
}
