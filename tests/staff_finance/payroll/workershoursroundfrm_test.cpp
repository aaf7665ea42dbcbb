// The hour rounding opened from the hub on the real local database: its defaults, the checks
// against the hub's month, the question, the workers' choice and what the call sends.
#include "payrollfixture.h"

#include <QDateEdit>
#include <QToolButton>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>

using namespace Qt::StringLiterals;

class WorkersHoursRoundFrmTest : public PayrollTest {
protected:
    // Goes through the hub's own button, so the screen gets its month the way a user's would. The
    // click must be accepted: a hub year that is no number leaves WorkersHoursRoundFrm null, and
    // there is then nothing to return.
    TWorkersHoursRoundFrm& openFromHub(TWorkersSeleryFrm& frm)
    {
        QTest::mouseClick(frm.SpeedButton4(), Qt::LeftButton);
        EXPECT_NE(WorkersHoursRoundFrm, nullptr);
        return *WorkersHoursRoundFrm;
    }
};

TEST_F(WorkersHoursRoundFrmTest, DefaultsFromTheHubSendTimesAsFractionsOfADay)
{
    auto& frm = openFromHub(hub(2025, 3));
    EXPECT_TRUE(frm.isVisible());
    EXPECT_EQ(frm.windowTitle(), u"עיגול שעות עבודה בגליונות עבודה"_s);
    EXPECT_EQ(frm.FromDate()->date(), QDate(2025, 3, 1));
    EXPECT_EQ(frm.ToDate()->date(), QDate(2025, 3, 31));
    EXPECT_EQ(frm.FromDate()->text(), u"01/03/2025"_s);
    EXPECT_EQ(frm.FromTime()->text(), u"05:31"_s);
    EXPECT_TRUE(frm.cxRadioButton1()->isChecked());

    // One start inside the default window of 05:31 to 06:29 and one after it. 05:45 becomes 06:00,
    // while 06:45 stays as typed.
    addDay(2, QDate(2025, 3, 2), u"05:45"_s, u"14:00"_s);
    addDay(3, QDate(2025, 3, 2), u"06:45"_s, u"14:00"_s);
    // The answers are queued before the click because both questions come up while it is still
    // being handled: first the confirmation, then the completion notice.
    questions.answer(mrOk);
    questions.answer(mrOk);
    QTest::mouseClick(frm.btnCommit(), Qt::LeftButton);
    ASSERT_EQ(questions.asked.size(), 2);
    EXPECT_EQ(questions.asked[0].buttons, mbOK | mbCancel);
    EXPECT_EQ(questions.asked[1].text,
              u"הפעולה הסתיימה, שימ/י לב חובה להכנס לגליון עבודה של כל עובד וללחוץ על כפתור חשב סיכום"_s);
    const DbCallRecord call = lastCall(u"SP22ARound_WorkersTimeSheet;1"_s);
    EXPECT_EQ(paramNames(call), QStringList({u"@PUser"_s, u"@PFromDate"_s, u"@PToDate"_s, u"@PFromTime"_s, u"@PToTime"_s,
                                             u"@PSetTime"_s, u"@POpType"_s, u"@PWorkers"_s}));
    // A time travels as minutes over 1440: 05:31 is 331 / 1440 = 0.229861, and 06:29 is 389 / 1440
    // = 0.270139. These fractions have no exact binary form, hence the tolerance; 06:00 is exactly
    // 0.25.
    EXPECT_NEAR(paramValue(call, u"@PFromTime"_s).toDouble(), 0.229861, 1e-6);
    EXPECT_NEAR(paramValue(call, u"@PToTime"_s).toDouble(), 0.270139, 1e-6);
    EXPECT_DOUBLE_EQ(paramValue(call, u"@PSetTime"_s).toDouble(), 0.25);
    EXPECT_EQ(paramValue(call, u"@POpType"_s).toInt(), 1);
    // An empty list stands for all the workers, which is why both workers' days were open to
    // rounding.
    EXPECT_EQ(paramValue(call, u"@PWorkers"_s).toString(), u""_s);
    EXPECT_EQ(paramValue(call, u"@PToDate"_s).toDateTime(), QDateTime(QDate(2025, 3, 31), QTime(0, 0)));
    EXPECT_EQ(days(2, 2025, 3), u"2 06:00-14:00"_s);
    EXPECT_EQ(days(3, 2025, 3), u"2 06:45-14:00"_s);
    EXPECT_TRUE(frm.isVisible());   // it stays open

    // Ends, and a cancelled question runs nothing.
    frm.cxRadioButton2()->setChecked(true);
    // The asked questions pile up across clicks, so the two from above must go before counting
    // again.
    questions.asked.clear();
    questions.answer(mrCancel);
    m_calls.clear();
    QTest::mouseClick(frm.btnCommit(), Qt::LeftButton);
    EXPECT_EQ(questions.asked.size(), 1);
    EXPECT_TRUE(m_calls.isEmpty());
}

TEST_F(WorkersHoursRoundFrmTest, DatesOutsideTheHubsMonthAndLongChoicesAreRefused)
{
    auto& frm = openFromHub(hub(2025, 3));
    // Each case breaks one rule and keeps the others, so the error can come from that rule alone.
    struct Case {
        const char* name;
        QDate from, to;
        QString workers, error;
    };
    // The long choice is 251 codes of three digits with 250 commas between them: 753 + 250 = 1003
    // characters, just over the limit of 1000.
    const Case cases[] = {
        {"28 February", QDate(2025, 2, 28), QDate(2025, 3, 31), u""_s,
         u"תאריך ההתחלה חייב להיות בתחום החודש שנבחר - הפעולה בוטלה"_s},
        {"1 April", QDate(2025, 3, 1), QDate(2025, 4, 1), u""_s,
         u"תאריך הסיום חייב להיות בתחום החודש שנבחר - הפעולה בוטלה"_s},
        {"over 1000 characters", QDate(2025, 3, 1), QDate(2025, 3, 31),
         QStringList(251, u"123"_s).join(u','), u"הבחירה ארוכה מדי לפעולה אחת (1003 תווים, עד 1000): "
                                                 "יש לבחור פחות עובדים, או את כל העובדים"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both dates and the list are set anew each time; otherwise a wrong date from one case
        // would answer for the next.
        frm.FromDate()->setDate(c.from);
        frm.ToDate()->setDate(c.to);
        frm.WorkerList = c.workers;
        questions.errors.clear();
        m_calls.clear();
        QTest::mouseClick(frm.btnCommit(), Qt::LeftButton);
        EXPECT_EQ(questions.errors, QStringList({c.error}));
        // The checks come before the confirmation, so a refused entry neither asks nor sends.
        EXPECT_TRUE(questions.asked.isEmpty());
        EXPECT_TRUE(m_calls.isEmpty());
    }
}

TEST_F(WorkersHoursRoundFrmTest, WorkersChoiceKeepsAllOrTheTickedCodes)
{
    auto& frm = openFromHub(hub(2025, 3));
    if (!data().WorkersQry->Active())
        data().WorkersQry->Open();
    TDataSet active;
    // The filter goes on a clone, which leaves the shared worker query unfiltered for the screen
    // that reads it.
    active.Clone(*data().WorkersQry);
    active.setFilter(u"Active = 1"_s);
    active.setFiltered(true);
    QStringList codes;
    for (active.First(); !active.Eof(); active.Next())
        codes << active.FieldByName(u"Code"_s).asString();
    const auto choose = [&](const std::function<void(TSelectFrm&)>& tick, int result = mrOk) {
        // The handler runs later, while the picker is up, so it holds its own copies of tick and
        // result. Its return value becomes the dialog's answer.
        questions.dialogHandler = [&, tick, result](QDialog& dialog) {
            auto& picker = static_cast<TSelectFrm&>(dialog);
            EXPECT_EQ(picker.clb1()->item(0)->text(), u"כל העובדים"_s);
            // Row 0 is the "all workers" entry, so an active worker at codes[i] stands on row i +
            // 1.
            EXPECT_EQ(picker.clb1()->count(), codes.size() + 1);
            tick(picker);
            return result;
        };
        QTest::mouseClick(frm.JvXPButton1(), Qt::LeftButton);
    };
    choose([](TSelectFrm& picker) { picker.setChecked(2, true); });   // "all" left ticked
    // A worker on row 2 was ticked as well, but the "all" entry wins and the list stays empty.
    EXPECT_EQ(frm.WorkerList, u""_s);
    choose([](TSelectFrm& picker) {
        picker.setChecked(0, false);
        picker.setChecked(1, true);
        picker.setChecked(3, true);
    });
    // Rows 1 and 3 give codes[0] and codes[2], joined by a comma in row order.
    EXPECT_EQ(frm.WorkerList, codes[0] + u',' + codes[2]);
    choose([](TSelectFrm&) {}, mrCancel);
    // Cancelling leaves the previous choice in place instead of clearing it.
    EXPECT_EQ(frm.WorkerList, codes[0] + u',' + codes[2]);
}
