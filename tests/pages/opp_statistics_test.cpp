// The statistics pages of opportunities (4-10, 45-53): their rows and counts under both scopes,
// the rows each click lists, and the left pane's member counts and links.
#include "opp_fixture.h"

#include "home/homepage.h"
#include "platform/grid/datagrid.h"

#include <QLabel>

namespace {

struct StatCase {
    int page;
    const char* caption;
    int rows;             // rows in all
    int first;            // the first row looked at
    QStringList texts;    // texts from that row on
    QList<qint64> counts; // their counts under the whole team's scope
    QList<qint64> bobs;   // and under bob's: a value page lists only values he has
};

// The count of the row with `text`, 0 when there is none.
qint64 countOf(const QList<listpages::StatRow>& rows, const QString& text) {
    for (const auto& row : rows) {
        if (row.text == text)
            return row.count;
    }
    return 0;
}

qint64 memberSum(const QList<listpages::MemberCount>& members) {
    qint64 sum = 0;
    for (const auto& m : members)
        sum += m.count;
    return sum;
}

QStringList textsFrom(const QList<listpages::StatRow>& rows, int first, int n) {
    QStringList texts;
    for (int i = first; i < first + n && i < rows.size(); ++i)
        texts << rows[i].text;
    return texts;
}

QList<qint64> countsFrom(const QList<listpages::StatRow>& rows, int first, int n) {
    QList<qint64> counts;
    for (int i = first; i < first + n && i < rows.size(); ++i)
        counts << rows[i].count;
    return counts;
}

const QList<StatCase>& cases() {
    static const QList<StatCase> all = {
        {4, "重要性查询", 3, 0, {"", "一般", "重要"}, {1, 2, 2}, {0, 1, 1}},
        {5, "项目类型查询", 3, 0, {"", "新客户开发", "续约"}, {1, 2, 2}, {0, 1, 1}},
        {6,
         "成功概率查询",
         10,
         0,
         {"10", "20", "30", "40", "50"},
         {0, 1, 0, 0, 2},
         {0, 0, 0, 0, 1}},
        {7,
         "行业查询",
         4,
         0,
         {"", "O'Reilly 行业", "制造业", "服务业"},
         {1, 1, 2, 1},
         {0, 1, 1, 0}},
        {8, "区域查询", 4, 0, {"", "上海", "北京", "广东"}, {1, 1, 2, 1}, {0, 0, 1, 1}},
        {9, "进展阶段查询", 3, 0, {"", "初步接洽", "方案报价"}, {2, 2, 1}, {1, 1, 0}},
        {10, "我的分类查询", 5, 0, {}, {}, {}},
        {45, "按天增加统计项目", 14, 0, {"(今日) 2007-4-11", "2007-4-10"}, {1, 1}, {0, 0}},
        {46, "按周增加统计项目", 13, 0, {"(本周) 4-9 ... 4-15", "4-2 ... 4-8"}, {2, 1}, {0, 1}},
        {47, "按月增加统计项目", 12, 0, {"(本月) 2007-4", "2007-3"}, {3, 1}, {1, 0}},
        // Follow-ups count each opportunity once per period, by its own member's items.
        {48,
         "按天跟进统计",
         21,
         4,
         {"2007-4-13", "2007-4-12", "(今日) 2007-4-11"},
         {1, 1, 2},
         {1, 0, 1}},
        {49, "按周跟进统计项目", 17, 3, {"(本周) 4-9 ... 4-15"}, {2}, {1}},
        {50, "按月跟进统计项目", 18, 5, {"(本月) 2007-4", "2007-3"}, {2, 1}, {1, 0}},
        // Closing at 18:00 on the day still counts for that day.
        {51, "按天增加统计项目", 28, 13, {"(今日) 2007-4-11"}, {1}, {0}},
        {52, "按周增加结束项目", 26, 11, {"4-16 ... 4-22", "(本周) 4-9 ... 4-15"}, {1, 1}, {0, 0}},
        {53, "按月增加结束项目", 24, 10, {"2007-5", "(本月) 2007-4"}, {1, 2}, {1, 0}},
    };
    return all;
}

} // namespace

TEST_F(OpportunityPagesTest, EachStatisticsPageCountsItsRowsAndEachClickListsThem) {
    for (const int scope : {0, 1}) {
        g_SelectScope = scope;
        g_SelectEmail = scope == 1 ? kBob : QString();
        for (const StatCase& c : cases()) {
            SCOPED_TRACE(testing::Message() << "page " << c.page << " scope " << scope);
            show(c.page);
            ASSERT_EQ(g_PageNo, c.page);
            EXPECT_EQ(list().lbl_StatInfo->text(), QString::fromUtf8(c.caption));
            // Opened from a link, before any row click, the page lists its entry's condition.
            EXPECT_EQ(listed().size(), 5);
            const auto& rows = list().statRows();
            ASSERT_EQ(list().lv_listall->topLevelItemCount(), rows.size());
            const int n = int(c.texts.size());
            if (scope == 0) {
                ASSERT_EQ(rows.size(), c.rows);
                EXPECT_EQ(textsFrom(rows, c.first, n), c.texts);
                EXPECT_EQ(countsFrom(rows, c.first, n), c.counts);
            } else {
                for (int i = 0; i < n; ++i)
                    EXPECT_EQ(countOf(rows, c.texts[i]), c.bobs[i]) << c.texts[i].toStdString();
            }
            // Every row lists exactly the opportunities it counts, of the scope's member only,
            // and under the whole team's scope its members add up to it.
            for (int r = 0; r < rows.size(); ++r) {
                SCOPED_TRACE(rows[r].text.toStdString());
                list().StatRowClicked(r);
                const QStringList shown = listed();
                EXPECT_EQ(shown.size(), rows[r].count);
                if (scope == 1) {
                    for (const QString& row : shown)
                        EXPECT_TRUE(row.startsWith(kBob + u'/')) << row.toStdString();
                    EXPECT_FALSE(left().MemberListShown());
                } else {
                    EXPECT_EQ(memberSum(left().members()), rows[r].count);
                }
                EXPECT_EQ(g_History.c_StrCondition, g_History.aStrCondition.last());
                EXPECT_EQ(g_History.c_PageNo, c.page);
            }
        }
    }
    EXPECT_TRUE(reportTags().isEmpty()) << reportTags().join(u'|').toStdString();
}

TEST_F(OpportunityPagesTest, StatisticsListColumnsAndTagRows) {
    show(6);
    EXPECT_EQ(list().lv_listall->headerItem()->text(0), QStringLiteral("可能性(%)"));
    EXPECT_EQ(list().lv_listall->headerItem()->text(1), QStringLiteral("数量"));
    EXPECT_EQ(list().lv_listall->columnCount(), 2);
    list().StatRowClicked(4); // 50%
    EXPECT_EQ(listed(), QStringList({kAnna + "/1", kBob + "/1"}));

    show(45);
    ASSERT_EQ(list().lv_listall->columnCount(), 4);
    EXPECT_EQ(list().lv_listall->headerItem()->text(0), QStringLiteral("统计内容"));
    EXPECT_TRUE(list().lv_listall->isColumnHidden(2));
    EXPECT_EQ(list().lv_listall->topLevelItem(0)->text(2), QStringLiteral("2007-4-11"));

    // Tags match whole items of the tag list: "重点项目x" is no "重点项目".
    show(10);
    const auto& rows = list().statRows();
    const QStringList texts = textsFrom(rows, 0, int(rows.size()));
    const int key = int(texts.indexOf(QStringLiteral("重点项目")));
    const int year = int(texts.indexOf(QStringLiteral("年度目标")));
    ASSERT_GE(key, 0);
    ASSERT_GE(year, 0);
    EXPECT_EQ(rows[key].count, 1);
    EXPECT_EQ(rows[year].count, 2);
    list().StatRowClicked(year);
    EXPECT_EQ(listed(), QStringList({kAnna + "/1", kBob + "/1"}));
}

TEST_F(OpportunityPagesTest, KeysWithQuotesGiveLiteralConditions) {
    show(7);
    const auto& rows = list().statRows();
    const int row = int(textsFrom(rows, 0, 4).indexOf(QStringLiteral("O'Reilly 行业")));
    ASSERT_GE(row, 0);
    list().StatRowClicked(row);
    EXPECT_EQ(listed(), QStringList({kBob + "/1"}));
    EXPECT_TRUE(g_History.c_StrCondition.contains(QStringLiteral("'O''Reilly 行业'")));

    g_SelectScope = 1;
    g_SelectEmail = kBob;
    show(4);
    list().StatRowClicked(int(textsFrom(list().statRows(), 0, 2).indexOf(QStringLiteral("重要"))));
    EXPECT_EQ(listed(), QStringList({kBob + "/1"}));
    EXPECT_TRUE(g_History.c_StrCondition.endsWith(
        QStringLiteral(" AND opp_e_email = 'o''brien@team.example'")))
        << g_History.c_StrCondition.toStdString();
    EXPECT_TRUE(reportTags().isEmpty());
}

TEST_F(OpportunityPagesTest, PageThreeTakesTheWholeWidthAndCountsEveryMember) {
    show(3);
    EXPECT_TRUE(list().lv_listall->isHidden());
    EXPECT_TRUE(list().lbl_StatInfo->isHidden());
    EXPECT_EQ(list().dg_listall->x(), 16);
    EXPECT_EQ(list().dg_listall->width(), 797);
    EXPECT_EQ(listed().size(), 5);
    ASSERT_TRUE(left().MemberListShown());
    ASSERT_EQ(left().members().size(), 2); // only members with opportunities
    EXPECT_EQ(left().members()[0].email, kAnna);
    EXPECT_EQ(left().members()[0].name, QStringLiteral("安娜"));
    EXPECT_EQ(left().members()[0].count, 3);
    EXPECT_EQ(left().members()[1].count, 2);

    // A member click narrows the list and rewrites the current entry instead of adding one.
    const int entries = int(g_History.aPageNo.size());
    left().MemberClicked(1);
    EXPECT_EQ(listed(), QStringList({kBob + "/1", kBob + "/2"}));
    EXPECT_EQ(g_History.c_StrCondition,
              QStringLiteral(" WHERE opp_e_email = 'o''brien@team.example'"));
    EXPECT_EQ(int(g_History.aPageNo.size()), entries);

    show(4);
    EXPECT_EQ(list().dg_listall->x(), 295);
    EXPECT_EQ(list().dg_listall->width(), 524);
    EXPECT_FALSE(list().lv_listall->isHidden());
    EXPECT_FALSE(left().MemberListShown()); // until a row is clicked

    // The follow-up pages list every member, also with 0.
    show(48);
    list().StatRowClicked(6); // today: anna's and bob's opportunity 1
    ASSERT_EQ(left().members().size(), 3);
    EXPECT_EQ(left().members()[0].count, 1);
    EXPECT_EQ(left().members()[1].count, 1);
    EXPECT_EQ(left().members()[2].email, kCarl);
    EXPECT_EQ(left().members()[2].count, 0);
    left().MemberClicked(0);
    EXPECT_EQ(listed(), QStringList({kAnna + "/1"}));
    left().MemberClicked(2);
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_TRUE(reportTags().isEmpty());
}

TEST_F(OpportunityPagesTest, LeftPaneLinksInTheirOrder) {
    show(3);
    const QStringList captions = {"所有项目",     "进展阶段查询", "成功概率查询",
                                  "项目类型查询", "重要性查询",   "行业查询",
                                  "区域查询",     "我的分类查询", "时间相关查询"};
    const QList<int> pages = {3, 9, 6, 5, 4, 7, 8, 10, 1};
    ASSERT_EQ(left().lbl_com.size(), captions.size());
    for (int i = 0; i < captions.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(left().lbl_com[i]->text(), captions[i]);
        left().LinkClicked(i);
        EXPECT_EQ(g_PageNo, pages[i]);
        EXPECT_EQ(g_History.c_PageNo, pages[i]);
    }
    EXPECT_EQ(g_History.c_RelatedPage, -1); // the home page link
    EXPECT_EQ(left().lbl_title->objectName(), QStringLiteral("lbl_opp"));
    EXPECT_EQ(left().lbl_title->text(), QStringLiteral("项目"));

    g_SelectScope = 1;
    g_SelectEmail = kBob;
    left().LinkClicked(0);
    EXPECT_EQ(g_History.c_StrCondition,
              QStringLiteral(" WHERE opp_e_email = 'o''brien@team.example'"));
    EXPECT_EQ(listed(), QStringList({kBob + "/1", kBob + "/2"}));
    EXPECT_FALSE(left().MemberListShown());
}

TEST_F(OpportunityPagesTest, HomeLinksAndToolbarOpenTheOpportunityPages) {
    for (int page = 45; page <= 53; ++page) {
        SCOPED_TRACE(page);
        EXPECT_TRUE(PageAvailable(page));
    }
    EXPECT_TRUE(PageAvailable(2));
    EXPECT_TRUE(PageAvailable(3));
    // The home page's statistics link of followed-up opportunities by week.
    for (int index = home_page::FirstStatistic; index <= home_page::kLastLink; ++index) {
        if (home_page::StatisticPage(index) != 49)
            continue;
        home_page::OpenStatisticPage(index);
        EXPECT_EQ(g_PageNo, 49);
        EXPECT_EQ(list().lbl_StatInfo->text(), QStringLiteral("按周跟进统计项目"));
    }
    EXPECT_EQ(g_PageNo, 49);

    // The keyword search of the home page runs through the top bar.
    HomePageSearchTarget* search = home_page::TopBarOf(SearchOption::Opportunities);
    ASSERT_EQ(search, dynamic_cast<HomePageSearchTarget*>(&top()));
    search->Home_Page_Search(QStringLiteral("O'Neil"));
    EXPECT_EQ(g_PageNo, 3);
    EXPECT_EQ(listed(), QStringList({kBob + "/1"}));
    EXPECT_FALSE(left().MemberListShown());
    EXPECT_TRUE(reportTags().isEmpty());
}
