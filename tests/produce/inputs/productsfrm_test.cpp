// The inputs catalogue on the demo account: a new row's defaults by department, the key and the
// fertiliser's link drawn at the post, the names it refuses without a write, the spray-material
// pick, the columns of each department, the grid asking for a department, what its close
// tells the orders screen, and the department box's prompt shown whole.
#include "inputsfixture.h"

#include "framework/db/datasetmodel.h"
#include "framework/pickers/list1frm.h"
#include "framework/settings/installation.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/lookupcombo.h"
#include "support/loopbackhttpserver.h"
#include "support/testseams.h"

#include <QComboBox>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {
// Drives the inputs catalogue through its department box, grid and dataset, and checks the
// recorded procedure calls as well as the stored rows. There are no rows until a department is
// chosen, so the tests go through chooseDepartment and work on the dataset it returns. A refusal
// reaches a test as a TDbError when the test calls the dataset itself, and as a recorded message
// when the window speaks to the user. Recorded calls pile up, so they are cleared before a step
// whose calls are ordered or ruled out.
class ProductsFrmTest : public InputsTest {
protected:
    // The reference is to the window's one dataset, so one taken earlier shows the new
    // department's rows after another call.
    TTvADODataSet& chooseDepartment(TProductsFrm& frm, int department)
    {
        frm.cmbDepartments()->setKeyValue(department);
        EXPECT_EQ(frm.department(), department);
        return frm.Qry1();
    }
    bool columnShown(TProductsFrm& frm, const QString& field)
    {
        // A field without a column gives a negative index, which counts as not shown.
        const int column = frm.gridModel()->columnOf(field);
        return column >= 0 && !frm.dbGrid1()->isColumnHidden(column);
    }
    // Gives the position of the procedure's first call, so that two positions tell which ran
    // first; -1 when it was not called. Letter case is ignored.
    int callIndex(const QString& procedure) const
    {
        for (qsizetype i = 0; i < m_calls.size(); ++i)
            if (m_calls[i].procedure.compare(procedure, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }
    // Stands in for the user throughout the test: messages are recorded, and dialogs are answered
    // by dialogHandler.
    ScriptedQuestions m_questions;
};
} // namespace

// The defaults are read between Append and Cancel, so nothing is stored and the next department
// can be chosen from a dataset at rest.
TEST_F(ProductsFrmTest, ANewRowTakesItsDepartmentsDefaults)
{
    TProductsFrm& frm = catalogue();
    // No department is chosen at first: the list stays closed.
    EXPECT_FALSE(frm.Qry1().Active());
    // A QVariant can expect no value at all, as for department 9, which differs from the 0 of
    // departments 5 and 6.
    struct Case {
        int department;
        QVariant clause;
    };
    const Case cases[] = {{1, 8}, {2, 9}, {3, 14}, {4, 4}, {5, 0}, {6, 0}, {7, 3}, {8, 10}, {9, QVariant()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.department);
        TTvADODataSet& rows = chooseDepartment(frm, c.department);
        ASSERT_TRUE(rows.Active());
        rows.Append();
        EXPECT_EQ(rows.FieldByName(u"BudgetClauseCode"_s).value(), c.clause);
        EXPECT_EQ(rows.FieldByName(u"DepartmentCode"_s).asInteger(), c.department);
        EXPECT_TRUE(rows.FieldByName(u"Active"_s).asBoolean());
        // Stock and units are compared as QVariants, so a null would fail here; asFloat or
        // asString could hide it behind a 0 or an empty text.
        EXPECT_EQ(rows.FieldByName(u"StockAmount"_s).value(), QVariant(0.0));
        EXPECT_EQ(rows.FieldByName(u"Units"_s).value(), QVariant(u""_s));
        rows.Cancel();
    }
    // A department the catalogue does not list yet.
    EXPECT_EQ(TProductsFrm::defaultBudgetClause(10), QVariant(20));
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

// A fertiliser's FK is its own key, so the key must be known before the row is inserted. The post
// therefore calls SP110_GetTableKey first and passes the result as both @PSerial and @PFK.
TEST_F(ProductsFrmTest, AFertiliserIsInsertedLinkedToItsOwnKeyDrawnFirst)
{
    TProductsFrm& frm = catalogue();
    TTvADODataSet& rows = chooseDepartment(frm, 4);
    // Opening the catalogue and choosing the department may have made calls of their own; from
    // here on the list holds those of the post.
    m_calls.clear();
    rows.Append();
    // The spaces around the name are dropped on the way to the database: the stored name is
    // compared without them below.
    rows.FieldByName(u"Name"_s).setValue(u"  אשלגן גופרתי  "_s);
    rows.FieldByName(u"UnitsCode"_s).setValue(1);
    rows.FieldByName(u"N"_s).setValue(0.0);
    rows.FieldByName(u"K"_s).setValue(50.0);
    rows.FieldByName(u"Mg"_s).setValue(1.5);
    rows.Post();

    const int keyCall = callIndex(u"SP110_GetTableKey;1"_s);
    const int insertCall = callIndex(u"SP27i_Products;1"_s);
    // Both positions index m_calls next, so a missing call has to stop the test here.
    ASSERT_GE(keyCall, 0);
    ASSERT_GT(insertCall, keyCall);
    EXPECT_EQ(paramValue(m_calls[keyCall], u"@PTable"_s), QVariant(u"Products"_s));
    const DbCallRecord& insert = m_calls[insertCall];
    EXPECT_EQ(paramNames(insert),
              QStringList({u"@PUser"_s, u"@PSerial"_s, u"@PDepartmentCode"_s, u"@PName"_s, u"@PEngName"_s,
                           u"@PProductId"_s, u"@PUnits"_s, u"@PStockAmount"_s, u"@PPrice"_s, u"@PRemarks"_s, u"@PFK"_s,
                           u"@PUnitsCode"_s, u"@PItemTypeCode"_s, u"@PN"_s, u"@PP"_s, u"@PK"_s, u"@PWeight"_s,
                           u"@PBudgetClauseCode"_s, u"@PActive"_s, u"@PMg"_s}));
    // After the post the row itself carries the drawn key.
    const int key = rows.FieldByName(u"UserSerial"_s).asInteger();
    EXPECT_GT(key, 26);   // after the demo's inputs
    EXPECT_EQ(paramValue(insert, u"@PSerial"_s), QVariant(key));
    EXPECT_EQ(paramValue(insert, u"@PFK"_s), QVariant(key));
    // With a key of 27 the text would end in 27,4,1.5. The 4 is the clause that department 4 gave
    // the new row; the test did not set it.
    EXPECT_EQ(scalar(u"SELECT Name || ',' || FK || ',' || BudgetClauseCode || ',' || Mg FROM Products "
                     "WHERE UserCode = 5 AND UserSerial = %1"_s.arg(key)),
              QVariant(u"אשלגן גופרתי,%1,4,1.5"_s.arg(key)));

    // An edit keeps the key and goes through the update with the same parameters.
    rows.Edit();
    rows.FieldByName(u"Price"_s).setValue(4.75);
    rows.Post();
    const DbCallRecord update = lastCall(u"SP27u_Products;1"_s);
    EXPECT_EQ(paramNames(update), paramNames(insert));
    EXPECT_EQ(scalar(u"SELECT Price FROM Products WHERE UserCode = 5 AND UserSerial = %1"_s.arg(key)), QVariant(4.75));
}

// The two refusals come at different moments: a blank name is stopped at the post, a typed
// pesticide name as soon as it is set. Neither draws a key or reaches the insert.
TEST_F(ProductsFrmTest, ABlankNameOrATypedPesticideNameIsRefusedWithoutAWrite)
{
    TProductsFrm& frm = catalogue();
    TTvADODataSet& rows = chooseDepartment(frm, 2);
    const QVariant products = scalar(u"SELECT count(*) FROM Products WHERE UserCode = 5"_s);
    m_calls.clear();
    rows.Append();
    // The unit is filled in so that the name is left as the reason for the refusal.
    rows.FieldByName(u"UnitsCode"_s).setValue(5);
    rows.FieldByName(u"Name"_s).setValue(u"   "_s);
    try {
        rows.Post();
        ADD_FAILURE() << "a blank name was posted";
    } catch (const TDbError& e) {
        EXPECT_EQ(e.text(), LangText(837));
    }
    // The refused row stays open for correction, so it must be cancelled before another department
    // is chosen.
    EXPECT_EQ(rows.State(), dsInsert);
    rows.Cancel();

    // A pesticide's name comes from the spray-materials list only.
    chooseDepartment(frm, 1);
    rows.Append();
    try {
        rows.FieldByName(u"Name"_s).setValue(u"גופרית"_s);
        ADD_FAILURE() << "a typed pesticide name was taken";
    } catch (const TDbError& e) {
        EXPECT_EQ(e.text(), LangText(409));
    }
    // The refusal came before the value was taken, so the field is still null.
    EXPECT_TRUE(rows.FieldByName(u"Name"_s).isNull());
    rows.FieldByName(u"UnitsCode"_s).setValue(3);
    EXPECT_THROW(rows.Post(), TDbError);   // and a row without a name has none to post
    rows.Cancel();

    EXPECT_TRUE(callsOf(u"SP110_GetTableKey;1"_s).isEmpty());
    EXPECT_TRUE(callsOf(u"SP27i_Products;1"_s).isEmpty());
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Products WHERE UserCode = 5"_s), products);
}

// Choosing the material the row already has leaves it unmodified. Another one replaces the link,
// both names, the product id and the unit together.
TEST_F(ProductsFrmTest, APesticideTakesTheChosenMaterialsNamesAndUnitOnce)
{
    TProductsFrm& frm = catalogue();
    TTvADODataSet& rows = chooseDepartment(frm, 1);
    ASSERT_TRUE(rows.Locate(u"UserSerial"_s, 21));   // sulphur, material 16
    QTableView& grid = *frm.dbGrid1();
    // The pick works on the current cell, so the grid is put on the Name column of the located
    // row.
    grid.setCurrentIndex(frm.gridModel()->index(rows.currentIndex(), frm.gridModel()->columnOf(u"Name"_s)));
    // The handler captures this by reference, so setting it to 18 later changes what the same
    // handler picks the second time.
    int material = 16;
    QString title;
    m_questions.dialogHandler = [&](QDialog& dialog) {
        title = dialog.windowTitle();
        // The handler runs while the dialog is open: it puts the list on the material and accepts,
        // as the user would.
        EXPECT_TRUE(List1Frm->DS1()->Locate(u"Code"_s, material));
        return int(QDialog::Accepted);
    };
    frm.dbGrid1EditButtonClick();
    EXPECT_EQ(title, LangText(836));
    EXPECT_EQ(rows.State(), dsEdit);   // the same material: nothing changes
    EXPECT_FALSE(rows.Modified());

    material = 18;   // mancozeb
    // Return on the cell opens the same pick as the edit button; the row is still in edit from the
    // first one.
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(rows.FieldByName(u"FK"_s).asInteger(), 18);
    EXPECT_EQ(rows.FieldByName(u"Name"_s).asString(), u"מנקוזב 75%"_s);
    EXPECT_EQ(rows.FieldByName(u"EngName"_s).asString(), u"Mancozeb 75% WG"_s);
    EXPECT_EQ(rows.FieldByName(u"ProductId"_s).asString(), u"mancozeb"_s);
    EXPECT_EQ(rows.FieldByName(u"UnitsCode"_s).asInteger(), 2);
    rows.Post();
    EXPECT_EQ(scalar(u"SELECT FK || ',' || ProductId FROM Products WHERE UserCode = 5 AND UserSerial = 21"_s),
              QVariant(u"18,mancozeb"_s));
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

// One window goes through the four departments in turn, so a column shown for one must be hidden
// again for the next, as N is from 4 to 2.
TEST_F(ProductsFrmTest, EachDepartmentShowsItsOwnColumns)
{
    TProductsFrm& frm = catalogue();
    struct Case {
        int department;
        bool contents;   // N, P, K, Mg and whether in use
        bool weight;
        bool namePicked;
    };
    for (const Case& c : {Case{4, true, false, false}, Case{2, false, true, false}, Case{7, false, false, false},
                          Case{1, false, false, true}}) {
        SCOPED_TRACE(c.department);
        chooseDepartment(frm, c.department);
        for (const QString& field : {u"N"_s, u"P"_s, u"K"_s, u"Mg"_s, u"Active"_s})
            EXPECT_EQ(columnShown(frm, field), c.contents) << qPrintable(field);
        EXPECT_EQ(columnShown(frm, u"Weight"_s), c.weight);
        // Of these four, department 1 alone has a picker for the name, the one where typing a name
        // is refused.
        EXPECT_EQ(frm.declaredColumn(u"Name"_s)->isPicker(), c.namePicked);
    }
}

TEST_F(ProductsFrmTest, TheGridAsksForADepartmentFirst)
{
    TProductsFrm& frm = catalogue();
    frm.activateWindow();
    // Qt gives keyboard focus only within the active window, so without this wait setFocus might
    // bring no message.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
    EXPECT_TRUE(m_questions.errors.isEmpty());   // opening the screen asks nothing
    frm.dbGrid1()->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(m_questions.errors.size(), 1);
    EXPECT_EQ(m_questions.errors.first(), LangText(1500));
    // The focus is sent back to the box, where the user can make the missing choice.
    EXPECT_TRUE(frm.cmbDepartments()->hasFocus());

    chooseDepartment(frm, 2);
    // Focus enters the grid a second time, and with a department chosen the count stays at the one
    // message from before.
    frm.dbGrid1()->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(m_questions.errors.size(), 1);
}

TEST_F(ProductsFrmTest, AnInputInUseOnlyIsShownAndARefusedDeleteKeepsIt)
{
    TProductsFrm& frm = catalogue();
    TTvADODataSet& rows = chooseDepartment(frm, 2);
    // The screen opens with filter 1, the inputs in use; filter 0 also lists those no longer in
    // use.
    EXPECT_EQ(frm.cmbFilter()->currentIndex(), 1);
    ASSERT_TRUE(rows.Locate(u"UserSerial"_s, 26));
    rows.Edit();
    rows.FieldByName(u"Active"_s).setValue(false);
    rows.Post();
    // The row just posted as not in use is looked for after the list has been read again with the
    // filter.
    frm.btnRetryClick();
    EXPECT_FALSE(rows.Locate(u"UserSerial"_s, 26));
    frm.cmbFilter()->setCurrentIndex(0);
    EXPECT_TRUE(rows.Locate(u"UserSerial"_s, 26));

    // The carton box is on the packing order: it stays, and the refusal says where.
    ASSERT_TRUE(rows.Locate(u"UserSerial"_s, 16));
    try {
        rows.Delete();
        ADD_FAILURE() << "an ordered input was deleted";
    } catch (const TDbError& e) {
        EXPECT_EQ(e.text(), u"לא ניתן למחוק את התשומה ארגז קרטון 10 ק\"ג, היא עדיין רשומה ב: שורות הזמנות רכש (1)"_s);
    }
    // The refused row must still be in the open list too, not just in the database.
    EXPECT_TRUE(rows.Locate(u"UserSerial"_s, 16));
    EXPECT_EQ(paramNames(lastCall(u"SP27d_Products;1"_s)), QStringList({u"@PUser"_s, u"@PSerial"_s}));
    ASSERT_TRUE(rows.Locate(u"UserSerial"_s, 26));
    rows.Delete();
    // One of the two is left: 16, which an order names; 26 has been deleted.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Products WHERE UserCode = 5 AND UserSerial IN (16, 26)"_s), QVariant(1));
}

TEST_F(ProductsFrmTest, ClosingRefreshesTheOpenListsAndTellsTheOrdersScreen)
{
    // One shared list is opened and the other left closed, to show that the close refreshes the
    // first without opening the second.
    data().ProductsQry->Open();
    ASSERT_FALSE(data().ProductsByDepartmentPacksQry->Active());
    TProductsOrdersFrm& diary = orders();
    // Cleared by hand, so a true after the close has to come from the catalogue.
    diary.ProductsChanged = false;
    TProductsFrm& frm = catalogue();
    TTvADODataSet& rows = chooseDepartment(frm, 2);
    ASSERT_TRUE(rows.Locate(u"UserSerial"_s, 24));
    rows.Edit();
    rows.FieldByName(u"Price"_s).setValue(7.25);
    frm.close();   // posts the edit
    EXPECT_TRUE(diary.ProductsChanged);
    // Lookup reads the rows the shared list has loaded, so finding 7.25 means they were read again
    // after the edit was posted.
    EXPECT_EQ(data().ProductsQry->Lookup(u"UserSerial"_s, 24, u"Price"_s), QVariant(7.25));
    EXPECT_FALSE(data().ProductsByDepartmentPacksQry->Active());
    // The closed window is removed by a deferred delete, which the test has to deliver itself, as
    // no event loop is running. The global pointer is null after that.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ProductsFrm, nullptr);
}

TEST_F(ProductsFrmTest, PrintingRequestsTheReportOfTheDepartmentShown)
{
    // The loopback server receives the report request and the opener records the address to be
    // shown, so the test can check both.
    LoopbackHttpServer server;
    RecordingOpener opener;
    // The setting must be stored before SetWebBaseAddresses builds the addresses from it, and both
    // must come before the print.
    Installation::setValue(QString::fromLatin1(Installation::kLocalWebServer), server.url(u""_s));
    data().SetWebBaseAddresses();
    TProductsFrm& frm = catalogue();
    chooseDepartment(frm, 4);
    frm.PrintBtn()->click();
    ASSERT_EQ(server.requests.size(), 1);
    const QString body = QString::fromUtf8(server.requests.first().body);
    EXPECT_TRUE(body.contains(u"<Department>4</Department>"_s)) << qPrintable(body);
    EXPECT_TRUE(body.contains(u"<Desc>%1</Desc>"_s.arg(frm.cmbDepartments()->currentText()))) << qPrintable(body);
    // The single request leads to a single opened page, whose address carries an id.
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_TRUE(opener.opened.first().toString().contains(u"Products1.asp?id="_s));
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

TEST_F(ProductsFrmTest, TheDepartmentBoxShowsItsWholePromptInABarWithLittleRoom)
{
    Lang = 2;   // the longer prompt
    TProductsFrm& frm = catalogue();
    frm.resize(frm.minimumSizeHint().width(), frm.height());   // the bar's every widget at its least
    TLookupCombo& box = *frm.cmbDepartments();
    // With nothing chosen, the prompt is what the box paints, so its text is the one to measure.
    ASSERT_EQ(box.currentIndex(), -1);
    ASSERT_EQ(box.placeholderText(), LangText(1500));
    QStyleOptionComboBox option;
    option.initFrom(&box);
    // The style gives the part of the box left for text, without frame and arrow. The full width
    // of the box could be enough while the prompt was still cut off.
    const QRect text = box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);
    EXPECT_GE(text.width(), box.fontMetrics().horizontalAdvance(box.placeholderText()));
}
