// The shared date picker: today on first opening, a Friday-Saturday weekend, the picked day
// with no time, and an instance that is hidden (not freed) and keeps its date.
#include "framework/pickers/dateobjfrm.h"
#include "support/testdatabase.h"
#include "support/testmainfrm.h"
#include "support/testseams.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QPushButton>
#include <QTextCharFormat>

using namespace Qt::StringLiterals;

namespace {
class DateObjFrmTest : public DatabaseTest {
protected:
    void TearDown() override
    {
        delete DateObjFrm;   // it holds this test's connection
        DatabaseTest::TearDown();
    }
    TestMainFrm m_main;
    ScriptedQuestions m_questions;
};
} // namespace

TEST_F(DateObjFrmTest, WeekendIsFridayAndSaturday)
{
    const QCalendarWidget& calendar = *TDateObjFrm::instance(conn()).MonthCalendar1();
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day) {
        SCOPED_TRACE(day);
        const bool weekend = day == Qt::Friday || day == Qt::Saturday;
        EXPECT_EQ(calendar.weekdayTextFormat(Qt::DayOfWeek(day)).foreground().color() == Qt::red, weekend);
    }
}

TEST_F(DateObjFrmTest, OkGivesThePickedDayWithoutTimeAndTheSharedInstanceKeepsIt)
{
    TDateObjFrm& frm = TDateObjFrm::instance(conn());
    EXPECT_EQ(frm.date(), QDateTime(QDate::currentDate(), QTime(0, 0)));

    const QDate picked(2024, 3, 15);
    m_questions.dialogHandler = [&](QDialog& dialog) {
        dialog.findChild<QCalendarWidget*>(u"MonthCalendar1"_s)->setSelectedDate(picked);
        dialog.findChild<QPushButton*>(u"BtnOk"_s)->click();
        return dialog.result();
    };
    EXPECT_EQ(frm.ShowModal(), mrOk);
    EXPECT_EQ(frm.date(), QDateTime(picked, QTime(0, 0)));
    EXPECT_EQ(DateObjFrm, &frm);
    EXPECT_TRUE(frm.isHidden());
    EXPECT_TRUE(frm.isWindow());
    // The root's close handler ran: the window row is stored under the picker's key.
    EXPECT_EQ(db().scalar(u"SELECT count(*) FROM Screens WHERE ScreenName = 'DateObjFrm' AND FieldName = 'General'"_s)
                  .toInt(), 1);

    m_questions.dialogHandler = [](QDialog& dialog) {
        dialog.findChild<QPushButton*>(u"BtnCancel"_s)->click();
        return dialog.result();
    };
    EXPECT_EQ(TDateObjFrm::instance(conn()).ShowModal(), mrCancel);
    EXPECT_EQ(frm.date().date(), picked);   // the next opening shows the last date
}
