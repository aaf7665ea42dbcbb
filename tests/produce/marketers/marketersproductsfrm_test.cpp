// The marketed products on the demo account: a new product's defaults, key and seventeen
// values; the exporter's codes from the transit lists of every account (and a failed account
// leaving no half list); a database catalogue's pick; the synchronisation that adds only new
// codes; a delete refused while records name the product; the pack-trees button; and the
// screen opened on one product.
#include "marketersfixture.h"

#include "framework/pickers/list1frm.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/lookupcombo.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

namespace {
// Runs the products screen the way a user does: each test opens it, types into the dataset behind
// the grid or presses a key or button, then compares the row on the screen with the stored row and
// the recorded procedure calls. Dialogs are answered by m_questions.dialogHandler, so a test sets
// the handler before the action that opens one. Answers of the transit service are queued on
// m_server before the pick, in the order in which the accounts are asked. The expected keys and
// counts rest on the demo data that SetUp loads, and a test adds with sql() whatever else it
// needs.
class MarketersProductsFrmTest : public MarketersTest {
protected:
    // A new product of the marketer, typed in the grid and not yet posted.
    TTvADODataSet& newProduct(TMarketersProductsFrm& frm, int marketer)
    {
        // The row is left in insert state, so a test can go on typing, pick a code, post or
        // cancel.
        TTvADODataSet& rows = frm.Qry1();
        rows.Append();
        // The marketer decides where a pick reads from: with 100 the tests below get the transit
        // lists, with 103 the catalogue that SP83s_ExtMarketerProducts reads. It therefore has to
        // be set before the picker opens.
        rows.FieldByName(u"MarketerCode"_s).setValue(marketer);
        rows.FieldByName(u"FamilyCode"_s).setValue(3);
        // Return and the edit button act on the cell under the grid's cursor. The cursor can be
        // placed only after Append, because selectCell takes the row from the dataset's current
        // index.
        selectCell(frm, u"MarketerProductCode"_s);
        return rows;
    }
    // Counts in the database and not in the grid, so the screen's filter cannot hide a row from
    // the check. The condition is pasted after AND as it stands, so a caller writes its own
    // quotes.
    int productCount(const QString& where) { return scalar(u"SELECT count(*) FROM MarketersProducts WHERE UserCode = 5 AND "_s + where).toInt(); }
};

TEST_F(MarketersProductsFrmTest, ANewProductTakesItsDefaultsAndKeyAndIsWrittenWithEveryValue)
{
    TMarketersProductsFrm& frm = products();
    TTvADODataSet& rows = frm.Qry1();
    // The last test ends with this filter at index 0 when it opens product 8, the one that index 1
    // hides here.
    EXPECT_EQ(frm.cmbFilter()->currentIndex(), 1);   // active products only
    EXPECT_FALSE(rows.Locate(u"UserSerial"_s, 8));   // the clementines are out of use
    // The defaults are checked straight after Append, before a value is typed, so they come from
    // the new row itself and not from the post.
    rows.Append();
    EXPECT_EQ(rows.FieldByName(u"UserCode"_s).asInteger(), 5);
    EXPECT_EQ(rows.FieldByName(u"Weight"_s).asFloat(), 0.0);
    EXPECT_FALSE(rows.FieldByName(u"CalcWeightType"_s).asBoolean());
    EXPECT_FALSE(rows.FieldByName(u"ForSorting"_s).asBoolean());
    EXPECT_EQ(rows.FieldByName(u"UnitsPerBox"_s).asInteger(), 0);
    EXPECT_TRUE(rows.FieldByName(u"Active"_s).asBoolean());
    EXPECT_EQ(rows.FieldByName(u"PackTreeCode"_s).asInteger(), 0);

    // A family is required before anything is written.
    rows.FieldByName(u"Name"_s).setValue(u"אפרסמון - ארגז 4 ק\"ג"_s);
    rows.FieldByName(u"MarketerCode"_s).setValue(103);
    // The refused post leaves the row in insert state with its name and marketer, which is why the
    // next lines add just the family and the pack tree and post the same row again.
    EXPECT_FALSE(error([&] { rows.Post(); }).isEmpty());
    // The refusal comes before the database is asked: the insert procedure has no recorded call
    // yet.
    EXPECT_TRUE(callsOf(u"SP501i_MarketersProducts;1"_s).isEmpty());
    rows.FieldByName(u"FamilyCode"_s).setValue(16);
    rows.FieldByName(u"PackTreeCode"_s).setValue(2);
    rows.Post();
    const DbCallRecord insert = lastCall(u"SP501i_MarketersProducts;1"_s);
    // The list is compared in order, so a parameter that is added, dropped or moved fails here
    // even when the stored row would look right.
    EXPECT_EQ(paramNames(insert),
              QStringList({u"@PUser"_s, u"@PSerial"_s, u"@PName"_s, u"@PMarketerCode"_s, u"@PMarketerProductCode"_s,
                           u"@PFamilyCode"_s, u"@PCalcWeightType"_s, u"@PWeight"_s, u"@PExport"_s, u"@PAkivut"_s,
                           u"@PPackTreeCode"_s, u"@PSortOrder"_s, u"@PForSorting"_s, u"@PNameToPrint"_s,
                           u"@PUnitsPerBox"_s, u"@PActive"_s, u"@PVat"_s}));
    // The key from the account's generator, after the demo's eight.
    EXPECT_EQ(paramValue(insert, u"@PSerial"_s).toInt(), 9);
    // The key that was sent is also put back into the row on the screen. The edit below needs it
    // to name the same product.
    EXPECT_EQ(rows.FieldByName(u"UserSerial"_s).asInteger(), 9);
    // The generator is asked by table name, so the 9 is the next key of MarketersProducts.
    EXPECT_EQ(paramValue(lastCall(u"SP110_GetTableKey;1"_s), u"@PTable"_s).toString(), u"MarketersProducts"_s);
    // Joining the columns with || also guards against nulls: one null column would make the whole
    // text null and the comparison fail.
    EXPECT_EQ(scalar(u"SELECT Name || '|' || FamilyCode || '|' || PackTreeCode || '|' || Active FROM MarketersProducts "
                     "WHERE UserCode = 5 AND UserSerial = 9"_s).toString(),
              u"אפרסמון - ארגז 4 ק\"ג|16|2|1"_s);

    // An edit updates the same product; a pack tree of no tree is refused and the row stays edited.
    rows.Edit();
    rows.FieldByName(u"UnitsPerBox"_s).setValue(12);
    rows.Post();
    // The first edit goes through the update procedure with key 9, the one the insert was given.
    EXPECT_EQ(paramValue(lastCall(u"SP501u_MarketersProducts;1"_s), u"@PSerial"_s).toInt(), 9);
    rows.Edit();
    rows.FieldByName(u"PackTreeCode"_s).setValue(999);
    EXPECT_EQ(error([&] { rows.Post(); }), u"עץ האריזה לא נמצא"_s);
    // After the refusal the typed 999 is still in the row, so the user can correct it. Cancel is
    // what gives it up.
    EXPECT_EQ(rows.State(), dsEdit);
    rows.Cancel();
    // The 12 comes from the edit that was posted and the 2 from the insert, so the refused post
    // changed neither.
    EXPECT_EQ(scalar(u"SELECT UnitsPerBox || '|' || PackTreeCode FROM MarketersProducts WHERE UserCode = 5 AND UserSerial = 9"_s)
                  .toString(),
              u"12|2"_s);
}

TEST_F(MarketersProductsFrmTest, TheExportersCodeIsPickedFromTheProductListsOfEveryTransitAccount)
{
    // The last argument picks the operation: true leads to GetAllowedProductsForGrower for
    // ks-main, false to GetProductForGrower for ks-branch.
    addTransitAccount(0, "ks-main", 12, "G-77", true);
    addTransitAccount(3, "ks-branch", 4, "G-78", false);
    // One answer for each account, in the order of the requests checked below. Two products from
    // the first and one from the second make the three rows of the picker.
    m_server.queueAnswers({productList("GetAllowedProductsForGrower",
                                       {{u"77"_s, u"Grape"_s, u"Red"_s}, {u"78"_s, u"Grape"_s, u"White"_s}}),
                           productList("GetProductForGrower", {{u"79"_s, u"Lychee"_s, u"Local"_s}})});
    TMarketersProductsFrm& frm = products();
    TTvADODataSet& rows = newProduct(frm, 100);
    QString title;
    QStringList shown;
    // The handler runs while the picker is open, so it can read the list and move its current row.
    // What it collects in title and shown is checked after the key press returns.
    m_questions.dialogHandler = [&](QDialog& dialog) {
        title = dialog.windowTitle();
        TDataSet& list = *List1Frm->DS1();
        EXPECT_EQ(&list, data().KestrumProductsQry);   // the list itself, not a copy
        for (list.First(); !list.Eof(); list.Next())
            shown << list.FieldByName(u"Name"_s).asString();
        // Locate leaves the list standing on product 77, and accepting the dialog takes the
        // current record. The loop above had run to the end of the list, so this has to come after
        // it.
        EXPECT_TRUE(list.Locate(u"Code"_s, u"77"_s));
        return int(QDialog::Accepted);
    };
    QTest::keyClick(frm.dbGrid1(), Qt::Key_Return);
    EXPECT_EQ(title, LangText(853));
    // Each shown name is joined from three parts of the answer: ID 77, product Grape and
    // transaction name Red give "77 Grape Red".
    EXPECT_EQ(shown, QStringList({u"77 Grape Red"_s, u"78 Grape White"_s, u"79 Lychee Local"_s}));
    EXPECT_EQ(rows.FieldByName(u"MarketerProductCode"_s).asInteger(), 77);
    // The account that may transmit asks for its allowed products, the other for its products.
    ASSERT_EQ(m_server.requests.size(), 2);
    // The SOAPAction header is the namespace followed by the operation, inside double quotes, and
    // the quotes are part of the expected value.
    EXPECT_EQ(m_server.requests[0].header("SOAPAction"),
              '"' + QByteArray(kTransitWrapperNamespace) + "GetAllowedProductsForGrower\"");
    // The account's own user, password, sub-branch and grower go into the request, in this order
    // and with nothing between them.
    EXPECT_TRUE(m_server.requests[0].body.contains("<p_Username>ks-main</p_Username><p_Password>pw-ks-main</p_Password>"
                                                   "<p_SubBranch>12</p_SubBranch><p_Grower>G-77</p_Grower>"));
    EXPECT_EQ(m_server.requests[1].header("SOAPAction"), '"' + QByteArray(kTransitWrapperNamespace) + "GetProductForGrower\"");
    EXPECT_TRUE(m_server.requests[1].body.contains("<p_Grower>G-78</p_Grower>"));

    // The list stays for the run: the next pick asks nobody.
    m_questions.dialogHandler = [](QDialog&) { return int(QDialog::Rejected); };
    QTest::keyClick(frm.dbGrid1(), Qt::Key_Return);
    // Still the two requests of the first pick. The rejected dialog also leaves the 77 chosen
    // before it.
    EXPECT_EQ(m_server.requests.size(), 2);
    EXPECT_EQ(rows.FieldByName(u"MarketerProductCode"_s).asInteger(), 77);
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

TEST_F(MarketersProductsFrmTest, AFailedTransitAccountLeavesTheListEmptySoTheNextPickAsksEveryAccount)
{
    addTransitAccount(0, "ks-main", 12, "G-77", true);
    addTransitAccount(3, "ks-branch", 4, "G-78", false);
    // The first account answers with one product, the second with result false and a message. The
    // refusal thus arrives when a good record has already been received.
    m_server.queueAnswers({productList("GetAllowedProductsForGrower", {{u"77"_s, u"Grape"_s, u"Red"_s}}),
                           productList("GetProductForGrower", {}, u"Unknown grower"_s)});
    TMarketersProductsFrm& frm = products();
    TTvADODataSet& rows = newProduct(frm, 100);
    int pickers = 0;
    m_questions.dialogHandler = [&](QDialog&) {
        ++pickers;
        return int(QDialog::Rejected);
    };
    QTest::keyClick(frm.dbGrid1(), Qt::Key_Return);
    // The service's own words reach the user as the error, and the picker does not open on an
    // incomplete list.
    EXPECT_EQ(m_questions.errors, QList<QString>{u"Unknown grower"_s});
    EXPECT_EQ(pickers, 0);
    EXPECT_EQ(data().KestrumProductsQry->RecordCount(), 0);   // not the first account's half

    // Both answers are queued again because an empty list makes the next pick start over with the
    // first account. Two requests from each pick make the four counted below.
    m_server.queueAnswers({productList("GetAllowedProductsForGrower", {{u"77"_s, u"Grape"_s, u"Red"_s}}),
                           productList("GetProductForGrower", {{u"79"_s, u"Lychee"_s, u"Local"_s}})});
    QTest::keyClick(frm.dbGrid1(), Qt::Key_Return);
    EXPECT_EQ(m_server.requests.size(), 4);
    EXPECT_EQ(pickers, 1);
    // One product from each account. A record left over from the failed pick would make it three.
    EXPECT_EQ(data().KestrumProductsQry->RecordCount(), 2);
    // Neither the failed pick nor the rejected one ended the insert, so the product being typed is
    // not lost.
    EXPECT_EQ(rows.State(), dsInsert);
}

TEST_F(MarketersProductsFrmTest, ACatalogueProductFillsOnlyAnEmptyNameAndAZeroWeight)
{
    TMarketersProductsFrm& frm = products();
    // The typed values go in before the pick; name_ and weight are what the row must hold after
    // it.
    struct Case {
        const char* name;
        QString typedName;
        double typedWeight;
        QString name_;
        double weight;
    };
    // With nothing typed the catalogue gives its name and 6. With a name and 5.5 typed both stay,
    // although the code is still taken.
    const Case cases[] = {
        {"nothing typed", QString(), 0, u"עגבניות תמר - ארגז 6 ק\"ג"_s, 6},
        {"name and weight typed", u"תמר שלי"_s, 5.5, u"תמר שלי"_s, 5.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTvADODataSet& rows = newProduct(frm, 103);
        if (!c.typedName.isEmpty())
            rows.FieldByName(u"Name"_s).setValue(c.typedName);
        // The first case writes a plain 0, the same as the default of a new row, and a 0 counts as
        // not typed.
        rows.FieldByName(u"Weight"_s).setValue(c.typedWeight);
        QString title;
        m_questions.dialogHandler = [&](QDialog& dialog) {
            title = dialog.windowTitle();
            EXPECT_TRUE(List1Frm->DS1()->Locate(u"Serial"_s, 3103));
            return int(QDialog::Accepted);
        };
        // Calls the handler of the grid's edit button directly, where the transit tests press
        // Return.
        frm.dbGrid1EditButtonClick();
        EXPECT_EQ(title, LangText(853));
        EXPECT_EQ(rows.FieldByName(u"MarketerProductCode"_s).asInteger(), 3103);
        EXPECT_EQ(rows.FieldByName(u"Name"_s).asString(), c.name_);
        EXPECT_EQ(rows.FieldByName(u"Weight"_s).asFloat(), c.weight);
        // These two flags become true in both cases, so unlike the name and the weight they do not
        // depend on what was typed.
        EXPECT_TRUE(rows.FieldByName(u"Export"_s).asBoolean());
        EXPECT_TRUE(rows.FieldByName(u"CalcWeightType"_s).asBoolean());
        // Dropping the row lets the next case append a fresh one; nothing of this test is posted.
        rows.Cancel();
    }
    EXPECT_EQ(paramValue(lastCall(u"SP83s_ExtMarketerProducts;1"_s), u"@PMarketer"_s).toInt(), 103);
    EXPECT_EQ(callsOf(u"SP83s_ExtMarketerProducts;1"_s).size(), 1);   // the same marketer's read once
    // A list no procedure reads is refused in the user's words.
    TDataSet plain;
    // A bare dataset has no procedure behind it, so loading must end in a TDbError. If nothing
    // were thrown, refusal would stay empty and the checks below would fail.
    QString refusal;
    try {
        frm.LoadMarketerCatalogue(103, plain);
    } catch (const TDbError& e) {
        refusal = e.text();
    }
    EXPECT_EQ(refusal, MessageText(9104));
    // Without this check a missing message text would pass, since two empty strings are equal.
    EXPECT_FALSE(refusal.isEmpty());
}

TEST_F(MarketersProductsFrmTest, SynchronisationAddsOnlyTheChosenCodesNotYetPresentThenRemindsOfPackTrees)
{
    // Gives marketer 116 another catalogue code, so that the picker has both 1603 and 1601 to
    // offer.
    sql(u"INSERT INTO ExtMarketerProducts (MarketerCode, Code, Name, FullWeight) VALUES (116, 1603, 'אשכולית אדומה', 17.5)"_s);
    TMarketersProductsFrm& frm = products();
    struct Case {
        const char* name;
        QVariant marketer;
        int answer;            // the picker's: OK ticks every row it shows
        QStringList offered;   // the codes the picker shows
        int added;
        QString error;
    };
    // The order of the cases matters: the third adds both codes, which is why the fourth, with the
    // same marketer and answer, is offered none. The cancelled case comes earlier and must leave
    // both for the third.
    const Case cases[] = {
        {"no marketer chosen", {}, 0, {}, 0, LangText(2002)},
        {"cancelled", 116, QDialog::Rejected, {u"1603"_s, u"1601"_s}, 0, {}},
        {"the codes not yet present", 116, QDialog::Accepted, {u"1603"_s, u"1601"_s}, 2, {}},
        {"nothing left to add", 116, QDialog::Accepted, {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The empty QVariant of the first case leaves the combo without a marketer.
        frm.cmbMarketers()->setKeyValue(c.marketer);
        // Emptied for each case, so that the count of one reminder below belongs to this case
        // alone.
        m_questions.asked.clear();
        QStringList offered;
        QString title;
        m_questions.dialogHandler = [&](QDialog& dialog) {
            title = dialog.windowTitle();
            TDataSet& list = List1Frm->Qry1();
            for (list.First(); !list.Eof(); list.Next()) {
                offered << list.FieldByName(u"Code"_s).asString();
                // The rows are ticked even in the case that then cancels, which shows that ticks
                // without OK add nothing.
                list.Edit();
                list.FieldByName(u"Select"_s).setValue(true);
                list.Post();
            }
            return c.answer;
        };
        const int before = productCount(u"MarketerCode = 116"_s);
        EXPECT_EQ(error([&] { frm.BitBtn1Click(); }), c.error);
        EXPECT_EQ(productCount(u"MarketerCode = 116"_s), before + c.added);
        // Without a marketer the click ends before the picker, so there is no title or list to
        // compare and no reminder is asked.
        if (!c.error.isEmpty()) {
            EXPECT_TRUE(m_questions.asked.isEmpty());
            continue;
        }
        EXPECT_EQ(title, LangText(854));
        EXPECT_EQ(offered, c.offered);
        // The reminder, whatever was added.
        ASSERT_EQ(m_questions.asked.size(), 1);
        EXPECT_EQ(m_questions.asked[0].text, LangText(699));
        EXPECT_EQ(m_questions.asked[0].type, mtConfirmation);
    }
    const DbCallRecord catalogue = lastCall(u"SP83s_ExtMarketerProducts;1"_s);
    EXPECT_EQ(paramValue(catalogue, u"@PQryType"_s).toInt(), 1);
    // Two inserts in the whole test, one for each code of the third case.
    EXPECT_EQ(callsOf(u"SP501i_MarketersProducts;1"_s).size(), 2);
    // The name and the 17.5 come from the catalogue row inserted at the start. Family, sort order
    // and pack tree are stored as 0, while the export, calculated weight and active flags are 1.
    EXPECT_EQ(scalar(u"SELECT Name || '|' || MarketerProductCode || '|' || Export || '|' || SortOrder || '|' || FamilyCode "
                     "|| '|' || CalcWeightType || '|' || Weight || '|' || ForSorting || '|' || Active || '|' || PackTreeCode "
                     "FROM MarketersProducts WHERE UserCode = 5 AND MarketerCode = 116 AND MarketerProductCode = 1603"_s)
                  .toString(),
              u"אשכולית אדומה|1603|1|0|0|1|17.5|0|1|0"_s);
}

TEST_F(MarketersProductsFrmTest, ADeleteIsRefusedWhileRecordsNameTheProductAndTheRowStays)
{
    TMarketersProductsFrm& frm = products();
    TTvADODataSet& rows = frm.Qry1();
    struct Case {
        const char* name;
        QStringList records;   // name product 6
        QString english;  // what the refusal counts
    };
    // The added records carry the number 900, by which the clean-up finds them again. The invoice
    // line needs two inserts, its header first.
    const Case cases[] = {
        {"note line", {u"INSERT INTO SendHD (UserCode, UserSerial, MasterSerial, MarketerProductCode) VALUES (5, 900, 1, 6)"_s},
         u"delivery note lines (1)"_s},
        {"client discount", {u"INSERT INTO ClientsDiscounts (Serial, UserCode, ClientCode, FromDate, ProductCode) VALUES (900, 5, 1, '2026-01-01 00:00:00', 6)"_s},
         u"client discounts (1)"_s},
        {"intake row", {u"INSERT INTO DiaryPick (UserCode, UserSerial, ADate, ProductCode) VALUES (5, 900, '2026-05-01 00:00:00', 6)"_s},
         u"packhouse intake records (1)"_s},
        {"invoice line", {u"INSERT INTO InvoiceH (UserCode, UserSerial, InvoiceNo, ClientCode, ADate, Ayear) VALUES "
                         "(5, 900, 900, 1, '2026-05-01 00:00:00', 2026)"_s,
                          u"INSERT INTO InvoiceHD (UserCode, UserSerial, MasterSerial, SendNo, ProductCode) "
                          "VALUES (5, 900, 900, 1, 6)"_s},
         u"invoice lines (1)"_s},
    };
    // The refusal comes in the language of the login, so the English texts of the table need this
    // one.
    logIn(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& record : c.records)
            sql(record);
        ASSERT_TRUE(rows.Locate(u"UserSerial"_s, 6));
        // The message names the product and lists what holds it with a count. One inserted note
        // line gives "delivery note lines (1)".
        EXPECT_EQ(error([&] { rows.Delete(); }),
                  u"Product מלפפון חממה - ארגז 7 ק\"ג cannot be deleted, it still has: "_s + c.english);
        // The refused row is still in the screen's dataset and, by the next check, in the
        // database.
        EXPECT_TRUE(rows.Locate(u"UserSerial"_s, 6));
        EXPECT_EQ(productCount(u"UserSerial = 6"_s), 1);
        // Each case removes its records, since one left behind would appear as a second item in
        // the next refusal. The invoice's line goes before its header.
        for (const char* table : {"SendHD", "DiaryPick", "InvoiceHD", "InvoiceH"})
            sql(u"DELETE FROM %1 WHERE UserCode = 5 AND UserSerial = 900"_s.arg(QString::fromLatin1(table)));
        sql(u"DELETE FROM ClientsDiscounts WHERE Serial = 900"_s);
    }
    // Named by nothing, it goes.
    logIn(1);
    // The same product 6 is deleted now, so the refusals above came from the inserted records and
    // not from the product itself.
    ASSERT_TRUE(rows.Locate(u"UserSerial"_s, 6));
    rows.Delete();
    EXPECT_EQ(productCount(u"UserSerial = 6"_s), 0);
    EXPECT_FALSE(rows.Locate(u"UserSerial"_s, 6));
}

TEST_F(MarketersProductsFrmTest, ThePackTreesButtonPostsANewProductElseShowsThePackTrees)
{
    TMarketersProductsFrm& frm = products();
    TTvADODataSet& rows = frm.Qry1();
    rows.Append();
    rows.FieldByName(u"Name"_s).setValue(u"שזיף - ארגז 5 ק\"ג"_s);
    rows.FieldByName(u"MarketerCode"_s).setValue(116);
    rows.FieldByName(u"FamilyCode"_s).setValue(16);
    int shown = 0;
    m_questions.dialogHandler = [&](QDialog&) {
        ++shown;
        return int(QDialog::Rejected);
    };
    // The row is still in insert state, so this click saves it and goes no further. The null
    // PackTreesFrm below shows that the other screen was not even created.
    frm.btnPackTrees()->click();
    EXPECT_EQ(rows.State(), dsBrowse);
    EXPECT_EQ(productCount(u"Name = 'שזיף - ארגז 5 ק\"ג'"_s), 1);
    EXPECT_EQ(PackTreesFrm, nullptr);

    // Browsing, the account's pack trees show modally.
    QString modal;
    // The check for PackTreesFrm has to be made inside the handler, while the dialog is open.
    m_questions.dialogHandler = [&](QDialog& dialog) {
        modal = dialog.objectName();
        EXPECT_NE(PackTreesFrm, nullptr);
        return int(QDialog::Rejected);
    };
    // The same button takes its other path, because the first click left the dataset browsing.
    frm.btnPackTrees()->click();
    EXPECT_EQ(modal, u"PackTreesFrm"_s);
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

TEST_F(MarketersProductsFrmTest, TheRegistryOpensTheScreenOnOneProductWithItsFamilyCurrent)
{
    // Product 8 is the harder case: the filter a screen opens with hides it, so the filter has to
    // give way before the row can be found.
    for (int product : {5, 8}) {   // in use, and out of use (hidden by the filter)
        SCOPED_TRACE(product);
        auto* frm = qobject_cast<TMarketersProductsFrm*>(
            m_registry.create(u"TMarketersProductsFrm"_s, *data().Conn1, {{u"ProductSerial"_s, product}}));
        ASSERT_TRUE(frm);
        frm->show();
        EXPECT_EQ(frm->Qry1().FieldByName(u"UserSerial"_s).asInteger(), product);
        const QModelIndex at = frm->dbGrid1()->currentIndex();
        // The grid's cursor and the dataset must agree on the row, or typing would go to another
        // product than the one asked for.
        EXPECT_EQ(at.row(), frm->Qry1().currentIndex());
        EXPECT_EQ(frm->gridModel()->fieldAt(at.column())->fieldName(), u"LuFamily"_s);
        // The second pass gets the screen that the first one made, so opening on another product
        // must also work on a screen already showing.
        EXPECT_EQ(frm, MarketersProductsFrm);   // one screen
    }
    // Checked after product 8, which could not be current under filter 1.
    EXPECT_EQ(MarketersProductsFrm->cmbFilter()->currentIndex(), 0);
}
} // namespace
