/*
 * Builds the page labels as reports of named elements and fills them from the label data. Each
 * form's constructor lays out its reports through setUpReport, which registers them so that
 * component can find an element by name. A fill method then writes captions, encodes barcodes and
 * switches on the optional elements. Steps that depend on the finished content, such as shrinking
 * text or showing a mark, wait for the BeforePrint handlers where a form has them. A barcode that
 * cannot be encoded throws out of the fill method, leaving the label partly filled.
 */
#include "pagelabellayouts.h"
#include "pagelabelpictures.h"

#include "framework/db/dataset.h"

#include <QFontMetricsF>
#include <QImage>

#include <array>

using namespace Qt::StringLiterals;

namespace {
// Shrinking stops at this size, and a font that starts at or below it is not reduced.
constexpr int kFloorPoints = 6;

double px(double pixels) { return TPageReport::pixelsToMm(pixels); }

TReportLabel& label(TReportBand& band, const QString& name, const QRectF& rect, const QString& caption, double points,
                    bool bold = false, Qt::Alignment alignment = Qt::AlignLeft, int rotation = 0)
{
    TReportLabel& label = band.addLabel(rect, caption);
    label.name = name;
    label.font.setPointSizeF(points);
    label.font.setBold(bold);
    // AlignAbsolute keeps left and right as given; without it Qt mirrors them for right-to-left
    // text, and Hebrew data would jump to the other side of its cell.
    label.alignment = alignment | Qt::AlignAbsolute | Qt::AlignVCenter;
    label.rotation = rotation;
    return label;
}

// Read bottom to top, along the label's short side.
TReportLabel& upright(TReportBand& band, const QString& name, const QRectF& rect, double points, bool bold = false)
{
    // The text is turned by 90 degrees, so the rect's height is the room for its length and the
    // rect's width the room for its letters.
    return label(band, name, rect, {}, points, bold, Qt::AlignHCenter, 90);
}

TPageLabelBarcode& barcode(TReportBand& band, const QString& name, const QRectF& rect, TPageSymbology symbology,
                           bool showText)
{
    // The element holds no symbol yet; a fill method has to call setValue before any bars appear.
    auto& code = band.addElement(std::make_unique<TPageLabelBarcode>(rect, symbology, showText));
    code.name = name;
    return code;
}

TReportPaint& picture(TReportBand& band, const QString& name, const QRectF& rect, TLabelPicture kind)
{
    TReportPaint& paint = band.addPaint(rect, LabelPicture(kind));
    paint.name = name;
    // Pictures start switched off because several may share one spot; the fill methods or a
    // BeforePrint handler switch on the one that applies.
    paint.enabled = false;
    return paint;
}

void shape(TReportBand& band, const QRectF& rect, TReportShape::Shape kind, double penWidth = 0.3)
{
    band.addShape(rect, kind).penWidth = penWidth;
}

// The screen pixels of a layout's sizes: text is measured as the layouts were drawn.
const QImage& screenMetrics()
{
    // Built once at 96 dots per inch, about 3780 per metre, so that measured widths do not change
    // with the printer or the user's screen.
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        i.setDotsPerMeterX(qRound(96 / 0.0254));
        i.setDotsPerMeterY(qRound(96 / 0.0254));
        return i;
    }();
    return image;
}

double textPixels(const QFont& font, const QString& text)
{
    return QFontMetricsF(font, &screenMetrics()).horizontalAdvance(text);
}

// The product pictures by the last digit of the sticker code.
constexpr std::array<std::pair<const char16_t*, TLabelPicture>, 9> kProductPictures{{
    {u"imgR", TLabelPicture::RedPepper},
    {u"ImgY", TLabelPicture::YellowPepper},
    {u"ImgO", TLabelPicture::OrangePepper},
    {u"ImgBi", TLabelPicture::BicolourPepper},
    {u"imgRamiro", TLabelPicture::RamiroPepper},
    {u"imgRadish", TLabelPicture::Radish},
    {u"imgTri", TLabelPicture::TricolourPepper},
    {u"imgTOM", TLabelPicture::Tomato},
    {u"imgMelon", TLabelPicture::Melon},
}};

// The strips along a label's right edge hold one line: a text longer than its strip is set
// smaller, down to the floor, and what still does not fit ends in an ellipsis instead of losing
// both its ends.
void fitUpright(TReportLabel& label)
{
    // The text runs along the rect's height: a 29 mm strip is about 109.6 pixels, less 2 for a
    // little air.
    const double length = label.rect.height() * 96.0 / 25.4 - 2;
    // Starts from the font's present size, so a strip shrunk for one copy is not enlarged again
    // for the next.
    ShrinkLabelToWidth(label, length, label.font.pointSize());
    // The caption itself is replaced; when the handler runs again the shortened text already fits
    // and stays as it is.
    label.caption = QFontMetricsF(label.font, &screenMetrics()).elidedText(label.caption, Qt::ElideRight, length);
}

// The Edeka label's barcodes that print the `ohne` mark.
const QStringList kOhneBarcodes{u"4311502112334"_s, u"4311502112754"_s};
} // namespace

// Without a dataset each field reads as empty. Captions then stay blank, but a barcode given such
// a value throws.
QString TPageLabelSource::value(const QString& field) const
{
    return data ? data->FieldByName(field).asString() : QString();
}

TPageLabelFrm::~TPageLabelFrm() = default;

// Looks through the reports in the order they were set up and gives the first match, or nullptr.
// Names therefore have to differ across one form's reports, as the endings 1, 21 and M0 do in
// TSticker1RFrm. Callers here use the result unchecked, so renaming an element means renaming it
// in the fill methods and handlers too.
TReportElement* TPageLabelFrm::component(const QString& name) const
{
    for (const TPageReport* report : m_reports)
        if (TReportElement* element = report->findElement(name))
            return element;
    return nullptr;
}

// One text for several labels, typically the main cell and its repeat on the strip along the right
// edge.
void TPageLabelFrm::setCaption(std::initializer_list<QString> names, const QString& text) const
{
    for (const QString& name : names)
        component<TReportLabel>(name).caption = text;
}

// Switches on the brand line and turns QrEan1 into an EAN-128 code. An empty brand keeps the
// caption the constructor gave.
void TPageLabelFrm::fillBrandAndEan128(const TPageLabelSource& source, const QString& brand) const
{
    auto& brandLine = component<TReportLabel>(u"BrandLine"_s);
    brandLine.enabled = true;
    if (!brand.isEmpty())
        brandLine.caption = brand;
    auto& code = component<TPageLabelBarcode>(u"QrEan1"_s);
    // Symbology and width come before setValue, which encodes for both as they stand at that
    // moment. In the other order the value would be judged as EAN-13.
    code.symbology = TPageSymbology::Ean128;
    code.rect.setWidth(px(160));
    code.setValue(source.value(u"EanNo"_s));
}

TReportBand& TPageLabelFrm::setUpReport(TPageReport& report, double width, double length, double bottomMargin,
                                        const QString& bandName)
{
    // Registration is what lets component and setCaption reach this report's elements.
    m_reports.push_back(&report);
    // ExactMatch keeps Qt from swapping the label's size for a standard paper size that is merely
    // close to it.
    report.pageSize = QPageSize(QSizeF(width, length), QPageSize::Millimeter, {}, QPageSize::ExactMatch);
    report.orientation = QPageLayout::Portrait;
    report.margins = QMarginsF(0, 0, 0, bottomMargin);
    // Each text in its own direction: the layouts are English, the data often Hebrew.
    report.direction = Qt::LayoutDirectionAuto;
    report.font = QFont(u"DejaVu Sans"_s, 8);
    report.firstPageHeader = false;
    report.itemCount = 1;
    // The band takes all of the page above the bottom margin: a 40 mm label with a 10 mm margin
    // leaves 30 mm, and elements have to stay within that.
    TReportBand& band = report.addBand(TReportBandKind::Detail, length - bottomMargin);
    band.name = bandName;
    band.forceNewPage = true;   // each copy a label of its own
    return band;
}

// Takes off one point at a time until the text fits the width or the floor is reached; what is
// still too wide then is left so. The size restarts from `from`, so with a fixed start an earlier,
// longer text does not leave a later one small.
void ShrinkLabelToWidth(TReportText& label, double pixels, int from)
{
    int points = from;
    label.font.setPointSize(points);
    const QString text = label.text();
    while (points > kFloorPoints && textPixels(label.font, text) > pixels)
        label.font.setPointSize(--points);
}

// --- the traceability labels ----------------------------------------------------------------

TSticker1RFrm::TSticker1RFrm()
{
    // QR1: the product across the top, the day's code, plot and product again along the right edge.
    TReportBand& b1 = *(Loop1 = &setUpReport(QR1, 100.0, 40.0, 10.0, u"Loop1"_s));
    // The handler holds this form's pointer, so the form has to stay alive until its report has
    // printed.
    Loop1->BeforePrint = [this](TReportBand& band) { return Loop1BeforePrint(band); };
    // The width of 242 pixels is repeated in Loop1BeforePrint, which shrinks the text to it;
    // change both together.
    label(b1, u"lblProduct1"_s, {1.5, 0.3, px(242), 9.2}, {}, 22, true);
    TReportLabel& brand = label(b1, u"BrandLine"_s, {66.5, 0.5, 18.5, 8.5}, u"Ashmark"_s, 8, true, Qt::AlignRight);
    // Shares its corner with imgKVR: FillTraceability switches on this line, FillKvr the logo.
    brand.enabled = false;
    brand.wordWrap = true;   // "Zelun Growers" on two lines beside the product
    picture(b1, u"imgKVR"_s, {66.5, 0.8, 18.5, 8}, TLabelPicture::KvrLogo);
    label(b1, u"lblGrowerName"_s, {1.5, 9.5, 52, 4}, {}, 10, true);
    label(b1, u"lblWeight"_s, {54, 9.5, 31, 4}, {}, 10, true, Qt::AlignRight);
    label(b1, u"lblField1"_s, {1.5, 13.5, 30, 3.6}, {}, 8);
    label(b1, u"lblCode1"_s, {31.5, 13.4, 14, 3.8}, {}, 9, true);
    label(b1, u"PPIS"_s, {45.5, 13.5, 39.5, 3.6}, {}, 8, false, Qt::AlignRight);
    // EAN-13 holds for FillKvr only; FillTraceability changes the symbology and the width through
    // fillBrandAndEan128.
    barcode(b1, u"QrEan1"_s, {1.5, 17.5, 46, 12}, TPageSymbology::Ean13, true);
    label(b1, u"lblDeclaration"_s, {49, 17.7, 36, 3.3}, u"produce of Israel   CLASS 1"_s, 7, false, Qt::AlignRight);
    label(b1, u"Tel"_s, {49, 21, 36, 3.3}, u"Tel. +972 8 555 0104"_s, 7, false, Qt::AlignRight).enabled = false;
    // Shown by FillKvr alone. A plot number without a leading parenthesis is encoded as plain Code
    // 128. At two dots a module, 36 mm has room for 143 modules: 20 of quiet zone, 35 for start,
    // check and stop, and 88 for eight symbol characters.
    barcode(b1, u"bcField"_s, {49, 24.5, 36, 5}, TPageSymbology::Ean128, false).enabled = false;
    // Divides the main label from the four upright strips, which repeat its key data between 86.2
    // and 99.5 mm.
    shape(b1, {85.5, 0.5, 0.5, 29}, TReportShape::VerticalLine);
    upright(b1, u"lblCode2"_s, {86.2, 0.5, 3.4, 29}, 8, true);
    upright(b1, u"lblField2"_s, {89.6, 0.5, 3.3, 29}, 7);
    upright(b1, u"lblProduct2"_s, {92.9, 0.5, 3.3, 29}, 7);
    upright(b1, u"lblGrower1"_s, {96.2, 0.5, 3.3, 29}, 7);

    // QR2: the marketer's logo, the product and grower beside it, the week's day and the barcode.
    TReportBand& b2 = *(Loop2 = &setUpReport(QR2, 70.1, 32.0, 0.0, u"Loop2"_s));
    // Both logos lie in the same place; FillQR2 shows one and hides the other.
    picture(b2, u"imgBorec"_s, {1, 1, 20, 8.5}, TLabelPicture::BorecLogo);
    picture(b2, u"imgVinsk"_s, {1, 1, 20, 8.5}, TLabelPicture::VinskLogo);
    label(b2, u"lblProduct21"_s, {22.5, 0.6, 46.5, 5}, {}, 10, true);
    label(b2, u"lblGrower21"_s, {22.5, 5.6, 46.5, 3.8}, {}, 8);
    label(b2, u"lblField21"_s, {1, 10, 21, 3.6}, {}, 8);
    label(b2, u"lblWeight21"_s, {22.5, 10, 23, 3.6}, {}, 9, true);
    label(b2, u"lblWeekly21"_s, {46, 9.8, 23, 4}, {}, 10, true, Qt::AlignRight);
    label(b2, u"PPIS21"_s, {1, 13.8, 22, 3.3}, {}, 7);
    label(b2, u"lblSource21"_s, {23, 13.8, 46, 3.3}, {}, 7, false, Qt::AlignRight);
    barcode(b2, u"QrEan21"_s, {1, 17.5, 68, 13.5}, TPageSymbology::Code128, true).centred = true;

    // QR3: as QR1, with the grower's GlobalG.A.P. number and PPIS beside the barcode.
    TReportBand& b3 = *(Loop1M0 = &setUpReport(QR3, 100.0, 40.0, 10.0, u"Loop1M0"_s));
    Loop1M0->BeforePrint = [this](TReportBand& band) { return Loop1M0BeforePrint(band); };
    // The width of 300 pixels is repeated in Loop1M0BeforePrint; keep the two equal.
    label(b3, u"lblProduct1M0"_s, {1.5, 0.3, px(300), 9.2}, {}, 22, true);
    label(b3, u"lblGrower1M0"_s, {1.5, 9.5, 52, 4}, {}, 10, true);
    label(b3, u"lblCode1M0"_s, {54, 9.3, 31, 4.4}, {}, 12, true, Qt::AlignRight);
    label(b3, u"lblField1M0"_s, {1.5, 13.6, 43, 3.6}, {}, 9);
    label(b3, u"lblWeightM0"_s, {45, 13.6, 40, 3.8}, {}, 10, true, Qt::AlignRight);
    // Code 128 takes the number as it stands, so here it need not be 12 or 13 digits as on an
    // EAN-13 label.
    barcode(b3, u"QrEan1M0"_s, {1.5, 17.5, px(170), 12}, TPageSymbology::Code128, true);
    label(b3, u"GGN"_s, {48, 17.7, 37, 3.3}, {}, 8, false, Qt::AlignRight);
    label(b3, u"lblPPISM0"_s, {48, 21.1, 37, 3.3}, {}, 8, false, Qt::AlignRight);
    label(b3, u"lblClass1M0"_s, {48, 25.2, 37, 3.3}, u"produce of Israel      CLASS 1"_s, 7, false, Qt::AlignRight);
    shape(b3, {85.5, 0.5, 0.5, 29}, TReportShape::VerticalLine);
    upright(b3, u"lblCode2M0"_s, {86.2, 0.5, 3.4, 29}, 8, true);
    upright(b3, u"lblField2M0"_s, {89.6, 0.5, 3.3, 29}, 7);
    upright(b3, u"lblProduct2M0"_s, {92.9, 0.5, 3.3, 29}, 7);
    upright(b3, u"lblGrower2M0"_s, {96.2, 0.5, 3.3, 29}, 7);
}

// Runs when the band is about to print, once the captions are final. The title is only shrunk,
// whereas the strips may also be cut with an ellipsis.
bool TSticker1RFrm::Loop1BeforePrint(TReportBand&)
{
    ShrinkLabelToWidth(component<TReportLabel>(u"lblProduct1"_s), 242);
    for (const QString& name : {u"lblCode2"_s, u"lblField2"_s, u"lblProduct2"_s, u"lblGrower1"_s})
        fitUpright(component<TReportLabel>(name));
    return true;
}

bool TSticker1RFrm::Loop1M0BeforePrint(TReportBand&)
{
    ShrinkLabelToWidth(component<TReportLabel>(u"lblProduct1M0"_s), 300);
    for (const QString& name : {u"lblCode2M0"_s, u"lblField2M0"_s, u"lblProduct2M0"_s, u"lblGrower2M0"_s})
        fitUpright(component<TReportLabel>(name));
    return true;
}

// Fills QR3 and leaves QR1 and QR2 alone, so QR3 is the report to print afterwards.
void TSticker1RFrm::FillOwnLabel(const TPageLabelSource& source)
{
    setCaption({u"lblCode1M0"_s, u"lblCode2M0"_s}, source.dailyCode);
    setCaption({u"lblField1M0"_s, u"lblField2M0"_s}, u"Field: "_s + source.plotNo);
    setCaption({u"lblProduct1M0"_s, u"lblProduct2M0"_s}, source.value(u"LuProductShort"_s));
    setCaption({u"lblWeightM0"_s}, source.value(u"LuWeight"_s));
    setCaption({u"lblGrower1M0"_s, u"lblGrower2M0"_s}, source.growerName);
    // Without the organic flag the line is cleared rather than left, so no number from an earlier
    // fill remains.
    setCaption({u"lblPPISM0"_s}, source.organic ? source.value(u"PPIS"_s) : QString());
    setCaption({u"GGN"_s}, source.value(u"GrowerGGN"_s));
    component<TPageLabelBarcode>(u"QrEan1M0"_s).setValue(source.value(u"EanNo"_s));
}

// The part of QR1 that FillTraceability and FillKvr have in common; the barcode, the grower strip
// and the PPIS line differ between them and are set by each.
void TSticker1RFrm::fillQR1(const TPageLabelSource& source) const
{
    setCaption({u"lblGrowerName"_s}, source.value(u"LuGrower"_s));
    setCaption({u"lblCode1"_s, u"lblCode2"_s}, source.value(u"LuCode"_s));
    setCaption({u"lblField1"_s, u"lblField2"_s}, source.plotText);
    setCaption({u"lblProduct1"_s, u"lblProduct2"_s}, source.value(u"LuProductShort"_s));
    setCaption({u"lblWeight"_s}, source.value(u"LuWeight"_s));
}

// Fills QR1 with a brand line and an EAN-128 code. The grower strip shows the bare number, and the
// PPIS line stays blank.
void TSticker1RFrm::FillTraceability(const TPageLabelSource& source, const QString& brand)
{
    fillBrandAndEan128(source, brand);
    fillQR1(source);
    setCaption({u"lblGrower1"_s}, source.value(u"GrowerNo"_s));
    setCaption({u"PPIS"_s}, QString());
}

// Fills QR1 with the logo, the telephone line and a second barcode for the plot. An empty plot
// number throws here, because a barcode refuses an empty value.
void TSticker1RFrm::FillKvr(const TPageLabelSource& source)
{
    MarketerCode = 104;
    component(u"imgKVR"_s)->enabled = true;
    auto& plot = component<TPageLabelBarcode>(u"bcField"_s);
    plot.setValue(source.plotNo);
    plot.enabled = true;
    component(u"Tel"_s)->enabled = true;
    // This code keeps the constructor's EAN-13, so EanNo has to be 12 digits, or 13 with a correct
    // check digit.
    component<TPageLabelBarcode>(u"QrEan1"_s).setValue(source.value(u"EanNo"_s));
    fillQR1(source);
    setCaption({u"lblGrower1"_s}, u"Grower: "_s + source.value(u"GrowerNo"_s));
    // One line serves two purposes: for export destination 3 it shows the user id, for others the
    // grower's GGN.
    setCaption({u"PPIS"_s},
               source.exportDestCode != u"3"_s ? u"GGN: "_s + source.value(u"GrowerGGN"_s) : source.userId);
}

// Fills QR2 alone. The flag decides between the two logos and is applied to both, so a second fill
// with the other value shows the right one.
void TSticker1RFrm::FillQR2(const TPageLabelSource& source, bool borec)
{
    component(u"imgBorec"_s)->enabled = borec;
    component(u"imgVinsk"_s)->enabled = !borec;
    setCaption({u"lblGrower21"_s}, source.value(u"GrowerNo"_s) + u' ' + source.value(u"LuGrower"_s));
    // Type and plot joined by a slash: type 12 on plot 7 reads 12/7.
    setCaption({u"lblField21"_s}, source.typeCode + u'/' + source.plotNo);
    setCaption({u"lblWeight21"_s}, source.value(u"LuWeight"_s));
    // Day before month, without the year: 5 March prints as 05/03.
    setCaption({u"lblWeekly21"_s}, source.date.toString(u"dd/MM"_s));
    component<TPageLabelBarcode>(u"QrEan21"_s).setValue(source.value(u"EanNo"_s));
    setCaption({u"PPIS21"_s}, source.userId);
    setCaption({u"lblProduct21"_s}, source.value(u"LuProduct"_s));
    setCaption({u"lblSource21"_s}, source.userEngAddress);
}

TSticker2RFrm::TSticker2RFrm()
{
    // A 38 mm label with a 10 mm bottom margin leaves 28 mm for the band; the barcode ends at
    // 27.5.
    TReportBand& b = *(Loop1 = &setUpReport(QR1, 75.0, 38.0, 10.0, u"Loop1"_s));
    label(b, u"BrandLine"_s, {1.5, 0.4, 72, 4.6}, u"Ashmark"_s, 11, true).enabled = false;
    label(b, u"lblProduct1"_s, {1.5, 5, 72, 5.6}, {}, 12, true);
    label(b, u"lblGrowerName"_s, {1.5, 10.6, 46, 3.8}, {}, 9, true);
    label(b, u"lblCode1"_s, {48, 10.4, 25.5, 4.2}, {}, 11, true, Qt::AlignRight);
    label(b, u"lblField1"_s, {1.5, 14.4, 46, 3.4}, {}, 8);
    label(b, u"lblWeight"_s, {48, 14.4, 25.5, 3.6}, {}, 9, true, Qt::AlignRight);
    // Symbology and width are only starting values, since Fill replaces both through
    // fillBrandAndEan128.
    barcode(b, u"QrEan1"_s, {1.5, 18, 46, 9.5}, TPageSymbology::Ean13, true);
    label(b, u"PPIS"_s, {48, 18, 25.5, 3.4}, {}, 8, false, Qt::AlignRight);
}

void TSticker2RFrm::Fill(const TPageLabelSource& source, const QString& brand)
{
    fillBrandAndEan128(source, brand);
    setCaption({u"lblGrowerName"_s}, source.value(u"LuGrower"_s));
    setCaption({u"lblCode1"_s}, source.value(u"LuCode"_s));
    setCaption({u"lblField1"_s}, source.plotText);
    setCaption({u"lblProduct1"_s}, source.value(u"LuProductShort"_s));
    setCaption({u"lblWeight"_s}, source.value(u"LuWeight"_s));
    setCaption({u"PPIS"_s}, QString());
}

// --- the product-picture label ----------------------------------------------------------------

TJQXStickersFrm::TJQXStickersFrm()
{
    // The band is 70 mm high, and the frame below runs from 0.5 to 69.5 mm.
    TReportBand& b = *(Loop1 = &setUpReport(QR1, 105.0, 80.0, 10.0, u"Loop1"_s));
    // A table of cells: class and pack, grower, key, packhouse, supplier; the picture top right.
    shape(b, {0.5, 0.5, 103, 69}, TReportShape::Rectangle, 0.5);
    // Each line gets a box half a millimetre high, centred on y. This pair stops at 66.5 mm to
    // leave the picture cell free; the next pair crosses the whole frame.
    for (double y : {14.0, 27.0})
        shape(b, {0.5, y - 0.25, 66, 0.5}, TReportShape::HorizontalLine);
    for (double y : {38.0, 53.0})
        shape(b, {0.5, y - 0.25, 103, 0.5}, TReportShape::HorizontalLine);
    shape(b, {66.25, 0.5, 0.5, 37.5}, TReportShape::VerticalLine);
    shape(b, {82.75, 53, 0.5, 16.5}, TReportShape::VerticalLine);

    label(b, u"lblClass"_s, {2, 1, 63, 6}, u"Klasse/Class/Cat. I"_s, 13, true);
    label(b, u"Pack"_s, {2, 7.5, 31, 5.8}, {}, 12, true);
    label(b, u"Size"_s, {34, 7.5, 31, 5.8}, {}, 12, true, Qt::AlignRight);
    label(b, u"lblGrower"_s, {2, 14.3, 63, 3}, u"Grower"_s, 7);
    label(b, u"GrowerName"_s, {2, 17.3, 63, 4.6}, {}, 10, true);
    label(b, u"GrowerGGN"_s, {2, 21.9, 63, 4.4}, {}, 9, true);
    label(b, u"lblKey"_s, {2, 27.3, 63, 3}, u"Key"_s, 7);
    label(b, u"Trace"_s, {2, 30.2, 31, 7.4}, {}, 16, true);
    label(b, u"Field"_s, {34, 30.2, 31, 7.4}, {}, 11, true, Qt::AlignRight);
    // The product pictures are stacked in one cell, all switched off; Fill shows at most one.
    for (const auto& [name, kind] : kProductPictures)
        picture(b, QString::fromUtf16(name), {68.5, 2.5, 33, 33}, kind);

    label(b, u"lblPackhouse"_s, {2, 38.3, 100, 3}, u"Packhouse"_s, 7);
    label(b, u"PAckHouseName"_s, {2, 41.3, 100, 4.2}, {}, 10, true);
    label(b, u"PackHouseAddress"_s, {2, 45.5, 100, 3.6}, {}, 8, true);
    label(b, u"PackHouseGLN"_s, {2, 49.1, 100, 3.8}, {}, 9, true);
    label(b, u"lblSupplier"_s, {2, 53.3, 80, 3}, u"Supplier"_s, 7);
    label(b, u"SupplierName"_s, {2, 56.3, 80, 5.4}, {}, 12, true);
    label(b, u"SupplierGLN"_s, {2, 61.7, 80, 4}, {}, 9, true);
    label(b, u"JQXid"_s, {2, 65.7, 80, 3.4}, {}, 7, true).enabled = false;
    label(b, u"lbl117"_s, {83.5, 53.5, 20, 15.5}, u"117"_s, 22, true, Qt::AlignHCenter);
}

void TJQXStickersFrm::Fill(const TPageLabelSource& source, int marketerCode, int stickerCode)
{
    MarketerCode = marketerCode;
    // Set in both cases, so a form filled again for another marketer loses the extra millimetre.
    QR1.margins.setLeft(marketerCode == 104 ? 1.0 : 0.0);
    setCaption({u"Trace"_s}, source.value(u"LuCode"_s));
    setCaption({u"GrowerName"_s}, source.value(u"LuGrower"_s));
    setCaption({u"GrowerGGN"_s}, source.value(u"GrowerGGN"_s));
    setCaption({u"PackHouseGLN"_s}, source.value(u"PackHouseGLN"_s));
    setCaption({u"PAckHouseName"_s}, source.value(u"PackHouseName"_s));
    setCaption({u"PackHouseAddress"_s}, source.value(u"PackHouseAddress"_s));
    setCaption({u"Pack"_s}, source.value(u"LuWeight1"_s));
    setCaption({u"Size"_s}, source.value(u"LuSize"_s));
    setCaption({u"JQXid"_s}, source.value(u"JQXid"_s));
    auto& supplier = component<TReportLabel>(u"SupplierName"_s);
    supplier.caption = source.value(u"MarketerName"_s);
    // The size is also chosen on each fill, so it does not carry over from an earlier marketer.
    supplier.font.setPointSize(marketerCode == 104 ? 12 : 10);
    setCaption({u"SupplierGLN"_s}, source.value(u"MarketerGLNid"_s));
    setCaption({u"Field"_s}, source.plotText);
    // Table positions count from 1: sticker code 113 ends in 3 and shows ImgO, the third entry. A
    // code ending in 0 shows no picture. The loop sets each entry on or off, so an earlier choice
    // is cleared.
    const int digit = stickerCode % 10;
    for (size_t i = 0; i < kProductPictures.size(); ++i)
        component(QString::fromUtf16(kProductPictures[i].first))->enabled = int(i) + 1 == digit;
}

// --- the Edeka label -------------------------------------------------------------------------

TEdekaStickersFrm::TEdekaStickersFrm()
{
    TReportBand& b = *(Loop1 = &setUpReport(QR1, 68.0, 54.0, 0.0, u"Loop1"_s));
    Loop1->BeforePrint = [this](TReportBand& band) { return Loop1BeforePrint(band); };
    label(b, u"Product"_s, {2, 1, 64, 6.2}, {}, 12, true);
    label(b, u"lblClass"_s, {2, 7.4, 28, 4}, u"Klasse II"_s, 9, true);
    label(b, u"Size"_s, {30, 7.4, 36, 4}, {}, 9, true, Qt::AlignRight);
    label(b, u"lblOrigin"_s, {2, 11.4, 64, 4}, u"Ursprung: Israel"_s, 9, true);
    label(b, u"Packhouse"_s, {2, 15.6, 64, 3.6}, u"Abgepackt:"_s, 8, true);
    label(b, u"Company"_s, {2, 19.2, 64, 3.6}, {}, 8, true);
    label(b, u"CompanyAddress"_s, {2, 22.8, 64, 3.3}, {}, 7, true);
    label(b, u"Trace"_s, {2, 26.4, 32, 4.6}, {}, 10, true);
    label(b, u"Cert"_s, {36, 26.6, 30, 4.2}, {}, 8, true);
    // Switched on from the start, unlike the other pictures. Its left edge here is provisional, as
    // Fill moves it to the end of the certificate number.
    picture(b, u"Certlbl"_s, {60, 26.3, 5, 4.8}, TLabelPicture::Certificate).enabled = true;
    barcode(b, u"BarCode"_s, {2, 32, 45, 20.5}, TPageSymbology::Ean13, true);
    picture(b, u"ohne"_s, {49.5, 33, 16.5, 17}, TLabelPicture::Ohne);
}

bool TEdekaStickersFrm::Loop1BeforePrint(TReportBand&)
{
    // Compares the value as it was given to setValue, so only the full 13-digit number brings up
    // the mark. Deciding at print time means Fill has already set the barcode.
    component(u"ohne"_s)->enabled = kOhneBarcodes.contains(component<TPageLabelBarcode>(u"BarCode"_s).value());
    return true;
}

void TEdekaStickersFrm::Fill(const TPageLabelSource& source)
{
    setCaption({u"Product"_s}, source.value(u"LuProduct"_s));
    setCaption({u"Trace"_s}, source.value(u"EdekaTrace"_s));
    auto& cert = component<TReportLabel>(u"Cert"_s);
    // Set before the mark is moved, because the move measures this caption. With an empty number
    // the mark stands 4 pixels from the label's left edge.
    cert.caption = source.value(u"JQXid"_s);
    // The certificate mark follows the number, 4 pixels after its end.
    component(u"Certlbl"_s)->rect.moveLeft(cert.rect.left() + px(textPixels(cert.font, cert.caption) + 4));
    auto& packhouse = component<TReportLabel>(u"Packhouse"_s);
    // Adds the name to the caption already there, the constructor's "Abgepackt:" on a new form.
    // Filling the same form twice would therefore add a second name, so use a new form for each
    // fill.
    packhouse.caption = packhouse.caption + u' ' + source.value(u"PackHouseName"_s);
    setCaption({u"Size"_s}, source.value(u"LuSize"_s));
    // LuWeight1 has to hold the EAN-13 number for this label, while TJQXStickersFrm prints the
    // same field as its pack text.
    component<TPageLabelBarcode>(u"BarCode"_s).setValue(source.value(u"LuWeight1"_s));
    setCaption({u"Company"_s}, source.value(u"MarketerName1"_s));
    setCaption({u"CompanyAddress"_s}, source.value(u"MarketerAddress"_s));
    // The shift is given in pixels and the margin in millimetres; it moves the whole label
    // sideways, not single elements.
    QR1.margins.setLeft(px(source.shift));
}
