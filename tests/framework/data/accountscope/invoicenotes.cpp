// Delivery notes into invoices, prices per product and the invoices' payments.
#include "accountscope.h"

using namespace Qt::StringLiterals;
using namespace scope;

namespace {
// Seeds an account with a client, a product, two invoices, two delivery notes, a bank account and
// one payment, then builds the calls that move notes into an invoice, price its products and write
// its payments. Seeded keys travel from the seed to the builders through named entries in Rows,
// read by key(). The account is kCaller throughout, so whose rows a call touches depends on the
// Rows it is given.
int key(const Rows& r, const char* name) { return r.key(name).toInt(); }

// Serves both the new payment and the update, which differ in the serial alone. Bank account,
// client and invoice come from the Rows, so even a new payment with a free key points at seeded
// rows. The update's 920 and March 12 differ from the seeded 100 and March 20, so an accepted
// write changes the row.
Params paymentParams(const Rows& r, int serial)
{
    return {{u"@PUser"_s, kCaller},
            {u"@PSerial"_s, serial},
            {u"@PAccountCode"_s, key(r, "paymentsAccount")},
            {u"@PTotMoney"_s, 920.0},
            {u"@PSupplierCode"_s, key(r, "notesClient")},
            {u"@PPaymentMethodCode"_s, 3},
            {u"@PADate"_s, day(3, 12)},
            {u"@PValueDate"_s, day(4, 12)},
            {u"@PInvoiceSerial"_s, key(r, "notesInvoice")},
            {u"@PPaymentSourceCode"_s, 2},
            {u"@PPaymentSubjectCode"_s, 0}};
}

// Keys numbered per account differ between the two, so one account's note, invoice, account or
// line cannot stand for a row of the other's own; a new line's key is free in both.
const int registered = registerArea({
    "invoicenotes",
    [](scope::Database& db, Rows& r) {
        // A client with an open note and a note another invoice charged, an invoice with a line
        // of its own, and a bank account with a payment of the invoice.
        const int base = r.user * 1000 + 900;
        // For user 1 the base is 1900. Note 1900 has LastInvoiceSerial 0 and is open; note 1901
        // carries 1901, the second invoice, which is therefore inserted too. The marker is also
        // replaced inside quotes, giving the bank account the number 9-1900.
        db.exec(uR"sql(
INSERT INTO Clients (UserCode, UserSerial, Name) VALUES (%1, %2, 'לקוח התעודות');
INSERT INTO MarketersProducts (UserCode, UserSerial, Name, MarketerCode) VALUES (%1, %2, 'עגבניות', 0);
INSERT INTO InvoiceH (UserCode, UserSerial, InvoiceNo, ClientCode, ADate, Ayear, CardType)
VALUES (%1, %2, 90, %2, '2026-03-20 00:00:00', 2026, 1), (%1, %2 + 1, 91, %2, '2026-03-15 00:00:00', 2026, 1);
INSERT INTO InvoiceHD (UserCode, UserSerial, MasterSerial, SendNo, ProductCode, Amount, Weight)
VALUES (%1, %2, %2, 1, %2, 2, 10);
INSERT INTO SendH (UserCode, UserSerial, SendNo, ClientCode, ADate, CardType, LastInvoiceSerial)
VALUES (%1, %2, 901, %2, '2026-03-10 00:00:00', 1, 0), (%1, %2 + 1, 902, %2, '2026-03-11 00:00:00', 1, %2 + 1);
INSERT INTO SendHD (UserCode, UserSerial, MasterSerial, LineNumber, MarketerProductCode, Amount, Weight, Price)
VALUES (%1, %2, %2, 1, %2, 3, 30, 2), (%1, %2 + 1, %2 + 1, 1, %2, 4, 40, 2);
INSERT INTO BankAccounts (UserCode, UserSerial, BankCode, BranchNo, AccountNo, Name)
VALUES (%1, %2, 10, '012', '9-%2', 'תקבולים');
INSERT INTO BankDiary (UserCode, UserSerial, AccountCode, TotMoney, PaymentSourceCode, SupplierCode,
    PaymentMethodCode, ADate, ValueDate, InvoiceSerial)
VALUES (%1, %2, %2, 100, 2, %2, 3, '2026-03-20 00:00:00', '2026-04-20 00:00:00', %2);
)sql"_s.arg(r.user).arg(base));
        r.more.insert(u"notesClient"_s, base);
        r.more.insert(u"notesInvoice"_s, base);
        r.more.insert(u"openNote"_s, base);
        r.more.insert(u"chargedNote"_s, base + 1);
        r.more.insert(u"notesProduct"_s, base);
        r.more.insert(u"paymentsAccount"_s, base);
        r.more.insert(u"payment"_s, base);
        // A key no seeded payment holds: user 1 gets 9001 while its seeded payment is 1900.
        r.more.insert(u"newPaymentKey"_s, 9000 + r.user);
    },
    {
        {"SPL_AddSendToInvoice;1", "invoice and delivery note", [](const Rows& r) {
             // The list parameter is text, so the single key is turned into a string.
             return Params{{u"@PUser"_s, kCaller}, {u"@PSendList"_s, QString::number(key(r, "openNote"))},
                           {u"@PInvoiceSerial"_s, key(r, "notesInvoice")}};
         }},
        {"SPL_AddSendToInvoiceCompletion;1", "invoice and delivery note", [](const Rows& r) {
             // The note is charged to the second invoice while the call names the first, and its
             // date of March 11 lies inside the range from March 1 to March 31.
             return Params{{u"@PUser"_s, kCaller}, {u"@PSendList"_s, QString::number(key(r, "chargedNote"))},
                           {u"@PInvoiceSerial"_s, key(r, "notesInvoice")}, {u"@PFromDate"_s, day(3, 1)},
                           {u"@PToDate"_s, day(3, 31)}};
         }},
        {"SP65uB_ProductsPricesPerInvoice;1", "invoice", [](const Rows& r) {
             // The product key is embedded in the text as its fourth comma-separated field; for
             // user 1 the string is 0,0,,1900,10,50,False.
             return Params{{u"@PQryType"_s, 1}, {u"@PUser"_s, kCaller}, {u"@PInvoiceSerial"_s, key(r, "notesInvoice")},
                           {u"@PData"_s, u"0,0,,%1,10,50,False"_s.arg(key(r, "notesProduct"))}, {u"@PCardType"_s, 1}};
         }},
        {"SP42iA_BankDiary;1", "bank account and invoice of the new payment",
         [](const Rows& r) { return paymentParams(r, key(r, "newPaymentKey")); }},
        {"SP42uA_BankDiary;1", "invoice payment", [](const Rows& r) { return paymentParams(r, key(r, "payment")); }},
    },
    {},
});
} // namespace
