// The supplier-invoices screen on the demo account: the month it lists, the amounts that follow
// each other, a new invoice and what it is written with, the duplicate question, the order lines
// linked and unlinked, the search, and the division link.
#include "productsinvoicefixture.h"

#include "framework/db/datasetmodel.h"
#include "framework/forms/screenregistry.h"
#include "framework/pickers/rangefrm.h"
#include "framework/texts/langstrings.h"
#include "support/typetext.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

// Drives the supplier-invoices screen on the demo data and compares what its controls and header
// dataset show with the procedure calls recorded and the rows left in the tables. A test puts its
// own rows and settings in the database first, then opens the screen through the fixture, because
// the screen reads them on opening. Answers to questions and dialogs are scripted before the
// click, key or post that raises them, since that call runs the dialog to its end. The recorded
// calls, questions and errors pile up during a test, so they are cleared where a later check must
// count one action alone.
class ProductsInvoiceFrmTest : public ProductsInvoiceTest {
protected:
    // Typed into a header control as the user types, then left for the next one.
    static void typeInto(QLineEdit* edit, const QString& text)
    {
        edit->window()->activateWindow();
        // A failed ASSERT returns from this helper only; the calling test goes on without the text
        // having been typed.
        ASSERT_TRUE(QTest::qWaitForWindowActive(edit->window()));
        edit->setFocus();
        // The old text is selected so that typing replaces it instead of adding to it.
        edit->selectAll();
        typeText(edit, text);
        // Leaving the control by Tab completes the entry; the callers check the dependent amounts
        // and the new focus right after this.
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    // The invoices listed, as the screen's filter leaves them.
    static std::string numbers(TDataSet& headers)
    {
        // Walks the screen's own dataset, not a copy as column() does, so it leaves the cursor
        // past the last invoice. A test that needs a certain invoice afterwards has to Locate it
        // again.
        QStringList listed;
        for (headers.First(); !headers.Eof(); headers.Next())
            listed << headers.FieldByName(u"InvoiceNo"_s).asString();
        return listed.join(u' ').toStdString();
    }
    static std::string amounts(TDataSet& h)
    {
        // displayText gives the fields as the screen formats them, so money comes with two
        // decimals and the number of payments without: "100.00 17.00 117.00 1 117.00 0.00".
        QStringList values;
        for (const char16_t* name : {u"NetPayment", u"Vat", u"TotMoney", u"PaymentsNo", u"FirstPaymentSum",
                                     u"NextPaymentSum"})
            values << h.FieldByName(QString::fromUtf16(name)).displayText();
        return values.join(u' ').toStdString();
    }
};

TEST_F(ProductsInvoiceFrmTest, TheMonthEditListsOneWholeMonthAndEachInvoiceItsLinesAndCounts)
{
    // Both edge days of March and the day on either side of it. March must list M-01 and M-31 and
    // leave out F-29 and A-01. Serials from 20 up keep clear of the demo's 1 to 3.
    sql(u"INSERT INTO ProductsInvoiceH (UserCode, UserSerial, InvoiceNo, SupplierCode, ADate, AYear, AMonth) VALUES "
        "(5, 20, 'F-29', 1, '2024-02-29 00:00:00', 2024, 2), (5, 21, 'M-01', 2, '2024-03-01 00:00:00', 2024, 3), "
        "(5, 22, 'M-31', 3, '2024-03-31 00:00:00', 2024, 3), (5, 23, 'A-01', 1, '2024-04-01 00:00:00', 2024, 4)"_s);
    // An invoice of a supplier no longer in use still shows its name.
    sql(u"UPDATE Suppliers SET Active = 0 WHERE UserCode = 5 AND UserSerial = 1"_s);
    TProductsInvoiceFrm& frm = open();
    EXPECT_EQ(frm.windowTitle(), u"קליטת חשבוניות עבור תשומות"_s);
    const QDate today = QDate::currentDate();
    struct Case {
        const char* name;
        QDate set;
        std::string listed;
    };
    const Case cases[] = {
        {"this month", today, "31870 A-2207 5512"},
        {"the 15th lists March", QDate(2024, 3, 15), "M-01 M-31"},
        {"February of a leap year", QDate(2024, 2, 3), "F-29"},
        {"a month without invoices", QDate(2024, 5, 1), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frm.edtVATDate()->setDate(c.set);
        // Whatever day is set, the edit goes to the first of its month: 15/03/2024 becomes
        // 01/03/2024, and the list still reaches M-31.
        EXPECT_EQ(frm.edtVATDate()->date(), QDate(c.set.year(), c.set.month(), 1));
        EXPECT_EQ(frm.edtVATDate()->text(), QDate(c.set.year(), c.set.month(), 1).toString(u"dd/MM/yyyy"_s));
        EXPECT_EQ(numbers(frm.HQry()), c.listed);
        EXPECT_EQ(paramValue(lastCall(u"SP44s_ProductsInvoiceH;1"_s), u"@PMonth"_s).toInt(), c.set.month());
    }
    // The last case left an empty month. Coming back to this month puts the screen on its first
    // invoice, 31870, whose lines are checked next.
    frm.edtVATDate()->setDate(today);
    // The first invoice with its three order lines and payments; the second with none of either.
    EXPECT_EQ(column(frm.DQry(), u"OrderNo"_s).join(u' ').toStdString(), "1 1 1");
    EXPECT_EQ(frm.DQry().RecordCount(), 3);
    EXPECT_EQ(frm.findChild<QLabel*>(u"DBText1"_s)->text(), u"(3)"_s);
    EXPECT_EQ(frm.findChild<QLabel*>(u"DBText2"_s)->text(), u"(0)"_s);
    // Moving the header is all it takes: the lines, the supplier's name and the counter in DBText1
    // follow the new row.
    ASSERT_TRUE(frm.HQry().Locate(u"InvoiceNo"_s, u"A-2207"_s));
    EXPECT_EQ(frm.edtSupplier()->text(), u"דשני העמק"_s);
    EXPECT_TRUE(frm.DQry().IsEmpty());
    EXPECT_EQ(frm.findChild<QLabel*>(u"DBText1"_s)->text(), u"(0)"_s);
    QStringList titles;
    for (int c = 0; c < frm.DGrid()->model()->columnCount(); ++c)
        titles << frm.DGrid()->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles.join(u'|'), u"הזמנה|מוצר|הוזמנו|סופקו|תאריך אספקה"_s);
    // Lines come from the orders only.
    EXPECT_FALSE(runGuarded([&] { frm.DQry().Append(); }));
    // The refusal is a quiet one: runGuarded gives false, the dataset is still browsing and no
    // error is recorded.
    EXPECT_EQ(frm.DQry().State(), dsBrowse);
    EXPECT_TRUE(errors().isEmpty()) << qPrintable(errors());
}

TEST_F(ProductsInvoiceFrmTest, TheAmountsFollowEachOtherAndThePaymentsShareTheTotal)
{
    // A fixed rate of 17 percent, set before the screen opens, so that the figures below don't
    // hang on the demo profile's own rate.
    setVat(17);
    TProductsInvoiceFrm& frm = openOn(u"A-2207"_s);
    TTvADODataSet& h = frm.HQry();
    h.Edit();
    // The net is emptied so that the typed total is worked back into net and VAT.
    h.FieldByName(u"NetPayment"_s).setValue(0.0);
    // A total typed without a net gives the net and the VAT, and one payment.
    h.FieldByName(u"PaymentsNo"_s).setValue(3);
    typeInto(frm.edtTotMoney(), u"117"_s);
    // At 17 percent, 117 / 1.17 = 100 net and 17 VAT; the single payment takes all 117 and nothing
    // is left for later ones.
    EXPECT_EQ(amounts(h), "100.00 17.00 117.00 1 117.00 0.00");
    EXPECT_FALSE(frm.DBEdit7()->isEnabled());
    // Three payments of it; a changed net plans one payment again.
    typeInto(frm.edtPaymentsNo(), u"3"_s);
    // 117 / 3 = 39 exactly, so here the first payment and the following ones are equal.
    EXPECT_EQ(amounts(h), "100.00 17.00 117.00 3 39.00 39.00");
    EXPECT_TRUE(frm.DBEdit7()->isEnabled());
    // Tab lands on DBEdit7, which was disabled while there was one payment, so it has to be
    // enabled by the time the focus moves.
    EXPECT_EQ(QApplication::focusWidget(), frm.DBEdit7());
    typeInto(frm.edtNetPayment(), u"250"_s);
    // 250 * 0.17 = 42.50, which makes the total 292.50. The plan of three is dropped and the one
    // payment carries the whole of it.
    EXPECT_EQ(amounts(h), "250.00 42.50 292.50 1 292.50 0.00");
    // A VAT corrected by hand gives the total; no payments planned gives nothing to pay.
    typeInto(frm.edtVat(), u"40"_s);
    typeInto(frm.edtPaymentsNo(), u"0"_s);
    // The net stays as typed and the total is the sum, 250 + 40 = 290; the VAT is not worked out
    // again from the rate.
    EXPECT_EQ(amounts(h), "250.00 40.00 290.00 0 0.00 0.00");
    // A negative number of payments is refused and the last one stays.
    EXPECT_THROW(h.FieldByName(u"PaymentsNo"_s).setValue(-2), TDbError);
    EXPECT_EQ(h.FieldByName(u"PaymentsNo"_s).asInteger(), 0);
    h.Post();
    // Read from the table itself, to show that the VAT corrected by hand was written and not
    // replaced by 42.50 on posting.
    EXPECT_EQ(scalar(u"SELECT NetPayment || ' ' || Vat || ' ' || TotMoney || ' ' || PaymentsNo FROM ProductsInvoiceH "
                     "WHERE UserCode = 5 AND InvoiceNo = 'A-2207'"_s).toString(),
              u"250.0 40.0 290.0 0"_s);
    EXPECT_TRUE(errors().isEmpty()) << qPrintable(errors());
}

// Both functions are static and work on their arguments alone, so this test needs neither the
// fixture's database nor an open screen.
TEST(ProductsInvoicePayments, TheFirstPaymentTakesTheRoundingAndEachFollowsAMonthLater)
{
    struct Split {
        double total;
        int payments;
        double first, next;
    };
    // The later payments are the share brought up to 33.34, and the first is what remains: 100 - 2
    // * 33.34 = 33.32. Likewise 4277.50 - 2 * 1425.84 = 1425.82. The parts therefore add up to the
    // total. One payment has no later sum, and zero payments give zeros instead of a division by
    // zero.
    const Split splits[] = {{100.0, 3, 33.32, 33.34}, {100.0, 4, 25.0, 25.0}, {100.0, 1, 100.0, 0.0},
                            {100.0, 0, 0.0, 0.0},     {4277.5, 3, 1425.82, 1425.84}};
    for (const Split& s : splits) {
        SCOPED_TRACE(s.payments);
        const TPaymentAmounts amounts = TProductsInvoiceFrm::PaymentAmounts(s.total, s.payments);
        EXPECT_DOUBLE_EQ(amounts.first, s.first);
        EXPECT_DOUBLE_EQ(amounts.next, s.next);
    }
    struct Dates {
        const char* name;
        QDate first;
        QList<QDate> following;
    };
    // Each date is worked out from the one before it, not from the first. A payment on the last
    // day of its month is followed by one on the last day of the next, so 30/01/2025 is cut to
    // 28/02 and then goes on to 31/03, not back to the 30th.
    const Dates dates[] = {
        {"a month's end gives month ends", QDate(2025, 1, 31),
         {QDate(2025, 2, 28), QDate(2025, 3, 31), QDate(2025, 4, 30)}},
        {"December goes on in January", QDate(2025, 12, 15), {QDate(2026, 1, 15), QDate(2026, 2, 15)}},
        {"a day February lacks", QDate(2025, 1, 30), {QDate(2025, 2, 28), QDate(2025, 3, 31)}},
        {"a leap year's February", QDate(2024, 1, 29), {QDate(2024, 2, 29), QDate(2024, 3, 31)}},
    };
    for (const Dates& d : dates) {
        SCOPED_TRACE(d.name);
        // Reassigned inside the EXPECT_EQ below, so every step starts from the date just computed.
        QDate paid = d.first;
        for (const QDate& next : d.following)
            EXPECT_EQ(paid = TProductsInvoiceFrm::NextPaymentDate(paid), next);
    }
}

TEST_F(ProductsInvoiceFrmTest, ANewInvoiceOfAnActiveSupplierIsWrittenWithItsDefaultsAndGetsItsKey)
{
    // Supplier 3 is taken out of use, so the list opened further down must offer 1 and 2 only.
    sql(u"UPDATE Suppliers SET Active = 0 WHERE UserCode = 5 AND UserSerial = 3"_s);
    TProductsInvoiceFrm& frm = open();
    TTvADODataSet& h = frm.HQry();
    frm.NextCardActExecute();
    ASSERT_EQ(h.State(), dsInsert);
    // The default account is the one the bank accounts query currently stands on, so it is read
    // here rather than written as a number.
    const int account = data().BankAccountsQry->FieldByName(u"UserSerial"_s).asInteger();
    // -1 stands in for the key until the row is posted; the real serial is checked after the
    // insert.
    EXPECT_EQ(h.FieldByName(u"UserSerial"_s).asInteger(), -1);
    EXPECT_EQ(h.FieldByName(u"PaymentMethodCode"_s).asInteger(), 3);
    EXPECT_EQ(h.FieldByName(u"AccountSerial"_s).asInteger(), account);
    EXPECT_EQ(frm.DBDateEdit1()->text(), QDate::currentDate().toString(u"dd/MM/yyyy"_s));
    EXPECT_EQ(frm.edtPaymentMethod()->text(), u"העברה בנקאית"_s);
    // Without its number, supplier and amounts nothing is written, not even checked.
    m_calls.clear();
    EXPECT_EQ(postRefusal(h), u"Field 'מס' חשבונית' must have a value"_s);
    EXPECT_TRUE(m_calls.isEmpty());

    // The supplier from those in use.
    QStringList offered;
    QString title;
    // Set before the double click, which opens the list and returns once it has been answered. It
    // picks the row whose UserSerial is 2.
    answerList(m_questions, u"UserSerial"_s, 2, &offered, &title);
    QTest::mouseDClick(frm.edtSupplier(), Qt::LeftButton);
    EXPECT_EQ(title, u"רשימת ספקים"_s);
    EXPECT_EQ(offered, QStringList({u"1"_s, u"2"_s}));
    EXPECT_EQ(frm.edtSupplier()->text(), u"הגנת הצומח בע\"מ"_s);
    // Typed with blanks around it; the row read back below holds plain 9001.
    typeInto(frm.DBEdit1(), u"  9001 "_s);
    // The demo profile's own VAT applies here: 590 is split into 500 net and 90 VAT, which is 18
    // percent.
    typeInto(frm.edtTotMoney(), u"590"_s);
    h.Post();

    const DbCallRecord insert = lastCall(u"SP44iA_ProductsInvoiceH;1"_s);
    // Pins the names and the order of the parameters, so a field added to or dropped from the
    // insert shows up here.
    EXPECT_EQ(paramNames(insert).join(u' ').toStdString(),
              "@PUser @PSerial @PInvoiceNo @PSupplierCode @PADate @PValueDate @PAYear @PNetPayment @PVat @PTotMoney "
              "@PPaymentMethodCode @PCardNo @PCertificate @PPaymentsNo @PFirstPaymentSum @PNextPaymentSum "
              "@PAccountSerial @PMishki @PAMonth @PVATReport @PPrecentFromVat @PRemarks @PInvoiceSubjectCode");
    EXPECT_EQ(lastCall(u"SP44checkA_ProductsInvoiceH;1"_s).params.size(), 7);
    const int serial = h.FieldByName(u"UserSerial"_s).asInteger();
    EXPECT_EQ(serial, 4);   // after the demo's three
    const QDate today = QDate::currentDate();
    // Joined into one text so that a single comparison covers typed values, computed amounts and
    // defaults. The date is stored at midnight, and year and month are stored beside it.
    EXPECT_EQ(scalar(u"SELECT InvoiceNo || ' ' || SupplierCode || ' ' || ADate || ' ' || AYear || ' ' || AMonth || ' ' || "
                     "NetPayment || ' ' || Vat || ' ' || TotMoney || ' ' || PaymentsNo || ' ' || FirstPaymentSum || ' ' || "
                     "PaymentMethodCode || ' ' || AccountSerial || ' ' || Mishki || ' ' || VATReport || ' ' || "
                     "PrecentFromVat FROM ProductsInvoiceH WHERE UserCode = 5 AND UserSerial = %1"_s.arg(serial))
                  .toString(),
              u"9001 2 %1 00:00:00 %2 %3 500.0 90.0 590.0 1 590.0 3 %4 1 0 100.0"_s.arg(today.toString(Qt::ISODate))
                  .arg(today.year()).arg(today.month()).arg(account));
    // Written, the new invoice shows its own (empty) lines.
    EXPECT_EQ(frm.DQry().ParamByName(u"@PInvoice"_s).asInteger(), serial);
    EXPECT_TRUE(errors().isEmpty()) << qPrintable(errors());
}

TEST_F(ProductsInvoiceFrmTest, ANumberTheSupplierGaveThisYearAlreadyIsKeptOnlyOnYes)
{
    sql(u"INSERT INTO ProductsInvoiceH (UserCode, UserSerial, InvoiceNo, SupplierCode, ADate, AYear, AMonth) VALUES "
        "(5, 30, 'P-1', 2, '2024-05-07 00:00:00', 2024, 5)"_s);
    TProductsInvoiceFrm& frm = open();
    TTvADODataSet& h = frm.HQry();
    // Read before the cases run: once the second of them has been written, two invoices carry this
    // number and the query would no longer point to one row.
    const QString first = scalar(u"SELECT strftime('%d/%m/%Y', ADate) FROM ProductsInvoiceH WHERE UserCode = 5 AND "
                                 "InvoiceNo = '31870'"_s).toString();
    struct Case {
        const char* name;
        int supplier;
        QString number;
        QDate day;
        int answer;
        bool asked;
        bool written;
    };
    const QDate today = QDate::currentDate();
    // The order matters. The declined case writes nothing, so the next one still meets a single
    // earlier invoice and the question names that one's date.
    const Case cases[] = {
        {"the same supplier, number and year, declined", 2, u"31870"_s, today, mrNo, true, false},
        {"the same, kept", 2, u"31870"_s, today, mrYes, true, true},
        {"another supplier's number", 1, u"31870"_s, today, mrNone, false, true},
        {"the supplier's number of another year", 2, u"P-1"_s, today, mrNone, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_questions.asked.clear();
        m_calls.clear();
        frm.NextCardActExecute();
        h.FieldByName(u"SupplierCode"_s).setValue(c.supplier);
        h.FieldByName(u"InvoiceNo"_s).setValue(c.number);
        h.FieldByName(u"TotMoney"_s).setValue(118.0);
        // An answer is scripted only where a question is due; the count of questions below catches
        // one that comes up in the other cases.
        if (c.asked)
            m_questions.answer(c.answer);
        // runGuarded is false when the post was given up. A declined question gives up without an
        // error, as the empty error list at the end shows.
        EXPECT_EQ(runGuarded([&] { h.Post(); }), c.written);
        ASSERT_EQ(m_questions.asked.size(), c.asked ? 1 : 0);
        if (c.asked) {
            EXPECT_EQ(m_questions.asked[0].text, u"קיימת כבר חשבונית עם מספר כזה בתאריך: "_s + first + u"  האם להמשיך"_s);
            EXPECT_EQ(m_questions.asked[0].buttons, mbYes | mbNo);
        }
        EXPECT_EQ(callsOf(u"SP44iA_ProductsInvoiceH;1"_s).size(), c.written ? 1 : 0);
        // Declined, the row stays in edit with what was typed.
        EXPECT_EQ(h.State(), c.written ? dsBrowse : dsInsert);
        // The declined row is still being inserted and has to be dropped before the next case
        // starts a new invoice.
        if (!c.written)
            h.Cancel();
    }
    // An invoice saved again is no duplicate of itself.
    ASSERT_TRUE(h.Locate(u"InvoiceNo"_s, u"A-2207"_s));
    m_questions.asked.clear();
    h.Edit();
    h.FieldByName(u"Certificate"_s).setValue(u"C-9"_s);
    h.Post();
    EXPECT_TRUE(m_questions.asked.isEmpty());
    EXPECT_TRUE(errors().isEmpty()) << qPrintable(errors());
}

TEST_F(ProductsInvoiceFrmTest, TheSuppliersOpenOrderLinesAreLinkedInListOrderAndUnlinkedOneByOne)
{
    TProductsInvoiceFrm& frm = openOn(u"5512"_s);
    const int invoice = serialOf(u"5512"_s);
    // Nothing checked still runs the link, with nothing to link.
    QStringList offered;
    // The handler keeps the address of this list and fills it while the dialog is up, so the list
    // must outlive the click.
    tick({}, &offered);
    frm.Label16Click();
    EXPECT_EQ(paramValue(lastCall(u"SP46u_ProductsOrderLinesForInvoice;1"_s), u"@PLines"_s).toString(), QString());
    EXPECT_TRUE(frm.DQry().IsEmpty());
    // The packaging supplier's four open lines of its order 2, none of the other suppliers'.
    const QString day = scalar(u"SELECT strftime('%d/%m/%Y', OrderDate) FROM ProductsOrdersD WHERE UserCode = 5 AND "
                               "UserSerial = 4"_s).toString();
    const QString product = scalar(u"SELECT Name FROM Products WHERE UserCode = 5 AND UserSerial = 16"_s).toString();
    ASSERT_EQ(offered.size(), 4);
    EXPECT_EQ(offered[0], u"הזמנה 2 "_s + product + u' ' + day + u"    כמות - "_s);
    EXPECT_EQ(paramValue(lastCall(u"SP45s_OpenProductsOrdersLines;1"_s), u"@PSupplier"_s).toInt(), 3);
    EXPECT_EQ(frm.MemoQry.RecordCount(), 4);

    tick({0, 2});
    frm.Label16Click();
    EXPECT_EQ(paramValue(lastCall(u"SP46u_ProductsOrderLinesForInvoice;1"_s), u"@PLines"_s).toString(), u"4,6"_s);
    EXPECT_EQ(scalar(u"SELECT group_concat(UserSerial) FROM ProductsOrdersD WHERE UserCode = 5 AND InvoiceSerial = %1"_s
                         .arg(invoice)).toString(), u"4,6"_s);
    EXPECT_EQ(frm.DQry().RecordCount(), 2);

    // A line leaves the invoice and stays in its order.
    m_questions.answer(mrYes);
    // Where the key is pressed decides what goes: Ctrl+Delete in the grid takes the current line
    // off the invoice, while in a header edit it deletes the invoice.
    frm.DGrid()->setFocus();
    QTest::keyClick(frm.DGrid(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(paramValue(lastCall(u"SP46d_ProductsOrderLinesForInvoice;1"_s), u"@PLines"_s).toString(), u"4"_s);
    // Only the link to the invoice is emptied; MasterSerial still names order 2, so the line can
    // be offered again.
    EXPECT_EQ(scalar(u"SELECT coalesce(InvoiceSerial, 'none') || ' ' || MasterSerial FROM ProductsOrdersD WHERE "
                     "UserCode = 5 AND UserSerial = 4"_s).toString(), u"none 2"_s);
    EXPECT_EQ(frm.DQry().RecordCount(), 1);
    EXPECT_TRUE(errors().isEmpty()) << qPrintable(errors());
}

TEST_F(ProductsInvoiceFrmTest, AnInvoiceWithPaymentsStaysAndOneWithoutGoesLeavingItsLinesInTheirOrders)
{
    TProductsInvoiceFrm& frm = openOn(u"31870"_s);
    m_questions.answer(mrYes);
    QTest::keyClick(frm.edtSubject(), Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_FALSE(m_questions.asked.isEmpty());
    EXPECT_EQ(m_questions.asked[0].text, u"חובה למחוק פרטי התשלום לפני מחיקת החשבונית"_s);
    ASSERT_NE(BankDiaryFromInvoiceFrm, nullptr);
    EXPECT_TRUE(BankDiaryFromInvoiceFrm->isVisible());
    EXPECT_EQ(BankDiaryFromInvoiceFrm->Qry1().RecordCount(), 3);
    // The refusal comes before any line is unlinked; otherwise the invoice would stay but lose its
    // order lines.
    EXPECT_TRUE(callsOf(u"SP46d_ProductsOrderLinesForInvoice;1"_s).isEmpty());
    EXPECT_EQ(scalar(u"SELECT count(*) FROM ProductsOrdersD WHERE UserCode = 5 AND InvoiceSerial = 1"_s).toInt(), 3);
    EXPECT_EQ(numbers(frm.HQry()), "31870 A-2207 5512");

    // Without its payments it goes; its lines stay in the order, open again.
    delete BankDiaryFromInvoiceFrm;
    sql(u"DELETE FROM BankDiary WHERE UserCode = 5 AND PaymentSourceCode = 1 AND InvoiceSerial = 1"_s);
    // numbers() has left the cursor at the end of the list, so the invoice must be found again
    // before the key deletes the current one.
    ASSERT_TRUE(frm.HQry().Locate(u"InvoiceNo"_s, u"31870"_s));
    m_questions.asked.clear();
    m_questions.answer(mrYes);
    QTest::keyClick(frm.edtSubject(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(errors().isEmpty()) << qPrintable(errors());
    ASSERT_EQ(m_questions.asked.size(), 1);
    EXPECT_EQ(m_questions.asked[0].text, LangText(755));
    // One call for each of the three lines. None was recorded before this, as checked after the
    // refusal, so the calls need no clearing.
    EXPECT_EQ(callsOf(u"SP46d_ProductsOrderLinesForInvoice;1"_s).size(), 3);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM ProductsInvoiceH WHERE UserCode = 5 AND UserSerial = 1"_s).toInt(), 0);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM ProductsOrdersD WHERE UserCode = 5 AND MasterSerial = 1 AND "
                     "InvoiceSerial IS NULL"_s).toInt(), 3);
    EXPECT_EQ(numbers(frm.HQry()), "A-2207 5512");
    EXPECT_EQ(BankDiaryFromInvoiceFrm, nullptr);
}

TEST_F(ProductsInvoiceFrmTest, TheSearchFindsByDatesSuppliersAndNumberAndCanKeepTheUnpaid)
{
    TProductsInvoiceFrm& frm = open();
    const QDate today = QDate::currentDate();
    struct Case {
        const char* name;
        QString suppliers;
        QString number;
        int option;
        std::string listed;
    };
    const Case cases[] = {
        {"all of the dates", {}, {}, 0, "31870 A-2207 5512"},
        {"two suppliers", u"1,3"_s, {}, 0, "A-2207 5512"},
        {"part of a number", {}, u"22"_s, 0, "A-2207"},
        {"not entered in the bank diary", {}, {}, 1, "A-2207 5512"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Captures the case by reference and is replaced in each round, before the click that
        // opens the dialog.
        m_questions.dialogHandler = [&](QDialog&) {
            EXPECT_EQ(RangeFrm->lblShonot()->text(), u"מס' חשבונית"_s);
            EXPECT_EQ(RangeFrm->CMBOpType()->itemText(1), u"חשבוניות שלא הוזנו ליומן בנק"_s);
            // From the first of this month to a month from today, so the demo's invoices fall
            // inside whatever day the test runs.
            RangeFrm->FromDate()->setDate(QDate(today.year(), today.month(), 1));
            RangeFrm->ToDate()->setDate(today.addMonths(1));
            RangeFrm->SuppliersCodes = c.suppliers;
            RangeFrm->edtShonot()->setText(c.number);
            RangeFrm->CMBOpType()->setCurrentIndex(c.option);
            return int(mrOk);
        };
        frm.BtnSearch()->click();
        ASSERT_TRUE(frm.searchMode());
        EXPECT_EQ(numbers(frm.HQry()), c.listed);
        // The same button leaves the search and brings back the month's list, so every case starts
        // from the same state.
        frm.BtnSearch()->click();
        EXPECT_FALSE(frm.searchMode());
        EXPECT_EQ(numbers(frm.HQry()), "31870 A-2207 5512");
    }
    // The option for invoices not in the bank diary is not among these parameters; the procedure
    // gets just the dates, suppliers and number.
    EXPECT_EQ(paramNames(lastCall(u"SP44sR_ProductsInvoiceH;1"_s)).join(u' ').toStdString(),
              "@PUser @PFromDate @PToDate @PSuppliers @PInvoiceNo");
    // A choice of suppliers longer than the search takes is refused, not cut.
    m_questions.dialogHandler = [](QDialog&) {
        QStringList many;
        // Sixty codes of four digits and 59 commas make 299 characters.
        for (int code = 1000; code < 1060; ++code)
            many << QString::number(code);
        RangeFrm->SuppliersCodes = many.join(u',');
        return int(mrOk);
    };
    m_calls.clear();
    frm.BtnSearch()->click();
    EXPECT_FALSE(frm.searchMode());
    ASSERT_EQ(m_questions.errors.size(), 1);
    EXPECT_EQ(m_questions.errors[0], LangText(6027));
    // The length is checked before the search is sent, so no shortened list of suppliers can bring
    // back a result that looks complete.
    EXPECT_TRUE(callsOf(u"SP44sR_ProductsInvoiceH;1"_s).isEmpty());
}

TEST_F(ProductsInvoiceFrmTest, TheDivisionWaitsForItsScreenAndNeedsASavedInvoice)
{
    TProductsInvoiceFrm& frm = open();
    // Asks the application-wide registry, not the fixture's own m_registry, so the test holds
    // whether or not the division screen is registered in this build.
    const bool registered = ScreenRegistry::instance().has(u"TInvoiceDivideFrm"_s);
    EXPECT_EQ(frm.Label17()->isEnabled(), registered);
    EXPECT_EQ(frm.Label17()->toolTip(), registered ? LangText(6006) : MessageText(7330));
    // A month without invoices has none to divide.
    frm.edtVATDate()->setDate(QDate(2020, 1, 1));
    // Called directly, not by a mouse click, so the check for an invoice is reached even while the
    // label is disabled.
    EXPECT_FALSE(runGuarded([&] { frm.Label17Click(); }));
    ASSERT_EQ(m_questions.asked.size(), 1);
    EXPECT_EQ(m_questions.asked[0].text, LangText(2268));
    EXPECT_EQ(m_questions.asked[0].type, mtInformation);
    // A plain notice with nothing to choose. It is recorded among the questions and not the
    // errors, so the error list stays empty.
    EXPECT_EQ(m_questions.asked[0].buttons, mbOK);
    EXPECT_TRUE(errors().isEmpty()) << qPrintable(errors());
}
