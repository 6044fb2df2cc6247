// The left pane's member counts on every kind's page of all records: read from the rows of the
// list on screen when it holds every record, they must equal counting the kind's table in the
// database, also with a member spelled in two cases and with a condition that narrows the list.
#include "core/listgrid.h"
#include "home/memberdeletion.h"
#include "page_fixture.h"
#include "pages/accounts/acckind.h"
#include "pages/common/leftpane.h"
#include "pages/common/listconditions.h"
#include "pages/common/listform.h"
#include "pages/contacts/conkind.h"
#include "pages/documents/dockind.h"
#include "pages/opportunities/oppkind.h"
#include "support/membergen.h"

#include <QLabel>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

using listpages::LeftPaneForm;
using listpages::ListForm;
using listpages::ListKind;
using listpages::MemberCount;

const QString kAnnaUpper = QStringLiteral("Anna@Team.Example"); // the same member as kAnna

struct KindCase {
    const char* name;
    std::function<const ListKind&()> descriptor;
    int allPage;
    int statPage;          // one of the kind's statistics pages
    bool statKeepsMembers; // entering it leaves the member list as it was
};

const KindCase kCases[] = {
    {"accounts", AccountListKind, 12, 13, false},
    {"contacts", ContactListKind, 22, 23, false},
    {"opportunities", OpportunityListKind, 3, 4, false},
    {"documents", DocumentListKind, 40, 41, true},
};

class MemberCountsTest : public PageTest, public ::testing::WithParamInterface<KindCase> {
protected:
    MemberCountsTest() { seed(); }

    const ListKind& kind() const { return GetParam().descriptor(); }
    ListForm& list() { return *dynamic_cast<ListForm*>(pageForms().form(kind().forms().list)); }
    LeftPaneForm& left() {
        return *dynamic_cast<LeftPaneForm*>(pageForms().form(kind().forms().left));
    }

    // Anna has four records, one of them under her e-mail in other case; Bob two; Carl, a member
    // too, none.
    void seed() {
        members({kAnna, kBob, kCarl});
        const QByteArray nameColumn = kind().nameColumn.toLatin1();
        const QList<std::pair<QString, int>> records{{kAnna, 1},      {kBob, 1}, {kAnna, 2},
                                                     {kAnnaUpper, 3}, {kBob, 2}, {kAnna, 4}};
        for (const auto& [email, id] : records)
            record(kind().info().kind, email, id,
                   {{nameColumn.constData(), QStringLiteral("记录%1").arg(id)}});
    }

    void view(const QString& condition) {
        G_VIEW(view_mode::Record, GetParam().allPage, condition, 0, TodayDate(), 0, 0, QString());
    }

    // What counting the whole table in the database gives.
    QList<MemberCount> tableCounts() { return listpages::MemberCounts(kind(), nullptr, false); }

    void expectSame(const QList<MemberCount>& shown, const QList<MemberCount>& expected) {
        ASSERT_EQ(shown.size(), expected.size());
        for (int i = 0; i < shown.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(shown[i].email.compare(expected[i].email, Qt::CaseInsensitive), 0);
            EXPECT_EQ(shown[i].name, expected[i].name);
            EXPECT_EQ(shown[i].count, expected[i].count);
        }
    }
};

INSTANTIATE_TEST_SUITE_P(Kinds, MemberCountsTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(MemberCountsTest, EveryRecordListedCountsAsTheTableDoes) {
    view(QString());
    ASSERT_EQ(list().GetListCount(), 6);
    ASSERT_TRUE(left().MemberListShown());
    const QList<MemberCount> expected = tableCounts();
    expectSame(left().members(), expected);
    // Both spellings of Anna's e-mail are one member, in the order of the e-mails.
    ASSERT_EQ(left().members().size(), 2);
    EXPECT_EQ(left().members()[0].count, 4);
    EXPECT_EQ(left().members()[0].name, QStringLiteral("安娜"));
    EXPECT_EQ(left().members()[1].count, 2);
    EXPECT_TRUE(dialogs.helpTexts.isEmpty());
}

TEST_P(MemberCountsTest, ANarrowedListStillCountsEveryRecord) {
    const QString condition =
        QStringLiteral(" WHERE ") + kind().info().idColumn() + QStringLiteral(" = 1");
    view(condition);
    ASSERT_EQ(list().GetListCount(), 2);
    expectSame(left().members(), tableCounts());
    EXPECT_EQ(left().members()[0].count, 4);

    // Opened again without the condition, the counts are those of the rows listed.
    view(QStringLiteral("  "));
    ASSERT_EQ(list().GetListCount(), 6);
    expectSame(left().members(), tableCounts());
    EXPECT_TRUE(dialogs.helpTexts.isEmpty());
}

// A list under a condition counts the whole table; the counts are kept between such lists, so
// each write the program makes (an import, a deletion with compaction, marks) must show.
TEST_P(MemberCountsTest, WholeTableCountsFollowImportsDeletionsAndMarks) {
    const QString condition =
        QStringLiteral(" WHERE ") + kind().info().idColumn() + QStringLiteral(" = 1");
    const auto viewCounts = [&](qint64 annasRecords) {
        view(condition);
        const QList<MemberCount> expected = tableCounts();
        expectSame(left().members(), expected);
        qint64 anna = -1;
        for (const MemberCount& m : expected)
            anna = m.email.compare(kAnna, Qt::CaseInsensitive) == 0 ? m.count : anna;
        EXPECT_EQ(anna, annasRecords);
        return expected.size();
    };
    EXPECT_EQ(viewCounts(4), 2);
    EXPECT_EQ(viewCounts(4), 2); // shown again with nothing written

    membergen::Sizes sizes;
    sizes.accounts = sizes.contacts = sizes.opportunities = sizes.tasks = sizes.documents = 3;
    membergen::fillTeamDatabase(db.path(), 1, sizes);
    EXPECT_EQ(viewCounts(4), 3); // the imported member

    // Marks and stars of the list on screen, then every mark cleared: counts as before.
    CheckRecordSet(*list().Adodc1, kind().kind, 0);
    StarRecordSet(*list().Adodc1, kind().kind, true);
    EXPECT_EQ(viewCounts(4), 3);

    member_deletion::DeleteEmployeeData(*conn, kBob, [](int, int) {});
    member_deletion::CompactDatabase(db.path());
    EXPECT_EQ(viewCounts(4), 2);
    member_deletion::DeleteEmployeeData(*conn, kAnnaUpper, [](int, int) {}); // both spellings
    EXPECT_EQ(viewCounts(-1), 1);
    EXPECT_TRUE(dialogs.helpTexts.isEmpty());
}

// The members' names are kept from one list to the next while nothing is written.
TEST_P(MemberCountsTest, ListedMembersNamesFollowWhatIsWritten) {
    view(QString());
    ASSERT_EQ(left().members().size(), 2);
    EXPECT_EQ(left().members()[0].name, QStringLiteral("安娜"));
    conn->execute(QStringLiteral("UPDATE %1 SET %2 = '新名字'")
                      .arg(kind().info().table, kind().column("e_name")));
    view(QString());
    ASSERT_EQ(left().members().size(), 2);
    EXPECT_EQ(left().members()[0].name, QStringLiteral("新名字"));
    EXPECT_EQ(left().members()[1].name, QStringLiteral("新名字"));
    EXPECT_TRUE(dialogs.helpTexts.isEmpty());
}

TEST_P(MemberCountsTest, OneMembersScopeHidesTheMemberList) {
    G_VIEW(view_mode::Record, GetParam().allPage, QString(), 0, TodayDate(), 0, 1, kBob);
    EXPECT_FALSE(left().MemberListShown());
    EXPECT_TRUE(left().members().isEmpty());
}

// Entering a statistics page from the page of all records either hides the member list until a
// row is clicked or leaves it with the counts of the page before, as the kind's page says.
TEST_P(MemberCountsTest, EnteringAStatisticsPageHidesOrKeepsTheMemberList) {
    view(QString());
    ASSERT_TRUE(left().MemberListShown());
    const QList<MemberCount> before = left().members();
    G_VIEW(view_mode::Record, GetParam().statPage, QString(), 0, TodayDate(), 0, 0, QString());
    ASSERT_EQ(g_PageNo, GetParam().statPage);
    EXPECT_EQ(left().MemberListShown(), GetParam().statKeepsMembers);
    EXPECT_EQ(left().lbl_fname1->isHidden(), !GetParam().statKeepsMembers);
    EXPECT_EQ(left().lbl_fname2->isHidden(), !GetParam().statKeepsMembers);
    expectSame(left().members(), before); // no rows refilled on entry
    EXPECT_TRUE(dialogs.helpTexts.isEmpty());
}

} // namespace
