// The daily water consumption chart: its figures are staged for the caller's account from the
// plots it names, which must be the caller's.
#include "accountscope.h"

using namespace Qt::StringLiterals;
using namespace scope;

namespace {
const int registered = registerArea({
    "daily water chart",
    {},
    {
        {"SPR3_WaterPlan;1", "plot charted", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PYear"_s, 2026}, {u"@PWhere"_s, QString::number(r.plot)},
                           error()};
         }},
    },
    {},
});
} // namespace
