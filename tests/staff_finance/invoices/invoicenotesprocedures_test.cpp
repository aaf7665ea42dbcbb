// The local server's side of notes into invoices and prices per product: which notes a call may
// add, the keys the copied lines take, a group's sum spread on its lines, and the completions
// that charge no note.
#include "invoicefixture.h"

// Calls the stored procedures straight on the data connection, with no form between, and then
// reads the tables to see what each call did. The calls go through refusal(), which turns a
// database error into its text, so one comparison covers both outcomes: an empty string for
// success, the exact message for a refusal. addNotes() and price() fill in the parameters for it,
// and lines() reads the invoice's rows back as one string. Within a test the steps share the demo
// rows, so later checks build on what earlier calls left.
class InvoiceNotesProceduresTest : public InvoiceTest {
protected:
    // The call's refusal, empty when it went through.
    QString refusal(const QString& procedure, const QList<std::pair<QString, QVariant>>& params)
    {
        TTvADOStoredProc sp(*data().Conn1, procedure);
        // The parameter type follows the QVariant: text, date-time, and anything else as an
        // integer. A bool or a double passed here would therefore go as ftInteger.
        for (const auto& [name, value] : params)
            sp.addParam(name, value.typeId() == QMetaType::QString ? ftString
                              : value.typeId() == QMetaType::QDateTime ? ftDateTime : ftInteger,
                        pdInput, value, 8000);
        // Only a TDbError becomes a result; another exception leaves the helper and fails the
        // test.
        try {
            sp.ExecProc();
        } catch (const TDbError& e) {
            return e.text();
        }
        return {};
    }
    // The list holds the notes' UserSerial keys joined by commas, not their printed numbers: note
    // 104 is "4".
    QString addNotes(const QString& list, int invoice)
    {
        return refusal(u"SPL_AddSendToInvoice;1"_s,
                       {{u"@PUser"_s, 5}, {u"@PSendList"_s, list}, {u"@PInvoiceSerial"_s, invoice}});
    }
    // data is seven fields joined by commas. The last four are the product code, the group's
    // weight, the sum to spread and whether the group is a completion: "3,4,100,False" spreads 100
    // over product 3's 4 units of weight.
    QString price(int invoice, int qryType, const QString& data)
    {
        return refusal(u"SP65uB_ProductsPricesPerInvoice;1"_s, {{u"@PQryType"_s, qryType}, {u"@PUser"_s, 5},
                                                                {u"@PInvoiceSerial"_s, invoice}, {u"@PData"_s, data},
                                                                {u"@PCardType"_s, 1}});
    }
    // where is pasted in as SQL. The inner SELECT sorts by key so that the joined text has a fixed
    // order, and a row with NULL in a joined column drops out of it.
    QString lines(int invoice, const QString& where)
    {
        return scalar(u"SELECT group_concat(UserSerial || ':' || Weight || ':' || Total || ':' || Price, ' ') FROM "
                      "(SELECT * FROM InvoiceHD WHERE UserCode = 5 AND MasterSerial = %1 AND %2 ORDER BY UserSerial)"_s
                          .arg(invoice)
                          .arg(where))
            .toString();
    }
};

TEST_F(InvoiceNotesProceduresTest, OnlyTheClientsOpenNotesGoInAndTheirLinesTakeKeysAfterTheCount)
{
    const int kvr = serialOf(2051);   // client 1's invoice
    struct Case {
        const char* name;
        QString list;
        QString refusal;
    };
    // Three of the lists start with note 4, which is open and valid, so they also show that one
    // bad key refuses the whole list. The messages name the note by its number (key 5 is 105).
    const Case cases[] = {
        {"another client's note", u"4,5"_s, u"תעודה 105 אינה של הלקוח וסוג הכרטיס של החשבונית"_s},
        {"a note an invoice charged", u"1"_s, u"תעודה 101 חויבה כבר בחשבונית"_s},
        {"a note of another card type", u"9"_s, u"תעודה 109 אינה של הלקוח וסוג הכרטיס של החשבונית"_s},
        {"a key that is no note", u"4,999"_s, u"תעודת המשלוח לא נמצאה"_s},
        {"not a list of keys", u"4,x"_s, u"רשימת תעודות המשלוח אינה תקינה"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(addNotes(c.list, kvr), c.refusal);
    }
    // Still 0 after the refused lists that named note 4, so none was carried out in part; the
    // successful call below needs it open.
    EXPECT_EQ(scalar(u"SELECT LastInvoiceSerial FROM SendH WHERE UserCode = 5 AND UserSerial = 4"_s).toInt(), 0);

    // The key count ran ahead of the lines (a key drawn and not used): the copies come after it.
    sql(u"INSERT INTO TableKeys (UserCode, TableName, LastKey) VALUES (5, 'InvoiceHD', 500) "
        "ON CONFLICT (UserCode, TableName) DO UPDATE SET LastKey = 500"_s);
    EXPECT_EQ(addNotes(u"4"_s, kvr), QString());
    // Note 4 has three lines, so from a count of 500 they take 501 to 503.
    EXPECT_EQ(scalar(u"SELECT group_concat(UserSerial) FROM InvoiceHD WHERE UserCode = 5 AND SendSerial = 4"_s).toString(),
              u"501,502,503"_s);
    // Each a copy of its note's line, at the note's prices.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM InvoiceHD d JOIN SendHD l ON l.UserCode = d.UserCode AND l.UserSerial = d.SendHDSerial "
                     "WHERE d.UserCode = 5 AND d.SendSerial = 4 AND l.MasterSerial = 4 AND d.ProductCode = l.MarketerProductCode "
                     "AND d.Weight = l.Weight AND d.Price = l.Price AND d.BrutoPrice = l.BrutoPrice "
                     "AND d.DiscountPercent = l.DiscountPercent AND d.Total = round(l.Weight * l.Price, 3) AND d.SendNo = 104 "
                     "AND d.ExtNo = '1186' AND d.completion = 0"_s).toInt(),
              3);
    // The count ends on the last key given, 500 + 3, so a key drawn later does not meet a copied
    // line.
    EXPECT_EQ(scalar(u"SELECT LastKey FROM TableKeys WHERE UserCode = 5 AND TableName = 'InvoiceHD'"_s).toInt(), 503);
    EXPECT_EQ(scalar(u"SELECT LastInvoiceSerial FROM SendH WHERE UserCode = 5 AND UserSerial = 4"_s).toInt(), kvr);
}

TEST_F(InvoiceNotesProceduresTest, AGroupsSumIsSpreadByWeightAndTheLinesAddUpToIt)
{
    const int invoice = serialOf(2051);
    // One group for each rule: product 3 with weights 1, 1 and 2 plus a completion of 10, product
    // 4 without weight, and product 5 with three equal lines whose share does not divide evenly.
    sql(u"INSERT INTO InvoiceHD (UserCode, UserSerial, MasterSerial, SendNo, ProductCode, Amount, Weight, completion) "
        "VALUES (5, 900, %1, 7, 3, 1, 1, 0), (5, 901, %1, 7, 3, 1, 1, 0), (5, 902, %1, 7, 3, 1, 2, 0), "
        "(5, 903, %1, 7, 4, 1, 0, 0), (5, 904, %1, 7, 4, 1, 0, 0), (5, 905, %1, 7, 3, 1, 10, 1), "
        "(5, 906, %1, 7, 5, 1, 1, 0), (5, 907, %1, 7, 5, 1, 1, 0), (5, 908, %1, 7, 5, 1, 1, 0)"_s.arg(invoice));
    struct Case {
        const char* name;
        QString data;
        QString where;
        QString lines;
    };
    // 100 over weight 4 is 25 a unit, so the line of weight 2 gets 50. 10 over three lines gives
    // 3.333 twice and leaves 3.334. With no weight there is nothing to divide by, so 50 is halved
    // and the price is 0.
    const Case cases[] = {
        {"by weight", u"0,0,,3,4,100,False"_s, u"ProductCode = 3 AND completion = 0"_s,
         u"900:1.0:25.0:25.0 901:1.0:25.0:25.0 902:2.0:50.0:25.0"_s},
        {"thirds: the last line takes what rounding leaves", u"0,0,,5,3,10,False"_s, u"ProductCode = 5"_s,
         u"906:1.0:3.333:3.333 907:1.0:3.333:3.333 908:1.0:3.334:3.334"_s},
        {"no weight: evenly, no price", u"0,0,,4,0,50,False"_s, u"ProductCode = 4"_s,
         u"903:0.0:25.0:0.0 904:0.0:25.0:0.0"_s},
        {"a completion apart from the product's lines", u"0,0,,3,10,7,True"_s, u"ProductCode = 3"_s,
         u"900:1.0:25.0:25.0 901:1.0:25.0:25.0 902:2.0:50.0:25.0 905:10.0:7.0:0.7"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(price(invoice, 1, c.data), QString());
        EXPECT_EQ(lines(invoice, c.where), c.lines);
    }

    // What the procedure cannot read is refused with nothing priced.
    EXPECT_EQ(price(invoice, 1, u"0,0,,3,4,100"_s), u"המחירים שנשלחו אינם שלמים"_s);
    // The exponent form is refused too, though many number parsers would read it as 1000.
    EXPECT_EQ(price(invoice, 1, u"0,0,,3,4,1e3,False"_s), u"מחיר שנשלח אינו מספר"_s);
    EXPECT_EQ(price(invoice, 1, u"0,0,,99,4,10,False"_s), u"שורות של מוצר שתומחר השתנו מאז שהמחירים נקראו: יש לקרוא אותם שוב"_s);
    // Unchanged from the first case; 1e3 taken as 1000 would have made the price 250.
    EXPECT_EQ(lines(invoice, u"ProductCode = 3 AND completion = 0"_s),
              u"900:1.0:25.0:25.0 901:1.0:25.0:25.0 902:2.0:50.0:25.0"_s);
}

TEST_F(InvoiceNotesProceduresTest, ACompletionChargesNoNoteAndTheNoteIsOpenOnceItsOwnLinesGo)
{
    // Note 101 is charged by invoice 2051; the market stall's 2052 completes it.
    const int charging = serialOf(2051), completing = serialOf(2052);
    // Invoice 2052 is given to client 1, whose note 101 is, before it completes that note.
    sql(u"UPDATE InvoiceH SET ClientCode = 1 WHERE UserCode = 5 AND UserSerial = %1"_s.arg(completing));
    EXPECT_EQ(refusal(u"SPL_AddSendToInvoiceCompletion;1"_s,
                      {{u"@PUser"_s, 5}, {u"@PSendList"_s, u"1"_s}, {u"@PInvoiceSerial"_s, completing},
                       {u"@PFromDate"_s, QDate::currentDate().addDays(-30).startOfDay()},
                       {u"@PToDate"_s, QDate::currentDate().startOfDay()}}),
              QString());
    EXPECT_EQ(scalar(u"SELECT count(*) FROM InvoiceHD WHERE UserCode = 5 AND MasterSerial = %1 AND completion = 1"_s
                         .arg(completing)).toInt(), 2);
    // The charging invoice's lines of the note go: the note is open, the completion no charge.
    sql(u"DELETE FROM InvoiceHD WHERE UserCode = 5 AND MasterSerial = %1 AND SendSerial = 1 AND UserSerial <> "
        "(SELECT max(UserSerial) FROM InvoiceHD WHERE UserCode = 5 AND MasterSerial = %1 AND SendSerial = 1)"_s.arg(charging));
    // The DELETE kept the line with the highest key, so this finds exactly one row.
    const int last = scalar(u"SELECT UserSerial FROM InvoiceHD WHERE UserCode = 5 AND MasterSerial = %1 AND SendSerial = 1"_s
                                .arg(charging)).toInt();
    // The last line goes through the procedure, not plain SQL, since freeing the note is the
    // procedure's work.
    EXPECT_EQ(refusal(u"SP505D_InvoiceHD;1"_s, {{u"@PUser"_s, 5}, {u"@PSerial"_s, last}}), QString());
    // Open again although invoice 2052 still holds its two completion lines: those do not count as
    // a charge.
    EXPECT_EQ(scalar(u"SELECT LastInvoiceSerial FROM SendH WHERE UserCode = 5 AND UserSerial = 1"_s).toInt(), 0);
}
