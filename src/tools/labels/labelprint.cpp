#include "tools/labels/labelprint.h"

#include "platform/db/comerror.h"
#include "platform/text/characters.h"
#include "records/dbread.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

namespace labels {

QString CutToWidth(const QString& text, const QFontMetricsF& metrics, double room, double* width) {
    // Measuring shapes the text, which costs about as much as drawing it: once per text.
    const double whole = metrics.horizontalAdvance(text);
    if (whole <= room) {
        if (width)
            *width = whole;
        return text;
    }
    // Widths grow with the length: the longest fitting beginning by halving.
    qsizetype fits = 0, tooLong = text.size();
    while (tooLong - fits > 1) {
        const qsizetype mid = (fits + tooLong) / 2;
        if (metrics.horizontalAdvance(text.left(mid)) <= room)
            fits = mid;
        else
            tooLong = mid;
    }
    const QString cut = text::firstUnits(text, fits);
    if (width)
        *width = metrics.horizontalAdvance(cut);
    return cut;
}

LabelPainter::LabelPainter(QPainter& painter, double dotsPerCm)
    : m_painter(painter)
    , m_dotsPerCm(dotsPerCm)
    , m_metrics(painter.font(), painter.device())
    , m_ascent(m_metrics.ascent()) {}

void LabelPainter::draw(const LabelJob& job, const Recipient& recipient, double x, double y) {
    const auto texts = LineTexts(job.choice, recipient, job.senders);
    const double width = job.sheet.labelWidth;
    for (int i = 0; i < kLineCount; ++i) {
        if (!job.choice.print[i] || texts[i].isEmpty())
            continue; // an empty line keeps its place and draws nothing
        const Line line = Line(i);
        const Shaped& shaped = shape(texts[i], LineRoom(line, width) * m_dotsPerCm);
        const double left = LineLeft(line, x, width, shaped.dots / m_dotsPerCm) * m_dotsPerCm;
        const double top = (y + job.offsets[i]) * m_dotsPerCm;
        // The layout's line stands with its ascent above the baseline, as drawText's text does.
        shaped.layout->draw(&m_painter, QPointF(left, top + m_ascent - shaped.ascent));
    }
}

const LabelPainter::Shaped& LabelPainter::shape(const QString& text, double room) {
    const std::pair<QString, double> key(text, room);
    if (const auto it = m_shaped.find(key); it != m_shaped.end())
        return it->second;
    if (m_shaped.size() >= 64)
        m_shaped.clear(); // the recipients' own lines seldom repeat
    auto layout = std::make_unique<QTextLayout>(text, m_painter.font(), m_painter.device());
    layout->setCacheEnabled(true);
    double dots = layOut(*layout);
    if (dots > room) {
        layout->setText(CutToWidth(text, m_metrics, room, &dots));
        dots = layOut(*layout);
    }
    const double ascent = layout->lineAt(0).ascent();
    return m_shaped.emplace(key, Shaped{std::move(layout), dots, ascent}).first->second;
}

double LabelPainter::layOut(QTextLayout& layout) {
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    return line.isValid() ? line.horizontalAdvance() : 0;
}

QFont PrintFont() {
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(10);
    return font;
}

namespace {

ComError printerError(const QString& what) {
    return ComError(kPrinterError, what, QStringLiteral("Printer"));
}

// A document on the printer: begun on construction, ended by finish(); a document that is not
// finished is aborted, so a failed run leaves no half document behind as if it were done.
class PrintDocument {
public:
    explicit PrintDocument(QPrinter& printer)
        : m_printer(printer) {
        if (!m_painter.begin(&printer))
            throw printerError(QStringLiteral("打印机不能开始打印"));
        m_painter.setFont(PrintFont());
        m_dotsPerCm = printer.resolution() / 2.54;
    }
    ~PrintDocument() {
        if (m_painter.isActive()) {
            m_printer.abort();
            m_painter.end();
        }
    }
    QPainter& painter() { return m_painter; }
    double dotsPerCm() const { return m_dotsPerCm; }
    void newPage() {
        if (!m_printer.newPage())
            throw printerError(QStringLiteral("打印机不能开始新的一页"));
    }
    void finish() {
        if (!m_painter.end() || m_printer.printerState() == QPrinter::Error)
            throw printerError(QStringLiteral("打印机不能完成打印"));
    }

private:
    QPrinter& m_printer;
    QPainter m_painter;
    double m_dotsPerCm = 0;
};

} // namespace

void PrintTestSheet(QPrinter& printer, const LabelJob& job) {
    PrintDocument doc(printer);
    LabelPainter labels(doc.painter(), doc.dotsPerCm());
    const Recipient sample = SampleRecipient();
    for (int i = 1; i <= job.sheet.labelNumber; ++i)
        labels.draw(job, sample, job.sheet.x(i), job.sheet.y(i));
    doc.finish();
}

void PrintLabels(QPrinter& printer, const LabelJob& job, const QList<Recipient>& recipients,
                 const std::function<void(int n)>& progress) {
    if (recipients.isEmpty() || job.sheet.labelNumber <= 0)
        return;
    PrintDocument doc(printer);
    LabelPainter labels(doc.painter(), doc.dotsPerCm());
    for (int n = 1; n <= recipients.size(); ++n) {
        const Slot slot = SlotOf(n, job.sheet.labelNumber);
        // A page is started only for a label that goes on it: no empty sheet follows a full one.
        if (slot.position == 1 && n > 1)
            doc.newPage();
        labels.draw(job, recipients.at(n - 1), job.sheet.x(slot.position),
                    job.sheet.y(slot.position));
        if (progress)
            progress(n);
    }
    doc.finish();
}

QList<Recipient> MarkedContacts() {
    const auto rs = records::readRows(QStringLiteral(
        "SELECT con_id, con_check, con_nickname, con_lastname, con_department_title, "
        "con_address_family, con_postcode_family, acc_address, acc_postcode, acc_name "
        "FROM que_contacts_accounts WHERE con_check <> 0"));
    QList<Recipient> list;
    if (!rs->isOpen() || rs->recordCount() == 0)
        return list;
    list.reserve(rs->recordCount());
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        Recipient r;
        r.businessZip = rs->field(QStringLiteral("acc_postcode")).str();
        r.businessAddress = rs->field(QStringLiteral("acc_address")).str();
        r.account = rs->field(QStringLiteral("acc_name")).str();
        r.homeZip = rs->field(QStringLiteral("con_postcode_family")).str();
        r.homeAddress = rs->field(QStringLiteral("con_address_family")).str();
        r.name = rs->field(QStringLiteral("con_lastname")).str();
        r.nickname = rs->field(QStringLiteral("con_nickname")).str();
        r.title = rs->field(QStringLiteral("con_department_title")).str();
        list << r;
    }
    return list;
}

} // namespace labels
