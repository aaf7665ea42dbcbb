// Prices per product on the demo account: the columns and width of each document, the price and
// sum rules, what OK sends and how the lines take it, a failed save that keeps the changes, and a
// delivery note priced through the screen registry.
#include "invoicefixture.h"

#include "pricesanswer.h"

#include "framework/db/datasetmodel.h"
#include "framework/texts/langstrings.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

// Makes the screen in two ways: directly through make(), to look at it without a modal loop, or
// through the dialog, where answerPrices acts while it is open.
class InvoiceAsist1FrmTest : public InvoiceTest {
protected:
    // The screen goes before the base class takes down what it works on. Deleting a null pointer
    // does nothing, so tests that have already freed it need no care.
    void TearDown() override
    {
        delete InvoiceAsist1Frm;
        InvoiceTest::TearDown();
    }
    // The screen as the registry makes it, for a document, made ready without being shown.
    TInvoiceAsist1Frm& make(int source, int qryType, int serial)
    {
        // The document is given by name: Source 1 is an invoice and 2 a delivery note, and QryType
        // 2 splits an invoice by note as well as by product.
        QWidget* w = m_registry.create(
            u"TInvoiceAsist1Frm"_s, *data().Conn1, {{u"Source"_s, source}, {u"QryType"_s, qryType}, {u"Serial"_s, serial}});
        auto* frm = qobject_cast<TInvoiceAsist1Frm*>(w);
        if (!frm)
            throw std::runtime_error("the prices screen is not registered");
        // Does the preparation that showing would otherwise bring, so columns, rows and buttons
        // can be checked at once.
        frm->ensureCreated();
        return *frm;
    }
    // Typed into the cell of the group located by `key`, as the grid's editor writes it, and posted.
    static void type(TInvoiceAsist1Frm& frm, const QString& keyField, const QVariant& key, const QString& field,
                     const QVariant& value)
    {
        // Goes through the grid's model and not straight to the field, so the price and sum rules
        // run as they do for a typed value. Locate makes the group current, and the model row is
        // then the dataset's current index.
        TTvADODataSet& rows = frm.Qry1();
        ASSERT_TRUE(rows.Locate(keyField, key)) << qPrintable(key.toString());
        auto* model = static_cast<TDataSetModel*>(frm.dbGrid1()->model());
        ASSERT_TRUE(model->setData(model->index(rows.currentIndex(), model->columnOf(field)), value));
        // Posting only adds to the pending updates; the prices are not sent until OK.
        rows.Post();
    }
    static double value(TInvoiceAsist1Frm& frm, const QString& field) { return frm.Qry1().FieldByName(field).asFloat(); }
    // The text of the last save; at least one save must have been made before it is asked for.
    QString sent() { return paramValue(lastCall(u"SP65uB_ProductsPricesPerInvoice;1"_s), u"@PData"_s).toString(); }
};

TEST_F(InvoiceAsist1FrmTest, EachDocumentShowsItsColumnsAtItsWidth)
{
    struct Case {
        const char* name;
        int source, qryType;
        bool noteShown, completionShown;
        int width;
    };
    // The two columns of the note appear only when an invoice is split by note, and the window is
    // then 140 wider (738 against 598). A delivery note has no completion column.
    const Case cases[] = {
        {"an invoice per product", 1, 1, false, true, 598},
        {"an invoice per note and product", 1, 2, true, true, 738},
        {"a delivery note", 2, 1, false, false, 598},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An invoice is found by its number, while the note is given by its key, 4.
        TInvoiceAsist1Frm& frm = make(c.source, c.qryType, c.source == 1 ? serialOf(2051) : 4);
        auto* model = static_cast<TDataSetModel*>(frm.dbGrid1()->model());
        const auto shown = [&](const char16_t* field) {
            return !frm.dbGrid1()->isColumnHidden(model->columnOf(QString::fromUtf16(field)));
        };
        EXPECT_EQ(shown(u"SendNo"), c.noteShown);
        EXPECT_EQ(shown(u"ExtNo"), c.noteShown);
        EXPECT_EQ(shown(u"Completion"), c.completionShown);
        EXPECT_EQ(frm.width(), c.width);
        EXPECT_EQ(frm.windowTitle(), u"מחירים לפי מוצרים"_s);
        // Nothing is changed yet, so there is nothing to save or to drop.
        EXPECT_FALSE(frm.btnCommit()->isEnabled());
        EXPECT_FALSE(frm.btnRollBack()->isEnabled());
        // Each case needs a new screen, as the columns are fixed by the document it was made for.
        delete &frm;
    }
}

// Uses one screen all through, so the pending changes add up over the cases until they are read
// again.
TEST_F(InvoiceAsist1FrmTest, APriceGivesTheSumAndASumThePriceAndNothingChangedSendsNothing)
{
    // KVR's invoice 2051 per product: 480 kg of product 1, 400 of product 2, and a typed line of none.
    const int invoice = serialOf(2051);
    // The third line has a weight of 0, to test the rules where a sum cannot be divided into a
    // price.
    sql(u"INSERT INTO InvoiceHD (UserCode, UserSerial, MasterSerial, SendNo, ProductCode, Amount, Weight) "
        "VALUES (5, 900, %1, 7, 3, 0, 0)"_s.arg(invoice));
    TInvoiceAsist1Frm& frm = make(1, 1, invoice);
    ASSERT_EQ(frm.Qry1().RecordCount(), 3);

    // Nothing changed: OK sends an empty text.
    frm.btnCommitClick();
    // The save is still called, only with an empty text; this is the single call counted at the
    // end.
    EXPECT_EQ(sent(), QString());

    struct Case {
        const char* name;
        int product;
        const char16_t* typed;
        double value;
        double price, total;
    };
    // By weight, 2.5 x 400 = 1000 and 1000 / 400 = 2.5. With no weight a sum of 50 stands with a
    // price of 0, and a price of 3 then replaces that 50 with 3 x 0 = 0.
    const Case cases[] = {
        {"a price on 400 kg", 2, u"Price", 2.5, 2.5, 1000},
        {"a sum on 400 kg", 2, u"Total", 1000, 2.5, 1000},
        {"a sum on no weight", 3, u"Total", 50, 0, 50},
        {"a price on no weight", 3, u"Price", 3, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        type(frm, u"ProductCode"_s, c.product, QString::fromUtf16(c.typed), c.value);
        EXPECT_DOUBLE_EQ(value(frm, u"Price"_s), c.price);
        EXPECT_DOUBLE_EQ(value(frm, u"Total"_s), c.total);
        // The flag is up while one figure sets the other; left up, later typing would no longer be
        // worked out.
        EXPECT_FALSE(frm.Calculating);
        EXPECT_TRUE(frm.btnCommit()->isEnabled());
        EXPECT_TRUE(frm.btnRollBack()->isEnabled());
    }

    // Reading again asks first: No keeps the changes, Yes drops them.
    m_questions.answer(mrNo);
    frm.btnRetryClick();
    EXPECT_EQ(m_questions.asked.last().text, LangText(5872));
    // Four values were typed but on two products, and pending updates count rows, not edits.
    EXPECT_EQ(frm.Qry1().PendingUpdatesCount(), 2);
    m_questions.answer(mrYes);
    frm.btnRetryClick();
    EXPECT_EQ(frm.Qry1().PendingUpdatesCount(), 0);
    EXPECT_FALSE(frm.btnCommit()->isEnabled());
    // Neither reading again nor its questions saved anything: the only call is the empty one from
    // the start.
    EXPECT_TRUE(callsOf(u"SP65uB_ProductsPricesPerInvoice;1"_s).size() == 1);
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

TEST_F(InvoiceAsist1FrmTest, OKSendsEachChangedGroupAndTheInvoiceTakesTheSumsOnItsLines)
{
    // Note 345 (key 12, external ABC-1) with two lines of product 17, and note 346 whose external
    // number holds a comma.
    const int invoice = serialOf(2051);
    sql(u"INSERT INTO MarketersProducts (UserCode, UserSerial, Name, MarketerCode, Active) VALUES (5, 17, 'מנגו', 0, 1); "
        "INSERT INTO InvoiceHD (UserCode, UserSerial, MasterSerial, SendSerial, SendNo, ExtNo, ProductCode, Amount, Weight) "
        "VALUES (5, 900, %1, 12, 345, 'ABC-1', 17, 25, 250), (5, 901, %1, 12, 345, 'ABC-1', 17, 15, 150), "
        "(5, 902, %1, 13, 346, 'A,1', 17, 30, 300)"_s.arg(invoice));
    TInvoiceFrm& frm = openOn(2051);
    // Set before the menu is triggered, as the prices open modally and the trigger returns only
    // after they are closed. One group gets a sum and the other a price, so both directions are
    // sent.
    answerPrices(m_questions, [](TInvoiceAsist1Frm& prices) {
        type(prices, u"SendSerial"_s, 12, u"Total"_s, 1000.0);
        type(prices, u"SendSerial"_s, 13, u"Price"_s, 2.0);
        QTest::mouseClick(prices.btnCommit(), Qt::LeftButton);
    });
    frm.HeaderMenu()->findChild<QAction*>(u"MnuPricesBySend"_s)->trigger();

    // Seven values for each group, joined by commas: note key, note number, external number,
    // product, weight, sum and completion. A comma inside a value would shift the ones after it,
    // so A,1 goes as "A 1". The second sum is 2 x 300 = 600.
    EXPECT_EQ(sent(), u"12,345,ABC-1,17,400,1000,False,13,346,A 1,17,300,600,False"_s);
    // Each group's sum on its lines by weight, at the group's price and with no discount.
    EXPECT_EQ(scalar(u"SELECT group_concat(UserSerial || ':' || Total || ':' || Price || ':' || BrutoPrice || ':' || "
                     "DiscountPercent, ' ') FROM (SELECT * FROM InvoiceHD WHERE UserCode = 5 AND UserSerial >= 900 "
                     "ORDER BY UserSerial)"_s).toString(),
              u"900:625.0:2.5:2.5:0.0 901:375.0:2.5:2.5:0.0 902:600.0:2.0:2.0:0.0"_s);
    // The invoice reads its lines again and totals them, its header left to be saved.
    EXPECT_EQ(frm.DQry().RecordCount(),
              scalar(u"SELECT count(*) FROM InvoiceHD WHERE UserCode = 5 AND MasterSerial = %1"_s.arg(invoice)).toInt());
    // The new total is in the header but not posted, so it still waits for the user to save the
    // invoice.
    EXPECT_EQ(frm.HQry().State(), dsEdit);
    EXPECT_NEAR(frm.HQry().FieldByName(u"Total"_s).asFloat(),
                scalar(u"SELECT sum(Total) FROM InvoiceHD WHERE UserCode = 5 AND MasterSerial = %1"_s.arg(invoice)).toDouble(),
                1e-9);
    // The closed screen is deleted through a posted event, which has to be delivered here before
    // the pointer can be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(InvoiceAsist1Frm, nullptr);   // freed once closed
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

// One case fails in the database and the other before any call; in both the typed prices must
// outlive the failure.
TEST_F(InvoiceAsist1FrmTest, ASaveThatFailsKeepsEveryChangeAndTheScreenOpen)
{
    const int invoice = serialOf(2051);
    // The change is made while the dialog is open. The last member tells whether the save got as
    // far as the procedure.
    struct Case {
        const char* name;
        std::function<void(TInvoiceAsist1Frm&)> change;
        QString error;
        bool called;
    };
    const Case cases[] = {
        {"the lines changed meanwhile",
         [&](TInvoiceAsist1Frm& prices) {
             // The price is typed first and the line deleted after it, so the screen saves a group
             // that the database no longer has.
             type(prices, u"ProductCode"_s, 2, u"Total"_s, 1000.0);
             sql(u"DELETE FROM InvoiceHD WHERE UserCode = 5 AND MasterSerial = %1 AND ProductCode = 2"_s.arg(invoice));
         },
         u"שורות של מוצר שתומחר השתנו מאז שהמחירים נקראו: יש לקרוא אותם שוב"_s, true},
        {"more than the procedure takes",
         [&](TInvoiceAsist1Frm& prices) {
             // 400 priced groups are over 8000 characters.
             for (int i = 0; i < 400; ++i) {
                 // Written straight to the dataset, as 400 groups need no grid; the products are
                 // the ones numbered 1000 to 1399 below.
                 TTvADODataSet& rows = prices.Qry1();
                 ASSERT_TRUE(rows.Locate(u"ProductCode"_s, 1000 + i));
                 rows.Edit();
                 rows.FieldByName(u"Total"_s).setValue(12345.6789);
                 rows.Post();
             }
         },
         LangText(5873), false},
    };
    // Generates 400 lines, each with its own product, so that each becomes a separate group. They
    // are there in both cases, but only the second one prices them.
    sql(u"WITH RECURSIVE n (k) AS (SELECT 1000 UNION ALL SELECT k + 1 FROM n WHERE k < 1399) "
        "INSERT INTO InvoiceHD (UserCode, UserSerial, MasterSerial, SendNo, ProductCode, Amount, Weight) "
        "SELECT 5, k, %1, 1, k, 1, 1000 FROM n"_s.arg(invoice));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_calls.clear();
        m_questions.errors.clear();
        int pending = 0;
        bool stillEnabled = false;
        answerPrices(m_questions, [&](TInvoiceAsist1Frm& prices) {
            c.change(prices);
            // Counted before the click and compared after it, so that a change lost on the failed
            // save shows.
            pending = prices.Qry1().PendingUpdatesCount();
            QTest::mouseClick(prices.btnCommit(), Qt::LeftButton);
            EXPECT_EQ(prices.Qry1().PendingUpdatesCount(), pending);
            stillEnabled = prices.btnCommit()->isEnabled();
        });
        // The screen is made before ShowModal, and the handler above runs inside that call. The
        // variables it fills are therefore checked only afterwards, and a pending count above 0
        // also proves that it ran.
        TInvoiceAsist1Frm* prices = TInvoiceAsist1Frm::CreateForDocument(nullptr, 1, 1, invoice);
        EXPECT_NE(prices->ShowModal(), int(mrOk));
        EXPECT_GT(pending, 0);
        EXPECT_TRUE(stillEnabled);
        EXPECT_EQ(m_questions.errors, QList<QString>{c.error});
        // The overlong text is refused by the screen itself, so no call is made for it.
        EXPECT_EQ(callsOf(u"SP65uB_ProductsPricesPerInvoice;1"_s).size(), c.called ? 1 : 0);
    }
    // Nothing was priced.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM InvoiceHD WHERE UserCode = 5 AND MasterSerial = %1 AND Total = 12345.6789"_s
                         .arg(invoice)).toInt(), 0);
}

// Prices one note to the end, then tries another that was already charged.
TEST_F(InvoiceAsist1FrmTest, ADeliveryNoteOpenedThroughTheRegistryIsPricedOnItsOwnLines)
{
    // The demo's note 104 (key 4): 240 kg of product 1, 800 of product 2, 162 of product 4.
    QWidget* w = m_registry.create(u"TInvoiceAsist1Frm"_s, *data().Conn1,
                                                   {{u"Source"_s, 2}, {u"QryType"_s, 1}, {u"Serial"_s, 4}});
    auto* prices = qobject_cast<TInvoiceAsist1Frm*>(w);
    ASSERT_NE(prices, nullptr);
    // Changes one of the three products, so that the text sent can be seen to hold that group
    // alone.
    answerPrices(m_questions, [](TInvoiceAsist1Frm& frm) {
        EXPECT_EQ(frm.Qry1().RecordCount(), 3);
        type(frm, u"ProductCode"_s, 2, u"Total"_s, 8000.0);
        QTest::mouseClick(frm.btnCommit(), Qt::LeftButton);
    });
    EXPECT_EQ(prices->ShowModal(), int(mrOk));
    EXPECT_EQ(sent(), u"4,104,1186,2,800,8000,False"_s);
    // The document's kind goes with the prices and tells the procedure to price note lines, not
    // invoice lines.
    EXPECT_EQ(paramValue(lastCall(u"SP65uB_ProductsPricesPerInvoice;1"_s), u"@PCardType"_s).toInt(), 2);
    // The price is worked out from the sum: 8000 / 800 = 10.
    EXPECT_EQ(scalar(u"SELECT Price || ':' || Total FROM SendHD WHERE UserCode = 5 AND MasterSerial = 4 "
                     "AND MarketerProductCode = 2"_s).toString(), u"10.0:8000.0"_s);
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));

    // A note an invoice charged is priced on the invoice.
    TInvoiceAsist1Frm& charged = make(2, 1, 1);
    type(charged, u"ProductCode"_s, 1, u"Price"_s, 9.0);
    try {
        charged.btnCommitClick();
        ADD_FAILURE() << "a charged note took prices";
    } catch (const TDbError& e) {
        EXPECT_EQ(e.text(), u"תעודה 101 חויבה בחשבונית: מחיריה מוזנים בחשבונית"_s);
    }
    // The refused price is still pending on the screen.
    EXPECT_EQ(charged.Qry1().PendingUpdatesCount(), 1);
}

// Three ways out are tried with one unsaved price: two must ask, while Cancel is itself the
// decision to drop it.
TEST_F(InvoiceAsist1FrmTest, ClosingWithPricesNotSavedAsksFirstAndCancelDropsThemWithoutAQuestion)
{
    const int invoice = serialOf(2051);
    struct Case {
        const char* name;
        std::function<void(QDialog&, TInvoiceAsist1Frm&)> close;
        bool asks;
    };
    const Case cases[] = {
        // The X of a shown dialog rejects it.
        {"the window's X", [](QDialog& dialog, TInvoiceAsist1Frm&) { dialog.reject(); }, true},
        {"Esc in the grid",
         [](QDialog&, TInvoiceAsist1Frm& prices) { QTest::keyClick(prices.dbGrid1(), Qt::Key_Escape); }, true},
        {"Cancel", [](QDialog&, TInvoiceAsist1Frm& prices) { QTest::mouseClick(prices.btnRollBack(), Qt::LeftButton); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_questions.asked.clear();
        answerPrices(m_questions, [&](TInvoiceAsist1Frm& prices) {
            type(prices, u"ProductCode"_s, 2, u"Price"_s, 2.5);
            // The screen sits inside a dialog, so closing and the result are checked on its window
            // and not on the screen.
            QDialog& dialog = *qobject_cast<QDialog*>(prices.window());
            if (c.asks) {
                // No keeps the window and the price; Yes lets both go.
                m_questions.answer(mrNo);
                c.close(dialog, prices);
                ASSERT_EQ(m_questions.asked.size(), 1);
                EXPECT_EQ(m_questions.asked.last().text, LangText(5872));
                EXPECT_EQ(dialog.result(), 0);
                EXPECT_EQ(prices.Qry1().PendingUpdatesCount(), 1);
                // Sets the answer for the second close below, which the asking cases reach after
                // their first try was held back.
                m_questions.answer(mrYes);
            }
            c.close(dialog, prices);
            // The asking cases count two questions, one for No and one for Yes; Cancel closes at
            // once with none.
            EXPECT_EQ(m_questions.asked.size(), c.asks ? 2 : 0);
        });
        TInvoiceAsist1Frm* prices = TInvoiceAsist1Frm::CreateForDocument(nullptr, 1, 1, invoice);
        // The result is the same whichever way the window went, so a caller learns that no prices
        // were saved.
        EXPECT_EQ(prices->ShowModal(), int(mrCancel));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(InvoiceAsist1Frm, nullptr);
    }
    EXPECT_TRUE(callsOf(u"SP65uB_ProductsPricesPerInvoice;1"_s).isEmpty());
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}
