// The base screens on the real local database: layout keys, window geometry kept per user,
// grid columns restored, the single-record keys and the wizard's page moves.
#include "framework/db/datasetmodel.h"
#include "framework/forms/tvbasicgridfrm.h"
#include "framework/forms/tvbasicwizardfrm.h"
#include "framework/forms/tvonefrm.h"
#include "framework/layouts/screenlayout.h"
#include "support/testdatabase.h"
#include "support/testmainfrm.h"
#include "support/testseams.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// These tests plant rows in the Screens table, by SQL, by a save call or by closing a screen, then
// build a new screen or grid and compare what it takes from them. The fixture signs in user 7 and
// opens the connection, and the later SQL and save calls carry that same 7, so the numbers must
// change together. One table serves both kinds of layout: the row named General holds the window,
// the other rows are named after grid columns. The last tests leave the table aside and drive a
// failing list screen, a single-record screen and a wizard through showings, key presses and
// button clicks.
class ScreenTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        m_frm.UserCode = 7;
        conn().Open();
    }
    // The stored window row of a screen: width, height, or -1 when there is none.
    std::pair<int, int> storedSize(const QString& screen)
    {
        // A query that finds no row gives an invalid QVariant, which becomes -1 below, so a
        // missing row can't be mistaken for a stored size of 0.
        const QVariant w = db().scalar(u"SELECT ScrWidth FROM Screens WHERE UserCode = 7 AND FieldName = 'General'"
                                       " AND ScreenName = '"_s + screen + u"'"_s);
        const QVariant h = db().scalar(u"SELECT ScrHeight FROM Screens WHERE UserCode = 7 AND FieldName = 'General'"
                                       " AND ScreenName = '"_s + screen + u"'"_s);
        return {w.isValid() ? w.toInt() : -1, h.isValid() ? h.toInt() : -1};
    }
    TestMainFrm m_frm;
};
} // namespace

TEST(ScreenLayout, LayoutKeyCutsAtTheFirstUnderscore)
{
    struct Case { const char* name; const char* suffix; const char* key; };
    // The suffix is added after the cut: SendFrm_2_1 with suffix 3 loses _2_1 first and then gives
    // SendFrm3.
    const Case cases[] = {{"SendFrm", "", "SendFrm"}, {"SendFrm_2", "", "SendFrm"},
                          {"SendFrm_2_1", "3", "SendFrm3"}, {"BankAccountFrm", "", "BankAccountFrm"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MakeScreenName(QString::fromLatin1(c.name), QString::fromLatin1(c.suffix)),
                  QString::fromLatin1(c.key));
    }
}

TEST_F(ScreenTest, WindowGeometryIsKeptPerUserWithTheSmallSizeRules)
{
    // A storedWidth of -1 means no row is inserted, and a font of 0 means the font is not checked.
    struct Case { const char* name; int storedWidth; int storedHeight; int fontSize; QSize opens; int font; };
    // Narrow widths follow two rules: a stored 150 opens as 400 with its height of 350 kept, while
    // a window closed at 150 is stored as 300.
    const Case cases[] = {
        {"no stored row", -1, -1, 0, QSize(500, 312), 0},
        {"150 wide opens 400", 150, 350, 0, QSize(400, 350), 0},
        {"font 11", 600, 450, 11, QSize(600, 450), 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case ends with a close that stores a PlotsFrm row, so the table is emptied before
        // the next case sets up its own.
        db().exec(u"DELETE FROM Screens"_s);
        if (c.storedWidth >= 0)
            db().exec(u"INSERT INTO Screens (UserCode, ScreenName, FieldName, ScrTop, ScrLeft, ScrWidth, ScrHeight,"
                      " ScrType, ScrFontSize) VALUES (7, 'PlotsFrm', 'General', 20, 30, %1, %2, -1, %3)"_s
                          .arg(c.storedWidth).arg(c.storedHeight).arg(c.fontSize));
        // The name carries _1 while the row is stored under PlotsFrm, so the size is found only if
        // the key is cut before the lookup.
        auto* frm = new TTVBasicFrm(conn(), u"PlotsFrm_1"_s);
        EXPECT_EQ(frm->ScreenName, u"PlotsFrm"_s);
        EXPECT_EQ(frm->size(), c.opens);
        if (c.font) {
            EXPECT_EQ(frm->font().pointSize(), c.font);
        }
        frm->resize(150, 500);   // too narrow: stored as 300
        frm->close();
        EXPECT_EQ(storedSize(u"PlotsFrm"_s), std::make_pair(300, 500));
        delete frm;
    }
    // The next opening is 300 wide.
    TTVBasicFrm again(conn(), u"PlotsFrm"_s);
    // The row left by the loop's last close is read here. A stored 300 is taken as it is, not
    // raised to 400 as 150 was.
    EXPECT_EQ(again.width(), 300);
}

TEST_F(ScreenTest, AStoredPlaceIsTakenOnlyOnAScreenAndBelowTheMainWindowsBar)
{
    const QRect desk = QGuiApplication::primaryScreen()->availableGeometry();
    // The bar covers the top 90 pixels of the desk. On a desk starting at 0,0 its bottom() is 89,
    // so a window at y 120 clears it and one at y 0 does not.
    m_frm.bar = QRect(desk.left(), desk.top(), desk.width(), 90);
    struct Case { const char* name; QPoint stored; bool taken; };
    const Case cases[] = {
        {"0,0 lies over the bar", {0, 0}, false},
        {"off every screen", {desk.right() + 500, desk.bottom() + 500}, false},
        {"left of every screen", {-2000, 200}, false},
        {"below the bar", {40, 120}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().exec(u"DELETE FROM Screens"_s);
        // ScrTop comes before ScrLeft, so y is passed first: the point 40,120 is stored as top 120
        // and left 40.
        db().exec(u"INSERT INTO Screens (UserCode, ScreenName, FieldName, ScrTop, ScrLeft, ScrWidth, ScrHeight, ScrType)"
                  " VALUES (7, 'PlaceFrm', 'General', %1, %2, 300, 240, -1)"_s.arg(c.stored.y()).arg(c.stored.x()));
        // The screen is never shown here, so its size and place must already be set when the
        // constructor returns.
        TTVBasicFrm frm(conn(), u"PlaceFrm"_s);
        EXPECT_EQ(frm.size(), QSize(300, 240));
        if (c.taken) {
            EXPECT_EQ(frm.pos(), c.stored);
        } else {
            // For a refused place no exact replacement is fixed: the window has to start below the
            // bar and lie wholly on the desk.
            EXPECT_GT(frm.pos().y(), m_frm.bar.bottom());
            EXPECT_TRUE(desk.contains(QRect(frm.pos(), frm.size()))) << frm.pos().x() << "," << frm.pos().y();
        }
    }
}

TEST_F(ScreenTest, AWindowClosedWhileHiddenKeepsAPlaceBelowTheBar)
{
    const QRect desk = QGuiApplication::primaryScreen()->availableGeometry();
    m_frm.bar = QRect(desk.left(), desk.top(), desk.width(), 90);
    // A missing row reads as 0. With the desk starting at y 0 that fails the check against the
    // bar, so the close must really have stored something.
    const auto storedTop = [this] {
        return db().scalar(u"SELECT ScrTop FROM Screens WHERE ScreenName = 'HiddenFrm'"_s).toInt();
    };
    {
        // Made and closed unseen, as the screens a disconnect closes.
        TTVBasicFrm never(conn(), u"HiddenFrm"_s);
        never.close();
        EXPECT_GT(storedTop(), m_frm.bar.bottom());
    }
    // The first window's row goes, so the second neither opens from it nor has it read in place of
    // its own.
    db().exec(u"DELETE FROM Screens"_s);
    TTVBasicFrm shown(conn(), u"HiddenFrm"_s);
    // The window is hidden before it is closed, so the 200 must outlast the hiding.
    shown.move(60, 200);
    shown.show();
    shown.hide();
    shown.close();
    EXPECT_EQ(storedTop(), 200);
}

TEST_F(ScreenTest, GridColumnsComeBackInTheirStoredOrderWidthAndVisibility)
{
    TDataSet ds;
    ds.addField(u"A"_s, ftInteger);
    ds.addField(u"B"_s, ftInteger).setReadOnly();
    ds.addField(u"C"_s, ftInteger);
    ds.CreateDataSet();
    TDataSetModel model(&ds);
    QTableView grid;
    grid.setModel(&model);
    // moveSection takes visual places, but the width and hidden calls below take logical columns,
    // so column 0 is still A after C has moved to the front.
    grid.horizontalHeader()->moveSection(2, 0);   // C, A, B
    grid.setColumnWidth(0, 44);
    grid.setColumnHidden(0, true);                // A hidden and narrow
    // A is hidden at this point, and Qt reports a hidden column's width as 0, yet its 44 has to
    // reach the table.
    SaveGridLayout(conn(), 7, u"LayoutFrm"_s, grid, 0);
    // This row names a field the dataset doesn't have. Applying the layout must pass over it and
    // leave the three real columns in order.
    db().exec(u"INSERT INTO Screens (UserCode, ScreenName, FieldName, Position) VALUES (7, 'LayoutFrm', 'Gone', 9)"_s);

    // Order, width and visibility belong to the view's header, not the model, so a second view on
    // the same model starts with the default layout.
    QTableView fresh;
    fresh.setModel(&model);
    TTvADODataSet screens;
    PrepareScreensQry(screens, conn(), 7);
    ApplyGridLayout(screens, u"LayoutFrm"_s, fresh);
    const QHeaderView* header = fresh.horizontalHeader();
    EXPECT_EQ(header->logicalIndex(0), 2);
    EXPECT_EQ(header->logicalIndex(1), 0);
    EXPECT_EQ(header->logicalIndex(2), 1);
    EXPECT_TRUE(fresh.isColumnHidden(0));
    // The column is shown before it is measured, because columnWidth gives 0 while it is hidden.
    fresh.setColumnHidden(0, false);
    EXPECT_EQ(fresh.columnWidth(0), 44);
    // Stored rows say ReadOnly false: the screen's read-only field stays read-only.
    EXPECT_TRUE(ds.FieldByName(u"B"_s).readOnly());
}

TEST_F(ScreenTest, TheWindowRowTakesNoColumnPosition)
{
    TDataSet ds;
    for (const QString& name : {u"FieldNo"_s, u"Code"_s, u"Name"_s})
        ds.addField(name, ftInteger);
    ds.CreateDataSet();
    TDataSetModel model(&ds);
    // The window's row is stored first, as every close stores it, and holds position 0.
    SaveScreenLayout(conn(), 7, u"PlotsFrm"_s, u"General"_s, 0, 0, true, true, 10, 500, 600, 20, -1);
    // The stored order is the reverse of the dataset's, so a grid left untouched would fail. Name
    // shares position 0 with the window's row and must still come first.
    for (const auto& [name, position] : {std::pair{u"Name"_s, 0}, {u"Code"_s, 1}, {u"FieldNo"_s, 2}})
        SaveScreenLayout(conn(), 7, u"PlotsFrm"_s, name, 80, position, true, false, 0, 0, 0, 0, 0);

    QTableView grid;
    grid.setModel(&model);
    TTvADODataSet screens;
    PrepareScreensQry(screens, conn(), 7);
    ApplyGridLayout(screens, u"PlotsFrm"_s, grid);
    QStringList order;
    for (int visual = 0; visual < 3; ++visual)
        order << model.fieldAt(grid.horizontalHeader()->logicalIndex(visual))->fieldName();
    EXPECT_EQ(order, (QStringList{u"Name"_s, u"Code"_s, u"FieldNo"_s}));
}

TEST_F(ScreenTest, AScreenWhoseCreationFailsNeverOpens)
{
    // A list screen whose list cannot be read: its creation fails at the first showing.
    class TBrokenFrm final : public TTvBasicGridFrm {
    public:
        TBrokenFrm(TTvADOConnection& conn, bool freed) : TTvBasicGridFrm(conn, u"BrokenFrm"_s)
        {
            // Both settings are tried: true for the screen freed after its failure, false for the
            // one shown again.
            DestroyOnClose = freed;
            setListProcedure(u"SPT_NoSuchList;1"_s);
            addColumn(u"Name"_s, 0);
        }
    };
    ScriptedQuestions questions;
    {
        // QPointer turns null when the screen is deleted, so the test can see the freeing without
        // touching a dead object.
        QPointer<TBrokenFrm> frm = new TBrokenFrm(conn(), true);
        frm->show();
        EXPECT_FALSE(frm->isVisible());
        ASSERT_EQ(questions.errors.size(), 1);
        EXPECT_TRUE(questions.errors[0].contains(u"SPT_NoSuchList"_s)) << questions.errors[0].toStdString();
        // No event loop runs in the test, so the deferred deletion has to be delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(frm.isNull());   // a screen freed on close is freed at once
    }
    // Kept when hidden: it stays hidden and says so again at the next showing; shown modally,
    // no dialog opens.
    TBrokenFrm kept(conn(), false);
    kept.show();
    kept.show();
    EXPECT_FALSE(kept.isVisible());
    // One error comes from the freed screen and two from the showings of this one.
    EXPECT_EQ(questions.errors.size(), 3);
    int dialogs = 0;
    questions.dialogHandler = [&](QDialog&) { return ++dialogs; };
    // A modal showing throws to its caller, and the count of 0 below shows that this happens
    // before the dialog handler is reached.
    EXPECT_THROW(kept.ShowModal(), TDbError);
    EXPECT_EQ(dialogs, 0);
}

TEST_F(ScreenTest, SingleRecordKeysNavigateInsertAndDelete)
{
    TDataSet ds;
    ds.addField(u"Code"_s, ftInteger);
    ds.CreateDataSet();
    TTvOneFrm frm(conn(), u"OneFrm"_s);
    frm.show();
    // No dataset: no key does anything.
    QTest::keyClick(&frm, Qt::Key_Insert);
    frm.setDataSet(&ds);
    QTest::keyClick(&frm, Qt::Key_PageDown);   // empty: the first Page Down inserts
    EXPECT_EQ(ds.State(), dsInsert);
    ds.FieldByName(u"Code"_s).setValue(1);
    ds.Post();
    // Codes 1 to 3 are posted in order, so each record's number equals its code.
    for (int code = 2; code <= 3; ++code) {
        ds.Append();
        ds.FieldByName(u"Code"_s).setValue(code);
        ds.Post();
    }
    ds.First();
    QTest::keyClick(&frm, Qt::Key_PageUp);     // at the beginning: nothing
    EXPECT_EQ(ds.RecNo(), 1);
    QTest::keyClick(&frm, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(ds.RecNo(), 3);
    QTest::keyClick(&frm, Qt::Key_Home, Qt::ControlModifier);
    // Two presses go from record 1 to 3. Reaching the last record does not yet set the end mark,
    // which takes a further press.
    QTest::keyClick(&frm, Qt::Key_PageDown);
    QTest::keyClick(&frm, Qt::Key_PageDown);
    EXPECT_EQ(ds.RecNo(), 3);
    QTest::keyClick(&frm, Qt::Key_PageDown);   // on the last: only the end mark
    EXPECT_EQ(ds.State(), dsBrowse);
    QTest::keyClick(&frm, Qt::Key_PageDown);   // past the end: a new record
    EXPECT_EQ(ds.State(), dsInsert);
    // The new record is dropped, so the count is back at 3 for the deletion checks.
    ds.Cancel();
    QTest::keyClick(&frm, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(ds.RecNo(), 1);
    QTest::keyClick(&frm, Qt::Key_Delete);     // without Ctrl: nothing
    EXPECT_EQ(ds.RecordCount(), 3);
    QTest::keyClick(&frm, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(ds.RecordCount(), 2);

    ds.Edit();
    ds.FieldByName(u"Code"_s).setValue(9);
    frm.close();   // the pending edit is posted before the screen goes
    EXPECT_EQ(ds.State(), dsBrowse);
}

TEST_F(ScreenTest, WizardMovesOnlyThroughItsButtons)
{
    {
        TTvBasicWizardFrm one(conn(), u"WizardFrm"_s);
        one.addPage(new QWidget);
        one.startWizard();
        // The wizard is never shown, so isVisible would be false for its buttons whatever their
        // state. isHidden tells whether the button itself was hidden. A single page is both first
        // and last, so End shows and Next is disabled.
        EXPECT_FALSE(one.BtnEnd()->isHidden());
        EXPECT_FALSE(one.BtnNext()->isEnabled());
    }
    TTvBasicWizardFrm wizard(conn(), u"WizardFrm"_s);
    // The second page adds 1 and the third adds 10, so 11 means each was entered once; entering
    // the second twice would give 12.
    int entered = 0;
    wizard.addPage(new QWidget);
    wizard.addPage(new QWidget, [&] { ++entered; });
    wizard.addPage(new QWidget, [&] { entered += 10; });
    wizard.startWizard();
    EXPECT_TRUE(wizard.BtnEnd()->isHidden());
    wizard.BtnNext()->click();
    wizard.BtnNext()->click();
    EXPECT_EQ(wizard.Pages()->currentIndex(), 2);
    EXPECT_EQ(entered, 11);
    EXPECT_FALSE(wizard.BtnNext()->isEnabled());
    EXPECT_FALSE(wizard.BtnEnd()->isHidden());
    // Two steps back lead from page 2 to page 0, where the back button is disabled and End, shown
    // on the last page, is hidden again.
    wizard.BtnPerior()->click();
    wizard.BtnPerior()->click();
    EXPECT_EQ(wizard.Pages()->currentIndex(), 0);
    EXPECT_FALSE(wizard.BtnPerior()->isEnabled());
    EXPECT_TRUE(wizard.BtnEnd()->isHidden());
}
