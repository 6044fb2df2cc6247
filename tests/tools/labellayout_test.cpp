/*
 * Checks the arithmetic behind a sheet of address labels, in centimetres and without a printer. A
 * layout name gives the geometry: label size, number of labels and the corner of each. Separately,
 * the user's ticks go through CountPrintLines, whose LineChoice feeds both LayoutLabelLines for
 * the vertical offsets and LineTexts for the words. LineLeft then places a text across the label,
 * and the slot and page functions spread a run of contacts over sheets. The expected numbers are
 * written out by hand, so a changed constant shows up here.
 */
#include "tools/labels/labellayout.h"

#include <gtest/gtest.h>

using namespace labels;

namespace {

// The expected offsets are written to six decimals, so the tolerance has to be wider than their
// rounding.
constexpr double kEps = 1e-5;

// Seven ticks fill seven lines, but not one to one: the address tick yields both postcode and
// address, while name and title share a line.
LabelTicks allSeven() {
    LabelTicks t;
    t.accountAddress = t.accountName = t.contactName = t.contactTitle = true;
    t.sender = {true, true, true};
    return t;
}

} // namespace

TEST(LabelSheet, LayoutItemsInListOrder) {
    EXPECT_EQ(LayoutItems(), (QStringList{QStringLiteral("2列8行"), QStringLiteral("2列7行"),
                                          QStringLiteral("2列6行"), QStringLiteral("2列5行")}));
    EXPECT_TRUE(LayoutItems().contains(kDefaultLayout));
    // An unknown or empty layout name gives no geometry instead of a default, so callers must test
    // the result before using it.
    EXPECT_FALSE(GeometryFor(QStringLiteral("2列9行")).has_value());
    EXPECT_FALSE(GeometryFor(QString()).has_value());
}

// Every layout: rows 1 cm apart that fill 28 cm, both columns, 8.5 cm wide labels.
TEST(LabelSheet, EachLayoutsLabelRectangles) {
    struct Case {
        const char* item;
        int rows;
        double height;
    };
    // Each height is what remains of 28 cm after the gaps, divided by the rows. Eight rows have
    // seven gaps of 1 cm, so 28 - 7 = 21 and a label is 21 / 8 = 2.625 cm high.
    const Case cases[] = {{"2列8行", 8, 21.0 / 8},
                          {"2列7行", 7, 22.0 / 7},
                          {"2列6行", 6, 23.0 / 6},
                          {"2列5行", 5, 24.0 / 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const auto g = GeometryFor(QString::fromUtf8(c.item));
        ASSERT_TRUE(g.has_value());
        EXPECT_EQ(g->labelNumber, 2 * c.rows);
        EXPECT_DOUBLE_EQ(g->labelWidth, 8.5);
        EXPECT_NEAR(g->labelHeight, c.height, kEps);
        // Labels are numbered from 1, left to right and then down. Label 3 gives row (3 + 1) / 2 =
        // 2 and, being odd, the left column; label 4 is in the same row on the right.
        for (int i = 1; i <= g->labelNumber; ++i) {
            const int row = (i + 1) / 2;
            EXPECT_DOUBLE_EQ(g->x(i), i % 2 ? 0.5 : 11.0) << i;
            EXPECT_NEAR(g->y(i), (1 + c.height) * (row - 1), kEps) << i;
        }
        // The last row ends at 28 cm; the right column at 19.5 cm.
        EXPECT_NEAR(g->y(g->labelNumber) + g->labelHeight, 28.0, kEps);
        EXPECT_DOUBLE_EQ(g->x(g->labelNumber) + g->labelWidth, 19.5);
    }
    const auto eight = GeometryFor(QStringLiteral("2列8行"));
    // Label 16 is in row 8, below seven steps of 2.625 + 1 = 3.625 cm, hence 25.375.
    EXPECT_NEAR(eight->y(16), 25.375, kEps);
    EXPECT_NEAR(eight->y(3) - eight->y(1), 3.625, kEps);
}

TEST(LabelLines, CountAndChoiceCodes) {
    LabelTicks none;
    LineChoice c = CountPrintLines(none);
    EXPECT_EQ(c.count, 0);
    // -1 means that no variant was ticked. Further down, 1 stands for the business address or the
    // name, and 2 for the home address or the nickname.
    EXPECT_EQ(c.business, -1);
    EXPECT_EQ(c.name, -1);
    EXPECT_EQ(c.title, -1);
    for (bool p : c.print)
        EXPECT_FALSE(p);

    c = CountPrintLines(allSeven());
    EXPECT_EQ(c.count, 6); // postcode and address count as one
    EXPECT_EQ(c.business, 1);
    EXPECT_EQ(c.name, 1);
    EXPECT_EQ(c.title, 1);

    LabelTicks home;
    home.homeAddress = true;
    home.contactNickname = true;
    c = CountPrintLines(home);
    EXPECT_EQ(c.business, 2);
    EXPECT_EQ(c.name, 2);
    EXPECT_EQ(c.count, 2);
    EXPECT_TRUE(c.print[Zip] && c.print[Address] && c.print[Name]);

    // The title alone makes a name line without a name.
    LabelTicks title;
    title.contactTitle = true;
    c = CountPrintLines(title);
    EXPECT_TRUE(c.print[Name]);
    EXPECT_EQ(c.name, -1);
    EXPECT_EQ(c.title, 1);
    const auto texts = LineTexts(c, SampleRecipient(), {});
    // The three separating blanks stay in front of the title even when there is no name.
    EXPECT_EQ(texts[Name], QStringLiteral("   产品经理"));
}

// The worked offsets, from one line to all seven.
TEST(LabelLines, VerticalPlacement) {
    struct Case {
        const char* item;
        LabelTicks ticks;
        int count;
        std::array<double, kLineCount> y;
    };
    LabelTicks fiveLines;
    fiveLines.accountAddress = fiveLines.accountName = fiveLines.contactName = true;
    fiveLines.sender = {true, false, true};
    LabelTicks nameOnly;
    nameOnly.contactName = true;
    LabelTicks threeLines;
    threeLines.homeAddress = threeLines.accountName = threeLines.contactNickname = true;
    LabelTicks senderTwo;
    senderTwo.sender = {false, true, false};
    // Upper lines stack down from 0 in steps of 0.45, and sender lines stack up from the bottom
    // edge; an unticked line takes no space. The name line sits below the upper lines by a quarter
    // of the height left after count * 0.45. For all seven on 2列6行 that is 1.35 + (3.833333 - 2.7)
    // / 4 = 1.633333. With the name alone it is (3.833333 - 0.45) / 4 = 0.845833.
    const Case cases[] = {
        {"2列6行", allSeven(), 6, {0, 0.45, 0.9, 1.633333, 2.483333, 2.933333, 3.383333}},
        {"2列6行", fiveLines, 5, {0, 0.45, 0.9, 1.745833, 2.933333, 2.933333, 3.383333}},
        {"2列6行", nameOnly, 1, {0, 0, 0, 0.845833, 3.383333, 3.383333, 3.383333}},
        {"2列8行", allSeven(), 6, {0, 0.45, 0.9, 1.33125, 1.275, 1.725, 2.175}},
        {"2列5行", threeLines, 3, {0, 0.45, 0.9, 2.2125, 4.35, 4.35, 4.35}},
        // One sender line closes up to the bottom edge.
        {"2列5行", senderTwo, 1, {0, 0, 0, 1.0875, 3.9, 4.35, 4.35}},
        {"2列6行", LabelTicks{}, 0, {0, 0, 0, 0.958333, 3.383333, 3.383333, 3.383333}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.item << " " << c.count << " lines");
        const LineChoice choice = CountPrintLines(c.ticks);
        EXPECT_EQ(choice.count, c.count);
        const auto y =
            LayoutLabelLines(choice, GeometryFor(QString::fromUtf8(c.item))->labelHeight);
        for (int i = 0; i < kLineCount; ++i)
            EXPECT_NEAR(y[i], c.y[i], kEps) << "line " << i;
    }
}

// Postcode, address and account hang from the top edge, so label height doesn't move them. Name
// and sender lines depend on the height and must differ between layouts.
TEST(LabelLines, SameChoicesGiveSameUpperOffsetsInEveryLayout) {
    const LineChoice choice = CountPrintLines(allSeven());
    const auto six = LayoutLabelLines(choice, GeometryForRows(6).labelHeight);
    for (int rows : {5, 7, 8}) {
        const auto y = LayoutLabelLines(choice, GeometryForRows(rows).labelHeight);
        for (Line line : {Zip, Address, Account})
            EXPECT_DOUBLE_EQ(y[line], six[line]);
        EXPECT_NE(y[Name], six[Name]);
        EXPECT_NE(y[Sender3], six[Sender3]);
    }
}

// The arguments after the line are the label's left edge, its width and the text width. Postcode
// and account ignore the text width. The name starts 1.5 cm in, which equals a quarter of the 6 cm
// left free by a 2.5 cm text. Sender lines are set right, 0.1 cm short of the edge: 11 + 8.5 - 4 -
// 0.1 = 15.4.
TEST(LabelLines, HorizontalPlacement) {
    EXPECT_DOUBLE_EQ(LineLeft(Zip, 11, 8.5, 3), 11);
    EXPECT_DOUBLE_EQ(LineLeft(Account, 0.5, 8.5, 3), 0.5);
    EXPECT_DOUBLE_EQ(LineLeft(Name, 0.5, 8.5, 2.5), 0.5 + 1.5);
    EXPECT_DOUBLE_EQ(LineLeft(Sender2, 11, 8.5, 4), 11 + 8.5 - 4 - 0.1);
    // The widest text a line may have keeps it inside its label.
    for (int i = 0; i < kLineCount; ++i) {
        const Line line = Line(i);
        // LineRoom and LineLeft must agree: a text as wide as the room allowed has to stay between
        // 0.5 and 9.0, the edges of a label in the left column.
        const double w = LineRoom(line, 8.5);
        EXPECT_GE(LineLeft(line, 0.5, 8.5, w), 0.5 - kEps) << i;
        EXPECT_LE(LineLeft(line, 0.5, 8.5, w) + w, 9.0 + kEps) << i;
    }
}

TEST(LabelLines, TextsOfTheChosenVariants) {
    Recipient r;
    r.businessZip = QStringLiteral("100080");
    r.businessAddress = QStringLiteral("单位地址");
    r.homeZip = QStringLiteral("200031");
    r.homeAddress = QStringLiteral("家庭地址");
    r.account = QStringLiteral("单位");
    r.name = QStringLiteral("李四");
    r.nickname = QStringLiteral("李先生");
    r.title = QStringLiteral("经理");
    // The first sender has blanks to be trimmed. The second is ticked but empty, which gives an
    // empty text and no error.
    const std::array<QString, 3> senders{QStringLiteral("  寄件人  "), QString(),
                                         QStringLiteral(" ")};

    LabelTicks t;
    t.homeAddress = t.contactNickname = t.contactTitle = true;
    t.sender = {true, true, false};
    auto texts = LineTexts(CountPrintLines(t), r, senders);
    EXPECT_EQ(texts[Zip], QStringLiteral("200031"));
    EXPECT_EQ(texts[Address], QStringLiteral("家庭地址"));
    EXPECT_EQ(texts[Account], QString()); // not chosen
    EXPECT_EQ(texts[Name], QStringLiteral("李先生   经理"));
    EXPECT_EQ(texts[Sender1], QStringLiteral("寄件人"));
    EXPECT_EQ(texts[Sender2], QString());

    // Starting from fresh ticks matters: the home and nickname choices of the first half would
    // otherwise remain set beside the business ones.
    t = LabelTicks{};
    t.accountAddress = t.accountName = t.contactName = true;
    texts = LineTexts(CountPrintLines(t), r, senders);
    EXPECT_EQ(texts[Zip], QStringLiteral("100080"));
    EXPECT_EQ(texts[Address], QStringLiteral("单位地址"));
    EXPECT_EQ(texts[Account], QStringLiteral("单位"));
    EXPECT_EQ(texts[Name], QStringLiteral("李四"));

    const Recipient sample = SampleRecipient();
    EXPECT_TRUE(sample.nickname.endsWith(QStringLiteral("先生")));
    EXPECT_EQ(sample.title, QStringLiteral("产品经理"));
    EXPECT_EQ(sample.homeZip.size(), 6);
    EXPECT_EQ(sample.businessZip.size(), 6);
}

TEST(LabelRun, SlotsPagesAndProgress) {
    // 25 contacts on 14 labels a page: 14 on the first page, 11 on the second.
    int onSecond = 0;
    for (int n = 1; n <= 25; ++n) {
        // Contact numbers and positions both start at 1, so a full page ends at its last label:
        // contact 14 is position 14 on page 1, and contact 15 is position 1 on page 2.
        const Slot s = SlotOf(n, 14);
        if (s.page == 2)
            ++onSecond;
        EXPECT_EQ(s.position, n <= 14 ? n : n - 14);
    }
    EXPECT_EQ(onSecond, 11);
    EXPECT_EQ(PageCount(25, 14), 2);
    // Twelve contacts exactly fill a page and mustn't open a second one; the thirteenth does. No
    // contacts means no pages.
    EXPECT_EQ(PageCount(12, 12), 1);
    EXPECT_EQ(PageCount(13, 12), 2);
    EXPECT_EQ(PageCount(0, 12), 0);
    // The arguments are the current contact, the total and the labels per page. The current page
    // comes from the first and the page count from the second, so contact 1 of 25 on 14 labels
    // reads page 1 of 2.
    EXPECT_EQ(ProgressText(13, 13, 12), QStringLiteral("第13条, 共13条;    第2页, 共 2 页"));
    EXPECT_EQ(ProgressText(12, 12, 12), QStringLiteral("第12条, 共12条;    第1页, 共 1 页"));
    EXPECT_EQ(ProgressText(1, 25, 14), QStringLiteral("第1条, 共25条;    第1页, 共 2 页"));
}
