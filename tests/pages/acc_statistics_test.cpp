// The statistics list of the account pages, the conditions its rows give, and the member counts
// of the left pane.
#include "pages_fixture.h"

#include <QLabel>

namespace {

struct StatCase {
    int page;
    const char* caption;
    QStringList texts;    // leading rows' texts
    QList<qint64> counts; // their counts
    int rows;             // rows in all
};

QStringList textsOf(const QList<listpages::StatRow>& rows, int n) {
    QStringList texts;
    for (int i = 0; i < n && i < rows.size(); ++i)
        texts << rows[i].text;
    return texts;
}

QList<qint64> countsOf(const QList<listpages::StatRow>& rows, int n) {
    QList<qint64> counts;
    for (int i = 0; i < n && i < rows.size(); ++i)
        counts << rows[i].count;
    return counts;
}

qint64 memberSum(const QList<listpages::MemberCount>& members) {
    qint64 sum = 0;
    for (const auto& m : members)
        sum += m.count;
    return sum;
}

} // namespace

TEST_F(AccountPagesTest, EachStatisticsPageCountsItsRowsAndEachClickListsThem) {
    const QList<StatCase> cases = {
        {13, "重要性查询", {"", "一般", "重要"}, {1, 2, 2}, 3},
        {14, "是否存在项目", {"有项目", "无项目"}, {2, 3}, 2},
        {15, "关系查询", {"", "合作伙伴", "客户"}, {1, 1, 3}, 3},
        {16, "行业查询", {"", "O'Reilly 行业", "制造业", "服务业"}, {1, 1, 2, 1}, 4},
        {17, "区域查询", {"", "上海", "北京", "广东"}, {1, 1, 2, 1}, 4},
        {18, "客户类型查询", {"", "外资企业", "民营企业"}, {1, 1, 3}, 3},
        {20, "标签关键字查询", {}, {}, 6},
        {54, "按天增加统计", {"(今日) 2007-4-11", "2007-4-10", "2007-4-9"}, {1, 1, 0}, 14},
        {55, "按周增加统计", {"(本周) 4-9 ... 4-15", "4-2 ... 4-8"}, {2, 1}, 13},
        {56, "按月增加统计", {"(本月) 2007-4", "2007-3"}, {3, 1}, 12},
        {57, "按天跟进统计", {"2007-4-17"}, {0}, 21},
        {58, "按周跟进统计", {"4-30 ... 5-6"}, {0}, 17},
        {59, "按月跟进统计", {"2007-9"}, {0}, 18},
    };
    for (const StatCase& c : cases) {
        SCOPED_TRACE(c.page);
        show(c.page);
        ASSERT_EQ(g_PageNo, c.page);
        EXPECT_EQ(list().lbl_StatInfo->text(), QString::fromUtf8(c.caption));
        const auto& rows = list().statRows();
        ASSERT_EQ(rows.size(), c.rows);
        ASSERT_EQ(list().lv_listall->topLevelItemCount(), c.rows);
        int n = int(c.texts.size());
        if (c.page == 20) {
            // The tags come in the order of their text; find the two we look at.
            const QStringList all = textsOf(rows, c.rows);
            EXPECT_EQ(rows[all.indexOf(QStringLiteral("大客户"))].count, 2); // not "超大客户"
            EXPECT_EQ(rows[all.indexOf(QStringLiteral("重点客户"))].count, 1);
        } else {
            EXPECT_EQ(textsOf(rows, n), c.texts);
            EXPECT_EQ(countsOf(rows, n), c.counts);
        }
        // Every row lists exactly the accounts it counts, and its members add up to it.
        for (int r = 0; r < rows.size(); ++r) {
            SCOPED_TRACE(rows[r].text.toStdString());
            list().StatRowClicked(r);
            EXPECT_EQ(listed().size(), rows[r].count);
            EXPECT_EQ(memberSum(left().members()), rows[r].count);
            EXPECT_EQ(g_History.c_StrCondition, QStringLiteral(" WHERE ") + rows[r].condition);
            EXPECT_EQ(g_History.aStrCondition.last(), g_History.c_StrCondition);
        }
    }
    EXPECT_TRUE(reportTags().isEmpty()) << reportTags().join(u'|').toStdString();
}

TEST_F(AccountPagesTest, FollowUpAndAdditionCountWholeDays) {
    show(57); // 6 days ahead first: today is the seventh row
    const auto& rows = list().statRows();
    ASSERT_EQ(rows[6].text, QStringLiteral("(今日) 2007-4-11"));
    EXPECT_EQ(rows[6].count, 2); // anna's at 9:00 and bob's at 23:59
    EXPECT_EQ(rows[5].count, 1); // anna's tomorrow
    list().StatRowClicked(6);
    EXPECT_EQ(listed(), QStringList({kAnna + "/1", kBob + "/1"}));

    show(54);
    list().StatRowClicked(0); // created today at 15:30
    EXPECT_EQ(listed(), QStringList({kAnna + "/1"}));
}

TEST_F(AccountPagesTest, RowClickUnderOneMembersScopeAddsTheMemberTest) {
    g_SelectScope = 1;
    g_SelectEmail = kBob;
    show(13);
    // The statistics count bob's accounts only, as the list shows them.
    const QStringList texts = textsOf(list().statRows(), 3);
    EXPECT_EQ(texts, QStringList({QStringLiteral("一般"), QStringLiteral("重要")}));
    EXPECT_EQ(countsOf(list().statRows(), 3), QList<qint64>({1, 1}));
    list().StatRowClicked(int(texts.indexOf(QStringLiteral("重要"))));
    EXPECT_EQ(listed(), QStringList({kBob + "/1"}));
    EXPECT_TRUE(g_History.c_StrCondition.endsWith(
        QStringLiteral(" AND acc_e_email = 'o''brien@team.example'")))
        << g_History.c_StrCondition.toStdString();
    EXPECT_FALSE(left().MemberListShown());

    show(57);
    list().StatRowClicked(6);
    EXPECT_EQ(listed(), QStringList({kBob + "/1"}));

    g_SelectScope = 2; // neither the team nor a member: no condition
    show(13);
    list().StatRowClicked(2);
    EXPECT_EQ(g_History.c_StrCondition, QString());
}

// Under one member's scope every statistics list counts what its list can show: that member's
// accounts, each row as many as its click lists.
TEST_F(AccountPagesTest, UnderOneMembersScopeEachRowCountsWhatItsClickLists) {
    g_SelectScope = 1;
    g_SelectEmail = kBob;
    for (int page : {13, 14, 15, 16, 17, 18, 20, 54, 55, 56, 57, 58, 59}) {
        SCOPED_TRACE(page);
        show(page);
        const QList<listpages::StatRow> rows = list().statRows();
        ASSERT_FALSE(rows.isEmpty());
        qint64 total = 0;
        for (int r = 0; r < rows.size(); ++r) {
            SCOPED_TRACE(rows[r].text.toStdString());
            list().StatRowClicked(r);
            EXPECT_EQ(listed().size(), rows[r].count);
            EXPECT_TRUE(listed().filter(kAnna).isEmpty());
            total += rows[r].count;
        }
        if (page <= 18) { // a value page splits bob's two accounts among its rows
            EXPECT_EQ(total, 2);
        }
    }
    EXPECT_TRUE(reportTags().isEmpty()) << reportTags().join(u'|').toStdString();
}

TEST_F(AccountPagesTest, KeysWithQuotesAndTagsGiveLiteralConditions) {
    show(16);
    const QStringList texts = textsOf(list().statRows(), 4);
    list().StatRowClicked(int(texts.indexOf(QStringLiteral("O'Reilly 行业"))));
    EXPECT_EQ(listed(), QStringList({kBob + "/1"}));
    EXPECT_TRUE(g_History.c_StrCondition.contains(QStringLiteral("'O''Reilly 行业'")));

    // A value that differs only in case or outer blanks belongs to the same row.
    exec(QStringLiteral("UPDATE accounts SET acc_industry = ' o''reilly 行业' WHERE acc_id = 2 "
                        "AND acc_e_email = ?"),
         {kBob});
    show(16);
    const QStringList again = textsOf(list().statRows(), 4);
    const int row = int(again.indexOf(QStringLiteral("O'Reilly 行业")));
    ASSERT_GE(row, 0);
    EXPECT_EQ(list().statRows()[row].count, 2);
    list().StatRowClicked(row);
    EXPECT_EQ(listed().size(), 2);

    show(20);
    const QStringList tags = textsOf(list().statRows(), 6);
    list().StatRowClicked(int(tags.indexOf(QStringLiteral("大客户"))));
    EXPECT_EQ(listed(), QStringList({kAnna + "/1", kBob + "/1"}));
}

TEST_F(AccountPagesTest, LeftPaneCountsPerMember) {
    show(12);
    EXPECT_TRUE(list().lv_listall->isHidden());
    ASSERT_TRUE(left().MemberListShown());
    ASSERT_EQ(left().members().size(), 2); // only members with accounts
    EXPECT_EQ(left().members()[0].email, kAnna);
    EXPECT_EQ(left().members()[0].name, QStringLiteral("安娜"));
    EXPECT_EQ(left().members()[0].count, 3);
    EXPECT_EQ(left().members()[1].email, kBob);
    EXPECT_EQ(left().members()[1].count, 2);

    left().MemberClicked(1);
    EXPECT_EQ(listed(), QStringList({kBob + "/1", kBob + "/2"}));
    EXPECT_EQ(g_History.c_StrCondition,
              QStringLiteral(" WHERE acc_e_email = 'o''brien@team.example'"));

    // A statistics page shows its member list only once a row is clicked.
    show(58);
    EXPECT_FALSE(left().MemberListShown());
    list().StatRowClicked(3); // this week: anna's two, bob's one
    ASSERT_TRUE(left().MemberListShown());
    ASSERT_EQ(left().members().size(), 3); // every member, carl with 0
    EXPECT_EQ(left().members()[0].count, 2);
    EXPECT_EQ(left().members()[1].count, 1);
    EXPECT_EQ(left().members()[2].email, kCarl);
    EXPECT_EQ(left().members()[2].count, 0);
    EXPECT_EQ(left().lv_name->topLevelItem(2)->text(2), QStringLiteral("0"));

    left().MemberClicked(0);
    EXPECT_EQ(listed(), QStringList({kAnna + "/1", kAnna + "/2"}));
    left().MemberClicked(2);
    EXPECT_TRUE(listed().isEmpty());

    // Under one member's scope the member list stays hidden.
    g_SelectScope = 1;
    g_SelectEmail = kAnna;
    show(12, QStringLiteral(" WHERE acc_e_email = 'anna@team.example'"));
    EXPECT_FALSE(left().MemberListShown());
    EXPECT_EQ(listed().size(), 3);
}

TEST_F(AccountPagesTest, LeftPaneLinksOpenTheirPagesForTheScope) {
    show(12);
    left().ShowForm();
    EXPECT_EQ(left().lbl_com[1]->text(), QStringLiteral("重要性查询"));
    EXPECT_EQ(left().lbl_com[7]->text(), QStringLiteral("项目查询"));
    left().LinkClicked(1);
    EXPECT_EQ(g_PageNo, 13);
    EXPECT_EQ(g_History.c_PageNo, 13);
    EXPECT_EQ(listed().size(), 5);

    g_SelectScope = 1;
    g_SelectEmail = kBob;
    left().LinkClicked(3); // 行业查询
    EXPECT_EQ(g_PageNo, 16);
    EXPECT_EQ(listed(), QStringList({kBob + "/1", kBob + "/2"}));

    g_SelectScope = 3;
    left().LinkClicked(0);
    EXPECT_EQ(g_PageNo, 16); // no page for another scope
}

TEST_F(AccountPagesTest, APaneLinkWithATestOfItsOwnKeepsTheScope) {
    // A kind's link may list part of the records (the contacts' birthday link does).
    listpages::ListKind kind = AccountListKind();
    kind.paneLinks[0].test = [] { return QStringLiteral("acc_important = '重要'"); };
    listpages::LeftPaneForm pane(&host, kind);
    pane.LinkClicked(0);
    EXPECT_EQ(g_PageNo, 12);
    EXPECT_EQ(listed(), QStringList({kAnna + "/1", kBob + "/1"}));
    g_SelectScope = 1;
    g_SelectEmail = kBob;
    pane.LinkClicked(0);
    EXPECT_EQ(listed(), QStringList({kBob + "/1"}));
}

TEST_F(AccountPagesTest, KeywordSearchShowsPageTwelveAndHidesTheMemberList) {
    show(13);
    top().Home_Page_Search(QStringLiteral("北京"));
    EXPECT_EQ(g_PageNo, 12);
    EXPECT_EQ(listed(), QStringList({kAnna + "/1", kBob + "/2"}));
    EXPECT_FALSE(left().MemberListShown());
    EXPECT_EQ(g_History.c_PageNo, 13); // no history entry
    // "%" stands for any text: every account with a text in a searched column (anna's third
    // has none).
    top().Home_Page_Search(QStringLiteral("%"));
    EXPECT_EQ(listed(), QStringList({kAnna + "/1", kAnna + "/2", kBob + "/1", kBob + "/2"}));
}

// The left pane counts a clicked row's members from the rows the list read, and gets what the
// database's own grouping of those records gives: an e-mail in other letter case is the same
// member, and every row of every page agrees.
TEST_F(AccountPagesTest, LeftPaneCountsOfAClickAreThoseOfTheListedRecords) {
    Connection::open(g_ConnString)
        ->execute(QStringLiteral("INSERT INTO accounts (acc_e_email, acc_id, acc_e_name, "
                                 "acc_important) VALUES ('ANNA@Team.example', 9, '安娜', '重要')"));
    for (int page : {13, 20, 58}) {
        show(page);
        for (int row = 0; row < int(list().statRows().size()); ++row) {
            SCOPED_TRACE(QStringLiteral("page %1 row %2").arg(page).arg(row).toStdString());
            list().StatRowClicked(row);
            const auto& rs = list().Adodc1->recordset();
            const std::vector<Variant> ids =
                rs->recordCount() > 0 ? rs->columnValues(0) : std::vector<Variant>();
            const auto expected = listpages::MemberCounts(
                list().kind(), &ids, list().kind().statPage(page)->everyMember);
            const auto& shown = left().members();
            ASSERT_EQ(shown.size(), expected.size());
            for (qsizetype i = 0; i < shown.size(); ++i) {
                EXPECT_EQ(shown[i].email.compare(expected[i].email, Qt::CaseInsensitive), 0);
                EXPECT_EQ(shown[i].name, expected[i].name);
                EXPECT_EQ(shown[i].count, expected[i].count);
            }
        }
    }
    show(13);
    list().StatRowClicked(int(textsOf(list().statRows(), 3).indexOf(QStringLiteral("重要"))));
    ASSERT_FALSE(left().members().isEmpty());
    EXPECT_EQ(left().members()[0].count, 2); // anna's, in either spelling
}
