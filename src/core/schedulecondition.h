#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <optional>

// The schedule's repeat rule: whether a schedule item falls on a day. A one-off
// item (tas_cycle 0) falls on the day of its tas_date; a daily (1), weekly (7), monthly (30) or
// yearly (365) item falls on the days from its first day (tas_date) to its closing day
// (tas_closedate) that repeat it: every day, the same weekday, the same day of the month, the
// same day and month (so a monthly item of the 31st skips the shorter months and a yearly item of
// 29 February the common years). Days are whole days: a value with a time of day on the day
// counts. Any other cycle, or a Null date that a test needs, never falls on a day.
//
// The rule has two forms that the tests hold equal case by case: SQL over the columns of `tasks`
// and a day given by the expressions below (the day list's condition), and ScheduleRepeat, the
// same comparisons in C++ over an item's stored values (the week and month views, which read the
// items that may reach their range once and place each on its days).
struct ScheduleDayTerms {
    QString start;   // the day's first moment
    QString next;    // the next day's first moment
    QString weekday; // 1 Sunday to 7 Saturday
    QString day;     // day of the month
    QString month;   // 1 to 12
};
// The terms of one day as literals.
ScheduleDayTerms ScheduleDayLiterals(const QDate& day);
// The test, in parentheses, that the item of the row falls on the day of `day`.
QString ScheduleRepeatTest(const ScheduleDayTerms& day);

// One day as ScheduleRepeat compares with it: its first moment and the next day's, as stored.
struct ScheduleDay {
    explicit ScheduleDay(const QDate& day);
    QDate date;
    QByteArray start, next;
};

// An item's repeat as the rule reads it from the stored values: the cycle (none when Null or not
// a whole number) and the first and closing days as stored text (none when Null). Dates compare
// as SQL compares the stored text with a day's literals; weekday, day and month are read as the
// SQL functions read them.
class ScheduleRepeat {
public:
    ScheduleRepeat(std::optional<qint64> cycle, std::optional<QByteArray> date,
                   std::optional<QByteArray> closeDate);
    bool fallsOn(const ScheduleDay& day) const;

private:
    std::optional<qint64> m_cycle;
    std::optional<QByteArray> m_date, m_closeDate;
    std::optional<QDate> m_first; // the day of m_date, when it reads as one
};

// The condition string (beginning " WHERE") that selects the schedule items of one member that
// fall on `day` by the repeat rule. An item of another member never matches; an empty e-mail
// matches the items whose member e-mail is empty. On a failure the error is reported with the tag
// "CreateDateCondition" and the condition selects no item.
QString CreateDateCondition(const QDate& day, const QString& memberEmail);
// The same for the chosen member of the query scope (`g_SelectEmail`), whatever the scope.
QString CreateDateCondition(const QDate& day);

// The number of days of a month of the Gregorian calendar; 0 for a month outside 1 to 12.
int DaysOfMonth(int year, int month);
