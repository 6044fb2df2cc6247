// The operations on marked schedule items: the records linked to the marked items of the list on
// screen, of each item's own member.
#include "sch_fixture.h"

#include "pages/schedule/schoperations.h"

#include <QComboBox>

namespace {

// The constructor adds contacts and links to the team's items, teamId() turns a member's item into
// the key that marks are passed by, and linked() runs the condition built from those keys as a
// real query. Ids repeat between members, so the tests can tell a record of the right member from
// one that merely has the same id.
class ScheduleOperationsTest : public SchedulePagesTest {
protected:
    ScheduleOperationsTest() {
        // Contact 1 of each member; anna's is linked to her item 1, o'brien's to an item 3
        // of his. Opportunity 1 of anna's is linked to her item 2, o'brien's to his item 1.
        insert(QStringLiteral("contacts"), {{"con_e_email", kAnna}, {"con_id", 1}});
        // Both contacts have id 1, so a condition that compared ids without the member would
        // select both.
        insert(QStringLiteral("contacts"), {{"con_e_email", kBob}, {"con_id", 1}});
        link(QStringLiteral("contacts_tasks"), "con_id1", 1, "tas_id1", 1, kAnna);
        // Linked to item 3 and not to item 1, which leaves o'brien's item 1 without a contact
        // although anna's item 1 has one.
        link(QStringLiteral("contacts_tasks"), "con_id1", 1, "tas_id1", 3, kBob);
        link(QStringLiteral("opportunities_tasks"), "opp_id1", 1, "tas_id1", 2, kAnna);
        link(QStringLiteral("opportunities_tasks"), "opp_id1", 1, "tas_id1", 1, kBob);
    }
    // tas_id is unique only within a member: anna and o'brien each have an item 1. The marked
    // lists therefore hold tas_team_id.
    qint64 teamId(const QString& email, int id) {
        return conn
            ->scalar(QStringLiteral("SELECT tas_team_id FROM tasks WHERE tas_e_email = ? AND "
                                    "tas_id = ?"),
                     {email, id})
            .toLong();
    }
    // The records of `table` (prefix `p`) that item `itemData`'s condition selects.
    QStringList linked(int itemData, const std::vector<qint64>& marked) {
        // The rows stand in the order of the item data, which is used as the index, so itemData
        // must be from 0 to 2.
        static const char* const tables[][2] = {
            {"accounts", "acc"}, {"opportunities", "opp"}, {"contacts", "con"}};
        const QString p = QLatin1String(tables[itemData][1]);
        QStringList rows;
        // The condition directly follows the table name, so it has to bring its own WHERE. It is
        // appended after arg() has run, so a percent sign in it is not taken for a placeholder.
        // The rows sort as text, where "/10" comes before "/2".
        auto rs = conn->query(QStringLiteral("SELECT %1_e_email || '/' || %1_id FROM %2")
                                  .arg(p, QLatin1String(tables[itemData][0])) +
                              schedule::LinkedRecordsCondition(itemData, marked) +
                              QStringLiteral(" ORDER BY 1"));
        for (; !rs->eof(); rs->moveNext())
            rows << rs->field(0).str();
        return rows;
    }
};

TEST_F(ScheduleOperationsTest, EachItemListsExactlyTheLinkedRecordsOfTheItemsMember) {
    const std::vector<qint64> annas{teamId(kAnna, 1), teamId(kAnna, 2)};
    const std::vector<qint64> bobs{teamId(kBob, 1)};
    const QString a1 = kAnna + QStringLiteral("/1"), a2 = kAnna + QStringLiteral("/2");
    const QString b1 = kBob + QStringLiteral("/1");
    EXPECT_EQ(linked(schedule::LinkedAccounts, annas), QStringList({a1, a2}));
    // Anna's opportunity hangs on her item 2 only, so this row shows that the second key is used
    // as well.
    EXPECT_EQ(linked(schedule::LinkedOpportunities, annas), QStringList({a1}));
    EXPECT_EQ(linked(schedule::LinkedContacts, annas), QStringList({a1}));
    EXPECT_EQ(linked(schedule::LinkedAccounts, bobs), QStringList({b1}));
    EXPECT_EQ(linked(schedule::LinkedOpportunities, bobs), QStringList({b1}));
    EXPECT_EQ(linked(schedule::LinkedContacts, bobs), QStringList());
    // Without marks the condition must still be valid SQL that selects nothing; an empty text
    // would list the whole table.
    EXPECT_EQ(linked(schedule::LinkedAccounts, {}), QStringList());

    EXPECT_EQ(schedule::LinkedListPage(0), 12);
    EXPECT_EQ(schedule::LinkedListPage(1), 3);
    EXPECT_EQ(schedule::LinkedListPage(2), 22);
    EXPECT_EQ(schedule::LinkedListPage(3), 0);
    // An unknown operation gives an empty text and page 0, unlike a known one with no marks.
    EXPECT_TRUE(schedule::LinkedRecordsCondition(3, annas).isEmpty());
}

TEST_F(ScheduleOperationsTest, TheComboOpensTheLinkedAccountsOfTheMarkedRowsOnScreen) {
    openDay(QDate(2007, 4, 11));
    ASSERT_EQ(listedItems(), QStringList({kAnna + QStringLiteral("/1")}));
    EXPECT_EQ(day().Cbo_Operation->count(), 3);
    EXPECT_EQ(day().Cbo_Operation->itemText(2), QStringLiteral("查看相关联系人"));
    // This marks the first row on screen, anna's item 1. The update below then marks o'brien's
    // rows in the table only, so his account 1 would appear in the result if every stored mark
    // counted.
    day().SelectClicked(0);
    // A mark that is not on screen does not count.
    exec(QStringLiteral("UPDATE tasks SET tas_check = 1 WHERE tas_e_email = ?"), {kBob});

    day().OperationChosen(schedule::LinkedAccounts);
    EXPECT_EQ(g_PageNo, 12);
    EXPECT_EQ(listed(), QStringList({kAnna + QStringLiteral("/1")}));
    EXPECT_EQ(day().Cbo_Operation->currentIndex(), -1) << "back at its prompt";
    // One step back reaches the day list, so the operation added an entry of its own and left that
    // one in place.
    g_History.MovePrevious();
    EXPECT_EQ(g_History.c_PageNo, 32);
}

TEST_F(ScheduleOperationsTest, NothingMarkedSaysSoAndStays) {
    openDay(QDate(2007, 4, 11));
    // Marks exist in the table but on no listed row, so the message depends on the rows on screen.
    exec(QStringLiteral("UPDATE tasks SET tas_check = 1 WHERE tas_e_email = ?"), {kBob});
    const int entries = g_History.ListCount;
    day().OperationChosen(schedule::LinkedContacts);
    // An ASSERT, because front() on an empty list is undefined.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages.front().text,
              QStringLiteral("您没有选择相应的记录,请在列表最左边一栏内选择"));
    EXPECT_EQ(dialogs.messages.front().title, QStringLiteral("Varnel提示"));
    EXPECT_EQ(g_PageNo, 32);
    EXPECT_EQ(g_History.ListCount, entries);

    // The week and month views' form of the operation.
    schedule::RunOperation(0, {}, QStringLiteral("您没有选择相应的记录!"), nullptr);
    // The first message is still at the front, so the newest is read from the back.
    EXPECT_EQ(dialogs.messages.back().text, QStringLiteral("您没有选择相应的记录!"));
    EXPECT_EQ(g_History.ListCount, entries);
}

} // namespace
