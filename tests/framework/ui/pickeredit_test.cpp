// An edit whose value comes from a picker, driven by the keys and clicks a user gives it.
#include "framework/db/dberror.h"
#include "framework/ui/pickeredit.h"
#include "support/testseams.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// One counter serves both hooks, so an expected 1 also proves that a gesture opens the picker
// once, not twice, and that the label's click does not add a second opening.
TEST(PickerEdit, EnterADoubleClickOrItsLabelOpenThePickerAndOtherKeysReachTheEdit)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit(&window);
    auto* label = new QLabel(u"Plot"_s, &window);
    auto* view = new QListWidget(&window);
    for (QWidget* w : std::initializer_list<QWidget*>{edit, label, view})
        layout->addWidget(w);
    int opened = 0;
    bool offered = true;
    // The predicate reads `offered` by reference, so each case can switch the picker off without
    // hooking the edit again. The view below is hooked without a label or a predicate.
    OpenPickerOnEnter(*edit, [&] { ++opened; }, label, [&] { return offered; });
    OpenPickerOnEnter(*view, [&] { ++opened; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    struct Case {
        const char* name;
        bool offered;
        std::function<void()> act;
        int opened;
        QString text;   // what reached the edit
    };
    // The view's double click goes to its viewport, because an item view gets its mouse events
    // there and not on its frame.
    const Case cases[] = {
        {"Enter", true, [&] { QTest::keyClick(edit, Qt::Key_Return); }, 1, {}},
        {"the keypad's Enter", true, [&] { QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier); }, 1, {}},
        {"a double click", true, [&] { QTest::mouseDClick(edit, Qt::LeftButton); }, 1, {}},
        {"a click on the label", true, [&] { QTest::mouseClick(label, Qt::LeftButton); }, 1, {}},
        {"a double click in a view", true, [&] { QTest::mouseDClick(view->viewport(), Qt::LeftButton); }, 1, {}},
        {"a letter", true, [&] { QTest::keyClick(edit, Qt::Key_A); }, 0, u"a"_s},
        {"Enter while no picker is offered", false, [&] { QTest::keyClick(edit, Qt::Key_Return); }, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The letter case leaves "a" behind; without clearing, the next case would find it and
        // fail.
        edit->clear();
        opened = 0;
        offered = c.offered;
        c.act();
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(edit->text(), c.text);
    }
}

TEST(PickerEdit, AnErrorOfThePickerIsShownInTheErrorBox)
{
    ScriptedQuestions questions;
    QLineEdit edit;
    // The picker throws inside the edit's key handling, so the error has to be caught there and
    // shown: the test expects it in the list of errors and not as an exception out of the key
    // click.
    OpenPickerOnEnter(edit, [] { throw TDbError(u"No plots in this season"_s); });
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(questions.errors, QList<QString>{u"No plots in this season"_s});
}
