/*
 * Checks which records a tab of a related form lists and how its grid is laid out. Rows go in
 * through the fixture's insert(); relatedQuery() turns a listed kind, a form name and the current
 * record's number and owner into a SELECT plus grid columns, and the SELECT is run on conn to see
 * what comes back. The last test goes one level up: related::SetQuery() takes the current record
 * from globals, so these have to be set before the call, and applies the result to the form's data
 * control and grid.
 */
#include "records/account.h"
#include "records/contact.h"
#include "records/document.h"
#include "records/opportunity.h"
#include "records/relatedquery.h"
#include "records/task.h"
#include "records_fixture.h"

using namespace records;

namespace {

class RelatedQueryTest : public RecordsTest {
protected:
    // The toLatin1() temporaries live until the end of the insert() statement, which keeps the
    // constData() pointers valid during the call. Storing such a pointer in a variable first would
    // leave it dangling.
    void record(Kind kind, int id, const QString& email) {
        const KindInfo& k = kindInfo(kind);
        insert(k.table, {{k.emailColumn().toLatin1().constData(), email},
                         {k.idColumn().toLatin1().constData(), id}});
    }
    // Argument order matters: the listed record goes into the link's first column, the current one
    // into the second. For contacts linked to contacts, swapping the two pairs is what writes the
    // other direction.
    void linkRecords(Kind listed, int listedId, Kind current, int currentId, const QString& email) {
        const KindLink l = kindLink(listed, current);
        insert(l.table, {{"e_email", email},
                         {l.firstColumn.toLatin1().constData(), listedId},
                         {l.secondColumn.toLatin1().constData(), currentId}});
    }
};

struct Tab {
    Kind listed;
    Kind form;
};

// Every tab of every related form, as the forms carry them.
const Tab kTabs[] = {
    {Kind::Account, Kind::Opportunity},  {Kind::Account, Kind::Task},
    {Kind::Account, Kind::Document},     {Kind::Document, Kind::Opportunity},
    {Kind::Document, Kind::Task},        {Kind::Document, Kind::Account},
    {Kind::Document, Kind::Contact},     {Kind::Opportunity, Kind::Account},
    {Kind::Opportunity, Kind::Contact},  {Kind::Opportunity, Kind::Task},
    {Kind::Opportunity, Kind::Document}, {Kind::Task, Kind::Account},
    {Kind::Task, Kind::Opportunity},     {Kind::Task, Kind::Contact},
    {Kind::Task, Kind::Document},        {Kind::Contact, Kind::Opportunity},
    {Kind::Contact, Kind::Account},      {Kind::Contact, Kind::Contact},
    {Kind::Contact, Kind::Task},         {Kind::Contact, Kind::Document},
};

TEST_F(RelatedQueryTest, EveryTabListsOnlyTheMembersOwnLinkedRecords) {
    for (const Tab& tab : kTabs) {
        SCOPED_TRACE(kindInfo(tab.listed).table.toStdString() + " on " +
                     kindInfo(tab.form).relatedFormName().toStdString());
        // The tabs share one database. Rows 1 and 2 left by an earlier tab with the same listed
        // kind would otherwise be inserted a second time.
        exec(QStringLiteral("DELETE FROM ") + kindInfo(tab.listed).table);
        exec(QStringLiteral("DELETE FROM ") + kindLink(tab.listed, tab.form).table);
        // Both members have records 1 and 2 and a current record 7; Anna links 1 and 2 (1
        // twice over for contacts, in both directions), Bob links only his 2.
        for (const QString& email : {kAnna, kBob}) {
            record(tab.listed, 1, email);
            record(tab.listed, 2, email);
        }
        // Record 7 is not inserted on the form's side unless both kinds are the same, so the query
        // has to find its rows through the links without it.
        linkRecords(tab.listed, 1, tab.form, 7, kAnna);
        linkRecords(tab.listed, 2, tab.form, 7, kAnna);
        linkRecords(tab.listed, 2, tab.form, 7, kBob);
        // Contact 7 exists and is linked to itself, so its absence from the rows shows that the
        // query excludes the current contact. Contact 1 is now linked as 1-7 and as 7-1 and still
        // has to come back once: contacts 1 and 2 make the expected 2.
        if (tab.listed == tab.form) {
            record(tab.listed, 7, kAnna);
            linkRecords(tab.form, 7, tab.listed, 1, kAnna); // the other direction
            linkRecords(tab.listed, 7, tab.form, 7, kAnna); // a link with itself
        }

        const QString form = kindInfo(tab.form).relatedFormName();
        const auto anna = relatedQuery(tab.listed, form, {7, kAnna});
        const auto bob = relatedQuery(tab.listed, form, {7, kBob});
        // The sources are dereferenced below, so the test must stop here if either is unset.
        ASSERT_TRUE(anna.recordSource && bob.recordSource);
        const auto annaRows = conn->query(*anna.recordSource);
        EXPECT_EQ(annaRows->recordCount(), 2); // not Bob's records, not the current contact
        EXPECT_EQ(annaRows->fieldName(0), kindInfo(tab.listed).idColumn());
        const auto bobRows = conn->query(*bob.recordSource);
        ASSERT_EQ(bobRows->recordCount(), 1);
        EXPECT_EQ(bobRows->field(0).toInt(), 2); // Anna's link of record 1 is not his
    }
}

TEST_F(RelatedQueryTest, RecordSourceTextAndGridColumns) {
    // The owner is tested twice because members reuse the same numbers. Without the test on the
    // links Bob would get his record 1 through Anna's link; without the one on the accounts,
    // Anna's record 2 would appear beside his. The quote in his address is doubled in both
    // literals.
    const auto q = relatedQuery(Kind::Account, QStringLiteral("form_doc_related"), {12, kBob});
    EXPECT_EQ(*q.recordSource,
              QStringLiteral(
                  "SELECT acc_id,acc_name,acc_telephone,acc_fax,acc_website,acc_type,acc_industry,"
                  "acc_province,acc_address,acc_description,acc_create_date,"
                  "acc_recent_contact_date,acc_private FROM accounts WHERE acc_id IN (SELECT "
                  "DISTINCT acc_id1 FROM accounts_documents WHERE doc_id1=12 AND e_email = "
                  "'o''brien@team.example') AND acc_e_email = 'o''brien@team.example'"));

    // captions runs parallel to visible, and width holds for each visible column. The remaining
    // columns must have width 0 and no caption.
    struct Layout {
        Kind kind;
        int columns;
        QList<int> visible; // columns with a width
        QStringList captions;
        int width;
    };
    const Layout layouts[] = {
        {Kind::Account, 13, {1}, {QStringLiteral("客户/单位名称")}, GridColumn::kFill},
        {Kind::Document, 7, {1}, {QStringLiteral("文档附件名称")}, GridColumn::kFill},
        {Kind::Opportunity, 14, {1}, {QStringLiteral("项目机会")}, GridColumn::kFill},
        {Kind::Contact, 15, {1}, {QStringLiteral("联系人名称")}, GridColumn::kFill},
        {Kind::Task, 17, {1, 2}, {QStringLiteral("联系日期"), QStringLiteral("联系时间")}, 1200},
    };
    for (const Layout& l : layouts) {
        // The columns depend on the listed kind: they are complete even with an empty form name
        // and a default key.
        const auto cols = relatedQuery(l.kind, QString(), {}).columns;
        ASSERT_EQ(cols.size(), l.columns) << kindInfo(l.kind).table.toStdString();
        EXPECT_EQ(cols[0].field, kindInfo(l.kind).idColumn());
        for (int i = 0; i < cols.size(); ++i) {
            // indexOf() gives -1 for a hidden column, otherwise the place in captions. For tasks,
            // i = 2 gives shown = 1 and so the second caption at 1200 twips; i = 3 gives -1, so
            // width 0 and an empty caption.
            const qsizetype shown = l.visible.indexOf(i);
            EXPECT_EQ(cols[i].widthTwips, shown >= 0 ? l.width : 0) << i;
            EXPECT_EQ(cols[i].caption, shown >= 0 ? l.captions[shown] : QString()) << i;
        }
    }
    EXPECT_EQ(relatedQuery(Kind::Task, QString(), {}).columns[2].field, QStringLiteral("tas_time"));
    EXPECT_EQ(relatedQuery(Kind::Contact, QString(), {}).columns[3].field,
              QStringLiteral("acc_name"));
}

TEST_F(RelatedQueryTest, SetQueryBindsTheDataControlAndLaysOutTheGrid) {
    // Both members own a document 3, but just Anna's is linked to opportunity 9, hence the single
    // row below.
    record(Kind::Document, 3, kAnna);
    record(Kind::Document, 3, kBob);
    linkRecords(Kind::Document, 3, Kind::Opportunity, 9, kAnna);
    g_CurOppID = 9;
    g_CurOppEmail = kAnna;
    TestRelatedForm opp(QStringLiteral("form_opp_related"));
    // The flags start at 1 so that the sum of 0 shows they were cleared, and not that they were
    // never set.
    opp.flags = {1, 1, 1, 1, 1};
    related::SetQuery(opp, Kind::Document);
    EXPECT_EQ(opp.flags.iShowDoc + opp.flags.iShowAcc + opp.flags.iShowTas + opp.flags.iShowCon +
                  opp.flags.iShowOpp,
              0);
    EXPECT_EQ(opp.adodc.connectionString(), g_ConnString);
    const auto& rows = opp.adodc.recordset();
    ASSERT_EQ(rows->recordCount(), 1);
    EXPECT_EQ(rows->field(QStringLiteral("doc_id")).toInt(), 3);
    DataGrid& docs = *opp.grids[Kind::Document];
    ASSERT_EQ(docs.columnCount(), 7);
    EXPECT_EQ(docs.column(0).width(), 0);
    EXPECT_EQ(docs.column(1).width(), docs.columnRoom()); // the name takes the grid's room
    EXPECT_EQ(docs.column(1).caption(), QStringLiteral("文档附件名称"));
    EXPECT_EQ(docs.column(2).width(), 0);

    // A fixed width is converted from twips, unlike the name column above, which is stretched to
    // columnRoom().
    related::SetQuery(opp, Kind::Task);
    DataGrid& schedule = *opp.grids[Kind::Task];
    EXPECT_EQ(schedule.column(2).caption(), QStringLiteral("联系时间"));
    EXPECT_EQ(schedule.column(2).width(), ui::twips(1200));

    // Accounts are not listed on the contacts' related form: its data control keeps its
    // source, yet the flags and the grid are still set.
    TestRelatedForm con(QStringLiteral("form_con_related"));
    const QString kept = QStringLiteral("SELECT * FROM accounts WHERE 0");
    con.adodc.setRecordSource(kept);
    con.flags.iShowAcc = 1;
    related::SetQuery(con, Kind::Account);
    EXPECT_EQ(con.adodc.recordSource(), kept);
    EXPECT_EQ(con.flags.iShowAcc, 0);
    EXPECT_EQ(con.grids[Kind::Account]->column(1).caption(), QStringLiteral("客户/单位名称"));
    // The globals outlive this test and would hand the next one a current opportunity.
    g_CurOppID = 0;
    g_CurOppEmail.clear();

    // A form that carries no grid of the kind.
    con.grids.remove(Kind::Task);
    EXPECT_THROW(related::SetQuery(con, Kind::Task), ComError);
}

} // namespace
