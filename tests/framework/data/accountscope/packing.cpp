// Pack trees, their rows and the packing items of delivery-note lines.
#include "accountscope.h"

using namespace Qt::StringLiterals;
using namespace scope;

namespace {
// Seeds pack trees, a delivery-note line and their packing rows for one account, then lists calls
// that change them. Initialising the constant at the end hands the area to registerArea, so
// nothing in this code has to call it by name. The seeding step must store a key in r.more before
// a call builder can read it through key(). The last list holds a procedure with a reason in place
// of a call.
int key(const Rows& r, const char* name) { return r.key(name).toInt(); }

// Builds the insert of a packing row for either kind of parent. The master key and the source must
// agree: 1 goes with a pack tree, 2 with a note line.
Params newRow(const Rows& r, int serial, const char* master, int source)
{
    return {{u"@PUser"_s, kCaller}, {u"@PSerial"_s, serial}, {u"@PMasterSerial"_s, key(r, master)},
            {u"@PBoxCode"_s, key(r, "packingItem")}, {u"@PAmountPerBox"_s, 0}, {u"@PAmountPerPallet"_s, 40},
            {u"@PItemTypeCode"_s, 0}, {u"@PTreeSource"_s, source}, error()};
}

// Keys counted per account differ between the two, so one account's key cannot stand for a row
// of the other's own.
const int registered = registerArea({
    "packing",
    [](scope::Database& db, Rows& r) {
        // A packing input, a tree with a row of it and a tree with none, and a note line with
        // a packing item of its own.
        const int k = r.user * 100 + 40;
        // One number k serves as the key in six tables, which keeps the references easy to follow.
        // Both packing rows have master k, so TreeSource alone tells the tree's row (1) from the
        // note line's (2). For account 2, k is 240, the empty tree is 241 and the note line's
        // packing row is also 241, in another table.
        db.exec(uR"sql(
INSERT INTO Products (UserCode, UserSerial, DepartmentCode, Name, ItemTypeCode) VALUES (%1, %2, 2, 'ארגז שטוח', 3);
INSERT INTO PackTreeH (UserCode, UserSerial, Name) VALUES (%1, %2, 'עץ'), (%1, %2 + 1, 'עץ ריק');
INSERT INTO Clients (UserCode, UserSerial, Name) VALUES (%1, %2, 'לקוח האריזה');
INSERT INTO SendH (UserCode, UserSerial, SendNo, ClientCode, ADate, CardType)
VALUES (%1, %2, %2, %2, '2026-04-01 00:00:00', 1);
INSERT INTO SendHD (UserCode, UserSerial, MasterSerial, LineNumber, Amount, Weight) VALUES (%1, %2, %2, 1, 5, 50);
INSERT INTO PackTree (UserCode, UserSerial, MasterSerial, TreeSource, BoxCode, AmountPerPallet)
VALUES (%1, %2, %2, 1, %2, 48), (%1, %2 + 1, %2, 2, %2, 10);
)sql"_s.arg(r.user).arg(k));
        r.more.insert(u"packingItem"_s, k);
        r.more.insert(u"packTree"_s, k);
        r.more.insert(u"emptyPackTree"_s, k + 1);
        r.more.insert(u"packedLine"_s, k);
        r.more.insert(u"packTreeRow"_s, k);
    },
    {
        {"SP53u_PackTreeH;1", "pack tree", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "packTree")}, {u"@PName"_s, u"עץ חדש"_s},
                           {u"@PRemarks"_s, u""_s}};
         }},
        {"SP53d_PackTreeH;1", "pack tree", [](const Rows& r) {
             // Names the tree that has no packing rows, so the call does not depend on how the
             // rows of a deleted tree are treated.
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "emptyPackTree")}, {u"@PLang"_s, 1}, error()};
         }},
        {"SP53i_PackTree;1", "pack tree and item of the row",
         [](const Rows& r) { return newRow(r, kCaller * 100 + 90, "packTree", 1); }},
        {"SP53i_PackTree;1", "note line and item of the row",
         [](const Rows& r) { return newRow(r, kCaller * 100 + 91, "packedLine", 2); }},
        {"SP53u_PackTree;1", "pack tree row", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller},        {u"@PSerial"_s, key(r, "packTreeRow")},
                           {u"@PBoxCode"_s, key(r, "packingItem")}, {u"@PAmountPerBox"_s, 0},
                           {u"@PAmountPerPallet"_s, 60},  {u"@PItemTypeCode"_s, 0}};
         }},
        {"SP53d_PackTree;1", "pack tree row", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "packTreeRow")}};
         }},
    },
    {{"SP53i_PackTreeH;1", "keyed by the caller's account: the key is the account's next"}},
});
} // namespace
