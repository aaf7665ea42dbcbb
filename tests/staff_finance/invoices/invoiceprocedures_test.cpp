// The invoices' procedures on the demo account: what the month and the search list, what keeps an
// invoice and what an invoice keeps, the delivery note a line frees, and the printout's rows.
#include "invoicefixture.h"

namespace {
using Params = QList<std::pair<QString, QVariant>>;

// Dates are compared as text so that a failed check prints a readable day.
QString day(const QDate& date)
{
    return date.toString(u"dd/MM/yyyy"_s);
}
} // namespace

// Runs the invoice procedures directly on the demo account, without a form. Procedures that return
// rows go through rows(), which hands back an open data set, and those that change data go through
// refusal(), which gives the error text or an empty string. count() then shows what is still in
// the tables, so that a refusal is checked both by its words and by the rows it left alone.
// Account 5 is used throughout.
class InvoiceProceduresTest : public InvoiceTest {
protected:
    // The caller owns the data set, which is open on return. Unlike refusal(), this helper gives
    // bools a type of their own, which the search's @PDateRange needs.
    std::unique_ptr<TTvADODataSet> rows(const QString& procedure, const Params& params)
    {
        auto ds = std::make_unique<TTvADODataSet>();
        ds->CommandText = procedure;
        for (const auto& [name, value] : params)
            ds->addParam(name, value.typeId() == QMetaType::QString ? ftString : value.typeId() == QMetaType::Bool
                                   ? ftBoolean : value.typeId() == QMetaType::QDateTime ? ftDateTime : ftInteger,
                         pdInput, value, 4000);
        ds->setConnection(data().Conn1);
        ds->Open();
        return ds;
    }
    QStringList listed(const QString& procedure, const Params& params)
    {
        // The temporary data set lives until the whole expression ends, so it is still open while
        // the numbers are read from it.
        return invoiceNumbers(*rows(procedure, params));
    }
    // The call's refusal, empty when it went through.
    QString refusal(const QString& procedure, const Params& params)
    {
        // Each parameter goes as an integer, so this suits procedures that take only keys and
        // codes; text or dates have to go through rows().
        TTvADOStoredProc sp(*data().Conn1, procedure);
        for (const auto& [name, value] : params)
            sp.addParam(name, ftInteger, pdInput, value);
        try {
            sp.ExecProc();
        } catch (const TDbError& e) {
            return e.text();
        }
        return {};
    }
    int count(const QString& table, const QString& where)
    {
        // table and where are pasted in as SQL, and the account condition is added here, so where
        // must not be empty.
        return scalar(u"SELECT count(*) FROM %1 WHERE UserCode = 5 AND %2"_s.arg(table, where)).toInt();
    }
};

TEST_F(InvoiceProceduresTest, TheMonthAndTheSearchListTheirInvoices)
{
    const QDate today = QDate::currentDate();
    const QDate first(today.year(), today.month(), 1);
    // Counted from the 1st, because addMonths shortens a day the target month lacks: a month
    // before 31 March is the end of February, while 1 March gives 1 February.
    const QDate last = first.addMonths(-1);
    // from must be the first of a month. The end is the day before the next month starts: 1 April
    // to 1 May, less a day, is 30 April.
    const auto month = [](const QDate& from, int cardType) {
        return Params{{u"@PUser"_s, 5}, {u"@PFromDate"_s, from.startOfDay()},
                      {u"@PToDate"_s, from.addMonths(1).addDays(-1).startOfDay()}, {u"@PCardType"_s, cardType}};
    };
    // Filters left as {} are empty strings, which still go as text parameters. The dates are sent
    // even when dates is false.
    const auto search = [](bool dates, const QDate& from, const QDate& to, const QString& clients,
                           const QString& products, int cardType, const QString& docNo) {
        return Params{{u"@PUser"_s, 5},          {u"@PDateRange"_s, dates},  {u"@PFromDate"_s, from.startOfDay()},
                      {u"@PToDate"_s, to.startOfDay()}, {u"@PClients"_s, clients}, {u"@PProducts"_s, products},
                      {u"@PCardType"_s, cardType}, {u"@PDocNo"_s, docNo}};
    };
    struct Case {
        const char* name;
        QString procedure;
        Params params;
        QStringList numbers;
    };
    const QString range = u"SP504sARange_InvoiceH;1"_s;
    // The searches without dates pass today as both ends and still list last month's 2041, so the
    // range is really ignored. "1, 2" has a space after the comma, which the procedure must
    // accept. "205" begins both 2051 and 2052 but lists neither.
    const Case cases[] = {
        {"last month's invoices", u"SP504sA_InvoiceH;1"_s, month(last, 1), {u"2041"_s, u"2042"_s}},
        {"this month's", u"SP504sA_InvoiceH;1"_s, month(first, 1), {u"2051"_s, u"2052"_s}},
        {"this month's flowers", u"SP504sA_InvoiceH;1"_s, month(first, 2), {u"3001"_s}},
        {"a client at any date", range, search(false, today, today, u"1"_s, {}, 1, {}), {u"2041"_s, u"2051"_s}},
        {"two clients in last month's dates", range, search(true, last, first.addDays(-1), u"1, 2"_s, {}, 1, {}),
         {u"2041"_s, u"2042"_s}},
        {"the invoices of a product", range, search(false, today, today, {}, u"3"_s, 1, {}), {u"2041"_s}},
        {"a number matched whole", range, search(false, today, today, {}, {}, 1, u"2052"_s), {u"2052"_s}},
        {"a part of a number", range, search(false, today, today, {}, {}, 1, u"205"_s), {}},
        {"the flowers' search", range, search(false, today, today, {}, {}, 2, {}), {u"3001"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Joined, the numbers are compared in order as well as by value, and an empty list becomes
        // an empty string.
        EXPECT_EQ(listed(c.procedure, c.params).join(u' ').toStdString(), c.numbers.join(u' ').toStdString());
    }
}

TEST_F(InvoiceProceduresTest, WhatNamesAnInvoiceOrWhatItNamesStaysAndTheRefusalSaysWhy)
{
    const int charging = serialOf(2051);   // charges note 1, two lines
    // The payment has a fixed date and sum because both are quoted in the refusal: 04/05/2026
    // 1250.00.
    sql(u"INSERT INTO BankDiary (UserCode, UserSerial, AccountCode, TotMoney, PaymentSourceCode, SupplierCode, "
        "InvoiceSerial, PaymentMethodCode, ADate, ValueDate) VALUES (5, 900, 1, 1250, 2, 1, %1, 3, "
        "'2026-05-04 00:00:00', '2026-05-04 00:00:00')"_s.arg(charging));
    // A new account, so that the one invoice pointed at it next is all that holds it, the (1) in
    // its refusal.
    sql(u"INSERT INTO BankAccounts (UserCode, UserSerial, BankCode, BranchNo, AccountNo, Name) "
        "VALUES (5, 3, 10, '012', '3-3', 'חשבון חדש')"_s);
    sql(u"UPDATE InvoiceH SET AccountSerial = 3 WHERE UserCode = 5 AND InvoiceNo = 2042"_s);
    // One line of the note, from which a single invoice line was copied; hence the (1) expected
    // for it.
    const int noteLine = scalar(u"SELECT min(UserSerial) FROM SendHD WHERE UserCode = 5 AND MasterSerial = 1"_s).toInt();
    struct Case {
        const char* name;
        int lang;
        QString procedure;
        Params params;
        QString refusal;
    };
    // Invoice 2051 has both a payment and two lines, and its refusal names only the payment, so
    // payments are reported ahead of lines. Invoice 2052 has no payment here and is refused for
    // its two lines.
    const Case cases[] = {
        {"payments in the bank diary", 1, u"SP504d_InvoiceH;1"_s, {{u"@PUser"_s, 5}, {u"@PSerial"_s, charging}},
         u"לא ניתן למחוק את חשבונית 2051, תשלומיה רשומים ביומן הבנק (1): 04/05/2026 1250.00"_s},
        {"payments, in English", 2, u"SP504d_InvoiceH;1"_s, {{u"@PUser"_s, 5}, {u"@PSerial"_s, charging}},
         u"Invoice 2051 cannot be deleted, its payments are in the bank diary (1): 04/05/2026 1250.00"_s},
        {"lines still on it", 1, u"SP504d_InvoiceH;1"_s, {{u"@PUser"_s, 5}, {u"@PSerial"_s, serialOf(2052)}},
         u"לא ניתן למחוק את החשבונית, עדיין רשומות בה: שורות (2)"_s},
        {"no such invoice", 2, u"SP504d_InvoiceH;1"_s, {{u"@PUser"_s, 5}, {u"@PSerial"_s, 77}},
         u"The invoice was not found"_s},
        {"the bank account an invoice is paid to", 1, u"SP39d_BankAccounts;1"_s, {{u"@PUser"_s, 5}, {u"@PSerial"_s, 3}},
         u"לא ניתן למחוק את חשבון הבנק, עדיין רשומות בו: חשבוניות (1)"_s},
        {"a delivery note line an invoice line came from", 2, u"SP503D_SendHD;1"_s,
         {{u"@PUser"_s, 5}, {u"@PSerial"_s, noteLine}},
         u"The line cannot be deleted, it still has: invoice lines (1)"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These procedures get no language parameter; the message follows the user logged in, 1
        // for Hebrew and 2 for English. So the login has to come before the call.
        logIn(c.lang);
        EXPECT_EQ(refusal(c.procedure, c.params).toStdString(), c.refusal.toStdString());
    }
    // Back to Hebrew, as the last case logged in with English and the texts below are Hebrew.
    logIn(1);
    // The client's refusal counts its invoices among the rest.
    EXPECT_TRUE(refusal(u"SP500d_Clients;1"_s, {{u"@PUser"_s, 5}, {u"@PSerial"_s, 2}}).contains(u"חשבוניות (2)"_s));
    // A charged note stays; so does one whose lines an invoice holds, once it is no longer charged.
    sql(u"UPDATE SendH SET LastInvoiceSerial = 0 WHERE UserCode = 5 AND UserSerial = 1"_s);
    // LastInvoiceSerial is 0 by now, so what holds the note is the two invoice lines that still
    // name it. This procedure takes the language as a parameter.
    EXPECT_EQ(refusal(u"SP502d_SendH;1"_s, {{u"@PUser"_s, 5}, {u"@PSerial"_s, 1}, {u"@LangCode"_s, 1}}),
              u"לא ניתן למחוק את התעודה, עדיין רשומות עליה: שורות חשבונית (2)"_s);
    // From here on, the counts show that the refused deletions removed nothing, neither the
    // records themselves nor the lines under them.
    EXPECT_EQ(count(u"InvoiceH"_s, u"InvoiceNo IN (2051, 2052)"_s), 2);
    EXPECT_EQ(count(u"InvoiceHD"_s, u"MasterSerial = %1"_s.arg(charging)), 2);
    EXPECT_EQ(count(u"BankAccounts"_s, u"UserSerial = 3"_s), 1);
    EXPECT_EQ(count(u"SendHD"_s, u"UserSerial = %1"_s.arg(noteLine)), 1);
}

TEST_F(InvoiceProceduresTest, ADeliveryNoteIsOpenAgainOnceNoLineOfTheInvoiceNamesIt)
{
    const int invoice = serialOf(2051);
    auto lines = rows(u"SP505s_InvoiceHD;1"_s, {{u"@PUser"_s, 5}, {u"@PMaster"_s, invoice}});
    ASSERT_EQ(lines->RecordCount(), 2);
    // Asks the table again at each call, so the same check serves before and after each deletion.
    const auto charged = [this] {
        return scalar(u"SELECT LastInvoiceSerial FROM SendH WHERE UserCode = 5 AND UserSerial = 1"_s).toInt();
    };
    EXPECT_EQ(charged(), invoice);
    // Both keys are collected first, since the deletions below remove the rows they come from.
    QList<int> serials;
    for (lines->First(); !lines->Eof(); lines->Next())
        serials << lines->FieldByName(u"UserSerial"_s).asInteger();
    EXPECT_EQ(refusal(u"SP505D_InvoiceHD;1"_s, {{u"@PUser"_s, 5}, {u"@PSerial"_s, serials[0]}}), QString());
    EXPECT_EQ(charged(), invoice);   // its other line is still on the invoice
    EXPECT_EQ(refusal(u"SP505D_InvoiceHD;1"_s, {{u"@PUser"_s, 5}, {u"@PSerial"_s, serials[1]}}), QString());
    EXPECT_EQ(charged(), 0);
    // The invoice without lines goes; a line that is gone is refused, not passed over.
    EXPECT_EQ(refusal(u"SP504d_InvoiceH;1"_s, {{u"@PUser"_s, 5}, {u"@PSerial"_s, invoice}}), QString());
    EXPECT_EQ(count(u"InvoiceH"_s, u"UserSerial = %1"_s.arg(invoice)), 0);
    EXPECT_EQ(refusal(u"SP505D_InvoiceHD;1"_s, {{u"@PUser"_s, 5}, {u"@PSerial"_s, serials[1]}}), u"השורה לא נמצאה"_s);
}

TEST_F(InvoiceProceduresTest, ThePrintoutHasARowForEachLineAndOneForAnInvoiceWithout)
{
    const int invoice = serialOf(2041);
    auto printed = rows(u"SPR18_InvoiceR;1"_s, {{u"@PUser"_s, 5}, {u"@PMaster"_s, invoice}});
    // One row for each of the three lines, with the header's number and remarks repeated in each.
    ASSERT_EQ(printed->RecordCount(), 3);
    QStringList notes;
    for (printed->First(); !printed->Eof(); printed->Next()) {
        EXPECT_EQ(printed->FieldByName(u"InvoiceNo"_s).asInteger(), 2041);
        EXPECT_EQ(printed->FieldByName(u"RemarksH"_s).asString(), u"עמלת שיווק ואריזה לפי ההסכם"_s);
        notes << printed->FieldByName(u"SendNo"_s).asString() + u' ' + printed->FieldByName(u"Total"_s).asString();
    }
    EXPECT_EQ(notes.join(u", "_s).toStdString(), "81 3705, 81 6660, 86 4704");

    // Only the lines are deleted; the header stays and must still print.
    sql(u"DELETE FROM InvoiceHD WHERE UserCode = 5 AND MasterSerial = %1"_s.arg(invoice));
    printed = rows(u"SPR18_InvoiceR;1"_s, {{u"@PUser"_s, 5}, {u"@PMaster"_s, invoice}});
    // The header gives one row even with no line to join, so a reader of the printout must expect
    // empty line fields.
    ASSERT_EQ(printed->RecordCount(), 1);
    EXPECT_EQ(printed->FieldByName(u"InvoiceNo"_s).asInteger(), 2041);
    // NULL here tells the row of an invoice without lines from a real line, while the header's
    // fields are filled.
    EXPECT_TRUE(printed->FieldByName(u"UserSerial"_s).isNull());
    // The demo dates this invoice the 8th of last month, so the expected day is worked out from
    // the current date.
    EXPECT_EQ(day(printed->FieldByName(u"ADate"_s).asDateTime().date()),
              day(QDate(lastMonth().year(), lastMonth().month(), 8)));
}
