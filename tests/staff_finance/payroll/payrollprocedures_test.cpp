// The local server's payroll procedures, called as the screens call them: the copy, the import
// from the work diary, the rounding and the delete of time sheets; days off and advances; and
// the worker delete that the payroll's records refuse.
#include "payrollfixture.h"

using namespace Qt::StringLiterals;

namespace {
// Runs the payroll procedures by name on the local database and checks the rows they leave. A test
// seeds rows with addDay, addActivity or plain SQL, runs a procedure through call or refusal, and
// reads the result back as short text with days, sheetRow or scalar. The SQL writes account 5 out
// while the calls pass kUser, so the two must stay the same account. Rows of account 9 stand for
// somebody else's data that a call must neither use nor change. Refusals are compared word for
// word, so a test that also checks the English text logs in again after its Hebrew checks.
QDateTime day(int year, int month, int dayOfMonth)
{
    return QDateTime(QDate(year, month, dayOfMonth), QTime(0, 0));
}
} // namespace

class PayrollProceduresTest : public PayrollTest {
protected:
    // Parameters are added in the order given, and an error from the server leaves as an
    // exception, so a plain call that is refused fails its test.
    void call(const QString& procedure, const std::vector<std::pair<QString, QVariant>>& params)
    {
        TTvADOStoredProc sp(*data().Conn1, procedure);
        for (const auto& [name, value] : params) {
            // The type sent follows the type the variant holds, so the literal at the call
            // matters: 2 goes as an integer and 2.0 as a float. Whatever is not a string,
            // QDateTime or double falls through to integer, which is why dates are passed through
            // day() and not as a bare QDate.
            const TFieldType type = value.typeId() == QMetaType::QString ? ftString
                : value.typeId() == QMetaType::QDateTime                ? ftDateTime
                : value.typeId() == QMetaType::Double                   ? ftFloat
                                                                        : ftInteger;
            // Strings get a size of 4000, which leaves room for the code lists; the other types
            // pass 0.
            sp.addParam(name, type, pdInput, value, type == ftString ? 4000 : 0);
        }
        sp.ExecProc();
    }
    // The refusal a call gives; empty when it went through.
    QString refusal(const QString& procedure, const std::vector<std::pair<QString, QVariant>>& params)
    {
        // Only TDbError counts as a refusal; another exception still fails the test.
        try {
            call(procedure, params);
        } catch (const TDbError& e) {
            return e.userText();
        }
        return {};
    }
    // Always copies within December 2024. Both lists are comma-separated codes, and an empty one
    // means no restriction, not nothing to do.
    void copy(int from, const QString& to, const QString& daysList)
    {
        call(u"SP22CopyNew_WorkersTimeSheet;1"_s, {{u"@PUser"_s, kUser}, {u"@PMonth"_s, 12}, {u"@PYear"_s, 2024},
                                                   {u"@PFromWorker"_s, from}, {u"@PToWorkers"_s, to},
                                                   {u"@PDays"_s, daysList}});
    }
    // Always rounds within March 2025. Type 1 moves starts and type 2 moves ends; with no workers
    // given the rounding covers the whole account.
    void round(const QTime& from, const QTime& to, const QTime& set, int type, const QString& workers = {})
    {
        // The procedure takes times as fractions of a day: 6:00 is 21,600,000 ms of 86,400,000, so
        // 0.25.
        const auto fraction = [](const QTime& t) { return t.msecsSinceStartOfDay() / 86400000.0; };
        call(u"SP22ARound_WorkersTimeSheet;1"_s,
             {{u"@PUser"_s, kUser}, {u"@PFromDate"_s, day(2025, 3, 1)}, {u"@PToDate"_s, day(2025, 3, 31)},
              {u"@PFromTime"_s, fraction(from)}, {u"@PToTime"_s, fraction(to)}, {u"@PSetTime"_s, fraction(set)},
              {u"@POpType"_s, type}, {u"@PWorkers"_s, workers}});
    }
    // An activity of the work diary on a date, its workers and its plots' time windows.
    void addActivity(int fk, const QDate& on, const QList<int>& workers, const QList<QStringList>& windows)
    {
        sql(u"INSERT INTO Activities (UserCode, FK, Source, FieldOpCode, ADate) VALUES (5, %1, 1, 0, '%2 00:00:00')"_s
                .arg(fk).arg(on.toString(Qt::ISODate)));
        for (int worker : workers)
            sql(u"INSERT INTO ActivityWorkers (UserCode, FK, WorkerCode) VALUES (5, %1, %2)"_s.arg(fk).arg(worker));
        // The plot only has to exist, so the account's lowest code serves for every window.
        const int plot = scalar(u"SELECT min(Code) FROM Fields WHERE UserCode = 5"_s).toInt();
        // Each activity numbers its windows from its own thousand, activity 2 from 2001, so the
        // serials of different activities do not collide. The same number also fills Pos.
        int serial = 1000 * fk;
        for (const QStringList& w : windows) {
            // A window list holds two or four times. A missing second window is written as 00:00
            // to 00:00 on day zero, which the import must read as no work.
            const QString second = w.size() > 2 ? w[2] : u"00:00"_s;
            const QString secondEnd = w.size() > 3 ? w[3] : u"00:00"_s;
            // The diary keeps clock times on day zero, so the import has to join them with the
            // activity's own date. The number %1 stands twice in the text and one arg fills both
            // places.
            sql(u"INSERT INTO ActivityFields (UserCode, UserSerial, FK, Pos, FieldCode, BeginTime, EndTime, BeginTime2, "
                "EndTime2) VALUES (5, %1, %2, %1, %3, '1899-12-30 %4:00', '1899-12-30 %5:00', '1899-12-30 %6:00', "
                "'1899-12-30 %7:00')"_s.arg(++serial).arg(fk).arg(plot).arg(w[0], w[1], second, secondEnd));
        }
    }
    // A row's intervals and totals (in hours) as text.
    QString sheetRow(int worker, const QDate& on)
    {
        // An unset interval gives an empty text but keeps its space, so a row without a third
        // interval has two spaces before the h. The totals are stored as fractions of a day and
        // shown times 24. The filter has no paying holding, so use it only where the worker has a
        // single row on that date.
        return scalar(u"SELECT strftime('%H:%M', s1) || '-' || strftime('%H:%M', e1) || ' ' || "
                      "CASE WHEN date(s2) = '1899-12-30' THEN '' ELSE strftime('%H:%M', s2) || '-' || strftime('%H:%M', e2) END || ' ' || "
                      "CASE WHEN date(s3) = '1899-12-30' THEN '' ELSE strftime('%H:%M', s3) || '-' || strftime('%H:%M', e3) END || "
                      "' h' || Holiday || ' ' || round(HoursInDay * 24, 2) || ' ' || round(TotRegular * 24, 2) || '/' || "
                      "round(TotExtra * 24, 2) || '/' || round(TotExtra2 * 24, 2) "
                      "FROM WorkersTimeSheet WHERE UserCode = 5 AND WorkerCode = %1 AND date(ADate) = '%2'"_s
                          .arg(worker).arg(on.toString(Qt::ISODate)))
            .toString();
    }
};

TEST_F(PayrollProceduresTest, CopyReplacesTheChosenDaysOfTheChosenWorkers)
{
    // addDay writes 0 as the home holding, so 70 on a copied row can only have come from the
    // worker's own record.
    sql(u"UPDATE Workers SET VornNo = 70 WHERE UserCode = 5 AND Code = 7"_s);
    // The source works days 3 and 5. Worker 7 has day 3 to be replaced, day 4 to be emptied and
    // day 6 to be left alone.
    addDay(5, QDate(2024, 12, 3), u"06:00"_s, u"14:00"_s, 12);
    addDay(5, QDate(2024, 12, 5), u"07:00"_s, u"15:00"_s, 12);
    addDay(7, QDate(2024, 12, 3), u"08:00"_s, u"12:00"_s);
    addDay(7, QDate(2024, 12, 4), u"08:00"_s, u"12:00"_s);
    addDay(7, QDate(2024, 12, 6), u"09:00"_s, u"13:00"_s);

    // Day 4 the source did not work: the targets' day 4 is emptied; day 6 is not chosen.
    copy(5, u"7,8"_s, u"3,4"_s);
    // Day 5 is missing although the source worked it, because only days 3 and 4 were chosen.
    EXPECT_EQ(days(7, 2024, 12), u"3 06:00-14:00 6 09:00-13:00"_s);
    EXPECT_EQ(days(8, 2024, 12), u"3 06:00-14:00"_s);
    // The source's own rows must come through the copy unchanged.
    EXPECT_EQ(days(5, 2024, 12), u"3 06:00-14:00 5 07:00-15:00"_s);
    EXPECT_EQ(scalar(u"SELECT VornNo || '/' || VornPayingNo FROM WorkersTimeSheet WHERE UserCode = 5 AND WorkerCode = 7 "
                     "AND AYear = 2024 AND ADay = 3"_s).toString(),
              u"70/12"_s);   // the worker's own home holding, the source's paying one

    // No worker chosen: every active worker but the source; no day chosen: the whole month.
    copy(5, u""_s, u""_s);
    // Counted from the table, so the check holds whatever number of active workers the demo data
    // has. The source has two days, hence two rows for each target.
    const int active = count(u"Workers WHERE UserCode = 5 AND Active = 1 AND Code <> 5"_s);
    EXPECT_EQ(count(u"WorkersTimeSheet WHERE UserCode = 5 AND AYear = 2024 AND AMonth = 12 AND WorkerCode <> 5"_s),
              2 * active);
    // Worker 4 must get no row, as an empty worker list reaches active workers only.
    EXPECT_EQ(count(u"WorkersTimeSheet WHERE UserCode = 5 AND AYear = 2024 AND AMonth = 12 AND WorkerCode = 4"_s), 0);
    // With the whole month chosen, day 6 goes too, since the source did not work it.
    EXPECT_EQ(days(7, 2024, 12), u"3 06:00-14:00 5 07:00-15:00"_s);
}

TEST_F(PayrollProceduresTest, CopyRefusesWhatItCannotReadAndChangesNothing)
{
    // The source's hours differ from the target's, so even a partly done copy would show in worker
    // 7's day.
    addDay(5, QDate(2024, 12, 3), u"06:00"_s, u"14:00"_s);
    addDay(7, QDate(2024, 12, 3), u"08:00"_s, u"12:00"_s);
    // Worker 60 does exist, but under account 9, so a lookup by code alone would wrongly find it.
    sql(u"INSERT INTO Workers (UserCode, Code, Name) VALUES (9, 60, 'של חשבון אחר')"_s);
    struct Case {
        const char* name;
        int from;
        QString to, days, refusal;
    };
    // Three of the cases pair a bad value with a good one, as in 3,32: day 3 could be copied, so
    // the whole list must be checked before a row is changed, or the change undone.
    const Case cases[] = {
        {"a day past the month", 5, u"7"_s, u"3,32"_s, u"היום 32 אינו יום בחודש"_s},
        {"a day that is no number", 5, u"7"_s, u"3,x"_s, u"היום x אינו יום בחודש"_s},
        {"a target of another account", 5, u"7,60"_s, u""_s, u"עובד 60 לא נמצא"_s},
        {"a source of another account", 60, u"7"_s, u""_s, u"עובד 60 לא נמצא"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusal(u"SP22CopyNew_WorkersTimeSheet;1"_s,
                          {{u"@PUser"_s, kUser}, {u"@PMonth"_s, 12}, {u"@PYear"_s, 2024}, {u"@PFromWorker"_s, c.from},
                           {u"@PToWorkers"_s, c.to}, {u"@PDays"_s, c.days}}),
                  c.refusal);
        // Had day 3 been copied before the refusal, this would read 06:00-14:00.
        EXPECT_EQ(days(7, 2024, 12), u"3 08:00-12:00"_s);
    }
    // The Hebrew cases are done, so the login can change; from here the refusals are expected in
    // English.
    logIn(2);
    // The two lists are left out here: the month is refused without them.
    EXPECT_EQ(refusal(u"SP22CopyNew_WorkersTimeSheet;1"_s,
                      {{u"@PUser"_s, kUser}, {u"@PMonth"_s, 13}, {u"@PYear"_s, 2024}, {u"@PFromWorker"_s, 5}}),
              u"The month 13/2024 is not valid"_s);
}

TEST_F(PayrollProceduresTest, DiaryImportMakesADayOfEachWorkerAndDate)
{
    // The imported rows carry the grower's code as their paying holding, so 12 here is the 12
    // looked for below.
    sql(u"UPDATE Users SET GrowerCode = 12 WHERE UserCode = 5"_s);
    // Sunday 2 March 2025: 06-09 and 08:30-11 overlap, 16-17 and 17-18 touch, so three intervals.
    addActivity(1, QDate(2025, 3, 2), {2, 3}, {{u"06:00"_s, u"09:00"_s, u"16:00"_s, u"17:00"_s}, {u"08:30"_s, u"11:00"_s}});
    // Only worker 2 takes part in both activities of that day, so the windows must be merged per
    // worker across activities. Worker 3 keeps just the first activity's two intervals.
    addActivity(2, QDate(2025, 3, 2), {2}, {{u"13:00"_s, u"15:00"_s}, {u"17:00"_s, u"18:00"_s}});
    // Saturday 8 March: a holiday, all of it second extra; four windows widen the third.
    addActivity(3, QDate(2025, 3, 8), {2}, {{u"06:00"_s, u"07:00"_s, u"08:00"_s, u"09:00"_s},
                                            {u"10:00"_s, u"11:00"_s, u"12:00"_s, u"13:00"_s}});
    // Another month, and a worker of no activity, stay out.
    addActivity(4, QDate(2025, 4, 1), {2}, {{u"06:00"_s, u"07:00"_s}});
    // Earlier days of worker 2 on the 2nd: the grower's is replaced, another holding's part stays.
    addDay(2, QDate(2025, 3, 2), u"05:00"_s, u"06:00"_s, 12);
    // Holding 44 pays for this row, so the import of holding 12 must leave it even though it falls
    // on an imported day.
    addDay(2, QDate(2025, 3, 2), u"19:00"_s, u"20:00"_s, 44);
    // The diary has nothing on the 3rd, so this row must stay although holding 12 pays for it: the
    // import replaces days it has work for and does not clear the month.
    addDay(2, QDate(2025, 3, 3), u"07:00"_s, u"08:00"_s, 12);

    call(u"sp74s_WorkersActivityToSelery;1"_s, {{u"@PUser"_s, kUser}, {u"@PYear"_s, 2025}, {u"@PMonth"_s, 3}});
    // Group 1's full day is 8 hours: 5 + 2 + 2 = 9 worked, one extra.
    EXPECT_EQ(sheetRow(3, QDate(2025, 3, 2)), u"06:00-11:00 16:00-17:00  h0 8.0 6.0/0.0/0.0"_s);
    // One imported row for holding 12 and the untouched one for holding 44; two diary activities
    // do not make two rows.
    EXPECT_EQ(count(u"WorkersTimeSheet WHERE UserCode = 5 AND WorkerCode = 2 AND date(ADate) = '2025-03-02'"_s), 2);
    // The paying holding is in the filter because worker 2 has two rows on this day.
    EXPECT_EQ(scalar(u"SELECT strftime('%H:%M', s1) || '-' || strftime('%H:%M', e1) || ' ' || strftime('%H:%M', s2) "
                     "|| '-' || strftime('%H:%M', e2) || ' ' || strftime('%H:%M', s3) || '-' || strftime('%H:%M', e3) || ' ' "
                     "|| round(TotRegular * 24, 2) || '/' || round(TotExtra * 24, 2) || ' ' || VornPayingNo "
                     "FROM WorkersTimeSheet WHERE UserCode = 5 AND WorkerCode = 2 AND AYear = 2025 AND AMonth = 3 AND ADay = 2 "
                     "AND VornPayingNo = 12"_s)
                  .toString(),
              u"06:00-11:00 13:00-15:00 16:00-18:00 8.0/1.0 12"_s);
    // A row has three intervals, so the last two windows, 10-11 and 12-13, become 10-13 with the
    // gap between them. That gives 1 + 1 + 3 = 5 hours where the windows alone add up to 4. On the
    // holiday the full day is 0 hours.
    EXPECT_EQ(sheetRow(2, QDate(2025, 3, 8)), u"06:00-07:00 08:00-09:00 10:00-13:00 h1 0.0 0.0/0.0/5.0"_s);
    // The two rows of the 2nd come in the order of their paying holding, 12 before 44.
    EXPECT_EQ(days(2, 2025, 3), u"2 06:00-11:00 2 19:00-20:00 3 07:00-08:00 8 06:00-07:00"_s);
    EXPECT_EQ(count(u"WorkersTimeSheet WHERE UserCode = 5 AND AYear = 2025 AND AMonth = 4"_s), 0);

    // Run again, the days are the same: nothing doubles.
    call(u"sp74s_WorkersActivityToSelery;1"_s, {{u"@PUser"_s, kUser}, {u"@PYear"_s, 2025}, {u"@PMonth"_s, 3}});
    // The rows of the first run carry holding 12 as well, so the second run replaces them.
    EXPECT_EQ(days(2, 2025, 3), u"2 06:00-11:00 2 19:00-20:00 3 07:00-08:00 8 06:00-07:00"_s);
}

TEST_F(PayrollProceduresTest, RoundingSetsTheTimesInTheWindowEndsIncluded)
{
    // The first start lies inside the window 5:31 to 6:29 and the second, at 6:45, lies outside,
    // so one row shows both outcomes.
    addDay(2, QDate(2025, 3, 2), u"05:45"_s, u"14:00"_s, 0, u"06:45"_s, u"08:00"_s);
    // The start sits on the lower edge and the end on the upper one, which shows both that the
    // edges count and that type 1 leaves ends alone.
    addDay(3, QDate(2025, 3, 2), u"05:31"_s, u"06:29"_s);
    // Here the start itself is on the upper edge.
    addDay(5, QDate(2025, 3, 2), u"06:29"_s, u"12:00"_s);
    addDay(2, QDate(2025, 4, 1), u"05:45"_s, u"14:00"_s);   // outside the dates
    round(QTime(5, 31), QTime(6, 29), QTime(6, 0), 1);
    EXPECT_EQ(days(2, 2025, 3), u"2 06:00-14:00"_s);
    // days() shows the first interval only, so the second start is read on its own.
    EXPECT_EQ(scalar(u"SELECT strftime('%H:%M', s2) FROM WorkersTimeSheet WHERE UserCode = 5 AND WorkerCode = 2 "
                     "AND AYear = 2025 AND AMonth = 3"_s).toString(),
              u"06:45"_s);
    EXPECT_EQ(days(3, 2025, 3), u"2 06:00-06:29"_s);   // the start at the window's edge, the end left
    EXPECT_EQ(days(5, 2025, 3), u"2 06:00-12:00"_s);
    EXPECT_EQ(days(2, 2025, 4), u"1 05:45-14:00"_s);
    // The totals follow: 8 hours and the second interval's 1:15, a full day of 8.
    EXPECT_EQ(sheetRow(2, QDate(2025, 3, 2)), u"06:00-14:00 06:45-08:00  h0 8.0 8.0/1.25/0.0"_s);

    // Ends, for one worker only; an unset end (day zero) stays unset.
    addDay(6, QDate(2025, 3, 4), u"06:00"_s, u"13:50"_s);
    // Same hours as worker 6 but not in the list, so a change here would mean the worker filter
    // was ignored.
    addDay(8, QDate(2025, 3, 4), u"06:00"_s, u"13:50"_s);
    round(QTime(13, 45), QTime(14, 15), QTime(14, 0), 2, u"6"_s);
    EXPECT_EQ(days(6, 2025, 3), u"4 06:00-14:00"_s);
    EXPECT_EQ(days(8, 2025, 3), u"4 06:00-13:50"_s);
    // An unset end has the clock time 00:00, which lies inside this window. Judged by the time
    // alone it would become 00:30 and turn an empty interval into a worked one, so the procedure
    // must look at the day as well.
    round(QTime(0, 0), QTime(1, 0), QTime(0, 30), 2);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM WorkersTimeSheet WHERE UserCode = 5 AND e3 <> '1899-12-30 00:00:00'"_s).toInt(), 0);

    // The dates and times are all acceptable, 0.25 being 6:00, so the refusal can only come from
    // type 3.
    EXPECT_EQ(refusal(u"SP22ARound_WorkersTimeSheet;1"_s, {{u"@PUser"_s, kUser}, {u"@PFromDate"_s, day(2025, 3, 1)},
                                                          {u"@PToDate"_s, day(2025, 3, 31)}, {u"@PFromTime"_s, 0.2},
                                                          {u"@PToTime"_s, 0.3}, {u"@PSetTime"_s, 0.25},
                                                          {u"@POpType"_s, 3}}),
              u"סוג העיגול אינו תקין"_s);
}

TEST_F(PayrollProceduresTest, TheMonthsHoursSplitIntoRegularExtraAndSecondExtra)
{
    // Each day has a full day of 8 hours.
    const struct {
        // Regular hours run up to the full day, the next two are extra and the rest second extra.
        // Day 3 has 11 hours, so 8, 2 and 1; day 4 has 7 + 5 = 12 over two intervals, so 8, 2 and
        // 2.
        int day;
        QString s1, e1, s2, e2;
        QString totals;   // regular/extra/second extra, in hours
    } cases[] = {
        {2, u"06:00"_s, u"14:00"_s, {}, {}, u"8.0/0.0/0.0"_s},
        {3, u"06:00"_s, u"17:00"_s, {}, {}, u"8.0/2.0/1.0"_s},
        {4, u"05:00"_s, u"12:00"_s, u"13:00"_s, u"18:00"_s, u"8.0/2.0/2.0"_s},
        {5, u"22:00"_s, u"23:00"_s, {}, {}, u"4.0/0.0/0.0"_s},   // its end moved past midnight below
        {8, u"07:00"_s, u"11:00"_s, {}, {}, u"0.0/0.0/4.0"_s},   // a holiday, below
        {9, u"14:00"_s, u"06:00"_s, {}, {}, u"0.0/0.0/0.0"_s},   // an end before its start works nothing
    };
    for (const auto& c : cases)
        addDay(2, QDate(2025, 3, c.day), c.s1, c.e1, 0, c.s2, c.e2);
    // addDay puts both times on the same date, so the end is moved to the 6th here. From 22:00 to
    // 02:00 is 4 hours; with the clock times alone the end would come before the start.
    sql(u"UPDATE WorkersTimeSheet SET e1 = '2025-03-06 02:00:00' WHERE UserCode = 5 AND WorkerCode = 2 AND ADay = 5"_s);
    // The holiday mark alone sends the 4 hours to second extra, though they are well within a full
    // day.
    sql(u"UPDATE WorkersTimeSheet SET Holiday = 1 WHERE UserCode = 5 AND WorkerCode = 2 AND ADay = 8"_s);
    addDay(3, QDate(2025, 3, 3), u"06:00"_s, u"17:00"_s);   // another worker
    addDay(2, QDate(2025, 4, 3), u"06:00"_s, u"17:00"_s);   // another month
    // Worker 3 in March and worker 2 in April each differ from the call in one key, so a missing
    // filter on either worker or month would show.
    const QString others = u"UserCode = 5 AND AYear = 2025 AND ((WorkerCode = 3 AND AMonth = 3) "
                           "OR (WorkerCode = 2 AND AMonth = 4))"_s;
    // A marker no calculation gives: 0.5 of a day is 12 hours, and regular time stops at 8 hours,
    // about 0.33.
    sql(u"UPDATE WorkersTimeSheet SET TotRegular = 0.5 WHERE "_s + others);

    call(u"SP22calcHours_WorkersTimeSheet;1"_s,
         {{u"@PUser"_s, kUser}, {u"@PWorker"_s, 2}, {u"@PMonth"_s, 3}, {u"@PYear"_s, 2025}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        EXPECT_EQ(scalar(u"SELECT round(TotRegular * 24, 2) || '/' || round(TotExtra * 24, 2) || '/' || "
                         "round(TotExtra2 * 24, 2) FROM WorkersTimeSheet WHERE UserCode = 5 AND WorkerCode = 2 "
                         "AND AYear = 2025 AND AMonth = 3 AND ADay = %1"_s.arg(c.day)).toString(),
                  c.totals);
    }
    // Both rows still carry the marker, so neither was recalculated.
    EXPECT_EQ(count(u"WorkersTimeSheet WHERE "_s + others + u" AND TotRegular = 0.5"_s), 2);
}

TEST_F(PayrollProceduresTest, DeleteAllTakesTheMonthsDaysOnly)
{
    addDay(2, QDate(2024, 12, 3), u"06:00"_s, u"14:00"_s);
    addDay(3, QDate(2024, 12, 9), u"06:00"_s, u"14:00"_s);
    // Same worker, one month earlier: it must outlive the delete of December.
    addDay(3, QDate(2024, 11, 9), u"06:00"_s, u"14:00"_s);
    // Same month but account 9, so the delete must also filter by account.
    sql(u"INSERT INTO WorkersTimeSheet (UserCode, WorkerCode, AYear, AMonth, ADay, ADate) "
        "VALUES (9, 1, 2024, 12, 3, '2024-12-03 00:00:00')"_s);
    call(u"SP22dAllWorkers_WorkersTimeSheet;1"_s, {{u"@PUser"_s, kUser}, {u"@PYear"_s, 2024}, {u"@PMonth"_s, 12}});
    EXPECT_EQ(count(u"WorkersTimeSheet WHERE UserCode = 5 AND AYear = 2024 AND AMonth = 12"_s), 0);
    EXPECT_EQ(days(3, 2024, 11), u"9 06:00-14:00"_s);
    EXPECT_EQ(count(u"WorkersTimeSheet WHERE UserCode = 9"_s), 1);
}

TEST_F(PayrollProceduresTest, DaysOffAndAdvancesAreWrittenForTheirAccountOnly)
{
    // Insert and update take the same parameters, so one helper serves both. The amount is written
    // 2.0 so that it goes as a float.
    const auto dayOff = [&](const QString& procedure, int serial, int worker, int type) {
        return refusal(procedure, {{u"@PUserCode"_s, kUser}, {u"@PUserSerial"_s, serial}, {u"@PWorkerCode"_s, worker},
                                   {u"@ADate"_s, day(2011, 5, 10)}, {u"@PAmount"_s, 2.0},
                                   {u"@PDaysOffTypeCode"_s, type}, {u"@PRemarks"_s, u""_s}});
    };
    // Read before the insert, because the procedure picks the serial itself: the 0 passed below is
    // not used as the key.
    const int next = scalar(u"SELECT coalesce(max(UserSerial), 0) + 1 FROM WorkersDaysOff WHERE UserCode = 5"_s).toInt();
    EXPECT_EQ(dayOff(u"SP_WorkersDaysOff_Insert;1"_s, 0, 2, 1), QString());
    EXPECT_EQ(scalar(u"SELECT WorkerCode || ' ' || Amount || ' ' || DaysOffTypeCode FROM WorkersDaysOff "
                     "WHERE UserCode = 5 AND UserSerial = %1"_s.arg(next)).toString(),
              u"2 2.0 1"_s);
    // Worker and type both change while the serial stays, so the same row is found again.
    EXPECT_EQ(dayOff(u"SP_WorkersDaysOff_Update;1"_s, next, 3, 2), QString());
    EXPECT_EQ(scalar(u"SELECT WorkerCode || ' ' || DaysOffTypeCode FROM WorkersDaysOff WHERE UserCode = 5 AND UserSerial = %1"_s
                         .arg(next)).toString(),
              u"3 2"_s);

    sql(u"INSERT INTO Workers (UserCode, Code, Name) VALUES (9, 60, 'של חשבון אחר')"_s);
    // Serial 500 exists in account 9 for both tables, so the not found answers below prove that
    // the account is part of the lookup.
    sql(u"INSERT INTO WorkersDaysOff (UserCode, UserSerial, WorkerCode, ADate, DaysOffTypeCode) "
        "VALUES (9, 500, 60, '2011-05-10 00:00:00', 1)"_s);
    sql(u"INSERT INTO WorkersPayments (UserCode, UserSerial, WorkerCode, AYear, AMonth, ADate, TotMoney) "
        "VALUES (9, 500, 60, 2011, 5, '2011-05-10 00:00:00', 100)"_s);
    // The worker exists, but in account 9, and must be answered as if there were none.
    EXPECT_EQ(dayOff(u"SP_WorkersDaysOff_Insert;1"_s, 0, 60, 1), u"עובד 60 לא נמצא"_s);
    EXPECT_EQ(dayOff(u"SP_WorkersDaysOff_Insert;1"_s, 0, 2, 99), u"סוג החופשה לא נמצא"_s);
    // The worker and type are valid here, which leaves the foreign row as the reason for the
    // refusal.
    EXPECT_EQ(dayOff(u"SP_WorkersDaysOff_Update;1"_s, 500, 2, 1), u"החופשה לא נמצאה"_s);
    EXPECT_EQ(refusal(u"SP_WorkersDaysOff_Delete;1"_s, {{u"@PUserCode"_s, kUser}, {u"@PUserSerial"_s, 500}}),
              u"החופשה לא נמצאה"_s);

    // An advance keeps its month when it is changed.
    const int key = data().NextUserSerial(u"WorkersPayments"_s);
    // Unlike a day off, an advance is stored under the serial the caller asked for beforehand.
    call(u"SP23i_workersPayments;1"_s, {{u"@PUser"_s, kUser}, {u"@PSerial"_s, key}, {u"@PWorker"_s, 2},
                                        {u"@PYear"_s, 2011}, {u"@PMonth"_s, 5}, {u"@PDate"_s, day(2011, 5, 15)},
                                        {u"@PTotMoney"_s, 750.5}, {u"@PRemarks"_s, u"מקדמה"_s}});
    // The update takes no year or month. The date moves to 2 June, yet the advance must stay in
    // the payroll of May 2011.
    call(u"SP23u_workersPayments;1"_s, {{u"@PUser"_s, kUser}, {u"@PSerial"_s, key}, {u"@PWorker"_s, 3},
                                        {u"@PDate"_s, day(2011, 6, 2)}, {u"@PTotMoney"_s, 800.0}, {u"@PRemarks"_s, u""_s}});
    EXPECT_EQ(scalar(u"SELECT WorkerCode || ' ' || AYear || '/' || AMonth || ' ' || date(ADate) || ' ' || TotMoney "
                     "FROM WorkersPayments WHERE UserCode = 5 AND UserSerial = %1"_s.arg(key)).toString(),
              u"3 2011/5 2011-06-02 800.0"_s);
    // The next serial moves on by one after the insert; the update took none.
    EXPECT_EQ(data().NextUserSerial(u"WorkersPayments"_s), key + 1);
    EXPECT_EQ(refusal(u"SP23d_workersPayments;1"_s, {{u"@PUser"_s, kUser}, {u"@PSerial"_s, 500}}), u"התשלום לא נמצא"_s);
    // These counts come after the refused calls, so they show that the other account's rows are
    // still there.
    EXPECT_EQ(count(u"WorkersPayments WHERE UserCode = 9"_s), 1);
    EXPECT_EQ(count(u"WorkersDaysOff WHERE UserCode = 9"_s), 1);
    // The same procedure that refused serial 500 deletes the account's own row, so the refusal was
    // about the row and not the call.
    call(u"SP23d_workersPayments;1"_s, {{u"@PUser"_s, kUser}, {u"@PSerial"_s, key}});
    EXPECT_EQ(count(u"WorkersPayments WHERE UserCode = 5 AND UserSerial = %1"_s.arg(key)), 0);
}

TEST_F(PayrollProceduresTest, WorkerThatThePayrollNamesIsNotDeleted)
{
    // Worker 12's demo trainings and card readings go first; each payroll record alone refuses the delete.
    sql(u"DELETE FROM WorkersClasses WHERE UserCode = 5 AND WorkerCode = 12"_s);
    sql(u"DELETE FROM WorkersPower WHERE UserCode = 5 AND WorkerCode = 12"_s);
    // A demo time sheet would add to the 2 days counted in the message and would block the later
    // cases too, so the test stops here if there is one.
    ASSERT_EQ(count(u"WorkersTimeSheet WHERE UserCode = 5 AND WorkerCode = 12"_s), 0);
    struct Case {
        const char* name;
        QString insert, remove, refusal;
    };
    // Each insert has its own remove, and the number in the refusal is the number of rows
    // inserted: two days of time sheets, one day off, one advance.
    const Case cases[] = {
        {"time sheets",
         u"INSERT INTO WorkersTimeSheet (UserCode, WorkerCode, AYear, AMonth, ADay, ADate) "
         "VALUES (5, 12, 2024, 12, 3, '2024-12-03 00:00:00'), (5, 12, 2024, 12, 4, '2024-12-04 00:00:00')"_s,
         u"DELETE FROM WorkersTimeSheet WHERE UserCode = 5 AND WorkerCode = 12"_s,
         u"לעובד רשומים 2 ימים בגליונות עבודה, ולכן אי אפשר למחוק אותו"_s},
        {"days off",
         u"INSERT INTO WorkersDaysOff (UserCode, UserSerial, WorkerCode, ADate, DaysOffTypeCode) "
         "VALUES (5, 900, 12, '2024-12-03 00:00:00', 1)"_s,
         u"DELETE FROM WorkersDaysOff WHERE UserCode = 5 AND WorkerCode = 12"_s,
         u"לעובד רשומות 1 חופשות, ולכן אי אפשר למחוק אותו"_s},
        {"advances",
         u"INSERT INTO WorkersPayments (UserCode, UserSerial, WorkerCode, AYear, AMonth, ADate, TotMoney) "
         "VALUES (5, 900, 12, 2024, 12, '2024-12-03 00:00:00', 100)"_s,
         u"DELETE FROM WorkersPayments WHERE UserCode = 5 AND WorkerCode = 12"_s,
         u"לעובד רשומות 1 מקדמות, ולכן אי אפשר למחוק אותו"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sql(c.insert);
        EXPECT_EQ(refusal(u"SP17d_Workers;1"_s, {{u"@PUser"_s, kUser}, {u"@PWorker"_s, 12}}), c.refusal);
        // A refusal must also leave the worker in place, not just report an error.
        EXPECT_EQ(count(u"Workers WHERE UserCode = 5 AND Code = 12"_s), 1);
        // Removed before the next case, so that each kind of record is tested as the only
        // obstacle.
        sql(c.remove);
    }
    // One case is repeated for the English text, with the row inserted again because the loop
    // removed it.
    logIn(2);
    sql(cases[0].insert);
    EXPECT_EQ(refusal(u"SP17d_Workers;1"_s, {{u"@PUser"_s, kUser}, {u"@PWorker"_s, 12}}),
              u"The worker has 2 days in time sheets and cannot be deleted"_s);
    sql(cases[0].remove);
    // With the payroll rows gone the delete goes through, so nothing else was holding the worker.
    // It comes last because worker 12 no longer exists afterwards.
    EXPECT_EQ(refusal(u"SP17d_Workers;1"_s, {{u"@PUser"_s, kUser}, {u"@PWorker"_s, 12}}), QString());
}

TEST_F(PayrollProceduresTest, DemoAccountHasLastMonthsPayroll)
{
    // The demo rows are dated relative to today, so the month is worked out at run time. addMonths
    // shortens the day where needed, 31 March giving the end of February, so it always lands in
    // the previous month.
    const QDate last = QDate::currentDate().addMonths(-1);
    // Starts with WHERE so that it can follow a table name directly, in scalar as well as in
    // count.
    const QString month = u"WHERE UserCode = 5 AND AYear = %1 AND AMonth = %2"_s.arg(last.year()).arg(last.month());
    EXPECT_EQ(scalar(u"SELECT count(DISTINCT WorkerCode) FROM WorkersTimeSheet "_s + month).toInt(), 8);
    // Saturdays are off, but for one worker's holiday: all of its four hours second extra.
    EXPECT_EQ(scalar(u"SELECT group_concat(WorkerCode || ':' || Holiday || ':' || round(TotExtra2 * 24, 2)) "
                     "FROM WorkersTimeSheet "_s + month + u" AND strftime('%w', ADate) = '6'"_s).toString(),
              u"2:1:4.0"_s);
    // That worker's first Tuesday has a second row, paid by a neighbouring holding.
    EXPECT_EQ(scalar(u"SELECT count(DISTINCT VornPayingNo) FROM WorkersTimeSheet "_s + month
                     + u" AND WorkerCode = 2 AND ADate = date(ADate, 'start of month', 'weekday 2') || ' 00:00:00'"_s)
                  .toInt(),
              2);
    // Worker 1 works 06:00 to 15:00 on a weekday: 8 regular hours and one extra.
    EXPECT_EQ(scalar(u"SELECT round(TotRegular * 24, 2) || '/' || round(TotExtra * 24, 2) FROM WorkersTimeSheet "_s + month
                     + u" AND WorkerCode = 1 AND strftime('%w', ADate) = '1'"_s).toString(),
              u"8.0/1.0"_s);
    // Advances are counted for last month alone; the days off on the next line are counted over
    // the whole account.
    EXPECT_EQ(count(u"WorkersPayments "_s + month), 3);
    EXPECT_EQ(count(u"WorkersDaysOff WHERE UserCode = 5"_s), 3);
    // A day off is no work day.
    EXPECT_EQ(count(u"WorkersTimeSheet t JOIN WorkersDaysOff o ON o.UserCode = t.UserCode AND o.WorkerCode = t.WorkerCode "
                    "AND date(t.ADate) = date(o.ADate) WHERE t.UserCode = 5"_s),
              0);
}
