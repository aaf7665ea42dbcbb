// The batch entry writing one period for several plots through the diary: the water and a plot's
// share by area, one batch number, OK with nothing changed, a revision, a refusal that keeps the
// old batch whole, what the form keeps of its choices, bad figures and the plot choice.
#include "irrigationfixture.h"

#include "framework/session/settingskeys.h"
#include "framework/settings/registry.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
QDate june(int day) { return QDate(2026, 6, day); }
} // namespace

// Adds the steps of a batch entry to the fixture. The usual order is batchOf, choosePlots,
// fillPeriod and a click on OK, with the checks made on the recorded calls and the stored rows.
class BatchEntryTest : public IrrigationTest {
protected:
    // The batch entry of a diary window on `plot`, as its link opens it.
    TDiaryWaterUpdateFrm& batchOf(TDiaryWaterFrm& owner)
    {
        // The click sets the global DiaryWaterUpdateFrm, and the reference returned points at that
        // form. An OK or cancel that closes the form ends its life, so tests then look at the
        // global pointer and no longer at the reference.
        owner.Label3Click();
        return *DiaryWaterUpdateFrm;
    }
    // The plots and their total area, as the plot choice leaves them.
    static void choosePlots(TDiaryWaterUpdateFrm& form, const QList<int>& plots, const QString& numbers, double area)
    {
        // The keys are what gets written and the numbers are what is shown; they are set apart, so
        // a test has to pass lists that match where it matters.
        QStringList codes;
        for (int plot : plots)
            codes << QString::number(plot);
        form.FieldCodes = codes.join(u',');
        form.edtFields()->setPlainText(numbers);
        // The total area lives in the shared plot choice and not in the batch form, so a value
        // left from an earlier choice would be used if it weren't set here.
        EnsureRangeFrm().TotalDunams = area;
    }
    static void fillPeriod(TDiaryWaterUpdateFrm& form, int waterChoice, const QString& water)
    {
        // 1 to 10 June counts as 10 days, the divisor behind the water figures in the tests below.
        form.JvDateEdit1()->setDate(june(1));
        form.JvDateEdit2()->setDate(june(10));
        // The stage's code and its text are separate, as the list would leave them; the code is
        // what the insert sends.
        form.StageCode = 3;
        form.edtStage()->setText(u"צימוח וגטטיבי"_s);
        form.setWaterChoice(waterChoice);
        form.edtTotWater()->setText(water);
    }
    // A batch of these plots written through the form; gives its number.
    int writeBatch(TDiaryWaterFrm& owner, const QList<int>& plots)
    {
        TDiaryWaterUpdateFrm& form = batchOf(owner);
        // The numbers "x" and the area 10 needn't match the plots: the rows are written from the
        // keys, and water per dunam isn't divided by the area.
        choosePlots(form, plots, u"x"_s, 10);
        fillPeriod(form, 0, u"2"_s);
        form.btnCommit()->click();
        // EXPECT and not ASSERT, because the ASSERT macros can't be used in a function that
        // returns a value.
        EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
        // Batch numbers grow, so the highest one is the batch just written.
        return scalar(u"SELECT max(FK) FROM DiaryWater WHERE UserCode = 5"_s).toInt();
    }
    int batchRows(int fk) { return scalar(u"SELECT count(*) FROM DiaryWater WHERE UserCode = 5 AND FK = %1"_s.arg(fk)).toInt(); }
};

// 600 over 30 dunams and 10 days is 2 per dunam a day, the same for both plots whatever their
// size. The first insert starts the batch number and the second passes it on.
TEST_F(BatchEntryTest, WaterForAllThePlotsIsSharedByAreaUnderOneBatchNumber)
{
    const int small = addPlot(u"81"_s, 10);
    const int large = addPlot(u"82"_s, 20);
    TDiaryWaterFrm& owner = open(2, small);
    TDiaryWaterUpdateFrm& form = batchOf(owner);
    choosePlots(form, {small, large}, u"81,82"_s, 30);
    fillPeriod(form, 1, u"600"_s);
    form.btnCommit()->click();
    ASSERT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));

    const QList<DbCallRecord> inserts = callsOf(u"SP21iD_DiaryWater;1"_s);
    ASSERT_EQ(inserts.size(), 2);
    const int fk = paramValue(inserts[0], u"@PFK"_s).toInt();   // the value the first insert returned
    EXPECT_GT(fk, 0);
    EXPECT_EQ(paramValue(inserts[1], u"@PFK"_s).toInt(), fk);
    for (const DbCallRecord& insert : inserts) {
        EXPECT_DOUBLE_EQ(paramValue(insert, u"@PWaterPerDunamPerDay"_s).toDouble(), 2);
        EXPECT_EQ(paramValue(insert, u"@PIrrigationMethodCode"_s).toInt(), 2);
        EXPECT_EQ(paramValue(insert, u"@PFieldStageCode"_s).toInt(), 3);
    }
    EXPECT_EQ(paramValue(inserts[0], u"@PFieldCode"_s).toInt(), small);
    EXPECT_EQ(paramValue(inserts[1], u"@PFieldCode"_s).toInt(), large);
    EXPECT_EQ(batchRows(fk), 2);
    // The diary lets go of the number once the batch is written, so that its next insert doesn't
    // join this batch.
    EXPECT_EQ(owner.BatchFK, 0);
    EXPECT_EQ(DiaryWaterUpdateFrm, nullptr);   // closed
    // The diary was read again and holds its plot's row of the batch.
    EXPECT_EQ(owner.Qry1().RecordCount(), 1);
    // The batch has two rows, but the window shows only the one of its own plot.
    EXPECT_EQ(owner.Qry1().FieldByName(u"FK"_s).asInteger(), fk);
}

// The 80 are shared by area: 80 x 3 / 8 = 30 and 80 x 5 / 8 = 50. Per dunam both come to 10, and
// so does the water: 800 / 8 / 10 days.
TEST_F(BatchEntryTest, AnAmountForAllThePlotsGivesEachPlotItsShareByArea)
{
    const int three = addPlot(u"83"_s, 3);
    const int five = addPlot(u"84"_s, 5);
    TDiaryWaterFrm& owner = open(2, three);
    TDiaryWaterUpdateFrm& form = batchOf(owner);
    choosePlots(form, {three, five}, u"83,84"_s, 8);
    fillPeriod(form, 1, u"800"_s);
    form.FertType1 = 9;
    // Method 5 is an amount for the plot over the period; the form takes it as the amount for all
    // the chosen plots together.
    form.FertMethod1 = 5;
    form.edtTotFert(1)->setText(u"80"_s);
    form.btnCommit()->click();
    ASSERT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
    const QList<DbCallRecord> inserts = callsOf(u"SP21iD_DiaryWater;1"_s);
    ASSERT_EQ(inserts.size(), 2);
    const double shares[] = {30, 50};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(paramValue(inserts[i], u"@PWaterPerDunamPerDay"_s).toDouble(), 10);
        EXPECT_DOUBLE_EQ(paramValue(inserts[i], u"@PFertPerm3Water"_s).toDouble(), shares[i]);
        EXPECT_DOUBLE_EQ(paramValue(inserts[i], u"@PTotFertPerDunamPerStage"_s).toDouble(), 10);
        EXPECT_EQ(paramValue(inserts[i], u"@PFertTypeCode"_s).toInt(), 9);
    }
}

// An OK without a change counts as leaving the form: nothing is written, the diary isn't read
// again and the form closes.
TEST_F(BatchEntryTest, OkWithNothingChangedWritesNothing)
{
    TDiaryWaterFrm& owner = open(2, plotOf(u"1"_s));
    TDiaryWaterUpdateFrm& form = batchOf(owner);
    // Cleared after both windows are open, since opening the diary reads its rows through the
    // procedure looked for below.
    m_calls.clear();
    form.btnCommit()->click();
    EXPECT_EQ(writes(), 0);
    EXPECT_TRUE(callsOf(u"SP21s_DiaryWater;1"_s).isEmpty());
    EXPECT_EQ(DiaryWaterUpdateFrm, nullptr);
}

// A revision doesn't change rows in place. The old batch is deleted by its number and the plots
// now chosen are inserted under a new one, so a plot left out of the choice loses its row.
TEST_F(BatchEntryTest, ARevisionDeletesTheOldBatchAndWritesItsPlotsAgain)
{
    const QList<int> plots = {addPlot(u"85"_s, 2), addPlot(u"86"_s, 3), addPlot(u"87"_s, 4)};
    TDiaryWaterFrm& owner = open(2, plots[0]);
    const int fk = writeBatch(owner, plots);
    ASSERT_EQ(batchRows(fk), 3);

    // Writing the first batch made three inserts, which must not be counted with the revision's
    // two.
    m_calls.clear();
    m_questions.dialogHandler = [&](QDialog& dialog) {
        auto* form = dialog.findChild<TDiaryWaterUpdateFrm*>();
        EXPECT_EQ(form->FieldCodes, u"%1,%2,%3"_s.arg(plots[0]).arg(plots[1]).arg(plots[2]));
        // Leaves out the middle plot; 2 and 4 dunams make the area of 6.
        choosePlots(*form, {plots[0], plots[2]}, u"85,87"_s, 6);
        form->btnCommit()->click();
        return dialog.result();
    };
    ASSERT_TRUE(owner.Qry1().Locate(u"FK"_s, fk));
    // Edit opens the batch entry instead of the row, and the handler above acts in it. The guard
    // takes care of the edit being broken off, so its result isn't used.
    runGuarded([&] { owner.Qry1().Edit(); });
    ASSERT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
    const QList<DbCallRecord> deletes = callsOf(u"SP90d_DiariesDeleteBeforeUpdate;1"_s);
    ASSERT_EQ(deletes.size(), 1);
    EXPECT_EQ(paramValue(deletes[0], u"@PFK"_s).toInt(), fk);
    EXPECT_EQ(callsOf(u"SP21iD_DiaryWater;1"_s).size(), 2);
    EXPECT_EQ(batchRows(fk), 0);
    // Read again because the revised batch has a number of its own; the old one has no rows left.
    const int revised = scalar(u"SELECT max(FK) FROM DiaryWater WHERE UserCode = 5"_s).toInt();
    EXPECT_EQ(batchRows(revised), 2);
    EXPECT_EQ(rowsOf(plots[1], 2), 0);
}

// Makes the second insert of a revision fail after the old batch was deleted and the first plot
// written. All of it has to be undone together, or the grower would lose the old batch or keep
// half of the new one.
TEST_F(BatchEntryTest, ARefusalAtTheSecondPlotLeavesTheOldBatchWhole)
{
    admin(u"VornLocal_CreateAccount;1"_s, [](TTvADOStoredProc& p) {
        p.addParam(u"@PUser"_s, ftInteger, pdInput, 6);
        p.addParam(u"@PId"_s, ftString, pdInput, u"neighbour"_s, 50);
        p.addParam(u"@PPass"_s, ftString, pdInput, u"other"_s, 50);
        p.addParam(u"@PName"_s, ftString, pdInput, u"שכן"_s, 100);
    });
    sql(u"INSERT INTO Seasons (UserCode, Code, Name) VALUES (6, 2026, '2026')"_s);
    sql(u"INSERT INTO Fields (UserCode, AYear, FieldNo, Dunams, Active) VALUES (6, 2026, '1', 5, 1)"_s);
    // Read before this test adds its own plots: the highest code is then the other account's plot,
    // which user 5 may not write to.
    const int foreign = scalar(u"SELECT max(Code) FROM Fields"_s).toInt();
    const QList<int> plots = {addPlot(u"88"_s, 2), addPlot(u"89"_s, 3)};
    TDiaryWaterFrm& owner = open(2, plots[0]);
    const int fk = writeBatch(owner, plots);

    m_questions.dialogHandler = [&](QDialog& dialog) {
        auto* form = dialog.findChild<TDiaryWaterUpdateFrm*>();
        choosePlots(*form, {plots[0], foreign}, u"88,1"_s, 7);
        form->btnCommit()->click();
        // The form stays for another try.
        EXPECT_TRUE(form->EditMode);
        EXPECT_EQ(form->EditFK, fk);
        // The form is still open after the refusal, so the handler has to close it for Edit to
        // return.
        form->btnRollBack()->click();
        return dialog.result();
    };
    ASSERT_TRUE(owner.Qry1().Locate(u"FK"_s, fk));
    // Cleared after the first batch, so that the two inserts counted below are those of the failed
    // revision.
    m_calls.clear();
    runGuarded([&] { owner.Qry1().Edit(); });
    ASSERT_EQ(m_questions.errors.size(), 1) << qPrintable(m_questions.errors.join(u'\n'));
    // Looks for part of the message only, as the database's text may come with more around it.
    EXPECT_TRUE(m_questions.errors[0].contains(u"החלקה לא נמצאה"_s)) << qPrintable(m_questions.errors[0]);
    EXPECT_EQ(callsOf(u"SP21iD_DiaryWater;1"_s).size(), 2);   // the second refused
    EXPECT_EQ(batchRows(fk), 2);
    // No row is left under a higher number, so the first plot's insert was undone as well.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM DiaryWater WHERE UserCode = 5 AND FK > %1"_s.arg(fk)).toInt(), 0);
    EXPECT_EQ(owner.BatchFK, 0);
    EXPECT_EQ(owner.Qry1().State(), dsBrowse);
    EXPECT_EQ(owner.Qry1().RecordCount(), 1);
}

// Tests two things on one form: a missing stage is refused with the form left open, and the second
// OK sends the form's own codes, not those of the rows the shared lists happen to stand on.
TEST_F(BatchEntryTest, TheFormKeepsItsOwnChoicesAndRefusesAnEmptyStage)
{
    const int plot = addPlot(u"90"_s, 4);
    TDiaryWaterFrm& owner = open(2, plot);
    TDiaryWaterUpdateFrm& form = batchOf(owner);
    choosePlots(form, {plot}, u"90"_s, 4);
    fillPeriod(form, 0, u"2"_s);
    // The code and the text are both emptied, since fillPeriod has just set both.
    form.StageCode = 0;
    form.edtStage()->clear();
    form.btnCommit()->click();
    ASSERT_EQ(m_questions.errors.size(), 1);
    EXPECT_TRUE(m_questions.errors[0].contains(LangText(1173))) << qPrintable(m_questions.errors[0]);
    EXPECT_TRUE(callsOf(u"SP21iD_DiaryWater;1"_s).isEmpty());
    EXPECT_EQ(owner.Qry1().RecordCount(), 0);

    // The shared lists stand on other rows than the form's choices; an empty adviser sends none.
    m_questions.errors.clear();
    // The lists stand on stage 8 and worker 3 while the form holds 5 and 2. Sending the lists'
    // rows would show at once in the checks below.
    data().FieldStageQry->Locate(u"Code"_s, 8);
    data().InstractorsQry->First();
    data().WorkersQry->Locate(u"Code"_s, 3);
    form.StageCode = 5;
    form.edtStage()->setText(u"חנטה"_s);
    form.WorkerCode = 2;
    form.edtWorkers()->setText(u"אחמד עלי"_s);
    form.btnCommit()->click();
    ASSERT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
    const DbCallRecord insert = lastCall(u"SP21iD_DiaryWater;1"_s);
    EXPECT_EQ(paramValue(insert, u"@PFieldStageCode"_s).toInt(), 5);
    EXPECT_EQ(paramValue(insert, u"@PWorkerCode"_s).toInt(), 2);
    // The advisers' list was moved to its first row, yet nothing was chosen in the form, so 0 goes
    // out.
    EXPECT_EQ(paramValue(insert, u"@PInstractorCode"_s).toInt(), 0);
}

// Figures are checked before anything is written, so each case ends with one message, no write and
// no open batch number.
TEST_F(BatchEntryTest, BadFiguresAndChosenPlotsWithoutAreaWriteNothing)
{
    const int plot = addPlot(u"91"_s, 0);
    TDiaryWaterFrm& owner = open(2, plot);
    struct Case {
        const char* name;
        int waterChoice;
        QString water;
        QString amount;
        QString error;
    };
    // The first two cases use water per dunam, so the area of 0 plays no part and the figure alone
    // is at fault; a comma isn't taken as a decimal point. In the third the figures are fine, but
    // 600 can't be shared over 0 dunams.
    const Case cases[] = {
        {"water that is no number", 0, u"12x"_s, u"0"_s, LangText(2239).arg(u"12x"_s)},
        {"an amount that is no number", 0, u"2"_s, u"1,5"_s, LangText(2239).arg(u"1,5"_s)},
        {"water for all the plots over no area", 1, u"600"_s, u"0"_s, LangText(2208)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_questions.errors.clear();
        m_calls.clear();
        TDiaryWaterUpdateFrm& form = batchOf(owner);
        choosePlots(form, {plot}, u"91"_s, 0);
        fillPeriod(form, c.waterChoice, c.water);
        form.FertType1 = 3;
        form.FertMethod1 = 2;
        form.edtTotFert(1)->setText(c.amount);
        form.btnCommit()->click();
        EXPECT_EQ(m_questions.errors, QStringList{c.error});
        EXPECT_EQ(writes(), 0);
        EXPECT_EQ(owner.BatchFK, 0);
        EXPECT_EQ(rowsOf(plot, 2), 0);
        // A refusal leaves the form open. Deleting it makes the next case start with a new form
        // and not with this one's figures.
        delete DiaryWaterUpdateFrm;
    }
}

// With the box ticked the form stays open and filled after OK, ready for the next batch. Each
// changed OK writes a new batch and doesn't revise the last one.
TEST_F(BatchEntryTest, KeepingTheDataWritesABatchAtEachChangedOk)
{
    const int plot = addPlot(u"92"_s, 4);
    TDiaryWaterFrm& owner = open(2, plot);
    TDiaryWaterUpdateFrm& form = batchOf(owner);
    form.cbDontClean()->setChecked(true);
    choosePlots(form, {plot}, u"92"_s, 4);
    fillPeriod(form, 0, u"2"_s);
    form.btnCommit()->click();
    // Shows that the form wasn't closed, so the reference may still be used below.
    ASSERT_EQ(DiaryWaterUpdateFrm, &form);
    EXPECT_EQ(form.edtTotWater()->text(), u"2"_s);
    // Some change is needed here, as an unchanged OK would close the form without writing.
    form.edtTotWater()->setText(u"3"_s);
    form.btnCommit()->click();
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
    EXPECT_EQ(scalar(u"SELECT count(DISTINCT FK) FROM DiaryWater WHERE FieldCode = %1"_s.arg(plot)).toInt(), 2);
    // With no change since, OK only closes the form.
    m_calls.clear();
    form.btnCommit()->click();
    EXPECT_EQ(writes(), 0);
    EXPECT_EQ(DiaryWaterUpdateFrm, nullptr);
}

// Leaving the date and the stage stores them for the user's next entry. Cancelling the form also
// cancels a row begun in the diary but not posted.
TEST_F(BatchEntryTest, CancelDropsTheDiarysUnpostedRowAndTheStageAndDatesAreRemembered)
{
    const int plot = addPlot(u"93"_s, 4);
    TDiaryWaterFrm& owner = open(2, plot);
    TDiaryWaterUpdateFrm& form = batchOf(owner);
    form.activateWindow();
    // Qt delivers focus changes only within the active window, and the values are stored when a
    // field loses the focus, so the test waits for that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.JvDateEdit1()->setFocus();
    form.JvDateEdit1()->setDate(june(3));
    form.edtStage()->setText(u"פריחה"_s);
    form.edtStage()->setFocus();
    // Moving on makes the stage lose the focus, just as the move to the stage did for the date.
    form.edtDays()->setFocus();
    const QString key = kVornKey + u"\\DiaryWaterUpdateFrm\\5"_s;
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, key, u"FromDate"_s), u"03/06/2026"_s);
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, key, u"edtStage"_s), u"פריחה"_s);

    // Begins a row behind the open form, which the cancel has to drop together with it.
    owner.Qry1().Append();
    QTest::keyClick(form.edtDays(), Qt::Key_Escape);   // the cancel button's key
    EXPECT_EQ(owner.Qry1().State(), dsBrowse);
    EXPECT_EQ(owner.Qry1().RecordCount(), 0);
    EXPECT_EQ(DiaryWaterUpdateFrm, nullptr);
}

// Opens each list of the form by double click, chooses in it as a user would, and checks which key
// the form keeps.
TEST_F(BatchEntryTest, ThePlotChoiceAndTheListsOfTheForm)
{
    const int a = addPlot(u"94"_s, 10);
    const int b = addPlot(u"95"_s, 20.5);
    TDiaryWaterFrm& owner = open(2, a);
    TDiaryWaterUpdateFrm& form = batchOf(owner);
    m_questions.dialogHandler = [&](QDialog& dialog) {
        TDataSet& rows = *static_cast<TList1Frm&>(dialog).DS1();
        // The plots are ticked through Edit and Post, in the order in which their keys and numbers
        // are then expected.
        for (int plot : {a, b}) {
            EXPECT_TRUE(rows.Locate(u"Serial"_s, plot));
            rows.Edit();
            rows.FieldByName(u"Select"_s).setValue(true);
            rows.Post();
        }
        return int(mrOk);
    };
    form.edtFieldsDblClick();
    EXPECT_EQ(form.FieldCodes, u"%1,%2"_s.arg(a).arg(b));
    EXPECT_EQ(form.edtFields()->toPlainText(), u"94,95"_s);
    // 10 and 20.5 dunams, added up from the ticked plots.
    EXPECT_EQ(form.lblDunams()->text(), u"נבחרו 30.5 דונם"_s);

    // The method lists offer no amount per dunam for the period and none for the plot per day.
    QStringList offered;
    // Gathers the codes on offer before choosing, then takes method 5 with Return in the list's
    // grid.
    m_questions.dialogHandler = [&](QDialog& dialog) {
        TDataSet& rows = *List1Frm->DS1();
        for (int i = 0; i < rows.RecordCount(); ++i)
            offered << rows.FieldByName(u"Code"_s).valueAtRow(rows.storeRowAt(i)).toString();
        EXPECT_TRUE(rows.Locate(u"Code"_s, 5));
        QTest::keyClick(List1Frm->DBGrid1(), Qt::Key_Return);
        return dialog.result();
    };
    form.edtFertMethodDblClick(2);
    EXPECT_EQ(offered, (QStringList{u"1"_s, u"2"_s, u"4"_s, u"5"_s}));
    EXPECT_EQ(form.FertMethod2, 5);
    EXPECT_EQ(form.edtFertMethod(2)->text(), u"לחלקה לתקופה"_s);
    // The fertiliser is kept by the key the diary keys it by.
    m_questions.dialogHandler = [&](QDialog& dialog) {
        EXPECT_TRUE(List1Frm->DS1()->Locate(u"Name"_s, u"אוריאה (46-0-0)"_s));
        QTest::keyClick(List1Frm->DBGrid1(), Qt::Key_Return);
        return dialog.result();
    };
    form.edtFertTypeDblClick(1);
    EXPECT_EQ(form.FertType1, 2);
    // The workers list offers those who work now.
    sql(u"UPDATE Workers SET Active = 0 WHERE UserCode = 5 AND Code = 2"_s);
    // The list still holds the workers read before the change, so it has to be read again to see
    // it.
    data().WorkersQry->Close();
    data().WorkersQry->Open();
    // Still holds the method codes, 1 and 2 among them, which would spoil both checks on the
    // workers.
    offered.clear();
    m_questions.dialogHandler = [&](QDialog& dialog) {
        TDataSet& rows = *List1Frm->DS1();
        for (int i = 0; i < rows.RecordCount(); ++i)
            offered << rows.FieldByName(u"Code"_s).valueAtRow(rows.storeRowAt(i)).toString();
        return int(QDialog::Rejected);
    };
    form.edtWorkersDblClick();
    EXPECT_TRUE(offered.contains(u"1"_s));
    EXPECT_FALSE(offered.contains(u"2"_s));
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}
