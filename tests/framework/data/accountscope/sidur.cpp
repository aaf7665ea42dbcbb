// The grower's approval of a marketer's daily order line.
#include "accountscope.h"

using namespace Qt::StringLiterals;
using namespace scope;

namespace {
// Order lines are the marketer's, keyed over all accounts: each account has one of its own.
const int registered = registerArea({
    "sidur",
    [](scope::Database& db, Rows& r) {
        // The serial is unique over all accounts, so it is built from the account number: 180 for
        // account 1, 280 for account 2. It also fills the line and order IDs.
        const int serial = r.user * 100 + 80;
        db.exec(uR"sql(
INSERT INTO GrowersSidur (Serial, MarketerCode, UserCode, ADate, ExtProductCode, AmountOrdered, BoxesInPallet,
    PalletsOrdered, ExtTransitCode, ExtSidurID, ExtSidurLineID, ExtOrderID)
VALUES (%2, 103, %1, '2026-03-05 00:00:00', 3101, 320, 160, 2, 1, 1, %2, %2);
)sql"_s.arg(r.user).arg(serial));
        r.more.insert(u"dailyOrderLine"_s, serial);
    },
    {
        {"SP82u_GrowersSidur;1", "daily order line", [](const Rows& r) {
             // Repeats the seeded line's marketer, date, product and quantities, 2 pallets of 160
             // boxes making 320, and adds the grower's 300. The empty QVariant sends NULL as the
             // grower's time. Serial and plot both come from r, so they move together to the other
             // account.
             return Params{{u"@PMarketer"_s, 103},          {u"@PUser"_s, kCaller},
                           {u"@PDate"_s, day(3, 5)},        {u"@PExtProductCode"_s, 3101},
                           {u"@PAmountOrdered"_s, 320},     {u"@PPalletsOrdered"_s, 2.0},
                           {u"@PBoxesInPallet"_s, 160},     {u"@PAmountGrower"_s, 300},
                           {u"@PMarketerTime"_s, day(3, 4)}, {u"@PGrowerTime"_s, QVariant()},
                           {u"@PRemarks"_s, u"אושר"_s},     {u"@PSerial"_s, r.key("dailyOrderLine")},
                           {u"@PFieldCode"_s, r.plot}};
         }},
    },
    {{"VornLocal_AddDemoGrowersSidur;1", "vorn-admin's, run by whoever sets up the computer"}},
});
} // namespace
