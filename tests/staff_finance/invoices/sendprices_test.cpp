// A delivery note priced per product from its own window: the note menu's command opens the
// prices screen through the screen registry, and the note reads its lines again only on OK.
#include "../../produce/delivery/sendfixture.h"

#include "pricesanswer.h"
#include "staff_finance/register.h"

#include "framework/texts/langstrings.h"

#include <QAction>
#include <QPushButton>

class SendPricesTest : public SendTest {
protected:
    void SetUp() override
    {
        SendTest::SetUp();
        registerStaffFinanceScreens(ScreenRegistry::instance());
    }
    void TearDown() override
    {
        delete InvoiceAsist1Frm;
        SendTest::TearDown();
    }
    // The command from the note menu, the prices screen answered by `act` on it and its buttons.
    void runPrices(TSendFrm& frm, const std::function<void(TInvoiceAsist1Frm&)>& act)
    {
        answerPrices(m_questions, act);
        frm.PopupMenu1Popup();
        ASSERT_TRUE(frm.UpdatePricesAct()->isEnabled());
        frm.UpdatePricesAct()->trigger();
    }
    static void price(TInvoiceAsist1Frm& prices, int product, double total)
    {
        TTvADODataSet& rows = prices.Qry1();
        ASSERT_TRUE(rows.Locate(u"ProductCode"_s, product));
        rows.Edit();
        rows.FieldByName(u"Total"_s).setValue(total);
        rows.Post();
    }
    static QString linePrice(TSendFrm& frm, int product)
    {
        EXPECT_TRUE(frm.DQry().Locate(u"MarketerProductCode"_s, product));
        return frm.DQry().FieldByName(u"Price"_s).asString() + u':' + frm.DQry().FieldByName(u"Total"_s).asString();
    }
};

TEST_F(SendPricesTest, TheNoteMenuPricesTheNotePerProductAndTheLinesAreReadAgainOnOK)
{
    // The demo's note 104 (key 4): 800 kg of product 2 among its lines, not priced yet.
    TSendFrm& frm = note(1, 4);
    const QString before = linePrice(frm, 2);
    struct Case {
        const char* name;
        bool ok;
        double total;
        const char16_t* shown;
    };
    const Case cases[] = {
        {"cancelled", false, 4000, nullptr},
        {"OK", true, 8000, u"10:8000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_calls.clear();
        runPrices(frm, [&](TInvoiceAsist1Frm& prices) {
            EXPECT_EQ(prices.Source, 2);
            EXPECT_EQ(prices.QryType, 1);
            EXPECT_EQ(prices.Serial, 4);
            price(prices, 2, c.total);
            QTest::mouseClick(c.ok ? prices.btnCommit() : prices.btnRollBack(), Qt::LeftButton);
        });
        EXPECT_EQ(callsOf(u"SP65uB_ProductsPricesPerInvoice;1"_s).size(), c.ok ? 1 : 0);
        EXPECT_EQ(callsOf(u"SP503s_SendHD;1"_s).size(), c.ok ? 1 : 0);
        EXPECT_EQ(linePrice(frm, 2), c.shown ? QString::fromUtf16(c.shown) : before);
        EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
    }

    // A closed note is not priced here: the guard refuses before any screen is made.
    sql(u"UPDATE SendH SET Closed = 1 WHERE UserCode = 5 AND UserSerial = 4"_s);
    TSendFrm& closed = note(1, 4);
    runPrices(closed, [](TInvoiceAsist1Frm&) { ADD_FAILURE() << "the prices screen opened on a closed note"; });
    EXPECT_EQ(m_questions.errors, QList<QString>{LangText(1725)});
}
