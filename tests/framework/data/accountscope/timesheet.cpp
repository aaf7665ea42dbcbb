// The monthly time sheet: the embedded database's own load and save of a worker's month, and
// the split of its hours.
#include "accountscope.h"

using namespace Qt::StringLiterals;
using namespace scope;

namespace {
// The payroll area's worker of each account, with a day of March 2026.
Params month(const Rows& r)
{
    return {{u"@PUser"_s, kCaller}, {u"@PWorker"_s, r.key("payrollWorker")}, {u"@PYear"_s, 2026}, {u"@PMonth"_s, 3}};
}

const int registered = registerArea({
    "time sheet",
    nullptr,
    {
        {"SP22dMonth_WorkersTimeSheet;1", "worker of the month", month},
        {"SP22iDay_WorkersTimeSheet;1", "worker of the day", [](const Rows& r) {
             Params p = month(r);
             p.push_back({u"@PDay"_s, 3});
             p.push_back({u"@PDate"_s, day(3, 3)});
             p.push_back({u"@Ps1"_s, QDateTime(QDate(2026, 3, 3), QTime(6, 0))});
             p.push_back({u"@Pe1"_s, QDateTime(QDate(2026, 3, 3), QTime(14, 0))});
             p.push_back({u"@PHoursInDay"_s, 8 / 24.0});
             return p;
         }},
        {"SP22calcHours_WorkersTimeSheet;1", "worker of the month", month},
    },
    {},
});
} // namespace
