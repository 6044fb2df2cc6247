/*
 * Merges generated member data into a team database and checks what is stored or refused. Each
 * test edits the in-memory file, merge() writes it to a SQLite copy and builds a MemberMerge over
 * it, and run() then stores the rows under the identity read from that copy. Column types are
 * judged while the merge is built, whereas a bad id shows up only in run(), which must then leave
 * nothing of the member behind.
 */
#include "home/membermerge.h"
#include "platform/db/connection.h"
#include "support/fakes.h"
#include "support/memberfile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// The merge on the member-file reader's SQLite copy, without the reader or a Jet file.
namespace {

class MemberMergeTest : public ::testing::Test {
protected:
    // Gives each test a member with a usable e-mail, stored as rows of the setting table; a test
    // that needs other settings clears those rows first.
    MemberMergeTest() { file.setIdentity("单位", "职务", "赵六", "zhao@example.com"); }

    // Writes the copy and returns a merge over it.
    std::unique_ptr<MemberMerge> merge() {
        // A new name for each call, because one test may write several copies and an earlier one
        // may still be in use.
        const QString path = dir.filePath(QStringLiteral("copy%1.sqlite").arg(++copies));
        file.saveSnapshot(path);
        return std::make_unique<MemberMerge>(*team, path);
    }
    qint64 count(const QString& sql) { return team->scalar(sql).toLong(); }

    // Must stay above team, whose initializer takes the path from it: members are initialized in
    // the order of declaration.
    TeamDbFixture fixture;
    FixedClock clock{QDateTime(QDate(2024, 5, 6), QTime(9, 0))};
    std::shared_ptr<Connection> team = Connection::open(fixture.path());
    QTemporaryDir dir;
    MemberFileData file;
    int copies = 0;
};

TEST_F(MemberMergeTest, IdentityComesFromThePersonalSettingsKeys) {
    auto& rows = file.table(QStringLiteral("setting")).rows;
    // Drops the identity written by the constructor, so that only the rows below decide the
    // result.
    rows.clear();
    file.addSetting("Personal", " user_name ", "旧名");    // type ignores case, key is trimmed
    file.addSetting("personal", "user_name", "钱七");      // a later row replaces an earlier one
    file.addSetting("personal", "User_Email", "x@y.cn");   // the key's case counts
    file.addSetting("personal", "user_email", " a@b.cn "); // kept with its blanks
    file.addSetting("personal", "user_title", Variant());  // Null reads ""
    file.addSetting("mail", "user_email", "mail@y.cn");    // another group
    const MemberIdentity who = merge()->readIdentity();
    EXPECT_EQ(who.name, QStringLiteral("钱七"));
    EXPECT_EQ(who.email, QStringLiteral(" a@b.cn "));
    EXPECT_EQ(who.title, QString());
    // No account row was added, and a missing key reads as an empty text, not as an error.
    EXPECT_EQ(who.account, QString());
    // Blanks around an address do not matter here, but an e-mail made only of blanks counts as
    // none.
    EXPECT_TRUE(who.hasEmail());
    MemberIdentity blank;
    blank.email = QStringLiteral("  ");
    EXPECT_FALSE(blank.hasEmail());
}

TEST_F(MemberMergeTest, MemberIdsConvertToWholeNumbersOrStopTheWholeMerge) {
    struct Case {
        JetType type;
        Variant id;
        long error; // 0: stored as `stored`
        int stored;
    };
    // Covers the edges of the conversion: 2.5 gives 2 and 3.5 gives 4, and the lowest 32-bit value
    // still fits. Text that is no number fails with 13, 3e9 lies above 2147483647 and fails with
    // 6, and Null fails with 94.
    const Case cases[] = {
        {JetType::Text, QStringLiteral(" 7 "), 0, 7},
        {JetType::Double, 2.5, 0, 2}, // halves round to even
        {JetType::Double, 3.5, 0, 4},
        {JetType::Double, -2147483648.0, 0, -2147483647 - 1},
        {JetType::Text, QStringLiteral("七"), 13, 0},
        {JetType::Double, 3e9, 6, 0},
        {JetType::Double, Variant(), 94, 0},
    };
    for (const Case& c : cases) {
        // All cases share one team database, so what the case before stored has to go first or the
        // counts of 0 below would be wrong.
        team->execute(QStringLiteral("DELETE FROM documents"));
        team->execute(QStringLiteral("DELETE FROM employees"));
        auto& documents = file.table(QStringLiteral("documents"));
        // The column type is set to suit the value of the case, so that the id itself is tested
        // and not a mismatch of types.
        documents.columns[0].type = c.type;
        documents.rows.clear();
        // Sound rows stand before and after the tested one; the first shows whether a failure also
        // takes back what was already written.
        file.add(documents.name, {{"doc_id", 1}, {"doc_name", "前"}});
        file.add(documents.name, {{"doc_id", c.id}, {"doc_name", "中"}});
        file.add(documents.name, {{"doc_id", 9}, {"doc_name", "后"}});
        const auto m = merge();
        try {
            m->run(m->readIdentity(), [](int) {});
            // Reached only when run() did not throw, so a case that should have failed is caught
            // here.
            EXPECT_EQ(c.error, 0) << c.id.str().toStdString();
            EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM documents WHERE doc_id = %1 AND "
                                           "doc_name = '中'")
                                .arg(c.stored)),
                      1);
        } catch (const ComError& e) {
            EXPECT_EQ(e.number(), c.error) << c.id.str().toStdString();
            // Not even the row before the bad one, nor the member, is stored.
            EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM documents")), 0);
            EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM employees")), 0);
        }
    }
}

TEST_F(MemberMergeTest, LinkIdsOfNullAreZeroAndABadIdStoresNoLink) {
    auto& links = file.table(QStringLiteral("contacts_tasks"));
    // A Double column can carry 1e12, which is beyond 32 bits and so reaches the conversion as a
    // bad id.
    links.columns[1].type = JetType::Double;
    file.add(links.name, {{"con_id", Variant()}, {"tas_id", Variant()}});
    file.add(links.name, {{"con_id", 5}, {"tas_id", 6.0}});
    file.add(links.name, {{"con_id", 5}, {"tas_id", 1e12}});
    file.add(links.name, {{"con_id", 8}, {"tas_id", 8}});
    // Joins the stored links as "contact:task" pairs. With no rows group_concat yields Null, which
    // reads as an empty text.
    const auto stored = [&] {
        return team
            ->scalar("SELECT group_concat(con_id1 || ':' || tas_id1, ' ') FROM contacts_tasks "
                     "WHERE e_email = 'zhao@example.com'")
            .str();
    };
    try {
        const auto m = merge();
        m->run(m->readIdentity(), [](int) {});
        ADD_FAILURE() << "an id beyond 32 bits was stored";
    } catch (const ComError& e) {
        EXPECT_EQ(e.number(), 6);
    }
    // The two good links ahead of the bad one were not kept either.
    EXPECT_EQ(stored(), QString());
    // Removes the third row, the one with 1e12, so the same data can now be merged.
    links.rows.erase(links.rows.begin() + 2);
    const auto m = merge();
    m->run(m->readIdentity(), [](int) {});
    // Null ids are stored as 0 in a link, unlike a document's own id, where Null stops the merge.
    EXPECT_EQ(stored(), QStringLiteral("0:0 5:6 8:8"));
}

// A column the merge reads that holds what it cannot (a blob for a text, a text for a date or a
// number) comes from a damaged table definition: refused before anything is written.
TEST_F(MemberMergeTest, AColumnOfAnotherTypeMakesTheFileDamaged) {
    struct Case {
        const char* table;
        const char* column;
        JetType type;
        bool damaged;
    };
    const Case cases[] = {
        {"accounts", "acc_postcode", JetType::Long, true},
        {"accounts", "acc_description", JetType::Ole, true},
        {"opportunities", "opp_create_date", JetType::Text, true},
        {"contacts", "con_private", JetType::Text, true},
        {"documents", "doc_id", JetType::Ole, true},
        {"tasks", "tas_outlay", JetType::DateTime, true},
        {"contacts_contacts", "con_relation", JetType::Double, true},
        {"opportunities_tasks", "tas_id", JetType::Bool, true},
        {"setting", "set_key", JetType::Long, true},
        // Kinds that hold the same values stay sound.
        {"opportunities", "opp_private", JetType::Bool, false},
        {"tasks", "tas_outlay", JetType::Double, false},
        {"accounts", "acc_name", JetType::Memo, false},
        {"documents", "doc_id", JetType::Text, false},
        {"accounts_tasks", "acc_id", JetType::Integer, false},
    };
    // Each case changes one column type, so the file is put back from this copy first and the
    // changes do not pile up.
    const MemberFileData sound = file;
    for (const Case& c : cases) {
        file = sound;
        MemberFileData::Table& t = file.table(QLatin1String(c.table));
        t.columns[std::size_t(t.columnIndex(QLatin1String(c.column)))].type = c.type;
        // The identity rows hold texts that would not suit the changed key column; without them
        // the column's type alone is tested.
        if (QLatin1String(c.table) == QLatin1String("setting"))
            t.rows.clear();
        try {
            // Building the merge is enough to have the file refused; run() is not called, so
            // nothing can have been written.
            merge();
            EXPECT_FALSE(c.damaged) << c.column;
        } catch (const ComError& e) {
            EXPECT_TRUE(c.damaged) << c.column << ": " << e.what();
            EXPECT_TRUE(e.description().contains(QStringLiteral("已损坏"))) << e.what();
        }
    }
}

} // namespace
