// Produce invoices: their headers and lines.
#include "accountscope.h"

using namespace Qt::StringLiterals;
using namespace scope;

namespace {
// Seeds an account with a client, a product, an invoice with one line and an invoice without
// lines, then builds the insert, update and delete calls for headers and lines. The seed files its
// keys in Rows by name and the builders read them through key(), with kCaller as the account of
// each call. An insert pairs an unused key with a seeded client, invoice or product, so the
// reference is what ties it to an account.
int key(const Rows& r, const char* name) { return r.key(name).toInt(); }

// Keys numbered per account differ between the two, so one account's invoice, line, client or
// product cannot stand for a row of the other's own; a new row's key is free in both.
const int registered = registerArea({
    "invoices",
    [](scope::Database& db, Rows& r) {
        // A client and a product, an invoice with a line and an invoice with nothing on it.
        const int base = r.user * 100;
        // For user 1 the invoices are 100 and 101, and client and product are both 180. The one
        // line hangs on invoice 100, so 101 stays empty.
        db.exec(uR"sql(
INSERT INTO Clients (UserCode, UserSerial, Name) VALUES (%1, %2 + 80, 'לקוח החשבוניות');
INSERT INTO MarketersProducts (UserCode, UserSerial, Name, MarketerCode) VALUES (%1, %2 + 80, 'מוצר', 0);
INSERT INTO InvoiceH (UserCode, UserSerial, InvoiceNo, ClientCode, ADate, Ayear, CardType)
VALUES (%1, %2, 1, %2 + 80, '2026-03-01 00:00:00', 2026, 1), (%1, %2 + 1, 2, %2 + 80, '2026-03-02 00:00:00', 2026, 1);
INSERT INTO InvoiceHD (UserCode, UserSerial, MasterSerial, SendNo, ProductCode, Amount, Weight)
VALUES (%1, %2, %2, 7, %2 + 80, 5, 50);
)sql"_s.arg(r.user).arg(base));
        r.more.insert(u"invoiceClient"_s, base + 80);
        r.more.insert(u"invoiceProduct"_s, base + 80);
        r.more.insert(u"invoice"_s, base);
        r.more.insert(u"emptyInvoice"_s, base + 1);
        r.more.insert(u"invoiceLine"_s, base);
        // One free number serves the new header and the new line, as they go into different
        // tables; user 1 gets 1001.
        r.more.insert(u"newInvoiceKey"_s, 1000 + r.user);
    },
    {
        {"SP504iB_InvoiceH;1", "client of the new invoice", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "newInvoiceKey")},
                           {u"@PClientCode"_s, key(r, "invoiceClient")}, {u"@PADate"_s, day(3, 5)},
                           {u"@PCardType"_s, 1}};
         }},
        {"SP504uB_InvoiceH;1", "invoice", [](const Rows& r) {
             // Number 9 and March 6 differ from the seeded 1 and March 1, so an accepted update is
             // visible in the row.
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "invoice")}, {u"@PInvoiceNo"_s, 9},
                           {u"@PClientCode"_s, key(r, "invoiceClient")}, {u"@PADate"_s, day(3, 6)}};
         }},
        {"SP504d_InvoiceH;1", "invoice", [](const Rows& r) {
             // Takes the invoice without lines, so no child row bears on the delete.
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "emptyInvoice")}};
         }},
        {"SP505i_InvoiceHD;1", "invoice of the new line", [](const Rows& r) {
             // The invoice and the product are both seeded rows; only the line's own key is new.
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "newInvoiceKey")},
                           {u"@PMasterSerial"_s, key(r, "invoice")}, {u"@PSendNo"_s, 8},
                           {u"@PProductCode"_s, key(r, "invoiceProduct")}, {u"@PWeight"_s, 10.0}};
         }},
        {"SP505u_InvoiceHD;1", "invoice line", [](const Rows& r) {
             // SendNo 9 and weight 20 replace the seeded 7 and 50, while the line stays under its
             // own invoice and product.
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "invoiceLine")},
                           {u"@PMasterSerial"_s, key(r, "invoice")}, {u"@PSendNo"_s, 9},
                           {u"@PProductCode"_s, key(r, "invoiceProduct")}, {u"@PWeight"_s, 20.0}};
         }},
        {"SP505D_InvoiceHD;1", "invoice line", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "invoiceLine")}};
         }},
    },
    {{"VornLocal_AddDemoInvoices;1", "vorn-admin's, run by whoever sets up the computer"}},
});
} // namespace
