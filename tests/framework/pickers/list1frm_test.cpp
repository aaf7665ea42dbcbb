// The selection list driven as a user drives it: typed words filtering the rows, a pick
// confirmed or cancelled, code sets with excluded and ticked codes, workers with amounts, and a
// row's code chosen through it.
#include "framework/data/dm.h"
#include "framework/db/adodataset.h"
#include "framework/forms/screenregistry.h"
#include "framework/db/datasetmodel.h"
#include "framework/pickers/list1frm.h"
#include "framework/session/globals.h"
#include "support/typetext.h"
#include "support/testdatabase.h"
#include "support/testmainfrm.h"
#include "support/testseams.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
constexpr int kUser = 7;

// Builds rows in memory with codes 1, 2, 3 and so on in the order of the names, all unticked. The
// caller owns them and must keep them alive while a list uses them.
std::unique_ptr<TDataSet> listRows(const QStringList& names)
{
    auto rows = std::make_unique<TDataSet>();
    rows->addField(u"Code"_s, ftInteger);
    rows->addField(u"Name"_s, ftWideString, 100);
    rows->addField(u"Select"_s, ftBoolean);
    rows->CreateDataSet();
    for (int i = 0; i < names.size(); ++i) {
        rows->Append();
        rows->FieldByName(u"Code"_s).setValue(i + 1);
        rows->FieldByName(u"Name"_s).setValue(names[i]);
        rows->FieldByName(u"Select"_s).setValue(false);
        rows->Post();
    }
    // Appending leaves the cursor on the last row, so it is put back to the first.
    rows->First();
    return rows;
}

// Reads the rows that the filter lets through without moving the cursor: storeRowAt() turns a
// visible position into a stored row. A handler can therefore look at an open list without
// changing which row would be picked.
QStringList shown(const TDataSet& rows, const QString& field = u"Name"_s)
{
    QStringList out;
    const TField& f = rows.FieldByName(field);
    for (int i = 0; i < rows.RecordCount(); ++i)
        out << f.valueAtRow(rows.storeRowAt(i)).toString();
    return out;
}

void createAccount(TTvADOConnection& connection)
{
    TTvADOStoredProc account(connection, u"VornLocal_CreateAccount;1"_s);
    account.addParam(u"@PUser"_s, ftInteger, pdInput, kUser);
    account.addParam(u"@PId"_s, ftString, pdInput, u"grower7"_s, 50);
    account.addParam(u"@PPass"_s, ftString, pdInput, u"Green tomatoes 7"_s, 50);
    account.ExecProc();
}

// Each test gets a list of its own in m_list, apart from the shared List1Frm that instance() and
// PickCode() use. Tests that touch the shared one delete it themselves.
class List1FrmTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        m_main.UserCode = kUser;
        m_main.AYear = 2024;
        createAccount(conn());
        m_list = std::make_unique<TList1Frm>(conn());
    }
    // The list was created on this test's connection, so it is freed before the base closes down.
    void TearDown() override
    {
        m_list.reset();
        DatabaseTest::TearDown();
    }
    TList1Frm& list() { return *m_list; }
    QTableView* grid() { return list().DBGrid1(); }

    TestMainFrm m_main;
    ScriptedQuestions m_questions;
    std::unique_ptr<TList1Frm> m_list;
};
} // namespace

TEST_F(List1FrmTest, TypedWordsFilterTheNamesAndOnlyListedKeysReachTheFilter)
{
    // typed holds the keys pressed and search the text the list kept of them. The two differ where
    // characters are dropped: to'm%*(&)" leaves tom.
    struct Case {
        const char* name;
        QString typed;
        QString search;
        QStringList rows;
    };
    const QStringList names{u"Cherry tomato"_s, u"Tomato cherry red"_s, u"Round tomato"_s, u"עגבניית שרי"_s,
                            u"Pepper 12"_s};
    // A row must contain every word, in any order and also inside a longer word. For "ch to re to
    // zzz" the first four words leave "Tomato cherry red"; if the fifth counted, no row would be
    // left.
    const Case cases[] = {
        {"two words in either order", u"tom cher"_s, u"tom cher"_s, {u"Cherry tomato"_s, u"Tomato cherry red"_s}},
        {"repeated spaces are one", u"cher   tom"_s, u"cher   tom"_s, {u"Cherry tomato"_s, u"Tomato cherry red"_s}},
        {"a fifth word is ignored", u"ch to re to zzz"_s, u"ch to re to zzz"_s, {u"Tomato cherry red"_s}},
        {"Hebrew letters", u"שרי"_s, u"שרי"_s, {u"עגבניית שרי"_s}},
        {"digits", u"12"_s, u"12"_s, {u"Pepper 12"_s}},
        {"quotes, wildcards and brackets are never added", u"to'm%*(&)\""_s, u"tom"_s,
         {u"Cherry tomato"_s, u"Tomato cherry red"_s, u"Round tomato"_s}},
        {"nothing typed", u""_s, u""_s, names},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto rows = listRows(names);
        list().setDS1(rows.get());
        QStringList seen;
        QString search;
        // The handler runs while the list is open, which is when the search text and the narrowed
        // rows can be read. By the time ShowList returns, the list has let go of its dataset.
        m_questions.dialogHandler = [&](QDialog& dialog) {
            QTest::keyClick(grid(), Qt::Key_Backspace);   // on an empty text: nothing
            typeText(grid(), c.typed);
            search = list().searchText();
            seen = shown(*list().DS1());
            QTest::keyClick(grid(), Qt::Key_Escape);
            return dialog.result();
        };
        list().ShowList(nullptr, 1, QString());
        EXPECT_EQ(search, c.search);
        EXPECT_EQ(seen, c.rows);
        EXPECT_EQ(shown(*rows), names);   // the caller's rows stay whole
    }
}

TEST_F(List1FrmTest, ShowListGivesThePickOnOkAndTheValueOnCancel)
{
    // result is what ShowList returns: the picked code on Return, the value passed in on Escape.
    // The caller's cursor differs on a cancel: a copy leaves it on 2, but when the list works on
    // the caller's own rows the user's move to 4 stays.
    struct Case {
        const char* name;
        bool useCallerDataSet;
        Qt::Key close;
        int result;
        int callerCode;   // where the caller's data set is left
    };
    const Case cases[] = {
        {"cancelled on a copy", false, Qt::Key_Escape, 2, 2},
        {"confirmed on a copy", false, Qt::Key_Return, 4, 4},
        {"cancelled on the caller's rows", true, Qt::Key_Escape, 2, 4},
        {"confirmed on the caller's rows", true, Qt::Key_Return, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto rows = listRows({u"a1"_s, u"b2"_s, u"a3"_s, u"a4"_s, u"b5"_s});
        // The filter hides code 5, so four of the five rows are offered. It has to survive the
        // call, as is checked at the end.
        rows->setFilter(u"Code <> 5"_s);
        rows->setFiltered(true);
        rows->Locate(u"Code"_s, 2);
        list().setDS1(rows.get());
        QStringList seen;
        m_questions.dialogHandler = [&](QDialog& dialog) {
            EXPECT_EQ(list().DS1()->FieldByName(u"Code"_s).asInteger(), 2);   // opens on the value
            typeText(grid(), u"a"_s);
            seen = shown(*list().DS1());
            // With "a" typed, the visible rows are a1, a3 and a4, so the last one has code 4.
            QTest::keyClick(grid(), Qt::Key_End, Qt::ControlModifier);   // the user moves to the last row
            QTest::keyClick(grid(), c.close);
            return dialog.result();
        };
        EXPECT_EQ(list().ShowList(nullptr, 2, QString(), c.useCallerDataSet), c.result);
        // The caller's own filter is the base; the typed word narrows it.
        EXPECT_EQ(seen, (QStringList{u"a1"_s, u"a3"_s, u"a4"_s}));
        EXPECT_EQ(rows->Filter(), u"Code <> 5"_s);
        // Four rows again: the typed word no longer narrows the caller's rows, even when the list
        // worked directly on them.
        EXPECT_EQ(rows->RecordCount(), 4);
        EXPECT_EQ(rows->FieldByName(u"Code"_s).asInteger(), c.callerCode);
        // The list drops the dataset on closing, so each show has to be preceded by setDS1().
        EXPECT_EQ(list().DS1(), nullptr);
    }
}

TEST_F(List1FrmTest, AFilterArgumentNarrowsTheHandedOverRowsInEveryPickingOperation)
{
    // pick wraps one picking call, so all of them go through the same checks, once with a filter
    // and once without.
    struct Case {
        const char* name;
        std::function<void(TList1Frm&, const QString&)> pick;
        bool wordsMatchNames;   // the code search matches product codes instead
    };
    const Case cases[] = {
        {"ShowList on a copy", [](TList1Frm& l, const QString& f) { l.ShowList(nullptr, 1, f); }, true},
        {"ShowList on the caller's rows", [](TList1Frm& l, const QString& f) { l.ShowList(nullptr, 1, f, true); },
         true},
        {"ShowList1", [](TList1Frm& l, const QString& f) { QString name; l.ShowList1(nullptr, {}, f, name); }, true},
        {"ShowList2", [](TList1Frm& l, const QString& f) { l.ShowList2(nullptr, 1, u"Code"_s, f, false); }, true},
        {"ShowList2OnlyCode",
         [](TList1Frm& l, const QString& f) { l.ShowList2OnlyCode(nullptr, 1, u"Code"_s, f, false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto rows = listRows({u"a1"_s, u"b2"_s, u"a3"_s, u"a4"_s, u"b5"_s});
        rows->setFilter(u"Code <> 5"_s);
        rows->setFiltered(true);
        QStringList seen;
        QStringList typed;
        m_questions.dialogHandler = [&](QDialog& dialog) {
            seen = shown(*list().DS1());
            typeText(grid(), u"a"_s);
            typed = shown(*list().DS1());
            // Nothing has closed the dialog, so its result is still 0 and the call ends without a
            // confirmed pick.
            return dialog.result();
        };
        list().setDS1(rows.get());
        c.pick(list(), u"Code > 1"_s);
        // Both filters apply: "Code <> 5" drops b5 and "Code > 1" drops a1, which leaves codes 2,
        // 3 and 4.
        EXPECT_EQ(seen, (QStringList{u"b2"_s, u"a3"_s, u"a4"_s}));
        // In the name searches the typed "a" then drops b2. The code search does not look at
        // names, so its rows stay as they were.
        EXPECT_EQ(typed, (c.wordsMatchNames ? QStringList{u"a3"_s, u"a4"_s} : seen));
        // The next call without one offers the handed-over rows whole.
        list().setDS1(rows.get());
        // The second call overwrites seen through the same handler. If the earlier argument had
        // stuck to the list, a1 would be absent here.
        c.pick(list(), QString());
        EXPECT_EQ(seen, (QStringList{u"a1"_s, u"b2"_s, u"a3"_s, u"a4"_s}));
        EXPECT_EQ(rows->Filter(), u"Code <> 5"_s);
    }
}

TEST_F(List1FrmTest, SelectCodesLeavesOutExcludedCodesAndStartsFromTheTickedOnes)
{
    // One source serves all cases, because the ticks are made in the list's own Qry1 and a tick
    // from one case must not show up in the next.
    auto rows = listRows({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s});
    struct Case {
        const char* name;
        std::function<void()> act;
        int result;
        QString selected;
    };
    // Row numbers start at 1 and count the visible rows, so the same number can mean different
    // codes. After "4" is typed, row 1 is code 4; in the full list, row 2 is code 2.
    const auto tickRow = [this](int row) {
        TDataSet& shownRows = list().Qry1();
        shownRows.setRecNo(row);
        shownRows.Edit();
        shownRows.FieldByName(u"Select"_s).setValue(true);
        shownRows.Post();
    };
    // The second case shows that ticks on hidden rows count: 1 and 7 are filtered away when 4 is
    // ticked, yet the result is 1,4,7. In the last one the tick on code 2 is dropped and the
    // caller's string stays 1,7.
    const Case cases[] = {
        {"OK as offered", [] {}, 1, u"1,7"_s},
        {"a code ticked while a typed word hides the others",
         [&] {
             typeText(grid(), u"4"_s);
             tickRow(1);
         },
         1, u"1,4,7"_s},
        {"cleared", [this] { QTest::mouseClick(list().Label4(), Qt::LeftButton); }, 1, u""_s},
        {"cancelled", [&] { tickRow(2); QTest::keyClick(grid(), Qt::Key_Escape); }, 2, u"1,7"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString selected = u"1,7"_s;
        QStringList offered;
        QStringList ticked;
        m_questions.dialogHandler = [&](QDialog& dialog) {
            // Taken before the case acts, so offered and ticked describe the list as it opened:
            // seven codes without 3 and 5, with 1 and 7 ticked.
            offered = shown(list().Qry1(), u"Code"_s);
            for (int i = 0; i < list().Qry1().RecordCount(); ++i)
                if (list().Qry1().FieldByName(u"Select"_s).valueAtRow(list().Qry1().storeRowAt(i)).toBool())
                    ticked << offered[i];
            EXPECT_TRUE(list().bPanel()->isVisibleTo(&list()));
            c.act();
            // A result of 0 means that the case has not closed the dialog, so OK is pressed for
            // it. The cancelled case has already set 2 with Escape.
            if (dialog.result() == 0)
                list().JvXPButton1()->click();
            return dialog.result();
        };
        EXPECT_EQ(list().SelectCodes(*rows, u"Code"_s, u"Name"_s, u"3,5"_s, selected), c.result);
        EXPECT_EQ(offered, (QStringList{u"1"_s, u"2"_s, u"4"_s, u"6"_s, u"7"_s}));
        EXPECT_EQ(ticked, (QStringList{u"1"_s, u"7"_s}));
        EXPECT_EQ(selected, c.selected);
        EXPECT_FALSE(list().bPanel()->isVisibleTo(&list()));   // the close resets the columns
    }
}

TEST_F(List1FrmTest, WorkersWithAmountsAreStoredInTheirOrder)
{
    // The codes are not in the order of the names and Dov is inactive, so the expected Avi, Bella,
    // Carmel shows both the sorting by name and the leaving out.
    for (const auto& [code, name, active] : {std::tuple{5, "Avi", 1}, {6, "Carmel", 1}, {7, "Bella", 1},
                                             {8, "Dov", 0}})
        db().exec(u"INSERT INTO Workers (UserCode, Code, Name, EngName, Active) VALUES (%1, %2, '%3', '%3', %4)"_s
                      .arg(kUser).arg(code).arg(QString::fromLatin1(name)).arg(active));
    TData module;
    // The global points at a local object, so it is set back to null after the call, before the
    // module goes out of scope.
    Data = &module;
    // The data module's workers list holds the rows of the test database.
    TTvADODataSet workers;
    workers.CommandText = u"SP17sAll_Workers;1"_s;
    workers.addParam(u"@PUser"_s, ftInteger, pdInput, kUser);
    workers.setConnection(&conn());
    workers.Open();
    module.WorkersQry->Clone(workers);
    // The caller's amounts hold a single row, worker 5 with 2. That worker is offered ticked with
    // this amount, the others unticked with 1.
    TDataSet amounts;
    amounts.addField(u"WorkerCode"_s, ftInteger);
    amounts.addField(u"Amount"_s, ftFloat);
    amounts.CreateDataSet();
    amounts.Append();
    amounts.FieldByName(u"WorkerCode"_s).setValue(5);
    amounts.FieldByName(u"Amount"_s).setValue(2.0);
    amounts.Post();

    QStringList offered;
    QList<double> offeredAmounts;
    QList<bool> offeredTicks;
    m_questions.dialogHandler = [&](QDialog& dialog) {
        TDataSet& rows = list().Qry1();
        for (int i = 0; i < rows.RecordCount(); ++i) {
            const int row = rows.storeRowAt(i);
            offered << rows.FieldByName(u"Name"_s).valueAtRow(row).toString();
            offeredAmounts << rows.FieldByName(u"Amount"_s).valueAtRow(row).toDouble();
            offeredTicks << rows.FieldByName(u"Select"_s).valueAtRow(row).toBool();
        }
        // Bella is found by her code and not by position, since the list is sorted by name. Her
        // amount is left at the offered 1.
        rows.Locate(u"Code"_s, 7);
        rows.Edit();
        rows.FieldByName(u"Select"_s).setValue(true);
        rows.Post();
        QTest::keyClick(grid(), Qt::Key_Return);
        return dialog.result();
    };
    EXPECT_EQ(list().SelectWorkers(amounts), mrOk);
    Data = nullptr;

    // Active workers by name; one without an amount row is offered 1, unticked.
    EXPECT_EQ(offered, (QStringList{u"Avi"_s, u"Bella"_s, u"Carmel"_s}));
    EXPECT_EQ(offeredAmounts, (QList<double>{2, 1, 1}));
    EXPECT_EQ(offeredTicks, (QList<bool>{true, false, false}));
    EXPECT_EQ(list().SelectedWorkerCodes, u"5,7"_s);
    // Codes and amounts alternate in one string: worker 5 with 2, then worker 7 with 1.
    EXPECT_EQ(list().SelectedWorkerAmounts, u"5,2,7,1"_s);
    // The caller's dataset is brought in line with the ticks: the row of worker 5 remains, and
    // worker 7 gets a new one with the amount 1.
    ASSERT_EQ(amounts.RecordCount(), 2);
    amounts.First();
    EXPECT_EQ(amounts.FieldByName(u"WorkerCode"_s).asInteger(), 5);
    EXPECT_EQ(amounts.FieldByName(u"Amount"_s).asFloat(), 2.0);
    amounts.Next();
    EXPECT_EQ(amounts.FieldByName(u"WorkerCode"_s).asInteger(), 7);
    EXPECT_EQ(amounts.FieldByName(u"Amount"_s).asFloat(), 1.0);
}

TEST_F(List1FrmTest, AddItemsStaysDisabledUntilItsScreenIsRegistered)
{
    // No screen is registered yet for this operation, so the button is visible but cannot be used.
    list().bindAddItems(&TList1Frm::AddInstractors);
    EXPECT_FALSE(list().btnAdd()->isHidden());
    EXPECT_FALSE(list().btnAdd()->isEnabled());
    ScreenRegistry::instance().registerScreen(u"TInstractorsFrm"_s, [](TTvADOConnection&, QWidget*) {
        auto* dialog = new QDialog;
        dialog->setObjectName(u"InstractorsFrm"_s);
        return dialog;
    });
    // Bound again after the registration, so that the button's state is worked out anew.
    list().bindAddItems(&TList1Frm::AddInstractors);
    EXPECT_TRUE(list().btnAdd()->isEnabled());
    // A registration counts for its own operation: products have no screen here and stay
    // unavailable.
    EXPECT_FALSE(TList1Frm::canAddItems(&TList1Frm::AddProducts));

    // The activity types: the open editor's sub-types are reread and narrowed to the
    // department, the inactive ones too, as the editor narrows them itself.
    db().exec(u"INSERT INTO FieldsOpD (UserCode, UserSerial, MasterSerial, Name, Active) VALUES "
              "(7, 1, 3, 'Pruning', 1), (7, 2, 3, 'Old pruning', 0), (7, 3, 4, 'Picking', 1)"_s);
    ScreenRegistry::instance().registerScreen(u"TGrowerFielsOpFrm"_s, [](TTvADOConnection&, QWidget*) {
        auto* dialog = new QDialog;
        dialog->setObjectName(u"GrowerFielsOpFrm"_s);
        return dialog;
    });
    QWidget editor;
    auto* types = new TTvADODataSet(&editor);
    // The list reaches the datasets of the open editor through their object names, so these names
    // are part of what the test sets up.
    types->setObjectName(u"FieldOpDQry"_s);
    types->CommandType = cmdStoredProc;
    types->CommandText = u"SP63sAll_FieldsOpD;1"_s;
    types->addParam(u"@PUser"_s, ftInteger, pdInput, kUser);
    auto* subTypes = new TDataSet(&editor);
    subTypes->setObjectName(u"SubOpQry"_s);
    ScreenRegistry::instance().keep(u"TDiaryWorkEditAddFrm"_s, &editor);
    // Locals are destroyed in reverse order, so this guard clears the registry's pointer before
    // the editor is destroyed.
    auto forget = qScopeGuard([] { ScreenRegistry::instance().keep(u"TDiaryWorkEditAddFrm"_s, nullptr); });
    list().AddItemsDepartment = 3;
    list().AddFieldOperations();
    EXPECT_EQ(subTypes->Filter(), u"MasterSerial = 3"_s);
    // Picking belongs to master 4 and is filtered out. The other two come in name order, although
    // Pruning has the lower serial.
    EXPECT_EQ(shown(*subTypes), (QStringList{u"Old pruning"_s, u"Pruning"_s}));
}

TEST_F(List1FrmTest, ASecondListLeavesTheSharedGlobalAlone)
{
    // Any earlier shared list is removed, so that instance() creates a new one on this test's
    // connection. Deleting a null pointer is harmless.
    delete List1Frm;
    TList1Frm& shared = TList1Frm::instance(conn());
    EXPECT_EQ(shared.objectName(), u"List1Frm"_s);
    {
        // The second list gets a longer object name, and its destruction at the end of the block
        // must not clear the global. The shared list's own destruction must, as the last check
        // shows.
        TList1Frm other(conn());
        EXPECT_TRUE(other.objectName().startsWith(u"List1Frm_"_s));
    }
    EXPECT_EQ(List1Frm, &shared);
    delete List1Frm;
    EXPECT_EQ(List1Frm, nullptr);
}

TEST_F(List1FrmTest, ALaterShowWithoutItsOwnDataSetFailsInsteadOfPickingIntoTheLastOne)
{
    auto first = listRows({u"Alon"_s, u"Brosh"_s});
    list().setDS1(first.get());
    m_questions.dialogHandler = [&](QDialog& dialog) { return dialog.result(); };
    // A first show with its own rows, so that the list has had a dataset which it could wrongly go
    // on using.
    list().ShowList2(nullptr, 1, u"Code"_s, QString(), false);
    first->First();

    // Nothing handed over: the list says so and the first caller's rows are not moved.
    int shownAgain = 0;
    // Counts the showings. It would confirm if it were called, so a count of 0 means that both
    // calls failed before the dialog came up.
    m_questions.dialogHandler = [&](QDialog&) { return ++shownAgain, int(mrOk); };
    EXPECT_THROW(list().ShowList(nullptr, 2, QString()), TDbError);
    EXPECT_THROW(list().ListSelectA({}, {}, false), TDbError);
    EXPECT_EQ(shownAgain, 0);
    // A pick of value 2 in the old rows would have moved this cursor to the second row.
    EXPECT_EQ(first->RecNo(), 1);
}

TEST_F(List1FrmTest, NamesReadWholeInEveryWayOfChoosing)
{
    auto rows = listRows({u"שימוש בטוח בתכשירי הדברה"_s, u"טיפול בפסולת וחומרים מסוכנים"_s});
    list().setDS1(rows.get());
    // The width is measured while the list is open, and set back to 0 between the two shows so
    // that the second check cannot pass on the first one's value.
    int width = 0;
    m_questions.dialogHandler = [&](QDialog&) {
        width = grid()->columnWidth(qobject_cast<TDataSetModel*>(grid()->model())->columnOf(u"Name"_s));
        return int(mrCancel);
    };
    list().ShowList(grid(), 1, QString());
    EXPECT_EQ(width, 470);
    width = 0;
    QString name;
    list().setDS1(rows.get());   // each show is handed its rows
    list().ShowList1(grid(), QString(), QString(), name);
    EXPECT_EQ(width, 470);
}

TEST_F(List1FrmTest, PickCodeWritesTheChosenKeyIntoTheRowAndACancelLeavesIt)
{
    struct Case {
        const char* name;
        QVariant current;   // the row's code; invalid: the grid has no row yet
        QString listKey;
        Qt::Key close;      // Return takes the last row offered
        QVariant written;
    };
    // With the Serial key the row holds ten times the code: 20 opens the list on the second item,
    // and picking the fourth writes 40. A cancel leaves the value as it was.
    const Case cases[] = {
        {"another code chosen", 2, u"Code"_s, Qt::Key_Return, 4},
        {"cancelled", 2, u"Code"_s, Qt::Key_Escape, 2},
        {"an empty grid gets its first row", {}, u"Code"_s, Qt::Key_Return, 4},
        {"by a key of the list's own", 20, u"Serial"_s, Qt::Key_Return, 40},
        {"by that key, cancelled", 20, u"Serial"_s, Qt::Key_Escape, 20},
    };
    TDataSet items;
    items.addField(u"Code"_s, ftInteger);
    items.addField(u"Name"_s, ftWideString, 100);
    items.addField(u"Serial"_s, ftInteger);
    items.CreateDataSet();
    const QStringList names{u"a1"_s, u"b2"_s, u"a3"_s, u"a4"_s, u"b5"_s};
    for (int i = 0; i < names.size(); ++i) {
        items.Append();
        items.FieldByName(u"Code"_s).setValue(i + 1);
        items.FieldByName(u"Name"_s).setValue(names[i]);
        items.FieldByName(u"Serial"_s).setValue((i + 1) * 10);
        items.Post();
    }
    // The list offers the rows the caller's list shows.
    items.setFilter(u"Code < 5"_s);
    items.setFiltered(true);
    // PickCode() works through the shared list on this connection, so that list is removed when
    // the test ends, before TearDown() closes the database.
    auto forget = qScopeGuard([] { delete List1Frm; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDataSet rows;
        rows.addField(u"ItemCode"_s, ftInteger);
        rows.CreateDataSet();
        // With an invalid current value the dataset stays empty, and PickCode() has to add the row
        // itself; the count of 1 is checked for all cases.
        if (c.current.isValid()) {
            rows.Append();
            rows.FieldByName(u"ItemCode"_s).setValue(c.current);
            rows.Post();
        }
        QStringList seen;
        bool addBound = false;
        m_questions.dialogHandler = [&](QDialog& dialog) {
            auto& shared = static_cast<TList1Frm&>(dialog);
            seen = shown(*shared.DS1());
            addBound = !shared.btnAdd()->isHidden();
            QTest::keyClick(shared.DBGrid1(), Qt::Key_End, Qt::ControlModifier);
            QTest::keyClick(shared.DBGrid1(), c.close);
            return dialog.result();
        };
        PickCode(conn(), nullptr, items, 621, rows, u"ItemCode"_s, c.listKey, &TList1Frm::AddInstractors);
        EXPECT_EQ(seen, names.mid(0, 4));
        EXPECT_TRUE(addBound);
        EXPECT_NE(rows.State(), dsBrowse);   // left for the grid to post
        EXPECT_EQ(rows.RecordCount(), 1);
        EXPECT_EQ(rows.FieldByName(u"ItemCode"_s).value(), c.written);
        // The add button was bound for this call alone. If it stayed visible, the next user of the
        // shared list would be offered it too.
        EXPECT_TRUE(List1Frm->btnAdd()->isHidden());   // handed back with the list
        EXPECT_EQ(List1Frm->DS1(), nullptr);
    }
}

TEST_F(List1FrmTest, AChoiceIsTitledInTheUsersLanguageAndInHebrewInTheThird)
{
    const int saved = Lang;
    // Puts the language back and removes the shared list when the test ends, also when it ends
    // early.
    auto restore = qScopeGuard([&] {
        Lang = saved;
        delete List1Frm;
    });
    auto items = listRows({u"a1"_s});
    const struct {
        int lang;
        QString title;
    } cases[] = {{1, u"רשימת חלקות"_s}, {2, u"Fields list"_s}, {3, u"רשימת חלקות"_s}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        // Set before the call, since the title is chosen for the language in force when the list
        // is shown.
        Lang = c.lang;
        QString shownTitle;
        m_questions.dialogHandler = [&](QDialog& dialog) {
            // The title is read while the dialog is open, and the cancel that follows ends the
            // choice without a pick.
            shownTitle = dialog.windowTitle();
            return int(mrCancel);
        };
        TDataSet rows;
        rows.addField(u"ItemCode"_s, ftInteger);
        rows.CreateDataSet();
        PickCode(conn(), nullptr, *items, 621, rows, u"ItemCode"_s);
        EXPECT_EQ(shownTitle, c.title);
    }
}
