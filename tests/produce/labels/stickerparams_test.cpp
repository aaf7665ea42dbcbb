// A label row's Name=value; parameters and the Format its data fields are written in.
#include "produce/labels/stickerbarcode.h"
#include "produce/labels/stickerparams.h"

#include "framework/db/dberror.h"
#include "framework/session/globals.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Checks the text rules of sticker rows with tables of input and expected output: a parameter is
// cut out of the row's text, numbers and dates are written by a format, and a barcode value
// becomes a symbol. The first three tests call functions that depend on their arguments for the
// result shown, and a failing row is told by its trace. The barcode test also depends on the
// global Lang, because refusals are compared as English text, so it sets Lang before the first
// call and puts it back at the end.
TEST(StickerParamsTest, GetInstParamFindsWholeNamesOnly)
{
    struct Case {
        const char* name;
        QString text;
        QString param;
        QString value;
    };
    const Case cases[] = {
        {"first of two", u"FontSize=12;FontColor=Red;"_s, u"FontSize"_s, u"12"_s},
        {"second of two", u"FontSize=12;FontColor=Red;"_s, u"FontColor"_s, u"Red"_s},
        {"inside a longer name", u"LineWidth=2;Width=300;"_s, u"Width"_s, u"300"_s},
        {"only inside a longer name", u"LineWidth=2;"_s, u"Width"_s, u""_s},
        {"longer name asked", u"Width=300;LineWidth=2;"_s, u"LineWidth"_s, u"2"_s},
        {"a value holding the name", u"Format=Width;Width=7;"_s, u"Width"_s, u"7"_s},
        {"last without a closing ;", u"FontSize=12;FontColor=Red"_s, u"FontColor"_s, u""_s},
        {"absent", u"FontSize=12;"_s, u"Align"_s, u""_s},
        {"empty value", u"Style=;FontSize=9;"_s, u"Style"_s, u""_s},
        {"a space after the ;", u"FontSize=12; Align=Right;"_s, u"Align"_s, u"Right"_s},
        {"case counts", u"fontsize=12;"_s, u"FontSize"_s, u""_s},
        {"a format with its own text", u"Format=%.2f kg;"_s, u"Format"_s, u"%.2f kg"_s},
        {"empty text", u""_s, u"Width"_s, u""_s},
    };
    // An absent name, an empty value and a value without its closing semicolon come back as the
    // same empty string, so a caller cannot tell these three apart.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetInstParam(c.text, c.param), c.value);
    }
}

TEST(StickerParamsTest, NumbersAreWrittenInTheRowsFormat)
{
    struct Case {
        QString format;
        std::variant<qint64, double> value;
        QString written;   // empty: refused
    };
    // The letter must suit the value's type: %f takes the integer 3 and gives 3.00, but %d refuses
    // 3.5. Without a precision %f writes two decimals. For %e the precision counts significant
    // digits, so %.3e turns 31415.9 into 3.14E+004. %u shows -1 as its 32-bit pattern, 4294967295.
    const Case cases[] = {
        {u"%.2f"_s, 3.14159, u"3.14"_s},
        {u"%.2f kg"_s, 2.5, u"2.50 kg"_s},
        {u"%f"_s, 2.0, u"2.00"_s},
        {u"%.0f"_s, 2.6, u"3"_s},
        {u"%8.3f|"_s, -1.5, u"  -1.500|"_s},
        {u"%-8.1f|"_s, 1.26, u"1.3     |"_s},
        {u"%n"_s, 1234567.891, u"1,234,567.89"_s},
        {u"%e"_s, 3.14159, u"3.14159000000000E+000"_s},
        {u"%.3e"_s, 31415.9, u"3.14E+004"_s},
        {u"%g"_s, 0.5, u"0.5"_s},
        {u"%.2f"_s, qint64(3), u"3.00"_s},
        {u"%d"_s, qint64(42), u"42"_s},
        {u"%.5d"_s, qint64(42), u"00042"_s},
        {u"%5d|"_s, qint64(-42), u"  -42|"_s},
        {u"%x"_s, qint64(255), u"FF"_s},
        {u"%u"_s, qint64(-1), u"4294967295"_s},
        {u"No. %0:d (%0:s)"_s, qint64(7), u"No. 7 (7)"_s},
        {u"100%% %s"_s, qint64(5), u"100% 5"_s},
        {u"%d"_s, 3.5, u""_s},
        {u"%d and %d"_s, qint64(1), u""_s},
        {u"%q"_s, qint64(1), u""_s},
        {u"ends in %"_s, qint64(1), u""_s},
        {u"%1:d"_s, qint64(1), u""_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format.toStdString());
        // The empty text marks a refusal, so a format whose proper result is empty cannot be a row
        // of this table.
        if (c.written.isEmpty())
            EXPECT_THROW(FormatStickerNumber(c.format, c.value), TStickerFormatError);
        else
            EXPECT_EQ(FormatStickerNumber(c.format, c.value), c.written);
    }
}

TEST(StickerParamsTest, DatesAreWrittenInTheRowsPattern)
{
    const QDateTime moment(QDate(2026, 3, 5), QTime(14, 7, 9, 45));
    struct Case {
        QString pattern;
        QString written;
    };
    // What mm means depends on its place: after hh it is the minutes, 07, and elsewhere the month,
    // 03. Milliseconds are padded to three digits, so 45 is written 045.
    const Case cases[] = {
        {u"dd/mm/yyyy"_s, u"05/03/2026"_s},
        {u"d/m/yy"_s, u"5/3/26"_s},
        {u"hh:nn:ss"_s, u"14:07:09"_s},
        {u"hh:mm"_s, u"14:07"_s},
        {u"dddd d mmmm yyyy"_s, u"Thursday 5 March 2026"_s},
        {u"ddd dd-mmm"_s, u"Thu 05-Mar"_s},
        {u"h:nn am/pm"_s, u"2:07 pm"_s},
        {u"'Packed' dd.mm"_s, u"Packed 05.03"_s},
        {u"ddddd"_s, u"05/03/2026"_s},
        {u"hh:nn:ss.zzz"_s, u"14:07:09.045"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern.toStdString());
        EXPECT_EQ(FormatStickerDateTime(c.pattern, moment), c.written);
    }
}

TEST(StickerBarcodeTest, TheSymbolCarriesTheValueAndWhatZintCannotDrawIsRefusedByName)
{
    Lang = 2;
    const TStickerSymbol ean = RenderStickerBarcode(50, 1, u"7290005002014"_s);
    EXPECT_EQ(ean.text, u"7290005002014"_s);
    // The bare modules of an EAN-13 symbol are 95 wide, so a wider image holds more than one pixel
    // column for each of them.
    EXPECT_GT(ean.bars.width(), 95);
    EXPECT_EQ(RenderStickerBarcode(50, 7, u"ABC-123"_s).text, u"ABC-123"_s);
    // With weights 1 and 3 in turn the twelve digits sum to 36, and 4 brings that to 40.
    EXPECT_EQ(RenderStickerBarcode(50, 1, u"729000500201"_s).text, u"7290005002014"_s);   // the check digit added

    struct Refusal {
        int type;
        QString value;
        QString message;
    };
    const Refusal refusals[] = {
        {8, u"123"_s, u"Barcode type 8 (ABC Codabar) is not supported"_s},
        {27, u"123"_s, u"Barcode type 27 (OPC) is not supported"_s},
        {33, u"123"_s, u"Barcode type 33 () is not supported"_s},
        {-1, u"123"_s, u"Barcode type -1 () is not supported"_s},
        {1, u"7290005002015"_s, u"Sticker 50: no barcode can be made of \"7290005002015\""_s},   // a wrong check digit
        {1, u"12345"_s, u"Sticker 50: no barcode can be made of \"12345\" (EAN-13)"_s},
        {0, u"7290005002014"_s, u"Sticker 50: no barcode can be made of \"7290005002014\" (EAN-8)"_s},
        {7, u""_s, u"Sticker 50: no barcode can be made of \"\""_s},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.type);
        try {
            RenderStickerBarcode(50, r.type, r.value);
            ADD_FAILURE() << "drawn";
        } catch (const TDbError& e) {
            // Only the beginning is compared, so a row may stop at the closing quote and leave
            // open what the message adds after it.
            EXPECT_TRUE(e.text().startsWith(r.message)) << qPrintable(e.text());
        }
    }
    // Lang is shared by the whole test program; left at 2, it would turn the messages of later
    // tests to English.
    Lang = 1;
}
