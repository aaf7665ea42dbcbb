// The invoice window's headers on the demo account: the two windows and the month each lists, the
// net payment, a new invoice and what it is written with, the client an invoice with lines
// keeps, the search and the way back, and a delete the bank diary refuses.
#include "invoicefixture.h"

#include "framework/pickers/rangefrm.h"
#include "framework/texts/langstrings.h"
#include "support/typetext.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

// Works the invoice and flower windows through their real controls and datasets, then checks the
// outcome three ways: the fields and widgets, the stored procedure calls recorded on the way, and
// the rows read back with SQL. Edits gather in the header dataset until Post, so a check before
// Post sees the window's state and a query after it sees what was written. Dialogs and messages
// are answered by the shared m_questions, which has to be told the answer before the click or key
// that raises them. The errors it gathers are checked at the end of the tests.
class InvoiceFrmTest : public InvoiceTest {
protected:
    // Typed into a header control, as the user types: a select-all first.
    static void typeInto(QLineEdit* edit, const QString& text)
    {
        // The test may have opened another window since this one, so the edit's own window is made
        // active again before the keys are sent.
        edit->window()->activateWindow();
        // A failed ASSERT returns from this helper alone; the calling test goes on without the
        // text typed.
        ASSERT_TRUE(QTest::qWaitForWindowActive(edit->window()));
        edit->setFocus();
        // With the old text selected, the first key replaces it; otherwise "50" would be added to
        // whatever the control already showed.
        edit->selectAll();
        typeText(edit, text);
    }
    // Tells how often a message was shown, found by the text that its number gives. The count
    // covers the whole test so far, not just the last action.
    int asked(int text) const
    {
        int n = 0;
        for (const Question& q : m_questions.asked)
            n += q.text == LangText(text);
        return n;
    }
    // The numbers stand in the dataset's own order, so a comparison with "2051 2052" checks the
    // order as well as the content. No rows give an empty string. The reading goes through a
    // clone, not through the window's own dataset.
    static std::string names(TTvADODataSet& headers) { return invoiceNumbers(headers).join(u' ').toStdString(); }
};

TEST_F(InvoiceFrmTest, EachWindowListsTheWholeMonthOfItsOwnCardType)
{
    // Invoices on the first and the last day of last month, and flowers on its first.
    const QDate last = lastMonth();
    // The two ends of the month are where a range with a wrong bound would lose an invoice.
    const QDate first(last.year(), last.month(), 1);
    // In the text, %1 stands in two rows and is filled with the first of the month in both; %2 is
    // the last day, counted with daysInMonth so that months of 28 to 31 days work. Invoice 3000
    // shares its date with 2040 but has card type 2, so it must be missing from the invoices'
    // list.
    sql(u"INSERT INTO InvoiceH (UserCode, UserSerial, InvoiceNo, ClientCode, ADate, Ayear, CardType) VALUES "
        "(5, 40, 2040, 1, '%1 00:00:00', 2026, 1), (5, 49, 2049, 2, '%2 00:00:00', 2026, 1), "
        "(5, 50, 3000, 3, '%1 00:00:00', 2026, 2)"_s.arg(first.toString(Qt::ISODate),
                                                       QDate(first.year(), first.month(), first.daysInMonth()).toString(Qt::ISODate)));
    TInvoiceFrm& invoices = open(1);
    TInvoiceFrm& flowers = open(2);
    // Two separate windows have to be open together, or the flower checks below would be looking
    // at the invoices.
    ASSERT_NE(&invoices, &flowers);
    EXPECT_EQ(invoices.windowTitle(), u"חשבונית תוצרת חקלאית מלקוח/משווק"_s);
    EXPECT_EQ(invoices.CardType, 1);
    EXPECT_EQ(flowers.CardType, 2);
    EXPECT_EQ(flowers.objectName(), u"TpFrm"_s);
    // Each keeps its lines' columns under its own name.
    EXPECT_EQ(invoices.layoutKey(), u"InvoiceFrm"_s);
    EXPECT_EQ(flowers.layoutKey(), u"TpFrm"_s);

    struct Case {
        const char* name;
        TInvoiceFrm* frm;
        QDate set;
        std::string listed;
    };
    // One value of today serves the whole table of cases.
    const QDate today = QDate::currentDate();
    const Case cases[] = {
        {"this month's invoices", &invoices, today, "2051 2052"},
        {"this month's flowers", &flowers, today, "3001"},
        {"the 17th lists the whole month", &invoices, QDate(last.year(), last.month(), 17), "2040 2041 2042 2049"},
        {"flowers of that month", &flowers, QDate(last.year(), last.month(), 17), "3000"},
        {"a month without invoices", &flowers, today.addMonths(-3), ""},
    };
    // The cases run on the same two windows, so each one starts from the month that the previous
    // case left there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.frm->DateRange()->setDate(c.set);
        // The date control moves to the first of the month whatever day it is given: the 17th
        // becomes the 1st.
        EXPECT_EQ(c.frm->DateRange()->date(), QDate(c.set.year(), c.set.month(), 1));
        EXPECT_EQ(names(c.frm->HQry()), c.listed);
    }
    // The first invoice shows its lines: 2040 has none, and the grid of the flowers its own titles.
    invoices.DateRange()->setDate(today);
    // Back on this month the headers stand on 2051, and the lines dataset has to follow it to that
    // invoice's two lines.
    EXPECT_EQ(invoices.DQry().RecordCount(), 2);
    QStringList titles;
    // Titles are gathered in column order, so a missing, added or moved column changes the joined
    // text.
    for (int c = 0; c < flowers.DGrid()->model()->columnCount(); ++c)
        titles << flowers.DGrid()->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles.join(u'|').toStdString(),
              "תעודת משלוח|תאריך משלוח|מס' חיצוני|מוצר|אורך|כמות|פרחים בחבילה|מס' עגלות|מיכלים|כמות במיכל|GP|"
              "סה\"כ פרחים|מחיר|סה\"כ");
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

// The total is set through its field because the window shows it in a label, while the four
// deductions are typed into their edits. 1000 - 50 - 17 - 10 - 3 gives 920.
TEST_F(InvoiceFrmTest, TheNetPaymentIsTheTotalLessEveryDeduction)
{
    TInvoiceFrm& frm = openOn(2052);
    TTvADODataSet& h = frm.HQry();
    // One edit takes in the total and all the typed deductions, and ends at the Post below.
    h.Edit();
    h.FieldByName(u"Total"_s).setValue(1000.0);
    EXPECT_EQ(frm.lblTotal()->text(), u"1,000.00"_s);
    typeInto(frm.edtTotalPacks(), u"50"_s);
    typeInto(frm.edtVAT(), u"17"_s);
    typeInto(frm.edtDiscount(), u"10"_s);
    typeInto(frm.edtTax(), u"3"_s);
    EXPECT_EQ(h.FieldByName(u"NetPayment"_s).asFloat(), 920.0);
    EXPECT_EQ(frm.edtNetPayment()->text(), u"920.00"_s);
    // A deduction typed with its thousands is read as the number it shows.
    typeInto(frm.edtTotalPacks(), u"1,050"_s);
    EXPECT_EQ(h.FieldByName(u"TotalPacks"_s).asFloat(), 1050.0);
    // 1000 - 1050 - 17 - 10 - 3 gives -80: deductions larger than the total leave a negative
    // payment, which is not cut to zero.
    EXPECT_EQ(h.FieldByName(u"NetPayment"_s).asFloat(), -80.0);
    h.Post();
    // Read from the table, to show that the computed payment is stored and not just displayed.
    EXPECT_EQ(scalar(u"SELECT NetPayment FROM InvoiceH WHERE UserCode = 5 AND InvoiceNo = 2052"_s).toDouble(), -80.0);
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

// Follows one insert from the command to the stored row: a Post refused for want of a client, the
// client picked from the list, then a Post that takes a key and calls the insert procedure.
TEST_F(InvoiceFrmTest, ANewInvoiceIsWrittenWithTodayOnePaymentAndTheCurrentAccount)
{
    TInvoiceFrm& frm = open(1);
    TTvADODataSet& h = frm.HQry();
    frm.NextCardActExecute();
    ASSERT_EQ(h.State(), dsInsert);
    EXPECT_TRUE(frm.DQry().IsEmpty());
    // Without a client nothing is written.
    m_calls.clear();
    EXPECT_EQ(postRefusal(h), "Field 'לקוח/משווק' must have a value");
    // The refusal has to come before the database is asked to insert, so the cleared record of
    // calls must show no insert.
    EXPECT_TRUE(callsOf(u"SP504iB_InvoiceH;1"_s).isEmpty());

    // The client from the clients in use.
    QStringList offered;
    QString title;
    // Set up before the double click, since the list is answered while the click is still being
    // handled. The offered rows and the title are filled in then, so both variables must outlive
    // the click.
    pickFromList(u"UserSerial"_s, 1, &offered, &title);
    QTest::mouseDClick(frm.edtClient(), Qt::LeftButton);
    EXPECT_EQ(title, u"רשימת לקוחות"_s);
    EXPECT_EQ(offered, QStringList({u"1"_s, u"2"_s, u"3"_s}));
    EXPECT_EQ(frm.edtClient()->text(), u"KVR שיווק תוצרת חקלאית"_s);
    typeInto(frm.edtInvoiceNo(), u"2060"_s);
    // The refused row is still the one being inserted; it now has its client and number and can be
    // written.
    h.Post();

    const DbCallRecord insert = lastCall(u"SP504iB_InvoiceH;1"_s);
    // Names and order are compared together, so a parameter moved to another place fails as well
    // as a missing one.
    EXPECT_EQ(paramNames(insert).join(u' ').toStdString(),
              "@PUser @PSerial @PInvoiceNo @PClientCode @PADate @PValueDate @PAYear @PTotal @PDiscount "
              "@PDiscountPrecent @PTotalPacks @PVAT @PNetPayment @PRemarks @PClosed @PPaymentMethodCode @PCertificate "
              "@PPaymentsNo @PAccountSerial @PTax @PCardType @PCoin @PRate");
    EXPECT_EQ(paramValue(lastCall(u"SP110_GetTableKey;1"_s), u"@PTable"_s), QVariant(u"InvoiceH"_s));
    // The key is read from the row after Post and must be the same one that went to the procedure.
    const int serial = h.FieldByName(u"UserSerial"_s).asInteger();
    EXPECT_EQ(paramValue(insert, u"@PSerial"_s).toInt(), serial);
    const QDate today = QDate::currentDate();
    const int account = data().BankAccountsQry->FieldByName(u"UserSerial"_s).asInteger();
    // Joining with || gives null as soon as one column is null, so a default that was not filled
    // in fails the whole comparison. After the two dates come the year, one payment, payment
    // method 1, coin 1, rate 1.0, the account, card type 1, not closed and a net payment of 0.0.
    EXPECT_EQ(scalar(u"SELECT InvoiceNo || ' ' || ClientCode || ' ' || ADate || ' ' || ValueDate || ' ' || Ayear || ' ' || "
                     "PaymentsNo || ' ' || PaymentMethodCode || ' ' || CoinCode || ' ' || Rate || ' ' || AccountSerial "
                     "|| ' ' || CardType || ' ' || Closed || ' ' || NetPayment FROM InvoiceH WHERE UserCode = 5 AND "
                     "UserSerial = %1"_s.arg(serial)).toString().toStdString(),
              u"2060 1 %1 00:00:00 %1 00:00:00 %2 1 1 1 1.0 %3 1 0 0.0"_s.arg(today.toString(Qt::ISODate))
                  .arg(today.year()).arg(account).toStdString());
    // An account of 0 on both sides would also have compared equal above.
    EXPECT_NE(account, 0);
    // Written, the new invoice shows its own (empty) lines.
    EXPECT_EQ(frm.DQry().ParamByName(u"@PMaster"_s).asInteger(), serial);
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

// Puts two unsaved changes in the header, one from a line and one typed, then tries to change the
// client. The refusal must undo the client alone, and the Post afterwards must write the rest.
TEST_F(InvoiceFrmTest, AnInvoiceWithLinesKeepsItsClientAndWhatElseWasTypedInItsHeader)
{
    TInvoiceFrm& frm = openOn(2051);
    TTvADODataSet& h = frm.HQry();
    TTvADODataSet& lines = frm.DQry();
    ASSERT_EQ(lines.RecordCount(), 2);
    const double stored = h.FieldByName(u"Total"_s).asFloat();
    // A line's new total leaves the header in edit with the lines' sum, and a remark is typed.
    lines.First();
    const double was = lines.FieldByName(u"Total"_s).asFloat();
    type(frm, u"Total"_s, was + 100);
    lines.Post();
    // Nothing here calls Edit on the header: posting the line is what opened it.
    ASSERT_EQ(h.State(), dsEdit);
    EXPECT_DOUBLE_EQ(h.FieldByName(u"Total"_s).asFloat(), stored + 100);
    typeInto(frm.edtRemarks(), u"לשמור"_s);

    // Client 2 differs from the invoice's client 1, so the pick is a real change.
    pickFromList(u"UserSerial"_s, 2);
    QTest::mouseDClick(frm.edtClient(), Qt::LeftButton);
    EXPECT_EQ(asked(5831), 1);
    // Refusing by cancelling the header's edit would throw away the remark and the new sum.
    EXPECT_EQ(h.State(), dsEdit);
    EXPECT_EQ(h.FieldByName(u"ClientCode"_s).asInteger(), 1);
    EXPECT_EQ(frm.edtClient()->text(), u"KVR שיווק תוצרת חקלאית"_s);
    // The remark and the lines' sum are not lost with the client.
    EXPECT_EQ(h.FieldByName(u"Remarks"_s).asString(), u"לשמור"_s);
    EXPECT_DOUBLE_EQ(h.FieldByName(u"Total"_s).asFloat(), stored + 100);
    h.Post();
    // The total is printed with one decimal because the joined text shows a real number that way.
    EXPECT_EQ(scalar(u"SELECT ClientCode || ' ' || Total || ' ' || Remarks FROM InvoiceH WHERE UserCode = 5 "
                     "AND InvoiceNo = 2051"_s).toString().toStdString(),
              u"1 %1 לשמור"_s.arg(stored + 100, 0, 'f', 1).toStdString());
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

// Goes into search mode and out of it by three ways: the button released, a refresh, and a search
// dialog that is cancelled.
TEST_F(InvoiceFrmTest, TheSearchListsWhatItFindsAndReleasingItListsTheMonthAgain)
{
    TInvoiceFrm& frm = open(2);
    QString clients = u"3"_s;
    // Runs when the search dialog opens and stays in place, so the second search below gets the
    // same input. With products, date range and document number left out, client 3 is the one
    // condition given.
    m_questions.dialogHandler = [&](QDialog&) {
        RangeFrm->ClientsCodes = clients;
        RangeFrm->MarketerProductsCodes.clear();
        RangeFrm->ChbDateRange()->setChecked(false);
        RangeFrm->edtDocNo()->clear();
        return int(mrOk);
    };
    frm.BtnSearch()->click();
    ASSERT_TRUE(frm.searchMode());
    EXPECT_TRUE(frm.MonthPanel()->isHidden());
    const DbCallRecord search = lastCall(u"SP504sARange_InvoiceH;1"_s);
    EXPECT_EQ(paramNames(search).join(u' ').toStdString(),
              "@PUser @PDateRange @PFromDate @PToDate @PClients @PProducts @PCardType @PDocNo");
    // The search must stay within the window's own card type, or the client's ordinary invoices
    // could be listed among the flowers.
    EXPECT_EQ(paramValue(search, u"@PCardType"_s), QVariant(2));
    EXPECT_EQ(names(frm.HQry()), "3001");
    // No new invoice among the results.
    m_questions.answer(mrOk);
    // The exception stops the Append, and message 754 tells the user why; its OK is arranged
    // beforehand.
    EXPECT_THROW(frm.HQry().Append(), std::exception);
    EXPECT_EQ(asked(754), 1);

    struct Step {
        const char* name;
        std::function<void()> act;
    };
    // The first step leaves the search made above. The second has to search again before it can
    // refresh.
    const Step steps[] = {
        {"the button released", [&] { frm.BtnSearch()->click(); }},
        {"a refresh of the results", [&] {
             frm.BtnSearch()->click();
             ASSERT_TRUE(frm.searchMode());
             frm.btnRetryClick();
         }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        // The search and this month's flowers both list 3001, so the mode and the month panel are
        // what tell the two states apart.
        EXPECT_FALSE(frm.searchMode());
        EXPECT_FALSE(frm.MonthPanel()->isHidden());
        EXPECT_EQ(paramValue(lastCall(u"SP504sA_InvoiceH;1"_s), u"@PCardType"_s), QVariant(2));
        EXPECT_EQ(names(frm.HQry()), "3001");
    }
    // A cancelled search leaves the month.
    m_questions.dialogHandler = [](QDialog&) { return int(mrCancel); };
    frm.BtnSearch()->click();
    EXPECT_FALSE(frm.searchMode());
    EXPECT_EQ(names(frm.HQry()), "3001");
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

// Deletes the same invoice twice, first with a payment recorded against it and then without, to
// compare a delete undone as a whole with one that goes through.
TEST_F(InvoiceFrmTest, AnInvoiceWhosePaymentsTheBankDiaryHoldsStaysWithItsLines)
{
    TInvoiceFrm& frm = openOn(2051);
    const int serial = frm.HQry().FieldByName(u"UserSerial"_s).asInteger();
    // The payment is added after the window has loaded the invoice, so the delete has to look in
    // the database and not rely on what the window read earlier.
    sql(u"INSERT INTO BankDiary (UserCode, UserSerial, AccountCode, TotMoney, PaymentSourceCode, SupplierCode, "
        "InvoiceSerial, PaymentMethodCode, ADate, ValueDate) VALUES (5, 900, 1, 5000, 2, 1, %1, 3, "
        "'2026-05-04 00:00:00', '2026-05-04 00:00:00')"_s.arg(serial));
    m_questions.answer(mrYes);
    QTest::keyClick(frm.edtRemarks(), Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(m_questions.errors.size(), 1);
    // The message gives the number of payments in brackets, then the date and amount: 2026-05-04
    // and 5000 appear as 04/05/2026 and 5000.00.
    EXPECT_EQ(m_questions.errors[0].toStdString(),
              "לא ניתן למחוק את חשבונית 2051, תשלומיה רשומים ביומן הבנק (1): 04/05/2026 5000.00");
    EXPECT_EQ(callsOf(u"SP505D_InvoiceHD;1"_s).size(), 2);   // tried inside the refused delete
    // Both line deletes were called, yet both rows are still there: the lines' deletion is undone
    // together with the header's.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM InvoiceHD WHERE UserCode = 5 AND MasterSerial = %1"_s.arg(serial)).toInt(), 2);
    // The delivery note must still point to this invoice, or it could be charged a second time.
    EXPECT_EQ(scalar(u"SELECT LastInvoiceSerial FROM SendH WHERE UserCode = 5 AND UserSerial = 1"_s).toInt(), serial);
    EXPECT_EQ(frm.DQry().RecordCount(), 2);
    EXPECT_EQ(names(frm.HQry()), "2051 2052");

    // Without its payments it goes, lines and all, and its delivery note is open again.
    sql(u"DELETE FROM BankDiary WHERE UserCode = 5 AND UserSerial = 900"_s);
    // The first refusal is still in the list and would fail the check after the second delete.
    m_questions.errors.clear();
    ASSERT_TRUE(frm.HQry().Locate(u"InvoiceNo"_s, 2051));
    m_questions.answer(mrYes);
    QTest::keyClick(frm.edtRemarks(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
    EXPECT_EQ(scalar(u"SELECT count(*) FROM InvoiceH WHERE UserCode = 5 AND UserSerial = %1"_s.arg(serial)).toInt(), 0);
    EXPECT_EQ(scalar(u"SELECT LastInvoiceSerial FROM SendH WHERE UserCode = 5 AND UserSerial = 1"_s).toInt(), 0);
    EXPECT_EQ(names(frm.HQry()), "2052");
}
