// The walk of the whole program: the demo account logged in on the real main window, and every
// command a user can reach run as the user runs it, by its menu item, its pop-up item or its
// shortcut button, in Hebrew and in English. Each must show its screen, its dialog or its page
// request (the criteria dialog answered with OK, other dialogs and questions cancelled through
// the seam), with no error box. The walk reads the menus the command table built, so a command
// whose screen registers later joins it by itself; a command that fails is named.
#include "demoprogram.h"

#include "shell/commands/commands.h"
#include "shell/mainfrm.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/pickers/rangefrm.h"
#include "framework/session/globals.h"
#include "framework/texts/langstrings.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// The items a user can click: visible, enabled, in a menu the user can open.
void reachable(QMenu* menu, const QString& path, QList<std::pair<QString, QAction*>>& items,
               QList<std::pair<QString, QAction*>>& disabled)
{
    for (QAction* a : menu->actions()) {
        if (!a->isVisible() || a->isSeparator())
            continue;
        const QString where = path + u" > "_s + a->text();
        if (QMenu* sub = a->menu()) {
            if (a->isEnabled())
                reachable(sub, where, items, disabled);
            continue;
        }
        (a->isEnabled() ? items : disabled) << std::pair{where + u" ("_s + a->objectName() + u')', a};
    }
}

class CommandWalk : public ::testing::TestWithParam<int> {};
} // namespace

TEST_P(CommandWalk, EveryEnabledCommandShowsItsScreenDialogOrPageWithNoError)
{
    const int lang = GetParam();
    ScriptedQuestions questions;
    QStringList dialogs;
    questions.dialogHandler = [&](QDialog& dialog) {
        dialogs << dialog.objectName();
        // The criteria dialog takes what it holds; anything else is cancelled.
        return dialog.findChild<TRangeFrm*>() || qobject_cast<TRangeFrm*>(&dialog) ? int(mrOk) : int(mrCancel);
    };
    DemoProgram program(lang);
    ASSERT_TRUE(program.loginError().isEmpty()) << questions.errors.join(u'\n').toStdString();
    ASSERT_TRUE(questions.errors.isEmpty()) << questions.errors.join(u'\n').toStdString();
    TMainFrm& frm = program.frm();
    const QRect bar = frm.frameGeometry();

    int reconnects = 0;
    const auto afterConnect = program.data().Conn1->AfterConnect;
    program.data().Conn1->AfterConnect = [&](TTvADOConnection& c) {
        ++reconnects;
        if (afterConnect)
            afterConnect(c);
    };

    QList<std::pair<QString, QAction*>> items, disabled;
    for (QAction* top : frm.menuBar()->actions())
        if (top->isVisible() && top->isEnabled() && top->menu())
            reachable(top->menu(), top->text(), items, disabled);
    reachable(frm.commandTable().popupMenu(), u"pop-up"_s, items, disabled);
    for (QAction* button : frm.findChild<QToolBar*>(u"sPanel1"_s)->actions())
        if (button->isVisible() && !button->objectName().isEmpty() && frm.commandTable().actionList())
            if (frm.findChild<QToolButton*>(button->objectName()))
                (button->isEnabled() ? items : disabled) << std::pair{u"button "_s + button->objectName(), button};
    // Exit ends the walk.
    QAction* exit = frm.component(u"MnuExit"_s);
    items.removeIf([exit](const auto& item) { return item.second == exit; });
    ASSERT_GT(items.size(), 15);

    QStringList failures;
    for (const auto& [name, action] : items) {
        const QSet<QWidget*> before = DemoProgram::openWindows();
        const qsizetype errors = questions.errors.size(), asked = questions.asked.size(), shown = dialogs.size();
        const qsizetype opened = program.opener().opened.size(), posted = program.reportHost().requests.size();
        const int reopened = reconnects;
        action->trigger();
        QCoreApplication::processEvents();
        const QSet<QWidget*> windows = DemoProgram::openWindows() - before;
        if (questions.errors.size() > errors) {
            failures << name + u": "_s + questions.errors.mid(errors).join(u" / "_s);
        } else if (windows.isEmpty() && dialogs.size() == shown && questions.asked.size() == asked
                   && program.opener().opened.size() == opened && program.reportHost().requests.size() == posted
                   && reconnects == reopened) {
            failures << name + u": nothing opened"_s;
        }
        for (QWidget* w : windows) {
            if (w->frameGeometry().top() <= bar.bottom())
                failures << name + u": "_s + w->objectName() + u" opens over the main window's menus"_s;
            if (w->layoutDirection() != (lang == 2 ? Qt::LeftToRight : Qt::RightToLeft))
                failures << name + u": "_s + w->objectName() + u" does not mirror with the language"_s;
            // A desktop alert has no title bar to show one.
            if (!w->windowFlags().testFlag(Qt::FramelessWindowHint) && w->windowTitle().trimmed().isEmpty())
                failures << name + u": "_s + w->objectName() + u" has no title"_s;
            // The demo account leaves no list screen a dead end; a list that waits for the
            // user's criteria is closed, not empty.
            if (const auto* grid = w->findChild<QTableView*>(u"dbGrid1"_s)) {
                const auto* rows = qobject_cast<const TDataSetModel*>(grid->model());
                if (rows && rows->dataSet() && rows->dataSet()->Active() && rows->rowCount() == 0)
                    failures << name + u": "_s + w->objectName() + u" shows no rows"_s;
            }
        }
        DemoProgram::closeWindowsSince(before);
        if (!program.data().Conn1->Connected())
            failures << name + u": the connection closed"_s;
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();

    // A disabled command says why, in the user's language and without a class's name.
    const QRegularExpression className(u"\\bT[A-Z][A-Za-z0-9]*(Frm|Act)\\b"_s);
    const QRegularExpression hebrew(u"[\\x{0590}-\\x{05FF}]"_s);
    QStringList unclear;
    for (const auto& [name, action] : disabled) {
        const QString hint = action->toolTip();
        if (hint.isEmpty() || className.match(hint).hasMatch() || (lang == 2 && hebrew.match(hint).hasMatch()))
            unclear << name + u": "_s + hint;
    }
    EXPECT_TRUE(unclear.isEmpty()) << unclear.join(u'\n').toStdString();

    // Exit last: the window closes and the program would end.
    bool closed = false;
    QObject::connect(&frm, &TMainFrm::mainWindowClosed, [&closed] { closed = true; });
    exit->trigger();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(questions.errors.isEmpty()) << questions.errors.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, CommandWalk, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 1 ? std::string("Hebrew") : std::string("English");
                         });
