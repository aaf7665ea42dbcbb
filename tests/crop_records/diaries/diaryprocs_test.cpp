// The diaries' procedures on the local database, over activities written by the editor's own
// procedures: the delete of a row and of a whole instruction, the day's diary, a plot's summary,
// the open spray instructions, the season's diary and its sprays with their shares and waiting
// days, the rows the irrigation, pest monitoring and test diaries add, and the demo diary.
#include "../activities/activitiesfixture.h"
#include "diaryrecords.h"
#include "framework/db/dberror.h"

#include <QDate>

using namespace DiaryRecords;

namespace {
// Writes activities through the DiaryRecords helpers, reads them back with the diaries' stored
// procedures and compares whole columns joined by "|", so that one string checks the number of
// rows, their order and their values. The expected strings name every row of a day or season,
// which is why the setup first clears the demo's irrigations. Deletes go through remove, and the
// tables are then counted directly. Dates are mostly written as offsets from kDay, so moving it
// also moves the few dates spelt out as text.
const QDate kDay(2026, 5, 12);

// The SQL in these tests spells out account 5, the value of kUser. The two have to change
// together.
class DiaryProcsTest : public ActivitiesDbTest {
protected:
    void SetUp() override
    {
        ActivitiesDbTest::SetUp();
        // The grower logged in: the calls that name a plot alone read the session's account.
        auto login = open(u"SP3A_Sec;1"_s, {{u"@PId"_s, ftString, u"grower"_s, 50}, {u"@PPass"_s, ftString, u"s3cret"_s, 50},
                                             {u"@PLang"_s, ftInteger, 1, 0, pdInputOutput}});
        // A fatal failure in SetUp keeps the test body from running, so a login that fails shows
        // up here and not as missing rows further down.
        ASSERT_EQ(login->RecordCount(), 1);
        // The demo's irrigations stand in the diaries too: each case writes the rows it reads.
        db().exec(u"DELETE FROM DiaryWaterExpenses WHERE UserCode = 5"_s);
        db().exec(u"DELETE FROM DiaryWater WHERE UserCode = 5"_s);
    }
    // A second name for the fixture's open, for tests that have a local variable called open,
    // which hides the function from there on.
    std::unique_ptr<TTvADOStoredProc> read(const QString& procedure, const std::vector<P>& params)
    {
        return open(procedure, params);
    }
    // The day is passed as midnight of the date. Language 1 gives the names in Hebrew and 2 in
    // English.
    std::unique_ptr<TTvADOStoredProc> workDiary(const QDate& date, int lang = 1)
    {
        return read(u"SP35sl_FieldsDiary;1"_s, {{u"@PUser"_s, ftInteger, kUser},
                                                {u"@PDate"_s, ftDateTime, QDateTime(date, QTime(0, 0))},
                                                {u"@PLang"_s, ftInteger, lang}});
    }
    // serial names one plot's row and fk the instruction it belongs to; the two have to agree even
    // when all is true. source is 1 for general work, 2 for a spray and 3 for a pick in the calls
    // below, and deleting a general instruction as a spray is refused.
    void remove(int serial, int fk, bool all, int source, int user = kUser)
    {
        exec(u"SP34dB_FieldsDiary;1"_s, {{u"@PUser"_s, ftInteger, user}, {u"@PSerial"_s, ftInteger, serial},
                                          {u"@PFK"_s, ftInteger, fk}, {u"@PDeleteAll"_s, ftBoolean, all},
                                          {u"@PSource"_s, ftInteger, source}});
    }
    // The lowest serial still standing, so a second call after a delete gives the next row. With
    // no rows left min is NULL and the result 0.
    int firstSerial(int fk)
    {
        return db().scalar(u"SELECT min(UserSerial) FROM ActivityFields WHERE UserCode = 5 AND FK = %1"_s.arg(fk)).toInt();
    }
    // The table name is pasted into the SQL, so it must be a plain table name from the test
    // itself, of a table with UserCode and FK columns.
    int rowsOf(const QString& table, int fk)
    {
        return db().scalar(u"SELECT count(*) FROM %1 WHERE UserCode = 5 AND FK = %2"_s.arg(table).arg(fk)).toInt();
    }
    // A column of every row, joined by "|".
    static QString column(TDataSet& rows, const QString& field)
    {
        // Leaves the cursor past the last row, so callers go back with First or Last before they
        // read a field. No rows and a single row with empty text both give an empty string;
        // RecordCount tells them apart.
        QStringList out;
        for (rows.First(); !rows.Eof(); rows.Next())
            out << rows.FieldByName(field).displayText();
        return out.join(u'|');
    }
};
} // namespace

TEST_F(DiaryProcsTest, DeletesTakeTheRowOrTheWholeInstructionAndTheActivityWithItsLastRow)
{
    // Two materials in threes of code, total amount and what it is against: material 1, 40,
    // thrips, then material 5, 30 and an empty third part. The last comma is needed to keep that
    // part.
    const QString materials = u"1,40,thrips,5,30,"_s;
    struct Case {
        const char* name;
        bool all;
        bool lastRow;     // the activity has only the row deleted
        int rowsLeft;     // of the activity
        bool activityLeft;
    };
    const Case cases[] = {
        {"one row of three", false, false, 2, true},
        {"the lone row", false, true, 0, false},
        {"the whole instruction", true, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A second activity on the same day, written first, so a delete that reached beyond its
        // own instruction would be caught at the end of the case.
        const int other = work(conn(), kDay, 2, {u"2"_s});
        // One plot gives one row and three plots give three, so deleting one leaves 0 or 2. The
        // pests are passed so that ActivitySprayPests has rows whose survival can be checked.
        const int fk = spray(conn(), kDay, c.lastRow ? QStringList{u"1"_s} : QStringList{u"1"_s, u"4"_s, u"5"_s},
                             materials, 10, true, u"1,3"_s);
        const int serial = firstSerial(fk);
        remove(serial, fk, c.all, 2);
        EXPECT_EQ(rowsOf(u"ActivityFields"_s, fk), c.rowsLeft);
        // Each plot's row has an expense row of its own, so both counts fall together.
        EXPECT_EQ(rowsOf(u"ActivityExpenses"_s, fk), c.rowsLeft);
        EXPECT_EQ(db().scalar(u"SELECT count(*) FROM ActivityFields WHERE UserCode = 5 AND UserSerial = %1"_s.arg(serial))
                      .toInt(), 0);
        EXPECT_EQ(rowsOf(u"Activities"_s, fk), c.activityLeft ? 1 : 0);
        // Workers, materials and pests belong to the instruction and not to a plot. They must stay
        // while one plot's row is left, and go with the last.
        for (const QString& part : {u"ActivityWorkers"_s, u"ActivitySprayMetirials"_s, u"ActivitySprayPests"_s})
            EXPECT_EQ(rowsOf(part, fk) > 0, c.activityLeft) << qPrintable(part);
        // Nothing of another activity goes with it.
        EXPECT_EQ(rowsOf(u"ActivityFields"_s, other), 1);
        EXPECT_EQ(rowsOf(u"Activities"_s, other), 1);
    }
}

TEST_F(DiaryProcsTest, APickRowGoesWithItsPickAmount)
{
    // Two plots make two rows and two pick amounts.
    const int fk = pick(conn(), kDay, {u"1"_s, u"4"_s}, 300);
    const int serial = firstSerial(fk);
    remove(serial, fk, false, 3);
    EXPECT_EQ(rowsOf(u"DiaryPick"_s, fk), 1);
    EXPECT_EQ(db().scalar(u"SELECT count(*) FROM DiaryPick WHERE UserCode = 5 AND UserSerial = %1"_s.arg(serial)).toInt(), 0);
    // The serial is looked up again because the first one is gone, and a serial that no longer
    // exists is refused even for a whole instruction.
    remove(firstSerial(fk), fk, true, 3);
    EXPECT_EQ(rowsOf(u"DiaryPick"_s, fk), 0);
    EXPECT_EQ(rowsOf(u"Activities"_s, fk), 0);
}

TEST_F(DiaryProcsTest, DeleteOfARowThatIsNotTheCallersIsRefusedAndDeletesNothing)
{
    // Account 6 really exists, so its refusals below come from who owns the row and not from an
    // unknown account.
    exec(u"VornLocal_CreateAccount;1"_s, {{u"@PUser"_s, ftInteger, 6}, {u"@PId"_s, ftString, u"other"_s, 50},
                                           {u"@PPass"_s, ftString, u"pw"_s, 50}, {u"@PName"_s, ftString, u"x"_s, 100},
                                           {u"@PError"_s, ftString, u""_s, 100, pdInputOutput}})
        ->raiseOnPError();
    const int fk = work(conn(), kDay, 2, {u"1"_s, u"4"_s});
    const int serial = firstSerial(fk);
    struct Case { const char* name; int user; int serial; bool all; int source; };
    // Each case differs from a valid delete in one thing: the account, the instruction, the source
    // or the serial. Between them they cover single rows and whole instructions.
    const Case cases[] = {
        {"another account's row", 6, serial, false, 1},
        {"another account's instruction", 6, serial, true, 1},
        {"a row of another instruction", kUser, serial, false, 1},   // FK changed below
        {"the instruction as a spray", kUser, serial, true, 2},
        {"a row that is gone", kUser, 999, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // work returned the highest FK of the account, so fk + 1 belongs to no instruction. The
        // std::string makes this a comparison of text; two const char pointers would be compared
        // by address.
        const int asked = std::string(c.name) == "a row of another instruction" ? fk + 1 : fk;
        // A try block and not EXPECT_THROW, because the message for the user is checked too.
        try {
            remove(c.serial, asked, c.all, c.source, c.user);
            ADD_FAILURE() << "not refused";
        } catch (const TDbError& e) {
            // In the login's language.
            EXPECT_TRUE(e.userText().contains(u"לא נמצאה"_s)) << qPrintable(e.userText());
        }
        // Counted after each refusal, so that an error raised only once rows were already deleted
        // would still fail. ADD_FAILURE does not stop the test, so these counts also run when
        // nothing was thrown.
        EXPECT_EQ(rowsOf(u"ActivityFields"_s, fk), 2);
        EXPECT_EQ(rowsOf(u"Activities"_s, fk), 1);
    }
}

TEST_F(DiaryProcsTest, WorkDiaryListsTheDaysRowsByTimeAndPlotInTheLanguage)
{
    // Both activities run from 06:00 to 08:00, so the time cannot separate them and the plot
    // number decides. The rows then alternate between the instructions, 1|2|3|4 with the spray
    // outside and the work inside; keeping instructions together would give 1|4|2|3.
    const int sprayFK = spray(conn(), kDay, {u"1"_s, u"4"_s}, u"1,65,,"_s, 6.5, true, {}, u"06:00:00"_s, u"08:00:00"_s);
    const int workFK = work(conn(), kDay, 2, {u"2"_s, u"3"_s}, u"06:00:00"_s, u"08:00:00"_s, u"גיזום"_s);
    work(conn(), kDay.addDays(1), 4, {u"1"_s});   // the next day
    work(conn(), kDay.addDays(-1), 4, {u"1"_s});  // the day before

    auto rows = workDiary(kDay);
    EXPECT_EQ(column(*rows, u"FieldNo"_s), u"1|2|3|4"_s);
    EXPECT_EQ(column(*rows, u"FK"_s), u"%1|%2|%2|%1"_s.arg(sprayFK).arg(workFK));
    EXPECT_EQ(column(*rows, u"LuFieldOp"_s), u"ריסוס|גיזום ודילול|גיזום ודילול|ריסוס"_s);
    rows->First();
    // A spray of one material shows it with its dose per dunam.
    EXPECT_EQ(rows->FieldByName(u"LuProduct1"_s).asString(), u"אבמקטין 1.8%"_s);
    // The dose is worked out from the total: 65 over 6.5 dunams is 10 per dunam.
    EXPECT_DOUBLE_EQ(rows->FieldByName(u"Product1Amount"_s).asFloat(), 10.0);
    EXPECT_EQ(rows->FieldByName(u"BeginTime"_s).asDateTime().time(), QTime(6, 0));
    EXPECT_EQ(rows->FieldByName(u"LuManager"_s).asString(), u"דני לוי"_s);
    // The spray helper sends one worker and the work helper two, so the next row shows two names
    // joined by a comma.
    EXPECT_EQ(rows->FieldByName(u"WorkersByName"_s).asString(), u"דני לוי"_s);
    EXPECT_EQ(rows->FieldByName(u"ADate"_s).dataType(), ftDateTime);
    rows->Next();
    EXPECT_EQ(rows->FieldByName(u"FieldOpDesc"_s).asString(), u"גיזום"_s);
    EXPECT_EQ(rows->FieldByName(u"WorkersByName"_s).asString(), u"דני לוי, אחמד עלי"_s);

    // The same rows in the same order; only the names of operations, products and workers change
    // with the language.
    auto english = workDiary(kDay, 2);
    EXPECT_EQ(column(*english, u"LuFieldOp"_s), u"Spraying|Pruning and thinning|Pruning and thinning|Spraying"_s);
    english->First();
    EXPECT_EQ(english->FieldByName(u"LuProduct1"_s).asString(), u"Abamectin 1.8% EC"_s);
    EXPECT_EQ(english->FieldByName(u"WorkersByName"_s).asString(), u"Dani Levi"_s);

    // A day without activities is an open set with no rows, not an error.
    EXPECT_EQ(workDiary(kDay.addDays(5))->RecordCount(), 0);
}

TEST_F(DiaryProcsTest, PlotSummaryListsThePlotsActivitiesWithTheirProducts)
{
    // The spray also covers plot 4, but only its row on plot 1 may appear in the summary of plot
    // 1.
    spray(conn(), kDay, {u"1"_s, u"4"_s}, u"1,65,,5,13,"_s, 6.5);
    // Three days earlier though written second, so its place at the top shows that the summary
    // goes by date and not by the order of writing.
    work(conn(), kDay.addDays(-3), 2, {u"1"_s}, u"07:00:00"_s, u"09:00:00"_s, u"גיזום"_s);
    work(conn(), kDay, 4, {u"4"_s});   // another plot
    // No account is passed. The procedure takes it from the login made in SetUp.
    auto rows = read(u"SP35sl_FieldActivitySnap;1"_s,
                     {{u"@PField"_s, ftInteger, plotCode(u"1"_s)}, {u"@PLang"_s, ftInteger, 1}});
    EXPECT_EQ(column(*rows, u"Name"_s), u"גיזום ודילול|ריסוס"_s);
    // The same column holds the typed description for general work and the joined material names
    // for a spray.
    EXPECT_EQ(column(*rows, u"FieldOpDesc"_s), u"גיזום|אבמקטין 1.8%, ספינוסד 48%"_s);
    // Two materials: no single dose.
    rows->Last();
    EXPECT_TRUE(rows->FieldByName(u"AmountPerDunam"_s).isNull());
    EXPECT_GT(rows->FieldByName(u"fk"_s).asInteger(), 0);

    // Another account's plot, named by its code, shows nothing of it.
    for (const auto& [procedure, extra] :
         {std::pair{u"VornLocal_CreateAccount;1"_s, std::vector<P>{{u"@PId"_s, ftString, u"other"_s, 50},
                                                                  {u"@PPass"_s, ftString, u"pw"_s, 50}}},
          {u"VornLocal_AddDemoData;1"_s, std::vector<P>{{u"@PYear"_s, ftInteger, kSeason}}}}) {
        // Both calls share the account and the error text; extra adds what each needs alone. The
        // account has to be created first, and the demo data then gives it plots.
        std::vector<P> params{{u"@PUser"_s, ftInteger, 6}, {u"@PError"_s, ftString, u""_s, 100, pdInputOutput}};
        params.insert(params.end(), extra.begin(), extra.end());
        exec(procedure, params)->raiseOnPError();
    }
    const int theirs = db().scalar(u"SELECT Code FROM Fields WHERE UserCode = 6 AND FieldNo = '1'"_s).toInt();
    // Written in plain SQL because the helpers always write for account 5.
    db().exec(u"INSERT INTO Activities (UserCode, FK, Source, FieldOpCode, ADate) VALUES (6, 1, 1, 2, '2026-05-01 00:00:00')"_s);
    // A time of day is stored as a date and time on 30 December 1899, the zero day of OLE dates.
    db().exec(u"INSERT INTO ActivityFields (UserCode, UserSerial, FK, Pos, FieldCode, BeginTime, EndTime) "
              "VALUES (6, 1, 1, 1, %1, '1899-12-30 06:00:00', '1899-12-30 07:00:00')"_s.arg(theirs));
    // The plot does have one activity, so a procedure that trusted the code alone would give one
    // row here.
    EXPECT_EQ(read(u"SP35sl_FieldActivitySnap;1"_s, {{u"@PField"_s, ftInteger, theirs}, {u"@PLang"_s, ftInteger, 1}})
                  ->RecordCount(),
              0);
}

TEST_F(DiaryProcsTest, OpenSprayInstructionsAreTheSpraysNotDoneOnePerPlotAndMaterial)
{
    spray(conn(), kDay, {u"1"_s}, u"1,25,,"_s, 2.5, true);   // done
    // Two plots and two materials make four rows.
    const int open = spray(conn(), kDay.addDays(1), {u"1"_s, u"4"_s}, u"1,65,thrips,5,13,"_s, 6.5, false);
    work(conn(), kDay, 2, {u"2"_s});
    auto rows = read(u"SP35sl_OpenSprayInstructions;1"_s, {{u"@PLang"_s, ftInteger, 2}, {u"@PUser"_s, ftInteger, kUser}});
    // QString::arg replaces every %1 at once, so the one FK fills all four places.
    EXPECT_EQ(column(*rows, u"FK"_s), u"%1|%1|%1|%1"_s.arg(open));
    EXPECT_EQ(column(*rows, u"FieldNo"_s), u"1|1|4|4"_s);
    EXPECT_EQ(column(*rows, u"LuProduct1"_s), u"Abamectin 1.8% EC|Spinosad 480 SC|Abamectin 1.8% EC|Spinosad 480 SC"_s);
    // Each material has its own row and so its own dose: 65 / 6.5 = 10 and 13 / 6.5 = 2, the same
    // on both plots.
    EXPECT_EQ(column(*rows, u"AmountPerDunam"_s), u"10|2|10|2"_s);
    EXPECT_EQ(column(*rows, u"Workers"_s), u"Dani Levi|Dani Levi|Dani Levi|Dani Levi"_s);
}

TEST_F(DiaryProcsTest, SeasonDiaryListsTheSeasonsPlotsActiveOrAll)
{
    // Plot 11 is not active.
    work(conn(), kDay, 2, {u"1"_s, u"11"_s});
    // Two days after the work, so its row for plot 1 comes last, behind plot 11.
    spray(conn(), kDay.addDays(2), {u"1"_s}, u"1,25,,"_s, 2.5);
    // An activity on a plot of the next season.
    const int next = work(conn(), kDay, 2, {u"2"_s});
    db().exec(u"INSERT INTO Seasons (UserCode, Code, Name) VALUES (5, 2027, 'next')"_s);
    // Added only after the last helper call that looks for plot 2. The helpers search by number
    // without a season and would now find two plots.
    db().exec(u"INSERT INTO Fields (UserCode, AYear, FieldNo, Active) VALUES (5, 2027, '2', 1)"_s);
    // Moves the written row to the plot just added, the one with the highest code, so its date
    // stays in May 2026 while its plot is in season 2027. Neither case may list it.
    db().exec(u"UPDATE ActivityFields SET FieldCode = (SELECT max(Code) FROM Fields) WHERE FK = %1"_s.arg(next));
    struct Case { const char* name; int activeFields; QString plots; };
    // In this procedure 1 means all plots and 0 the active ones. The spray diary's @PActive is the
    // other way round.
    const Case cases[] = {{"all plots", 1, u"1|11|1"_s}, {"active plots only", 0, u"1|1"_s}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto rows = read(u"SP1025s_GetFieldsDiary;1"_s, {{u"@PLang"_s, ftInteger, 1}, {u"@PUser"_s, ftInteger, kUser},
                                                          {u"@PActiveFields"_s, ftInteger, c.activeFields},
                                                          {u"@PYear"_s, ftInteger, kSeason}});
        EXPECT_EQ(column(*rows, u"FieldNo"_s), c.plots);
        rows->First();
        EXPECT_EQ(rows->FieldByName(u"LuOpCode"_s).asString(), u"גיזום ודילול"_s);
        // Each row carries the English names beside those of the language asked for, whichever
        // that is.
        EXPECT_EQ(rows->FieldByName(u"EngLuOpCode"_s).asString(), u"Pruning and thinning"_s);
        EXPECT_EQ(rows->FieldByName(u"LuCategory1"_s).asString(), u"עמק"_s);
        EXPECT_EQ(rows->FieldByName(u"Active"_s).dataType(), ftBoolean);
        rows->Last();
        EXPECT_EQ(rows->FieldByName(u"LuProduct1"_s).asString(), u"אבמקטין 1.8%"_s);
        EXPECT_EQ(rows->FieldByName(u"EngLuProduct1"_s).asString(), u"Abamectin 1.8% EC"_s);
    }
}

TEST_F(DiaryProcsTest, SeasonDiaryMergesEveryKindOfRowByDayThenPlotNumber)
{
    // One instruction on plots 10 and 2, and beside it on the same day the other diaries' rows on
    // plots 9 and 10; a test the day before the first activity and a check the day after it.
    const int fk = work(conn(), kDay, 2, {u"10"_s, u"2"_s});
    // The text form in which the inserts below store a date: the day, with midnight as its time.
    const auto day = [](const QDate& d) { return d.toString(u"yyyy-MM-dd 00:00:00"_s); };
    // The period starts and ends on kDay. Status 2 is an irrigation that was done and 1 one that
    // is only planned.
    const auto irrigation = [&](int serial, const QString& plot, int status) {
        db().exec(u"INSERT INTO DiaryWater (UserCode, UserSerial, AYear, FieldCode, StatusCode, FieldStageCode, FromDate, "
                  "ToDate) VALUES (5, %1, %2, %3, %4, 3, '%5', '%5')"_s
                      .arg(serial).arg(kSeason).arg(plotCode(plot)).arg(status).arg(day(kDay)));
    };
    irrigation(61, u"10"_s, 2);
    irrigation(62, u"9"_s, 2);
    irrigation(63, u"2"_s, 1);   // only planned: in no diary
    const auto check = [&](const QString& table, int serial, const QString& plot, const QDate& date) {
        db().exec(u"INSERT INTO %1 (UserCode, UserSerial, ADate, FieldCode) VALUES (5, %2, '%3', %4)"_s
                      .arg(table).arg(serial).arg(day(date)).arg(plotCode(plot)));
    };
    // The soil test on plot 10 has a lower serial than the pest check beside it, so sorting by
    // serial and sorting by kind give different results.
    check(u"DiaryGroundCheck"_s, 71, u"10"_s, kDay);
    check(u"DiaryPetsMonitor"_s, 72, u"10"_s, kDay);
    check(u"DiaryGroundCheck"_s, 73, u"10"_s, kDay.addDays(-1));
    check(u"DiaryPetsMonitor"_s, 74, u"2"_s, kDay.addDays(1));

    auto rows = read(u"SP1025s_GetFieldsDiary;1"_s, {{u"@PLang"_s, ftInteger, 1}, {u"@PUser"_s, ftInteger, kUser},
                                                      {u"@PActiveFields"_s, ftInteger, 1}, {u"@PYear"_s, ftInteger, kSeason}});
    // On a plot, the other diaries' rows (no instruction) by their kind, then the activity's.
    EXPECT_EQ(column(*rows, u"FieldNo"_s), u"10|2|9|10|10|10|10|2"_s);
    // By day: 9 alone on the 11th; then 2 on plot 2, 7 on plot 9 and 7, 8, 9, 2 on plot 10; then 8
    // alone on the 13th. The activity's 2 comes last on plot 10 although it is the smallest code.
    EXPECT_EQ(column(*rows, u"FieldOpCode"_s), u"9|2|7|7|8|9|2|8"_s);
    // Sections count from 0, so 2 to 5 are the four rows of the other diaries on kDay. Check 72
    // standing before test 71 shows that the kind goes before the serial.
    EXPECT_EQ(column(*rows, u"UserSerial"_s).section(u'|', 2, 5), u"62|61|72|71"_s);
    EXPECT_EQ(column(*rows, u"FK"_s), u"0|%1|0|0|0|0|%1|0"_s.arg(fk));
}

TEST_F(DiaryProcsTest, SprayDiarySharesEachMaterialByAreaWithWaitingDaysAndCost)
{
    // Plot 1 (2.5 dunams) and plot 4 (4.0) on the vegetables protocol: abamectin waits 3 days.
    const int fk = spray(conn(), kDay, {u"1"_s, u"4"_s}, u"1,65,thrips,5,13,"_s, 6.5, true, u"1,3"_s);
    spray(conn(), kDay.addDays(1), {u"1"_s}, u"1,25,,"_s, 2.5, false);   // not done: not listed
    // FK 1 ties this product to material 1. At a price of 0.5 the 25 used on plot 1 cost 12.5.
    db().exec(u"INSERT INTO Products (UserCode, UserSerial, DepartmentCode, Name, Price, FK) VALUES (5, 900, 1, 'x', 0.5, 1)"_s);
    // Done after the spray is written, so its rows exist and the second case has something to
    // leave out.
    db().exec(u"UPDATE Fields SET Active = 0 WHERE UserCode = 5 AND FieldNo = '4'"_s);
    struct Case { const char* name; int active; QString plots; };
    // Here 0 means all plots and 1 only the active ones, the reverse of the season's diary.
    const Case cases[] = {{"all plots", 0, u"1|1|4|4"_s}, {"active plots only", 1, u"1|1"_s}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto rows = read(u"SP18s_DiarySprayAllFields"_s, {{u"@PLang"_s, ftInteger, 1}, {u"@PUser"_s, ftInteger, kUser},
                                                          {u"@PYear"_s, ftInteger, kSeason},
                                                          {u"@PActive"_s, ftInteger, c.active}});
        EXPECT_EQ(column(*rows, u"FieldNo"_s), c.plots);
        rows->First();
        EXPECT_EQ(rows->FieldByName(u"FK"_s).asInteger(), fk);
        EXPECT_EQ(rows->FieldByName(u"LuSprayMetirial"_s).asString(), u"אבמקטין 1.8%"_s);
        EXPECT_DOUBLE_EQ(rows->FieldByName(u"AmountPerDunam"_s).asFloat(), 10);
        EXPECT_DOUBLE_EQ(rows->FieldByName(u"TotalAmount"_s).asFloat(), 25);   // 65 x 2.5 / 6.5
        EXPECT_DOUBLE_EQ(rows->FieldByName(u"TotMoney"_s).asFloat(), 12.5);
        EXPECT_DOUBLE_EQ(rows->FieldByName(u"WaitingDays"_s).asFloat(), 3);
        // The pest chosen by its code is shown by name, in place of the word thrips typed with the
        // material.
        EXPECT_EQ(rows->FieldByName(u"Pest"_s).asString(), u"תריפס הפרחים הקליפורני"_s);
        // The spray's day plus the waiting days: 12 May and 3 days make 15 May. It is compared as
        // text, time included.
        EXPECT_EQ(rows->FieldByName(u"FirstPickDate"_s).asString(), u"2026-05-15 00:00:00"_s);
        rows->Next();
        EXPECT_EQ(rows->FieldByName(u"Pest"_s).asString(), QString());   // no pest chosen, nothing against
        EXPECT_DOUBLE_EQ(rows->FieldByName(u"TotMoney"_s).asFloat(), 0);   // no product of that material
    }
}

TEST_F(DiaryProcsTest, SprayDiaryListsTheSeasonsSpraysDoneByDayThenPlotNumber)
{
    // The later day is written first, and its plots as 10 and 2, so neither the order of writing
    // nor a sort by text gives the expected result.
    spray(conn(), kDay.addDays(1), {u"10"_s, u"2"_s}, u"1,25,,"_s, 10);
    const int twoMaterials = spray(conn(), kDay, {u"9"_s}, u"1,25,,5,10,"_s, 4);
    // The earliest spray of all, so it would stand first if sprays not done were listed.
    spray(conn(), kDay.addDays(-1), {u"2"_s}, u"1,25,,"_s, 2.5, false);   // not done
    // A spray between them on a plot of the next season.
    const int next = spray(conn(), kDay, {u"3"_s}, u"1,25,,"_s, 2.5);
    // The season and its plot come after the sprays, since from here on plot number 3 stands for
    // two plots.
    db().exec(u"INSERT INTO Seasons (UserCode, Code, Name) VALUES (5, 2027, 'next')"_s);
    db().exec(u"INSERT INTO Fields (UserCode, AYear, FieldNo, Active) VALUES (5, 2027, '3', 1)"_s);
    db().exec(u"UPDATE ActivityFields SET FieldCode = (SELECT max(Code) FROM Fields) WHERE FK = %1"_s.arg(next));
    auto rows = read(u"SP18s_DiarySprayAllFields"_s, {{u"@PLang"_s, ftInteger, 1}, {u"@PUser"_s, ftInteger, kUser},
                                                      {u"@PYear"_s, ftInteger, kSeason}, {u"@PActive"_s, ftInteger, 0}});
    EXPECT_EQ(column(*rows, u"FieldNo"_s), u"9|9|2|10"_s);
    // Two materials on one plot make two rows, and both carry the same FK.
    EXPECT_EQ(column(*rows, u"FK"_s).section(u'|', 0, 1), u"%1|%1"_s.arg(twoMaterials));
    QList<QDate> days;
    for (rows->First(); !rows->Eof(); rows->Next())
        days << rows->FieldByName(u"Adate"_s).asDateTime().date();
    EXPECT_EQ(days, (QList<QDate>{kDay, kDay, kDay.addDays(1), kDay.addDays(1)}));
}

TEST_F(DiaryProcsTest, TheOtherDiariesRowsStandInTheDiariesOfTheirDayAndPlot)
{
    // Written by the diaries' own procedures: an irrigation done on plot 1 from 10 to 14 May with
    // its first fertiliser, one only planned on plot 2, a pest check on plot 4 on the 12th and a
    // soil test there on the 13th; and an activity on plot 4 on the 12th.
    const auto irrigation = [&](int plot, int status) {
        // Gives the serial that the procedure hands out, which the test later compares with the
        // diary's row and tries to delete. Expenses are updated only for an irrigation that was
        // done.
        return exec(u"SP21iD_DiaryWater;1"_s,
                    {{u"@PFieldCode"_s, ftInteger, plot}, {u"@PSerial"_s, ftInteger, {}, 0, pdOutput},
                     {u"@PFieldStageCode"_s, ftInteger, 3}, {u"@PStageInfo"_s, ftString, u"טפטוף"_s, 50},
                     {u"@PFromDate"_s, ftDateTime, QDateTime(kDay.addDays(-2), QTime(0, 0))},
                     {u"@PToDate"_s, ftDateTime, QDateTime(kDay.addDays(2), QTime(0, 0))},
                     {u"@PWaterPerDunamPerDay"_s, ftFloat, 2.0}, {u"@PFertPerm3Water"_s, ftFloat, 0.5},
                     {u"@PFertTypeCode"_s, ftInteger, 3}, {u"@PTotWaterPerDunamPerStage"_s, ftFloat, 10.0},
                     {u"@PTotFertPerDunamPerStage"_s, ftFloat, 5.0}, {u"@PUserCode"_s, ftInteger, kUser},
                     {u"@PAYear"_s, ftInteger, kSeason}, {u"@PFertilizationMethodCode"_s, ftInteger, 1},
                     {u"@PIrrigationInterval"_s, ftString, u""_s, 50}, {u"@PIrrigationMethodCode"_s, ftInteger, 0},
                     {u"@PWorkerCode"_s, ftInteger, 1}, {u"@PFK"_s, ftInteger, -1, 0, pdInputOutput},
                     {u"@PInstractorCode"_s, ftInteger, 0}, {u"@PStatusCode"_s, ftInteger, status},
                     {u"@PUpDateExpenses"_s, ftBoolean, status == 2}})
            ->ParamByName(u"@PSerial"_s)
            .asInteger();
    };
    const int watered = irrigation(plotCode(u"1"_s), 2);
    // The serial is not kept, as the plan is only checked for its absence.
    irrigation(plotCode(u"2"_s), 1);
    // Unlike the irrigation, the check and the soil test take their serial from the caller, here
    // 41 and 42.
    exec(u"SP19i_DiaryPetsMonitor;1"_s,
         {{u"@PUser"_s, ftInteger, kUser}, {u"@PSerial"_s, ftInteger, 41},
          {u"@PADate"_s, ftDateTime, QDateTime(kDay, QTime(0, 0))},
          {u"@PATime"_s, ftDateTime, QDateTime(QDate(1899, 12, 30), QTime(7, 30))}, {u"@PFieldOpCode"_s, ftInteger, 8},
          {u"@PFieldCode"_s, ftInteger, plotCode(u"4"_s)}, {u"@PFieldUnit"_s, ftString, u"שורה 3"_s, 50},
          {u"@PPreformerName"_s, ftString, u"יוסי"_s, 100}, {u"@POpType"_s, ftInteger, 1},
          {u"@PName"_s, ftString, u"כנימות"_s, 50}, {u"@PSpreadCode"_s, ftInteger, 2},
          {u"@PTreatment"_s, ftString, u"ריסוס"_s, 50}, {u"@PRemarks"_s, ftString, u""_s, 100}});
    exec(u"SP20iA_DiaryGroundCheck;1"_s,
         {{u"@PUser"_s, ftInteger, kUser}, {u"@PSerial"_s, ftInteger, 42},
          {u"@PADate"_s, ftDateTime, QDateTime(kDay.addDays(1), QTime(0, 0))},
          {u"@PATime"_s, ftDateTime, QDateTime(QDate(1899, 12, 30), QTime(9, 0))}, {u"@PFieldOpCode"_s, ftInteger, 9},
          {u"@PFieldCode"_s, ftInteger, plotCode(u"4"_s)}, {u"@PFieldUnit"_s, ftString, u"שורה 5"_s, 50},
          {u"@PDepth"_s, ftInteger, 30}, {u"@PEC"_s, ftFloat, 1.5}, {u"@PRemarks"_s, ftString, u""_s, 50}});
    const int fk = work(conn(), kDay, 2, {u"4"_s}, u"08:00:00"_s, u"09:00:00"_s, u"גיזום"_s);

    struct Day { const char* name; QDate date; QString plots; QString opCodes; };
    // The irrigation stands in the diary on each day of its period, both ends included: the 10th
    // and 14th show it, the 9th and 15th do not. An empty QString stands for no rows.
    const Day days[] = {
        {"the day before the period", kDay.addDays(-3), {}, {}},
        {"the period's first day", kDay.addDays(-2), u"1"_s, u"7"_s},
        {"the check's day", kDay, u"1|4|4"_s, u"7|8|2"_s},   // by the time each began: none, 07:30, 08:00
        {"the test's day", kDay.addDays(1), u"1|4"_s, u"7|9"_s},
        {"the period's last day", kDay.addDays(2), u"1"_s, u"7"_s},
        {"the day after it", kDay.addDays(3), {}, {}},
    };
    for (const Day& d : days) {
        SCOPED_TRACE(d.name);
        auto rows = workDiary(d.date);
        EXPECT_EQ(column(*rows, u"FieldNo"_s), d.plots);
        EXPECT_EQ(column(*rows, u"FieldOpCode"_s), d.opCodes);
    }
    auto day = workDiary(kDay);
    // column is not used on this set, but the checks below still rely on its order: irrigation,
    // pest check, then the activity.
    day->First();
    EXPECT_EQ(day->FieldByName(u"UserSerial"_s).asInteger(), watered);
    EXPECT_EQ(day->FieldByName(u"FK"_s).asInteger(), 0);   // no activity's instruction
    EXPECT_EQ(day->FieldByName(u"LuFieldOp"_s).asString(), u"השקיה ודישון"_s);
    EXPECT_EQ(day->FieldByName(u"FieldOpDesc"_s).asString(), u"טפטוף"_s);
    EXPECT_EQ(day->FieldByName(u"LuProduct1"_s).asString(), u"אשלגן חנקתי (13-0-46)"_s);
    // The total per dunam for the whole period as it was passed in, not one day's 2.0 x 0.5 = 1.0.
    EXPECT_DOUBLE_EQ(day->FieldByName(u"Product1Amount"_s).asFloat(), 5.0);
    EXPECT_EQ(day->FieldByName(u"LuManager"_s).asString(), u"דני לוי"_s);
    day->Next();
    EXPECT_EQ(day->FieldByName(u"LuFieldOp"_s).asString(), u"ניטור מזיקים"_s);
    // Made of two fields of the check: what was found and the treatment.
    EXPECT_EQ(day->FieldByName(u"FieldOpDesc"_s).asString(), u"כנימות - ריסוס"_s);
    EXPECT_EQ(day->FieldByName(u"WorkersByName"_s).asString(), u"יוסי"_s);
    EXPECT_EQ(day->FieldByName(u"BeginTime"_s).asDateTime().time(), QTime(7, 30));

    // A plot's summary has each record once, in date order; the plan is in no diary.
    struct Plot { QString fieldNo; QString opCodes; QString details; };
    // The irrigation of five days gives a single row here, against one for each day in the work
    // diary. Its product and stage text are joined into one column, and the soil test shows the
    // part of the plot it was taken from.
    for (const Plot& p : {Plot{u"1"_s, u"7"_s, u"אשלגן חנקתי (13-0-46) - טפטוף"_s},
                          Plot{u"2"_s, {}, {}},
                          Plot{u"4"_s, u"8|2|9"_s, u"כנימות - ריסוס|גיזום|שורה 5"_s}}) {
        SCOPED_TRACE(qPrintable(p.fieldNo));
        auto rows = read(u"SP35sl_FieldActivitySnap;1"_s,
                         {{u"@PField"_s, ftInteger, plotCode(p.fieldNo)}, {u"@PLang"_s, ftInteger, 1}});
        EXPECT_EQ(column(*rows, u"FieldOpCode"_s), p.opCodes);
        EXPECT_EQ(column(*rows, u"FieldOpDesc"_s), p.details);
    }
    auto season = read(u"SP1025s_GetFieldsDiary;1"_s, {{u"@PLang"_s, ftInteger, 2}, {u"@PUser"_s, ftInteger, kUser},
                                                        {u"@PActiveFields"_s, ftInteger, 1}, {u"@PYear"_s, ftInteger, kSeason}});
    // The irrigation counts by its first day, the 10th, and so stands before the rows of the 12th
    // and the 13th.
    EXPECT_EQ(column(*season, u"FieldNo"_s), u"1|4|4|4"_s);
    EXPECT_EQ(column(*season, u"LuOpCode"_s),
              u"Irrigation and fertilisation|Pest monitoring|Pruning and thinning|Soil, water and leaf tests"_s);
    season->First();
    EXPECT_EQ(season->FieldByName(u"LuProduct1"_s).asString(), u"Potassium nitrate (13-0-46)"_s);

    // The activities' delete reaches none of them.
    for (const auto& [name, serial] : {std::pair{"the irrigation", watered}, {"the check", 41}}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(remove(serial, 0, false, 1), TDbError);
        EXPECT_THROW(remove(serial, 0, true, 1), TDbError);
    }
    // The irrigation, the check and the activity are all still there.
    EXPECT_EQ(workDiary(kDay)->RecordCount(), 3);
    EXPECT_EQ(rowsOf(u"Activities"_s, fk), 1);
}

TEST_F(DiaryProcsTest, DemoDiaryGivesEachDiarySomethingToShow)
{
    // A day other than kDay, so the demo diary has to arrange itself around the date it is given.
    const QDate today(2026, 5, 20);
    demoDiary(conn(), today, kSeason);
    auto day = workDiary(today);
    EXPECT_EQ(column(*day, u"FieldNo"_s), u"1|2|3|4|5|6|7"_s);
    auto open = read(u"SP35sl_OpenSprayInstructions;1"_s, {{u"@PLang"_s, ftInteger, 1}, {u"@PUser"_s, ftInteger, kUser}});
    EXPECT_EQ(open->RecordCount(), 2);
    auto sprays = read(u"SP18s_DiarySprayAllFields"_s, {{u"@PLang"_s, ftInteger, 1}, {u"@PUser"_s, ftInteger, kUser},
                                                        {u"@PYear"_s, ftInteger, kSeason}, {u"@PActive"_s, ftInteger, 0}});
    // One row for each plot and material, 14 in all.
    EXPECT_EQ(sprays->RecordCount(), 3 * 2 + 4 + 2 * 2);
    // Only the sum is tested, so a material without a product, which costs 0, is allowed.
    double money = 0;
    for (sprays->First(); !sprays->Eof(); sprays->Next())
        money += sprays->FieldByName(u"TotMoney"_s).asFloat();
    EXPECT_GT(money, 0);
    // Every share is paid: the demo's expenses come to what its activities cost.
    EXPECT_EQ(db().scalar(u"SELECT count(*) FROM ActivityExpenses WHERE UserCode = 5"_s).toInt(),
              db().scalar(u"SELECT count(*) FROM ActivityFields WHERE UserCode = 5"_s).toInt());
}
