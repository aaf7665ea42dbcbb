// The marketed products and the read marks of the marketers' messages.
#include "accountscope.h"

using namespace Qt::StringLiterals;
using namespace scope;

namespace {
// Seeds an account with a pack tree, a marketed product and a message from marketer 103, then
// builds the calls that write products and mark the message as read. Keys pass from seed to
// builders through Rows and key(), and the account in the calls is kCaller. The seed also makes
// sure that the marketer exists and is on the account's list.
int key(const Rows& r, const char* name) { return r.key(name).toInt(); }

// Insert and update differ in the serial alone; the pack tree comes from the Rows in both. The
// insert's key is kCaller * 100 + 71, one above the seeded 70, so caller 1 adds 171 beside 170.
Params productParams(const Rows& r, int serial)
{
    return {{u"@PUser"_s, kCaller},           {u"@PSerial"_s, serial},       {u"@PName"_s, u"שסק"_s},
            {u"@PMarketerCode"_s, 103},       {u"@PMarketerProductCode"_s, 31}, {u"@PFamilyCode"_s, 3},
            {u"@PCalcWeightType"_s, true},    {u"@PWeight"_s, 5.0},          {u"@PExport"_s, true},
            {u"@PAkivut"_s, QString()},       {u"@PPackTreeCode"_s, key(r, "productTree")},
            {u"@PSortOrder"_s, 1},            {u"@PForSorting"_s, false},    {u"@PNameToPrint"_s, QString()},
            {u"@PUnitsPerBox"_s, 0},          {u"@PActive"_s, true},         {u"@PVat"_s, false},
            error()};
}

// Product keys and pack trees are counted per account and differ between the two; each account
// is shown a message of its own.
const int registered = registerArea({
    "marketers",
    [](scope::Database& db, Rows& r) {
        const int k = r.user * 100 + 70;
        // The marketer row is shared between accounts, so an existing one is left alone. The list
        // is wrapped in commas and stripped of spaces before the test, so 5, 103 counts as present
        // but 1030 does not. Trimming turns an empty list into 103 and not ,103.
        db.exec(uR"sql(
INSERT OR IGNORE INTO Marketers (Code, Name) VALUES (103, 'דונבר');
UPDATE Users SET MarketersList = trim(MarketersList || ',103', ',')
WHERE UserCode = %1 AND ',' || replace(MarketersList, ' ', '') || ',' NOT LIKE '%,103,%';
INSERT INTO PackTreeH (UserCode, UserSerial, Name) VALUES (%1, %2, 'עץ למוצר');
INSERT INTO MarketersProducts (UserCode, UserSerial, Name, MarketerCode, MarketerProductCode, FamilyCode)
VALUES (%1, %2, 'פלפל', 103, 30, 3);
INSERT INTO MarketerMessages (MarketerCode, MarketerSerial, UserCode, ADate, ATime, Header)
VALUES (103, %2, %1, '2026-03-01 00:00:00', '1899-12-30 08:00:00', 'הודעה');
)sql"_s.arg(r.user).arg(k));
        // Product, tree and message share the number k in three tables.
        r.more.insert(u"marketedProduct"_s, k);
        r.more.insert(u"productTree"_s, k);
        r.more.insert(u"marketerMessage"_s, k);
    },
    {
        {"SP501i_MarketersProducts;1", "pack tree of the new product",
         [](const Rows& r) { return productParams(r, kCaller * 100 + 71); }},
        {"SP501u_MarketersProducts;1", "marketed product", [](const Rows& r) { return productParams(r, key(r, "marketedProduct")); }},
        {"SP501d_MarketersProductsA;1", "marketed product", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "marketedProduct")}, error()};
         }},
        {"WS1200_MarketerMessageMarkAsRead;1", "message", [](const Rows& r) {
             // The message is named by marketer and serial together, with the caller as the
             // reader.
             return Params{{u"@PMarketerCode"_s, 103}, {u"@PMarketerSerial"_s, key(r, "marketerMessage")},
                           {u"@PUser"_s, kCaller}};
         }},
    },
    {{"VornLocal_AddDemoMarketers;1", "vorn-admin's, run by whoever sets up the computer"}},
});
} // namespace
