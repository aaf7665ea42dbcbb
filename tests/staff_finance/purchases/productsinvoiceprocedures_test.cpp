// The supplier invoices' procedures on the demo account: the duplicate check, what a header must
// name, what keeps an invoice and what an invoice keeps, and the lines a link may take.
#include "productsinvoicefixture.h"

namespace {
using Params = QList<std::pair<QString, QVariant>>;

// Picks the parameter type from what the QVariant holds. An int ends in the default branch, and so
// does an empty QVariant, such as the null key that header() puts in "@PSerial". A missing date
// does not: an invalid QDateTime still has the QDateTime type id, so it travels as ftDateTime.
TFieldType typeOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString: return ftString;
    case QMetaType::Bool: return ftBoolean;
    case QMetaType::Double: return ftFloat;
    case QMetaType::QDateTime: return ftDateTime;
    default: return ftInteger;
    }
}

// Midnight of the day, the form in which the header and payment dates are passed.
QDateTime at(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(0, 0));
}
} // namespace

// Calls the stored procedures directly, with no screen between. Most tests build a Params list,
// often one flaw away from a valid call, and compare the text refusal() gives; count() and
// scalar() then show whether the tables changed. The duplicate check has outputs of its own and
// goes through check() instead.
class ProductsInvoiceProceduresTest : public ProductsInvoiceTest {
protected:
    // The call's refusal, raised or given in "@PError"; empty when it went through.
    QString refusal(const QString& procedure, const Params& params)
    {
        // A fresh procedure object for each call, so no parameter of an earlier case stays behind.
        // "@PSerial" goes as an in/out integer whatever its value, since an insert passes it null;
        // the other parameters are input only. The size of 500 leaves room for the long texts.
        TTvADOStoredProc sp(*data().Conn1, procedure);
        // The key comes back from an insert as the program reads it.
        for (const auto& [name, value] : params)
            sp.addParam(name, name == u"@PSerial"_s ? ftInteger : typeOf(value),
                        name == u"@PSerial"_s ? pdInputOutput : pdInput, value, 500);
        // Added after the caller's own parameters, which therefore must not contain "@PError"
        // themselves.
        sp.addParam(u"@PError"_s, ftString, pdInputOutput, u""_s, 200);
        // A refusal can reach the program in two ways, as a raised TDbError or as text left in
        // "@PError". Both end as the same string, so the cases need not know which way a procedure
        // uses.
        try {
            sp.ExecProc();
        } catch (const TDbError& e) {
            return e.text();
        }
        // Reached only when nothing was raised; an empty text here means that the call was
        // accepted.
        return sp.ParamByName(u"@PError"_s).asString();
    }
    // The duplicate check's answer: "-1 dd/mm/yyyy" or "0".
    QString check(int supplier, int year, const QString& number, int serial)
    {
        // Fills the inputs as account 5 and reads the two outputs after ExecProc. The serial is
        // the invoice being edited, which must not count as its own duplicate; -1 stands for an
        // invoice not yet saved.
        TTvADOStoredProc sp(*data().Conn1, u"SP44checkA_ProductsInvoiceH;1"_s);
        sp.addParam(u"@PUser"_s, ftInteger, pdInput, 5);
        sp.addParam(u"@PSupplier"_s, ftInteger, pdInput, supplier);
        sp.addParam(u"@PYear"_s, ftInteger, pdInput, year);
        sp.addParam(u"@PInvoiceNo"_s, ftString, pdInput, number, 50);
        sp.addParam(u"@PSerial"_s, ftInteger, pdInput, serial);
        sp.addParam(u"@PResult"_s, ftInteger, pdOutput);
        sp.addParam(u"@PResultDate"_s, ftDateTime, pdOutput);
        sp.ExecProc();
        const int result = sp.ParamByName(u"@PResult"_s).asInteger();
        // The date is read only when the result is -1. An invoice of 5 March 2026 would give "-1
        // 05/03/2026", and any other result gives just its number.
        return result == -1 ? u"-1 "_s + sp.ParamByName(u"@PResultDate"_s).value().toDateTime().toString(u"dd/MM/yyyy"_s)
                            : QString::number(result);
    }
    // A header that is valid but for what the case puts in. The year 1999 and month 12 disagree on
    // purpose with the dates of 2026 the cases pass, so a procedure that stored them instead of
    // deriving them from "@PADate" would be noticed. Callers append further parameters with <<.
    Params header(const QString& number, int supplier, const QDateTime& day)
    {
        return {{u"@PUser"_s, 5}, {u"@PSerial"_s, QVariant()}, {u"@PInvoiceNo"_s, number}, {u"@PSupplierCode"_s, supplier}, {u"@PADate"_s, day},
                {u"@PAYear"_s, 1999}, {u"@PAMonth"_s, 12}, {u"@PNetPayment"_s, 10.0}};
    }
    // The table and the condition are pasted into the SQL as text, so they must be literals of the
    // test. The account is fixed to 5, and "1 = 1" counts all its rows.
    int count(const QString& table, const QString& where)
    {
        return scalar(u"SELECT count(*) FROM %1 WHERE UserCode = 5 AND %2"_s.arg(table, where)).toInt();
    }
};

TEST_F(ProductsInvoiceProceduresTest, TheDuplicateCheckNamesAnotherInvoiceOfTheSupplierWithTheNumberThatYear)
{
    // The date is read from the database rather than written here, so the cases hold whatever day
    // the demo invoice bears.
    const QDate day = scalar(u"SELECT ADate FROM ProductsInvoiceH WHERE UserCode = 5 AND UserSerial = 1"_s).toDate();
    const int year = day.year();
    struct Case {
        const char* name;
        int supplier, year;
        QString number;
        int serial;
        QString answer;
    };
    // The first row is a true duplicate of invoice 1: supplier 2, number 31870, its year. The
    // later rows each change one input, so a wrong answer points to the condition at fault. Blanks
    // around the number still match, while the serial 1, another supplier, year or number give
    // "0".
    const Case cases[] = {
        {"a new invoice with the number", 2, year, u"31870"_s, -1, u"-1 "_s + day.toString(u"dd/MM/yyyy"_s)},
        {"the number typed with blanks", 2, year, u" 31870 "_s, -1, u"-1 "_s + day.toString(u"dd/MM/yyyy"_s)},
        {"the invoice itself", 2, year, u"31870"_s, 1, u"0"_s},
        {"another supplier", 1, year, u"31870"_s, -1, u"0"_s},
        {"another year", 2, year - 1, u"31870"_s, -1, u"0"_s},
        {"another number", 2, year, u"31871"_s, -1, u"0"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(check(c.supplier, c.year, c.number, c.serial), c.answer);
    }
}

TEST_F(ProductsInvoiceProceduresTest, AHeaderNamesTheAccountsOwnRowsAndTakesItsYearAndMonthFromItsDate)
{
    // Both rows have the serial 40 but belong to account 6. A lookup by serial alone would find
    // them, so the refusals below show that the account is part of the search.
    sql(u"INSERT INTO Suppliers (UserCode, UserSerial, Name) VALUES (6, 40, 'ספק של חשבון אחר');"
        "INSERT INTO BankAccounts (UserCode, UserSerial, AccountNo, Name) VALUES (6, 40, '1', 'אחר')"_s);
    const QString insert = u"SP44iA_ProductsInvoiceH;1"_s;
    struct Case {
        const char* name;
        Params params;
        QString refused;
    };
    // Each case has one flaw, which fixes the message to expect. The number of two blanks counts
    // as missing, and -1 payments are refused as negative.
    const Case cases[] = {
        {"no number", header(u"  "_s, 2, at(2026, 3, 5)), u"חסר מספר החשבונית"_s},
        {"no date", header(u"9"_s, 2, {}), u"חסר תאריך החשבונית"_s},
        {"another account's supplier", header(u"9"_s, 40, at(2026, 3, 5)), u"הספק לא נמצא"_s},
        {"another account's bank account", header(u"9"_s, 2, at(2026, 3, 5)) << std::pair{u"@PAccountSerial"_s, QVariant(40)},
         u"חשבון הבנק לא נמצא"_s},
        {"a subject of none", header(u"9"_s, 2, at(2026, 3, 5)) << std::pair{u"@PInvoiceSubjectCode"_s, QVariant(77)},
         u"הנושא לא נמצא"_s},
        {"payments below none", header(u"9"_s, 2, at(2026, 3, 5)) << std::pair{u"@PPaymentsNo"_s, QVariant(-1)},
         u"מספר התשלומים אינו יכול להיות שלילי"_s},
    };
    // Taken before the refused inserts and compared after them, so a procedure that refused but
    // still left a row would be caught.
    const int before = count(u"ProductsInvoiceH"_s, u"1 = 1"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusal(insert, c.params), c.refused);
    }
    EXPECT_EQ(count(u"ProductsInvoiceH"_s, u"1 = 1"_s), before);
    // The valid header, with blanks around its number. It is stored under the next key, 4, as "9
    // 2026 3": the number trimmed, and the year and month from 5 March 2026 in place of the 1999
    // and 12 that were passed.
    EXPECT_EQ(refusal(insert, header(u" 9 "_s, 2, at(2026, 3, 5))), QString());
    EXPECT_EQ(scalar(u"SELECT InvoiceNo || ' ' || AYear || ' ' || AMonth FROM ProductsInvoiceH WHERE UserCode = 5 AND "
                     "UserSerial = 4"_s).toString(), u"9 2026 3"_s);
    // After logIn(2) the same refusal comes in English, so the text is chosen on the server by the
    // session's language.
    logIn(2);
    EXPECT_EQ(refusal(insert, header(u""_s, 2, at(2026, 3, 5))), u"The invoice number is missing"_s);
}

TEST_F(ProductsInvoiceProceduresTest, AnInvoiceStaysWhileItsPaymentsSharesOrLinesRemainAndKeepsWhatItNames)
{
    // The packaging invoice divided among two plots and settling an order line.
    sql(u"INSERT INTO Expenses (UserCode, UserSerial, ExpenseType, ExpenseSerial, ExpenseSource, FieldCode, \"Sum\") "
        "VALUES (5, 1, 7, 3, 3, 1, 1200), (5, 2, 7, 3, 3, 2, 1300), (5, 3, 8, 3, 0, -1, 50);"
        "UPDATE ProductsOrdersD SET InvoiceSerial = 3 WHERE UserCode = 5 AND UserSerial = 4;"
        "INSERT INTO InvoiceSubjects (UserCode, UserSerial, Name) VALUES (5, 4, 'אריזה');"
        "INSERT INTO BankAccounts (UserCode, UserSerial, AccountNo, Name) VALUES (5, 3, '55-1', 'חשבון אריזה');"
        "UPDATE ProductsInvoiceH SET InvoiceSubjectCode = 4, AccountSerial = 3 WHERE UserCode = 5 AND UserSerial = 3"_s);
    // The delete calls take just the account and the key, so one builder serves all the procedures
    // below.
    const auto remove = [](int serial) { return Params{{u"@PUser"_s, 5}, {u"@PSerial"_s, serial}}; };
    struct Case {
        const char* name;
        QString procedure;
        Params params;
        QString refused;
    };
    const Case cases[] = {
        {"an invoice with payments", u"SP44d_ProductsInvoiceH;1"_s, remove(1),
         u"לא ניתן למחוק את חשבונית 31870, עדיין רשומות לה: תשלומים ביומן הבנק (3), שורות הזמנה (3)"_s},
        {"an invoice divided among plots", u"SP44d_ProductsInvoiceH;1"_s, remove(3),
         u"לא ניתן למחוק את חשבונית 5512, עדיין רשומות לה: חלוקה לחלקות (2), שורות הזמנה (1)"_s},
        {"another account's invoice", u"SP44d_ProductsInvoiceH;1"_s, {{u"@PUser"_s, 6}, {u"@PSerial"_s, 2}},
         u"החשבונית לא נמצאה"_s},
        {"an order line an invoice settles", u"SP29d_ProductsOrdersD;1"_s, remove(4),
         u"לא ניתן למחוק את שורת ההזמנה, היא רשומה בחשבונית ספק 5512"_s},
        {"the supplier of invoices", u"SP25d_Suppliers;1"_s, remove(1),
         u"לא ניתן למחוק את הספק דשני העמק, עדיין רשומות לו: חשבוניות ספק (1)"_s},
        {"the bank account they are paid from", u"SP39d_BankAccounts;1"_s, remove(3),
         u"לא ניתן למחוק את חשבון הבנק, עדיין רשומות בו: חשבוניות ספק (1)"_s},
        {"their subject", u"SP97d_InvoiceSubjects;1"_s, remove(4),
         u"לא ניתן למחוק את הנושא, עדיין רשומות לו: חשבוניות ספק (1)"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusal(c.procedure, c.params), c.refused);
    }
    // No refused delete took anything with it: three invoices remain, and four linked order lines,
    // three of invoice 1 and one of invoice 3.
    EXPECT_EQ(count(u"ProductsInvoiceH"_s, u"1 = 1"_s), 3);
    EXPECT_EQ(count(u"ProductsOrdersD"_s, u"InvoiceSerial IS NOT NULL"_s), 4);
    logIn(2);
    EXPECT_EQ(refusal(u"SP44d_ProductsInvoiceH;1"_s, remove(3)),
              u"Invoice 5512 cannot be deleted, it still has: shares among plots (2), order lines (1)"_s);
    // Unlinked and undivided, it goes.
    sql(u"DELETE FROM Expenses WHERE UserCode = 5 AND ExpenseType = 7"_s);
    EXPECT_EQ(refusal(u"SP46d_ProductsOrderLinesForInvoice;1"_s, {{u"@PUser"_s, 5}, {u"@PLines"_s, u"4"_s}}), QString());
    EXPECT_EQ(refusal(u"SP44d_ProductsInvoiceH;1"_s, remove(3)), QString());
    EXPECT_EQ(count(u"ProductsInvoiceH"_s, u"UserSerial = 3"_s), 0);
}

TEST_F(ProductsInvoiceProceduresTest, ALinkTakesOnlyOpenLinesOfTheInvoicesSupplierOrNone)
{
    const QString link = u"SP46u_ProductsOrderLinesForInvoice;1"_s;
    // The lines travel as one comma-separated text, which the server splits and checks key by key.
    const auto lines = [](int invoice, const QString& list) {
        return Params{{u"@PUser"_s, 5}, {u"@PInvoiceSerial"_s, invoice}, {u"@PLines"_s, list}};
    };
    struct Case {
        const char* name;
        Params params;
        QString refused;
    };
    const Case cases[] = {
        {"another supplier's line", lines(3, u"5,1"_s), u"שורת הזמנה 1 אינה שורה פתוחה של ספק החשבונית"_s},
        {"a line of no order", lines(3, u"4,99"_s), u"שורת הזמנה 99 אינה שורה פתוחה של ספק החשבונית"_s},
        {"a key that is no number", lines(3, u"4,5x"_s), u"שורת הזמנה 5x אינה שורה פתוחה של ספק החשבונית"_s},
        {"an invoice of none", lines(77, u"4"_s), u"החשבונית לא נמצאה"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusal(link, c.params), c.refused);
    }
    EXPECT_EQ(count(u"ProductsOrdersD"_s, u"InvoiceSerial = 3"_s), 0);
    // Lines are taken once: a line of one invoice is not open for the next.
    EXPECT_EQ(refusal(link, lines(3, u" 4, 5 ,"_s)), QString());
    // An empty list is accepted and changes nothing; it does not release the lines already linked,
    // as the "4,5" read further down shows.
    EXPECT_EQ(refusal(link, lines(3, u""_s)), QString());
    sql(u"INSERT INTO ProductsInvoiceH (UserCode, UserSerial, InvoiceNo, SupplierCode, ADate, AYear, AMonth) VALUES "
        "(5, 9, '5513', 3, '2026-05-01 00:00:00', 2026, 5)"_s);
    EXPECT_EQ(refusal(link, lines(9, u"5"_s)), u"שורת הזמנה 5 אינה שורה פתוחה של ספק החשבונית"_s);
    EXPECT_EQ(scalar(u"SELECT group_concat(UserSerial) FROM ProductsOrdersD WHERE UserCode = 5 AND InvoiceSerial = 3"_s)
                  .toString(), u"4,5"_s);
    // A supplier's payment names an invoice of the account.
    const Params payment{{u"@PUser"_s, 5},         {u"@PSerial"_s, 500},          {u"@PAccountCode"_s, 1},
                         {u"@PTotMoney"_s, -10.0}, {u"@PSupplierCode"_s, 3},      {u"@PPaymentMethodCode"_s, 3},
                         {u"@PADate"_s, at(2026, 5, 1)}, {u"@PValueDate"_s, at(2026, 5, 1)},
                         {u"@PInvoiceSerial"_s, 77}, {u"@PPaymentSourceCode"_s, 1}};
    // The payment passes through refusal() like the invoices. Its invoice 77 does not exist, and
    // that is what the bank diary's insert reports.
    EXPECT_EQ(refusal(u"SP42iA_BankDiary;1"_s, payment), u"החשבונית לא נמצאה"_s);
}
