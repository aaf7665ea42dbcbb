// The checklist of an action done by a list: the titles of the survey kinds in each language, a
// new item under its action, the writes in order, and "mark all" stopping at the first refusal.
#include "maintenancefixture.h"

#include "framework/db/dberror.h"
#include "framework/texts/langstrings.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The titles are read from the grid model, column by column, so a test compares the headings in
// the order the grid shows them and a moved or extra column fails it too.
class DiaryMaintDetailsFrmTest : public MaintenanceTest {
protected:
    static QStringList titles(TDiaryMaintDetailsFrm& checklist)
    {
        QStringList out;
        for (int c = 0; c < checklist.gridModel()->columnCount(); ++c)
            out << checklist.gridModel()->headerData(c, Qt::Horizontal).toString();
        return out;
    }
};

TEST_F(DiaryMaintDetailsFrmTest, TheSurveyOfWasteNamesItsColumnsInEveryLanguage)
{
    struct Case {
        int lang;
        QStringList titles;
    };
    // The array is filled before the loop sets Lang, so its LoadLangString calls run under the
    // language the fixture starts with. In language 1 the "Done" heading is a literal and the
    // other four are looked up.
    const Case cases[] = {
        {2, {u"Pollution / Waste type"_s, u"Done"_s, u"Pollution / Waste origin"_s, u"Prevention / Reduction actions"_s,
             u"Recycling / Dump site"_s}},
        {1, {LoadLangString(11260), u"בוצע"_s, LoadLangString(11261), LoadLangString(11262), LoadLangString(11263)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        // Both globals are set before openDiary, so that whatever the diary and its checklist read
        // from them on opening belongs to this case.
        Lang = c.lang;
        IsRightToLeft = c.lang == 1;
        auto& diary = openDiary(7);
        newAction(diary, QDate(2026, 2, 1), 1020);
        QStringList shown;
        QString caption;
        int items = 0;
        // This only registers the handler. The checklist comes up inside the Post below, so its
        // texts are copied to locals and compared once Post has returned.
        onModal<TDiaryMaintDetailsFrm>([&](TDiaryMaintDetailsFrm& checklist) {
            shown = titles(checklist);
            caption = checklist.windowTitle();
            items = checklist.DS1()->RecordCount();
            return int(mrOk);
        });
        diary.DQry().Post();
        EXPECT_EQ(shown, c.titles);
        EXPECT_EQ(caption, LangText(1268));
        EXPECT_EQ(items, 4);
        // The next pass must open a diary of its own under its own language. The reference `diary`
        // must not be used after this line.
        delete DiaryMaintFrm;
    }
    // Another kind keeps the plain titles.
    Lang = 2;
    auto& diary = openDiary(6);
    // No Post opens the checklist here; it is constructed directly on the data module. The diary
    // therefore has to stand on an action of type 1000 first.
    diary.DQry().Locate(u"MaintTypeCode"_s, 1000);
    TDiaryMaintDetailsFrm checklist(data());
    checklist.ensureCreated();
    EXPECT_EQ(titles(checklist), QStringList({u"Maint. / Checkup desc"_s, u"Done"_s, u"Planned / Wanted value"_s,
                                              u"Actual value"_s, u"Action / Remarks"_s}));
    EXPECT_EQ(checklist.DS1()->RecordCount(), 7);   // the demo sprayer's check of 5 March
}

TEST_F(DiaryMaintDetailsFrmTest, ANewItemBelongsToTheActionAndMarkAllStopsAtTheFirstRefusal)
{
    auto& diary = openDiary(6);
    newAction(diary, QDate(2026, 4, 3), 1000);
    // Starts as true, so that the test fails if the handler never runs and the refusal is never
    // seen.
    bool marked = true;
    QString refusal;
    onModal<TDiaryMaintDetailsFrm>([&](TDiaryMaintDetailsFrm& checklist) {
        TTvADODataSet& items = *checklist.DS1();
        EXPECT_FALSE(checklist.findChild<QToolButton*>(u"btnRetry"_s)->isVisibleTo(&checklist));
        EXPECT_FALSE(checklist.btnCommit()->isVisibleTo(&checklist));
        EXPECT_TRUE(checklist.lblMarkAll()->isVisibleTo(&checklist));
        // The ready items come without the action taken, which every item must have.
        for (int i = 0; i < 2; ++i) {
            // setRecNo counts from 1, so the loop gives remarks to items 1 and 2 and leaves 3 to 7
            // without them.
            items.setRecNo(i + 1);
            items.Edit();
            items.FieldByName(u"Remarks"_s).setValue(u"תקין"_s);
            items.Post();
        }
        items.Append();
        items.FieldByName(u"Name"_s).setValue(u"לחץ אוויר בגלגלים"_s);
        items.FieldByName(u"Remarks"_s).setValue(u"נופח"_s);
        items.Post();
        marked = runGuarded([&] { checklist.lblMarkAllClick(); });
        refusal = questions.errors.value(0);
        // Gives up any change still pending on the refused item, so that closing the checklist has
        // nothing left to write.
        items.Cancel();
        return int(mrOk);
    });
    diary.DQry().Post();
    // Read after Post, because the action has no serial until it is written.
    const int action = diary.DQry().FieldByName(u"UserSerial"_s).asInteger();

    const DbCallRecord insert = lastCall(u"SP47iA_DiaryMaintDD;1"_s);
    EXPECT_EQ(paramNames(insert), QStringList({u"@PUser"_s, u"@PSerial"_s, u"@PMasterSerial"_s, u"@PName"_s,
                                               u"@PDone"_s, u"@PRemarks"_s, u"@PDefautValue"_s,
                                               u"@PCurrentValue"_s}));
    EXPECT_EQ(paramValue(insert, u"@PMasterSerial"_s).toInt(), action);
    // Unlike the insert, the update carries no @PMasterSerial: an edit cannot move an item to
    // another action.
    EXPECT_EQ(paramNames(lastCall(u"SP47uA_DiaryMaintDD;1"_s)),
              QStringList({u"@PUser"_s, u"@PSerial"_s, u"@PName"_s, u"@PDone"_s, u"@PRemarks"_s,
                           u"@PDefautValue"_s, u"@PCurrentValue"_s}));
    EXPECT_FALSE(marked);
    EXPECT_EQ(refusal, u"Field '%1' must have a value"_s.arg(LoadLangString(11273)));
    // Eight digits are the seven ready items and the appended one. The eighth has remarks and
    // still stays 0, which shows that marking stops at item 3 and does not skip over it.
    EXPECT_EQ(stored(u"SELECT group_concat(Done, '') FROM (SELECT Done FROM DiaryMaintDD WHERE UserCode = 5 "
                     "AND MasterSerial = %1 ORDER BY UserSerial)"_s.arg(action)),
              u"11000000"_s);   // the first two marked; the third has no remarks; the new one after it
}
