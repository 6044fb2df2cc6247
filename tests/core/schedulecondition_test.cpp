#include "core/global.h"
#include "core/schedulecondition.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/fakes.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

// Schedule items by id (tas_id): member, cycle, first day, closing day.
const char* kItems = R"(
INSERT INTO tasks (tas_id, tas_e_email, tas_cycle, tas_date, tas_closedate) VALUES
 (1, 'me@x', 0, '2007-03-05 00:00:00', NULL),
 (2, 'me@x', 0, '2007-03-05 15:30:00', NULL),
 (3, 'me@x', 1, '2007-03-01 00:00:00', '2007-03-10 00:00:00'),
 (4, 'me@x', 7, '2007-03-05 00:00:00', '2007-04-30 00:00:00'),
 (5, 'me@x', 30, '2007-01-31 00:00:00', '2007-12-31 00:00:00'),
 (6, 'me@x', 30, '2007-01-15 00:00:00', '2007-12-31 00:00:00'),
 (7, 'me@x', 365, '2004-02-29 00:00:00', '2012-12-31 00:00:00'),
 (8, 'other@x', 1, '2007-01-01 00:00:00', '2007-12-31 00:00:00'),
 (9, 'me@x', 2, '2007-01-01 00:00:00', '2007-12-31 00:00:00'),
 (10, 'me@x', 1, '2007-06-01 09:00:00', '2007-06-03 18:00:00'),
 (11, '', 1, '2007-01-01 00:00:00', '2007-12-31 00:00:00'),
 (12, 'o''brien@x', 0, '2007-03-05 00:00:00', NULL);
)";

class DateConditionTest : public ::testing::Test {
protected:
    DateConditionTest() { conn->execute(QString::fromUtf8(kItems).trimmed().chopped(1)); }

    QList<int> itemsOn(const QDate& day, const QString& email = QStringLiteral("me@x")) {
        const QString condition = CreateDateCondition(day, email);
        EXPECT_TRUE(condition.startsWith(QLatin1String(" WHERE"))) << condition.toStdString();
        QList<int> ids;
        auto rs = conn->query(QStringLiteral("SELECT tas_id FROM tasks") + condition +
                              QStringLiteral(" ORDER BY tas_id"));
        for (; !rs->eof(); rs->moveNext())
            ids << rs->field(0).toInt();
        return ids;
    }

    // The same, by the rule's C++ form over the member's items as stored.
    QList<int> itemsByRepeat(const QDate& day, const QString& email = QStringLiteral("me@x")) {
        QList<int> ids;
        auto rs = conn->query(QStringLiteral("SELECT tas_id, tas_cycle, CAST(tas_date AS TEXT), "
                                             "CAST(tas_closedate AS TEXT) FROM tasks WHERE "
                                             "tas_e_email = ? ORDER BY tas_id"),
                              {email});
        auto stored = [&](int field) -> std::optional<QByteArray> {
            const Variant v = rs->field(field);
            return v.isNull() ? std::nullopt : std::optional(v.str().toUtf8());
        };
        for (; !rs->eof(); rs->moveNext()) {
            const ScheduleRepeat repeat(
                rs->field(1).isNull() ? std::nullopt : std::optional(rs->field(1).toLong()),
                stored(2), stored(3));
            if (repeat.fallsOn(ScheduleDay(day)))
                ids << rs->field(0).toInt();
        }
        return ids;
    }

    TeamDbFixture team;
    FakeDialogs dialogs;
    std::shared_ptr<Connection> conn = Connection::open(g_ConnString);
};

TEST_F(DateConditionTest, EachRepeatCycleFallsOnItsDays) {
    const struct {
        QDate day;
        QList<int> ids;
    } cases[] = {
        {QDate(2007, 3, 5), {1, 2, 3, 4}}, // one-off (also with a time of day), daily, Monday
        {QDate(2007, 3, 4), {3}},          // the day before the one-off item
        {QDate(2007, 2, 28), {}},          // before the daily item; February has no 31st
        {QDate(2007, 3, 10), {3}},         // the daily item's closing day
        {QDate(2007, 3, 11), {}},          // past it; a Sunday
        {QDate(2007, 3, 12), {4}},         // the next Monday
        {QDate(2007, 3, 13), {}},
        {QDate(2007, 4, 30), {4}}, // the weekly item's last Monday; April has no 31st
        {QDate(2007, 5, 7), {}},   // a Monday past its closing day
        {QDate(2007, 3, 31), {5}}, // monthly on the 31st
        {QDate(2007, 3, 15), {6}}, // monthly on the 15th
        {QDate(2007, 1, 14), {}},  // before the monthly item's first day
        {QDate(2008, 2, 29), {7}}, // yearly on 29 February in a leap year
        {QDate(2009, 2, 28), {}},  // and in a common year
        {QDate(2004, 2, 28), {}},
        {QDate(2016, 2, 29), {}},  // past its closing day
        {QDate(2007, 6, 1), {10}}, // first day with a time of day
        {QDate(2007, 6, 3), {10}}, // closing day with a time of day
        {QDate(2007, 6, 4), {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(itemsOn(c.day), c.ids) << c.day.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(itemsByRepeat(c.day), c.ids) << c.day.toString(Qt::ISODate).toStdString();
    }
    EXPECT_TRUE(dialogs.helpTexts.isEmpty());
}

TEST_F(DateConditionTest, OnlyTheChosenMembersItemsMatch) {
    EXPECT_EQ(itemsOn(QDate(2007, 3, 5), QString()), QList<int>{11});
    EXPECT_EQ(itemsOn(QDate(2007, 3, 5), QStringLiteral("OTHER@x")), QList<int>{8});
    EXPECT_EQ(itemsOn(QDate(2007, 3, 5), QStringLiteral("o'brien@x")), QList<int>{12});
    EXPECT_EQ(itemsOn(QDate(2007, 3, 5), QStringLiteral("x' OR '1'='1")), QList<int>{});

    // Without an e-mail the chosen member of the query scope counts, whatever the scope.
    const QString saved = g_SelectEmail;
    g_SelectEmail = QStringLiteral("other@x");
    g_SelectScope = 0;
    EXPECT_EQ(CreateDateCondition(QDate(2007, 3, 5)),
              CreateDateCondition(QDate(2007, 3, 5), QStringLiteral("other@x")));
    g_SelectEmail = saved;
}

TEST_F(DateConditionTest, AFailureSelectsNothing) {
    EXPECT_EQ(itemsOn(QDate()), QList<int>{});
    ASSERT_EQ(dialogs.helpTexts.size(), 1);
    EXPECT_TRUE(dialogs.helpTexts.front().contains(QLatin1String("CreateDateCondition")));
}

TEST(DaysOfMonthTest, GregorianMonths) {
    const struct {
        int year, month, days;
    } cases[] = {{2000, 2, 29},  {2008, 2, 29}, {1900, 2, 28}, {2007, 2, 28}, {2007, 4, 30},
                 {2007, 12, 31}, {2007, 1, 31}, {2007, 0, 0},  {2007, 13, 0}, {2007, -1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(DaysOfMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
}

} // namespace
