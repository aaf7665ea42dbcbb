// A saved activity revised in the activity editor on the real local database: each kind saved,
// loaded and saved unchanged sends what it was written with, and nothing of an earlier entry
// goes with a revision.
#include "editorfixture.h"

#include "crop_records/activities/activitypickers.h"
#include "crop_records/activities/activitytexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
// The first three tests save an activity through the editor and keep the recorded insert call,
// then clutter the editor with another entry, load the activity with revise() and compare the
// update call with the insert. The last one writes its activity by calling the procedure directly.
class ActivityLoadTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        RegWriteString(RegRoot::CurrentUser, ActivityPickers::WorkDiaryKey(kUser), u"Manager"_s, u"2"_s);
    }
    void startOfType(int code)
    {
        editor().StartNewActicvityActExecute(nullptr);
        // The choice is set up before the double click, because the double click opens the list
        // that uses it.
        chooseInList(u"Code"_s, code);
        editor().edtOpCodeDblClick();
    }
    void chooseAdviser()
    {
        chooseInList(u"UserSerial"_s, 1);
        editor().edtInstractorDblClick();
    }
    void commit()
    {
        editor().btnCommit()->click();
        // A failed ASSERT leaves only this helper, so the calling test still runs on after it.
        ASSERT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
    }
    // What an earlier entry leaves in the editor before a revision is loaded.
    void leaveAnEntryBehind()
    {
        // This entry is never committed, so lastActivity() still gives the activity under test
        // afterwards. Its values differ from those the tests expect, so a leftover shows: plot 7
        // with 18 dunams, a details text, 7 in Edit1.
        startOfType(1);
        editor().SetPickFields(QString::number(plotCode(u"7"_s)), u"7"_s, 18);
        edit(u"edtDetails"_s)->setText(u"שאריות"_s);
        edit(u"Edit1"_s)->setText(u"7"_s);
        editor().edtRemarks()->setPlainText(u"הערה ישנה"_s);
        editor().NewActivityBtn()->setChecked(false);
    }
    // Saves the revision loaded, loads it again and saves it again: the two writes alike.
    DbCallRecord reviseTwice(int source, const QString& update)
    {
        // The key is read once and serves both rounds, so the activity under test must be the last
        // one written when this is called.
        const auto [fk, serial] = lastActivity();
        revise(source, fk, serial);
        commit();
        // Kept as a copy, since the second commit records a newer call under the same procedure
        // name.
        const DbCallRecord first = lastCall(update);
        revise(source, fk, serial);
        commit();
        // A value lost or altered in loading what the first revision saved would make the second
        // call differ from the first.
        expectSameCall(first, lastCall(update));
        EXPECT_FALSE(editor().isVisible());   // a revision closes the editor
        return first;
    }
};
} // namespace

TEST_F(ActivityLoadTest, AGeneralActivityComesBackWholeAndNothingOfAnEarlierEntry)
{
    sql(u"INSERT INTO Products (UserCode, UserSerial, DepartmentCode, Name, Price, Active) VALUES "
        "(5, 901, 6, 'חוט קשירה', 3.5, 1), (5, 902, 6, 'סרט סימון', 2, 1)"_s);
    // The products were added behind the query's back. Closing it before the entry starts makes
    // the next use read them; with the old rows, findData(901) would find nothing.
    data().ProductsQry->Close();
    startOfType(1);
    editor().edtDate()->setDate(QDate(2026, 5, 4));
    // The codes and the plot numbers are parallel lists, and 6.5 is the area handed over with
    // them, which the label has to show again after the load.
    editor().SetPickFields(QString::number(plotCode(u"1"_s)) + u',' + QString::number(plotCode(u"4"_s)), u"1,4"_s, 6.5);
    edit(u"edtBeginTime"_s)->setText(u"06:00"_s);
    edit(u"edtEndTime"_s)->setText(u"09:30"_s);
    edit(u"edtBeginTime2"_s)->setText(u"15:00"_s);
    edit(u"edtEndTime2"_s)->setText(u"17:00"_s);
    tickWorkers({1, 3});
    editor().edtWorkersDblClick();
    chooseAdviser();
    editor().edtRemarks()->setPlainText(u"לפני הגשם"_s);
    auto* combo1 = control<QComboBox>(u"cmbProducts1"_s);
    combo1->setCurrentIndex(combo1->findData(901));
    edit(u"edtAmount1"_s)->setText(u"3"_s);
    // Row 2 stays empty, so the cost and the reload have to cope with a gap between the product
    // rows.
    auto* combo3 = control<QComboBox>(u"cmbProducts3"_s);
    combo3->setCurrentIndex(combo3->findData(902));
    edit(u"edtAmount3"_s)->setText(u"2.5"_s);
    edit(u"Edit4"_s)->setText(u"1.25"_s);
    commit();
    const DbCallRecord insert = lastCall(u"SP34iD_FieldsDiary;1"_s);
    // 3 × 3.5 for product 901 and 2.5 × 2 for product 902 make 10.5 + 5 = 15.5.
    EXPECT_EQ(paramValue(insert, u"@PProductsCost"_s).toDouble(), 15.5);
    EXPECT_TRUE(paramValue(insert, u"@PDesc"_s).toString().isEmpty());
    // The line's order, as the orders screen leaves it.
    const auto [fk, serial] = lastActivity();
    // Set straight in the table after the insert was recorded, so the insert call cannot carry
    // order 77 but the revision must.
    sql(u"UPDATE Activities SET Order1Serial = 77 WHERE UserCode = 5 AND FK = %1"_s.arg(fk));

    leaveAnEntryBehind();
    revise(1, fk, serial);
    EXPECT_EQ(editor().OpCode, 1);
    EXPECT_EQ(editor().FieldCodes, QString::number(plotCode(u"1"_s)) + u',' + QString::number(plotCode(u"4"_s)));
    EXPECT_EQ(editor().edtFields()->toPlainText(), u"1,4"_s);
    EXPECT_EQ(edit(u"edtEndTime2"_s)->text(), u"17:00"_s);
    // A leftover of the other entry would show its details text here and 7 instead of 0 in Edit1.
    EXPECT_TRUE(edit(u"edtDetails"_s)->text().isEmpty());
    EXPECT_EQ(edit(u"Edit1"_s)->text(), u"0"_s);
    EXPECT_EQ(edit(u"edtInstractor"_s)->text(), u"מדריך הגנת הצומח"_s);
    EXPECT_EQ(editor().InstructorSerial, 1);
    EXPECT_EQ(control<QComboBox>(u"cmbOrder1"_s)->currentData(), QVariant(77));
    // The area is the activity's own 6.5, not the 18 of the entry left behind.
    EXPECT_EQ(control<QLabel>(u"lblDunams"_s)->text(), LangText(926) + u"  6.5"_s);

    const DbCallRecord update = reviseTwice(1, u"SP34uD_FieldsDiary;1"_s);
    // The listed parameters are exempt from the comparison. @POrder1 is among them because the
    // order was added after the insert; it is checked by itself next.
    expectSameInputs(insert, update, {u"@UsePWorkersByAmount"_s, u"@PFK1"_s, u"@POrder1"_s});
    EXPECT_EQ(paramValue(update, u"@POrder1"_s), QVariant(77));
    EXPECT_EQ(paramValue(update, u"@PFK"_s), QVariant(fk));
    EXPECT_EQ(paramValue(update, u"@PSerial"_s), QVariant(serial));
    // A new entry after the revision sends no order of it.
    startOfType(1);
    // Order 77 was in this combo during the revision, so an empty list shows that the new entry
    // cleared it.
    EXPECT_EQ(control<QComboBox>(u"cmbOrder1"_s)->count(), 0);
}

TEST_F(ActivityLoadTest, ASprayComesBackWithItsMaterialsPestsAndFigures)
{
    const int plot = plotCode(u"1"_s);
    startSpray({u"1"_s, u"5"_s}, 6.1, u"610"_s);
    edit(u"edtBeginTime"_s)->setText(u"05:30"_s);
    edit(u"edtEndTime"_s)->setText(u"07:15"_s);
    tickWorkers({2});
    editor().edtWorkersDblClick();
    chooseInList(u"Code"_s, 2);
    editor().edtSprayMethodDblClick();
    chooseInList(u"UserSerial"_s, 1);
    editor().edtSprayerDblClick();
    edit(u"edtGear"_s)->setText(u"2L"_s);
    for (int material : {1, 20, 5}) {
        // Choosing a material asks a question, so a Yes has to be ready before each of the three.
        m_questions.answer(mrYes);
        chooseMaterial(material, true);
    }
    TDataSet& rows = sprayRows();
    // Settles any edit still pending on the rows before the cursor moves to the first one.
    rows.CheckBrowseMode();
    rows.First();
    rows.Edit();
    rows.FieldByName(u"AmountPerDunam"_s).setValue(35.0);
    rows.Post();
    TDataSet& pairs = editor().PestsPerSprayMetirialQry();
    // Material 1 comes twice with material 20 in between, and material 5 gets no pest. The pairs
    // are sent in the order they were entered, so the expected text is 1,4 then 20,9 then 1,5,
    // ungrouped.
    for (auto [material, pest] : {std::pair{1, 4}, {20, 9}, {1, 5}}) {
        pairs.Append();
        pairs.FieldByName(u"SprayMetirialCode"_s).setValue(material);
        pairs.FieldByName(u"PestCode"_s).setValue(pest);
        pairs.Post();
    }
    commit();
    const DbCallRecord insert = lastCall(u"SP18iD_DiarySpray;1"_s);
    EXPECT_EQ(paramValue(insert, u"@PMetirialsAndPests"_s), QVariant(u"1,4,20,9,1,5"_s));
    // The amount 610 divided by the sprayer's volume of 2000 gives 0.305.
    EXPECT_EQ(paramValue(insert, u"@PTotSprayers"_s).toDouble(), 0.305);
    const auto [fk, serial] = lastActivity();
    // Details a revision gave it; a wind the list no longer holds.
    sql(u"UPDATE Activities SET FieldOpDesc = 'ריסוס ערב', WindSpeedCode = 99 WHERE UserCode = 5 AND FK = %1"_s.arg(fk));

    leaveAnEntryBehind();
    // Counted after the other entry and just before the load, so the comparison below measures the
    // load alone.
    const int listReads = calls(u"SP112sl_GetSprayMetirialForField;1"_s);
    revise(2, fk, serial);
    EXPECT_EQ(calls(u"SP112sl_GetSprayMetirialForField;1"_s), listReads);   // the same first plot
    EXPECT_EQ(paramValue(lastCall(u"SP112sl_GetSprayMetirialForField;1"_s), u"@PField"_s), QVariant(plot));
    ASSERT_EQ(rows.RecordCount(), 3);
    rows.First();
    EXPECT_NEAR(rows.FieldByName(u"AmountPerDunam"_s).asFloat(), 35, 1e-9);
    // The amount follows from the edited rate and the spray's area: 35 × 6.1 = 213.5.
    EXPECT_DOUBLE_EQ(rows.FieldByName(u"Amount"_s).asFloat(), 35 * 6.1);
    EXPECT_DOUBLE_EQ(rows.FieldByName(u"WaitingDays"_s).asFloat(), 3);
    EXPECT_EQ(pairs.RecordCount(), 3);
    EXPECT_EQ(edit(u"edtDetails"_s)->text(), u"ריסוס ערב"_s);
    // The figure is padded on the left to ten characters, so five spaces stand before 0.305.
    EXPECT_EQ(edit(u"Edit10"_s)->text(), u"     0.305"_s);
    EXPECT_EQ(edit(u"edtSprayerVolume"_s)->text(), u"2000"_s);
    // Wind code 99 matches nothing in the list, so the box stays empty without raising an error,
    // while the temperature still loads.
    EXPECT_TRUE(edit(u"edtWind"_s)->text().isEmpty());
    EXPECT_FALSE(edit(u"edtTemp"_s)->text().isEmpty());
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
    // Saved so, the wind is asked for; chosen again, the spray is written as it was.
    m_questions.asked.clear();
    m_questions.dialogHandler = nullptr;   // the wind picker the check opens is cancelled
    // Clicked directly instead of through commit(), because this save is expected to stop at a
    // question.
    editor().btnCommit()->click();
    ASSERT_FALSE(m_questions.asked.isEmpty());
    EXPECT_EQ(m_questions.asked.first().text, LangText(910));
    // Puts back the wind the insert was sent with, so that the update can be compared with it; the
    // details text stays as changed.
    sql(u"UPDATE Activities SET WindSpeedCode = %1 WHERE UserCode = 5 AND FK = %2"_s
            .arg(paramValue(insert, u"@PWindSpeed"_s).toInt())
            .arg(fk));
    // Ends the revision that still has no wind, so the next load starts from the repaired row.
    editor().close();

    // The list standing on another plot is read again for the spray's first plot.
    editor().SprayMetirialsQry().ParamByName(u"@PField"_s).setValue(plotCode(u"5"_s));
    const DbCallRecord update = reviseTwice(2, u"SP18uD_DiarySpray;1"_s);
    // Two loads cost one read: the first finds plot 5 and reads the list for plot 1, the second
    // finds plot 1 already there.
    EXPECT_EQ(calls(u"SP112sl_GetSprayMetirialForField;1"_s), listReads + 1);
    EXPECT_EQ(paramValue(lastCall(u"SP112sl_GetSprayMetirialForField;1"_s), u"@PField"_s), QVariant(plot));
    expectSameInputs(insert, update, {u"@PFK"_s, u"@UsePWorkersByAmount"_s});
    EXPECT_EQ(paramValue(update, u"@PDesc"_s), QVariant(u"ריסוס ערב"_s));
    EXPECT_EQ(paramValue(update, u"@PFK"_s), QVariant(fk));
}

TEST_F(ActivityLoadTest, APickComesBackWithBothWindowsOfItsRows)
{
    startOfType(6);
    TDataSet& rows = editor().PickMemoQry();
    // Both rows get the same first window, 6:00 to 8:00, and differ in plot and amount.
    for (auto [fieldNo, amount] : {std::pair{u"2"_s, 30.0}, {u"3"_s, 12.5}}) {
        rows.Append();
        rows.FieldByName(u"FieldCode"_s).setValue(plotCode(fieldNo));
        rows.FieldByName(u"BeginTime"_s).setValue(TimeOfDay(QTime(6, 0)));
        rows.FieldByName(u"EndTime"_s).setValue(TimeOfDay(QTime(8, 0)));
        rows.FieldByName(u"Amount"_s).setValue(amount);
        rows.FieldByName(u"Weight"_s).setValue(450.0);
        // The text holds a comma, the character that also separates the values of @PPickData,
        // whose commas are counted at the end of the test.
        rows.FieldByName(u"Quality"_s).setValue(u"א, מובחר"_s);
        rows.FieldByName(u"FromLineNo"_s).setValue(1);
        rows.FieldByName(u"UntilLineNo"_s).setValue(20);
        rows.Post();
    }
    // Only the first row gets a second window, so the two rows stand for three windows in all.
    rows.First();
    rows.Edit();
    rows.FieldByName(u"BeginTime2"_s).setValue(TimeOfDay(QTime(14, 0)));
    rows.FieldByName(u"EndTime2"_s).setValue(TimeOfDay(QTime(16, 0)));
    rows.Post();
    tickWorkers({1, 2, 3});
    editor().edtWorkersDblClick();
    chooseAdviser();
    commit();
    const DbCallRecord insert = lastCall(u"SP58iD_DiaryPick;1"_s);

    leaveAnEntryBehind();
    // Still the pick, because the entry left behind was not saved.
    const auto [fk, serial] = lastActivity();
    revise(3, fk, serial);
    // The windows of one plot come back folded into one row, so there are two rows and not three.
    ASSERT_EQ(rows.RecordCount(), 2);
    rows.First();
    EXPECT_EQ(rows.FieldByName(u"BeginTime2"_s).asDateTime().time(), QTime(14, 0));
    EXPECT_DOUBLE_EQ(rows.FieldByName(u"Dunams"_s).asFloat(), 15);
    // A pick keeps its plots in its rows, so the editor's own plot list has to be empty; plot 7 of
    // the other entry would show here. The label below likewise carries no area figure.
    EXPECT_TRUE(editor().FieldCodes.isEmpty());
    EXPECT_TRUE(editor().edtFields()->toPlainText().isEmpty());
    EXPECT_EQ(control<QLabel>(u"lblDunams"_s)->text(), LangText(881));

    const DbCallRecord update = reviseTwice(3, u"SP58uD_DiaryPick;1"_s);
    expectSameInputs(insert, update, {u"@UsePWorkersByAmount"_s});
    // Each window is an entry of its own with 8 commas inside, and 2 more commas join the three
    // entries: 8 × 3 + 2 = 26.
    EXPECT_EQ(paramValue(update, u"@PPickData"_s).toString().count(u','), 8 * 3 + 2);   // three entries
}

TEST_F(ActivityLoadTest, ANumberOfWorkersComesBackAsANumberAndNoWorkersCode)
{
    // Recorded by number: no worker's code, 12 workers.
    const QString plots = GetFieldsAndTimes(*data().Conn1, kUser, QString::number(plotCode(u"2"_s)), u"06:00"_s,
                                            u"10:00"_s, u"00:00"_s, u"00:00"_s);
    // Calling the procedure directly gives a stored activity that has a number of workers and no
    // codes, without relying on the editor to produce one.
    TTvADOStoredProc write(*data().Conn1, u"SP34iD_FieldsDiary;1"_s);
    write.addParam(u"@PDate"_s, ftDateTime, pdInput, QDateTime(QDate(2026, 3, 2), QTime()));
    write.addParam(u"@PUser"_s, ftInteger, pdInput, kUser);
    write.addParam(u"@POpCode"_s, ftInteger, pdInput, 2);
    write.addParam(u"@FieldsAndTimes"_s, ftString, pdInput, plots, 8000);
    write.addParam(u"@PWorkersByAmount"_s, ftString, pdInput, u"12"_s, 250);
    write.addParam(u"@UsePWorkersByAmount"_s, ftBoolean, pdInput, true);
    write.ExecProc();
    const auto [fk, serial] = lastActivity();

    // The first round loads 12 and saves 15; the second loads that 15 and saves it unchanged, so a
    // revision's own output is loaded too.
    for (const char* run : {"loaded", "saved and loaded again"}) {
        SCOPED_TRACE(run);
        revise(1, fk, serial);
        EXPECT_EQ(control<QLabel>(u"lblWorkers"_s)->text(), LangText(929));
        EXPECT_FALSE(editor().edtWorkers()->isReadOnly());
        // Wrapped in a string_view to compare the text, since == on two char pointers would
        // compare addresses.
        EXPECT_EQ(editor().edtWorkers()->text(), std::string_view(run) == "loaded" ? u"12"_s : u"15"_s);
        EXPECT_TRUE(editor().WorkerCodes.isEmpty());
        editor().edtWorkers()->setText(u"15"_s);
        commit();
        const DbCallRecord update = lastCall(u"SP34uD_FieldsDiary;1"_s);
        // The number must travel in @PWorkersByAmount alone, with the list of codes sent empty.
        EXPECT_EQ(paramValue(update, u"@PWorkers"_s), QVariant(QString()));
        EXPECT_EQ(paramValue(update, u"@PWorkersByAmount"_s), QVariant(u"15"_s));
        // Joined with ||, a NULL in one column would make the whole result NULL, so "|15|1" also
        // shows that Workers is stored as an empty text.
        EXPECT_EQ(scalar(u"SELECT Workers || '|' || WorkersByAmount || '|' || UseWorkersByAmount FROM Activities "
                         "WHERE UserCode = 5 AND FK = %1"_s.arg(fk))
                      .toString(),
                  u"|15|1"_s);
        // With no codes there is nobody to link, so the save must not leave a row per worker
        // either.
        EXPECT_EQ(scalar(u"SELECT count(*) FROM ActivityWorkers WHERE UserCode = 5 AND FK = %1"_s.arg(fk)).toInt(), 0);
    }
}
