// The maintenance screens reached as a grower reaches them: the real main window's commands for
// the diary, the packhouse's diary and the post-harvest treatments.
#include "crop_records/maintenance/diarymaintfrm.h"
#include "crop_records/maintenance/postharvestfrm.h"
#include "framework/ui/lookupcombo.h"
#include "shell/commands/commands.h"

#include "../mainwindowfixture.h"

using namespace Qt::StringLiterals;

// Drives the real main window's command table by handler name and watches which screen appears and
// on which group and machine it stands. The diary is a single screen that a later command moves to
// another group, while the treatments screen opens independently of the machine the diary shows.
class MaintenanceFromTheMainWindow : public MainWindowTest {
protected:
    void TearDown() override
    {
        // Both screens go before the base class drops the data module they work on; deleting a
        // null pointer does nothing.
        delete PostHarvestFrm;
        delete DiaryMaintFrm;
        MainWindowTest::TearDown();
    }
};

TEST_F(MaintenanceFromTheMainWindow, ThePackhouseCommandShowsGroupEightAndPostHarvestBelongsToNoMachine)
{
    TCommandTable& commands = frm().commandTable();
    // An empty reason means that the command can be run.
    for (const char* handler : {"DiaryMaintActExecute", "DiaryMaintPHactExecute", "PostHarvestActExecute"})
        EXPECT_TRUE(commands.unavailableReason(QString::fromLatin1(handler)).isEmpty()) << handler;
    commands.run(u"DiaryMaintActExecute"_s);
    ASSERT_NE(DiaryMaintFrm, nullptr);
    TDiaryMaintFrm* diary = DiaryMaintFrm;
    EXPECT_TRUE(diary->isVisible());
    EXPECT_EQ(diary->cmbMaintGroups()->keyValue().toInt(), 1);
    EXPECT_EQ(diary->HQry().FieldByName(u"Name"_s).asString(), u"טרקטור ג'ון דיר 5075"_s);
    // Leaving group 8 unselected makes the next command do the move itself, on the same diary
    // object.
    diary->cmbMaintGroups()->setKeyValue(6);
    commands.run(u"DiaryMaintPHactExecute"_s);
    EXPECT_EQ(DiaryMaintFrm, diary);
    EXPECT_EQ(diary->cmbMaintGroups()->keyValue().toInt(), 8);
    EXPECT_EQ(diary->HQry().FieldByName(u"Name"_s).asString(), u"מכונת שעווה ומיון"_s);
    EXPECT_EQ(diary->DQry().RecordCount(), 1);

    commands.run(u"PostHarvestActExecute"_s);
    ASSERT_NE(PostHarvestFrm, nullptr);
    TTvADODataSet& treatments = *PostHarvestFrm->DS1();
    treatments.Append();
    // Still 0 although the diary stands on a packhouse machine.
    EXPECT_EQ(treatments.FieldByName(u"MasterSerial"_s).asInteger(), 0);
    EXPECT_EQ(treatments.FieldByName(u"FromDate"_s).asDateTime().date(), QDate::currentDate());
    treatments.Cancel();
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}
