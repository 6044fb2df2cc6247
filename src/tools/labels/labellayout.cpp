/*
 * Works out where labels and their lines go, without drawing: the sheet geometry for a layout, the
 * lines to print for a set of ticks, their offsets and their texts. CountPrintLines makes the
 * choice that LayoutLabelLines and LineTexts both take, so positions and texts agree on what is
 * printed. The functions keep no state between calls, and lengths are in centimetres.
 */
#include "tools/labels/labellayout.h"

namespace labels {

namespace {
// The order of the entries in the layout box; GeometryFor relies on it to get from an entry back
// to its rows.
constexpr int kLayoutRows[] = {8, 7, 6, 5};
constexpr double kSenderRightMargin = 0.1;
constexpr double kNameDivisor = 4;
} // namespace

QStringList LayoutItems() {
    QStringList items;
    for (int rows : kLayoutRows)
        items << QStringLiteral("2列%1行").arg(rows);
    return items;
}

SheetGeometry GeometryForRows(int rows) {
    SheetGeometry g;
    // Each gap between rows takes 1 cm of the 28: for 8 rows (28 - 7) / 8 = 2.625.
    g.labelHeight = float((28.0 - (rows - 1)) / rows);
    g.labelNumber = 2 * rows;
    g.labelX.resize(g.labelNumber);
    g.labelY.resize(g.labelNumber);
    // Labels are numbered row by row, left then right, so i = 3 fills entry 2 on the left and
    // entry 3 on the right.
    for (int i = 1; i <= g.labelNumber; i += 2) {
        g.labelX[i - 1] = g.marginLeft;
        g.labelX[i] = g.marginLeft + g.labelWidth + g.spaceX;
    }
    for (int i = 2; i <= g.labelNumber; i += 2) {
        const int row = i / 2;
        const float top = float((g.spaceY + g.labelHeight) * (row - 1) + g.marginTop);
        g.labelY[i - 2] = top;
        g.labelY[i - 1] = top;
    }
    return g;
}

std::optional<SheetGeometry> GeometryFor(const QString& text) {
    const QStringList items = LayoutItems();
    const int index = int(items.indexOf(text));
    if (index < 0)
        return std::nullopt;
    return GeometryForRows(kLayoutRows[index]);
}

LineChoice CountPrintLines(const LabelTicks& t) {
    LineChoice c;
    if (t.accountAddress || t.homeAddress) {
        c.print[Zip] = c.print[Address] = true;
        // With both addresses ticked the account address wins.
        c.business = t.accountAddress ? 1 : 2;
        c.count = 1;
    }
    c.print[Account] = t.accountName;
    c.count += t.accountName ? 1 : 0;
    if (t.contactName || t.contactNickname || t.contactTitle) {
        c.print[Name] = true;
        // -1 means no name: a ticked title alone still prints the name line.
        c.name = t.contactName ? 1 : t.contactNickname ? 2 : -1;
        c.title = t.contactTitle ? 1 : -1;
        ++c.count;
    }
    for (int i = 0; i < 3; ++i) {
        c.print[Sender1 + i] = t.sender[i];
        c.count += t.sender[i] ? 1 : 0;
    }
    return c;
}

std::array<double, kLineCount> LayoutLabelLines(const LineChoice& c, float labelHeight) {
    const double p = kLinePitch;
    std::array<double, kLineCount> y{};
    double top = 0;
    for (Line line : {Zip, Address, Account}) {
        y[line] = top;
        if (c.print[line])
            top += p;
    }
    // The name line sits a quarter of the label's spare height below the lines above it; the
    // spare height counts the postcode and the address as one line.
    const float spare = float(labelHeight - (c.count - 1) * p);
    // With the address, account and name lines printed, count is 3 and top is 3p, so the name goes
    // to 3p + (labelHeight - 3p) / 4.
    y[Name] = top + (spare - p) / kNameDivisor;
    // The sender lines stack up from the bottom edge, 1 over 2 over 3, closing up over the
    // lines that are not printed.
    const double h = labelHeight;
    // With only senders 1 and 2 printed, 2 lands at h - p and 1 at h - 2p; an unprinted line gets
    // an offset but takes no room.
    y[Sender3] = h - p;
    double bottom = h;
    if (c.print[Sender3])
        bottom -= p;
    y[Sender2] = bottom - p;
    if (c.print[Sender2])
        bottom -= p;
    y[Sender1] = bottom - p;
    return y;
}

double LineRoom(Line line, double labelWidth) {
    return line >= Sender1 ? labelWidth - kSenderRightMargin : labelWidth;
}

double LineLeft(Line line, double x, double labelWidth, double w) {
    switch (line) {
    case Name:
        return x + (labelWidth - w) / kNameDivisor;
    case Sender1:
    case Sender2:
    case Sender3:
        return x + labelWidth - w - kSenderRightMargin;
    default:
        return x;
    }
}

Recipient SampleRecipient() {
    Recipient r;
    r.name = QStringLiteral("王建国");
    r.nickname = QStringLiteral("王先生");
    r.homeZip = QStringLiteral("200031");
    r.homeAddress = QStringLiteral("上海市徐汇区岳阳路88弄6号302室");
    r.businessZip = QStringLiteral("100080");
    r.businessAddress = QStringLiteral("北京市海淀区中关村大街27号8层");
    r.account = QStringLiteral("北京华科信息技术有限公司");
    r.title = QStringLiteral("产品经理");
    return r;
}

std::array<QString, kLineCount> LineTexts(const LineChoice& c, const Recipient& r,
                                          const std::array<QString, 3>& senders) {
    std::array<QString, kLineCount> t;
    if (c.business == 1) {
        t[Zip] = r.businessZip;
        t[Address] = r.businessAddress;
    } else if (c.business == 2) {
        t[Zip] = r.homeZip;
        t[Address] = r.homeAddress;
    }
    t[Account] = r.account;
    if (c.name == 1)
        t[Name] = r.name;
    else if (c.name == 2)
        t[Name] = r.nickname;
    if (c.title == 1)
        t[Name] += QStringLiteral("   ") + r.title;
    for (int i = 0; i < 3; ++i)
        t[Sender1 + i] = senders[i].trimmed();
    // The texts were filled in regardless of the ticks; unprinted lines are emptied here.
    for (int i = 0; i < kLineCount; ++i) {
        if (!c.print[i])
            t[i].clear();
    }
    return t;
}

Slot SlotOf(int n, int labelNumber) {
    // Both parts count from 1: with 16 labels a page, label 17 is page 2, position 1.
    return Slot{(n - 1) / labelNumber + 1, (n - 1) % labelNumber + 1};
}

int PageCount(int total, int labelNumber) {
    // Rounds up: at 16 a page, 16 labels fill one page, 17 need two and 0 need none.
    return total / labelNumber + (total % labelNumber ? 1 : 0);
}

QString ProgressText(int n, int total, int labelNumber) {
    return QStringLiteral("第%1条, 共%2条;    第%3页, 共 %4 页")
        .arg(n)
        .arg(total)
        .arg(PageCount(n, labelNumber))
        .arg(PageCount(total, labelNumber));
}

} // namespace labels
