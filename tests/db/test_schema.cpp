// The supplied team database holds every table, column, key, index and saved query that the
// program reads, with the value kinds and collations the data layer relies on.

#include "test_db.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

namespace dbtest {
namespace {

// Column lists as "name:kind", kind I integer, T text, D date/time, C currency, B yes/no.
const std::map<std::string, std::string> kTableColumns = {
    {"employees", "id:I e_email:T e_name:T e_title:T e_account:T"},
    {"opportunities",
     "opp_team_id:I opp_e_email:T opp_id:I opp_e_name:T opp_subject:T opp_description:T "
     "opp_create_date:D opp_die_date:D opp_recent_contact_date:D opp_estimate_sale:C opp_sale:C "
     "opp_important:T opp_phase:T opp_private:I opp_succeed_probability:I opp_type:T "
     "opp_industry:T opp_province:T opp_tag:T opp_check:B opp_my_check:B opp_my_comments:T"},
    {"accounts",
     "acc_team_id:I acc_e_email:T acc_id:I acc_e_name:T acc_name:T acc_description:T "
     "acc_create_date:D acc_recent_contact_date:D acc_important:T acc_type:T acc_industry:T "
     "acc_relation:T acc_address:T acc_postcode:T acc_province:T acc_telephone:T acc_fax:T "
     "acc_website:T acc_private:I acc_tag:T acc_check:B acc_my_check:B acc_my_comments:T"},
    {"contacts",
     "con_team_id:I con_e_email:T con_id:I con_e_name:T con_firstname:T con_lastname:T "
     "con_nickname:T con_title:T con_description:T con_department_title:T con_telephone:T "
     "con_telephone2:T con_telephone3:T con_mobile:T con_mobile2:T con_mobile3:T con_fax:T "
     "con_fax2:T con_fax3:T con_email:T con_email2:T con_email3:T con_address_family:T "
     "con_postcode_family:T con_im:T con_im2:T con_im3:T con_website:T con_province:T "
     "con_important:T con_relation:T con_create_date:D con_recent_contact_date:D con_birthday:D "
     "con_private:I con_tag:T con_check:B con_my_check:B con_my_comments:T con_sendmail:I"},
    {"tasks",
     "tas_team_id:I tas_e_email:T tas_id:I tas_e_name:T tas_subject:T tas_date:D tas_time:D "
     "tas_type:T tas_important:T tas_tag:T tas_outlay:C tas_private:I tas_remind:I tas_closed:I "
     "tas_again:I tas_cycle:I tas_closedate:D tas_create_date:D tas_recent_contact_date:D "
     "tas_description:T tas_last_remind_date:D tas_check:B tas_my_check:B tas_my_comments:T"},
    {"documents",
     "doc_team_id:I doc_e_email:T doc_id:I doc_e_name:T doc_name:T doc_path:T doc_description:T "
     "doc_create_date:D doc_type:T doc_tag:T doc_recentedit_date:D doc_check:B doc_my_check:B "
     "doc_my_comments:T"},
    {"setting", "set_id:I set_type:T set_key:T set_name:T set_visible:T set_value:T "
                "set_description:T"},
    {"interface", "interface_id:I app_type:I object_type:I object_name:T object_description:T "
                  "object_visible:I object_index:I object_edittype:I"},
    {"fields", "fie_id:I fie_type:I fie_name:T fie_description:T fie_index:I fie_visible:B "
               "fie_width:I"},
    {"options", "opt_id:I opt_description:T opt_object:T opt_name:T"},
};

// Expected declared type for each kind letter. A letter used in a column list must have an entry
// here, since the lookup with at() throws otherwise. SQLite treats DATETIME, CURRENCY and BOOLEAN
// alike, with numeric affinity, so only the declared name keeps these kinds apart.
const std::map<char, std::string> kDeclaredType = {
    {'I', "INTEGER"}, {'T', "TEXT"}, {'D', "DATETIME"}, {'C', "CURRENCY"}, {'B', "BOOLEAN"}};

std::map<std::string, std::string> allTableColumns() {
    auto all = kTableColumns;
    for (const auto& link : kLinkTables) {
        std::string cols =
            std::string("link_id:I e_email:T ") + link.firstId + ":I " + link.secondId + ":I";
        // The role is a null pointer for tables without one and must not be turned into a string.
        if (link.role)
            cols += std::string(" ") + link.role + ":T";
        all[link.table] = cols;
    }
    return all;
}

// Splits on white space and cuts the last two characters off each item, so "acc_id:I" becomes the
// name acc_id and the kind I. An item therefore has to end in a colon and exactly one letter.
std::vector<std::pair<std::string, char>> parseColumns(const std::string& columnList) {
    std::vector<std::pair<std::string, char>> columns;
    std::istringstream in(columnList);
    std::string item;
    while (in >> item)
        columns.emplace_back(item.substr(0, item.size() - 2), item.back());
    return columns;
}

// Works on its own copy, so callers can compare two lists without regard to order while repeated
// entries still count.
std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Must stay in byte order, because it is compared with objectNames without being sorted first. The
// underscore sorts before the letter o, which puts que_opp_con ahead of que_opportunities_tasks.
const std::vector<std::string> kViews = {"que_accounts_tasks", "que_contacts_accounts",
                                         "que_contacts_tasks", "que_opp_acc",
                                         "que_opp_con",        "que_opportunities_tasks"};

// Compares whole lists, so an extra table or view fails as well as a missing one. SQLite's own
// tables, such as sqlite_sequence, which AUTOINCREMENT brings with it, have to be left out by
// objectNames for this to hold.
TEST_F(SuppliedDbTest, HoldsExactlyTheDataAndSettingsTablesAndTheSixViews) {
    std::vector<std::string> expected;
    for (const auto& [table, columns] : allTableColumns())
        expected.push_back(table);
    // Ten tables come from kTableColumns and eleven from kLinkTables. The count guards the lists
    // in the tests, not the database.
    EXPECT_EQ(expected.size(), 21u); // 17 data tables and 4 settings tables
    EXPECT_EQ(m_db->objectNames("table"), sorted(expected));
    EXPECT_EQ(m_db->objectNames("view"), kViews);
}

TEST_F(SuppliedDbTest, ColumnsCarryTheirValueKindsAndTextComparesIgnoringCase) {
    for (const auto& [table, columnList] : allTableColumns()) {
        SCOPED_TRACE(table);
        const auto columns = parseColumns(columnList);
        std::vector<std::string> names;
        for (const auto& [name, kind] : columns) {
            SCOPED_TRACE(name);
            names.push_back(name);
            const ColumnInfo info = m_db->columnInfo(table, name);
            EXPECT_EQ(info.declaredType, kDeclaredType.at(kind));
            // The collation matters for text alone, where it lets keys and searches match whatever
            // the case.
            if (kind == 'T') {
                EXPECT_EQ(info.collation, "NOCASE");
            }
        }
        // The loop above looks up listed columns only, so this comparison is what finds a column
        // that is not listed. Both sides are sorted, which leaves the order of columns in the
        // table free.
        EXPECT_EQ(sorted(m_db->tableColumns(table)), sorted(names)) << "unexpected columns";
    }
}

TEST_F(SuppliedDbTest, TeamIdsAreNumberedHereAndMarksDefaultToNo) {
    for (const auto& rec : kRecordTables) {
        const std::string p = rec.prefix;
        SCOPED_TRACE(rec.table);
        const ColumnInfo teamId = m_db->columnInfo(rec.table, p + "_team_id");
        EXPECT_TRUE(teamId.primaryKey);
        EXPECT_TRUE(teamId.autoIncrement);
        for (const std::string& mark : {p + "_check", p + "_my_check"}) {
            EXPECT_TRUE(m_db->columnInfo(rec.table, mark).notNull) << mark;
            EXPECT_EQ(m_db->scalar("SELECT dflt_value FROM pragma_table_info(?) WHERE name = ?",
                                   {rec.table, mark}),
                      "0")
                << mark;
        }
        // SQLite counts Nulls in a unique index as different from one another. Without NOT NULL on
        // both key columns, rows with a Null e-mail or id could repeat.
        EXPECT_TRUE(m_db->columnInfo(rec.table, p + "_e_email").notNull);
        EXPECT_TRUE(m_db->columnInfo(rec.table, p + "_id").notNull);
    }
    EXPECT_TRUE(m_db->columnInfo("employees", "id").autoIncrement);
    // For link tables a primary key is enough here; AUTOINCREMENT is not asked for.
    for (const auto& link : kLinkTables)
        EXPECT_TRUE(m_db->columnInfo(link.table, "link_id").primaryKey) << link.table;
}

// A unique key must match the columns exactly and in order, because a longer unique index would
// let the shorter key repeat. For a plain lookup it is enough that the index begins with the
// columns. So opt_object, opt_name is met by an index on these two plus a third column, but not by
// one that starts with opt_name.
bool hasIndex(const std::vector<IndexInfo>& indexes, const std::vector<std::string>& columns,
              bool unique) {
    return std::any_of(indexes.begin(), indexes.end(), [&](const IndexInfo& index) {
        if (unique)
            return index.unique && index.columns == columns;
        // The size has to be tested first, since std::equal reads as many elements from the index
        // as the wanted list has.
        return index.columns.size() >= columns.size() &&
               std::equal(columns.begin(), columns.end(), index.columns.begin());
    });
}

// Gathers the expected key of each table in one map, the record and link tables by their naming
// pattern, then looks for a unique index on it.
TEST_F(SuppliedDbTest, KeysAreUniqueIndexes) {
    std::map<std::string, std::vector<std::string>> keys = {
        {"employees", {"e_email"}},
        {"setting", {"set_type", "set_key"}},
        {"interface", {"app_type", "object_type", "object_name"}},
        {"fields", {"fie_type", "fie_name"}},
    };
    for (const auto& rec : kRecordTables)
        keys[rec.table] = {std::string(rec.prefix) + "_e_email", std::string(rec.prefix) + "_id"};
    // The role column is not part of the key, so a member can link the same ordered pair of ids
    // once, whatever the role.
    for (const auto& link : kLinkTables)
        keys[link.table] = {"e_email", link.firstId, link.secondId};

    for (const auto& [table, columns] : keys)
        EXPECT_TRUE(hasIndex(m_db->indexes(table), columns, true)) << table;

    // Lookups from the second record of a link and by pick list are indexed too.
    for (const auto& link : kLinkTables)
        EXPECT_TRUE(hasIndex(m_db->indexes(link.table), {"e_email", link.secondId}, false))
            << link.table;
    EXPECT_TRUE(hasIndex(m_db->indexes("options"), {"opt_object", "opt_name"}, false));
    // Serves the date ranges that the pages ask for. As a prefix is enough, the index may go on
    // with further columns.
    EXPECT_TRUE(hasIndex(m_db->indexes("tasks"), {"tas_date"}, false));
}

TEST_F(SuppliedDbTest, ViewsRunOnTheEmptyDatabaseAndNameEachColumnOnce) {
    for (const auto& view : kViews) {
        SCOPED_TRACE(view);
        // The views draw on record and link tables, which are supplied without rows. Running the
        // query shows more than compiling it, as the view is really evaluated.
        EXPECT_TRUE(m_db->query("SELECT * FROM " + view).empty());
        // The names come from the compiled statement, so they are available although there are no
        // rows.
        const auto columns = m_db->resultColumns("SELECT * FROM " + view);
        const std::set<std::string> distinct(columns.begin(), columns.end());
        EXPECT_EQ(distinct.size(), columns.size()) << "a column name repeats";
    }
}

// Checks that the needed columns are present and lets a view carry more. Names are compared
// exactly, including case.
TEST_F(SuppliedDbTest, ViewsCarryTheColumnsTheirCallersRead) {
    std::map<std::string, std::vector<std::string>> needed = {
        {"que_contacts_accounts",
         {"acc_id", "acc_name", "acc_address", "acc_postcode", "acc_website", "acc_type",
          "acc_industry"}},
        {"que_contacts_tasks",
         {"con_team_id", "con_e_email", "tas_date", "tas_e_email", "tas_check"}},
        {"que_accounts_tasks", {"acc_team_id", "tas_date", "tas_e_email", "tas_check"}},
        {"que_opportunities_tasks", {"opp_team_id", "tas_date", "tas_e_email", "tas_check"}},
        {"que_opp_acc", {"acc_team_id"}},
        {"que_opp_con", {"con_team_id"}},
    };
    // The contacts list is read from this view instead of the table, so the view must pass on the
    // whole contact. The names are taken from the database itself: a column added to contacts has
    // to be added to the view too, or this fails.
    for (const auto& column : m_db->tableColumns("contacts"))
        needed["que_contacts_accounts"].push_back(column);

    for (const auto& [view, columns] : needed) {
        const auto have = m_db->resultColumns("SELECT * FROM " + view);
        for (const auto& column : columns)
            EXPECT_NE(std::find(have.begin(), have.end(), column), have.end())
                << view << " lacks " << column;
    }
}

// Statements of the pages in the form the dialect module gives them; each must compile.
TEST_F(SuppliedDbTest, StatementsOfThePagesCompile) {
    // Compiling resolves table and column names without needing rows, so a renamed or dropped
    // column shows up here. The date ranges are half open: '2024-01-07 23:59:59' sorts before
    // '2024-01-08' as text, so the last day counts in full. Some statements select columns that
    // are neither grouped nor aggregated, which SQLite allows.
    const std::vector<std::string> statements = {
        "SELECT DISTINCT acc_team_id FROM que_accounts_tasks WHERE tas_date >= '2024-01-01' AND "
        "tas_date < '2024-01-08' AND acc_team_id>0 AND tas_e_email='a@x'",
        "SELECT DISTINCT con_team_id FROM que_contacts_tasks WHERE tas_date >= '2024-01-01' AND "
        "tas_date < '2024-01-08' AND con_team_id>0 AND con_e_email='a@x'",
        "SELECT DISTINCT opp_team_id FROM que_opportunities_tasks WHERE tas_date >= '2024-01-01' "
        "AND opp_team_id>0 AND tas_e_email='a@x'",
        "SELECT * FROM accounts WHERE acc_team_id IN (SELECT DISTINCT acc_team_id FROM "
        "que_accounts_tasks WHERE tas_check<>0)",
        "SELECT * FROM opportunities WHERE opp_team_id IN (SELECT DISTINCT opp_team_id FROM "
        "que_opportunities_tasks WHERE tas_check<>0)",
        "SELECT * FROM que_contacts_accounts WHERE con_team_id IN (SELECT DISTINCT con_team_id "
        "FROM que_contacts_tasks WHERE tas_check<>0)",
        "SELECT COUNT(acc_team_id) AS option_count FROM accounts WHERE acc_team_id NOT IN "
        "(SELECT DISTINCT acc_team_id FROM que_opp_acc) GROUP BY acc_e_email",
        "SELECT COUNT(con_team_id) AS option_count FROM contacts WHERE con_team_id IN "
        "(SELECT DISTINCT con_team_id FROM que_opp_con) GROUP BY con_e_email",
        "SELECT acc_type AS con_option, count(con_id) AS option_count, con_e_name AS option_name, "
        "con_e_email AS option_email FROM que_contacts_accounts GROUP BY acc_type",
        "SELECT con_team_id, con_id, con_nickname, con_lastname, acc_name, con_department_title, "
        "con_mobile, con_telephone, con_email, con_sendmail FROM que_contacts_accounts WHERE "
        "con_id=-1",
        "SELECT con_id, con_check, con_nickname, con_lastname, con_department_title, "
        "con_address_family, con_postcode_family, acc_address, acc_postcode, acc_name FROM "
        "que_contacts_accounts WHERE con_check<>0",
        "SELECT * FROM que_contacts_accounts WHERE con_lastname LIKE '%a%' OR acc_name LIKE '%a%' "
        "OR acc_website LIKE '%a%' OR acc_postcode LIKE '%a%' OR acc_address LIKE '%a%'",
        "SELECT e_email, acc_id1 AS acc_count FROM opportunities_accounts GROUP BY e_email, "
        "acc_id1",
        "SELECT opt_description FROM options WHERE opt_object = 'opp' AND opt_name = 'Probability'",
    };
    for (const auto& sql : statements)
        EXPECT_EQ(m_db->prepareError(sql), std::nullopt) << sql;
}

TEST_F(SuppliedDbTest, IsInWriteAheadLogMode) {
    // The mode is stored in the database file and survives copying, so reading it from the copy
    // tells how the supplied file was set.
    EXPECT_EQ(m_db->scalar("PRAGMA journal_mode"), "wal");
    // SQLite answers with the single row "ok" when it finds no damage, and with descriptions of
    // the problems otherwise.
    EXPECT_EQ(m_db->scalar("PRAGMA integrity_check"), "ok");
}

} // namespace
} // namespace dbtest
