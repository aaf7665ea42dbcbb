// A link the user clicks: it acts on a left click while enabled, and shows what it raises.
#include "framework/db/dberror.h"
#include "framework/ui/linklabel.h"
#include "support/testseams.h"

#include <QLabel>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The action and the conditions are changed between clicks, never the link itself, so one link
// goes through the clicks that must act, the ones that must not, and last an action that throws.
TEST(LinkLabel, ALeftClickActsWhileEnabledAndAnErrorIsShown)
{
    ScriptedQuestions questions;
    QWidget window;
    int clicks = 0;
    bool fails = false;
    // Captured by reference, so the count and the failure switch can change after the link is
    // built. The count goes up before the throw.
    QLabel* link = LinkLabel(&window, u"Label1"_s, u"Divide by area"_s, u"Spread the sum by plot size"_s, [&] {
        ++clicks;
        if (fails)
            throw TDbError(u"No rows to divide"_s);
    });
    EXPECT_EQ(link->objectName(), u"Label1"_s);
    EXPECT_EQ(link->text(), u"Divide by area"_s);
    EXPECT_EQ(link->toolTip(), u"Spread the sum by plot size"_s);
    EXPECT_TRUE(link->font().underline());

    struct Case {
        const char* name;
        bool enabled;
        Qt::MouseButton button;
        int clicks;
    };
    const Case cases[] = {
        {"a left click", true, Qt::LeftButton, 1},
        {"a right click", true, Qt::RightButton, 0},
        {"a click while disabled", false, Qt::LeftButton, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks = 0;
        link->setEnabled(c.enabled);
        QTest::mouseClick(link, c.button);
        EXPECT_EQ(clicks, c.clicks);
    }

    // The last case left the link disabled, and a disabled widget would not act on the click, so
    // the error would never be raised.
    link->setEnabled(true);
    fails = true;
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(questions.errors, QList<QString>{u"No rows to divide"_s});
}
