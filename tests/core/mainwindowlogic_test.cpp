/*
 * Table-driven checks of the decisions behind the main window: where panes go, how wide the last
 * status panel is, which progress picture shows, and what each toolbar button offers and opens.
 * Most functions under test return their answer, so whole results are compared. ApplyPaneOrigins
 * and ApplyObjectCaptions write program globals instead, which the tests read back after the call.
 */
#include "core/global.h"
#include "core/mainwindowlogic.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

TEST(PaneLayout, NarrowAndWideWindows) {
    struct Case {
        double width;
        PaneOrigins expected;
    };
    // Above 15265 the surplus is split evenly: 16265 leaves 1000, so 500 is added to each left
    // value and 2565 becomes 3065. The two lower tops do not depend on the surplus; both are 150
    // less than in the narrow layout.
    const Case cases[] = {
        // At the block's width and below: the narrow layout with its own main-area top, the
        // lower area under the main area's forms.
        {15265, {0, 0, 2565, 0, 2565, 795, 2565, 5210}},
        {9000, {0, 0, 2565, 0, 2565, 795, 2565, 5210}},
        // One twip wider: centred, the left pane half a twip in.
        {15266, {0.5, 0, 2565.5, 0, 2565.5, 645, 2565.5, 5060}},
        {16265, {500, 0, 3065, 0, 3065, 645, 3065, 5060}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputePaneOrigins(c.width), c.expected) << c.width;

    // One value from each of the four pairs is read back, two lefts and two tops, so a swapped or
    // skipped assignment shows.
    ApplyPaneOrigins(ComputePaneOrigins(16265));
    EXPECT_EQ(g_LeftL, 500);
    EXPECT_EQ(g_TopL, 3065);
    EXPECT_EQ(g_MainT, 645);
    EXPECT_EQ(g_LowT, 5060);
}

// The fixed panels take 7000, or 11300 while the progress panel is visible: 20000 leaves 13000 or
// 8700. A remainder of 500 or less gives no width at all.
TEST(PaneLayout, LastStatusPanelTakesTheRestOverFiveHundred) {
    EXPECT_EQ(StatusPanel4Width(7500, false), std::nullopt); // R = 500 exactly: unchanged
    EXPECT_EQ(StatusPanel4Width(7501, false), 501.0);
    EXPECT_EQ(StatusPanel4Width(20000, false), 13000.0);
    EXPECT_EQ(StatusPanel4Width(20000, true), 8700.0); // the progress panel visible
    EXPECT_EQ(StatusPanel4Width(11800, true), std::nullopt);
}

TEST(ProgressPicture, OnePicturePerTenthOfTheWork) {
    struct Case {
        int total, index;
        ProgressStep step;
    };
    // The picture number is index / total in tenths, rounded up, with a least value of 1: 95 of
    // 100 gives 10, and 0 of 17 gives 1. Exact tenths must stay in the lower picture. A negative
    // total makes the ratio negative and also ends at 1.
    const Case cases[] = {
        {17, 1, {1, false}}, // r = 0.0588
        {17, 2, {2, false}}, // r = 0.1176
        {10, 1, {1, false}}, // r = 0.1 exactly: still the first
        {10, 2, {2, false}}, // r = 0.2 exactly
        {10, 9, {9, false}}, // r = 0.9 exactly
        {100, 95, {10, false}}, {17, 0, {1, false}}, {10, 10, {0, true}}, // done: hidden
        {4, 5, {0, false}}, // beyond the end: no picture, stays visible
        {-4, 1, {1, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressStepFor(c.total, c.index), c.step) << c.total << "," << c.index;
    // Picture 0 stands for no picture, so its key is empty.
    EXPECT_EQ(ProgressPictureKey(1), QStringLiteral("one"));
    EXPECT_EQ(ProgressPictureKey(10), QStringLiteral("ten"));
    EXPECT_EQ(ProgressPictureKey(0), QString());
}

TEST(Toolbar, VisibleRowsInOrderWithSeparators) {
    // Only the value 1 shows a row: "bbs" with 2 is left out just like the rows with 0.
    const QList<ToolbarRow> rows = {{QStringLiteral("back"), QStringLiteral("后退"), 1},
                                    {QStringLiteral("forward"), QStringLiteral("前进"), 0},
                                    {QStringLiteral("sepline1"), QStringLiteral("分隔线"), 1},
                                    {QStringLiteral("pp"), QStringLiteral("首页"), 1},
                                    {QStringLiteral("sepline2"), QStringLiteral("分隔线"), 0},
                                    {QStringLiteral("bbs"), QStringLiteral("职业交流"), 2}};
    // A separator keeps its key but loses its caption, and the flag marks it.
    const QList<ToolbarItem> expected = {{QStringLiteral("back"), QStringLiteral("后退"), false},
                                         {QStringLiteral("sepline1"), QString(), true},
                                         {QStringLiteral("pp"), QStringLiteral("首页"), false}};
    EXPECT_EQ(ToolbarItems(rows), expected);
}

TEST(Toolbar, CaptionsOfTheKindsFromTheirRows) {
    // Keys are matched by exact case, so "Contact" must not supply the contact caption; the
    // schedule has no row of any spelling.
    ApplyObjectCaptions({{QStringLiteral("account"), QStringLiteral("客户"), 0},
                         {QStringLiteral("Contact"), QStringLiteral("wrong case"), 0},
                         {QStringLiteral("opportunity"), QStringLiteral("项目机会"), 0},
                         {QStringLiteral("document"), QStringLiteral("文档"), 0}});
    EXPECT_EQ(g_AccCaption, QStringLiteral("客户"));
    EXPECT_EQ(g_OppCaption, QStringLiteral("项目机会"));
    EXPECT_EQ(g_DocCaption, QStringLiteral("文档"));
    EXPECT_EQ(g_ConCaption, QStringLiteral("联系人")); // no exact row: the designed name
    EXPECT_EQ(g_SchCaption, QStringLiteral("日程安排"));
}

TEST(Toolbar, PageOfEachButton) {
    // The apostrophe shows that the address is quoted for SQL: it has to be doubled inside the
    // literal, or the condition would end early.
    const QString email = QStringLiteral("o'neil@team.cn");
    struct Case {
        const char* key;
        int scope;
        std::optional<PageRequest> page;
    };
    // Scope 0 lists everything and scope 1 adds the member's condition. The schedule page carries
    // no condition and opens under any scope tried here, even 2, which stops the account list.
    const Case cases[] = {
        {"pp", 1, PageRequest{1, QString(), -1}},
        {"opportunity", 0, PageRequest{3, QString(), 0}},
        {"opportunity", 1,
         PageRequest{3, QStringLiteral(" WHERE opp_e_email='o''neil@team.cn'"), 0}},
        {"account", 1, PageRequest{12, QStringLiteral(" WHERE acc_e_email='o''neil@team.cn'"), 0}},
        {"contact", 1, PageRequest{22, QStringLiteral(" WHERE con_e_email='o''neil@team.cn'"), 0}},
        {"document", 1, PageRequest{40, QStringLiteral(" WHERE doc_e_email='o''neil@team.cn'"), 0}},
        {"schedule", 1, PageRequest{33, QString(), 0}},
        {"email", 0, PageRequest{43, QStringLiteral(" WHERE con_id=-1"), 0}},
        {"inout", 0, PageRequest{44, QString(), 0}},
        {"setting", 0, PageRequest{42, QString(), 0}},
        {"account", 2, std::nullopt}, // an unknown scope: the list buttons do nothing
        {"schedule", 2, PageRequest{33, QString(), 0}},
        {"back", 0, std::nullopt},
        {"help", 0, std::nullopt},
        {"sepline1", 0, std::nullopt},
        {"Account", 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToolbarPage(QString::fromLatin1(c.key), c.scope, email), c.page)
            << c.key << " " << c.scope;
}

} // namespace
