// Keys and saved queries with rows in them: member ids overlap between members, the member key is
// unique, and the saved queries join records of one member only.

#include "test_db.h"

namespace dbtest {
namespace {

// Helpers that write rows through the fixture's m_db and read back the team ids the database gave
// them. The test framework builds a new fixture for each test, so rows added by one test are not
// seen by the next. Table and column names are joined into the SQL because SQLite can bind values
// only, while e-mails and ids are bound as text.
class TeamRowsTest : public SuppliedDbTest {
protected:
    // Fills just the member key, so the other columns take their schema defaults. For accounts the
    // statement names acc_e_email and acc_id. A refused insert throws and so ends the test.
    void addRecord(const RecordTable& rec, const std::string& email, int id) {
        const std::string p = rec.prefix;
        m_db->exec("INSERT INTO " + std::string(rec.table) + " (" + p + "_e_email, " + p +
                       "_id) VALUES (?, ?)",
                   {email, std::to_string(id)});
    }
    // Runs the same insert as addRecord but hands back the error, for tests in which a refusal is
    // the expected result.
    std::optional<std::string> tryAddRecord(const RecordTable& rec, const std::string& email,
                                            int id) {
        const std::string p = rec.prefix;
        return m_db->tryExec("INSERT INTO " + std::string(rec.table) + " (" + p + "_e_email, " + p +
                                 "_id) VALUES (?, ?)",
                             {email, std::to_string(id)});
    }
    // The order of first and second matters, since they go to the link's firstId and secondId
    // columns. The role column is not filled, and no check is made here that the linked records
    // exist.
    std::optional<std::string> tryAddLink(const LinkTable& link, const std::string& email,
                                          int first, int second) {
        return m_db->tryExec("INSERT INTO " + std::string(link.table) + " (e_email, " +
                                 link.firstId + ", " + link.secondId + ") VALUES (?, ?, ?)",
                             {email, std::to_string(first), std::to_string(second)});
    }
    // The table must be one of the names in kLinkTables, as no row is inserted for another name. A
    // failed ASSERT leaves this helper alone; the calling test runs on.
    void addLink(const char* table, const std::string& email, int first, int second) {
        for (const auto& link : kLinkTables) {
            if (std::string(link.table) == table) {
                ASSERT_EQ(tryAddLink(link, email, first, second), std::nullopt) << table;
            }
        }
    }
    // The record must have been added before, because scalar throws when no row matches. The id
    // comes back as text.
    std::string teamId(const char* table, const char* prefix, const std::string& email, int id) {
        const std::string p = prefix;
        return m_db
            ->scalar("SELECT " + p + "_team_id FROM " + table + " WHERE " + p + "_e_email=? AND " +
                         p + "_id=?",
                     {email, std::to_string(id)})
            .value_or("");
    }
};

// The unique key is the e-mail together with the id. Links are tried with ids 1 and 2 although no
// record has id 2, so this also needs the link tables to accept ids without a record.
TEST_F(TeamRowsTest, MemberIdsOverlapBetweenMembersButNotWithinOne) {
    for (const auto& rec : kRecordTables) {
        SCOPED_TRACE(rec.table);
        EXPECT_EQ(tryAddRecord(rec, "a@example.com", 1), std::nullopt);
        EXPECT_EQ(tryAddRecord(rec, "b@example.com", 1), std::nullopt);
        EXPECT_NE(tryAddRecord(rec, "a@example.com", 1), std::nullopt);
        EXPECT_NE(tryAddRecord(rec, "A@Example.COM", 1), std::nullopt) << "e-mail ignores case";
        // Two of the four inserts were refused, and a refused one must leave no row behind.
        EXPECT_EQ(m_db->scalar("SELECT count(*) FROM " + std::string(rec.table)), "2");
    }
    for (const auto& link : kLinkTables) {
        SCOPED_TRACE(link.table);
        EXPECT_EQ(tryAddLink(link, "a@example.com", 1, 2), std::nullopt);
        EXPECT_EQ(tryAddLink(link, "b@example.com", 1, 2), std::nullopt);
        EXPECT_EQ(tryAddLink(link, "a@example.com", 2, 1), std::nullopt) << "pairs are ordered";
        EXPECT_NE(tryAddLink(link, "a@example.com", 1, 2), std::nullopt);
    }
    EXPECT_EQ(m_db->tryExec("INSERT INTO employees (e_email) VALUES ('a@example.com')"),
              std::nullopt);
    EXPECT_NE(m_db->tryExec("INSERT INTO employees (e_email) VALUES ('a@example.com')"),
              std::nullopt);
    // The supplied rows already hold this pair, and likewise the field name below. The position 99
    // is not part of the fields key, so a new position does not make that row a new one.
    EXPECT_NE(m_db->tryExec("INSERT INTO setting (set_type, set_key) VALUES ('login', 'password')"),
              std::nullopt);
    EXPECT_NE(m_db->tryExec("INSERT INTO fields (fie_type, fie_name, fie_index) VALUES (1, "
                            "'opp_subject', 99)"),
              std::nullopt);
}

TEST_F(TeamRowsTest, NewRecordIsUnmarkedUnstarredAndWithoutComments) {
    for (const auto& rec : kRecordTables) {
        const std::string p = rec.prefix;
        addRecord(rec, "a@example.com", 7);
        const auto row = m_db->query("SELECT " + p + "_check, " + p + "_my_check, " + p +
                                     "_my_comments FROM " + rec.table);
        // Stops here when the count is wrong, before row[0] is read.
        ASSERT_EQ(row.size(), 1u);
        EXPECT_EQ(row[0], (Row{"0", "0", ""})) << rec.table;
    }
    EXPECT_EQ(m_db->scalar("SELECT con_sendmail FROM contacts"), "0");
}

// Without AUTOINCREMENT, SQLite gives a new row the highest existing key plus one. With team ids 1
// and 2, deleting 2 would then make the next row 2 again, whereas it must become 3 or more.
TEST_F(TeamRowsTest, TeamIdOfADeletedRowIsNotGivenAgain) {
    const RecordTable& accounts = kRecordTables[1];
    addRecord(accounts, "a@example.com", 1);
    addRecord(accounts, "a@example.com", 2);
    const std::string last = teamId("accounts", "acc", "a@example.com", 2);
    m_db->exec("DELETE FROM accounts WHERE acc_id = 2");
    addRecord(accounts, "a@example.com", 3);
    // Compared as numbers, because as text "10" would sort before "9".
    EXPECT_GT(std::stoll(teamId("accounts", "acc", "a@example.com", 3)), std::stoll(last));
}

TEST_F(TeamRowsTest, ContactWithSeveralAccountsIsListedOnceWithItsLowestAccount) {
    const RecordTable& accounts = kRecordTables[1];
    const RecordTable& contacts = kRecordTables[2];
    for (int id : {3, 5})
        addRecord(accounts, "a@example.com", id);
    for (int id : {7, 8, 9})
        addRecord(contacts, "a@example.com", id);
    addLink("accounts_contacts", "a@example.com", 5, 7); // linked first, higher id
    addLink("accounts_contacts", "a@example.com", 3, 7);
    addLink("accounts_contacts", "a@example.com", 1, 8); // names no account of the member
    addLink("accounts_contacts", "a@example.com", 5, 8);

    // The order by con_id fixes which contact each row index below stands for: 7, 8, then 9.
    const auto rows = m_db->query(
        "SELECT con_id, acc_id, acc_team_id FROM que_contacts_accounts ORDER BY con_id");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (Row{"7", "3", teamId("accounts", "acc", "a@example.com", 3)}));
    // The lowest linked id of contact 8 is 1, but no such account exists. The view has to take the
    // lowest among accounts that are there, which is 5.
    EXPECT_EQ(rows[1], (Row{"8", "5", teamId("accounts", "acc", "a@example.com", 5)}));
    EXPECT_EQ(rows[2], (Row{"9", std::nullopt, std::nullopt})); // no account: still listed
}

// Members A and B use the same ids; only A links its records. Every saved query must join A's
// links to A's records alone.
TEST_F(TeamRowsTest, LinksOfOneMemberNeverJoinAnotherMembersRecords) {
    const std::string a = "a@example.com";
    const std::string b = "b@example.com";
    for (const auto& rec : kRecordTables) {
        addRecord(rec, a, 1);
        addRecord(rec, b, 1);
    }
    addLink("accounts_contacts", a, 1, 1);
    addLink("accounts_tasks", a, 1, 1);
    addLink("contacts_tasks", a, 1, 1);
    addLink("opportunities_tasks", a, 1, 1);
    addLink("opportunities_accounts", a, 1, 1);
    addLink("opportunities_contacts", a, 1, 1);

    // Both members' records have id 1, so only the team ids can tell whose record a view joined.
    const std::string accA = teamId("accounts", "acc", a, 1);
    const std::string conA = teamId("contacts", "con", a, 1);
    const std::string oppA = teamId("opportunities", "opp", a, 1);
    const std::string tasA = teamId("tasks", "tas", a, 1);

    // A join on ids alone would match A's one link with two accounts and two tasks, giving four
    // rows instead of one.
    EXPECT_EQ(m_db->query("SELECT acc_team_id, tas_team_id FROM que_accounts_tasks"),
              (std::vector<Row>{{accA, tasA}}));
    EXPECT_EQ(m_db->query("SELECT con_team_id, tas_team_id, con_e_email, tas_e_email FROM "
                          "que_contacts_tasks"),
              (std::vector<Row>{{conA, tasA, a, a}}));
    EXPECT_EQ(m_db->query("SELECT opp_team_id, tas_team_id FROM que_opportunities_tasks"),
              (std::vector<Row>{{oppA, tasA}}));
    EXPECT_EQ(m_db->query("SELECT acc_team_id, opp_team_id FROM que_opp_acc"),
              (std::vector<Row>{{accA, oppA}}));
    EXPECT_EQ(m_db->query("SELECT con_team_id, opp_team_id FROM que_opp_con"),
              (std::vector<Row>{{conA, oppA}}));
    // This view keeps contacts without an account, so B's contact appears with a Null account. A's
    // contact was added first and has the lower team id, hence its place.
    EXPECT_EQ(m_db->query("SELECT con_e_email, acc_team_id FROM que_contacts_accounts ORDER BY "
                          "con_team_id"),
              (std::vector<Row>{{a, accA}, {b, std::nullopt}}));
}

TEST_F(TeamRowsTest, TaskViewsCarryTheItemsDateAndMark) {
    // The account has id 1 and the task id 4, so a view that swapped the two link columns would
    // return no row.
    addRecord(kRecordTables[1], "a@example.com", 1);
    addRecord(kRecordTables[3], "a@example.com", 4);
    m_db->exec("UPDATE tasks SET tas_date = '2024-03-05 00:00:00', tas_check = 1");
    addLink("accounts_tasks", "a@example.com", 1, 4);
    EXPECT_EQ(m_db->query("SELECT tas_date, tas_check, tas_e_email FROM que_accounts_tasks WHERE "
                          "tas_check<>0"),
              (std::vector<Row>{{"2024-03-05 00:00:00", "1", "a@example.com"}}));
}

// SQLite refuses to change a view unless an INSTEAD OF trigger handles it, so adding such a
// trigger would break this test.
TEST_F(TeamRowsTest, ViewsAreReadOnly) {
    addRecord(kRecordTables[2], "a@example.com", 1);
    EXPECT_NE(m_db->tryExec("UPDATE que_contacts_accounts SET con_check = 1"), std::nullopt);
    EXPECT_NE(m_db->tryExec("DELETE FROM que_contacts_accounts"), std::nullopt);
}

} // namespace
} // namespace dbtest
