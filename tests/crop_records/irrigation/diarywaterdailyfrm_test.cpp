// The daily irrigation diary as the grower uses it: a plot's entry of the day inserted for the
// day and then updated, the water kept in step per plot and per dunam, the row checks, a zeroed
// entry deleted, the default adviser, the fertiliser totals of one day, the day buttons, the
// delete key, and the columns each account shows.
#include "irrigationfixture.h"

#include "crop_records/irrigation/diarywaterdailyfrm.h"
#include "framework/forms/screenregistry.h"
#include "framework/ui/dbnavigator.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>

#include <optional>

namespace {
// The entries' expected dates are also written out as text further on, and the plots are counted
// for the season 2026, so a change here has to be made there too.
const QDate kDay(2026, 6, 3);
} // namespace

class DiaryWaterDailyTest : public IrrigationTest {
protected:
    void TearDown() override
    {
        // The window goes first, while everything the base fixture set up is still there.
        delete DiaryWaterDailyFrm;
        IrrigationTest::TearDown();
    }

    // The daily diary as the command opens it, shown on `day`.
    TDiaryWaterDailyFrm& openDaily(const QDate& day = kDay)
    {
        // The cast gives null if the registry hands back another type of window, which the next
        // line reports.
        auto* frm = qobject_cast<TDiaryWaterDailyFrm*>(
            ScreenRegistry::instance().single(u"TDiaryWaterDailyFrm"_s, *data().Conn1));
        EXPECT_TRUE(frm);
        frm->resize(1150, 600);
        frm->show();
        // The day is set outright, so no test depends on today's date.
        frm->setDay(day);
        // Opening and choosing the day make calls of their own. They are dropped here, so a test
        // counts only what its own steps send.
        m_calls.clear();
        return *frm;
    }

    // What the grower types into a plot's row; an empty value is left as it is.
    struct Entry {
        // Filled in by default, so a case that is to be refused for another value does not stumble
        // over the stage.
        std::optional<int> stage = 3;
        std::optional<double> water;
        // A 0 here and in the methods means that the field is left alone, so an entry cannot be
        // used to clear a type or a method.
        std::array<int, 3> types{};
        std::array<int, 3> methods{};
        // Optional, unlike the codes above, because 0 is an amount a grower can type and must
        // differ from no typing at all.
        std::array<std::optional<double>, 3> amounts{};
        std::optional<int> adviser;
    };
    static Entry entry(std::optional<double> water, std::array<int, 3> types = {}, std::array<int, 3> methods = {},
                       std::array<std::optional<double>, 3> amounts = {}, std::optional<int> stage = 3)
    {
        // The lists fill from fertiliser 1 on, so {3} sets the first type and leaves the other two
        // at 0. The adviser is no parameter; the one test that needs it sets it afterwards.
        Entry e;
        e.stage = stage;
        e.water = water;
        e.types = types;
        e.methods = methods;
        e.amounts = amounts;
        return e;
    }
    static void type(TTvADODataSet& rows, const Entry& e)
    {
        if (e.stage)
            rows.FieldByName(u"FieldStageCode"_s).setValue(*e.stage);
        // The adviser goes in before the water, because typing water is what brings the default
        // adviser into a row.
        if (e.adviser)
            rows.FieldByName(u"InstractorCode"_s).setValue(*e.adviser);
        if (e.water)
            rows.FieldByName(u"WaterPerDunamPerDay"_s).setValue(*e.water);
        for (int n = 1; n <= 3; ++n) {
            // The first fertiliser's fields carry no number and the others end in 2 and 3, as in
            // FertTypeCode, FertTypeCode2 and FertTypeCode3.
            const QString s = n == 1 ? QString() : QString::number(n);
            const size_t i = size_t(n - 1);
            if (e.types[i])
                rows.FieldByName(u"FertTypeCode"_s + s).setValue(e.types[i]);
            if (e.methods[i])
                rows.FieldByName(u"FertilizationMethodCode"_s + s).setValue(e.methods[i]);
            if (e.amounts[i])
                rows.FieldByName(u"FertPerm3Water"_s + s).setValue(*e.amounts[i]);
        }
    }
    // The plot's row, current and in edit.
    static TTvADODataSet& edit(TDiaryWaterDailyFrm& frm, int plot)
    {
        TTvADODataSet& rows = frm.Qry1();
        // Every active plot has a row for the day, with or without an entry, so the row is always
        // looked up and never added.
        EXPECT_TRUE(rows.Locate(u"FieldCode"_s, plot));
        rows.Edit();
        return rows;
    }
    // Types the entry into the plot's row and posts it; false when it was refused.
    bool post(TDiaryWaterDailyFrm& frm, int plot, const Entry& e)
    {
        TTvADODataSet& rows = edit(frm, plot);
        type(rows, e);
        // A refused post ends in false, with the row still in edit and its typed values in place.
        // The caller has to cancel it before going on to another row.
        return runGuarded([&] { rows.Post(); });
    }
    int entriesOf(int plot)
    {
        // Counted in the table itself, since the grid has a row for the plot even when nothing is
        // stored.
        return scalar(u"SELECT count(*) FROM DiaryWater WHERE FieldCode = %1"_s.arg(plot)).toInt();
    }
};

TEST_F(DiaryWaterDailyTest, APlotWithoutAnEntryIsInsertedForTheDayAndItsNextEditUpdatesIt)
{
    const int plot = addPlot(u"60"_s, 4);
    TDiaryWaterDailyFrm& frm = openDaily();
    TTvADODataSet& rows = edit(frm, plot);
    // A serial of 0 marks a row without an entry, and it is what makes the post insert instead of
    // update.
    EXPECT_EQ(rows.FieldByName(u"UserSerial"_s).asInteger(), 0);
    // 10 cubic metres for the plot of 4 dunams: 2.5 a dunam.
    rows.FieldByName(u"WaterPerFieldPerDay"_s).setValue(10.0);
    EXPECT_DOUBLE_EQ(rows.FieldByName(u"WaterPerDunamPerDay"_s).asFloat(), 2.5);
    // The water is left out here, so the 2.5 worked out from the plot's 10 cubic metres is what
    // gets written.
    type(rows, entry(std::nullopt, {3}, {2}, {1.5}));
    ASSERT_TRUE(runGuarded([&] { rows.Post(); })) << qPrintable(m_questions.errors.join(u'\n'));

    // The day's writes send no application texts and no expenses flag.
    const DbCallRecord insert = lastCall(u"SP21iD_DiaryWater;1"_s);
    // The names are compared as a whole list in order, so one parameter more, one less or two
    // swapped fails the test.
    EXPECT_EQ(paramNames(insert),
              (QStringList{u"@PFieldCode"_s, u"@PSerial"_s, u"@PFieldStageCode"_s, u"@PStageInfo"_s, u"@PFromDate"_s,
                           u"@PToDate"_s, u"@PWaterPerDunamPerDay"_s, u"@PFertPerm3Water"_s, u"@PFertTypeCode"_s,
                           u"@PTotWaterPerDunamPerStage"_s, u"@PTotFertPerDunamPerStage"_s, u"@PUserCode"_s,
                           u"@PAYear"_s, u"@PFertilizationMethodCode"_s, u"@PIrrigationInterval"_s,
                           u"@PIrrigationMethodCode"_s, u"@PWorkerCode"_s, u"@PFK"_s, u"@PInstractorCode"_s,
                           u"@PFK1"_s, u"@PFertPerm3Water2"_s, u"@PFertPerm3Water3"_s, u"@PFertTypeCode2"_s,
                           u"@PFertTypeCode3"_s, u"@PTotFertPerDunamPerStage2"_s, u"@PTotFertPerDunamPerStage3"_s,
                           u"@PFertilizationMethodCode2"_s, u"@PFertilizationMethodCode3"_s, u"@PStatusCode"_s}));
    // An entry of this diary covers a single day, so both ends carry the same date at midnight.
    EXPECT_EQ(paramValue(insert, u"@PFromDate"_s).toDateTime(), kDay.startOfDay());
    EXPECT_EQ(paramValue(insert, u"@PToDate"_s).toDateTime(), kDay.startOfDay());
    EXPECT_EQ(paramValue(insert, u"@PFK"_s).toInt(), 0);
    EXPECT_EQ(paramValue(insert, u"@PStatusCode"_s).toInt(), 2);
    // After the post the row holds the serial of its new entry; without it the next edit would
    // insert a second one.
    const int serial = rows.FieldByName(u"UserSerial"_s).asInteger();
    EXPECT_GT(serial, 0);
    EXPECT_DOUBLE_EQ(rows.FieldByName(u"WaterPerFieldPerDay"_s).asFloat(), 10);
    // The first arg call fills the column and the second the plot, since each replaces the lowest
    // marker still left.
    const QString stored = u"SELECT %1 FROM DiaryWater WHERE FieldCode = %2"_s;
    EXPECT_EQ(scalar(stored.arg(u"UserSerial"_s).arg(plot)).toInt(), serial);
    EXPECT_EQ(scalar(stored.arg(u"FromDate || '|' || ToDate || '|' || StatusCode"_s).arg(plot)).toString(),
              u"2026-06-03 00:00:00|2026-06-03 00:00:00|2"_s);
    // The period is one day long, so its total water equals the day's 2.5 a dunam.
    EXPECT_DOUBLE_EQ(scalar(stored.arg(u"TotWaterPerDunamPerStage"_s).arg(plot)).toDouble(), 2.5);
    // Done, so it has its expense row.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM DiaryWaterExpenses WHERE UserCode = 5 AND UserSerial = %1"_s.arg(serial))
                  .toInt(),
              1);

    m_calls.clear();
    // Apart from the stage only the amount is typed, so the other values have to come from the row
    // as it stands.
    ASSERT_TRUE(post(frm, plot, entry(std::nullopt, {}, {}, {2}))) << qPrintable(m_questions.errors.join(u'\n'));
    EXPECT_TRUE(callsOf(u"SP21iD_DiaryWater;1"_s).isEmpty());
    const DbCallRecord update = lastCall(u"SP21uD_DiaryWater;1"_s);
    EXPECT_EQ(paramValue(update, u"@PSerial"_s).toInt(), serial);
    EXPECT_FALSE(paramNames(update).contains(u"@PFK"_s));
    EXPECT_FALSE(paramNames(update).contains(u"@PUpDateExpenses"_s));
    // Still a single row, so the second post changed the entry and did not add to it.
    EXPECT_EQ(entriesOf(plot), 1);
    EXPECT_DOUBLE_EQ(scalar(stored.arg(u"FertPerm3Water"_s).arg(plot)).toDouble(), 2);

    // Read again, the day shows the entry.
    frm.setDay(kDay.addDays(1));
    // Leaving the day and coming back makes the grid read the database, so the checks below do not
    // see values merely kept in memory.
    frm.setDay(kDay);
    ASSERT_TRUE(frm.Qry1().Locate(u"FieldCode"_s, plot));
    EXPECT_EQ(frm.Qry1().FieldByName(u"UserSerial"_s).asInteger(), serial);
    // The table's 2.5 a dunam times 4 dunams gives the plot's 10 again.
    EXPECT_DOUBLE_EQ(frm.Qry1().FieldByName(u"WaterPerFieldPerDay"_s).asFloat(), 10);
}

TEST_F(DiaryWaterDailyTest, ARowLackingAValueIsRefusedWithItsTextAtItsColumnAndNothingIsWritten)
{
    const int plot = addPlot(u"61"_s, 4);
    TDiaryWaterDailyFrm& frm = openDaily();
    struct Case {
        const char* name;
        Entry entry;
        int refusal;
        const char16_t* column;
    };
    // Each case lacks or spoils one thing and names the text and the column it should lead to.
    // Water below 0 is refused like missing water. The last case has a good first fertiliser,
    // which shows that the second is checked as well and that the cursor goes to its own column.
    const Case cases[] = {
        {"water only", entry(2), 1975, u"LuFert"},
        {"no stage", entry(2, {3}, {2}, {1}, std::nullopt), 1973,
         u"LuStage"},
        {"no water", entry(std::nullopt, {3}, {2}, {1}), 1974, u"WaterPerDunamPerDay"},
        {"water below 0", entry(-1, {3}, {2}, {1}), 1974, u"WaterPerDunamPerDay"},
        {"a fertiliser without a method", entry(2, {3}, {}, {1}), 1976, u"LuFertMethod"},
        {"no amount at all", entry(2, {3}, {2}), 1977, u"FertPerm3Water"},
        {"a negative amount of fertiliser 2",
         entry(2, {3, 9}, {2, 2}, {1, -0.5}), 1977, u"FertPerm3Water2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Errors and calls are cleared for each case, so the exact comparisons below see this
        // refusal alone.
        m_questions.errors.clear();
        m_calls.clear();
        EXPECT_FALSE(post(frm, plot, c.entry));
        EXPECT_EQ(m_questions.errors, QStringList{LangText(c.refusal)});
        EXPECT_EQ(writes(), 0);
        TTvADODataSet& rows = frm.Qry1();
        // The row stays in edit after a refusal, so the grower can correct it without typing it
        // all again.
        EXPECT_EQ(rows.State(), dsEdit);
        // The grid's current column is turned into its field name, so the check holds even if the
        // columns are reordered.
        EXPECT_EQ(frm.gridModel()->fieldAt(frm.dbGrid1()->currentIndex().column())->fieldName(),
                  QString::fromUtf16(c.column));
        // Without this the values typed for one case would remain in the row and could satisfy the
        // check the next case is about.
        rows.Cancel();
    }
    EXPECT_EQ(entriesOf(plot), 0);
}

TEST_F(DiaryWaterDailyTest, ZeroingAnEntryAsksThenOkDeletesItAndCancelKeepsTheZeros)
{
    const int deleted = addPlot(u"62"_s, 2), kept = addPlot(u"63"_s, 2);
    TDiaryWaterDailyFrm& frm = openDaily();
    for (int plot : {deleted, kept})
        ASSERT_TRUE(post(frm, plot, entry(3, {3}, {2}, {1})));
    // Both the water and the amount are typed as 0, while the type and the method stay as first
    // entered. The amount must be given as 0, since an empty one would leave the old value.
    const Entry zero = entry(0, {}, {}, {0});

    m_calls.clear();
    // The answer is laid ready beforehand, because the question comes up in the middle of the
    // post.
    m_questions.answer(mrOk);
    ASSERT_TRUE(post(frm, deleted, zero)) << qPrintable(m_questions.errors.join(u'\n'));
    ASSERT_EQ(m_questions.asked.size(), 1);
    EXPECT_EQ(m_questions.asked[0].text, LangText(1978));
    QStringList order;
    for (const DbCallRecord& call : m_calls)
        if (call.procedure.startsWith(u"SP21"_s))
            order << call.procedure;
    // The zeros are written first, then the entry is deleted, and only then is the day read again,
    // so that the grid shows the plot without it.
    EXPECT_EQ(order, (QStringList{u"SP21uD_DiaryWater;1"_s, u"SP21d_DiaryWater;1"_s, u"SP21s_DiaryWaterDaily;1"_s}));
    EXPECT_EQ(entriesOf(deleted), 0);
    // The plot stays in the day's grid, without an entry.
    ASSERT_TRUE(frm.Qry1().Locate(u"FieldCode"_s, deleted));
    EXPECT_EQ(frm.Qry1().FieldByName(u"UserSerial"_s).asInteger(), 0);
    // The flag has to be down again by now; left up, it would carry the deletion over to a later
    // post.
    EXPECT_FALSE(frm.DeleteAfterPost);

    m_calls.clear();
    m_questions.answer(mrCancel);
    ASSERT_TRUE(post(frm, kept, zero));
    // Cancel refuses only the deletion: the update has gone through and the entry stays with its
    // zeros.
    EXPECT_EQ(callsOf(u"SP21uD_DiaryWater;1"_s).size(), 1);
    EXPECT_TRUE(callsOf(u"SP21d_DiaryWater;1"_s).isEmpty());
    EXPECT_EQ(scalar(u"SELECT WaterPerDunamPerDay FROM DiaryWater WHERE FieldCode = %1"_s.arg(kept)).toDouble(), 0);
}

TEST_F(DiaryWaterDailyTest, TheDefaultAdviserIsTheLastOneUsedAndARowWhoseWaterIsTypedTakesIt)
{
    // With no adviser recorded as used, the window has to start without a default.
    sql(u"DELETE FROM InstractorsPerActivityType"_s);
    sql(u"INSERT INTO Instractors (UserCode, UserSerial, Name, EngName, SpecAreaCode) "
        "VALUES (5, 3, 'אגרונום השדה', 'Field agronomist', 1)"_s);
    const int first = addPlot(u"64"_s, 2), second = addPlot(u"65"_s, 2), third = addPlot(u"66"_s, 2);
    TDiaryWaterDailyFrm& frm = openDaily();
    // 0 stands for no default adviser, and the box is then empty.
    EXPECT_EQ(frm.defaultAdviser(), 0);
    EXPECT_TRUE(frm.cmbDefInstractor()->currentText().isEmpty());

    const Entry done = entry(3, {3}, {2}, {1});
    ASSERT_TRUE(post(frm, first, done));
    // Typing water brings in the default, and as there is none yet the entry is stored with 0.
    EXPECT_EQ(scalar(u"SELECT InstractorCode FROM DiaryWater WHERE FieldCode = %1"_s.arg(first)).toInt(), 0);

    Entry advised = done;
    advised.adviser = 3;
    ASSERT_TRUE(post(frm, second, advised));
    // Posting a row with an adviser is enough to make that adviser the default; nobody chose one
    // in the box.
    EXPECT_EQ(frm.defaultAdviser(), 3);
    EXPECT_EQ(frm.cmbDefInstractor()->currentText(), u"אגרונום השדה"_s);
    // The advisers read again, as after one was added from a row's list: the default stays.
    data().InstractorsQry->Close();
    data().InstractorsQry->Open();
    EXPECT_EQ(frm.defaultAdviser(), 3);
    EXPECT_EQ(frm.cmbDefInstractor()->currentText(), u"אגרונום השדה"_s);

    TTvADODataSet& rows = edit(frm, third);
    // Only the water is typed, so the adviser found in the row below can only come from the
    // default.
    rows.FieldByName(u"WaterPerDunamPerDay"_s).setValue(4.0);
    EXPECT_EQ(rows.FieldByName(u"InstractorCode"_s).asInteger(), 3);
    // The row was needed only for its field values, so nothing of it is written.
    rows.Cancel();

    // A new window starts with the adviser last used in any activity.
    delete DiaryWaterDailyFrm;
    // The two rows differ in activity type as well as in date. Adviser 1 was used a day later, so
    // it wins over adviser 3 even though that one belongs to another type.
    sql(u"INSERT INTO InstractorsPerActivityType (UserCode, ActivityType, InstractorCode, LastUsed) "
        "VALUES (5, 5, 3, '2026-05-01 10:00:00'), (5, 1, 1, '2026-05-02 10:00:00')"_s);
    EXPECT_EQ(openDaily().defaultAdviser(), 1);
}

TEST_F(DiaryWaterDailyTest, TheDaysFertiliserTotalsReckonWithTheWaterJustTyped)
{
    const int plot = addPlot(u"67"_s, 4);
    TDiaryWaterDailyFrm& frm = openDaily();
    struct Case {
        const char* name;
        int method;
        double amount;
        double total;
    };
    // 5 cubic metres a dunam on 4 dunams.
    const Case cases[] = {
        {"litres per cubic metre", 1, 2, 10},
        {"per dunam per day", 2, 2, 2},
        {"per dunam for the period", 3, 2, 2},
        {"percent of the water", 4, 0.5, 25},
        {"for the plot", 5, 8, 2},
        {"for the plot a day", 6, 8, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_calls.clear();
        // All cases post to the same plot, so only the first finds it without an entry. Method 1
        // must stay at the head of the list, because the procedure expected below is chosen by it.
        ASSERT_TRUE(post(frm, plot, entry(5, {3}, {c.method}, {c.amount})))
            << qPrintable(m_questions.errors.join(u'\n'));
        // The first case inserts the plot's entry, the others update it.
        const DbCallRecord sent = lastCall(c.method == 1 ? u"SP21iD_DiaryWater;1"_s : u"SP21uD_DiaryWater;1"_s);
        EXPECT_DOUBLE_EQ(paramValue(sent, u"@PTotWaterPerDunamPerStage"_s).toDouble(), 5);
        EXPECT_DOUBLE_EQ(paramValue(sent, u"@PTotFertPerDunamPerStage"_s).toDouble(), c.total);
    }
}

TEST_F(DiaryWaterDailyTest, TheDayButtonsReadAnotherDayAfterWritingTheRowBeingTypedAndNoRowIsEverAdded)
{
    const int plot = addPlot(u"68"_s, 3), other = addPlot(u"69"_s, 3);
    TDiaryWaterDailyFrm& frm = openDaily();
    TTvADODataSet& rows = frm.Qry1();
    // There is a row for each active plot of the season whether or not it has an entry, which is
    // why no row ever needs adding.
    EXPECT_EQ(rows.RecordCount(),
              scalar(u"SELECT count(*) FROM Fields WHERE UserCode = 5 AND AYear = 2026 AND Active = 1"_s).toInt());
    ASSERT_TRUE(post(frm, plot, entry(3, {3}, {2}, {1})));

    // The row being typed is written for its own day before the next one shows.
    type(edit(frm, other), entry(1, {3}, {2}, {1}));
    m_calls.clear();
    frm.SpeedButton1()->click();
    EXPECT_EQ(frm.day(), kDay.addDays(1));
    EXPECT_EQ(frm.ADate()->date(), kDay.addDays(1));
    // The insert carries the day the row was typed on, while the read after it asks for the new
    // day. Were the day changed first, the entry would land on the wrong date.
    EXPECT_EQ(paramValue(lastCall(u"SP21iD_DiaryWater;1"_s), u"@PFromDate"_s).toDateTime(), kDay.startOfDay());
    EXPECT_EQ(paramValue(lastCall(u"SP21s_DiaryWaterDaily;1"_s), u"@PDate"_s).toDateTime(),
              kDay.addDays(1).startOfDay());
    ASSERT_TRUE(rows.Locate(u"FieldCode"_s, plot));
    // The plot's entry belongs to the day before, so here it shows none.
    EXPECT_EQ(rows.FieldByName(u"UserSerial"_s).asInteger(), 0);

    // A row that is refused keeps the day it belongs to.
    type(edit(frm, other), entry(1));
    // The row has water but no fertiliser, so its post is refused and the move to the previous day
    // has to be given up.
    frm.SpeedButton2()->click();
    EXPECT_EQ(m_questions.errors, QStringList{LangText(1975)});
    EXPECT_EQ(frm.day(), kDay.addDays(1));
    // The date box must go back together with the day, or it would name a day other than the one
    // in the grid.
    EXPECT_EQ(frm.ADate()->date(), kDay.addDays(1));
    // Once the typed row is dropped nothing is left to refuse, and the same button now works.
    rows.Cancel();
    frm.SpeedButton2()->click();
    EXPECT_EQ(frm.day(), kDay);
    ASSERT_TRUE(rows.Locate(u"FieldCode"_s, plot));
    EXPECT_GT(rows.FieldByName(u"UserSerial"_s).asInteger(), 0);

    // Neither the insert key, the new-line keys nor the navigator adds a row.
    const int count = rows.RecordCount();
    frm.dbGrid1()->setFocus();
    QTest::keyClick(frm.dbGrid1(), Qt::Key_Insert);
    QTest::keyClick(frm.dbGrid1(), Qt::Key_Return, Qt::ControlModifier);
    // Page down is tried from the last row, because moving on from the end is where a grid would
    // open a new line.
    rows.Last();
    QTest::keyClick(frm.dbGrid1(), Qt::Key_PageDown);
    EXPECT_EQ(rows.RecordCount(), count);
    // The state is checked besides the count, so a row opened but not yet posted would be noticed
    // too.
    EXPECT_EQ(rows.State(), dsBrowse);
    EXPECT_FALSE(frm.Nav1()->button(TDBNavigator::nbInsert)->isVisibleTo(&frm));
    // The one error is the refusal from earlier in the test; the keys added none.
    EXPECT_TRUE(m_questions.errors.size() == 1) << qPrintable(m_questions.errors.join(u'\n'));
}

TEST_F(DiaryWaterDailyTest, TheDeleteKeyDeletesThePlotsEntryOfTheDayAndThePlotStays)
{
    // The second plot never gets an entry, to show what the key does where there is nothing to
    // delete.
    const int plot = addPlot(u"70"_s, 3), bare = addPlot(u"71"_s, 3);
    TDiaryWaterDailyFrm& frm = openDaily();
    ASSERT_TRUE(post(frm, plot, entry(3, {3}, {2}, {1})));
    TTvADODataSet& rows = frm.Qry1();
    const int count = rows.RecordCount();
    for (int p : {plot, bare}) {
        SCOPED_TRACE(p);
        m_calls.clear();
        ASSERT_TRUE(rows.Locate(u"FieldCode"_s, p));
        m_questions.answer(mrYes);
        frm.dbGrid1()->setFocus();
        QTest::keyClick(frm.dbGrid1(), Qt::Key_Delete, Qt::ControlModifier);
        // Lets events posted by the key press run before the result is checked.
        QApplication::processEvents();
        // For the bare plot no delete is sent, as its row has no serial to delete by.
        EXPECT_EQ(callsOf(u"SP21d_DiaryWater;1"_s).size(), p == plot ? 1 : 0);
        // The plot's row outlives its entry: the count stays and the serial is back at 0.
        EXPECT_EQ(rows.RecordCount(), count);
        ASSERT_TRUE(rows.Locate(u"FieldCode"_s, p));
        EXPECT_EQ(rows.FieldByName(u"UserSerial"_s).asInteger(), 0);
    }
    EXPECT_EQ(entriesOf(plot), 0);
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

TEST_F(DiaryWaterDailyTest, TheFertilisersShownFollowTheAccountAndTheTitlesItsLanguage)
{
    // Lists the hidden columns by field name in the order of the grid. The comparison heeds the
    // order, so the expected lists below follow the columns from first to last.
    const auto hidden = [](TDiaryWaterDailyFrm& frm) {
        QStringList names;
        for (int c = 0; c < frm.gridModel()->columnCount(); ++c)
            if (frm.dbGrid1()->isColumnHidden(c))
                names << frm.gridModel()->fieldAt(c)->fieldName();
        return names;
    };
    const std::pair<int, QStringList> cases[] = {
        {3, {}},
        {2, {u"LuFert3"_s, u"LuFertMethod3"_s, u"FertPerm3Water3"_s, u"TotFertPerDunamPerStage3"_s}},
        {1, {u"LuFert2"_s, u"LuFertMethod2"_s, u"FertPerm3Water2"_s, u"LuFert3"_s, u"LuFertMethod3"_s,
             u"FertPerm3Water3"_s, u"TotFertPerDunamPerStage2"_s, u"TotFertPerDunamPerStage3"_s}},
    };
    for (const auto& [ferts, expected] : cases) {
        SCOPED_TRACE(ferts);
        // The number of fertilisers is set before the window opens, and the window is deleted at
        // the end of each case, so each opens afresh with its own number.
        setFertsAmount(ferts);
        TDiaryWaterDailyFrm& frm = openDaily();
        EXPECT_EQ(hidden(frm), expected);
        frm.setDay(kDay.addDays(1));   // and so they stay over the days
        EXPECT_EQ(hidden(frm), expected);
        delete DiaryWaterDailyFrm;
    }

    setFertsAmount(3);
    // The language too is set before opening, so the titles and widths are made for it from the
    // start.
    useLanguage(2);
    TDiaryWaterDailyFrm& frm = openDaily();
    EXPECT_EQ(frm.windowTitle(), u"Daily water diary"_s);
    EXPECT_EQ(frm.Label1()->text(), u"date"_s);
    EXPECT_EQ(frm.SpeedButton2()->toolTip(), u"previous day"_s);
    // The widths are measured in the header's own font, since the cells may use another.
    const QFontMetrics titles(frm.dbGrid1()->horizontalHeader()->font());
    for (int c = 0; c < frm.gridModel()->columnCount(); ++c) {
        const QString title = frm.gridModel()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        EXPECT_FALSE(title.isEmpty()) << c;
        // A column has to be at least as wide as its title, or the title would be cut off.
        EXPECT_GE(frm.dbGrid1()->columnWidth(c), titles.horizontalAdvance(title)) << qPrintable(title);
    }
    // The column is looked up by its field, so the check does not depend on its place.
    EXPECT_EQ(frm.gridModel()->headerData(frm.gridModel()->columnOf(u"LuInstractor"_s), Qt::Horizontal,
                                          Qt::DisplayRole),
              u"Adviser"_s);
}

TEST_F(DiaryWaterDailyTest, LeavingTheGridForAnotherControlWritesTheRowAndF2GoesRoundTheControls)
{
    const int plot = addPlot(u"72"_s, 3);
    TDiaryWaterDailyFrm& frm = openDaily();
    // A control gets the keyboard focus only in an active window, so the window is activated and
    // its events are run before the focus is relied on.
    frm.activateWindow();
    frm.dbGrid1()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(frm.dbGrid1()->hasFocus());
    // The row is typed but not posted, so the entry found below can only have been written by
    // leaving the grid.
    type(edit(frm, plot), entry(2, {3}, {2}, {1}));
    QTest::keyClick(frm.dbGrid1(), Qt::Key_F2);
    // A date box may pass the focus to the line edit inside it, so a child having it counts as
    // well.
    EXPECT_TRUE(frm.ADate()->hasFocus() || frm.ADate()->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(frm.Qry1().State(), dsBrowse);
    EXPECT_EQ(entriesOf(plot), 1);
    // The key goes to whichever widget holds the focus, which may be that inner line edit.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    EXPECT_TRUE(frm.cmbDefInstractor()->hasFocus());
    QTest::keyClick(frm.cmbDefInstractor(), Qt::Key_F2);
    // The third press closes the round: from the grid to the date, to the default adviser and back
    // to the grid.
    EXPECT_TRUE(frm.dbGrid1()->hasFocus());
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}
