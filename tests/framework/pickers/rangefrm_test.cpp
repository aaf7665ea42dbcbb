// The criteria dialog on a real account: the rows each set of kinds lays out, what the list
// choices hand back, the plots cache, the days of a month and typed plot numbers.
#include "framework/data/dm.h"
#include "framework/pickers/list1frm.h"
#include "framework/pickers/rangefrm.h"
#include "framework/pickers/selectfrm.h"
#include "framework/session/globals.h"
#include "framework/texts/langstrings.h"
#include "framework/utils/procwrappers.h"
#include "support/testdatabase.h"
#include "support/testmainfrm.h"
#include "support/testseams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
constexpr int kUser = 7;
constexpr auto kPassword = "Green tomatoes 7";

// Each test gets a fresh database holding one account with two seasons, four plots and three
// clients, and a new dialog kept in the global RangeFrm. The modal dialogs are answered by
// m_questions.dialogHandler, so a test sets that handler first, then calls ShowModal or
// SelectFromList, and checks either inside the handler while the dialog is up or afterwards on the
// codes, texts and recorded database calls.
class RangeFrmTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the account, the rows and the dialog below are all
        // made through conn() and db().
        DatabaseTest::SetUp();
        TTvADOStoredProc account(conn(), u"VornLocal_CreateAccount;1"_s);
        account.addParam(u"@PUser"_s, ftInteger, pdInput, kUser);
        account.addParam(u"@PId"_s, ftString, pdInput, u"grower7"_s, 50);
        account.addParam(u"@PPass"_s, ftString, pdInput, QString::fromLatin1(kPassword), 50);
        account.addParam(u"@PName"_s, ftString, pdInput, u"משק הגליל"_s, 100);
        account.ExecProc();
        db().exec(u"INSERT INTO Seasons (UserCode, Code, Name) VALUES (7, 2023, 'עונה 2023'), (7, 2024, 'עונה 2024')"_s);
        // The areas carry the expected totals: season 2024 has 10 + 5.5 + 2 = 17.5 dunams, with
        // plot 3 inactive, and season 2023 has a single active plot of 8. Changing a row here
        // changes the plots cache test.
        db().exec(u"INSERT INTO Fields (UserCode, AYear, FieldNo, Dunams, Active) VALUES "
                  "(7, 2024, '1', 10, 1), (7, 2024, '2', 5.5, 1), (7, 2024, '3', 2, 0), (7, 2023, '1', 8, 1)"_s);
        db().exec(u"INSERT INTO Clients (UserCode, UserSerial, Name) VALUES (7, 1, 'Aleph'), (7, 2, 'Bet'), (7, 3, 'Gimel')"_s);
        m_main.UserCode = kUser;
        m_main.AYear = 2024;
        m_main.UserPassword = QString::fromLatin1(kPassword);
        RangeFrm = new TRangeFrm(conn(), kUser, 2024, 0, 0, 0);
    }

    void TearDown() override
    {
        // The dialog was built on conn(), so it is deleted before the base fixture tears down.
        delete RangeFrm;
        EXPECT_EQ(RangeFrm, nullptr);   // its destroy clears the global
        DatabaseTest::TearDown();
    }

    // Dereferences the global, so it may be used only between SetUp and TearDown.
    TRangeFrm& frm() { return *RangeFrm; }

    // Loads of the plots list (the category filter's varieties list is another).
    int plotListLoads()
    {
        int count = 0;
        // Walks the calls recorded since the last clearCalls(), so a test that wants exact numbers
        // clears them first.
        for (const DbCallRecord& call : db().calls()) {
            if (!call.procedure.startsWith(u"SP100_RangeSelect"_s))
                continue;
            // The same procedure serves many lists, so the procedure name alone is not enough: a
            // call counts only when its @PQryType is 15.
            for (const DbParam& param : call.params)
                count += param.name == u"@PQryType"_s && param.value.toInt() == 15 ? 1 : 0;
        }
        return count;
    }

    // Answers the selection list: ticks the rows whose key is in `tick` and confirms.
    void tickInList(const QString& keyField, const QStringList& tick)
    {
        // Both arguments are captured by value, because the handler runs after this function has
        // returned and may answer several dialogs.
        m_questions.dialogHandler = [keyField, tick](QDialog& dialog) {
            auto* list = qobject_cast<TList1Frm*>(&dialog);
            // Another kind of dialog is cancelled, so the caller's expectations fail instead of a
            // null list being used.
            if (!list)
                return int(mrCancel);
            TDataSet& rows = *list->DS1();
            for (rows.First(); !rows.Eof(); rows.Next()) {
                rows.Edit();
                // Each row is written, not just the ones to tick, so ticks the list set beforehand
                // are overwritten. An empty `tick` therefore clears the whole list.
                rows.FieldByName(u"Select"_s).setValue(tick.contains(rows.FieldByName(keyField).asString()));
                rows.Post();
            }
            return int(mrOk);
        };
    }

    TestMainFrm m_main;
    ScriptedQuestions m_questions;
};
} // namespace

// The first half reads positions inside the handler, because the kinds are cleared as soon as
// ShowModal returns. The second half sets Kinds by hand and calls SetFormFields directly, so the
// geometry can be read without a modal run.
TEST_F(RangeFrmTest, KindsLayOutTheirRowsInTableOrder)
{
    struct Place { const char* control; int y; };
    struct Case {
        const char* name;
        TRangeKinds kinds;
        std::vector<Place> shown;
        std::vector<const char*> hidden;
        // The y where the last row ends. Rows start at 55 and take 32 each, a date range takes two
        // rows (64) and the sort row takes 50.
        int lastBottom;
    };
    // Kinds are given out of order on purpose: with Sort named first, plots still come at 55,
    // workers at 87 and the sort label at 121, ending at 55 + 32 + 32 + 50 = 169. Some kinds take
    // no height of their own: DateRangeCheck shares the first date's row, Workers2 adds nothing
    // next to Workers, and ActiveFieldsOnly and ExplicitList only change behaviour. StartDate does
    // take a row, which pushes FromDate from 55 to 87.
    const Case cases[] = {
        {"range with check", {TRangeKind::DateRange, TRangeKind::DateRangeCheck},
         {{"FromDate", 55}, {"ToDate", 87}, {"ChbDateRange", 55}, {"FromDateLbl", 57}, {"ToDateLbl", 89}},
         {"edtFields", "cmbYear"}, 55 + 64},
        {"one date", {TRangeKind::UpToDate}, {{"FromDate", 55}}, {"ToDate", "ChbDateRange"}, 55 + 32},
        {"start and range", {TRangeKind::DateRange, TRangeKind::StartDate, TRangeKind::DateRangeCheck},
         {{"FromDate", 87}, {"ToDate", 119}, {"ChbDateRange", 87}}, {}, 55 + 32 + 64},
        {"plots, workers, sort", {TRangeKind::Sort, TRangeKind::Workers, TRangeKind::Fields, TRangeKind::Workers2},
         {{"edtFields", 55}, {"btnFields", 55}, {"cmbYear", 55}, {"edtWorkers", 87}, {"SortLbl", 121}, {"CmbSort", 137}},
         {"FromDate", "edtTypes"}, 55 + 32 + 32 + 50},
        {"free texts and options", {TRangeKind::NewPage, TRangeKind::Sum, TRangeKind::Shonot, TRangeKind::DocNo,
                                    TRangeKind::ActiveFieldsOnly, TRangeKind::ExplicitList},
         {{"edtShonot", 55}, {"edtDocNo", 87}, {"edtSum", 119}, {"CHBNewPage", 151}}, {"edtFields"}, 55 + 4 * 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_questions.dialogHandler = [&](QDialog& dialog) {
            for (const Place& p : c.shown) {
                auto* w = dialog.findChild<QWidget*>(QString::fromLatin1(p.control));
                // isVisibleTo asks whether the control would show once the dialog does, so the
                // answer does not depend on a window being on screen.
                EXPECT_TRUE(w && w->isVisibleTo(&frm())) << p.control;
                if (w) {
                    EXPECT_EQ(w->y(), p.y) << p.control;
                }
            }
            for (const char* name : c.hidden)
                EXPECT_FALSE(dialog.findChild<QWidget*>(QString::fromLatin1(name))->isVisibleTo(&frm())) << name;
            // The dialog shrinks and grows with its rows: for one date the last row ends at 87, so
            // the height is that of Panel1 plus 87 + 82 = 169.
            EXPECT_EQ(frm().height(), frm().Panel1()->height() + c.lastBottom + 82);
            // Left to right: labels end at 100, edits start at 115.
            EXPECT_EQ(frm().Note1lbl()->text(), LangText(2036));
            return int(mrCancel);
        };
        EXPECT_EQ(frm().ShowModal(c.kinds), mrCancel);
        EXPECT_TRUE(frm().Kinds.empty());   // cleared on close
    }
    // Setting Kinds directly keeps them in place after the layout call, so later calls to
    // SetFormFields work on the same two rows.
    frm().Kinds = {TRangeKind::UpToDate, TRangeKind::Clients};
    frm().SetFormFields();
    // A single date reuses the FromDate control, so its label is expected to show text 2301 for
    // this kind.
    EXPECT_EQ(frm().FromDateLbl()->text(), LangText(2301));
    // QRect::right() is the last pixel inside the rectangle, one less than x plus width, hence the
    // + 1 wherever an edge is compared.
    EXPECT_EQ(frm().FromDateLbl()->geometry().right() + 1, 100);
    EXPECT_EQ(frm().edtClients()->x(), 115);
    EXPECT_EQ(frm().chooseButton(TRangeKind::Clients)->x(), 283);

    // Right to left: the mirror image, each label 10 pixels past the edit.
    frm().setLayoutDirection(Qt::RightToLeft);
    frm().SetFormFields();
    // The edit that began 115 from the left edge now ends 115 from the right edge.
    EXPECT_EQ(frm().edtClients()->geometry().right() + 1, frm().width() - 115);
    EXPECT_EQ(frm().rowLabel(TRangeKind::Clients)->x(), frm().edtClients()->geometry().right() + 1 + 10);

    // A label wider than its room moves the edits over rather than run off the dialog's edge;
    // the labels keep one alignment and the edits their distance.
    QLabel& wide = *frm().rowLabel(TRangeKind::Clients);
    wide.setText(u"Clients of the monthly marketing report"_s);
    // Each pass starts from the layout the previous one left behind, so this also checks that
    // SetFormFields places the rows anew rather than shifting them further.
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        frm().setLayoutDirection(direction);
        frm().SetFormFields();
        EXPECT_GE(wide.x(), 0);
        EXPECT_LT(wide.geometry().right(), frm().width());
        if (direction == Qt::LeftToRight) {
            // The short date label moves along with the wide one: left to right they share a right
            // edge, right to left they share a left edge.
            EXPECT_EQ(frm().FromDateLbl()->geometry().right(), wide.geometry().right());
            // 15 is the usual gap between label and edit, 115 less 100, and it has to survive the
            // move.
            EXPECT_EQ(frm().edtClients()->x(), wide.geometry().right() + 1 + 15);
        } else {
            EXPECT_EQ(frm().FromDateLbl()->x(), wide.x());
            EXPECT_EQ(wide.x(), frm().edtClients()->geometry().right() + 1 + 10);
        }
    }

    // English: the table's texts, but three labels keep their Hebrew captions.
    const int lang = Lang;
    // Lang is changed only while the second dialog is constructed. The English texts are still
    // expected after it is restored, so the dialog has to take its captions during construction.
    Lang = 2;
    TRangeFrm english(conn(), kUser, 2024, 0, 0, 0);
    Lang = lang;
    EXPECT_EQ(english.windowTitle(), u"Choose criteria"_s);
    EXPECT_EQ(english.rowLabel(TRangeKind::Clients)->text(), u"Clients"_s);
    EXPECT_EQ(english.rowLabel(TRangeKind::Subjects)->text(), u"Report fields"_s);
    EXPECT_EQ(english.rowLabel(TRangeKind::Days)->text(), u"ימים"_s);
    EXPECT_EQ(english.rowLabel(TRangeKind::Departments)->text(), u"מחלקות"_s);
    EXPECT_EQ(english.rowLabel(TRangeKind::ExpenseType)->text(), u"מקור עלות"_s);
}

TEST_F(RangeFrmTest, ChangingADateTicksTheRangeBoxAndValuesStayForTheNextCaller)
{
    // The box starts unticked, so a tick found later can only come from the date change.
    frm().ChbDateRange()->setChecked(false);
    // Plots are not among the kinds shown below, so opening and confirming the dialog must leave
    // this value alone.
    frm().FieldsCodes = u"11,12"_s;
    m_questions.dialogHandler = [&](QDialog&) {
        frm().ToDate()->setDate(QDate(2024, 3, 1));
        EXPECT_TRUE(frm().ChbDateRange()->isChecked());
        return int(mrOk);
    };
    EXPECT_EQ(frm().ShowModal({TRangeKind::DateRange, TRangeKind::DateRangeCheck}), mrOk);
    frm().FromDate()->setDate(QDate(2024, 1, 1));   // not shown: nothing more happens
    EXPECT_EQ(frm().FieldsCodes, u"11,12"_s);
    EXPECT_EQ(frm().ToDate()->date(), QDate(2024, 3, 1));
    EXPECT_FALSE(frm().edtFields()->isVisibleTo(&frm()));
}

// An empty code string stands for no restriction. Ticking every client therefore gives the same
// result as ticking none, unless ExplicitList asks for the codes to be spelled out.
TEST_F(RangeFrmTest, AllOrNoneTickedMeansAllUnlessAnExplicitListIsAsked)
{
    struct Case {
        const char* name;
        QStringList tick;
        bool explicitList;
        QString codes;
        QString text;
    };
    // With all three clients ticked the codes are empty by default but "1,2,3" with ExplicitList.
    // With none ticked they are empty either way.
    const Case cases[] = {
        {"none", {}, false, u""_s, u""_s},
        {"some", {u"1"_s, u"3"_s}, false, u"1,3"_s, u"Aleph,Gimel"_s},
        {"all", {u"1"_s, u"2"_s, u"3"_s}, false, u""_s, u""_s},
        {"all, explicit", {u"1"_s, u"2"_s, u"3"_s}, true, u"1,2,3"_s, u"Aleph,Bet,Gimel"_s},
        {"none, explicit", {}, true, u""_s, u""_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with Bet already chosen, so an empty result shows that the old codes
        // and text were replaced, not merely never set.
        frm().ClientsCodes = u"2"_s;
        frm().edtClients()->setText(u"Bet"_s);
        frm().Kinds = {TRangeKind::Clients};
        if (c.explicitList)
            frm().Kinds.include(TRangeKind::ExplicitList);
        tickInList(u"Code"_s, c.tick);
        // Ticked keys go to the codes argument and the matching names to the edit, each joined by
        // commas, as in "1,3" and "Aleph,Gimel".
        frm().SelectFromList(*frm().edtClients(), TRangeKind::Clients, frm().ClientsCodes);
        EXPECT_EQ(frm().ClientsCodes, c.codes);
        EXPECT_EQ(frm().edtClients()->text(), c.text);
    }
    m_questions.dialogHandler = [](QDialog&) { return int(mrCancel); };
    frm().SelectFromList(*frm().edtClients(), TRangeKind::Clients, frm().ClientsCodes);
    EXPECT_EQ(frm().edtClients()->text(), u""_s);   // cancel leaves the last choice
}

TEST_F(RangeFrmTest, PlotsListIsCachedPerSeasonUntilCleared)
{
    TData module;   // the plots list shows the data module's category filters
    Data = &module;
    // Declared after `module`, so it runs first and the global is reset before the module is
    // destroyed, also when a failed ASSERT leaves the test early.
    auto noModule = qScopeGuard([] { Data = nullptr; });
    frm().Kinds = {TRangeKind::Fields};
    tickInList(u"Code"_s, {u"2"_s});
    // Calls made during set-up are dropped, so the load counts below start from zero.
    db().clearCalls();
    frm().SelectFromList(*frm().edtFields(), TRangeKind::Fields, frm().FieldsCodes);
    ASSERT_EQ(plotListLoads(), 1);
    // The inserts give no Code, so the key is read back from the database instead of being assumed
    // equal to the plot number.
    const QString plot2 = db().scalar(u"SELECT Code FROM Fields WHERE AYear = 2024 AND FieldNo = '2'"_s).toString();
    EXPECT_EQ(frm().FieldsCodes, plot2);
    EXPECT_EQ(frm().edtFields()->text(), u"2"_s);
    EXPECT_DOUBLE_EQ(frm().FieldsTotalArea, 5.5);

    // The same season again: the cached rows come back unticked (the list pre-ticks them).
    m_questions.dialogHandler = [](QDialog& dialog) {
        auto* list = qobject_cast<TList1Frm*>(&dialog);
        TDataSet& rows = *list->DS1();
        int ticked = 0;
        for (rows.First(); !rows.Eof(); rows.Next())
            ticked += rows.FieldByName(u"Select"_s).asBoolean() ? 1 : 0;
        // Plot 2 is the current choice and must be the only tick. If the stale tick on the first
        // plot were kept, the count would be 2.
        EXPECT_EQ(ticked, 1);
        return int(mrCancel);
    };
    // The cache is edited behind the dialog's back, to imitate ticks left from an earlier use.
    frm().FieldsCache->First();
    frm().FieldsCache->Edit();
    frm().FieldsCache->FieldByName(u"Select"_s).setValue(true);   // a stale tick on the first plot
    frm().FieldsCache->Post();
    frm().SelectFromList(*frm().edtFields(), TRangeKind::Fields, frm().FieldsCodes);
    EXPECT_EQ(plotListLoads(), 1);

    // Nothing ticked means all: the area of every plot.
    tickInList(u"Code"_s, {});
    frm().SelectFromList(*frm().edtFields(), TRangeKind::Fields, frm().FieldsCodes);
    EXPECT_EQ(plotListLoads(), 1);
    EXPECT_EQ(frm().FieldsCodes, u""_s);
    // 10 + 5.5 + 2: the inactive plot counts too, because ActiveFieldsOnly is not among the kinds
    // here.
    EXPECT_DOUBLE_EQ(frm().FieldsTotalArea, 17.5);

    // Once the cache is dropped, the next selection has to go to the database again, so the count
    // rises from 1 to 2.
    frm().ClearFieldsCache(TRangeKind::Fields);
    EXPECT_EQ(frm().FieldsCache, nullptr);
    frm().SelectFromList(*frm().edtFields(), TRangeKind::Fields, frm().FieldsCodes);
    EXPECT_EQ(plotListLoads(), 2);

    // Another season replaces the cache; active plots only when asked.
    frm().SetYear(2023);
    frm().Kinds = {TRangeKind::Fields, TRangeKind::ActiveFieldsOnly};
    frm().SelectFromList(*frm().edtFields(), TRangeKind::Fields, frm().FieldsCodes);
    EXPECT_EQ(plotListLoads(), 3);
    EXPECT_EQ(frm().FieldsCache->ParamByName(u"@PYear"_s).asInteger(), 2023);
    // The handler still ticks nothing, so the total covers all plots of 2023, which is the one
    // plot of 8.
    EXPECT_DOUBLE_EQ(frm().FieldsTotalArea, 8);
}

// Row 0 of the picker stands for all days and the days follow it, so a row's index equals its day
// number.
TEST_F(RangeFrmTest, DaysOfTheMonthCountLeapYears)
{
    struct Case {
        const char* name;
        int year;
        // One row for "all" plus the days of February: 30 rows in 2024 and 29 in 2023.
        int items;
        QList<int> tick;
        QString codes;
    };
    const Case cases[] = {
        {"February 2024", 2024, 1 + 29, {3, 5}, u"3,5"_s},
        {"February 2023", 2023, 1 + 28, {28}, u"28"_s},
        {"all ticked", 2024, 1 + 29, {0}, u""_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frm().DaysMonth = 2;
        frm().DaysYear = c.year;
        // Day 5 is the earlier choice, which the picker should show as ticked when it opens.
        frm().DaysCodes = u"5"_s;
        frm().edtDays()->setText(u"5"_s);
        m_questions.dialogHandler = [&](QDialog& dialog) {
            auto* picker = qobject_cast<TSelectFrm*>(&dialog);
            EXPECT_EQ(picker->clb1()->count(), c.items);
            EXPECT_EQ(picker->clb1()->item(0)->text(), LangText(956));
            EXPECT_FALSE(picker->isChecked(0));
            // Row 5 must arrive ticked from DaysCodes; the condition limits this check to the 2024
            // cases.
            EXPECT_EQ(c.year == 2024 && picker->isChecked(5), c.year == 2024);
            // Each row is set either way, so the earlier day 5 disappears unless the case asks for
            // it. Ticking only row 0 must give empty codes, which mean the whole month.
            for (int i = 0; i < picker->clb1()->count(); ++i)
                picker->setChecked(i, c.tick.contains(i));
            return int(mrOk);
        };
        frm().SelectFromList(*frm().edtDays(), TRangeKind::Days, frm().DaysCodes);
        EXPECT_EQ(frm().DaysCodes, c.codes);
        EXPECT_EQ(frm().edtDays()->text(), c.codes);
    }
}

TEST_F(RangeFrmTest, TypedPlotNumbersBecomeCodesOrAreRefused)
{
    const QString plot1 = db().scalar(u"SELECT Code FROM Fields WHERE AYear = 2024 AND FieldNo = '1'"_s).toString();
    const QString plot2 = db().scalar(u"SELECT Code FROM Fields WHERE AYear = 2024 AND FieldNo = '2'"_s).toString();
    // Typed numbers are turned into codes when the edit loses focus. Sending the event directly
    // triggers that without a window that really holds the focus.
    auto leave = [&](const QString& typed) {
        frm().edtFields()->setText(typed);
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(frm().edtFields(), &out);
    };
    leave(u"1, 2"_s);
    // The space after the comma is accepted, and the codes keep the order in which the numbers
    // were typed.
    EXPECT_EQ(frm().FieldsCodes, plot1 + u","_s + plot2);
    EXPECT_TRUE(m_questions.asked.isEmpty());

    // One unknown number refuses the whole entry: "1,99" leaves no code at all, although plot 1
    // exists. The second text, with its quote and SQL words, must end the same way.
    for (const QString& typed : {u"1,99"_s, u"1') OR 1=1 --"_s}) {
        SCOPED_TRACE(typed.toStdString());
        m_questions.asked.clear();
        // A valid code is put in first, so the empty result shows that a refused entry also
        // removes the earlier choice.
        frm().FieldsCodes = plot1;
        leave(typed);
        EXPECT_EQ(frm().FieldsCodes, u""_s);
        ASSERT_EQ(m_questions.asked.size(), 1);
        EXPECT_TRUE(m_questions.asked.first().text.contains(u"לא נמצאה"_s));
    }
}

TEST_F(RangeFrmTest, CarriesTheUsersProfileAndExportsItsSpreadsheetQuery)
{
    // The query must be open as soon as the dialog is constructed; an ASSERT is used because the
    // next line reads a field from it.
    ASSERT_TRUE(frm().UserInfoQry.Active());
    EXPECT_EQ(frm().UserInfoQry.FieldByName(u"Name"_s).asString(), u"משק הגליל"_s);
    EXPECT_EQ(frm().UserCodeText, u"7"_s);

    db().exec(u"INSERT INTO BankAccounts (UserCode, UserSerial, AccountNo, Name) VALUES (7, 1, '12-345', 'Main')"_s);
    // The caller fills in the command, its parameter and the connection and opens the query.
    // ExportToExcel is then given nothing but the file name.
    frm().ExcelQry.CommandText = u"SP39s_BankAccounts;1"_s;
    frm().ExcelQry.addParam(u"@PUser"_s, ftInteger, pdInput, kUser);
    frm().ExcelQry.setConnection(&conn());
    frm().ExcelQry.Open();
    // The directory and the exported file are removed when the test ends.
    QTemporaryDir dir;
    const QString file = dir.filePath(u"accounts.xlsx"_s);
    frm().ExportToExcel(file);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // An xlsx file is a ZIP package, and those begin with the bytes "PK". This shows that a real
    // workbook was written without reading its cells.
    EXPECT_EQ(written.read(2), QByteArray("PK"));

    // The account criterion lists the same account.
    m_questions.dialogHandler = [&](QDialog&) {
        // The combo shows the account number but carries the account's UserSerial as its data.
        EXPECT_EQ(frm().cmbAccount()->currentText(), u"12-345"_s);
        EXPECT_EQ(frm().cmbAccount()->currentData().toInt(), 1);
        return int(mrCancel);
    };
    frm().ShowModal({TRangeKind::Account, TRangeKind::DepartmentAll});
}

// Calls the list query directly, without the dialog, to pin down the row count and first row for
// several query types.
TEST_F(RangeFrmTest, RangeSelectServesTheListKinds)
{
    db().exec(u"INSERT INTO ClientsD (UserCode, ClientCode, Code, Name) VALUES (7, 1, 1, 'North'), (7, 2, 1, 'South')"_s);
    db().exec(u"INSERT INTO Workers (UserCode, Code, Name, EngName) VALUES (7, 4, 'משה', 'Moshe')"_s);
    struct Case {
        const char* name;
        int qryType;
        QString extraInfo;
        int rows;
        QString firstName;
    };
    // The extra text narrows the branches: "2" leaves out North, which belongs to client 1, and
    // gives one row that joins client and branch name. The plots include the inactive one, hence
    // 3. An unknown type still opens, with no rows.
    const Case cases[] = {
        {"clients", 4, {}, 3, u"Aleph"_s},
        {"branches of client 2", 13, u"2"_s, 1, u"Bet - South"_s},
        {"workers in English", 8, {}, 1, u"Moshe"_s},
        {"delivery-note types", 20, {}, 6, u"Create pallets to stock"_s},
        {"expense sources", 27, {}, 3, u"Maintenance diary"_s},
        {"plots of the season", 15, {}, 3, u"1"_s},
        {"an unknown type", 99, {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The short parameter list of the shared wrapper; the dialog adds @PMarketer and @PStatus.
        auto list = OpenRangeSelect(conn(), kUser, 2, c.qryType, 0, 2024, 2, c.extraInfo, {}, {});
        EXPECT_EQ(list->RecordCount(), c.rows);
        if (c.rows > 0) {
            // The plots list is checked by its Code column, the others by Name.
            const TField& shown = list->FieldByName(c.qryType == 15 ? u"Code"_s : u"Name"_s);
            EXPECT_EQ(shown.asString(), c.firstName);
            EXPECT_FALSE(list->FieldByName(u"Select"_s).asBoolean());
        }
    }
}
