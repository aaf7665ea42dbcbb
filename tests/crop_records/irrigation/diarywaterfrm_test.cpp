// The irrigation diary and plan as the grower uses them: a new period after the last one, the
// posting rules and what the insert sends, a plot without area, a batch's row, the copy to other
// plots, the plan copied into the diary, hand-changed expenses, the pickers and the look.
#include "irrigationfixture.h"

#include "framework/forms/screenregistry.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>

namespace {
QDate may(int day) { return QDate(2026, 5, day); }
QDate june(int day) { return QDate(2026, 6, day); }
} // namespace

// Adds nothing to IrrigationTest but a name: TEST_F takes its suite name from the fixture class,
// so a derived class gives these tests their own suite. The helpers open, post, fill, addPlot and
// runGuarded come from the base, as do m_questions and m_calls. googletest builds a new fixture
// object for each test, so one test's recorded questions don't reach the next.
class DiaryWaterTest : public IrrigationTest {};

// Checks what Append puts into a new diary row: the day after the latest period's end and that
// period's three methods, but not its amounts.
TEST_F(DiaryWaterTest, ANewPeriodStartsTheDayAfterTheLastOneWithItsMethods)
{
    const int plot = addPlot(u"50"_s, 4);
    TDiaryWaterFrm& frm = open(2, plot);
    TTvADODataSet& rows = frm.Qry1();
    // A plot without periods starts with nothing.
    rows.Append();
    // With no earlier period there is no date to count from, so FromDate stays null instead of
    // taking some default day. The plot's key is filled in even so.
    EXPECT_TRUE(rows.FieldByName(u"FromDate"_s).isNull());
    EXPECT_EQ(rows.FieldByName(u"FertilizationMethodCode"_s).asInteger(), 0);
    EXPECT_EQ(rows.FieldByName(u"FieldCode"_s).asInteger(), plot);
    rows.Cancel();

    // The latest period, not the last one posted.
    post(frm, {may(1), may(14), 2, {3, 9, 2}, {1, 4, 2}, {0.5, 0.2, 1}});
    // Posted second but earlier in the year, and with method 2 alone. Taking the last posted row
    // would give 1 May and method 2; taking the latest gives 14 May plus one day and the methods
    // 1, 4 and 2 checked below.
    post(frm, {QDate(2026, 4, 1), QDate(2026, 4, 30), 2, {3}, {2}, {0.1}});
    ASSERT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
    rows.Append();
    EXPECT_EQ(rows.FieldByName(u"FromDate"_s).asDateTime().date(), may(15));
    EXPECT_EQ(rows.FieldByName(u"FertilizationMethodCode"_s).asInteger(), 1);
    EXPECT_EQ(rows.FieldByName(u"FertilizationMethodCode2"_s).asInteger(), 4);
    EXPECT_EQ(rows.FieldByName(u"FertilizationMethodCode3"_s).asInteger(), 2);
    // An unposted row carries the serial -1; posting replaces it with a positive one, as the
    // insert test checks.
    EXPECT_EQ(rows.FieldByName(u"UserSerial"_s).asInteger(), -1);
    // The methods are carried over but the amounts are not: the latest period had 0.5 here.
    EXPECT_DOUBLE_EQ(rows.FieldByName(u"FertPerm3Water"_s).asFloat(), 0);
    rows.Cancel();
}

// Runs rows through Post one by one. A refused row must give exactly one message, send nothing to
// the database, stay open for correction and, where a column is named, have the grid's cursor in
// that column.
TEST_F(DiaryWaterTest, PostingRulesRefuseAnAmountWithoutItsFertiliserOrMethod)
{
    // Must come before the window is opened: the cases on fertilisers 2 and 3 expect the cursor in
    // their columns, which are hidden when the setting is lower.
    setFertsAmount(3);
    TDiaryWaterFrm& frm = open(2, addPlot(u"51"_s, 4));
    struct Case {
        const char* name;
        // The order is start, end, water a day, then three lists by fertiliser number:
        // fertilisers, methods, amounts. A leading 0 skips a place, so {0, 3} gives fertiliser 2
        // the key 3 and leaves fertiliser 1 empty.
        Period period;
        // The number of the refusal's text, looked up with LangText.
        int refusal;        // 0: accepted
        // The field whose cell should be current after the refusal; null where no position is
        // checked.
        const char16_t* column;
    };
    // The first two cases differ only in the fertiliser's number: the need for water is checked
    // for fertiliser 1 and not for fertiliser 2. The three accepted periods overlap on the same
    // plot (1 to 10 June twice, then 5 June), so posting must go on allowing overlaps.
    const Case cases[] = {
        {"fertiliser 1 by the water, with no water", {june(1), june(10), 0, {3}, {4}, {0.5}}, 2202, u"LuFertMethod"},
        {"fertiliser 2 by the water, with no water", {june(1), june(10), 0, {0, 3}, {0, 4}, {0, 0.5}}, 0, nullptr},
        {"fertiliser 1 without its fertiliser", {june(1), june(10), 3, {0}, {2}, {2}}, 2201, u"LuFert"},
        {"fertiliser 2 without its method", {june(1), june(10), 3, {0, 3}, {0, 0}, {0, 2}}, 2204, u"LuFertMethod2"},
        {"fertiliser 3 without its fertiliser", {june(1), june(10), 3, {0, 0, 0}, {0, 0, 2}, {0, 0, 1}}, 2205,
         u"LuFert3"},
        {"amounts of 0 need nothing", {june(1), june(10), 3, {}, {}, {}}, 0, nullptr},
        {"a period of one day", {june(5), june(5), 3, {3}, {1}, {2}}, 0, nullptr},
        {"the end before the start", {june(11), june(10), 3, {}, {}, {}}, 842, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Errors and calls pile up over the test, while the checks below compare whole lists, so
        // both start empty in each case.
        m_questions.errors.clear();
        m_calls.clear();
        TTvADODataSet& rows = frm.Qry1();
        rows.Append();
        fill(rows, c.period);
        // runGuarded gives false when the refusal breaks off Post, which lets the loop go on and
        // look at the row's state.
        const bool posted = runGuarded([&] { rows.Post(); });
        EXPECT_EQ(posted, c.refusal == 0);
        if (c.refusal == 0) {
            // An accepted row makes one insert and is then posted, so there is nothing to cancel
            // before the next case.
            EXPECT_EQ(callsOf(u"SP21iD_DiaryWater;1"_s).size(), 1);
            continue;
        }
        EXPECT_EQ(m_questions.errors, QStringList{LangText(c.refusal)});
        EXPECT_TRUE(callsOf(u"SP21iD_DiaryWater;1"_s).isEmpty());
        // The refused row is still being inserted, so the grower can correct it without typing it
        // again.
        EXPECT_EQ(rows.State(), dsInsert);
        if (c.column) {
            // The grid's column number is turned back into a field through the model, so the check
            // doesn't depend on the order of the columns.
            EXPECT_EQ(frm.gridModel()->fieldAt(frm.dbGrid1()->currentIndex().column())->fieldName(),
                      QString::fromUtf16(c.column));
        }
        // Drops the refused row; otherwise the next Append would meet a row still in insert state.
        rows.Cancel();
    }
}

// Posts the same period as plan (status 1) and as diary (status 2) and compares the recorded
// insert name by name. A parameter added, dropped or moved in the insert needs the same change in
// this list.
TEST_F(DiaryWaterTest, TheInsertSendsEachColumnInOrderAndOnlyTheDiaryWritesExpenses)
{
    const QStringList order = {
        u"@PFieldCode"_s, u"@PSerial"_s, u"@PFieldStageCode"_s, u"@PStageInfo"_s, u"@PFromDate"_s, u"@PToDate"_s,
        u"@PWaterPerDunamPerDay"_s, u"@PFertPerm3Water"_s, u"@PFertTypeCode"_s, u"@PTotWaterPerDunamPerStage"_s,
        u"@PTotFertPerDunamPerStage"_s, u"@PUserCode"_s, u"@PAYear"_s, u"@PFertilizationMethodCode"_s,
        u"@PIrrigationInterval"_s, u"@PIrrigationMethodCode"_s, u"@PWorkerCode"_s, u"@PFK"_s, u"@PInstractorCode"_s,
        u"@PFK1"_s, u"@PFertPerm3Water2"_s, u"@PFertPerm3Water3"_s, u"@PFertTypeCode2"_s, u"@PFertTypeCode3"_s,
        u"@PTotFertPerDunamPerStage2"_s, u"@PTotFertPerDunamPerStage3"_s, u"@PFertilizationMethodCode2"_s,
        u"@PFertilizationMethodCode3"_s, u"@PFertilizationMethod"_s, u"@PFertilizationMethod2"_s,
        u"@PFertilizationMethod3"_s, u"@PStatusCode"_s, u"@PUpDateExpenses"_s};
    // Guards the list itself, so a name lost while editing it shows up here and not as a puzzling
    // difference further down.
    ASSERT_EQ(order.size(), 33);
    // Gives a known price to product 3, the fertiliser posted below, so that the expense can be
    // worked out by hand.
    sql(u"UPDATE Products SET Price = 4 WHERE UserCode = 5 AND UserSerial = 3"_s);
    for (int status : {1, 2}) {
        SCOPED_TRACE(status);
        // Gives plots 61 and 62, one for each status, so the row counts below see one posting
        // each.
        const int plot = addPlot(u"6%1"_s.arg(status), 8);
        TDiaryWaterFrm& frm = open(status, plot);
        // 1 to 10 June at 3 a day: 30, and the fertiliser by the water 2 x 3 x 10.
        post(frm, {june(1), june(10), 3, {3}, {1}, {2}});
        ASSERT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
        const DbCallRecord insert = lastCall(u"SP21iD_DiaryWater;1"_s);
        EXPECT_EQ(paramNames(insert), order);
        // The flag for writing expenses goes out as true for the diary and false for the plan.
        EXPECT_EQ(paramValue(insert, u"@PUpDateExpenses"_s).toBool(), status == 2);
        EXPECT_EQ(paramValue(insert, u"@PStatusCode"_s).toInt(), status);
        EXPECT_EQ(paramValue(insert, u"@PFK"_s).toInt(), 0);
        // Compared as a QVariant and not through toInt(), which would turn a null into 0 as well
        // and hide the difference.
        EXPECT_EQ(paramValue(insert, u"@PWorkerCode"_s), QVariant(0));   // empty columns go as zero
        // Both end days count: 1 to 10 June is 10 days, and 10 x 3 = 30. The fertiliser given by
        // the water is 2 for each of those 30, so 60.
        EXPECT_DOUBLE_EQ(paramValue(insert, u"@PTotWaterPerDunamPerStage"_s).toDouble(), 30);
        EXPECT_DOUBLE_EQ(paramValue(insert, u"@PTotFertPerDunamPerStage"_s).toDouble(), 60);
        // After posting the row holds the serial it was stored under, which the expenses query
        // below needs to find its row.
        const int serial = frm.Qry1().FieldByName(u"UserSerial"_s).asInteger();
        EXPECT_GT(serial, 0);
        EXPECT_EQ(rowsOf(plot, status), 1);
        // 60 litres a dunam on 8 dunams at 4: the diary's row has its cost, the plan's none.
        EXPECT_EQ(scalar(u"SELECT Amount FROM DiaryWaterExpenses WHERE UserCode = 5 AND UserSerial = %1"_s.arg(serial)),
                  status == 2 ? QVariant(1920.0) : QVariant());
    }
}

// Method 5 gives an amount for the whole plot over the period, and the stored total is per dunam.
// With an area of 0 the 40 can't be divided, so the row is refused before any insert.
TEST_F(DiaryWaterTest, AnAmountForTheWholePlotOnAPlotWithoutAreaIsRefusedNamingIt)
{
    TDiaryWaterFrm& frm = open(2, addPlot(u"77"_s, 0));
    TTvADODataSet& rows = frm.Qry1();
    rows.Append();
    fill(rows, {june(1), june(10), 3, {3}, {5}, {40}});
    EXPECT_FALSE(runGuarded([&] { rows.Post(); }));
    // The text has a place for the plot's number, so the grower sees which plot lacks its area.
    EXPECT_EQ(m_questions.errors, QStringList{LangText(2207).arg(u"77"_s)});
    EXPECT_TRUE(callsOf(u"SP21iD_DiaryWater;1"_s).isEmpty());
    rows.Cancel();
}

// A row with a batch number must not be edited alone, as that would set it apart from the batch's
// other plots. The attempt opens the batch entry filled from the batch, and cancelling there
// leaves the row as it was.
TEST_F(DiaryWaterTest, ARowOfABatchIsRevisedInTheBatchEntryOnly)
{
    // The demo's batch 1 covers plots 4 and 5.
    TDiaryWaterFrm& frm = open(2, plotOf(u"4"_s));
    TTvADODataSet& rows = frm.Qry1();
    // An assertion that stops the test, since everything below depends on standing on a row of
    // batch 1.
    ASSERT_TRUE(rows.Locate(u"FK"_s, 1));
    const QString interval = rows.FieldByName(u"IrrigationInterval"_s).asString();
    // The checks in the handler run only if the dialog opens. Without this flag the test would
    // pass on them even if it didn't.
    bool shown = false;
    m_questions.dialogHandler = [&](QDialog& dialog) {
        auto* form = dialog.findChild<TDiaryWaterUpdateFrm*>();
        // EXPECT with a return, because the ASSERT macros return nothing and so don't compile in a
        // lambda that returns int.
        EXPECT_TRUE(form);
        if (!form)
            return int(mrCancel);
        shown = true;
        EXPECT_TRUE(form->EditMode);
        EXPECT_EQ(form->EditFK, 1);
        // FieldCodes holds the plots' keys, parted by commas without blanks; the text field
        // checked next shows the numbers the grower knows them by.
        EXPECT_EQ(form->FieldCodes, u"%1,%2"_s.arg(plotOf(u"4"_s)).arg(plotOf(u"5"_s)));
        EXPECT_EQ(form->edtFields()->toPlainText(), u"4,5"_s);
        EXPECT_EQ(form->edtStage()->text(), u"צימוח וגטטיבי"_s);
        EXPECT_EQ(form->edtTotWater()->text(), u"1.5"_s);
        EXPECT_EQ(form->edtTotFert(1)->text(), u"0.6"_s);
        EXPECT_EQ(form->FertType1, 9);
        EXPECT_EQ(form->FertMethod1, 1);
        // Choice 0 is water per dunam a day, choice 1 an amount for all the plots over the whole
        // period.
        EXPECT_EQ(form->waterChoice(), 0);
        EXPECT_EQ(form->lblDunams()->text(), u"נבחרו 7.6 דונם"_s);
        // Ends the dialog the way the grower would, so the result returned is the one the form
        // itself set.
        form->btnRollBack()->click();
        return dialog.result();
    };
    // Typing into the row's cell is such an attempt too.
    const QModelIndex cell = frm.gridModel()->index(rows.currentIndex(), frm.gridModel()->columnOf(u"StageInfo"_s));
    // Goes through the model, as a typed cell does. The text must be dropped: StageInfo is checked
    // to be empty after the cancel.
    frm.gridModel()->setData(cell, u"שונה"_s);
    EXPECT_TRUE(shown);
    EXPECT_EQ(rows.State(), dsBrowse);
    EXPECT_EQ(rows.FieldByName(u"IrrigationInterval"_s).asString(), interval);
    EXPECT_TRUE(rows.FieldByName(u"StageInfo"_s).asString().isEmpty());
    EXPECT_TRUE(callsOf(u"SP21uD_DiaryWater;1"_s).isEmpty());
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

// An empty choice of plots means every active plot, so it has to be confirmed by a question of its
// own before the copy runs.
TEST_F(DiaryWaterTest, CopyToPlotsWithNoPlotChosenAsksAndCopiesToEveryActivePlot)
{
    const int source = plotOf(u"1"_s);
    TDiaryWaterFrm& frm = open(1, source);
    // Stands for the grower closing the plot choice with OK and nothing ticked: the shared list of
    // plots is emptied and the dialog accepted.
    m_questions.dialogHandler = [](QDialog&) {
        RangeFrm->FieldsCodes.clear();
        return int(mrOk);
    };
    // Cancel on the question: nothing is copied.
    m_questions.answer(mrCancel);
    frm.Label9Click();
    EXPECT_TRUE(callsOf(u"SP1036_CopyWaterPlan;1"_s).isEmpty());

    // Drops the question asked in the cancelled run, so that the positions 0 and 1 below belong to
    // the second run.
    m_questions.asked.clear();
    m_questions.answer(mrOk);
    frm.Label9Click();
    // Stops the test when the count is wrong, as the next two lines read the list by position.
    ASSERT_EQ(m_questions.asked.size(), 2);
    EXPECT_EQ(m_questions.asked[0].text, LangText(2005));
    EXPECT_EQ(m_questions.asked[1].text, LangText(1802));
    const DbCallRecord copy = lastCall(u"SP1036_CopyWaterPlan;1"_s);
    // The empty list goes to the procedure as it is; it is not filled in with the plots' keys
    // beforehand.
    EXPECT_EQ(paramValue(copy, u"@PToFields"_s).toString(), QString());
    EXPECT_EQ(paramValue(copy, u"@FromField"_s).toInt(), source);
    EXPECT_EQ(paramValue(copy, u"@PStatusCode"_s).toInt(), 1);
    // Plot 1's three plan periods on every other active plot of the season, plot 11 (inactive) none.
    EXPECT_EQ(rowsOf(plotOf(u"7"_s), 1), 3);
    EXPECT_EQ(rowsOf(plotOf(u"11"_s), 1), 0);
    // The source still has three periods and not six: its plan isn't copied onto itself.
    EXPECT_EQ(rowsOf(source, 1), 3);
}

// Copies the chosen row of the plan, shown beneath the diary, into the diary. The row goes out
// through the diary's own insert with status 2, so it gets expenses as a typed row does.
TEST_F(DiaryWaterTest, APlanRowCopiedIntoTheDiaryIsCheckedAndWritten)
{
    const int plot = plotOf(u"1"_s);
    TDiaryWaterFrm& frm = open(2, plot);
    // Qry3 holds the plan's rows and Qry1 the diary's. The third row is chosen by position below,
    // so the test stops if it isn't there.
    ASSERT_EQ(frm.Qry3().RecordCount(), 3);
    EXPECT_EQ(frm.DBGrid2()->model()->rowCount(), 3);
    EXPECT_EQ(frm.Qry1().RecordCount(), 2);
    // The plan's third period: 1 April to 15 May (45 days) at 3 a day, 1 litre a cubic metre and 5 a dunam.
    frm.DBGrid2()->setCurrentIndex(frm.DBGrid2()->model()->index(2, 0));
    m_questions.answer(mrOk);
    frm.CopyPlanningClick();
    ASSERT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
    EXPECT_EQ(m_questions.asked.last().text, LangText(1197));
    const DbCallRecord insert = lastCall(u"SP21iD_DiaryWater;1"_s);
    EXPECT_EQ(paramValue(insert, u"@PStatusCode"_s).toInt(), 2);
    EXPECT_EQ(paramValue(insert, u"@PFromDate"_s).toDate(), QDate(2026, 4, 1));
    // 30 days of April and 15 of May make 45, and 45 x 3 = 135. The first fertiliser, 1 for each
    // cubic metre, comes to 135 too; the second is per dunam already and stays 5.
    EXPECT_DOUBLE_EQ(paramValue(insert, u"@PTotWaterPerDunamPerStage"_s).toDouble(), 135);
    EXPECT_DOUBLE_EQ(paramValue(insert, u"@PTotFertPerDunamPerStage"_s).toDouble(), 135);
    EXPECT_DOUBLE_EQ(paramValue(insert, u"@PTotFertPerDunamPerStage2"_s).toDouble(), 5);
    EXPECT_EQ(paramValue(insert, u"@PUpDateExpenses"_s).toBool(), true);
    EXPECT_EQ(rowsOf(plot, 2), 3);
    // The plan keeps its three periods: the row is copied, not moved.
    EXPECT_EQ(rowsOf(plot, 1), 3);
}

// Expenses corrected by hand would be overwritten by a change to their diary row, so Post asks
// first. No stops the update; Yes writes the row and clears the mark of the hand change.
TEST_F(DiaryWaterTest, HandChangedExpensesAreAskedAboutInEveryLanguage)
{
    // Language 2 is English. It is set before the window opens, so the question is compared with
    // the text in that language.
    useLanguage(2);
    const int plot = plotOf(u"1"_s);
    TDiaryWaterFrm& frm = open(2, plot);
    TTvADODataSet& rows = frm.Qry1();
    const int serial = rows.FieldByName(u"UserSerial"_s).asInteger();
    // Marks the expense of the diary's current row as changed by hand, which is what the check
    // before the update looks for.
    sql(u"UPDATE DiaryWaterExpenses SET Amount = 999, ManualUpdate = 1 WHERE UserCode = 5 AND UserSerial = %1"_s.arg(serial));

    rows.Edit();
    rows.FieldByName(u"StageInfo"_s).setValue(u"after the rain"_s);
    m_questions.answer(mrNo);
    EXPECT_FALSE(runGuarded([&] { rows.Post(); }));
    EXPECT_EQ(m_questions.asked.last().text, LangText(2264));
    EXPECT_EQ(paramValue(lastCall(u"SP1037_ExpensesCheckIfManualUpdate;1"_s), u"@OpCode"_s).toInt(), 7);
    EXPECT_TRUE(callsOf(u"SP21uD_DiaryWater;1"_s).isEmpty());
    // The row is still being edited after No, which is why the second Post below works without
    // another Edit or setValue.
    EXPECT_EQ(rows.State(), dsEdit);

    m_questions.answer(mrYes);
    EXPECT_TRUE(runGuarded([&] { rows.Post(); }));
    const DbCallRecord update = lastCall(u"SP21uD_DiaryWater;1"_s);
    EXPECT_EQ(paramValue(update, u"@PUpDateExpenses"_s).toBool(), true);
    // Unlike the insert this list has no @PUserCode and no @PAYear, and @PFK stands next to last
    // instead of after @PWorkerCode. The two orders have to be kept up separately.
    const QStringList order = {
        u"@PFieldCode"_s, u"@PSerial"_s, u"@PFieldStageCode"_s, u"@PStageInfo"_s, u"@PFromDate"_s, u"@PToDate"_s,
        u"@PWaterPerDunamPerDay"_s, u"@PFertPerm3Water"_s, u"@PFertTypeCode"_s, u"@PTotWaterPerDunamPerStage"_s,
        u"@PTotFertPerDunamPerStage"_s, u"@PFertilizationMethodCode"_s, u"@PIrrigationInterval"_s,
        u"@PIrrigationMethodCode"_s, u"@PWorkerCode"_s, u"@PInstractorCode"_s, u"@PFK1"_s, u"@PFertPerm3Water2"_s,
        u"@PFertPerm3Water3"_s, u"@PFertTypeCode2"_s, u"@PFertTypeCode3"_s, u"@PTotFertPerDunamPerStage2"_s,
        u"@PTotFertPerDunamPerStage3"_s, u"@PFertilizationMethodCode2"_s, u"@PFertilizationMethodCode3"_s,
        u"@PFertilizationMethod"_s, u"@PFertilizationMethod2"_s, u"@PFertilizationMethod3"_s, u"@PStatusCode"_s,
        u"@PFK"_s, u"@PUpDateExpenses"_s};
    EXPECT_EQ(paramNames(update), order);
    // With Yes the expense belongs to the program again: the mark is back at 0, so a later change
    // has no hand correction to ask about.
    EXPECT_EQ(scalar(u"SELECT ManualUpdate FROM DiaryWaterExpenses WHERE UserCode = 5 AND UserSerial = %1"_s.arg(serial))
                  .toInt(),
              0);
    EXPECT_EQ(scalar(u"SELECT StageInfo FROM DiaryWater WHERE UserCode = 5 AND UserSerial = %1"_s.arg(serial)).toString(),
              u"after the rain"_s);
}

// Return in a lookup column opens a list. Return there writes the chosen row's key into the diary
// row, and a cancel leaves the key that was there.
TEST_F(DiaryWaterTest, PickersWriteTheChosenKeyAndACancelLeavesIt)
{
    setFertsAmount(3);
    TDiaryWaterFrm& frm = open(2, addPlot(u"52"_s, 4));
    TTvADODataSet& rows = frm.Qry1();
    rows.Append();
    // Puts the cursor on the column, prepares the answer, then presses Return. An invalid value
    // means cancel; with `offered` the names in the list are gathered before the choice is made.
    const auto pickIn = [&](const QString& column, const QString& key, const QVariant& value, QStringList* offered) {
        frm.dbGrid1()->setCurrentIndex(frm.gridModel()->index(rows.currentIndex(), frm.gridModel()->columnOf(column)));
        // Captures by value because the handler stays in m_questions after this function returns,
        // when its reference parameters are gone.
        m_questions.dialogHandler = [=](QDialog& dialog) {
            TDataSet& list = *List1Frm->DS1();
            if (offered)
                for (int i = 0; i < list.RecordCount(); ++i)
                    *offered << list.FieldByName(u"Name"_s).valueAtRow(list.storeRowAt(i)).toString();
            if (!value.isValid())
                return int(mrCancel);
            EXPECT_TRUE(list.Locate(key, value)) << qPrintable(value.toString());
            // Chooses by the key press and not by returning mrOk, so the list's own handling of
            // Return is tested as well.
            QTest::keyClick(List1Frm->DBGrid1(), Qt::Key_Return);
            return dialog.result();
        };
        QTest::keyClick(frm.dbGrid1(), Qt::Key_Return);
    };
    pickIn(u"LuFertMethod3"_s, u"Code"_s, 4, nullptr);
    EXPECT_EQ(rows.FieldByName(u"FertilizationMethodCode3"_s).asInteger(), 4);
    pickIn(u"LuFertMethod3"_s, u"Code"_s, QVariant(), nullptr);
    EXPECT_EQ(rows.FieldByName(u"FertilizationMethodCode3"_s).asInteger(), 4);
    // Only the lookup's text is checked here: it must follow the newly written stage code at once,
    // before the row is posted.
    pickIn(u"LuStage"_s, u"Code"_s, 5, nullptr);
    EXPECT_EQ(rows.FieldByName(u"LuStage"_s).asString(), u"חנטה"_s);
    // Fertilisers are found by FK, not by Code as stages and methods are, and that key is what
    // lands in FertTypeCode2.
    pickIn(u"LuFert2"_s, u"FK"_s, 9, nullptr);
    EXPECT_EQ(rows.FieldByName(u"FertTypeCode2"_s).asInteger(), 9);
    // Only the active workers are offered.
    QStringList workers;
    pickIn(u"LuWorker"_s, u"Code"_s, 2, &workers);
    EXPECT_EQ(rows.FieldByName(u"WorkerCode"_s).asInteger(), 2);
    EXPECT_FALSE(workers.contains(u"רונית ברק"_s));
    // Shows that the names were really gathered; an empty list would pass the check above too.
    EXPECT_TRUE(workers.contains(u"דני לוי"_s));
    pickIn(u"LuInstractor"_s, u"UserSerial"_s, 1, nullptr);
    EXPECT_EQ(rows.FieldByName(u"InstractorCode"_s).asInteger(), 1);
    EXPECT_FALSE(List1Frm->btnAdd()->isVisible());
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
    rows.Cancel();
}

// Setting 2, for instance, shows the columns ending in 2 and hides those ending in 3, in the
// diary's grid and the plan's alike. Fertiliser 1 isn't part of the loop.
TEST_F(DiaryWaterTest, TheFertilisersShownFollowTheUsersSetting)
{
    const int plot = plotOf(u"1"_s);
    for (int ferts : {1, 2, 3}) {
        SCOPED_TRACE(ferts);
        setFertsAmount(ferts);
        TDiaryWaterFrm& frm = open(2, plot);
        for (int n = 2; n <= 3; ++n) {
            for (const QString& name : {u"LuFert"_s, u"LuFertMethod"_s, u"FertPerm3Water"_s, u"TotFertPerDunamPerStage"_s}) {
                const QString column = name + QString::number(n);
                EXPECT_EQ(frm.dbGrid1()->isColumnHidden(frm.gridModel()->columnOf(column)), n > ferts) << qPrintable(column);
                // The plan's grid has its own model, so the column number is looked up there and
                // not taken from the diary's.
                auto* plan = qobject_cast<TDataSetModel*>(frm.DBGrid2()->model());
                EXPECT_EQ(frm.DBGrid2()->isColumnHidden(plan->columnOf(column)), n > ferts) << qPrintable(column);
            }
        }
        // Kept so when the plot's rows are read again.
        frm.btnRetryClick();
        // Fetched again after the retry, so the check doesn't rest on a model taken before the
        // rows were read.
        auto* plan = qobject_cast<TDataSetModel*>(frm.DBGrid2()->model());
        EXPECT_EQ(frm.DBGrid2()->isColumnHidden(plan->columnOf(u"LuFert3"_s)), ferts < 3);
        EXPECT_EQ(frm.dbGrid1()->isColumnHidden(frm.gridModel()->columnOf(u"LuFert3"_s)), ferts < 3);
        // The diary hides the free texts of application; the plan's window shows them.
        EXPECT_TRUE(frm.dbGrid1()->isColumnHidden(frm.gridModel()->columnOf(u"FertilizationMethod"_s)));
        // Opens a plan window while frm is still in use, and applies a column number from the
        // diary's model to the plan's grid. This works as long as both windows build the same
        // columns in the same order.
        EXPECT_FALSE(open(1, plot).dbGrid1()->isColumnHidden(frm.gridModel()->columnOf(u"FertilizationMethod"_s)));
    }
}

// Creating the screen twice with the same status must give two windows, not bring the first one
// back.
TEST_F(DiaryWaterTest, EachCommandOpensANewWindowOfItsStatus)
{
    ScreenRegistry& registry = ScreenRegistry::instance();
    for (int status : {1, 2}) {
        SCOPED_TRACE(status);
        QPointer<QWidget> first = registry.create(u"TDiaryWaterFrm"_s, *data().Conn1, {{u"Status"_s, status}});
        QPointer<QWidget> second = registry.create(u"TDiaryWaterFrm"_s, *data().Conn1, {{u"Status"_s, status}});
        auto* frm = qobject_cast<TDiaryWaterFrm*>(first.data());
        ASSERT_TRUE(frm);
        // Both windows are handed to the fixture's list at once, before any check that could fail.
        m_windows << frm << qobject_cast<TDiaryWaterFrm*>(second.data());
        EXPECT_NE(first, second);
        EXPECT_EQ(frm->Status, status);
        // isVisible() is false for the children of a window that isn't shown, so the checks on the
        // grid and panels need this first.
        frm->show();
        EXPECT_EQ(frm->windowTitle(), LangText(status == 1 ? 137 : 160));
        // The plan's rows beneath the diary belong to status 2; the plan's own window does without
        // them.
        EXPECT_EQ(frm->DBGrid2()->isVisible(), status == 2);
        EXPECT_EQ(frm->Panel3()->isVisible(), status == 2);
        EXPECT_TRUE(frm->Panel4()->isVisible());
    }
    EXPECT_TRUE(registry.has(u"TDiaryWaterUpdateFrm"_s));
}

// Goes through titles, widths, number formats, direction and the batch form once in each language.
TEST_F(DiaryWaterTest, LooksFinishedInHebrewAndEnglish)
{
    setFertsAmount(2);
    const int plot = plotOf(u"1"_s);
    // Not limited by status, so rows of the plan and of the diary both get the total that is
    // looked for in both grids.
    sql(u"UPDATE DiaryWater SET TotWaterPerDunamPerStage = 1234.56 WHERE FieldCode = %1 AND StageInfo <> ''"_s.arg(plot));
    for (int lang : {1, 2}) {
        SCOPED_TRACE(lang);
        useLanguage(lang);
        // The lists by language are read at login in its language.
        for (TTvADODataSet* list : {data().FieldStageQry, data().FertilizationMethodsQry}) {
            // Changing the language leaves the rows already read as they are, so both lists are
            // read again before a window uses them.
            list->Close();
            list->Open();
        }
        TDiaryWaterFrm& frm = open(2, plot);
        frm.resize(1250, 700);
        // Lets the event loop run, so that the layout has settled before the column widths are
        // measured.
        QTest::qWait(20);
        // Every column shown has a title of its own language, none a field's name.
        for (int column = 0; column < frm.gridModel()->columnCount(); ++column) {
            if (frm.dbGrid1()->isColumnHidden(column))
                continue;
            const QString title = frm.gridModel()->headerData(column, Qt::Horizontal).toString();
            EXPECT_FALSE(title.isEmpty());
            // A title equal to the field's name would mean that no text was set for the column.
            EXPECT_NE(title, frm.gridModel()->fieldAt(column)->fieldName());
            const QFontMetrics metrics(frm.dbGrid1()->horizontalHeader()->font());
            // Measured in the header's own font, so a longer title or another font that would be
            // cut off fails here.
            EXPECT_GT(frm.dbGrid1()->columnWidth(column), metrics.horizontalAdvance(title)) << qPrintable(title);
        }
        // Totals with thousands to a tenth, in both grids.
        const auto shown = [](QTableView* grid, const QString& field) {
            // data() without a role gives the displayed text, so this sees the format and not the
            // stored 1234.56.
            auto* model = qobject_cast<TDataSetModel*>(grid->model());
            return model->index(0, model->columnOf(field)).data().toString();
        };
        EXPECT_EQ(shown(frm.dbGrid1(), u"TotWaterPerDunamPerStage"_s), u"1,234.6"_s);
        EXPECT_EQ(shown(frm.DBGrid2(), u"TotWaterPerDunamPerStage"_s), u"1,234.6"_s);
        // The day comes first in both languages: this is 1 February.
        EXPECT_EQ(shown(frm.dbGrid1(), u"FromDate"_s), u"01/02/2026"_s);
        for (QLabel* link : {frm.Label2(), frm.Label3(), frm.Label9(), frm.CopyPlanning()})
            EXPECT_FALSE(link->text().isEmpty()) << qPrintable(link->objectName());
        // The plot's sums per dunam, brought by the select.
        EXPECT_EQ(frm.findChild<QLineEdit*>(u"TotWater"_s)->text(), u"1,299.7"_s);
        EXPECT_EQ(frm.layoutDirection(), lang == 1 ? Qt::RightToLeft : Qt::LeftToRight);
        // A picture is saved only when the variable names a folder; an ordinary run skips this.
        if (const QString shots = qEnvironmentVariable("VORN_SHOT_DIR"); !shots.isEmpty())
            frm.grab().save(shots + u"/irrigation-diary-%1.png"_s.arg(lang == 1 ? u"he"_s : u"en"_s));

        frm.Label3Click();
        TDiaryWaterUpdateFrm& batch = *DiaryWaterUpdateFrm;
        QTest::qWait(20);
        EXPECT_EQ(batch.windowTitle(), LangText(1216));
        EXPECT_EQ(batch.btnCommit()->text(), LangText(405));
        // isHidden() tells whether the panel itself was hidden, whatever its parents do. With the
        // setting at 2 the third fertiliser's panel is.
        EXPECT_FALSE(batch.fertPanel(2)->isHidden());
        EXPECT_TRUE(batch.fertPanel(3)->isHidden());
        if (const QString shots = qEnvironmentVariable("VORN_SHOT_DIR"); !shots.isEmpty())
            batch.grab().save(shots + u"/irrigation-batch-%1.png"_s.arg(lang == 1 ? u"he"_s : u"en"_s));
        // Removed so that the next pass gets a form built in its own language.
        delete DiaryWaterUpdateFrm;
    }
}

// Changes the plan through the window opened from the diary, and checks that the diary then reads
// the plan again and that the shared plot list is back on the diary's plot.
TEST_F(DiaryWaterTest, ThePlanUpdatedFromTheDiaryIsShownAgainBeneathIt)
{
    const int plot = plotOf(u"1"_s);
    TDiaryWaterFrm& frm = open(2, plot);
    ASSERT_EQ(frm.Qry3().RecordCount(), 3);
    m_questions.dialogHandler = [&](QDialog& dialog) {
        dialog.show();   // as the modal showing does: the window is made at its first showing
        auto* plan = dialog.findChild<TDiaryWaterFrm*>();
        EXPECT_TRUE(plan && plan->Status == 1);
        if (!plan)
            return int(mrCancel);
        EXPECT_EQ(plan->windowTitle(), LangText(137));
        // Follows directly on the plan's third period, which ends on 15 May, and makes the fourth.
        post(*plan, {QDate(2026, 5, 16), QDate(2026, 6, 30), 3.5, {3}, {1}, {1}});
        // The plan window moves the shared plot list.
        plotsQry().Locate(u"FieldNo"_s, u"7"_s);
        // The period is already posted by now, so the diary has to read the plan again even when
        // the window is left by cancel.
        return int(mrCancel);
    };
    frm.Label2Click();
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
    EXPECT_EQ(frm.Qry3().RecordCount(), 4);
    EXPECT_EQ(plotsQry().FieldByName(u"Code"_s).asInteger(), plot);
    EXPECT_EQ(rowsOf(plot, 1), 4);
}

// The links for copying to plots, the batch entry and copying the plan are hidden; the one that
// opens the plan window stays.
TEST_F(DiaryWaterTest, AReadOnlyLoginGetsNoLinkThatWrites)
{
    ReadOnlyUser = true;
    // ReadOnlyUser is global, so it is reset however the test ends; otherwise the tests after it
    // in the same run would be read-only too. The guard needs a name, since an unnamed one would
    // reset it at once.
    auto restore = qScopeGuard([] { ReadOnlyUser = false; });
    TDiaryWaterFrm& frm = open(2, plotOf(u"1"_s));
    EXPECT_FALSE(frm.Label9()->isVisible());
    EXPECT_FALSE(frm.Label3()->isVisible());
    EXPECT_FALSE(frm.CopyPlanning()->isVisible());
    EXPECT_TRUE(frm.Label2()->isVisible());
}
