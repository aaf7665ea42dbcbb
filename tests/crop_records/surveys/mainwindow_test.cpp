// The risk surveys and the instructors' visits reached as a grower reaches them: through the real
// main window's commands, with what the commands set on the screens.
#include "crop_records/maintenance/instructorvisitsfrm.h"
#include "crop_records/surveys/risksfrm.h"
#include "framework/ui/lookupcombo.h"
#include "shell/commands/commands.h"

#include "../mainwindowfixture.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

class SurveysFromTheMainWindow : public MainWindowTest {
protected:
    void TearDown() override
    {
        delete InstructorVisitsFrm;
        delete RisksFrm;
        MainWindowTest::TearDown();
    }
};

TEST_F(SurveysFromTheMainWindow, TheCommandsOpenTheSurveysAndTodaysVisitsOfTheAccount)
{
    TCommandTable& commands = frm().commandTable();
    for (const char* handler : {"InstructorVisitsActExecute", "RisksActExecute"})
        EXPECT_TRUE(commands.unavailableReason(QString::fromLatin1(handler)).isEmpty()) << handler;

    commands.run(u"InstructorVisitsActExecute"_s);
    ASSERT_NE(InstructorVisitsFrm, nullptr);
    TInstructorVisitsFrm& visits = *InstructorVisitsFrm;
    EXPECT_TRUE(visits.isVisible());
    EXPECT_EQ(visits.FUserCode, 5);
    EXPECT_EQ(visits.FAYear, 2026);
    EXPECT_EQ(visits.edtDate()->date(), QDate::currentDate());
    EXPECT_EQ(visits.HQry().RecordCount(), 1);
    EXPECT_EQ(visits.HQry().FieldByName(u"InstructorName"_s).asString(), u"מדריך הגנת הצומח"_s);
    for (const char* hidden : {"lblGrower", "edtGrower"})
        EXPECT_FALSE(visits.findChild<QWidget*>(QString::fromLatin1(hidden))->isVisible()) << hidden;
    // The grower's name comes from the profile the command hands the lookup.
    EXPECT_EQ(visits.findChild<QLineEdit*>(u"edtGrower"_s)->text(), u"משק גדעון"_s);

    commands.run(u"RisksActExecute"_s);
    ASSERT_NE(RisksFrm, nullptr);
    EXPECT_TRUE(RisksFrm->isVisible());
    EXPECT_EQ(RisksFrm->cmbChapters()->count(), 3);
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}
