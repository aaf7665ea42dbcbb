/*
 * Runs the screen that carries catalogue prices and work costs to the activities of a date range,
 * and checks both the procedure call it sends and the figures left in the tables. The fixture
 * opens the screen and sets the state of the plots' water types, which decides whether a run stops
 * at a warning first. The first two tests look at the call: the range, the two boxes, the
 * departments and the runs that must not happen. The last one compares activities inside and
 * outside the range, one of them with an expense changed by hand.
 */
#include "diaryrowsfixture.h"

#include "framework/data/dm.h"
#include "framework/pickers/list1frm.h"
#include "framework/texts/langstrings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

namespace {
class Tam1FrmTest : public DiaryRowsTest {
protected:
    // Opens the screen through the registry under its class name.
    TTam1Frm& update() { return screen<TTam1Frm>(u"TTam1Frm"_s); }
    // Every plot of the account has a water type, or plot "1" has none.
    void waterTypes(bool all)
    {
        sql(u"UPDATE Fields SET WaterTypeCode = 1 WHERE UserCode = 5"_s);
        if (!all)
            sql(u"UPDATE Fields SET WaterTypeCode = 0 WHERE Code = %1"_s.arg(plot("1")));
        // The screen may look at the already open plots dataset, so it is read again after the
        // tables were changed directly.
        data().FieldsQry->Close();
        data().FieldsQry->Open();
    }
    static void range(TTam1Frm& frm, QDate from, QDate to)
    {
        frm.DateEdit1()->setDate(from);
        frm.DateEdit2()->setDate(to);
    }
    // Counts the calls since the test began; the tests compare it before and after a click to tell
    // a run from a refusal.
    qsizetype runs() const { return callsOf(u"SP1037u_tam;1"_s).size(); }
};

TEST_F(Tam1FrmTest, AValidRangeRunsWithTheBoxesAsTheyStand)
{
    // With a water type on each plot no warning comes up, so only the range decides whether a run
    // happens.
    waterTypes(true);
    TTam1Frm& frm = update();
    // The last day of 1999 is refused as a start even with a valid end; equal dates are a valid
    // range of one day.
    const struct {
        const char* name;
        QDate from, to;
        bool runs;
    } cases[] = {{"from the last day of 1999", QDate(1999, 12, 31), QDate(2026, 3, 31), false},
                 {"ends before it starts", QDate(2026, 4, 2), QDate(2026, 4, 1), false},
                 {"one day", QDate(2026, 3, 5), QDate(2026, 3, 5), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        questions.errors.clear();
        const auto before = runs();
        range(frm, c.from, c.to);
        frm.btnCommit()->click();
        EXPECT_EQ(runs(), before + (c.runs ? 1 : 0));
        // Both bad ranges give the same single message, and the valid one gives none.
        EXPECT_EQ(questions.errors, c.runs ? QList<QString>() : QList<QString>{LangText(3129)});
    }
    const DbCallRecord call = lastCall(u"SP1037u_tam;1"_s);
    EXPECT_EQ(paramNames(call), (QStringList{u"@PUser"_s, u"@PFromDate"_s, u"@PToDate"_s, u"@PTsumot"_s, u"@PWork"_s,
                                             u"@PDepartmentsList"_s}));
    // The last call is the one-day case. Both ends go as midnight of the chosen day, so the end
    // carries no time of day.
    EXPECT_EQ(paramValue(call, u"@PFromDate"_s).toDateTime(), QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
    EXPECT_EQ(paramValue(call, u"@PToDate"_s).toDateTime(), QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
    // Neither box was ticked, and the run goes ahead with both sent as false.
    EXPECT_EQ(paramValue(call, u"@PTsumot"_s), QVariant(false));
    EXPECT_EQ(paramValue(call, u"@PWork"_s), QVariant(false));
    EXPECT_TRUE(frm.isVisible());   // the screen stays for the next update
}

TEST_F(Tam1FrmTest, DepartmentsChosenStayWhenTheInputsAreUntickedAndAWarningCancelledRunsNothing)
{
    waterTypes(true);
    TTam1Frm& frm = update();
    // The departments button follows its box: disabled until the box is ticked.
    EXPECT_FALSE(frm.btnProductsDep()->isEnabled());
    frm.CheckBox1()->click();
    ASSERT_TRUE(frm.btnProductsDep()->isEnabled());
    // Plays the user in the list: each row is written, so rows other than 1 and 4 are cleared
    // whatever they held before. Any other dialog is cancelled.
    questions.dialogHandler = [](QDialog& dialog) {
        auto* list = qobject_cast<TList1Frm*>(&dialog);
        if (!list)
            return int(mrCancel);
        TDataSet& rows = *list->DS1();
        for (rows.First(); !rows.Eof(); rows.Next()) {
            rows.Edit();
            rows.FieldByName(u"Select"_s).setValue(rows.FieldByName(u"Code"_s).asInteger() == 1
                                                   || rows.FieldByName(u"Code"_s).asInteger() == 4);
            rows.Post();
        }
        return int(mrOk);
    };
    frm.btnProductsDep()->click();
    QStringList chosen = frm.DepartmentsList.split(u',');
    chosen.sort();   // in the list's order, by name
    EXPECT_EQ(chosen, (QStringList{u"1"_s, u"4"_s}));
    // Kept in the screen's own order, because the call must carry this very text.
    const QString departments = frm.DepartmentsList;
    EXPECT_FALSE(frm.edtProductsDep()->text().isEmpty());
    // Unticking disables the button and the edit but does not clear the choice; the run below
    // still sends the departments, with the box itself as false.
    frm.CheckBox1()->click();
    EXPECT_FALSE(frm.btnProductsDep()->isEnabled());
    EXPECT_FALSE(frm.edtProductsDep()->isEnabled());
    frm.btnCommit()->click();
    EXPECT_EQ(paramValue(lastCall(u"SP1037u_tam;1"_s), u"@PDepartmentsList"_s), QVariant(departments));
    EXPECT_EQ(paramValue(lastCall(u"SP1037u_tam;1"_s), u"@PTsumot"_s), QVariant(false));

    // A plot without a water type: the warning, and Cancel leaves everything as it was.
    waterTypes(false);
    // Taken after the run above, so that only the two clicks below are measured.
    const auto before = runs();
    questions.answer(mrCancel);
    frm.btnCommit()->click();
    ASSERT_FALSE(questions.asked.isEmpty());
    EXPECT_EQ(questions.asked.last().text, LangText(2305));
    EXPECT_EQ(runs(), before);

    // A refused run gives the cursor back.
    questions.answer(mrOk);
    // The plots still lack a water type, so OK is answered to get past the warning. The overlong
    // list then reaches the procedure, which is why the count grows by one although the run fails.
    frm.DepartmentsList = QString(4001, u'1');
    frm.btnCommit()->click();
    EXPECT_EQ(runs(), before + 1);
    EXPECT_FALSE(questions.errors.isEmpty());
    // No override cursor left means the busy cursor is taken off on the error path too.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Tam1FrmTest, TheCataloguesPricesAndTheWorkCostsReachTheRangesActivitiesButNotHandMadeExpenses)
{
    // The product starts at a price of 10, so 3 units make the old cost of 30 in the activities
    // below.
    const int fertiliser = addProduct(4, 10);
    sql(u"INSERT INTO FieldsOpD (UserCode, UserSerial, MasterSerial, Name, HourCost) VALUES (5, 900, 1, 'חריש', 50)"_s);
    addActivity(9001, u"2026-03-05"_s, fertiliser, 3, 30);            // in the range
    addActivity(9002, u"2026-02-20"_s, fertiliser, 3, 30);            // before it
    addActivity(9003, u"2026-03-10"_s, fertiliser, 3, 30);            // its expense changed by hand
    // The hand-made amount is 99, which no price in this test could give, so a rewritten expense
    // would show.
    sql(u"UPDATE ActivityExpenses SET Amount = 99, ManualUpdate = 1 WHERE UserSerial = 9003"_s);
    addActivity(9004, u"2026-03-31"_s, fertiliser, 0, 0, 900, 20);    // two hours of work at an old cost
    // Changed after the activities were added, so they still hold the old cost until the run.
    sql(u"UPDATE Products SET Price = 12 WHERE UserCode = 5 AND UserSerial = %1"_s.arg(fertiliser));
    waterTypes(true);

    TTam1Frm& frm = update();
    range(frm, QDate(2026, 3, 1), QDate(2026, 3, 31));
    // Both boxes are needed: one run has to renew the product costs and the work costs.
    frm.CheckBox1()->click();
    frm.CheckBox2()->click();
    frm.btnCommit()->click();
    ASSERT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));

    // 9001 goes to 3 x 12 = 36. 9002 lies before the range and stays at 30. 9003 gets the new
    // product cost of 36 while its expense keeps 99. 9004, on the range's last day, takes the hour
    // cost of 50, so two hours make 100.
    const struct {
        int fk;
        double productsCost, hourCost, expense;
    } expected[] = {{9001, 36, 0, 36}, {9002, 30, 0, 30}, {9003, 36, 0, 99}, {9004, 0, 50, 100}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.fk);
        EXPECT_EQ(scalar(u"SELECT ProductsCost FROM Activities WHERE UserCode = 5 AND FK = %1"_s.arg(e.fk)).toDouble(),
                  e.productsCost);
        EXPECT_EQ(scalar(u"SELECT EquipmentCost FROM Activities WHERE UserCode = 5 AND FK = %1"_s.arg(e.fk)).toDouble(),
                  e.hourCost);
        EXPECT_DOUBLE_EQ(activityExpense(e.fk), e.expense);
    }
}
} // namespace
