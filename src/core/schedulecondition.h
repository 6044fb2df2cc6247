#pragma once

#include <QDate>
#include <QString>

// The schedule's repeat rule, written once: whether a schedule item falls on a day. A one-off
// item (tas_cycle 0) falls on the day of its tas_date; a daily (1), weekly (7), monthly (30) or
// yearly (365) item falls on the days from its first day (tas_date) to its closing day
// (tas_closedate) that repeat it: every day, the same weekday, the same day of the month, the
// same day and month (so a monthly item of the 31st skips the shorter months and a yearly item of
// 29 February the common years). Days are whole days: a value with a time of day on the day
// counts. Any other cycle, or a Null date that a test needs, never falls on a day.
//
// The rule is SQL over the columns of `tasks` and a day given by the expressions below: literals
// for one day (the day list's condition), or the columns of a table of days (the week and month
// views, which list a whole range in one query), so every page applies the very same test.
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

// The condition string (beginning " WHERE") that selects the schedule items of one member that
// fall on `day` by the repeat rule. An item of another member never matches; an empty e-mail
// matches the items whose member e-mail is empty. On a failure the error is reported with the tag
// "CreateDateCondition" and the condition selects no item.
QString CreateDateCondition(const QDate& day, const QString& memberEmail);
// The same for the chosen member of the query scope (`g_SelectEmail`), whatever the scope.
QString CreateDateCondition(const QDate& day);

// The number of days of a month of the Gregorian calendar; 0 for a month outside 1 to 12.
int DaysOfMonth(int year, int month);
