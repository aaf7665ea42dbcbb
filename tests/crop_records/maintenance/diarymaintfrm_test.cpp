// The maintenance diary on the real local database: the next date a type gives, an action's
// writes in order, a check by list with its ready list and checklist, a failing ready list,
// refused and confirmed tool deletes, the group selector with a tool being typed, the details
// button, the sprayers list after closing, and the screen in English.
#include "maintenancefixture.h"

#include "framework/db/dberror.h"
#include "framework/pickers/list1frm.h"
#include "framework/texts/langstrings.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>

using namespace Qt::StringLiterals;

namespace {
// The date part of a value that holds only a time, as in TDateTime. The tests also expect it as
// the parameter sent for a date or time left empty, although the table then holds NULL.
const QDateTime kDayZero(QDate(1899, 12, 30), QTime(0, 0));
QDateTime at(int month, int day) { return QDateTime(QDate(2026, month, day), QTime(0, 0)); }
} // namespace

// The counts go to the tables by SQL and not through the diary's datasets, so they show what was
// really stored, whatever the screen still holds in memory.
class DiaryMaintFrmTest : public MaintenanceTest {
protected:
    int actionsOf(int tool)
    {
        return scalar(u"SELECT count(*) FROM DiaryMaintD WHERE UserCode = 5 AND MasterSerial = %1"_s.arg(tool)).toInt();
    }
    // MasterSerial means something different in each table: in DiaryMaintD it is the tool's
    // UserSerial, in DiaryMaintDD the action's. The argument is a QVariant so that a field's value
    // can be passed as it is.
    int itemsOf(const QVariant& action)
    {
        return scalar(u"SELECT count(*) FROM DiaryMaintDD WHERE UserCode = 5 AND MasterSerial = %1"_s.arg(
                          action.toInt())).toInt();
    }
};

TEST_F(DiaryMaintFrmTest, TheTypesIntervalGivesTheNextDateAndTheActionIsWrittenInOrder)
{
    auto& diary = openDiary(6);
    ASSERT_EQ(diary.HQry().FieldByName(u"UserSerial"_s).asInteger(), 1);   // the demo sprayer
    struct Case {
        const char* name;
        int type;
        QDateTime time;
        QVariant next;
    };
    // Type 62 has an interval of 30 days, so an action of 1 March gives 31 March. Type 61 has none
    // and must leave the next date null. The two cases also cover a time that is typed and one
    // left empty.
    const Case cases[] = {{"30 days", 62, QDateTime(kDayZero.date(), QTime(8, 30)), at(3, 31)},
                          {"no interval", 61, QDateTime(), QVariant()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The records of the previous pass must go, or the check that no ready list was asked for
        // would look at both passes.
        m_calls.clear();
        TTvADODataSet& action = diary.DQry();
        action.Append();
        // The date goes in before the type, because choosing the type fills in the next date
        // counted from it.
        action.FieldByName(u"ADate"_s).setValue(at(3, 1));
        // The type is chosen from its list, on the grid's button.
        goToColumn(diary, u"LuMaintType"_s);
        QString title;
        // The handler stands in for the user: it moves the shared list to the wanted code and
        // accepts, and the diary takes the row the list stands on. The title is kept for the check
        // below, which also fails if no list was opened.
        questions.dialogHandler = [&](QDialog& list) {
            title = list.windowTitle();
            EXPECT_TRUE(List1Frm->DS1()->Locate(u"Code"_s, c.type));
            return int(mrOk);
        };
        QTest::keyClick(diary.DGrid(), Qt::Key_Return);
        EXPECT_EQ(title, LangText(1231));
        EXPECT_EQ(action.FieldByName(u"MaintTypeCode"_s).asInteger(), c.type);
        // Checked before Post, so the next date is known to come from the choice of the type and
        // not from the write.
        EXPECT_EQ(action.FieldByName(u"NextMaint"_s).value(), c.next);
        action.FieldByName(u"Description"_s).setValue(u"ניקוי"_s);
        action.FieldByName(u"ATime"_s).setValue(c.time);
        action.Post();

        const DbCallRecord insert = lastCall(u"SP47iB_DiaryMaintD;1"_s);
        EXPECT_EQ(paramNames(insert),
                  QStringList({u"@PUser"_s, u"@PSerial"_s, u"@PMasterSerial"_s, u"@PADate"_s, u"@PDescription"_s,
                               u"@PMaintTypeCode"_s, u"@PNextMaint"_s, u"@PKm"_s, u"@PRemarks"_s, u"@PATime"_s,
                               u"@PCost"_s}));
        EXPECT_EQ(paramValue(insert, u"@PMasterSerial"_s).toInt(), 1);
        EXPECT_EQ(paramValue(insert, u"@PNextMaint"_s), c.next);
        // The two empty values travel differently. A missing next date is sent as null, while a
        // missing time is sent as day zero at midnight.
        EXPECT_EQ(paramValue(insert, u"@PATime"_s).toDateTime(), c.time.isValid() ? c.time : kDayZero);
        EXPECT_EQ(paramValue(insert, u"@PKm"_s).toDouble(), 0.0);
        EXPECT_TRUE(callsOf(u"SP47ilA_AddReadyList;1"_s).isEmpty());
        const int serial = action.FieldByName(u"UserSerial"_s).asInteger();
        EXPECT_GT(serial, 0);
        // In SQL, joining NULL to a text gives NULL, so each column is replaced by "-" when empty.
        // The first case reads "2026-03-31 00:00:00 1899-12-30 08:30:00" and the second "- -": the
        // day zero sent for the missing time is stored as NULL.
        EXPECT_EQ(stored(u"SELECT coalesce(NextMaint, '-') || ' ' || coalesce(ATime, '-') FROM DiaryMaintD "
                         "WHERE UserCode = 5 AND UserSerial = %1"_s.arg(serial)),
                  (c.next.isNull() ? u"-"_s : u"2026-03-31 00:00:00"_s) + u' '
                      + (c.time.isValid() ? u"1899-12-30 08:30:00"_s : u"-"_s));
    }
    EXPECT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));
}

TEST_F(DiaryMaintFrmTest, AnActionDoneByAListGetsItsReadyListAndOpensItsChecklist)
{
    auto& diary = openDiary(6);
    newAction(diary, QDate(2026, 4, 1), 1000);
    TTvADODataSet& action = diary.DQry();
    // The description is there before Post, filled in for a type that is done by a list.
    EXPECT_EQ(action.FieldByName(u"Description"_s).asString(), LangText(1233));
    QStringList listed;
    onModal<TDiaryMaintDetailsFrm>([&](TDiaryMaintDetailsFrm& checklist) {
        TTvADODataSet& items = *checklist.DS1();
        // Names are read by store row, so the loop collects them without moving the checklist's
        // current item.
        for (int i = 0; i < items.RecordCount(); ++i)
            listed << items.FieldByName(u"Name"_s).valueAtRow(items.storeRowAt(i)).toString();
        return int(mrOk);
    });
    // Cleared after the diary is open and the action typed, so that the order below holds just the
    // calls made by Post.
    m_calls.clear();
    action.Post();

    QStringList order;
    for (const DbCallRecord& call : m_calls)
        if (call.procedure.startsWith(u"SP47"_s))
            order << call.procedure;
    // The order matters: the ready list is attached to the action's serial, which exists once the
    // action is inserted, and the checklist can show the items only if it reads them after they
    // have been added.
    EXPECT_EQ(order, QStringList({u"SP47iB_DiaryMaintD;1"_s, u"SP47ilA_AddReadyList;1"_s, u"SP47s_DiaryMaintDD;1"_s}));
    const DbCallRecord ready = lastCall(u"SP47ilA_AddReadyList;1"_s);
    EXPECT_EQ(paramNames(ready), QStringList({u"@PUser"_s, u"@PSerial"_s, u"@PMaintTypeCode"_s,
                                              u"@PMaintSystemCode"_s, u"@PLang"_s}));
    EXPECT_EQ(paramValue(ready, u"@PSerial"_s), action.FieldByName(u"UserSerial"_s).value());
    EXPECT_EQ(paramValue(ready, u"@PMaintSystemCode"_s).toInt(), 6);   // the tool's group
    EXPECT_EQ(modalsShown, 1);
    EXPECT_EQ(listed.size(), 7);
    EXPECT_EQ(listed.value(0), u"מיכל וצנרת ללא נזילות"_s);
    EXPECT_EQ(itemsOf(action.FieldByName(u"UserSerial"_s).value()), 7);

    // Edited, it opens its checklist only from the details button.
    action.Edit();
    // An edit of the remarks must not bring the checklist up again, so the count of modals stays
    // at 1 until the details button is used.
    action.FieldByName(u"Remarks"_s).setValue(u"משה כהן"_s);
    action.Post();
    EXPECT_EQ(modalsShown, 1);
    goToColumn(diary, u"Details"_s);
    QTest::keyClick(diary.DGrid(), Qt::Key_Return);
    EXPECT_EQ(modalsShown, 2);
    EXPECT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));
}

TEST_F(DiaryMaintFrmTest, AFailingReadyListStoresNoActionAndPostingAgainStoresOne)
{
    auto& diary = openDiary(6);
    const int before = actionsOf(1);
    // The trigger aborts every insert into the items table. The action's own insert can still
    // succeed, so the failure comes in the middle of Post, between the action and its ready list.
    sql(u"CREATE TRIGGER NoItems BEFORE INSERT ON DiaryMaintDD BEGIN SELECT RAISE(ABORT, 'disk full'); END"_s);
    newAction(diary, QDate(2026, 4, 2), 1000);
    TTvADODataSet& action = diary.DQry();
    onModal<TDiaryMaintDetailsFrm>([](TDiaryMaintDetailsFrm&) { return int(mrOk); });
    EXPECT_THROW(action.Post(), TDbError);
    // The action was inserted before its items failed, so an unchanged count shows that its insert
    // was undone together with them.
    EXPECT_EQ(actionsOf(1), before);
    EXPECT_EQ(action.State(), dsInsert);   // as typed
    // The serial has to be empty again as well. The row is still a new one, and the next Post must
    // insert it afresh instead of referring to a record that no longer exists.
    EXPECT_TRUE(action.FieldByName(u"UserSerial"_s).isNull());
    EXPECT_EQ(modalsShown, 0);

    sql(u"DROP TRIGGER NoItems"_s);
    action.Post();
    // One more than before, not two: the failed attempt left nothing behind, and the same typed
    // row was written by the second Post.
    EXPECT_EQ(actionsOf(1), before + 1);
    EXPECT_EQ(itemsOf(action.FieldByName(u"UserSerial"_s).value()), 7);
    EXPECT_EQ(modalsShown, 1);
}

TEST_F(DiaryMaintFrmTest, AToolWithActionsIsRefusedBeforeAnyCallAndAnEmptyOneGoesOnYes)
{
    auto& diary = openDiary(6);
    TTvADODataSet& tools = diary.HQry();
    m_calls.clear();
    // Tool 1 has actions, so the one message shown is an error and not a question, and it comes
    // before the delete procedure is called.
    EXPECT_FALSE(runGuarded([&] { tools.Delete(); }));
    ASSERT_EQ(questions.asked.size(), 1);
    EXPECT_EQ(questions.asked[0].text, LangText(1250));
    EXPECT_EQ(questions.asked[0].type, mtError);
    EXPECT_TRUE(callsOf(u"SP47d_DiaryMaintH;1"_s).isEmpty());
    EXPECT_EQ(scalar(u"SELECT count(*) FROM DiaryMaintH WHERE UserCode = 5 AND UserSerial = 1"_s).toInt(), 1);

    // A new tool typed in the header, written with the group selected, then deleted on Yes.
    tools.Append();
    EXPECT_EQ(tools.FieldByName(u"MaintGroupCode"_s).asInteger(), 6);
    auto* name = diary.findChild<QLineEdit*>(u"DBEdit1"_s);
    auto* volume = diary.findChild<QLineEdit*>(u"DBEdit6"_s);
    // The keys go to the bound edits and Post follows at once, with no change of focus between
    // them. The text typed last must therefore have reached its field by the time the row is
    // written.
    QTest::keyClicks(name, u"Knapsack 16"_s);
    QTest::keyClicks(volume, u"16"_s);
    tools.Post();
    const DbCallRecord insert = lastCall(u"SP47iA_DiaryMaintH;1"_s);
    EXPECT_EQ(paramNames(insert), QStringList({u"@PUser"_s, u"@PSerial"_s, u"@PName"_s, u"@PPlateNo"_s,
                                               u"@PMaintGroupCode"_s, u"@PADate"_s, u"@PAYear"_s, u"@PVolume"_s,
                                               u"@PRemarks"_s}));
    EXPECT_EQ(paramValue(insert, u"@PADate"_s).toDateTime(), kDayZero);
    const int serial = tools.FieldByName(u"UserSerial"_s).asInteger();
    // Volume is stored as a real number, so the typed 16 comes back as "16.0". The purchase date,
    // sent as day zero, is NULL in the table and shows as "-".
    EXPECT_EQ(stored(u"SELECT Name || ' ' || Volume || ' ' || coalesce(ADate, '-') FROM DiaryMaintH "
                     "WHERE UserCode = 5 AND UserSerial = %1"_s.arg(serial)),
              u"Knapsack 16 16.0 -"_s);
    // The lines of a tool without actions may be closed or open and empty. Either is accepted;
    // what must not happen is that another tool's actions are still shown.
    EXPECT_FALSE(diary.DQry().Active() && !diary.DQry().IsEmpty());
    questions.answer(mrYes);
    tools.Delete();
    EXPECT_EQ(questions.asked.last().text, LangText(755));
    EXPECT_EQ(paramValue(lastCall(u"SP47d_DiaryMaintH;1"_s), u"@PSerial"_s).toInt(), serial);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM DiaryMaintH WHERE UserCode = 5 AND UserSerial = %1"_s.arg(serial)).toInt(), 0);
}

TEST_F(DiaryMaintFrmTest, ChangingTheGroupSavesANamedNewToolIntoItsGroupAndDropsAnUnnamedOne)
{
    auto& diary = openDiary(6);
    TTvADODataSet& tools = diary.HQry();
    tools.Append();
    tools.FieldByName(u"Name"_s).setValue(u"מרסס ריסוס עשבים"_s);
    // Changing the group while the new tool is still being typed posts it first. It took group 6
    // on Append, so it must be stored there and not in group 5, which is just being selected.
    diary.cmbMaintGroups()->setKeyValue(5);
    EXPECT_EQ(scalar(u"SELECT MaintGroupCode FROM DiaryMaintH WHERE UserCode = 5 AND Name = 'מרסס ריסוס עשבים'"_s)
                  .toInt(), 6);
    // Group 5 has no tools: an empty header, closed lines, and no lines to enter.
    EXPECT_TRUE(tools.Active() && tools.IsEmpty());
    EXPECT_FALSE(diary.DQry().Active());
    // ADD_FAILURE does not leave the test, so the checks after this block run even if the lines
    // were wrongly entered.
    try {
        diary.DGridEnter();
        ADD_FAILURE() << "lines entered with no tool";
    } catch (const TDbError& e) {
        EXPECT_EQ(e.text(), LangText(2340));
    }
    // No action to divide the cost of.
    diary.Label17Click();
    // An assertion, because last() on an empty list is not allowed: the test has to stop here if
    // no message was shown.
    ASSERT_FALSE(questions.asked.isEmpty());
    EXPECT_EQ(questions.asked.last().text, LangText(2269));

    // This new tool has no name and could not be posted. Moving to group 1 has to drop it without
    // an error, so group 5 is still empty afterwards.
    tools.Append();
    diary.cmbMaintGroups()->setKeyValue(1);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM DiaryMaintH WHERE UserCode = 5 AND MaintGroupCode = 5"_s).toInt(), 0);
    EXPECT_EQ(tools.FieldByName(u"Name"_s).asString(), u"טרקטור ג'ון דיר 5075"_s);
    EXPECT_EQ(diary.DQry().RecordCount(), 1);   // the tractor's oil change
    EXPECT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));
}

TEST_F(DiaryMaintFrmTest, ToolListAndGroupPickerMoveAndChangeTheHeader)
{
    // Inserted before the diary opens, so that its first read of the group includes this tool. Its
    // serial, 9, is the higher of the two, yet it comes first in the list, which shows the order
    // is by name and not by serial.
    sql(u"INSERT INTO DiaryMaintH (UserCode, UserSerial, Name, MaintGroupCode) VALUES (5, 9, 'מרסס מונח', 6)"_s);
    auto& diary = openDiary(6);
    QListView& list = *diary.lstMaint();
    ASSERT_EQ(list.model()->rowCount(), 2);
    EXPECT_EQ(list.model()->index(0, 0).data().toString(), u"מרסס מונח"_s);   // by name
    // Selecting in the list moves the header to tool 1, and the lines follow the header to that
    // tool's four actions.
    list.setCurrentIndex(list.model()->index(1, 0));
    EXPECT_EQ(diary.HQry().FieldByName(u"UserSerial"_s).asInteger(), 1);
    EXPECT_EQ(diary.DQry().RecordCount(), 4);

    QString title;
    questions.dialogHandler = [&](QDialog& dialog) {
        title = dialog.windowTitle();
        EXPECT_TRUE(List1Frm->DS1()->Locate(u"Code"_s, 8));
        return int(mrOk);
    };
    QTest::keyClick(diary.edtGroup(), Qt::Key_Return);
    EXPECT_EQ(title, LangText(1230));
    EXPECT_EQ(diary.edtGroup()->text(), u"בית אריזה"_s);
    // The second dialog is cancelled after the first one chose group 8. The field must still hold
    // 8, neither emptied nor set back to 6.
    questions.dialogHandler = [](QDialog&) { return int(mrCancel); };
    QTest::mouseDClick(diary.edtGroup(), Qt::LeftButton);
    EXPECT_EQ(diary.HQry().FieldByName(u"MaintGroupCode"_s).asInteger(), 8);   // cancel keeps the choice
    diary.HQry().Post();
    EXPECT_EQ(scalar(u"SELECT MaintGroupCode FROM DiaryMaintH WHERE UserCode = 5 AND UserSerial = 1"_s).toInt(), 8);
    EXPECT_EQ(paramNames(lastCall(u"SP47u_DiaryMaintH;1"_s)).first(), u"@PUser"_s);
}

TEST_F(DiaryMaintFrmTest, DetailsOfAPlainActionSayNoMoreAndAPostHarvestActionOpensItsMachinesTreatments)
{
    auto& diary = openDiary(6);
    goToColumn(diary, u"Details"_s);   // the first action: a calibration
    QTest::keyClick(diary.DGrid(), Qt::Key_Return);
    // An action that is neither done by a list nor a post-harvest one has nothing to open: the
    // button gives a single message and no modal.
    ASSERT_EQ(questions.asked.size(), 1);
    EXPECT_EQ(questions.asked[0].text, LangText(1232));
    EXPECT_EQ(modalsShown, 0);

    // Tool 4, the cold room: a new fumigation of 10 June opens the treatments by itself.
    diary.cmbMaintGroups()->setKeyValue(7);
    // The first tool of group 7 has to be number 4, since the serial is expected again as the
    // treatment's master below.
    ASSERT_EQ(diary.HQry().FieldByName(u"UserSerial"_s).asInteger(), 4);
    newAction(diary, QDate(2026, 6, 10), 2005);
    QVariantList starts;
    onModal<TPostHarvestFrm>([&](TPostHarvestFrm& treatments) {
        TTvADODataSet& rows = *treatments.DS1();
        EXPECT_EQ(rows.RecordCount(), 0);   // the machine's own only
        rows.Append();
        // Taken straight after Append and before anything is typed, so these are the screen's own
        // defaults: both dates from the action, the master from the machine, and Cleaning set to
        // false.
        starts = {rows.FieldByName(u"FromDate"_s).value(), rows.FieldByName(u"ToDate"_s).value(),
                  rows.FieldByName(u"MasterSerial"_s).value(), rows.FieldByName(u"Cleaning"_s).value()};
        rows.FieldByName(u"SprayMetirialCode"_s).setValue(17);
        rows.FieldByName(u"WorkerCode"_s).setValue(10);
        rows.Post();
        return int(mrOk);
    });
    diary.DQry().Post();
    EXPECT_EQ(modalsShown, 1);
    EXPECT_EQ(starts, QVariantList({at(6, 10), at(6, 10), 4, false}));
    // The ready list is asked for here too, once, although it is the treatments screen that opens
    // and not the checklist.
    EXPECT_TRUE(callsOf(u"SP47ilA_AddReadyList;1"_s).size() == 1);
    const DbCallRecord insert = lastCall(u"SP61iA_PostHarvest;1"_s);
    EXPECT_EQ(paramValue(insert, u"@PMasterSerial"_s).toInt(), 4);
    EXPECT_EQ(paramNames(insert).last(), u"@PFamily"_s);
    EXPECT_EQ(paramValue(lastCall(u"SP110_GetTableKey;1"_s), u"@PTable"_s).toString(), u"PostHarvestTreatments"_s);
    // The diary works with an instance of its own, so the global pointer must stay null while
    // treatments are entered from here.
    EXPECT_EQ(PostHarvestFrm, nullptr);   // the main window's instance is another
    EXPECT_EQ(scalar(u"SELECT count(*) FROM PostHarvestTreatments WHERE UserCode = 5 AND MasterSerial = 4"_s).toInt(), 1);
    EXPECT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));
}

TEST_F(DiaryMaintFrmTest, ASprayersVolumeChangedHereReachesTheEditorsListAfterClosing)
{
    TTvADODataSet& sprayers = *data().SprayersQry;
    // The list is opened before the diary, so it holds the old volume of 2000. Without a fresh
    // read it would go on showing that value after the change.
    sprayers.Open();
    ASSERT_TRUE(sprayers.Locate(u"UserSerial"_s, 1));
    EXPECT_EQ(sprayers.FieldByName(u"Volume"_s).asFloat(), 2000.0);
    auto& diary = openDiary(6);
    auto* volume = diary.findChild<QLineEdit*>(u"DBEdit6"_s);
    // The old text is selected so that the typed digits replace it instead of being added to
    // "2000".
    volume->selectAll();
    QTest::keyClicks(volume, u"1800"_s);
    diary.close();   // posts the tool
    // Closing the diary also closes the sprayers list. That is what makes the next Open read the
    // table again and find 1800.
    EXPECT_FALSE(sprayers.Active());
    sprayers.Open();
    ASSERT_TRUE(sprayers.Locate(u"UserSerial"_s, 1));
    EXPECT_EQ(sprayers.FieldByName(u"Volume"_s).asFloat(), 1800.0);
}

TEST_F(DiaryMaintFrmTest, InEnglishTheTextsAreTheLanguagesAndTheCostIsNotShown)
{
    for (int lang : {1, 2}) {
        SCOPED_TRACE(lang);
        Lang = lang;
        IsRightToLeft = lang == 1;
        auto& diary = openDiary(6);
        auto* model = qobject_cast<TDataSetModel*>(diary.DGrid()->model());
        const int cost = model->columnOf(u"Cost"_s);
        EXPECT_EQ(diary.DGrid()->isColumnHidden(cost), lang == 2);
        // Still after a group without tools closed the lines.
        diary.cmbMaintGroups()->setKeyValue(5);
        // Group 5 closes the lines and group 6 opens them again. The column is looked up anew
        // after that, because its position may have changed, and it must still be hidden in
        // language 2.
        diary.cmbMaintGroups()->setKeyValue(6);
        EXPECT_EQ(diary.DGrid()->isColumnHidden(model->columnOf(u"Cost"_s)), lang == 2);
        EXPECT_EQ(diary.Label17()->isVisibleTo(&diary), lang == 1);
        // Dividing costs is not part of the program yet: the link says so.
        EXPECT_FALSE(diary.Label17()->isEnabled());
        EXPECT_EQ(diary.Label17()->toolTip(), MessageText(7330));
        EXPECT_EQ(model->headerData(model->columnOf(u"NextMaint"_s), Qt::Horizontal).toString(), LangText(1247));
        EXPECT_EQ(diary.findChild<QLabel*>(u"Label8"_s)->text(), LangText(1235));
        EXPECT_EQ(diary.windowTitle(), lang == 1 ? u"יומן אחזקה, טיפולים ובקרת תהליכים"_s : u"Maintenance diary"_s);
        EXPECT_EQ(diary.cmbMaintGroups()->currentText(), lang == 1 ? u"מרססים"_s : u"Sprayers"_s);
        diary.HQry().Append();
        try {
            diary.HQry().Post();
            ADD_FAILURE() << "a tool without a name was posted";
        } catch (const TDbError& e) {
            // The message names the field by the caption its label shows, text 1235, so it follows
            // the language as the label does.
            EXPECT_EQ(e.text(), u"Field '%1' must have a value"_s.arg(LangText(1235)));
        }
        // The refused tool is still being inserted; it is given up before the diary is deleted, so
        // nothing is pending when the form goes.
        diary.HQry().Cancel();
        delete DiaryMaintFrm;
    }
}
