// The plots of a planting or last pick updated through the plots list, in one transaction with
// the activity's insert: everything stays, or nothing does.
#include "../plots/plotsfixture.h"
#include "crop_records/activities/activityplotupdates.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

// Proves that SaveWithPlotUpdates writes the plot changes and the activity as one unit. Both tests
// first pass an insert that fails and compare the tables with values read beforehand, then repeat
// the same call with an insert that works. SetUp names two plots to change, hides one of them
// behind the list's filter, and keeps a third as a control. The reading helpers ask the database
// directly, so a list that merely looks right can't hide a wrong table.
class PlotUpdatesTest : public PlotsTest {
protected:
    void SetUp() override
    {
        PlotsTest::SetUp();
        p1 = scalar(u"SELECT Code FROM Fields WHERE UserCode = 5 AND FieldNo = '1'"_s).toInt();
        p2 = scalar(u"SELECT Code FROM Fields WHERE UserCode = 5 AND FieldNo = '2'"_s).toInt();
        p3 = scalar(u"SELECT Code FROM Fields WHERE UserCode = 5 AND FieldNo = '3'"_s).toInt();
        // The comma list names plots 1 and 2 only. Plot 3 stays out, so that a change to it shows
        // an update reaching too far.
        codes = u"%1,%2"_s.arg(p1).arg(p2);
        // Plot 2 is hidden by the list's filter and still updated.
        plotsQry().setFilter(u"FieldNo <> '2'"_s);
        plotsQry().setFiltered(true);
    }

    // The activity's insert, as the save writes it; a plot of no one's makes it fail.
    std::function<void()> insert(int opCode, bool fails)
    {
        // Nothing runs until SaveWithPlotUpdates calls the lambda. It copies opCode and fails but
        // reads p1, p2 and date through this, so the fixture must still be alive then.
        return [this, opCode, fails] {
            TTvADOStoredProc sp(*data().Conn1, u"SP34iD_FieldsDiary;1"_s);
            sp.addParam(u"@PDate"_s, ftDateTime, pdInput, date);
            sp.addParam(u"@PUser"_s, ftInteger, pdInput, kUser);
            sp.addParam(u"@POpCode"_s, ftInteger, pdInput, opCode);
            sp.addParam(u"@PSubOp"_s, ftInteger, pdInput, -1);
            // A plot takes three fields: code, begin and end. The good text therefore has six
            // fields for two plots, and the failing one names a single plot 99999.
            sp.addParam(u"@FieldsAndTimes"_s, ftString, pdInput,
                        fails ? u"99999,06:00:00,08:00:00"_s
                              : u"%1,06:00:00,08:00:00,%2,06:00:00,08:00:00"_s.arg(p1).arg(p2),
                        8000);
            sp.addParam(u"@PWorkers"_s, ftString, pdInput, u"1"_s, 4000);
            sp.ExecProc();
        };
    }
    QVariant plot(int code, const QString& column)
    {
        // The column is pasted in as an SQL name. The raw QVariant is returned so that a NULL date
        // can be compared as NULL.
        return scalar(u"SELECT %1 FROM Fields WHERE Code = %2"_s.arg(column).arg(code));
    }
    int activities() { return scalar(u"SELECT count(*) FROM Activities WHERE UserCode = 5"_s).toInt(); }
    int plotCount() { return scalar(u"SELECT count(*) FROM Fields WHERE UserCode = 5"_s).toInt(); }

    int p1 = 0, p2 = 0, p3 = 0;
    QString codes;
    const QDateTime date{QDate(kSeason, 7, 1), QTime(0, 0)};
};

TEST_F(PlotUpdatesTest, PlantingUpdatesEveryNamedPlotOrNoneWhenTheInsertFails)
{
    const int keitt = scalar(u"SELECT Code FROM Types WHERE EngName = 'Keitt'"_s).toInt();
    ScriptedQuestions questions;
    TTypeSelectFrm::instance(*data().Conn1).SelectType(keitt);
    // This plays the user while the dialog is open. The result is read after the click, so it is
    // the one the commit has set.
    questions.dialogHandler = [](QDialog& dialog) {
        dialog.findChild<QLineEdit*>(u"edtTypeSub"_s)->setText(u"שתילים מורכבים"_s);
        dialog.findChild<QPushButton*>(u"btnCommit"_s)->click();
        return dialog.result();
    };
    PlotVariety variety;
    ASSERT_TRUE(ChoosePlotVariety(*data().Conn1, variety));
    EXPECT_EQ(variety.typeCode, keitt);
    EXPECT_EQ(variety.typeInfo, u"שתילים מורכבים"_s);
    EXPECT_GT(variety.protocol, 0);
    // isVisibleTo asks whether the edit would show if its form did, so the answer doesn't depend
    // on the form being on screen.
    EXPECT_FALSE(TypeSelectFrm->edtTypeSub()->isVisibleTo(TypeSelectFrm));

    // These must be read before the first save. Plot 1's values prove the rollback, and plot 3's
    // are compared again after the good save.
    const QVariant type1 = plot(p1, u"TypeCode"_s), planted1 = plot(p1, u"PlantDate"_s);
    const QVariant type3 = plot(p3, u"TypeCode"_s), planted3 = plot(p3, u"PlantDate"_s);
    PlotUpdates updates;
    updates.variety = variety;
    updates.plantDates = true;

    // The exception has to leave SaveWithPlotUpdates; swallowing it would report a failed save as
    // done.
    EXPECT_THROW(SaveWithPlotUpdates(data(), codes, date, updates, insert(3, true)), TDbError);
    EXPECT_EQ(plot(p1, u"TypeCode"_s), type1);
    EXPECT_EQ(plot(p1, u"PlantDate"_s), planted1);
    EXPECT_NE(plot(p2, u"PlantDate"_s).toDateTime(), date);
    EXPECT_EQ(activities(), 0);
    // The list shows the database again.
    ASSERT_TRUE(plotsQry().Locate(u"Code"_s, p1));
    EXPECT_EQ(plotsQry().FieldByName(u"TypeCode"_s).value(), type1);

    // The filter is set again so that the second save also starts with plot 2 hidden.
    plotsQry().setFilter(u"FieldNo <> '2'"_s);
    plotsQry().setFiltered(true);
    SaveWithPlotUpdates(data(), codes, date, updates, insert(3, false));
    for (const int code : {p1, p2}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(plot(code, u"TypeCode"_s).toInt(), keitt);
        EXPECT_EQ(plot(code, u"TypeInfo"_s).toString(), u"שתילים מורכבים"_s);
        EXPECT_EQ(plot(code, u"MenagmentSystemCode"_s).toInt(), variety.protocol);
        EXPECT_EQ(plot(code, u"PlantDate"_s).toDateTime(), date);
    }
    EXPECT_EQ(plot(p3, u"TypeCode"_s), type3);
    EXPECT_EQ(plot(p3, u"PlantDate"_s), planted3);
    EXPECT_EQ(activities(), 1);
    // The save had to reach a plot the filter hides, yet the user's filter must come back with its
    // text and switched on.
    EXPECT_EQ(plotsQry().Filter(), u"FieldNo <> '2'"_s);
    EXPECT_TRUE(plotsQry().Filtered());
}

TEST_F(PlotUpdatesTest, LastPickClosesThePlotsAndOpensCopiesOrNoneWhenTheInsertFails)
{
    const int plots = plotCount();
    const QVariant picked1 = plot(p1, u"LastPickDate"_s);
    PlotUpdates updates;
    updates.lastPickDates = true;
    updates.closeAndCopy = true;

    EXPECT_THROW(SaveWithPlotUpdates(data(), codes, date, updates, insert(14, true)), TDbError);
    EXPECT_EQ(plotCount(), plots);
    EXPECT_EQ(plot(p1, u"Active"_s).toInt(), 1);
    EXPECT_EQ(plot(p1, u"LastPickDate"_s), picked1);
    EXPECT_EQ(activities(), 0);
    // With the filter on, plot 2 would be missing from the count, so it is lifted before the list
    // is compared with the table.
    plotsQry().setFiltered(false);
    EXPECT_EQ(plotsQry().RecordCount(), plots);

    SaveWithPlotUpdates(data(), codes, date, updates, insert(14, false));
    // The two closed plots stay and each gains a copy, hence two more rows.
    EXPECT_EQ(plotCount(), plots + 2);
    EXPECT_EQ(activities(), 1);
    for (const int code : {p1, p2}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(plot(code, u"Active"_s).toInt(), 0);
        EXPECT_EQ(plot(code, u"LastPickDate"_s).toDateTime(), date);
        const QString fieldNo = plot(code, u"FieldNo"_s).toString();
        // A copy shares its original's number but not its code. With no such row the result
        // converts to 0, which the next check turns into a failure.
        const int copy = scalar(u"SELECT Code FROM Fields WHERE UserCode = 5 AND FieldNo = '%1' AND Code <> %2"_s
                                    .arg(fieldNo)
                                    .arg(code))
                             .toInt();
        ASSERT_GT(copy, 0);
        EXPECT_EQ(plot(copy, u"Active"_s).toInt(), 1);
        // The copy starts with no dates of its own, while type and area are carried over from the
        // closed plot.
        for (const QString& column : {u"PlantDate"_s, u"FirstPickDate"_s, u"LastPickDate"_s})
            EXPECT_TRUE(plot(copy, column).isNull()) << qPrintable(column);
        EXPECT_EQ(plot(copy, u"TypeCode"_s), plot(code, u"TypeCode"_s));
        EXPECT_EQ(plot(copy, u"Dunams"_s), plot(code, u"Dunams"_s));
        // The list was read again and holds the copy.
        plotsQry().setFiltered(false);
        EXPECT_TRUE(plotsQry().Locate(u"Code"_s, copy));
    }
    EXPECT_EQ(plot(p3, u"Active"_s).toInt(), 1);
}
