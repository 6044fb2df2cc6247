#pragma once

#include <QDate>
#include <QString>

// The condition string (beginning " WHERE") that selects the schedule items of one member that
// fall on `day`, repeating items included: a one-off item dated that day; a daily, weekly,
// monthly or yearly item whose repetition runs from its first day (`tas_date`) to its closing
// day (`tas_closedate`) over `day` and that repeats on it (the same weekday, the same day of the
// month, the same day and month). Days are whole days: a value with a time of day on `day`
// counts. An item of another member never matches; an empty e-mail matches the items whose
// member e-mail is empty. On a failure the error is reported with the tag
// "CreateDateCondition" and the condition selects no item.
QString CreateDateCondition(const QDate& day, const QString& memberEmail);
// The same for the chosen member of the query scope (`g_SelectEmail`), whatever the scope.
QString CreateDateCondition(const QDate& day);

// The number of days of a month of the Gregorian calendar; 0 for a month outside 1 to 12.
int DaysOfMonth(int year, int month);
