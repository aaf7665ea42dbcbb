// Spray protocols of the newer system with their materials per pest, the copies between
// protocols, and the spray material combinations.
#include "accountscope.h"

using namespace Qt::StringLiterals;
using namespace scope;

namespace {
// Seeds two protocols and two combinations for one account, one of each with a material and one
// without, then lists calls that edit, copy and delete them. Protocol calls carry no account
// parameter, so the protocol code alone leads to an account. Combination calls pass kCaller beside
// a number from r. The empty protocol serves as the target of copies and the empty combination as
// the one to delete, which leaves the filled ones to the calls that need a material.
int key(const Rows& r, const char* name) { return r.key(name).toInt(); }

// Points at the seeded material row by all three parts of its key: protocol, r.material and pest
// 1. Changing the pest here or in the seeding alone would leave the call without its row.
Params materialParams(const Rows& r)
{
    return {{u"@PSystem"_s, key(r, "newProtocol")}, {u"@PSprayMetirialCode"_s, r.material}, {u"@PPestCode"_s, 1},
            {u"@PMinAmountPerDunam"_s, 10.0},     {u"@PMaxAmountPerDunam"_s, 20.0},      {u"@PWaitingDays"_s, 3.0},
            {u"@PUnitCode"_s, 4},                 {u"@PActive"_s, true}};
}

// Updates the combination that has a material; the serial from r is the only value that changes
// with the account.
Params combinationParams(const Rows& r)
{
    return {{u"@UserCode"_s, kCaller}, {u"@Serial"_s, key(r, "combination")}, {u"@Name"_s, u"שילוב"_s},
            {u"@IsOK"_s, false},      {u"@FamilyCode"_s, 1},                  {u"@Remarks"_s, u""_s}};
}

// Protocol codes are one number space over the accounts; combination numbers are the account's
// own, and differ between the two, so one account's number cannot stand for a row of the other's.
const int registered = registerArea({
    "protocols",
    [](scope::Database& db, Rows& r) {
        // Two protocols of the newer system, the first holding the material against pest 1; a
        // combination with a material and one with none.
        const int newProtocol = db.scalar(u"SELECT max(Code) + 1 FROM MenagmentSystems"_s).toInt();
        for (int code : {newProtocol, newProtocol + 1})
            db.exec(u"INSERT INTO MenagmentSystems (Code, UserCode, Name, MarketerCode, UseNewSpraySystem) "
                    "VALUES (%1, %2, 'חדש', -999, 1)"_s.arg(code).arg(r.user));
        db.exec(u"INSERT INTO SprayMetirialsByProtocolNew (MasterSerial, SprayMetirialCode, PestCode) "
                "VALUES (%1, %2, 1)"_s.arg(newProtocol).arg(r.material));
        // Account 2 gets combinations 20 and 21, and its material line is also 20. The equal
        // numbers do not clash because lines have a table of their own.
        const int combination = r.user * 10, line = r.user * 10;
        for (int serial : {combination, combination + 1})
            db.exec(u"INSERT INTO SprayMaterialsCombinationH (UserCode, UserSerial, Name, FamilyCode) "
                    "VALUES (%1, %2, 'שילוב', 1)"_s.arg(r.user).arg(serial));
        db.exec(u"INSERT INTO SprayMaterialsCombinationD (UserCode, UserSerial, MasterSerial, SprayMaterialCode) "
                "VALUES (%1, %2, %3, %4)"_s.arg(r.user).arg(line).arg(combination).arg(r.material));
        r.more.insert(u"newProtocol"_s, newProtocol);
        r.more.insert(u"emptyNewProtocol"_s, newProtocol + 1);
        r.more.insert(u"combination"_s, combination);
        r.more.insert(u"emptyCombination"_s, combination + 1);
        r.more.insert(u"combinationLine"_s, line);
    },
    {
        {"X207u_SprayMetirialsByProtocolNew;1", "protocol's material", materialParams},
        {"X207i_AddNewSprayMetirialToMenagmentSystem1;1", "protocol", [](const Rows& r) {
             // Pest 2 keeps the added materials apart from the seeded row, which is for pest 1.
             return Params{{u"@PSystem"_s, key(r, "newProtocol")}, {u"@PPestCode"_s, 2}, {u"@PList"_s, u"2,3"_s}};
         }},
        {"X207i_AddNewSprayMetirialToMenagmentSystem;1", "protocol", [](const Rows& r) {
             // Uses r.protocol, a protocol this seeding step does not create, in place of
             // newProtocol, and passes no pest.
             return Params{{u"@PSystem"_s, r.protocol}, {u"@PList"_s, u"2"_s}};
         }},
        {"SP96_CopyBetweenSprayProtocols;1", "protocols", [](const Rows& r) {
             // Source and target both come from r, so they belong to the same account. The target
             // starts with no materials, so copied rows meet none already there.
             return Params{{u"@PLangCode"_s, 1}, {u"@PSourceProtocol"_s, key(r, "newProtocol")},
                           {u"@PDestProtocol"_s, key(r, "emptyNewProtocol")}, error()};
         }},
        {"SP96_CopyBetweenSprayProtocolsOldToNew;1", "protocols", [](const Rows& r) {
             // The source here is r.protocol, and the call names pest 3 for the target, a
             // parameter the copy between two newer protocols does not have.
             return Params{{u"@PLangCode"_s, 1}, {u"@PSourceProtocol"_s, r.protocol},
                           {u"@PDestProtocol"_s, key(r, "emptyNewProtocol")}, {u"@PDestPest"_s, 3}, error()};
         }},
        {"SP1052u_SprayMaterialsCombinationH;1", "combination", combinationParams},
        {"SP1052d_SprayMaterialsCombinationH;1", "combination", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "emptyCombination")}};
         }},
        {"SP1053i_SprayMaterialsCombinationD;1", "combination of the new material", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PMasterSerial"_s, key(r, "combination")},
                           {u"@SprayMaterialCode"_s, 2}, {u"@Remarks"_s, u""_s}};
         }},
        {"SP1053u_SprayMaterialsCombinationD;1", "combination's material", [](const Rows& r) {
             // Takes the key of the material line, not of the combination, and changes the
             // material to 2.
             return Params{{u"@UserCode"_s, kCaller}, {u"@Serial"_s, key(r, "combinationLine")},
                           {u"@SprayMatirialCode"_s, 2}, {u"@Remarks"_s, u"ביחד"_s}};
         }},
        {"SP1053d_SprayMaterialsCombinationD;1", "combination's material", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "combinationLine")}};
         }},
    },
    {{"SP1052i_SprayMaterialsCombinationH;1", "keyed by the caller's account: the number is the account's next"},
     {"SP1052_AddkNewCombinationsFromSprayDiary;1", "gathers the caller's account's own sprays into its own rows"},
     {"VornLocal_AddDemoProtocols;1", "vorn-admin's, run by whoever sets up the computer"}},
});
} // namespace
