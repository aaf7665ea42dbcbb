// The materials of the grower's own protocols per pest: the pest filter and its stage column,
// adding materials for a pest, the row's update and delete, and the units picker.
#include "protocolsfixture.h"

#include "framework/pickers/list1frm.h"
#include "framework/pickers/selectfrm.h"
#include "framework/texts/langstrings.h"

#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;

// Works on the form's own dataset, where a row belongs to a protocol, a pest and a material, so
// the same material can stand against several pests. The tests choose a pest to narrow the rows,
// act through the grid, the add button or the dataset, then compare the recorded call with what
// the table holds. Dialog handlers and answers are set before the click or key that needs them.
class MaterialsByProtocolTest : public ProtocolsTest {};

TEST_F(MaterialsByProtocolTest, OpensOnTheFirstProtocolsMaterialsForEveryPest)
{
    auto& frm = openMaterials();
    EXPECT_EQ(frm.cmbProtocol()->keyValue().toInt(), tomatoes);
    EXPECT_EQ(frm.cmbProtocol()->currentText(), u"הפרוטוקול שלי - עגבניות"_s);
    // Key 0 in the pest picker stands for every pest, so all ten rows of the protocol are counted
    // below.
    EXPECT_EQ(frm.cmbPest()->keyValue().toInt(), 0);
    EXPECT_EQ(frm.SprayMetirialsByProtocolQry().RecordCount(), 10);
    EXPECT_TRUE(frm.btnAdd()->isEnabled());
    EXPECT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));
}

TEST_F(MaterialsByProtocolTest, APestFiltersTheRowsAndOnlyPestsZeroAnd38ShowTheStage)
{
    auto& frm = openMaterials();
    TTvADODataSet& rows = frm.SprayMetirialsByProtocolQry();
    struct Case {
        int pest;
        bool filtered;
        bool stageShown;
        int rows;
    };
    // The order matters: going back to 0 last shows that the filter is really taken off, with all
    // ten rows returning after two filtered views of one row.
    const Case cases[] = {{38, true, true, 1}, {12, true, false, 1}, {0, false, true, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pest);
        frm.cmbPest()->setKeyValue(c.pest);
        EXPECT_EQ(rows.Filtered(), c.filtered);
        EXPECT_EQ(columnShown(*frm.dbGrid1(), u"CropStage"_s), c.stageShown);
        EXPECT_EQ(rows.RecordCount(), c.rows);
    }
    // The filter stays over another protocol and over a refresh.
    frm.cmbPest()->setKeyValue(5);
    frm.cmbProtocol()->setKeyValue(cucumbers);
    // No row of this protocol matches pest 5, so the filter was applied to the newly read rows
    // too.
    EXPECT_EQ(rows.RecordCount(), 0);
    frm.cmbProtocol()->setKeyValue(tomatoes);
    frm.btnRetryClick();
    // Two rows and not ten: the filter on pest 5 outlived both protocol changes and the refresh.
    EXPECT_EQ(rows.RecordCount(), 2);
    // A group without the pest chosen shows every pest of the group.
    frm.cmbGroup()->setKeyValue(3);
    EXPECT_EQ(frm.cmbPest()->keyValue().toInt(), 0);
    // Choosing the group rebuilds the pest picker: findData gives -1 for pest 12, which is no
    // longer offered, while pest 16 has an index of 0 or more.
    EXPECT_EQ(frm.cmbPest()->findData(12), -1);
    EXPECT_GE(frm.cmbPest()->findData(16), 0);
    EXPECT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));
}

TEST_F(MaterialsByProtocolTest, AddingMaterialsNeedsAPestAndSendsTheTickedCodes)
{
    auto& frm = openMaterials();
    struct Case {
        const char* name;
        int pest;
        QList<int> ticks;
        QString refusal;
        QString list;     // in the list's order, by name
        QString held;     // a material the pest has already
    };
    // The ticks are given as 18, 3 but expected as 3,18, because the handler walks the picker's
    // items and the ticks only say which of them to mark.
    const Case cases[] = {
        {"no pest", 0, {}, LangText(2556), {}, {}},
        {"two ticked", 3, {18, 3}, {}, u"3,18"_s, u"5  ספינוסד 48%"_s},
        {"none ticked", 4, {}, {}, u""_s, u"1  אבמקטין 1.8%"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_calls.clear();
        questions.errors.clear();
        frm.cmbPest()->setKeyValue(c.pest);
        // Counted after the pest is chosen, since the filter decides what RecordCount sees;
        // counting earlier would compare two different views.
        const int before = frm.SprayMetirialsByProtocolQry().RecordCount();
        QStringList offered;
        questions.dialogHandler = [&](QDialog&) {
            QListWidget& items = *SelectFrm->clb1();
            for (int i = 0; i < items.count(); ++i) {
                // Every item's text is kept, ticked or not, so that the materials left out of the
                // picker can be checked after the dialog has closed.
                offered << items.item(i)->text();
                const int code = items.item(i)->text().section(u"  "_s, 0, 0).toInt();
                SelectFrm->setChecked(i, c.ticks.contains(code));
            }
            return int(mrOk);
        };
        frm.btnAdd()->click();
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(questions.errors, QStringList{c.refusal});
            // Without a pest the refusal comes before the picker's materials are even read, so
            // neither procedure is called.
            EXPECT_TRUE(callsOf(u"SP73s_NewSprayMetirialsToMenagmentSysem;1"_s).isEmpty());
            EXPECT_TRUE(callsOf(u"X207i_AddNewSprayMetirialToMenagmentSystem1;1"_s).isEmpty());
            continue;
        }
        ASSERT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));
        // The pest's own materials are not offered again.
        EXPECT_FALSE(offered.isEmpty());
        EXPECT_FALSE(offered.contains(c.held));
        const DbCallRecord add = lastCall(u"X207i_AddNewSprayMetirialToMenagmentSystem1;1"_s);
        EXPECT_EQ(paramValue(add, u"@PSystem"_s).toInt(), tomatoes);
        EXPECT_EQ(paramValue(add, u"@PPestCode"_s).toInt(), c.pest);
        EXPECT_EQ(paramValue(add, u"@PList"_s).toString(), c.list);
        // With two ticked the pest's view grows by two; with none ticked the call is still made
        // and the count stays as it was.
        EXPECT_EQ(frm.SprayMetirialsByProtocolQry().RecordCount(), before + c.ticks.size());
    }
    // Pest 3 started with material 5, the one held back from the picker, and gained 3 and 18. The
    // inner ORDER BY sorts the codes before they are joined.
    EXPECT_EQ(scalar(u"SELECT group_concat(SprayMetirialCode) FROM (SELECT SprayMetirialCode FROM "
                     "SprayMetirialsByProtocolNew WHERE MasterSerial = %1 AND PestCode = 3 ORDER BY 1)"_s.arg(tomatoes))
                  .toString(),
              u"3,5,18"_s);
}

TEST_F(MaterialsByProtocolTest, AnEditedRowIsUpdatedWithItsNineteenValuesAndAnEmptyExpirationOrLocalDaysAsNull)
{
    auto& frm = openMaterials();
    TTvADODataSet& rows = frm.SprayMetirialsByProtocolQry();
    frm.cmbPest()->setKeyValue(12);
    ASSERT_EQ(rows.RecordCount(), 1);
    struct Case {
        const char* name;
        QVariant expiration;
        QVariant water;
        QVariant localDays;
        const char* stored;   // expiration|water|local waiting days
    };
    // The empty case runs second on the same row, so its nulls have to replace the date and the
    // days stored by the first case.
    const Case cases[] = {
        {"a date", QDateTime(QDate(2028, 3, 31), QTime(0, 0)), 120.0, 2.0, "2028-03-31 00:00:00|120.0|2.0"},
        {"no date, no water, no local days", QVariant(), QVariant(), QVariant(), "|0.0|none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rows.Edit();
        rows.FieldByName(u"ExpirationDate"_s).setValue(c.expiration);
        rows.FieldByName(u"WaterPerDunam"_s).setValue(c.water);
        rows.FieldByName(u"WaitingDaysLocal"_s).setValue(c.localDays);
        rows.FieldByName(u"MaxAmountPerDunam"_s).setValue(60.0);
        rows.Post();
        // Post is what sends the update, so the call is looked up after it and belongs to this
        // case's values.
        const DbCallRecord update = lastCall(u"X207u_SprayMetirialsByProtocolNew;1"_s);
        EXPECT_EQ(paramValue(update, u"@PExpirationDate"_s).isNull(), c.expiration.isNull());
        // A null joined with || would make the whole text null, so the date goes through coalesce.
        // The local days get the word none, because printf would show a null as 0.0, the same as a
        // real zero.
        EXPECT_EQ(scalar(u"SELECT coalesce(ExpirationDate, '') || '|' || printf('%.1f', WaterPerDunam) || '|' || "
                         "CASE WHEN WaitingDaysLocal IS NULL THEN 'none' ELSE printf('%.1f', WaitingDaysLocal) END "
                         "FROM SprayMetirialsByProtocolNew "
                         "WHERE MasterSerial = %1 AND PestCode = 12"_s.arg(tomatoes))
                      .toString(),
                  QString::fromLatin1(c.stored));
    }
    // The names are compared in order as well as in number, so a parameter added, dropped or moved
    // in the update shows up here.
    EXPECT_EQ(paramNames(lastCall(u"X207u_SprayMetirialsByProtocolNew;1"_s)),
              QStringList({u"@PSystem"_s, u"@PSprayMetirialCode"_s, u"@PPestCode"_s, u"@PMinAmountPerDunam"_s,
                           u"@PMaxAmountPerDunam"_s, u"@PInPercentForHighValue"_s, u"@PWaterPerDunamForHighValue"_s,
                           u"@PWaterPerDunam"_s, u"@PWaitingDays"_s, u"@PUnitCode"_s, u"@PValidationDate"_s,
                           u"@PExpirationDate"_s, u"@PRemarks"_s, u"@PEngRemarks"_s, u"@PActive"_s,
                           u"@PDoNotDeleteOnRefresh"_s, u"@PCropStage"_s, u"@PWeedStage"_s, u"@PWaitingDaysLocal"_s}));
    // A refused update leaves the row in edit, as typed.
    rows.Edit();
    // The loop saved a maximum of 60, so a minimum of 90 lies above it.
    rows.FieldByName(u"MinAmountPerDunam"_s).setValue(90.0);
    EXPECT_THROW(rows.Post(), TDbError);
    EXPECT_EQ(rows.State(), dsEdit);
    // The row is still in edit after the failed Post; cancelling drops the typed 90 before the
    // form goes away.
    rows.Cancel();
}

TEST_F(MaterialsByProtocolTest, ADeleteSendsThePickersProtocolAndTheRowsPestOnly)
{
    auto& frm = openMaterials();
    TTvADODataSet& rows = frm.SprayMetirialsByProtocolQry();
    // Pest 12 has a single row, which makes it the grid's current row and the one the key deletes.
    frm.cmbPest()->setKeyValue(12);
    questions.answer(mrYes);
    frm.dbGrid1()->setFocus();
    QTest::keyClick(frm.dbGrid1(), Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));
    const DbCallRecord remove = lastCall(u"X207d_SprayMetirialsFromMenagmentSysem;1"_s);
    EXPECT_EQ(paramValue(remove, u"@PSystem"_s).toInt(), tomatoes);
    EXPECT_EQ(paramValue(remove, u"@PSprayMetirialCode"_s).toInt(), 1);
    EXPECT_EQ(paramValue(remove, u"@PNewSystem"_s).toInt(), 1);
    // The pest has to be sent because protocol and material alone also match the row of material 1
    // against pest 4, which must remain.
    EXPECT_EQ(paramValue(remove, u"@PPestCode"_s).toInt(), 12);
    EXPECT_EQ(rows.RecordCount(), 0);
    // The same material against another pest stays.
    EXPECT_EQ(scalar(u"SELECT group_concat(PestCode) FROM SprayMetirialsByProtocolNew WHERE MasterSerial = %1 "
                     "AND SprayMetirialCode = 1"_s.arg(tomatoes)).toString(),
              u"4"_s);
}

TEST_F(MaterialsByProtocolTest, TheUnitsPickerOffersTheSprayUnitsAndWritesTheChoice)
{
    auto& frm = openMaterials();
    TTvADODataSet& rows = frm.SprayMetirialsByProtocolQry();
    frm.cmbPest()->setKeyValue(12);
    // The picker depends on the column the grid stands in, so the cursor is moved to the units
    // column before Return is pressed.
    goToColumn(*frm.dbGrid1(), rows, u"LuUnits"_s);
    QList<int> offered;
    questions.dialogHandler = [&](QDialog&) {
        TDataSet& units = *List1Frm->DS1();
        // The walk leaves the dataset past its last row, so Locate must then put it on the chosen
        // unit. That 12 is a unit code and has nothing to do with pest 12.
        for (units.First(); !units.Eof(); units.Next())
            offered << units.FieldByName(u"Code"_s).asInteger();
        EXPECT_TRUE(units.Locate(u"Code"_s, 12));
        return int(mrOk);
    };
    QTest::keyClick(frm.dbGrid1(), Qt::Key_Return);
    EXPECT_EQ(offered, QList<int>({1, 2, 3, 4, 12}));
    // The choice is in the row's UnitCode before Post; the unit's name and the stored value are
    // checked once the row has been written.
    EXPECT_EQ(rows.FieldByName(u"UnitCode"_s).asInteger(), 12);
    rows.Post();
    EXPECT_EQ(rows.FieldByName(u"LuUnits"_s).asString(), u"אחוז"_s);
    EXPECT_EQ(scalar(u"SELECT UnitCode FROM SprayMetirialsByProtocolNew WHERE MasterSerial = %1 AND PestCode = 12"_s
                         .arg(tomatoes)).toInt(),
              12);
}
