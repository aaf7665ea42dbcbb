// The arithmetic of an irrigation record: one table of the period and one-day forms by method,
// the batch entry's conversions, and the areas of 0 that must never divide.
#include "crop_records/irrigation/waterarithmetic.h"

#include <gtest/gtest.h>

using namespace WaterArithmetic;

namespace {
QDateTime june(int day)
{
    return QDateTime(QDate(2026, 6, day), QTime(0, 0));
}

// One fertiliser on a plot of 8 dunams with 3 cubic metres per dunam per day.
struct Case {
    const char* name;
    QDateTime from, to;
    int method;
    double amount;
    double periodTotal;
    std::optional<double> dayTotal;
};
} // namespace

TEST(WaterArithmetic, PeriodAndDayTotalsByMethod)
{
    constexpr double kWater = 3;
    constexpr double kArea = 8;
    const Case cases[] = {
        {"method 1: litres per cubic metre", june(1), june(10), 1, 2, 60, 6},
        {"method 2: per dunam per day", june(1), june(10), 2, 2, 20, 2},
        {"method 3: per dunam for the period", june(1), june(10), 3, 2, 2, 2},
        // 1 percent of a cubic metre is 10 litres: 30 x 0.5 x 10; the day form takes the row's water.
        {"method 4: percent of the water", june(1), june(10), 4, 0.5, 150, 150},
        {"method 5: the plot's total", june(1), june(10), 5, 40, 5, 5},
        {"method 6: the plot's total per day", june(1), june(10), 6, 4, 5, 0.5},
        {"no method", june(1), june(10), 0, 7, 0, std::nullopt},
        {"a method the list does not have", june(1), june(10), 9, 7, 0, std::nullopt},
        {"one day, method 1", june(5), june(5), 1, 2, 6, 6},
        {"one day, method 2", june(5), june(5), 2, 2, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double days = PeriodDays(c.from, c.to);
        const double water = PeriodWater(days, kWater);
        EXPECT_DOUBLE_EQ(PeriodFertTotal(c.method, c.amount, days, kWater, water, kArea), c.periodTotal);
        // The daily screen keeps the period water the row holds (30 here) for method 4.
        EXPECT_EQ(DayFertTotal(c.method, c.amount, kWater, 30, kArea), c.dayTotal);
    }
}

TEST(WaterArithmetic, AWholePeriodComputesWaterFirstThenEachFertiliser)
{
    EXPECT_DOUBLE_EQ(PeriodDays(june(1), june(10)), 10);
    EXPECT_DOUBLE_EQ(PeriodDays(june(7), june(7)), 1);
    // Across the end of March (a daylight-saving change) the days stay whole.
    EXPECT_DOUBLE_EQ(PeriodDays(QDateTime(QDate(2026, 3, 20), QTime(0, 0)), QDateTime(QDate(2026, 4, 2), QTime(0, 0))),
                     14);

    int areaReads = 0;
    const auto area = [&] {
        ++areaReads;
        return 8.0;
    };
    const PeriodTotals totals = ComputePeriod({june(1), june(10), 3, {{{4, 0.5}, {5, 40}, {6, 4}}}}, area);
    EXPECT_DOUBLE_EQ(totals.water, 30);
    EXPECT_DOUBLE_EQ(totals.ferts[0], 150);
    EXPECT_DOUBLE_EQ(totals.ferts[1], 5);
    EXPECT_DOUBLE_EQ(totals.ferts[2], 5);
    EXPECT_EQ(areaReads, 1);

    // No fertiliser by the plot's area: the plot list is not read at all.
    ComputePeriod({june(1), june(10), 3, {{{1, 2}, {2, 2}, {0, 0}}}}, area);
    EXPECT_EQ(areaReads, 1);
}

TEST(WaterArithmetic, AnAreaOf0IsRefusedWhereItWouldDivide)
{
    const auto noArea = [] { return 0.0; };
    EXPECT_THROW(ComputePeriod({june(1), june(10), 3, {{{5, 40}, {}, {}}}}, noArea), ZeroArea);
    EXPECT_THROW(ComputePeriod({june(1), june(10), 3, {{{1, 2}, {}, {6, 4}}}}, noArea), ZeroArea);
    EXPECT_THROW(DayFertTotal(5, 40, 3, 30, 0), ZeroArea);
    EXPECT_THROW(BatchWaterPerDunamPerDay(WaterTotalOfPlots, 600, 0, 10), ZeroArea);
    EXPECT_THROW(BatchFertAmount(5, 80, 0, 3), ZeroArea);
    EXPECT_THROW(WaterPerDunam(10, 0), ZeroArea);
    // Nothing to share out divides nothing.
    EXPECT_DOUBLE_EQ(ComputePeriod({june(1), june(10), 3, {{{5, 0}, {}, {}}}}, noArea).ferts[0], 0);
    EXPECT_DOUBLE_EQ(BatchWaterPerDunamPerDay(WaterPerDunamDaily, 4, 0, 10), 4);
}

TEST(WaterArithmetic, BatchEntryConversions)
{
    // 600 cubic metres over plots of 10 and 20 dunams for 1 to 10 June.
    EXPECT_DOUBLE_EQ(BatchWaterPerDunamPerDay(WaterTotalOfPlots, 600, 30, PeriodDays(june(1), june(10))), 2);
    // 800 over plots of 3 and 5 dunams for 10 days.
    EXPECT_DOUBLE_EQ(BatchWaterPerDunamPerDay(WaterTotalOfPlots, 800, 8, 10), 10);
    EXPECT_DOUBLE_EQ(BatchWaterPerDunamPerDay(WaterPerDunamDaily, 2.5, 8, 10), 2.5);
    // A method-5 amount of 80 shared by area, which the period form turns into 10 per dunam on each.
    const double small = BatchFertAmount(5, 80, 8, 3);
    const double large = BatchFertAmount(5, 80, 8, 5);
    EXPECT_DOUBLE_EQ(small, 30);
    EXPECT_DOUBLE_EQ(large, 50);
    EXPECT_DOUBLE_EQ(PeriodFertTotal(5, small, 10, 10, 100, 3), 10);
    EXPECT_DOUBLE_EQ(PeriodFertTotal(5, large, 10, 10, 100, 5), 10);
    for (int method : {1, 2, 4})
        EXPECT_DOUBLE_EQ(BatchFertAmount(method, 1.5, 8, 3), 1.5) << method;
    for (int method : {0, 3, 6})
        EXPECT_DOUBLE_EQ(BatchFertAmount(method, 1.5, 8, 3), 0) << method;
}

TEST(WaterArithmetic, DailyWaterPerPlotAndPerDunamInStep)
{
    EXPECT_DOUBLE_EQ(WaterPerDunam(10, 4), 2.5);
    EXPECT_DOUBLE_EQ(WaterPerField(2.5, 4), 10);
    // Kept unrounded: a third stays a third.
    EXPECT_DOUBLE_EQ(WaterPerField(WaterPerDunam(10, 3), 3), 10);
}
