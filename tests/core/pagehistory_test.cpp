/*
 * Exercises the back and forward history of visited pages, held as parallel lists with one slot
 * per entry plus c_ copies of the current entry. AddItem appends an entry and makes it current,
 * the moves change ListIndex and reload the copies, and Update writes the copies back to the
 * current slot. The fixture calls Init first, so its tests start from one entry for page 1; the
 * last test leaves that call out.
 */
#include "core/pagehistory.h"
#include "platform/db/comerror.h"
#include "support/fakes.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// The time of day is there to be dropped: Init has to store kToday, midnight of the same date.
const QDateTime kNow(QDate(2024, 5, 6), QTime(14, 30, 5), Qt::UTC);
const QDateTime kToday(QDate(2024, 5, 6), QTime(0, 0), Qt::UTC);

// April dates cannot be confused with the May date that Init stores.
QDateTime day(int d) {
    return QDateTime(QDate(2024, 4, d), QTime(0, 0), Qt::UTC);
}

class PageHistoryTest : public ::testing::Test {
protected:
    PageHistoryTest() { h.Init(); }
    // Adds page n with a condition, record id and date that tell it apart.
    void add(int n, int scope = 0, const QString& email = {}) {
        // Page 3 gets record 30, day 4 and related page 1. The remainder by 28 keeps the day
        // between 1 and 28.
        h.AddItem(n, QStringLiteral(" WHERE p=%1").arg(n), n * 10, day(n % 28 + 1), n % 2, scope,
                  email);
    }

    // In place before the constructor body runs Init, so the date stored there comes from kNow.
    FixedClock clock{kNow};
    PageHistory h;
};

TEST_F(PageHistoryTest, InitHoldsTheHomePageOnly) {
    EXPECT_EQ(h.ListCount, 1);
    EXPECT_EQ(h.ListIndex, 0);
    EXPECT_EQ(h.MaxCount, 20);
    EXPECT_EQ(h.c_PageNo, 1);
    EXPECT_EQ(h.c_StrCondition, QString());
    EXPECT_EQ(h.c_RecordID, 0);
    EXPECT_EQ(h.c_Date, kToday);
    EXPECT_EQ(h.c_RelatedPage, -1);
    // The scope copy is text although aSelectScope holds numbers, so Update has to convert it.
    EXPECT_EQ(h.c_SelectScope, QStringLiteral("0"));
    EXPECT_EQ(h.c_Email, QString());
    EXPECT_EQ(h.aPageNo, QList<int>{1});
}

TEST_F(PageHistoryTest, AddAfterBackStepsGoesAfterTheNewest) {
    add(3);  // A
    add(12); // B
    add(22); // C
    h.MovePrevious();
    EXPECT_EQ(h.c_PageNo, 12);
    h.MovePrevious();
    EXPECT_EQ(h.c_PageNo, 3);
    EXPECT_EQ(h.c_StrCondition, QStringLiteral(" WHERE p=3"));
    EXPECT_EQ(h.c_RecordID, 30);
    EXPECT_EQ(h.c_Date, day(4));
    EXPECT_EQ(h.c_RelatedPage, 1);

    // Added while page 3 is current, yet 12 and 22 are not cut off: the index jumps from 1 to 4,
    // and going back leads to 22, not to 3.
    add(40); // D
    EXPECT_EQ(h.aPageNo, (QList<int>{1, 3, 12, 22, 40}));
    EXPECT_EQ(h.ListIndex, 4);
    EXPECT_EQ(h.c_PageNo, 40);
    h.MovePrevious();
    EXPECT_EQ(h.c_PageNo, 22);
    h.MovePrevious();
    EXPECT_EQ(h.c_PageNo, 12);
}

TEST_F(PageHistoryTest, TheTwentyFirstEntryDropsTheOldest) {
    for (int n = 2; n <= 20; ++n) // 19 calls: 20 entries, nothing dropped
        add(n);
    EXPECT_EQ(h.ListCount, 20);
    EXPECT_EQ(h.ListIndex, 19);
    EXPECT_EQ(h.aPageNo.first(), 1);

    h.MovePrevious();
    h.MovePrevious();
    add(21); // the 21st entry, added while two steps back
    EXPECT_EQ(h.ListCount, 20);
    EXPECT_EQ(h.ListIndex, 19);
    EXPECT_EQ(h.aPageNo.first(), 2);
    EXPECT_EQ(h.aPageNo.last(), 21);
    EXPECT_EQ(h.aStrCondition.first(), QStringLiteral(" WHERE p=2"));
    EXPECT_EQ(h.aRelatedPage.first(), 0);
    // The lists share one index, so all must drop their first slot together. aRecordEmail gets no
    // value from AddItem but has to keep the same length.
    for (const auto size :
         {h.aStrCondition.size(), h.aRecordID.size(), h.aDate.size(), h.aRelatedPage.size(),
          h.aSelectScope.size(), h.aEmail.size(), h.aRecordEmail.size()})
        EXPECT_EQ(size, 20);
    EXPECT_EQ(h.c_PageNo, 21);
    EXPECT_EQ(h.c_RecordID, 210);
}

TEST_F(PageHistoryTest, MovesAtTheEndsStayAndDropUnsavedCopies) {
    add(3);
    h.c_StrCondition = QStringLiteral(" WHERE changed");
    // The index cannot advance, but the copies are still reloaded from the slot, which discards
    // the edit made without Update.
    h.MoveNext(); // already the newest
    EXPECT_EQ(h.ListIndex, 1);
    EXPECT_EQ(h.c_StrCondition, QStringLiteral(" WHERE p=3"));

    h.MovePrevious();
    h.c_PageNo = 99;
    h.MovePrevious(); // already the oldest
    EXPECT_EQ(h.ListIndex, 0);
    EXPECT_EQ(h.c_PageNo, 1);
}

TEST_F(PageHistoryTest, UpdateWritesTheCurrentEntryAndKeepsTheScope) {
    add(3, 1, QStringLiteral("li@team.cn"));
    add(12);
    h.MovePrevious();
    EXPECT_EQ(h.c_SelectScope, QStringLiteral("1"));
    EXPECT_EQ(h.c_Email, QStringLiteral("li@team.cn"));

    h.c_StrCondition = QStringLiteral(" WHERE opp_type='x'");
    h.c_SelectScope = QStringLiteral("0");
    h.c_Email.clear();
    h.Update();
    EXPECT_EQ(h.aStrCondition.at(1), QStringLiteral(" WHERE opp_type='x'"));
    EXPECT_EQ(h.aSelectScope.at(1), 0);
    EXPECT_EQ(h.aStrCondition.at(2), QStringLiteral(" WHERE p=12")); // the newest is untouched

    h.c_SelectScope = QStringLiteral("1");
    h.Update();
    // Leaving the entry and returning reloads the copies from the lists, which proves that the
    // stored number 1 comes back as the text "1".
    h.MoveNext();
    h.MovePrevious();
    EXPECT_EQ(h.c_SelectScope, QStringLiteral("1"));
    EXPECT_EQ(h.aSelectScope.at(1), 1);
}

TEST_F(PageHistoryTest, AScopeCopyWithoutANumberIsATypeMismatch) {
    add(3);
    h.c_SelectScope = QStringLiteral("x");
    // A second changed copy reveals a half-done update: the scope must be converted before any
    // list is written, so page 3 stays.
    h.c_PageNo = 5;
    try {
        h.Update();
        FAIL() << "no error";
    } catch (const ComError& e) {
        EXPECT_EQ(e.number(), ComError::TypeMismatch);
    }
    EXPECT_EQ(h.aPageNo.at(1), 3); // nothing stored
}

// Without Init there is no current entry, so the moves and Update must return before indexing an
// empty list. AddItem still works and makes its entry current.
TEST(PageHistoryBeforeInit, MovesAndUpdateDoNothing) {
    PageHistory h;
    h.MovePrevious();
    h.MoveNext();
    h.Update();
    EXPECT_EQ(h.ListCount, 0);
    h.AddItem(3, QString(), 0, QDateTime(), 0, 0, QString());
    EXPECT_EQ(h.ListCount, 1);
    EXPECT_EQ(h.c_PageNo, 3);
}

} // namespace
