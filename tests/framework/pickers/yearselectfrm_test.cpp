// The season picker on a real account's seasons: it opens on the current season, OK sets the
// chosen season, Cancel leaves it, and the picker is freed after every use.
#include "framework/pickers/yearselectfrm.h"
#include "framework/session/globals.h"
#include "support/testdatabase.h"
#include "support/testmainfrm.h"
#include "support/testseams.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
constexpr int kUser = 7;

// Gives the account three seasons and opens them in m_seasons, the dataset that the picker is
// handed and shares with the test.
class YearSelectFrmTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        TTvADOStoredProc account(conn(), u"VornLocal_CreateAccount;1"_s);
        account.addParam(u"@PUser"_s, ftInteger, pdInput, kUser);
        account.addParam(u"@PId"_s, ftString, pdInput, u"grower7"_s, 50);
        account.addParam(u"@PPass"_s, ftString, pdInput, u"Green tomatoes 7"_s, 50);
        account.ExecProc();
        // Each season covers a whole calendar year, and the tests expect its Code to be that year,
        // such as 2025 for the last one.
        for (int year : {2023, 2024, 2025}) {
            TTvADOStoredProc season(conn(), u"SP1000i_Seasons;1"_s);
            season.addParam(u"@PUser"_s, ftInteger, pdInput, kUser);
            season.addParam(u"@PName"_s, ftString, pdInput, u"עונה %1"_s.arg(year), 50);
            season.addParam(u"@PBeginDate"_s, ftDateTime, pdInput, QDateTime(QDate(year, 1, 1), QTime(0, 0)));
            season.addParam(u"@PEndDate"_s, ftDateTime, pdInput, QDateTime(QDate(year, 12, 31), QTime(0, 0)));
            season.ExecProc();
        }
        m_seasons.CommandText = u"SP1000s_Seasons;1"_s;
        m_seasons.addParam(u"@PUser"_s, ftInteger, pdInput, kUser);
        m_seasons.setConnection(&conn());
        m_seasons.Open();
        m_main.UserCode = kUser;
        // The current season is the middle one, so the tests can move the combo both down to 2025
        // and up to 2023.
        m_main.AYear = 2024;
        m_main.ChosenSeason = 0;
    }

    // Made into the global as the main form makes it; gives the result and whether it is gone.
    int pick(const std::function<int(QDialog&)>& handler)
    {
        // Made with new and not deleted here, because the picker frees itself after use.
        YearSelectFrm = new TYearSelectFrm(conn(), m_seasons);
        m_questions.dialogHandler = handler;
        const int result = YearSelectFrm->ShowModal();
        // A deferred deletion waits for the event loop, which does not run here, so it is
        // delivered by hand. Only then can the global be expected to be null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(YearSelectFrm, nullptr);
        return result;
    }

    TestMainFrm m_main;
    ScriptedQuestions m_questions;
    TTvADODataSet m_seasons;
};
} // namespace

TEST_F(YearSelectFrmTest, OkSetsTheChosenSeasonFromTheCombo)
{
    const int result = pick([](QDialog& dialog) {
        auto* combo = dialog.findChild<QComboBox*>(u"cmbYear"_s);
        EXPECT_EQ(combo->count(), 3);
        EXPECT_EQ(combo->currentText(), u"עונה 2024"_s);   // the current season
        // Moves the combo one entry on, from 2024 to 2025, without opening its list.
        QTest::keyClick(combo, Qt::Key_Down);
        dialog.findChild<QPushButton*>(u"btnOk"_s)->click();
        return dialog.result();
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(m_main.ChosenSeason, 2025);
    // The dataset that was passed in has moved along with the combo to the chosen season's record.
    EXPECT_EQ(m_seasons.FieldByName(u"Code"_s).asInteger(), 2025);
}

TEST_F(YearSelectFrmTest, CancelLeavesTheChosenSeason)
{
    const int result = pick([](QDialog& dialog) {
        // The combo is moved to another season first, so that Cancel has a changed choice to drop.
        QTest::keyClick(dialog.findChild<QComboBox*>(u"cmbYear"_s), Qt::Key_Up);
        dialog.findChild<QPushButton*>(u"btnCancel"_s)->click();
        return dialog.result();
    });
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(m_main.ChosenSeason, 0);
}

TEST_F(YearSelectFrmTest, EnglishLayoutPutsTheLabelAt42AndTheCombo19After)
{
    const int lang = Lang;
    // English is needed only while the form is constructed, so the global is put back straight
    // after.
    Lang = 2;
    TYearSelectFrm frm(conn(), m_seasons);
    Lang = lang;
    frm.setLayoutDirection(Qt::LeftToRight);
    // The form is not shown, so its layout is activated by hand to give the widgets their
    // positions.
    frm.layout()->activate();
    EXPECT_EQ(frm.windowTitle(), u"Year choice"_s);
    EXPECT_EQ(frm.Label1()->x(), 42);
    // QRect::right() is the last pixel inside the label, so 1 is added to reach the first one
    // after it. A label 60 wide at 42 ends at 101, which puts the combo at 121.
    EXPECT_EQ(frm.cmbYear()->x(), frm.Label1()->geometry().right() + 1 + 19);
}
