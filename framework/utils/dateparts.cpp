#include "dateparts.h"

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
int MonthOfDate(const QDate& date) { return date.month(); }
int MonthOfDate(const QDateTime& dateTime) { return MonthOfDate(dateTime.date()); }
int DayOfDate(const QDate& date) { return date.day(); }
int DayOfDate(const QDateTime& dateTime) { return DayOfDate(dateTime.date()); }

QDateTime TimeOfDay(const QTime& time)
{
    return QDateTime(QDate(1899, 12, 30), time);
}
