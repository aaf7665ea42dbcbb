// Clients with their discounts and branches, suppliers, invoice subjects and budget clauses.
#include "accountscope.h"

using namespace Qt::StringLiterals;
using namespace scope;

namespace {
// Gives an account a small set of client-side master data and registers the calls that write to
// it. The set-up runs its inserts first, then records the keys in Rows::more under the names the
// calls later pass to key(), where a misspelt name would turn into 0. Most calls pair the fixed
// kCaller with a key from the given Rows, so feeding them the other account's rows changes the key
// but not the user. The discount update and delete send no user at all.
int key(const Rows& r, const char* name) { return r.key(name).toInt(); }

// Keys numbered per account differ between the two, so one account's key cannot stand for a row
// of the other's own; a discount's key is one over all accounts.
const int registered = registerArea({
    "clients",
    [](scope::Database& db, Rows& r) {
        // A client with a branch and a discount and one with nothing, a supplier, a subject and a
        // clause of the account's own.
        const int client = r.user * 10;
        // With user 5, %2 is 50: clients 50 and 51, branch, supplier and subject 50, clause 150.
        // SQL does the additions here, so they must agree with the C++ sums stored below. The
        // clients go in first because the branch and the discount refer to client 50.
        db.exec(uR"sql(
INSERT INTO Clients (UserCode, UserSerial, Name) VALUES (%1, %2, 'לקוח'), (%1, %2 + 1, 'לקוח ריק');
INSERT INTO ClientsD (UserCode, ClientCode, Code, Name) VALUES (%1, %2, %2, 'סניף');
INSERT INTO ClientsDiscounts (UserCode, ClientCode, FromDate, DiscountA) VALUES (%1, %2, '2026-01-01 00:00:00', 5);
INSERT INTO Suppliers (UserCode, UserSerial, Name) VALUES (%1, %2, 'ספק');
INSERT INTO InvoiceSubjects (UserCode, UserSerial, Name) VALUES (%1, %2, 'נושא');
INSERT INTO BudgetClauses (UserCode, UserSerial, Name) VALUES (%1, 100 + %2, 'סעיף');
)sql"_s.arg(r.user).arg(client));
        r.more.insert(u"client"_s, client);
        // User 5's empty client is 51 and user 6's is 61; the step of 10 between users keeps the
        // pairs from overlapping.
        r.more.insert(u"emptyClient"_s, client + 1);
        r.more.insert(u"branch"_s, client);
        // The insert above names no Serial, so the key can be read only once the row exists. The
        // filter on UserCode matters because the numbering runs across accounts: without it, the
        // highest serial could belong to the other one.
        r.more.insert(u"discount"_s,
                      db.scalar(u"SELECT max(Serial) FROM ClientsDiscounts WHERE UserCode = %1"_s.arg(r.user)));
        r.more.insert(u"supplier"_s, client);
        r.more.insert(u"subject"_s, client);
        r.more.insert(u"clause"_s, 100 + client);
    },
    {
        {"SP500u_Clients;1", "client", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "client")}, {u"@PName"_s, u"לקוח"_s}};
         }},
        {"SP500d_Clients;1", "client", [](const Rows& r) {
             // Names the client that has no branch or discount, so the delete isn't mixed up with
             // dependent rows, and client 50 is left to the calls that need it.
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "emptyClient")}};
         }},
        {"SP_ClientsDiscounts_Insert;1", "client of the discount", [](const Rows& r) {
             // The new discount's serial comes back through @Serial. Given user 6's rows, the call
             // sends user 5 with client 60.
             return Params{output("@Serial"), {u"@UserCode"_s, kCaller}, {u"@ClientCode"_s, key(r, "client")},
                           {u"@FromDate"_s, day(1, 1)}, {u"@DiscountA"_s, 3.0}};
         }},
        {"SP_ClientsDiscounts_Update;1", "discount", [](const Rows& r) {
             // The serial alone says which discount is meant. The client code is read from the
             // same Rows, so discount and client belong together whichever account they come from.
             return Params{{u"@Serial"_s, key(r, "discount")}, {u"@ClientCode"_s, key(r, "client")},
                           {u"@FromDate"_s, day(2, 1)}, {u"@DiscountA"_s, 4.0}};
         }},
        {"SP_ClientsDiscounts_Delete;1", "discount",
         [](const Rows& r) { return Params{{u"@Serial"_s, key(r, "discount")}}; }},
        {"SP76i_ClientsD;1", "client of the branch", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PClient"_s, key(r, "client")}, {u"@PName"_s, u"סניף"_s},
                           output("@PSerial")};
         }},
        {"SP76u_ClientsD;1", "branch", [](const Rows& r) {
             // @PSerial takes the branch's own code here, not its client's; the set-up merely
             // gives both the same number.
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "branch")}, {u"@PName"_s, u"סניף"_s}};
         }},
        {"SP76d_ClientsD;1", "branch", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "branch")}};
         }},
        {"SP25u_Suppliers;1", "supplier", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "supplier")}, {u"@PName"_s, u"ספק"_s}};
         }},
        {"SP25d_Suppliers;1", "supplier", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "supplier")}, {u"@PLang"_s, 1}, error()};
         }},
        {"SP97u_InvoiceSubjects;1", "invoice subject", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "subject")}, {u"@PName"_s, u"נושא"_s}};
         }},
        {"SP97d_InvoiceSubjects;1", "invoice subject", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "subject")}};
         }},
        {"SP80u_BudgetClausesPerUser;1", "budget clause", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "clause")}, {u"@PName"_s, u"סעיף"_s}};
         }},
        {"SP80d_BudgetClausesPerUser;1", "budget clause", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "clause")}};
         }},
    },
    {{"SP500iA_Clients;1", "keyed by the caller's account: the key is the account's next"},
     {"SP25i_Suppliers;1", "keyed by the caller's account"},
     {"SP97i_InvoiceSubjects;1", "keyed by the caller's account: the key is the account's next"},
     {"SP80i_BudgetClausesPerUser;1", "keyed by the caller's account: the key is the account's next"}},
});
} // namespace
