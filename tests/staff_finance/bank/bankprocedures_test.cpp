// The local server's bank diary: the demo's quarter, the lines a write refuses, the one key count
// the diary and the key generator share, and the records a line keeps from deletion.
#include "bankfixture.h"

#include "framework/texts/langstrings.h"

using namespace Qt::StringLiterals;

// Calls the bank diary's stored procedures directly on the demo database, with no screen in
// between. One helper inserts a diary line built from valid defaults, the other deletes a record
// through whichever procedure it is given. Both turn a refusal into its text, with an empty string
// for success, so a table of cases can compare one string either way. The tests then read the
// tables with plain SQL to see what was really written or kept. Expected keys and counts rest on
// the demo's own rows, unless a test clears them first.
class BankProceduresTest : public BankTest {
protected:
    // A line of account 1 through the insert; the refusal's text, empty when it was written.
    QString insertLine(const std::vector<std::pair<QString, QVariant>>& changed, int* serial = nullptr)
    {
        // A complete payment that the insert accepts as it stands: a negative amount, source 1 and
        // supplier 2. A case that changes one value therefore tests that value alone.
        std::vector<std::pair<QString, QVariant>> params = {
            {u"@PAccountCode"_s, 1}, {u"@PTotMoney"_s, -75.0}, {u"@PSupplierCode"_s, 2},
            {u"@PPaymentMethodCode"_s, 3}, {u"@PADate"_s, QDateTime(QDate(2026, 4, 1), QTime(0, 0))},
            {u"@PValueDate"_s, QDateTime(QDate(2026, 4, 5), QTime(0, 0))}, {u"@PPaymentSourceCode"_s, 1},
            {u"@PPaymentSubjectCode"_s, 0}};
        // An override has to use a name from the list above; one that matches nothing is passed
        // over and the defaults go in unchanged.
        for (const auto& [name, value] : changed)
            for (auto& p : params)
                if (p.first == name)
                    p.second = value;
        TTvADOStoredProc sp(*data().Conn1, u"SP42i_BankDiary;1"_s);
        sp.addParam(u"@PUser"_s, ftInteger, pdInput, kUser);
        sp.addParam(u"@PSerial"_s, ftInteger, pdOutput);
        // The type follows from the name, not from the value, so a null @PValueDate still goes as
        // a date and a null @PTotMoney as a float.
        for (const auto& [name, value] : params)
            sp.addParam(name, name.endsWith(u"Date"_s) ? ftDateTime : name == u"@PTotMoney"_s ? ftFloat : ftInteger,
                        pdInput, value);
        try {
            sp.ExecProc();
        } catch (const TDbError& e) {
            return e.text();
        }
        // Reached only when the insert succeeded; after a refusal the caller's variable keeps its
        // old value.
        if (serial)
            *serial = sp.ParamByName(u"@PSerial"_s).asInteger();
        return {};
    }
    // A delete procedure of the account's records; its refusal, empty when it deleted.
    QString remove(const QString& procedure, int serial)
    {
        TTvADOStoredProc sp(*data().Conn1, procedure);
        sp.addParam(u"@PUser"_s, ftInteger, pdInput, kUser);
        sp.addParam(u"@PSerial"_s, ftInteger, pdInput, serial);
        // The procedures differ in their parameters: SP25d also takes the language, and SP500d and
        // SP97d have no @PError.
        if (procedure.startsWith(u"SP25d"_s))
            sp.addParam(u"@PLang"_s, ftInteger, pdInput, 1);
        if (!procedure.startsWith(u"SP500d"_s) && !procedure.startsWith(u"SP97d"_s))
            sp.addParam(u"@PError"_s, ftString, pdInputOutput, u""_s, 100);
        try {
            sp.ExecProc();
        } catch (const TDbError& e) {
            return e.text();
        }
        // A refusal can come as an exception or as text left in @PError. Where the procedure has
        // no such parameter, returning without an exception counts as deleted.
        return sp.FindParam(u"@PError"_s) ? sp.ParamByName(u"@PError"_s).asString() : QString();
    }
};

TEST_F(BankProceduresTest, TheDemoHasTwoAccountsWithAQuarterOfPaymentsAndReceipts)
{
    // Each group reads account:lines:payments:receipts, so 1:16:8:8 is account 1 with 16 lines, 8
    // below zero and 8 above. A comparison counts as 0 or 1, which lets sum() count the rows it
    // holds for.
    EXPECT_EQ(scalar(u"SELECT group_concat(n, ' ') FROM (SELECT AccountCode || ':' || count(*) || ':' "
                     "|| sum(TotMoney < 0) || ':' || sum(TotMoney > 0) AS n FROM BankDiary WHERE UserCode = 5 "
                     "GROUP BY AccountCode ORDER BY AccountCode)"_s).toString(),
              u"1:16:8:8 2:6:5:1"_s);
    // Three months, the one before this, this one and the next.
    const QDate first(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    // The expected dates move with today's date. In April 2026 the month before starts on 1 March,
    // so the first value date is 3 March and the last, 88 days on, is 28 May.
    EXPECT_EQ(scalar(u"SELECT min(date(ValueDate)) || ' ' || max(date(ValueDate)) FROM BankDiary WHERE UserCode = 5"_s)
                  .toString(),
              first.addMonths(-1).addDays(2).toString(Qt::ISODate) + u" "_s
                  + first.addMonths(-1).addDays(88).toString(Qt::ISODate));
    // Payments name suppliers, receipts clients.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM BankDiary WHERE UserCode = 5 AND (TotMoney < 0) <> (PaymentSourceCode = 1)"_s)
                  .toInt(),
              0);
}

TEST_F(BankProceduresTest, ALineNamesOnlyWhatTheAccountHas)
{
    struct Case {
        const char* name;
        std::vector<std::pair<QString, QVariant>> changed;
        QString refusal;
    };
    // The source decides whether @PSupplierCode must be a supplier or a client: key 4 is refused
    // under the default source 1 and accepted under source 2. An empty refusal means the line is
    // written.
    const Case cases[] = {
        {"no bank account", {{u"@PAccountCode"_s, 9}}, u"חשבון הבנק לא נמצא"_s},
        {"no supplier of that key", {{u"@PSupplierCode"_s, 4}}, u"הספק או הלקוח לא נמצא"_s},
        {"a client's key", {{u"@PSupplierCode"_s, 4}, {u"@PPaymentSourceCode"_s, 2}}, {}},
        {"no source", {{u"@PPaymentSourceCode"_s, 3}}, u"הספק או הלקוח לא נמצא"_s},
        {"no such method", {{u"@PPaymentMethodCode"_s, 9}}, u"צורת התשלום לא נמצאה"_s},
        {"no such subject", {{u"@PPaymentSubjectCode"_s, 99}}, u"הנושא לא נמצא"_s},
        {"no value date", {{u"@PValueDate"_s, QVariant()}}, u"חסר תאריך ביצוע או תאריך פרעון"_s},
        {"no amount", {{u"@PTotMoney"_s, QVariant()}}, u"חסר סכום"_s},
    };
    const int before = scalar(u"SELECT count(*) FROM BankDiary WHERE UserCode = 5"_s).toInt();
    int written = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(insertLine(c.changed), c.refusal);
        // Adds one for a case expected to be written. Only the client's key is, so the count must
        // rise by exactly one and a refused line must leave nothing behind.
        written += c.refusal.isEmpty();
    }
    EXPECT_EQ(scalar(u"SELECT count(*) FROM BankDiary WHERE UserCode = 5"_s).toInt(), before + written);
}

TEST_F(BankProceduresTest, TheDiaryAndTheKeyGeneratorCountOneKey)
{
    const int demoLines = scalar(u"SELECT max(UserSerial) FROM BankDiary WHERE UserCode = 5"_s).toInt();
    // The same prepared call is run again further down, and each run takes a new key.
    TTvADOStoredProc key(*data().Conn1, u"SP110_GetTableKey;1"_s);
    key.addParam(u"@PTable"_s, ftString, pdInput, u"BankDiary"_s, 50);
    key.addParam(u"@PUser"_s, ftInteger, pdInput, kUser);
    key.addParam(u"@PKey1"_s, ftInteger, pdOutput);
    key.ExecProc();
    // Asking for a key uses it up even though no line is written with it. If the demo's highest
    // key were 22, the generator gives 23, the insert 24 and the generator 25.
    EXPECT_EQ(key.ParamByName(u"@PKey1"_s).asInteger(), demoLines + 1);
    int serial = 0;
    ASSERT_EQ(insertLine({}, &serial), QString());
    EXPECT_EQ(serial, demoLines + 2);
    key.ExecProc();
    EXPECT_EQ(key.ParamByName(u"@PKey1"_s).asInteger(), demoLines + 3);
}

// Nothing cascades: what a line names stays while the line does, with the reason.
TEST_F(BankProceduresTest, WhatALineNamesStays)
{
    // Without the demo's lines, the counts in the refusals come only from the two lines added
    // below.
    sql(u"DELETE FROM BankDiary WHERE UserCode = 5"_s);
    sql(u"INSERT INTO InvoiceSubjects (UserCode, UserSerial, Name) VALUES (5, 7, 'דלק'), (5, 8, 'חשמל')"_s);
    // Suppliers and clients get the same keys 8 and 9, so a check that looked at a line's key
    // without its source would refuse the wrong record.
    sql(u"INSERT INTO Suppliers (UserCode, UserSerial, Name) VALUES (5, 8, 'משתלה'), (5, 9, 'מוסך')"_s);
    sql(u"INSERT INTO Clients (UserCode, UserSerial, Name) VALUES (5, 8, 'חנות'), (5, 9, 'מסעדה')"_s);
    // Supplier 8 and client 9 with a line each, on account 1 and subject 7.
    addLine(1, 1, -40, QDate(2026, 4, 1), 1, 8);
    addLine(1, 2, 60, QDate(2026, 4, 2), 2, 9);
    // addLine sets no subject, so both lines get theirs here; that is the 2 in the refusal for
    // subject 7.
    sql(u"UPDATE BankDiary SET PaymentSubjectCode = 7 WHERE UserCode = 5"_s);
    struct Case {
        const char* what;
        QString procedure;
        int serial;
        QString refusal;   // empty: deleted
    };
    // The cases run in order on one database and the accepted ones really delete. Supplier 9 can
    // go although the second line holds key 9, because that line's source makes it a client's.
    const Case cases[] = {
        {"supplier with a line", u"SP25d_Suppliers;1"_s, 8,
         u"לא ניתן למחוק את הספק משתלה, עדיין רשומות לו: תנועות ביומן הבנק (1)"_s},
        {"supplier whose key a client's line has", u"SP25d_Suppliers;1"_s, 9, {}},
        {"client with a line", u"SP500d_Clients;1"_s, 9, u"לא ניתן למחוק את הלקוח, עדיין רשומים לו: תנועות ביומן הבנק (1)"_s},
        {"client whose key a supplier's line has", u"SP500d_Clients;1"_s, 8, {}},
        {"subject with lines", u"SP97d_InvoiceSubjects;1"_s, 7, u"לא ניתן למחוק את הנושא, עדיין רשומות לו: תנועות ביומן הבנק (2)"_s},
        {"subject with none", u"SP97d_InvoiceSubjects;1"_s, 8, {}},
        {"account with lines", u"SP39d_BankAccounts;1"_s, 1,
         u"לא ניתן למחוק את חשבון הבנק, עדיין רשומות בו: תנועות ביומן הבנק (2)"_s},
        {"account with none", u"SP39d_BankAccounts;1"_s, 2, {}},
        {"account of no one", u"SP39d_BankAccounts;1"_s, 77, u"חשבון הבנק לא נמצא"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(remove(c.procedure, c.serial).toStdString(), c.refusal.toStdString());
    }
    EXPECT_EQ(scalar(u"SELECT count(*) FROM BankDiary WHERE UserCode = 5"_s).toInt(), 2);
    // Account 2 had no lines left and was deleted; account 1 was refused and stays.
    EXPECT_EQ(scalar(u"SELECT group_concat(UserSerial) FROM BankAccounts WHERE UserCode = 5"_s).toString(), u"1"_s);

    // In the login's language.
    logIn(2);
    // This call names no language, since remove sends @PLang to SP25d only.
    EXPECT_EQ(remove(u"SP39d_BankAccounts;1"_s, 1),
              u"The bank account cannot be deleted, it still has: bank diary lines (2)"_s);
}
