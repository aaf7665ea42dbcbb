// Supplier invoices for inputs: their headers and the order lines they settle.
#include "accountscope.h"

using namespace Qt::StringLiterals;
using namespace scope;

namespace {
int key(const Rows& r, const char* name) { return r.key(name).toInt(); }

// Keys counted per account differ between the two, so one account's invoice, supplier or order
// line cannot stand for a row of the other's own.
const int registered = registerArea({
    "supplier invoices",
    [](scope::Database& db, Rows& r) {
        // A supplier with an order of two lines, an invoice settling the first and an invoice
        // with nothing on it.
        const int k = r.user * 100 + 60;
        db.exec(uR"sql(
INSERT INTO Suppliers (UserCode, UserSerial, Name) VALUES (%1, %2, 'ספק החשבוניות');
INSERT INTO Products (UserCode, UserSerial, DepartmentCode, Name) VALUES (%1, %2, 1, 'דשן');
INSERT INTO ProductsOrdersH (UserCode, UserSerial, ADate, SupplierCode) VALUES (%1, %2, '2026-04-01 00:00:00', %2);
INSERT INTO ProductsInvoiceH (UserCode, UserSerial, InvoiceNo, SupplierCode, ADate, AYear, AMonth)
VALUES (%1, %2, 'A-1', %2, '2026-04-05 00:00:00', 2026, 4), (%1, %2 + 1, 'A-2', %2, '2026-04-06 00:00:00', 2026, 4);
INSERT INTO ProductsOrdersD (UserCode, UserSerial, MasterSerial, ProductCode, OrderDate, InvoiceSerial)
VALUES (%1, %2, %2, %2, '2026-04-02 00:00:00', %2), (%1, %2 + 1, %2, %2, '2026-04-02 00:00:00', NULL);
)sql"_s.arg(r.user).arg(k));
        r.more.insert(u"invoiceSupplier"_s, k);
        r.more.insert(u"supplierInvoice"_s, k);
        r.more.insert(u"emptySupplierInvoice"_s, k + 1);
        r.more.insert(u"settledLine"_s, k);
        r.more.insert(u"openLine"_s, k + 1);
    },
    {
        {"SP44iA_ProductsInvoiceH;1", "supplier of the new invoice", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, output("@PSerial"), {u"@PInvoiceNo"_s, u"B-7"_s},
                           {u"@PSupplierCode"_s, key(r, "invoiceSupplier")}, {u"@PADate"_s, day(4, 8)},
                           {u"@PNetPayment"_s, 100.0}, {u"@PPaymentsNo"_s, 1}};
         }},
        {"SP44u_ProductsInvoiceH;1", "supplier invoice", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "supplierInvoice")},
                           {u"@PInvoiceNo"_s, u"A-1b"_s}, {u"@PSupplierCode"_s, key(r, "invoiceSupplier")},
                           {u"@PADate"_s, day(4, 9)}};
         }},
        {"SP44d_ProductsInvoiceH;1", "supplier invoice", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "emptySupplierInvoice")}, error()};
         }},
        {"SP46u_ProductsOrderLinesForInvoice;1", "supplier invoice of the lines", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PInvoiceSerial"_s, key(r, "supplierInvoice")},
                           {u"@PLines"_s, QString::number(key(r, "openLine"))}};
         }},
        {"SP46d_ProductsOrderLinesForInvoice;1", "order line", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PLines"_s, QString::number(key(r, "settledLine"))}};
         }},
    },
    {{"VornLocal_AddDemoProductsInvoices;1", "vorn-admin's, run by whoever sets up the computer"}},
});
} // namespace
