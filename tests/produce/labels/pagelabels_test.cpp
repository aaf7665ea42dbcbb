// The marketers' page layouts as the label printer gets them: read back from their PDF files,
// their barcodes decoded by zbar at the label printer's resolution.
#include "labelsfixture.h"

#include "produce/labels/pagelabellayouts.h"

#include "framework/reports/pagereport.h"
#include "framework/texts/langstrings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <zint.h>

namespace {
// Waits up to 30 seconds for the program and returns what it wrote to standard output. A program
// that cannot start or does not finish in time fails the test under its own name, and the callers
// go on with whatever text there is.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(30000)) << qPrintable(program);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The first page's size in millimetres.
QSizeF pageSizeMm(const QString& pdf)
{
    // The size is printed in points of 1/72 inch, so 283.46 points become 283.46 * 25.4 / 72 =
    // 100.0 mm. Without a match the result is an invalid size of -1 by -1, which equals no
    // expected page.
    static const QRegularExpression size(uR"(Page size:\s+([\d.]+) x ([\d.]+) pts)"_s);
    const QRegularExpressionMatch m = size.match(run(u"pdfinfo"_s, {pdf}));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) * (25.4 / 72) : QSizeF();
}

// The first page as a picture at `dpi`.
QImage pageImage(const QString& pdf, int dpi)
{
    // With -singlefile pdftoppm adds the ending itself, so the name is given without ".png" and
    // loaded with it.
    const QString png = pdf + u"-page"_s;
    run(u"pdftoppm"_s, {u"-r"_s, QString::number(dpi), u"-png"_s, u"-singlefile"_s, pdf, png});
    return QImage(png + u".png"_s);
}

// One symbol as zbar reports it. The modifiers tell GS1 data from plain Code 128, whose type is
// the same. The comparison lets whole lists be checked at once.
struct Decoded {
    QString type;
    QString modifiers;
    QString data;
    bool operator==(const Decoded&) const = default;
};

// Lets a failed comparison show the type, modifiers and data in readable form.
std::ostream& operator<<(std::ostream& out, const Decoded& d)
{
    return out << qPrintable(d.type) << " [" << qPrintable(d.modifiers) << "] " << qPrintable(d.data);
}

// What a scanner reads off the label printed at 203 dpi, top to bottom.
QList<Decoded> scan(const QString& pdf)
{
    // A name apart from pageImage's, so that pictures of the same PDF at different resolutions do
    // not replace each other.
    const QString png = pdf + u"-203"_s;
    run(u"pdftoppm"_s, {u"-r"_s, u"203"_s, u"-gray"_s, u"-png"_s, u"-singlefile"_s, pdf, png});
    QXmlStreamReader xml(run(u"zbarimg"_s, {u"-q"_s, u"--xml"_s, png + u".png"_s}));
    QList<Decoded> found;
    // readNextStartElement also returns false at a closing tag, so the end of the document is
    // tested as well; otherwise the search would stop before a second symbol.
    while (xml.readNextStartElement() || !xml.atEnd()) {
        if (xml.isStartElement() && xml.name() == u"symbol"_s) {
            // The attributes are taken first, because reading the children moves the reader away
            // from the symbol's own tag.
            Decoded d{xml.attributes().value(u"type"_s).toString(), xml.attributes().value(u"modifiers"_s).toString(), {}};
            while (xml.readNextStartElement())
                if (xml.name() == u"data"_s)
                    d.data = xml.readElementText();
            found << d;
        } else if (!xml.isStartElement()) {
            xml.readNext();
        }
    }
    return found;
}

// Pixels of a strong colour in a part of the page (millimetres from its corner).
int colouredPixels(const QString& pdf, const QRectF& mm)
{
    // At 50 dpi a millimetre is about 1.97 pixels, so a cell of 33 mm is some 65 pixels wide. That
    // is coarse, but enough to tell a coloured picture from none.
    const QImage page = pageImage(pdf, 50);
    const double dpm = 50 / 25.4;
    int count = 0;
    // The page's own edge also ends the loops, so a part reaching beyond the page is cut off and a
    // picture that failed to load counts as 0.
    for (int y = int(mm.top() * dpm); y < int(mm.bottom() * dpm) && y < page.height(); ++y)
        for (int x = int(mm.left() * dpm); x < int(mm.right() * dpm) && x < page.width(); ++x)
            count += QColor(page.pixel(x, y)).hsvSaturation() > 100 ? 1 : 0;
    return count;
}

bool sameSize(const QSizeF& a, const QSizeF& b)
{
    // The 0.2 mm leave room for a size rounded to whole points, where the error is at most half a
    // point, about 0.18 mm.
    return std::abs(a.width() - b.width()) < 0.2 && std::abs(a.height() - b.height()) < 0.2;
}
} // namespace

class PageLabelsTest : public LabelsTest {
protected:
    // The dialog for a page layout: the sticker chosen by name, or the type by index.
    TGrowerStickersCreateFrm& pageDialog(int marketer, int product, const QString& plotNo, int sticker, int type,
                                         const QString& amount = u"1"_s)
    {
        // A sticker of 0 leaves the dialog's own choice alone, and a type of -1 leaves no type
        // chosen.
        TGrowerStickersCreateFrm& frm = dialog(marketer, product, plotNo, amount);
        if (sticker != 0) {
            // A code the dialog does not list is added, so that a test can choose any sticker
            // whatever the list was filled with.
            if (frm.cmbSelectSticker()->findData(sticker) < 0)
                frm.cmbSelectSticker()->addItem(QString::number(sticker), sticker);
            frm.setSelectedSticker(sticker);
        }
        frm.cmbStickerType()->setCurrentIndex(type);
        return frm;
    }

    // The layout of the last print, filled from its label data.
    TPageStickersLayout printedLayout(TGrowerStickersCreateFrm& frm)
    {
        // Any error box fails the test here. The layout is the one the dialog holds, so the tests
        // read it before they delete the dialog.
        EXPECT_EQ(print(frm), QStringList());
        return frm.PageStickersLayout();
    }

    // Prints and gives the error boxes shown; the PDF files are in m_pages.
    QStringList print(TGrowerStickersCreateFrm& frm)
    {
        // The captures outlive a single dialog, so they are emptied before each print. The PDF
        // names count from the length of this list and start again at 1.pdf; a file must therefore
        // be read before the next print.
        m_pages.files.clear();
        m_pages.printers.clear();
        m_pages.copies.clear();
        m_questions.errors.clear();
        frm.btnPrint()->click();
        // Checked after each print, whether it succeeded, was cancelled or failed: the dialog has
        // to be ready for another one.
        EXPECT_TRUE(frm.btnPrint()->isEnabled());
        EXPECT_FALSE(frm.Busy);
        return m_questions.errors;
    }

    // Gives a product its own barcode number. A null number is stored as NULL, and the label data
    // then make one of grower and product.
    void productBarcode(int marketer, int product, const QString& number)
    {
        sql(u"UPDATE ExtMarketerProducts SET EanNo = %1 WHERE MarketerCode = %2 AND Code = %3"_s
                .arg(number.isNull() ? u"NULL"_s : u'\'' + number + u'\'')
                .arg(marketer)
                .arg(product));
    }
};

TEST_F(PageLabelsTest, TheMarketerAndTheStickerChooseTheLayout)
{
    struct Case {
        const char* name;
        int marketer;
        int product;
        int sticker;
        int type;
        QSizeF page;        // empty: nothing prints
        QString text;       // on the label, blanks left out
        QString notText;
        QString printer;
    };
    const QString zebra = u"Zebra-ZD420"_s;
    // With no type chosen marketer 102 prints its first type, while marketer 112 prints nothing.
    // The stickers of marketer 104 go out without a queue name; the other printed cases go to the
    // queue chosen in the dialog.
    const Case cases[] = {
        {"the grower's own", 0, 1, 0, 0, {100, 40}, u"produceofIsraelCLASS1"_s, {}, zebra},
        {"Zelun, second type", 102, 201, 0, 1, {100, 40}, u"Growers"_s, {}, zebra},
        {"Zelun, first type", 102, 201, 0, 0, {75, 38}, u"Zelun"_s, u"Growers"_s, zebra},
        {"Zelun, no type chosen", 102, 201, 0, -1, {75, 38}, u"Zelun"_s, u"Growers"_s, zebra},
        {"KVR", 104, 5102, 1040, 0, {100, 40}, u"Tel.+97285550104"_s, {}, QString()},
        {"KVR's JQX label", 104, 5105, 1047, 0, {105, 80}, u"Klasse/Class/Cat.I"_s, {}, QString()},
        {"KVR's JQX label without a picture", 104, 5103, 1050, 0, {105, 80}, u"Supplier"_s, {}, QString()},
        {"Borec", 111, 1101, 1110, 0, {70.1, 32}, u"05/03"_s, {}, zebra},
        {"Borec's JQX label", 111, 1101, 1113, 0, {105, 80}, u"Packhouse"_s, {}, zebra},
        {"Edeka", 111, 1103, 1199, 0, {68, 54}, u"Ursprung:Israel"_s, {}, zebra},
        {"Tavor, 7.5 x 3.5", 112, 1201, 0, 0, {75, 38}, u"Ashmark"_s, {}, zebra},
        {"Tavor, 10 x 5", 112, 1201, 0, 1, {100, 40}, u"Ashmark"_s, {}, zebra},
        {"Vinsk", 125, 2501, 125, 0, {70.1, 32}, u"MoshavGidona,Israel"_s, {}, zebra},
        {"KVR, a sticker without a page layout", 104, 5101, 1051, 0, {}, {}, {}, {}},
        {"Borec, the same", 111, 1101, 1120, 0, {}, {}, {}, {}},
        {"Tavor, no type chosen", 112, 1201, 0, -1, {}, {}, {}, {}},
        {"Vinsk, another sticker", 125, 2501, 1250, 0, {}, {}, {}, {}},
        {"a marketer without page layouts", 115, 1501, 1150, 0, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGrowerStickersCreateFrm& frm = pageDialog(c.marketer, c.product, u"1"_s, c.sticker, c.type);
        // Holds for the cases that print nothing too: a sticker without a page layout is passed
        // over without an error box.
        EXPECT_EQ(print(frm), QStringList());
        if (c.page.isEmpty()) {
            EXPECT_TRUE(m_pages.files.isEmpty());
        } else {
            ASSERT_EQ(m_pages.files.size(), 1);
            EXPECT_TRUE(sameSize(pageSizeMm(m_pages.files[0]), c.page)) << pageSizeMm(m_pages.files[0]).width() << " x "
                                                                        << pageSizeMm(m_pages.files[0]).height();
            // The blanks are removed from the PDF's text, which is why the expected texts are
            // written without them.
            const QString text = compact(pdfPages(m_pages.files[0]).value(0));
            EXPECT_TRUE(text.contains(c.text)) << qPrintable(text);
            // Every string contains the empty one, so an empty notText must not be tested.
            if (!c.notText.isEmpty()) {
                EXPECT_FALSE(text.contains(c.notText)) << qPrintable(text);
            }
            EXPECT_EQ(m_pages.printers, QStringList{c.printer});
        }
        // A page layout must not reach the printer as a raw job as well.
        EXPECT_TRUE(m_printers.jobs.isEmpty());
        delete &frm;
    }
}

TEST_F(PageLabelsTest, TheLabelsCarryTheirRulesFilling)
{
    // The grower's own label: PPIS only for an organic plot (8 is, 1 is not).
    for (const auto& [plotNo, ppis] : {std::pair{u"8"_s, true}, std::pair{u"1"_s, false}}) {
        SCOPED_TRACE(qPrintable(plotNo));
        TGrowerStickersCreateFrm& frm = pageDialog(0, 1, plotNo, 0, 0);
        ASSERT_EQ(print(frm), QStringList());
        // value(0) gives an empty string when no file or page was made, so the checks below fail
        // instead of reading past the end.
        const QString text = compact(pdfPages(m_pages.files.value(0)).value(0));
        EXPECT_TRUE(text.contains(u"Field:"_s + plotNo)) << qPrintable(text);
        EXPECT_TRUE(text.contains(u"4063061234568"_s)) << qPrintable(text);   // GGN
        // Comparing with the flag tests both directions: the number must be there for plot 8 and
        // missing for plot 1.
        EXPECT_EQ(text.contains(u"PPIS024681357"_s), ppis) << qPrintable(text);
        delete &frm;
    }

    // KVR: the plot text, "Grower: ", and "GGN: " unless the product goes to destination 3.
    for (const auto& [product, line] : {std::pair{5102, u"GGN:4063061234568"_s}, std::pair{5104, u"024681357"_s}}) {
        SCOPED_TRACE(product);
        TGrowerStickersCreateFrm& frm = pageDialog(104, product, u"1"_s, 1040, 0);
        TPageStickersLayout layout = printedLayout(frm);
        // Stops here if no layout was chosen, before its components are read.
        ASSERT_NE(layout.report, nullptr);
        // The blanks are dropped, so only the wording counts: product 5102 shows the GGN with its
        // prefix, 5104 the bare PPIS number.
        EXPECT_EQ(QString(layout.form->component<TReportLabel>(u"PPIS"_s).caption).remove(u' '), line);
        EXPECT_EQ(layout.form->component<TReportLabel>(u"lblField1"_s).caption, u"שרי אדום/1"_s);
        EXPECT_EQ(layout.form->component<TReportLabel>(u"lblGrower1"_s).caption, u"Grower: 5"_s);
        for (const QString& name : {u"imgKVR"_s, u"bcField"_s, u"Tel"_s})
            EXPECT_TRUE(layout.form->component(name)->enabled) << qPrintable(name);
        // The brand line is on the form but switched off for this sticker, unlike the three
        // components above.
        EXPECT_FALSE(layout.form->component(u"BrandLine"_s)->enabled);
        delete &frm;
    }

    // Borec's and Vinsk's: the product's type and the plot, the day as dd/mm, one logo.
    for (const auto& [marketer, product, sticker, borec] : {std::tuple{111, 1101, 1110, true},
                                                            std::tuple{125, 2501, 125, false}}) {
        SCOPED_TRACE(marketer);
        TGrowerStickersCreateFrm& frm = pageDialog(marketer, product, u"7"_s, sticker, 0);
        TPageStickersLayout layout = printedLayout(frm);
        // The product's type and the plot are joined by a slash: type 3 on plot 7 gives 3/7, type
        // 19 gives 19/7.
        EXPECT_EQ(layout.form->component<TReportLabel>(u"lblField21"_s).caption,
                  marketer == 111 ? u"3/7"_s : u"19/7"_s);
        EXPECT_EQ(layout.form->component<TReportLabel>(u"lblWeekly21"_s).caption, u"05/03"_s);
        EXPECT_EQ(layout.form->component<TReportLabel>(u"PPIS21"_s).caption, u"024681357"_s);
        // Both marketers use components of the same names, so each logo is checked: one must be on
        // and the other off.
        EXPECT_EQ(layout.form->component(u"imgBorec"_s)->enabled, borec);
        EXPECT_EQ(layout.form->component(u"imgVinsk"_s)->enabled, !borec);
        delete &frm;
    }
}

TEST_F(PageLabelsTest, TheJqxLabelShowsThePictureOfItsSticker)
{
    // The form holds all nine pictures, and the sticker decides which of them is enabled.
    const QString pictures[] = {u"imgR"_s,      u"ImgY"_s,      u"ImgO"_s,   u"ImgBi"_s,   u"imgRamiro"_s,
                                u"imgRadish"_s, u"imgTri"_s,    u"imgTOM"_s, u"imgMelon"_s};
    // Where the picture is printed, in millimetres: a square of 33 mm starting 69 mm from the left
    // and 3 mm from the top.
    const QRectF pictureCell(69, 3, 33, 33);
    struct Case {
        int marketer;
        int sticker;
        QString shown;   // empty: none
        double left;
        int supplierPoints;
    };
    // The left margin and the supplier's type size follow the marketer: 1 mm and 12 points for
    // 104, 0 mm and 10 points for 111. Sticker 1050 expects no picture.
    const Case cases[] = {{104, 1047, u"imgTri"_s, 1, 12}, {104, 1050, {}, 1, 12}, {111, 1111, u"imgR"_s, 0, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sticker);
        TGrowerStickersCreateFrm& frm = pageDialog(c.marketer, c.marketer == 104 ? 5105 : 1101, u"4"_s, c.sticker, 0);
        TPageStickersLayout layout = printedLayout(frm);
        // A cast to a reference throws if another form was chosen, so the test fails here rather
        // than on a wrong member.
        auto& jqx = dynamic_cast<TJQXStickersFrm&>(*layout.form);
        EXPECT_EQ(jqx.MarketerCode, c.marketer);
        EXPECT_DOUBLE_EQ(jqx.QR1.margins.left(), c.left);
        EXPECT_EQ(jqx.component<TReportLabel>(u"SupplierName"_s).font.pointSize(), c.supplierPoints);
        EXPECT_FALSE(jqx.component(u"JQXid"_s)->enabled);
        for (const QString& picture : pictures)
            EXPECT_EQ(jqx.component(picture)->enabled, picture == c.shown) << qPrintable(picture);
        // The components say what should print; this looks at the paper. More than 100 coloured
        // pixels of some 4200 in the cell mean a picture, and the two sides must agree for
        // stickers without one as well.
        EXPECT_EQ(colouredPixels(m_pages.files.value(0), pictureCell) > 100, !c.shown.isEmpty());
        delete &frm;
    }
}

TEST_F(PageLabelsTest, EdekaPrintsOhneForItsTwoBarcodesOnlyAndShiftsTheBand)
{
    struct Case {
        QString number;   // the product's own; null: the one made of grower and product
        bool ohne;
    };
    // The last number differs from the second only in its last two digits, so a match on part of
    // the number would show up here.
    const Case cases[] = {{u"4311502112754"_s, true}, {u"4311502112334"_s, true}, {QString(), false},
                          {u"4311502112341"_s, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.number));
        productBarcode(111, 1103, c.number);
        TGrowerStickersCreateFrm& frm = pageDialog(111, 1103, u"5"_s, 1199, 0);
        frm.edtDeviation()->setText(u"12"_s);
        TPageStickersLayout layout = printedLayout(frm);
        auto& edeka = dynamic_cast<TEdekaStickersFrm&>(*layout.form);
        // The report is prepared again before the components and their positions are read.
        ASSERT_EQ(edeka.QR1.prepare(), 1);
        EXPECT_EQ(edeka.component(u"ohne"_s)->enabled, c.ohne);
        // The deviation is entered in pixels, while margins are in millimetres, so 12 is converted
        // before it is compared.
        EXPECT_NEAR(edeka.QR1.margins.left(), TPageReport::pixelsToMm(12), 1e-9);
        const auto& cert = edeka.component<TReportLabel>(u"Cert"_s);
        EXPECT_EQ(cert.caption, u"JQX00005"_s);
        // The heading has to stay clear to the right of the certificate's left edge, by more than
        // 4 pixels.
        EXPECT_GT(edeka.component(u"Certlbl"_s)->rect.left(), cert.rect.left() + TPageReport::pixelsToMm(4));
        // The mark is coloured, so its corner of the printed label shows colour only for the two
        // numbers that carry it.
        EXPECT_EQ(colouredPixels(m_pages.files.value(0), {49, 33, 18, 17}) > 50, c.ohne);
        delete &frm;
    }
}

TEST_F(PageLabelsTest, ALongProductNameShrinksToItsFloorAndStillPrints)
{
    // The phrase has 28 characters; five of them make 140, cut to 120, far more than the label
    // holds at its full type size.
    const QString longName = QString(u"Cherry tomatoes on the vine "_s).repeated(5).left(120);
    struct Case {
        const char* name;
        int marketer;
        int product;
        int type;
        QString productName;
        QString label;
        int points;
        QString upright;   // the product again along the right edge
    };
    const Case cases[] = {
        {"own label, long", 0, 1, 0, longName, u"lblProduct1M0"_s, 6, u"lblProduct2M0"_s},
        {"own label, short", 0, 1, 0, u"Cherry"_s, u"lblProduct1M0"_s, 22, u"lblProduct2M0"_s},
        {"traceability, long", 102, 201, 1, longName, u"lblProduct1"_s, 6, u"lblProduct2"_s},
        {"traceability, short", 102, 201, 1, u"Cherry"_s, u"lblProduct1"_s, 22, u"lblProduct2"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The grower's own products and a marketer's products take the printed name from different
        // tables and columns.
        if (c.marketer == 0)
            sql(u"UPDATE MarketersProducts SET NameToPrint = '%1' WHERE UserCode = 5 AND UserSerial = 1"_s.arg(c.productName));
        else
            sql(u"UPDATE ExtMarketerProducts SET EngName = '%1' WHERE MarketerCode = 102 AND Code = 201"_s.arg(c.productName));
        TGrowerStickersCreateFrm& frm = pageDialog(c.marketer, c.product, u"1"_s, 0, c.type);
        TPageStickersLayout layout = printedLayout(frm);
        // The type size is read after the layout has been prepared, since the fitting depends on
        // the text and its room: 22 points for "Cherry", 6 for the long name.
        ASSERT_EQ(layout.report->prepare(), 1);
        EXPECT_EQ(layout.form->component<TReportLabel>(c.label).font.pointSize(), c.points);
        // Along the edge a name that does not fit keeps its start and ends in an ellipsis.
        const QString upright = layout.form->component<TReportLabel>(c.upright).caption;
        // Only the long name of 120 characters passes this limit. Its first 12, "Cherry tomat",
        // must survive the shortening, while "Cherry" must come through whole.
        if (c.productName.size() > 20) {
            EXPECT_TRUE(upright.startsWith(c.productName.left(12)) && upright.endsWith(u'…')) << qPrintable(upright);
        } else {
            EXPECT_EQ(upright, c.productName);
        }
        EXPECT_EQ(m_pages.files.size(), 1);
        delete &frm;
    }
}

TEST_F(PageLabelsTest, CopiesOneJobOfTheAmountOrAJobALabelUntilCancel)
{
    struct Case {
        const char* name;
        bool separately;
        int cancelAtJob;   // 0: never
        QList<int> copies;
    };
    // The same amount of 3 is sent as one job with three copies or as three jobs with one each.
    // Cancel during the second job lets that job finish and keeps the third from starting.
    const Case cases[] = {
        {"one job of three", false, 0, {3}},
        {"three jobs of one", true, 0, {1, 1, 1}},
        {"Cancel during the second", true, 2, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGrowerStickersCreateFrm& frm = pageDialog(0, 1, u"1"_s, 0, 0, u"3"_s);
        frm.cbSend1()->setChecked(c.separately);
        int job = 0;
        // Runs inside the print, as each job is directed to its file. The count starts at 1, so a
        // cancelAtJob of 0 never matches.
        m_pages.onJob = [&] {
            if (++job == c.cancelAtJob)
                frm.JvXPButton2()->click();
        };
        EXPECT_EQ(print(frm), QStringList());
        // The function refers to locals of this round, so it must not outlive them.
        m_pages.onJob = nullptr;
        EXPECT_EQ(m_pages.copies, c.copies);
        // The loop below indexes the files by the expected copies, so the counts have to agree
        // first.
        ASSERT_EQ(m_pages.files.size(), c.copies.size());
        // A PDF makes no copies of its own: each copy is a page of the job.
        for (qsizetype i = 0; i < c.copies.size(); ++i)
            EXPECT_EQ(pdfPages(m_pages.files[i]).size(), c.copies[i]);
        EXPECT_EQ(GrowerStickersCreateFrm, &frm);   // Cancel stopped the print, not the dialog
        delete &frm;
    }

    // Preview: on screen only.
    TGrowerStickersCreateFrm& frm = pageDialog(0, 1, u"1"_s, 0, 0, u"3"_s);
    frm.ckbPreview()->setChecked(true);
    QString shown;
    // Answers the preview at once, since an open dialog would hold up the test, and notes that it
    // was really a print preview.
    m_questions.dialogHandler = [&](QDialog& dialog) {
        if (qobject_cast<QPrintPreviewDialog*>(&dialog))
            shown = u"preview"_s;
        return int(QDialog::Rejected);
    };
    EXPECT_EQ(print(frm), QStringList());
    EXPECT_EQ(shown, u"preview"_s);
    // Closing the preview must not start a job either, although three copies were asked for.
    EXPECT_TRUE(m_pages.files.isEmpty());
    delete &frm;
}

TEST_F(PageLabelsTest, EachBarcodeScansAsTheValueItsFieldGives)
{
    // Clears any number stored for the product, so that the expected 7290005011030 is the one the
    // label data make.
    productBarcode(111, 1103, QString());   // the number made of grower and product
    struct Case {
        const char* name;
        int marketer;
        int product;
        int sticker;
        int type;
        QList<Decoded> scanned;
        int symbology;   // of the main barcode
        QString component;
    };
    // Products 201 and 203 share a component but not a symbology. The GS1 one scans as identifier
    // 01 followed by 14 digits, without brackets: 01 and 07290005002038. Sticker 1040 carries two
    // barcodes, so both are expected.
    const Case cases[] = {
        {"own label: Code 128", 0, 1, 0, 0, {{u"CODE-128"_s, {}, u"7290005000010"_s}}, BARCODE_CODE128, u"QrEan1M0"_s},
        {"traceability: EAN-128 without identifiers, plain Code 128", 102, 201, 0, 1,
         {{u"CODE-128"_s, {}, u"7290005002014"_s}}, BARCODE_CODE128, u"QrEan1"_s},
        {"traceability: EAN-128 of GS1 data", 102, 203, 0, 0, {{u"CODE-128"_s, u"GS1"_s, u"0107290005002038"_s}},
         BARCODE_GS1_128, u"QrEan1"_s},
        {"KVR: the plot, then EAN-13", 104, 5102, 1040, 0,
         {{u"CODE-128"_s, {}, u"1"_s}, {u"EAN-13"_s, {}, u"7290005051029"_s}}, BARCODE_EANX_CHK, u"QrEan1"_s},
        {"Borec: Code 128", 111, 1101, 1110, 0, {{u"CODE-128"_s, {}, u"7290005011016"_s}}, BARCODE_CODE128,
         u"QrEan21"_s},
        {"Edeka: EAN-13 of its number", 111, 1103, 1199, 0, {{u"EAN-13"_s, {}, u"7290005011030"_s}}, BARCODE_EANX_CHK,
         u"BarCode"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGrowerStickersCreateFrm& frm = pageDialog(c.marketer, c.product, u"1"_s, c.sticker, c.type);
        TPageStickersLayout layout = printedLayout(frm);
        const auto& code = layout.form->component<TPageLabelBarcode>(c.component);
        EXPECT_EQ(code.encodedSymbology(), c.symbology);
        // The component BarCode takes its number from LuWeight1, the others from EanNo.
        const QString field = c.component == u"BarCode"_s ? u"LuWeight1"_s : u"EanNo"_s;
        EXPECT_EQ(code.value(), frm.Qry1().FieldByName(field).asString());
        QList<Decoded> scanned = scan(m_pages.files.value(0));
        // Sorted by type so that the order in which zbar finds the codes does not matter; CODE-128
        // comes before EAN-13, as in the expected lists.
        std::sort(scanned.begin(), scanned.end(), [](const Decoded& a, const Decoded& b) { return a.type < b.type; });
        // The whole list is compared, so a barcode too many fails as surely as a missing or
        // unreadable one.
        EXPECT_EQ(scanned, c.scanned);
        delete &frm;
    }
}

TEST_F(PageLabelsTest, ABarcodeTheDataCannotMakeStopsThePrintNamingTheValue)
{
    struct Case {
        const char* name;
        int marketer;
        int product;
        int sticker;
        int type;
        QString number;
        QString message;
    };
    // Each message names the offending value, and some add what is wrong with it. For
    // 7290005051028 the first twelve digits give a weighted sum of 41, so the message offers 9 as
    // the right check digit. Identifier 01 takes 14 digits, which 123 does not fill.
    const Case cases[] = {
        {"letters for EAN-13", 104, 5102, 1040, 0, u"72900A5051029"_s, LangText(1916).arg(u"72900A5051029"_s)},
        {"too few digits for EAN-13", 104, 5102, 1040, 0, u"72900"_s, LangText(1916).arg(u"72900"_s)},
        {"a wrong check digit", 104, 5102, 1040, 0, u"7290005051028"_s,
         LangText(1917).arg(u"7290005051028"_s).arg(9)},
        {"an unknown GS1 identifier", 102, 201, 0, 0, u"(23)123"_s, LangText(1918).arg(u"(23)123"_s, u"23"_s)},
        {"GS1 data too short for their identifier", 102, 201, 0, 1, u"(01)123"_s,
         LangText(1919).arg(u"(01)123"_s, u"01"_s)},
        {"GS1 data with a wrong check digit", 102, 201, 0, 0, u"(01)07290005002039"_s,
         LangText(1963).arg(u"(01)07290005002039"_s, u"01"_s)},
        {"Hebrew for Code 128", 125, 2501, 125, 0, u"קוד"_s, LangText(1921).arg(u"קוד"_s)},
        {"too long for its place", 102, 201, 0, 0, u"(01)07290005002038(10)ABCDEFGH"_s,
         LangText(1961).arg(u"(01)07290005002038(10)ABCDEFGH"_s)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        productBarcode(c.marketer, c.product, c.number);
        TGrowerStickersCreateFrm& frm = pageDialog(c.marketer, c.product, u"1"_s, c.sticker, c.type, u"2"_s);
        // Two labels as separate jobs: the single message expected below shows that the print
        // stops at the first label instead of complaining once for each.
        frm.cbSend1()->setChecked(true);
        EXPECT_EQ(print(frm), QStringList{c.message});
        // No job was started, so not even part of a label reaches the printer.
        EXPECT_TRUE(m_pages.files.isEmpty());
        delete &frm;
    }
    // The Edeka shift is read as a whole number.
    TGrowerStickersCreateFrm& frm = pageDialog(111, 1103, u"1"_s, 1199, 0);
    // Text that is no number ends in an error box and prints nothing, rather than counting as a
    // shift of 0.
    frm.edtDeviation()->setText(u"abc"_s);
    EXPECT_EQ(print(frm), QStringList{LangText(1901)});
    EXPECT_TRUE(m_pages.files.isEmpty());
    delete &frm;
}
