// The check list: the rules of an "all" first item when the user clicks a check, the invert
// label, and the shared instance shown through the seam.
#include "framework/pickers/selectfrm.h"
#include "framework/session/globals.h"
#include "support/testseams.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
constexpr int kInvert = -1;    // a click on the invert label
constexpr int kCodeSets = -2;  // code checks the second item: no rule applies

// Reads the state of the whole list, so a case compares every row and also notices a check that
// changed on a row the action did not touch.
std::vector<bool> checks(const TSelectFrm& frm)
{
    std::vector<bool> out;
    for (int i = 0; i < frm.clb1()->count(); ++i)
        out.push_back(frm.isChecked(i));
    return out;
}
} // namespace

TEST(SelectFrm, AllItemRulesAndInvert)
{
    // Both vectors hold one entry per item, in row order. The loop below reads before by item
    // index, so it must be at least as long as items.
    struct Case {
        const char* name;
        int lang;
        QStringList items;
        std::vector<bool> before;
        int action;   // the row whose check the user clicks, or kInvert / kCodeSets
        std::vector<bool> after;
    };
    const QStringList all{u"הכל"_s, u"א"_s, u"ב"_s, u"ג"_s};
    const QStringList plain{u"א"_s, u"ב"_s, u"ג"_s};
    const Case cases[] = {
        {"checking all clears the others", 1, all, {0, 1, 1, 0}, 0, {1, 0, 0, 0}},
        {"checking another clears all", 1, all, {1, 0, 0, 0}, 2, {0, 0, 1, 0}},
        {"unchecking another leaves all", 1, all, {1, 0, 1, 0}, 2, {1, 0, 0, 0}},
        {"unchecking all leaves the others", 1, all, {1, 1, 0, 0}, 0, {0, 1, 0, 0}},
        {"all employees is an all item", 1, {u"כל העובדים"_s, u"א"_s, u"ב"_s}, {0, 1, 1}, 0, {1, 0, 0}},
        {"all systems is an all item", 1, {u"כל המערכות"_s, u"א"_s}, {1, 0}, 1, {0, 1}},
        {"English all item", 2, {u"all fields"_s, u"a"_s, u"b"_s}, {0, 1, 0}, 0, {1, 0, 0}},
        {"Hebrew all text in English is an item", 2, all, {0, 1, 0, 0}, 0, {1, 1, 0, 0}},
        {"no all item: checking the first", 1, plain, {0, 1, 1}, 0, {1, 1, 1}},
        {"no all item: checking another", 1, plain, {1, 0, 1}, 1, {1, 1, 1}},
        {"code checks without the rules", 1, all, {1, 0, 0, 0}, kCodeSets, {1, 1, 0, 0}},
        {"invert unchecks all and flips the others", 1, all, {1, 0, 1, 0}, kInvert, {0, 1, 0, 1}},
        {"invert without all still unchecks the first", 1, plain, {1, 0, 1}, kInvert, {0, 1, 0}},
    };
    // Lang is global, so the value found here is put back after the loop for whatever test runs
    // next.
    const int lang = Lang;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lang = c.lang;
        // The form is made after Lang is set, because the same Hebrew first item is an "all" item
        // under language 1 and an ordinary one under 2.
        TSelectFrm frm;
        for (int i = 0; i < c.items.size(); ++i)
            frm.addItem(c.items[i], c.before[size_t(i)]);
        if (c.action == kInvert) {
            QTest::mouseClick(frm.lblInvertSelection(), Qt::LeftButton);
        } else if (c.action == kCodeSets) {
            frm.setChecked(1, true);
        } else {
            // The space key toggles the check of the current row, so the row has to be made
            // current first.
            frm.clb1()->setCurrentRow(c.action);
            QTest::keyClick(frm.clb1(), Qt::Key_Space);
        }
        // For the first invert case, {1, 0, 1, 0}, row 0 is unchecked and rows 1 to 3 flip from 0,
        // 1, 0 to 1, 0, 1, giving {0, 1, 0, 1}.
        EXPECT_EQ(checks(frm), c.after);
    }
    Lang = lang;
}

TEST(SelectFrm, SharedInstanceShowsThroughTheSeamAndStays)
{
    ScriptedQuestions questions;
    TSelectFrm& frm = TSelectFrm::instance();
    // The instance is shared, so rows added by earlier users are cleared first.
    frm.clb1()->clear();
    frm.addItem(u"א"_s);
    questions.dialogHandler = [](QDialog& dialog) {
        dialog.findChild<QPushButton*>(u"btnCommit"_s)->click();
        return dialog.result();
    };
    EXPECT_EQ(frm.ShowModal(), mrOk);
    questions.dialogHandler = [](QDialog& dialog) {
        dialog.reject();   // Esc
        return dialog.result();
    };
    EXPECT_EQ(frm.ShowModal(), mrCancel);
    EXPECT_EQ(SelectFrm, &frm);
    // Deleting the instance must also reset the global, or SelectFrm would be left pointing at
    // freed memory.
    delete SelectFrm;
    EXPECT_EQ(SelectFrm, nullptr);
}
