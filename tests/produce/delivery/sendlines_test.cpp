// The lines of a delivery note on the demo account: what a change of a quantity works out for
// each card type, the price chain over the client's discount, lines sharing a pallet, what a new
// line proposes before and after a move to another note, and a plot number typed for another
// holding.
#include "sendfixture.h"

#include "framework/db/dberror.h"
#include "framework/texts/langstrings.h"

class SendLinesTest : public SendTest {
protected:
    static double value(TSendFrm& frm, const char* field)
    {
        return frm.DQry().FieldByName(QString::fromLatin1(field)).asFloat();
    }
    static void set(TSendFrm& frm, const char* field, const QVariant& v)
    {
        frm.DQry().FieldByName(QString::fromLatin1(field)).setValue(v);
    }
};

TEST_F(SendLinesTest, AQuantityWorksOutTheWeightPalletsAndHatsOfItsCardType)
{
    // Cherry tomatoes: 5 kg a box, 48 boxes and one hat a pallet; KVR's own box of them 40 a pallet.
    sql(u"UPDATE MarketersProducts SET BoxesInPallet = 48, HatsPerPallet = 1 WHERE UserCode = 5 AND UserSerial = 1"_s);
    sql(u"UPDATE ExtMarketerProducts SET BoxesInPallet = 40 WHERE MarketerCode = 104 AND Code = 7001"_s);
    struct Case {
        const char* name;
        int cardType;
        int serial;
        const char* field;
        double typed;
        double amount, weight, pallets, hats;
        bool full;
    };
    // Packs to the packhouse count from a tenth of a pack on: 6.1 takes 7, as 7.1 takes 8.
    const Case cases[] = {
        {"packs for 7.6", 4, 11, "Amount1", 7.6, 8, 38, 0, 0, false},
        {"packs for 7.05", 4, 11, "Amount1", 7.05, 7, 35.25, 0, 0, false},
        {"packs for 6.1", 4, 11, "Amount1", 6.1, 7, 30.5, 0, 0, false},
        {"packs for 7.1", 4, 11, "Amount1", 7.1, 8, 35.5, 0, 0, false},
        {"two whole pallets", 1, 4, "Amount", 96, 96, 480, 2, 2, true},
        {"two pallets and some", 1, 4, "Amount", 100, 100, 500, 2, 2, false},
        {"a marketer's full pallet", 3, 9, "Amount", 40, 40, 200, 0, 2, true},
        {"short of a marketer's pallet", 3, 9, "Amount", 39, 39, 195, 0, 0, false},
        {"flowers by the pack", 2, 7, "Amount", 10, 10, 250, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSendFrm& frm = note(c.cardType, c.serial, c.cardType == 3 ? 104 : 0);
        frm.DQry().Append();
        if (c.cardType == 3)
            set(frm, "ExtProductCode", 7001);
        else if (c.cardType != 2)
            set(frm, "MarketerProductCode", 1);
        else
            set(frm, "AmountInPack", 25);
        set(frm, c.field, c.typed);
        EXPECT_EQ(value(frm, "Amount"), c.amount);
        EXPECT_DOUBLE_EQ(value(frm, "Weight"), c.weight);
        EXPECT_EQ(value(frm, "PalletsNo"), c.pallets);
        EXPECT_EQ(value(frm, "HatsNo"), c.hats);
        EXPECT_EQ(frm.DQry().FieldByName(u"FullPallet"_s).asBoolean(), c.full);
        frm.DQry().Cancel();
        delete &frm;
    }

    // The hats are those of the line's own product: a product not in the catalogue has none,
    // whatever the product typed before it had.
    TSendFrm& hats = note(1, 4);
    hats.DQry().Append();
    set(hats, "MarketerProductCode", 1);
    set(hats, "MarketerProductCode", 999);
    set(hats, "PalletsNo", 2);
    EXPECT_EQ(value(hats, "HatsNo"), 0);
    set(hats, "MarketerProductCode", 1);
    set(hats, "PalletsNo", 3);
    EXPECT_EQ(value(hats, "HatsNo"), 3);
    hats.DQry().Cancel();
    delete &hats;

    // A written line keeps the pallets counted on it, but is weighed and marked again.
    TSendFrm& frm = note(1, 4);
    ASSERT_TRUE(frm.DQry().Locate(u"MarketerProductCode"_s, 1));
    frm.DQry().Edit();
    set(frm, "Amount", 144);
    EXPECT_EQ(value(frm, "PalletsNo"), 1);
    EXPECT_EQ(value(frm, "Weight"), 720);
    EXPECT_TRUE(frm.DQry().FieldByName(u"FullPallet"_s).asBoolean());
    frm.DQry().Cancel();

    // The flowers' count follows the packs: a typed count that does not is put back.
    TSendFrm& flowers = note(2, 7);
    flowers.DQry().Append();
    set(flowers, "Amount", 10);
    set(flowers, "AmountInPack", 25);
    EXPECT_EQ(value(flowers, "Weight"), 250);
    set(flowers, "Weight", 240);
    EXPECT_EQ(value(flowers, "Weight"), 250);
    ASSERT_EQ(m_questions.asked.size(), 1);
    EXPECT_EQ(m_questions.asked[0].text, LangText(1801));
    EXPECT_EQ(m_questions.asked[0].type, mtWarning);
}

TEST_F(SendLinesTest, TheGrossPriceTakesTheClientsDiscountAndATypedNetPriceDropsIt)
{
    // The buyers' stall has 5 percent off cherry tomatoes.
    sql(u"DELETE FROM ClientsDiscounts WHERE UserCode = 5"_s);
    sql(u"INSERT INTO ClientsDiscounts (UserCode, Serial, ClientCode, ProductCode, FamilyCode, FromDate, DiscountA) "
        "VALUES (5, 90, 2, 1, 0, '2020-01-01 00:00:00', 5)"_s);
    TSendFrm& frm = note(1, 5);
    frm.DQry().Append();
    set(frm, "MarketerProductCode", 1);
    set(frm, "Amount", 20);
    struct Case {
        const char* name;
        const char* field;
        double typed;
        double gross, percent, discount, net;
        int discountCalls;
    };
    const Case cases[] = {
        {"gross price", "BrutoPrice", 10, 10, 5, 0.5, 9.5, 1},
        {"net price", "Price", 9, 9, 0, 0, 9, 0},
        {"discount value", "DiscountValue", 1.8, 9, 20, 1.8, 7.2, 0},
        {"no gross price", "BrutoPrice", 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_calls.clear();
        set(frm, c.field, c.typed);
        EXPECT_DOUBLE_EQ(value(frm, "BrutoPrice"), c.gross);
        EXPECT_DOUBLE_EQ(value(frm, "DiscountPercent"), c.percent);
        EXPECT_DOUBLE_EQ(value(frm, "DiscountValue"), c.discount);
        EXPECT_DOUBLE_EQ(value(frm, "Price"), c.net);
        EXPECT_DOUBLE_EQ(value(frm, "Total"), c.net * 100);
        const QList<DbCallRecord> asked = callsOf(u"SP_ClientsDiscounts_CalcDiscount;1"_s);
        ASSERT_EQ(asked.size(), c.discountCalls);
        if (c.discountCalls) {
            EXPECT_EQ(paramValue(asked[0], u"@ClientCode"_s).toInt(), 2);
            EXPECT_EQ(paramValue(asked[0], u"@ProductCode"_s).toInt(), 1);
            EXPECT_EQ(paramValue(asked[0], u"@BrutoPrice"_s).toDouble(), 10.0);
        }
    }
    frm.DQry().Post();
    EXPECT_EQ(scalar(u"SELECT BrutoPrice || '/' || Price FROM SendHD WHERE UserCode = 5 AND MasterSerial = 5 "
                     "ORDER BY UserSerial DESC LIMIT 1"_s).toString(),
              u"0.0/0.0"_s);
}

TEST_F(SendLinesTest, APalletSharedByTwoLinesIsCountedOnItsFirstLine)
{
    TSendFrm& frm = note(3, 9, 104);
    ASSERT_EQ(frm.DQry().RecordCount(), 2);
    const auto add = [&](const QString& pallet, int palletType, double pallets) {
        frm.DQry().Append();
        set(frm, "ExtProductCode", 7002);
        set(frm, "Amount", 10);
        set(frm, "PalletNo", pallet);
        set(frm, "ExtPalletCode", palletType);
        set(frm, "PalletsNo", pallets);
        return postError(frm.DQry());
    };
    EXPECT_EQ(add(u"2040"_s, 1, 1), QString());
    EXPECT_EQ(add(u"2040"_s, 2, 1), QString());
    EXPECT_EQ(scalar(u"SELECT group_concat(coalesce(ExtPalletCode, '-') || ':' || coalesce(PalletsNo, '-'), ' ') "
                     "FROM (SELECT * FROM SendHD WHERE UserCode = 5 AND MasterSerial = 9 AND PalletNo = '2040' "
                     "ORDER BY LineNumber)"_s).toString(),
              u"1:1.0 0:0.0"_s);
    // The first line edited keeps its own; a pallet of its own needs its type.
    ASSERT_TRUE(frm.DQry().Locate(u"PalletNo"_s, u"2040"_s));
    frm.DQry().Edit();
    set(frm, "Amount", 12);
    EXPECT_EQ(postError(frm.DQry()), QString());
    EXPECT_EQ(scalar(u"SELECT ExtPalletCode FROM SendHD WHERE UserCode = 5 AND MasterSerial = 9 AND PalletNo = '2040' "
                     "AND Amount = 12"_s).toInt(), 1);
    EXPECT_EQ(add(u"2041"_s, 0, 1), LangText(1710));
    frm.DQry().Cancel();
    frm.DQry().Append();
    EXPECT_EQ(frm.DQry().FieldByName(u"ExtProductCode"_s).asInteger(), 7002);   // the last line's
    set(frm, "ExtProductCode", QVariant());
    set(frm, "Amount", 10);
    EXPECT_EQ(postError(frm.DQry()), LangText(1709));
    frm.DQry().Cancel();
}

TEST_F(SendLinesTest, ANewLineProposesTheLastLinesProductHoldingAndPlotUntilTheNoteChanges)
{
    const int grower = m_frm.GrowerCode;
    const int plot = scalar(u"SELECT Code FROM Fields WHERE UserCode = 5 AND AYear = 2026 AND FieldNo = '3'"_s).toInt();
    TSendFrm& frm = note(1, 4);
    frm.DQry().Append();
    set(frm, "MarketerProductCode", 2);
    set(frm, "Amount", 5);
    set(frm, "FieldCode", plot);
    frm.DQry().Post();
    EXPECT_EQ(frm.DQry().FieldByName(u"FieldNo"_s).asString(), u"3"_s);

    frm.DQry().Append();
    EXPECT_EQ(frm.DQry().FieldByName(u"MarketerProductCode"_s).asInteger(), 2);
    EXPECT_EQ(frm.DQry().FieldByName(u"VornNo"_s).asInteger(), grower);
    EXPECT_EQ(frm.DQry().FieldByName(u"FieldCode"_s).asInteger(), plot);
    EXPECT_EQ(frm.DQry().FieldByName(u"calcFieldNo"_s).asString(), u"3"_s);
    EXPECT_EQ(value(frm, "Weight"), 0);
    frm.DQry().Cancel();

    // On another note: the product still, but the grower's own holding and no plot.
    ASSERT_TRUE(frm.HQry().Locate(u"UserSerial"_s, 5));
    frm.DQry().Append();
    EXPECT_EQ(frm.DQry().FieldByName(u"MarketerProductCode"_s).asInteger(), 2);
    EXPECT_EQ(frm.DQry().FieldByName(u"VornNo"_s).asInteger(), grower);
    EXPECT_TRUE(frm.DQry().FieldByName(u"FieldCode"_s).isNull());
    // Another holding takes no plot of the grower's.
    set(frm, "FieldCode", plot);
    set(frm, "VornNo", grower + 1);
    EXPECT_EQ(frm.DQry().FieldByName(u"FieldCode"_s).asInteger(), 0);
    frm.DQry().Cancel();
}

TEST_F(SendLinesTest, APlotNumberTypedForAnotherHoldingIsKeptAsTyped)
{
    // A neighbour's holding, whose plots are not in the grower's list.
    sql(u"INSERT INTO Growers (UserCode, GrowerNo, Name, ExtGrower, GrowerHNo) VALUES (5, 120, 'משק שכן', 1, 120)"_s);
    const int grower = m_frm.GrowerCode;
    const int plot = scalar(u"SELECT Code FROM Fields WHERE UserCode = 5 AND AYear = 2026 AND FieldNo = '3'"_s).toInt();
    TSendFrm& frm = note(1, 4);
    struct Case {
        const char* name;
        int holding;
        const char16_t* shown;   // and kept
    };
    const Case cases[] = {
        {"another holding", 120, u"17"},
        {"the grower's own, whose plot is picked", grower, u"3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTvADODataSet& d = frm.DQry();
        d.First();
        d.Edit();
        set(frm, "VornNo", c.holding);
        set(frm, "FieldCode", c.holding == grower ? plot : 0);
        d.Post();
        auto* model = static_cast<const TDataSetModel*>(grid(frm).model());
        const QModelIndex cell = model->index(d.currentIndex(), model->columnOf(u"calcFieldNo"_s));
        ASSERT_TRUE(typeInCell(grid(frm), cell, u"17"_s));
        EXPECT_EQ(d.FieldByName(u"calcFieldNo"_s).asString(), QString::fromUtf16(c.shown));
        d.Post();
        EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
        EXPECT_EQ(cell.data().toString(), QString::fromUtf16(c.shown));
        EXPECT_EQ(scalar(u"SELECT FieldNo FROM SendHD WHERE UserCode = 5 AND UserSerial = %1"_s
                             .arg(d.FieldByName(u"UserSerial"_s).asInteger())).toString(),
                  QString::fromUtf16(c.shown));
    }
}
