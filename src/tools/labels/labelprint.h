#pragma once

#include "tools/labels/labellayout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QTextLayout>
#include <array>
#include <functional>
#include <map>
#include <memory>

class QPainter;
class QPrinter;

// Drawing address labels: the preview, the test sheet and the print run share one way of
// placing a label's lines (labellayout.h).
namespace labels {

// What every label of one output carries: the sheet, the chosen lines, their offsets and the
// sender texts.
struct LabelJob {
    SheetGeometry sheet;
    LineChoice choice;
    std::array<double, kLineCount> offsets{};
    std::array<QString, 3> senders;
};

// The longest beginning of `text` that is at most `room` wide in `metrics` (the whole text when
// it fits); it is never cut inside a character.
// `width`, when given, gets the width of the text returned.
QString CutToWidth(const QString& text, const QFontMetricsF& metrics, double room,
                   double* width = nullptr);

// Draws labels through `painter`, whose device has `dotsPerCm` dots to the centimetre, in the
// painter's font. Widths are measured in that font, so a line ends where the rule says on the
// device it is drawn on; a text wider than its line's room is cut at the label's edge.
class LabelPainter {
public:
    LabelPainter(QPainter& painter, double dotsPerCm);
    // The label of `recipient` with its left edge at `x` and its top edge at `y` centimetres.
    void draw(const LabelJob& job, const Recipient& recipient, double x, double y);

private:
    // A line's text shaped once, measured from that shape and drawn from it (shaping costs about
    // as much as drawing), cut to its room when wider.
    struct Shaped {
        std::unique_ptr<QTextLayout> layout;
        double dots;   // its width
        double ascent; // of its line
    };
    // `text` shaped for a line of `room` dots; the sender's lines are the same on every label.
    const Shaped& shape(const QString& text, double room);
    // Lays out `layout`'s text on one line; its width in dots.
    static double layOut(QTextLayout& layout);

    QPainter& m_painter;
    double m_dotsPerCm;
    QFontMetricsF m_metrics; // of the painter's font on its device
    double m_ascent;
    std::map<std::pair<QString, double>, Shaped> m_shaped;
};

// The font of printed labels: 10 points of the program's usual face.
QFont PrintFont();

// The printer error that a failed start, page or end of a document raises.
inline constexpr long kPrinterError = 482;

// The sample label at every position of the sheet, on one page. Throws ComError when the
// printer refuses the document.
void PrintTestSheet(QPrinter& printer, const LabelJob& job);

// One label per recipient, positions in order and a new page after every full one;
// `progress(n)` follows the nth label. Throws ComError when the printer refuses the document;
// the labels before the failure may have gone to the printer.
void PrintLabels(QPrinter& printer, const LabelJob& job, const QList<Recipient>& recipients,
                 const std::function<void(int n)>& progress);

// The marked contacts (`con_check` set) of the contacts query with their accounts, in the order
// the query returns them; a Null column gives an empty text. Throws ComError.
QList<Recipient> MarkedContacts();

} // namespace labels
