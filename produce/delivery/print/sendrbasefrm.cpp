/*
 * Builds the page shared by the printed delivery forms and adapts it to the note being printed.
 * The constructor declares the query's fields, lays out the bands from the options and columns a
 * derived form passes in, and fills in the grower's details. What depends on the data or the
 * user's settings waits for the print handlers, which change parts already laid out: logos, the
 * grower's labels and the width of the product name. The handlers reach those parts through
 * pointers stored during the build, so the bands must be complete before printing starts.
 */
#include "sendrbasefrm.h"

#include "framework/db/dberror.h"
#include "framework/reports/reportparts.h"
#include "framework/session/settingskeys.h"
#include "framework/settings/registry.h"
#include "framework/texts/langstrings.h"
#include "framework/utils/datasetutils.h"

#include <QFileInfo>

#include <tuple>

using namespace Qt::StringLiterals;

namespace {
// The marketers' logos of the general and pack-type forms, by the note's marketer.
struct MarketerLogo {
    // Names the image and is its key in m_marketerLogos, so it must be unique in the table.
    const char16_t* name;
    const char16_t* picture;
    // May repeat: each row with the note's marketer is shown, which is how 104 gets two logos.
    int marketer;
};
const MarketerLogo kMarketerLogos[] = {
    {u"logoKVR", u":/logos/kvr.png", 104},         {u"logoPimsel", u":/logos/pimsel.png", 104},
    {u"logoDunvar", u":/logos/dunvar.png", 103},   {u"logoTeska", u":/logos/teska.png", 2},
    {u"logoFrask", u":/logos/frask.png", 107},     {u"logoKestrum", u":/logos/kestrum.png", 100},
    {u"logoQNW", u":/logos/qnw.png", 111},         {u"logoAshmark", u":/logos/ashmark.png", 112},
    {u"LogoVinsk", u":/logos/vinsk.png", 125},
};
// Marketer 100's forms carry no product code.
constexpr int kNoProductCodeMarketer = 100;

// The report is laid out in millimetres, while column widths and the logo settings are given in
// pixels.
double px(double pixels)
{
    return TPageReport::pixelsToMm(pixels);
}

QFont fontOf(const QFont& base, double points, bool bold = false)
{
    QFont font = base;
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}
} // namespace

TSendRBaseFrm::TSendRBaseFrm(const QString& name, const TDataSet& profile, const Options& options,
                             const QList<Column>& columns, QWidget* parent)
    : TTvBasicRptFrm(parent), m_options(options), m_columns(columns)
{
    setObjectName(name);
    // Closing the preview closes the form, and the form frees itself.
    setAttribute(Qt::WA_DeleteOnClose);
    Qry1.setParent(this);
    Qry1.setObjectName(u"Qry1"_s);
    Qry1.CommandType = cmdStoredProc;
    Qry1.CommandText = u"SPR500_SendR;1"_s;
    Qry1.setLockType(ltReadOnly);
    // Only declared here: no values are given, and the query stays closed throughout construction.
    for (const char16_t* param : {u"@PUser", u"@PSerial", u"@PLang", u"@PStatus"})
        Qry1.addParam(QString::fromUtf16(param), ftInteger, pdInput);
    // A field used by a column, a heading or a handler has to be listed here, except the
    // calculated LineTotal. The types count too: buildColumns picks the alignment from them before
    // the query has been opened.
    AddFields(Qry1, "UserCode:I UserSerial:I SendNo:I CardType:I ADate:D Closed:B ClientCode:I ExtNo:S50 "
                    "PrintOriginal:B ServiceBill:B MarketerCode:I CardHeader:S200 CardHeader2:S200 LuStatus:S100 "
                    "GrowerGGCertified:S200 LuClient:S100 LuclientAddress:S200 LuClientCity:S50 LuClientZip:S10 "
                    "DriverName:S20 TruckNo:S10 TruckLeavingTime:S10 Remarks:S100 ContainerNum:S50 ClosureNum:S50 "
                    "LuBranch:S100 LuToBranch:S100 LineSerial:I LineNumber:I LuMarketerProductCode:S100 "
                    "LuMarketerProductCode2:I Amount:F Weight:F PalletsNo:F HatsNo:F PalletNo:S20 LuPallet:S100 "
                    "LuPack:S100 FullPallet:B FieldNo:S20 Price:F BrutoPrice:F DiscountPercent:F DiscountValue:F "
                    "VornNo:I FieldCode:I");
    // Only a form that shows LineTotal gets the calculated field and its handler. This must come
    // before buildColumns, which looks the field up by name.
    for (const Column& c : m_columns) {
        if (c.field == u"LineTotal"_s) {
            Qry1.addCalculatedField(u"LineTotal"_s, ftFloat);
            Qry1.OnCalcFields = [this](TDataSet&) { Qry1CalcFields(); };
            break;
        }
    }

    QR1.direction = Qt::RightToLeft;
    QR1.dataSet = &Qry1;
    QR1.BeforePrint = [this](TPageReport&) { QR1BeforePrint(); };
    // The order matters: the columns need the fields declared above, and FormCreate writes into
    // labels that buildTitleBand makes.
    buildTitleBand();
    buildColumns();
    buildPageFooter();
    FormCreate(profile);
}

TSendRBaseFrm::~TSendRBaseFrm() = default;

// --- the bands ---------------------------------------------------------------------------------

void TSendRBaseFrm::buildTitleBand()
{
    const double w = QR1.printableWidth();
    // The lowest row starts at 57 and is 5 high, so it ends exactly at the band's 62; another row
    // needs a higher band.
    TReportBand& band = QR1.addBand(TReportBandKind::PageHeader, 62);
    band.name = u"TitleBand1"_s;
    // The handler looks up each marketer logo, and these exist only with this option. It also
    // resizes the product name, so forms without the option keep their column widths fixed.
    if (m_options.marketerLogos)
        band.BeforePrint = [this](TReportBand&) {
            QRBand1BeforePrint();
            return true;
        };

    // The logos: the marketer's in the middle of the top, the grower's own where its settings say.
    if (m_options.marketerLogos) {
        for (const MarketerLogo& logo : kMarketerLogos) {
            // Marketer 104 has two, side by side; the others one across the middle.
            QRectF place(w / 2 - 40, 1, 80, 24);
            // On a page 190 wide a single logo spans 55 to 135. For marketer 104 logoPimsel takes
            // 55 to 94 and logoKVR 96 to 135, with a gap of 2 between them.
            if (logo.marketer == 104)
                place = QString::fromUtf16(logo.name) == u"logoKVR"_s ? QRectF(w / 2 + 1, 1, 39, 24)
                                                                        : QRectF(w / 2 - 40, 1, 39, 24);
            TReportImage& image = band.addImage(place, QImage(QString::fromUtf16(logo.picture)));
            image.name = QString::fromUtf16(logo.name);
            // Hidden until QRBand1BeforePrint knows the note's marketer.
            image.enabled = false;
            m_marketerLogos.insert(image.name, &image);
        }
    }
    // Place and picture stay empty here; QR1BeforePrint sets both from the user's settings.
    imgUserLogo = &band.addImage(QRectF(), QImage());
    imgUserLogo->name = u"imgUserLogo"_s;
    imgUserLogo->keepAspect = false;   // the settings give its size
    imgUserLogo->enabled = false;

    // The printing: page, date and time at the left edge, each caption before its value.
    const std::tuple<const char16_t*, const char16_t*, double> printing[] = {
        {u"דף מספר:", u"[PAGENUMBER]", 0}, {u"תאריך:", u"[DATE]", 5}, {u"שעת הדפסה:", u"[TIME]", 10}};
    for (const auto& [caption, pattern, top] : printing) {
        band.addLabel({22, top, 22, 5}, QString::fromUtf16(caption));
        band.addSysData({0, top, 21, 5}, QString::fromUtf16(pattern));
    }

    // The grower at the right edge.
    lblName = &band.addLabel({w - 62, 0, 62, 7}, QString());
    lblName->name = u"lblName"_s;
    lblName->font = fontOf(QR1.font, 12, true);
    lblAddress = &band.addLabel({w - 62, 7, 62, 5}, QString());
    lblAddress->name = u"lblAddress"_s;
    lblTel = &band.addLabel({w - 62, 12, 62, 5}, QString());
    lblTel->name = u"lblTel"_s;
    lblVatNo = &band.addLabel({w - 62, 17, 62, 5}, QString());
    lblVatNo->name = u"lblVatNo"_s;
    band.addShape({0, 26, w, 2}, TReportShape::HorizontalLine);

    // A caption and its value to its left: the right-to-left reading order.
    const auto labelled = [&](double right, double labelWidth, double valueWidth, double top,
                              const QString& caption, const QString& field) {
        // The caption ends at right and the value ends where the caption begins. For the driver,
        // with right 60 and widths 20 and 40, the caption spans 40 to 60 and the value 0 to 40.
        band.addLabel({right - labelWidth, top, labelWidth, 5}, caption).font = fontOf(QR1.font, 10, true);
        TReportDBText& value = band.addDBText({right - labelWidth - valueWidth, top, valueWidth, 5}, Qry1, field);
        value.name = field;
    };

    // The client, at the right.
    band.addLabel({w - 75, 29, 75, 5}, u"לכבוד"_s).font = fontOf(QR1.font, 10, true);
    TReportDBText& client = band.addDBText({w - 75, 34, 75, 6}, Qry1, u"LuClient"_s);
    client.name = u"LuClient"_s;
    client.font = fontOf(QR1.font, 11, true);
    // Worked out at print time from the current row. An empty part still leaves its separators:
    // without a city, four spaces stand between address and zip.
    TReportExpr& address = band.addExpr({w - 75, 40, 75, 5}, [this] {
        const auto part = [this](const char16_t* field) {
            return Qry1.FieldByName(QString::fromUtf16(field)).asString().trimmed();
        };
        return part(u"LuclientAddress") + u"  "_s + part(u"LuClientCity") + u"  "_s + part(u"LuClientZip");
    });
    address.name = u"LuClientAddress"_s;

    // The transfer's container, closure and warehouses, in the middle.
    if (m_options.transferLines) {
        // This block runs from w - 128 to w - 77, on a 190 wide page 62 to 113. It just fits
        // between the vehicle lines, which end at 60, and the client, who starts at 115.
        labelled(w - 77, 22, 29, 29, u"מכולה:"_s, u"ContainerNum"_s);
        labelled(w - 77, 22, 29, 34, u"סוגר:"_s, u"ClosureNum"_s);
        labelled(w - 77, 22, 29, 39, u"מחסן שולח:"_s, u"LuBranch"_s);
        labelled(w - 77, 22, 29, 44, u"מחסן מקבל:"_s, u"LuToBranch"_s);
    }
    // The print's status and the vehicle, at the left.
    if (m_options.vehicleLines) {
        TReportDBText& status = band.addDBText({0, 29, 60, 7}, Qry1, u"LuStatus"_s);
        status.name = u"LuStatus"_s;
        status.font = fontOf(QR1.font, 14, true);
        status.alignment = Qt::AlignTrailing | Qt::AlignVCenter;
        labelled(60, 20, 40, 37, u"נהג:"_s, u"DriverName"_s);
        labelled(60, 20, 40, 42, u"מספר רכב:"_s, u"TruckNo"_s);
        labelled(60, 20, 40, 47, u"שעת יציאה:"_s, u"TruckLeavingTime"_s);
    }

    band.addLabel({w - 15, 52, 15, 5}, u"הערות:"_s).font = fontOf(QR1.font, 10, true);
    band.addDBText({0, 52, w - 16, 5}, Qry1, u"Remarks"_s).name = u"Remarks"_s;
    band.addDBText({0, 57, w, 5}, Qry1, u"GrowerGGCertified"_s).name = u"GrowerGGCertified"_s;
}

// Moves a column's title, value and sum together and keeps their vertical places. The title takes
// the full width, the other two are inset by 0.5 on each side: left 10 and width 30 give 10 to 40
// and 10.5 to 39.5. The full extent is kept in place for later moves, and parts a column lacks are
// skipped.
void TSendRBaseFrm::placeColumn(ColumnParts& parts, double left, double width)
{
    parts.place = QRectF(left, 0, width, 0);
    if (parts.title)
        parts.title->rect = QRectF(left, parts.title->rect.top(), width, parts.title->rect.height());
    for (TReportText* text : {parts.value, parts.sum})
        if (text)
            text->rect = QRectF(left + 0.5, text->rect.top(), width - 1, text->rect.height());
}

void TSendRBaseFrm::buildColumns()
{
    const double w = QR1.printableWidth();
    // The heading and the column titles, once, in the base's group around all the lines.
    phBand->height = 21;
    TReportDBText& heading = phBand->addDBText({0, 0, w, 9}, Qry1, m_options.headingField);
    heading.name = u"CardHeader"_s;
    heading.font = fontOf(QR1.font, 14, true);
    heading.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    // The column titles use the same top and height, 11 and 9, and so fall inside this frame.
    TReportShape& frame = phBand->addShape({0, 11, w, 9}, TReportShape::Rectangle);
    frame.fill = QColor(235, 235, 235);

    TReportBand& detail = QR1.addBand(TReportBandKind::Detail, 6);
    detail.name = u"DetailBand1"_s;
    // A note without lines still prints its header: its one row names no line.
    detail.BeforePrint = [this](TReportBand&) { return !Qry1.FieldByName(u"LineSerial"_s).isNull(); };
    detail.addShape({0, 5.5, w, 0.5}, TReportShape::HorizontalLine).color = QColor(190, 190, 190);

    TReportBand& footer = phBand->addFooter(9);
    footer.name = u"GroupFooter1"_s;
    footer.addShape({0, 0, w, 0.6}, TReportShape::HorizontalLine).penWidth = 0.4;

    double right = w;
    // Columns go from the right edge leftwards, so the first in the list is the rightmost. With w
    // at 190 and widths of 40 and 10, the first two take 150 to 190 and 140 to 150. The widths
    // together must not exceed w, as nothing here shrinks them.
    for (const Column& c : m_columns) {
        ColumnParts parts;
        const double width = px(c.width);
        // Left and width are zero for now; placeColumn sets them at the end of the round, as for
        // the value and the sum.
        TReportLabel& title = phBand->addLabel({0, 11, 0, 9}, c.title);
        title.name = u"lbl"_s + c.field;
        title.font = fontOf(QR1.font, 9, true);
        title.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
        title.wordWrap = true;
        parts.title = &title;
        const bool name = c.field == u"LuMarketerProductCode"_s;
        // Numbers centred under their titles; names from the leading edge, so that a long one
        // loses its end rather than both.
        const TFieldType type = c.tick ? ftBoolean : Qry1.FieldByName(c.field).dataType();
        const Qt::Alignment across = isIntegerType(type) || isFloatType(type) || c.tick ? Qt::AlignHCenter
                                                                                         : Qt::AlignLeading;
        if (c.tick) {
            // The field name is copied into the expression because it runs while printing, after
            // this loop has ended.
            TReportExpr& tick = detail.addExpr({0, 0, 0, 5.5}, [this, field = c.field] {
                return Qry1.FieldByName(field).asBoolean() ? u"\u2713"_s : QString();
            });
            parts.value = &tick;
        } else {
            parts.value = &detail.addDBText({0, 0, 0, 5.5}, Qry1, c.field, c.mask);
        }
        parts.value->name = c.field;
        parts.value->font = fontOf(QR1.font, 9);
        parts.value->alignment = across | Qt::AlignVCenter;
        // The name column holds the word for the total in place of a sum, and a sum mask on it is
        // ignored. Storing the label as the column's sum makes it move along when the name is
        // widened.
        if (name) {
            TReportLabel& total = footer.addLabel({0, 1, 0, 7}, u"סה\"כ"_s);
            total.font = fontOf(QR1.font, 10, true);
            parts.sum = &total;
        } else if (!c.sumMask.isEmpty()) {
            TReportSum& sum = footer.addSum({0, 1, 0, 7}, Qry1, c.field, c.sumMask);
            sum.name = u"sum"_s + c.field;
            sum.font = fontOf(QR1.font, 10, true);
            sum.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
            parts.sum = &sum;
        }
        placeColumn(parts, right - width, width);
        right -= width;
        // Keyed by field, so a field can have only one column; a second one would replace the
        // first entry here.
        m_parts.insert(c.field, parts);
    }

    // Sums of fields without a column, at the left edge in their reading order.
    double left = 36.0 * double(m_options.footerSums.size());
    for (const FooterSum& s : m_options.footerSums) {
        // Each sum has a slot of 36, filled from right to left. With two sums left starts at 72,
        // the first goes to 36 and the second to 0; the value takes 16 and its caption the next
        // 18.
        left -= 36;
        TReportSum& sum = footer.addSum({left, 1, 16, 7}, Qry1, s.field, s.mask);
        sum.name = u"sum"_s + s.field;
        sum.font = fontOf(QR1.font, 10, true);
        sum.alignment = Qt::AlignLeading | Qt::AlignVCenter;
        footer.addLabel({left + 16, 1, 18, 7}, s.title).font = fontOf(QR1.font, 10, true);
    }
}

void TSendRBaseFrm::buildPageFooter()
{
    const double w = QR1.printableWidth();
    // The tops are fixed: signatures at 2, the notice at 11, the maker's line from 18 to 23. A
    // form without a notice leaves that row blank and nothing moves up.
    TReportBand& footer = QR1.addBand(TReportBandKind::PageFooter, 24);
    footer.name = u"PageFooterBand1"_s;
    const QFont bold = fontOf(QR1.font, 10, true);
    footer.addLabel({w - 28, 2, 28, 7}, u"חתימת המקבל:"_s).font = bold;
    footer.addShape({w - 85, 6, 56, 2}, TReportShape::HorizontalLine);
    if (m_options.driverSignature) {
        footer.addLabel({58, 2, 26, 7}, u"חתימת הנהג:"_s).font = bold;
        footer.addShape({0, 6, 57, 2}, TReportShape::HorizontalLine);
    }
    if (m_options.vatNotice) {
        TReportLabel& notice = footer.addLabel(
            {0, 11, w, 6}, u"חשבון עסקה בלבד - מסמך זה אינו חשבונית מס ואינו משמש לצורכי מע\"מ"_s);
        notice.name = u"lblNotVatDocument"_s;
        notice.font = fontOf(QR1.font, 11, true);
        notice.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    }
    AddMakerLine(footer, {0, 18, w, 5}, fontOf(QR1.font, 8));
}

// --- handlers --------------------------------------------------------------------------------------

void TSendRBaseFrm::FormCreate(const TDataSet& profile)
{
    // These texts are read once, from the profile; whether they are printed is decided at each
    // printing by QR1BeforePrint.
    lblName->caption = UserInfoText(profile, u"Name"_s);
    lblAddress->caption = UserInfoText(profile, u"Address"_s);
    lblTel->caption = UserInfoText(profile, u"Tel1"_s);
    lblVatNo->caption = VatNoCaption(UserInfoText(profile, u"VatNo"_s));
}

// Gives 0 when the query is closed or empty. No row of the logo table has 0, so no marketer logo
// shows then, while the grower's own logo is still allowed.
int TSendRBaseFrm::marketerCode() const
{
    return Qry1.Active() && !Qry1.IsEmpty() ? Qry1.FieldByName(u"MarketerCode"_s).asInteger() : 0;
}

void TSendRBaseFrm::QR1BeforePrint()
{
    const bool rows = Qry1.Active() && !Qry1.IsEmpty();
    QR1.title = rows ? Qry1.FieldByName(m_options.headingField).asString() : QString();
    // The settings belong to the user named in the note, not to whoever prints it; without rows
    // the key is that of user 0.
    const QString key = userKey(rows ? Qry1.FieldByName(u"UserCode"_s).asInteger() : 0);
    const auto setting = [&](const QString& name) { return RegReadString(RegRoot::CurrentUser, key, name); };

    // Cleared first, so that a logo from an earlier printing does not remain when the conditions
    // below fail.
    imgUserLogo->enabled = false;
    imgUserLogo->image = QImage();
    const QString logo = setting(u"LogoPath"_s);
    const int marketer = marketerCode();
    // The file must exist, and the marketer must be 0 or 6 unless the form lifts that limit. For
    // marketer 103, say, the logo needs ownLogoForAnyMarketer. The place settings are read only
    // after this test, so bad values do no harm when no logo is due.
    if (!logo.isEmpty() && QFileInfo(logo).isFile()
        && (m_options.ownLogoForAnyMarketer || marketer == 0 || marketer == 6)) {
        // The options screen names the four places X, Y, W and H.
        const std::pair<const char16_t*, const char16_t*> places[] = {
            {u"UserLogoX", u"X"}, {u"UserLogoY", u"Y"}, {u"UserLogoW", u"W"}, {u"UserLogoH", u"H"}};
        int place[4] = {};
        for (int i = 0; i < 4; ++i) {
            const QString value = setting(QString::fromUtf16(places[i].first));
            bool whole = false;
            // Blanks around the number are accepted, but an empty value or 12.5 is not whole and
            // stops the printing with a message naming the place and the value. The logo is still
            // disabled at that point.
            place[i] = value.trimmed().toInt(&whole);
            if (!whole)
                throw TDbError(MessageText(4100).arg(QString::fromUtf16(places[i].second), value));
        }
        imgUserLogo->image = QImage(logo);
        imgUserLogo->rect = QRectF(px(place[0]), px(place[1]), px(place[2]), px(place[3]));
        imgUserLogo->enabled = true;
    }

    // Only the exact value 1 hides the grower's details; an empty value or 0 leaves them on.
    const bool details = setting(u"DoNotPrintUserDetailsInSendR"_s) != u"1"_s;
    for (TReportLabel* detail : {lblName, lblAddress, lblTel, lblVatNo})
        detail->enabled = details;
}

void TSendRBaseFrm::QRBand1BeforePrint()
{
    const int marketer = marketerCode();
    // Each table row must have its image in the map, since a missing name would give a null
    // pointer here. Setting both states also turns off the logos of a previous note.
    for (const MarketerLogo& logo : kMarketerLogos)
        m_marketerLogos.value(QString::fromUtf16(logo.name))->enabled = logo.marketer == marketer;

    // The product code shows, and the name has its own width, unless the marketer has none.
    const auto name = m_parts.find(u"LuMarketerProductCode"_s);
    const auto code = m_parts.find(u"LuMarketerProductCode2"_s);
    // Only a form with both columns has a width to exchange.
    if (name == m_parts.end() || code == m_parts.end())
        return;
    const bool withoutCode = marketer == kNoProductCodeMarketer;
    for (TReportText* text : {code->title, code->value})
        text->enabled = !withoutCode;
    const QRectF codePlace = code->place;
    const QRectF namePlace = name->place;
    // The name keeps its right edge and only its left edge moves, so the code column must lie
    // directly to its left. With the name at 150 to 190 and the code at 140 to 150, marketer 100
    // gets a name from 140 to 190. The code's own place is never changed, so the next note with a
    // code returns to 150.
    const double nameLeft = withoutCode ? codePlace.left() : codePlace.right();
    placeColumn(*name, nameLeft, namePlace.right() - nameLeft);
}

// Multiplies the weight, not the amount, by the net price, without applying the discount fields:
// 12.5 at 4.20 gives 52.50. The result is not rounded here; the column's mask shapes the printed
// text.
void TSendRBaseFrm::Qry1CalcFields()
{
    Qry1.FieldByName(u"LineTotal"_s)
        .setValue(Qry1.FieldByName(u"Weight"_s).asFloat() * Qry1.FieldByName(u"Price"_s).asFloat());
}
