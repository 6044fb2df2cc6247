#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <optional>

// The address-label sheet without widgets or printer: the four A4 layouts, which lines a label
// carries, where each line stands inside a label, and the texts of the lines. All lengths are
// centimetres, measured from the top-left corner of the printable area.
namespace labels {

// The items of the layout list, in list order ("2列8行" … "2列5行").
QStringList LayoutItems();
// The layout chosen when the dialog opens.
inline const QString kDefaultLayout = QStringLiteral("2列6行");

// The label positions of one sheet. Positions are numbered from 1 row by row: an odd position is
// in the left column, an even one in the right column of row (i + 1) / 2.
struct SheetGeometry {
    double labelWidth = 8.5;
    float labelHeight = 0;
    double marginTop = 0;
    double marginLeft = 0.5;
    double spaceX = 2;
    double spaceY = 1;
    int labelNumber = 0;
    QVector<double> labelX; // [i - 1] is the left edge of position i
    QVector<float> labelY;  // [i - 1] is the top edge of position i

    double x(int position) const { return labelX.at(position - 1); }
    double y(int position) const { return labelY.at(position - 1); }
};

// The geometry of a layout with `rows` rows of two labels that fill 28 cm with 1 cm gaps.
SheetGeometry GeometryForRows(int rows);
// The geometry of the layout item `text`; nothing when the text is none of the items.
std::optional<SheetGeometry> GeometryFor(const QString& text);

// The seven lines of a label, from the top.
enum Line { Zip, Address, Account, Name, Sender1, Sender2, Sender3 };
inline constexpr int kLineCount = 7;

// The ticks of the dialog's check boxes.
struct LabelTicks {
    bool accountAddress = false;
    bool homeAddress = false;
    bool accountName = false;
    bool contactName = false;
    bool contactNickname = false;
    bool contactTitle = false;
    std::array<bool, 3> sender{};
};

// Which lines a label prints and which variant the recipient lines take.
struct LineChoice {
    std::array<bool, kLineCount> print{};
    int business = -1; // 1 the account's postcode and address, 2 the home ones, -1 none
    int name = -1;     // 1 the contact's name, 2 the nickname, -1 neither
    int title = -1;    // 1 the department and title follow on the name line, -1 not
    int count = 0;     // counted lines, the postcode and address as one (0 to 6)
};
LineChoice CountPrintLines(const LabelTicks& ticks);

// The distance of each line's text top below the label's top edge; every offset is computed
// whether or not its line is printed. Lines may overlap in a low label.
inline constexpr double kLinePitch = 0.45;
std::array<double, kLineCount> LayoutLabelLines(const LineChoice& choice, float labelHeight);

// The widest text a line may have: a text wider than this is cut at the label's edge.
double LineRoom(Line line, double labelWidth);
// The left edge of a line whose text is `w` wide, in a label whose left edge is `x`: postcode,
// address and unit start at the edge, the name line a quarter of the spare width in, a sender
// line ends 0.1 inside the right edge.
double LineLeft(Line line, double x, double labelWidth, double w);

// What a label says about its recipient; any value may be empty.
struct Recipient {
    QString businessZip, businessAddress, account;
    QString homeZip, homeAddress;
    QString name, nickname, title;
};
// The built-in sample of the preview and the test sheet.
Recipient SampleRecipient();

// The text of every line (empty for a line that is not printed or has no value). The sender
// texts are taken without leading and trailing blanks.
std::array<QString, kLineCount> LineTexts(const LineChoice& choice, const Recipient& recipient,
                                          const std::array<QString, 3>& senders);

// Where the label of the `n`th contact of a run (from 1) goes: its page (from 1) and position.
struct Slot {
    int page = 1;
    int position = 1;
};
Slot SlotOf(int n, int labelNumber);
// ⌈total / labelNumber⌉.
int PageCount(int total, int labelNumber);
// The progress text after the `n`th label of `total`.
QString ProgressText(int n, int total, int labelNumber);

} // namespace labels
