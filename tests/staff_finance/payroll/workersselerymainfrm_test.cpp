// The salary calculation on the real local database: the row's arithmetic, the rows calculated
// from the time sheets, typed rows and their holdings, the advances refreshed, and a calculation
// that fails part way.
#include "payrollfixture.h"

#include "staff_finance/payroll/workersselerymainfrm.h"

#include <QApplication>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
// The holdings of the tests' time sheets: a worker's home holding and a neighbour's.
constexpr int kHome = 41;
// Neither holding may be the grower's own number; the calculation test asserts it, as its point is
// work at other holdings.
constexpr int kNeighbour = 42;
} // namespace

class WorkersSeleryMainFrmTest : public PayrollTest {
protected:
    // Opens the hub first, because the screen takes its year and month from it. The default of
    // March 2025 matches the month written into the helpers below; another month would not see
    // their rows.
    TWorkersSeleryMainFrm& open(int year = 2025, int month = 3)
    {
        hub(year, month);
        auto* frm = qobject_cast<TWorkersSeleryMainFrm*>(
            ScreenRegistry::instance().single(u"TWorkersSeleryMainFrm"_s, *data().Conn1));
        EXPECT_NE(frm, nullptr);
        frm->show();
        return *frm;
    }
    // A day of a worker's time sheet with its hours already split, worked at one holding and
    // paid by another.
    void sheetDay(int worker, int day, int vornNo, int payingNo, double regular, double extra = 0, double extra2 = 0)
    {
        // Hours are stored as fractions of a day, so 8 hours go in as 8 / 24 = 0.3333. The day is
        // passed twice, once plain for ADay and once padded to two digits for the date text.
        sql(u"INSERT INTO WorkersTimeSheet (UserCode, WorkerCode, AYear, AMonth, ADay, ADate, VornNo, VornPayingNo, "
            "TotRegular, TotExtra, TotExtra2) VALUES (5, %1, 2025, 3, %2, '2025-03-%3 00:00:00', %4, %5, %6, %7, %8)"_s
                .arg(worker).arg(day).arg(day, 2, 10, QChar(u'0')).arg(vornNo).arg(payingNo)
                .arg(regular / 24).arg(extra / 24).arg(extra2 / 24));
    }
    // The caller picks the serial. It is the payment's key for the user, so it must be free and
    // differ between the advances of one test.
    void advance(int serial, int worker, double money)
    {
        sql(u"INSERT INTO WorkersPayments (UserCode, UserSerial, WorkerCode, AYear, AMonth, ADate, TotMoney) "
            "VALUES (5, %1, %2, 2025, 3, '2025-03-15 00:00:00', %3)"_s.arg(serial).arg(worker).arg(money));
    }
    // A stored salary row's values by field, by its worker and holdings; empty when there is none.
    QVariantMap stored(int worker, int vornNo, int payingNo)
    {
        // Reads over a connection of its own, so the result is what was saved and not what the
        // screen holds in memory.
        TTvADOConnection c;
        c.ConnectionString = u"Data Source=(local);Initial Catalog=Vorn"_s;
        TTvADODataSet row;
        row.CommandType = cmdText;
        row.CommandText = u"SELECT * FROM WorkersSelerys WHERE UserCode = 5 AND Ayear = 2025 AND AMonth = 3 "
                          "AND WorkerCode = %1 AND VornNo = %2 AND VornPayingNo = %3"_s
                              .arg(worker).arg(vornNo).arg(payingNo);
        row.setConnection(&c);
        row.Open();
        QVariantMap values;
        // A row that does not exist gives an empty map, which callers must check first: a missing
        // value turns into 0 and would pass where 0 is expected.
        if (!row.IsEmpty())
            for (int i = 0; i < row.fieldCount(); ++i)
                values.insert(row.field(i).fieldName(), row.field(i).value());
        return values;
    }
    // Counts the rows of all workers and holdings in March 2025.
    int salaryRows() { return count(u"WorkersSelerys WHERE UserCode = 5 AND Ayear = 2025 AND AMonth = 3"_s); }
    // Assigning through the field sets off the screen's own recalculation, as typing in the grid
    // would.
    static void set(TTvADODataSet& rows, const QString& field, const QVariant& value)
    {
        rows.FieldByName(field).setValue(value);
    }
    static double value(const TTvADODataSet& rows, const QString& field) { return rows.FieldByName(field).asFloat(); }
    int grower() const { return MainFrm->GrowerCode; }
};

TEST_F(WorkersSeleryMainFrmTest, TotalIsTheHoursAtTheirPricesWithTheBonusesAndLeftToPayTakesTheAdvances)
{
    // The advance is stored before the screen opens, so it is there when the screen reads the
    // month's advances.
    advance(901, 3, 1000);
    TWorkersSeleryMainFrm& frm = open();
    EXPECT_EQ(frm.windowTitle(), u"חישוב שכר      מרץ - 2025"_s);
    EXPECT_TRUE(frm.Recalculate);
    TTvADODataSet& rows = frm.Qry1();
    // left is what remains after the advances. With recalculate off, both results are expected to
    // stay at 0.
    struct Case {
        const char* name;
        int worker;
        bool recalculate;
        double total, left;
    };
    // 180 × 30 + 10 × 37.5 + 2 × 45 + 200 + 50
    const Case cases[] = {
        {"with the month's advances", 3, true, 6115, 5115},
        {"a worker without advances", 5, true, 6115, 6115},
        {"the switch off", 5, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rows.Append();
        set(rows, u"WorkerCode"_s, c.worker);
        // The switch moves only after the worker is set. When it is off, the prices and hours
        // entered below must change neither the total nor what is left to pay.
        frm.Recalculate = c.recalculate;
        // Round prices replace those of the worker's group, so the expected total does not hang on
        // the sample data: 5400 + 375 + 90 + 200 + 50 = 6115.
        for (const auto& [field, v] : {std::pair{u"PricePerRegularHour"_s, 30.0}, {u"PricePerExtraHours"_s, 37.5},
                                       {u"PricePerExtraHours2"_s, 45.0}, {u"Bonuses"_s, 200.0}}) {
            TField& f = rows.FieldByName(field);
            f.setReadOnly(false);   // the grid's read-only columns, set here as the worker's group would
            f.setValue(v);
        }
        set(rows, u"RegularHours"_s, 180.0);
        set(rows, u"ExtraHours"_s, 10.0);
        set(rows, u"ExtraHours2"_s, 2.0);
        set(rows, u"ExtraBonus"_s, 50.0);
        if (c.recalculate) {
            // The difference of the two expected values is the advance itself: 6115 - 5115 = 1000
            // for worker 3, and 0 for worker 5.
            EXPECT_DOUBLE_EQ(value(rows, u"InAdvancePayments"_s), c.total - c.left);
        }
        EXPECT_DOUBLE_EQ(value(rows, u"TotalPayment"_s), c.total);
        EXPECT_DOUBLE_EQ(value(rows, u"LeftToPay"_s), c.left);
        // The switch is turned back on before the next case appends its row; the cancelled row
        // never reaches the database.
        frm.Recalculate = true;
        rows.Cancel();
    }

    // The regular hours are copied into the hours paid; the hours paid alone move only the total.
    rows.Append();
    set(rows, u"WorkerCode"_s, 5);
    set(rows, u"RegularHours"_s, 100.0);
    EXPECT_DOUBLE_EQ(value(rows, u"RegularHoursForCalc"_s), 100);
    const double perHour = value(rows, u"PricePerRegularHour"_s);
    // A price of 0 would make the total below come out right without the hours counting at all.
    EXPECT_GT(perHour, 0);
    set(rows, u"RegularHoursForCalc"_s, 90.0);
    // The copy goes one way: changing the hours paid to 90 leaves the hours worked at 100.
    EXPECT_DOUBLE_EQ(value(rows, u"RegularHours"_s), 100);
    // The total is built on RegularHoursForCalc, so it follows the 90 and not the 100.
    EXPECT_DOUBLE_EQ(value(rows, u"TotalPayment"_s), 90 * perHour + value(rows, u"Bonuses"_s));
    rows.Cancel();
}

TEST_F(WorkersSeleryMainFrmTest, RowsComeFromTheTimeSheetsWithBonusesAndAdvancesWhereTheWorkIsPaidAtItsOwnHolding)
{
    // Worker 2 at his holding paid by it, and at it paid by the neighbour; worker 10 at the
    // neighbour's only. Neither holding is the grower's own.
    sheetDay(2, 2, kHome, kHome, 8, 1);
    // Rows are formed per worker, holding and paying holding. Worker 2's two days at kHome add up
    // to 8 + 8 regular, 1 + 2 extra and 1 second extra hour, while the 2 hours paid by the
    // neighbour on the same day make a row of their own.
    sheetDay(2, 3, kHome, kHome, 8, 2, 1);
    sheetDay(2, 3, kHome, kNeighbour, 0, 0, 2);
    sheetDay(10, 4, kNeighbour, kNeighbour, 7.5);
    // Worker 2's two advances are summed: 600 + 400 = 1000 on his one row that takes advances.
    advance(901, 2, 600);
    advance(902, 2, 400);
    advance(903, 10, 300);
    // Type 1 gives the 2 days off, and types 2 and 3 one sick day and one other day. The 1 April
    // entry is also of type 1 and would make the days off 3 if the month's end were not kept.
    sql(u"INSERT INTO WorkersDaysOff (UserCode, UserSerial, WorkerCode, ADate, Amount, DaysOffTypeCode) VALUES "
        "(5, 901, 2, '2025-03-10 00:00:00', 2, 1), (5, 902, 2, '2025-03-20 00:00:00', 1, 2), "
        "(5, 903, 2, '2025-03-21 00:00:00', 1, 3), (5, 904, 2, '2025-04-01 00:00:00', 1, 1)"_s);
    // Evaluates an expression over the worker (w) and the worker's group (g), so the expected
    // prices and bonuses are taken from the data and not written down here.
    const auto ofWorker = [&](const char* expression, int worker) {
        return scalar(u"SELECT %1 FROM Workers w JOIN WorkersGroups g ON g.UserCode = w.UserCode "
                      "AND g.Code = w.WorkersGroupCode WHERE w.UserCode = 5 AND w.Code = %2"_s
                          .arg(QString::fromLatin1(expression)).arg(worker))
            .toDouble();
    };
    const double price = ofWorker("g.HourPrice", 2);
    const double bonus2 = ofWorker("w.Bonus + g.GroupBonus", 2);
    const double bonus10 = ofWorker("w.Bonus + g.GroupBonus", 10);
    // The bonuses must be above 0, or the 0 expected on the row paid by the neighbour would prove
    // nothing.
    ASSERT_GT(bonus2, 0);
    ASSERT_GT(bonus10, 0);
    // A calculated row keeps its bonuses and advances when the work and paying holdings are equal,
    // even at a holding that is not the grower's. A typed row is judged by the grower's number
    // instead.
    ASSERT_NE(grower(), kHome);
    ASSERT_NE(grower(), kNeighbour);

    TWorkersSeleryMainFrm& frm = open();
    // Opening the screen makes calls of its own; they are dropped so that only those of the
    // calculation are counted.
    m_calls.clear();
    frm.lblCalculate()->click();
    EXPECT_TRUE(questions.asked.isEmpty());   // no rows yet: nothing to warn of
    EXPECT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));
    // One call covers the whole month, not one for each worker.
    EXPECT_EQ(callsOf(u"SP24calc_WorkersSelerysC;1"_s).size(), 1);
    EXPECT_EQ(paramValue(lastCall(u"SP24calc_WorkersSelerysC;1"_s), u"@PMonth"_s), QVariant(3));
    ASSERT_EQ(salaryRows(), 3);
    EXPECT_EQ(frm.Qry1().RecordCount(), 3);

    struct Row {
        const char* name;
        int worker, vornNo, payingNo;
        double regular, extra, extra2, bonuses, advances, daysOff, sickness, other;
    };
    // Bonuses, advances and days off go only on the row where both holdings are the same. Worker 2
    // therefore has them once, and his second row carries hours alone, so nothing is paid or
    // deducted twice.
    const Row expected[] = {
        {"own holding", 2, kHome, kHome, 16, 3, 1, bonus2, 1000, 2, 1, 1},
        {"paid by the neighbour", 2, kHome, kNeighbour, 0, 0, 2, 0, 0, 0, 0, 0},
        {"another worker at the neighbour's", 10, kNeighbour, kNeighbour, 7.5, 0, 0, bonus10, 300, 0, 0, 0},
    };
    for (const Row& r : expected) {
        SCOPED_TRACE(r.name);
        const QVariantMap row = stored(r.worker, r.vornNo, r.payingNo);
        ASSERT_FALSE(row.isEmpty());
        const auto at = [&](const char* field) { return row.value(QString::fromLatin1(field)).toDouble(); };
        // The sheets hold fractions of a day and the salary row holds hours: 2 × 8 / 24 comes back
        // as 16.
        EXPECT_DOUBLE_EQ(at("RegularHours"), r.regular);
        EXPECT_DOUBLE_EQ(at("RegularHoursForCalc"), r.regular);
        EXPECT_DOUBLE_EQ(at("ExtraHours"), r.extra);
        EXPECT_DOUBLE_EQ(at("ExtraHours2"), r.extra2);
        EXPECT_DOUBLE_EQ(at("Bonuses"), r.bonuses);
        EXPECT_DOUBLE_EQ(at("InAdvancePayments"), r.advances);
        EXPECT_DOUBLE_EQ(at("ExtraBonus"), 0);
        EXPECT_DOUBLE_EQ(at("DaysOff"), r.daysOff);
        EXPECT_DOUBLE_EQ(at("SicknessDays"), r.sickness);
        EXPECT_DOUBLE_EQ(at("OtherDays"), r.other);
        if (r.worker == 2) {
            EXPECT_DOUBLE_EQ(at("PricePerRegularHour"), price);
        }
        // The total is checked against the row's own stored numbers, so it holds for any price in
        // the data. The small tolerance allows for the sums being added in a different order.
        EXPECT_NEAR(at("TotalPayment"),
                    at("RegularHoursForCalc") * at("PricePerRegularHour") + at("ExtraHours") * at("PricePerExtraHours")
                        + at("ExtraHours2") * at("PricePerExtraHours2") + at("Bonuses") + at("ExtraBonus"),
                    1e-9);
    }

    // Again: the rows are there, so it warns and adds none; a row deleted is calculated anew.
    frm.lblCalculate()->click();
    ASSERT_EQ(questions.asked.size(), 1);
    EXPECT_EQ(questions.asked[0].text, u"נתונים יחושבו מחדש רק עבור שורות שנמחקו מהטבלה"_s);
    // The rows already stored are left alone; a second calculation adds only what is missing.
    EXPECT_EQ(salaryRows(), 3);
    // Worker 2 has two rows, so the paying holding is needed to find the right one.
    ASSERT_TRUE(frm.Qry1().Locate(u"WorkerCode;VornPayingNo"_s, QVariantList{2, kNeighbour}));
    frm.Qry1().Delete();
    // The delete reaches the database at once, which is what lets the next calculation see the row
    // as missing.
    EXPECT_EQ(salaryRows(), 2);
    frm.lblCalculate()->click();
    EXPECT_EQ(salaryRows(), 3);
    EXPECT_EQ(frm.Qry1().RecordCount(), 3);
    EXPECT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));
}

TEST_F(WorkersSeleryMainFrmTest, TypedRowTakesTheWorkersPricesAndAnotherHoldingClearsItsBonusesAndAdvances)
{
    advance(901, 2, 1000);
    TWorkersSeleryMainFrm& frm = open();
    TTvADODataSet& rows = frm.Qry1();
    rows.Append();
    // A new row starts with the grower's own number as both holdings, which is what lets it take
    // bonuses and advances below.
    EXPECT_EQ(rows.FieldByName(u"VornNo"_s).asInteger(), grower());
    EXPECT_EQ(rows.FieldByName(u"VornPayingNo"_s).asInteger(), grower());
    EXPECT_DOUBLE_EQ(value(rows, u"ExtraBonus"_s), 0);
    set(rows, u"WorkerCode"_s, 2);
    EXPECT_EQ(rows.FieldByName(u"LuWorker"_s).asString(), u"אחמד עלי"_s);
    EXPECT_GT(value(rows, u"PricePerRegularHour"_s), 0);
    // Choosing the worker fills in the prices, the bonuses and the month's advances together.
    EXPECT_DOUBLE_EQ(value(rows, u"InAdvancePayments"_s), 1000);
    const double bonuses = value(rows, u"Bonuses"_s);
    EXPECT_GT(bonuses, 0);

    // Whatever the switch, a holding other than the grower's clears both.
    struct Case {
        const char* name;
        const char* field;
        bool recalculate;
    };
    // Either holding is enough to clear the two values. The second case has the switch off, which
    // shows that the clearing does not depend on Recalculate as the total does.
    for (const Case& c : {Case{"paying holding 99", "VornPayingNo", true}, Case{"work holding 99, switch off", "VornNo", false}}) {
        SCOPED_TRACE(c.name);
        set(rows, u"WorkerCode"_s, 2);   // the bonuses and advances back
        set(rows, u"VornNo"_s, grower());
        set(rows, u"VornPayingNo"_s, grower());
        // Makes sure the values are back before the holding changes; otherwise a 0 left by the
        // case before would pass as this one's result.
        ASSERT_DOUBLE_EQ(value(rows, u"Bonuses"_s), bonuses);
        // The switch is off for the one assignment only, so the next case can refill the row in
        // the usual way.
        frm.Recalculate = c.recalculate;
        set(rows, QString::fromLatin1(c.field), 99);
        frm.Recalculate = true;
        EXPECT_DOUBLE_EQ(value(rows, u"Bonuses"_s), 0);
        EXPECT_DOUBLE_EQ(value(rows, u"InAdvancePayments"_s), 0);
    }
    set(rows, u"VornNo"_s, 1);
    set(rows, u"VornPayingNo"_s, 1);
    set(rows, u"RegularHours"_s, 10.0);
    set(rows, u"ExtraHours"_s, 0.0);
    m_calls.clear();
    rows.Post();
    const DbCallRecord insert = lastCall(u"SP24i_workersSelerys;1"_s);
    // Only the leading parameters are compared: the user, the worker and the hub's year and month.
    EXPECT_EQ(paramNames(insert).mid(0, 4), (QStringList{u"@PUser"_s, u"@PWorker"_s, u"@PYear"_s, u"@PMonth"_s}));
    EXPECT_EQ(paramValue(insert, u"@PYear"_s), QVariant(2025));
    EXPECT_EQ(stored(2, 1, 1).value(u"RegularHours"_s).toDouble(), 10);

    // The holding moves from 1 to 2: the update finds the row by 1 and writes 2.
    rows.Edit();
    set(rows, u"VornNo"_s, 2);
    set(rows, u"VornPayingNo"_s, 2);
    // The holdings are part of what identifies the stored row, so the update must send them both
    // as they were read and as they are now.
    rows.Post();
    const DbCallRecord update = lastCall(u"SP24u_workersSelerys;1"_s);
    const QStringList names = paramNames(update);
    // Each old value stands directly after its new one, and the call's order of parameters must
    // keep to that.
    EXPECT_EQ(names.indexOf(u"@POldVornNo"_s), names.indexOf(u"@PVornNo"_s) + 1);
    EXPECT_EQ(names.indexOf(u"@POldVornPayingNo"_s), names.indexOf(u"@PVornPayingNo"_s) + 1);
    // This parameter is not named after its field, DaysOff, so the name cannot be made by putting
    // @P before the field's name.
    EXPECT_TRUE(names.contains(u"@PDaysOffDays"_s));
    EXPECT_FALSE(names.contains(u"@PDaysOff"_s));
    EXPECT_EQ(paramValue(update, u"@POldVornNo"_s), QVariant(1));
    EXPECT_EQ(paramValue(update, u"@PVornNo"_s), QVariant(2));
    EXPECT_EQ(paramValue(update, u"@POldVornPayingNo"_s), QVariant(1));
    EXPECT_EQ(paramValue(update, u"@PVornPayingNo"_s), QVariant(2));
    // Still one row: the salary moved to the new holding and was not saved a second time there.
    EXPECT_EQ(salaryRows(), 1);
    EXPECT_EQ(stored(2, 2, 2).value(u"RegularHours"_s).toDouble(), 10);

    // Another worker on a saved row would be another row: refused, nothing sent.
    rows.Edit();
    set(rows, u"WorkerCode"_s, 5);
    m_calls.clear();
    // The refused post leaves the row in editing with the wrong worker in it, so it has to be
    // cancelled before the delete below.
    EXPECT_THROW(rows.Post(), TDbError);
    EXPECT_TRUE(callsOf(u"SP24u_workersSelerys;1"_s).isEmpty());
    rows.Cancel();

    rows.Delete();
    // The delete looks for the row under its current holding, 2, and not under the 1 it was first
    // saved with.
    EXPECT_EQ(paramValue(lastCall(u"SP24d_workersSelerys;1"_s), u"@PVornPayingNo"_s), QVariant(2));
    EXPECT_EQ(salaryRows(), 0);
}

TEST_F(WorkersSeleryMainFrmTest, AdvancesRefreshOnTheRowsPaidAtTheirOwnHolding)
{
    sheetDay(3, 2, kHome, kHome, 8);
    // The same worker with a second row, paid by the neighbour, to show that the advance is not
    // put on both.
    sheetDay(3, 3, kHome, kNeighbour, 8);
    TWorkersSeleryMainFrm& frm = open();
    frm.lblCalculate()->click();
    ASSERT_EQ(salaryRows(), 2);
    EXPECT_DOUBLE_EQ(stored(3, kHome, kHome).value(u"InAdvancePayments"_s).toDouble(), 0);
    const double total = stored(3, kHome, kHome).value(u"TotalPayment"_s).toDouble();

    // The advance is added straight to the database after the calculation, so the screen can learn
    // of it only through the refresh.
    advance(901, 3, 750);
    frm.lblRefreshAdvances()->click();
    EXPECT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));
    // Both rows are saved again, including the one whose advances stay 0.
    EXPECT_EQ(callsOf(u"SP24u_workersSelerys;1"_s).size(), 2);
    EXPECT_DOUBLE_EQ(stored(3, kHome, kHome).value(u"InAdvancePayments"_s).toDouble(), 750);
    EXPECT_DOUBLE_EQ(stored(3, kHome, kNeighbour).value(u"InAdvancePayments"_s).toDouble(), 0);
    EXPECT_DOUBLE_EQ(stored(3, kHome, kHome).value(u"TotalPayment"_s).toDouble(), total);   // advances are not in the total
    ASSERT_TRUE(frm.Qry1().Locate(u"WorkerCode;VornPayingNo"_s, QVariantList{3, kHome}));
    // The 750 comes off what is left to pay, while the stored total stays as calculated.
    EXPECT_DOUBLE_EQ(value(frm.Qry1(), u"LeftToPay"_s), total - 750);
    // The refresh must leave the switch on, or rows typed afterwards would not be totalled.
    EXPECT_TRUE(frm.Recalculate);
}

TEST_F(WorkersSeleryMainFrmTest, CalculationThatFailsKeepsTheRowsBeforeAndRestoresTheScreen)
{
    // Three workers with one row each, so the calculation has rows to save on both sides of the
    // one that fails.
    sheetDay(2, 2, kHome, kHome, 8);
    sheetDay(5, 2, kHome, kHome, 8);
    sheetDay(8, 2, kHome, kHome, 8);
    TWorkersSeleryMainFrm& frm = open();
    // Another session saved worker 5's row meanwhile: this screen does not know of it.
    const QString worker5 = scalar(u"SELECT Name FROM Workers WHERE UserCode = 5 AND Code = 5"_s).toString();
    // The row goes in after the screen has loaded its own. The calculation therefore takes worker
    // 5 as missing, tries to insert him, and the database refuses the second row.
    sql(u"INSERT INTO WorkersSelerys (UserCode, WorkerCode, Ayear, AMonth, VornNo, VornPayingNo) "
        "VALUES (5, 5, 2025, 3, %1, %1)"_s.arg(kHome));
    frm.lblCalculate()->click();
    // One error only: the run stops at worker 5 and does not go on to the others.
    ASSERT_EQ(questions.errors.size(), 1);
    EXPECT_TRUE(questions.errors[0].contains(u"כבר קיימת שורת שכר"_s)) << qPrintable(questions.errors[0]);
    // The rows come by name: those before worker 5 are saved, the ones after it are not.
    const int before = scalar(u"SELECT count(*) FROM Workers WHERE UserCode = 5 AND Code IN (2, 8) AND Name < '%1'"_s
                                  .arg(worker5))
                           .toInt();
    // Just one of workers 2 and 8 may come before worker 5 by name. With both before him, nothing
    // would show that the later rows are skipped; with neither, nothing would show that the
    // earlier ones are kept.
    ASSERT_EQ(before, 1);
    // The 1 is the other session's row, which the failed run leaves in place.
    EXPECT_EQ(salaryRows(), 1 + before);
    EXPECT_EQ(frm.Qry1().RecordCount(), before);
    // The refused row has to be cancelled; otherwise the grid would stay in editing on a row that
    // cannot be saved.
    EXPECT_EQ(frm.Qry1().State(), dsBrowse);
    EXPECT_TRUE(frm.Recalculate);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Controls left disabled would no longer follow the worker query, also on the other screens
    // that share it. The switch and the cursor checked above likewise have to come back after an
    // error.
    EXPECT_FALSE(data().WorkersQry->ControlsDisabled());
}

TEST_F(WorkersSeleryMainFrmTest, RowsFollowTheHubsMonth)
{
    sql(u"INSERT INTO WorkersSelerys (UserCode, WorkerCode, Ayear, AMonth, VornNo, VornPayingNo) VALUES "
        "(5, 2, 2025, 3, 1, 1), (5, 3, 2025, 4, 1, 1), (5, 5, 2025, 4, 1, 1)"_s);
    TWorkersSeleryMainFrm& frm = open();
    // Of the three stored rows only the March one is shown; the two of April wait for the hub to
    // move.
    EXPECT_EQ(frm.Qry1().RecordCount(), 1);
    WorkersSeleryFrm->cmbMonth()->setCurrentIndex(3);
    EXPECT_EQ(frm.windowTitle(), u"חישוב שכר      אפריל - 2025"_s);
    EXPECT_EQ(frm.Qry1().RecordCount(), 2);
    // The advances are fetched again for April, since those of March would be wrong on a row typed
    // now.
    EXPECT_EQ(paramValue(lastCall(u"SP24calc_InAdvanceSelerys;1"_s), u"@PMonth"_s), QVariant(4));
    frm.Qry1().Append();
    // A new row takes the month the hub shows now, not the one the screen was opened on.
    EXPECT_EQ(frm.Qry1().FieldByName(u"AMonth"_s).asInteger(), 4);
    frm.Qry1().Cancel();
    // A year that is no number leaves the rows as they are and says so.
    WorkersSeleryFrm->edtYear()->setText(u"20x5"_s);
    // setText does not emit editingFinished, so the signal is sent by hand to play the user
    // leaving the field.
    Q_EMIT WorkersSeleryFrm->edtYear()->editingFinished();
    EXPECT_EQ(questions.errors.size(), 1);
    // The two April rows are still there: the year is checked before the old rows are let go.
    EXPECT_EQ(frm.Qry1().RecordCount(), 2);
}
