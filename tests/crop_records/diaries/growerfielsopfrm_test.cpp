// The activity types on the demo diary's account: the kinds offered, a new type's defaults, key
// and parameters, the required name, retiring a type under the active-only filter, the deletes
// that saved activities refuse, and a type added from the editor's sub-type picker.
#include "activitytypesfixture.h"

#include "framework/db/dberror.h"
#include "framework/ui/lookupcombo.h"

#include <QComboBox>
#include <QPushButton>

namespace {
// The parameters of the insert and the update alike, in order: the lists are compared whole, so a
// changed order fails too. The serial's place, index 1, is relied on below.
const QStringList kWriteParams{u"@PUser"_s,    u"@PSerial"_s,  u"@PMasterSerial"_s, u"@PName"_s,
                               u"@PHourCost"_s, u"@PRemarks"_s, u"@PDunamCost"_s,    u"@Active"_s};

class GrowerFielsOpFrmTest : public ActivityTypesTest {
protected:
    // The screen as its command opens it, on a kind.
    TGrowerFielsOpFrm& types(int kind)
    {
        auto& frm = open<TGrowerFielsOpFrm>(u"TGrowerFielsOpFrm"_s);
        frm.cmbDepartments()->setKeyValue(kind);
        return frm;
    }
    // Reads the serial from the table, not from the grid, so it can check the key that the screen
    // shows.
    int serialOf(const QString& name)
    {
        return scalar(u"SELECT UserSerial FROM FieldsOpD WHERE UserCode = 5 AND Name = '%1'"_s.arg(name)).toInt();
    }
};

TEST_F(GrowerFielsOpFrmTest, OnlyTheKindsWithTheGrowersOwnTypesAreOfferedAndNoneIsChosenAtFirst)
{
    auto& frm = open<TGrowerFielsOpFrm>(u"TGrowerFielsOpFrm"_s);
    // The expected number is taken from the table, so the test holds if the demo's kinds change;
    // the cases below then pin down single kinds on either side of the rule.
    EXPECT_EQ(frm.cmbDepartments()->count(),
              scalar(u"SELECT count(*) FROM FieldsOp WHERE UserCanEdit = 1"_s).toInt());
    const struct {
        int code;
        bool offered;
    } cases[] = {{1, true}, {5, true}, {7, false}, {14, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(frm.cmbDepartments()->findData(c.code) >= 0, c.offered);
    }
    EXPECT_TRUE(frm.cmbDepartments()->keyValue().isNull());
    // With no kind chosen there is nothing to list, so the query isn't even opened. The filter
    // already stands on item 1, active only.
    EXPECT_FALSE(frm.FieldOpDQry().Active());
    EXPECT_EQ(frm.cmbFilter()->currentIndex(), 1);
}

TEST_F(GrowerFielsOpFrmTest, ANewTypeWithOnlyANameIsWrittenFreeAndActiveAndAnEmptyNameWritesNothing)
{
    TTvADODataSet& rows = types(1).FieldOpDQry();
    EXPECT_EQ(rows.RecordCount(), 2);   // the kind's third demo type is retired
    m_calls.clear();
    rows.Append();
    // The missing name is caught before any call to the database. The refused row stays in the
    // grid as a pending insert, so the name set below goes into that same row and its second Post
    // succeeds.
    EXPECT_THROW(rows.Post(), TDbError);
    EXPECT_TRUE(m_calls.isEmpty());

    rows.FieldByName(u"Name"_s).setValue(u"ריסוס עשבים"_s);
    rows.Post();
    const DbCallRecord insert = lastCall(u"SP63iA_FieldsOpD;1"_s);
    EXPECT_EQ(namesOf(insert), kWriteParams);
    // The serial is the insert's output; the rest go in as the row has them.
    EXPECT_EQ(insert.params[1].direction, pdOutput);
    // Runs parallel to kWriteParams. The empty second value marks the serial, which the insert
    // gives back and the loop skips; the other values are the defaults of a type given just a
    // name.
    const QVariantList sent{kUser, {}, 1, u"ריסוס עשבים"_s, 0.0, u""_s, 0.0, true};
    for (int i = 0; i < kWriteParams.size(); ++i) {
        if (i != 1) {
            EXPECT_EQ(paramValue(insert, kWriteParams[i]), sent[i]) << qPrintable(kWriteParams[i]);
        }
    }
    const int serial = serialOf(u"ריסוס עשבים"_s);
    EXPECT_EQ(serial, 9);   // after the demo's eight
    // The key that came back is now in the row itself. The update below depends on it, as it sends
    // this serial to find the record.
    EXPECT_EQ(rows.FieldByName(u"UserSerial"_s).asInteger(), serial);
    // The four columns are joined into one text so that a single scalar can check them all.
    EXPECT_EQ(scalar(u"SELECT MasterSerial || ' ' || HourCost || ' ' || DunamCost || ' ' || Active FROM FieldsOpD "
                     "WHERE UserCode = 5 AND UserSerial = %1"_s.arg(serial)).toString(),
              u"1 0.0 0.0 1"_s);

    rows.Edit();
    rows.FieldByName(u"DunamCost"_s).setValue(35.5);
    rows.Post();
    const DbCallRecord update = lastCall(u"SP63uA_FieldsOpD;1"_s);
    EXPECT_EQ(namesOf(update), kWriteParams);
    EXPECT_EQ(paramValue(update, u"@PSerial"_s).toInt(), serial);
    EXPECT_EQ(scalar(u"SELECT DunamCost FROM FieldsOpD WHERE UserCode = 5 AND UserSerial = %1"_s.arg(serial)).toDouble(),
              35.5);
}

TEST_F(GrowerFielsOpFrmTest, ATypeRetiredUnderActiveOnlyLeavesTheGridAndAllShowsItAgain)
{
    auto& frm = types(2);
    TTvADODataSet& rows = frm.FieldOpDQry();
    ASSERT_EQ(rows.RecordCount(), 2);
    ASSERT_TRUE(rows.Locate(u"Name"_s, u"גיזום חורף"_s));
    rows.Edit();
    rows.FieldByName(u"Active"_s).setValue(false);
    rows.Post();
    EXPECT_EQ(paramValue(lastCall(u"SP63uA_FieldsOpD;1"_s), u"@Active"_s), QVariant(false));
    // The post itself takes the row out of the grid, 2 to 1, without the filter being touched.
    EXPECT_EQ(rows.RecordCount(), 1);
    EXPECT_FALSE(rows.Locate(u"Name"_s, u"גיזום חורף"_s));

    frm.cmbFilter()->setCurrentIndex(0);
    EXPECT_EQ(rows.RecordCount(), 2);
    // Another kind keeps the filter's choice.
    frm.cmbDepartments()->setKeyValue(1);
    EXPECT_EQ(frm.cmbFilter()->currentIndex(), 0);
    // The kind's two active types and its retired one, since the filter still shows all.
    EXPECT_EQ(rows.RecordCount(), 3);
}

TEST_F(GrowerFielsOpFrmTest, ATypeThatSavedActivitiesNameStaysInTheUsersLanguageAndAnUnusedOneGoes)
{
    const int used = serialOf(u"גיזום חורף"_s);
    // Makes a saved activity name the type. The count in brackets in the refusal, (1), is the
    // number of such activities.
    sql(u"UPDATE Activities SET FieldsubOpCode = %1 WHERE UserCode = 5 AND FieldOpCode = 2"_s.arg(used));
    const struct {
        int lang;
        QString refusal;
    } cases[] = {{1, u"עדיין רשומות בה: פעילויות (1)"_s}, {2, u"still named by: activities (1)"_s}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        // A new login for each language; the same refusal must then come in that login's words.
        logIn(c.lang);
        TTvADODataSet& rows = types(2).FieldOpDQry();
        ASSERT_TRUE(rows.Locate(u"UserSerial"_s, used));
        m_questions.errors.clear();
        m_questions.answer(mrYes);
        // Ctrl+Delete is the grid's key for deleting a row. The Yes queued above answers its
        // question, so the refusal comes from the delete itself.
        QTest::keyClick(GrowerFielsOpFrm->dbGrid1(), Qt::Key_Delete, Qt::ControlModifier);
        ASSERT_EQ(m_questions.errors.size(), 1);
        EXPECT_TRUE(m_questions.errors[0].contains(c.refusal)) << qPrintable(m_questions.errors[0]);
        EXPECT_TRUE(rows.Locate(u"UserSerial"_s, used));
        // Frees the screen so that the next pass, and the delete after the loop, open a new one
        // under the login of that moment.
        delete GrowerFielsOpFrm;
    }
    TTvADODataSet& rows = types(2).FieldOpDQry();
    ASSERT_TRUE(rows.Locate(u"Name"_s, u"דילול פירות"_s));
    m_questions.answer(mrYes);
    QTest::keyClick(GrowerFielsOpFrm->dbGrid1(), Qt::Key_Delete, Qt::ControlModifier);
    // The table and the grid agree: of the kind's two types, the one named by an activity is left.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM FieldsOpD WHERE UserCode = 5 AND MasterSerial = 2"_s).toInt(), 1);
    EXPECT_EQ(rows.RecordCount(), 1);
}

TEST_F(GrowerFielsOpFrmTest, ATypeAddedFromTheEditorsSubTypePickerIsOfferedThereAtOnce)
{
    editor().StartNewActicvityActExecute(nullptr);
    chooseInList(u"Code"_s, 2);
    editor().edtOpCodeDblClick();
    ASSERT_EQ(editor().OpCode, 2);
    QStringList offered;
    int kindShown = 0;
    // One handler serves two dialogs, one inside the other. The picker comes first; its add button
    // opens the types screen, which enters this handler again while the first call is still
    // waiting.
    m_questions.dialogHandler = [&](QDialog& dialog) {
        if (&dialog != List1Frm) {
            // The types screen, shown modally on the list's kind.
            auto* frm = dialog.findChild<TGrowerFielsOpFrm*>();
            EXPECT_NE(frm, nullptr);
            if (!frm)
                return int(mrCancel);
            kindShown = frm->cmbDepartments()->keyValue().toInt();
            TTvADODataSet& rows = frm->FieldOpDQry();
            rows.Append();
            rows.FieldByName(u"Name"_s).setValue(u"קשירת ענפים"_s);
            return int(mrOk);   // the close posts it
        }
        // Returns when the types screen has closed, so the list read below must already hold the
        // new type.
        List1Frm->btnAdd()->click();
        TDataSet& shown = *List1Frm->DS1();
        for (int i = 0; i < shown.RecordCount(); ++i)
            offered << shown.FieldByName(u"Name"_s).valueAtRow(shown.storeRowAt(i)).toString();
        EXPECT_TRUE(shown.Locate(u"Name"_s, u"קשירת ענפים"_s));
        // Return chooses the row just located, and the picker's own result is passed back as if
        // the user had closed it.
        QTest::keyClick(List1Frm->DBGrid1(), Qt::Key_Return);
        return dialog.result();
    };
    editor().edtSubOpDblClick();
    EXPECT_EQ(kindShown, 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(GrowerFielsOpFrm, nullptr);   // freed on closing
    // The new type stands after the kind's two, and the serial the editor took is the one the
    // table gave it.
    EXPECT_EQ(offered, (QStringList{u"גיזום חורף"_s, u"דילול פירות"_s, u"קשירת ענפים"_s}));
    EXPECT_EQ(edit(u"edtSubOp"_s)->text(), u"קשירת ענפים"_s);
    EXPECT_EQ(editor().SubOpSerial, serialOf(u"קשירת ענפים"_s));
}
} // namespace
