/*
 * Exercises loading and saving of the interface table's rows against a database filled from the
 * SQL below. AppSettings loads a selection of rows into a list whose positions count from 1, and
 * AppSetting writes single rows back, which the tests confirm by loading them again. Failures are
 * followed through three channels: the returned bool, the text gathered in ErrMsg and the tags
 * that the fixture's reportTags lists. Tests that expect no trouble also check that no dialog text
 * was shown.
 */
#include "core/appsettings.h"
#include "core/global.h"
#include "settings_fixture.h"

#include <algorithm>
#include <functional>

namespace {

// Toolbar rows stored out of order, two of them hidden, no "schedule" row; all 20 tab rows; a
// row of another application mode; and two rows of an unused object type, the second with a
// Null caption.
const char* kInterfaceRows = R"(
INSERT INTO interface (app_type, object_type, object_name, object_description, object_visible,
  object_index, object_edittype) VALUES
(0, 1, 'pp', '首页', 1, 3, 0), (0, 1, 'back', '后退', 1, 1, 0), (0, 1, 'sepline1', '-', 1, 2, 0),
(0, 1, 'account', '客户单位', 0, 5, 0), (0, 1, 'opportunity', '项目机会', 1, 4, 0),
(0, 1, 'contact', '联系人', 1, 6, 0), (0, 1, 'document', '文档附件', 1, 7, 0),
(0, 1, 'sepline2', '-', 0, 8, 0), (0, 1, 'help', '帮助', 1, 9, 0),
(1, 1, 'pp', '别的模式', 1, 1, 0),
(0, 2, 'acc_sch', 'a', 1, 0, 0), (0, 2, 'acc_con', 'a', 1, 1, 0), (0, 2, 'acc_opp', 'a', 1, 2, 0),
(0, 2, 'acc_doc', 'a', 1, 3, 0), (0, 2, 'opp_sch', 'a', 1, 0, 0), (0, 2, 'opp_con', 'a', 1, 1, 0),
(0, 2, 'opp_acc', 'a', 1, 2, 0), (0, 2, 'opp_doc', 'a', 1, 3, 0), (0, 2, 'con_sch', 'a', 1, 0, 0),
(0, 2, 'con_con', 'a', 1, 1, 0), (0, 2, 'con_opp', 'a', 1, 2, 0), (0, 2, 'con_doc', 'a', 1, 3, 0),
(0, 2, 'sch_opp', 'a', 1, 0, 0), (0, 2, 'sch_con', 'a', 1, 1, 0), (0, 2, 'sch_acc', 'a', 1, 2, 0),
(0, 2, 'sch_doc', 'a', 1, 3, 0), (0, 2, 'doc_opp', 'a', 1, 0, 0), (0, 2, 'doc_acc', 'a', 1, 1, 0),
(0, 2, 'doc_con', 'a', 1, 2, 0), (0, 2, 'doc_sch', 'a', 1, 3, 0),
(0, 3, 'fine', 'x', 1, 0, 0), (0, 3, 'broken', NULL, 1, 0, 0);
)";

// Keeps the list's order, so comparing the result checks the sorting as well as the selection.
QStringList names(const AppSettings& rows) {
    QStringList out;
    for (const AppSetting& row : rows)
        out << row.ObjName;
    return out;
}

// GoogleTest constructs this anew for every test, handing the same rows to the base fixture each
// time.
class AppSettingsTest : public SettingsDbTest {
protected:
    AppSettingsTest()
        : SettingsDbTest(kInterfaceRows) {}
};

// The rows are inserted as pp (3), back (1), sepline1 (2) and so on, so the expected order can
// only come from object_index. The pp row of mode 1 must stay out, since mode 0 is asked for.
TEST_F(AppSettingsTest, ToolbarRowsComeInIndexOrderAndHiddenOnesLeaveNoGap) {
    AppSettings rows;
    ASSERT_TRUE(rows.GetToolbarIndex(0));
    EXPECT_EQ(names(rows), QStringList({"back", "sepline1", "pp", "opportunity", "account",
                                        "contact", "document", "sepline2", "help"}));
    // Position 3 is the third row, counted from 1, unlike the zero-based buttons list further
    // down.
    EXPECT_EQ(rows.Item(3).ObjDesc, QStringLiteral("首页"));
    EXPECT_EQ(rows.Item(5).ObjVisible, 0); // hidden rows are loaded too

    // Nine rows less the hidden account and sepline2 leave seven buttons, so contact moves up from
    // the sixth row to buttons[4], the fifth button.
    const QList<ToolbarItem> buttons = ToolbarItems(ToolbarRowsOf(rows));
    QStringList keys;
    // The bar marks separators, so one list comparison covers both the keys and the separator
    // flags.
    for (const ToolbarItem& b : buttons)
        keys << b.key + (b.separator ? QStringLiteral("|") : QString());
    EXPECT_EQ(keys, QStringList(
                        {"back", "sepline1|", "pp", "opportunity", "contact", "document", "help"}));
    EXPECT_EQ(buttons[4].caption, QStringLiteral("联系人"));
    EXPECT_TRUE(dialogs.helpTexts.isEmpty());
}

// The expected order is a fixed one, not that of object_index, where opportunity (4) precedes
// account (5). The missing schedule row leaves no empty place, so document is found at 4.
TEST_F(AppSettingsTest, DisplayNamesSkipMissingRows) {
    AppSettings rows;
    ASSERT_TRUE(rows.GetToolbarName(0));
    EXPECT_EQ(names(rows), QStringList({"account", "opportunity", "contact", "document"}));
    EXPECT_EQ(rows.FindIndex(QStringLiteral("document")), 4);
    // Zero means not found, which is unambiguous because positions start at 1.
    EXPECT_EQ(rows.FindIndex(QStringLiteral("Account")), 0); // names compare exactly
    EXPECT_EQ(rows.Item(1).ObjDesc, QStringLiteral("客户单位"));
    // The stored index is 5: this load does not fill the field in.
    EXPECT_EQ(rows.Item(1).ObjIndex, 0);

    // Both captions start with values that differ from the expected ones, so the checks below fail
    // if ApplyObjectCaptions leaves either alone.
    g_SchCaption = QStringLiteral("日程");
    g_AccCaption.clear();
    ApplyObjectCaptions(ToolbarRowsOf(rows)); // schedule has no row
    EXPECT_EQ(g_AccCaption, QStringLiteral("客户单位"));
    EXPECT_EQ(g_DocCaption, QStringLiteral("文档附件"));
    EXPECT_EQ(g_SchCaption, QStringLiteral("日程安排")); // the designed name
    EXPECT_TRUE(dialogs.helpTexts.isEmpty());
}

// Each kind selects the four tabs sharing one prefix, such as acc_ for kind 2. They come sorted by
// name, not by object_index: acc_sch has index 0 and still comes last.
TEST_F(AppSettingsTest, RelationTabsOfEachKind) {
    const struct {
        int iType;
        QStringList expected;
    } cases[] = {
        {1, {"opp_acc", "opp_con", "opp_doc", "opp_sch"}},
        {2, {"acc_con", "acc_doc", "acc_opp", "acc_sch"}},
        {3, {"con_con", "con_doc", "con_opp", "con_sch"}},
        {4, {"sch_acc", "sch_con", "sch_doc", "sch_opp"}},
        {5, {"doc_acc", "doc_con", "doc_opp", "doc_sch"}},
    };
    for (const auto& c : cases) {
        AppSettings rows;
        ASSERT_TRUE(rows.GetRelationInfo(c.iType, 0));
        EXPECT_EQ(names(rows), c.expected) << c.iType;
    }
    AppSettings rows;
    // Kind 0 takes the tabs of all five kinds, 5 times 4 rows, without the toolbar rows or those
    // of object type 3.
    ASSERT_TRUE(rows.GetRelationInfo(0, 0));
    EXPECT_EQ(rows.Count(), 20);
    QStringList sorted = names(rows);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names(rows), sorted);

    // The list is deliberately not cleared: a refused kind must report an error and leave the 20
    // rows already loaded untouched.
    EXPECT_FALSE(rows.GetRelationInfo(7, 0));
    EXPECT_FALSE(rows.GetRelationInfo(-1, 0));
    EXPECT_EQ(rows.Count(), 20);
    EXPECT_EQ(reportTags(), QStringList({"err_GetRelationInfo", "err_GetRelationInfo"}));
    EXPECT_TRUE(rows.ErrMsg.startsWith(QStringLiteral("GetRelationInfo出错，原因可能是")));
}

// The row named broken has a Null description. The load fails on reaching it, yet fine, read
// before it, stays in the list, and position 2 is out of range.
TEST_F(AppSettingsTest, NullColumnStopsTheLoadAndKeepsEarlierRows) {
    AppSettings rows;
    EXPECT_FALSE(rows.GetObjs(0, 3));
    EXPECT_EQ(names(rows), QStringList({"fine"}));
    EXPECT_EQ(reportTags(), QStringList({"err_GetObjs"}));
    EXPECT_THROW(rows.Item(2), ComError);
}

TEST_F(AppSettingsTest, SavesWriteBoundValues) {
    // Quotes and SQL in the text would break the statement, or run as part of it, if the value
    // were pasted in instead of bound.
    const QString odd = QStringLiteral("O'Brien's 客户'; DROP TABLE interface; --");
    AppSetting s;
    s.ObjName = QStringLiteral("account");
    s.ObjDesc = odd;
    ASSERT_TRUE(s.SaveToolbarName());

    // A fresh object, so that no field set for the previous save carries over into this one.
    s = AppSetting();
    s.ObjName = QStringLiteral("acc_con");
    s.ObjDesc = QStringLiteral("it's");
    s.ObjVisible = 0;
    s.ObjEditType = 1;
    ASSERT_TRUE(s.SaveRelationInfo());

    s = AppSetting();
    s.ObjName = QStringLiteral("help");
    // Index 2 already belongs to sepline1; the save accepts the duplicate.
    s.ObjIndex = 2;
    s.ObjVisible = 0;
    ASSERT_TRUE(s.SaveToolbarIndex());

    s = AppSetting();
    // The name pp exists in modes 0 and 1, so this save has to match on the mode as well. The
    // three saves before it set neither mode nor object type.
    s.AppType = 1;
    s.ObjType = 1;
    s.ObjName = QStringLiteral("pp");
    s.ObjDesc = QStringLiteral("新");
    s.ObjIndex = 7;
    s.ObjVisible = 0;
    s.ObjEditType = 1;
    ASSERT_TRUE(s.SaveObj());

    AppSettings rows;
    ASSERT_TRUE(rows.GetToolbarName(0));
    EXPECT_EQ(rows.Item(rows.FindIndex(QStringLiteral("account"))).ObjDesc, odd);
    rows.clear();
    ASSERT_TRUE(rows.GetRelationInfo(2, 0));
    const AppSetting& tab = rows.Item(rows.FindIndex(QStringLiteral("acc_con")));
    EXPECT_EQ(tab.ObjDesc, QStringLiteral("it's"));
    EXPECT_EQ(tab.ObjVisible, 0);
    EXPECT_EQ(tab.ObjEditType, 1);
    EXPECT_EQ(tab.ObjIndex, 1); // the box is never written
    rows.clear();
    ASSERT_TRUE(rows.GetToolbarIndex(0));
    const AppSetting& help = rows.Item(rows.FindIndex(QStringLiteral("help")));
    EXPECT_EQ(help.ObjIndex, 2);
    EXPECT_EQ(help.ObjVisible, 0);
    // The row of the same name in mode 0 keeps its caption.
    EXPECT_EQ(rows.Item(rows.FindIndex(QStringLiteral("pp"))).ObjDesc, QStringLiteral("首页"));
    rows.clear();
    ASSERT_TRUE(rows.GetToolbarIndex(1));
    // Still a single row: the save updated the existing one and added none.
    ASSERT_EQ(rows.Count(), 1);
    EXPECT_EQ(rows.Item(1).ObjDesc, QStringLiteral("新"));
    EXPECT_EQ(rows.Item(1).ObjIndex, 7);
    EXPECT_EQ(rows.Item(1).ObjEditType, 1);
    EXPECT_TRUE(dialogs.helpTexts.isEmpty());
}

// A save whose name matches no row must return false and report itself under its own method name,
// not pass as a success that wrote nothing.
TEST_F(AppSettingsTest, SavesThatChangeNothingAreReported) {
    const struct {
        const char* method;
        std::function<bool(AppSetting&)> save;
    } saves[] = {
        {"SaveToolbarIndex", &AppSetting::SaveToolbarIndex},
        {"SaveToolbarName", &AppSetting::SaveToolbarName},
        {"SaveRelationInfo", &AppSetting::SaveRelationInfo},
        {"SaveObj", &AppSetting::SaveObj},
    };
    // One object goes through every save, so that its ErrMsg gathers their messages in order.
    AppSetting s;
    s.ObjName = QStringLiteral("nosuch");
    QStringList expectedTags;
    for (const auto& c : saves) {
        EXPECT_FALSE(c.save(s)) << c.method;
        expectedTags << QStringLiteral("err_") + QLatin1String(c.method);
    }
    // A relation tab name is no toolbar row: the object type takes part in the match.
    s.ObjName = QStringLiteral("acc_con");
    EXPECT_FALSE(s.SaveToolbarName());
    expectedTags << QStringLiteral("err_SaveToolbarName");
    EXPECT_EQ(reportTags(), expectedTags);
    // The first message stays in front and the next is joined to it with a semicolon, so an
    // earlier failure is not overwritten.
    EXPECT_TRUE(s.ErrMsg.startsWith(QStringLiteral(
        "SaveToolbarIndex出错，原因可能是没有找到设置项 nosuch ; SaveToolbarName出错")));

    // Without the table, the statements themselves fail, which has to be reported in the same way
    // as a row not found.
    exec(QStringLiteral("DROP TABLE interface"));
    s.ObjName = QStringLiteral("account");
    EXPECT_FALSE(s.SaveToolbarName());
    AppSettings rows;
    EXPECT_FALSE(rows.GetToolbarIndex(0));
    // The tags keep accumulating, so the five already checked, four from the loop and one after
    // it, are skipped.
    EXPECT_EQ(reportTags().mid(expectedTags.size()),
              QStringList({"err_SaveToolbarName", "err_GetToolbarIndex"}));
}

} // namespace
