/*
 * Runs the CalcBy... counts of accounts, contacts, documents and opportunities against small sets
 * of rows and checks labels, date ranges and numbers. A run fills parallel arrays in a StatResult:
 * a label, a value and an SQL condition per row, followed by one spare slot. Most tests then feed
 * each condition back into a SELECT, so that a count and the list it stands for cannot drift
 * apart. Expected dates rest on the fixture's clock, which stands at 2007-4-11, a Wednesday,
 * unless a test moves it; progress calls and error reports are collected by the fixture too.
 */
#include "records/account.h"
#include "records/contact.h"
#include "records/document.h"
#include "records/opportunity.h"
#include "records_fixture.h"

#include <functional>
#include <map>

using namespace records;

namespace {

// A null becomes an empty string here, so the spare slot at the end of arrDesc shows up as a
// closing "" in the expected lists.
QStringList texts(const QList<Variant>& values) {
    QStringList out;
    for (const Variant& v : values)
        out << v.str();
    return out;
}

class StatisticsTest : public RecordsTest {
protected:
    // The value for important is also stored as the industry, so the same rows serve
    // CalcByImportant and CalcByIndustry. An empty Variant stores null, which the counts must
    // treat like a blank.
    void account(const QString& email, int id, const Variant& important, const Variant& tag,
                 const QString& created = QStringLiteral("2007-04-11 00:00:00")) {
        insert(QStringLiteral("accounts"), {{"acc_e_email", email},
                                            {"acc_id", id},
                                            {"acc_important", important},
                                            {"acc_industry", important},
                                            {"acc_tag", tag},
                                            {"acc_create_date", created}});
    }
    void task(const QString& email, int id, const QString& date) {
        insert(QStringLiteral("tasks"),
               {{"tas_e_email", email}, {"tas_id", id}, {"tas_date", date}});
    }
    // Adds the task and its link but not the record, which the caller inserts separately; one test
    // leaves it out on purpose. Task and link carry the same address, as numbers are unique only
    // within a member.
    void follow(Kind kind, const QString& email, int recordId, int taskId, const QString& date) {
        task(email, taskId, date);
        const KindLink l = kindLink(kind, Kind::Task);
        insert(l.table, {{"e_email", email},
                         {l.firstColumn.toLatin1().constData(), recordId},
                         {l.secondColumn.toLatin1().constData(), taskId}});
    }
    // Every row's count equals the number of records its condition lists.
    void expectCountsMatchTheirRows(Kind kind, const StatResult& r) {
        // The sizes must agree before the loop indexes both arrays. rowCount() leaves out the
        // spare slot, which has no condition to run.
        ASSERT_EQ(r.arrCondition.size(), r.arrDesc.size());
        for (int i = 0; i < r.rowCount(); ++i) {
            // The two-argument arg() fills both places in one pass, so a percent sign inside a
            // condition, as with the tag C%, is not taken for a placeholder.
            const qint64 listed = count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                                            .arg(kindInfo(kind).listSource, r.arrCondition[i]));
            EXPECT_EQ(r.arrValue[i].toLong(), listed)
                << "row " << i << " '" << r.arrDesc[i].str().toStdString()
                << "': " << r.arrCondition[i].toStdString();
        }
    }
};

TEST_F(StatisticsTest, BucketsAndLabelsOfEveryTimePage) {
    // Buckets run from the latest date to the earliest, and current is the index of today's
    // bucket, hence also the number of buckets ahead of it. Daily follow-ups have 21 buckets with
    // today at 6: the first is 4-11 plus 6 days, 4-17, and the last is 20 days before that, 3-28.
    struct Case {
        std::function<bool(Opportunity&)> run;
        int buckets;
        int current;
        const char* first;
        const char* currentLabel;
        const char* last;
    };
    // The first argument is the cycle: 1 for days, 7 for weeks, 30 for calendar months. The second
    // is the scope: 0 counts all members' records, 1 those of the address in the third.
    const Case cases[] = {
        {[](Opportunity& o) { return o.CalcByResAdd(1, 0, {}); }, 14, 0, "(今日) 2007-4-11",
         "(今日) 2007-4-11", "2007-3-29"},
        {[](Opportunity& o) { return o.CalcByResFollow(1, 0, {}); }, 21, 6, "2007-4-17",
         "(今日) 2007-4-11", "2007-3-28"},
        {[](Opportunity& o) { return o.CalcByResEnd(1, 0, {}); }, 28, 13, "2007-4-24",
         "(今日) 2007-4-11", "2007-3-28"},
        {[](Opportunity& o) { return o.CalcByResAdd(7, 0, {}); }, 13, 0, "(本周) 4-9 ... 4-15",
         "(本周) 4-9 ... 4-15", "1-15 ... 1-21"},
        {[](Opportunity& o) { return o.CalcByResFollow(7, 0, {}); }, 17, 3, "4-30 ... 5-6",
         "(本周) 4-9 ... 4-15", "1-8 ... 1-14"},
        {[](Opportunity& o) { return o.CalcByResEnd(7, 0, {}); }, 26, 12, "7-2 ... 7-8",
         "(本周) 4-9 ... 4-15", "1-8 ... 1-14"},
        {[](Opportunity& o) { return o.CalcByResAdd(30, 0, {}); }, 12, 0, "(本月) 2007-4",
         "(本月) 2007-4", "2006-5"},
        {[](Opportunity& o) { return o.CalcByResFollow(30, 0, {}); }, 18, 5, "2007-9",
         "(本月) 2007-4", "2006-4"},
        {[](Opportunity& o) { return o.CalcByResEnd(30, 0, {}); }, 24, 11, "2008-3",
         "(本月) 2007-4", "2006-4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.currentLabel);
        // The fixture keeps adding to progress, so it is emptied for the size check to see this
        // run's calls alone.
        progress.clear();
        Opportunity o;
        ASSERT_TRUE(c.run(o));
        const StatResult& r = o.statistics();
        ASSERT_EQ(r.upperBound(), c.buckets); // one spare slot after the buckets
        EXPECT_TRUE(r.arrDesc[c.buckets].isNull());
        EXPECT_EQ(r.arrDesc[0].str(), QString::fromUtf8(c.first));
        EXPECT_EQ(r.arrDesc[c.current].str(), QString::fromUtf8(c.currentLabel));
        EXPECT_EQ(r.arrDesc[c.buckets - 1].str(), QString::fromUtf8(c.last));
        EXPECT_EQ(r.arrValue[c.current].toLong(), 0); // counted, not empty
        EXPECT_EQ(progress.size(), c.buckets);
        // Each pair holds the total and the step, so the last call must report the full total.
        EXPECT_EQ(progress.last(), std::make_pair(c.buckets, c.buckets));
    }
    Account a;
    ASSERT_TRUE(a.CalcByResAdd(30, 0, {}));
    // Index 1 is the month before the current one, given with its real first and last day and not
    // as a span of 30 days.
    EXPECT_EQ(a.arrFirstDay()[1].toDate().date(), QDate(2007, 3, 1));
    EXPECT_EQ(a.arrEndDay()[1].toDate().date(), QDate(2007, 3, 31));
    EXPECT_EQ(a.arrDesc()[1].str(), QStringLiteral("2007-3"));
}

TEST_F(StatisticsTest, WeeksRunMondayToSundayAndMonthsEndOnTheirLastDay) {
    struct Case {
        QDate today;
        int cycle;
        int index;
        QDate first;
        QDate last;
        const char* label;
    };
    // A Sunday still belongs to the week that began the Monday before, and a Monday opens its own.
    // The other rows cover a week across New Year, February with 29 and 28 days, and the step from
    // January back to December of the previous year.
    const Case cases[] = {
        {QDate(2007, 4, 15), 7, 0, QDate(2007, 4, 9), QDate(2007, 4, 15), "(本周) 4-9 ... 4-15"},
        {QDate(2007, 4, 9), 7, 0, QDate(2007, 4, 9), QDate(2007, 4, 15), "(本周) 4-9 ... 4-15"},
        {QDate(2008, 1, 2), 7, 0, QDate(2007, 12, 31), QDate(2008, 1, 6), "(本周) 12-31 ... 1-6"},
        {QDate(2008, 3, 5), 30, 1, QDate(2008, 2, 1), QDate(2008, 2, 29), "2008-2"},
        {QDate(2007, 3, 5), 30, 1, QDate(2007, 2, 1), QDate(2007, 2, 28), "2007-2"},
        {QDate(2007, 1, 20), 30, 1, QDate(2006, 12, 1), QDate(2006, 12, 31), "2006-12"},
    };
    for (const Case& c : cases) {
        // The clock is moved before the run because the buckets are laid out from today's date
        // during CalcByResAdd().
        clock.set(QDateTime(c.today, QTime(8, 0), Qt::UTC));
        Account a;
        ASSERT_TRUE(a.CalcByResAdd(c.cycle, 0, {}));
        EXPECT_EQ(a.arrFirstDay()[c.index].toDate().date(), c.first) << c.label;
        EXPECT_EQ(a.arrEndDay()[c.index].toDate().date(), c.last) << c.label;
        EXPECT_EQ(a.arrDesc()[c.index].str(), QString::fromUtf8(c.label));
    }
}

TEST_F(StatisticsTest, TimeCountsCoverWholeDaysAndFollowUpsCountOncePerBucket) {
    // The 10:00 time matters: a range ending at 4-15 00:00 would lose this account. Accounts 1, 2
    // and 3 fall into 4-9 to 4-15 and make the 3 expected below, while account 4 starts the next
    // week at its first instant.
    account(kAnna, 1, {}, {}, QStringLiteral("2007-04-15 10:00:00")); // Sunday of this week
    account(kAnna, 2, {}, {}, QStringLiteral("2007-04-10 23:59:59"));
    account(kBob, 3, {}, {}, QStringLiteral("2007-04-09 00:00:00"));
    account(kBob, 4, {}, {}, QStringLiteral("2007-04-16 00:00:00")); // next week
    Account week;
    ASSERT_TRUE(week.CalcByResAdd(7, 0, {}));
    EXPECT_EQ(week.arrValue()[0].toLong(), 3);
    expectCountsMatchTheirRows(Kind::Account, week.statistics());
    Account day;
    ASSERT_TRUE(day.CalcByResAdd(1, 1, kAnna));
    EXPECT_EQ(day.arrValue()[1].toLong(), 1); // 2007-4-10 at 23:59:59
    expectCountsMatchTheirRows(Kind::Account, day.statistics());

    // Account 1 has two items today and one tomorrow; Bob's account with the same id one today.
    follow(Kind::Account, kAnna, 1, 1, QStringLiteral("2007-04-11 00:00:00"));
    follow(Kind::Account, kAnna, 1, 2, QStringLiteral("2007-04-11 15:00:00"));
    follow(Kind::Account, kAnna, 1, 3, QStringLiteral("2007-04-12 00:00:00"));
    // Bob's task has the same number as Anna's first, so the address has to be part of the match
    // between link and task.
    follow(Kind::Account, kBob, 3, 1, QStringLiteral("2007-04-11 09:00:00"));
    for (int scope : {0, 1}) {
        Account f;
        ASSERT_TRUE(f.CalcByResFollow(1, scope, kAnna));
        EXPECT_EQ(f.arrDesc()[6].str(), QStringLiteral("(今日) 2007-4-11"));
        // Anna's account 1 counts once for its two items today. Scope 0 adds Bob's account 3 and
        // gives 2; scope 1 stays with Anna and gives 1.
        EXPECT_EQ(f.arrValue()[6].toLong(), scope == 0 ? 2 : 1);
        EXPECT_EQ(f.arrValue()[5].toLong(), 1); // tomorrow, a bucket ahead of today
        expectCountsMatchTheirRows(Kind::Account, f.statistics());
        Account w;
        ASSERT_TRUE(w.CalcByResFollow(7, scope, kAnna));
        EXPECT_EQ(w.arrValue()[3].toLong(), scope == 0 ? 2 : 1); // three of Anna's items: once
        expectCountsMatchTheirRows(Kind::Account, w.statistics());
    }

    insert(QStringLiteral("contacts"),
           {{"con_e_email", kBob}, {"con_id", 1}, {"con_create_date", "2007-04-11 18:00:00"}});
    follow(Kind::Contact, kBob, 1, 5, QStringLiteral("2007-04-13 08:00:00"));
    Contact c;
    ASSERT_TRUE(c.CalcByResFollow(7, 1, kBob));
    EXPECT_EQ(c.arrValue()[3].toLong(), 1);
    expectCountsMatchTheirRows(Kind::Contact, c.statistics());
    // The same object is used again: the second run replaces the weekly buckets with daily ones,
    // where index 0 is today.
    ASSERT_TRUE(c.CalcByResAdd(1, 1, kBob));
    EXPECT_EQ(c.arrValue()[0].toLong(), 1);

    insert(QStringLiteral("opportunities"),
           {{"opp_e_email", kAnna}, {"opp_id", 1}, {"opp_die_date", "2007-04-30 12:00:00"}});
    Opportunity o;
    ASSERT_TRUE(o.CalcByResEnd(7, 0, {}));
    // Opportunity ends by week have the current week at index 12, and 12 - 3 = 9. The 12:00 time
    // again lies inside a day, not on its edge.
    EXPECT_EQ(o.arrValue()[9].toLong(), 1); // the week of 4-30, three weeks ahead
    expectCountsMatchTheirRows(Kind::Opportunity, o.statistics());
}

// Over months every item of the span is counted in passes over the three tables: the same
// records as the join of records, links and items, addresses matched without regard to case.
TEST_F(StatisticsTest, MonthFollowUpsCountTheRecordsTheJoinFinds) {
    // Neither account 2 of Anna nor account 3 of Bob shares its number with another, but the two
    // accounts 1 do: they must count as two records, not one.
    account(kAnna, 1, {}, {});
    account(kAnna, 2, {}, {});
    account(kBob, 1, {}, {}); // the same number as Anna's first
    account(kBob, 3, {}, {});
    follow(Kind::Account, kAnna, 1, 1, QStringLiteral("2007-04-02 08:00:00"));
    follow(Kind::Account, kAnna, 1, 2, QStringLiteral("2007-04-30 23:59:59")); // same month: once
    // The current month is bucket 5 of 18, so the span runs from 2007-9 at index 0 down to 2006-4
    // at index 17. This item and the next three lie one second or less on either side of its two
    // edges.
    follow(Kind::Account, kAnna, 1, 3, QStringLiteral("2007-09-30 23:59:59")); // first bucket
    follow(Kind::Account, kAnna, 1, 4, QStringLiteral("2007-10-01 00:00:00")); // after the span
    follow(Kind::Account, kAnna, 1, 5, QStringLiteral("2006-03-31 23:59:59")); // before it
    task(kAnna, 6, QStringLiteral("2006-04-01 00:00:00"));                     // last bucket
    // The link is written by hand so that its address differs in case from those of the account
    // and the task. Account 2 must still be found in bucket 17.
    insert(QStringLiteral("accounts_tasks"),
           {{"e_email", kAnna.toUpper()}, {"acc_id1", 2}, {"tas_id1", 6}});
    follow(Kind::Account, kAnna, 9, 7, QStringLiteral("2007-04-05 10:00:00")); // no account 9
    // A link to a task that does not exist has no date and must not land in any bucket.
    insert(QStringLiteral("accounts_tasks"), {{"e_email", kAnna}, {"acc_id1", 2}, {"tas_id1", 99}});
    follow(Kind::Account, kBob, 1, 1, QStringLiteral("2007-04-20 10:00:00"));
    follow(Kind::Account, kBob, 3, 2, QStringLiteral("2007-05-20 10:00:00"));
    struct Case {
        int scope;
        std::map<int, qint64> counts; // bucket -> records; every other bucket 0
    };
    // For scope 0, bucket 5 holds account 1 of Anna and account 1 of Bob, so 2, and bucket 4 holds
    // Bob's account 3 for May. Scope 1 drops Bob's records, which leaves 1 in bucket 5 and nothing
    // in bucket 4.
    const Case cases[] = {{0, {{0, 1}, {4, 1}, {5, 2}, {17, 1}}}, {1, {{0, 1}, {5, 1}, {17, 1}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scope);
        Account a;
        ASSERT_TRUE(a.CalcByResFollow(30, c.scope, kAnna));
        ASSERT_EQ(a.statistics().rowCount(), 18);
        // Buckets missing from the map are checked for 0 as well, so a record counted in a wrong
        // month fails the test. count() comes first because at() throws for an absent key.
        for (int i = 0; i < 18; ++i)
            EXPECT_EQ(a.arrValue()[i].toLong(), c.counts.count(i) ? c.counts.at(i) : 0) << i;
        expectCountsMatchTheirRows(Kind::Account, a.statistics());
    }

    insert(QStringLiteral("opportunities"), {{"opp_e_email", kBob}, {"opp_id", 3}});
    follow(Kind::Opportunity, kBob, 3, 8, QStringLiteral("2007-01-15 10:00:00"));
    Opportunity o;
    ASSERT_TRUE(o.CalcByResFollow(30, 0, {}));
    // April is index 5 and January lies three months back, which gives 8.
    EXPECT_EQ(o.arrValue()[8].toLong(), 1); // 2007-1
    expectCountsMatchTheirRows(Kind::Opportunity, o.statistics());
}

TEST_F(StatisticsTest, ValueCountsKeepNullAndBlankValuesFindable) {
    // The eight values fold into four rows: null, empty and two spaces make one blank row of 3;
    // the two spellings with an outer space make one; High and high make one; O'Neil stands alone
    // and tests quoting in the condition.
    account(kAnna, 1, {}, {});
    account(kAnna, 2, QString(), {});
    account(kAnna, 3, QStringLiteral("  "), {});
    account(kAnna, 4, QStringLiteral(" 重要"), {});
    account(kBob, 1, QStringLiteral("重要 "), {});
    account(kBob, 2, QStringLiteral("High"), {});
    account(kBob, 3, QStringLiteral("high"), {});
    account(kBob, 4, QStringLiteral("O'Neil"), {});
    for (int scope : {0, 1}) {
        Account a;
        ASSERT_TRUE(a.CalcByImportant(scope, kBob));
        const QStringList labels = texts(a.arrDesc());
        // Bob has no blank value, so under scope 1 the spare slot is the single empty label.
        EXPECT_EQ(labels.count(QString()), scope == 0 ? 2 : 1); // one empty row + the spare slot
        EXPECT_EQ(labels.filter(QStringLiteral("重要")).size(), 1);
        EXPECT_TRUE(labels.contains(QStringLiteral("O'Neil")));
        expectCountsMatchTheirRows(Kind::Account, a.statistics());
        if (scope == 0) {
            EXPECT_EQ(a.statistics().rowCount(), 4);
            // indexOf() finds the first empty label, which is the counted blank row, since the
            // spare slot comes last. A condition that merely compared with an empty string would
            // miss the null among the 3.
            EXPECT_EQ(a.arrValue()[labels.indexOf(QString())].toLong(), 3);
        }
    }
    EXPECT_TRUE(progress.isEmpty()); // value counts show no progress

    Account industry;
    ASSERT_TRUE(industry.CalcByIndustry(0, {}));
    expectCountsMatchTheirRows(Kind::Account, industry.statistics());

    insert(QStringLiteral("opportunities"),
           {{"opp_e_email", kAnna}, {"opp_id", 1}, {"opp_phase", QStringLiteral("b")}});
    insert(QStringLiteral("opportunities"),
           {{"opp_e_email", kAnna}, {"opp_id", 2}, {"opp_phase", QStringLiteral("A")}});
    Opportunity o;
    ASSERT_TRUE(o.CalcByPhase(1, kAnna));
    // Rows are ordered by value: b was inserted first but A leads. The closing empty string is the
    // spare slot.
    EXPECT_EQ(texts(o.arrDesc()), QStringList({"A", "b", ""}));
    expectCountsMatchTheirRows(Kind::Opportunity, o.statistics());

    insert(QStringLiteral("documents"), {{"doc_e_email", kAnna}, {"doc_id", 1}});
    insert(QStringLiteral("documents"),
           {{"doc_e_email", kAnna}, {"doc_id", 2}, {"doc_tag", QStringLiteral("合同")}});
    document d;
    ASSERT_TRUE(d.CalcByTag(0, {}));
    // Here the first empty string is a real row, for the document without a tag, and the last is
    // the spare slot.
    EXPECT_EQ(texts(d.arrDesc()), QStringList({"", "合同", ""}));
    expectCountsMatchTheirRows(Kind::Document, d.statistics());
}

TEST_F(StatisticsTest, ContactValueCountsOverTheirAccounts) {
    insert(QStringLiteral("accounts"),
           {{"acc_e_email", kAnna}, {"acc_id", 5}, {"acc_type", QStringLiteral("国有企业")}});
    // Contact 1 keeps a null importance while 2 and 3 share a value, so the later
    // CalcByImportant() run has a null to count too.
    for (int id : {1, 2, 3})
        insert(QStringLiteral("contacts"),
               {{"con_e_email", kAnna},
                {"con_id", id},
                {"con_important", id == 1 ? Variant() : Variant("高")}});
    insert(QStringLiteral("contacts"), {{"con_e_email", kBob}, {"con_id", 1}});
    link(QStringLiteral("accounts_contacts"), "acc_id1", 5, "con_id1", 1, kAnna);
    link(QStringLiteral("accounts_contacts"), "acc_id1", 5, "con_id1", 2, kAnna);
    // Bob's contact points at number 5, which exists for Anna alone. Matching by number without
    // the address would give his contact her account's type.
    link(QStringLiteral("accounts_contacts"), "acc_id1", 5, "con_id1", 1, kBob); // no account 5
    for (int scope : {0, 1}) {
        Contact c;
        ASSERT_TRUE(c.CalcByAccType(scope, kAnna));
        expectCountsMatchTheirRows(Kind::Contact, c.statistics());
        // Both scopes give two rows: the one account type and one for contacts that have none,
        // such as contact 3.
        EXPECT_EQ(c.statistics().rowCount(), 2);
        ASSERT_TRUE(c.CalcByImportant(scope, kAnna));
        expectCountsMatchTheirRows(Kind::Contact, c.statistics());
    }
}

TEST_F(StatisticsTest, TagsMatchWholeItemsOfTheList) {
    // Removes the existing account tags so that the five below are the whole list and the row
    // order can be predicted.
    exec(QStringLiteral("DELETE FROM options WHERE opt_object = 'acc' AND opt_name = 'tag'"));
    for (const char* tag : {"A", "AB", " B ", "C%", "无人"})
        insert(QStringLiteral("options"),
               {{"opt_object", "acc"}, {"opt_name", "tag"}, {"opt_description", tag}});
    account(kAnna, 1, {}, QStringLiteral("AB"));
    account(kAnna, 2, {}, QStringLiteral("a, b"));
    account(kAnna, 3, {}, QStringLiteral("B，C%")); // a full-width comma between the items
    // A appears twice in this list, yet the account counts once for A and once for AB.
    account(kBob, 1, {}, QStringLiteral("A,AB,A"));
    // This account must not count for C%: the percent sign in a tag is plain text, not a wildcard.
    account(kBob, 2, {}, QStringLiteral("CD"));
    account(kBob, 3, {}, {});
    for (int scope : {0, 1}) {
        progress.clear();
        Account a;
        ASSERT_TRUE(a.CalcByTag(scope, kAnna));
        // B comes first because the tags are sorted with their outer spaces and trimmed for the
        // label.
        EXPECT_EQ(texts(a.arrDesc()), QStringList({"B", "A", "AB", "C%", "无人", ""}));
        // Whole items are compared without regard to case. For scope 0, B is in Anna's accounts 2
        // and 3, A in her 2 and Bob's 1, AB in her 1 and his 1, and C% in her 3; the last tag is
        // used by nobody but keeps its row with 0.
        const QList<qint64> expected =
            scope == 0 ? QList<qint64>{2, 2, 2, 1, 0} : QList<qint64>{2, 1, 1, 1, 0};
        for (int i = 0; i < expected.size(); ++i)
            EXPECT_EQ(a.arrValue()[i].toLong(), expected[i]) << i;
        expectCountsMatchTheirRows(Kind::Account, a.statistics());
        EXPECT_EQ(progress, (QList<std::pair<int, int>>{{5, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 5}}));
    }
}

TEST_F(StatisticsTest, ProbabilityOptionsRoundHalvesToEven) {
    exec(QStringLiteral("DELETE FROM options WHERE opt_name = 'probability'"));
    // A half goes to the even neighbour: 12.5 becomes 12 and 13.5 becomes 14, and there is one
    // opportunity with each. Rounding halves up would look for 13 in the first case and find none.
    for (const char* p : {"50", "12.5", "13.5", "很高", "90"})
        insert(QStringLiteral("options"),
               {{"opt_object", "opp"}, {"opt_name", "Probability"}, {"opt_description", p}});
    int id = 0;
    for (int p : {50, 50, 12, 14, 90})
        insert(QStringLiteral("opportunities"),
               {{"opp_e_email", kAnna}, {"opp_id", ++id}, {"opp_succeed_probability", p}});
    Opportunity o;
    EXPECT_FALSE(o.CalcByProbability(0, {}));
    // The label is stored before the number is worked out, so the option that stops the run has
    // its label but no value. Rows counted before it keep their results.
    EXPECT_EQ(texts(o.arrDesc()).mid(0, 4), QStringList({"50", "12.5", "13.5", "很高"}));
    EXPECT_EQ(o.arrValue()[0].toLong(), 2);
    EXPECT_EQ(o.arrValue()[1].toLong(), 1);
    EXPECT_EQ(o.arrValue()[2].toLong(), 1);
    EXPECT_TRUE(o.arrValue()[3].isNull()); // the run stopped at the option that is no number
    EXPECT_EQ(reportTags(), QStringList{QStringLiteral("err_CalcByProbability")});
    EXPECT_TRUE(o.ErrMsg.startsWith(QStringLiteral("CalcByProbability出错，原因可能是")));

    // With the unreadable option gone the run reaches 90, and every row has a condition to check.
    exec(QStringLiteral("DELETE FROM options WHERE opt_description = '很高'"));
    Opportunity all;
    ASSERT_TRUE(all.CalcByProbability(1, kAnna));
    expectCountsMatchTheirRows(Kind::Opportunity, all.statistics());
}

TEST_F(StatisticsTest, WithAndWithoutAnOpportunity) {
    account(kAnna, 1, {}, {});
    account(kAnna, 2, {}, {});
    account(kBob, 1, {}, {});
    insert(QStringLiteral("opportunities"), {{"opp_e_email", kAnna}, {"opp_id", 7}});
    link(QStringLiteral("opportunities_accounts"), "opp_id1", 7, "acc_id1", 1, kAnna);
    // Only a link whose record and opportunity both exist under the link's own address counts.
    // Account 2 of Anna therefore stays without an opportunity, and so does Bob's account 1,
    // although the numbers of his link match Anna's records.
    link(QStringLiteral("opportunities_accounts"), "opp_id1", 8, "acc_id1", 2, kAnna); // no opp 8
    link(QStringLiteral("opportunities_accounts"), "opp_id1", 7, "acc_id1", 9, kAnna); // no acc 9
    link(QStringLiteral("opportunities_accounts"), "opp_id1", 7, "acc_id1", 1, kBob);  // Anna's 7
    for (int scope : {0, 1}) {
        Account a;
        ASSERT_TRUE(a.CalcByOpportunity(scope, kBob));
        EXPECT_EQ(texts(a.arrDesc()), QStringList({"有项目", "无项目", ""}));
        // Scope 0 has Anna's account 1 with an opportunity and her 2 and Bob's 1 without, so 1 and
        // 2. Scope 1 sees Bob's single account, so 0 and 1.
        EXPECT_EQ(a.arrValue()[0].toLong(), scope == 0 ? 1 : 0);
        EXPECT_EQ(a.arrValue()[1].toLong(), scope == 0 ? 2 : 1);
        expectCountsMatchTheirRows(Kind::Account, a.statistics());
    }
    insert(QStringLiteral("contacts"), {{"con_e_email", kAnna}, {"con_id", 1}});
    link(QStringLiteral("opportunities_contacts"), "opp_id1", 7, "con_id1", 1, kAnna);
    Contact c;
    ASSERT_TRUE(c.CalcByOpportunity(0, {}));
    EXPECT_EQ(c.arrValue()[0].toLong(), 1);
    expectCountsMatchTheirRows(Kind::Contact, c.statistics());
}

TEST_F(StatisticsTest, FailuresAndOddArgumentsReportAsEachClassDoes) {
    Account a;
    EXPECT_FALSE(a.CalcByImportant(2, {}));     // a scope that is neither 0 nor 1
    EXPECT_EQ(a.statistics().upperBound(), -1); // a new object holds no arrays
    Account t;
    // An unknown scope does not fail here as it does in CalcByImportant(): the 14 buckets are laid
    // out and the run succeeds, but nothing is counted, so the values stay null.
    EXPECT_TRUE(t.CalcByResAdd(1, 2, {}));
    EXPECT_EQ(t.statistics().upperBound(), 14);
    EXPECT_TRUE(t.arrValue()[0].isNull());
    EXPECT_FALSE(t.CalcByResAdd(2, 0, {})); // no such cycle

    // Taking away the table makes the tag runs fail while they read their options, for two classes
    // with different report texts.
    exec(QStringLiteral("DROP TABLE options"));
    Opportunity o;
    EXPECT_FALSE(o.CalcByOppTag(0, {}));
    Contact c;
    EXPECT_FALSE(c.CalcByTag(0, {}));
    exec(QStringLiteral("DROP VIEW que_contacts_tasks"));
    EXPECT_FALSE(c.CalcByResFollow(7, 0, {}));
    // The weekly buckets are laid out before the query on the missing view fails, so the 17 of
    // them are still there.
    EXPECT_EQ(c.statistics().upperBound(), 17); // the buckets stay, uncounted
    // The tags differ in form from class to class and are compared exactly, in order of failure.
    // The run with scope 2 that returned true has left no entry.
    EXPECT_EQ(reportTags(),
              QStringList({"Account Object err_CalcByImportant", "Account Object CalcByResAdd",
                           "err_CalcByOppTag", "Contact err_CalcByTag",
                           "Contacts Object CalcByResFollow"}));
    // An account leaves ErrMsg empty after a failure and just reports it, while an opportunity
    // also fills ErrMsg with the method's name and a reason.
    EXPECT_TRUE(a.ErrMsg.isEmpty());
    EXPECT_TRUE(o.ErrMsg.startsWith(QStringLiteral("CalcByOppTag出错，原因可能是")));
}

} // namespace
