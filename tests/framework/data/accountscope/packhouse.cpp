// Holdings, the packhouse's intake and the entry-note import.
#include "accountscope.h"

using namespace Qt::StringLiterals;
using namespace scope;

namespace {
// Seeds a holding, a product and an intake row for the account in r.user, then offers procedure
// calls aimed at those rows. The seeding step files the keys in r.more and the call builders read
// them back through key(), so a name must be spelled alike in both places. The calls pass kCaller
// as the account whatever rows r holds, so only the keys from r tie a call to one account's rows.
int key(const Rows& r, const char* name) { return r.key(name).toInt(); }

// Shared by the intake insert and update, which differ only in serial: the insert passes kCaller *
// 1000 + 1, one past the caller's seeded row, and the update passes the key found in r.
Params intakeParams(const Rows& r, int serial)
{
    return {{u"@PUser"_s, kCaller},      {u"@PSerial"_s, serial},         {u"@PADate"_s, day(6, 2)},
            {u"@PFromLineNo"_s, 0},      {u"@PUntilLineNo"_s, 0},         {u"@PFieldCode"_s, -1},
            {u"@PAmount"_s, 40},         {u"@PWeight"_s, 400.0},          {u"@PVornNo"_s, key(r, "holding")},
            {u"@PFieldNo"_s, u"7"_s},    {u"@PProductCode"_s, key(r, "product")}};
}

// Holding numbers, intake keys and product keys differ between the two accounts, so one
// account's key cannot stand for a row of the other's own.
const int registered = registerArea({
    "packhouse",
    [](scope::Database& db, Rows& r) {
        // A holding nothing names, a marketed product and a row of fruit taken in from the holding.
        const int holding = r.user * 100 + 1, product = r.user * 100, intake = r.user * 1000;
        // The intake row names holding %2 + 1, so no row here refers to the seeded holding that
        // the delete call names. Account 2 gets holding 201, product 200 and intake 2000, whose
        // VornNo is 202.
        db.exec(uR"sql(
INSERT INTO Growers (UserCode, GrowerNo, Name, ExtGrower, GrowerHNo) VALUES (%1, %2, 'משק', 1, %2);
INSERT INTO MarketersProducts (UserCode, UserSerial, Name, MarketerCode, ForSorting, Active)
VALUES (%1, %3, 'פרי למיון', 104, 1, 1);
INSERT INTO DiaryPick (UserCode, UserSerial, ADate, Amount, Weight, VornNo, ProductCode)
VALUES (%1, %4, '2026-06-01 00:00:00', 10, 100, %2 + 1, %3);
)sql"_s.arg(r.user).arg(holding).arg(product).arg(intake));
        r.more.insert(u"holding"_s, holding);
        r.more.insert(u"product"_s, product);
        r.more.insert(u"intake"_s, intake);
    },
    {
        {"SP1042u_Growers;1", "holding", [](const Rows& r) {
             // Old and new number are the same key, so the call does not renumber the holding.
             return Params{{u"@UserCode"_s, kCaller}, {u"@OldGrowerNo"_s, key(r, "holding")},
                           {u"@GrowerNo"_s, key(r, "holding")}, {u"@Name"_s, u"משק"_s}};
         }},
        {"SP1042d_Growers;1", "holding", [](const Rows& r) {
             return Params{{u"@UserCode"_s, kCaller}, {u"@GrowerNo"_s, key(r, "holding")}, {u"@Lang"_s, 1}, error()};
         }},
        {"SP58iA_DiaryPick;1", "marketed product of the intake row",
         [](const Rows& r) { return intakeParams(r, kCaller * 1000 + 1); }},
        {"SP58uA_DiaryPick;1", "intake row", [](const Rows& r) { return intakeParams(r, key(r, "intake")); }},
        {"SP58d_DiaryPick;1", "intake row", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "intake")}};
         }},
    },
    {{"SP1042i_Growers;1", "keyed by the caller's account and the new holding's number"},
     {"X253i_MarketerAsClient;1", "makes a client in the caller's account, for a marketer every account shares"},
     {"VornLocal_AddDemoPackhouse;1", "vorn-admin's, run by whoever sets up the computer"}},
});
} // namespace
