// The pick plan on the demo grower's real local database: whole cells across the board, a cell's
// colour and lines at the planned day and hour, the first pick a done spray's waiting days give
// for each market, the market the plan starts on when it opens again, and the plot summary of the
// plot under a right click.
#include "../plots/plotsfixture.h"

#include "crop_records/diaries/fieldactivitysnapfrm.h"
#include "crop_records/diaries/pickplanfrm.h"
#include "framework/forms/screenregistry.h"
#include "framework/texts/langstrings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QMenu>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

namespace {
// The last case of the colour test moves a day on from this date, and the SQL and expected lines
// there spell the same day out as text, so they must change together.
const QDate kPlanned(2026, 6, 1);

class PickPlanFrmTest : public PlotsTest {
protected:
    // Hebrew, read from the right, as the program starts.
    void SetUp() override
    {
        // The direction is set before the base fixture and any window exist, so everything created
        // afterwards is laid out from the right. The board test relies on this when it expects the
        // first cell at the right edge.
        QApplication::setLayoutDirection(Qt::RightToLeft);
        PlotsTest::SetUp();
    }
    void TearDown() override
    {
        // Both windows go before the base fixture is torn down. Deleting a null pointer does
        // nothing, so a test need not have opened either of them.
        delete PickPlanFrm;
        delete FieldActivitySnapFrm;
        PlotsTest::TearDown();
        // The direction belongs to the whole application, so it is put back for the tests that run
        // after this one.
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }
    // The plan as its command opens it, every plot of the season shown.
    TPickPlanFrm& plan()
    {
        // The registry finds the window by its class name and the cast is unchecked, so the name
        // and the type have to agree.
        auto* frm = static_cast<TPickPlanFrm*>(ScreenRegistry::instance().single(u"TPickPlanFrm"_s, *data().Conn1));
        frm->show();
        frm->resize(1000, 600);
        // A click toggles the box, so it is clicked only while unticked; otherwise a box that was
        // already ticked would hide plots again.
        if (!frm->cbShowAll()->isChecked())
            frm->cbShowAll()->click();
        return *frm;
    }
    static int record(TPickPlanFrm& frm, const QString& fieldNo)
    {
        // Finds a plot's position in the order of the list, which is also its cell on the board.
        // The values are read by row, so the current record does not move. Where two plots share a
        // number, the first is returned.
        TDataSet& rows = *frm.Plan();
        for (int i = 0; i < rows.RecordCount(); ++i)
            if (rows.FieldByName(u"FieldNo"_s).valueAtRow(rows.storeRowAt(i)).toString() == fieldNo)
                return i;
        // The failure is recorded but the test goes on with the first plot, so later mismatches in
        // the same test may only follow from this one.
        ADD_FAILURE() << "no plot " << qPrintable(fieldNo);
        return 0;
    }
    static QVariant valueOf(TPickPlanFrm& frm, const QString& fieldNo, const QString& field)
    {
        TDataSet& rows = *frm.Plan();
        return rows.FieldByName(field).valueAtRow(rows.storeRowAt(record(frm, fieldNo)));
    }
    // The tests change the tables by direct SQL, and an open plan shows such changes only once its
    // list is read again.
    void refresh(TPickPlanFrm& frm) { frm.btnRetry()->click(); }
    int calls(const QString& procedure) const
    {
        // Counts the calls recorded since m_calls was last cleared, whatever the case of the
        // procedure's name.
        return int(std::count_if(m_calls.cbegin(), m_calls.cend(), [&](const DbCallRecord& c) {
            return c.procedure.compare(procedure, Qt::CaseInsensitive) == 0;
        }));
    }

    ScriptedQuestions m_questions;
};

TEST_F(PickPlanFrmTest, TheBoardFitsWholeCellsToItsWidthAndFillsARowAtATime)
{
    // The demo season's eleven plots, and two more.
    sql(u"INSERT INTO Fields (UserCode, AYear, FieldNo, TypeCode, Dunams, Active) SELECT UserCode, AYear, '12', TypeCode, "
        "3, 1 FROM Fields WHERE UserCode = 5 AND FieldNo = '1'"_s);
    // The twelfth plot is inserted before the window opens, so the first case needs no second
    // read.
    TPickPlanFrm& frm = plan();
    struct Case {
        const char* name;
        int plots;
        int width;
        int cols, rows;
    };
    // The order matters: the thirteenth plot is added once and stays for the wider case. Twelve
    // plots fill two rows of 6, the thirteenth starts a third row, and 8 columns bring it back to
    // two rows.
    const Case cases[] = {{"twelve", 12, 1000, 6, 2}, {"thirteen", 13, 1000, 6, 3}, {"wider", 13, 1200, 8, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.plots == 13 && frm.Plan()->RecordCount() == 12) {
            sql(u"INSERT INTO Fields (UserCode, AYear, FieldNo, TypeCode, Dunams, Active) SELECT UserCode, AYear, '13', "
                "TypeCode, 3, 1 FROM Fields WHERE UserCode = 5 AND FieldNo = '1'"_s);
            refresh(frm);
        }
        // The counts of columns and rows follow the window's width, so each case sets its own.
        frm.resize(c.width, 600);
        ASSERT_EQ(frm.Plan()->RecordCount(), c.plots);
        EXPECT_EQ(frm.DrawGrid1()->ColCount(), c.cols);
        EXPECT_EQ(frm.DrawGrid1()->RowCount(), c.rows);
    }
    // Plot i stands in row i div C and column i mod C, from the reading side.
    frm.resize(1000, 600);
    // The two start at -1, which no cell has, so the comparison below can only pass if MouseToCell
    // fills them in. The centre of cell (1, 1) must lead back to that same cell.
    int col = -1, row = -1;
    ASSERT_TRUE(frm.DrawGrid1()->MouseToCell(frm.DrawGrid1()->CellRect(1, 1).center(), col, row));
    EXPECT_EQ(std::pair(col, row), std::pair(1, 1));
    // Column 0 touches the right edge of the viewport. QRect counts its right edge as the last
    // pixel inside, hence the 1 taken off the width.
    const QRect first = frm.DrawGrid1()->CellRect(0, 0);
    EXPECT_EQ(first.right(), frm.DrawGrid1()->viewport()->width() - 1);   // right to left
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

TEST_F(PickPlanFrmTest, TheBoardTakesThePlotsByNumberThenAsTextThenInTheOrderTheyWereAdded)
{
    // Beside the demo season's plots 1 to 11: one with no number, numbers with a letter or a
    // leading zero, a second plot 3, and a plot of the next season.
    for (const char* no : {"2a", "B", "010", "3"})
        sql(u"INSERT INTO Fields (UserCode, AYear, FieldNo, TypeCode, Dunams, Active) SELECT UserCode, AYear, '%1', "
            "TypeCode, 3, 1 FROM Fields WHERE UserCode = 5 AND FieldNo = '1'"_s.arg(QLatin1StringView(no)));
    // The other season's plot is numbered 5, so it would show up as a second 5 if the list mixed
    // seasons.
    sql(u"INSERT INTO Seasons (UserCode, Code, Name) VALUES (5, 2027, 'next')"_s);
    sql(u"INSERT INTO Fields (UserCode, AYear, FieldNo, Active) VALUES (5, 2027, '5', 1)"_s);
    TPickPlanFrm& frm = plan();
    TDataSet& rows = *frm.Plan();
    QStringList order;
    // The two plots numbered 3 look the same in the joined text, so their codes are kept to tell
    // which comes first.
    QList<int> threes;
    for (int i = 0; i < rows.RecordCount(); ++i) {
        order << rows.FieldByName(u"FieldNo"_s).valueAtRow(rows.storeRowAt(i)).toString();
        if (order.last() == u"3"_s)
            threes << rows.FieldByName(u"Code"_s).valueAtRow(rows.storeRowAt(i)).toInt();
    }
    // B has no number and comes before 1, while 2a counts as 2 and follows it as the longer text.
    // 010 and 10 are equal as numbers, so the text decides and 010 comes first.
    EXPECT_EQ(order.join(u'|'), u"B|1|2|2a|3|3|4|5|6|7|8|9|010|10|11"_s);
    // The check stops the test here, since the next line would otherwise read past the end of the
    // list.
    ASSERT_EQ(threes.size(), 2);
    EXPECT_LT(threes[0], threes[1]);
}

TEST_F(PickPlanFrmTest, ACellsColourAndLinesFollowThePlannedDayAndHour)
{
    struct Case {
        const char* name;
        QString firstPick;
        QString lastPick;   // empty: never picked
        QDate day;
        QTime hour;
        QColor colour;
        bool firstLine, lastLine;
    };
    const QColor red(255, 0, 0), grey(128, 128, 128), green(0, 128, 0);
    // Day and hour count together: at 06:00 a first pick from 05:00 gives grey and one from 07:00
    // red, though both fall on the planned day. An earlier pick turns the cell green. The first
    // pick's line shows only on the day it falls on, so it is gone a day later while the cell
    // stays grey.
    const Case cases[] = {
        {"allowed earlier that day", u"05:00"_s, {}, kPlanned, QTime(6, 0), grey, true, false},
        {"allowed only later that day", u"07:00"_s, {}, kPlanned, QTime(6, 0), red, true, false},
        {"picked before", u"05:00"_s, u"2026-05-20"_s, kPlanned, QTime(6, 0), green, true, true},
        {"allowed the day before", u"05:00"_s, {}, kPlanned.addDays(1), QTime(6, 0), grey, false, false},
    };
    TPickPlanFrm& frm = plan();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty last pick has to reach the table as NULL without quotes, so the quotes are
        // added only around a real date.
        sql(u"UPDATE Fields SET FirstPickDate = '2026-06-01 %1:00', LastPickDate = %2 WHERE UserCode = 5 AND FieldNo = '3'"_s
                .arg(c.firstPick, c.lastPick.isEmpty() ? u"NULL"_s : u"'%1 00:00:00'"_s.arg(c.lastPick)));
        refresh(frm);
        // One window serves all the cases, so each sets both the day and the hour and nothing
        // carries over from the case before.
        frm.cmbDate()->setDate(c.day);
        frm.MaskEdit1()->setTime(c.hour);
        const int at = record(frm, u"3"_s);
        EXPECT_EQ(frm.CellColour(at), c.colour);
        const QStringList lines = frm.CellLines(at);
        EXPECT_EQ(lines.value(0), u"חלקה:3   (8"_s + LangText(803));
        EXPECT_EQ(lines.value(1), u"ולנסיה  (01/02/2014)"_s);
        // The list is searched for the whole line, so a wrong hour fails as surely as a missing
        // line.
        EXPECT_EQ(lines.contains(LangText(809) + u"01/06/2026 "_s + c.firstPick), c.firstLine);
        EXPECT_EQ(lines.contains(LangText(804) + u"20/05/2026"_s), c.lastLine);
        // The board paints it so.
        const int cols = frm.DrawGrid1()->ColCount();
        // The same division as on the board: the remainder gives the column and the quotient the
        // row.
        const QRect cell = frm.DrawGrid1()->CellRect(at % cols, at / cols);
        const QImage board = frm.DrawGrid1()->viewport()->grab().toImage();
        // The pixel is taken 3 in from the cell's lower left corner, to read the fill rather than
        // the edge or the lines of text.
        EXPECT_EQ(QColor(board.pixel(cell.left() + 3, cell.bottom() - 3)), c.colour);
    }
    // In English, after an English login: the variety's English name too.
    logIn(2);
    refresh(frm);
    const QStringList english = frm.CellLines(record(frm, u"3"_s));
    EXPECT_EQ(english.value(0), u" field: 3   (8 Dunams) "_s);
    EXPECT_EQ(english.value(1), u"Valencia  (01/02/2014)"_s);
}

TEST_F(PickPlanFrmTest, ADoneSpraysLongestWaitingDaysForTheMarketDateThePlotsFirstPick)
{
    // Plot 3 on a protocol of its own: material A waits 14 days in its older table, material B
    // 10 days for export and 21 for the local market against the pest chosen for it.
    const int protocol = scalar(u"SELECT max(Code) + 1 FROM MenagmentSystems"_s).toInt();
    // The two lowest codes give two different materials without the test naming any.
    const int a = scalar(u"SELECT min(Code) FROM SprayMetirials"_s).toInt();
    const int b = scalar(u"SELECT min(Code) FROM SprayMetirials WHERE Code > %1"_s.arg(a)).toInt();
    const int plot = scalar(u"SELECT Code FROM Fields WHERE UserCode = 5 AND FieldNo = '3'"_s).toInt();
    sql(u"INSERT INTO MenagmentSystems (Code, UserCode, Name) VALUES (%1, 5, 'שלי')"_s.arg(protocol));
    // This table is filled with a single number of waiting days, so material A has none of its own
    // for the local market.
    sql(u"INSERT INTO SprayMetirialsByProtocol (MenagmentSystemCode, SprayMetirialCode, WaitingDays) VALUES (%1, %2, 14)"_s
            .arg(protocol).arg(a));
    // The second row, for pest 8, is a trap: its 40 days would move the first pick to 19/06 if
    // pests not chosen for the spray were counted.
    sql(u"INSERT INTO SprayMetirialsByProtocolNew (MasterSerial, SprayMetirialCode, PestCode, WaitingDays, WaitingDaysLocal) "
        "VALUES (%1, %2, 7, 10, 21), (%1, %2, 8, 40, 40)"_s.arg(protocol).arg(b));
    sql(u"UPDATE Fields SET MenagmentSystemCode = %1, FirstPickDate = '2026-05-01 00:00:00' WHERE Code = %2"_s
            .arg(protocol).arg(plot));
    // Done on 10/05 until 09:30; an instruction not done yet is no spray.
    for (const auto& [fk, day, closed] : {std::tuple{900, "2026-05-10", 1}, {901, "2026-05-20", 0}}) {
        // The second activity is left open. Were it counted, its date of 20/05 and 14 days would
        // give 03/06 instead of 24/05.
        sql(u"INSERT INTO Activities (UserCode, FK, Source, FieldOpCode, ADate, Closed) VALUES (5, %1, 2, 5, '%2 00:00:00', %3)"_s
                .arg(fk).arg(QString::fromLatin1(day)).arg(closed));
        // The times are stored on the zero date 1899-12-30, so only their hour means anything; the
        // day comes from the activity's ADate.
        sql(u"INSERT INTO ActivityFields (UserCode, UserSerial, FK, Pos, FieldCode, BeginTime, EndTime) "
            "VALUES (5, %1, %1, 1, %2, '1899-12-30 06:00:00', '1899-12-30 09:30:00')"_s.arg(fk).arg(plot));
        sql(u"INSERT INTO ActivitySprayMetirials (UserCode, FK, Pos, SprayMetirialCode) VALUES (5, %1, 1, %2), (5, %1, 2, %3)"_s
                .arg(fk).arg(a).arg(b));
        // Only material B gets a pest, and it is 7, which picks the row with 10 and 21 days.
        sql(u"INSERT INTO ActivitySprayPests (UserCode, FK, Pos, SprayMetirialCode, PestCode) VALUES (5, %1, 1, %2, 7)"_s
                .arg(fk).arg(b));
    }
    // Set before the plan opens, so that its first read already sends this marketer.
    m_frm.MarketerCode = 104;
    TPickPlanFrm& frm = plan();
    // Plot 7 has no such spray, so its date must stay the same through every case and both
    // markets.
    const QString untouched = valueOf(frm, u"7"_s, u"FirstPickDate"_s).toDateTime().toString(Qt::ISODate);
    struct Case {
        const char* name;
        QString ownDate;
        int market;
        QString firstPick;
    };
    // The spray ended on 10/05 at 09:30. For export the longer of 14 and 10 days gives 24/05 at
    // 09:30. For the local market 21 beats the 14 carried over from material A and gives 31/05.
    // The plot's own 10/06 is later than 24/05 and so stands, with its own midnight hour.
    const Case cases[] = {
        {"export: the older table's 14 days", u"2026-05-01"_s, 0, u"2026-05-24T09:30:00"_s},
        {"local: 21 days, the older material's export days where it has none", u"2026-05-01"_s, 1,
         u"2026-05-31T09:30:00"_s},
        {"the plot's own later date", u"2026-06-10"_s, 0, u"2026-06-10T00:00:00"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sql(u"UPDATE Fields SET FirstPickDate = '%1 00:00:00' WHERE Code = %2"_s.arg(c.ownDate).arg(plot));
        m_calls.clear();
        // Choosing the market already shown sends no change signal, so the list is then read again
        // by the button. The first case goes this way; the other two change the market, which
        // reads the list by itself.
        if (frm.cmbExpOrLoc()->currentIndex() == c.market)
            refresh(frm);
        else
            frm.cmbExpOrLoc()->setCurrentIndex(c.market);
        // The calls were cleared just before, so this is the read the case itself caused.
        const DbCallRecord load = lastCall(u"SP60sl_FieldsInfo;1"_s);
        EXPECT_EQ(paramValue(load, u"@PExpOrLoc"_s).toInt(), c.market);
        EXPECT_EQ(paramValue(load, u"@PMarketer"_s).toInt(), 104);
        EXPECT_EQ(valueOf(frm, u"3"_s, u"FirstPickDate"_s).toDateTime().toString(Qt::ISODate), c.firstPick);
        EXPECT_EQ(valueOf(frm, u"7"_s, u"FirstPickDate"_s).toDateTime().toString(Qt::ISODate), untouched);
    }
}

TEST_F(PickPlanFrmTest, APlanOpenedAgainStartsOnExportWhateverMarketItsListWasLastReadFor)
{
    TPickPlanFrm& frm = plan();
    frm.cmbExpOrLoc()->setCurrentIndex(1);
    frm.close();
    // The closed window is deleted through a posted event, and no event loop runs here to deliver
    // it. After this line frm refers to a window that is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(PickPlanFrm, nullptr);
    // The query belongs to the data module and outlives the window, so it still holds the local
    // market's rows and parameter when the plan opens again.
    ASSERT_TRUE(data().FieldsInfoQry->Active());   // the list stays as it was last read
    struct Case {
        const char* name;
        int reads;
    };
    // Read again for export after the local market; as it stands after export.
    for (const Case& c : {Case{"after the local market", 1}, Case{"after export", 0}}) {
        SCOPED_TRACE(c.name);
        m_calls.clear();
        TPickPlanFrm& again = plan();
        EXPECT_EQ(again.cmbExpOrLoc()->currentIndex(), 0);
        // The list is read only when its market differs from export. The first round leaves it on
        // export, so the second finds it ready and reads nothing.
        EXPECT_EQ(calls(u"SP60sl_FieldsInfo;1"_s), c.reads);
        EXPECT_EQ(data().FieldsInfoQry->ParamByName(u"@PExpOrLoc"_s).asInteger(), 0);
        again.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(PickPlanFrmTest, TheMenuOpensTheSummaryOfThePlotUnderTheRightClick)
{
    TPickPlanFrm& frm = plan();
    const int cols = frm.DrawGrid1()->ColCount();
    const int plots = frm.Plan()->RecordCount();
    // With 11 plots in 6 columns the remainder is 5, so the cell numbered 11, just after the last
    // plot, exists and is empty.
    ASSERT_NE(plots % cols, 0);   // the last row has an empty cell
    // The press and release choose the plot under the pointer, and the menu's action is then
    // triggered directly, without a menu being open on screen.
    const auto rightClick = [&](int cell) {
        const QPoint at = frm.DrawGrid1()->CellRect(cell % cols, cell / cols).center();
        QTest::mousePress(frm.DrawGrid1()->viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(frm.DrawGrid1()->viewport(), Qt::RightButton, {}, at);
        frm.PopupMenu1()->findChild<QAction*>(u"N1"_s)->trigger();
    };
    TDataSet& rows = *frm.Plan();
    // Read by position and not through the current record, so the expected code does not depend on
    // what the click is meant to move.
    const int second = rows.FieldByName(u"Code"_s).valueAtRow(rows.storeRowAt(1)).toInt();
    rightClick(1);
    ASSERT_NE(FieldActivitySnapFrm, nullptr);
    EXPECT_TRUE(FieldActivitySnapFrm->isVisible());
    EXPECT_EQ(plotsQry().FieldByName(u"Code"_s).asInteger(), second);
    // An empty cell leaves the current plot as it is.
    rightClick(plots);
    EXPECT_EQ(plotsQry().FieldByName(u"Code"_s).asInteger(), second);
    // The last plot is the neighbour of the empty cell, so this shows that the click is ignored
    // only beyond the final plot.
    const int last = rows.FieldByName(u"Code"_s).valueAtRow(rows.storeRowAt(plots - 1)).toInt();
    rightClick(plots - 1);
    EXPECT_EQ(plotsQry().FieldByName(u"Code"_s).asInteger(), last);
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}
} // namespace
