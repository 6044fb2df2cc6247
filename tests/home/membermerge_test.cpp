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
    MemberMergeTest() { file.setIdentity("单位", "职务", "赵六", "zhao@example.com"); }

    // Writes the copy and returns a merge over it.
    std::unique_ptr<MemberMerge> merge() {
        const QString path = dir.filePath(QStringLiteral("copy%1.sqlite").arg(++copies));
        file.saveSnapshot(path);
        return std::make_unique<MemberMerge>(*team, path);
    }
    qint64 count(const QString& sql) { return team->scalar(sql).toLong(); }

    TeamDbFixture fixture;
    FixedClock clock{QDateTime(QDate(2024, 5, 6), QTime(9, 0))};
    std::shared_ptr<Connection> team = Connection::open(fixture.path());
    QTemporaryDir dir;
    MemberFileData file;
    int copies = 0;
};

TEST_F(MemberMergeTest, IdentityComesFromThePersonalSettingsKeys) {
    auto& rows = file.table(QStringLiteral("setting")).rows;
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
    EXPECT_EQ(who.account, QString());
    EXPECT_TRUE(who.hasEmail());
    MemberIdentity blank;
    blank.email = QStringLiteral("  ");
    EXPECT_FALSE(blank.hasEmail());
}

TEST_F(MemberMergeTest, MemberIdsConvertToWholeNumbersOrStopTheTable) {
    struct Case {
        JetType type;
        Variant id;
        long error; // 0: stored as `stored`
        int stored;
    };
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
        team->execute(QStringLiteral("DELETE FROM documents"));
        auto& documents = file.table(QStringLiteral("documents"));
        documents.columns[0].type = c.type;
        documents.rows.clear();
        file.add(documents.name, {{"doc_id", 1}, {"doc_name", "前"}});
        file.add(documents.name, {{"doc_id", c.id}, {"doc_name", "中"}});
        file.add(documents.name, {{"doc_id", 9}, {"doc_name", "后"}});
        const auto m = merge();
        try {
            m->mergeRecords(members::recordTables()[4], m->readIdentity());
            EXPECT_EQ(c.error, 0) << c.id.str().toStdString();
            EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM documents WHERE doc_id = %1 AND "
                                           "doc_name = '中'")
                                .arg(c.stored)),
                      1);
        } catch (const ComError& e) {
            EXPECT_EQ(e.number(), c.error) << c.id.str().toStdString();
            // The row before the bad one stays, the bad one and those after it are not written.
            EXPECT_EQ(team->scalar("SELECT group_concat(doc_name) FROM documents").str(),
                      QStringLiteral("前"));
        }
    }
}

TEST_F(MemberMergeTest, LinkIdsOfNullAreZeroAndABadIdKeepsTheLinksBefore) {
    auto& links = file.table(QStringLiteral("contacts_tasks"));
    links.columns[1].type = JetType::Double;
    file.add(links.name, {{"con_id", Variant()}, {"tas_id", Variant()}});
    file.add(links.name, {{"con_id", 5}, {"tas_id", 6.0}});
    file.add(links.name, {{"con_id", 5}, {"tas_id", 1e12}});
    file.add(links.name, {{"con_id", 8}, {"tas_id", 8}});
    try {
        merge()->mergeLinks(members::linkTables()[5], QStringLiteral("zhao@example.com"));
        ADD_FAILURE() << "an id beyond 32 bits was stored";
    } catch (const ComError& e) {
        EXPECT_EQ(e.number(), 6);
    }
    EXPECT_EQ(team->scalar("SELECT group_concat(con_id1 || ':' || tas_id1, ' ') FROM "
                           "contacts_tasks WHERE e_email = 'zhao@example.com'")
                  .str(),
              QStringLiteral("0:0 5:6"));
}

} // namespace
