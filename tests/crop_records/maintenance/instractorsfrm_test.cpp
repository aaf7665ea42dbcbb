// The professional advisers on the demo diary's account: the names each language sends, the
// specialisation's own list, the required area, the deletes that saved records refuse, and an
// adviser added from the activity editor's adviser picker, offered there at once.
#include "../diaries/activitytypesfixture.h"

#include "framework/db/datasetmodel.h"
#include "framework/db/dberror.h"

#include <QPushButton>

namespace {
class InstractorsFrmTest : public ActivityTypesTest {
protected:
    TInstractorsFrm& advisers() { return open<TInstractorsFrm>(u"TInstractorsFrm"_s); }
    // With no current row currentIndex() is negative, and max() turns it into row 0, so that the
    // grid still gets a valid cell to stand on.
    static void goToColumn(TInstractorsFrm& frm, const QString& field)
    {
        frm.dbGrid1()->setCurrentIndex(
            frm.gridModel()->index(std::max(frm.DS1()->currentIndex(), 0), frm.gridModel()->columnOf(field)));
    }
    // The column text is put into the SELECT as it is, so a caller can pass an expression as well,
    // such as "coalesce(EngName, '')".
    QString stored(int serial, const char* column)
    {
        return scalar(u"SELECT %1 FROM Instractors WHERE UserCode = 5 AND UserSerial = %2"_s
                          .arg(QString::fromLatin1(column))
                          .arg(serial))
            .toString();
    }
};

TEST_F(InstractorsFrmTest, EachLanguageSendsItsNamesAndAnEditElsewhereKeepsTheStoredEnglishName)
{
    // The two procedures take the same seven values in a different order: the insert has the
    // serial last, the update has it second, straight after the account.
    const QStringList insertParams{u"@PUserCode"_s, u"@PName"_s,    u"@PEngName"_s,    u"@PID"_s,
                                   u"@PSpecAreaCode"_s, u"@PRemarks"_s, u"@PUserSerial"_s};
    const QStringList updateParams{u"@PUserCode"_s, u"@PUserSerial"_s, u"@PName"_s,   u"@PEngName"_s,
                                   u"@PID"_s,       u"@PSpecAreaCode"_s, u"@PRemarks"_s};
    struct Case {
        const char* name;
        int lang;
        int serial;        // 0: a new adviser
        QString field;     // typed into
        QString typed;
        QString engNameSent;
        QString engNameStored;
    };
    // A new adviser typed in English gets the name in both columns. An edit in English changes
    // Name alone: "Crop protection" is stored there, while the English name sent is still "Plant
    // protection adviser". In Hebrew the English name is a field of its own, and left empty it is
    // sent as an empty text.
    const Case cases[] = {
        {"Hebrew, new, no English name", 1, 0, u"Name"_s, u"יועץ קרקע"_s, u""_s, u""_s},
        {"English, new", 2, 0, u"Name"_s, u"Adviser A"_s, u"Adviser A"_s, u"Adviser A"_s},
        {"English, an edit of the name", 2, 1, u"Name"_s, u"Crop protection"_s, u"Plant protection adviser"_s,
         u"Plant protection adviser"_s},
        {"Hebrew, an edit of the English name", 1, 1, u"EngName"_s, u"Crop adviser"_s, u"Crop adviser"_s,
         u"Crop adviser"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setLanguage(c.lang);
        TInstractorsFrm& frm = advisers();
        // The grid has a separate column for the English name in Hebrew alone; columnOf gives a
        // negative number where there is none.
        EXPECT_EQ(frm.gridModel()->columnOf(u"EngName"_s) >= 0, c.lang == 1);
        TTvADODataSet& rows = *frm.DS1();
        if (c.serial == 0) {
            rows.Append();
            // The area is required, so a new adviser without one would be refused before the names
            // could be checked.
            rows.FieldByName(u"SpecAreaCode"_s).setValue(1);
        } else {
            ASSERT_TRUE(rows.Locate(u"UserSerial"_s, c.serial));
            rows.Edit();
        }
        rows.FieldByName(c.field).setValue(c.typed);
        rows.Post();
        const DbCallRecord call = lastCall(c.serial == 0 ? u"SP1033i_Instractors;1"_s : u"SP1033u_Instractors;1"_s);
        EXPECT_EQ(namesOf(call), c.serial == 0 ? insertParams : updateParams);
        EXPECT_EQ(paramValue(call, u"@PEngName"_s).toString(), c.engNameSent);
        // Read after Post: a new adviser gets the serial in the course of the write, and the
        // parameter must agree with the one the row then holds.
        const int serial = rows.FieldByName(u"UserSerial"_s).asInteger();
        EXPECT_EQ(paramValue(call, u"@PUserSerial"_s).toInt(), serial);
        EXPECT_EQ(stored(serial, "coalesce(EngName, '')"), c.engNameStored);
        if (c.field == u"Name"_s) {
            EXPECT_EQ(stored(serial, "Name"), c.typed);
        }
        delete InstractorsFrm;
    }
    // The account starts with two advisers. The two new cases add one each and the two edits add
    // none, which makes four.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Instractors WHERE UserCode = 5"_s).toInt(), 4);
}

TEST_F(InstractorsFrmTest, TheAreaIsPickedFromAListOfItsOwnAndIsRequired)
{
    TInstractorsFrm& frm = advisers();
    TTvADODataSet& rows = *frm.DS1();
    ASSERT_TRUE(rows.Locate(u"UserSerial"_s, 1));
    goToColumn(frm, u"LuSpecArea"_s);
    struct Case {
        const char* name;
        int choose;   // 0: cancel
        int area;
    };
    // The cases depend on their order. The first sets area 3, and the second cancels the list and
    // must find 3 still there.
    const Case cases[] = {{"chosen", 3, 3}, {"cancelled", 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString title;
        m_questions.dialogHandler = [&](QDialog& dialog) {
            // Not the shared list, which may be the one whose add button opened the screen.
            EXPECT_NE(&dialog, List1Frm);
            title = dialog.windowTitle();
            // Any dialog other than a list gives null here and is cancelled, so the test fails on
            // its checks and not on a null pointer.
            auto* list = qobject_cast<TList1Frm*>(&dialog);
            if (!list || c.choose == 0)
                return int(mrCancel);
            EXPECT_TRUE(list->DS1()->Locate(u"Code"_s, c.choose));
            // The row is chosen with the Return key, as a user would do it, and the handler passes
            // on the result the list itself has set.
            QTest::keyClick(list->DBGrid1(), Qt::Key_Return);
            return dialog.result();
        };
        QTest::keyClick(frm.dbGrid1(), Qt::Key_Return);
        EXPECT_EQ(title, LangText(1994));
        EXPECT_EQ(rows.FieldByName(u"SpecAreaCode"_s).asInteger(), c.area);
    }
    rows.Post();
    EXPECT_EQ(paramValue(lastCall(u"SP1033u_Instractors;1"_s), u"@PSpecAreaCode"_s).toInt(), 3);
    EXPECT_EQ(rows.FieldByName(u"LuSpecArea"_s).asString(),
              scalar(u"SELECT Name FROM SpecializationsAreas WHERE Code = 3"_s).toString());

    m_calls.clear();
    rows.Append();
    rows.FieldByName(u"Name"_s).setValue(u"יועץ"_s);
    try {
        rows.Post();
        ADD_FAILURE() << "an adviser with no area was written";
    } catch (const TDbError& e) {
        EXPECT_EQ(e.text(), u"Field 'תחום התמחות' must have a value"_s);
    }
    // The refusal comes before any procedure is called, so a missing area costs no trip to the
    // database.
    EXPECT_TRUE(m_calls.isEmpty());
}

TEST_F(InstractorsFrmTest, AnAdviserNamedBySavedRecordsStaysAndAnUnnamedOneGoesWithHisLastChoices)
{
    // The expected counts are read from the tables, so the message can be checked without fixing
    // the amount of demo data. Both must be above zero, since the message is expected to name both
    // kinds of record.
    const int activities =
        scalar(u"SELECT count(*) FROM Activities WHERE UserCode = 5 AND InstractorCode = 1"_s).toInt();
    const int irrigation = scalar(u"SELECT count(*) FROM DiaryWater WHERE UserCode = 5 AND InstractorCode = 1"_s).toInt();
    ASSERT_GT(activities, 0);
    ASSERT_GT(irrigation, 0);
    // Adviser 2 gets a remembered choice for activity type 3. It is not a saved record, so it must
    // not hold up the delete, and it has to disappear together with him.
    sql(u"INSERT INTO InstractorsPerActivityType (UserCode, ActivityType, InstractorCode) VALUES (5, 3, 2)"_s);
    TInstractorsFrm& frm = advisers();
    TTvADODataSet& rows = *frm.DS1();
    ASSERT_TRUE(rows.Locate(u"UserSerial"_s, 1));
    m_questions.answer(mrYes);
    QTest::keyClick(frm.dbGrid1(), Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(m_questions.errors.size(), 1);
    EXPECT_TRUE(m_questions.errors[0].endsWith(
        u"פעילויות (%1), רשומות השקיה ודישון (%2)"_s.arg(activities).arg(irrigation)))
        << qPrintable(m_questions.errors[0]);
    // The user said yes, but the delete was refused, so the adviser has to be in the list still.
    EXPECT_TRUE(rows.Locate(u"UserSerial"_s, 1));

    ASSERT_TRUE(rows.Locate(u"UserSerial"_s, 2));
    m_questions.answer(mrYes);
    QTest::keyClick(frm.dbGrid1(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(paramValue(lastCall(u"SP1033d_Instractors;1"_s), u"@PUserSerial"_s).toInt(), 2);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Instractors WHERE UserCode = 5"_s).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM InstractorsPerActivityType WHERE UserCode = 5 AND InstractorCode = 2"_s)
                  .toInt(),
              0);
}

TEST_F(InstractorsFrmTest, AnAdviserAddedFromTheEditorsPickerIsOfferedThereAtOnceAndAfterTheScreenCloses)
{
    editor().StartNewActicvityActExecute(nullptr);
    chooseInList(u"Code"_s, 2);
    editor().edtOpCodeDblClick();
    // One handler answers two nested dialogs. The adviser picker comes first and takes the lower
    // branch; its add button opens the advisers' screen in another dialog, which calls this
    // handler again and takes the upper one.
    m_questions.dialogHandler = [&](QDialog& dialog) {
        if (&dialog != List1Frm) {
            auto* frm = dialog.findChild<TInstractorsFrm*>();
            EXPECT_NE(frm, nullptr);
            if (!frm)
                return int(mrCancel);
            TTvADODataSet& rows = *frm->DS1();
            rows.Append();
            rows.FieldByName(u"Name"_s).setValue(u"יועץ חדש"_s);
            rows.FieldByName(u"SpecAreaCode"_s).setValue(1);
            return int(mrOk);   // the close posts him
        }
        List1Frm->btnAdd()->click();
        // The click returns after the advisers' screen has closed, so the new adviser must already
        // be in the picker, without it being opened again.
        EXPECT_TRUE(List1Frm->DS1()->Locate(u"Name"_s, u"יועץ חדש"_s));
        QTest::keyClick(List1Frm->DBGrid1(), Qt::Key_Return);
        return dialog.result();
    };
    editor().edtInstractorDblClick();
    EXPECT_EQ(edit(u"edtInstractor"_s)->text(), u"יועץ חדש"_s);
    // The account had advisers 1 and 2, so the one just added has serial 3, and the editor holds
    // that serial along with the name shown.
    EXPECT_EQ(editor().InstructorSerial, 3);

    // Opened from the menu, the screen's close has the pickers read the list anew.
    TTvADODataSet& rows = *advisers().DS1();
    rows.Append();
    rows.FieldByName(u"Name"_s).setValue(u"יועצת מים"_s);
    rows.FieldByName(u"SpecAreaCode"_s).setValue(2);
    // The row is still being inserted when the screen closes: the close has to post it first and
    // then have the pickers' list read again, or the search below would not find it.
    InstractorsFrm->close();
    EXPECT_TRUE(data().InstractorsQry->Active());
    EXPECT_TRUE(data().InstractorsQry->Locate(u"Name"_s, u"יועצת מים"_s));
}
} // namespace
