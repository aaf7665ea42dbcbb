// The pest monitoring diary on the demo account: the values a new check carries from the last
// one posted, its writes, the pickers of the group, the pest and the spread, the time typed
// without a calendar, and the copy of the day's checks through the criteria dialog.
#include "monitoringfixture.h"

#include "framework/texts/langstrings.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {
// Runs the pest monitoring screen by appending and posting rows through its dataset, then compares
// the recorded procedure calls and the stored rows with what was entered. A check keeps its day
// and its time in separate fields, so today() builds the first at midnight and at() the second.
// Lists and dialogs are answered by handlers, which have to be in place before the key or click
// that opens them. Checks on calls clear m_calls first, so that only the action under test is
// seen.
QDateTime today() { return QDateTime(QDate::currentDate(), QTime(0, 0)); }
// The date part is day zero of the date format, so at(8, 30) is 1899-12-30 08:30, the form in
// which ATime holds half past eight.
QDateTime at(int hour, int minute) { return QDateTime(QDate(1899, 12, 30), QTime(hour, minute)); }

class PestMonitorTest : public MonitoringTest {
protected:
    // A check with every required value but the time, posted when `time` is given.
    void addCheck(TDiaryPetsMonitorFrm& frm, const QVariant& time, const QString& performer, int group)
    {
        TTvADODataSet& rows = *frm.DS1();
        rows.Append();
        // An invalid value leaves ATime as Append() set it, which may be the time carried from the
        // last posted check, rather than clearing it.
        if (time.isValid())
            rows.FieldByName(u"ATime"_s).setValue(time);
        rows.FieldByName(u"FieldUnit"_s).setValue(u"שורה 2"_s);
        rows.FieldByName(u"PreformerName"_s).setValue(performer);
        rows.FieldByName(u"OpType"_s).setValue(group);
        rows.FieldByName(u"Name"_s).setValue(u"כנימות עלה"_s);
        rows.FieldByName(u"SpreadCode"_s).setValue(3);
        rows.Post();
    }
};
} // namespace

TEST_F(PestMonitorTest, ANewCheckStartsWithTheLastPostedTimePointPerformerAndGroupButNotMidnight)
{
    auto& frm = showOnPlot<TDiaryPetsMonitorFrm>(u"1"_s);
    ASSERT_TRUE(frm.Date()->isVisible());
    EXPECT_EQ(frm.Date()->date(), QDate::currentDate());
    TTvADODataSet& rows = *frm.DS1();

    m_calls.clear();
    addCheck(frm, at(8, 30), u"Inspector 1"_s, 2);
    ASSERT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.value(0));
    EXPECT_EQ(paramValue(lastCall(u"SP110_GetTableKey;1"_s), u"@PTable"_s).toString(), u"DiaryPetsMonitor"_s);
    const DbCallRecord insert = lastCall(u"SP19i_DiaryPetsMonitor;1"_s);
    EXPECT_EQ(paramNames(insert),
              (QStringList{u"@PUser"_s, u"@PSerial"_s, u"@PADate"_s, u"@PATime"_s, u"@PFieldOpCode"_s,
                           u"@PFieldCode"_s, u"@PFieldUnit"_s, u"@PPreformerName"_s, u"@POpType"_s, u"@PName"_s,
                           u"@PSpreadCode"_s, u"@PTreatment"_s, u"@PTreatmentDate"_s, u"@PRemarks"_s}));
    // addCheck sets no date, so this one comes from the screen.
    EXPECT_EQ(paramValue(insert, u"@PADate"_s).toDateTime(), today());
    EXPECT_EQ(paramValue(insert, u"@PFieldOpCode"_s).toInt(), 8);
    EXPECT_EQ(paramValue(insert, u"@PFieldCode"_s).toInt(), plotCode(u"1"_s));
    EXPECT_TRUE(paramValue(insert, u"@PTreatmentDate"_s).isNull());   // no next treatment
    EXPECT_EQ(paramValue(insert, u"@PRemarks"_s).toString(), QString());

    // The second row shows what is carried over: the time, the check point, the performer and the
    // group. The name is not, since it has to be chosen for each check.
    rows.Append();
    EXPECT_EQ(rows.FieldByName(u"ATime"_s).asDateTime(), at(8, 30));
    EXPECT_EQ(rows.FieldByName(u"FieldUnit"_s).asString(), u"שורה 2"_s);
    EXPECT_EQ(rows.FieldByName(u"PreformerName"_s).asString(), u"Inspector 1"_s);
    EXPECT_EQ(rows.FieldByName(u"OpType"_s).asInteger(), 2);
    EXPECT_TRUE(rows.FieldByName(u"Name"_s).isNull());
    // While the row is only appended its serial is -1; the key is asked for on the way to being
    // stored.
    EXPECT_EQ(rows.FieldByName(u"UserSerial"_s).asInteger(), -1);
    rows.Cancel();

    // A check at exactly 00:00: the next one starts without a time.
    addCheck(frm, at(0, 0), u"Inspector 2"_s, 3);
    rows.Append();
    // at(0, 0) is a real value and was posted, yet midnight counts as no time when it would be
    // carried over. The performer below did carry over, so the check itself was remembered.
    EXPECT_TRUE(rows.FieldByName(u"ATime"_s).isNull());
    EXPECT_EQ(rows.FieldByName(u"PreformerName"_s).asString(), u"Inspector 2"_s);
    rows.Cancel();

    // A failed post remembers nothing and sends nothing.
    m_calls.clear();
    // This row starts without a time, because the last posted check was at midnight, and without a
    // name, so the post has to fail.
    rows.Append();
    rows.FieldByName(u"PreformerName"_s).setValue(u"Inspector 3"_s);
    EXPECT_THROW(rows.Post(), TDbError);
    EXPECT_TRUE(callsOf(u"SP19i_DiaryPetsMonitor;1"_s).isEmpty());
    rows.Cancel();
    rows.Append();
    // Still Inspector 2: the values are remembered after a successful post, not when they are
    // typed.
    EXPECT_EQ(rows.FieldByName(u"PreformerName"_s).asString(), u"Inspector 2"_s);
    rows.Cancel();

    // Two rows, the checks of Inspectors 1 and 2. The cancelled rows and the failed post left
    // nothing in the table.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM DiaryPetsMonitor WHERE UserCode = 5 AND date(ADate) = date('now', "
                     "'localtime') AND FieldCode = %1"_s.arg(plotCode(u"1"_s))).toInt(), 2);
    // A next-treatment date goes with the update.
    ASSERT_TRUE(rows.Locate(u"PreformerName"_s, u"Inspector 1"_s));
    rows.Edit();
    rows.FieldByName(u"TreatmentDate"_s).setValue(QDateTime(QDate(2026, 5, 1), QTime(0, 0)));
    rows.Post();
    EXPECT_EQ(paramValue(lastCall(u"SP19u_DiaryPetsMonitor;1"_s), u"@PTreatmentDate"_s).toDateTime(),
              QDateTime(QDate(2026, 5, 1), QTime(0, 0)));
    // The parameter alone would not show that the update reached the row, so the date is read back
    // from the table too.
    EXPECT_EQ(scalar(u"SELECT TreatmentDate FROM DiaryPetsMonitor WHERE PreformerName = 'Inspector 1'"_s).toDateTime(),
              QDateTime(QDate(2026, 5, 1), QTime(0, 0)));
}

TEST_F(PestMonitorTest, TheNamesPickerAsksForTheRowsGroupAndTakesTheNameChosen)
{
    auto& frm = showOnPlot<TDiaryPetsMonitorFrm>(u"1"_s);
    TTvADODataSet& rows = *frm.DS1();
    rows.Append();
    QStringList offered;
    // An empty choice cancels the list, while the entries it showed are still collected in
    // offered.
    answerList(offered, u"Name"_s, {});
    m_calls.clear();
    enterOn(frm, u"Name"_s);
    // Without a group in the row the procedure is asked with 0.
    EXPECT_EQ(paramValue(lastCall(u"SP115sl_GetDiaryPetsNameByUser;1"_s), u"@POp"_s).toInt(), 0);   // no group yet
    EXPECT_EQ(List1Frm->windowTitle(), LangText(1351));
    EXPECT_TRUE(rows.FieldByName(u"Name"_s).isNull());   // cancelled

    // The group first, from its list; then the names are the group's.
    QStringList groups;
    // Picks the entry whose Code is 3. The list opens from the lookup column, but the choice is
    // written to OpType, and LuPatsMonitorType then shows the name belonging to that code.
    answerList(groups, u"Code"_s, 3);
    enterOn(frm, u"LuPatsMonitorType"_s);
    EXPECT_EQ(List1Frm->windowTitle(), LangText(1352));
    EXPECT_EQ(groups.size(), 10);
    EXPECT_EQ(rows.FieldByName(u"OpType"_s).asInteger(), 3);
    EXPECT_EQ(rows.FieldByName(u"LuPatsMonitorType"_s).asString(), u"מחלות פטרייתיות"_s);

    // Emptied so that names from the first opening cannot decide the checks below.
    offered.clear();
    answerList(offered, u"Name"_s, u"קימחון"_s);
    enterOn(frm, u"Name"_s);
    EXPECT_EQ(paramValue(lastCall(u"SP115sl_GetDiaryPetsNameByUser;1"_s), u"@POp"_s).toInt(), 3);
    EXPECT_TRUE(offered.contains(u"כשותית"_s));
    // This name belongs to another group, so its absence shows that the list was narrowed to group
    // 3.
    EXPECT_FALSE(offered.contains(u"כנימות עלה"_s));   // an insect
    EXPECT_EQ(rows.FieldByName(u"Name"_s).asString(), u"קימחון"_s);

    QStringList spreads;
    // The spread works like the group: the code 5 goes to SpreadCode and its name appears in
    // LuSpread.
    answerList(spreads, u"Code"_s, 5);
    enterOn(frm, u"LuSpread"_s);
    EXPECT_EQ(List1Frm->windowTitle(), LangText(1350));
    EXPECT_EQ(rows.FieldByName(u"SpreadCode"_s).asInteger(), 5);
    EXPECT_EQ(rows.FieldByName(u"LuSpread"_s).asString(), u"גבוהה"_s);
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.value(0));
}

TEST_F(PestMonitorTest, EnterOnTheTimeOpensNoCalendarAndOnTheNextTreatmentDateItDoes)
{
    auto& frm = showOnPlot<TDiaryPetsMonitorFrm>(u"1"_s);
    frm.DS1()->Append();
    int calendars = 0;
    m_questions.dialogHandler = [&](QDialog& dialog) {
        // The calendar may be the dialog itself or sit inside another one, so both arrangements
        // are counted.
        if (dialog.objectName() == u"DateObjFrm"_s || dialog.isAncestorOf(DateObjFrm))
            ++calendars;
        // Cancelling closes whatever opens at once and leaves the field as it was.
        return int(mrCancel);
    };
    enterOn(frm, u"ATime"_s);
    EXPECT_EQ(calendars, 0);
    // The same handler sees this calendar, which shows that the 0 above was not a failure to
    // recognise one.
    enterOn(frm, u"TreatmentDate"_s);
    EXPECT_EQ(calendars, 1);
}

TEST_F(PestMonitorTest, F2MovesBetweenThePlotTheDateAndTheGrid)
{
    auto& frm = showOnPlot<TDiaryPetsMonitorFrm>(u"1"_s);
    // The keys go to the application's focus widget, which exists only once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
    frm.edtField()->setFocus();
    // Starting from the plot, three presses go to the date, then the grid, then back to the plot,
    // which closes the circle.
    const QWidget* order[] = {frm.Date(), frm.dbGrid1(), frm.edtField()};
    for (const QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        const QWidget* focused = QApplication::focusWidget();
        // A compound widget may pass the focus to a child, such as an inner edit, so a focused
        // descendant counts as well.
        EXPECT_TRUE(focused == next || next->isAncestorOf(focused)) << qPrintable(next->objectName());
    }
}

TEST_F(PestMonitorTest, TheCopySendsTheDialogsPlotsAndDateAndTheRowsOnScreenStay)
{
    auto& frm = showOnPlot<TDiaryPetsMonitorFrm>(u"1"_s);
    addCheck(frm, at(7, 0), u"Inspector 1"_s, 1);
    // Copying to another day keeps the copies apart from the original, so they can be counted by
    // date alone.
    const QDate tomorrow = QDate::currentDate().addDays(1);
    // The first pass names plot 2 by its code. The second leaves the plots empty, and the empty
    // text must reach the procedure unchanged.
    for (const QString& plots : {QString::number(plotCode(u"2"_s)), QString()}) {
        SCOPED_TRACE(plots.toStdString());
        TRangeKinds shown;
        // Stands in for the user while the dialog is open: it notes which criteria are offered,
        // then fills in the plots and the target date. It holds this pass's variables by
        // reference, so it must be replaced before any dialog opens after the loop.
        m_questions.dialogHandler = [&](QDialog&) {
            shown = RangeFrm->Kinds;
            RangeFrm->FieldsCodes = plots;
            RangeFrm->FromDate()->setDate(tomorrow);
            return int(mrOk);
        };
        m_calls.clear();
        m_questions.asked.clear();
        // Emits the label's own signal, as a click on its link would.
        frm.Label7()->linkActivated(u"copy"_s);
        ASSERT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.value(0));
        EXPECT_EQ(shown, (TRangeKinds{TRangeKind::UpToDate, TRangeKind::Fields, TRangeKind::ActiveFieldsOnly}));
        const DbCallRecord copy = lastCall(u"SP1022_CopyPetsMonitor;1"_s);
        EXPECT_EQ(paramNames(copy), (QStringList{u"@FromField"_s, u"@PToFields"_s, u"@PFromDate"_s, u"@PToDate"_s}));
        EXPECT_EQ(paramValue(copy, u"@FromField"_s).toInt(), plotCode(u"1"_s));
        EXPECT_EQ(paramValue(copy, u"@PToFields"_s).toString(), plots);
        // The source day is the one on the screen; the target day is what was set in the dialog's
        // date edit.
        EXPECT_EQ(paramValue(copy, u"@PFromDate"_s).toDateTime(), today());
        EXPECT_EQ(paramValue(copy, u"@PToDate"_s).toDateTime(), QDateTime(tomorrow, QTime(0, 0)));
        ASSERT_EQ(m_questions.asked.size(), 1);
        EXPECT_EQ(m_questions.asked[0].text, LangText(1802));
        // The copies are dated tomorrow, so the day on the screen has nothing new to show.
        EXPECT_TRUE(callsOf(u"SP19s_DiaryPetsMonitor;1"_s).isEmpty());   // not read again
    }
    // Plot 2 by name, then every active plot of the season: plot 2 once only.
    const int active = scalar(u"SELECT count(*) FROM Fields WHERE UserCode = 5 AND AYear = 2026 AND Active = 1"_s).toInt();
    // Plot 2 was a target in both passes. Had the second pass added its check again, the count
    // would be one more than the number of active plots.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM DiaryPetsMonitor WHERE UserCode = 5 AND date(ADate) = '%1'"_s
                         .arg(tomorrow.toString(Qt::ISODate))).toInt(), active);

    // A cancelled dialog copies nothing.
    m_questions.dialogHandler = [](QDialog&) { return int(mrCancel); };
    m_calls.clear();
    // Calls the handler directly; after the cancel it must return before reaching the copy
    // procedure.
    frm.Label7Click();
    EXPECT_TRUE(callsOf(u"SP1022_CopyPetsMonitor;1"_s).isEmpty());
}

TEST_F(PestMonitorTest, TheScreenSpeaksTheUsersLanguage)
{
    struct Case {
        int lang;
        QString caption;
        QStringList titles;
    };
    const Case cases[] = {
        {1, u"יומן פיקוח מזיקים ומחלות"_s,
         {u"שעה"_s, u"נק' ביקורת"_s, u"מבצע"_s, u"קבוצת בדיקה"_s, u"גורם נבדק"_s, u"תפוצה"_s, u"המלצת טיפול"_s,
          u"תאריך טיפול הבא"_s, u"הערות"_s}},
        {2, u"Pest control dairy"_s,
         {u"Time"_s, u"Check point"_s, u"Done by"_s, u"Group"_s, u"Reason"_s, u"Dispersion"_s,
          u"treatment recommendation"_s, u"next treatment"_s, u"remarks"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        // Set before the form is built, so that its caption, titles and labels come up in this
        // language.
        Lang = c.lang;
        auto& frm = showOnPlot<TDiaryPetsMonitorFrm>(u"1"_s);
        EXPECT_EQ(frm.windowTitle(), c.caption);
        EXPECT_EQ(titles(frm), c.titles);
        EXPECT_EQ(frm.findChild<QLabel*>(u"StatusPanel0"_s)->text(), LangText(1349));
        EXPECT_TRUE(frm.Label7()->text().contains(LangText(1371)));
        // The required-field message names the spread and the group by their titles.
        frm.DS1()->Append();
        // The time, performer, group and name are filled in, which leaves the missing spread to
        // stop the post.
        frm.DS1()->FieldByName(u"ATime"_s).setValue(at(9, 0));
        frm.DS1()->FieldByName(u"PreformerName"_s).setValue(u"X"_s);
        frm.DS1()->FieldByName(u"OpType"_s).setValue(1);
        frm.DS1()->FieldByName(u"Name"_s).setValue(u"Y"_s);
        try {
            frm.DS1()->Post();
            ADD_FAILURE() << "posted without a spread";
        } catch (const TDbError& e) {
            EXPECT_TRUE(e.text().contains(LangText(1345))) << qPrintable(e.text());
        }
        // The refused row is still open, so it is dropped before the form is deleted and the next
        // language begins.
        frm.DS1()->Cancel();
        delete &frm;
    }
}
