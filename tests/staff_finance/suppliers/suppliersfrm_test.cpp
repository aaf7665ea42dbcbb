// The suppliers screen on the demo account: its filter kept by a refresh, the name it refuses,
// the key the server gives at the post, a refused delete, and the shared lists read again.
#include "../financefixture.h"

#include "framework/texts/langstrings.h"
#include "support/testseams.h"

#include <QComboBox>

// Drives the suppliers screen through its dataset DS1 and its controls, and checks both the rows
// the screen shows and what reached the database. Rows changed by sql() behind the screen's back
// play the part of another computer. The recorded calls show which procedures a post or a delete
// ran and with which parameters. suppliers() fetches the screen, so whatever must be in place when
// it opens has to be set up before that call.
class SuppliersFrmTest : public FinanceTest {
protected:
    TSuppliersFrm& suppliers() { return screen<TSuppliersFrm>(u"TSuppliersFrm"_s); }
};

TEST_F(SuppliersFrmTest, FilterOfSuppliersInUseStaysOverARefresh)
{
    sql(u"UPDATE Suppliers SET Active = 0 WHERE UserCode = 5 AND UserSerial = 3"_s);
    TSuppliersFrm& frm = suppliers();
    TTvADODataSet& list = *frm.DS1();
    // Index 1 is the list of suppliers in use and the filter the screen opens with: two of the
    // three. Index 0 shows all.
    EXPECT_EQ(frm.cmbFilter()->currentIndex(), 1);
    EXPECT_EQ(list.RecordCount(), 2);
    frm.cmbFilter()->setCurrentIndex(0);
    EXPECT_EQ(list.RecordCount(), 3);
    frm.cmbFilter()->setCurrentIndex(1);
    // Suppliers 3 and 1 swap their state, so the filtered count stays 2 before and after. Only the
    // failed search for supplier 1 shows that the refresh read the rows again and applied the
    // filter to them.
    sql(u"UPDATE Suppliers SET Active = 1 WHERE UserCode = 5 AND UserSerial = 3"_s);
    sql(u"UPDATE Suppliers SET Active = 0 WHERE UserCode = 5 AND UserSerial = 1"_s);
    frm.btnRetryClick();
    EXPECT_EQ(frm.cmbFilter()->currentIndex(), 1);
    EXPECT_EQ(list.RecordCount(), 2);
    EXPECT_FALSE(list.Locate(u"UserSerial"_s, 1));
}

TEST_F(SuppliersFrmTest, ANewSupplierTakesItsKeyAtThePostAndABlankNameIsRefused)
{
    ScriptedQuestions questions;
    TSuppliersFrm& frm = suppliers();
    TTvADODataSet& list = *frm.DS1();
    // A key taken meanwhile, as by another computer: the list cannot know of it.
    sql(u"INSERT INTO TableKeys (UserCode, TableName, LastKey) VALUES (5, 'Suppliers', 7)"_s);
    // Forgets the calls made while the screen opened, so that the check after the blank names sees
    // only what the posts sent.
    m_calls.clear();

    list.Append();
    // Two kinds of blank: the null QString becomes an empty QVariant, a null field, and the other
    // is text of blanks only.
    for (const QString& blank : {QString(), u"   "_s}) {
        list.FieldByName(u"Name"_s).setValue(blank.isNull() ? QVariant() : QVariant(blank));
        try {
            list.Post();
            ADD_FAILURE() << "a blank name was posted";
        } catch (const TDbError& e) {
            EXPECT_EQ(e.text(), LangText(659));
        }
        // The refused post leaves the row in insert state, so the next round, and then the valid
        // name, go into the same row.
        EXPECT_EQ(list.State(), dsInsert);
    }
    // The name is refused before any call, so a blank name uses up no key.
    EXPECT_TRUE(m_calls.isEmpty());

    list.FieldByName(u"Name"_s).setValue(u"משתלת הגליל"_s);
    list.FieldByName(u"CompanyNo"_s).setValue(u"513998720"_s);
    list.Post();
    EXPECT_EQ(paramValue(lastCall(u"SP110_GetTableKey;1"_s), u"@PTable"_s), QVariant(u"Suppliers"_s));
    const DbCallRecord insert = lastCall(u"SP25i_Suppliers;1"_s);
    EXPECT_EQ(paramNames(insert),
              QStringList({u"@PUser"_s, u"@PSerial"_s, u"@PName"_s, u"@PAddress"_s, u"@PCity"_s, u"@PZip"_s,
                           u"@PFax"_s, u"@PTel1"_s, u"@PTel2"_s, u"@PEmail"_s, u"@PContactPerson"_s,
                           u"@PRemarks"_s, u"@PActive"_s, u"@PCompanyNo"_s}));
    EXPECT_EQ(paramValue(insert, u"@PUser"_s), QVariant(kUser));
    // The key table held 7, so the server gives 8, and the dataset's row has it after the post.
    EXPECT_EQ(list.FieldByName(u"UserSerial"_s).asInteger(), 8);
    EXPECT_EQ(scalar(u"SELECT Name || ' ' || Active || ' ' || CompanyNo FROM Suppliers WHERE UserCode = 5 "
                     "AND UserSerial = 8"_s),
              QVariant(u"משתלת הגליל 1 513998720"_s));
    EXPECT_TRUE(questions.errors.isEmpty());
}

TEST_F(SuppliersFrmTest, ARefusedDeleteKeepsTheSupplier)
{
    TSuppliersFrm& frm = suppliers();
    TTvADODataSet& list = *frm.DS1();
    // Gone meanwhile, as from another computer: the server refuses, in the user's language.
    sql(u"DELETE FROM Suppliers WHERE UserCode = 5 AND UserSerial = 2"_s);
    // The row is still in the list, which was read before the deletion above.
    ASSERT_TRUE(list.Locate(u"UserSerial"_s, 2));
    // The same delete is tried in both languages; Lang is read at the call, so no new login is
    // needed between them.
    for (const auto& [lang, text] : {std::pair{1, u"הספק לא נמצא"_s}, {2, u"The supplier was not found"_s}}) {
        Lang = lang;
        try {
            list.Delete();
            ADD_FAILURE() << "deleted";
        } catch (const TDbError& e) {
            EXPECT_EQ(e.text(), text);
        }
        // The dataset must keep the row when the server refuses, or the second round would have
        // nothing to delete.
        EXPECT_TRUE(list.Locate(u"UserSerial"_s, 2));
    }
    Lang = 1;
    EXPECT_EQ(paramNames(lastCall(u"SP25d_Suppliers;1"_s)),
              QStringList({u"@PUser"_s, u"@PSerial"_s, u"@PLang"_s, u"@PError"_s}));
    // A delete that is allowed goes through on the same dataset after the two refusals. Supplier 2
    // was removed by SQL and 1 goes here, which leaves 3.
    ASSERT_TRUE(list.Locate(u"UserSerial"_s, 1));
    list.Delete();
    EXPECT_EQ(scalar(u"SELECT group_concat(UserSerial) FROM Suppliers WHERE UserCode = 5"_s), QVariant(u"3"_s));
}

TEST_F(SuppliersFrmTest, ClosingReadsAgainOnlyTheSharedListsThatAreOpen)
{
    // One shared list is opened and the other left closed before the screen exists. After closing,
    // the first must show the new name and the second must still be closed.
    data().SuppliersQry->Open();
    ASSERT_FALSE(data().AllPayersQry->Active());
    TSuppliersFrm& frm = suppliers();
    TTvADODataSet& list = *frm.DS1();
    ASSERT_TRUE(list.Locate(u"UserSerial"_s, 3));
    list.Edit();
    list.FieldByName(u"Name"_s).setValue(u"אריזות הגליל והגולן"_s);
    frm.close();   // posts the edit
    ASSERT_TRUE(data().SuppliersQry->Locate(u"UserSerial"_s, 3));
    EXPECT_EQ(data().SuppliersQry->FieldByName(u"Name"_s).asString(), u"אריזות הגליל והגולן"_s);
    EXPECT_FALSE(data().AllPayersQry->Active());
}
