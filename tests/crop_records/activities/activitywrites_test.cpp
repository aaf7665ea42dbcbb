// The activity procedures of the local database, called with the parameters the editor sends: a
// general activity, a spray and a pick each written, read back whole and revised; the refusals; the
// editor's lists.
#include "activitiesfixture.h"
#include "crop_records/activities/activitytexts.h"
#include "framework/db/dberror.h"

#include <QDate>

namespace {
// Runs the local database's activity procedures with full parameter lists and reads the results
// back. A struct holds one activity's values with usable defaults; a test changes what it needs,
// and a builder turns the struct into the parameters of the insert or of the revision. The fixture
// then finds the keys of the written activity, FK for the whole and UserSerial for a plot's row,
// which the loads and revisions need. Sprays report refusals in @PError and the other writes
// raise, so the tests check the two differently.
QDateTime day(int month, int dayOfMonth)
{
    return QDateTime(QDate(2026, month, dayOfMonth), QTime(0, 0));
}

// The values sent for a general activity. The tests compare the loaded columns with them, so a
// changed default also changes the sums expected below.
struct General {
    QDateTime date = day(4, 14);
    int opCode = 1;
    int subOp = -1;
    // This has no default because the plot codes are known only once the database is set up; each
    // test fills it in.
    QString fieldsAndTimes;
    QString workers = u"1,2"_s;
    QString desc = u"חריש"_s;
    int manager = 1;
    QString remarks = u"עם מחרשה, עמוק"_s;
    // The products and orders are QVariants, so that an unset one goes as NULL and not as code 0.
    QVariant product1 = 4, product2, product3;
    double amount1 = 12.5, amount2 = 0, amount3 = 0;
    QVariant order1, order2, order3;
    double productsCost = 100, equipmentHourCost = 20, amountPerM2 = 0.5, amountPerM = 1.25, totDunams = 7.5;
    // Sent only when byAmount is set; the list of workers is then sent empty in its place.
    QString workersByAmount;
    bool byAmount = false;
    // Pairs of worker and amount: worker 1 has 2.5 and worker 2 has 3.
    QString workersAndAmounts = u"1,2.5,2,3"_s;
    int instractor = 1;
};

// The values sent for a spray, shared by the insert and the revision. The description is sent by
// the revision alone.
struct Spray {
    QDateTime date = day(5, 2);
    int subOp = -1;
    QString fieldsAndTimes;
    // Three fields per material: code, amount and pest. The closing comma holds the empty pest of
    // material 20, so it may not be dropped.
    QString materials = u"10,1250.5,aphids; mites,20,40,"_s;
    QString workers = u"1"_s;
    int manager = 1;
    QString remarks;
    int method = 1;
    double totWater = 250, totSprayers = 0.125, totDunams = 12.5;
    int wind = 1, temp = 2;
    // Pairs of material and pest code, a list separate from the free pest text among the
    // materials.
    QString pests = u"10,1"_s;
    bool closed = true;
    QString workersAndAmounts = u"1,0"_s;
    int instractor = -1, sprayer = 1;
    double volume = 2000;
    // These are QVariants because a reading of "0" and no reading at all must stay different after
    // the round trip.
    QVariant gear = u"2"_s, pto = u"540"_s, psi = u"0"_s;
    double kmh = 4.5;
    QString desc;
};

// The values sent for a pick. The plots, times and quantities all travel in pickData, so there is
// no separate plots-and-times text.
struct Pick {
    QDateTime date = day(6, 20);
    int subOp = -1;
    QString pickData;
    QString workers = u"1,2"_s;
    QString desc;
    int manager = 1;
    // Only the insert sends this total; pickRevised has no parameter for it.
    double totDunams = 0;
    QString workersAndAmounts = u"1,30,2,12.5"_s;
    int instractor = -1;
};

using P = ActivitiesDbTest::P;

// The parameters that open both the insert and the revision. They are kept in one place so that
// the two calls can't drift apart; the user is fixed at 5.
std::vector<P> generalHead(const General& g)
{
    return {{u"@PDate"_s, ftDateTime, g.date}, {u"@PUser"_s, ftInteger, 5}, {u"@POpCode"_s, ftInteger, g.opCode},
            {u"@PSubOp"_s, ftInteger, g.subOp}, {u"@FieldsAndTimes"_s, ftString, g.fieldsAndTimes, 8000}};
}

// The products, orders and costs, again common to the insert and the revision.
std::vector<P> generalMiddle(const General& g)
{
    return {{u"@PProduct1"_s, ftInteger, g.product1}, {u"@PProduct2"_s, ftInteger, g.product2},
            {u"@PProduct3"_s, ftInteger, g.product3}, {u"@PAmount1"_s, ftFloat, g.amount1},
            {u"@PAmount2"_s, ftFloat, g.amount2}, {u"@PAmount3"_s, ftFloat, g.amount3},
            {u"@POrder1"_s, ftInteger, g.order1}, {u"@POrder2"_s, ftInteger, g.order2},
            {u"@POrder3"_s, ftInteger, g.order3}, {u"@PProductsCost"_s, ftFloat, g.productsCost},
            {u"@PEquipmentHourCost"_s, ftFloat, g.equipmentHourCost}, {u"@PAmountPerM2"_s, ftFloat, g.amountPerM2},
            {u"@PAmountPerM"_s, ftFloat, g.amountPerM}, {u"@PTotDunams"_s, ftFloat, g.totDunams}};
}

// The parts are joined in the order given, so a list reads in the same order as the calls that
// build it.
std::vector<P> join(std::initializer_list<std::vector<P>> parts)
{
    std::vector<P> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Workers are sent either by name or as a number: byAmount decides which of the two texts is
// filled, and the other goes empty. The adviser goes in both @PInstractorCode and @PFK1 here,
// whereas the revision sends 0 in the latter.
std::vector<P> generalNew(const General& g)
{
    return join({generalHead(g),
                 {{u"@PWorkers"_s, ftString, g.byAmount ? u""_s : g.workers, 4000}, {u"@PDesc"_s, ftString, g.desc, 50},
                  {u"@PManager"_s, ftInteger, g.manager}, {u"@PRemarks"_s, ftString, g.remarks, 4000}},
                 generalMiddle(g),
                 {{u"@PWorkersByAmount"_s, ftString, g.byAmount ? g.workersByAmount : u""_s, 250},
                  {u"@UsePWorkersByAmount"_s, ftBoolean, g.byAmount},
                  {u"@PWorkersAndAmounts"_s, ftString, g.workersAndAmounts, 4000},
                  {u"@PInstractorCode"_s, ftInteger, g.instractor}, {u"@PFK1"_s, ftInteger, g.instractor}}});
}

// The serial and the FK say which activity to change. @UsePWorkersByAmount is False even when
// g.byAmount is set, so the number of workers has to be recognised from its own text.
// updateExpenses decides whether amounts changed by hand are replaced.
std::vector<P> generalRevised(const General& g, int serial, int fk, bool updateExpenses)
{
    return join({generalHead(g),
                 {{u"@PWorkers"_s, ftString, g.byAmount ? u""_s : g.workers, 4000}, {u"@PDesc"_s, ftString, g.desc, 50},
                  {u"@PManager"_s, ftInteger, g.manager}, {u"@PRemarks"_s, ftString, g.remarks, 4000}},
                 generalMiddle(g),
                 {{u"@PSerial"_s, ftInteger, serial}, {u"@PFK"_s, ftInteger, fk},
                  {u"@PWorkersByAmount"_s, ftString, g.byAmount ? g.workersByAmount : u""_s, 250},
                  {u"@UsePWorkersByAmount"_s, ftBoolean, false},
                  {u"@PWorkersAndAmounts"_s, ftString, g.workersAndAmounts, 4000},
                  {u"@PInstractorCode"_s, ftInteger, g.instractor}, {u"@PFK1"_s, ftInteger, 0},
                  {u"@PUpDateExpenses"_s, ftBoolean, updateExpenses}}});
}

// Three parameters are outputs: @PError for a refusal, and @PNewFK and @PSerial for the keys of
// the new spray. They are sent without a value. @PFK is 0 because the activity has no key yet.
std::vector<P> sprayNew(const Spray& s)
{
    return {{u"@PUser"_s, ftInteger, 5}, {u"@PADate"_s, ftDateTime, s.date}, {u"@PSubOpCode"_s, ftInteger, s.subOp},
            {u"@FieldsAndTimes"_s, ftString, s.fieldsAndTimes, 8000},
            {u"@PSprayMetirials"_s, ftWideString, s.materials, 4000}, {u"@PWorkers"_s, ftString, s.workers, 4000},
            {u"@PManager"_s, ftInteger, s.manager}, {u"@PRemarks"_s, ftString, s.remarks, 1000},
            {u"@PSprayMethodCode"_s, ftInteger, s.method}, {u"@PTotWater"_s, ftFloat, s.totWater},
            {u"@PTotSprayers"_s, ftFloat, s.totSprayers}, {u"@PEquipmentHourCost"_s, ftFloat, 0.0},
            {u"@PTotDunams"_s, ftFloat, s.totDunams}, {u"@PFK"_s, ftInteger, 0}, {u"@PWindSpeed"_s, ftInteger, s.wind},
            {u"@PTempCode"_s, ftInteger, s.temp}, {u"@PWorkersByAmount"_s, ftString, u""_s, 4000},
            {u"@UsePWorkersByAmount"_s, ftBoolean, false}, {u"@PMetirialsAndPests"_s, ftString, s.pests, 4000},
            {u"@PClosed"_s, ftBoolean, s.closed}, {u"@PError"_s, ftString, {}, 100, pdOutput},
            {u"@PWorkersAndAmounts"_s, ftString, s.workersAndAmounts, 4000},
            {u"@PInstractorCode"_s, ftInteger, s.instractor}, {u"@PFK1"_s, ftInteger, 0},
            {u"@PSprayerCode"_s, ftInteger, s.sprayer}, {u"@PSprayerVolume"_s, ftFloat, s.volume},
            {u"@PGear"_s, ftString, s.gear, 20}, {u"@PPTO"_s, ftString, s.pto, 20}, {u"@PPSI"_s, ftString, s.psi, 20},
            {u"@PNewFK"_s, ftInteger, {}, 0, pdOutput}, {u"@PSerial"_s, ftInteger, {}, 0, pdOutput},
            {u"@PKMh"_s, ftFloat, s.kmh, 20}};
}

// Here the keys are inputs and @PError is the one output. The description is sent as well, which
// sprayNew can't do, so it can first be stored by a revision.
std::vector<P> sprayRevised(const Spray& s, int serial, int fk)
{
    return {{u"@PUser"_s, ftInteger, 5}, {u"@PSerial"_s, ftInteger, serial}, {u"@PADate"_s, ftDateTime, s.date},
            {u"@PSubOpCode"_s, ftInteger, s.subOp}, {u"@FieldsAndTimes"_s, ftString, s.fieldsAndTimes, 8000},
            {u"@PSprayMetirials"_s, ftWideString, s.materials, 4000}, {u"@PWorkers"_s, ftString, s.workers, 4000},
            {u"@PManager"_s, ftInteger, s.manager}, {u"@PRemarks"_s, ftString, s.remarks, 1000},
            {u"@PSprayMethodCode"_s, ftInteger, s.method}, {u"@PTotWater"_s, ftFloat, s.totWater},
            {u"@PTotSprayers"_s, ftFloat, s.totSprayers}, {u"@PEquipmentHourCost"_s, ftFloat, 0.0},
            {u"@PTotDunams"_s, ftFloat, s.totDunams}, {u"@PFK"_s, ftInteger, fk}, {u"@PWindSpeed"_s, ftInteger, s.wind},
            {u"@PTempCode"_s, ftInteger, s.temp}, {u"@PWorkersByAmount"_s, ftString, u""_s, 250},
            {u"@UsePWorkersByAmount"_s, ftBoolean, false}, {u"@PMetirialsAndPests"_s, ftString, s.pests, 4000},
            {u"@PClosed"_s, ftBoolean, s.closed}, {u"@PError"_s, ftString, {}, 100, pdOutput},
            {u"@PWorkersAndAmounts"_s, ftString, s.workersAndAmounts, 4000},
            {u"@PInstractorCode"_s, ftInteger, s.instractor}, {u"@PFK1"_s, ftInteger, 0},
            {u"@PSprayerCode"_s, ftInteger, s.sprayer}, {u"@PSprayerVolume"_s, ftFloat, s.volume},
            {u"@PGear"_s, ftString, s.gear, 20}, {u"@PPTO"_s, ftString, s.pto, 20}, {u"@PPSI"_s, ftString, s.psi, 20},
            {u"@PUpDateExpenses"_s, ftBoolean, true}, {u"@PKMh"_s, ftFloat, s.kmh, 20},
            {u"@PDesc"_s, ftString, s.desc, 50}};
}

// No parameter returns a key, so a test has to ask lastFK straight after the call.
std::vector<P> pickNew(const Pick& k)
{
    return {{u"@PADate"_s, ftDateTime, k.date}, {u"@PUser"_s, ftInteger, 5}, {u"@PSubOpCode"_s, ftInteger, k.subOp},
            {u"@PPickData"_s, ftWideString, k.pickData, 8000}, {u"@PWorkers"_s, ftString, k.workers, 4000},
            {u"@PDesc"_s, ftString, k.desc, 50}, {u"@PManager"_s, ftInteger, k.manager},
            {u"@PEquipmentHourCost"_s, ftFloat, 0.0}, {u"@PTotDunams"_s, ftFloat, k.totDunams},
            {u"@PWorkersByAmount"_s, ftString, u""_s, 250}, {u"@UsePWorkersByAmount"_s, ftBoolean, false},
            {u"@PWorkersAndAmounts"_s, ftString, k.workersAndAmounts, 4000},
            {u"@PInstractorCode"_s, ftInteger, k.instractor}, {u"@PFK1"_s, ftInteger, 0}};
}

// Takes the FK before the serial, the opposite of generalRevised and sprayRevised. Both are ints,
// so the compiler won't notice a swap. No total area is sent; the procedure has to find it from
// the plots.
std::vector<P> pickRevised(const Pick& k, int fk, int serial)
{
    return {{u"@PADate"_s, ftDateTime, k.date}, {u"@PUser"_s, ftInteger, 5}, {u"@PSubOpCode"_s, ftInteger, k.subOp},
            {u"@PPickData"_s, ftString, k.pickData, 8000}, {u"@PWorkers"_s, ftString, k.workers, 4000},
            {u"@PDesc"_s, ftString, k.desc, 50}, {u"@PManager"_s, ftInteger, k.manager},
            {u"@PEquipmentHourCost"_s, ftFloat, 0.0}, {u"@PFK"_s, ftInteger, fk}, {u"@PSerial"_s, ftInteger, serial},
            {u"@PWorkersByAmount"_s, ftString, u""_s, 1000}, {u"@UsePWorkersByAmount"_s, ftBoolean, false},
            {u"@PWorkersAndAmounts"_s, ftString, k.workersAndAmounts, 4000},
            {u"@PInstractorCode"_s, ftInteger, k.instractor}, {u"@PFK1"_s, ftInteger, 0},
            {u"@PUpDateExpenses"_s, ftBoolean, true}};
}

// One parameter list serves all three loads. The source is 1 for a general activity, 2 for a spray
// and 3 for a pick; the FK comes before the serial.
std::vector<P> loadParams(int fk, int serial, int source)
{
    return {{u"@PUser"_s, ftInteger, 5}, {u"@PFK"_s, ftInteger, fk}, {u"@PSerial"_s, ftInteger, serial},
            {u"@PSource"_s, ftInteger, source}};
}
} // namespace

// Adds the codes of three plots and the lookups for keys and expenses. The keys are read from the
// tables because the general and pick inserts don't return them.
class ActivityWritesTest : public ActivitiesDbTest {
protected:
    void SetUp() override
    {
        ActivitiesDbTest::SetUp();
        p1 = plotCode(u"1"_s);
        p2 = plotCode(u"2"_s);
        p3 = plotCode(u"3"_s);
    }
    // The second window defaults to 00:00, which the procedure takes as no second window.
    QString plotsAndTimes(const QString& plots, const QString& b1, const QString& e1, const QString& b2 = u"00:00"_s,
                          const QString& e2 = u"00:00"_s)
    {
        return GetFieldsAndTimes(conn(), kUser, plots, b1, e1, b2, e2);
    }
    // The highest FK belongs to the latest insert only until the next one, so read it before
    // writing anything else. With no activities the result is 0.
    int lastFK() { return db().scalar(u"SELECT max(FK) FROM Activities WHERE UserCode = 5"_s).toInt(); }
    // The min over no rows is NULL, which converts to 0. A result of 0 therefore means that the
    // plot is not in the activity, and the tests rely on that after a plot is moved out.
    int serialOf(int fk, int plot)
    {
        return db().scalar(u"SELECT min(UserSerial) FROM ActivityFields WHERE UserCode = 5 AND FK = %1 AND FieldCode = %2"_s
                               .arg(fk)
                               .arg(plot))
            .toInt();
    }
    // The serial passed is that of one plot, but the answer covers the whole activity: a change on
    // plot 2 is reported through plot 1's serial as well.
    bool manualExpenses(int opCode, int serial, int fk)
    {
        return exec(u"SP1037_ExpensesCheckIfManualUpdate;1"_s,
                    {{u"@PUserCode"_s, ftInteger, kUser}, {u"@OpCode"_s, ftInteger, opCode},
                     {u"@ExpenseSerial"_s, ftInteger, serial}, {u"@FK"_s, ftInteger, fk},
                     {u"@IsManualUpdate"_s, ftBoolean, {}, 0, pdOutput}})
            ->ParamByName(u"@IsManualUpdate"_s).asBoolean();
    }
    // The share of one plot, found by the serial of its diary row. A missing row also reads as 0.
    double expense(int serial)
    {
        return db().scalar(u"SELECT Amount FROM ActivityExpenses WHERE UserCode = 5 AND UserSerial = %1"_s.arg(serial))
            .toDouble();
    }
    int p1 = 0, p2 = 0, p3 = 0;
};

TEST_F(ActivityWritesTest, GeneralActivityReadsBackWholeAndKeepsExpensesChangedByHand)
{
    General g;
    // The two windows last 2 and 1.5 hours, which gives the 3.5 hours used in the expense check.
    g.fieldsAndTimes = plotsAndTimes(u"%1,%2"_s.arg(p1).arg(p2), u"06:00"_s, u"08:00"_s, u"14:00"_s, u"15:30"_s);
    exec(u"SP34iD_FieldsDiary;1"_s, generalNew(g));
    const int fk = lastFK();

    auto load = open(u"SP34sB_FieldsDiary;1"_s, loadParams(fk, serialOf(fk, p1), 1));
    // The load is asked with plot 1's serial, yet its one row must describe the activity with both
    // plots.
    ASSERT_EQ(load->RecordCount(), 1);
    // The lambda captures load by reference, so after load is assigned again below it reads the
    // new dataset.
    const auto col = [&](const char* name) { return load->FieldByName(QString::fromLatin1(name)).value(); };
    EXPECT_EQ(col("FieldsAndTimes").toString(), g.fieldsAndTimes);
    EXPECT_EQ(LoadFieldsAndTimes(col("FieldsAndTimes").toString()).fieldCodes, u"%1,%2"_s.arg(p1).arg(p2));
    EXPECT_EQ(col("FieldsList").toString(), u"1,2"_s);
    EXPECT_EQ(load->FieldByName(u"ADate"_s).asDateTime(), g.date);
    EXPECT_EQ(col("FieldOpCode").toInt(), 1);
    EXPECT_EQ(col("FieldsubOpCode").toInt(), -1);
    EXPECT_EQ(col("FieldOpDesc").toString(), g.desc);
    EXPECT_EQ(col("Workers").toString(), g.workers);
    EXPECT_FALSE(load->FieldByName(u"UseWorkersByAmount"_s).asBoolean());
    EXPECT_EQ(col("ManagerWorkerCode").toInt(), 1);
    EXPECT_EQ(col("InstractorCode").toInt(), 1);
    EXPECT_EQ(col("Remarks").toString(), g.remarks);
    EXPECT_EQ(col("Product1Code").toInt(), 4);
    // What went in as NULL must come back as NULL and not as 0, or the editor would show a product
    // nobody chose.
    EXPECT_TRUE(col("Product2Code").isNull());
    EXPECT_DOUBLE_EQ(col("Product1Amount").toDouble(), 12.5);
    EXPECT_TRUE(col("Order1Serial").isNull());
    EXPECT_DOUBLE_EQ(col("ProductsCost").toDouble(), 100);
    EXPECT_DOUBLE_EQ(col("EquipmentCost").toDouble(), 20);
    EXPECT_DOUBLE_EQ(col("AmountPerM2").toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(col("AmountPerM").toDouble(), 1.25);
    EXPECT_DOUBLE_EQ(col("TotDunams").toDouble(), 7.5);

    // The amounts are not in the main row; they have a list of their own, found by type, serial
    // and FK.
    auto workers = open(u"SP99s_WorkersAndAmounts;1"_s, {{u"@PUser"_s, ftInteger, kUser}, {u"@POpCode"_s, ftInteger, 1},
                                                         {u"@PUserSerial"_s, ftInteger, serialOf(fk, p1)},
                                                         {u"@PFK"_s, ftInteger, fk}});
    ASSERT_EQ(workers->RecordCount(), 2);
    // Worker 2 is looked up by code, so the order of the rows doesn't matter.
    EXPECT_DOUBLE_EQ(workers->Lookup(u"WorkerCode"_s, 2, u"Amount"_s).toDouble(), 3);

    // The adviser is the next default of the type.
    EXPECT_EQ(exec(u"SP1035s_GetLastInstractorPerActivityType;1"_s,
                   {{u"@PUserCode"_s, ftInteger, kUser}, {u"@PActivityType"_s, ftInteger, 1},
                    {u"@PInstractorCode"_s, ftInteger, {}, 0, pdOutput}})
                  ->ParamByName(u"@PInstractorCode"_s).asInteger(),
              1);

    // 100 of inputs and 3.5 hours at 20: 170, shared by area.
    const int s1 = serialOf(fk, p1), s2 = serialOf(fk, p2);
    // 100 + 3.5 * 20 = 170. The hours count once for the activity; counted per plot they would
    // give 240.
    EXPECT_NEAR(expense(s1) + expense(s2), 170, 1e-9);
    // The ratio of the shares is compared with the ratio of the areas, so the check holds for
    // whatever sizes the plots have.
    EXPECT_NEAR(expense(s1) / expense(s2), plotArea(p1) / plotArea(p2), 1e-9);
    EXPECT_FALSE(manualExpenses(1, s1, fk));

    // Plot 2's share changed by hand; a revision moving plot 1 to plot 3 keeps it unless told to
    // update the expenses, and plot 2 keeps its diary row.
    db().exec(u"UPDATE ActivityExpenses SET Amount = 999, ManualUpdate = 1 WHERE UserSerial = %1"_s.arg(s2));
    // Plot 1's own share is untouched. The answer is true because another share of the same
    // activity was changed.
    EXPECT_TRUE(manualExpenses(1, s1, fk));
    g.fieldsAndTimes = plotsAndTimes(u"%1,%2"_s.arg(p2).arg(p3), u"07:00"_s, u"09:00"_s);
    g.byAmount = true;
    g.workersByAmount = u"5"_s;
    // The activity is named by plot 1's serial although this very revision takes plot 1 out of it.
    exec(u"SP34uD_FieldsDiary;1"_s, generalRevised(g, s1, fk, false));
    // Plot 2 stays in the activity and must keep its serial, because its expense row is found by
    // that number.
    EXPECT_EQ(serialOf(fk, p2), s2);
    EXPECT_EQ(serialOf(fk, p1), 0);
    // The new times alone would have changed plot 2's share; the 999 set by hand wins because
    // updateExpenses is false.
    EXPECT_DOUBLE_EQ(expense(s2), 999);
    EXPECT_TRUE(manualExpenses(1, s2, fk));
    // Plot 1's row is gone, so the load now has to go by plot 2's serial.
    load = open(u"SP34sB_FieldsDiary;1"_s, loadParams(fk, s2, 1));
    EXPECT_EQ(col("FieldsAndTimes").toString(), g.fieldsAndTimes);
    EXPECT_EQ(col("FieldsList").toString(), u"2,3"_s);
    // A number of workers stays a number, though a revision sends the flag False.
    EXPECT_TRUE(load->FieldByName(u"UseWorkersByAmount"_s).asBoolean());
    EXPECT_EQ(col("WorkersByAmount").toString(), u"5"_s);

    // The same values are sent again with updateExpenses true, which replaces the 999 and clears
    // the mark.
    exec(u"SP34uD_FieldsDiary;1"_s, generalRevised(g, s2, fk, true));
    EXPECT_FALSE(manualExpenses(1, s2, fk));
    // The window 07:00-09:00 is 2 hours, so the shares add up to 100 + 20 * 2 = 140. The number of
    // workers, 5, doesn't enter the sum.
    EXPECT_NEAR(expense(s2) + expense(serialOf(fk, p3)), 100 + 20 * 2, 1e-9);
    // Two revisions later there is still one activity; a revision must not add another.
    EXPECT_EQ(count(u"Activities"_s), 1);
}

TEST_F(ActivityWritesTest, SprayReadsBackWithItsMaterialsPestsAndKeys)
{
    Spray s;
    s.fieldsAndTimes = plotsAndTimes(QString::number(p1), u"06:00"_s, u"07:30"_s);
    auto sp = exec(u"SP18iD_DiarySpray;1"_s, sprayNew(s));
    // A refused spray raises nothing, so without this check the failure would first show as wrong
    // keys.
    EXPECT_EQ(sp->ParamByName(u"@PError"_s).asString(), u""_s);
    const int fk = sp->ParamByName(u"@PNewFK"_s).asInteger();
    const int serial = sp->ParamByName(u"@PSerial"_s).asInteger();
    // The returned keys are compared with those in the tables, since the editor opens and revises
    // the spray by them.
    EXPECT_EQ(fk, lastFK());
    EXPECT_EQ(serial, serialOf(fk, p1));

    auto load = open(u"SP18sC_DiarySpray;1"_s, loadParams(fk, serial, 2));
    ASSERT_EQ(load->RecordCount(), 2);   // a row per material
    const auto col = [&](const char* name) { return load->FieldByName(QString::fromLatin1(name)).value(); };
    // The first row already carries the text of all the materials, not just of its own.
    EXPECT_EQ(col("Metirials").toString(), s.materials);
    // The pairs come back as a text of their own, apart from the pest words among the materials.
    EXPECT_EQ(col("MetirialsAndPestsList").toString(), s.pests);
    EXPECT_EQ(col("FieldsAndTimes").toString(), s.fieldsAndTimes);
    EXPECT_EQ(col("FieldsList").toString(), u"1"_s);
    EXPECT_EQ(load->FieldByName(u"ADate"_s).asDateTime(), s.date);
    EXPECT_EQ(col("SprayMethodCode").toInt(), 1);
    EXPECT_DOUBLE_EQ(col("TotWater").toDouble(), 250);
    EXPECT_DOUBLE_EQ(col("TotSprayers").toDouble(), 0.125);
    EXPECT_EQ(col("WindSpeedCode").toInt(), 1);
    EXPECT_EQ(col("TempCode").toInt(), 2);
    EXPECT_TRUE(load->FieldByName(u"Closed"_s).asBoolean());
    EXPECT_DOUBLE_EQ(col("TotDunams").toDouble(), 12.5);
    EXPECT_EQ(col("SprayerCode").toInt(), 1);
    EXPECT_DOUBLE_EQ(col("SprayerVolume").toDouble(), 2000);
    EXPECT_EQ(col("Gear").toString(), u"2"_s);
    EXPECT_EQ(col("PTO").toString(), u"540"_s);
    // A reading of "0" has to survive as text; after the revision the same column must be NULL.
    EXPECT_EQ(col("PSI").toString(), u"0"_s);
    EXPECT_DOUBLE_EQ(col("Kmh").toDouble(), 4.5);
    EXPECT_EQ(col("Workers").toString(), u"1"_s);
    // The insert has no parameter for the description, so it reads back empty until a revision
    // sets it.
    EXPECT_EQ(col("FieldOpDesc").toString(), u""_s);

    // The editor's parse of the load: each material with the protocol's waiting days.
    TDataSet rows;
    // These are the fields LoadSprayMaterials fills; the two waiting-day fields take their values
    // from the load and not from the text.
    rows.addField(u"Code"_s, ftInteger);
    rows.addField(u"Amount"_s, ftFloat);
    rows.addField(u"Aginst"_s, ftString, 50);
    rows.addField(u"WaitingDays"_s, ftFloat);
    rows.addField(u"WaitingDaysLocal"_s, ftFloat);
    rows.CreateDataSet();
    // The load is passed twice over: its text gives the rows, and its own rows give the waiting
    // days of each material.
    LoadSprayMaterials(col("Metirials").toString(), rows, load.get());
    ASSERT_EQ(rows.RecordCount(), 2);
    rows.First();
    EXPECT_EQ(rows.FieldByName(u"Aginst"_s).asString(), u"aphids; mites"_s);
    EXPECT_DOUBLE_EQ(rows.FieldByName(u"Amount"_s).asFloat(), 1250.5);
    // The current row is material 10, whose 3 days appear in the text nowhere.
    EXPECT_DOUBLE_EQ(rows.FieldByName(u"WaitingDays"_s).asFloat(), 3);

    // Revised: the blank gauge readings go as NULL, the description comes with it; the keys stay.
    s.materials = u"20,60,"_s;
    s.pests = u""_s;
    // An empty QVariant is sent as NULL, unlike an empty string.
    s.gear = s.pto = s.psi = QVariant();
    s.desc = u"ערב"_s;
    s.closed = false;
    sp = exec(u"SP18uD_DiarySpray;1"_s, sprayRevised(s, serial, fk));
    EXPECT_EQ(sp->ParamByName(u"@PError"_s).asString(), u""_s);
    // The serial must not change, since it is the key for loading the spray again.
    EXPECT_EQ(serialOf(fk, p1), serial);
    load = open(u"SP18sC_DiarySpray;1"_s, loadParams(fk, serial, 2));
    // One material is left, so the load, which has a row per material, has one row. The rows of
    // the old materials must be gone.
    ASSERT_EQ(load->RecordCount(), 1);
    EXPECT_EQ(col("Metirials").toString(), u"20,60,"_s);
    EXPECT_EQ(col("MetirialsAndPestsList").toString(), u""_s);
    EXPECT_TRUE(col("PSI").isNull());
    EXPECT_EQ(col("FieldOpDesc").toString(), u"ערב"_s);
    EXPECT_FALSE(load->FieldByName(u"Closed"_s).asBoolean());

    // Business refusals come back in @PError, with nothing written.
    struct Refusal {
        // A refusal changes one thing in a working spray, so the text that comes back can have
        // just that cause.
        const char* name;
        std::function<void(Spray&)> change;
        bool revise;
        QString text;
    };
    const Refusal refusals[] = {
        {"unknown material", [](Spray& x) { x.materials = u"99999,10,"_s; }, false, u"Spray material 99999 was not found"_s},
        {"no materials", [](Spray& x) { x.materials = u""_s; }, false, u"The spray has no materials"_s},
        {"another grower's plot", [](Spray& x) { x.fieldsAndTimes = u"99999,06:00:00,07:00:00"_s; }, false,
         u"Plot 99999 was not found"_s},
        {"no such spray", [](Spray&) {}, true, u"The activity was not found"_s},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        // A fresh copy for each case keeps one case's change out of the next.
        Spray x = s;
        r.change(x);
        // Both tables are counted before the call, so a refusal that comes after the activity was
        // written but before its materials would be seen.
        const int activities = count(u"Activities"_s), materials = count(u"ActivitySprayMetirials"_s);
        // No activity has an FK of fk + 100, so the otherwise valid revision finds nothing to
        // change.
        sp = exec(r.revise ? u"SP18uD_DiarySpray;1"_s : u"SP18iD_DiarySpray;1"_s,
                  r.revise ? sprayRevised(x, serial, fk + 100) : sprayNew(x));
        // Only the end of the message is compared, since text may stand before it.
        EXPECT_TRUE(sp->ParamByName(u"@PError"_s).asString().endsWith(r.text)) << qPrintable(sp->ParamByName(u"@PError"_s).asString());
        EXPECT_EQ(count(u"Activities"_s), activities);
        EXPECT_EQ(count(u"ActivitySprayMetirials"_s), materials);
    }
}

TEST_F(ActivityWritesTest, PickReadsBackItsRowsAndWindows)
{
    Pick k;
    // Three groups of nine fields. The first two are plot 1's windows, the second with amounts of
    // 0. Plot 2 has no weight and no line numbers, and those fields stay empty between their
    // commas. Its remarks use a semicolon because a comma would start a tenth field.
    k.pickData = u"%1,06:00:00,08:00:00,30,450,A,1,20,,%1,14:00:00,16:00:00,0,0,A,1,20,,"
                 "%2,07:00:00,09:00:00,12.5,,B,,,wet; late"_s.arg(p1).arg(p2);
    k.totDunams = plotArea(p1) + plotArea(p2);
    exec(u"SP58iD_DiaryPick;1"_s, pickNew(k));
    const int fk = lastFK();
    // The serials are kept from before the revision, which must leave plot 2's unchanged.
    const int s1 = serialOf(fk, p1), s2 = serialOf(fk, p2);
    EXPECT_EQ(count(u"DiaryPick"_s), 2);   // one pick row per plot, both windows on plot 1's

    auto load = open(u"SP58sB_DiaryPick;1"_s, loadParams(fk, s1, 3));
    ASSERT_EQ(load->RecordCount(), 1);
    // The text is rebuilt from the tables and must match to the letter, with the zeros of the
    // second window and the empty fields as they were sent.
    EXPECT_EQ(load->FieldByName(u"AList"_s).asString(), k.pickData);
    EXPECT_EQ(load->FieldByName(u"ADate"_s).asDateTime(), k.date);
    EXPECT_DOUBLE_EQ(load->FieldByName(u"TotDunams"_s).asFloat(), k.totDunams);
    EXPECT_EQ(load->FieldByName(u"Workers"_s).asString(), u"1,2"_s);
    // The weight is the first window's 450; the 0 of the second must not overwrite it.
    EXPECT_EQ(db().scalar(u"SELECT Weight FROM DiaryPick WHERE UserSerial = %1"_s.arg(s1)).toDouble(), 450);
    EXPECT_EQ(db().scalar(u"SELECT Remarks FROM DiaryPick WHERE UserSerial = %1"_s.arg(s2)).toString(), u"wet; late"_s);

    // Revised to plot 2 alone: its row keeps its serial, the area is the plot's.
    k.pickData = u"%1,07:00:00,10:00:00,20,300,B,1,5,"_s.arg(p2);
    // The serial given is plot 1's, and this revision removes that plot. The FK holds the activity
    // together.
    exec(u"SP58uD_DiaryPick;1"_s, pickRevised(k, fk, s1));
    EXPECT_EQ(serialOf(fk, p2), s2);
    EXPECT_EQ(count(u"DiaryPick"_s), 1);
    load = open(u"SP58sB_DiaryPick;1"_s, loadParams(fk, s2, 3));
    EXPECT_EQ(load->FieldByName(u"AList"_s).asString(), k.pickData);
    // k.totDunams still holds the area of both plots but is not sent, so the stored area must have
    // been worked out again for plot 2.
    EXPECT_DOUBLE_EQ(load->FieldByName(u"TotDunams"_s).asFloat(), plotArea(p2));
}

// The writes without @PError raise; nothing of the refused call stays.
TEST_F(ActivityWritesTest, RefusalsRaiseAndWriteNothing)
{
    // One good activity is written first. It gives the fixed counts checked after each case, and
    // an FK from which a free one can be taken.
    General good;
    good.fieldsAndTimes = plotsAndTimes(QString::number(p1), u"06:00"_s, u"08:00"_s);
    exec(u"SP34iD_FieldsDiary;1"_s, generalNew(good));
    const int fk = lastFK();
    struct Case {
        const char* name;
        QString procedure;
        std::vector<P> params;
        QString text;
    };
    // Apart from its type this activity is valid, so the refusal can't come from the plots or
    // times.
    General irrigation = good;
    irrigation.opCode = 7;
    General noPlots = good;
    noPlots.fieldsAndTimes.clear();
    General strangerPlot = good;
    strangerPlot.fieldsAndTimes = u"99999,06:00:00,08:00:00"_s;
    // The begin of 00:00 is written straight into the text, since BuildPickData would refuse such
    // a row before the procedure saw it.
    Pick midnight;
    midnight.pickData = u"%1,00:00:00,08:00:00,30,450,A,1,20,"_s.arg(p1);
    // Without the closing comma the row has eight fields instead of nine: the empty remarks are
    // missing.
    Pick shortRow;
    shortRow.pickData = u"%1,06:00:00,08:00:00,30,450,A,1,20"_s.arg(p1);
    // The parameters are built here, before the loop, so the structs must have their final values
    // by this point.
    const Case cases[] = {
        {"a type of its own screen", u"SP34iD_FieldsDiary;1"_s, generalNew(irrigation), u"not one of the work diary"_s},
        {"no plots", u"SP34iD_FieldsDiary;1"_s, generalNew(noPlots), u"The activity names no plots"_s},
        {"another grower's plot", u"SP34iD_FieldsDiary;1"_s, generalNew(strangerPlot), u"Plot 99999 was not found"_s},
        {"a revision of no activity", u"SP34uD_FieldsDiary;1"_s, generalRevised(good, 1, fk + 1, true),
         u"The activity was not found"_s},
        {"a pick from 00:00", u"SP58iD_DiaryPick;1"_s, pickNew(midnight), u"The pick times are not valid"_s},
        {"a pick row short of a field", u"SP58iD_DiaryPick;1"_s, pickNew(shortRow), u"A pick row is not valid"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            exec(c.procedure, c.params);
            ADD_FAILURE() << "written";
        } catch (const TDbError& e) {
            EXPECT_TRUE(e.text().contains(c.text)) << qPrintable(e.text());
        }
        // These counts are the good activity's alone: one activity, one plot and no pick. Any more
        // would mean that a refused call left something behind.
        EXPECT_EQ(count(u"Activities"_s), 1);
        EXPECT_EQ(count(u"ActivityFields"_s), 1);
        EXPECT_EQ(count(u"DiaryPick"_s), 0);
    }
}

// The lists the editor opens, with the columns it reads.
TEST_F(ActivityWritesTest, EditorListsOpenWithTheirColumns)
{
    // The list needs a row of this user to show. Its HourCost of 45 is checked below.
    db().exec(u"INSERT INTO FieldsOpD (UserCode, UserSerial, MasterSerial, Name, HourCost) VALUES (5, 1, 1, 'חריש', 45)"_s);
    auto subTypes = open(u"SP63sAll_FieldsOpD;1"_s, {{u"@PUser"_s, ftInteger, kUser}});
    ASSERT_EQ(subTypes->RecordCount(), 1);
    EXPECT_DOUBLE_EQ(subTypes->FieldByName(u"HourCost"_s).asFloat(), 45);
    for (const char* name : {"UserCode", "UserSerial", "MasterSerial", "Name", "Remarks", "Active"})
        EXPECT_NE(subTypes->FindField(QString::fromLatin1(name)), nullptr) << name;

    // An empty workers table for a new entry, typed as the editor keeps it.
    auto workers = open(u"SP99s_WorkersAndAmounts;1"_s, {{u"@PUser"_s, ftInteger, -1}, {u"@POpCode"_s, ftInteger, 0},
                                                         {u"@PUserSerial"_s, ftInteger, 0}, {u"@PFK"_s, ftInteger, 0}});
    // User -1 matches nobody, so the list is empty but still has its columns. The types matter
    // because the editor goes on to fill this table.
    EXPECT_EQ(workers->RecordCount(), 0);
    EXPECT_EQ(workers->FieldByName(u"WorkerCode"_s).dataType(), ftInteger);
    EXPECT_EQ(workers->FieldByName(u"Amount"_s).dataType(), ftFloat);

    // The materials of plot 1's protocol, for the grower logged in.
    ASSERT_TRUE(logIn());
    // The procedure has no user parameter, so the login above has to come first.
    auto materials = open(u"SP112sl_GetSprayMetirialForField;1"_s,
                          {{u"@PField"_s, ftInteger, p1}, {u"@PLang"_s, ftInteger, 2}});
    ASSERT_GE(materials->RecordCount(), 4);
    // Material 10 has the same 3 waiting days here as in the spray's load.
    ASSERT_TRUE(materials->Locate(u"Code"_s, 10));
    EXPECT_DOUBLE_EQ(materials->FieldByName(u"WaitingDays"_s).asFloat(), 3);
    // The flag must arrive as a Boolean field and not as a number.
    EXPECT_EQ(materials->FieldByName(u"NewSystem"_s).dataType(), ftBoolean);
    EXPECT_FALSE(materials->FieldByName(u"NewSystem"_s).asBoolean());
    for (const char* name : {"Name", "EngName", "GenericName", "MaxAmountPerDunam", "InPrecent", "FK", "ProductUnits",
                             "Pest", "WaitingDaysLocal"})
        EXPECT_NE(materials->FindField(QString::fromLatin1(name)), nullptr) << name;
}

// Each write, new or revised, keeps its adviser as the next default of its own type: the general
// activity's own, 5 for a spray, 6 for a pick.
TEST_F(ActivityWritesTest, EveryWriteRemembersItsAdviserForItsType)
{
    // The raw value is returned, so a type without an adviser can be told from one whose adviser
    // is 0.
    const auto adviser = [&](int type) {
        return exec(u"SP1035s_GetLastInstractorPerActivityType;1"_s,
                    {{u"@PUserCode"_s, ftInteger, kUser}, {u"@PActivityType"_s, ftInteger, type},
                     {u"@PInstractorCode"_s, ftInteger, {}, 0, pdOutput}})
            ->ParamByName(u"@PInstractorCode"_s).value();
    };
    // The three advisers have different codes, so one stored under the wrong type is noticed.
    General g;
    g.opCode = 3;
    g.instractor = 11;
    g.fieldsAndTimes = plotsAndTimes(QString::number(p1), u"06:00"_s, u"08:00"_s);
    Spray s;
    s.instractor = 12;
    s.fieldsAndTimes = g.fieldsAndTimes;
    Pick k;
    k.instractor = 13;
    k.pickData = u"%1,06:00:00,08:00:00,30,450,A,1,20,"_s.arg(p1);
    exec(u"SP34iD_FieldsDiary;1"_s, generalNew(g));
    // The key has to be read before the spray and the pick are written, as either would raise the
    // highest FK.
    const int generalFK = lastFK();
    auto sp = exec(u"SP18iD_DiarySpray;1"_s, sprayNew(s));
    const int sprayFK = sp->ParamByName(u"@PNewFK"_s).asInteger();
    const int spraySerial = sp->ParamByName(u"@PSerial"_s).asInteger();
    exec(u"SP58iD_DiaryPick;1"_s, pickNew(k));
    const int pickFK = lastFK();
    for (const auto& [type, code] : {std::pair{3, 11}, {5, 12}, {6, 13}})
        EXPECT_EQ(adviser(type).toInt(), code) << type;
    // Nothing was written for type 1, so it must have no default; an adviser kept without regard
    // to type would show here.
    EXPECT_TRUE(adviser(1).isNull());

    // New codes for all three, since a revision that remembered nothing would leave the old ones
    // in place.
    g.instractor = 21;
    s.instractor = 22;
    k.instractor = 23;
    exec(u"SP34uD_FieldsDiary;1"_s, generalRevised(g, serialOf(generalFK, p1), generalFK, true));
    // This is checked because a refused spray raises nothing, and its old adviser would then be
    // the only sign.
    EXPECT_EQ(exec(u"SP18uD_DiarySpray;1"_s, sprayRevised(s, spraySerial, sprayFK))->ParamByName(u"@PError"_s).asString(),
              u""_s);
    // pickRevised takes the FK first, unlike the two revisions above.
    exec(u"SP58uD_DiaryPick;1"_s, pickRevised(k, pickFK, serialOf(pickFK, p1)));
    for (const auto& [type, code] : {std::pair{3, 21}, {5, 22}, {6, 23}})
        EXPECT_EQ(adviser(type).toInt(), code) << type;
}
