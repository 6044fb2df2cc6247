#include "core/fsettings.h"
#include "settings_fixture.h"

namespace {

// Kinds 1 to 4 with rows stored out of order (kind 2 with its single field, a hidden field of
// kind 1); kind 5 has none. Kind 6 holds two rows with one index, kind 7 a name that is no
// plain column name.
const char* kFieldRows = R"(
INSERT INTO fields (fie_type, fie_name, fie_description, fie_index, fie_visible, fie_width) VALUES
(1, 'opp_phase', '阶段', 2, 1, 80), (1, 'opp_subject', '项目名称', 1, 1, 180),
(1, 'opp_tag', '标签', 3, 0, 60),
(2, 'acc_name', '客户名称', 1, 1, 150),
(3, 'con_lastname', '姓名', 1, 1, 80), (3, 'acc_name', '单位', 2, 1, 160),
(4, 'tas_subject', '主题', 2, 1, 200), (4, 'tas_date', '日期', 1, 1, 80),
(6, 'a_one', 'A', 1, 1, 10), (6, 'a_two', 'B', 2, 1, 10), (6, 'a_three', 'C', 2, 1, 10),
(7, 'b_ok', 'A', 1, 1, 10), (7, 'b_x FROM accounts; --', 'B', 2, 1, 10);
)";

QStringList names(const FSettings& fields) {
    QStringList out;
    for (const FSetting& f : fields)
        out << f.FieldName;
    return out;
}

class FSettingsTest : public SettingsDbTest {
protected:
    FSettingsTest()
        : SettingsDbTest(kFieldRows) {}
};

TEST_F(FSettingsTest, SelectFieldsOfEachKindFromItsConfiguredColumns) {
    g_OppFields.Add(FSetting(), QStringLiteral("stale")); // InitColObj starts afresh
    InitColObj();
    InitColObj();
    const struct {
        FSettings& fields;
        int kind;
        QString select;
        QStringList names;
    } cases[] = {
        {g_OppFields,
         1,
         " opp_team_id,opp_check,opp_my_check,opp_e_name, opp_subject,opp_phase,opp_tag ",
         {"opp_subject", "opp_phase", "opp_tag"}},
        {g_AccFields, 2, " acc_team_id,acc_check,acc_my_check,acc_e_name,acc_name ", {"acc_name"}},
        {g_ConFields,
         3,
         " con_team_id,con_check,con_my_check,con_e_name, con_lastname,acc_name ",
         {"con_lastname", "acc_name"}},
        {g_TaskFields,
         4,
         " tas_team_id, tas_check,tas_my_check,tas_e_name,tas_date,tas_subject ",
         {"tas_date", "tas_subject"}},
        // No configured columns: the leading columns alone, without their trailing comma.
        {g_DocFields, 5, " doc_team_id,doc_check,doc_my_check,doc_e_name ", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.fields.SelectFields, c.select) << c.kind;
        EXPECT_EQ(names(c.fields), c.names) << c.kind;
        EXPECT_EQ(FieldsOfKind(c.kind), &c.fields);
    }
    EXPECT_EQ(FieldsOfKind(0), nullptr);
    EXPECT_EQ(FieldsOfKind(6), nullptr);

    const FSetting& tag = g_OppFields.Item(3);
    EXPECT_FALSE(tag.Visible); // hidden, yet selected and listed
    EXPECT_EQ(tag.FieldWidth, 60);
    EXPECT_EQ(tag.FieldType, 1);
    EXPECT_EQ(g_OppFields.Item(QStringLiteral("2")).FieldName, QStringLiteral("opp_phase"));
    EXPECT_THROW(g_OppFields.Item(4), ComError);
    EXPECT_THROW(g_OppFields.Item(QStringLiteral("9")), ComError);
    EXPECT_TRUE(dialogs.helpTexts.isEmpty());
}

TEST_F(FSettingsTest, FindCaption) {
    FSettings con;
    ASSERT_TRUE(con.GetMySetting(3));
    EXPECT_EQ(con.FindCaption(QStringLiteral("acc_name")), QStringLiteral("单位"));
    EXPECT_EQ(con.FindCaption(QStringLiteral("con_email")), QStringLiteral("无"));
    EXPECT_EQ(con.FindCaption(QStringLiteral("Con_Lastname")), QStringLiteral("无"));
    EXPECT_EQ(con.FindCaption(QString()), QStringLiteral("无"));
}

TEST_F(FSettingsTest, FailedLoadsAreReportedAndLeaveNoStrayComma) {
    FSettings opp;
    ASSERT_TRUE(opp.GetMySetting(1));
    // Loading again without clear: the first key is taken.
    EXPECT_FALSE(opp.GetMySetting(1));
    EXPECT_EQ(opp.Count(), 3);
    EXPECT_EQ(opp.SelectFields, QStringLiteral(" opp_team_id,opp_check,opp_my_check,opp_e_name "));

    // Two rows with one index, and a name that would change the query: the rows before stay.
    FSettings twice, odd;
    EXPECT_FALSE(twice.GetMySetting(6));
    EXPECT_EQ(names(twice), QStringList({"a_one", "a_two"}));
    EXPECT_FALSE(odd.GetMySetting(7));
    EXPECT_EQ(names(odd), QStringList({"b_ok"}));
    EXPECT_EQ(reportTags(), QStringList(3, QStringLiteral("err_GetMyFields")));

    exec(QStringLiteral("DROP TABLE fields"));
    FSettings acc;
    EXPECT_FALSE(acc.GetMySetting(2));
    EXPECT_EQ(acc.Count(), 0);
    EXPECT_EQ(acc.SelectFields, QStringLiteral(" acc_team_id,acc_check,acc_my_check,acc_e_name "));
    EXPECT_EQ(reportTags().size(), 4);
}

TEST_F(FSettingsTest, SaveObjWritesBoundValuesAndReportsMisses) {
    FSetting f;
    f.FieldType = 1;
    f.FieldName = QStringLiteral("opp_tag");
    f.Description = QStringLiteral("客户's 标签'; --");
    f.Index = 4;
    f.Visible = true;
    f.FieldWidth = 999; // the grid's business, not written here
    ASSERT_TRUE(f.SaveObj());
    FSettings opp;
    ASSERT_TRUE(opp.GetMySetting(1));
    const FSetting& saved = opp.Item(QStringLiteral("4"));
    EXPECT_EQ(saved.FieldName, QStringLiteral("opp_tag"));
    EXPECT_EQ(saved.Description, f.Description);
    EXPECT_TRUE(saved.Visible);
    EXPECT_EQ(saved.FieldWidth, 60);
    EXPECT_TRUE(dialogs.helpTexts.isEmpty());

    f.FieldType = 2; // opp_tag is no account column
    EXPECT_FALSE(f.SaveObj());
    EXPECT_EQ(reportTags(), QStringList({"err_SaveObj"}));
    EXPECT_EQ(f.ErrMsg, QStringLiteral("SaveObj出错，原因可能是没有找到设置项 2/opp_tag"));
}

} // namespace
