// The bulk operations of the opportunity list: the operation items, the CSV export and the
// export with each opportunity's costs, money kept exact from the database to the file.
#include "opp_fixture.h"

#include "pages/common/csvfile.h"
#include "pages/opportunities/oppexport.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>

namespace {

class OpportunityExportTest : public OpportunityPagesTest {
protected:
    void mark(const QString& email, int id) { markRecord(Kind::Opportunity, email, id); }
    QByteArray exportMarked(int item, const QString& name = QStringLiteral("out.csv")) {
        return exportFile(list(), item, name);
    }
    // The cost of the opportunity `id` of member `email` as the export reads it, once marked.
    QString cost(const QString& email, int id) {
        mark(email, id);
        const qint64 team =
            count(QStringLiteral("SELECT opp_team_id FROM opportunities WHERE opp_e_email = ? "
                                 "AND opp_id = ?"),
                  {email, id});
        const QHash<qint64, qint64> costs = MarkedOpportunityCosts(*conn);
        return costs.contains(team) ? Variant::currencyUnits(costs.value(team)).str()
                                    : QStringLiteral("none");
    }
};

const QString kCaptions =
    QStringLiteral("项目名称,进展阶段,预计金额,成功概率,结束日期,重要性,项目类型,行业,区域,"
                   "我的分类,最近联系,创建日期,数量,编号,员工邮件");

} // namespace

TEST_F(OpportunityExportTest, OperationItems) {
    show(3);
    list().ShowForm();
    QStringList items;
    for (int i = 0; i < list().Cbo_Operation->count(); ++i) {
        items << list().Cbo_Operation->itemText(i);
        EXPECT_EQ(list().Cbo_Operation->itemData(i).toInt(), i);
    }
    EXPECT_EQ(items, QStringList({"关注这些记录", "不关注这些记录", "-----", "导出到Excel/CSV表",
                                  "导出费用统计表"}));
    // Nothing marked: the message, whatever the item.
    list().OperationChosen(listpages::OperationSeparator);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, listpages::kNothingMarked);

    // Following marked rows keeps the marks and the rows; only the stars change.
    mark(kBob, 1);
    list().OperationChosen(listpages::StarMarked);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM opportunities WHERE opp_my_check <> 0")),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM opportunities WHERE opp_check <> 0")), 1);
    EXPECT_EQ(listed().size(), 5);
    EXPECT_TRUE(reportTags().isEmpty());
}

TEST_F(OpportunityExportTest, CsvFileBytes) {
    show(3);
    mark(kAnna, 1); // a comma in the tags, exact amounts
    mark(kAnna, 2); // a comma and quotes in the subject, the largest and smallest amounts
    mark(kBob, 2);  // a character outside GBK, probability 0
    const QByteArray bytes = exportMarked(listpages::ExportCsv);
    const QString expected =
        QStringLiteral("员工姓名,") + kCaptions + QStringLiteral("\r\n") +
        QStringLiteral("安娜,华联扩建,初步接洽,12.5,50,2007-4-20,重要,新客户开发,制造业,北京,"
                       "\"重点项目,年度目标\",2007-4-9 8:15:00,2007-4-11 15:30:00,2,1,"
                       "anna@team.example\r\n") +
        QStringLiteral("安娜,\"上海,\"\"联合\"\"改造\",方案报价,99999999.9999,20,"
                       "2007-4-11 18:00:00,一般,续约,服务业,上海,重点项目x,,"
                       "2007-4-10 9:00:00,0.0001,2,anna@team.example\r\n") +
        QStringLiteral("欧布莱恩,𠀀记 分店,,,0,,一般,续约,制造业,广东,,,2006-12-24,,2,"
                       "o'brien@team.example\r\n");
    EXPECT_EQ(bytes, gb(expected));
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_TRUE(reportTags().isEmpty());
}

TEST_F(OpportunityExportTest, CostExportSumsEachOpportunitysOwnMembersItems) {
    show(3);
    for (const QString& email : {kAnna, kBob})
        for (int id : {1, 2})
            mark(email, id);
    const QByteArray bytes = exportMarked(listpages::ExportRevenue, QStringLiteral("cost.csv"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("这个功能是对每个项目的费用的统计表,\r\n\r\n如需要详细内容,"
                             "请执行导出内容到Word/HTML文档\r\n\r\n如果您选择的记录比较多,"
                             "计算速度会比较慢,请耐心等候。"));
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.size(), 6) << bytes.constData(); // four rows and the empty tail
    EXPECT_EQ(lines[0], gb(QStringLiteral("员工姓名,") + kCaptions + QStringLiteral(",总费用\r")));
    // anna/1: 0.1 + 0.2 exactly, her item 3 does not exist (bob's has the id); bob/1 shares the
    // id and has his own items; anna/2's only item has no cost; bob/2 has none at all.
    EXPECT_TRUE(lines[1].endsWith(",1,anna@team.example,0.3,\r")) << lines[1].data();
    EXPECT_TRUE(lines[2].endsWith(",2,anna@team.example,,\r")) << lines[2].data();
    EXPECT_TRUE(lines[3].endsWith(",1,o'brien@team.example,100000000,\r")) << lines[3].data();
    EXPECT_TRUE(lines[4].endsWith(",2,o'brien@team.example,,\r")) << lines[4].data();
    EXPECT_TRUE(reportTags().isEmpty());
}

TEST_F(OpportunityExportTest, CostsAreExactAndOnlyTheMembersOwn) {
    struct Case {
        const char* outlays[3];
        const char* total;
    };
    const Case cases[] = {
        {{"0.0001", nullptr, nullptr}, "0.0001"},
        {{"12.5", nullptr, nullptr}, "12.5"},
        {{"99999999.9999", nullptr, nullptr}, "99999999.9999"},
        {{"0.1", "0.2", nullptr}, "0.3"},
        {{"12.4999", "0.0001", nullptr}, "12.5"},
        {{"99999999.9999", "99999999.9999", "0.0002"}, "200000000"},
        {{"-0.5", "0.25", nullptr}, "-0.25"},
    };
    int next = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        const int opp = next++;
        opportunity(kCarl, opp, {});
        for (const char* outlay : c.outlays) {
            if (!outlay)
                continue;
            const int id = next++;
            task(kCarl, id, at(2007, 4, 11), money(outlay));
            link(QStringLiteral("opportunities_tasks"), "opp_id1", opp, "tas_id1", id, kCarl);
            // The same ids under another member count for nobody here.
            task(kBob, id, at(2007, 4, 11), money("1"));
        }
        EXPECT_EQ(cost(kCarl, opp), QString::fromUtf8(c.total));
    }
    opportunity(kCarl, 99, {});
    EXPECT_EQ(cost(kCarl, 99), QStringLiteral("none"));
    EXPECT_EQ(cost(kBob, 1), QStringLiteral("100000000"));
    EXPECT_EQ(cost(kAnna, 2), QStringLiteral("none")); // its one item has no cost
}
