// The grower's inputs and his purchase orders of them.
#include "accountscope.h"

using namespace Qt::StringLiterals;
using namespace scope;

namespace {
// Seeds an account with a supplier, two inputs, two orders and one order line, then builds the
// procedure calls that touch them. The seed stores each key in Rows under a name and the builders
// fetch it back through key(), so the names must match exactly on both sides. Calls run as kCaller
// while row keys come from the Rows passed in, so one builder can aim at the caller's own rows or
// at another account's. A value that does not convert to a number leaves key() as 0.
int key(const Rows& r, const char* name) { return r.key(name).toInt(); }

// Keys counted per account differ between the two, so one account's key cannot stand for a row
// of the other's own.
const int registered = registerArea({
    "inputs",
    [](scope::Database& db, Rows& r) {
        // A supplier, an input with an order line and one nothing names, an order with the line
        // and an empty one.
        const int k = r.user * 10 + 100;
        // SQL does the adding in %3 + 1. For user 1 the supplier is 11 and the inputs and orders
        // are 110 and 111; for user 2 they are 21, 120 and 121. The line ties the first order to
        // the first input, which leaves the second of each free.
        db.exec(uR"sql(
INSERT INTO Suppliers (UserCode, UserSerial, Name) VALUES (%1, %2, 'ספק תשומות');
INSERT INTO Products (UserCode, UserSerial, DepartmentCode, Name) VALUES (%1, %3, 2, 'ארגז'), (%1, %3 + 1, 2, 'משטח');
INSERT INTO ProductsOrdersH (UserCode, UserSerial, ADate, SupplierCode)
VALUES (%1, %3, '2026-05-01 00:00:00', %2), (%1, %3 + 1, '2026-05-02 00:00:00', %2);
INSERT INTO ProductsOrdersD (UserCode, UserSerial, MasterSerial, ProductCode, OrderDate)
VALUES (%1, %3, %3, %3, '2026-05-10 00:00:00');
)sql"_s.arg(r.user).arg(r.user * 10 + 1).arg(k));
        r.more.insert(u"inputsSupplier"_s, r.user * 10 + 1);
        r.more.insert(u"input"_s, k);
        r.more.insert(u"freeInput"_s, k + 1);
        r.more.insert(u"order"_s, k);
        r.more.insert(u"emptyOrder"_s, k + 1);
        // The input, the order and its line share one number in three tables, so a builder that
        // asks for the wrong one of these names still gets the same number.
        r.more.insert(u"orderLine"_s, k);
    },
    {
        {"SP27u_Products;1", "input", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "input")}, {u"@PDepartmentCode"_s, 2},
                           {u"@PName"_s, u"ארגז קרטון"_s}};
         }},
        {"SP27d_Products;1", "input", [](const Rows& r) {
             // Uses the input that no order line names, so the seeded line plays no part in this
             // delete.
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "freeInput")}};
         }},
        {"SP29iA_ProductsOrdersH;1", "supplier of the order", [](const Rows& r) {
             // Only the supplier comes from the Rows; the new order's key goes through output()
             // and is not chosen here.
             return Params{{u"@PUser"_s, kCaller}, output("@PSerial"), {u"@PSupplierCode"_s, key(r, "inputsSupplier")},
                           {u"@PADate"_s, day(5, 3)}, {u"@PClosed"_s, false}, {u"@PRemarks"_s, u"דחוף"_s}};
         }},
        {"SP29u_ProductsOrdersH;1", "order", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "order")},
                           {u"@PSupplierCode"_s, key(r, "inputsSupplier")}, {u"@PADate"_s, day(5, 4)},
                           {u"@PClosed"_s, true}, {u"@PRemarks"_s, u""_s}};
         }},
        {"SP29d_ProductsOrdersH;1", "order", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "emptyOrder")}, {u"@PLang"_s, 1}, error()};
         }},
        {"SP29iD_ProductsOrdersD;1", "order of the line", [](const Rows& r) {
             // The order, the input and the plot all come from the same Rows, so this call carries
             // three references at once.
             return Params{{u"@PUser"_s, kCaller}, output("@PSerial"), {u"@PMasterSerial"_s, key(r, "order")},
                           {u"@PProductCode"_s, key(r, "input")}, {u"@POrderAmount"_s, 10.0},
                           {u"@POrderDate"_s, day(5, 12)}, {u"@PField"_s, r.plot}};
         }},
        {"SP29uC_ProductsOrdersD;1", "order line", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "orderLine")},
                           {u"@PMasterSerial"_s, key(r, "order")}, {u"@PProductCode"_s, key(r, "input")},
                           {u"@POrderDate"_s, day(5, 12)}, {u"@PSupplyDate"_s, day(5, 13)}};
         }},
        {"SP29d_ProductsOrdersD;1", "order line", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "orderLine")}};
         }},
        {"SP66_DuplicateOrder;1", "order", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "order")}};
         }},
    },
    {{"SP27i_Products;1", "keyed by the caller's account: a key already in use there is refused"}},
});
} // namespace
