// The orders diary on the demo account (order 1 of pesticides, received, with a remark; order 2 of
// packing, without one): a new line's date and price, the supplier change question, an order
// refused with its lines kept, the search and its empty result, the print that stops for a
// remark, the duplicate, the toggle and the supplier's inputs offered.
#include "inputsfixture.h"

#include "framework/db/datasetmodel.h"
#include "framework/pickers/list1frm.h"
#include "framework/pickers/rangefrm.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/lookupcombo.h"
#include "support/testseams.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {
// The tests work on the form's two datasets, HQry for the orders and DQry for the lines of the
// current order, and on its widgets. They then compare the recorded procedure calls, the stored
// rows and the questions that were asked. An answer has to be given to m_questions before the step
// that raises the question, because the question comes up inside that step.
class ProductsOrdersFrmTest : public InputsTest {
protected:
    TProductsOrdersFrm& openOrder(int order)
    {
        // Locating the order in HQry is what brings its lines into DQry. The check is an EXPECT
        // because the ASSERT macros return without a value, which a function returning a reference
        // cannot do.
        TProductsOrdersFrm& frm = orders();
        EXPECT_TRUE(frm.HQry().Locate(u"UserSerial"_s, order));
        return frm;
    }
    // The current cell of the lines grid on a field of the current line.
    void toCell(TProductsOrdersFrm& frm, const QString& field)
    {
        // The row is the dataset's current one, so the dataset must be positioned before this is
        // called. The cast is unchecked and relies on the grid's model being a TDataSetModel.
        const auto* model = static_cast<const TDataSetModel*>(frm.DGrid()->model());
        frm.DGrid()->setCurrentIndex(model->index(frm.DQry().currentIndex(), model->columnOf(field)));
    }
    int questionsWith(int text) const
    {
        // The list of asked questions grows through the whole test, so the count is cumulative: a
        // second question with the same text gives 2, and an unchanged count proves that nothing
        // was asked in between. The whole text has to match.
        int n = 0;
        for (const Question& q : m_questions.asked)
            n += q.text == LangText(text);
        return n;
    }
    // It holds the scripted answers, the handler that stands in for modal dialogs, and the errors
    // shown. GoogleTest builds a new fixture for each test, so nothing carries over from one to
    // the next.
    ScriptedQuestions m_questions;
};
} // namespace

TEST_F(ProductsOrdersFrmTest, ANewLineTakesTheOrdersDateAndTheInputsPrice)
{
    TProductsOrdersFrm& frm = openOrder(1);
    TTvADODataSet& lines = frm.DQry();
    ASSERT_EQ(lines.RecordCount(), 3);
    // The new line takes its date and its MasterSerial from the current order without the test
    // setting either.
    lines.Append();
    EXPECT_EQ(lines.FieldByName(u"OrderDate"_s).asDateTime(), QDateTime(QDate(2026, 3, 10), QTime(0, 0)));
    EXPECT_EQ(lines.FieldByName(u"MasterSerial"_s).asInteger(), 1);
    // Setting the product is enough to fill Price: 22 gives 46.0, and changing to 24 replaces that
    // with 6.5 although a price was already there.
    lines.FieldByName(u"ProductCode"_s).setValue(22);
    EXPECT_DOUBLE_EQ(lines.FieldByName(u"Price"_s).asFloat(), 46.0);
    lines.FieldByName(u"ProductCode"_s).setValue(24);   // another input: its price
    EXPECT_DOUBLE_EQ(lines.FieldByName(u"Price"_s).asFloat(), 6.5);
    lines.FieldByName(u"OrderAmount"_s).setValue(12.0);
    lines.Post();

    const DbCallRecord insert = lastCall(u"SP29iD_ProductsOrdersD;1"_s);
    // The lists are compared in order, so a parameter that is added, renamed or moved in the call
    // fails here.
    EXPECT_EQ(paramNames(insert),
              QStringList({u"@PUser"_s, u"@PSerial"_s, u"@PMasterSerial"_s, u"@PProductCode"_s, u"@POrderDesc"_s,
                           u"@POrderSize"_s, u"@POrderAmount"_s, u"@POrderDate"_s, u"@PSupplyDate"_s,
                           u"@PSupplyAmount"_s, u"@POK"_s, u"@PRemarks"_s, u"@PPrice"_s, u"@PField"_s,
                           u"@PPackClean"_s, u"@PPackOK"_s, u"@PExamOK"_s, u"@PExamRemarks"_s, u"@PSendNo"_s,
                           u"@PUpdateOrdersPricesInProducts"_s}));
    // A supply date that was never entered has to reach the procedure as null, not as some default
    // date.
    EXPECT_TRUE(paramValue(insert, u"@PSupplyDate"_s).isNull());
    EXPECT_EQ(paramValue(insert, u"@PUpdateOrdersPricesInProducts"_s), QVariant(false));
    const int key = lines.FieldByName(u"UserSerial"_s).asInteger();
    // The two demo orders hold 3 and 4 lines, so a newly given serial is expected above 7.
    EXPECT_GT(key, 7);
    // Five values are joined into one string to be checked by one query: order 1, product 24,
    // price 6.5, OK 0, and 1 for a missing supply date. The date is tested with IS NULL because
    // joining a null would make the whole string null.
    EXPECT_EQ(scalar(u"SELECT MasterSerial || ',' || ProductCode || ',' || Price || ',' || OK || ',' || "
                     "(SupplyDate IS NULL) FROM ProductsOrdersD WHERE UserCode = 5 AND UserSerial = %1"_s.arg(key)),
              QVariant(u"1,24,6.5,0,1"_s));
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

TEST_F(ProductsOrdersFrmTest, AChangedPriceBecomesTheInputsWhenTheProfileSaysSo)
{
    sql(u"UPDATE Users SET UpdateOrdersPricesInProducts = 1 WHERE UserCode = 5"_s);
    // The profile row was changed directly in the table, so the dataset is reopened to read it.
    // Without this the form could still see the old setting and send false.
    data().UserInfoQry->Close();
    data().UserInfoQry->Open();
    TProductsOrdersFrm& frm = openOrder(2);
    TTvADODataSet& lines = frm.DQry();
    ASSERT_TRUE(lines.Locate(u"ProductCode"_s, 18));   // wooden pallets at 24
    lines.Edit();
    lines.FieldByName(u"Price"_s).setValue(26.5);
    lines.Post();
    EXPECT_EQ(paramValue(lastCall(u"SP29uC_ProductsOrdersD;1"_s), u"@PUpdateOrdersPricesInProducts"_s), QVariant(true));
    // The price has to arrive in two places: the stored product row, and the ProductsQry dataset
    // from which later lookups are answered.
    EXPECT_EQ(scalar(u"SELECT Price FROM Products WHERE UserCode = 5 AND UserSerial = 18"_s), QVariant(26.5));
    EXPECT_EQ(data().ProductsQry->Lookup(u"UserSerial"_s, 18, u"Price"_s), QVariant(26.5));

    // An edit that leaves the price reads nothing again.
    const qsizetype reads = callsOf(u"SP27s_Products;1"_s).size();
    // The profile setting is still on here, so it is the unchanged price alone that spares the
    // catalogue another read.
    lines.Edit();
    lines.FieldByName(u"OrderAmount"_s).setValue(45.0);
    lines.Post();
    EXPECT_EQ(callsOf(u"SP27s_Products;1"_s).size(), reads);
}

TEST_F(ProductsOrdersFrmTest, ChangingTheSupplierOfASavedOrderWithLinesAsks)
{
    TProductsOrdersFrm& frm = openOrder(1);
    TTvADODataSet& header = frm.HQry();
    header.Edit();
    // The question is raised inside setValue, so the answer is given first. Cancel has to put back
    // both the field, to supplier 2, and the name shown in the supplier box.
    m_questions.answer(mrCancel);
    header.FieldByName(u"SupplierCode"_s).setValue(3);
    ASSERT_EQ(questionsWith(1602), 1);
    EXPECT_EQ(m_questions.asked.last().type, mtWarning);
    EXPECT_EQ(m_questions.asked.last().buttons, mbOK | mbCancel);
    EXPECT_EQ(header.FieldByName(u"SupplierCode"_s).asInteger(), 2);
    EXPECT_EQ(frm.edtSupplier()->text(), u"הגנת הצומח בע\"מ"_s);

    // The cancelled change leaves the order in edit mode, so the supplier can be set again without
    // another Edit. This time OK lets supplier 3 stay and Post stores it.
    m_questions.answer(mrOk);
    header.FieldByName(u"SupplierCode"_s).setValue(3);
    EXPECT_EQ(questionsWith(1602), 2);
    EXPECT_EQ(header.FieldByName(u"SupplierCode"_s).asInteger(), 3);
    header.Post();
    EXPECT_EQ(scalar(u"SELECT SupplierCode FROM ProductsOrdersH WHERE UserCode = 5 AND UserSerial = 1"_s), QVariant(3));

    // A new order has no lines to ask about.
    header.Append();
    // No answer is scripted for this change. The count of 1602 staying at 2 shows that the
    // question was not raised.
    header.FieldByName(u"SupplierCode"_s).setValue(1);
    header.Post();
    EXPECT_EQ(questionsWith(1602), 2);
    EXPECT_EQ(paramNames(lastCall(u"SP29iA_ProductsOrdersH;1"_s)),
              QStringList({u"@PUser"_s, u"@PSerial"_s, u"@PSupplierCode"_s, u"@PADate"_s, u"@PClosed"_s, u"@PRemarks"_s}));
    // Orders 1 and 2 exist already, so the new one is numbered 3. Its date was not entered by the
    // test and has to default to today.
    EXPECT_EQ(header.FieldByName(u"UserSerial"_s).asInteger(), 3);
    EXPECT_EQ(header.FieldByName(u"ADate"_s).asDateTime().date(), QDate::currentDate());
}

TEST_F(ProductsOrdersFrmTest, ARefusedOrderKeepsItsLinesAndAnOpenOneGoesWithThem)
{
    // The order is closed in the table before the form is opened, so that the form's first read
    // already leaves it out.
    sql(u"UPDATE ProductsOrdersH SET Closed = 1 WHERE UserCode = 5 AND UserSerial = 1"_s);
    TProductsOrdersFrm& frm = orders();
    EXPECT_FALSE(frm.HQry().Locate(u"UserSerial"_s, 1));   // open orders only
    // Index 1 of the filter brings the closed order into the list, which is needed before its
    // deletion can be tried.
    frm.cmbFilter()->setCurrentIndex(1);
    ASSERT_TRUE(frm.HQry().Locate(u"UserSerial"_s, 1));
    ASSERT_EQ(frm.DQry().RecordCount(), 3);
    m_questions.answer(mrYes);
    // A try block is used rather than EXPECT_THROW because the text of the refusal is checked too.
    // The failure after Delete reports the case where nothing was thrown.
    try {
        frm.HQry().Delete();
        ADD_FAILURE() << "a closed order was deleted";
    } catch (const TDbError& e) {
        EXPECT_EQ(e.text(), u"הזמנה 1 סגורה ולא ניתן למחוק אותה"_s);
    }
    EXPECT_EQ(questionsWith(755), 1);
    // Three line deletions were sent, one for each line, yet the table still holds three lines
    // afterwards. The refusal of the order therefore has to undo the line deletions as well.
    EXPECT_EQ(callsOf(u"SP29d_ProductsOrdersD;1"_s).size(), 3);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM ProductsOrdersD WHERE UserCode = 5 AND MasterSerial = 1"_s), QVariant(3));
    EXPECT_EQ(frm.DQry().RecordCount(), 3);
    EXPECT_EQ(paramNames(lastCall(u"SP29d_ProductsOrdersH;1"_s)),
              QStringList({u"@PUser"_s, u"@PSerial"_s, u"@PLang"_s, u"@PError"_s}));

    // The dataset has to remain usable after the refusal: the same form now deletes order 2, and
    // both the order and its lines disappear.
    ASSERT_TRUE(frm.HQry().Locate(u"UserSerial"_s, 2));
    m_questions.answer(mrYes);
    frm.HQry().Delete();
    EXPECT_EQ(scalar(u"SELECT count(*) FROM ProductsOrdersH WHERE UserCode = 5 AND UserSerial = 2"_s), QVariant(0));
    EXPECT_EQ(scalar(u"SELECT count(*) FROM ProductsOrdersD WHERE UserCode = 5 AND MasterSerial = 2"_s), QVariant(0));
}

TEST_F(ProductsOrdersFrmTest, TheSearchFindsBySupplierAndSaysWhenNothingIsFound)
{
    TProductsOrdersFrm& frm = orders();
    // The handler captures this variable by reference, so changing it later changes what the next
    // search enters without installing a new handler.
    QString docNo;
    m_questions.dialogHandler = [&](QDialog&) {
        RangeFrm->SuppliersCodes = u"3,7"_s;
        RangeFrm->ProductsCodes.clear();
        // With the date range off and no products, the first search is limited by suppliers 3 and
        // 7 alone. Order 1 belongs to supplier 2, so only order 2 with its four lines is left.
        RangeFrm->ChbDateRange()->setChecked(false);
        RangeFrm->edtDocNo()->setText(docNo);
        return int(mrOk);
    };
    frm.BtnSearch()->click();
    ASSERT_TRUE(frm.searchMode());
    const DbCallRecord search = lastCall(u"SP29sRange_ProductsOrdersH;1"_s);
    EXPECT_EQ(paramNames(search), QStringList({u"@PUser"_s, u"@PDateRange"_s, u"@PFromDate"_s, u"@PToDate"_s,
                                               u"@PSuppliers"_s, u"@PProducts"_s, u"@PDocNo"_s}));
    EXPECT_EQ(paramValue(search, u"@PSuppliers"_s), QVariant(u"3,7"_s));
    EXPECT_EQ(paramValue(search, u"@PDateRange"_s), QVariant(false));
    ASSERT_EQ(frm.HQry().RecordCount(), 1);
    EXPECT_EQ(frm.HQry().FieldByName(u"UserSerial"_s).asInteger(), 2);
    EXPECT_EQ(frm.DQry().RecordCount(), 4);
    EXPECT_TRUE(frm.cmbFilter()->isHidden());

    // No new order while the results are shown.
    m_questions.answer(mrOk);
    // The refusal comes in two parts: message 754, which needs its answer beforehand, and then an
    // exception that stops the Append.
    EXPECT_THROW(frm.HQry().Append(), std::exception);
    EXPECT_EQ(questionsWith(754), 1);

    frm.BtnSearch()->click();   // back to the diary
    EXPECT_FALSE(frm.searchMode());
    EXPECT_EQ(frm.HQry().RecordCount(), 2);
    // No order matches document 99, so the search ends in an empty order list after message 1469.
    // The lines dataset is closed then, not merely empty.
    docNo = u"99"_s;
    frm.BtnSearch()->click();
    EXPECT_EQ(questionsWith(1469), 1);
    EXPECT_TRUE(frm.HQry().IsEmpty());
    EXPECT_FALSE(frm.DQry().Active());

    // A refresh leaves the results for the diary's own list.
    m_calls.clear();
    frm.btnRetryClick();
    EXPECT_FALSE(frm.searchMode());
    EXPECT_FALSE(frm.cmbFilter()->isHidden());
    EXPECT_EQ(paramNames(lastCall(u"SP29s_ProductsOrdersH;1"_s)), QStringList({u"@PUser"_s, u"@PClosed"_s}));
    EXPECT_EQ(frm.HQry().RecordCount(), 2);

    // A cancelled search changes nothing.
    m_questions.dialogHandler = [](QDialog&) { return int(mrCancel); };
    frm.BtnSearch()->click();
    EXPECT_FALSE(frm.searchMode());
    EXPECT_EQ(frm.HQry().RecordCount(), 2);
}

TEST_F(ProductsOrdersFrmTest, PrintingAnOrderWithoutARemarkMayStopForOne)
{
    TProductsOrdersFrm& frm = openOrder(2);
    // Yes means stopping to write the remark. The print procedure is then not called, no report
    // form is created, and the focus moves to the remarks box.
    m_questions.answer(mrYes);
    frm.PrintBtn()->click();
    EXPECT_EQ(questionsWith(1463), 1);
    EXPECT_EQ(m_questions.asked.last().buttons, mbYes | mbNo);
    EXPECT_TRUE(callsOf(u"SPR6_ProductOrder;1"_s).isEmpty());
    EXPECT_EQ(ProductOrderRFrm, nullptr);
    EXPECT_EQ(frm.focusWidget(), frm.edtRemarks());
}

TEST_F(ProductsOrdersFrmTest, ADuplicateIsMadeOnTheServerAndTheListStaysAsItIs)
{
    TProductsOrdersFrm& frm = openOrder(1);
    m_questions.answer(mrOk);
    // The menu action is looked up by its object name, so renaming it in the form breaks this
    // test.
    frm.findChild<QAction*>(u"N1"_s)->trigger();
    EXPECT_EQ(questionsWith(1464), 1);
    EXPECT_EQ(paramValue(lastCall(u"SP66_DuplicateOrder;1"_s), u"@PSerial"_s), QVariant(1));
    // The join counts only lines of order 3 that have supplier 2 on their order and no supply
    // date. Three of them mean that all of order 1's lines were copied without their supply dates.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM ProductsOrdersD d JOIN ProductsOrdersH h "
                     "ON h.UserCode = d.UserCode AND h.UserSerial = d.MasterSerial "
                     "WHERE h.UserCode = 5 AND h.UserSerial = 3 AND h.SupplierCode = 2 AND d.SupplyDate IS NULL"_s),
              QVariant(3));
    EXPECT_EQ(frm.HQry().RecordCount(), 2);
}

TEST_F(ProductsOrdersFrmTest, EnterOnTheIntactColumnTogglesIt)
{
    TProductsOrdersFrm& frm = openOrder(2);
    TTvADODataSet& lines = frm.DQry();
    // The row must be chosen before toCell, which takes it from the dataset. The key is pressed
    // twice to see the value go to true and back to false.
    lines.First();
    toCell(frm, u"OK"_s);
    QTest::keyClick(frm.DGrid(), Qt::Key_Return);
    EXPECT_TRUE(lines.FieldByName(u"OK"_s).asBoolean());
    QTest::keyClick(frm.DGrid(), Qt::Key_Return);
    EXPECT_FALSE(lines.FieldByName(u"OK"_s).asBoolean());
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

TEST_F(ProductsOrdersFrmTest, TheProductListOffersTheInputsInUseAndIsReadAgainAfterTheCatalogue)
{
    // Input 26 is taken out of use before the form opens, so the list must leave it out.
    sql(u"UPDATE Products SET Active = 0 WHERE UserCode = 5 AND UserSerial = 26"_s);
    TProductsOrdersFrm& frm = openOrder(2);
    TTvADODataSet& lines = frm.DQry();
    lines.First();
    toCell(frm, u"LuProduct"_s);
    QString name, title;
    bool strapOffered = true;
    int shown = 0;
    // The handler runs while the list is open and copies what it needs into local variables,
    // because the dialog is gone once the call returns.
    m_questions.dialogHandler = [&](QDialog& dialog) {
        name = dialog.objectName();
        title = dialog.windowTitle();
        EXPECT_EQ(ListFrmA, &dialog);
        TDataSet* offered = static_cast<TList1Frm&>(dialog).DS1();
        shown = offered->RecordCount();
        strapOffered = offered->Locate(u"UserSerial"_s, 26);
        // This Locate comes last on purpose: it leaves the list on input 25, and accepting the
        // dialog takes the current row. Looking for 26 afterwards could change what is chosen.
        EXPECT_TRUE(offered->Locate(u"UserSerial"_s, 25));
        return int(QDialog::Accepted);
    };
    frm.DGridEditButtonClick();
    EXPECT_EQ(name, u"ListFrmA"_s);
    EXPECT_EQ(title, LangText(1461));
    EXPECT_FALSE(strapOffered);
    // The list is read by a procedure that takes a supplier, yet the number shown is compared with
    // all active inputs of the account.
    EXPECT_EQ(shown, scalar(u"SELECT count(*) FROM Products WHERE UserCode = 5 AND Active = 1"_s).toInt());
    EXPECT_EQ(ListFrmA, nullptr);
    EXPECT_EQ(lines.FieldByName(u"ProductCode"_s).asInteger(), 25);
    EXPECT_DOUBLE_EQ(lines.FieldByName(u"Price"_s).asFloat(), 1.2);
    lines.Post();

    // Read once for the supplier; again once the catalogue has changed.
    const DbCallRecord read = lastCall(u"SP27s_ProductsBySupplier;1"_s);
    EXPECT_EQ(paramValue(read, u"@PSupplier"_s), QVariant(3));
    frm.DGridEditButtonClick();
    EXPECT_EQ(callsOf(u"SP27s_ProductsBySupplier;1"_s).size(), 1);
    // While the flag is off, a second opening reuses the list already read. Turning it on causes
    // exactly one more read, and the form clears it again.
    frm.ProductsChanged = true;
    frm.DGridEditButtonClick();
    EXPECT_EQ(callsOf(u"SP27s_ProductsBySupplier;1"_s).size(), 2);
    EXPECT_FALSE(frm.ProductsChanged);
}

TEST_F(ProductsOrdersFrmTest, AnInputAddedFromTheProductListIsOfferedAndChosenAtOnce)
{
    TProductsOrdersFrm& frm = openOrder(2);
    TTvADODataSet& lines = frm.DQry();
    lines.First();
    toCell(frm, u"LuProduct"_s);
    int added = 0;
    bool offered = false;
    // One handler serves two nested dialogs. Clicking the list's add button opens the catalogue
    // modally, so the handler is entered a second time before that click returns, and the object
    // name tells the two apart.
    m_questions.dialogHandler = [&](QDialog& dialog) {
        if (dialog.objectName() == u"ProductsFrm"_s) {
            // The catalogue, shown modally behind the list: a new packing input.
            ProductsFrm->cmbDepartments()->setKeyValue(2);
            TTvADODataSet& rows = ProductsFrm->Qry1();
            rows.Append();
            rows.FieldByName(u"Name"_s).setValue(u"מפריד קרטון"_s);
            rows.FieldByName(u"UnitsCode"_s).setValue(5);
            rows.FieldByName(u"Price"_s).setValue(0.35);
            rows.Post();
            // The serial is read after Post, once the row has been saved. If the catalogue never
            // opened, added stays 0 and the check in the list fails.
            added = rows.FieldByName(u"UserSerial"_s).asInteger();
            return int(QDialog::Accepted);
        }
        auto& list = static_cast<TList1Frm&>(dialog);
        EXPECT_TRUE(!list.btnAdd()->isHidden() && list.btnAdd()->isEnabled());
        list.btnAdd()->click();
        // Locate does two jobs here: it proves that the new input is in the open list, and it
        // makes it the current row that accepting will choose.
        offered = added > 0 && list.DS1()->Locate(u"UserSerial"_s, added);
        return int(QDialog::Accepted);
    };
    frm.DGridEditButtonClick();
    ASSERT_TRUE(offered);
    // Objects released with deleteLater are destroyed only when their deferred events are handled.
    // They are sent by hand here, so that the check for a null ProductsFrm does not depend on an
    // event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ProductsFrm, nullptr);   // closed after its modal show
    EXPECT_EQ(lines.FieldByName(u"ProductCode"_s).asInteger(), added);
    EXPECT_EQ(lines.FieldByName(u"LuProduct"_s).asString(), u"מפריד קרטון"_s);
    EXPECT_DOUBLE_EQ(lines.FieldByName(u"Price"_s).asFloat(), 0.35);
    lines.Post();
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}
