// The monthly time sheet on the real local database: its rules of a day, its save through the
// embedded database's own answer, and its load and save through the web service on a loopback
// peer.
#include "payrollfixture.h"

#include "framework/session/settingskeys.h"
#include "framework/settings/registry.h"
#include "services/registrations.h"
#include "services/soap/soapclient.h"
#include "services/vornwebservice/localworksheets.h"
#include "services/vornwebservice/worksheetxml.h"
#include "staff_finance/payroll/workerstimesheetfrm.h"
#include "support/loopbackhttpserver.h"
#include "support/soaptest.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
// May 2011 begins on a Sunday: Fridays are the 6th, 13th, ..., Saturdays the 7th, 14th, ...
constexpr int kYear = 2011;
constexpr int kMonth = 5;
constexpr int kWorker = 1;   // of the field team: a day of 8 hours, a Friday of 7
constexpr int kHolding = 12;

// Without a time the result is midnight, which is the form a row's ADate has; may(9, 15, 30) is
// 15:30 on the 9th.
QDateTime may(int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(kYear, kMonth, day), QTime(hour, minute));
}
// A time as the grid's cell gives it: on day zero.
QDateTime typed(int hour, int minute = 0)
{
    // 30 December 1899 is the zero of TDateTime, so typed(6) is the bare fraction 0.25 with no
    // real date. The form has to put it on the row's own day, and the tests check that it did.
    return QDateTime(QDate(1899, 12, 30), QTime(hour, minute));
}
// A duration is stored as a time on day zero, that is, as a fraction of a day: 08:00 is 8/24, and
// times 24 it gives 8.
double hours(const TField& duration)
{
    return DurationOfDayZero(duration.asDateTime()) * 24;
}

// One stored day in the read form, as the web service gives it back.
QString readFormDay(int day, int payingNo = kHolding, const QString& s1 = u"06:00:00"_s,
                    const QString& extra = QString())
{
    // The ISO text pads the day, so day 2 gives 2011-05-02 in the stamps while ADay carries the
    // bare 2. Tests that spoil one element by replacing text rely on both spellings.
    const QString date = QDate(kYear, kMonth, day).toString(Qt::ISODate);
    // The two-argument arg fills %2 and %3 in one pass, as %1 is already gone by then. The end
    // stays at 14:00 whatever start is passed. HoursInDay is 9, unlike the 8 or 7 hours the
    // worker's own group gives, so a test can tell a value kept from the service from one worked
    // out here.
    return u"<Table><UserCode>5</UserCode><WorkerCode>1</WorkerCode><AYear>2011</AYear><AMonth>5</AMonth>"
           "<ADay>%1</ADay><ADate>%2T00:00:00+03:00</ADate><s1>%2T%3+03:00</s1><e1>%2T14:00:00+03:00</e1>"
           "<s2>1899-12-30T00:00:00</s2><e2>1899-12-30T00:00:00</e2><s3>1899-12-30T00:00:00</s3>"
           "<e3>1899-12-30T00:00:00</e3><Holiday>false</Holiday><VornNo>12</VornNo><VornPayingNo>%4</VornPayingNo>"
           "%5<TotRegular>0</TotRegular><TotExtra>0</TotExtra><TotExtra2>0</TotExtra2>"
           "<HoursInDay>1899-12-30T09:00:00</HoursInDay></Table>"_s
        .arg(day)
        .arg(date, s1)
        .arg(payingNo)
        .arg(extra);
}

// The days go in as they are, so a caller can pass broken or incomplete XML on purpose. The
// message is not escaped either and must hold no markup characters.
QByteArray loadAnswer(bool ok, const QString& days, const QByteArray& message = {})
{
    // The sheet travels as text inside the XML element, so it is escaped once here. The SOAP
    // reader undoes that, and only then is the sheet itself parsed; malformed days therefore still
    // leave a well-formed envelope.
    const QString xml = u"<NewDataSet>"_s + days + u"</NewDataSet>"_s;
    return SoapTest::answer("Work_GetWorkSheet", "<Work_GetWorkSheetResult>" + QByteArray(ok ? "true" : "false")
                                                     + "</Work_GetWorkSheetResult><XML>" + xml.toHtmlEscaped().toUtf8()
                                                     + "</XML><PMsg>" + message + "</PMsg>");
}

// Its shape is that of the load's answer without the XML element: a result flag and a message,
// which is empty unless the test gives one.
QByteArray saveAnswer(bool ok, const QByteArray& message = {})
{
    return SoapTest::answer("Work_SaveWorkSheet", "<Work_SaveWorkSheetResult>" + QByteArray(ok ? "true" : "false")
                                                      + "</Work_SaveWorkSheetResult><PMsg>" + message + "</PMsg>");
}
} // namespace

// Fixture for the sheet on the local database. Changes made through the form stay pending in its
// data set until a save, so tests look at the form for what is typed and at the tables for what is
// stored.
class TimeSheetTest : public PayrollTest {
protected:
    void SetUp() override
    {
        // The base runs first, because the lines after it change the starting values and the rows
        // it prepares.
        PayrollTest::SetUp();
        // The account's holding, and its workers' home holding.
        m_frm.GrowerCode = kHolding;
        sql(u"UPDATE Workers SET VornNo = 12 WHERE UserCode = 5"_s);
    }

    // The sheet of a worker's May 2011, made as the hub makes it and shown.
    TWorkersTimeSheetFrm& sheet(bool fromService = false, int worker = kWorker)
    {
        // The hub is reused if one is already open, so a test that opens several sheets in a loop
        // does not build a second hub.
        TWorkersSeleryFrm& h = WorkersSeleryFrm ? *WorkersSeleryFrm : hub(kYear, kMonth);
        // The worker is not passed to the sheet: it takes the hub's current row, so the row must
        // be found before the sheet is made.
        EXPECT_TRUE(h.WorkersQry().Locate(u"Code"_s, worker));
        auto* frm = new TWorkersTimeSheetFrm(data(), h, &h);
        // The source is chosen before the sheet is shown, so that the month comes from the right
        // place. In a service test the peer's answer must be ready before this helper is called.
        frm->setSheetsFromService(fromService);
        frm->show();
        // The reference is good only until the closed form's deferred deletion is carried out;
        // tests that send those events must not touch it afterwards.
        return *frm;
    }

    // A new row of the day, after the day before, typed from 06:00 to 14:00, posted.
    static void addTypedDay(TWorkersTimeSheetFrm& frm, int day, int from = 6, int to = 14)
    {
        TTvADODataSet& rows = frm.Qry1();
        // A new row takes the day after LastDay, so setting it to day - 1 picks the day without
        // regard to the rows already there: 14 gives the 15th.
        frm.LastDay = day - 1;
        rows.Append();
        EXPECT_EQ(rows.FieldByName(u"ADay"_s).asInteger(), day);
        // The times are given on day zero, as a user's typing would give them, so each call also
        // goes through the form's step that moves them to the row's day.
        rows.FieldByName(u"s1"_s).setValue(typed(from));
        rows.FieldByName(u"e1"_s).setValue(typed(to));
        rows.Post();
    }

    // It reads the table, not the form, so days still pending in the sheet are not counted.
    int storedDays() { return count(u"WorkersTimeSheet WHERE UserCode = 5 AND AYear = 2011 AND AMonth = 5"_s); }
};

TEST_F(TimeSheetTest, ANewRowTakesItsDayTimesAndFullDayByTheRowBefore)
{
    TWorkersTimeSheetFrm& frm = sheet();
    TTvADODataSet& rows = frm.Qry1();
    ASSERT_TRUE(rows.IsEmpty());
    EXPECT_EQ(frm.footerText(u"Reg"_s), u"00:00"_s);   // an empty month: its footers are zero hours
    // This row is the model for the cases below. Each of them cancels its own row, so the 15th
    // stays the only one and its 06:00 to 14:00 is what a new row copies, even for an earlier day
    // such as the 13th.
    addTypedDay(frm, 15);
    EXPECT_EQ(rows.FieldByName(u"s1"_s).asDateTime(), may(15, 6));   // a typed time lies on the row's day
    // 15 May 2011 is a Sunday, the first day of the Hebrew week, hence the letter alef.
    EXPECT_EQ(rows.FieldByName(u"DayOfWeek"_s).asString(), u"א"_s);

    const struct {
        const char* name;
        int lastDay;
        int day;          // 0: refused
        bool holiday;
        double fullDay;   // hours
    } cases[] = {
        {"after the 15th the 16th, with its times", 15, 16, false, 8},
        {"a Saturday is a holiday of no full day", 13, 14, true, 0},
        {"a Friday has the group's special day", 12, 13, false, 7},
        {"past the last day", 31, 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // LastDay alone decides the day here: 12 leads to Friday the 13th with 7 hours, 13 to
        // Saturday the 14th with none, and 31 leaves no day to add.
        frm.LastDay = c.lastDay;
        if (!c.day) {
            try {
                rows.Append();
                ADD_FAILURE() << "added";
            } catch (const TDbError& e) {
                EXPECT_EQ(e.text(), u"סוף חודש"_s);
            }
            // A refused Append must not leave a half-made row in insert state; the data set is
            // back where it was.
            EXPECT_EQ(rows.State(), dsBrowse);
            continue;
        }
        rows.Append();
        EXPECT_EQ(rows.FieldByName(u"ADay"_s).asInteger(), c.day);
        EXPECT_EQ(rows.FieldByName(u"s1"_s).asDateTime(), may(c.day, 6));
        EXPECT_EQ(rows.FieldByName(u"e1"_s).asDateTime(), may(c.day, 14));
        // An unset time is day zero, not null. It has to stay so when times are carried to another
        // day, or an unused interval would become midnight of a real date.
        EXPECT_EQ(rows.FieldByName(u"s2"_s).asDateTime(), WorkSheetDayZero());   // unset on the 15th: unset
        EXPECT_EQ(rows.FieldByName(u"Holiday"_s).asBoolean(), c.holiday);
        EXPECT_DOUBLE_EQ(hours(rows.FieldByName(u"HoursInDay"_s)), c.fullDay);
        EXPECT_EQ(rows.FieldByName(u"VornNo"_s).asInteger(), kHolding);
        EXPECT_EQ(rows.FieldByName(u"VornPayingNo"_s).asInteger(), kHolding);
        rows.Cancel();
    }

    // Cleared on a Saturday, the holiday gives the regular day; a new day moves every time.
    frm.LastDay = 13;
    // The 14th is a Saturday, so the row starts as a holiday with a full day of 0 hours. Clearing
    // the flag must bring the 8 hours.
    rows.Append();
    rows.FieldByName(u"e1"_s).setValue(may(15, 2));   // an end past midnight
    rows.FieldByName(u"Holiday"_s).setValue(false);
    EXPECT_DOUBLE_EQ(hours(rows.FieldByName(u"HoursInDay"_s)), 8);
    // Every set time is put on the new day itself. The end at 02:00 on the 15th therefore becomes
    // 02:00 on the 20th, not the 21st, while the unset s2 stays at day zero.
    rows.FieldByName(u"ADay"_s).setValue(20);
    EXPECT_EQ(rows.FieldByName(u"s1"_s).asDateTime(), may(20, 6));
    EXPECT_EQ(rows.FieldByName(u"e1"_s).asDateTime(), may(20, 2));
    EXPECT_EQ(rows.FieldByName(u"s2"_s).asDateTime(), WorkSheetDayZero());
}

// The check is made at Post and compares full dates with times, not clock times alone: 22:00 on
// the 3rd to 02:00 on the 4th passes, though 2 is less than 22. Equal times pass too, as an
// interval of no length.
TEST_F(TimeSheetTest, AnIntervalMayNotEndBeforeItStarts)
{
    TWorkersTimeSheetFrm& frm = sheet();
    TTvADODataSet& rows = frm.Qry1();
    const struct {
        const char* name;
        const char* start;
        const char* end;
        QDateTime s, e;
        bool posts;
    } cases[] = {
        {"e1 before s1", "s1", "e1", may(3, 8), may(3, 7, 59), false},
        {"e1 equal to s1", "s1", "e1", may(3, 8), may(3, 8), true},
        {"e3 before s3", "s3", "e3", may(3, 16), may(3, 15), false},
        {"an end past midnight", "s2", "e2", may(3, 22), may(4, 2), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frm.LastDay = 2;
        rows.Append();
        // The first interval is made valid before the case writes its own pair, so a refusal can
        // come only from the interval under test. The cases on s1 and e1 overwrite it.
        rows.FieldByName(u"s1"_s).setValue(may(3, 6));
        rows.FieldByName(u"e1"_s).setValue(may(3, 14));
        rows.FieldByName(QString::fromLatin1(c.start)).setValue(c.s);
        rows.FieldByName(QString::fromLatin1(c.end)).setValue(c.e);
        try {
            rows.Post();
            EXPECT_TRUE(c.posts);
        } catch (const TDbError& e) {
            EXPECT_FALSE(c.posts);
            EXPECT_EQ(e.text(), u"שעת סיום קטנה משעת התחלה"_s);
            EXPECT_EQ(rows.State(), dsInsert);   // the row stays being typed
        }
        // A row that was posted is deleted and one that was refused is cancelled, so each case
        // starts from an empty sheet and the 3rd is free again.
        if (rows.State() == dsBrowse)
            rows.Delete();
        else
            rows.Cancel();
    }
}

TEST_F(TimeSheetTest, EnterGoesOnDownPostsANewDayAndTheDateEditorTakesAnEndPastMidnight)
{
    TWorkersTimeSheetFrm& frm = sheet();
    // Key events and focus need an active window; without this wait the key presses below might
    // not reach the grid.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
    QTableView* grid = frm.dbGrid1();
    TTvADODataSet& rows = frm.Qry1();
    const auto column = [&](const char16_t* field) { return frm.gridModel()->columnOf(QString::fromUtf16(field)); };
    // Despite its name this presses no key: it makes the field's cell current in the grid's
    // present row, as a click would.
    const auto enter = [&](const char16_t* field) {
        grid->setCurrentIndex(frm.gridModel()->index(grid->currentIndex().row(), column(field)));
    };
    frm.LastDay = 2;
    rows.Append();   // the 3rd, its times unset
    grid->setFocus();

    enter(u"s1");
    EXPECT_TRUE(frm.edtDate()->isVisibleTo(&frm));
    // Return must only move from s1 to e1. Had it posted or opened a picker, the row would no
    // longer be a plain insert on the next column.
    QTest::keyClick(grid, Qt::Key_Return);   // the next column, not the base's picker
    EXPECT_EQ(grid->currentIndex().column(), column(u"e1"));
    EXPECT_EQ(rows.State(), dsInsert);

    // The editor of the column entered writes its date as well: an end on the next day.
    rows.FieldByName(u"s1"_s).setValue(typed(22));
    // Setting the editor from code does not emit editingFinished, so the test emits it by hand to
    // stand for the user leaving the editor. The current column is e1 by now, and that is the
    // field that receives the date.
    frm.edtDate()->setDateTime(may(4, 2));
    Q_EMIT frm.edtDate()->editingFinished();
    EXPECT_EQ(rows.FieldByName(u"e1"_s).asDateTime(), may(4, 2));
    EXPECT_EQ(rows.FieldByName(u"s1"_s).asDateTime(), may(3, 22));
    // The date editor belongs to the time columns; on another column it has to go, or its value
    // could be written to the wrong field.
    enter(u"Holiday");
    EXPECT_FALSE(frm.edtDate()->isVisibleTo(&frm));

    QTest::keyClick(grid, Qt::Key_Down);   // a new day with its start posts before the grid moves on
    EXPECT_EQ(rows.State(), dsBrowse);
    // Posting makes the row one pending change; it is not in the database yet, which is why the
    // save button is enabled.
    EXPECT_EQ(rows.pendingCount(), 1);
    // Down has moved the grid on, so the 3rd is looked up again before its end is read.
    EXPECT_TRUE(rows.Locate(u"ADay"_s, 3));
    EXPECT_EQ(rows.FieldByName(u"e1"_s).asDateTime(), may(4, 2));
    EXPECT_TRUE(frm.btnCommit()->isEnabled());
}

TEST_F(TimeSheetTest, TwentyTwoDaysOfEightHoursSaveAndSumTo176)
{
    TWorkersTimeSheetFrm& frm = sheet();
    int added = 0;
    // May 2011 has 23 days that are neither Friday nor Saturday. The limit of 22 ends the loop
    // after the 30th and leaves the 31st out, so the sum is 22 * 8 = 176.
    for (int day = 1; day <= 31 && added < 22; ++day) {
        const int weekday = QDate(kYear, kMonth, day).dayOfWeek();
        if (weekday == Qt::Friday || weekday == Qt::Saturday)
            continue;
        addTypedDay(frm, day);
        ++added;
    }
    EXPECT_FALSE(frm.footer()->isVisible());   // the stored totals do not stand for changes not saved
    EXPECT_TRUE(frm.btnCommit()->isEnabled());
    // The record is cleared just before the save, so the counts below hold its calls alone: one
    // insert for each day and a single split of the hours for the whole month.
    m_calls.clear();
    frm.Label1Click();

    EXPECT_EQ(callsOf(u"SP22iDay_WorkersTimeSheet;1"_s).size(), 22);
    EXPECT_EQ(callsOf(u"SP22calcHours_WorkersTimeSheet;1"_s).size(), 1);
    // Totals are stored as fractions of a day, so 8 hours is 0.333... and the sum is multiplied by
    // 24. Rounding takes off the floating-point rest before the exact comparison.
    EXPECT_EQ(scalar(u"SELECT round(sum(TotRegular) * 24, 6) FROM WorkersTimeSheet WHERE UserCode = 5 "
                     "AND WorkerCode = 1 AND AYear = 2011 AND AMonth = 5"_s).toDouble(), 176.0);
    // The summary keeps the screen open with the month read anew.
    EXPECT_TRUE(frm.isVisible());
    EXPECT_EQ(frm.Qry1().RecordCount(), 22);
    EXPECT_FALSE(frm.btnCommit()->isEnabled());
    EXPECT_TRUE(frm.footer()->isVisible());
    EXPECT_EQ(frm.footerText(u"Reg"_s), u"176:00"_s);   // as the cells show hours
    EXPECT_EQ(frm.footerText(u"Ext"_s), u"00:00"_s);
}

TEST_F(TimeSheetTest, AnEmptyFirstIntervalTakesTheSecondWhenSaved)
{
    // The 3rd has only its second interval. The 4th has both and serves as the control, whose
    // intervals must stay where they are.
    addDay(kWorker, QDate(kYear, kMonth, 3), {}, {}, kHolding, u"08:00"_s, u"12:00"_s);
    addDay(kWorker, QDate(kYear, kMonth, 4), u"06:00"_s, u"10:00"_s, kHolding, u"11:00"_s, u"13:00"_s);
    TWorkersTimeSheetFrm& frm = sheet();
    ASSERT_FALSE(frm.readOnlySheet());
    // A pending change is needed, because a save with nothing pending does not reach the database
    // and the 3rd would stay as it was.
    addTypedDay(frm, 5);
    frm.btnCommitClick();

    EXPECT_EQ(days(kWorker, kYear, kMonth), u"3 08:00-12:00 4 06:00-10:00 5 06:00-14:00"_s);
    // The interval is moved, not copied: after the save the second pair is back at day zero, so
    // the 4 hours of the 3rd are not counted twice.
    EXPECT_EQ(count(u"WorkersTimeSheet WHERE UserCode = 5 AND ADay = 3 AND AMonth = 5 AND AYear = 2011 "
                    "AND s2 = '1899-12-30 00:00:00' AND e2 = '1899-12-30 00:00:00'"_s),
              1);
    EXPECT_EQ(count(u"WorkersTimeSheet WHERE UserCode = 5 AND ADay = 4 AND AMonth = 5 AND AYear = 2011 "
                    "AND s2 = '2011-05-04 11:00:00'"_s),
              1);
}

TEST_F(TimeSheetTest, NothingPendingCallsNothing)
{
    addDay(kWorker, QDate(kYear, kMonth, 3), u"06:00"_s, u"14:00"_s, kHolding);
    {
        TWorkersTimeSheetFrm& frm = sheet();
        m_calls.clear();
        frm.Label1Click();   // the summary link: nothing
        EXPECT_TRUE(frm.isVisible());
        frm.btnCommitClick();   // "שמור וצא": closes only
        EXPECT_FALSE(frm.isVisible());
    }
    // The form frees itself by deferred deletion, and no event loop runs here to carry that out,
    // so the events are sent by hand. The inner block has ended the use of the reference, and the
    // global pointer must be null afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(WorkersTimeSheetFrm, nullptr);
    // Closing may still make other calls; only the SP22 procedures, which write the days and split
    // the hours, must be absent.
    for (const DbCallRecord& call : m_calls)
        EXPECT_FALSE(call.procedure.startsWith(u"SP22"_s)) << qPrintable(call.procedure);
}

TEST_F(TimeSheetTest, CancelLeavesWithoutSavingAndTheWindowsCloseSaves)
{
    const struct {
        const char* name;
        bool cancel;
        int stored;
    } cases[] = {{"cancel", true, 0}, {"the window's close", false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so the year is emptied first; a day kept by one case would
        // spoil the count of the next.
        sql(u"DELETE FROM WorkersTimeSheet WHERE UserCode = 5 AND AYear = 2011"_s);
        TWorkersTimeSheetFrm& frm = sheet();
        addTypedDay(frm, 2);
        ASSERT_TRUE(frm.btnRollBack()->isEnabled());
        if (c.cancel)
            frm.btnRollBack()->click();
        else
            frm.close();
        EXPECT_FALSE(frm.isVisible());
        EXPECT_EQ(storedDays(), c.stored);
        // This removes the closed form before the next pass opens another.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(TimeSheetTest, DaysFromOutsideCarryTheirOwnDayAndAreSavedWithTheMonth)
{
    // As the clock import fills a sheet: shown without modality, its day counter set to 1.
    addDay(kWorker, QDate(kYear, kMonth, 30), u"06:00"_s, u"14:00"_s, kHolding);
    TWorkersTimeSheetFrm& frm = sheet();
    TTvADODataSet& rows = frm.Qry1();
    frm.LastDay = 1;
    // The 31st comes twice, with paying numbers 12 and 40. A row is told apart by day, holding and
    // paying number together, so the two must stay separate rows.
    const struct {
        int day;
        int payingNo;
        int from, to;
    } punches[] = {{31, kHolding, 6, 12}, {31, 40, 13, 17}, {2, kHolding, 7, 15}};
    for (const auto& p : punches) {
        SCOPED_TRACE(p.payingNo);
        ASSERT_FALSE(rows.Locate(u"ADay;VornNo;VornPayingNo"_s, QVariantList{p.day, kHolding, p.payingNo}));
        frm.AppendOutsideDay();   // after the 31st too: the day comes with it
        // The day goes in before the times, because a change of day moves the times already set.
        rows.FieldByName(u"ADay"_s).setValue(p.day);
        rows.FieldByName(u"VornPayingNo"_s).setValue(p.payingNo);
        rows.FieldByName(u"s1"_s).setValue(may(p.day, p.from));
        rows.FieldByName(u"e1"_s).setValue(may(p.day, p.to));
        rows.Post();
        EXPECT_TRUE(rows.Locate(u"ADay;VornNo;VornPayingNo"_s, QVariantList{p.day, kHolding, p.payingNo}));
    }
    // Typed by the user, a day past the month's last is still refused.
    frm.LastDay = 31;
    EXPECT_THROW(rows.Append(), TDbError);
    frm.btnCommitClick();
    EXPECT_FALSE(frm.isVisible());
    // The stored 30th survives next to the three days added, and the rows come out in day order,
    // not in the order they were entered.
    EXPECT_EQ(days(kWorker, kYear, kMonth), u"2 07:00-15:00 30 06:00-14:00 31 06:00-12:00 31 13:00-17:00"_s);
}

TEST_F(TimeSheetTest, TheEmbeddedDatabaseSavesAMonthWholeOrNotAtAll)
{
    // This stored day is the marker: it must outlast each refused save, and the one good save
    // replaces it, which shows that a save puts a whole month in place of the old one.
    addDay(kWorker, QDate(kYear, kMonth, 3), u"06:00"_s, u"14:00"_s, kHolding);
    admin(u"VornLocal_CreateAccount;1"_s, [](TTvADOStoredProc& p) {
        p.addParam(u"@PUser"_s, ftInteger, pdInput, 6);
        p.addParam(u"@PId"_s, ftString, pdInput, u"neighbour"_s, 50);
        p.addParam(u"@PPass"_s, ftString, pdInput, u"s3cret2"_s, 50);
        p.addParam(u"@PName"_s, ftString, pdInput, u"משק שכן"_s, 100);
    });
    // Worker 77 belongs to account 6, so two cases can ask for a worker who exists but is not
    // account 5's own.
    sql(u"INSERT INTO Workers (UserCode, Code, Name, WorkersGroupCode, Active) VALUES (6, 77, 'שכן', 1, 1)"_s);

    TWorkSheetDay day;
    day.day = 9;
    day.date = may(9);
    // The intervals lie in pairs, start then end. All are first set to day zero, meaning unset,
    // and only the first pair gets real times.
    day.times.fill(WorkSheetDayZero());
    day.times[0] = may(9, 7);
    day.times[1] = may(9, 15, 30);
    day.hoursInDay = DayZeroDuration(8 / 24.0);
    // Only the day number is out of range; the date stays the 9th. The good day is sent along with
    // it, and must not be saved on its own.
    TWorkSheetDay fortieth = day;
    fortieth.day = 40;
    const QString good = WriteWorkSheet({day});
    // The order matters: the good save comes last because it replaces the 3rd, which the refused
    // cases before it expect to find. Cutting three characters off the text breaks its closing
    // tag.
    const struct {
        const char* name;
        int user;
        int worker;
        QString xml;
        bool saved;
    } cases[] = {
        {"another account's worker", 5, 77, good, false},
        {"another account", 6, 77, good, false},
        {"unreadable text", 5, kWorker, good.left(good.size() - 3), false},
        {"a day of 40", 5, kWorker, WriteWorkSheet({day, fortieth}), false},
        {"the worker's month", 5, kWorker, good, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString message;
        EXPECT_EQ(LocalSaveWorkSheet(*data().Conn1, c.user, c.worker, kYear, kMonth, c.xml, message), c.saved);
        EXPECT_EQ(message.isEmpty(), c.saved) << qPrintable(message);
        EXPECT_EQ(days(kWorker, kYear, kMonth), c.saved ? u"9 07:00-15:30"_s : u"3 06:00-14:00"_s);
    }
    EXPECT_EQ(count(u"WorkersTimeSheet WHERE UserCode = 6"_s), 0);
    // A load is held to the same ownership: the worker is reported as not found, in words that do
    // not tell that another account has one.
    const TWorkSheet refused = LocalGetWorkSheet(*data().Conn1, 5, 77, kYear, kMonth);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, u"עובד 77 לא נמצא"_s);
}

// --- the web service on a loopback peer ------------------------------------------------------------

class TimeSheetServiceTest : public TimeSheetTest {
protected:
    void SetUp() override
    {
        TimeSheetTest::SetUp();
        RegisterWebServiceClients();
        // The address is written for each test, since it comes from that test's own loopback
        // server.
        RegWriteString(RegRoot::CurrentUser, kVornKey, u"VornWebService1URL"_s, server.url(u"/VornWebService1.asmx"_s));
        TSoapClient::setDefaultTimeout(2000);
    }
    void TearDown() override
    {
        // The default timeout is shared by all SOAP clients of the process, so it goes back to 0
        // and does not reach tests outside this fixture.
        TSoapClient::setDefaultTimeout(0);
        TimeSheetTest::TearDown();
    }

    // The requests of an operation the peer received.
    QList<RecordedRequest> requestsOf(const QByteArray& operation) const
    {
        QList<RecordedRequest> found;
        // The peer keeps loads and saves in one list; the SOAPAction header names the operation,
        // which is enough to separate them.
        for (const RecordedRequest& r : server.requests)
            if (r.header("SOAPAction").contains(operation))
                found << r;
        return found;
    }

    LoopbackHttpServer server;
};

TEST_F(TimeSheetServiceTest, TheSaveSendsTheWholeMonthInItsWrittenForm)
{
    // The answers are used in order: opening the sheet takes the first and the save takes the
    // second.
    server.queueAnswers({{.body = loadAnswer(true, readFormDay(1))}, {.body = saveAnswer(true)}});
    TWorkersTimeSheetFrm& frm = sheet(true);
    ASSERT_EQ(frm.Qry1().RecordCount(), 1);
    frm.Qry1().Last();
    frm.Qry1().Append();   // the 2nd, a Monday, with the 1st's times
    frm.Qry1().Post();
    m_calls.clear();
    frm.btnCommitClick();

    const QList<RecordedRequest> saves = requestsOf("Work_SaveWorkSheet");
    ASSERT_EQ(saves.size(), 1);
    // The written form is not the read form: the element is Table1, there are no user, worker,
    // year or month elements, the stamps have no +03:00 and the flag is spelled False. A row that
    // was only loaded still has to be sent, with its 9 hours as they came.
    const QString first =
        u"<Table1><ADay>1</ADay><ADate>2011-05-01T00:00:00</ADate><s1>2011-05-01T06:00:00</s1>"
        "<e1>2011-05-01T14:00:00</e1><s2>1899-12-30T00:00:00</s2><e2>1899-12-30T00:00:00</e2>"
        "<s3>1899-12-30T00:00:00</s3><e3>1899-12-30T00:00:00</e3><Holiday>False</Holiday><VornNo>12</VornNo>"
        "<VornPayingNo>12</VornPayingNo><TotRegular>0</TotRegular><TotExtra>0</TotExtra><TotExtra2>0</TotExtra2>"
        "<HoursInDay>1899-12-30T09:00:00</HoursInDay></Table1>"_s;
    // The second row is the first with its day and dates moved on by one. Its full day is 8 hours,
    // because a new row takes the worker's own day and not the 9 of the row before.
    QString second = first;
    second.replace(u"<ADay>1<"_s, u"<ADay>2<"_s).replace(u"2011-05-01"_s, u"2011-05-02"_s)
        .replace(u"T09:00:00</HoursInDay>"_s, u"T08:00:00</HoursInDay>"_s);
    const QString month = u"<NewDataSet>"_s + first + second + u"</NewDataSet>"_s;
    const QByteArray inner = "<Work_SaveWorkSheet><PUser>5</PUser><PWorker>1</PWorker><PYear>2011</PYear>"
                             "<PMonth>5</PMonth><XML>" + month.toHtmlEscaped().toUtf8() + "</XML></Work_SaveWorkSheet>";
    EXPECT_EQ(saves[0].body.toStdString(), SoapTest::envelope(inner).toStdString());
    // The hours are split where the month is kept; here, after the service has it.
    ASSERT_EQ(callsOf(u"SP22calcHours_WorkersTimeSheet;1"_s).size(), 1);
    EXPECT_EQ(paramValue(lastCall(u"SP22calcHours_WorkersTimeSheet;1"_s), u"@PWorker"_s).toInt(), kWorker);
    EXPECT_FALSE(frm.isVisible());
}

TEST_F(TimeSheetServiceTest, AFailedSaveKeepsTheChangesForTheNextSave)
{
    const struct {
        const char* name;
        CannedAnswer failure;
        QString error;   // empty: any
    } cases[] = {
        {"a false result", {.body = saveAnswer(false, "החודש נעול")}, u"החודש נעול"_s},
        {"the peer's error", {.status = 500, .body = "Server Error", .contentType = "text/html"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.requests.clear();
        questions.errors.clear();
        // One case needs three answers: the load, the failure, and the success that the second
        // click meets.
        server.queueAnswers({{.body = loadAnswer(true, readFormDay(1))}, c.failure, {.body = saveAnswer(true)}});
        TWorkersTimeSheetFrm& frm = sheet(true);
        frm.Qry1().Last();
        frm.Qry1().Append();
        frm.Qry1().Post();
        m_calls.clear();
        frm.btnCommit()->click();
        ASSERT_EQ(questions.errors.size(), 1);
        if (!c.error.isEmpty()) {
            EXPECT_EQ(questions.errors[0], c.error);
        }
        EXPECT_TRUE(frm.isVisible());
        EXPECT_TRUE(frm.btnCommit()->isEnabled());
        EXPECT_GT(frm.Qry1().pendingCount(), 0);
        // The hours must not be split after a failed save, because the service does not have the
        // month yet.
        EXPECT_TRUE(callsOf(u"SP22calcHours_WorkersTimeSheet;1"_s).isEmpty());

        frm.btnCommit()->click();   // sent again, whole
        const QList<RecordedRequest> saves = requestsOf("Work_SaveWorkSheet");
        ASSERT_EQ(saves.size(), 2);
        // The bodies must be equal byte for byte: the failed attempt may not drop, mark or reorder
        // a pending row.
        EXPECT_EQ(saves[0].body, saves[1].body);
        EXPECT_FALSE(frm.isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(TimeSheetServiceTest, TwoRowsOnTheLastDayLoadWhole)
{
    // The rows of the 31st differ only in paying number and start. Loading must take both,
    // although no further day could be added after the first of them.
    server.setAnswer({.body = loadAnswer(true, readFormDay(30) + readFormDay(31) + readFormDay(31, 13, u"15:00:00"_s))});
    TWorkersTimeSheetFrm& frm = sheet(true);
    EXPECT_FALSE(frm.readOnlySheet());
    EXPECT_TRUE(questions.errors.isEmpty());
    TTvADODataSet& rows = frm.Qry1();
    ASSERT_EQ(rows.RecordCount(), 3);
    EXPECT_TRUE(rows.Locate(u"ADay;VornNo;VornPayingNo"_s, QVariantList{31, kHolding, 13}));
    EXPECT_EQ(rows.FieldByName(u"s1"_s).asDateTime(), may(31, 15));
    // The 9 hours are the service's and are kept; the worker's own 8 would show that the load had
    // worked the day out anew.
    EXPECT_EQ(rows.FieldByName(u"HoursInDay"_s).asDateTime(), DayZeroDuration(9 / 24.0));
    // Rows filled in by the load are not changes. If they counted as pending, closing an untouched
    // sheet would send the month back.
    EXPECT_EQ(rows.pendingCount(), 0);
    EXPECT_FALSE(frm.btnCommit()->isEnabled());
}

TEST_F(TimeSheetServiceTest, AMonthNotReadWholeIsReadOnlyAndNeverSaved)
{
    const QString day1 = readFormDay(1);
    // Unreadable text gives no rows at all, even with a good first day in front, whereas one bad
    // day is left out and the others are shown. In both cases the sheet is read-only, since saving
    // sends the whole month and would lose what was not read. Unknown elements lose nothing, so
    // they leave it open for changes.
    const struct {
        const char* name;
        QByteArray answer;
        int rows;
        bool readOnly;
    } cases[] = {
        {"a false load", loadAnswer(false, day1, "אין גישה לחודש"), 1, true},
        {"malformed XML", loadAnswer(true, day1 + u"<Table><UserCode>5"_s), 0, true},
        {"nested a thousand deep", loadAnswer(true, u"<a>"_s.repeated(1001) + u"</a>"_s.repeated(1001)), 0, true},
        {"a date that is none", loadAnswer(true, day1 + readFormDay(2).replace(u"2011-05-02T14"_s, u"2011-05-0xT14"_s)), 1,
         true},
        {"a day of 40", loadAnswer(true, day1 + readFormDay(2).replace(u"<ADay>2<"_s, u"<ADay>40<"_s)), 1, true},
        {"the peer's error", SoapTest::fault("Server was unable to process request"), 0, true},
        {"unknown elements", loadAnswer(true, readFormDay(1, kHolding, u"06:00:00"_s, u"<Remark><b>x</b></Remark>"_s)), 1,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.requests.clear();
        questions.errors.clear();
        questions.asked.clear();
        // A SOAP fault travels with HTTP status 500, so the status follows from the body; the
        // other answers use 200.
        server.setAnswer({.status = c.answer.contains("soap:Fault") ? 500 : 200, .body = c.answer});
        TWorkersTimeSheetFrm& frm = sheet(true);
        TTvADODataSet& rows = frm.Qry1();
        EXPECT_EQ(rows.RecordCount(), c.rows);
        EXPECT_EQ(frm.readOnlySheet(), c.readOnly);
        EXPECT_EQ(frm.lblReadOnly()->isVisible(), c.readOnly);
        if (!c.readOnly) {
            EXPECT_TRUE(questions.errors.isEmpty() && questions.asked.isEmpty());
            frm.close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            continue;
        }
        // Said once, as an error or as the service's message.
        EXPECT_EQ(questions.errors.size() + questions.asked.size(), 1);
        EXPECT_THROW(rows.Append(), TDbError);
        // Edit is tried only where the load gave a row to edit.
        if (!rows.IsEmpty()) {
            EXPECT_THROW(rows.Edit(), TDbError);
        }
        EXPECT_FALSE(frm.btnCommit()->isEnabled());
        // Both ways to save are tried, the summary link and the save button's handler, and neither
        // may send a request.
        frm.Label1Click();
        frm.btnCommitClick();
        EXPECT_TRUE(requestsOf("Work_SaveWorkSheet").isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
