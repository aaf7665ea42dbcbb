// The clients screen on the demo account: the active filter, a client added as the delivery note
// adds one, discounts and branches following the current client and written on close, and the
// pickers' lists.
#include "../financefixture.h"

#include "framework/db/datasetmodel.h"
#include "framework/db/dberror.h"
#include "framework/texts/langstrings.h"
#include "support/testseams.h"

#include <QComboBox>
#include <QLabel>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {
// Drives the clients screen through its grids, pages and datasets, and checks both what it shows
// and what reached the database, by SQL or by the recorded procedure calls. The pages share one
// current client: the row located in the client list decides which discounts and branches are
// shown and which client a new one belongs to. Tests that use those pages therefore locate the
// client before turning the page. Questions, errors and picker lists go to scripted answers, which
// have to be set before the action that raises them.
const QDateTime kZeroDate(QDate(1899, 12, 30), QTime(0, 0));

// Puts the grid's cursor on a column of its current row.
void selectColumn(QTableView& grid, const QString& fieldName)
{
    // The cast holds only for a grid whose model is a TDataSetModel. The row comes from the
    // dataset's own cursor, so the dataset must already stand on the wanted record.
    auto* model = static_cast<TDataSetModel*>(grid.model());
    grid.setCurrentIndex(model->index(model->dataSet()->currentIndex(), model->columnOf(fieldName)));
}
} // namespace

class ClientsFrmTest : public FinanceTest {
protected:
    TClientsFrm& clients() { return screen<TClientsFrm>(u"TClientsFrm"_s); }
};

TEST_F(ClientsFrmTest, OpensOnActiveClientsAndANewOneIsActive)
{
    TClientsFrm& frm = clients();
    TTvADODataSet& list = frm.Qry1();
    // Index 1 of the filter shows the active clients and index 0 all of them.
    EXPECT_EQ(frm.cmbFilter()->currentIndex(), 1);
    EXPECT_EQ(list.RecordCount(), 3);   // the demo's fourth client is no longer in use
    frm.cmbFilter()->setCurrentIndex(0);
    EXPECT_EQ(list.RecordCount(), 4);
    // The filter is back on active clients before the row is added, so the new client has to be
    // active to stay in the list after the refresh.
    frm.cmbFilter()->setCurrentIndex(1);
    EXPECT_EQ(list.RecordCount(), 3);

    list.Append();
    list.FieldByName(u"Name"_s).setValue(u"ירקות הגליל"_s);
    list.FieldByName(u"City"_s).setValue(u"צפת"_s);
    list.Post();
    EXPECT_EQ(list.FieldByName(u"UserSerial"_s).asInteger(), 5);   // the key the insert gave
    // The three values are joined without separators: Active 1, the city, MarketerCode 0. Only the
    // name and city were typed, so the 1 and the 0 are what a new client gets by itself.
    EXPECT_EQ(scalar(u"SELECT Active || City || MarketerCode FROM Clients WHERE UserCode = 5 AND UserSerial = 5"_s),
              QVariant(u"1צפת0"_s));
    // A refresh keeps the filter.
    frm.btnRetryClick();
    // Five clients are now in the table; the list holds the demo's three active ones and the new
    // one.
    EXPECT_EQ(list.RecordCount(), 4);
    EXPECT_EQ(frm.cmbFilter()->currentIndex(), 1);
}

// The delivery note's way: the screen made through the registry and never shown, a row appended
// with the marketer's name and code, posted, and the screen closed.
TEST_F(ClientsFrmTest, MarketerClientAddedThroughTheUnshownScreenIsFoundAtOnce)
{
    // The shared copy is opened before the client exists, and the test never reads it again
    // itself. Finding the new row in it later shows that adding the client through the screen
    // brought it up to date.
    TTvADODataSet& shared = *data().ClientsQry;
    shared.Open();
    ASSERT_FALSE(shared.Locate(u"MarketerCode"_s, 112));
    auto* frm = qobject_cast<TTvBasicGridFrm*>(ScreenRegistry::instance().single(u"TClientsFrm"_s, *data().Conn1));
    // The cast gives null if the registry made no such screen, and the test has to stop before the
    // pointer is used.
    ASSERT_NE(frm, nullptr);
    ASSERT_FALSE(frm->isVisible());
    TTvADODataSet& list = *frm->DS1();
    list.Append();
    list.FieldByName(u"Name"_s).setValue(u"Brivane"_s);
    list.FieldByName(u"MarketerCode"_s).setValue(112);
    list.Post();
    frm->close();

    ASSERT_TRUE(shared.Locate(u"MarketerCode"_s, 112));
    EXPECT_EQ(shared.FieldByName(u"Name"_s).asString(), u"Brivane"_s);
    EXPECT_TRUE(shared.FieldByName(u"Active"_s).asBoolean());
    const DbCallRecord insert = lastCall(u"SP500iA_Clients;1"_s);
    // The names are compared as an ordered list, so a parameter added, dropped or moved fails
    // here.
    EXPECT_EQ(paramNames(insert),
              QStringList({u"@PUser"_s, u"@PSerial"_s, u"@PName"_s, u"@PAddress"_s, u"@PCity"_s, u"@PZip"_s,
                           u"@PFax"_s, u"@PTel1"_s, u"@PTel2"_s, u"@PEmail"_s, u"@PContactPerson"_s, u"@PRemarks"_s,
                           u"@PAkivutFormula"_s, u"@PMarketerCode"_s, u"@PActive"_s, u"@PCompanyNo"_s}));
    // The key in the recorded call must be the one the shared copy now shows for the client.
    EXPECT_EQ(paramValue(insert, u"@PSerial"_s), shared.FieldByName(u"UserSerial"_s).value());
    // A closed screen is destroyed by a deferred delete event, and no event loop runs here to
    // deliver it. Sending it by hand lets the test see that the global pointer is cleared along
    // with the screen.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ClientsFrm, nullptr);
}

TEST_F(ClientsFrmTest, ADiscountTypedWhenTheScreenClosesIsWritten)
{
    ScriptedQuestions questions;
    TClientsFrm& frm = clients();
    ASSERT_TRUE(frm.Qry1().Locate(u"UserSerial"_s, 3));
    frm.Pages()->setCurrentIndex(1);
    EXPECT_EQ(frm.lblDiscountsClient()->text(), u"מרכול הכפר"_s);
    TTvADODataSet& discounts = frm.DiscountsQry();
    // Client 3 starts with no discounts, so the row read back at the end can only be the one typed
    // here.
    EXPECT_TRUE(discounts.IsEmpty());

    // Without its start date the row is refused, and the screen stays open with it.
    discounts.Append();
    discounts.FieldByName(u"DiscountA"_s).setValue(3.5);
    // Closing tries to write the pending row. The refusal is shown as one error naming the missing
    // start date, the close is called off, and the row stays in insert so that what was typed is
    // not lost.
    frm.close();
    EXPECT_TRUE(frm.isVisible());
    ASSERT_EQ(questions.errors.size(), 1);
    EXPECT_TRUE(questions.errors[0].contains(u"מתאריך"_s)) << questions.errors[0].toStdString();
    EXPECT_EQ(discounts.State(), dsInsert);

    // Completes the same pending row; the second close writes it and goes through.
    discounts.FieldByName(u"FromDate"_s).setValue(QDateTime(QDate(2026, 4, 1), QTime(0, 0)));
    frm.close();
    EXPECT_FALSE(frm.isVisible());
    // Reads as family 0, product 0, 3.5 percent and no end date. The coalesce matters because
    // joining a null to text would make the whole result null.
    EXPECT_EQ(scalar(u"SELECT FamilyCode || ' ' || ProductCode || ' ' || DiscountA || ' ' || coalesce(ToDate, '-') "
                     "FROM ClientsDiscounts WHERE UserCode = 5 AND ClientCode = 3"_s),
              QVariant(u"0 0 3.5 -"_s));
    // An empty end date takes two forms: the call carries the zero date, while the table row read
    // above holds null.
    const DbCallRecord insert = lastCall(u"SP_ClientsDiscounts_Insert;1"_s);
    EXPECT_EQ(paramNames(insert),
              QStringList({u"@Serial"_s, u"@UserCode"_s, u"@ClientCode"_s, u"@FromDate"_s, u"@ToDate"_s,
                           u"@FamilyCode"_s, u"@ProductCode"_s, u"@DiscountA"_s, u"@DiscountB"_s, u"@DiscountC"_s,
                           u"@DiscountD"_s, u"@Tax1"_s, u"@Tax2"_s}));
    EXPECT_EQ(paramValue(insert, u"@ToDate"_s).toDateTime(), kZeroDate);   // an empty date goes as the zero date
}

TEST_F(ClientsFrmTest, DiscountsAndBranchesFollowTheCurrentClient)
{
    TClientsFrm& frm = clients();
    TTvADODataSet& list = frm.Qry1();
    ASSERT_TRUE(list.Locate(u"UserSerial"_s, 1));
    frm.Pages()->setCurrentIndex(1);
    EXPECT_EQ(frm.DiscountsQry().RecordCount(), 3);
    // The active filter belongs to the client list and is hidden while another page is shown.
    EXPECT_FALSE(frm.cmbFilter()->isVisible());
    // The client is changed on the first page, then the discounts page is opened again: 3 rows for
    // client 1, 1 row for client 2.
    frm.Pages()->setCurrentIndex(0);
    ASSERT_TRUE(list.Locate(u"UserSerial"_s, 2));
    frm.Pages()->setCurrentIndex(1);
    EXPECT_EQ(frm.DiscountsQry().RecordCount(), 1);
    EXPECT_EQ(frm.lblDiscountsClient()->text(), u"דוכן האחים כהן - השוק הסיטונאי"_s);

    // The branches, as the focus enters their page.
    TTvADODataSet& branches = frm.BranchesQry();
    // Pages count from 0, so index 2 is the one Page3Enter serves. The handler is called directly,
    // so the test does not depend on where the focus is after the page is turned from code.
    frm.Pages()->setCurrentIndex(2);
    frm.Page3Enter();
    ASSERT_EQ(branches.RecordCount(), 1);
    frm.Pages()->setCurrentIndex(0);
    ASSERT_TRUE(list.Locate(u"UserSerial"_s, 1));
    frm.Pages()->setCurrentIndex(2);
    frm.Page3Enter();
    EXPECT_EQ(frm.lblBranchesClient()->text(), u"KVR שיווק תוצרת חקלאית"_s);
    ASSERT_EQ(branches.RecordCount(), 2);

    branches.Append();
    branches.FieldByName(u"Name"_s).setValue(u"מחסן KVR חיפה"_s);
    branches.Post();
    // The test never sets the client on the new branch; it comes from the client current in the
    // list.
    EXPECT_EQ(paramValue(lastCall(u"SP76i_ClientsD;1"_s), u"@PClient"_s), QVariant(1));
    // Client 1 has branches 1 and 2 and client 2 has branch 3, so the next code is 4 although this
    // client had only two.
    EXPECT_EQ(branches.FieldByName(u"UserSerial"_s).asInteger(), 4);   // codes count per account
    ASSERT_TRUE(branches.Locate(u"UserSerial"_s, 2));
    branches.Edit();
    branches.FieldByName(u"Remarks"_s).setValue(u"סגור בשבת"_s);
    branches.Post();
    ASSERT_TRUE(branches.Locate(u"UserSerial"_s, 1));
    branches.Delete();
    EXPECT_EQ(paramValue(lastCall(u"SP76d_ClientsD;1"_s), u"@PSerial"_s), QVariant(1));
    // Each item is code:remarks. Without the coalesce, branch 4 would vanish from the result,
    // since a null joined to text is null and group_concat skips nulls. Branch 3 is the other
    // client's and must be untouched.
    EXPECT_EQ(scalar(u"SELECT group_concat(Code || ':' || coalesce(Remarks, '')) FROM ClientsD "
                     "WHERE UserCode = 5 ORDER BY Code"_s),
              QVariant(u"2:סגור בשבת,3:פריקה בכניסה הצפונית,4:"_s));
}

// The pickers: the grower's marketers for a client; for a discount the families, then the active
// products of the chosen family, or of every family.
TEST_F(ClientsFrmTest, PickersListWhatTheRowMayTake)
{
    ScriptedQuestions questions;
    // Takes product 4 out of use, so that the product lists below must stop at 3.
    sql(u"UPDATE MarketersProducts SET Active = 0 WHERE UserCode = 5 AND UserSerial = 4"_s);
    TClientsFrm& frm = clients();
    TTvADODataSet& list = frm.Qry1();
    ASSERT_TRUE(list.Locate(u"UserSerial"_s, 3));

    QStringList offered;
    int pick = 0;
    QString keyField;
    // The handler holds its variables by reference: keyField and pick have to be set before each
    // button click, and offered is filled anew by it. The loop leaves the list at its end, so
    // Locate must then put it on the row being chosen.
    questions.dialogHandler = [&](QDialog&) {
        TDataSet& shown = *List1Frm->DS1();
        offered.clear();
        for (shown.First(); !shown.Eof(); shown.Next())
            offered << shown.FieldByName(keyField).asString();
        EXPECT_TRUE(shown.Locate(keyField, pick));
        return int(mrOk);
    };
    keyField = u"Code"_s;
    pick = 104;
    selectColumn(*frm.dbGrid1(), u"LuMarketer"_s);
    frm.dbGrid1EditButtonClick();
    EXPECT_EQ(List1Frm->windowTitle(), u"רשימת משווקים"_s);
    // Compared without sorting, so the order in which the marketers are offered is checked too.
    EXPECT_EQ(offered, QStringList({u"104"_s, u"103"_s, u"116"_s}));   // the account's marketers
    EXPECT_EQ(list.FieldByName(u"LuMarketer"_s).asString(), u"KVR"_s);
    list.Post();
    // The grid shows the marketer's name, but what is stored is the code behind it, 104.
    EXPECT_EQ(scalar(u"SELECT MarketerCode FROM Clients WHERE UserCode = 5 AND UserSerial = 3"_s).toInt(), 104);

    frm.Pages()->setCurrentIndex(1);
    TTvADODataSet& discounts = frm.DiscountsQry();
    // The new row has no family yet, which is why the first product list covers every family.
    discounts.Append();
    selectColumn(*frm.DiscountsGrid(), u"LuProduct"_s);
    keyField = u"UserSerial"_s;
    pick = 3;
    // A variety chosen in a plots list earlier does not narrow products, which have none.
    ListFilterType = scalar(u"SELECT min(TypeCode) FROM Fields WHERE UserCode = 5"_s).toInt();
    // The filter is a global that would outlive this test, so the guard resets it however the test
    // ends.
    auto forget = qScopeGuard([] { ListFilterType = 0; });
    frm.DiscountsGridEditButtonClick();
    offered.sort();
    EXPECT_EQ(offered, QStringList({u"1"_s, u"2"_s, u"3"_s}));   // every family's active products
    EXPECT_EQ(discounts.FieldByName(u"ProductCode"_s).asInteger(), 3);

    keyField = u"Code"_s;
    pick = 1;
    selectColumn(*frm.DiscountsGrid(), u"LuFamily"_s);
    frm.DiscountsGridEditButtonClick();
    // Only families 1 and 17 are looked for, so other families in the list do not matter.
    EXPECT_TRUE(offered.contains(u"17"_s) && offered.contains(u"1"_s)) << offered.join(u',').toStdString();
    EXPECT_EQ(discounts.FieldByName(u"LuFamily"_s).asString(), u"עגבנייה"_s);
    keyField = u"UserSerial"_s;
    pick = 1;
    selectColumn(*frm.DiscountsGrid(), u"LuProduct"_s);
    frm.DiscountsGridEditButtonClick();
    // The same row now has family 1, which narrows the product list from three to one.
    EXPECT_EQ(offered, QStringList({u"1"_s}));   // the tomato family's only
    EXPECT_EQ(discounts.FieldByName(u"LuProduct"_s).asString(), u"עגבניות שרי - ארגז 5 ק\"ג"_s);
    EXPECT_TRUE(questions.errors.isEmpty()) << questions.errors.join(u"; "_s).toStdString();
    // The row has no start date and could not be written, so it is dropped here.
    discounts.Cancel();
}

TEST_F(ClientsFrmTest, OtherLanguagesTakeTheTextsByNumber)
{
    // The language is set before the screen is made; nothing here switches it on an open one.
    Lang = 2;
    IsRightToLeft = false;
    QApplication::setLayoutDirection(Qt::LeftToRight);
    ScriptedQuestions questions;
    TClientsFrm& frm = clients();
    EXPECT_EQ(frm.windowTitle(), u"Clients"_s);
    EXPECT_EQ(frm.Pages()->tabText(1), u"Discounts"_s);
    EXPECT_EQ(frm.Pages()->tabText(2), u"Branches/Deals"_s);
    EXPECT_EQ(frm.cmbFilter()->itemText(1), u"Active clients"_s);
    // Finds the title by field name, so the checks do not depend on the order of the columns.
    const auto title = [](QTableView& grid, const QString& field) {
        auto* model = static_cast<TDataSetModel*>(grid.model());
        return model->headerData(model->columnOf(field), Qt::Horizontal).toString();
    };
    EXPECT_EQ(title(*frm.dbGrid1(), u"LuMarketer"_s), u"Marketer"_s);
    EXPECT_EQ(title(*frm.dbGrid1(), u"CompanyNo"_s), u"Registered business no."_s);
    EXPECT_EQ(title(*frm.dbGrid1(), u"Active"_s), u"Active"_s);   // text 2372, shared with the activity types
    EXPECT_EQ(title(*frm.DiscountsGrid(), u"DiscountA"_s), u"% Discount"_s);
    EXPECT_EQ(title(*frm.SMDBGrid1(), u"Name"_s), u"Branch/Deal"_s);
    EXPECT_TRUE(questions.errors.isEmpty()) << questions.errors.join(u"; "_s).toStdString();
}

// A key pressed in a page's grid acts on that page's rows, not on the clients'.
TEST_F(ClientsFrmTest, KeysInThePageGridsActOnTheirOwnRows)
{
    ScriptedQuestions questions;
    TClientsFrm& frm = clients();
    ASSERT_TRUE(frm.Qry1().Locate(u"UserSerial"_s, 1));
    frm.Pages()->setCurrentIndex(1);
    TTvADODataSet& discounts = frm.DiscountsQry();
    ASSERT_EQ(discounts.RecordCount(), 3);
    discounts.First();
    // Page Down moves by one record, from 1 to 2, and the client list must stay where it was.
    QTest::keyClick(frm.DiscountsGrid(), Qt::Key_PageDown);
    EXPECT_EQ(discounts.RecNo(), 2);
    EXPECT_EQ(frm.Qry1().FieldByName(u"UserSerial"_s).asInteger(), 1);
    // The answer has to be waiting before the key is pressed, because Ctrl+Delete asks before it
    // deletes.
    questions.answer(mrYes);
    QTest::keyClick(frm.DiscountsGrid(), Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(questions.asked.size(), 1);
    EXPECT_EQ(discounts.RecordCount(), 2);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM ClientsDiscounts WHERE UserCode = 5 AND ClientCode = 1"_s).toInt(), 2);
    // All four clients remain, so the delete reached the discount and not the client it belongs
    // to.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Clients WHERE UserCode = 5"_s).toInt(), 4);
    // Esc there closes the screen, writing what is being typed.
    discounts.Append();
    // With a start date the row can be written, so this close is not called off.
    discounts.FieldByName(u"FromDate"_s).setValue(QDateTime(QDate(2026, 9, 1), QTime(0, 0)));
    discounts.FieldByName(u"DiscountA"_s).setValue(1.5);
    QTest::keyClick(frm.DiscountsGrid(), Qt::Key_Escape);
    EXPECT_FALSE(frm.isVisible());
    // Three discounts less the deleted one, plus the one written on closing.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM ClientsDiscounts WHERE UserCode = 5 AND ClientCode = 1"_s).toInt(), 3);
    EXPECT_TRUE(questions.errors.isEmpty()) << questions.errors.join(u"; "_s).toStdString();
}
