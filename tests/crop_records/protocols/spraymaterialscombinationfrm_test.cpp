// The spray material combinations on the demo diary: the scan of the diary before the list is
// read, a combination's delete with its materials, the number of a new line, a new combination,
// the title sorts, and the read-only view.
//
// The demo diary sprays abamectin (1) with spinosad (5) on plots 1, 4 and 5 (tomatoes and
// peppers) and abamectin with pirimicarb (10) on plots 1 and 5: three combinations, numbered
// by family and materials: 1 tomato "1,10", 2 tomato "1,5", 3 pepper "1,5".
#include "protocolsfixture.h"

#include "crop_records/protocols/spraycomviewfrm.h"
#include "crop_records/protocols/spraymaterialscombinationfrm.h"
#include "framework/forms/groupinggrid.h"
#include "framework/texts/langstrings.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QPushButton>

using namespace Qt::StringLiterals;

// Follows spray material combinations from the diary scan through edits to the read-only view.
// HQry holds the combinations and DQry the materials of the current one, so moving in HQry changes
// what DQry shows. The tests compare whole columns as joined text and use the recorded calls to
// check which procedures ran, with which parameters and in what order. The base SetUp must come
// first, as the diary is added to the database it prepares, and the call list is emptied last, so
// that counts begin with the opening of the screen.
class CombinationsTest : public ProtocolsTest {
protected:
    void SetUp() override
    {
        ProtocolsTest::SetUp();
        admin(u"VornLocal_AddDemoDiary;1"_s, [](TTvADOStoredProc& p) {
            p.addParam(u"@PUser"_s, ftInteger, pdInput, kUser);
            p.addParam(u"@PYear"_s, ftInteger, pdInput, kSeason);
        });
        m_calls.clear();
    }
    void TearDown() override
    {
        // The view is opened from the combinations screen, so it is deleted before it; deleting
        // null is harmless for tests that opened neither.
        delete SprayComViewFrm;
        delete SprayMaterialsCombinationFrm;
        ProtocolsTest::TearDown();
    }
    TSprayMaterialsCombinationFrm& openCombinations()
    {
        return open<TSprayMaterialsCombinationFrm>(u"TSprayMaterialsCombinationFrm"_s);
    }
    void closeCombinations()
    {
        // The deletion is only posted by close, so it is flushed here to make the next
        // openCombinations build a new screen and scan the diary again.
        SprayMaterialsCombinationFrm->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(SprayMaterialsCombinationFrm, nullptr);
    }
    // A field of every row of a list, joined by "|".
    static QString column(TDataSet& rows, const QString& field)
    {
        QStringList values;
        // Rows are visited in the current sort order through their store rows. The current row
        // stays put, so reading HQry this way doesn't change the materials in DQry.
        for (int i = 0; i < rows.RecordCount(); ++i)
            values << rows.FieldByName(field).valueAtRow(rows.storeRowAt(i)).toString();
        return values.join(u'|');
    }
    // The index of the first call of a procedure since the calls were cleared; -1 for none.
    int callIndex(const QString& procedure) const
    {
        for (int i = 0; i < m_calls.size(); ++i)
            if (m_calls[i].procedure.compare(procedure, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
};

TEST_F(CombinationsTest, TheDiaryIsScannedOnceBeforeTheListIsReadAndEachSetIsAddedOnce)
{
    auto& frm = openCombinations();
    EXPECT_EQ(callsOf(u"SP1052_AddkNewCombinationsFromSprayDiary;1"_s).size(), 1);
    // callIndex gives -1 for a call that wasn't made, which would also count as less; the check of
    // exactly one scan above rules that out.
    EXPECT_LT(callIndex(u"SP1052_AddkNewCombinationsFromSprayDiary;1"_s),
              callIndex(u"SP1052s_SprayMaterialsCombinationH;1"_s));
    EXPECT_EQ(column(frm.HQry(), u"UserSerial"_s), u"1|2|3"_s);
    EXPECT_EQ(column(frm.HQry(), u"LuFamily"_s), u"עגבנייה|עגבנייה|פלפל"_s);
    EXPECT_EQ(frm.HQry().FieldByName(u"Name"_s).asString(), u"אבמקטין 1.8% + פירימיקרב 50%"_s);
    EXPECT_EQ(column(frm.DQry(), u"LuSprayMaterial"_s), u"אבמקטין 1.8%|פירימיקרב 50%"_s);

    // The grower deletes the pepper's; a spray saved since adds its own set at the next opening,
    // and nothing deleted comes back.
    frm.HQry().Last();
    questions.answer(mrYes);
    frm.HQry().Delete();
    closeCombinations();
    // The new spray on plot 5 lists material 7 before 5. The name expected below has them as 5
    // then 7, so a set is named by the order of its codes and not by their position in the spray.
    sql(u"INSERT INTO Activities (UserCode, FK, Source, FieldOpCode, ADate) VALUES (5, 900, 2, 5, '2026-05-01 00:00:00');"
        "INSERT INTO ActivityFields (UserCode, UserSerial, FK, Pos, FieldCode, BeginTime, EndTime) SELECT 5, 900, 900, 1, "
        "Code, '1899-12-30 06:00:00', '1899-12-30 07:00:00' FROM Fields WHERE UserCode = 5 AND FieldNo = '5';"
        "INSERT INTO ActivitySprayMetirials (UserCode, FK, Pos, SprayMetirialCode) VALUES (5, 900, 1, 7), (5, 900, 2, 5)"_s);
    auto& again = openCombinations();
    // Number 3 is in use again, but for the new set: the deleted combination had the highest
    // number. Its sprays are still in the diary, yet the second scan must not bring it back.
    EXPECT_EQ(column(again.HQry(), u"UserSerial"_s), u"1|2|3"_s);
    EXPECT_EQ(column(again.HQry(), u"Name"_s),
              u"אבמקטין 1.8% + פירימיקרב 50%|אבמקטין 1.8% + ספינוסד 48%|ספינוסד 48% + כלורנטרניליפרול 20%"_s);
    EXPECT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));
}

TEST_F(CombinationsTest, ACombinationWithThreeMaterialsGoesWithThemAfterOneQuestion)
{
    auto& frm = openCombinations();
    TTvADODataSet& lines = frm.DQry();
    // The third material goes to combination 1, the current one after opening, which had 1 and 10.
    lines.Append();
    lines.FieldByName(u"SprayMaterialCode"_s).setValue(3);
    lines.Post();
    ASSERT_EQ(lines.RecordCount(), 3);
    // Drops the insert just recorded, so that only the calls of the delete are looked at.
    m_calls.clear();
    questions.answer(mrYes);
    frm.SMDBGrid1()->setFocus();
    QTest::keyClick(frm.SMDBGrid1(), Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));
    ASSERT_EQ(questions.asked.size(), 1);
    EXPECT_EQ(questions.asked[0].text, LangText(755));
    QStringList writes;
    // The "d_" before the table name picks out the delete procedures of both lines and headers, in
    // the order they were called.
    for (const DbCallRecord& call : m_calls)
        if (call.procedure.contains(u"d_SprayMaterialsCombination"_s))
            writes << call.procedure;
    // One call for each of the three lines, then the header, so no line is left without its
    // combination.
    EXPECT_EQ(writes, QStringList({u"SP1053d_SprayMaterialsCombinationD;1"_s, u"SP1053d_SprayMaterialsCombinationD;1"_s,
                                   u"SP1053d_SprayMaterialsCombinationD;1"_s, u"SP1052d_SprayMaterialsCombinationH;1"_s}));
    EXPECT_EQ(column(frm.HQry(), u"UserSerial"_s), u"2|3"_s);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM SprayMaterialsCombinationD WHERE UserCode = 5 AND MasterSerial = 1"_s).toInt(), 0);

    // Declined, nothing is sent.
    m_calls.clear();
    questions.answer(mrNo);
    QTest::keyClick(frm.SMDBGrid1(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(callsOf(u"SP1053d_SprayMaterialsCombinationD;1"_s).isEmpty());
    EXPECT_EQ(frm.HQry().RecordCount(), 2);
}

TEST_F(CombinationsTest, ALineEditedOrDeletedRightAfterItsInsertIsNamedByItsOwnNumber)
{
    auto& frm = openCombinations();
    TTvADODataSet& lines = frm.DQry();
    // The highest number is taken over all the user's lines and not per combination, because that
    // is how a new line is numbered.
    const int lastLine = scalar(u"SELECT max(UserSerial) FROM SprayMaterialsCombinationD WHERE UserCode = 5"_s).toInt();
    lines.Append();
    lines.FieldByName(u"SprayMaterialCode"_s).setValue(3);
    lines.Post();
    // The insert sends no number of its own. The database assigns it, and the row has to take it
    // over before it can be edited or deleted.
    EXPECT_EQ(paramNames(lastCall(u"SP1053i_SprayMaterialsCombinationD;1"_s)),
              QStringList({u"@PUser"_s, u"@PMasterSerial"_s, u"@SprayMaterialCode"_s, u"@Remarks"_s}));
    EXPECT_EQ(lines.FieldByName(u"UserSerial"_s).asInteger(), lastLine + 1);
    EXPECT_EQ(lines.FieldByName(u"LuSprayMaterial"_s).asString(), u"אימידקלופריד 20%"_s);

    lines.Edit();
    lines.FieldByName(u"Remarks"_s).setValue(u"בערב בלבד"_s);
    lines.Post();
    const DbCallRecord update = lastCall(u"SP1053u_SprayMaterialsCombinationD;1"_s);
    EXPECT_EQ(paramNames(update), QStringList({u"@UserCode"_s, u"@Serial"_s, u"@SprayMatirialCode"_s, u"@Remarks"_s}));
    // The update finds its line by @Serial alone within the account, so a row still without its
    // new number would miss its target.
    EXPECT_EQ(paramValue(update, u"@Serial"_s).toInt(), lastLine + 1);
    EXPECT_EQ(scalar(u"SELECT Remarks FROM SprayMaterialsCombinationD WHERE UserCode = 5 AND UserSerial = %1"_s
                         .arg(lastLine + 1)).toString(),
              u"בערב בלבד"_s);

    lines.Append();
    lines.FieldByName(u"SprayMaterialCode"_s).setValue(4);
    lines.Post();
    // Deleted straight after its insert, this line must already carry lastLine + 2, and the line
    // with material 3 has to remain.
    lines.Delete();
    EXPECT_EQ(paramValue(lastCall(u"SP1053d_SprayMaterialsCombinationD;1"_s), u"@PSerial"_s).toInt(), lastLine + 2);
    EXPECT_EQ(column(lines, u"SprayMaterialCode"_s), u"1|10|3"_s);
    ASSERT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));
}

TEST_F(CombinationsTest, ANewCombinationNeedsItsFamilyAndShowsItsNumberAtOnce)
{
    auto& frm = openCombinations();
    TTvADODataSet& headers = frm.HQry();
    headers.Append();
    headers.FieldByName(u"Name"_s).setValue(u"תערובת אביב"_s);
    // A combination without a family is refused before anything is sent. The row stays in insert
    // state, so the family can be filled in and Post called again.
    EXPECT_THROW(headers.Post(), TDbError);
    EXPECT_TRUE(callsOf(u"SP1052i_SprayMaterialsCombinationH;1"_s).isEmpty());
    // The family from its picker, on the family's cell.
    ASSERT_EQ(frm.SMDBGrid1()->currentIndex().column(),
              qobject_cast<TDataSetModel*>(frm.SMDBGrid1()->model())->columnOf(u"LuFamily"_s));
    questions.dialogHandler = [&](QDialog&) {
        // The handler runs while the picker is open, so List1Frm exists here; accepting takes over
        // the row it is standing on.
        EXPECT_TRUE(List1Frm->DS1()->Locate(u"Code"_s, 13));
        return int(mrOk);
    };
    QTest::keyClick(frm.SMDBGrid1(), Qt::Key_Return);
    EXPECT_EQ(headers.FieldByName(u"LuFamily"_s).asString(), u"תפוח"_s);
    headers.Post();
    const DbCallRecord insert = lastCall(u"SP1052i_SprayMaterialsCombinationH;1"_s);
    EXPECT_EQ(paramNames(insert), QStringList({u"@UserCode"_s, u"@Name"_s, u"@IsOK"_s, u"@FamilyCode"_s, u"@Remarks"_s,
                                               u"@UserSerial"_s}));
    // Combinations 1 to 3 come from the diary, so the new one gets 4, and the row shows it without
    // the list being read again.
    EXPECT_EQ(headers.FieldByName(u"UserSerial"_s).asInteger(), 4);

    // The faulty mark reads as a word and turns on its cell.
    auto* model = qobject_cast<TDataSetModel*>(frm.SMDBGrid1()->model());
    const int isOK = model->columnOf(u"IsOK"_s);
    const QModelIndex cell = model->index(headers.currentIndex(), isOK);
    EXPECT_EQ(model->data(cell, Qt::DisplayRole).toString(), LangText(1547));
    frm.SMDBGrid1()->setCurrentIndex(cell);
    // The edit button flips the mark on the current cell and leaves the row in edit, so Post is
    // needed to store it.
    frm.SMDBGrid1EditButtonClick();
    headers.Post();
    EXPECT_EQ(model->data(cell, Qt::DisplayRole).toString(), LangText(1546));
    EXPECT_TRUE(scalar(u"SELECT IsOK FROM SprayMaterialsCombinationH WHERE UserCode = 5 AND UserSerial = 4"_s).toBool());

    // Its materials can be added right after.
    frm.DQry().Append();
    frm.DQry().FieldByName(u"SprayMaterialCode"_s).setValue(8);
    frm.DQry().Post();
    // The new line must carry the number just assigned to its combination, 4.
    EXPECT_EQ(paramValue(lastCall(u"SP1053i_SprayMaterialsCombinationD;1"_s), u"@PMasterSerial"_s).toInt(), 4);
    ASSERT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));
}

TEST_F(CombinationsTest, ATitleSortsUpDownAndUpAgainAndALookupTitleLeavesTheOrder)
{
    auto& frm = openCombinations();
    // Combinations 2 and 3 have the same two materials and so the same name. Renaming the last one
    // removes the tie and gives each sort a single right answer.
    frm.HQry().Last();
    frm.HQry().Edit();
    frm.HQry().FieldByName(u"Name"_s).setValue(u"תערובת פלפל"_s);
    frm.HQry().Post();
    auto* model = qobject_cast<TDataSetModel*>(frm.SMDBGrid1()->model());
    QHeaderView& titles = *frm.SMDBGrid1()->horizontalHeader();
    // By name, 1 and 2 begin alike and differ in the second material, which puts 2 first, and the
    // renamed 3 comes last: 2|1|3. The second click reverses this to 3|1|2 and the third returns
    // to the first order.
    const QString orders[] = {u"2|1|3"_s, u"3|1|2"_s, u"2|1|3"_s};
    for (const QString& order : orders) {
        Q_EMIT titles.sectionClicked(model->columnOf(u"Name"_s));
        EXPECT_EQ(column(frm.HQry(), u"UserSerial"_s), order);
    }
    // The family's title belongs to a lookup field, so clicking it must leave the sort text by
    // name exactly as it was.
    const QString sorted = frm.HQry().Sort();
    Q_EMIT titles.sectionClicked(model->columnOf(u"LuFamily"_s));
    EXPECT_EQ(frm.HQry().Sort(), sorted);
}

TEST_F(CombinationsTest, TheViewGroupsEveryCombinationsMaterialsByFamilyAndNumberWithTheFaultyOnes)
{
    auto& frm = openCombinations();
    frm.HQry().Last();
    frm.HQry().Edit();
    // Marks the pepper's combination, number 3, which the view must still list, with its mark set.
    frm.HQry().FieldByName(u"IsOK"_s).setValue(true);
    frm.HQry().Post();
    frm.btnViewCpm()->click();
    ASSERT_NE(SprayComViewFrm, nullptr);
    TSprayComViewFrm& view = *SprayComViewFrm;
    EXPECT_TRUE(view.isVisible());
    // Three combinations with two materials each make six rows.
    EXPECT_EQ(view.Qry1().RecordCount(), 6);
    TGroupingModel& groups = *view.DGrid()->model();
    EXPECT_EQ(groups.groupFields(), QStringList({u"LuFamily"_s, u"UserSerial"_s}));
    QStringList families, numbers;
    for (const QModelIndex& group : groups.groupIndexes())
        (groups.groupLevel(group) == 0 ? families : numbers) << groups.groupCaption(group);
    EXPECT_EQ(families, QStringList({u"משפחה : עגבנייה"_s, u"משפחה : פלפל"_s}));
    EXPECT_EQ(numbers.size(), 3);
    // Neither group column is among the shown ones.
    EXPECT_EQ(groups.columnOf(u"LuFamily"_s), -1);
    EXPECT_EQ(groups.columnOf(u"UserSerial"_s), -1);
    EXPECT_TRUE(view.Qry1().Locate(u"UserSerial"_s, 3));
    EXPECT_TRUE(view.Qry1().FieldByName(u"IsOK"_s).asBoolean());
    view.Qry1().First();
    // The view's query refuses to enter edit at all, so nothing can be changed from this screen.
    EXPECT_THROW(view.Qry1().Edit(), std::exception);
}
