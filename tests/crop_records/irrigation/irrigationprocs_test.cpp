// The irrigation procedures of the local database as the screens call them: account scope of
// every write, the copy to other plots, a batch read back and deleted, the expenses check, a plot
// with records kept, a plot's rows and sums, and the demo account's rows.
#include "../activities/activitiesfixture.h"

#include "framework/db/dberror.h"

namespace {
using P = ActivitiesDbTest::P;

// Midnight of a day in June 2026, the year addPlot gives its plots. Dates read back are compared
// with it for exact equality, so the time part has to stay zero.
QDateTime june(int day)
{
    return QDateTime(QDate(2026, 6, day), QTime(0, 0));
}

// What insert sends for one record. The totals are not worked out from the other fields: the
// defaults agree because 3 a day over the 10 days from june(1) to june(10) is 30, and 2 for each
// unit of that water is 60. A test that changes the water, the amount or the dates and then reads
// a total must set the total too. Tests name the fields in designated initialisers, which must
// follow the order of declaration, so moving a field here can stop them compiling.
struct Row {
    int plot = 0;
    int user = 5;
    // 2 is a record of the diary, 1 a row of the plan; insert asks for expenses only with 2.
    int status = 2;
    // 0 leaves the row outside any batch, and a number already given joins that batch.
    int fk = 0;                // -1 starts a batch
    double water = 3;
    int fert = 3, method = 1;
    double amount = 2;
    double totWater = 30, totFert = 60;
    int waterMethod = 0;
    QDateTime from = june(1), to = june(10);
};
} // namespace

// Runs the irrigation procedures by name and then checks the tables with plain SQL, so a result is
// not judged by the procedure that produced it. Account 5 is the grower who is logged in and
// account 6 is the neighbour. Some calls carry the account as a parameter and others take it from
// the last login, which is why the tests log in again when they change language or after a
// refusal.
class IrrigationProcsTest : public ActivitiesDbTest {
protected:
    void SetUp() override
    {
        ActivitiesDbTest::SetUp();
        addNeighbour();
        // The neighbour gets the season that addPlot writes on plots, so rows of both accounts can
        // exist in the same year.
        db().exec(u"INSERT INTO Seasons (UserCode, Code, Name) VALUES (6, 2026, '2026')"_s);
        ASSERT_TRUE(logIn(2));
    }
    // The grower's login in a language: the account and language of the calls that name neither.
    bool logIn(int lang, const QString& password = u"s3cret"_s)
    {
        // A refused login shows as an empty result. It also affects later calls, which then act
        // for no account until a login succeeds.
        return !open(u"SP3A_Sec;1"_s, {{u"@PId"_s, ftString, u"grower"_s, 50}, {u"@PPass"_s, ftString, password, 50},
                                      {u"@PLang"_s, ftInteger, lang, 0, pdInputOutput}})
                    ->IsEmpty();
    }
    int addPlot(int user, const QString& fieldNo, double dunams, bool active = true)
    {
        db().exec(u"INSERT INTO Fields (UserCode, AYear, FieldNo, Dunams, Active) VALUES (%1, 2026, '%2', %3, %4)"_s
                      .arg(user)
                      .arg(fieldNo)
                      .arg(dunams)
                      .arg(active ? 1 : 0));
        // The highest code over all accounts is taken as the new plot's. That holds while codes
        // are given out in rising order and nothing else inserts a plot between the two
        // statements.
        return db().scalar(u"SELECT max(Code) FROM Fields"_s).toInt();
    }
    // The insert as the diary sends it; gives the serial and leaves the batch number in `fk`.
    int insert(const Row& r, int* fk = nullptr)
    {
        // The serial only comes back, while the batch number goes both ways: -1 goes in and the
        // new number comes out, or an existing number goes in and the same one returns.
        auto sp = exec(u"SP21iD_DiaryWater;1"_s,
                       {{u"@PFieldCode"_s, ftInteger, r.plot}, {u"@PSerial"_s, ftInteger, {}, 0, pdOutput},
                        {u"@PFieldStageCode"_s, ftInteger, 3}, {u"@PStageInfo"_s, ftString, u""_s, 50},
                        {u"@PFromDate"_s, ftDateTime, r.from}, {u"@PToDate"_s, ftDateTime, r.to},
                        {u"@PWaterPerDunamPerDay"_s, ftFloat, r.water}, {u"@PFertPerm3Water"_s, ftFloat, r.amount},
                        {u"@PFertTypeCode"_s, ftInteger, r.fert},
                        {u"@PTotWaterPerDunamPerStage"_s, ftFloat, r.totWater},
                        {u"@PTotFertPerDunamPerStage"_s, ftFloat, r.totFert}, {u"@PUserCode"_s, ftInteger, r.user},
                        {u"@PAYear"_s, ftInteger, kSeason}, {u"@PFertilizationMethodCode"_s, ftInteger, r.method},
                        {u"@PIrrigationInterval"_s, ftString, u""_s, 50},
                        {u"@PIrrigationMethodCode"_s, ftInteger, r.waterMethod}, {u"@PWorkerCode"_s, ftInteger, 0},
                        {u"@PFK"_s, ftInteger, r.fk, 0, pdInputOutput}, {u"@PInstractorCode"_s, ftInteger, 0},
                        {u"@PStatusCode"_s, ftInteger, r.status},
                        {u"@PUpDateExpenses"_s, ftBoolean, r.status == 2}});
        if (fk)
            *fk = sp->ParamByName(u"@PFK"_s).asInteger();
        return sp->ParamByName(u"@PSerial"_s).asInteger();
    }
    // Counts over all accounts unless the condition names one. Batch numbers can repeat between
    // accounts and between plan and diary, so a condition on FK alone may take in more than one
    // batch.
    int rows(const QString& where)
    {
        return db().scalar(u"SELECT count(*) FROM DiaryWater WHERE "_s + where).toInt();
    }
    // Parameters of a diary update that moves the row to stage 4 and shortens it to two days. The
    // expenses flag must remain the last element, because the test of hand-changed expenses
    // switches it off through back().
    static std::vector<P> update(int plot, int serial, const QString& info)
    {
        return {{u"@PFieldCode"_s, ftInteger, plot}, {u"@PSerial"_s, ftInteger, serial},
                {u"@PFieldStageCode"_s, ftInteger, 4}, {u"@PStageInfo"_s, ftString, info, 50},
                {u"@PFromDate"_s, ftDateTime, june(1)}, {u"@PToDate"_s, ftDateTime, june(2)},
                {u"@PStatusCode"_s, ftInteger, 2}, {u"@PFK"_s, ftInteger, 0},
                {u"@PUpDateExpenses"_s, ftBoolean, true}};
    }
    // Passes only when the call throws a TDbError whose text contains the given part. A call that
    // succeeds is recorded as a failure without ending the test, so the checks after it still run;
    // an exception of another type is not caught here.
    void expectRefused(const QString& procedure, const std::vector<P>& params, const QString& text)
    {
        try {
            exec(procedure, params);
            ADD_FAILURE() << qPrintable(procedure) << " was not refused";
        } catch (const TDbError& e) {
            EXPECT_TRUE(e.text().contains(text)) << qPrintable(e.text());
        }
    }
};

TEST_F(IrrigationProcsTest, NoCallChangesAnotherAccountsRows)
{
    // Both plots have the number 40, so only the account and the code tell them apart.
    const int mine = addPlot(5, u"40"_s, 4);
    const int theirs = addPlot(6, u"40"_s, 4);
    const int theirSerial = insert({.plot = theirs, .user = 6});
    // Their second batch: a number the grower's own demo batch does not have.
    int theirBatch = 0;
    insert({.plot = theirs, .user = 6, .fk = -1});
    insert({.plot = theirs, .user = 6, .fk = -1}, &theirBatch);
    // If the grower had a batch of this number, the delete further down could find that one and
    // would prove nothing about the neighbour's.
    ASSERT_EQ(rows(u"UserCode = 5 AND FK = %1"_s.arg(theirBatch)), 0);
    insert({.plot = mine});
    // Taken after all the inserts of the setup. Serial, stage text and batch number of the rows go
    // into one string, so a row added or removed shows at the end as well as a changed text.
    const QString before = db().scalar(u"SELECT group_concat(UserSerial || StageInfo || FK) FROM DiaryWater"_s).toString();

    expectRefused(u"SP21iD_DiaryWater;1"_s,
                  {{u"@PFieldCode"_s, ftInteger, theirs}, {u"@PSerial"_s, ftInteger, {}, 0, pdOutput},
                   {u"@PFieldStageCode"_s, ftInteger, 3}, {u"@PFromDate"_s, ftDateTime, june(1)},
                   {u"@PToDate"_s, ftDateTime, june(2)}, {u"@PUserCode"_s, ftInteger, 5},
                   {u"@PAYear"_s, ftInteger, kSeason}, {u"@PStatusCode"_s, ftInteger, 2}},
                  u"The plot was not found"_s);
    // The update and the delete name no account: a serial of theirs on my plot is no row.
    expectRefused(u"SP21uD_DiaryWater;1"_s, update(mine, theirSerial, u"x"_s), u"The record was not found"_s);
    expectRefused(u"SP21d_DiaryWater;1"_s, {{u"@PFieldCode"_s, ftInteger, mine}, {u"@PSerial"_s, ftInteger, theirSerial}},
                  u"The record was not found"_s);
    // The copy is tried in both directions: first from the grower's plot onto the neighbour's,
    // then from the neighbour's plot onto the grower's.
    expectRefused(u"SP1036_CopyWaterPlan;1"_s,
                  {{u"@FromField"_s, ftInteger, mine}, {u"@PToFields"_s, ftString, QString::number(theirs), 4000},
                   {u"@PUserCode"_s, ftInteger, 5}, {u"@PStatusCode"_s, ftInteger, 2}},
                  u"was not found"_s);
    expectRefused(u"SP1036_CopyWaterPlan;1"_s,
                  {{u"@FromField"_s, ftInteger, theirs}, {u"@PToFields"_s, ftString, QString::number(mine), 4000},
                   {u"@PUserCode"_s, ftInteger, 5}, {u"@PStatusCode"_s, ftInteger, 2}},
                  u"The plot was not found"_s);
    // A list is codes only.
    expectRefused(u"SP1036_CopyWaterPlan;1"_s,
                  {{u"@FromField"_s, ftInteger, mine}, {u"@PToFields"_s, ftString, u"1) OR (1=1"_s, 4000},
                   {u"@PUserCode"_s, ftInteger, 5}, {u"@PStatusCode"_s, ftInteger, 2}},
                  u"was not found"_s);
    // The account sent is the grower's and the batch number is the neighbour's, so the number
    // alone must not be enough to delete.
    expectRefused(u"SP90d_DiariesDeleteBeforeUpdate;1"_s,
                  {{u"@PDiaryType"_s, ftInteger, 7}, {u"@PUser"_s, ftInteger, 5}, {u"@PFK"_s, ftInteger, theirBatch},
                   {u"@PStatusCode"_s, ftInteger, 2}, {u"@PUpDateExpenses"_s, ftInteger, 1}},
                  u"The batch was not found"_s);
    EXPECT_EQ(db().scalar(u"SELECT group_concat(UserSerial || StageInfo || FK) FROM DiaryWater"_s).toString(), before);
}

TEST_F(IrrigationProcsTest, TheUpdateAndTheDeleteActForTheLoginAndRefuseInItsLanguage)
{
    const int plot = addPlot(5, u"49"_s, 4);
    const int serial = insert({.plot = plot});
    // One past the serial just given, so the plot is the grower's own and only the record is
    // missing.
    const std::vector<P> missing{{u"@PFieldCode"_s, ftInteger, plot}, {u"@PSerial"_s, ftInteger, serial + 1}};
    struct Case {
        int lang;
        QString refusal;
    };
    // Language 2 answers in English and 1 in Hebrew. Each pass logs in again because neither
    // procedure is sent a language.
    for (const Case& c : {Case{2, u"The record was not found"_s}, Case{1, u"הרשומה לא נמצאה"_s}}) {
        SCOPED_TRACE(c.lang);
        ASSERT_TRUE(logIn(c.lang));
        expectRefused(u"SP21d_DiaryWater;1"_s, missing, c.refusal);
        expectRefused(u"SP21uD_DiaryWater;1"_s, update(plot, serial + 1, u"x"_s), c.refusal);
    }
    // After a refused login no row is the call's, not even the grower's own.
    EXPECT_FALSE(logIn(2, u"wrong"_s));
    // The row exists and the plot is right, yet it is reported as not found. The text is Hebrew
    // although the refused login asked for language 2.
    expectRefused(u"SP21d_DiaryWater;1"_s, {{u"@PFieldCode"_s, ftInteger, plot}, {u"@PSerial"_s, ftInteger, serial}},
                  u"הרשומה לא נמצאה"_s);
    EXPECT_EQ(rows(u"UserSerial = %1 AND UserCode = 5"_s.arg(serial)), 1);
    ASSERT_TRUE(logIn(2));
    // The same call that was refused a moment ago now deletes the row, so the login was the only
    // thing in its way.
    exec(u"SP21d_DiaryWater;1"_s, {{u"@PFieldCode"_s, ftInteger, plot}, {u"@PSerial"_s, ftInteger, serial}});
    EXPECT_EQ(rows(u"UserSerial = %1 AND UserCode = 5"_s.arg(serial)), 0);
}

TEST_F(IrrigationProcsTest, CopiesDivideAnAmountForThePlotByTheAreaTheyAreCopiedTo)
{
    // The source has 8 dunams and the target 4, so an amount given for the whole plot must come
    // out twice as large per dunam on the copy.
    const int source = addPlot(5, u"41"_s, 8);
    const int four = addPlot(5, u"42"_s, 4);
    const int none = addPlot(5, u"43"_s, 0);
    const int inactive = addPlot(5, u"44"_s, 2, false);
    // 40 for the plot over 8 dunams: 5; per day 4 x 10 / 8: 5.
    insert({.plot = source, .method = 5, .amount = 40, .totFert = 5});
    insert({.plot = source, .method = 6, .amount = 4, .totFert = 5, .from = june(11), .to = june(20)});
    // A plan row on the same plot; the copy asks for status 2 and has to leave it behind.
    insert({.plot = source, .status = 1});
    const auto copy = [&](const QString& to) {
        exec(u"SP1036_CopyWaterPlan;1"_s, {{u"@FromField"_s, ftInteger, source}, {u"@PToFields"_s, ftString, to, 4000},
                                           {u"@PUserCode"_s, ftInteger, 5}, {u"@PStatusCode"_s, ftInteger, 2}});
    };
    // The valid plot stands first in the list, so a copy that wrote plot by plot before checking
    // the areas would leave rows on it.
    expectRefused(u"SP1036_CopyWaterPlan;1"_s,
                  {{u"@FromField"_s, ftInteger, source}, {u"@PToFields"_s, ftString, u"%1,%2"_s.arg(four).arg(none), 4000},
                   {u"@PUserCode"_s, ftInteger, 5}, {u"@PStatusCode"_s, ftInteger, 2}},
                  u"Plot 43 has no area"_s);
    EXPECT_EQ(rows(u"FieldCode = %1"_s.arg(four)), 0);   // nothing of a refused copy

    copy(u"%1, %1,%2"_s.arg(four).arg(source));   // once each, never onto itself
    // Two diary rows of the source, copied once although the plot is listed twice, and with no
    // batch number.
    EXPECT_EQ(rows(u"FieldCode = %1 AND StatusCode = 2 AND FK = 0"_s.arg(four)), 2);
    // Still the two diary rows and the plan row it started with.
    EXPECT_EQ(rows(u"FieldCode = %1"_s.arg(source)), 3);
    // The 40 for the whole plot is now spread over 4 dunams: 40 / 4 = 10, where the source had 5.
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT TotFertPerDunamPerStage FROM DiaryWater WHERE FieldCode = %1 "
                                  "AND FertilizationMethodCode = 5"_s.arg(four)).toDouble(), 10);
    // 4 a day for 10 days is 40, and over 4 dunams that is again 10.
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT TotFertPerDunamPerStage FROM DiaryWater WHERE FieldCode = %1 "
                                  "AND FertilizationMethodCode = 6"_s.arg(four)).toDouble(), 10);
    // Each copied row has an expense row of its own, joined by account and serial.
    EXPECT_EQ(db().scalar(u"SELECT count(*) FROM DiaryWaterExpenses e JOIN DiaryWater d ON d.UserCode = e.UserCode "
                          "AND d.UserSerial = e.UserSerial WHERE d.FieldCode = %1"_s.arg(four)).toInt(), 2);
    // Serials stay unique after a copy.
    const int next = insert({.plot = four});
    EXPECT_EQ(db().scalar(u"SELECT count(*) FROM DiaryWater WHERE UserCode = 5 AND UserSerial = %1"_s.arg(next)).toInt(), 1);

    // No list: every active plot of the season but the plot itself and those without area.
    db().exec(u"UPDATE Fields SET Active = 0 WHERE Code = %1 OR (UserCode = 5 AND Code NOT IN (%2, %3, %4))"_s.arg(none)
                  .arg(source).arg(four).arg(inactive));
    copy(QString());
    // Two rows from the first copy, one inserted directly and two from this copy: copying again
    // adds rows and does not replace the earlier ones.
    EXPECT_EQ(rows(u"FieldCode = %1"_s.arg(four)), 5);
    EXPECT_EQ(rows(u"FieldCode = %1"_s.arg(inactive)), 0);
}

TEST_F(IrrigationProcsTest, ABatchIsReadBackAsTypedAndDeletedAlone)
{
    const int three = addPlot(5, u"45"_s, 3);
    const int five = addPlot(5, u"46"_s, 5);
    int fk = 0;
    // 800 over 8 dunams and 10 days; 80 of fertiliser shared 30 and 50.
    insert({.plot = three, .fk = -1, .water = 10, .method = 5, .amount = 30, .waterMethod = 2}, &fk);
    ASSERT_GT(fk, 0);
    int same = 0;
    // Sends the number the first insert returned, which is how a second plot joins the batch.
    insert({.plot = five, .fk = fk, .water = 10, .method = 5, .amount = 50, .waterMethod = 2}, &same);
    EXPECT_EQ(same, fk);
    insert({.plot = five, .status = 1, .fk = fk});   // the plan's row of the same number
    int other = 0;
    insert({.plot = three, .fk = -1}, &other);
    EXPECT_GT(other, fk);

    auto batch = open(u"SP90s_DiariesSelectForUpdate;1"_s,
                      {{u"@PDiaryType"_s, ftInteger, 7}, {u"@PUser"_s, ftInteger, 5}, {u"@PFK"_s, ftInteger, fk},
                       {u"@PStatusCode"_s, ftInteger, 2}});
    // The two plots come back as one row, with their codes and numbers as lists and their areas
    // and amounts summed.
    ASSERT_EQ(batch->RecordCount(), 1);
    EXPECT_EQ(batch->FieldByName(u"FieldsCodes"_s).asString(), u"%1,%2"_s.arg(three).arg(five));
    EXPECT_EQ(batch->FieldByName(u"Fields"_s).asString(), u"45,46"_s);
    EXPECT_DOUBLE_EQ(batch->FieldByName(u"TotDunams"_s).asFloat(), 8);
    EXPECT_EQ(batch->FieldByName(u"WaterCalcMethod"_s).asInteger(), 1);
    EXPECT_DOUBLE_EQ(batch->FieldByName(u"WaterPerDunamPerDay"_s).asFloat(), 800);
    EXPECT_DOUBLE_EQ(batch->FieldByName(u"FertAmount1"_s).asFloat(), 80);
    EXPECT_EQ(batch->FieldByName(u"Fromdate"_s).asDateTime(), june(1));
    // The same number under another diary type finds nothing.
    EXPECT_TRUE(open(u"SP90s_DiariesSelectForUpdate;1"_s, {{u"@PDiaryType"_s, ftInteger, 8}, {u"@PUser"_s, ftInteger, 5},
                                                           {u"@PFK"_s, ftInteger, fk}, {u"@PStatusCode"_s, ftInteger, 2}})
                    ->IsEmpty());

    // 0 is what rows outside a batch carry, so it has to be refused as a number and not taken as a
    // batch made of all of them.
    expectRefused(u"SP90d_DiariesDeleteBeforeUpdate;1"_s,
                  {{u"@PDiaryType"_s, ftInteger, 7}, {u"@PUser"_s, ftInteger, 5}, {u"@PFK"_s, ftInteger, 0},
                   {u"@PStatusCode"_s, ftInteger, 2}},
                  u"The batch number is not valid"_s);
    exec(u"SP90d_DiariesDeleteBeforeUpdate;1"_s,
         {{u"@PDiaryType"_s, ftInteger, 7}, {u"@PUser"_s, ftInteger, 5}, {u"@PFK"_s, ftInteger, fk},
          {u"@PStatusCode"_s, ftInteger, 2}, {u"@PUpDateExpenses"_s, ftInteger, 1}});
    // Only the diary rows of this batch go. The plan row with the same number and the other batch
    // on the same plot stay, and the expenses go with their rows.
    EXPECT_EQ(rows(u"FK = %1 AND StatusCode = 2"_s.arg(fk)), 0);
    EXPECT_EQ(rows(u"FK = %1 AND StatusCode = 1"_s.arg(fk)), 1);
    EXPECT_EQ(rows(u"FK = %1"_s.arg(other)), 1);
    EXPECT_EQ(db().scalar(u"SELECT count(*) FROM DiaryWaterExpenses WHERE FK = %1"_s.arg(fk)).toInt(), 0);
}

TEST_F(IrrigationProcsTest, HandChangedExpensesOfARowOrABatchAreReported)
{
    const int plot = addPlot(5, u"47"_s, 4);
    const int single = insert({.plot = plot});
    int fk = 0;
    const int batched = insert({.plot = plot, .fk = -1}, &fk);
    // Asks whether expenses were changed by hand. With batch 0 the serial decides; with a batch
    // number any marked row of that batch is enough.
    const auto manual = [&](int opCode, int serial, int batch) {
        return exec(u"SP1037_ExpensesCheckIfManualUpdate;1"_s,
                    {{u"@PUserCode"_s, ftInteger, 5}, {u"@OpCode"_s, ftInteger, opCode},
                     {u"@ExpenseSerial"_s, ftInteger, serial}, {u"@FK"_s, ftInteger, batch},
                     {u"@IsManualUpdate"_s, ftBoolean, {}, 0, pdOutput}})
            ->ParamByName(u"@IsManualUpdate"_s)
            .asBoolean();
    };
    EXPECT_FALSE(manual(7, single, 0));
    db().exec(u"UPDATE DiaryWaterExpenses SET ManualUpdate = 1 WHERE UserSerial = %1"_s.arg(batched));
    // The mark is on the batched row only, so the single row on the same plot is still unmarked.
    EXPECT_FALSE(manual(7, single, 0));
    EXPECT_TRUE(manual(7, single, fk));    // any row of the batch
    EXPECT_FALSE(manual(5, single, fk));   // a spray is no irrigation
    db().exec(u"UPDATE DiaryWaterExpenses SET ManualUpdate = 1 WHERE UserSerial = %1"_s.arg(single));
    EXPECT_TRUE(manual(7, single, 0));
    // An update told to keep hand-made expenses keeps them; told to update, rewrites them.
    auto keep = update(plot, single, u"kept"_s);
    // Relies on the expenses flag being the last parameter that update returns.
    keep.back().value = false;
    exec(u"SP21uD_DiaryWater;1"_s, keep);
    EXPECT_TRUE(manual(7, single, 0));
    exec(u"SP21uD_DiaryWater;1"_s, update(plot, single, u"rewritten"_s));
    EXPECT_FALSE(manual(7, single, 0));
}

TEST_F(IrrigationProcsTest, APlotWithRecordsIsNotDeletedAndItsRowsReadInOneQuery)
{
    const int plot = addPlot(5, u"48"_s, 4);
    // The later period is inserted first, so date order in the result cannot come from the order
    // of insertion.
    insert({.plot = plot, .totWater = 20, .totFert = 6, .from = june(11), .to = june(20)});
    insert({.plot = plot, .totWater = 30, .totFert = 4});
    insert({.plot = plot, .status = 1, .totWater = 99});
    auto diary = open(u"SP21s_DiaryWater;1"_s, {{u"@PField"_s, ftInteger, plot}, {u"@PStatusCode"_s, ftInteger, 2}});
    ASSERT_EQ(diary->RecordCount(), 2);
    EXPECT_EQ(diary->FieldByName(u"FromDate"_s).asDateTime(), june(1));   // in date order
    // The first row already carries the sums over the plot's diary: 20 + 30 = 50 of water and 6 +
    // 4 = 10 of fertiliser. The plan's 99 is left out.
    EXPECT_DOUBLE_EQ(diary->FieldByName(u"TotWater"_s).asFloat(), 50);
    EXPECT_DOUBLE_EQ(diary->FieldByName(u"TotFert"_s).asFloat(), 10);

    expectRefused(u"SP31d_Fields;1"_s, {{u"@PCode"_s, ftInteger, plot}}, u"irrigation and fertilisation records"_s);
    EXPECT_EQ(db().scalar(u"SELECT count(*) FROM Fields WHERE Code = %1"_s.arg(plot)).toInt(), 1);
    // The refused delete leaves the plot's records too, both diary rows and the plan row.
    EXPECT_EQ(rows(u"FieldCode = %1"_s.arg(plot)), 3);
}

TEST_F(IrrigationProcsTest, TheDemoSeasonHasAPlanADiaryAndABatch)
{
    // These counts are tied to the demo data and change with it.
    EXPECT_EQ(rows(u"UserCode = 5 AND StatusCode = 1"_s), 3);
    EXPECT_EQ(rows(u"UserCode = 5 AND StatusCode = 2"_s), 4);
    EXPECT_EQ(rows(u"UserCode = 5 AND FK = 1"_s), 2);
    // As many as the diary rows above, while the three plan rows add none.
    EXPECT_EQ(db().scalar(u"SELECT count(*) FROM DiaryWaterExpenses WHERE UserCode = 5 AND Amount > 0"_s).toInt(), 4);
    // Fertilisers are keyed by FK, their own key.
    EXPECT_EQ(db().scalar(u"SELECT count(*) FROM Products WHERE UserCode = 5 AND DepartmentCode = 4 "
                          "AND (FK IS NULL OR FK <> UserSerial)"_s).toInt(),
              0);
    EXPECT_EQ(db().scalar(u"SELECT EngName FROM FertilizationMethods WHERE Code = 4"_s).toString(),
              u"Percent of the water volume"_s);
    // The work diary's view of what was done.
    EXPECT_EQ(db().scalar(u"SELECT count(*) FROM DiaryWaterWorkRows WHERE UserCode = 5 AND FieldOpCode = 7"_s).toInt(), 4);
}

TEST_F(IrrigationProcsTest, ANewFertiliserIsKeyedByItsOwnKey)
{
    // The key is sent as 0 and must be stored as the product's own serial, 700.
    exec(u"SP27i_Products;1"_s, {{u"@PUser"_s, ftInteger, 5}, {u"@PSerial"_s, ftInteger, 700},
                                 {u"@PDepartmentCode"_s, ftInteger, 4}, {u"@PName"_s, ftString, u"אמוניה"_s, 50},
                                 {u"@PFK"_s, ftInteger, 0}});
    EXPECT_EQ(db().scalar(u"SELECT FK FROM Products WHERE UserCode = 5 AND UserSerial = 700"_s).toInt(), 700);
}
