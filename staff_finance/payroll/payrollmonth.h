// The arithmetic of the payroll screens: the month the salary hub opens on, the month typed as
// a year text and a month index, times as fractions of a day, and the refusal of a choice too
// long for the parameter it goes in.
#pragma once

#include <QDate>
#include <QString>
#include <QTime>

struct TPayrollMonth {
    int year = 0;
    int month = 0;   // 1 to 12
};

// The month before the one of `today`: December of the year before in January.
TPayrollMonth PreviousMonth(const QDate& today);
// The year as the user typed it; a text that is not a whole number is refused (TDbError).
int PayrollYear(const QString& text);
// The first and the last day of the month.
QDate MonthFirstDay(const TPayrollMonth& month);
QDate MonthLastDay(const TPayrollMonth& month);
// 06:00 is 0.25.
double DayFraction(const QTime& time);
// The refusal of a choice too long for its parameter, for CheckCodeListFits.
inline constexpr int kChoiceTooLong = 5254;
