// The statistics lists of the contact pages under both scopes: each row's count is what its click
// lists, and the member list of the row adds up to it. Also the CSV exports of marked contacts.
#include "con_fixture.h"

#include "pages/common/csvfile.h"
#include "platform/text/codepage.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

namespace {

// The expected statistics of one page. texts and counts run in parallel, so counts needs an entry
// for each text; both may stop short of rows, because the comparison covers just the leading rows.
struct StatCase {
    int page;
    const char* caption;
    QStringList texts;    // leading rows' texts (whole team)
    QList<qint64> counts; // their counts
    int rows;             // rows in all
};

// Adds up the members' shares of one clicked row. An empty list gives 0, which agrees with a row
// that lists nothing.
qint64 memberSum(const QList<listpages::MemberCount>& members) {
    qint64 sum = 0;
    for (const auto& m : members)
        sum += m.count;
    return sum;
}

const QList<StatCase>& statCases() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid for both scopes.
    static const QList<StatCase> cases = {
        {23, "重要性查询", {"", "一般", "重要"}, {2, 1, 2}, 3},
        {24, "是否存在项目", {"有项目", "无项目"}, {2, 3}, 2},
        {25, "关系查询", {"", "客户", "朋友"}, {2, 1, 2}, 3},
        // Account columns: a contact without an account counts with the blank row.
        {26, "单位行业查询", {"", "O'Reilly 行业", "制造业", "服务业"}, {1, 1, 2, 1}, 4},
        {27, "区域查询", {"", "上海", "北京", "广东"}, {1, 1, 2, 1}, 4},
        {28, "单位客户类型查询", {"", "外资企业", "民营企业"}, {1, 1, 3}, 3},
        {30, "标签查询", {}, {}, 8},
        {60, "按天增加统计", {"(今日) 2007-4-11", "2007-4-10"}, {1, 1}, 14},
        {61, "按周增加统计", {"(本周) 4-9 ... 4-15", "4-2 ... 4-8"}, {2, 1}, 13},
        {62, "按月增加统计", {"(本月) 2007-4", "2007-3"}, {3, 1}, 12},
        {63, "按天跟进统计", {"2007-4-17"}, {0}, 21},
        {64, "按周跟进统计", {"4-30 ... 5-6"}, {0}, 17},
        {65, "按月跟进统计", {"2007-9"}, {0}, 18},
    };
    return cases;
}

class ContactStatisticsTest : public ContactPagesTest, public ::testing::WithParamInterface<int> {};

} // namespace

// Scope 0 (the whole team) and scope 1 (bob).
TEST_P(ContactStatisticsTest, EachRowListsExactlyItsCount) {
    const int scope = GetParam();
    // The scope lives in globals, so both are set before the first page is shown. The whole team
    // goes with an empty e-mail.
    g_SelectScope = scope;
    g_SelectEmail = scope == 1 ? kBob : QString();
    for (const StatCase& c : statCases()) {
        SCOPED_TRACE(c.page);
        show(c.page);
        ASSERT_EQ(g_PageNo, c.page);
        EXPECT_EQ(cons().lbl_StatInfo->text(), QString::fromUtf8(c.caption));
        // Held by reference while the rows are clicked below, so a click must leave the statistics
        // rows in place.
        const auto& rows = cons().statRows();
        // The date pages, 24 and 30 must have the same number of rows under both scopes. The
        // remaining value pages are held to the table just for the whole team, since a value that
        // none of bob's contacts has may give no row. The assertion also guards the indexing that
        // follows.
        if (scope == 0 || c.page >= 60 || c.page == 24 || c.page == 30) {
            ASSERT_EQ(rows.size(), c.rows);
        }
        // The table's counts are those of the whole team, and page 30 has no texts in it, so both
        // cases skip the comparison.
        if (scope == 0 && c.page != 30) {
            for (int i = 0; i < c.texts.size(); ++i) {
                EXPECT_EQ(rows[i].text, c.texts[i]);
                EXPECT_EQ(rows[i].count, c.counts[i]);
            }
        }
        qint64 total = 0;
        for (int r = 0; r < rows.size(); ++r) {
            SCOPED_TRACE(rows[r].text.toStdString());
            // The click refills the contact list, so the list is read after it. A row counting 0,
            // such as the first one of page 63, must leave the list empty.
            cons().StatRowClicked(r);
            const QStringList shown = conListed();
            EXPECT_EQ(shown.size(), rows[r].count);
            if (scope == 1) {
                // Listed rows read as e-mail/id, so the beginning of the text tells whose contact
                // it is.
                for (const QString& row : shown)
                    EXPECT_TRUE(row.startsWith(kBob)) << row.toStdString();
                EXPECT_FALSE(conLeft().MemberListShown());
            } else {
                EXPECT_TRUE(conLeft().MemberListShown());
                EXPECT_EQ(memberSum(conLeft().members()), rows[r].count);
            }
            // The condition in force and the newest history entry must agree after a click;
            // updating one without the other fails here.
            EXPECT_EQ(g_History.c_StrCondition, g_History.aStrCondition.last());
            total += rows[r].count;
        }
        // The value pages split the scope's contacts into their rows.
        if (c.page >= 23 && c.page <= 28) {
            // The whole team has five contacts, anna's three and bob's two. Page 26, for example,
            // gives 1 + 1 + 2 + 1 = 5, so no contact is missed or counted twice.
            EXPECT_EQ(total, scope == 0 ? 5 : 2);
        }
    }
    EXPECT_TRUE(reportTags().isEmpty()) << reportTags().join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Scopes, ContactStatisticsTest, ::testing::Values(0, 1));

TEST_F(ContactPagesTest, TagsFollowUpsAndMemberClicks) {
    show(30);
    const auto& rows = cons().statRows();
    // Finds a row by its exact text. The result is -1 when there is none, so it has to be checked
    // before it serves as an index.
    auto rowOf = [&](const QString& text) {
        for (int r = 0; r < rows.size(); ++r) {
            if (rows[r].text == text)
                return r;
        }
        return -1;
    };
    const int friends = rowOf(QStringLiteral("朋友"));
    ASSERT_GE(friends, 0);
    EXPECT_EQ(rows[friends].count, 2);
    cons().StatRowClicked(friends);
    EXPECT_EQ(conListed(), QStringList({kAnna + "/1", kBob + "/1"}));
    // A member click narrows the clicked row to that member.
    ASSERT_EQ(conLeft().members().size(), 2);
    // Members are indexed in the order of the left pane: anna is 0 and bob is 1.
    conLeft().MemberClicked(1);
    EXPECT_EQ(conListed(), QStringList({kBob + "/1"}));

    // Followed-up today: anna/1 (9:00) and bob/1 (23:59); anna's link to an item only bob has
    // counts for nobody. Every member is listed, carl with 0.
    show(63);
    // The page starts at 2007-4-17 and goes back one day a row, so today, 2007-4-11, is row 6 and
    // row 5 is tomorrow.
    ASSERT_EQ(cons().statRows()[6].text, QStringLiteral("(今日) 2007-4-11"));
    EXPECT_EQ(cons().statRows()[6].count, 2);
    EXPECT_EQ(cons().statRows()[5].count, 1);
    cons().StatRowClicked(6);
    EXPECT_EQ(conListed(), QStringList({kAnna + "/1", kBob + "/1"}));
    ASSERT_EQ(conLeft().members().size(), 3);
    EXPECT_EQ(conLeft().members()[2].email, kCarl);
    EXPECT_EQ(conLeft().members()[2].count, 0);

    // Page 22: every member with contacts and all their contacts.
    show(22);
    // Carl has no contacts and is absent here, although page 63 lists him with 0. The two counts,
    // 3 + 2, make up the team's five contacts.
    ASSERT_EQ(conLeft().members().size(), 2);
    EXPECT_EQ(conLeft().members()[0].count, 3);
    EXPECT_EQ(conLeft().members()[1].count, 2);
    conLeft().MemberClicked(1);
    EXPECT_EQ(conListed(), QStringList({kBob + "/1", kBob + "/2"}));
    // The quote in bob's address is doubled inside the SQL literal; a single one would end the
    // literal early.
    EXPECT_EQ(g_History.c_StrCondition,
              QStringLiteral(" WHERE con_e_email = 'o''brien@team.example'"));
    EXPECT_TRUE(reportTags().isEmpty()) << reportTags().join(u'|').toStdString();
}

namespace {

class ContactExportTest : public ContactPagesTest {
protected:
    QByteArray exportMarked(int item, const QString& name = QStringLiteral("out.csv")) {
        return exportFile(cons(), item, name);
    }
};

// Holds 37 columns and no line end. The last three are the contact's id, its account's id and the
// member's e-mail, which the revenue test uses to recognise its lines.
const QString kHeader =
    QStringLiteral("员工姓名,姓名,单位,部门职务,手机,电话,邮件,重要性,关系,区域,最近联系,昵称,称谓,"
                   "群组,传真,MSN,QQ,其它通讯,个人网站,生日,创建日期,家庭地址,家庭邮编,电话2,"
                   "家庭电话,手机2,手机3,传真2,传真3,邮件2,邮件3,单位地址,单位邮编,单位网站,编号,"
                   "单位编号,员工邮件");

} // namespace

TEST_F(ContactExportTest, CsvBytesOfTheMarkedContactsWithTheirAccounts) {
    // A line break inside a field forces quoting, so the address is changed before the export
    // reads it.
    exec(QStringLiteral("UPDATE accounts SET acc_address = 'A\r\nB' WHERE acc_e_email = ? AND "
                        "acc_id = 2"),
         {kAnna});
    show(22);
    // Contact ids repeat between members, so a mark needs the e-mail as well as the id.
    markContact(kAnna, 2);
    markContact(kBob, 1);
    const QByteArray bytes = exportMarked(listpages::ExportCsv);
    // A field with a comma, a quote or a line break is enclosed in quotes and its own quotes are
    // doubled; the apostrophe in O'Neil needs neither. The last record also ends with CR LF.
    const QString expected =
        kHeader + QStringLiteral("\r\n") +
        QStringLiteral("安娜,李四,\"上海,\"\"联合\"\"公司\",,,,,一般,客户,上海,,,,决策者,,,,,,"
                       "1980-2-29,2007-4-10 9:00:00,,,,,,,,,,,\"A\r\nB\",,,2,2,"
                       "anna@team.example\r\n") +
        QStringLiteral("欧布莱恩,O'Hara,O'Neil Ltd,,,,,重要,朋友,北京,,,,朋友,,,,,,"
                       "1990-2-28 10:00:00,2007-4-2,,,,,,,,,,,,,,1,1,o'brien@team.example\r\n");
    // Comparing bytes makes the encoding and the line ends part of the check.
    EXPECT_EQ(bytes, gb(expected));
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_TRUE(reportTags().isEmpty()) << reportTags().join(u'|').toStdString();
}

TEST_F(ContactExportTest, RevenueSumsOnlyTheContactsOwnMembersLinks) {
    show(22);
    markContact(kAnna, 1);
    markContact(kAnna, 2);
    markContact(kBob, 1);
    const QByteArray bytes = exportMarked(listpages::ExportRevenue);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("这个功能是对每个联系人的费用,预计金额加权总额的统计表,\r\n\r\n"
                             "如需要详细内容,请执行导出内容到Word/HTML文档\r\n\r\n"
                             "如果您选择的记录比较多,计算速度会比较慢,请耐心等候。"));
    // Splitting at LF leaves the CR on the lines and cuts anna/2 in two. The six pieces are the
    // header, anna/1, two for anna/2, bob/1 and an empty one after the final line end, hence the
    // indexes 1, 3 and 4 below.
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.size(), 6); // anna/2's account address holds CR LF
    // anna/1: her items 1 and 2 and her opportunity 1; the links to bob's ids count nothing.
    EXPECT_TRUE(lines[1].endsWith(",1,1,anna@team.example,170.5,2000,1000\r")) << lines[1].data();
    // Without amounts to add, the three sums are written as 0 and not left blank.
    EXPECT_TRUE(lines[3].endsWith(",2,2,anna@team.example,0,0,0\r")) << lines[3].data();
    EXPECT_TRUE(lines[4].endsWith(",1,1,o'brien@team.example,7,30,3\r")) << lines[4].data();
    EXPECT_TRUE(reportTags().isEmpty()) << reportTags().join(u'|').toStdString();
}
