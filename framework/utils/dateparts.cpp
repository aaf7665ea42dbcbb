/*
 * Takes dates apart, and converts durations between a date-time counted from day zero and a number
 * of days. The date-time versions work through the date ones, so both treat an invalid date alike.
 */
#include "dateparts.h"

#include <cmath>

QDate FirstDayOfMonth(const QDate& date)
{
    return date.isValid() ? QDate(date.year(), date.month(), 1) : QDate();
}

QDateTime FirstDayOfMonth(const QDateTime& dateTime)
{
    const QDate date = FirstDayOfMonth(dateTime.date());
    return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
}

QDate LastDayOfMonth(const QDate& date)
{
    return date.isValid() ? QDate(date.year(), date.month(), date.daysInMonth()) : QDate();
}

QDateTime LastDayOfMonth(const QDateTime& dateTime)
{
    const QDate date = LastDayOfMonth(dateTime.date());
    return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
}

int YearOfDate(const QDate& date) { return date.isValid() ? date.year() : 0; }
int YearOfDate(const QDateTime& dateTime) { return YearOfDate(dateTime.date()); }
// Needs no validity test, as QDate itself gives 0 for the month and the day of an invalid date.
int MonthOfDate(const QDate& date) { return date.month(); }
int MonthOfDate(const QDateTime& dateTime) { return MonthOfDate(dateTime.date()); }
int DayOfDate(const QDate& date) { return date.day(); }
int DayOfDate(const QDateTime& dateTime) { return DayOfDate(dateTime.date()); }

QDateTime TimeOfDay(const QTime& time)
{
    return QDateTime(kDayZero, time);
}

// Values before day zero come out negative: 29/12/1899 18:00 is -1 + 0.75 = -0.25.
double DurationOfDayZero(const QDateTime& duration)
{
    if (!duration.isValid())
        return 0;
    // By the date and the time apart: the local clock's offset in 1899 is not today's.
    return double(kDayZero.daysTo(duration.date())) + duration.time().msecsSinceStartOfDay() / 86400000.0;
}

QDateTime DayZeroDuration(double days)
{
    const qint64 msecs = std::llround(days * 86400000.0);
    // Rounds down, not towards zero, so the time left over is never negative. For -0.25 days,
    // msecs is -21600000 and whole is -1, which leaves 64800000 ms: 18:00 on the day before day
    // zero.
    const qint64 whole = msecs >= 0 ? msecs / 86400000 : -((-msecs + 86399999) / 86400000);
    return QDateTime(kDayZero.addDays(whole), QTime::fromMSecsSinceStartOfDay(int(msecs - whole * 86400000)));
}
