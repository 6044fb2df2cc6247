#include "platform/db/variant.h"

#include <gtest/gtest.h>

namespace {

// The short date, time and general date texts, against what they mean: the system's fixed
// patterns, also at the ends of the year range and for values that are no date or time.
TEST(DateTexts, ShortDateLongTimeAndGeneralDate) {
    struct DateCase {
        QDate date;
        const char* text;
    };
    const DateCase dates[] = {
        {QDate(2007, 4, 11), "2007-4-11"},   {QDate(2007, 12, 31), "2007-12-31"},
        {QDate(1899, 12, 30), "1899-12-30"}, {QDate(1, 1, 1), "0001-1-1"},
        {QDate(999, 10, 5), "0999-10-5"},    {QDate(9999, 12, 31), "9999-12-31"},
        {QDate(2008, 2, 29), "2008-2-29"},
    };
    for (const DateCase& c : dates)
        EXPECT_EQ(vdate::shortDate(c.date), QString::fromUtf8(c.text)) << c.text;
    // Outside the plain range and for no date the text is Qt's own.
    for (const QDate& d : {QDate(10000, 1, 2), QDate(-5, 3, 4), QDate()})
        EXPECT_EQ(vdate::shortDate(d), d.toString(QStringLiteral("yyyy-M-d")));

    struct TimeCase {
        QTime time;
        const char* text;
    };
    const TimeCase times[] = {
        {QTime(0, 0), "0:00:00"},           {QTime(9, 5, 7), "9:05:07"},
        {QTime(14, 30), "14:30:00"},        {QTime(23, 59, 59), "23:59:59"},
        {QTime(10, 0, 0, 999), "10:00:00"},
    };
    for (const TimeCase& c : times)
        EXPECT_EQ(vdate::longTime(c.time), QString::fromUtf8(c.text)) << c.text;
    EXPECT_EQ(vdate::longTime(QTime()), QString());

    // Hour and minute, two digits each, whatever the seconds.
    const TimeCase hourMinutes[] = {
        {QTime(9, 5), "09:05"}, {QTime(20, 1), "20:01"},      {QTime(20, 9, 59), "20:09"},
        {QTime(0, 0), "00:00"}, {QTime(23, 59, 59), "23:59"}, {QTime(14, 30), "14:30"},
    };
    for (const TimeCase& c : hourMinutes)
        EXPECT_EQ(vdate::hourMinute(c.time), QString::fromUtf8(c.text)) << c.text;
    EXPECT_EQ(vdate::hourMinute(QTime()), QString());

    // The hour as spoken, the minute in two digits.
    const TimeCase shortHourMinutes[] = {
        {QTime(9, 5), "9:05"},   {QTime(1, 47, 30), "1:47"},   {QTime(0, 0), "0:00"},
        {QTime(10, 0), "10:00"}, {QTime(23, 59, 59), "23:59"},
    };
    for (const TimeCase& c : shortHourMinutes)
        EXPECT_EQ(vdate::shortHourMinute(c.time), QString::fromUtf8(c.text)) << c.text;
    EXPECT_EQ(vdate::shortHourMinute(QTime()), QString());

    EXPECT_EQ(vdate::generalDate(QDateTime(QDate(2007, 4, 11), QTime(9, 5, 7), Qt::UTC)),
              QStringLiteral("2007-4-11 9:05:07"));
    EXPECT_EQ(vdate::generalDate(QDateTime(QDate(2007, 4, 11), QTime(0, 0), Qt::UTC)),
              QStringLiteral("2007-4-11"));
    EXPECT_EQ(vdate::generalDate(QDateTime(vdate::zeroDate(), QTime(8, 0), Qt::UTC)),
              QStringLiteral("8:00:00"));
}

} // namespace

namespace {

// Money texts: whole ten-thousandths written without binary-float noise or trailing zeros, at
// both ends of the range too.
TEST(CurrencyTexts, ExactDecimalsWithoutTrailingZeros) {
    struct Case {
        std::int64_t units;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {1, "0.0001"},
        {125000, "12.5"},
        {10000, "1"},
        {100000000, "10000"},
        {1230, "0.123"},
        {999999999999, "99999999.9999"},
        {-1, "-0.0001"},
        {-125000, "-12.5"},
        {-10000, "-1"},
        {INT64_MAX, "922337203685477.5807"},
        {INT64_MIN, "-922337203685477.5808"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Variant::currencyUnits(c.units).str(), QString::fromUtf8(c.text)) << c.text;
}

// A date with a time whose year is out of the plain range keeps Qt's own date text.
TEST(DateTexts, GeneralDateOutOfThePlainRange) {
    EXPECT_EQ(vdate::generalDate(QDateTime(QDate(10000, 1, 2), QTime(9, 5, 7), Qt::UTC)),
              QStringLiteral("10000-1-2 9:05:07"));
    EXPECT_EQ(vdate::generalDate(QDateTime(QDate(1, 1, 1), QTime(23, 59, 59), Qt::UTC)),
              QStringLiteral("0001-1-1 23:59:59"));
}

} // namespace
