// The pack-tree wizard on the demo's trees: Finish writes only what changed, a new input goes
// through the catalogue before its row, a name the catalogue has is refused before anything is
// written, the further items' quantities are checked at Next, and a declined deletion leaves the
// tree and the catalogue as they were.
#include "packingfixture.h"

#include "framework/texts/langstrings.h"

namespace {
class WizardTest : public PackingTest {};
} // namespace

TEST_F(WizardTest, FinishWritesWhatChangedAndNothingElse)
{
    // Tree 2: pallet 18, crate 17 with 80 a pallet, hat 24, corners 25; tree 3: pallet, crate
    // with 120 a pallet, corners; tree 4: pallet, crate with 100 a pallet, hat. A box 60 has the
    // pallet's name.
    sql(u"INSERT INTO Products (UserCode, UserSerial, DepartmentCode, Name, UnitsCode, ItemTypeCode, Active) "
        "SELECT 5, 60, 2, Name, 5, 3, 1 FROM Products WHERE UserCode = 5 AND UserSerial = 18"_s);
    const QString palletName = scalar(u"SELECT Name FROM Products WHERE UserCode = 5 AND UserSerial = 18"_s).toString();
    struct Case {
        const char* name;
        int tree;
        std::function<void(TwzdAddPackTreeFrm&)> change;
        QStringList writes;
        QString rows;
    };
    const Case cases[] = {
        {"unchanged", 2, [](TwzdAddPackTreeFrm&) {}, {}, u"18:0/1 17:0/80 24:0/1 25:0/4"_s},
        {"boxes on a pallet", 3, [](TwzdAddPackTreeFrm& w) { edit(w, "edtAmount").setText(u"150"_s); },
         {u"SP53u_PackTree;1"_s}, u"18:0/1 17:0/150 25:0/4"_s},
        {"another box", 4, [](TwzdAddPackTreeFrm& w) { choose(list(w, 2), u"ארגז קרטון 10 ק\"ג"_s); },
         {u"SP53d_PackTree;1"_s, u"SP53i_PackTree;1"_s}, u"18:0/1 24:0/1 16:0/100"_s},
        {"the box of the pallet's name", 4, [&](TwzdAddPackTreeFrm& w) { choose(list(w, 2), palletName); },
         {u"SP53d_PackTree;1"_s, u"SP53i_PackTree;1"_s}, u"18:0/1 24:0/1 60:0/100"_s},
        {"that box kept", 4, [](TwzdAddPackTreeFrm&) {}, {}, u"18:0/1 24:0/1 60:0/100"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPackTreesFrm& frm = trees(c.tree);
        m_questions.answer(mrYes);   // the old box goes
        m_calls.clear();
        const int result = runWizard(frm, [&](TwzdAddPackTreeFrm& w) {
            c.change(w);
            finish(w);
        });
        EXPECT_EQ(result, mrOk);
        EXPECT_EQ(writes(), c.writes);
        EXPECT_EQ(rowsOf(c.tree), c.rows);
        EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(WizardTest, ANewSubPackIsAnInputOfTheCatalogueBeforeItsRow)
{
    TPackTreesFrm& frm = trees(2);   // no sub-pack yet
    m_calls.clear();
    runWizard(frm, [](TwzdAddPackTreeFrm& w) {
        chooseNew(list(w, 3));
        edit(w, "edtNewNespak").setText(u"Tray A"_s);
        edit(w, "edtPerBox").setText(u"12"_s);
        finish(w);
    });
    EXPECT_EQ(writes(), QStringList({u"SP27i_Products;1"_s, u"SP53i_PackTree;1"_s}));
    const QVariant input = scalar(u"SELECT UserSerial FROM Products WHERE UserCode = 5 AND Name = 'Tray A'"_s);
    EXPECT_EQ(scalar(u"SELECT DepartmentCode || ',' || ItemTypeCode || ',' || UnitsCode || ',' || BudgetClauseCode "
                     "|| ',' || Active FROM Products WHERE UserCode = 5 AND UserSerial = %1"_s.arg(input.toInt())),
              QVariant(u"2,4,5,9,1"_s));
    EXPECT_EQ(rowsOf(2), u"18:0/1 17:0/80 24:0/1 25:0/4 %1:12/0"_s.arg(input.toInt()));
    // The rows screen shows the new input's name.
    ASSERT_TRUE(frm.DQry().Locate(u"BoxCode"_s, input));
    EXPECT_EQ(frm.DQry().FieldByName(u"LuBox"_s).asString(), u"Tray A"_s);
}

TEST_F(WizardTest, ANameTheCatalogueHasIsRefusedBeforeAnythingIsWritten)
{
    TPackTreesFrm& frm = trees(2);
    const QVariant inputs = scalar(u"SELECT count(*) FROM Products WHERE UserCode = 5"_s);
    m_calls.clear();
    int shownPage = 0;
    const int result = runWizard(frm, [&](TwzdAddPackTreeFrm& w) {
        chooseNew(list(w, 1));   // a new pallet is fine
        edit(w, "edtNewPallet").setText(u"משטח יורו"_s);
        chooseNew(list(w, 4));   // but a pallet's name for a hat is not
        edit(w, "edtNewHat").setText(u"משטח עץ"_s);
        finish(w);
        shownPage = page(w);
    });
    EXPECT_NE(result, mrOk);
    EXPECT_EQ(m_questions.errors, QList<QString>{MessageText(1670)});
    EXPECT_EQ(shownPage, 4);
    EXPECT_TRUE(writes().isEmpty());
    EXPECT_TRUE(m_questions.asked.isEmpty());   // not even the question of a deletion
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Products WHERE UserCode = 5"_s), inputs);
}

TEST_F(WizardTest, EachFurtherItemNeedsOneWholeQuantity)
{
    struct Case {
        const char* name;
        int choice;   // 0: none, 1: an item, 2: a new item
        const char16_t* perPallet;
        const char16_t* perBox;
        int refusal;   // 0: Next goes on
    };
    const Case cases[] = {
        {"none", 0, u"x", u"x", 0},
        {"not a number", 1, u"4.5", u"0", 1671},
        {"no number", 1, u"", u"2", 1671},
        {"both zero", 1, u"0", u"0", 1675},
        {"both", 1, u"2", u"3", 1676},
        {"per pallet", 1, u"4", u"0", 0},
        {"a new item per box", 2, u"0", u"6", 0},
    };
    TPackTreesFrm& frm = trees(3);
    runWizard(frm, [&](TwzdAddPackTreeFrm& w) {
        for (int p = 0; p < 5; ++p)
            ASSERT_TRUE(next(w));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            m_questions.errors.clear();
            QComboBox& slot = list(w, 6);   // the second further item; the first keeps the corners
            c.choice == 0 ? chooseNone(slot) : c.choice == 1 ? choose(slot, u"רצועת קשירה"_s) : chooseNew(slot);
            if (c.choice == 2)
                edit(w, "edtB").setText(u"מכסה לארגז"_s);
            edit(w, "edt6P").setText(QString::fromUtf16(c.perPallet));
            edit(w, "edt6B").setText(QString::fromUtf16(c.perBox));
            w.BtnNext()->click();
            if (c.refusal == 0) {
                EXPECT_EQ(page(w), 6);
                EXPECT_TRUE(m_questions.errors.isEmpty());
                w.BtnPerior()->click();
            } else {
                EXPECT_EQ(page(w), 5);
                EXPECT_EQ(m_questions.errors, QList<QString>{MessageText(c.refusal)});
            }
        }
    });
    EXPECT_EQ(rowsOf(3), u"18:0/1 17:0/120 25:0/4"_s);
}

TEST_F(WizardTest, ADeclinedDeletionLeavesTheTreeAndTheCatalogueAsTheyWere)
{
    TPackTreesFrm& frm = trees(1);
    const QString rows = rowsOf(1);
    const QVariant inputs = scalar(u"SELECT count(*) FROM Products WHERE UserCode = 5"_s);
    m_questions.answer(mrYes);   // the old pallet goes
    m_questions.answer(mrNo);    // but not the old box
    m_calls.clear();
    bool stillOpen = false;
    runWizard(frm, [&](TwzdAddPackTreeFrm& w) {
        chooseNew(list(w, 1));
        edit(w, "edtNewPallet").setText(u"משטח יורו"_s);
        choose(list(w, 2), u"ארגז קרטון 10 ק\"ג"_s);
        finish(w);
        stillOpen = page(w) == 6 && !w.isHidden();
    });
    // Written, then undone.
    EXPECT_EQ(writes(), QStringList({u"SP53d_PackTree;1"_s, u"SP27i_Products;1"_s, u"SP53i_PackTree;1"_s}));
    EXPECT_EQ(m_questions.asked.size(), 2);
    EXPECT_TRUE(m_questions.errors.isEmpty());   // a No ends it silently
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(rowsOf(1), rows);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Products WHERE UserCode = 5"_s), inputs);
    // The screens show what the database holds.
    EXPECT_EQ(frm.DQry().RecordCount(), 5);
    ASSERT_TRUE(ProductsFrm);
    EXPECT_TRUE(ProductsFrm->Qry1().Lookup(u"Name"_s, u"משטח יורו"_s, u"UserSerial"_s).isNull());
    EXPECT_EQ(ProductsFrm->Qry1().State(), dsBrowse);
}
