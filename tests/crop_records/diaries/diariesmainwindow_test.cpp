// The diaries reached as a grower reaches them: the main window's commands, each enabled once
// its screen is registered, opening its one window, and the open spray instructions' shortcut.
#include "../mainwindowfixture.h"

#include "crop_records/diaries/diaryviewfrm.h"
#include "crop_records/diaries/diaryworkfrm.h"
#include "crop_records/diaries/fieldactivitysnapfrm.h"
#include "crop_records/diaries/sprayinstructionsfrm.h"
#include "crop_records/diaries/sprayviewfrm.h"

#include <QAction>
#include <functional>

using namespace Qt::StringLiterals;

namespace {
// Triggers each command twice and looks at the global pointer of its screen: the first trigger has
// to make a visible window, the second has to leave the same pointer. Two of the commands share
// one screen, so the later one meets a window that already exists. The windows outlive the test
// body and are deleted before the base class tears down.
class DiariesFromTheMainWindow : public MainWindowTest {
protected:
    void TearDown() override
    {
        // Deleting a null pointer does nothing, so a test that stopped before opening every screen
        // ends the same way.
        for (QWidget* w : std::initializer_list<QWidget*>{DiaryWorkFrm, FieldActivitySnapFrm, SprayInstructionsFrm,
                                                          DiaryViewFrm, SprayViewFrm})
            delete w;
        MainWindowTest::TearDown();
    }
};
} // namespace

TEST_F(DiariesFromTheMainWindow, EachCommandOpensItsOneDiary)
{
    struct Case {
        const char* item;
        // A function and not a pointer, because the global is filled in only when the command runs
        // and must be read after that.
        std::function<QWidget*()> screen;
    };
    const Case cases[] = {
        {"N28", [] { return static_cast<QWidget*>(DiaryWorkFrm); }},
        {"NnuFieldActivitySnap", [] { return static_cast<QWidget*>(FieldActivitySnapFrm); }},
        {"MnuDiarySpray", [] { return static_cast<QWidget*>(SprayInstructionsFrm); }},
        {"btnSprayInstructions", [] { return static_cast<QWidget*>(SprayInstructionsFrm); }},
        {"N80", [] { return static_cast<QWidget*>(DiaryViewFrm); }},
        {"N135", [] { return static_cast<QWidget*>(SprayViewFrm); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        QAction* command = frm().component(QString::fromLatin1(c.item));
        ASSERT_TRUE(command->isEnabled()) << qPrintable(command->toolTip());
        command->trigger();
        QWidget* made = c.screen();
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(made->isVisible());
        command->trigger();
        EXPECT_EQ(c.screen(), made);   // the one window, shown again
    }
    EXPECT_EQ(m_questions.errors, QList<QString>());
}
