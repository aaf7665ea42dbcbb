// Bank accounts and the bank diary.
#include "accountscope.h"

using namespace Qt::StringLiterals;
using namespace scope;

namespace {
// Makes two bank accounts and one diary line for an account, then offers the calls that change
// them. Keys travel from the set-up to the calls by name through Rows::more, and key() turns a
// name that was never stored into 0. The two parameter builders fix the user at kCaller and take
// the row keys as arguments, so the same call can aim the caller at its own row or at the other
// account's.
int key(const Rows& r, const char* name) { return r.key(name).toInt(); }

Params accountParams(int serial)
{
    return {{u"@PUser"_s, kCaller},       {u"@PSerial"_s, serial},      {u"@PBankCode"_s, 12},
            {u"@BranchNo"_s, u"645"_s},   {u"@PAccountNo"_s, u"111-2"_s}, {u"@PName"_s, u"חשבון"_s},
            {u"@PRemarks"_s, u""_s},      {u"@PMainAccount"_s, false}};
}

// With pdOutput the serial passed in is dropped and an empty QVariant goes out instead, since the
// procedure is to hand the new key back. With the default pdInput the serial is sent as the key of
// an existing line.
Params lineParams(int serial, int account, TParameterDirection serialDirection = pdInput)
{
    return {{u"@PUser"_s, kCaller},          {u"@PSerial"_s, serialDirection == pdInput ? QVariant(serial) : QVariant(), serialDirection},
            {u"@PAccountCode"_s, account},   {u"@PTotMoney"_s, -120.0},
            {u"@PSupplierCode"_s, 1},        {u"@PPaymentMethodCode"_s, 3},
            {u"@PADate"_s, day(4, 1)},       {u"@PValueDate"_s, day(4, 2)},
            {u"@PPaymentSourceCode"_s, 1},   {u"@PPaymentSubjectCode"_s, 0}};
}

// Keys numbered per account differ between the two, so one account's key cannot stand for a row
// of the other's own.
const int registered = registerArea({
    "bank",
    [](scope::Database& db, Rows& r) {
        // An account with a line and an account with none.
        const int account = r.user * 10 + 1, emptyAccount = account + 1, line = r.user * 100;
        // User 5 gets accounts 51 and 52, user 6 gets 61 and 62. An arg() call fills each
        // occurrence of its marker, so %2 supplies both the key 51 and the account number '1-51'.
        db.exec(u"INSERT INTO BankAccounts (UserCode, UserSerial, BankCode, BranchNo, AccountNo, Name) VALUES "
                "(%1, %2, 10, '012', '1-%2', 'עם תנועות'), (%1, %3, 10, '012', '1-%3', 'ריק')"_s
                    .arg(r.user).arg(account).arg(emptyAccount));
        // The line (500 for user 5) belongs to the first account; the second must stay without
        // lines, because the delete call below names it as the empty one.
        db.exec(u"INSERT INTO BankDiary (UserCode, UserSerial, AccountCode, TotMoney, PaymentSourceCode, SupplierCode, "
                "PaymentMethodCode, ADate, ValueDate) VALUES (%1, %2, %3, -50, 1, 1, 3, '2026-04-01 00:00:00', "
                "'2026-04-01 00:00:00')"_s.arg(r.user).arg(line).arg(account));
        r.more.insert(u"bankAccount"_s, account);
        r.more.insert(u"emptyBankAccount"_s, emptyAccount);
        r.more.insert(u"bankLine"_s, line);
    },
    {
        {"SP39u_BankAccounts;1", "bank account", [](const Rows& r) { return accountParams(key(r, "bankAccount")); }},
        {"SP39d_BankAccounts;1", "bank account", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "emptyBankAccount")}, error()};
         }},
        {"SP42i_BankDiary;1", "bank account of the new line", [](const Rows& r) {
             // The 0 is a filler that lineParams discards for pdOutput; the account key is the one
             // that comes from the rows.
             return lineParams(0, key(r, "bankAccount"), pdOutput);
         }},
        {"SP42u_BankDiary;1", "bank diary line",
         [](const Rows& r) { return lineParams(key(r, "bankLine"), key(r, "bankAccount")); }},
        {"SP42d_BankDiary;1", "bank diary line", [](const Rows& r) {
             return Params{{u"@PUser"_s, kCaller}, {u"@PSerial"_s, key(r, "bankLine")}};
         }},
    },
    {{"SP39iA_BankAccounts;1", "keyed by the caller's account: the key is the account's next"}},
});
} // namespace
