// Delivery notes: their headers and lines.
#include "accountscope.h"

using namespace Qt::StringLiterals;
using namespace scope;

namespace {
// Builds a client with two delivery notes per account, one of them carrying a line, and registers
// the calls that insert, update and delete notes and lines. The set-up puts the keys into
// Rows::more and the calls fetch them by the same names through key(), which gives 0 for a name
// not stored. Calls send kCaller as the user and take the client, note and line keys from
// whichever account's Rows they are given.
int key(const Rows& r, const char* name) { return r.key(name).toInt(); }

// Keys numbered per account differ between the two, so one account's note or line cannot stand
// for a row of the other's own.
const int registered = registerArea({
    "delivery",
    [](scope::Database& db, Rows& r) {
        // A client with a note of one line, and a note with nothing on it.
        const int base = r.user * 100;
        // For user 5, client, first note and line are 500 and the second note is 501. The
        // deliverylines area adds a client and a note to the same tables at base + 70 (570), so
        // new keys here must keep clear of that.
        db.exec(uR"sql(
INSERT INTO Clients (UserCode, UserSerial, Name) VALUES (%1, %2, 'לקוח התעודות');
INSERT INTO SendH (UserCode, UserSerial, SendNo, ClientCode, ADate, CardType)
VALUES (%1, %2, %2, %2, '2026-03-01 00:00:00', 1), (%1, %2 + 1, %2 + 1, %2, '2026-03-02 00:00:00', 1);
INSERT INTO SendHD (UserCode, UserSerial, MasterSerial, LineNumber, Amount, Weight) VALUES (%1, %2, %2, 1, 5, 50);
)sql"_s.arg(r.user).arg(base));
        r.more.insert(u"sendClient"_s, base);
        r.more.insert(u"note"_s, base);
        r.more.insert(u"emptyNote"_s, base + 1);
        r.more.insert(u"line"_s, base);
    },
    {
        {"SP502iB_SendH;1", "client of the note", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, output("@PSerial"), {u"@PClientCode"_s, key(r, "sendClient")},
                           {u"@PADate"_s, day(3, 5)}, {u"@PCardType"_s, 1}, output("@PNewSendNo")};
         }},
        {"SP502uC_SendH;1", "delivery note", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "note")},
                           {u"@PClientCode"_s, key(r, "sendClient")}, {u"@PADate"_s, day(3, 6)}, {u"@PCardType"_s, 1}};
         }},
        {"SP502d_SendH;1", "delivery note", [](const Rows& r) {
             // Deletes the note without lines, so that note 500 and its line stay in place for the
             // line calls below.
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "emptyNote")}, {u"@LangCode"_s, 1}, error()};
         }},
        {"SP503i_SendHD;1", "note of the line", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, output("@PSerial"), {u"@PMasterSerial"_s, key(r, "note")},
                           {u"@PAmount"_s, 1.0}, {u"@PWeight"_s, 10.0}, error()};
         }},
        {"SP503u_SendHD;1", "delivery-note line", [](const Rows& r) {
             // Line and note keys both come from the same Rows, so with the other account's rows
             // they still form a matching pair.
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "line")}, {u"@PMasterSerial"_s, key(r, "note")},
                           {u"@PAmount"_s, 2.0}, {u"@PWeight"_s, 20.0}, error()};
         }},
        {"SP503D_SendHD;1", "delivery-note line", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "line")}};
         }},
    },
    {{"VornLocal_AddDemoDeliveryNotes;1", "vorn-admin's, run by whoever sets up the computer"}},
});
} // namespace
