// The lines of an invoice on the demo account: how gross price, discount, net price and total
// follow whichever of them the user types, a flower line's count, the product picker, what a new
// line proposes and is written with, and the header's total over the lines.
#include "invoicefixture.h"

#include "framework/texts/langstrings.h"

// Types into the lines grid and checks how the prices, the weight and the header's total follow.
// newLine opens the right invoice and leaves an unposted line with its note, date and product set,
// on which a test types further; that line then has to be posted or cancelled. A posted or deleted
// line passes its total on to the header, which stays in edit until it is posted itself. The
// product picker test works on existing lines instead.
class InvoiceLinesTest : public InvoiceTest {
protected:
    void SetUp() override
    {
        // The demo account has to be in place first, as an update that finds no row changes
        // nothing and raises no error.
        InvoiceTest::SetUp();
        // The market stall's discount on every product this season.
        sql(u"UPDATE ClientsDiscounts SET DiscountA = 12.5 WHERE UserCode = 5 AND ClientCode = 2"_s);
    }
    // A new line of the stall's invoice 2052 on a day of the discount, its weight and fields set.
    TInvoiceFrm& newLine(const QList<std::pair<QString, QVariant>>& typed, int cardType = 1)
    {
        // Card type 2 takes the flower invoice and flower product 5; otherwise the stall's invoice
        // and product 1 are used.
        TInvoiceFrm& frm = cardType == 2 ? openOn(3001, QDate::currentDate(), 2) : openOn(2052);
        TTvADODataSet& lines = frm.DQry();
        frm.DGrid()->setFocus();
        lines.Append();
        lines.FieldByName(u"SendNo"_s).setValue(301);
        lines.FieldByName(u"SendDate"_s).setValue(QDate(2026, 6, 15).startOfDay());
        // Date and product go in before the typed values: the discount depends on them, and a
        // later change of product would zero the prices.
        lines.FieldByName(u"ProductCode"_s).setValue(cardType == 2 ? 5 : 1);
        // The order of the list matters, since each value typed recalculates from those already
        // there.
        for (const auto& [field, value] : typed)
            type(frm, field, value);
        return frm;
    }
    // Gives the five figures in a fixed order. Ten significant digits without trailing zeros turn
    // 700.0 into "700" and hide the tiny errors of floating-point sums.
    static std::string prices(TInvoiceFrm& frm)
    {
        TTvADODataSet& l = frm.DQry();
        QStringList shown;
        for (const char16_t* f : {u"BrutoPrice", u"DiscountPercent", u"DiscountValue", u"Price", u"Total"})
            shown << QString::number(l.FieldByName(QString::fromUtf16(f)).asFloat(), 'g', 10);
        return shown.join(u' ').toStdString();
    }
    // These four flags belong to the window and outlive a single change, so they must all be down
    // again once a typed value has been worked through.
    static bool guardsClear(const TInvoiceFrm& frm)
    {
        return !frm.TotalToPrice && !frm.PriceToBruto && !frm.DiscountToPrice && !frm.KeepPrice;
    }
};

TEST_F(InvoiceLinesTest, EachTypedPriceKeepsTheOthersConsistent)
{
    struct Case {
        const char* name;
        QList<std::pair<QString, QVariant>> before;   // typed first
        std::pair<QString, QVariant> typed;
        std::string prices;                            // gross, discount %, per kg, net, total
    };
    // A gross price of 100 less 12.5% is 87.5, and on weight 8 that makes 700; on weight 10 it
    // makes 875. A total of 100 on weight 3 gives a price of 33.333, and the typed 100 stays
    // instead of becoming 3 x 33.333 = 99.999. On weight 0 there is nothing to divide by: a typed
    // total of 50 stays with prices of 0, while a typed net price goes back to 0.
    const Case cases[] = {
        {"a gross price takes the client's discount", {{u"Weight"_s, 8}}, {u"BrutoPrice"_s, 100},
         "100 12.5 12.5 87.5 700"},
        {"a total on weight 3", {{u"Weight"_s, 3}}, {u"Total"_s, 100}, "33.333 0 0 33.333 100"},
        {"a net price drops the discount", {{u"Weight"_s, 8}, {u"BrutoPrice"_s, 100}}, {u"Price"_s, 90},
         "90 0 0 90 720"},
        {"another discount", {{u"Weight"_s, 8}, {u"BrutoPrice"_s, 100}}, {u"DiscountPercent"_s, 10},
         "100 10 10 90 720"},
        {"a gross price of 0", {{u"Weight"_s, 8}, {u"BrutoPrice"_s, 100}}, {u"BrutoPrice"_s, 0}, "0 0 0 0 0"},
        {"a net price on weight 0", {{u"Weight"_s, 0}}, {u"Price"_s, 5}, "0 0 0 0 0"},
        {"a total on weight 0", {{u"Weight"_s, 0}}, {u"Total"_s, 50}, "0 0 0 0 50"},
        {"another product zeroes the prices", {{u"Weight"_s, 8}, {u"BrutoPrice"_s, 100}}, {u"ProductCode"_s, 2},
         "0 0 0 0 0"},
        // The gross price and the discount stay: the total follows the weight at the net price.
        {"a weight change keeps the discount", {{u"Weight"_s, 8}, {u"BrutoPrice"_s, 100}}, {u"Weight"_s, 10},
         "100 12.5 12.5 87.5 875"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TInvoiceFrm& frm = newLine(c.before);
        if (c.typed.first == u"ProductCode"_s)
            frm.DQry().FieldByName(c.typed.first).setValue(c.typed.second);
        else
            type(frm, c.typed.first, c.typed.second);
        EXPECT_EQ(prices(frm), c.prices);
        EXPECT_TRUE(guardsClear(frm));
        // Dropping the line leaves the invoice as it was for the next case, which appends its own.
        frm.DQry().Cancel();
    }
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

// 12 packs of 10 make 120 flowers, kept in Weight, and 120 x 1.5 gives 180.
TEST_F(InvoiceLinesTest, AFlowerLineCountsItsFlowersAndPricesThem)
{
    TInvoiceFrm& frm = newLine({{u"Amount"_s, 12}, {u"AmountInPack"_s, 10}, {u"Price"_s, 1.5}}, 2);
    EXPECT_EQ(frm.DQry().FieldByName(u"Weight"_s).asFloat(), 120.0);
    EXPECT_EQ(prices(frm), "1.5 0 0 1.5 180");
    type(frm, u"Amount"_s, 12.5);   // a whole number of packs: a half goes to the even one
    // 12.5 packs count as 12, so the line stays at 120 flowers and not 125 or 130.
    EXPECT_EQ(frm.DQry().FieldByName(u"Weight"_s).asFloat(), 120.0);
    frm.DQry().Post();
    EXPECT_EQ(scalar(u"SELECT Weight || ' ' || Total FROM InvoiceHD WHERE UserCode = 5 AND SendNo = 301"_s).toString(),
              u"120.0 180.0"_s);
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

// Follows the header's total through an added and a deleted line, comparing it each time with the
// sum of the rows stored in the table.
TEST_F(InvoiceLinesTest, ALineIsWrittenWithItsKeyAndTheHeaderTotalIsTheLinesSum)
{
    TInvoiceFrm& frm = newLine({{u"Weight"_s, 8}, {u"BrutoPrice"_s, 100}});
    TTvADODataSet& h = frm.HQry();
    TTvADODataSet& lines = frm.DQry();
    const double deductions = h.FieldByName(u"Discount"_s).asFloat();   // the demo's quantity discount
    // With no deduction, the net payment would equal the total and the checks below could not tell
    // them apart.
    ASSERT_GT(deductions, 0);
    // Queries the table at each call, so it counts posted lines and always reflects the latest
    // step.
    const auto linesSum = [this] {
        return scalar(u"SELECT sum(Total) FROM InvoiceHD WHERE UserCode = 5 AND MasterSerial = %1"_s
                          .arg(serialOf(2052))).toDouble();
    };
    lines.Post();
    const DbCallRecord insert = lastCall(u"SP505i_InvoiceHD;1"_s);
    EXPECT_EQ(paramNames(insert).join(u' ').toStdString(),
              "@PUser @PSerial @PMasterSerial @PSendSerial @PSendNo @PProductCode @PAmount @PWeight @PPrice @PTotal "
              "@PNet @PSendDate @PFullPallet @PLength @PPacks @PAmountInPack @PTrols @PCont @PAmountInCont "
              "@PCompletion @BrutoPrice @DiscountPercent @DiscountValue");
    EXPECT_EQ(paramValue(lastCall(u"SP110_GetTableKey;1"_s), u"@PTable"_s), QVariant(u"InvoiceHD"_s));
    EXPECT_EQ(paramValue(insert, u"@PSendDate"_s).toDateTime(), QDate(2026, 6, 15).startOfDay());
    EXPECT_EQ(lines.RecordCount(), 3);

    struct Step {
        const char* name;
        std::function<void()> act;
    };
    // The first step does nothing itself, because the line was posted above; it just runs the
    // shared checks on that state.
    const Step steps[] = {
        {"a line posted", [] {}},
        {"a line deleted", [&] {
             // Deletes the first line, not the one just added, so the header must recount the
             // lines that remain.
             lines.First();
             frm.DGrid()->setFocus();
             frm.DGrid()->setCurrentIndex(cell(frm, u"SendNo"_s));
             m_questions.answer(mrYes);
             QTest::keyClick(frm.DGrid(), Qt::Key_Delete, Qt::ControlModifier);
             EXPECT_EQ(lines.RecordCount(), 2);
         }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_EQ(h.State(), dsEdit);
        // The two sums are added up separately in floating point, so they are compared within a
        // small tolerance.
        EXPECT_NEAR(h.FieldByName(u"Total"_s).asFloat(), linesSum(), 1e-9);
        EXPECT_NEAR(h.FieldByName(u"NetPayment"_s).asFloat(), linesSum() - deductions, 1e-9);
    }
    h.Post();
    // Until this Post the new total was held in the header's edit and not in the table.
    EXPECT_NEAR(scalar(u"SELECT Total FROM InvoiceH WHERE UserCode = 5 AND InvoiceNo = 2052"_s).toDouble(), linesSum(),
                1e-9);

    // The next line proposes the product just posted; a line without its note's number stays.
    lines.Append();
    EXPECT_EQ(lines.FieldByName(u"ProductCode"_s).asInteger(), 1);
    // The product is carried over to the next line, but the prices of the posted one are not.
    EXPECT_EQ(prices(frm), "0 0 0 0 0");
    m_calls.clear();
    EXPECT_EQ(postRefusal(lines), "Field 'תעודת משלוח' must have a value");
    EXPECT_TRUE(callsOf(u"SP505i_InvoiceHD;1"_s).isEmpty());
    // A refused line stays open for correction, which is why it has to be cancelled here.
    EXPECT_EQ(lines.State(), dsInsert);
    lines.Cancel();
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

TEST_F(InvoiceLinesTest, TheProductPickerOffersTheClientsMarketersProductsInUse)
{
    // Product 3 is taken out of use before the picker opens, so its absence from the first list
    // shows that inactive products are left out.
    sql(u"UPDATE MarketersProducts SET Active = 0 WHERE UserCode = 5 AND UserSerial = 3"_s);
    struct Case {
        const char* name;
        int invoice;
        QStringList offered;
        int pick;
    };
    // KVR's own products; the stall markets through no marketer: its are the flowers.
    const Case cases[] = {{"KVR", 2051, {u"1"_s, u"2"_s, u"4"_s}, 4}, {"the stall", 2052, {u"5"_s, u"6"_s}, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TInvoiceFrm& frm = openOn(c.invoice);
        // Starts from an existing line, so the state expected below is an edit and not an insert.
        frm.DQry().First();
        QStringList offered;
        QString title;
        pickFromList(u"UserSerial"_s, c.pick, &offered, &title);
        pressEnterOn(frm, u"LuProduct"_s);
        EXPECT_EQ(title, u"רשימת מוצרים למשווק"_s);
        // Sorted because the test is about which products are offered, not their order.
        offered.sort();
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(frm.DQry().State(), dsEdit);
        EXPECT_EQ(frm.DQry().FieldByName(u"ProductCode"_s).asInteger(), c.pick);
        // Picking a product zeroes the prices just as setting the field does; the Cancel that
        // follows gives the stored line back.
        EXPECT_EQ(prices(frm), "0 0 0 0 0");
        frm.DQry().Cancel();
    }
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}
