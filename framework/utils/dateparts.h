// Parts of a date, as the screens' period criteria use them.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

// The first and the last day of the month, at 00:00 for a date-time.
QDate FirstDayOfMonth(const QDate& date);
QDateTime FirstDayOfMonth(const QDateTime& dateTime);
QDate LastDayOfMonth(const QDate& date);
QDateTime LastDayOfMonth(const QDateTime& dateTime);

// 0 for an invalid date.
int YearOfDate(const QDate& date);
int YearOfDate(const QDateTime& dateTime);
int MonthOfDate(const QDate& date);
int MonthOfDate(const QDateTime& dateTime);
int DayOfDate(const QDate& date);
int DayOfDate(const QDateTime& dateTime);

// Day zero of the date-time scale, 30/12/1899: the date a time of day is kept on, and the empty
// date of procedures that take no NULL.
inline constexpr QDate kDayZero = QDate::fromJulianDay(2415019);

// A time of day as a date-time field keeps it: on day zero.
QDateTime TimeOfDay(const QTime& time);
// A duration as a date-time field keeps it, the time since day zero, as the fraction of a day it
// is (9 hours: 0.375; invalid: 0), and back, to the millisecond.
double DurationOfDayZero(const QDateTime& duration);
QDateTime DayZeroDuration(double days);
