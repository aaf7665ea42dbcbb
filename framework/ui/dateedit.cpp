/*
 * Sets up the date edits of the screens with one display format, a popup calendar and a marked
 * weekend.
 */
#include "dateedit.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QTextCharFormat>

void SetDateFormat(QDateTimeEdit& edit, const QString& format)
{
    edit.setLayoutDirection(Qt::LeftToRight);
    edit.setDisplayFormat(format);
}

void MarkWeekend(QDateEdit& edit)
{
    QTextCharFormat weekEnd;
    weekEnd.setForeground(Qt::red);
    edit.calendarWidget()->setWeekdayTextFormat(Qt::Friday, weekEnd);
    edit.calendarWidget()->setWeekdayTextFormat(Qt::Saturday, weekEnd);
}

void SetUpDateEdit(QDateEdit& edit, const QString& name)
{
    edit.setObjectName(name);
    // This must come before MarkWeekend: calendarWidget() returns null while the popup is off.
    edit.setCalendarPopup(true);
    SetDateFormat(edit);
    MarkWeekend(edit);
}
