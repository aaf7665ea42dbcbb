// The holdings screen: a number typed for a new holding makes it its own parent, an update names
// the holding by its number before the edit, and what names a holding keeps it from being
// renumbered or deleted, with the refusal in the user's language and the row kept.
#include "packhousefixture.h"

#include "framework/texts/langstrings.h"

// Types into the holdings screen's dataset, posts or deletes, and checks three things: the
// parameters sent to the insert, update and delete procedures, the stored rows, and the state of
// the row on the screen after a refusal. A holding's number is also its key, so the tests follow
// it through a change, a duplicate and a missing value. Refusals and titles depend on the
// language, which a test sets through Lang or logIn before the step that needs it. A row that was
// refused is cancelled before the test moves on.
class GrowersFrmTest : public PackhouseTest {
protected:
    TGrowersFrm& growers() { return screen<TGrowersFrm>(u"TGrowersFrm"_s); }
};

TEST_F(GrowersFrmTest, AnUpdateNamesTheHoldingByItsNumberBeforeTheEdit)
{
    // Holding 120 starts as its own parent, which the first case needs to show that the parent
    // follows the new number.
    sql(u"INSERT INTO Growers (UserCode, GrowerNo, Name, ExtGrower, GrowerHNo) VALUES (5, 120, 'משק חדש', 1, 120)"_s);
    ScriptedQuestions questions;
    TGrowersFrm& frm = growers();
    TTvADODataSet& rows = *frm.DS1();
    struct Case {
        const char* name;
        int holding;
        QVariant number;   // the number typed; null keeps it
        int oldSent, newSent;
        QString stored;    // the holding's row after the post: number, parent, name
    };
    // The first case sends 120 as the old number and 121 as the new one, and the parent becomes
    // 121 too. The second types no number, so 2101 is sent as both.
    const Case cases[] = {
        {"renumbered", 120, 121, 120, 121, u"121 121 משק מעודכן"_s},
        {"name only", 2101, {}, 2101, 2101, u"2101 2101 משק מעודכן"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(rows.Locate(u"GrowerNo"_s, c.holding));
        rows.Edit();
        if (!c.number.isNull())
            rows.FieldByName(u"GrowerNo"_s).setValue(c.number);
        rows.FieldByName(u"Name"_s).setValue(u"משק מעודכן"_s);
        rows.Post();
        const DbCallRecord update = lastCall(u"SP1042u_Growers;1"_s);
        // The update takes no language and no error parameter, unlike the insert and delete
        // procedures checked further down.
        EXPECT_EQ(paramNames(update), QStringList({u"@UserCode"_s, u"@OldGrowerNo"_s, u"@GrowerNo"_s, u"@Name"_s,
                                                   u"@Remarks"_s, u"@GrowerHNo"_s, u"@ExtGrower"_s}));
        // The old number is what finds the stored row; once the user has typed 121, the field
        // itself no longer holds 120.
        EXPECT_EQ(paramValue(update, u"@OldGrowerNo"_s).toInt(), c.oldSent);
        EXPECT_EQ(paramValue(update, u"@GrowerNo"_s).toInt(), c.newSent);
        EXPECT_EQ(scalar(u"SELECT GrowerNo || ' ' || GrowerHNo || ' ' || Name FROM Growers WHERE UserCode = 5 "
                         "AND GrowerNo = %1"_s.arg(c.newSent)).toString(),
                  c.stored);
    }
    // The row was moved to 121 and not copied: nothing is left under 120.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Growers WHERE UserCode = 5 AND GrowerNo = 120"_s).toInt(), 0);
    EXPECT_TRUE(questions.errors.isEmpty());
}

TEST_F(GrowersFrmTest, ANewHoldingIsItsOwnParentAndARefusedInsertStaysInInsert)
{
    TGrowersFrm& frm = growers();
    TTvADODataSet& rows = *frm.DS1();
    rows.Append();
    EXPECT_EQ(rows.FieldByName(u"GrowerHNo"_s).asInteger(), 0);
    rows.FieldByName(u"GrowerNo"_s).setValue(305);
    // The parent is filled as soon as the number is set, before the post, so the user sees it
    // while typing.
    EXPECT_EQ(rows.FieldByName(u"GrowerHNo"_s).asInteger(), 305);
    rows.FieldByName(u"Name"_s).setValue(u"משק שלום"_s);
    rows.Post();
    EXPECT_EQ(paramNames(lastCall(u"SP1042i_Growers;1"_s)),
              QStringList({u"@UserCode"_s, u"@GrowerNo"_s, u"@Name"_s, u"@Remarks"_s, u"@GrowerHNo"_s,
                           u"@ExtGrower"_s, u"@PLang"_s, u"@PError"_s}));
    EXPECT_EQ(scalar(u"SELECT GrowerHNo FROM Growers WHERE UserCode = 5 AND GrowerNo = 305"_s).toInt(), 305);

    // A number the list has already: refused in the user's language, the row still being typed.
    for (const auto& [lang, text] : {std::pair{1, u"משק 2102 כבר קיים ברשימה"_s},
                                     {2, u"Holding 2102 is in the list already"_s}}) {
        // Set before the post, because the refusal is worded in the language current at that
        // moment.
        Lang = lang;
        rows.Append();
        rows.FieldByName(u"GrowerNo"_s).setValue(2102);
        rows.FieldByName(u"Name"_s).setValue(u"כפול"_s);
        EXPECT_EQ(error([&] { rows.Post(); }), text);
        EXPECT_EQ(rows.State(), dsInsert);
        // Gives up the refused row, so the next pass appends a new one.
        rows.Cancel();
    }
    Lang = 1;
    // A parent named before the post is kept.
    rows.Append();
    rows.FieldByName(u"GrowerNo"_s).setValue(306);
    // The order matters: setting the number has just made 306 the parent, and 2101 then replaces
    // it. The post must not put the number back.
    rows.FieldByName(u"GrowerHNo"_s).setValue(2101);
    rows.Post();
    EXPECT_EQ(scalar(u"SELECT GrowerHNo FROM Growers WHERE UserCode = 5 AND GrowerNo = 306"_s).toInt(), 2101);
    // No number: the field is named, nothing is sent.
    m_calls.clear();
    rows.Append();
    rows.FieldByName(u"Name"_s).setValue(u"ללא מספר"_s);
    EXPECT_FALSE(error([&] { rows.Post(); }).isEmpty());
    // Holds only because the recorded calls were cleared above; the earlier posts of this test
    // used the same procedure.
    EXPECT_TRUE(callsOf(u"SP1042i_Growers;1"_s).isEmpty());
    rows.Cancel();
}

TEST_F(GrowersFrmTest, WhatNamesAHoldingKeepsItFromBeingRenumberedOrDeleted)
{
    // Holding 2101: a week of intake rows (5), a worker's home, and holding 2103 stands under it.
    sql(u"UPDATE Workers SET VornNo = 2101 WHERE UserCode = 5 AND Code = (SELECT min(Code) FROM Workers WHERE UserCode = 5)"_s);
    // Holding 120 has no records and nothing under it, so it is the one that can be deleted at the
    // end.
    sql(u"INSERT INTO Growers (UserCode, GrowerNo, Name, ExtGrower, GrowerHNo) VALUES (5, 120, 'משק ריק', 1, 120)"_s);
    TGrowersFrm& frm = growers();
    TTvADODataSet& rows = *frm.DS1();
    ASSERT_TRUE(rows.Locate(u"GrowerNo"_s, 2101));

    logIn(2);   // the update takes no language: the login's
    rows.Edit();
    rows.FieldByName(u"GrowerNo"_s).setValue(2199);
    // The refusal lists each kind of record with its count: 5 intake rows, 1 worker from the
    // update above and 1 holding, 2103.
    EXPECT_EQ(error([&] { rows.Post(); }).toStdString(),
              "Holding 2101 cannot be renumbered, it still has: packhouse intake records (5), workers (1), "
              "holdings under it (1)");
    EXPECT_EQ(rows.State(), dsEdit);
    // The typed 2199 has to be dropped first, so that the row can be found again as 2101.
    rows.Cancel();

    logIn(1);
    ASSERT_TRUE(rows.Locate(u"GrowerNo"_s, 2101));
    // The same three counts as in the refused renumbering, now for a delete and in Hebrew.
    EXPECT_EQ(error([&] { rows.Delete(); }).toStdString(),
              "לא ניתן למחוק את משק 2101, עדיין רשומים לו: רשומות קליטה בבית האריזה (5), עובדים (1), "
              "משקים שהוא משק האב שלהם (1)");
    EXPECT_EQ(paramNames(lastCall(u"SP1042d_Growers;1"_s)),
              QStringList({u"@UserCode"_s, u"@GrowerNo"_s, u"@Lang"_s, u"@PError"_s}));
    EXPECT_TRUE(rows.Locate(u"GrowerNo"_s, 2101));
    // The refused delete left the intake rows in place, not just the holding.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM DiaryPick WHERE UserCode = 5 AND VornNo = 2101"_s).toInt(), 5);

    ASSERT_TRUE(rows.Locate(u"GrowerNo"_s, 120));
    rows.Delete();
    EXPECT_FALSE(rows.Locate(u"GrowerNo"_s, 120));
    // Neither 2199 nor 120 is in the list, so the refused renumbering stored nothing and the
    // delete took one holding.
    EXPECT_EQ(scalar(u"SELECT group_concat(GrowerNo) FROM Growers WHERE UserCode = 5"_s).toString(),
              u"1205,2101,2102,2103"_s);
}

TEST_F(GrowersFrmTest, TitlesAreTheScreensOwnInHebrewAndTheTextsByNumberInEnglish)
{
    struct Case {
        int lang;
        QString caption;
        QStringList titles;
    };
    const Case cases[] = {
        {1, u"משקים"_s, {u"מספר משק"_s, u"שם"_s, u"הערות"_s, u"מס' משק אב"_s, u"משק חיצוני"_s}},
        {2, u"Vorns"_s, {u"Vorn no"_s, u"Vorn name"_s, u"Remarks"_s, u"Main vorn no"_s, u"External Vorn"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        // The language is set before the screen is opened, as the caption and the column titles
        // are read from the opened screen.
        Lang = c.lang;
        TGrowersFrm& frm = growers();
        QStringList titles;
        for (const char* field : {"GrowerNo", "Name", "Remarks", "GrowerHNo", "ExtGrower"})
            titles << frm.DS1()->FieldByName(QString::fromLatin1(field)).displayLabel();
        EXPECT_EQ(frm.windowTitle(), c.caption);
        EXPECT_EQ(titles, c.titles);
        // Removes the screen, so that the next pass opens a new one in the other language.
        delete GrowersFrm;
    }
}
