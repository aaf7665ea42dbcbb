/*
 * Checks the first and last day of a month, the parts of a date, and the date that stands under a
 * bare time. Each case runs as a plain date and again as a date-time in the afternoon, which must
 * come back at midnight.
 */
#include "framework/utils/dateparts.h"

#include <gtest/gtest.h>

TEST(DateParts, MonthBoundsAndParts)
{
    struct Case { QDate date; int lastDay; };
    // 1900 divides by 100 but not by 400, so its February has 28 days; 2000 divides by 400 and has
    // 29.
    const Case cases[] = {
        {QDate(2024, 2, 1), 29},
        {QDate(2024, 2, 29), 29},
        {QDate(2023, 2, 14), 28},
        {QDate(1900, 2, 10), 28},    // not a leap year
        {QDate(2000, 2, 10), 29},
        {QDate(2024, 4, 30), 30},
        {QDate(2024, 12, 31), 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        const QDate first(c.date.year(), c.date.month(), 1);
        const QDate last(c.date.year(), c.date.month(), c.lastDay);
        EXPECT_EQ(FirstDayOfMonth(c.date), first);
        EXPECT_EQ(LastDayOfMonth(c.date), last);
        // A date-time keeps no time of day.
        const QDateTime moment(c.date, QTime(13, 45, 10));
        EXPECT_EQ(FirstDayOfMonth(moment), QDateTime(first, QTime(0, 0)));
        EXPECT_EQ(LastDayOfMonth(moment), QDateTime(last, QTime(0, 0)));
        EXPECT_EQ(YearOfDate(moment), c.date.year());
        EXPECT_EQ(MonthOfDate(moment), c.date.month());
        EXPECT_EQ(DayOfDate(moment), c.date.day());
    }
    // Invalid input is no error: it gives an invalid date-time, or 0 for the year.
    EXPECT_FALSE(LastDayOfMonth(QDateTime()).isValid());
    EXPECT_EQ(YearOfDate(QDate()), 0);
}

TEST(DateParts, DayZeroIsTheLastDayButOneOf1899)
{
    EXPECT_EQ(kDayZero, QDate(1899, 12, 30));
    EXPECT_EQ(TimeOfDay(QTime(6, 30)), QDateTime(QDate(1899, 12, 30), QTime(6, 30)));
}
