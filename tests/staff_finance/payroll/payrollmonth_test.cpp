// The payroll month's arithmetic: the month the hub opens on, the year as typed, times as
// fractions of a day and the code lists that must fit their parameter whole.
#include "staff_finance/payroll/payrollmonth.h"

#include "framework/db/dberror.h"
#include "framework/session/globals.h"
#include "framework/utils/commalist.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Checks the month arithmetic behind the payroll screens with plain values and no database. The
// first test covers the month ends and the step back over a year's start; the second covers typed
// years, code lists and day fractions, and sets the global language because it compares an error
// text.
TEST(PayrollMonthTest, HubOpensOnThePreviousMonth)
{
    const struct {
        QDate today;
        int year, month;
    } cases[] = {{QDate(2025, 1, 15), 2024, 12}, {QDate(2025, 3, 31), 2025, 2}, {QDate(2024, 12, 1), 2024, 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        const TPayrollMonth month = PreviousMonth(c.today);
        EXPECT_EQ(month.year, c.year);
        EXPECT_EQ(month.month, c.month);
    }
    // 2024 is a leap year, so its February must end on the 29th; December must end without running
    // into the next year.
    EXPECT_EQ(MonthFirstDay({2024, 2}), QDate(2024, 2, 1));
    EXPECT_EQ(MonthLastDay({2024, 2}), QDate(2024, 2, 29));
    EXPECT_EQ(MonthLastDay({2025, 12}), QDate(2025, 12, 31));
}

TEST(PayrollMonthTest, YearMustBeANumberAndListsMustFit)
{
    // The refusal below is compared in Hebrew, so the language is set before anything throws.
    Lang = 1;
    EXPECT_EQ(PayrollYear(u" 2024 "_s), 2024);
    for (const QString& bad : {u"20x4"_s, u""_s, u"2024.5"_s}) {
        SCOPED_TRACE(bad.toStdString());
        try {
            PayrollYear(bad);
            ADD_FAILURE() << "accepted";
        } catch (const TDbError& e) {
            EXPECT_EQ(e.userText(), u"השנה \"%1\" אינה מספר"_s.arg(bad));
        }
    }
    EXPECT_NO_THROW(CheckCodeListFits(QString(1000, u'1'), 1000, kChoiceTooLong));
    // The limit is inclusive: 1000 characters pass and 1001 throw, so a list is refused instead of
    // being cut in the middle of a code.
    EXPECT_THROW(CheckCodeListFits(QString(1001, u'1'), 1000, kChoiceTooLong), TDbError);
    EXPECT_DOUBLE_EQ(DayFraction(QTime(6, 0)), 0.25);
    // 5:31 is 331 minutes of 1440, about 0.229861, which has no exact binary form, hence the
    // tolerance.
    EXPECT_NEAR(DayFraction(QTime(5, 31)), 0.229861, 1e-6);
}
