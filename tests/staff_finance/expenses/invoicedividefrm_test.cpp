// The division screen on the demo account: what a new row proposes in each mode and the rules of
// its figures, the plot binding season, family and variety, the selection links, the division by
// plot size, added plots, a new manual expense's serial and the refusal of a row without a plot
// or a season.
#include "expensefixture.h"

#include "framework/pickers/rangefrm.h"
#include "framework/texts/langstrings.h"

#include <QInputDialog>
#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Serves as the serial of the divided document: rows added under it are the ones that divide(6,
// kAction, ...) opens on.
constexpr int kAction = 1;   // the demo sprayer's calibration
}

class InvoiceDivideFrmTest : public ExpenseTest {};

// Both modes go through the same edits in turn, so each expected figure builds on the one before:
// a sum first, then an amount, then a percentage.
TEST_F(InvoiceDivideFrmTest, ANewRowProposesWhatIsLeftAndTheFiguresFollowEachOther)
{
    // A document of 1000 with a row of 40 %: the next row takes the rest; from the expenses list
    // a row starts at one unit of nothing, and its sum sets the price, not the percentage.
    addRow(kAction, 6, 1, plot("1"), 400, 40);
    // The four figures are what the appended row must propose before anything is typed.
    struct Case {
        const char* name;
        bool fromList;
        double amount, price, sum, percent;
    };
    // For the document, 1000 less the 400 already placed leaves 600, and 100 % less 40 % leaves 60
    // %. The list mode opens with a total of 0, so there is no remainder to propose and only the
    // amount of 1 is filled.
    const Case cases[] = {
        {"a document", false, 1, 600, 600, 60},
        {"the expenses list", true, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The third argument is the total that percentages are reckoned from: 1000 for the
        // document, 0 for the list.
        TInvoiceDivideFrm& frm = c.fromList ? divide(8, 0, 0, true) : divide(6, kAction, 1000, false, 1);
        EXPECT_EQ(frm.windowTitle(), MessageText(c.fromList ? 2270 : 7410));
        TTvADODataSet& rows = frm.Qry1();
        rows.Append();
        EXPECT_EQ(number(rows, u"Amount"), c.amount);
        EXPECT_EQ(number(rows, u"Price"), c.price);
        EXPECT_EQ(number(rows, u"Sum"), c.sum);
        EXPECT_EQ(number(rows, u"APercent"), c.percent);
        // A plot code of -1 means that no plot is chosen yet; the season is proposed all the same,
        // and the row starts selected.
        EXPECT_EQ(rows.FieldByName(u"FieldCode"_s).asInteger(), -1);
        EXPECT_EQ(rows.FieldByName(u"SeasonCode"_s).asInteger(), 2026);
        EXPECT_TRUE(rows.FieldByName(u"Select"_s).asBoolean());

        // With an amount of 1 the sum of 50 becomes the price. Against the document's 1000 it is 5
        // %, while the list has no total to take a share of and stays at 0.
        rows.FieldByName(u"Sum"_s).setValue(50.0);
        EXPECT_EQ(number(rows, u"Price"), 50);
        EXPECT_EQ(number(rows, u"APercent"), c.fromList ? 0 : 5);
        // A changed amount keeps the price and moves the sum: 4 at 50 is 200.
        rows.FieldByName(u"Amount"_s).setValue(4.0);
        EXPECT_EQ(number(rows, u"Sum"), 200);
        if (!c.fromList) {
            // A percentage works back to the sum: 12.345 % of 1000 is 123.45, with the decimals
            // kept. The list mode is left out because its total is 0.
            rows.FieldByName(u"APercent"_s).setValue(12.345);
            EXPECT_EQ(number(rows, u"Sum"), 123.45);
        }
        // The row was never posted; cancelling drops it before the screen is deleted and the next
        // case opens its own in the other mode.
        rows.Cancel();
        delete InvoiceDivideFrm;
    }
    EXPECT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.value(0));
}

// Follows one unposted row from bound to a plot, to freed, to a change of family, so each step
// relies on the values the step before left in it.
TEST_F(InvoiceDivideFrmTest, APlotBindsSeasonFamilyAndVarietyAndAFamilyDropsAForeignVariety)
{
    TInvoiceDivideFrm& frm = divide(6, kAction, 350, false, 1);
    TTvADODataSet& rows = frm.Qry1();
    rows.Append();
    const int avocado = plot("2");
    // Read from the tables rather than written as numbers. The order is season, family, variety,
    // and the later steps use entries 1 and 2 as the plot's own family and variety.
    const QVariantList expected = {2026, scalar(u"SELECT t.FamilyCode FROM Fields f JOIN Types t ON t.Code = f.TypeCode "
                                                "WHERE f.Code = %1"_s.arg(avocado)),
                                   scalar(u"SELECT TypeCode FROM Fields WHERE Code = %1"_s.arg(avocado))};
    QString title;
    // Prepares the answer before the key is pressed: the list that opens gets the row with this
    // Code chosen, and its title is kept for the check.
    answerList(questions, u"Code"_s, avocado, nullptr, &title);
    pressEnterOn(frm, u"LuField"_s);
    EXPECT_EQ(title, MessageText(621));
    EXPECT_EQ(rows.FieldByName(u"FieldCode"_s).asInteger(), avocado);
    EXPECT_EQ((QVariantList{rows.FieldByName(u"SeasonCode"_s).value(), rows.FieldByName(u"FamilyTypeCode"_s).value(),
                            rows.FieldByName(u"TypeCode"_s).value()}),
              expected);
    EXPECT_TRUE(frm.FieldBound);

    // On a plot the family and variety pickers do nothing; freed, they open.
    int opened = 0;
    // Counts each dialog and cancels it, so an opened picker is noticed without changing the row.
    questions.dialogHandler = [&](QDialog&) { ++opened; return int(mrCancel); };
    for (const char16_t* picker : {u"LuFamilyType", u"LuType"})
        pressEnterOn(frm, QString::fromUtf16(picker));
    EXPECT_EQ(opened, 0);
    // Setting the plot back to -1 is what lifts the binding; both pickers must then open, one
    // dialog each.
    rows.FieldByName(u"FieldCode"_s).setValue(-1);
    EXPECT_FALSE(frm.FieldBound);
    for (const char16_t* picker : {u"LuFamilyType", u"LuType"})
        pressEnterOn(frm, QString::fromUtf16(picker));
    EXPECT_EQ(opened, 2);

    // A family without the row's variety sets it to 0; the variety's own family keeps it.
    const int tomatoes = scalar(u"SELECT t.FamilyCode FROM Fields f JOIN Types t ON t.Code = f.TypeCode "
                                "WHERE f.Code = %1"_s.arg(plot("1"))).toInt();
    // Puts the row on the plot's own family first, so that the next line is a real change to a
    // family its variety does not belong to.
    rows.FieldByName(u"FamilyTypeCode"_s).setValue(expected[1]);
    rows.FieldByName(u"FamilyTypeCode"_s).setValue(tomatoes);
    EXPECT_EQ(rows.FieldByName(u"TypeCode"_s).asInteger(), 0);
    // The variety is set while the row still has the other family; going back to the variety's own
    // family must then leave it alone.
    rows.FieldByName(u"TypeCode"_s).setValue(expected[2]);
    rows.FieldByName(u"FamilyTypeCode"_s).setValue(expected[1]);
    EXPECT_EQ(rows.FieldByName(u"TypeCode"_s).value(), expected[2]);
    rows.Cancel();
}

// Each link is checked by the updates it sends and by what the table holds afterwards.
TEST_F(InvoiceDivideFrmTest, SelectionLinksWriteEveryRow)
{
    // Ten rows without a plot, so both the update count and the selected count can be compared
    // with 10.
    for (int i = 0; i < 10; ++i)
        addRow(kAction, 6, 1, -1, 10, 1);
    TInvoiceDivideFrm& frm = divide(6, kAction, 350, false, 1);
    struct Case {
        const char* name;
        QLabel* link;
        int selected;   // rows chosen afterwards
    };
    // The order matters, as each link starts from what the last one left: clearing gives 0,
    // inverting none gives 10, and selecting all finds 10 already chosen yet must still write ten
    // rows.
    const Case cases[] = {{"clear all", frm.Label5(), 0}, {"invert", frm.Label6(), 10}, {"select all", frm.Label4(), 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied before each click so that the ten updates counted are those of this link alone.
        m_calls.clear();
        QTest::mouseClick(c.link, Qt::LeftButton);
        EXPECT_EQ(callsOf(u"SP1037u_Expenses;1"_s).size(), 10);
        // Select is stored as 0 or 1, so its sum is the number of chosen rows.
        EXPECT_EQ(scalar(u"SELECT sum(\"Select\") FROM Expenses WHERE UserCode = 5"_s).toInt(), c.selected);
    }
    EXPECT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.value(0));
}

// The refusals come first and the successful division last, since the final figures are read from
// the table after the loop.
TEST_F(InvoiceDivideFrmTest, DivisionBySizeIsRefusedWithoutTwoRowsOrANumberAndSpreadsByArea)
{
    // Areas of 10 and 30 make the shares a quarter and three quarters, which come out as exact
    // figures.
    sql(u"UPDATE Fields SET Dunams = 10 WHERE Code = %1; UPDATE Fields SET Dunams = 30 WHERE Code = %2"_s
            .arg(plot("1")).arg(plot("2")));
    addRow(kAction, 6, 1, plot("1"), 0, 0);
    QString typed = u"1000"_s;
    QString caption;
    // Reads the typed text by reference, so each case changes the answer without a new handler. A
    // dialog that is not the input box is rejected, and the box's title is kept for the check
    // after the loop.
    questions.dialogHandler = [&](QDialog& dialog) {
        auto* box = qobject_cast<QInputDialog*>(&dialog);
        if (!box)
            return int(QDialog::Rejected);
        caption = box->windowTitle();
        box->setTextValue(typed);
        return int(QDialog::Accepted);
    };
    struct Case {
        const char* name;
        bool secondRow;
        QString typed;
        QString refusal;
    };
    // An empty refusal marks the case that must succeed. Its number has a space on each side,
    // which must not make it a bad number.
    const Case cases[] = {
        {"one row", false, u"1000"_s, MessageText(7441)},
        {"not a number", true, u"abc"_s, MessageText(7444)},
        {"by area", true, u" 1000 "_s, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second row is added once, on reaching the second case; the count keeps the third
        // case from adding another. It goes in before the screen is opened on the rows.
        if (c.secondRow && scalar(u"SELECT count(*) FROM Expenses"_s).toInt() == 1)
            addRow(kAction, 6, 1, plot("2"), 0, 0);
        TInvoiceDivideFrm& frm = divide(6, kAction, 350, false, 1);
        typed = c.typed;
        questions.errors.clear();
        m_calls.clear();
        QTest::mouseClick(frm.Label1(), Qt::LeftButton);
        // value(0) of an empty list is an empty string, so the successful case also proves here
        // that no error was shown.
        EXPECT_EQ(questions.errors.value(0), c.refusal);
        EXPECT_EQ(callsOf(u"SP1037_ExpensesInvoiceDivideBySize;1"_s).size(), c.refusal.isEmpty() ? 1 : 0);
        delete InvoiceDivideFrm;
    }
    EXPECT_EQ(caption, MessageText(7442));
    // 1000 over 40 units of area gives 10/40, or 250 and 25 %, and 30/40, or 750 and 75 %. The
    // typed 1000 is what is divided, not the 350 the screen was opened with.
    EXPECT_EQ(scalar(u"SELECT group_concat(\"Sum\" || '/' || APercent, ' ') FROM (SELECT * FROM Expenses "
                     "ORDER BY FieldCode)"_s).toString(),
              u"250.0/25.0 750.0/75.0"_s);

    // No rows at all: refused too.
    sql(u"DELETE FROM Expenses"_s);
    // No rows has a message of its own, different from the one for a single row.
    TInvoiceDivideFrm& empty = divide(6, kAction, 350, false, 1);
    questions.errors.clear();
    QTest::mouseClick(empty.Label1(), Qt::LeftButton);
    EXPECT_EQ(questions.errors.value(0), MessageText(7440));
}

// The two rows must end up as one expense although its serial is unknown until the first has been
// inserted.
TEST_F(InvoiceDivideFrmTest, ANewManualExpenseGivesTheFirstInsertsSerialToTheLaterRows)
{
    TInvoiceDivideFrm& frm = divide(8, 0, 0, true);
    TTvADODataSet& rows = frm.Qry1();
    // Each row is posted before the next is appended, because the second insert needs the serial
    // that the first one brings back.
    for (double sum : {30.0, 70.0}) {
        rows.Append();
        rows.FieldByName(u"Sum"_s).setValue(sum);
        rows.Post();
    }
    const QList<DbCallRecord> inserts = callsOf(u"SP1037i_Expenses;1"_s);
    ASSERT_EQ(inserts.size(), 2);
    EXPECT_EQ(paramNames(inserts[0]).size(), 22);
    // 0 asks for a new expense; the procedure returns the serial it gave in @GetExpenseSerial, and
    // the screen keeps it in ExpenseSerial for the next insert.
    EXPECT_EQ(paramValue(inserts[0], u"@ExpenseSerial"_s).toInt(), 0);
    const int serial = paramValue(inserts[0], u"@GetExpenseSerial"_s).toInt();
    EXPECT_GT(serial, 0);
    EXPECT_EQ(paramValue(inserts[1], u"@ExpenseSerial"_s).toInt(), serial);
    EXPECT_EQ(frm.ExpenseSerial, serial);
    // Both sums under the same serial show that the table, and not only the parameters, holds one
    // expense of two rows.
    EXPECT_EQ(scalar(u"SELECT group_concat(ExpenseSerial || ':' || \"Sum\", ' ') FROM Expenses WHERE UserCode = 5 "
                     "AND ExpenseType = 8"_s).toString(),
              u"%1:30.0 %1:70.0"_s.arg(serial));
    // The list mode's edit of a manual row keeps its data source.
    rows.Edit();
    rows.FieldByName(u"Sum"_s).setValue(75.0);
    rows.Post();
    EXPECT_EQ(paramValue(lastCall(u"SP1037u_Expenses;1"_s), u"@DataSource"_s).toInt(), 0);
}

// Adds two plots through the picker beside one posted row, then repeats the choice with a text
// that is too long.
TEST_F(InvoiceDivideFrmTest, AddedPlotsGoWithADateTheRowsFamilyAndVarietyAndTheChosenClause)
{
    TInvoiceDivideFrm& frm = divide(6, kAction, 350, false, 1);
    TTvADODataSet& rows = frm.Qry1();
    // The added plots take family and variety from a row of the screen, so one is posted first;
    // setting its plot fills both.
    rows.Append();
    rows.FieldByName(u"FieldCode"_s).setValue(plot("1"));
    rows.Post();
    const QVariant family = rows.FieldByName(u"FamilyTypeCode"_s).value();
    const QVariant variety = rows.FieldByName(u"TypeCode"_s).value();
    // Moves the shared clauses dataset to clause 11; the edit box shows its name, and the same
    // clause must reach the question and the added rows.
    ASSERT_TRUE(Data->BudgetClausesQry->Locate(u"UserSerial"_s, 11));
    EXPECT_EQ(frm.DBEdit1()->text(), u"אחזקת ציוד ומכונות"_s);

    const QString chosen = u"%1,%2"_s.arg(plot("2")).arg(plot("3"));
    // Stands in for the user in the range picker: the codes are written to the picker itself and
    // the dialog is accepted.
    questions.dialogHandler = [&](QDialog&) {
        RangeFrm->FieldsCodes = chosen;
        return int(mrOk);
    };
    // Answers the confirmation that names the chosen clause; it has to be set before the click,
    // which runs through both dialogs.
    questions.answer(mrOk);
    m_calls.clear();
    QTest::mouseClick(frm.Label2(), Qt::LeftButton);
    EXPECT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.value(0));
    ASSERT_EQ(questions.asked.size(), 1);
    EXPECT_EQ(questions.asked[0].text, MessageText(2035).replace(u"%s"_s, u"אחזקת ציוד ומכונות"_s));
    const DbCallRecord add = lastCall(u"SP_ExpensesInvoiceDivide_AddFields;1"_s);
    // Returns the whole parameter, since the type is checked as well as the value. A missing name
    // gives an empty parameter, so the expectations fail instead of reading past the list.
    const auto param = [&](const QString& name) {
        for (const DbParam& p : add.params)
            if (p.name == name)
                return p;
        return DbParam{};
    };
    // The date must travel as a date and not as text.
    EXPECT_EQ(param(u"@Date"_s).type, ftDateTime);
    EXPECT_EQ(param(u"@Date"_s).value.toDate(), QDate(2026, 3, 5));
    EXPECT_EQ(param(u"@FamilyTypeCode"_s).value, family);
    EXPECT_EQ(param(u"@TypeCode"_s).value, variety);
    EXPECT_EQ(param(u"@FieldsCodes"_s).value.toString(), chosen);
    // The one posted row and the two added plots, so the screen has read the rows again after the
    // call.
    EXPECT_EQ(rows.RecordCount(), 3);
    // Leaves out the plot posted by hand; ordering by UserSerial shows the plots were added in the
    // order chosen, each with clause 11 and the document's date.
    EXPECT_EQ(scalar(u"SELECT group_concat(FieldCode || ':' || BudgetClauseCode || ':' || date(\"Date\"), ' ') FROM "
                     "(SELECT * FROM Expenses WHERE UserCode = 5 AND ExpenseSerial = 1 AND FieldCode <> %1 "
                     "ORDER BY UserSerial)"_s.arg(plot("1"))).toString(),
              u"%1:11:2026-03-05 %2:11:2026-03-05"_s.arg(plot("2")).arg(plot("3")));

    // A choice longer than the procedure takes is refused, nothing sent.
    questions.dialogHandler = [&](QDialog&) {
        RangeFrm->FieldsCodes = QString(4001, u'1');
        return int(mrOk);
    };
    questions.answer(mrOk);
    m_calls.clear();
    QTest::mouseClick(frm.Label2(), Qt::LeftButton);
    EXPECT_EQ(questions.errors.value(0), MessageText(7448));
    EXPECT_TRUE(callsOf(u"SP_ExpensesInvoiceDivide_AddFields;1"_s).isEmpty());
}

// Uses one row for both halves: refused first, then completed and posted.
TEST_F(InvoiceDivideFrmTest, ARowWithNeitherPlotNorSeasonIsRefusedAndStaysInEdit)
{
    TInvoiceDivideFrm& frm = divide(8, 0, 0, true);
    TTvADODataSet& rows = frm.Qry1();
    rows.Append();
    // The new row already has no plot, so taking away the proposed season leaves it with neither.
    rows.FieldByName(u"SeasonCode"_s).setValue(0);
    EXPECT_EQ(postRefusal(rows), MessageText(2260));
    // The refused row stays in insert state with its values, and nothing has reached the database,
    // so it can be completed in place.
    EXPECT_EQ(rows.State(), dsInsert);
    EXPECT_TRUE(callsOf(u"SP1037i_Expenses;1"_s).isEmpty());
    // A plot brings its season with it, so this alone mends the row; an empty refusal means the
    // post went through, with a single insert.
    rows.FieldByName(u"FieldCode"_s).setValue(plot("1"));
    EXPECT_EQ(postRefusal(rows), QString());
    EXPECT_EQ(callsOf(u"SP1037i_Expenses;1"_s).size(), 1);
}
