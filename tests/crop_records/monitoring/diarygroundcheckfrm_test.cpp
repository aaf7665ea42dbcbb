// The soil and water tests of a plot on the demo account: a test dated today that needs its
// time, the measurements sent as typed or as 0, the plot keys reading the next plot's tests,
// and the titles that keep the chemists' names in every language.
#include "monitoringfixture.h"

#include "framework/texts/langstrings.h"

#include <QDateEdit>
#include <QLineEdit>

using namespace Qt::StringLiterals;

// Drives the soil and water test screen through its dataset and compares the recorded stored
// procedure calls, and at times the database itself, with what was typed. showOnPlot opens the
// screen on a named plot; the tests that look at calls clear m_calls just before the action, so
// that lastCall finds the call it caused. A new row needs its time before it can be posted, and
// measurements left untyped reach the procedure as 0.
TEST_F(MonitoringTest, ANewTestWithoutATimeIsRefusedAndSendsNothing)
{
    auto& frm = showOnPlot<TDiaryGroundCheckFrm>(u"1"_s);
    TTvADODataSet& rows = *frm.DS1();
    rows.Append();
    EXPECT_EQ(rows.FieldByName(u"ADate"_s).asDateTime(), QDateTime(QDate::currentDate(), QTime(0, 0)));
    EXPECT_TRUE(rows.FieldByName(u"ATime"_s).isNull());
    rows.FieldByName(u"EC"_s).setValue(1.2);
    m_calls.clear();
    try {
        rows.Post();
        // Post() must not come back normally. ADD_FAILURE records that without leaving the test,
        // so the checks after the block still run.
        ADD_FAILURE() << "posted without a time";
    } catch (const TDbError& e) {
        // The message names the field by its title in the user's language, not by the column name
        // ATime.
        EXPECT_EQ(e.text(), u"Field '%1' must have a value"_s.arg(LangText(1361)));
    }
    EXPECT_EQ(rows.State(), dsInsert);
    EXPECT_TRUE(m_calls.isEmpty());
}

TEST_F(MonitoringTest, OnlyTheECTypedSendsZeroForEveryOtherValue)
{
    auto& frm = showOnPlot<TDiaryGroundCheckFrm>(u"1"_s);
    TTvADODataSet& rows = *frm.DS1();
    rows.Append();
    // A time is kept as a date-time on 30 December 1899, day zero of the date format; only 09:15
    // carries meaning.
    rows.FieldByName(u"ATime"_s).setValue(QDateTime(QDate(1899, 12, 30), QTime(9, 15)));
    rows.FieldByName(u"EC"_s).setValue(1.2);
    m_calls.clear();
    rows.Post();
    ASSERT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.value(0));
    EXPECT_EQ(paramValue(lastCall(u"SP110_GetTableKey;1"_s), u"@PTable"_s).toString(), u"DiaryGroundCheck"_s);
    const DbCallRecord insert = lastCall(u"SP20iA_DiaryGroundCheck;1"_s);
    const QStringList names{u"@PUser"_s, u"@PSerial"_s, u"@PADate"_s, u"@PATime"_s, u"@PFieldOpCode"_s,
                            u"@PFieldCode"_s, u"@PFieldUnit"_s, u"@PDepth"_s, u"@PEC"_s, u"@PNo3"_s,
                            u"@PN"_s, u"@PP"_s, u"@PK"_s, u"@PRemarks"_s, u"@PTens"_s,
                            u"@PCL"_s, u"@PNo2"_s, u"@PPH"_s, u"@NinLeafstalk"_s};
    EXPECT_EQ(paramNames(insert), names);
    EXPECT_EQ(paramValue(insert, u"@PEC"_s).toDouble(), 1.2);
    EXPECT_EQ(paramValue(insert, u"@PFieldOpCode"_s).toInt(), 9);
    // mid(7) skips the names up to @PFieldUnit and leaves twelve, from @PDepth on. Without the EC
    // and the remarks, ten numbers must be 0.
    for (const QString& zero : names.mid(7)) {
        if (zero == u"@PEC"_s)
            continue;
        const QVariant v = paramValue(insert, zero);
        // Checked first because a null value also converts to 0 and would pass the number check.
        EXPECT_FALSE(v.isNull()) << qPrintable(zero);
        if (zero == u"@PRemarks"_s)
            EXPECT_EQ(v.toString(), QString());
        else
            EXPECT_EQ(v.toDouble(), 0) << qPrintable(zero);
    }
    // In SQL, joining text with NULL gives NULL, so this result also proves that PH was stored as
    // 0.0 and not left out.
    EXPECT_EQ(scalar(u"SELECT EC || ' ' || PH || ' ' || time(ATime) FROM DiaryGroundCheck WHERE UserCode = 5"_s).toString(),
              u"1.2 0.0 09:15:00"_s);
}

TEST_F(MonitoringTest, APlotChangeReadsThatPlotsTests)
{
    // The only test belongs to plot 2 and is in the table before the screen opens on plot 1, whose
    // list must be empty.
    sql(u"INSERT INTO DiaryGroundCheck (UserCode, UserSerial, ADate, ATime, FieldCode, FieldUnit, EC) VALUES "
        "(5, 1, '2026-03-01 00:00:00', '1899-12-30 08:00:00', %1, 'שורה 4', 2.5)"_s.arg(plotCode(u"2"_s)));
    auto& frm = showOnPlot<TDiaryGroundCheckFrm>(u"1"_s);
    EXPECT_FALSE(frm.Date()->isVisible());
    EXPECT_EQ(frm.DS1()->RecordCount(), 0);
    m_calls.clear();
    frm.edtField()->setFocus();
    QTest::keyClick(frm.edtField(), Qt::Key_PageDown);
    const DbCallRecord read = lastCall(u"SP20s_DiaryGroundCheck;1"_s);
    // The plot is the sole parameter, so a test of any date is listed, which fits the hidden date
    // edit.
    EXPECT_EQ(paramNames(read), QStringList{u"@PField"_s});
    EXPECT_EQ(paramValue(read, u"@PField"_s).toInt(), plotCode(u"2"_s));
    ASSERT_EQ(frm.DS1()->RecordCount(), 1);
    EXPECT_EQ(frm.DS1()->FieldByName(u"FieldUnit"_s).asString(), u"שורה 4"_s);
    // The grid shows only the hour and minute of the stored date-time.
    EXPECT_EQ(frm.gridModel()->index(0, columnOf(frm, u"ATime"_s)).data().toString(), u"08:00"_s);
}

TEST_F(MonitoringTest, TestTitlesKeepTheChemistsNamesInEveryLanguage)
{
    struct Case {
        int lang;
        QString caption;
        QStringList titles;
    };
    const Case cases[] = {
        {1, u"בדיקות קרקע/מי משאב"_s,
         {u"תאריך"_s, u"שעה"_s, u"יחידה"_s, u"עומק"_s, u"EC"_s, u"No3"_s, u"N"_s, u"P"_s, u"K"_s, u"CL"_s,
          u"טנסיומטר"_s, u"הערות"_s, u"No2"_s, u"PH"_s, u"N בפטוטרת"_s}},
        {2, u"Soil check diary"_s,
         {u"date"_s, u"time"_s, u"unit"_s, u"depth"_s, u"EC"_s, u"NO3"_s, u"N"_s, u"P"_s, u"K"_s, u"CL"_s,
          u"tensiometer"_s, u"remarks"_s, u"No2"_s, u"PH"_s, u"N in leafstalk"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        // The language is set before the form is built, and the form is deleted at the end of the
        // pass, so each language gets a form of its own.
        Lang = c.lang;
        auto& frm = showOnPlot<TDiaryGroundCheckFrm>(u"1"_s);
        EXPECT_EQ(frm.windowTitle(), c.caption);
        EXPECT_EQ(titles(frm), c.titles);
        delete &frm;
    }
}
