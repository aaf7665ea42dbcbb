// A date edit reads day, month, year from the left whatever the application's direction.
#include "framework/ui/dateedit.h"

#include <QApplication>
#include <QDateEdit>
#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(DateEdit, ReadsDayMonthYearFromTheLeftInBothDirections)
{
    const Qt::LayoutDirection saved = QApplication::layoutDirection();
    // The direction belongs to the whole application, so the guard puts it back however the test
    // ends.
    auto restore = qScopeGuard([&] { QApplication::setLayoutDirection(saved); });
    for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
        QApplication::setLayoutDirection(direction);
        QDateEdit edit;
        SetDateFormat(edit);
        // Day 21 cannot be a month, so swapped sections would show.
        edit.setDate(QDate(2026, 12, 21));
        EXPECT_EQ(edit.text(), u"21/12/2026"_s);
        // The text alone does not tell which section the edit places first, so the section at
        // position 0 is asked for as well.
        EXPECT_EQ(edit.sectionAt(0), QDateTimeEdit::DaySection);
    }
}
