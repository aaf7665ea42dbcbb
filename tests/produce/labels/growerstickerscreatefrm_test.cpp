// The label dialog's printing paths, byte for byte as the printers read them, and what stops a
// print before anything reaches a printer.
#include "labelsfixture.h"

#include "framework/texts/langstrings.h"
#include "framework/pickers/list1frm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {
// Builds the expected print job from its lines. Each one is converted by WideStringToBytes and
// ended with CR LF, the last one included, so a missing final line end counts as a difference.
QByteArray programBytes(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += WideStringToBytes(line) + "\r\n";
    return bytes;
}
} // namespace

// The tests seed sticker rows, open the label dialog, tick one output method and click print. They
// then compare what was captured, raw label jobs in m_printers or drawn pages in m_pages, with the
// expected result, or check that an error left both empty.
class GrowerStickersPrintTest : public LabelsTest {
protected:
    void SetUp() override
    {
        LabelsTest::SetUp();
        // The rows give type, position, parameters, an extra command and a text or field name, and
        // they are printed in this order. Types 5 and 7 go out as they stand, 1 is fixed text, 2
        // and 6 are field values, 3 is a box and 4 a barcode.
        ownRows(102, {{5, 0, 0, {}, {}, u"^XA"_s},
                      {1, 100, 50, u"^A0N,30,30"_s, {}, u"Zelun"_s},
                      {2, 100, 90, u"N,36,20"_s, {}, u"LuCode"_s},
                      {6, 400, 90, u"^A0N,30,30"_s, u"^FO400,125^GB150,0,2^FS"_s, u"GrowerNo"_s},
                      {3, 10, 10, u"780,380,3"_s, {}, {}},
                      {4, 100, 200, u"^BY2^BCN,80,Y,N,N"_s, {}, u"EanNo"_s},
                      {7, 0, 0, {}, {}, u"^PR3"_s}});
        // These rows have no start command of their own, so the program has to open with ^XA and
        // ^LH0,0 by itself. Empty parameters on fixed text add no font, so Single follows its
        // position directly.
        ownRows(103, {{1, 10, 20, u""_s, {}, u"Single"_s}, {4, 10, 60, u"^BCN,80,Y,N,N"_s, {}, u"EanNo"_s}});
        // Sticker 999 is the one printed when the marketer is 0. An empty parameter on a field
        // value still gives ^AD, unlike on fixed text.
        ownRows(999, {{2, 30, 30, u""_s, {}, u"LuGrower"_s}, {4, 30, 100, u"^BCN,80,Y,N,N"_s, {}, u"EanNo"_s}});
    }

    QStringList zpl102(int deviation, const QString& quantity) const
    {
        // The shift is added to x only, and only for positions the program works out itself. With
        // 15, 100 becomes 115 and 400 becomes 415, while the ^FO400,125 inside the extra command
        // stays as written in its row.
        const auto at = [&](int x, int y) { return u"^FO%1,%2"_s.arg(x + deviation).arg(y); };
        return {u"^XA"_s,
                at(100, 50) + u"^A0N,30,30^FDZelun^FS"_s,
                at(100, 90) + u"^ADN,36,20^FD6064^FS"_s,
                at(400, 90) + u"^A0N,30,30^FD5^FS^FO400,125^GB150,0,2^FS"_s,
                at(10, 10) + u"^GB780,380,3^FS"_s,
                at(100, 200) + u"^BY2^BCN,80,Y,N,N^FD7290005002014^FS"_s,
                u"^PR3"_s,
                quantity,
                u"^XZ"_s};
    }
};

TEST_F(GrowerStickersPrintTest, ZplProgramsAreWrittenByteForByte)
{
    const QStringList single103 = {u"^XA"_s, u"^LH0,0"_s, u"^FO10,20^FDSingle^FS"_s,
                                   u"^FO10,60^BCN,80,Y,N,N^FD7290005002014^FS"_s, u"^PQ1"_s, u"^XZ"_s};
    struct Case {
        const char* name;
        int marketer;
        int product;
        QString amount;
        QString deviation;
        QList<QStringList> jobs;
    };
    // Sticker 102 prints two across, so five labels are 5 / 2 = 2 pairs with ^PQ2 and one left
    // over, printed from sticker 103 with ^PQ1. One label makes no pair job, and four make no
    // single job. The grower's own label is one across, so seven go as ^PQ7, and the spaces around
    // the 7 are ignored.
    const Case cases[] = {
        {"102, five: the pairs, then the odd one", 102, kProduct102, u"5"_s, u"0"_s,
         {zpl102(0, u"^PQ2"_s), single103}},
        {"102, one: the odd one only", 102, kProduct102, u"1"_s, u"0"_s, {single103}},
        {"102, four: the pairs only", 102, kProduct102, u"4"_s, u"0"_s, {zpl102(0, u"^PQ2"_s)}},
        {"102 shifted 15 dots", 102, kProduct102, u"4"_s, u"15"_s, {zpl102(15, u"^PQ2"_s)}},
        {"the grower's own, seven", 0, 1, u" 7 "_s, u"0"_s,
         {{u"^XA"_s, u"^LH0,0"_s, u"^FO30,30^AD^FDמשק גדעון^FS"_s, u"^FO30,100^BCN,80,Y,N,N^FD7290005000010^FS"_s,
           u"^PQ7"_s, u"^XZ"_s}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Captured jobs add up across prints, so they are emptied before each case to let the
        // indexes start at 0.
        m_printers.jobs.clear();
        m_printers.files.clear();
        TGrowerStickersCreateFrm& frm = dialog(c.marketer, c.product, u"2"_s, c.amount);
        frm.cbSendZPL()->setChecked(true);
        frm.edtDeviation()->setText(c.deviation);
        frm.btnPrint()->click();
        EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
        // The number of jobs is asserted, not just expected, because the loop below indexes the
        // captured list by it.
        ASSERT_EQ(m_printers.jobs.size(), c.jobs.size());
        for (int job = 0; job < c.jobs.size(); ++job) {
            // The lines are compared first because a difference is easier to read there. The byte
            // comparison then also covers the encoding and the line ends.
            EXPECT_EQ(jobLines(job), c.jobs[job]);
            EXPECT_EQ(m_printers.bytes(job), programBytes(c.jobs[job]));
            EXPECT_EQ(m_printers.jobs[job].printer, u"Zebra-ZD420"_s);
        }
        // The form has to be ready for another print afterwards, with the button enabled and Busy
        // off.
        EXPECT_TRUE(frm.btnPrint()->isEnabled());
        EXPECT_FALSE(frm.Busy);
        delete &frm;
    }
}

TEST_F(GrowerStickersPrintTest, MarketerTwelveGoesAsEplByteForByte)
{
    // Both stickers get the same rows, so the two cases below can differ only in the setup lines
    // of the program.
    for (int sticker : {11, 12})
        catalogueRows(sticker, {{3, 10, 10, u"580,3"_s, {}, {}},
                                {1, 25, 25, u"0,4,1,1,N"_s, {}, u"Tavor"_s},
                                {2, 25, 70, u"0,3,1,1,N"_s, {}, u"LuCode"_s},
                                {4, 25, 165, u"0,1,2,4,60,B"_s, {}, u"EanNo"_s}});
    struct Case {
        int typeIndex;
        QByteArray bytes;
    };
    // The two programs are equal except for q609, which only the first sticker type sends. The box
    // comes before the texts, the barcode is last, and P3 carries the amount. The odd line ends
    // are literal: a line that itself contains LF CR is followed by the usual CR LF.
    const Case cases[] = {
        {0, QByteArray("\n\r\r\nD8\r\nJ110\r\nq609\r\nN\r\nLO10,10,580,3\r\nA25,25,0,4,1,1,N,\"Tavor\"\r\n"
                       "A25,70,0,3,1,1,N,\"6064\"\r\nB25,165,0,1,2,4,60,B,\"7290005012013\"\r\n\n\r\r\n\r\n"
                       "P3\r\nN\r\nP\r\n")},
        {1, QByteArray("\n\r\r\nD8\r\nJ110\r\nN\r\nLO10,10,580,3\r\nA25,25,0,4,1,1,N,\"Tavor\"\r\n"
                       "A25,70,0,3,1,1,N,\"6064\"\r\nB25,165,0,1,2,4,60,B,\"7290005012013\"\r\n\n\r\r\n\r\n"
                       "P3\r\nN\r\nP\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeIndex);
        m_printers.jobs.clear();
        m_printers.files.clear();
        TGrowerStickersCreateFrm& frm = dialog(112, 1201, u"2"_s, u"3"_s);
        frm.cbSendESim()->setChecked(true);
        frm.cmbStickerType()->setCurrentIndex(c.typeIndex);
        frm.btnPrint()->click();
        EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
        // Three labels go out as one job with the quantity in it, and are not split into pairs and
        // a single.
        ASSERT_EQ(m_printers.jobs.size(), 1);
        EXPECT_EQ(m_printers.bytes(0), c.bytes);
        delete &frm;
    }
}

TEST_F(GrowerStickersPrintTest, DataMaxPrintsTwoAcrossThenTheOddOneAndNothingForOtherMarketers)
{
    // The left label's records; two across repeat them 400 to the right.
    const auto program = [](const char* title, int quantity, bool twoAcross) {
        const QString caption = QString::fromLatin1(title);
        // The first line starts with the STX control character. The hex escape ends at L because
        // that is not a hex digit; a digit or a letter from A to F there would be read as part of
        // the escape.
        QStringList lines{u"\x02L"_s, u"D11"_s, u"H14"_s, u"1X1100000100010B380180003003"_s, u"1911A1401500020"_s + caption};
        // The right label's column is the left one's plus 400: 0020 becomes 0420 and 0250 becomes
        // 0650. The boxes and captions of both labels come first, then the remaining left records,
        // then the right ones.
        if (twoAcross)
            lines << u"1X1100000100410B380180003003"_s << u"1911A1401500420"_s + caption;
        lines << u"1911A1001200020משק גדעון"_s << u"1911A1000950020Valencia oranges"_s << u"1911A100070002015 kg"_s
              << u"1911A10007002506064"_s << u"1e42060002000207290005003011"_s;
        if (twoAcross)
            lines << u"1911A1001200420משק גדעון"_s << u"1911A1000950420Valencia oranges"_s << u"1911A100070042015 kg"_s
                  << u"1911A10007006506064"_s << u"1e42060002004207290005003011"_s;
        return lines << u"Q"_s + QString::number(quantity) << u"E"_s;
    };
    struct Case {
        const char* name;
        int marketer;
        int product;
        QString amount;
        QList<QStringList> jobs;
    };
    // Five labels make a two-across job of 2 and a single job of 1. A lone label must not send a
    // pair job with quantity 0. For marketer 102 this method sends nothing and shows no error
    // either.
    const Case cases[] = {
        {"five", 103, 301, u"5"_s, {program("Packhouse - 2 up", 2, true), program("Packhouse", 1, false)}},
        {"four", 103, 301, u"4"_s, {program("Packhouse - 2 up", 2, true)}},
        {"one: no job of none", 103, 301, u"1"_s, {program("Packhouse", 1, false)}},
        {"another marketer", 102, kProduct102, u"5"_s, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_printers.jobs.clear();
        m_printers.files.clear();
        TGrowerStickersCreateFrm& frm = dialog(c.marketer, c.product, u"2"_s, c.amount);
        frm.cbDataMax()->setChecked(true);
        frm.btnPrint()->click();
        EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
        ASSERT_EQ(m_printers.jobs.size(), c.jobs.size());
        for (int job = 0; job < c.jobs.size(); ++job)
            EXPECT_EQ(m_printers.bytes(job), programBytes(c.jobs[job]));
        delete &frm;
    }
}

TEST_F(GrowerStickersPrintTest, TheUserDefinedLabelIsDrawnInItsFormats)
{
    // The weight has more decimals than the format prints, so %.2f gives 3.14, and finding 3.1415
    // in the page would show that the format was ignored.
    sql(u"UPDATE MarketersProducts SET Weight = 3.14159 WHERE UserCode = 5 AND UserSerial = 1"_s);
    // For drawn labels the parameters are name=value pairs, each ended by a semicolon. The names
    // needed depend on the row type, such as the corners and the line width for a box.
    ownRows(50, {{3, 0, 0, u"FromX=10;FromY=10;ToX=790;ToY=390;LineWidth=3;"_s, {}, {}},
                 {2, 30, 40, u"FontSize=14;Format=%.2f kg;"_s, {}, u"NetWeight"_s},
                 {2, 30, 120, u"Format=dd/mm/yyyy;FontColor=Red;"_s, {}, u"PackDate"_s},
                 {1, 770, 200, u"Align=Right;Style=bold;"_s, {}, u"מדבקת ארגז"_s},
                 {4, 430, 250, u"Width=330;Height=120;BarCodeType=1;ShowLabels=True;Angle=0;"_s, {}, u"EanNo"_s}});
    TGrowerStickersCreateFrm& frm = dialog(0, 1, u"2"_s, u"3"_s);
    frm.cbSelfD()->setChecked(true);
    frm.PrintersCombo()->setCurrentText(u"Office-LaserJet"_s);
    frm.btnPrint()->click();
    ASSERT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
    ASSERT_EQ(m_pages.files.size(), 1);
    // The drawn label goes to the chosen printer as one document with three copies, not as three
    // documents, and nothing is sent along the raw label path.
    EXPECT_EQ(m_pages.printers, QStringList{u"Office-LaserJet"_s});
    EXPECT_EQ(m_pages.copies, QList<int>{3});
    EXPECT_TRUE(m_printers.jobs.isEmpty());
    // The page text is compacted before the search, so the printed "3.14 kg" is looked for without
    // its space. If there is no page, value(0) gives an empty string and the checks fail without a
    // crash.
    const QString text = compact(pdfPages(m_pages.files[0]).value(0));
    EXPECT_TRUE(text.contains(u"3.14kg"_s)) << qPrintable(text);
    EXPECT_FALSE(text.contains(u"3.1415"_s)) << qPrintable(text);
    EXPECT_TRUE(text.contains(u"05/03/2026"_s)) << qPrintable(text);
    EXPECT_TRUE(text.contains(u"7290005000010"_s)) << qPrintable(text);
}

TEST_F(GrowerStickersPrintTest, NothingIsReadOrPrintedUntilTheEntriesAreSound)
{
    struct Case {
        const char* name;
        std::function<void(TGrowerStickersCreateFrm&)> spoil;
        int text;
    };
    // Every case starts from a sound dialog and spoils one entry. A plot number on screen is not
    // enough when FieldCode is 0, and "2x" counts as an unknown product instead of being read as
    // 2. The amount has to be a whole number above 0 in its entirety, since it is written into the
    // printer program.
    const Case cases[] = {
        {"no date", [](TGrowerStickersCreateFrm& f) { f.ADate()->setDate(f.ADate()->minimumDate()); }, 1898},
        {"no product", [](TGrowerStickersCreateFrm& f) { f.edtProduct()->setText(u"0"_s); }, 1899},
        {"no plot", [](TGrowerStickersCreateFrm& f) { f.edtField()->setText(u"0"_s); }, 1900},
        {"a plot number but no plot", [](TGrowerStickersCreateFrm& f) { f.FieldCode = 0; }, 1900},
        {"no such product", [](TGrowerStickersCreateFrm& f) { f.edtProduct()->setText(u"999"_s); }, 1903},
        {"a product that is no number", [](TGrowerStickersCreateFrm& f) { f.edtProduct()->setText(u"2x"_s); }, 1903},
        {"amount 0", [](TGrowerStickersCreateFrm& f) { f.edtAmount()->setText(u"0"_s); }, 1904},
        {"amount -3", [](TGrowerStickersCreateFrm& f) { f.edtAmount()->setText(u"-3"_s); }, 1904},
        {"amount abc", [](TGrowerStickersCreateFrm& f) { f.edtAmount()->setText(u"abc"_s); }, 1904},
        {"amount with a program in it", [](TGrowerStickersCreateFrm& f) { f.edtAmount()->setText(u"1^XZ^XA"_s); }, 1904},
        {"amount 2.5", [](TGrowerStickersCreateFrm& f) { f.edtAmount()->setText(u"2.5"_s); }, 1904},
        {"no amount", [](TGrowerStickersCreateFrm& f) { f.edtAmount()->clear(); }, 1904},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGrowerStickersCreateFrm& frm = dialog(102, kProduct102, u"2"_s, u"4"_s);
        frm.cbSendZPL()->setChecked(true);
        c.spoil(frm);
        // Opening and spoiling the dialog may themselves read data or show messages. Both records
        // are cleared here so that the checks below concern the click alone.
        m_calls.clear();
        m_questions.errors.clear();
        frm.btnPrint()->click();
        // Comparing with a list of one item also proves that the first problem stops the checks,
        // with no second message.
        EXPECT_EQ(m_questions.errors, QStringList{LangText(c.text)});
        // Neither the label data nor the sticker rows may be read before the entries have passed.
        EXPECT_TRUE(callsOf(u"SP83s_GrowersStickers;1"_s).isEmpty());
        EXPECT_TRUE(callsOf(u"SP92s_StickersData;1"_s).isEmpty());
        EXPECT_TRUE(m_printers.jobs.isEmpty());
        EXPECT_TRUE(frm.btnPrint()->isEnabled());
        EXPECT_FALSE(frm.Busy);
        delete &frm;
    }
}

TEST_F(GrowerStickersPrintTest, BadRowsAndShiftsStopWithAMessageAndNoJob)
{
    struct Case {
        const char* name;
        int marketer;
        int product;
        std::function<void(TGrowerStickersCreateFrm&)> set;
        QString message;
    };
    // The first row is sound and the second holds the parameters under test, so the expected
    // messages name row 2. The type decides how they are read: 3 as a box unless given, 2 as a
    // field value, 4 as a barcode.
    const auto selfDefined = [this](const QString& params, int type = 3) {
        ownRows(50, {{1, 30, 30, u""_s, {}, u"Box"_s}, {type, 30, 60, params, {}, u"EanNo"_s}});
    };
    const Case cases[] = {
        {"a shift that is no number", 102, kProduct102, [](TGrowerStickersCreateFrm& f) {
             f.cbSendZPL()->setChecked(true);
             f.edtDeviation()->setText(u"abc"_s);
         }, LangText(1901)},
        {"a row naming a field the data lack", 102, kProduct102, [this](TGrowerStickersCreateFrm& f) {
             // The first row could be printed, but the unknown field in the second has to stop the
             // whole job, so no half label goes out. The rows stay changed afterwards, which is
             // why the case that needs sticker 102 intact comes before this one.
             ownRows(102, {{1, 10, 10, u""_s, {}, u"Zelun"_s}, {2, 10, 50, u""_s, {}, u"NoSuchField"_s}});
             f.cbSendZPL()->setChecked(true);
         }, LangText(1908).arg(102).arg(u"NoSuchField"_s)},
        {"a sticker without rows", 104, 5101, [this](TGrowerStickersCreateFrm& f) {
             // The rows are deleted first, then the sticker is added to the box and selected as
             // its last item, so the print meets a sticker that can be chosen but has nothing to
             // draw.
             sql(u"DELETE FROM StickersData WHERE StickerCode = 1048"_s);
             f.cmbSelectSticker()->addItem(u"1048"_s, 1048);
             f.cmbSelectSticker()->setCurrentIndex(f.cmbSelectSticker()->count() - 1);
             f.cbSendZPL()->setChecked(true);
         }, LangText(1910).arg(1048)},
        {"a box corner that is no number", 0, 1, [&](TGrowerStickersCreateFrm& f) {
             selfDefined(u"FromX=abc;FromY=1;ToX=9;ToY=9;LineWidth=2;"_s);
             f.cbSelfD()->setChecked(true);
         }, LangText(1907).arg(50).arg(2).arg(u"FromX"_s, u"abc"_s)},
        {"a box without its pen", 0, 1, [&](TGrowerStickersCreateFrm& f) {
             // A missing parameter gives the same message as an unreadable one, with an empty
             // value in place of the bad text.
             selfDefined(u"FromX=1;FromY=1;ToX=9;ToY=9;"_s);
             f.cbSelfD()->setChecked(true);
         }, LangText(1907).arg(50).arg(2).arg(u"LineWidth"_s, u""_s)},
        {"a font size that is no number", 0, 1, [&](TGrowerStickersCreateFrm& f) {
             selfDefined(u"FontSize=big;"_s, 2);
             f.cbSelfD()->setChecked(true);
         }, LangText(1907).arg(50).arg(2).arg(u"FontSize"_s, u"big"_s)},
        {"a format the value cannot take", 0, 1, [&](TGrowerStickersCreateFrm& f) {
             // The weight is a fractional number, which %d cannot format. This sticker has a
             // single row, so the message names row 1.
             ownRows(50, {{2, 30, 30, u"Format=%d;"_s, {}, u"NetWeight"_s}});
             f.cbSelfD()->setChecked(true);
         }, LangText(1907).arg(50).arg(1).arg(u"Format"_s, u"%d"_s)},
        {"labels shown neither true nor false", 0, 1, [&](TGrowerStickersCreateFrm& f) {
             selfDefined(u"Width=300;Height=100;BarCodeType=1;ShowLabels=Maybe;Angle=0;"_s, 4);
             f.cbSelfD()->setChecked(true);
         }, LangText(1907).arg(50).arg(2).arg(u"ShowLabels"_s, u"Maybe"_s)},
        {"a barcode zint cannot draw", 0, 1, [&](TGrowerStickersCreateFrm& f) {
             // The number itself is readable here. It is the barcode type that cannot be drawn, so
             // a different message gives both its number and its name.
             selfDefined(u"Width=300;Height=100;BarCodeType=8;ShowLabels=True;Angle=0;"_s, 4);
             f.cbSelfD()->setChecked(true);
         }, LangText(1906).arg(8).arg(u"ABC Codabar"_s)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGrowerStickersCreateFrm& frm = dialog(c.marketer, c.product, u"2"_s, u"2"_s);
        c.set(frm);
        m_questions.errors.clear();
        frm.btnPrint()->click();
        EXPECT_EQ(m_questions.errors, QStringList{c.message});
        // Both outputs are checked because the cases cover both methods: raw jobs for the ZPL ones
        // and drawn pages for the self-defined ones.
        EXPECT_TRUE(m_printers.jobs.isEmpty());
        EXPECT_TRUE(m_pages.files.isEmpty());
        EXPECT_TRUE(frm.btnPrint()->isEnabled());
        EXPECT_FALSE(frm.Busy);
        delete &frm;
    }
}

TEST_F(GrowerStickersPrintTest, TheLabelsAreForThePlotChosenInTheDialogNotTheListsCurrentOne)
{
    // The sticker is reduced to the plot number alone, so the printed text shows directly which
    // plot was used.
    ownRows(999, {{2, 30, 30, u""_s, {}, u"FieldNo"_s}});
    TTvADODataSet& plots = *data().FieldsQry;
    // The shared plots dataset is placed on plot 3 while the dialog will choose plot 2. With the
    // same plot in both, a print that followed the shared list would go unnoticed.
    ASSERT_TRUE(plots.Locate(u"FieldNo"_s, u"3"_s));
    auto* frm = TGrowerStickersCreateFrm::CreateForMarketer(data(), nullptr, 0);
    frm->ADate()->setDate(kDay);
    frm->edtProduct()->setText(u"1"_s);
    frm->edtAmount()->setText(u"1"_s);
    frm->cbSendZPL()->setChecked(true);
    const int chosen = plot(u"2"_s);
    QString title;
    // Only the pick list is answered, and other dialogs are rejected. The row is located in the
    // list's own dataset, which is what the form reads once the dialog is accepted.
    m_questions.dialogHandler = [&](QDialog& dialog) {
        auto* list = qobject_cast<TList1Frm*>(&dialog);
        if (!list)
            return int(QDialog::Rejected);
        title = list->windowTitle();
        list->DS1()->Locate(u"Code"_s, chosen);
        return int(mrOk);
    };
    // The double click opens the list modally, so the handler has already run and the plot is set
    // when this call returns.
    QTest::mouseDClick(frm->edtField(), Qt::LeftButton);
    EXPECT_EQ(title, LangText(621));
    EXPECT_EQ(frm->FieldCode, chosen);
    EXPECT_EQ(frm->edtField()->text(), u"2"_s);
    EXPECT_FALSE(frm->lblField()->text().isEmpty());
    // isVisibleTo tells whether the image would show if the form did, so the check holds even when
    // the dialog is not on the screen.
    EXPECT_TRUE(frm->imgCaution()->isVisibleTo(frm));   // before the plot's first pick, none recorded
    EXPECT_EQ(plots.FieldByName(u"FieldNo"_s).asString(), u"3"_s);   // the shared list stays where it was

    frm->btnPrint()->click();
    ASSERT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
    EXPECT_EQ(paramValue(lastCall(u"SP83s_GrowersStickers;1"_s), u"@PFieldCode"_s).toInt(), chosen);
    ASSERT_EQ(m_printers.jobs.size(), 1);
    EXPECT_EQ(jobLines(0).value(2), u"^FO30,30^AD^FD2^FS"_s);
}
