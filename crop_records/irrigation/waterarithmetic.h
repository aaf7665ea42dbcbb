// The arithmetic of an irrigation and fertilisation record: the days and water of a period,
// each fertiliser's total per dunam by its method code (for a period and for one day), the
// batch entry's conversions of its typed figures, and the daily water per plot. Values stay
// unrounded: only the screens round what they show.
#pragma once

#include <QDateTime>

#include <array>
#include <exception>
#include <functional>
#include <optional>

namespace WaterArithmetic {

// How a fertiliser's amount is read.
enum FertMethod {
    NoMethod = 0,
    LitresPerCubicMetre = 1,   // litres per cubic metre of the water
    PerDunamPerDay = 2,
    PerDunamPerPeriod = 3,
    PercentOfWater = 4,        // percent of the water's volume; 1 percent of a cubic metre is 10 litres
    PerPlotPerPeriod = 5,
    PerPlotPerDay = 6,
};

// A figure divided by an area of 0 dunams. The caller names the plot (or the chosen plots),
// since only it knows them.
class ZeroArea final : public std::exception {
public:
    const char* what() const noexcept override { return "division by an area of 0 dunams"; }
};

// Whether the method's total is per dunam only once the plot's area divides it.
bool NeedsPlotArea(int method);

// D: the days of a period, both ends counted; the two values are taken as numbers, so a
// period of one day is 1.
double PeriodDays(const QDateTime& from, const QDateTime& to);
// Water per dunam for the period.
double PeriodWater(double days, double waterPerDunamPerDay);

// A fertiliser's total per dunam for the period. `periodWater` is the period's water per
// dunam; `area` is read only by methods 5 and 6, where 0 throws ZeroArea unless the amount is
// 0 too. Any other method gives 0.
double PeriodFertTotal(int method, double amount, double days, double waterPerDunamPerDay, double periodWater,
                       double area);
// The same for one day. Method 4 takes the period water the row holds; a method that is none
// of 1 to 6 gives no value: the row keeps the total it had.
std::optional<double> DayFertTotal(int method, double amount, double waterPerDunamPerDay, double storedPeriodWater,
                                   double area);

struct Fertiliser {
    int method = NoMethod;
    double amount = 0;
};

struct PeriodInputs {
    QDateTime from;
    QDateTime to;
    double waterPerDunamPerDay = 0;
    std::array<Fertiliser, 3> ferts;
};

struct PeriodTotals {
    double water = 0;
    std::array<double, 3> ferts{};
};

// The period's water, then fertilisers 1, 2 and 3 from it. `plotArea` is called only when a
// fertiliser's method needs the area, so a plot list is read only then.
PeriodTotals ComputePeriod(const PeriodInputs& inputs, const std::function<double()>& plotArea);

// The batch entry's water choice.
enum WaterChoice { WaterPerDunamDaily = 0, WaterTotalOfPlots = 1 };

// Water per dunam per day from the typed figure: as typed, or a total over the chosen plots'
// area and the period's days (an area of 0 throws ZeroArea).
double BatchWaterPerDunamPerDay(int choice, double typed, double totalArea, double days);
// One plot's amount from the typed amount: method 5 gives the plot its share by area of the
// total for all the chosen plots (a total area of 0 throws ZeroArea); 1, 2 and 4 are as
// typed; the batch entry offers no 3 and 6, so those, like no method, give 0.
double BatchFertAmount(int method, double typed, double totalArea, double plotArea);

// The daily diary's water, kept in step both ways.
double WaterPerField(double perDunam, double dunams);
// Throws ZeroArea for a plot of 0 dunams.
double WaterPerDunam(double perField, double dunams);

} // namespace WaterArithmetic
