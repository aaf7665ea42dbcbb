// Pallet transmissions: the outcome recorded on a note's pallet, and a pallet from stock joining
// a note.
#include "accountscope.h"

using namespace Qt::StringLiterals;
using namespace scope;

namespace {
int key(const Rows& r, const char* name) { return r.key(name).toInt(); }

// Each account has a note to the marketer with pallet "P1", and a note to the marketer's stock
// that took pallet "S1"; the keys differ between the two accounts.
const int registered = registerArea({
    "palletsend",
    [](scope::Database& db, Rows& r) {
        const int base = r.user * 100 + 50;
        db.exec(uR"sql(
INSERT INTO Clients (UserCode, UserSerial, Name, MarketerCode) VALUES (%1, %2, 'המשווק', 104);
INSERT INTO SendH (UserCode, UserSerial, SendNo, ClientCode, ADate, CardType)
VALUES (%1, %2, %2, %2, '2026-03-01 00:00:00', 3), (%1, %2 + 1, %2 + 1, %2, '2026-02-20 00:00:00', 10);
INSERT INTO SendHD (UserCode, UserSerial, MasterSerial, LineNumber, Amount, Weight, ExtProductCode, PalletNo)
VALUES (%1, %2, %2, 1, 40, 400, 7002, 'P1'), (%1, %2 + 1, %2 + 1, 1, 80, 800, 7003, 'S1');
)sql"_s.arg(r.user).arg(base));
        r.more.insert(u"palletNote"_s, base);
    },
    {
        {"QuorvaneSendIn_Update;1", "delivery note of the pallet", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "palletNote")}, {u"@PalletNo"_s, u"P1"_s},
                           {u"@Op"_s, 1}, {u"@InternalRemarls"_s, u""_s}, {u"@VaneDocNo"_s, u""_s},
                           {u"@PExtProductCode"_s, 0}};
         }},
        {"Send_AddPalletFromStock", "note the pallet joins", [](const Rows& r) {
             return Params{{u"@MarketerCode"_s, 104}, {u"@UserCode"_s, kCaller}, {u"@SendSerial"_s, key(r, "palletNote")},
                           {u"@PalletNo"_s, u"S1"_s}, {u"@PART"_s, u"0"_s}, {u"@CardType"_s, 3}};
         }},
    },
    {{"VornLocal_AddDemoPalletTransmissions;1", "vorn-admin's, run by whoever sets up the computer"}},
});
} // namespace
