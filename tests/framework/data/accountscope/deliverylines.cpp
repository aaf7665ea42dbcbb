// Delivery notes' commands: the return note that cancels a note.
#include "accountscope.h"

using namespace Qt::StringLiterals;
using namespace scope;

namespace {
// Each account has a closed note of one line; the keys differ between the two accounts.
const int registered = registerArea({
    "deliverylines",
    [](scope::Database& db, Rows& r) {
        const int base = r.user * 100 + 70;
        db.exec(uR"sql(
INSERT INTO Clients (UserCode, UserSerial, Name) VALUES (%1, %2, 'לקוח ההחזרה');
INSERT INTO SendH (UserCode, UserSerial, SendNo, ClientCode, ADate, CardType, Closed, PrintOriginal)
VALUES (%1, %2, %2, %2, '2026-03-01 00:00:00', 1, 1, 1);
INSERT INTO SendHD (UserCode, UserSerial, MasterSerial, LineNumber, Amount, Weight) VALUES (%1, %2, %2, 1, 5, 50);
)sql"_s.arg(r.user).arg(base));
        r.more.insert(u"cancelledNote"_s, base);
    },
    {
        {"SP502iCancelled_SendH;1", "delivery note", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, r.key("cancelledNote")}, {u"@PADate"_s, day(3, 1)},
                           {u"@PSeasonCode"_s, 2026}, output("@PSendNo")};
         }},
    },
    {},
});
} // namespace
