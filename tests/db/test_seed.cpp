// The supplied settings rows: every program setting the pages read, the toolbar and related-tab
// rows, the list-column rows and the pick lists.

#include "test_db.h"

#include <map>
#include <set>
#include <sstream>

namespace dbtest {
namespace {

// Asks for exactly one row per pair, so a missing setting and a repeated one both fail. Settings
// beyond this list are not reported.
TEST_F(SuppliedDbTest, HoldsOneRowForEverySettingThatIsRead) {
    const std::vector<std::pair<std::string, std::string>> keys = {
        {"login", "agreement"},
        {"login", "password"},
        {"mail", "signature"},
        {"mail", "recommend_varnel"},
        {"website", "se"},
        {"website", "se_map"},
        {"software", "date_upgrade"},
        {"software", "web"},
        {"software", "help"},
        {"software", "forum"},
        {"software", "download"},
        {"software", "support_email"},
        {"software", "member_file_password"},
        {"personal", "user_name"},
        {"personal", "user_account"},
        {"personal", "user_title"},
        {"personal", "user_email"},
    };
    // Counts come back as text like other values, hence the comparison with "1" as a string.
    for (const auto& [type, key] : keys)
        EXPECT_EQ(m_db->scalar("SELECT count(*) FROM setting WHERE set_type=? AND set_key=?",
                               {type, key}),
                  "1")
            << type << "/" << key;
}

// Reads single columns of known settings through one helper. The address checks search backwards
// from position 0, which can match at the very start only, so an address with the scheme further
// inside fails.
TEST_F(SuppliedDbTest, SettingsStartInTheFirstRunState) {
    // The column name is joined into the statement because it cannot be bound. A setting without a
    // row makes scalar throw, so a missing row is never mistaken for a Null value.
    const auto value = [&](const char* type, const char* key, const char* column) {
        return m_db->scalar(std::string("SELECT ") + column +
                                " FROM setting WHERE set_type=? AND set_key=?",
                            {type, key});
    };
    EXPECT_EQ(value("login", "agreement", "set_visible"), "0");
    // Counts characters, not bytes: 40 Chinese characters take 120 bytes in UTF-8 and would pass a
    // byte count, yet fail here. A Null text is read as length 0 and fails too.
    EXPECT_GT(utf8Length(value("login", "agreement", "set_description").value_or("")), 100u);
    EXPECT_EQ(value("login", "password", "set_value"), "");
    EXPECT_EQ(value("software", "date_upgrade", "set_visible"), "0");
    EXPECT_EQ(value("software", "member_file_password", "set_value"), "qe7_tardwn4152_a_kx");
    for (const char* key : {"user_name", "user_account", "user_title", "user_email"})
        EXPECT_EQ(value("personal", key, "set_value"), "") << key;

    // Addresses take the search text appended; the maker's addresses are whole web addresses.
    for (const auto& [type, key] : {std::pair{"website", "se"},
                                    {"website", "se_map"},
                                    {"software", "web"},
                                    {"software", "help"},
                                    {"software", "forum"},
                                    {"software", "download"}})
        EXPECT_EQ(value(type, key, "set_value").value_or("").rfind("https://", 0), 0u) << key;
    // Asks for the sign alone, not for a well-formed address.
    EXPECT_NE(value("software", "support_email", "set_value").value_or("").find('@'),
              std::string::npos);
}

// Compares the stored rows by position with the list, so moving an item means changing both the
// list and the supplied rows.
TEST_F(SuppliedDbTest, ToolbarHasSixteenItemsInTheirDesignedOrder) {
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"back", "后退"},         {"forward", "前进"},      {"sepline1", ""},
        {"pp", "首页"},           {"opportunity", ""},      {"account", "客户单位"},
        {"contact", "联系人"},    {"schedule", "日程安排"}, {"sepline2", ""},
        {"document", "文档附件"}, {"email", "邮件群发"},    {"inout", "导入导出"},
        {"setting", "选项设置"},  {"help", "帮助"},         {"sepline3", ""},
        {"bbs", "职业交流"}};
    const auto rows =
        m_db->query("SELECT object_name, object_description, object_index, object_visible FROM "
                    "interface WHERE app_type=0 AND object_type=1 ORDER BY object_index");
    // Must stop the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(rows[i][0], expected[i].first);
        // An empty text in the list means that the stored caption is not compared; name, position
        // and visibility still are.
        if (!expected[i].second.empty()) {
            EXPECT_EQ(rows[i][1], expected[i].second);
        }
        // The loop counts from 0 and the stored positions from 1, so row 0 must hold "1".
        EXPECT_EQ(rows[i][2], std::to_string(i + 1)); // positions 1 to 16 without gaps
        EXPECT_EQ(rows[i][3], "1");
    }
    // The five record kinds' rows carry their display names: at most five characters.
    for (const char* kind : {"opportunity", "account", "contact", "schedule", "document"}) {
        const auto name = m_db->scalar("SELECT object_description FROM interface WHERE "
                                       "app_type=0 AND object_type=1 AND object_name=?",
                                       {kind});
        // Has to come before the value is read below, as a Null name would leave nothing to
        // dereference.
        ASSERT_TRUE(name.has_value()) << kind;
        EXPECT_GE(utf8Length(*name), 1u) << kind;
        // The limit is in characters: 客户单位 has four, although it takes twelve bytes in UTF-8.
        EXPECT_LE(utf8Length(*name), 5u) << kind;
    }
}

// The place of a name in its list is the box it must sit in. For acc, acc_sch belongs in box 0 and
// acc_doc in box 3.
TEST_F(SuppliedDbTest, RelationTabsSitInTheirBoxesAndSelectByKind) {
    const std::map<std::string, std::vector<std::string>> boxes = {
        {"acc", {"acc_sch", "acc_con", "acc_opp", "acc_doc"}},
        {"opp", {"opp_sch", "opp_con", "opp_acc", "opp_doc"}},
        {"con", {"con_sch", "con_con", "con_opp", "con_doc"}},
        {"sch", {"sch_opp", "sch_con", "sch_acc", "sch_doc"}},
        {"doc", {"doc_opp", "doc_acc", "doc_con", "doc_sch"}}};
    // Five kinds with four tabs each. Together with the check of each name below, the total leaves
    // no room for an unlisted tab.
    EXPECT_EQ(m_db->scalar("SELECT count(*) FROM interface WHERE app_type=0 AND object_type=2"),
              "20");
    for (const auto& [kind, names] : boxes) {
        for (std::size_t box = 0; box < names.size(); ++box) {
            const auto rows = m_db->query("SELECT object_index, object_visible, object_description "
                                          "FROM interface WHERE app_type=0 AND object_type=2 AND "
                                          "object_name=?",
                                          {names[box]});
            ASSERT_EQ(rows.size(), 1u) << names[box];
            // Boxes count from 0, unlike the toolbar positions, which start at 1.
            EXPECT_EQ(rows[0][0], std::to_string(box)) << names[box];
            EXPECT_EQ(rows[0][1], "1") << names[box];
            EXPECT_FALSE(rows[0][2].value_or("").empty()) << names[box];
        }
        // The loader's pattern picks exactly the kind's own four tabs, ordered by name.
        std::vector<Row> expected;
        // The set puts the names in the order the query returns them. For acc that is acc_con,
        // acc_doc, acc_opp, acc_sch, which differs from the box order.
        std::set<std::string> byName(names.begin(), names.end());
        for (const auto& name : byName)
            expected.push_back({name});
        // In LIKE the underscore stands for any one character, so the pattern needs something
        // after the kind. With acc it matches acc_con but not opp_acc, where nothing follows. A
        // tab name with the kind in its middle would be picked too and fail the comparison.
        EXPECT_EQ(m_db->query("SELECT object_name FROM interface WHERE app_type=0 AND "
                              "object_type=2 AND object_name LIKE '%" +
                              kind + "_%' ORDER BY object_name,object_index"),
                  expected)
            << kind;
    }
    // Covers the whole interface table, not just the two object types tested above.
    const std::string nullTest = "object_description IS NULL OR object_visible IS NULL OR "
                                 "object_index IS NULL OR object_edittype IS NULL";
    EXPECT_EQ(m_db->scalar("SELECT count(*) FROM interface WHERE " + nullTest), "0");
}

// Column names per kind whose captions the page forms look up, and those that the list pages
// read by name from the list query (both must have a row).
const std::map<int, std::string> kCaptionedFields = {
    {1, "opp_subject opp_create_date opp_die_date opp_recent_contact_date opp_estimate_sale "
        "opp_sale opp_important opp_phase opp_succeed_probability opp_type opp_industry "
        "opp_province opp_tag"},
    {2, "acc_name acc_address acc_telephone acc_fax acc_website acc_type acc_industry "
        "acc_province acc_relation acc_important acc_create_date acc_recent_contact_date"},
    {3, "con_lastname con_nickname con_title con_department_title con_telephone con_telephone2 "
        "con_telephone3 con_mobile con_mobile2 con_mobile3 con_fax con_fax2 con_fax3 con_email "
        "con_email2 con_email3 con_im con_im2 con_im3 con_address_family con_postcode_family "
        "con_website con_province con_important con_relation con_tag con_birthday "
        "con_create_date con_recent_contact_date acc_name acc_address acc_postcode acc_website"},
    {4, "tas_subject tas_date tas_time tas_type tas_important tas_tag tas_outlay tas_cycle "
        "tas_closedate"},
    {5, "doc_name doc_path doc_tag doc_create_date doc_recentedit_date"},
};
// Uses the same kind numbers as kCaptionedFields and needs an entry for each of them, since the
// lookup with at() throws otherwise. Kind 3 has account columns as well, because the contacts list
// reads from a view that joins the account.
const std::map<int, std::string> kListReadFields = {
    {1, "opp_id opp_e_email opp_subject"},
    {2, "acc_id acc_e_email acc_name acc_postcode acc_tag"},
    {3, "con_id con_e_email con_lastname acc_id"},
    {4, "tas_id tas_e_email tas_subject tas_closed tas_again tas_outlay"},
    {5, "doc_id doc_e_email doc_name"},
};

// Splits on white space. Adjacent literals in the maps are joined before this runs, so a line that
// is continued needs its trailing space, or two names would merge into one.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// A captioned column needs one row with a caption that is not empty, while a column that is merely
// read needs just the row. Some names stand in both maps and are checked twice.
TEST_F(SuppliedDbTest, ListColumnsNameEveryCaptionedAndEveryListReadColumn) {
    std::size_t captioned = 0;
    for (const auto& [kind, names] : kCaptionedFields) {
        for (const auto& name : words(names)) {
            ++captioned;
            const auto caption =
                m_db->query("SELECT fie_description FROM fields WHERE fie_type=? AND fie_name=?",
                            {std::to_string(kind), name});
            // Guards the access to the first row below.
            ASSERT_EQ(caption.size(), 1u) << kind << " " << name;
            EXPECT_FALSE(caption[0][0].value_or("").empty()) << name;
        }
        for (const auto& name : words(kListReadFields.at(kind)))
            EXPECT_EQ(m_db->scalar("SELECT count(*) FROM fields WHERE fie_type=? AND fie_name=?",
                                   {std::to_string(kind), name}),
                      "1")
                << kind << " " << name;
    }
    // Counts the words of the map above, so it notices a name lost from the test's own list.
    EXPECT_EQ(captioned, 72u);
    // The 72 captioned columns and the 15 that appear in the read list alone make 87. With both
    // groups found, the total shows that no further row exists. A new list column therefore
    // changes this number and one of the maps.
    EXPECT_EQ(m_db->scalar("SELECT count(*) FROM fields"), "87");
}

// Positions are numbered separately for each kind, starting at 1.
TEST_F(SuppliedDbTest, ListColumnsArePositionedWithoutGapsAndHaveNoNulls) {
    EXPECT_EQ(m_db->scalar("SELECT count(*) FROM fields WHERE fie_type IS NULL OR fie_name IS "
                           "NULL OR fie_description IS NULL OR fie_index IS NULL OR fie_visible "
                           "IS NULL OR fie_width IS NULL"),
              "0");
    for (int kind = 1; kind <= 5; ++kind) {
        const auto rows = m_db->query("SELECT fie_index, fie_visible, fie_width FROM fields "
                                      "WHERE fie_type=? ORDER BY fie_index",
                                      {std::to_string(kind)});
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Finds gaps and repeats alike: positions 1, 2, 2 fail at the third row, which must be
            // "3".
            EXPECT_EQ(rows[i][0], std::to_string(i + 1)) << "kind " << kind;
            // A shown column needs a width above zero; a hidden one may have any width.
            if (rows[i][1] == "1") {
                EXPECT_GT(std::stoi(rows[i][2].value_or("0")), 0) << "kind " << kind;
            }
        }
    }
}

// Every configured column is selected by the kind's list query, shown or not.
TEST_F(SuppliedDbTest, ListQueryOfEveryKindCompiles) {
    for (const auto& rec : kRecordTables) {
        const std::string p = rec.prefix;
        // Contacts are listed from the view, as their configured columns include some of the
        // account, which the contacts table does not have.
        const std::string source = rec.kind == 3 ? "que_contacts_accounts" : rec.table;
        // These columns are selected whatever the configuration says, and the configured names
        // follow in their stored order.
        std::string sql =
            "SELECT " + p + "_team_id," + p + "_check," + p + "_my_check," + p + "_e_name";
        // A Null name would add a comma with nothing behind it, which is a syntax error, so the
        // compile check below reports it.
        for (const auto& row : m_db->query("SELECT fie_name FROM fields WHERE fie_type=? ORDER "
                                           "BY fie_index",
                                           {std::to_string(rec.kind)}))
            sql += "," + row[0].value_or("");
        sql += " FROM " + source;
        EXPECT_EQ(m_db->prepareError(sql), std::nullopt) << sql;
    }
}

// Compares the stored pairs with the list as whole sets, so a missing pick list and an unknown one
// both fail.
TEST_F(SuppliedDbTest, HoldsTheNineteenPickLists) {
    const std::set<std::pair<std::string, std::string>> lists = {
        {"acc", "importance"}, {"acc", "industry"}, {"acc", "region"},     {"acc", "relationship"},
        {"acc", "type"},       {"acc", "tag"},      {"opp", "importance"}, {"opp", "industry"},
        {"opp", "region"},     {"opp", "phase"},    {"opp", "type"},       {"opp", "Probability"},
        {"opp", "tag"},        {"con", "title"},    {"con", "tag"},        {"sch", "importance"},
        {"sch", "type"},       {"sch", "tag"},      {"doc", "tag"}};
    std::set<std::pair<std::string, std::string>> stored;
    // DISTINCT follows the case-ignoring collation of the columns, but the set compares exactly.
    // The stored spelling must therefore be "Probability" with its capital.
    for (const auto& row : m_db->query("SELECT DISTINCT opt_object, opt_name FROM options"))
        stored.emplace(row[0].value_or(""), row[1].value_or(""));
    EXPECT_EQ(stored, lists);
    // Spaces alone count as empty here, so no list may offer a blank entry.
    EXPECT_EQ(m_db->scalar("SELECT count(*) FROM options WHERE opt_description IS NULL OR "
                           "trim(opt_description) = ''"),
              "0");
}

// The order depends on how SQLite finds the rows. An index on opt_object and opt_name gives equal
// entries in row order, so the entries must have been added in rising order. If the index went on
// with opt_description, "100" could come right after "10", because the values are text.
TEST_F(SuppliedDbTest, ProbabilityListIsTenToHundredInOrderWhateverTheCaseOfItsName) {
    std::vector<Row> expected;
    // Builds ten rows of one cell each, from "10" to "100".
    for (int p = 10; p <= 100; p += 10)
        expected.push_back({std::to_string(p)});
    // The filler's statement asks no order: rows come as they were added.
    EXPECT_EQ(m_db->query("SELECT  opt_description FROM options WHERE opt_object = 'opp'  AND "
                          "opt_name = 'Probability'"),
              expected);
    // Both names differ from the stored ones in case only, and the NOCASE collation of the columns
    // has to make them match.
    EXPECT_EQ(m_db->query("SELECT opt_description FROM options WHERE opt_object = 'OPP' AND "
                          "opt_name = 'probability'"),
              expected);
}

} // namespace
} // namespace dbtest
