/*
 * Drives the expenses diary through its own buttons, tabs and date fields, and checks the result
 * in the local database and in the record of procedure calls. Tests usually enter through diary(),
 * which stores a date range, opens the screen and reads both lists to the end; only then can rows
 * be looked up reliably. Qry1 is the list of expense rows on tab 0 and Qry2 the per-plot list on
 * tab 1. The division dialog is modal, so a test sets questions.dialogHandler before the click
 * that opens it and works on InvoiceDivideFrm inside the handler.
 */
#include "diaryrowsfixture.h"

#include "framework/db/dberror.h"
#include "framework/forms/groupinggrid.h"
#include "framework/session/settingskeys.h"
#include "framework/settings/registry.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/lookupcombo.h"
#include "framework/utils/procwrappers.h"
#include "framework/utils/textutils.h"
#include "support/fetchbatch.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {
class ExpensesFrmTest : public DiaryRowsTest {
protected:
    // The diary over March 2026, as a stored range gives it.
    TExpensesFrm& diary(const QString& from = u"01/03/2026"_s, const QString& to = u"31/03/2026"_s)
    {
        // The screen takes its range from the store when it opens, so the range has to be there
        // first.
        store(from, to);
        TExpensesFrm& frm = screen<TExpensesFrm>(u"TExpensesFrm"_s);
        readWhole(frm);
        return frm;
    }
    // Both lists read to their last row: the shown tab's comes first, the other's after it.
    static void readWhole(TExpensesFrm& frm)
    {
        // The other list is not opened until the shown one is in, so fetching them in the wrong
        // order would meet a closed dataset.
        const bool plots = frm.Pages()->currentIndex() == 1;
        (plots ? frm.Qry2() : frm.Qry1()).fetchAll();
        (plots ? frm.Qry1() : frm.Qry2()).fetchAll();
    }
    static void store(const QString& from, const QString& to)
    {
        RegWriteString(RegRoot::CurrentUser, userKey(kUser), u"ExpensesFromDate"_s, from);
        RegWriteString(RegRoot::CurrentUser, userKey(kUser), u"ExpensesToDate"_s, to);
    }
    static QString stored(const char16_t* name)
    {
        return RegReadString(RegRoot::CurrentUser, userKey(kUser), QString::fromUtf16(name));
    }
    // The expense rows' tab, on a row.
    static void onRow(TExpensesFrm& frm, int serial)
    {
        // The navigator works on the rows of this tab, and it is disabled after a change to the
        // other one. ASSERT_TRUE needs a void function and on failure leaves only this helper, so
        // the test itself goes on.
        frm.Pages()->setCurrentIndex(0);
        ASSERT_TRUE(frm.Qry1().Locate(u"UserSerial"_s, serial)) << serial;
    }
    static void deleteRow(TExpensesFrm& frm)
    {
        frm.Nav1()->button(TDBNavigator::nbDelete)->click();
    }
    int listReads() const
    {
        return int(callsOf(u"SP1037s_Expenses;1"_s).size() + callsOf(u"SP1037s_ExpensesView;1"_s).size());
    }
};

TEST_F(ExpensesFrmTest, TheRangeIsTheStoredOneAndOnlyShowStoresIt)
{
    TExpensesFrm& frm = screen<TExpensesFrm>(u"TExpensesFrm"_s);
    EXPECT_EQ(frm.FromDate()->date(), QDate::currentDate());   // nothing stored: today to today
    EXPECT_EQ(frm.ToDate()->date(), QDate::currentDate());

    frm.FromDate()->setDate(QDate(2026, 3, 1));
    frm.btnRetry()->click();
    readWhole(frm);
    EXPECT_EQ(stored(u"ExpensesFromDate"), u""_s);   // a refresh reads, and stores nothing
    const DbCallRecord read = lastCall(u"SP1037s_Expenses;1"_s);
    EXPECT_EQ(paramValue(read, u"@FromDate"_s).toDateTime(), QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    EXPECT_EQ(paramValue(read, u"@SeasonCode"_s), QVariant(kSeason));

    frm.ToDate()->setDate(QDate(2026, 3, 31));
    frm.JvXPButton3()->click();
    EXPECT_EQ(stored(u"ExpensesFromDate"), u"01/03/2026"_s);
    EXPECT_EQ(stored(u"ExpensesToDate"), u"31/03/2026"_s);
    delete ExpensesFrm;

    // What the store holds reads back as that day; an older store's short year too.
    const struct {
        const char* name;
        QString text;
        QDate day;
    } cases[] = {{"full year", u"05/03/2026"_s, QDate(2026, 3, 5)},
                 {"two-digit year", u"01/03/24"_s, QDate(2024, 3, 1)},
                 {"empty", u""_s, QDate()},
                 {"no date", u"31/02/2026"_s, QDate()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Text that is empty or names no real day, such as 31/02/2026, gives a null QDate. The
        // two-digit 24 means 2024, where Qt's own yy would by default give 1924.
        EXPECT_EQ(TExpensesFrm::storedDate(c.text), c.day);
    }
    TExpensesFrm& again = diary(u"01/03/24"_s, u"31/03/2026"_s);
    EXPECT_EQ(again.FromDate()->date(), QDate(2024, 3, 1));
    EXPECT_EQ(again.ToDate()->date(), QDate(2026, 3, 31));
}

TEST_F(ExpensesFrmTest, OnlyManualAndCorrectedRowsAreDeleted)
{
    const int manual = addExpense(8, 900, plot("1"), u"2026-03-05"_s, 100);
    const int invoice = addExpense(7, 901, plot("2"), u"2026-03-05"_s, 50);
    TExpensesFrm& frm = diary();
    // Order matters: the manual row must outlive the cancelled case, so the confirmed delete comes
    // last. mrNone marks the case with no scripted answer.
    const struct {
        const char* name;
        int serial;
        int answer;
        int text;
        bool deleted;
    } cases[] = {{"a supplier invoice's row", invoice, mrNone, 2261, false},
                 {"a manual row, not confirmed", manual, mrCancel, 2262, false},
                 {"a manual row", manual, mrOk, 2262, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        questions.asked.clear();
        if (c.answer != mrNone)
            questions.answer(c.answer);
        const auto deletes = callsOf(u"SP1037d_Expenses;1"_s).size();
        onRow(frm, c.serial);
        deleteRow(frm);
        ASSERT_EQ(questions.asked.size(), 1);
        EXPECT_EQ(questions.asked.first().text, LangText(c.text));
        EXPECT_EQ(callsOf(u"SP1037d_Expenses;1"_s).size(), deletes + (c.deleted ? 1 : 0));
        EXPECT_EQ(frm.Qry1().Locate(u"UserSerial"_s, c.serial), !c.deleted);   // the lists were read again
        EXPECT_EQ(scalar(u"SELECT count(*) FROM Expenses WHERE UserSerial = %1"_s.arg(c.serial)).toInt(),
                  c.deleted ? 0 : 1);
    }
    EXPECT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));
}

TEST_F(ExpensesFrmTest, ADerivedRowCorrectedHereIsMarkedAndMayThenBeDeleted)
{
    // 3 units at 10 make the products' cost of 30; with no hour cost the diary row's share is 30 +
    // 2 * 0 = 30. The fixture gives the activity and its cost row the same key, so 9001 serves as
    // both below.
    addActivity(9001, u"2026-03-06"_s, addProduct(4, 10), 3, 30);
    const int row = -2 * 9001;   // the activity's diary row in the list of every expense
    TExpensesFrm& frm = diary();
    onRow(frm, row);
    EXPECT_EQ(frm.Qry1().FieldByName(u"ExpenseType"_s).asInteger(), 101);
    EXPECT_EQ(frm.Qry1().FieldByName(u"DataSource"_s).asInteger(), 0);

    int shownOn = 0;
    // Set before the click, because btnEdit opens the dialog and the handler runs while it is up.
    // The row's serial is taken before the edit, to prove that the dialog opened on the chosen
    // row; mrOk is the dialog's result.
    questions.dialogHandler = [&shownOn](QDialog&) {
        TTvADODataSet& rows = InvoiceDivideFrm->Qry1();
        shownOn = rows.FieldByName(u"UserSerial"_s).asInteger();
        rows.Edit();
        rows.FieldByName(u"Sum"_s).setValue(45.0);
        rows.Post();
        return int(mrOk);
    };
    frm.btnEdit()->click();
    ASSERT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));
    EXPECT_EQ(shownOn, row);   // the division stood on the row chosen here
    EXPECT_EQ(activityExpense(9001), 45.0);
    EXPECT_TRUE(ExpensesCheckIfManualUpdate(*data().Conn1, kUser, 1, 9001, 9001));   // the editor will ask 2264
    ASSERT_TRUE(frm.Qry1().Locate(u"UserSerial"_s, row));
    // DataSource went from 0 to 1, and that mark is what lets the delete below reach the
    // confirmation 2262 instead of the refusal 2261.
    EXPECT_EQ(frm.Qry1().FieldByName(u"DataSource"_s).asInteger(), 1);
    EXPECT_EQ(frm.Qry1().FieldByName(u"Sum"_s).asFloat(), 45.0);

    questions.answer(mrOk);
    deleteRow(frm);
    EXPECT_EQ(questions.asked.last().text, LangText(2262));
    EXPECT_EQ(scalar(u"SELECT count(*) FROM ActivityExpenses WHERE UserSerial = 9001"_s).toInt(), 0);
    EXPECT_FALSE(frm.Qry1().Locate(u"UserSerial"_s, row));
}

TEST_F(ExpensesFrmTest, TheNavigatorAddsThroughTheDivisionOnTheRowsTabOnly)
{
    TExpensesFrm& frm = diary();
    EXPECT_EQ(frm.Pages()->currentIndex(), 1);   // opens on the per-plot tab
    // The opening leaves the navigator enabled on tab 1; it is a change of tab that sets its
    // state, as the loop at the end shows. The insert click therefore comes before the tab is
    // changed.
    EXPECT_TRUE(frm.Nav1()->isEnabled());
    EXPECT_TRUE(frm.btnEdit()->isHidden());
    EXPECT_TRUE(frm.cmbSeason()->isHidden());

    // serial starts at -1, so the 0 expected below can only come from the dialog.
    int type = 0, serial = -1;
    bool listMode = false;
    questions.dialogHandler = [&](QDialog&) {
        type = InvoiceDivideFrm->ExpenseType;
        serial = InvoiceDivideFrm->ExpenseSerial;
        listMode = InvoiceDivideFrm->FromExpensesList;
        return int(mrCancel);
    };
    const int reads = listReads();
    ASSERT_TRUE(frm.Nav1()->button(TDBNavigator::nbInsert)->isEnabled());
    frm.Nav1()->button(TDBNavigator::nbInsert)->click();
    // The second list is read only after the first is in, so both must be finished before the
    // reads are counted; even a cancelled dialog causes them.
    readWhole(frm);
    EXPECT_EQ(type, TInvoiceDivideFrm::kManualExpense);
    EXPECT_EQ(serial, 0);
    EXPECT_TRUE(listMode);
    EXPECT_EQ(listReads(), reads + 2);   // both lists read again
    EXPECT_EQ(frm.Qry1().State(), dsBrowse);

    const struct {
        int tab;
        bool rowsControls;
    } clicks[] = {{0, true}, {1, false}};
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.tab);
        frm.Pages()->setCurrentIndex(c.tab);
        EXPECT_EQ(frm.Nav1()->isEnabled(), c.rowsControls);
        EXPECT_EQ(!frm.btnEdit()->isHidden(), c.rowsControls);
        EXPECT_EQ(!frm.cmbSeason()->isHidden(), c.rowsControls);
    }
}

TEST_F(ExpensesFrmTest, TheShownTabsListIsReadFirstAndTheOtherAfterIt)
{
    for (int day = 1; day <= 3; ++day)
        addExpense(8, 900 + day, plot("1"), u"2026-03-0%1"_s.arg(day), 10);
    // Rows come one at a time, so a list of three is still fetching when the test interrupts it.
    // This must be in place before the screen opens and starts reading. diary() is not used, as it
    // would read both lists to the end.
    FetchBatch rows(1);
    store(u"01/03/2026"_s, u"31/03/2026"_s);
    TExpensesFrm& frm = screen<TExpensesFrm>(u"TExpensesFrm"_s);
    // At the opening the per-plot tab's list comes first; the rows' list once that one is in.
    ASSERT_TRUE(frm.Qry2().isFetching());
    EXPECT_FALSE(frm.Qry1().Active());
    letRowsArrive(frm.Qry2());
    EXPECT_TRUE(frm.Qry1().Active());

    // The rows' tab chosen while the per-plot rows still arrive: its own list is read at once,
    // the other one again after it.
    frm.btnRetry()->click();
    ASSERT_TRUE(frm.Qry2().isFetching());
    frm.Pages()->setCurrentIndex(0);
    EXPECT_FALSE(frm.Qry2().Active());
    // One row is the first batch: the list has started but is not in yet.
    EXPECT_EQ(frm.Qry1().loadedCount(), 1);
    letRowsArrive(frm.Qry1());
    ASSERT_TRUE(frm.Qry2().Active());
    EXPECT_GE(frm.Qry1().RecordCount(), 3);
    EXPECT_EQ(frm.Qry2().RecordCount(), frm.Qry1().RecordCount());
    EXPECT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));
}

TEST_F(ExpensesFrmTest, ListsHoldTheRangeAndSeasonAndThePlotsCostPerDunam)
{
    // The dates probe the edges: 31 March is still in the range, 1 April is not. The last row is
    // inside the range but in the season before, so only its season keeps it out.
    const int onPlot = addExpense(8, 900, plot("1"), u"2026-03-05"_s, 100);
    const int noArea = addExpense(7, 901, plot("2"), u"2026-03-31"_s, 50);
    const int later = addExpense(8, 902, plot("1"), u"2026-04-01"_s, 70);
    const int lastSeason = addExpense(8, 903, -1, u"2026-03-10"_s, 20, kSeason - 1);
    TExpensesFrm& frm = diary();
    TTvADODataSet& rows = frm.Qry1();
    TTvADODataSet& plots = frm.Qry2();
    for (int serial : {onPlot, noArea})
        EXPECT_TRUE(rows.Locate(u"UserSerial"_s, serial) && plots.Locate(u"UserSerial"_s, serial)) << serial;
    for (int serial : {later, lastSeason})
        EXPECT_FALSE(rows.Locate(u"UserSerial"_s, serial) || plots.Locate(u"UserSerial"_s, serial)) << serial;

    ASSERT_TRUE(rows.Locate(u"UserSerial"_s, onPlot));
    EXPECT_EQ(rows.FieldByName(u"LuFieldNo"_s).asString(), u"1"_s);
    // 100 over 4 dunams is 25; a plot of no area shows 0 rather than dividing by it.
    const struct {
        int serial;
        double dunams;
        double perDunam;
    } perPlot[] = {{onPlot, 4, 25}, {noArea, 0, 0}};
    for (const auto& c : perPlot) {
        SCOPED_TRACE(c.serial);
        ASSERT_TRUE(plots.Locate(u"UserSerial"_s, c.serial));
        EXPECT_EQ(plots.FieldByName(u"Dunams"_s).asFloat(), c.dunams);
        EXPECT_EQ(plots.FieldByName(u"SumPerDunam"_s).asFloat(), c.perDunam);
    }
    // Sums under both views, and each plot's group ends in its own.
    TGroupingModel& view = *frm.viewModel();
    EXPECT_EQ(view.footerText(view.columnOf(u"Sum"_s)),
              FormatFloat(u"###,###.0"_s, view.total(u"Sum"_s, TSummaryKind::Sum)));
    TGroupingModel& perPlotView = *frm.DGrid2()->model();
    ASSERT_FALSE(perPlotView.groupIndexes().isEmpty());
    const QModelIndex group = perPlotView.groupIndexes().first();
    EXPECT_EQ(perPlotView.kindOf(perPlotView.index(perPlotView.rowCount(group) - 1, 0, group)),
              TGroupingModel::GroupFooterRow);

    // Another season: its lists and its rows.
    frm.Pages()->setCurrentIndex(0);
    frm.cmbSeason()->setKeyValue(kSeason - 1);
    // Called by hand after the key is set; it reads the plots and both lists for the new season.
    frm.cmbSeasonChange();
    // With tab 0 shown the per-plot list comes second, so its call is recorded only after Qry1 is
    // in.
    readWhole(frm);
    EXPECT_EQ(paramValue(lastCall(u"SP31sA_AllFields_lang;1"_s), u"@PAYear"_s), QVariant(kSeason - 1));
    EXPECT_EQ(paramValue(lastCall(u"SP1037s_ExpensesView;1"_s), u"@SeasonCode"_s), QVariant(kSeason - 1));
    EXPECT_TRUE(rows.Locate(u"UserSerial"_s, lastSeason));
    EXPECT_FALSE(rows.Locate(u"UserSerial"_s, onPlot));
}
} // namespace
