/*
 * Turns an irrigation record's period, water and fertiliser figures into totals per dunam, and the
 * batch entry's typed figures into one plot's. ComputePeriod runs the chain for a whole period:
 * days first, then water, then the fertilisers, because each step uses the results before it. The
 * functions keep no state, and every division by an area goes through divideByArea, so one rule
 * covers zero.
 */
#include "waterarithmetic.h"

#include "framework/db/dbtypes.h"

namespace WaterArithmetic {

namespace {
double divideByArea(double value, double area)
{
    // Nothing to share out needs no area.
    if (value == 0)
        return 0;
    // A plot without an area would silently give inf and be written so.
    if (area == 0)
        throw ZeroArea();
    return value / area;
}
} // namespace

bool NeedsPlotArea(int method)
{
    return method == PerPlotPerPeriod || method == PerPlotPerDay;
}

double PeriodDays(const QDateTime& from, const QDateTime& to)
{
    // On the wall clock, so a period over a daylight-saving change still counts whole days.
    constexpr double kMsecsPerDay = 86400000.0;
    // Midnight on 1 March to midnight on 3 March differs by 2 days, and the added 1 makes it 3.
    // Differing times of day leave a fraction, as nothing is rounded here.
    return double(DbDateTime::fromDateTime(to) - DbDateTime::fromDateTime(from)) / kMsecsPerDay + 1;
}

double PeriodWater(double days, double waterPerDunamPerDay)
{
    return days * waterPerDunamPerDay;
}

double PeriodFertTotal(int method, double amount, double days, double waterPerDunamPerDay, double periodWater,
                       double area)
{
    switch (method) {
    case LitresPerCubicMetre: return days * amount * waterPerDunamPerDay;
    case PerDunamPerDay: return days * amount;
    case PerDunamPerPeriod: return amount;
    // 2 percent of 30 cubic metres is 0.6 cubic metres, or 600 litres: 30 * 2 * 10.
    case PercentOfWater: return periodWater * amount * 10;
    case PerPlotPerPeriod: return divideByArea(amount, area);
    case PerPlotPerDay: return divideByArea(days * amount, area);
    default: return 0;
    }
}

std::optional<double> DayFertTotal(int method, double amount, double waterPerDunamPerDay, double storedPeriodWater,
                                   double area)
{
    switch (method) {
    case LitresPerCubicMetre: return amount * waterPerDunamPerDay;
    case PerDunamPerDay:
    case PerDunamPerPeriod: return amount;
    case PercentOfWater: return storedPeriodWater * amount * 10;
    case PerPlotPerPeriod:
    case PerPlotPerDay: return divideByArea(amount, area);
    default: return std::nullopt;
    }
}

PeriodTotals ComputePeriod(const PeriodInputs& inputs, const std::function<double()>& plotArea)
{
    PeriodTotals totals;
    const double days = PeriodDays(inputs.from, inputs.to);
    totals.water = PeriodWater(days, inputs.waterPerDunamPerDay);
    std::optional<double> area;
    for (size_t n = 0; n < inputs.ferts.size(); ++n) {
        const Fertiliser& fert = inputs.ferts[n];
        // The area is fetched at most once and kept for the fertilisers that follow. A zero amount
        // skips the fetch; the 0 then passed as area is never divided by, because divideByArea
        // returns first.
        if (NeedsPlotArea(fert.method) && fert.amount != 0 && !area)
            area = plotArea ? plotArea() : 0.0;
        totals.ferts[n] = PeriodFertTotal(fert.method, fert.amount, days, inputs.waterPerDunamPerDay, totals.water,
                                          area.value_or(0));
    }
    return totals;
}

double BatchWaterPerDunamPerDay(int choice, double typed, double totalArea, double days)
{
    // A total of 600 over 20 dunams and 10 days gives 3 per dunam per day.
    if (choice == WaterTotalOfPlots)
        return divideByArea(typed, totalArea) / days;
    return typed;
}

double BatchFertAmount(int method, double typed, double totalArea, double plotArea)
{
    switch (method) {
    case LitresPerCubicMetre:
    case PerDunamPerDay:
    case PercentOfWater: return typed;
    // With 100 typed for 50 dunams in all, a plot of 10 dunams gets 20. PeriodFertTotal divides
    // this method's amount by the plot's area, which gives 2 per dunam on each plot.
    case PerPlotPerPeriod: return divideByArea(typed, totalArea) * plotArea;
    default: return 0;
    }
}

double WaterPerField(double perDunam, double dunams)
{
    return perDunam * dunams;
}

double WaterPerDunam(double perField, double dunams)
{
    return divideByArea(perField, dunams);
}

} // namespace WaterArithmetic
