// The activity editor's spray grid on the real local database: doses that follow each other, the
// water and the area, materials taken into the grower's products, every row following a new
// water or plots choice, and the general work's product costs.
#include "editorfixture.h"

#include "crop_records/activities/sprayrows.h"

#include "framework/forms/screenregistry.h"
#include "support/typetext.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScrollBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {
// Drives the editor's spray grid and reads back the doses it works out. A typical test starts a
// spray with its plots, area in dunams and water, puts rows in the grid, changes one input and
// compares the other figures of the row. The helpers act on the current row, so a test must stand
// on the right one before calling them. Values go in either through the dataset or, for text that
// may be refused, through the grid's cell editor. The general work's product lines, the editor in
// two languages and the procedure that stores a product are tested here too.
class SprayRowsTest : public EditorFixture {
protected:
    // A row of the grid with no material yet, for typing its doses.
    void appendBareRow()
    {
        // Posting at once leaves the new row current and out of edit state, so a setDose that
        // follows opens its own edit on this row.
        sprayRows().Append();
        sprayRows().Post();
    }
    void setDose(const QString& field, const QVariant& value)
    {
        // Edit and Post wrap a single value, so one dose changes at a time and the others can be
        // seen to follow it. The value may be a number or, for the percentage, the text as typed.
        sprayRows().Edit();
        sprayRows().FieldByName(field).setValue(value);
        sprayRows().Post();
    }
    double dose(const QString& field) { return sprayRows().FieldByName(field).asFloat(); }
    // Read as text because the form matters as well as the figure: thousands are separated and a
    // typed "1.5" must not turn into "1.500".
    QString percent() { return sprayRows().FieldByName(u"InPercent"_s).asString(); }
    // Types into a cell of the grid as the grower does.
    void typeInCell(const QString& field, const QString& text)
    {
        auto* grid = control<QTableView>(u"DBGrid1"_s);
        // The cast is unchecked: it holds as long as the grid shows the dataset's model directly,
        // with no proxy model between them.
        const auto* model = static_cast<const TDataSetModel*>(grid->model());
        // RecNo counts from 1 and the model's rows from 0, hence the minus one. The leading ::
        // reaches the free function, which this method's own name would otherwise hide. A failed
        // ASSERT returns from this helper alone, and the calling test goes on.
        ASSERT_TRUE(::typeInCell(*grid, model->index(sprayRows().RecNo() - 1, model->columnOf(field)), text))
            << qPrintable(field);
    }
};
} // namespace

// Whichever dose is typed, the other three follow from the 20 dunams and the water. Total is per
// dunam times area, per litre is total divided by water, and the percentage is per litre divided
// by 10. So 50 a dunam gives 1000 in total, 1 a litre and 0.100 percent.
TEST_F(SprayRowsTest, DosesFollowEachOtherOverTheAreaAndTheWater)
{
    struct Case {
        const char* name;
        const char16_t* water;
        const char* field;   // the dose typed
        QVariant typed;
        double amount, perDunam, perLiter;
        const char16_t* percent;
    };
    // The cases run on the same row one after the other, so each must overwrite what the last one
    // left. Working back from 1.5 percent: 15 a litre, times 1000 of water is 15000, over 20
    // dunams is 750. With no water the per litre figure and the percentage are 0, not the result
    // of a division by zero.
    const Case cases[] = {
        {"per dunam", u"1000", "AmountPerDunam", 50.0, 1000, 50, 1, u"0.100"},
        {"percentage, its text kept", u"1000", "InPercent", u"1.5"_s, 15000, 750, 15, u"1.5"},
        {"total amount", u"1000", "Amount", 500.0, 500, 25, 0.5, u"0.050"},
        {"thousands in the percentage", u"1000", "AmountPerDunam", 1000000.0, 20000000, 1000000, 20000, u"2,000.000"},
        {"no water", u"0", "AmountPerDunam", 50.0, 1000, 50, 0, u"0.000"},
    };
    startSpray({u"2"_s, u"3"_s}, 20, u"1000"_s);
    appendBareRow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The water goes in before the dose, because the dose is worked out against the water
        // standing at that moment.
        edit(u"Edit9"_s)->setText(QString::fromUtf16(c.water));
        setDose(QString::fromLatin1(c.field), c.typed);
        EXPECT_DOUBLE_EQ(dose(u"Amount"_s), c.amount);
        EXPECT_DOUBLE_EQ(dose(u"AmountPerDunam"_s), c.perDunam);
        EXPECT_DOUBLE_EQ(dose(u"AmountPerLiter"_s), c.perLiter);
        EXPECT_EQ(percent(), QString::fromUtf16(c.percent));
        // The flag must be down again after a recalculation.
        EXPECT_FALSE(editor().DoseRecalcLock);
    }
    // The grid shows the doses in their masks; a total of 0 in red.
    auto* grid = control<QTableView>(u"DBGrid1"_s);
    const auto* model = static_cast<const TDataSetModel*>(grid->model());
    // The mask rounds the display, not the stored dose: 1234.56 shows as 1,234.6, yet the total is
    // 1234.56 times 20, or 24,691.2. The rounded figure would have given 24,692. The water is
    // still 0 from the last case, which does not touch the total.
    setDose(u"AmountPerDunam"_s, 1234.56);
    EXPECT_EQ(model->index(0, model->columnOf(u"AmountPerDunam"_s)).data().toString(), u"1,234.6"_s);
    EXPECT_EQ(model->index(0, model->columnOf(u"Amount"_s)).data().toString(), u"24,691.2"_s);
    EXPECT_FALSE(model->index(0, model->columnOf(u"Amount"_s)).data(Qt::ForegroundRole).isValid());
    setDose(u"Amount"_s, 0.0);
    EXPECT_EQ(model->index(0, model->columnOf(u"Amount"_s)).data().toString(), u"0"_s);
    EXPECT_EQ(model->index(0, model->columnOf(u"Amount"_s)).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
}

// The total water is divided by the area for the water per dunam and by the sprayer's volume for
// the number of fills.
TEST_F(SprayRowsTest, TheWaterGivesThePerDunamFigureAndTheSprayerFills)
{
    sql(u"INSERT INTO DiaryMaintH (UserCode, UserSerial, Name, MaintGroupCode, Volume) VALUES (5, 2, 'מרסס 400', 6, 400)"_s);
    // Closed so that the sprayers are read again with the one just inserted.
    data().SprayersQry->Close();
    startSpray({u"2"_s, u"3"_s}, 20, u"0"_s);
    chooseInList(u"UserSerial"_s, 2);
    editor().edtSprayerDblClick();
    edit(u"Edit9"_s)->setText(u"1000"_s);
    // 1000 over 20 dunams is 50, and 1000 over a volume of 400 is 2.5 fills. The figures are
    // padded on the left to a fixed width, so the blanks belong to the expected text.
    EXPECT_EQ(edit(u"Edit6"_s)->text(), u"   50"_s);
    EXPECT_EQ(edit(u"Edit10"_s)->text(), u"     2.500"_s);
    EXPECT_FALSE(editor().WaterRecalcLock);
}

// Follows the question counter and the insert counter through five choices. Neither is reset on
// the way, so the expected numbers are running totals: questions go 1, 1, 2, 3 and inserts end at
// 2.
TEST_F(SprayRowsTest, AMaterialNotYetAProductIsAddedOnceWhenTheGrowerAgrees)
{
    const int plot = plotCode(u"1"_s);
    startSpray({u"1"_s}, 2.5, u"250"_s);
    // Abamectin: at most 50 a dunam in the vegetables' protocol; the grower has no such product.
    m_questions.answer(mrYes);
    chooseMaterial(1, true);
    ASSERT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
    EXPECT_EQ(askedText(920), 1);
    EXPECT_EQ(sprayRows().RecordCount(), 1);
    // The protocol's 50 a dunam becomes the row's dose: times 2.5 dunams is 125, over 250 of water
    // is 0.5 a litre, which is 0.050 percent.
    EXPECT_DOUBLE_EQ(dose(u"AmountPerDunam"_s), 50);
    EXPECT_DOUBLE_EQ(dose(u"Amount"_s), 125);
    EXPECT_DOUBLE_EQ(dose(u"AmountPerLiter"_s), 0.5);
    EXPECT_EQ(percent(), u"0.050"_s);
    EXPECT_EQ(sprayRows().FieldByName(u"Aginst"_s).asString(), u"אקריות, זבוב המנהרות"_s);
    EXPECT_EQ(sprayRows().FieldByName(u"LuMetirial"_s).asString(), u"אבמקטין 1.8%"_s);
    // The material list is asked for by the plot's code in the database, not by the plot number
    // the grower sees.
    EXPECT_EQ(paramValue(lastCall(u"SP112sl_GetSprayMetirialForField;1"_s), u"@PField"_s), QVariant(plot));

    const DbCallRecord insert = lastCall(u"SP27i_Products;1"_s);
    const QStringList names = {u"@PUser"_s, u"@PSerial"_s, u"@PDepartmentCode"_s, u"@PName"_s, u"@PEngName"_s,
                               u"@PProductId"_s, u"@PUnits"_s, u"@PStockAmount"_s, u"@PPrice"_s, u"@PRemarks"_s,
                               u"@PFK"_s, u"@PUnitsCode"_s, u"@PItemTypeCode"_s, u"@PN"_s, u"@PP"_s, u"@PK"_s,
                               u"@PWeight"_s, u"@PBudgetClauseCode"_s};
    // The size is asserted first so that the loop below cannot index past the end. The loop then
    // fixes the order of the parameters as well as their names.
    ASSERT_EQ(insert.params.size(), names.size());
    for (qsizetype i = 0; i < names.size(); ++i)
        EXPECT_EQ(insert.params[i].name, names[i]);
    const int serial = paramValue(insert, u"@PSerial"_s).toInt();
    // The new product is already in the table by now, so its own key is left out of the maximum it
    // is compared with.
    EXPECT_GT(serial, scalar(u"SELECT max(UserSerial) FROM Products WHERE UserCode = 5 AND UserSerial <> %1"_s.arg(serial)).toInt());
    EXPECT_EQ(paramValue(insert, u"@PUnits"_s), QVariant(u"ליטר/ק\"ג"_s));
    EXPECT_EQ(paramValue(insert, u"@PFK"_s), QVariant(1));
    EXPECT_EQ(paramValue(insert, u"@PUnitsCode"_s), QVariant(4));   // the material's own unit
    // The columns are joined into one string, and a NULL in one of them makes the whole result
    // NULL, so this also proves that all six are filled. Active and Mg are not among the
    // procedure's parameters; their values are set on the database's side.
    EXPECT_EQ(scalar(u"SELECT DepartmentCode || ',' || FK || ',' || BudgetClauseCode || ',' || Active || ',' || Mg || ',' || ProductId "
                     "FROM Products WHERE UserCode = 5 AND UserSerial = %1"_s.arg(serial))
                  .toString(),
              u"1,1,8,1,0.0,abamectin"_s);

    // The same material on a second row: no question and no second product.
    chooseMaterial(1, true);
    EXPECT_EQ(askedText(920), 1);
    EXPECT_EQ(calls(u"SP27i_Products;1"_s), 1);
    EXPECT_EQ(sprayRows().RecordCount(), 2);
    EXPECT_EQ(sprayRows().FieldByName(u"Code"_s).asInteger(), 1);
    EXPECT_DOUBLE_EQ(dose(u"Amount"_s), 125);

    // Another material declined: its new row goes, and the question comes again next time.
    m_questions.answer(mrNo);
    chooseMaterial(5, true);
    EXPECT_EQ(askedText(920), 2);
    EXPECT_EQ(sprayRows().RecordCount(), 2);
    // Browse state shows that no half-finished append is left behind after the refusal.
    EXPECT_EQ(sprayRows().State(), dsBrowse);
    m_questions.answer(mrYes);
    chooseMaterial(5, true);
    EXPECT_EQ(askedText(920), 3);
    EXPECT_EQ(sprayRows().RecordCount(), 3);
    EXPECT_EQ(calls(u"SP27i_Products;1"_s), 2);
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

// A code missing from the plot's list must bring a message and leave the row's dose and pests as
// they were, rather than fill them from whichever material the list happens to stand on.
TEST_F(SprayRowsTest, AMaterialTheListDoesNotHoldTakesNoOtherMaterialsDoses)
{
    startSpray({u"1"_s}, 2.5, u"250"_s);
    appendBareRow();
    setDose(u"AmountPerDunam"_s, 40.0);
    editor().SprayMetirialsQry().Close();
    // The code is set straight into the row below without the picker, so the test itself opens the
    // material list for plot 1.
    editor().SprayMetirialsQry().ParamByName(u"@PField"_s).setValue(plotCode(u"1"_s));
    editor().SprayMetirialsQry().Open();
    setDose(u"Code"_s, 16);   // sulphur: a fruit trees' material
    EXPECT_EQ(askedText(2672), 1);
    EXPECT_DOUBLE_EQ(dose(u"AmountPerDunam"_s), 40);
    EXPECT_TRUE(sprayRows().FieldByName(u"Aginst"_s).isNull());
}

// With water, 1.5 percent is 15 a litre, so 800 of water takes 12000 in total, or 1500 on each of
// the 8 dunams. Without water there is nothing to take the percentage of: the amounts stay 0 and
// message 919 comes once.
TEST_F(SprayRowsTest, APercentageMaterialWithoutWaterAsksForTheWater)
{
    // Paraffin oil is dosed by its concentration in the citrus protocol: 1.5 percent.
    sql(u"UPDATE SprayMetirialsByProtocol SET MaxAmountPerDunam = 0 WHERE MenagmentSystemCode = 3 AND SprayMetirialCode = 15"_s);
    // A product whose FK is 15 already exists, so choosing the material does not lead to the
    // add-a-product question, which this test has no answer for.
    sql(u"INSERT INTO Products (UserCode, UserSerial, DepartmentCode, Name, FK) VALUES (5, 900, 1, 'שמן', 15)"_s);
    for (const auto& [water, amount, warned] : {std::tuple{u"0"_s, 0.0, 1}, std::tuple{u"800"_s, 12000.0, 0}}) {
        SCOPED_TRACE(qPrintable(water));
        // Cleared in each pass, because the number of warnings is checked per amount of water.
        m_questions.asked.clear();
        startSpray({u"3"_s}, 8, water);
        chooseMaterial(15, true);
        EXPECT_DOUBLE_EQ(dose(u"Amount"_s), amount);
        EXPECT_DOUBLE_EQ(dose(u"AmountPerDunam"_s), amount / 8);
        EXPECT_EQ(askedText(919), warned);
        // Each pass abandons its spray, and the editor is shown again for the next one.
        control<QPushButton>(u"btnRollBack"_s)->click();
        editor().show();
    }
}

// The dose per dunam is the figure that stays put when the plots or the water change; the total,
// the amount per litre and the percentage are worked out again from it.
TEST_F(SprayRowsTest, APlotsOrWaterChangeRecomputesEveryRow)
{
    startSpray({u"2"_s, u"3"_s}, 20, u"1000"_s);
    for (double perDunam : {50.0, 30.0}) {
        appendBareRow();
        setDose(u"AmountPerDunam"_s, perDunam);
    }
    // The dose helpers read the current row, so moving through the dataset is what points them at
    // each row in turn. Rows are told apart by position: 50 in the first, 30 in the second. The
    // water is a divisor here and must not be 0.
    const auto rowsAre = [&](const char* what, double area, double water) {
        SCOPED_TRACE(what);
        TDataSet& rows = sprayRows();
        int i = 0;
        for (rows.First(); !rows.Eof(); rows.Next(), ++i) {
            const double perDunam = i == 0 ? 50 : 30;
            EXPECT_DOUBLE_EQ(dose(u"AmountPerDunam"_s), perDunam);
            EXPECT_DOUBLE_EQ(dose(u"Amount"_s), perDunam * area);
            EXPECT_DOUBLE_EQ(dose(u"AmountPerLiter"_s), perDunam * area / water);
            EXPECT_EQ(percent(), FormatN(perDunam * area / water / 10, 3, 3));
        }
        // Without this count an empty grid would pass, since the loop would check nothing.
        EXPECT_EQ(i, 2);
        EXPECT_FALSE(editor().DoseRecalcLock);
        EXPECT_FALSE(editor().WaterRecalcLock);
    };
    rowsAre("typed", 20, 1000);
    edit(u"Edit9"_s)->setText(u"2000"_s);
    EXPECT_EQ(edit(u"Edit6"_s)->text(), u"  100"_s);
    rowsAre("more water", 20, 2000);
    // A change of area keeps the water per dunam and adjusts the total water: 100 a dunam over 8
    // dunams is 800. Typing the water per dunam works the same way, so 50 below gives 400.
    editor().SetPickFields(QString::number(plotCode(u"3"_s)), u"3"_s, 8);
    EXPECT_EQ(edit(u"Edit9"_s)->text(), u"  800"_s);
    rowsAre("fewer plots", 8, 800);
    edit(u"Edit6"_s)->setText(u"50"_s);
    rowsAre("water per dunam", 8, 400);
    // Over no area the doses per dunam stay, so the plots chosen again give the totals back.
    editor().SetPickFields(QString(), QString(), 0);
    editor().SetPickFields(QString::number(plotCode(u"3"_s)), u"3"_s, 8);
    rowsAre("plots again", 8, 400);
}

// A refused text must give exactly one message, leave the row's doses alone and leave both
// recalculation flags down; a flag left up could block later changes.
TEST_F(SprayRowsTest, ANumberThatIsNoNumberChangesNothing)
{
    startSpray({u"2"_s, u"3"_s}, 20, u"1000"_s);
    appendBareRow();
    setDose(u"AmountPerDunam"_s, 50.0);
    struct Case {
        const char* name;
        const char* field;   // empty: the total water
        const char16_t* typed;
    };
    // The water case has to come last: its bad text stays in the water box, and the step after the
    // loop depends on finding it there. The comma in "1,5" is not accepted as a decimal mark.
    const Case cases[] = {
        {"amount", "Amount", u"12a"},
        {"amount per dunam", "AmountPerDunam", u"abc"},
        {"percentage", "InPercent", u"1,5"},
        {"total water", "", u"1o00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_questions.errors.clear();
        const QString typed = QString::fromUtf16(c.typed);
        if (*c.field)
            typeInCell(QString::fromLatin1(c.field), typed);
        else
            edit(u"Edit9"_s)->setText(typed);
        ASSERT_EQ(m_questions.errors.size(), 1);
        EXPECT_EQ(m_questions.errors[0], u"'%1' is not a valid floating point value"_s.arg(typed));
        EXPECT_FALSE(editor().DoseRecalcLock);
        EXPECT_FALSE(editor().WaterRecalcLock);
        EXPECT_DOUBLE_EQ(dose(u"AmountPerDunam"_s), 50);
        EXPECT_DOUBLE_EQ(dose(u"Amount"_s), 1000);
        EXPECT_EQ(percent(), u"0.100"_s);
    }
    // While the water is no number a dose is refused too, before the row changes.
    m_questions.errors.clear();
    typeInCell(u"AmountPerDunam"_s, u"60"_s);
    ASSERT_EQ(m_questions.errors.size(), 1);
    // The message names the water's text, not the 60 just typed, which shows where the dose was
    // stopped.
    EXPECT_EQ(m_questions.errors[0], u"'1o00' is not a valid floating point value"_s);
    EXPECT_DOUBLE_EQ(dose(u"AmountPerDunam"_s), 50);
    edit(u"Edit9"_s)->setText(u"1000"_s);
    typeInCell(u"AmountPerDunam"_s, u"60"_s);
    // With the water readable again the same entry goes through: 60 times 20 dunams is 1200.
    EXPECT_DOUBLE_EQ(dose(u"Amount"_s), 1200);
}

// Covers two rules: entering the grid without plots leads to the plots picker, and deleting a
// material's row also deletes its pest pairs unless cbDontClean is ticked.
TEST_F(SprayRowsTest, TheGridNeedsPlotsAndADeletedRowTakesItsPestsUnlessKept)
{
    editor().JvXPButton1Click();
    m_questions.asked.clear();
    int pickers = 0;
    // The picker is refused, so the editor must be left with no plots, as the check on FieldCodes
    // confirms.
    m_questions.dialogHandler = [&](QDialog&) {
        ++pickers;
        return int(QDialog::Rejected);
    };
    editor().DBGrid1Enter();
    ASSERT_FALSE(m_questions.asked.isEmpty());
    EXPECT_EQ(m_questions.asked.first().text, LangText(925));
    EXPECT_EQ(pickers, 1);   // the plots picker
    EXPECT_TRUE(editor().FieldCodes.isEmpty());

    editor().SetPickFields(QString::number(plotCode(u"1"_s)), u"1"_s, 2.5);
    for (int material : {1, 5}) {
        appendBareRow();
        setDose(u"Code"_s, material);
    }
    TDataSet& pairs = editor().PestsPerSprayMetirialQry();
    // Material 1 gets two pests on either side of material 5's one, so a deletion that took the
    // neighbouring pairs, or the wrong material's, would show in the count.
    for (auto [material, pest] : {std::pair{1, 10}, {5, 11}, {1, 12}}) {
        pairs.Append();
        pairs.FieldByName(u"SprayMetirialCode"_s).setValue(material);
        pairs.FieldByName(u"PestCode"_s).setValue(pest);
        pairs.Post();
    }
    sprayRows().First();   // material 1
    control<QCheckBox>(u"cbDontClean"_s)->setChecked(true);
    sprayRows().Delete();
    EXPECT_EQ(pairs.RecordCount(), 3);
    control<QCheckBox>(u"cbDontClean"_s)->setChecked(false);
    // After the deletion the dataset stands on the following row, which is why the next Delete
    // hits material 5. Its one pair goes and the two of material 1 remain.
    ASSERT_EQ(sprayRows().FieldByName(u"Code"_s).asInteger(), 5);
    sprayRows().Delete();
    ASSERT_EQ(pairs.RecordCount(), 2);
    EXPECT_FALSE(pairs.Locate(u"SprayMetirialCode"_s, 5));
    // A filter left on would hide pairs from whatever reads this dataset next.
    EXPECT_FALSE(pairs.Filtered());
}

TEST_F(SprayRowsTest, ProductLinesCostTheirAmountsAtTheirPrices)
{
    sql(u"INSERT INTO Products (UserCode, UserSerial, DepartmentCode, Name, Price, Active) VALUES "
        "(5, 901, 6, 'חוט קשירה', 3.5, 1), (5, 902, 6, 'סרט סימון', 2, 1), (5, 903, 6, 'יתדות ישנות', 1, 0)"_s);
    data().ProductsQry->Close();
    editor().StartNewActicvityActExecute(nullptr);
    // The choice is prepared before the double click, because the picker opens and is answered
    // inside that call.
    chooseInList(u"Code"_s, 1);
    editor().edtOpCodeDblClick();
    auto* combo1 = control<QComboBox>(u"cmbProducts1"_s);
    auto* combo2 = control<QComboBox>(u"cmbProducts2"_s);
    auto* combo3 = control<QComboBox>(u"cmbProducts3"_s);
    combo1->setCurrentIndex(combo1->findData(901));
    edit(u"edtAmount1"_s)->setText(u"3"_s);
    combo3->setCurrentIndex(combo3->findData(902));
    edit(u"edtAmount3"_s)->setText(u"2"_s);
    // 3 at 3.5 is 10.50 and 2 at 2 is 4, together 14.50. An unused line has -1 as its product's
    // serial.
    EXPECT_EQ(edit(u"Edit2"_s)->text(), u"     14.50"_s);
    EXPECT_EQ(editor().Product1Serial, 901);
    EXPECT_EQ(editor().Product2Serial, -1);

    // The second line chosen and cleared again: the other two keep their costs.
    combo2->setCurrentIndex(combo2->findData(901));
    edit(u"edtAmount2"_s)->setText(u"1"_s);
    EXPECT_EQ(edit(u"Edit2"_s)->text(), u"     18.00"_s);
    // Clearing the product takes its 3.50 off the sum even though the amount 1 still stands in the
    // line.
    combo2->setCurrentIndex(-1);
    EXPECT_EQ(edit(u"Edit2"_s)->text(), u"     14.50"_s);
    m_questions.errors.clear();
    edit(u"edtAmount1"_s)->setText(u"x"_s);
    ASSERT_EQ(m_questions.errors.size(), 1);
    EXPECT_EQ(m_questions.errors[0], u"'x' is not a valid floating point value"_s);
    EXPECT_DOUBLE_EQ(editor().Product3Cost, 4);

    // While a combo has the focus only the inputs in use are offered.
    EXPECT_GE(combo2->findData(903), 0);
    // The focus events are sent to the combo directly, so this part does not depend on the test
    // window being active. The filter sits on ProductsQry itself, so it has to come off again when
    // the focus leaves.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(combo2, &in);
    EXPECT_TRUE(data().ProductsQry->Filtered());
    EXPECT_LT(combo2->findData(903), 0);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(combo2, &out);
    EXPECT_FALSE(data().ProductsQry->Filtered());
    EXPECT_GE(combo2->findData(903), 0);
}

// Builds the editor again in each language and measures it: material names, column titles and
// button captions must be in that language, and the names and titles must fit their columns.
TEST_F(SprayRowsTest, ASprayOfThreeMaterialsShowsWholeInEveryLanguage)
{
    struct Case {
        const char* name;
        int lang;
        Qt::LayoutDirection direction;
    };
    const Case cases[] = {{"Hebrew", 1, Qt::RightToLeft}, {"English", 2, Qt::LeftToRight}};
    const Qt::LayoutDirection saved = QApplication::layoutDirection();
    // The guard runs on every way out, including an ASSERT that returns early, so a failure here
    // does not turn the reading direction for later tests.
    auto restore = qScopeGuard([&] {
        QApplication::setLayoutDirection(saved);
        IsRightToLeft = true;
    });
    // Products are added beforehand under keys 901, 905 and 920 so that no question about a
    // missing product interrupts the choices.
    sql(u"INSERT INTO Products (UserCode, UserSerial, DepartmentCode, Name, FK) "
        "SELECT 5, 900 + Code, 1, Name, Code FROM SprayMetirials WHERE Code IN (1, 5, 20)"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lang = c.lang;
        IsRightToLeft = c.direction == Qt::RightToLeft;
        QApplication::setLayoutDirection(c.direction);
        // The lists in the language, as a login in it opens them.
        for (TTvADODataSet* list : {data().FieldOpQry, data().WindSpeedQry, data().TemperatureQry}) {
            list->Close();
            list->Open();
        }
        // Both screens are deleted so that they are built again under the language and direction
        // just set.
        delete DiaryWorkEditAddFrm;
        delete List1Frm;
        ScreenRegistry::instance().single(u"TDiaryWorkEditAddFrm"_s, *data().Conn1)->show();
        startSpray({u"1"_s, u"5"_s}, 6.1, u"610"_s);
        // The list of the plot's materials, titled as such.
        const QString shots = qEnvironmentVariable("VORN_SHOT_DIR");
        QString title;
        // The list's widths and title are checked inside the handler, while the dialog is open.
        // The title is carried out by reference and compared after the call.
        m_questions.dialogHandler = [&](QDialog& dialog) {
            title = dialog.windowTitle();
            // Every material's name shows whole.
            QTableView* list = List1Frm->DBGrid1();
            const auto* rows = static_cast<const TDataSetModel*>(list->model());
            const int names = rows->columnOf(u"Name"_s);
            for (int r = 0; r < rows->rowCount(); ++r)
                EXPECT_GE(list->columnWidth(names), list->fontMetrics().horizontalAdvance(rows->index(r, names).data().toString()));
            if (!shots.isEmpty())
                dialog.grab().save(shots + u"/spray-materials-"_s + QString::fromLatin1(c.name) + u".png"_s);
            EXPECT_TRUE(List1Frm->DS1()->Locate(u"Code"_s, 1));
            QTest::keyClick(List1Frm->DBGrid1(), Qt::Key_Return);
            return dialog.result();
        };
        runGuarded([this] { editor().DBGrid1DblClick(); });
        EXPECT_EQ(title, LangText(836));
        for (int material : {20, 5})
            chooseMaterial(material, true);
        // Posts a row still being edited, so that all three are counted as finished rows.
        sprayRows().CheckBrowseMode();
        ASSERT_EQ(sprayRows().RecordCount(), 3);
        // Lets pending layout work finish before widths are measured.
        QApplication::processEvents();

        auto* grid = control<QTableView>(u"DBGrid1"_s);
        const auto* model = static_cast<const TDataSetModel*>(grid->model());
        for (int column = 0; column < model->columnCount(); ++column) {
            const QString title = model->headerData(column, Qt::Horizontal).toString();
            EXPECT_FALSE(title.isEmpty()) << column;
            EXPECT_NE(title, model->fieldAt(column)->fieldName()) << column;   // a caption, not a field's name
            QFont font = grid->horizontalHeader()->font();
            // A column may bring its own header font, and the title must be measured in the font
            // it is drawn in.
            if (const QVariant f = model->headerData(column, Qt::Horizontal, Qt::FontRole); f.isValid())
                font = f.value<QFont>();
            int widest = 0;
            // A title may run over several lines, so the column needs to be as wide as its widest
            // line, not as the whole text.
            for (const QString& line : title.split(u'\n'))
                widest = std::max(widest, QFontMetrics(font).horizontalAdvance(line));
            EXPECT_GE(grid->horizontalHeader()->sectionSize(column), widest) << qPrintable(title);
        }
        EXPECT_EQ(model->index(0, 0).data().toString(), c.lang == 1 ? u"אבמקטין 1.8%"_s : u"Abamectin 1.8% EC"_s);
        EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
        for (const char* name : {"JvXPButton1", "JvXPButton2", "JvXPButton3", "JvXPButton4", "PrintBtn"}) {
            auto* button = editor().findChild<QAbstractButton*>(QString::fromLatin1(name));
            ASSERT_NE(button, nullptr) << name;
            // The range is the Hebrew block of Unicode: a caption must have such letters in Hebrew
            // and none in English.
            EXPECT_EQ(button->text().contains(QRegularExpression(u"[\\x{0590}-\\x{05FF}]"_s)), c.lang == 1) << name;
        }
        if (!shots.isEmpty())
            editor().grab().save(shots + u"/spray-"_s + QString::fromLatin1(c.name) + u".png"_s);
        control<QPushButton>(u"btnRollBack"_s)->click();
    }
}

TEST_F(SprayRowsTest, TheGridsClicksAndKeysChooseTheMaterialAndLeadToTheConfirm)
{
    sql(u"INSERT INTO Products (UserCode, UserSerial, DepartmentCode, Name, FK) "
        "SELECT 5, 900 + Code, 1, Name, Code FROM SprayMetirials WHERE Code IN (1, 5)"_s);
    startSpray({u"1"_s}, 2.5, u"250"_s);
    // Qt reports a focus widget only for an active window, and the focus checks at the end rely on
    // that.
    editor().activateWindow();
    auto* grid = control<QTableView>(u"DBGrid1"_s);
    const auto* model = static_cast<const TDataSetModel*>(grid->model());
    int lists = 0;
    const auto choose = [&](int code) {
        // The code is captured by value because the handler runs after this lambda has returned,
        // when a reference to its parameter would dangle.
        m_questions.dialogHandler = [&, code](QDialog& dialog) {
            ++lists;
            EXPECT_TRUE(List1Frm->DS1()->Locate(u"Code"_s, code));
            QTest::keyClick(List1Frm->DBGrid1(), Qt::Key_Return);
            return dialog.result();
        };
    };
    // Enter in the empty grid starts the first row at its material.
    choose(1);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_EQ(lists, 1);
    EXPECT_EQ(sprayRows().FieldByName(u"Code"_s).asInteger(), 1);
    sprayRows().CheckBrowseMode();
    QApplication::processEvents();

    // A double click on the material chooses another; on a dose it opens the cell.
    choose(5);
    const QModelIndex material = model->index(0, model->columnOf(u"LuMetirial"_s));
    // visualRect gives viewport coordinates, so the click goes to the viewport and not to the grid
    // around it.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(material).center());
    EXPECT_EQ(lists, 2);
    EXPECT_EQ(sprayRows().FieldByName(u"Code"_s).asInteger(), 5);
    sprayRows().CheckBrowseMode();
    const QModelIndex amount = model->index(0, model->columnOf(u"Amount"_s));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(amount).center());
    // The count staying at 2 shows that no list opened for the dose; the line edit inside the
    // viewport is the open cell editor.
    EXPECT_EQ(lists, 2);
    EXPECT_NE(grid->viewport()->findChild<QLineEdit*>(), nullptr);

    // Enter or Tab in the last figures leads to the confirm button.
    for (const auto& [name, key] : {std::pair{u"Edit10"_s, Qt::Key_Return}, {u"edtSprayerVolume"_s, Qt::Key_Tab}}) {
        SCOPED_TRACE(qPrintable(name));
        edit(name)->setFocus();
        QTest::keyClick(edit(name), key);
        EXPECT_EQ(QApplication::focusWidget(), editor().btnCommit());
    }
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

// Calls the procedure directly, without the editor, to show that it refuses a bad key, name or
// account by itself and that a refusal leaves the table as it was.
TEST_F(SprayRowsTest, AProductIsWrittenOnlyUnderAFreeKeyOfAnAccount)
{
    const auto insert = [&](int user, const QVariant& serial, const QString& name) {
        TTvADOStoredProc sp(*data().Conn1, u"SP27i_Products;1"_s);
        sp.addParam(u"@PUser"_s, ftInteger, pdInput, user);
        sp.addParam(u"@PSerial"_s, ftInteger, pdInput, serial);
        sp.addParam(u"@PDepartmentCode"_s, ftInteger, pdInput, 1);
        sp.addParam(u"@PName"_s, ftString, pdInput, name, 50);
        sp.addParam(u"@PFK"_s, ftInteger, pdInput, 7);
        sp.ExecProc();
    };
    struct Case {
        const char* name;
        int user;
        QVariant serial;
        const char16_t* productName;
    };
    // The table holds one broken rule per case, the rest being valid. A name of blanks counts as
    // no name, and key 950 stays free because the cases using it fail.
    const Case cases[] = {
        {"a key the account has", 5, 1, u"חומר"},
        {"no key", 5, QVariant(), u"חומר"},
        {"no name", 5, 950, u"  "},
        {"no such account", 77, 950, u"חומר"},
    };
    const int products = scalar(u"SELECT count(*) FROM Products"_s).toInt();
    const QString first = scalar(u"SELECT Name FROM Products WHERE UserCode = 5 AND UserSerial = 1"_s).toString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(insert(c.user, c.serial, QString::fromUtf16(c.productName)), TDbError);
        EXPECT_EQ(scalar(u"SELECT count(*) FROM Products"_s).toInt(), products);
    }
    // The row count alone would not notice an existing product being overwritten, so the name
    // under key 1 is compared too.
    EXPECT_EQ(scalar(u"SELECT Name FROM Products WHERE UserCode = 5 AND UserSerial = 1"_s).toString(), first);
    insert(5, 950, u"כוהל"_s);
    EXPECT_EQ(scalar(u"SELECT Active || ',' || Mg || ',' || FK FROM Products WHERE UserCode = 5 AND UserSerial = 950"_s)
                  .toString(),
              u"1,0.0,7"_s);
}
