/*
 * Runs the settings classes against the supplied team database to prove that the stored settings,
 * and the queries built from them, fit its tables. The first test turns the settings of five kinds
 * into a SELECT and compares the result's columns with them; the second reads toolbar rows,
 * captions, related tabs and pick list entries. Both end by checking that no dialog text was
 * raised.
 */
#include "core/appsettings.h"
#include "core/database.h"
#include "core/fsettings.h"
#include "core/global.h"
#include "core/picklists.h"
#include "settings_fixture.h"

namespace {

// The settings classes over the supplied team database, as the program starts with it.
class SuppliedSettingsTest : public ::testing::Test {
protected:
    TeamDbFixture team;
    FakeDialogs dialogs;
};

TEST_F(SuppliedSettingsTest, ListQueriesOfEveryKindRunWithTheirColumns) {
    InitColObj();
    const struct {
        int kind;
        const char* source;
        const char* captioned; // a column whose caption a page form reads
    } kinds[] = {{1, "opportunities", "opp_succeed_probability"},
                 {2, "accounts", "acc_recent_contact_date"},
                 {3, "que_contacts_accounts", "acc_postcode"},
                 {4, "tasks", "tas_closedate"},
                 {5, "documents", "doc_recentedit_date"}};
    for (const auto& k : kinds) {
        const FSettings& fields = *FieldsOfKind(k.kind);
        ASSERT_GT(fields.Count(), 0) << k.kind;
        EXPECT_NE(fields.FindCaption(QString::fromLatin1(k.captioned)), QStringLiteral("无"));
        zudaravadovuvi db;
        // No space is added before FROM, so SelectFields has to end with its own; without it the
        // last column name would run into the keyword.
        const auto rs = db.GetReadRs(QStringLiteral("SELECT ") + fields.SelectFields +
                                     QStringLiteral("FROM ") + QLatin1String(k.source));
        ASSERT_TRUE(rs) << k.kind << ": " << db.ErrMsg().toStdString();
        // The grid's fixed four columns, then one per setting in order.
        ASSERT_EQ(rs->fieldCount(), 4 + fields.Count()) << k.kind;
        // Settings count from 1 and result columns from 0: setting 1 is column 4, right after the
        // fixed columns 0 to 3.
        for (int i = 1; i <= fields.Count(); ++i)
            EXPECT_EQ(rs->fieldName(3 + i), fields.Item(i).FieldName) << k.kind;
    }
    EXPECT_TRUE(dialogs.helpTexts.isEmpty());
}

TEST_F(SuppliedSettingsTest, ToolbarCaptionsTabsAndProbabilities) {
    AppSettings toolbar;
    ASSERT_TRUE(toolbar.GetToolbarIndex(0));
    ASSERT_EQ(toolbar.Count(), 16);
    for (int i = 1; i <= 16; ++i)
        EXPECT_EQ(toolbar.Item(i).ObjIndex, i);
    EXPECT_EQ(ToolbarItems(ToolbarRowsOf(toolbar)).size(), 16);
    auto settings = DatabaseSettings();
    EXPECT_EQ(settings->ToolbarRows().size(), 16);
    EXPECT_EQ(settings->ObjectCaptions().size(), 5);

    AppSettings tabs;
    ASSERT_TRUE(tabs.GetRelationInfo(2, 0));
    QStringList names;
    for (const AppSetting& tab : tabs)
        names << tab.ObjName;
    EXPECT_EQ(names, QStringList({"acc_con", "acc_doc", "acc_opp", "acc_sch"}));

    // Sorted as text, 100% would come before 20%, so the last entry checks the order too. value()
    // gives an empty string for a bad index, which fails the check without a crash.
    const QStringList percent = PickListEntries(
        QStringLiteral("opp"), QStringLiteral("Probability"), PickListControl::ComboBox);
    EXPECT_EQ(percent.value(0), QStringLiteral("10%"));
    EXPECT_EQ(percent.value(percent.size() - 1), QStringLiteral("100%"));
    EXPECT_TRUE(dialogs.helpTexts.isEmpty());
}

} // namespace
