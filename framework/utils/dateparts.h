// Parts of a date, as the screens' period criteria use them.
#pragma once

#include <QDate>
#include <QDateTime>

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
