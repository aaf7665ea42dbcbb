// The packhouse day screen and the main window's commands of this area: the packhouses and the
// sorting lines from the maintenance diary's tools, the day and the hour, the record kinds, and a
// screen that hides when closed and comes back as it was.
#include "packhousefixture.h"

#include "framework/db/adodataset.h"
#include "framework/ui/lookupcombo.h"
#include "shell/commands/commands.h"

#include <QDateEdit>
#include <QLabel>
#include <QMainWindow>
#include <QTabBar>
#include <QTimeEdit>

// Runs the main window's commands by their handler names and checks the screens they open. SetUp
// prepares the database first, then fills a registry of its own and builds the command table over
// it. The opened screens are reached through their global pointers, which the base TearDown
// deletes while this class's window and registry still exist. A second run of a command has to
// bring back the same screen object, so the tests compare pointers as well as contents.
class PackHouseFrmTest : public PackhouseTest {
protected:
    void SetUp() override
    {
        PackhouseTest::SetUp();
        // Beside the demo's waxing machine (group 8) and sorting line: two more lines and a packhouse.
        sql(uR"sql(
INSERT INTO DiaryMaintH (UserCode, UserSerial, Name, MaintGroupCode) VALUES
    (5, 20, 'קו מיון אבוקדו', 11), (5, 21, 'קו מיון הדרים', 11), (5, 22, 'בית אריזה צפון', 8);
)sql"_s);
        registerProduceScreens(m_registry);
        m_table = &buildCommandTable(m_window, m_frm, m_registry);
        m_table->setConnection(data().Conn1);
    }

    ScriptedQuestions m_questions;
    // Separate from ScreenRegistry::instance(), which the base class's screen() uses. The command
    // table looks screens up here.
    ScreenRegistry m_registry;
    QMainWindow m_window;
    // Points at the table that buildCommandTable returns by reference; it is not deleted here.
    TCommandTable* m_table = nullptr;
};

TEST_F(PackHouseFrmTest, TheDayShowsTheFirstPackhouseAndSortingLineNowOnTheFourthKindAndHidesWhenClosed)
{
    // Read before the command runs, as the lower bound for the hour the screen sets.
    const QTime before = QTime::currentTime();
    m_table->run(u"DiaryPackHouseActExecute"_s);
    ASSERT_NE(PackHouseFrm, nullptr);
    TPackHouseFrm& frm = *PackHouseFrm;
    EXPECT_TRUE(frm.isVisible());
    // One call per list, with group 8 for the packhouses and then group 11 for the sorting lines.
    ASSERT_EQ(callsOf(u"SP47s_DiaryMaintH;1"_s).size(), 2);
    EXPECT_EQ(paramNames(callsOf(u"SP47s_DiaryMaintH;1"_s).first()),
              QStringList({u"@RETURN_VALUE"_s, u"@PUser"_s, u"@PGroup"_s}));
    QList<int> groups;
    for (const DbCallRecord& call : callsOf(u"SP47s_DiaryMaintH;1"_s))
        groups << paramValue(call, u"@PGroup"_s).toInt();
    EXPECT_EQ(groups, QList<int>({8, 11}));
    EXPECT_EQ(frm.cmbPackHouse()->count(), 2);
    // This row was inserted last and is still the one selected.
    EXPECT_EQ(frm.cmbPackHouse()->currentText(), u"בית אריזה צפון"_s);
    EXPECT_EQ(frm.cmbSortEquipment()->count(), 3);
    EXPECT_EQ(frm.cmbSortEquipment()->currentText(), u"קו מיון אבוקדו"_s);
    EXPECT_EQ(frm.cmbDate()->date(), QDate::currentDate());
    // The screen drops the seconds, so the bound drops them too: opened at 14:35:40 it shows
    // 14:35:00, which is earlier than the time read but not than 14:35.
    EXPECT_GE(frm.edtTime()->time(), QTime(before.hour(), before.minute()));
    EXPECT_EQ(frm.edtTime()->time().second(), 0);
    QStringList kinds;
    for (int i = 0; i < frm.TabControl1()->count(); ++i)
        kinds << frm.TabControl1()->tabText(i);
    EXPECT_EQ(kinds, QStringList({u"פתיונות"_s, u"כלי עבודה"_s, u"בדיקות תחילת תהליך"_s, u"בדיקות בתהליך העבודה"_s,
                                  u"בקורת סיום תהליך"_s, u"ביקורת שילוח"_s, u"ניפוק פלסטר כחול"_s, u"אחזקה"_s}));
    // Counted from 0, so this is the fourth tab, the checks during work.
    EXPECT_EQ(frm.TabControl1()->currentIndex(), 3);

    // A choice other than the default. If the screen were built anew, the combo would be back on
    // the first line.
    frm.cmbSortEquipment()->setKeyValue(21);
    frm.close();
    EXPECT_EQ(PackHouseFrm, &frm);
    EXPECT_FALSE(frm.isVisible());
    m_calls.clear();
    m_table->run(u"DiaryPackHouseActExecute"_s);
    EXPECT_EQ(PackHouseFrm, &frm);
    EXPECT_TRUE(frm.isVisible());
    EXPECT_EQ(frm.cmbSortEquipment()->currentText(), u"קו מיון הדרים"_s);
    // Reopening shows the lists already loaded and does not ask the database for them again.
    EXPECT_TRUE(callsOf(u"SP47s_DiaryMaintH;1"_s).isEmpty());
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

TEST_F(PackHouseFrmTest, TheAreasCommandsOpenTheirScreensAndTheImportIsForKvr)
{
    for (const char* handler : {"GrowersActExecute", "PackHouseEnterActExecute", "DiaryPackHouseActExecute",
                                "KVRPalletsToGrowersActExecute"})
        EXPECT_TRUE(m_table->unavailableReason(QString::fromLatin1(handler)).isEmpty()) << handler;
    m_table->run(u"GrowersActExecute"_s);
    ASSERT_NE(GrowersFrm, nullptr);
    EXPECT_TRUE(GrowersFrm->DS1()->Locate(u"GrowerNo"_s, 2103));
    m_table->run(u"PackHouseEnterActExecute"_s);
    ASSERT_NE(PackHouseEnterFrm, nullptr);
    // The three external holdings' rows of today. No own pick is written in this test, so there is
    // no fourth row.
    EXPECT_EQ(PackHouseEnterFrm->DS1()->RecordCount(), 3);
    m_table->run(u"KVRPalletsToGrowersActExecute"_s);
    ASSERT_NE(MarketerPalletsImportFrm, nullptr);
    TMarketerPalletsImportFrm* wizard = MarketerPalletsImportFrm;
    // The command itself sets the marketer; the test passes no code to the wizard.
    EXPECT_EQ(wizard->MarketerCode, 104);
    EXPECT_EQ(wizard->findChild<QLabel*>(u"lblMarketer"_s)->text(), u"KVR"_s);
    m_table->run(u"KVRPalletsToGrowersActExecute"_s);
    // The second run returns the wizard that is already open rather than a new one.
    EXPECT_EQ(MarketerPalletsImportFrm, wizard);
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}
