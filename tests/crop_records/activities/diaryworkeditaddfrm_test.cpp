// The daily activity editor on the real local database: the editor made at login, its type
// change, water arithmetic, remembered choices and pickers.
#include "../plots/plotsfixture.h"

#include "crop_records/activities/activitypickers.h"
#include "crop_records/activities/diaryworkeditaddfrm.h"
#include "crop_records/activities/remarksfrm.h"
#include "framework/pickers/rangefrm.h"
#include "framework/texts/langstrings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {
// Drives the one global editor through its widgets and slots. Dialogs the editor opens run inside
// the call that opens them, so a test first arms m_questions with an answer and then triggers the
// action. The database calls recorded in m_calls and the tables themselves then show what a save
// did.
class ActivityEditorTest : public PlotsTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because its login makes the editor. If the pointer is still
        // null, the fatal assertion ends SetUp and the test body is not run, so editor() does not
        // dereference null.
        PlotsTest::SetUp();
        ASSERT_NE(DiaryWorkEditAddFrm, nullptr);   // made by the login
        // Qt reports a child as visible only while its window is shown, so the visibility checks
        // in the tests need the editor on screen.
        editor().show();
    }
    void TearDown() override
    {
        // Deleting a null pointer does nothing, so a test need not have opened these windows. They
        // go before the base tear-down, while what PlotsTest set up still stands.
        delete RemarksFrm;
        delete DiaryWorkEditAddFrm;
        delete RangeFrm;
        PlotsTest::TearDown();
    }

    // Reads the global at each call, so it still reaches the right window after the language test
    // deletes the editor and makes another. A reference kept across that step would dangle.
    TDiaryWorkEditAddFrm& editor() { return *DiaryWorkEditAddFrm; }
    template <typename T = QWidget>
    T* control(const QString& name)
    {
        // The search goes by object name through all descendants and also needs the class to
        // match, so a QLabel under the name does not satisfy a QLineEdit lookup. A miss is
        // reported with its name before null goes back to the caller.
        T* found = editor().findChild<T*>(name);
        EXPECT_NE(found, nullptr) << qPrintable(name);
        return found;
    }
    QLineEdit* edit(const QString& name) { return control<QLineEdit>(name); }
    int count(const QString& procedure) const
    {
        // Compares the whole recorded name without regard to case, so the ";1" suffix has to be
        // passed too. A result of 0 proves that a write was not sent at all, which an empty table
        // alone would not.
        return int(std::count_if(m_calls.cbegin(), m_calls.cend(), [&](const DbCallRecord& call) {
            return call.procedure.compare(procedure, Qt::CaseInsensitive) == 0;
        }));
    }

    // The next list's choice (the shared list's or a picker's own): the row whose `field` is
    // `value`, confirmed with Enter.
    void chooseInList(const QString& field, const QVariant& value, QStringList* offered = nullptr)
    {
        // Arms the handler and returns at once, so call this before the action that opens the
        // list. The handler stays armed for later dialogs until it is replaced or set to null. It
        // copies its arguments, but `offered` is a pointer and what it points to must live until
        // the dialog has run.
        m_questions.dialogHandler = [=](QDialog& dialog) {
            auto* list = qobject_cast<TList1Frm*>(&dialog);
            if (!list) {
                ADD_FAILURE() << "no list to choose " << qPrintable(value.toString()) << " in";
                return int(QDialog::Rejected);
            }
            // The offered values are gathered before Locate looks for the choice, so a failed
            // choice still leaves the full list for the caller to check. They are kept as text,
            // code 7 as "7".
            TDataSet& rows = *list->DS1();
            if (offered)
                for (int i = 0; i < rows.RecordCount(); ++i)
                    *offered << rows.FieldByName(field).valueAtRow(rows.storeRowAt(i)).toString();
            EXPECT_TRUE(rows.Locate(field, value)) << qPrintable(value.toString());
            // Enter goes to the grid rather than to accept(), so the list's own key handling is
            // tested as well. The result is read afterwards because that key press is what sets
            // it.
            QTest::keyClick(list->DBGrid1(), Qt::Key_Return);
            return dialog.result();
        };
    }
    // A new entry of a type chosen in the type picker.
    void startEntryOfType(int code, QStringList* offered = nullptr)
    {
        // The entry is started first and the type picked second, as a user would do it. The
        // handler is armed just before the double-click because the picker opens and closes inside
        // that call.
        editor().StartNewActicvityActExecute(nullptr);
        chooseInList(u"Code"_s, code, offered);
        editor().edtOpCodeDblClick();
    }
    // A value of its own in each box a general write sends (manager 2, adviser 1, remarks, three
    // products, amounts 1.5 to 3.5, costs 22 to 55), so no two neighbours change places unseen.
    std::vector<QVariant> fillDistinctBoxes()
    {
        // Manager and adviser go through their pickers because a save sends their codes, which
        // typing a name into the box would not supply. Each choice replaces the handler before it,
        // so workers have to be ticked before this method is called.
        chooseInList(u"Code"_s, 2);
        editor().edtManagerDblClick();
        chooseInList(u"UserSerial"_s, 1);
        editor().edtInstractorDblClick();
        editor().edtRemarks()->setPlainText(u"בשורות הזוגיות"_s);
        std::vector<QVariant> products;
        for (int i = 0; i < 3; ++i) {
            // Box i + 1 takes list row i, which gives three different products. Their data is
            // returned because it is what the save should send as @PProduct1 to @PProduct3.
            auto* combo = control<QComboBox>(u"cmbProducts%1"_s.arg(i + 1));
            combo->setCurrentIndex(i);
            products.push_back(combo->currentData());
            EXPECT_FALSE(products.back().isNull());
            edit(u"edtAmount%1"_s.arg(i + 1))->setText(QString::number(i + 1.5));
        }
        // Edit2 to Edit5 get 22, 33, 44 and 55. A save sends them in that order as @PProductsCost,
        // @PEquipmentHourCost, @PAmountPerM2 and @PAmountPerM.
        for (int i = 2; i <= 5; ++i)
            edit(u"Edit%1"_s.arg(i))->setText(QString::number(i * 10 + i));
        return products;
    }
    void addSprayers()
    {
        // One whole and one decimal tank volume. The serials 2 and 3 are the keys a chosen sprayer
        // is later recognised by, as in @PSprayerCode 3.
        sql(u"INSERT INTO DiaryMaintH (UserCode, UserSerial, Name, MaintGroupCode, Volume) VALUES "
            "(5, 2, 'מרסס 1000', 6, 1000), (5, 3, 'מרסס גב', 6, 400.5)"_s);
        // An open query keeps the rows it loaded, so it is reopened to let the sprayer picker see
        // the new ones.
        data().SprayersQry->Close();
        data().SprayersQry->Open();
    }

    // Being a member, it exists before SetUp and until after TearDown, so dialogs shown during
    // login or while windows are deleted still meet it. It holds the armed answers and the lists
    // of questions asked and errors raised.
    ScriptedQuestions m_questions;
};
} // namespace

// One editor goes through five types in turn, each pass rolling back before the next, so a control
// left in the state of the previous type shows up as a failure.
TEST_F(ActivityEditorTest, TypeChangeShowsTheGroupOfTheKindAndTheSubTypeWhereTheUserMayEditIt)
{
    struct Case {
        const char* name;
        int code;
        const char16_t* group;   // the one entry group shown
        bool plots, firstWindow, secondWindow, details, subType, printButton;
    };
    // The picks differ: type 6 takes plots and times from its own rows and so has the header boxes
    // off, while type 15 uses them. Types 3 and 14 share a group and differ in the sub-type box
    // alone, which proves that it does not simply follow the group.
    const Case cases[] = {
        {"pick", 6, u"GroupPick", false, false, false, false, true, false},
        {"pick with delivery note", 15, u"GroupPick1", true, true, true, true, true, false},
        {"spray", 5, u"GroupSpray", true, true, false, true, true, true},
        {"planting", 3, u"GroupGeneral", true, true, true, true, true, false},
        {"last pick, no sub-types of the user's", 14, u"GroupGeneral", true, true, true, true, false, false},
    };
    // The type's name comes only from the list.
    EXPECT_TRUE(edit(u"edtOpCode"_s)->isReadOnly());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stale text is planted so that the later emptiness check proves the type change clears
        // the sub-type. Without it the box could be empty merely because nothing had filled it.
        edit(u"edtSubOp"_s)->setText(u"left over"_s);
        QStringList offered;
        startEntryOfType(c.code, &offered);
        // The picker must hold back types 7, 8 and 9. They are compared as text because that is
        // how chooseInList collects the offered codes.
        EXPECT_FALSE(offered.contains(u"7"_s) || offered.contains(u"8"_s) || offered.contains(u"9"_s));
        EXPECT_EQ(editor().OpCode, c.code);
        // Checks all four groups, so a second one left visible fails too. The views compare
        // characters rather than pointers and over the full length, which keeps GroupPick apart
        // from GroupPick1.
        for (const char16_t* group : {u"GroupGeneral", u"GroupSpray", u"GroupPick", u"GroupPick1"})
            EXPECT_EQ(control(QString::fromUtf16(group))->isVisible(), QStringView(group) == QStringView(c.group))
                << qPrintable(QString::fromUtf16(group));
        EXPECT_EQ(editor().edtFields()->isEnabled(), c.plots);
        EXPECT_EQ(edit(u"edtBeginTime"_s)->isEnabled(), c.firstWindow);
        EXPECT_EQ(edit(u"edtEndTime2"_s)->isEnabled(), c.secondWindow);
        EXPECT_EQ(edit(u"edtDetails"_s)->isEnabled(), c.details);
        EXPECT_EQ(edit(u"edtSubOp"_s)->isEnabled(), c.subType);
        EXPECT_TRUE(edit(u"edtSubOp"_s)->text().isEmpty());
        EXPECT_TRUE(edit(u"edtInstractor"_s)->isEnabled());
        EXPECT_EQ(editor().PrintBtn()->isVisible(), c.printButton);
        // No delivery-note window is part of the program yet.
        EXPECT_FALSE(control(u"btnAddDNtoSort"_s)->isEnabled());
        // Rolling back has to end the entry completely: the new-entry button comes up, and the
        // plots box is off even after a type that had enabled it.
        control<QPushButton>(u"btnRollBack"_s)->click();
        EXPECT_FALSE(editor().NewActivityBtn()->isChecked());
        EXPECT_FALSE(editor().edtFields()->isEnabled());   // idle
        editor().show();
    }
}

TEST_F(ActivityEditorTest, WaterFollowsTheAreaAndTheSprayerVolumeMayHaveDecimals)
{
    // The sprayers have to exist before the first entry, since the passes below choose them by
    // name.
    addSprayers();
    struct Case {
        const char* name;
        const char16_t* sprayer;
        const char16_t* volume;
        const char16_t* fillsAt250;
        const char16_t* fillsAt500;
    };
    // Water is area times rate and fills are water divided by volume: 12.5 dunams at 20 give 250,
    // and 250 / 400.5 = 0.6242, shown as 0.624. At 40 the water is 500 and the fills are 1.248.
    // The leading blanks belong to the expected text, ten characters wide for fills and five for
    // water.
    const Case cases[] = {
        {"whole volume", u"מרסס 1000", u"1000", u"     0.250", u"     0.500"},
        {"volume with decimals", u"מרסס גב", u"400.5", u"     0.624", u"     1.248"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor().JvXPButton1Click();   // the spray shortcut
        ASSERT_EQ(editor().OpCode, 5);
        // The arguments are the plot codes, the plot numbers to show and their total area. The
        // area is what the label and the water below work from.
        editor().SetPickFields(u"1,2"_s, u"1,2"_s, 12.5);
        EXPECT_EQ(control<QLabel>(u"lblDunams"_s)->text(), LangText(926) + u" 12.5"_s);
        // setText raises textChanged but not textEdited, so this passes only if the sums follow
        // changes made by the program as well as typing. The result is there as soon as the call
        // returns.
        edit(u"Edit6"_s)->setText(u"20"_s);
        EXPECT_EQ(edit(u"Edit9"_s)->text(), u"  250"_s);

        // The sprayer comes after the water here, and the rate changes again further down, so the
        // fills are checked both when the volume arrives last and when the water does.
        chooseInList(u"Name"_s, QString::fromUtf16(c.sprayer));
        editor().edtSprayerDblClick();
        EXPECT_EQ(edit(u"edtSprayerVolume"_s)->text(), QString::fromUtf16(c.volume));
        EXPECT_EQ(edit(u"Edit10"_s)->text(), QString::fromUtf16(c.fillsAt250));
        // A volume such as 400.5 must go through without a conversion error.
        EXPECT_TRUE(m_questions.errors.isEmpty());

        edit(u"Edit6"_s)->setText(u"40"_s);
        EXPECT_EQ(edit(u"Edit9"_s)->text(), u"  500"_s);
        EXPECT_EQ(edit(u"Edit10"_s)->text(), QString::fromUtf16(c.fillsAt500));
        // The entry is dropped unsaved, yet the sprayer choice must outlive it: the check after
        // the loop relies on that and on the decimal sprayer being the last case.
        control<QPushButton>(u"btnRollBack"_s)->click();
        editor().show();
    }
    // The sprayer chosen last comes back with its volume in the next new entry.
    editor().JvXPButton1Click();
    EXPECT_EQ(edit(u"edtSprayer"_s)->text(), u"מרסס גב"_s);
    EXPECT_EQ(edit(u"edtSprayerVolume"_s)->text(), u"400.5"_s);
    // The serial is the UserSerial given in addSprayers. Checking it proves that the key came back
    // and not just the two texts, since the key is what a spray write sends.
    EXPECT_EQ(editor().SprayerSerial, 3);
}

TEST_F(ActivityEditorTest, TheManagerChosenLastStartsTheNextNewEntry)
{
    editor().StartNewActicvityActExecute(nullptr);
    chooseInList(u"Code"_s, 2);
    editor().edtManagerDblClick();
    EXPECT_EQ(editor().ManagerCode, 2);
    EXPECT_EQ(edit(u"edtManager"_s)->text(), u"אחמד עלי"_s);
    // The choice is stored as text under a key made for this user, at the moment of picking and
    // without any save.
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, ActivityPickers::WorkDiaryKey(kUser), u"Manager"_s), u"2"_s);

    struct Case {
        const char* name;
        const char16_t* stored;
        int code;
        const char16_t* shown;
    };
    // A code can outlive its worker, so 99, which no worker of the user has, must give an empty
    // box and no code, just like an empty value.
    const Case cases[] = {
        {"remembered", u"2", 2, u"אחמד עלי"},
        {"not a worker of the user", u"99", -1, u""},
        {"none", u"", -1, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stored value is changed behind the editor's back before the next entry starts, so
        // the test fails if the editor goes by the manager of the previous entry instead of
        // reading the store again.
        RegWriteString(RegRoot::CurrentUser, ActivityPickers::WorkDiaryKey(kUser), u"Manager"_s,
                       QString::fromUtf16(c.stored));
        control<QPushButton>(u"btnRollBack"_s)->click();
        editor().StartNewActicvityActExecute(nullptr);
        EXPECT_EQ(edit(u"edtManager"_s)->text(), QString::fromUtf16(c.shown));
        // Every code below 1 counts as no manager, so 0 and -1 both pass for the two cases without
        // one.
        EXPECT_EQ(editor().ManagerCode < 1 ? -1 : editor().ManagerCode, c.code);
    }
}

TEST_F(ActivityEditorTest, WorkersShowByNameUpToThreeAndByCodeFromFour)
{
    data().WorkersQry->Open();
    struct Case {
        const char* name;
        const char16_t* codes;
        const char16_t* shown;
    };
    // Three codes still turn into names, while the fourth switches the whole text back to codes
    // exactly as given. A code without a worker keeps its place among the names: "1,77" gives the
    // first name and then 77.
    const Case cases[] = {
        {"one", u"2", u"אחמד עלי"},
        {"three", u"1,2,3", u"דני לוי,אחמד עלי,סומצ'אי"},
        {"an unknown code stays a code", u"1,77", u"דני לוי,77"},
        {"four", u"1,2,3,4", u"1,2,3,4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(editor().WorkerNamesFromCodes(QString::fromUtf16(c.codes)), QString::fromUtf16(c.shown));
    }

    // Through the picker: the ticked workers, by name.
    editor().StartNewActicvityActExecute(nullptr);
    // Worker 2 is left out between 1 and 3, so a result that took a range or every row would
    // differ. Each tick is posted before Locate moves on, so the change is stored on its own row.
    m_questions.dialogHandler = [](QDialog& dialog) {
        TDataSet& rows = List1Frm->Qry1();
        for (int code : {1, 3}) {
            EXPECT_TRUE(rows.Locate(u"Code"_s, code));
            rows.Edit();
            rows.FieldByName(u"Select"_s).setValue(true);
            rows.Post();
        }
        QTest::keyClick(List1Frm->DBGrid1(), Qt::Key_Return);
        return dialog.result();
    };
    editor().edtWorkersDblClick();
    EXPECT_EQ(editor().WorkerCodes, u"1,3"_s);
    EXPECT_EQ(editor().edtWorkers()->text(), u"דני לוי,סומצ'אי"_s);
    // The picker also fills the amounts list with one row for each ticked worker, which the saves
    // in the later tests send as @PWorkersAndAmounts.
    EXPECT_EQ(editor().WorkersAmountsQry().RecordCount(), 2);
}

TEST_F(ActivityEditorTest, RemarksComeBackFromThePopUp)
{
    editor().StartNewActicvityActExecute(nullptr);
    editor().edtRemarks()->setPlainText(u"לרסס מוקדם"_s);
    QString seen;
    // Capturing by reference is fine here because the pop-up runs within the click below, while
    // `seen` is still in scope.
    m_questions.dialogHandler = [&](QDialog& dialog) {
        seen = RemarksFrm->Memo1()->toPlainText();
        RemarksFrm->Memo1()->setPlainText(u"לרסס מוקדם בבוקר"_s);
        // The pop-up is closed by rejecting it, and the changed text must still reach the editor,
        // so closing it is no way to discard an edit.
        dialog.reject();
        return dialog.result();
    };
    control<QPushButton>(u"btnRemarks"_s)->click();
    EXPECT_EQ(seen, u"לרסס מוקדם"_s);
    EXPECT_EQ(editor().edtRemarks()->toPlainText(), u"לרסס מוקדם בבוקר"_s);
    // The global is cleared once the pop-up is done, so the delete in TearDown finds null and does
    // not free the window twice.
    EXPECT_EQ(RemarksFrm, nullptr);
}

TEST_F(ActivityEditorTest, APickRowTakesItsPlotsArea)
{
    startEntryOfType(6);
    // Plot codes are keys given by the database, so the code is looked up by the plot's number
    // instead of being written into the test.
    const int plot = scalar(u"SELECT Code FROM Fields WHERE UserCode = 5 AND FieldNo = '2'"_s).toInt();
    chooseInList(u"Code"_s, plot);
    // There is no pick row yet, so the button has to make one before it can fill in the plot.
    editor().DbGrid2EditButtonClick();   // the first row starts at its plot
    TDataSet& rows = editor().PickMemoQry();
    EXPECT_EQ(rows.FieldByName(u"FieldCode"_s).asInteger(), plot);
    EXPECT_EQ(rows.FieldByName(u"LuField"_s).asString(), u"2"_s);
    // The 15 dunams come from the plot's own record. The test types no area anywhere.
    EXPECT_DOUBLE_EQ(rows.FieldByName(u"Dunams"_s).asFloat(), 15.0);

    // Its times are typed in the cells as in the time edits, "hh:mm".
    auto* grid = control<QTableView>(u"DbGrid2"_s);
    struct Case {
        const char* name;
        int column;
        const char16_t* typed;
        const char16_t* shown;   // empty: no time
    };
    // Only digits are typed and the cell supplies the colon: 0630 becomes 06:30. The last two
    // cases work on the values left by the first two, so the order matters: 06:30 is replaced and
    // 14:15 is emptied.
    const Case cases[] = {
        {"begin", 1, u"0630", u"06:30"},
        {"end", 2, u"1415", u"14:15"},
        {"changed", 1, u"0745", u"07:45"},
        {"emptied", 2, u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QModelIndex cell = grid->model()->index(0, c.column);
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        // Qt makes a cell's editor a child of the viewport, so it can be found there once edit()
        // has opened it.
        auto* editor = grid->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        // The old value is removed first so that the new digits do not mix with it. In the emptied
        // case nothing is typed afterwards, so this deletion is the whole edit.
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, QString::fromUtf16(c.typed));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();   // the grid takes the cell's text a moment later
        // A closed cell editor is removed with deleteLater, and processEvents called outside an
        // event loop does not carry that out. Without this line the next pass could find the old
        // editor instead of the new one.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
        EXPECT_EQ(cell.data().toString(), QString::fromUtf16(c.shown));
        const TField& time = rows.FieldByName(c.column == 1 ? u"BeginTime"_s : u"EndTime"_s);
        // An emptied cell has to leave the field null. A stored midnight would read 00:00 and fail
        // against the empty text.
        EXPECT_EQ(time.isNull() ? QString() : time.asDateTime().time().toString(u"HH:mm"_s), QString::fromUtf16(c.shown));
    }
}

TEST_F(ActivityEditorTest, TextsAndTheAreaLabelFollowTheLanguage)
{
    struct Case {
        const char* name;
        int lang;
        Qt::LayoutDirection direction;
        const char16_t* title;
        const char16_t* commit;
    };
    const Case cases[] = {
        {"Hebrew", 1, Qt::RightToLeft, u"הוספת/עדכון פעילות", u"אישור"},
        {"English", 2, Qt::LeftToRight, u"Adding daily activities", u"Ok"},
    };
    const Qt::LayoutDirection saved = QApplication::layoutDirection();
    // The layout direction belongs to the whole application, so it is put back even when an
    // assertion leaves the test early.
    auto restore = qScopeGuard([&] { QApplication::setLayoutDirection(saved); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Language and direction are set before the editor is made, because a window already built
        // would keep its texts. The old one is deleted first so that the registry has to make
        // another.
        Lang = c.lang;
        QApplication::setLayoutDirection(c.direction);
        delete DiaryWorkEditAddFrm;
        ScreenRegistry::instance().single(u"TDiaryWorkEditAddFrm"_s, *data().Conn1)->show();
        // A known size makes the label position below predictable.
        editor().resize(1000, 640);
        EXPECT_EQ(editor().windowTitle(), QString::fromUtf16(c.title));
        EXPECT_EQ(editor().btnCommit()->text(), QString::fromUtf16(c.commit));
        EXPECT_EQ(control<QLabel>(u"lblWorkers"_s)->text(), LangText(930));
        // Day 21 cannot be read as a month, so a swapped order cannot pass unnoticed.
        editor().edtDate()->setDate(QDate(2026, 12, 21));
        EXPECT_EQ(editor().edtDate()->text(), u"21/12/2026"_s);   // day first in both languages
        auto* dunams = control<QLabel>(u"lblDunams"_s);
        EXPECT_EQ(dunams->text(), LangText(881));
        // Read from the left, the label starts at 8. Read from the right, it ends 100 short of the
        // far edge: in an editor 1000 wide, a label 120 wide starts at 780.
        EXPECT_EQ(dunams->x(), c.direction == Qt::RightToLeft ? editor().width() - dunams->width() - 100 : 8);
        // The labels stand against their edits, on the side the language reads from.
        auto* label = control<QLabel>(u"lblFields"_s);
        // Label and edit need not share a parent, so both centres are converted to the editor's
        // coordinates before they are compared.
        const int labelCentre = label->mapTo(&editor(), label->rect().center()).x();
        const int editCentre = editor().edtFields()->mapTo(&editor(), editor().edtFields()->rect().center()).x();
        EXPECT_EQ(labelCentre > editCentre, c.direction == Qt::RightToLeft);
        // With VORN_SHOT_DIR set the editor is saved as a picture there.
        if (const QString shots = qEnvironmentVariable("VORN_SHOT_DIR"); !shots.isEmpty())
            editor().grab().save(shots + u"/activity-editor-"_s + QString::fromLatin1(c.name) + u".png"_s);
    }
}

namespace {
// Gives both sides of a comparison the same spelling. No value becomes NULL, which keeps it apart
// from an empty text: a blank gear is sent as NULL, but an empty @PWorkersByAmount stays empty.
QString textOf(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return u"NULL"_s;
    switch (value.typeId()) {
    // Up to 15 significant digits without trailing zeros, so 22.0 reads 22 and 480.5 stays 480.5.
    // An integer and a double of equal value therefore look alike here, while a bool reads true or
    // false and cannot pass for 0 or 1.
    case QMetaType::Double: return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::Bool: return value.toBool() ? u"true"_s : u"false"_s;
    case QMetaType::QDateTime: return value.toDateTime().toString(Qt::ISODate);
    default: return value.toString();
    }
}

// A call's parameters as the editor sent them, one "name=value" each in their order, so that a
// whole list compares at once and two swapped neighbours show.
std::vector<std::string> sent(const DbCallRecord& call)
{
    // std::string is used because GoogleTest prints it readably, so a failed comparison shows the
    // names and values of both lists.
    std::vector<std::string> list;
    for (const DbParam& p : call.params)
        list.push_back((p.name + u'=' + textOf(p.value)).toStdString());
    return list;
}

// Builds the other side of the comparison with the same textOf. An empty pair of braces as the
// value makes an invalid QVariant, which stands for NULL.
std::vector<std::string> expected(std::initializer_list<std::pair<const char*, QVariant>> params)
{
    std::vector<std::string> list;
    for (const auto& [name, value] : params)
        list.push_back((QString::fromLatin1(name) + u'=' + textOf(value)).toStdString());
    return list;
}

// The writes send the date as a date and time at the start of the day. A bare QDate would be
// spelled without the time and would not match.
QDateTime startOf(const QDate& date) { return date.startOfDay(); }

// The workers picker's next choice: these workers ticked.
void tickWorkers(ScriptedQuestions& questions, std::initializer_list<int> codes)
{
    // The codes are copied because the array behind an initializer_list is gone by the time the
    // handler runs, which is only when the picker opens.
    std::vector<int> chosen(codes);
    questions.dialogHandler = [chosen](QDialog& dialog) {
        TDataSet& rows = List1Frm->Qry1();
        for (int code : chosen) {
            EXPECT_TRUE(rows.Locate(u"Code"_s, code));
            rows.Edit();
            rows.FieldByName(u"Select"_s).setValue(true);
            rows.Post();
        }
        QTest::keyClick(List1Frm->DBGrid1(), Qt::Key_Return);
        return dialog.result();
    };
}
} // namespace

TEST_F(ActivityEditorTest, ANewGeneralActivityIsWrittenAndTheEditorReArms)
{
    const int plot = scalar(u"SELECT Code FROM Fields WHERE UserCode = 5 AND FieldNo = '1'"_s).toInt();
    startEntryOfType(1);
    // The third argument is the area that the write has to pass on as @PTotDunams.
    editor().SetPickFields(QString::number(plot), u"1"_s, 2.5);
    edit(u"edtBeginTime"_s)->setText(u"06:00"_s);
    edit(u"edtEndTime"_s)->setText(u"09:30"_s);
    tickWorkers(m_questions, {1, 3});
    // The ticks have to be consumed here, since fillDistinctBoxes arms other choices in their
    // place.
    editor().edtWorkersDblClick();
    edit(u"edtDetails"_s)->setText(u"חריש עמוק"_s);
    const auto products = fillDistinctBoxes();
    // Date and sub-type are read before the click because a successful save clears the entry for
    // the next one.
    const QDate date = editor().edtDate()->date();
    const int subOp = editor().SubOpSerial;
    editor().btnCommit()->click();

    ASSERT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
    const DbCallRecord insert = lastCall(u"SP34iD_FieldsDiary;1"_s);
    // Each list arrives as one text with commas: the plot with its start and end times, with
    // seconds added, and each worker followed by an amount. Workers 1 and 3 with an amount of 1
    // each give "1,1,3,1".
    EXPECT_EQ(sent(insert),
              expected({{"@PDate", startOf(date)}, {"@PUser", kUser}, {"@POpCode", 1}, {"@PSubOp", subOp},
                        {"@FieldsAndTimes", u"%1,06:00:00,09:30:00"_s.arg(plot)}, {"@PWorkers", u"1,3"_s},
                        {"@PDesc", u"חריש עמוק"_s}, {"@PManager", 2}, {"@PRemarks", u"בשורות הזוגיות"_s},
                        {"@PProduct1", products[0]}, {"@PProduct2", products[1]}, {"@PProduct3", products[2]},
                        {"@PAmount1", 1.5}, {"@PAmount2", 2.5}, {"@PAmount3", 3.5}, {"@POrder1", {}},
                        {"@POrder2", {}}, {"@POrder3", {}}, {"@PProductsCost", 22.0}, {"@PEquipmentHourCost", 33.0},
                        {"@PAmountPerM2", 44.0}, {"@PAmountPerM", 55.0}, {"@PTotDunams", 2.5},
                        {"@PWorkersByAmount", u""_s}, {"@UsePWorkersByAmount", false},
                        {"@PWorkersAndAmounts", u"1,1,3,1"_s}, {"@PInstractorCode", 1}, {"@PFK1", 1}}));
    EXPECT_EQ(insert.params.size(), 28);
    EXPECT_EQ(paramValue(insert, u"@POpCode"_s), QVariant(1));
    EXPECT_EQ(paramValue(insert, u"@PWorkers"_s), QVariant(u"1,3"_s));
    EXPECT_EQ(paramValue(insert, u"@PWorkersAndAmounts"_s), QVariant(u"1,1,3,1"_s));
    EXPECT_EQ(paramValue(insert, u"@PTotDunams"_s).toDouble(), 2.5);
    // This insert passes the adviser's code a second time as @PFK1. The revision of a general
    // activity, tested further down, passes 0 there.
    EXPECT_EQ(paramValue(insert, u"@PFK1"_s), paramValue(insert, u"@PInstractorCode"_s));
    // Reads the table itself, since a recorded call alone would not prove that the procedure
    // stored anything.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Activities WHERE UserCode = 5 AND FieldOpCode = 1 AND FieldOpDesc = 'חריש עמוק'"_s)
                  .toInt(),
              1);
    // Open for the next activity, cleared.
    EXPECT_TRUE(editor().isVisible());
    EXPECT_TRUE(editor().NewActivityBtn()->isChecked());
    // Mode 0 means a new entry, where a revision uses 1, and -1 means no type is chosen yet. The
    // next save therefore cannot fall on the activity just written.
    EXPECT_EQ(editor().UpdateMode, 0);
    EXPECT_EQ(editor().OpCode, -1);
    EXPECT_TRUE(editor().edtFields()->toPlainText().isEmpty());
}

TEST_F(ActivityEditorTest, ASprayIsCheckedBeforeItIsWrittenAndKeepsItsKeys)
{
    addSprayers();
    // Stored before the entry starts, so that the spray begins with manager 2 and the manager
    // check has something to lose.
    RegWriteString(RegRoot::CurrentUser, ActivityPickers::WorkDiaryKey(kUser), u"Manager"_s, u"2"_s);
    const int plot = scalar(u"SELECT Code FROM Fields WHERE UserCode = 5 AND FieldNo = '1'"_s).toInt();
    editor().JvXPButton1Click();
    editor().SetPickFields(QString::number(plot), u"1"_s, 2.5);
    tickWorkers(m_questions, {1});
    editor().edtWorkersDblClick();
    // Without this the handler left by tickWorkers would answer the picker opened by the first
    // check and put the workers back.
    m_questions.dialogHandler = nullptr;   // every picker a check opens is cancelled
    // Wind, temperature and manager are filled in when the spray starts. Their texts are kept so
    // that each case can restore what the one before it emptied.
    const QString wind = edit(u"edtWind"_s)->text();
    ASSERT_FALSE(wind.isEmpty());   // the wind list's row
    const QString workers = edit(u"edtWorkers"_s)->text();
    const QString temperature = edit(u"edtTemp"_s)->text();
    const QString manager = edit(u"edtManager"_s)->text();
    ASSERT_FALSE(temperature.isEmpty());
    ASSERT_FALSE(manager.isEmpty());

    struct Case {
        const char* name;
        std::function<void()> change;
        int asked;    // the text of the dialog shown, 0 for none
        int raised;   // the text of the error, 0 for none
    };
    // Each step repairs the fault of the previous case and adds or leaves the next, so the cases
    // depend on their order and none can run alone. The first five end in a question or notice,
    // the last two in an error.
    const Case cases[] = {
        // In the order they are checked, each stopping the save before the next.
        {"no workers", [&] { edit(u"edtWorkers"_s)->clear(); }, 909, 0},
        {"no wind", [&] { edit(u"edtWorkers"_s)->setText(workers); edit(u"edtWind"_s)->clear(); }, 910, 0},
        {"no temperature", [&] { edit(u"edtWind"_s)->setText(wind); edit(u"edtTemp"_s)->clear(); }, 913, 0},
        {"no manager", [&] { edit(u"edtTemp"_s)->setText(temperature); edit(u"edtManager"_s)->clear(); }, 911, 0},
        {"no times", [&] { editor().ManagerCode = 2; edit(u"edtManager"_s)->setText(manager); }, 2159, 0},
        {"no material", [&] { edit(u"edtBeginTime"_s)->setText(u"06:00"_s); edit(u"edtEndTime"_s)->setText(u"07:00"_s); }, 0, 914},
        {"no spray method", [&] {
             // A material of the plot's list that the grower already has as a product.
             sql(u"INSERT INTO Products (UserCode, UserSerial, DepartmentCode, Name, FK) "
                 "SELECT 5, 900, 1, Name, Code FROM SprayMetirials WHERE Code = (SELECT min(Code) FROM SprayMetirials)"_s);
             // The list of materials depends on the plot, and a parameter takes effect when the
             // query is opened, so it is closed, given the plot and opened again.
             TTvADODataSet& materials = editor().SprayMetirialsQry();
             materials.Close();
             materials.ParamByName(u"@PField"_s).setValue(plot);
             materials.Open();
             TDataSet& rows = editor().SprayQry();
             rows.Append();
             rows.FieldByName(u"Code"_s).setValue(scalar(u"SELECT min(Code) FROM SprayMetirials"_s));
             rows.FieldByName(u"Amount"_s).setValue(250.0);
             // The target has a comma in it on purpose: the write joins the material's values with
             // commas, so this one has to be changed on the way.
             rows.FieldByName(u"Aginst"_s).setValue(u"כנימות, אקריות"_s);
             rows.Post();
         }, 0, 915},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each pass, so what is read below comes from this save and not from the case
        // before.
        m_questions.asked.clear();
        m_questions.errors.clear();
        c.change();
        editor().btnCommit()->click();
        // Turns the outcome into one number: 0 when nothing was asked, the expected text number
        // when the first question has that wording, and -1 for another wording. With 910 expected,
        // the wind question gives 910 and a manager question gives -1. The errors are treated the
        // same way below.
        EXPECT_EQ(m_questions.asked.isEmpty() ? 0 : m_questions.asked.first().text == LangText(c.asked) ? c.asked : -1,
                  c.asked);
        EXPECT_EQ(m_questions.errors.isEmpty() ? 0 : m_questions.errors.first() == LangText(c.raised) ? c.raised : -1,
                  c.raised);
        EXPECT_EQ(scalar(u"SELECT count(*) FROM Activities WHERE UserCode = 5"_s).toInt(), 0);
        EXPECT_EQ(editor().OpCode, 5);   // the entry stays as it was
        EXPECT_TRUE(editor().btnCommit()->isEnabled());
    }

    // The spray method is what the last case still lacked. The decimal sprayer is chosen as well,
    // so that its key and volume appear in the write.
    chooseInList(u"Code"_s, scalar(u"SELECT min(Code) FROM SprayMethods"_s));
    editor().edtSprayMethodDblClick();
    chooseInList(u"Name"_s, u"מרסס גב"_s);
    editor().edtSprayerDblClick();

    // The server's refusal is shown; nothing is written and the keys stay as they were.
    TDataSet& rows = editor().SprayQry();
    // The real material code is kept because the row is about to get one that the editor's own
    // checks let through but the server refuses.
    const QVariant material = rows.FieldByName(u"Code"_s).value();
    rows.Edit();
    rows.FieldByName(u"Code"_s).setValue(987654);
    rows.Post();
    const int keptFK = editor().ActivityFK;
    m_questions.errors.clear();
    editor().btnCommit()->click();
    // Exactly one error, so the refusal is neither swallowed nor reported twice. This is fatal
    // because the next line reads the first entry.
    ASSERT_EQ(m_questions.errors.size(), 1);
    EXPECT_FALSE(m_questions.errors[0].isEmpty());
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Activities WHERE UserCode = 5"_s).toInt(), 0);
    // A failed write must leave the old keys alone, or a second attempt would go out under the key
    // of an activity that does not exist.
    EXPECT_EQ(editor().ActivityFK, keptFK);
    EXPECT_EQ(editor().OpCode, 5);
    rows.Edit();
    rows.FieldByName(u"Code"_s).setValue(material);
    rows.FieldByName(u"Aginst"_s).setValue(u"כנימות, אקריות"_s);   // the material's own target came with it
    rows.Post();

    // With this box ticked the save does not clear the entry, so the revision further down can
    // change a few boxes and send the rest again.
    control<QCheckBox>(u"cbDontClean"_s)->setChecked(true);   // the entry stays for the revision below
    // A value of its own in each box the write sends, so that no two neighbours change places unseen.
    chooseInList(u"Code"_s, 2);
    editor().edtWindDblClick();
    chooseInList(u"Code"_s, 3);
    editor().edtTempDblClick();
    chooseInList(u"UserSerial"_s, 1);
    editor().edtInstractorDblClick();
    editor().edtRemarks()->setPlainText(u"לפני הגשם"_s);
    edit(u"Edit6"_s)->setText(u"20"_s);   // 50 litres on 2.5 dunams: an eighth of the tank
    rows.Edit();   // the doses follow the water: the material's total is typed again
    rows.FieldByName(u"Amount"_s).setValue(250.0);
    rows.Post();
    for (const auto& [box, text] : {std::pair{"edtKMh", u"4.5"_s}, {"edtGear", u"2"_s}, {"edtPTO", u"540"_s},
                                    {"edtPSI", u"3"_s}})
        edit(QString::fromLatin1(box))->setText(text);
    const QDate date = editor().edtDate()->date();
    const int materialCode = rows.FieldByName(u"Code"_s).asInteger();
    const int method = editor().SprayMethodCode;
    m_questions.asked.clear();
    m_questions.errors.clear();
    editor().btnCommit()->click();
    ASSERT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
    const DbCallRecord insert = lastCall(u"SP18iD_DiarySpray;1"_s);
    // @PNewFK and @PSerial are filled in by the server and the record holds them as returned, so
    // their expected values can only be read from the tables after the save.
    const int newFK = scalar(u"SELECT max(FK) FROM Activities WHERE UserCode = 5"_s).toInt();
    const int newSerial = scalar(u"SELECT min(UserSerial) FROM ActivityFields WHERE UserCode = 5 AND FK = %1"_s.arg(newFK)).toInt();
    // Commas separate the code, the amount and the target, so the comma inside the target is sent
    // as a semicolon. The table keeps it that way, as checked below.
    const QString materials = u"%1,250,כנימות; אקריות"_s.arg(materialCode);
    const QString times = u"%1,06:00:00,07:00:00"_s.arg(plot);
    // 50 / 400.5 is 0.12484, and @PTotSprayers carries it as 0.125, rounded to the three decimals
    // the box shows. A new spray sends @PFK as 0 and gets its key back in @PNewFK.
    EXPECT_EQ(sent(insert),
              expected({{"@PUser", kUser}, {"@PADate", startOf(date)}, {"@PSubOpCode", -1}, {"@FieldsAndTimes", times},
                        {"@PSprayMetirials", materials}, {"@PWorkers", u"1"_s}, {"@PManager", 2},
                        {"@PRemarks", u"לפני הגשם"_s}, {"@PSprayMethodCode", method}, {"@PTotWater", 50.0},
                        {"@PTotSprayers", 0.125}, {"@PEquipmentHourCost", 0.0}, {"@PTotDunams", 2.5}, {"@PFK", 0},
                        {"@PWindSpeed", 2}, {"@PTempCode", 3}, {"@PWorkersByAmount", u""_s},
                        {"@UsePWorkersByAmount", false}, {"@PMetirialsAndPests", u""_s}, {"@PClosed", true},
                        {"@PError", {}}, {"@PWorkersAndAmounts", u"1,1"_s}, {"@PInstractorCode", 1}, {"@PFK1", 0},
                        {"@PSprayerCode", 3}, {"@PSprayerVolume", 400.5}, {"@PGear", u"2"_s}, {"@PPTO", u"540"_s},
                        {"@PPSI", u"3"_s}, {"@PNewFK", newFK}, {"@PSerial", newSerial}, {"@PKMh", 4.5}}));
    EXPECT_EQ(insert.params.size(), 32);
    EXPECT_EQ(paramValue(insert, u"@PSprayerVolume"_s).toDouble(), 400.5);
    EXPECT_EQ(paramValue(insert, u"@PManager"_s), QVariant(2));
    const int fk = scalar(u"SELECT FK FROM Activities WHERE UserCode = 5 AND FieldOpCode = 5"_s).toInt();
    EXPECT_GT(fk, 0);
    // The editor takes over the key of the spray it has just written. The revision below depends
    // on this, as the test sets no key by hand.
    EXPECT_EQ(editor().ActivityFK, fk);
    EXPECT_EQ(scalar(u"SELECT Aginst FROM ActivitySprayMetirials WHERE UserCode = 5"_s).toString(), u"כנימות; אקריות"_s);

    // The same spray revised: a blank gear goes as no value, the details come last.
    editor().UpdateMode = 1;
    // A single blank rather than an empty text, to show that blanks alone also count as no value.
    edit(u"edtGear"_s)->setText(u" "_s);
    edit(u"edtDetails"_s)->setText(u"ערב"_s);
    editor().btnCommit()->click();
    ASSERT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
    const DbCallRecord update = lastCall(u"SP18uD_DiarySpray;1"_s);
    // Differs from the insert in that @PSerial comes second, @PFK carries the existing key and
    // @PNewFK is gone, while @PUpDateExpenses and @PDesc are added.
    EXPECT_EQ(sent(update),
              expected({{"@PUser", kUser}, {"@PSerial", newSerial}, {"@PADate", startOf(date)}, {"@PSubOpCode", -1},
                        {"@FieldsAndTimes", times}, {"@PSprayMetirials", materials}, {"@PWorkers", u"1"_s},
                        {"@PManager", 2}, {"@PRemarks", u"לפני הגשם"_s}, {"@PSprayMethodCode", method},
                        {"@PTotWater", 50.0}, {"@PTotSprayers", 0.125}, {"@PEquipmentHourCost", 0.0},
                        {"@PTotDunams", 2.5}, {"@PFK", newFK}, {"@PWindSpeed", 2}, {"@PTempCode", 3},
                        {"@PWorkersByAmount", u""_s}, {"@UsePWorkersByAmount", false}, {"@PMetirialsAndPests", u""_s},
                        {"@PClosed", true}, {"@PError", {}}, {"@PWorkersAndAmounts", u"1,1"_s},
                        {"@PInstractorCode", 1}, {"@PFK1", 0}, {"@PSprayerCode", 3}, {"@PSprayerVolume", 400.5},
                        {"@PGear", {}}, {"@PPTO", u"540"_s}, {"@PPSI", u"3"_s}, {"@PUpDateExpenses", true},
                        {"@PKMh", 4.5}, {"@PDesc", u"ערב"_s}}));
    // Fatal, because the next line takes the last parameter.
    ASSERT_EQ(update.params.size(), 33);
    EXPECT_EQ(update.params.back().name, u"@PDesc"_s);
    EXPECT_EQ(paramValue(update, u"@PFK"_s), QVariant(fk));
    EXPECT_TRUE(paramValue(update, u"@PGear"_s).isNull());
    EXPECT_EQ(paramValue(update, u"@UsePWorkersByAmount"_s), QVariant(false));
    // The declared size limits how much text a parameter can carry, so the long lists need 4000.
    // The inner loop passes over a name it does not find, and it is the full comparison above that
    // proves all four are there.
    for (const auto& [name, size] : {std::pair{u"@PSprayMetirials"_s, 4000}, {u"@PWorkers"_s, 4000},
                                     {u"@PWorkersByAmount"_s, 250}, {u"@PRemarks"_s, 1000}})
        for (const DbParam& p : update.params)
            if (p.name == name) {
                EXPECT_EQ(p.size, size) << qPrintable(name);
            }
    EXPECT_EQ(scalar(u"SELECT FieldOpDesc FROM Activities WHERE UserCode = 5 AND FK = %1"_s.arg(fk)).toString(), u"ערב"_s);
    // Still one activity: the revision changed the row and did not add another.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Activities WHERE UserCode = 5"_s).toInt(), 1);
}

TEST_F(ActivityEditorTest, ANewLastPickMayDateItsPlotsLastPick)
{
    const int plot = scalar(u"SELECT Code FROM Fields WHERE UserCode = 5 AND FieldNo = '3'"_s).toInt();
    startEntryOfType(14);
    // A fixed date, because it is the one the plot's last pick should receive if the first
    // question is answered with yes.
    editor().edtDate()->setDate(QDate(2026, 6, 14));
    editor().SetPickFields(QString::number(plot), u"3"_s, 8.0);
    edit(u"edtBeginTime"_s)->setText(u"06:00"_s);
    edit(u"edtEndTime"_s)->setText(u"12:00"_s);
    tickWorkers(m_questions, {2});
    editor().edtWorkersDblClick();
    // Answers are used up in the order they are queued, so yes belongs to the date question and no
    // to the one after it. The two checks on the texts below confirm that order.
    m_questions.answer(mrYes);   // the last-pick date
    m_questions.answer(mrNo);    // no closing and copying
    editor().btnCommit()->click();

    ASSERT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
    // Fatal, because both entries are read by index next.
    ASSERT_EQ(m_questions.asked.size(), 2);
    EXPECT_EQ(m_questions.asked[0].text, LangText(1557));
    EXPECT_EQ(m_questions.asked[1].text, LangText(1558));
    // Only the start is compared, since the stored text may go on with a time after the date.
    EXPECT_TRUE(scalar(u"SELECT LastPickDate FROM Fields WHERE Code = %1"_s.arg(plot)).toString().startsWith(u"2026-06-14"_s));
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Activities WHERE UserCode = 5 AND FieldOpCode = 14"_s).toInt(), 1);
}

TEST_F(ActivityEditorTest, AnActivityOnNoPlotIsNotWritten)
{
    // Everything this type needs is filled in except the plots, so the save can stop for no other
    // reason.
    startEntryOfType(1);
    edit(u"edtBeginTime"_s)->setText(u"06:00"_s);
    edit(u"edtEndTime"_s)->setText(u"09:30"_s);
    tickWorkers(m_questions, {1});
    editor().edtWorkersDblClick();
    // The handler from tickWorkers would otherwise act on the plots picker as if it were the
    // workers list.
    m_questions.dialogHandler = nullptr;   // the plots picker opened by the check is cancelled
    m_questions.asked.clear();
    editor().btnCommit()->click();
    ASSERT_FALSE(m_questions.asked.isEmpty());
    EXPECT_EQ(m_questions.asked.first().text, LangText(908));
    EXPECT_TRUE(m_questions.errors.isEmpty());
    // The save has to stop before it calls the server, not merely be refused there.
    EXPECT_EQ(count(u"SP34iD_FieldsDiary;1"_s), 0);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Activities WHERE UserCode = 5"_s).toInt(), 0);
    EXPECT_EQ(editor().OpCode, 1);   // the entry waits for its plots
}

TEST_F(ActivityEditorTest, ARevisionAsksAboutHandMadeExpensesInEveryLanguageAndSendsWholeLists)
{
    const int plot = scalar(u"SELECT Code FROM Fields WHERE UserCode = 5 AND FieldNo = '1'"_s).toInt();
    // Used twice, because the first save clears the editor and the revision needs the same entry
    // again.
    const auto fillEntry = [&] {
        startEntryOfType(1);
        editor().SetPickFields(QString::number(plot), u"1"_s, 2.5);
        edit(u"edtBeginTime"_s)->setText(u"06:00"_s);
        edit(u"edtEndTime"_s)->setText(u"09:30"_s);
        tickWorkers(m_questions, {1, 3});
        editor().edtWorkersDblClick();
    };
    fillEntry();
    editor().btnCommit()->click();
    ASSERT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
    const int fk = scalar(u"SELECT FK FROM Activities WHERE UserCode = 5"_s).toInt();
    const int serial = scalar(u"SELECT UserSerial FROM ActivityFields WHERE UserCode = 5 AND FK = %1"_s.arg(fk)).toInt();
    // Marks the expenses of the saved activity as changed by hand, which is what makes the later
    // save ask before it overwrites them.
    sql(u"UPDATE ActivityExpenses SET ManualUpdate = 1 WHERE UserCode = 5 AND FK = %1"_s.arg(fk));

    // The same activity, now as a revision, in English.
    Lang = 2;
    // Puts the language back even if an assertion ends the test early, as Lang is a global.
    auto hebrew = qScopeGuard([] { Lang = 1; });
    fillEntry();
    const auto products = fillDistinctBoxes();
    const QDate date = editor().edtDate()->date();
    const int subOp = editor().SubOpSerial;
    // The mode and both keys are set after fillEntry because that starts a new entry. Together
    // they direct the save to the existing activity.
    editor().UpdateMode = 1;
    editor().ActivityFK = fk;
    editor().ActivitySerial = serial;
    editor().CloseAfterSave = true;
    // The answer no comes first because it leaves the entry unsaved and intact, so the same button
    // can be pressed again. After yes the editor closes.
    for (const int answer : {mrNo, mrYes}) {
        SCOPED_TRACE(answer == mrYes ? "update the expenses" : "keep them");
        m_questions.asked.clear();
        m_questions.answer(answer);
        editor().btnCommit()->click();
        ASSERT_FALSE(m_questions.asked.isEmpty());
        EXPECT_EQ(m_questions.asked.first().text, LangText(2264));
        EXPECT_FALSE(m_questions.asked.first().text.isEmpty());   // worded in English too
        // Declining stops the whole save, not just the expenses: the update has been called 0
        // times after no and once after yes.
        EXPECT_EQ(count(u"SP34uD_FieldsDiary;1"_s), answer == mrYes ? 1 : 0);
    }
    ASSERT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
    const DbCallRecord update = lastCall(u"SP34uD_FieldsDiary;1"_s);
    // The keys follow the area, @PFK1 is 0 and @PUpDateExpenses is true after the yes. The details
    // box was left alone, so @PDesc goes as an empty text and not as NULL.
    EXPECT_EQ(sent(update),
              expected({{"@PDate", startOf(date)}, {"@PUser", kUser}, {"@POpCode", 1}, {"@PSubOp", subOp},
                        {"@FieldsAndTimes", u"%1,06:00:00,09:30:00"_s.arg(plot)}, {"@PWorkers", u"1,3"_s},
                        {"@PDesc", u""_s}, {"@PManager", 2}, {"@PRemarks", u"בשורות הזוגיות"_s},
                        {"@PProduct1", products[0]}, {"@PProduct2", products[1]}, {"@PProduct3", products[2]},
                        {"@PAmount1", 1.5}, {"@PAmount2", 2.5}, {"@PAmount3", 3.5}, {"@POrder1", {}},
                        {"@POrder2", {}}, {"@POrder3", {}}, {"@PProductsCost", 22.0}, {"@PEquipmentHourCost", 33.0},
                        {"@PAmountPerM2", 44.0}, {"@PAmountPerM", 55.0}, {"@PTotDunams", 2.5}, {"@PSerial", serial},
                        {"@PFK", fk}, {"@PWorkersByAmount", u""_s}, {"@UsePWorkersByAmount", false},
                        {"@PWorkersAndAmounts", u"1,1,3,1"_s}, {"@PInstractorCode", 1}, {"@PFK1", 0},
                        {"@PUpDateExpenses", true}}));
    EXPECT_EQ(update.params.size(), 31);
    EXPECT_EQ(paramValue(update, u"@PFK"_s), QVariant(fk));
    EXPECT_EQ(paramValue(update, u"@PSerial"_s), QVariant(serial));
    EXPECT_EQ(paramValue(update, u"@UsePWorkersByAmount"_s), QVariant(false));
    EXPECT_EQ(paramValue(update, u"@PFK1"_s), QVariant(0));
    EXPECT_EQ(paramValue(update, u"@PUpDateExpenses"_s), QVariant(true));
    // Here the remarks may be as long as the workers list, 4000, whereas the spray update declares
    // 1000 for them.
    for (const DbParam& p : update.params)
        if (p.name == u"@PWorkers"_s || p.name == u"@PRemarks"_s) {
            EXPECT_EQ(p.size, 4000) << qPrintable(p.name);
        }
    // The update made the expenses afresh or reset them, so none is still marked as changed by
    // hand and the next revision has nothing to ask about.
    EXPECT_EQ(scalar(u"SELECT max(ManualUpdate) FROM ActivityExpenses WHERE UserCode = 5 AND FK = %1"_s.arg(fk)).toInt(), 0);
    EXPECT_FALSE(editor().isVisible());   // a revision closes the editor
}

TEST_F(ActivityEditorTest, APickIsWrittenFromItsRowsAndARevisedPickWithItsKeys)
{
    const int plot = scalar(u"SELECT Code FROM Fields WHERE UserCode = 5 AND FieldNo = '2'"_s).toInt();
    const auto fillEntry = [&] {
        startEntryOfType(6);
        // The rows are filled directly in the data set. The grid and its plot button have a test
        // of their own above.
        TDataSet& rows = editor().PickMemoQry();
        rows.Append();
        rows.FieldByName(u"FieldCode"_s).setValue(plot);
        // The time fields hold a date as well, and 30 December 1899 is day zero of the usual
        // date-as-number format. The date does not reach the server: the pick data carries
        // 06:00:00 alone.
        rows.FieldByName(u"BeginTime"_s).setValue(QDateTime(QDate(1899, 12, 30), QTime(6, 0)));
        rows.FieldByName(u"EndTime"_s).setValue(QDateTime(QDate(1899, 12, 30), QTime(9, 0)));
        rows.FieldByName(u"Amount"_s).setValue(120.0);
        rows.FieldByName(u"Weight"_s).setValue(480.5);
        rows.FieldByName(u"Quality"_s).setValue(u"א"_s);
        rows.FieldByName(u"FromLineNo"_s).setValue(1);
        rows.FieldByName(u"UntilLineNo"_s).setValue(20);
        rows.FieldByName(u"Remarks"_s).setValue(u"שורות צפון"_s);
        rows.Post();
        tickWorkers(m_questions, {1, 3});
        editor().edtWorkersDblClick();
        edit(u"edtDetails"_s)->setText(u"קטיף ראשון"_s);
        chooseInList(u"Code"_s, 2);
        editor().edtManagerDblClick();
        chooseInList(u"UserSerial"_s, 1);
        editor().edtInstractorDblClick();
    };
    // One row becomes nine values joined by commas, in the order plot, times, amount, weight,
    // quality, first line, last line, remarks. The amount 120.0 is written as 120.
    const QString pickData = u"%1,06:00:00,09:00:00,120,480.5,א,1,20,שורות צפון"_s.arg(plot);
    fillEntry();
    const QDate date = editor().edtDate()->date();
    const int subOp = editor().SubOpSerial;
    editor().btnCommit()->click();
    ASSERT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
    // The 15 dunams were never entered: they are the area of plot 2, the only plot among the rows.
    EXPECT_EQ(sent(lastCall(u"SP58iD_DiaryPick;1"_s)),
              expected({{"@PADate", startOf(date)}, {"@PUser", kUser}, {"@PSubOpCode", subOp}, {"@PPickData", pickData},
                        {"@PWorkers", u"1,3"_s}, {"@PDesc", u"קטיף ראשון"_s}, {"@PManager", 2},
                        {"@PEquipmentHourCost", 0.0}, {"@PTotDunams", 15.0}, {"@PWorkersByAmount", u""_s},
                        {"@UsePWorkersByAmount", false}, {"@PWorkersAndAmounts", u"1,1,3,1"_s},
                        {"@PInstractorCode", 1}, {"@PFK1", 0}}));
    const int fk = scalar(u"SELECT FK FROM Activities WHERE UserCode = 5 AND Source = 3"_s).toInt();
    // The serial identifies the pick for the revision below, together with the activity's FK.
    const int serial = scalar(u"SELECT UserSerial FROM DiaryPick WHERE UserCode = 5 AND FK = %1"_s.arg(fk)).toInt();
    ASSERT_GT(serial, 0);

    // The same pick revised: its keys, no area, and the expenses updated.
    fillEntry();
    // fillEntry has just begun a new entry, so the mode and keys are set after it. Without them
    // the save would insert a second pick.
    editor().UpdateMode = 1;
    editor().ActivityFK = fk;
    editor().ActivitySerial = serial;
    editor().CloseAfterSave = true;
    editor().btnCommit()->click();
    ASSERT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
    EXPECT_EQ(sent(lastCall(u"SP58uD_DiaryPick;1"_s)),
              expected({{"@PADate", startOf(date)}, {"@PUser", kUser}, {"@PSubOpCode", subOp}, {"@PPickData", pickData},
                        {"@PWorkers", u"1,3"_s}, {"@PDesc", u"קטיף ראשון"_s}, {"@PManager", 2},
                        {"@PEquipmentHourCost", 0.0}, {"@PFK", fk}, {"@PSerial", serial}, {"@PWorkersByAmount", u""_s},
                        {"@UsePWorkersByAmount", false}, {"@PWorkersAndAmounts", u"1,1,3,1"_s},
                        {"@PInstractorCode", 1}, {"@PFK1", 0}, {"@PUpDateExpenses", true}}));
    // Still one row, so the revision replaced the pick's row and did not leave the old one beside
    // it.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM DiaryPick WHERE UserCode = 5"_s).toInt(), 1);
}

TEST_F(ActivityEditorTest, APlotWithActivitiesIsNotDeletedAndTheRefusalSaysWhatItHas)
{
    const int plot = scalar(u"SELECT Code FROM Fields WHERE UserCode = 5 AND FieldNo = '3'"_s).toInt();
    startEntryOfType(1);
    editor().SetPickFields(QString::number(plot), u"3"_s, 8.0);
    edit(u"edtBeginTime"_s)->setText(u"06:00"_s);
    edit(u"edtEndTime"_s)->setText(u"08:00"_s);
    tickWorkers(m_questions, {1});
    editor().edtWorkersDblClick();
    // One saved activity on the plot, with the expenses that come with it, is what the refusal
    // below has to count.
    editor().btnCommit()->click();
    ASSERT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));

    // Deleted from the plots list, as the plots screen's grid deletes it.
    TTvADODataSet& plots = plotsQry();
    ASSERT_TRUE(plots.Locate(u"Code"_s, plot));
    m_questions.errors.clear();
    // Going through runGuarded, the refusal ends up in m_questions.errors, where the next lines
    // read it, and does not leave the test as an exception.
    runGuarded([&] { plots.Delete(); });
    ASSERT_EQ(m_questions.errors.size(), 1);
    // The message names the plot by its number and not by its key, and counts what is still
    // recorded on it: one activity and one cost entry, both from the single save above.
    EXPECT_EQ(m_questions.errors[0], u"לא ניתן למחוק את חלקה 3, עדיין רשומים בה: פעילויות (1), שיוכי עלויות (1)"_s);
    // The row has to be back in the open list as well as in the table, otherwise the screen would
    // show a plot as gone that still exists.
    EXPECT_TRUE(plots.Locate(u"Code"_s, plot));
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Fields WHERE Code = %1"_s.arg(plot)).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM ActivityFields WHERE FieldCode = %1"_s.arg(plot)).toInt(), 1);
}
