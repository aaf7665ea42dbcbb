// The pick forecast and the grape marketer's pallet lines.
#include "accountscope.h"

using namespace Qt::StringLiterals;
using namespace scope;

namespace {
// Each account has a grower number of its own and one grape pallet under it; the pallet is keyed
// by its serial alone, which the two accounts do not share.
const int registered = registerArea({
    "forecast",
    [](scope::Database& db, Rows& r) {
        const int grower = r.user * 1000 + 7, serial = r.user * 100 + 1;
        db.exec(uR"sql(
UPDATE Users SET GrowerCode = %2 WHERE UserCode = %1;
INSERT INTO ZjPallets (Serial, PalletNo, ADate, MarketerCode, GrowerCode, TypeCode, Amount, Weight)
VALUES (%3, %3, '2026-06-01 00:00:00', 1, %2, 1, 150, 680);
)sql"_s.arg(r.user).arg(grower).arg(serial));
        r.more.insert(u"grapePallet"_s, serial);
    },
    {
        {"SPzj_1001u_ZjPallets;1", "grape pallet and plot", [](const Rows& r) {
             return Params{{u"@PSerial"_s, r.key("grapePallet")}, {u"@PField"_s, r.plot}};
         }},
    },
    {{"SP70u_GrowersOrders;1", "keyed by the caller's account: a day's forecast of a variety is the account's own"},
     {"VornLocal_AddDemoForecast;1", "vorn-admin's, run by whoever sets up the computer"}},
});
} // namespace
