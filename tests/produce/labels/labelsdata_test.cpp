// The local server's labels: every layout the dialog reaches is a whole label whose fields the
// label data have, and the label data of a product, a plot and a day.
#include "labelsfixture.h"

#include "produce/labels/stickerprograms.h"

namespace {
// The last digit must bring the weighted sum of the first twelve, weights 1 and 3 in turn from the
// left, up to a multiple of ten. For 7290005000010 the sum is 7 + 2*3 + 9 + 5 + 1*3 = 30, so the
// check digit is 0.
bool validEan13(const QString& digits)
{
    // The length is tested before any digit is indexed, so an empty or short string gives false
    // and digits[12] below exists.
    if (digits.size() != 13 || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); }))
        return false;
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += digits[i].digitValue() * (i % 2 == 0 ? 1 : 3);
    // The outer remainder turns 10 into 0 when the sum already ends in 0.
    return (10 - sum % 10) % 10 == digits[12].digitValue();
}
} // namespace

class LabelsDataTest : public LabelsTest {
protected:
    // Runs the label data procedure for one product and plot on kDay; `user` lets a test ask as
    // another account. The caller owns the result.
    std::unique_ptr<TTvADODataSet> labelData(int marketer, int product, int plotCode, int sticker = 0, int user = kUser)
    {
        auto ds = std::make_unique<TTvADODataSet>();
        ds->CommandText = u"SP83s_GrowersStickers;1"_s;
        ds->addParam(u"@PMarketer"_s, ftInteger, pdInput, marketer);
        ds->addParam(u"@PUser"_s, ftInteger, pdInput, user);
        ds->addParam(u"@PDate"_s, ftDateTime, pdInput, kDay.startOfDay());
        ds->addParam(u"@PExtProduct"_s, ftInteger, pdInput, product);
        ds->addParam(u"@PFieldCode"_s, ftInteger, pdInput, plotCode);
        ds->addParam(u"@PStickerCode"_s, ftInteger, pdInput, sticker);
        ds->addParam(u"@PPalletNo"_s, ftString, pdInput, QString(), 50);
        ds->addParam(u"@PClientCode"_s, ftInteger, pdInput, 0);
        ds->setConnection(data().Conn1);
        ds->Open();
        // Open has run by now, and the callers read the rows from the detached set.
        ds->setConnection(nullptr);
        return ds;
    }
};

TEST_F(LabelsDataTest, EveryStickerTheDialogReachesIsAWholeLabelOverTheLabelData)
{
    // These codes are checked whatever the names procedure returns; the loop below adds the
    // stickers named for five marketers. A code met twice is simply checked twice.
    QList<int> stickers = {999, 102, 103, 255, 1, 2, 11, 12, 21, 30, 31, 50};
    for (int marketer : {104, 111, 115, 116, 125}) {
        TTvADODataSet names;
        names.CommandText = u"SP83s_StickersNames;1"_s;
        names.addParam(u"@PMarketer"_s, ftInteger, pdInput, marketer);
        names.setConnection(data().Conn1);
        names.Open();
        // An empty list would otherwise go unnoticed, since the loop would add nothing.
        ASSERT_FALSE(names.IsEmpty()) << marketer;
        for (names.First(); !names.Eof(); names.Next())
            stickers << names.FieldByName(u"StickerCode"_s).asInteger();
    }
    // One row serves all the stickers: the point is that their fields can be read from it, not
    // which values they hold.
    const auto fields = labelData(102, kProduct102, plot(u"2"_s));
    for (int sticker : stickers) {
        SCOPED_TRACE(sticker);
        const QList<TStickerRow> rows = ReadStickerRows(*data().Conn1, sticker, kUser);
        // Gathered over all rows and judged after the loop, so a sticker without rows fails too.
        QSet<int> kinds;
        bool eanBarcode = false;
        for (const TStickerRow& row : rows) {
            kinds << row.InstType;
            // For these three types Text goes to StickerField, which throws nothing only if the
            // label data can answer it.
            if (row.InstType == itField || row.InstType == itBarcode || row.InstType == itFieldThenText) {
                EXPECT_NO_THROW(StickerField(*fields, sticker, row.Text)) << qPrintable(row.Text);
            }
            // The line program has no barcode rows: its barcode is a record of the EAN field.
            if ((row.InstType == itBarcode || (sticker == 30 || sticker == 31)) && row.Text == u"EanNo"_s)
                eanBarcode = true;
        }
        EXPECT_TRUE(kinds.contains(itText));
        EXPECT_TRUE(kinds.contains(itField));
        EXPECT_TRUE(eanBarcode);
        // Stickers 30 and 31 are excused from boxes and barcode rows; the text, field and EAN
        // checks above hold for them as well.
        if (sticker != 30 && sticker != 31) {
            EXPECT_TRUE(kinds.contains(itBox));
            EXPECT_TRUE(kinds.contains(itBarcode));
        }
    }
}

TEST_F(LabelsDataTest, TheLabelDataAreThoseOfTheProductThePlotAndTheDay)
{
    const int plot2 = plot(u"2"_s);
    const auto own = labelData(0, 1, plot2);
    ASSERT_EQ(own->RecordCount(), 1);
    EXPECT_EQ(own->FieldByName(u"GrowerNo"_s).asInteger(), kUser);   // no number at the marketer: the account's
    EXPECT_EQ(own->FieldByName(u"LuGrower"_s).asString(), u"משק גדעון"_s);
    EXPECT_EQ(own->FieldByName(u"LuCode"_s).asString(), u"6064"_s);
    EXPECT_EQ(own->FieldByName(u"FieldNo"_s).asString(), u"2"_s);
    // The day's code and the plot number joined: 6064 and 2 give 6064-2.
    EXPECT_EQ(own->FieldByName(u"EdekaTrace"_s).asString(), u"6064-2"_s);
    EXPECT_EQ(own->FieldByName(u"EanNo"_s).asString(), u"7290005000010"_s);
    EXPECT_EQ(own->FieldByName(u"NetWeight"_s).dataType(), ftFloat);
    EXPECT_DOUBLE_EQ(own->FieldByName(u"NetWeight"_s).asFloat(), 5.0);
    EXPECT_EQ(own->FieldByName(u"PackDate"_s).dataType(), ftDateTime);
    EXPECT_EQ(own->FieldByName(u"PackDate"_s).asDateTime(), kDay.startOfDay());
    EXPECT_EQ(own->FieldByName(u"GrowerGGN"_s).asString(), u"4063061234568"_s);

    const auto kvr = labelData(104, 5103, plot2);
    EXPECT_EQ(kvr->FieldByName(u"LuProductShort"_s).asString(), u"Keitt mango"_s);
    EXPECT_EQ(kvr->FieldByName(u"LuWeight"_s).asString(), u"4 KG"_s);
    EXPECT_EQ(kvr->FieldByName(u"LuWeight1"_s).asString(), u"4.00 kg"_s);
    EXPECT_EQ(kvr->FieldByName(u"MarketerName"_s).asString(), u"KVR"_s);
    EXPECT_EQ(kvr->FieldByName(u"PackHouseGLN"_s).asString(), u"7290001104002"_s);
    // With sticker 1199 LuWeight1 carries the barcode number instead of a weight, so the two
    // fields are compared with each other.
    EXPECT_EQ(labelData(111, 1103, plot2, 1199)->FieldByName(u"LuWeight1"_s).asString(),
              labelData(111, 1103, plot2, 1199)->FieldByName(u"EanNo"_s).asString());   // the Edeka layout's barcode

    // Every product of every marketer has a barcode that scans.
    struct Case {
        int marketer;
        int product;
    };
    for (const Case c : {Case{0, 2}, Case{102, 202}, Case{103, 301}, Case{104, 5101}, Case{111, 1101},
                         Case{112, 1201}, Case{115, 1501}, Case{116, 1601}, Case{125, 2501}}) {
        SCOPED_TRACE(c.product);
        const QString ean = labelData(c.marketer, c.product, plot2)->FieldByName(u"EanNo"_s).asString();
        EXPECT_TRUE(validEan13(ean)) << qPrintable(ean);
    }

    // Another account's plot and product are not this account's labels.
    const auto foreign = labelData(0, 1, plot2, 0, 6);
    EXPECT_TRUE(foreign->IsEmpty());
    sql(u"INSERT INTO Users (UserCode, UserId, PasswordHash, Name) VALUES (6, 'other', 'pbkdf2$1$00$00', 'אחר')"_s);
    const auto other = labelData(0, 1, plot2, 0, 6);
    ASSERT_EQ(other->RecordCount(), 1);
    EXPECT_EQ(other->FieldByName(u"FieldNo"_s).asString(), u""_s);
    EXPECT_EQ(other->FieldByName(u"LuProduct"_s).asString(), u""_s);
}

TEST_F(LabelsDataTest, AnAccountsOwnRowsStandInForTheCataloguesOfTheSameCode)
{
    // Counted before ownRows, because afterwards the same call returns the account's own row.
    const int catalogue = ReadStickerRows(*data().Conn1, 999, kUser).size();
    ownRows(999, {{1, 1, 1, u""_s, {}, u"Mine"_s}});
    // One own row hides the whole catalogue sticker; the two sets are not merged.
    EXPECT_EQ(ReadStickerRows(*data().Conn1, 999, kUser).size(), 1);
    EXPECT_EQ(ReadStickerRows(*data().Conn1, 999, kUser).first().Text, u"Mine"_s);
    // Account 6 and a call without an account still get the catalogue's rows.
    EXPECT_EQ(ReadStickerRows(*data().Conn1, 999, 6).size(), catalogue);
    EXPECT_EQ(ReadStickerRows(*data().Conn1, 999).size(), catalogue);
}
