#pragma once

#include <QString>

namespace vdate {

// The text vdate::generalDate gives a date and time of day, appended from their fields: a row
// store keeps dates as those fields and writes them without a QDate, a QTime or a string
// between. The fields are a valid date of the years 1 to 9999 and a valid time of day.
void appendGeneralDate(QString& out, int year, int month, int day, int hour, int minute,
                       int second);

} // namespace vdate
