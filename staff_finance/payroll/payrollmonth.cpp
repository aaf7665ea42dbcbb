/*
 * Stateless helpers for the payroll month; the two that check input, PayrollYear and
 * CheckCodeListFits, throw TDbError with a text from the language table.
 */
#include "payrollmonth.h"

#include "framework/db/dberror.h"
#include "framework/texts/langstrings.h"
#include "framework/utils/dateparts.h"

TPayrollMonth PreviousMonth(const QDate& today)
{
    if (today.month() == 1)
        return {today.year() - 1, 12};
    return {today.year(), today.month() - 1};
}

int PayrollYear(const QString& text)
{
    bool ok = false;
    const int year = text.trimmed().toInt(&ok);
    if (!ok)
        throw TDbError(LangText(5253).arg(text));
    return year;
}

QDate MonthFirstDay(const TPayrollMonth& month)
{
    return QDate(month.year, month.month, 1);
}

QDate MonthLastDay(const TPayrollMonth& month)
{
    const QDate first = MonthFirstDay(month);
    // February 2011 has 28 days, so 27 are added to its 1st.
    return first.addDays(first.daysInMonth() - 1);
}

double DayFraction(const QTime& time)
{
    return DurationOfDayZero(TimeOfDay(time));
}

void CheckCodeListFits(const QString& codes, int size)
{
    // A list of exactly `size` characters still passes.
    if (codes.size() > size)
        throw TDbError(LangText(5254).arg(codes.size()).arg(size));
}
