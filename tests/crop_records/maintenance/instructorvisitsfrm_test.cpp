// The instructors' visits on the real local database. The demo account has today's visit of the
// plant protection adviser to plots 1, 4 and 5 with two lines, and an irrigation adviser's visit a
// week ago; its season has plots "1" to "11".
#include "maintenancefixture.h"

#include "crop_records/maintenance/instructorvisitsfrm.h"
#include "framework/db/dberror.h"
#include "framework/pickers/list1frm.h"
#include "framework/pickers/rangefrm.h"
#include "framework/pickers/selectfrm.h"
#include "framework/texts/langstrings.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
QDate today() { return QDate::currentDate(); }
// The expected form of a day parameter: the date at midnight, with no time of day.
QDateTime dayAt(const QDate& day) { return QDateTime(day, QTime(0, 0)); }
} // namespace

class InstructorVisitsFrmTest : public MaintenanceTest {
protected:
    // The screen is deleted before the base fixture takes down what the screen works on, such as
    // its connection and datasets.
    void TearDown() override
    {
        delete InstructorVisitsFrm;
        MaintenanceTest::TearDown();
    }

    // The screen as the main window's command leaves it: the account, season, marketer 0 and the
    // language set, then the day.
    TInstructorVisitsFrm& open(const QDate& day = today())
    {
        auto* frm = qobject_cast<TInstructorVisitsFrm*>(
            ScreenRegistry::instance().single(u"TInstructorVisitsFrm"_s, *data().Conn1));
        EXPECT_NE(frm, nullptr);
        // setProperty returns true only for a property the class declares and a value it accepts,
        // so a renamed property fails here by its name instead of leaving the screen without its
        // account or season.
        for (const auto& [name, value] : {std::pair{"UserCode", kUser}, {"AYear", kSeason}, {"MarketerCode", 0},
                                          {"Lang", Lang}})
            EXPECT_TRUE(frm->setProperty(name, value)) << name;
        frm->show();
        // The day is set last, when the account, season, marketer and language are already known
        // to the screen.
        frm->edtDate()->setDate(day);
        return *frm;
    }
    // Rows are read by their place in the store, so the current visit does not move and its lines
    // are not read again while the names are collected.
    static QStringList instructors(TInstructorVisitsFrm& frm)
    {
        QStringList out;
        TTvADODataSet& h = frm.HQry();
        for (int i = 0; i < h.RecordCount(); ++i)
            out << h.FieldByName(u"InstructorName"_s).valueAtRow(h.storeRowAt(i)).toString();
        return out;
    }
    // The plots picker, answered by `tick`: the picker's items by the plots list's order.
    void pickPlots(TInstructorVisitsFrm& frm, std::function<void(TSelectFrm&)> tick)
    {
        // The handler stays set after pickPlots returns, so it keeps its own copy of `tick` and
        // not a reference to the parameter.
        questions.dialogHandler = [tick](QDialog&) {
            tick(TSelectFrm::instance());
            return int(mrOk);
        };
        QTest::mouseDClick(frm.edtFields(), Qt::LeftButton);
    }
};

TEST_F(InstructorVisitsFrmTest, TheDayButtonsMoveTheDayAndANewVisitIsWrittenOnTheDayShown)
{
    TInstructorVisitsFrm& frm = open();
    EXPECT_EQ(instructors(frm), QStringList{u"מדריך הגנת הצומח"_s});
    EXPECT_EQ(frm.DQry().RecordCount(), 2);
    const DbCallRecord day = lastCall(u"SP86s_InstructorVisitsH;1"_s);
    EXPECT_EQ(paramNames(day), (QStringList{u"@PMarketer"_s, u"@PUser"_s, u"@PDate"_s}));
    EXPECT_EQ(paramValue(day, u"@PDate"_s).toDateTime(), dayAt(today()));
    frm.edtDate()->setDate(today().addDays(-8));
    struct Step {
        QToolButton* button;
        int days;
        QStringList visits;
    };
    // The steps start eight days back. The first button goes a day forward, to -7 where the
    // irrigation adviser's visit is, and then to -6 where there is none; the second button goes
    // back to -7.
    const Step steps[] = {{frm.SpeedButton1(), -7, {u"יועץ השקיה"_s}}, {frm.SpeedButton1(), -6, {}},
                          {frm.SpeedButton2(), -7, {u"יועץ השקיה"_s}}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.days);
        s.button->click();
        EXPECT_EQ(frm.edtDate()->date(), today().addDays(s.days));
        EXPECT_EQ(instructors(frm), s.visits);
    }

    // The day shown, the account and the season; the marketer 0.
    frm.SpeedButton1()->click();
    TTvADODataSet& visit = frm.HQry();
    visit.Append();
    m_calls.clear();
    try {
        visit.Post();
        // FAIL leaves the test at once, unlike ADD_FAILURE: had the visit been posted without a
        // name, the checks after this would mean nothing.
        FAIL() << "posted without an instructor";
    } catch (const TDbError& e) {
        EXPECT_TRUE(e.text().contains(LangText(990))) << qPrintable(e.text());
    }
    EXPECT_TRUE(callsOf(u"SP86i_InstructorVisitsH;1"_s).isEmpty());
    // The refused visit is still being inserted with its values, so filling in the name is enough
    // to post the same row.
    visit.FieldByName(u"InstructorName"_s).setValue(u"אגרונום המשווק"_s);
    visit.Post();
    const DbCallRecord insert = lastCall(u"SP86i_InstructorVisitsH;1"_s);
    EXPECT_EQ(paramNames(insert), (QStringList{u"@PUser"_s, u"@PMarketer"_s, u"@PDate"_s, u"@PInstructorName"_s,
                                               u"@PFields"_s, u"@PAYear"_s, u"@PRemarks"_s, u"@PUserSerial"_s}));
    // The day comes from the date shown when the visit was added. After the third step the first
    // button was clicked once more, from -7 to -6.
    EXPECT_EQ(paramValue(insert, u"@PDate"_s).toDateTime(), dayAt(today().addDays(-6)));
    EXPECT_EQ(paramValue(insert, u"@PMarketer"_s), QVariant(0));
    EXPECT_EQ(paramValue(insert, u"@PAYear"_s), QVariant(kSeason));   // a number, not the text held
    EXPECT_EQ(paramValue(insert, u"@PUser"_s).toInt(), kUser);
    // The account had two visits, so the new one is number 3.
    EXPECT_EQ(visit.FieldByName(u"UserSerial"_s).asInteger(), 3);
    EXPECT_EQ(scalar(u"SELECT ADate || ' ' || AYear FROM InstructorVisitsH WHERE UserCode = 5 AND UserSerial = 3"_s)
                  .toString(),
              today().addDays(-6).toString(u"yyyy-MM-dd"_s) + u" 00:00:00 2026"_s);
    EXPECT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));
}

TEST_F(InstructorVisitsFrmTest, ALineTakesItsActivityFromTheListAndIsWrittenUnderItsVisit)
{
    TInstructorVisitsFrm& frm = open();
    TTvADODataSet& line = frm.DQry();
    // A new visit has no lines yet; given up, the visit's lines show again.
    frm.HQry().Append();
    // A visit being added has no lines of its own, so the lines must be empty at once and not go
    // on showing those of the visit that was current before.
    EXPECT_TRUE(line.IsEmpty());
    frm.HQry().Cancel();
    EXPECT_EQ(line.RecordCount(), 2);
    line.Append();
    auto* model = qobject_cast<TDataSetModel*>(frm.DGrid()->model());
    // The cell is placed on the new line's own row, so that the Return key opens the activity list
    // for this line.
    frm.DGrid()->setCurrentIndex(model->index(line.currentIndex(), model->columnOf(u"LuFieldOp"_s)));
    QString title;
    questions.dialogHandler = [&](QDialog& list) {
        title = list.windowTitle();
        EXPECT_TRUE(List1Frm->DS1()->Locate(u"Code"_s, 8));
        return int(mrOk);
    };
    QTest::keyClick(frm.DGrid(), Qt::Key_Return);
    EXPECT_EQ(title, LangText(1729));
    EXPECT_EQ(line.FieldByName(u"LuFieldOp"_s).asString(), u"ניטור מזיקים"_s);
    line.FieldByName(u"Remarks"_s).setValue(u"מלכודות דבק בכל חממה"_s);
    line.Post();
    const DbCallRecord insert = lastCall(u"SP87i_InstructorVisitsHD;1"_s);
    EXPECT_EQ(paramNames(insert), (QStringList{u"@PUser"_s, u"@PMasterSerial"_s, u"@PFieldOpCode"_s, u"@PRemarks"_s,
                                               u"@PUserSerial"_s}));
    EXPECT_EQ(paramValue(insert, u"@PMasterSerial"_s).toInt(), 1);
    EXPECT_EQ(paramValue(insert, u"@PFieldOpCode"_s).toInt(), 8);
    // The visit had two lines, yet the new one is number 4 and not 3: the lines' serials are not
    // counted within the visit.
    EXPECT_EQ(line.FieldByName(u"UserSerial"_s).asInteger(), 4);

    line.Edit();
    line.FieldByName(u"Remarks"_s).setValue(u"מלכודות דבק"_s);
    line.Post();
    // The update finds the line by its serial and sends no master, so an edit leaves the line
    // under its visit.
    EXPECT_EQ(paramNames(lastCall(u"SP87u_InstructorVisitsHD;1"_s)),
              (QStringList{u"@PUser"_s, u"@PUserSerial"_s, u"@PFieldOpCode"_s, u"@PRemarks"_s}));
    EXPECT_EQ(scalar(u"SELECT FieldOpCode || ' ' || Remarks FROM InstructorVisitsHD WHERE UserCode = 5 AND "
                     "UserSerial = 4"_s).toString(),
              u"8 מלכודות דבק"_s);
    EXPECT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));
}

TEST_F(InstructorVisitsFrmTest, ThePlotsPickerTicksTheVisitsPlotsAndAllGivesEveryPlotNumber)
{
    TInstructorVisitsFrm& frm = open();
    TTvADODataSet& visit = frm.HQry();
    // One edit stays open through both cases and the change of season. The picks alter the field
    // alone, and a single update is written by the Post at the end.
    visit.Edit();
    visit.FieldByName(u"Fields"_s).setValue(u"3,7"_s);
    struct Case {
        const char* name;
        QString fields;
        QList<int> ticked;   // the items ticked when the picker opens: 0 is "all"
        bool tickAll;
        QString stored;
    };
    // Item 0 is "all" and plot n is item n, so "3,7" ticks items 3 and 7. An empty field means all
    // plots and ticks item 0 alone; ticking "all" by hand, however, writes out the eleven numbers.
    const Case cases[] = {
        {"plots 3 and 7", u"3,7"_s, {3, 7}, false, u"3,7"_s},
        {"none: all", u""_s, {0}, true, u"1,2,3,4,5,6,7,8,9,10,11"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        visit.FieldByName(u"Fields"_s).setValue(c.fields);
        QList<int> ticked;
        QString first;
        pickPlots(frm, [&](TSelectFrm& picker) {
            first = picker.clb1()->item(0)->text();
            for (int i = 0; i < picker.clb1()->count(); ++i)
                if (picker.isChecked(i))
                    ticked << i;
            if (c.tickAll)
                picker.setChecked(0, true);
        });
        EXPECT_EQ(first, LangText(956));
        EXPECT_EQ(ticked, c.ticked);
        EXPECT_EQ(visit.FieldByName(u"Fields"_s).asString(), c.stored);
    }
    // The plots were read once; another season reads them again.
    EXPECT_EQ(callsOf(u"SP31s_AllFields_lang;1"_s).size(), 1);
    // The list of plots belongs to a season, so a new AYear makes the one already read useless and
    // the next picker has to ask for its own.
    frm.setProperty("AYear", kSeason - 1);
    pickPlots(frm, [](TSelectFrm&) {});
    EXPECT_EQ(callsOf(u"SP31s_AllFields_lang;1"_s).size(), 2);
    EXPECT_EQ(paramValue(lastCall(u"SP31s_AllFields_lang;1"_s), u"@PAYear"_s).toInt(), kSeason - 1);

    visit.Post();
    // The picker of the earlier season was accepted with nothing ticked by the test, and that left
    // the field empty. The eleven numbers chosen before it are therefore not what is written.
    EXPECT_EQ(paramValue(lastCall(u"SP86u_InstructorVisitsH;1"_s), u"@PFields"_s).toString(), u""_s);
    EXPECT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));
}

TEST_F(InstructorVisitsFrmTest, PlotNumbersOverOneHundredCharactersAreRefusedWholeWithNoWrite)
{
    // Nine plots numbered with ten digits: with plot "1" their list is 100 characters long, with
    // plot "10" 101.
    for (int i = 1; i <= 9; ++i)
        sql(u"INSERT INTO Fields (UserCode, AYear, FieldNo, TypeCode, Dunams, MenagmentSystemCode, FieldTypeCode, "
            "FieldDesc, FieldLocation) VALUES (5, 2026, '%1', 1, 1, 1, 1, 'x', 'y')"_s.arg(1000000000 + i));
    TInstructorVisitsFrm& frm = open();
    struct Case {
        const char* name;
        QString with;
        bool stored;
    };
    const Case cases[] = {{"100 characters", u"1"_s, true}, {"101 characters", u"10"_s, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = frm.HQry().FieldByName(u"Fields"_s).asString();
        questions.errors.clear();
        m_calls.clear();
        pickPlots(frm, [&](TSelectFrm& picker) {
            // "All" is cleared first, so that the result depends on the separate plots ticked
            // below and not on item 0.
            picker.setChecked(0, false);
            for (int i = 1; i < picker.clb1()->count(); ++i) {
                // An item's text begins with the plot number, followed by a space and more text,
                // so the part before the first space is the number to compare.
                const QString number = picker.clb1()->item(i)->text().section(u' ', 0, 0);
                picker.setChecked(i, number == c.with || number.size() == 10);
            }
        });
        const QString now = frm.HQry().FieldByName(u"Fields"_s).asString();
        if (c.stored) {
            EXPECT_EQ(now.size(), 100);
            EXPECT_TRUE(questions.errors.isEmpty());
            // Posting ends the first case with its 100 characters stored, so the second case
            // starts from a visit that is not being edited.
            frm.HQry().Post();
        } else {
            EXPECT_EQ(questions.errors, QList<QString>{LangText(2597)});
            EXPECT_EQ(now, before);
            EXPECT_EQ(frm.HQry().State(), dsBrowse);
            // CheckBrowseMode would post a pending change. That no update follows shows that the
            // refused list left nothing behind in the visit.
            frm.HQry().CheckBrowseMode();
            EXPECT_TRUE(callsOf(u"SP86u_InstructorVisitsH;1"_s).isEmpty());
        }
    }
}

TEST_F(InstructorVisitsFrmTest, DeletingAVisitWithThreeLinesAsksOnceAndDeletesTheLinesFirst)
{
    // A third line is added to visit 1 before the screen opens. With several lines, a question
    // asked for each of them would show up in the count.
    sql(u"INSERT INTO InstructorVisitsHD (UserCode, UserSerial, MasterSerial, FieldOpCode, Remarks) "
        "VALUES (5, 9, 1, 4, 'עישוב בשבילים')"_s);
    TInstructorVisitsFrm& frm = open();
    ASSERT_EQ(frm.DQry().RecordCount(), 3);
    m_calls.clear();
    // A single yes is prepared, for the visit itself; its lines must go without any question of
    // their own.
    questions.answer(mrYes);
    frm.HQry().Delete();
    ASSERT_EQ(questions.asked.size(), 1);
    EXPECT_EQ(questions.asked[0].text, LangText(755));
    QStringList order;
    // The "d_" before the name picks out the delete procedures of both tables and leaves out the
    // reads that refresh the screen.
    for (const DbCallRecord& call : m_calls)
        if (call.procedure.contains(u"d_InstructorVisits"_s))
            order << call.procedure;
    // Three line deletes and then the visit's: the lines refer to the visit by its serial, so
    // deleting it first would leave them without a master for a time.
    EXPECT_EQ(order, (QStringList(3, u"SP87d_InstructorVisitsHD;1"_s) << u"SP86d_InstructorVisitsH;1"_s));
    EXPECT_EQ(paramNames(lastCall(u"SP86d_InstructorVisitsH;1"_s)), (QStringList{u"@PUser"_s, u"@PUserSerial"_s}));
    EXPECT_EQ(scalar(u"SELECT count(*) FROM InstructorVisitsHD WHERE UserCode = 5 AND MasterSerial = 1"_s).toInt(), 0);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM InstructorVisitsH WHERE UserCode = 5 AND UserSerial = 1"_s).toInt(), 0);
    EXPECT_TRUE(frm.HQry().IsEmpty());
    EXPECT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));
}

TEST_F(InstructorVisitsFrmTest, ASearchReadsTheRangeOnceAndReleasingItShowsTheDayAgain)
{
    TInstructorVisitsFrm& frm = open();
    struct Case {
        const char* name;
        int sort;
    };
    // The sort box counts from 0 and the procedure from 1, so "by date" is sent as 1 and "by
    // grower" as 2.
    const Case cases[] = {{"by grower", 1}, {"by date", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_calls.clear();
        QStringList items;
        questions.dialogHandler = [&](QDialog&) {
            QComboBox& sort = *RangeFrm->CmbSort();
            for (int i = 0; i < sort.count(); ++i)
                items << sort.itemText(i);
            sort.setCurrentIndex(c.sort);
            // Ten days back to today takes in both visits of the account, the one of a week ago
            // and today's.
            RangeFrm->FromDate()->setDate(today().addDays(-10));
            RangeFrm->ToDate()->setDate(today());
            return int(mrOk);
        };
        QTest::mouseClick(frm.BtnSearch(), Qt::LeftButton);
        ASSERT_TRUE(frm.searchMode());
        EXPECT_EQ(items, (QStringList{LangText(573), LangText(574)}));
        // The dialog hands over two dates and a sort order together, and the range must be read
        // once for all of them, not once for each.
        ASSERT_EQ(callsOf(u"SP86sRange_InstructorVisitsH;1"_s).size(), 1);
        const DbCallRecord range = lastCall(u"SP86sRange_InstructorVisitsH;1"_s);
        EXPECT_EQ(paramNames(range), (QStringList{u"@PMarketer"_s, u"@PFromDate"_s, u"@PToDate"_s, u"@PUsers"_s,
                                                  u"@PSortOrder"_s}));
        EXPECT_EQ(paramValue(range, u"@PSortOrder"_s).toInt(), c.sort + 1);
        EXPECT_EQ(paramValue(range, u"@PUsers"_s).toString(), u"5"_s);
        EXPECT_EQ(paramValue(range, u"@PFromDate"_s).toDateTime(), dayAt(today().addDays(-10)));
        // Both cases expect the same order of visits, so it is the parameter checked above, and
        // not this list, that tells the two sorts apart.
        EXPECT_EQ(instructors(frm), (QStringList{u"יועץ השקיה"_s, u"מדריך הגנת הצומח"_s}));
        EXPECT_FALSE(frm.edtDate()->isVisible());

        m_calls.clear();
        // The same button ends the search: the second click brings the date box back and reads the
        // visits of the day it still holds, without opening the dialog.
        QTest::mouseClick(frm.BtnSearch(), Qt::LeftButton);
        EXPECT_FALSE(frm.searchMode());
        EXPECT_TRUE(frm.edtDate()->isVisible());
        EXPECT_EQ(paramValue(lastCall(u"SP86s_InstructorVisitsH;1"_s), u"@PDate"_s).toDateTime(), dayAt(today()));
        EXPECT_EQ(instructors(frm), QStringList{u"מדריך הגנת הצומח"_s});
    }
    // A cancelled dialog reads nothing and leaves the button pressed.
    m_calls.clear();
    questions.dialogHandler = [](QDialog&) { return int(mrCancel); };
    QTest::mouseClick(frm.BtnSearch(), Qt::LeftButton);
    EXPECT_TRUE(frm.searchMode());
    EXPECT_TRUE(callsOf(u"SP86sRange_InstructorVisitsH;1"_s).isEmpty());
    EXPECT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));
}
