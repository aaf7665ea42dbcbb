/*
 * Lays out a supplier's order as a right-to-left A4 report. The constructor sets up the order
 * query, copies the letterhead from the criteria dialog's profile and then builds the bands; the
 * copying has to come first, since the letterhead labels take their text while the bands are
 * built. The other order texts are callbacks that read the current row of Qry1 when they are
 * called. The query is left closed, with its two parameters declared but not set.
 */
#include "productorderrfrm.h"

#include "framework/pickers/rangefrm.h"
#include "framework/reports/reportparts.h"

using namespace Qt::StringLiterals;

TProductOrderRFrm* ProductOrderRFrm = nullptr;

namespace {
// Millimetres across the A4 page less its margins, from the right edge: each column's right
// end and width.
struct Column {
    // Distance from the page's right edge to the column's right edge, so the first column has 0.
    double right;
    double width;
};
// Each column starts where the one before it ends: 0 + 62 = 62, 62 + 26 = 88, and so on to 172 +
// 18 = 190. A changed width moves every column after it.
constexpr Column kProduct{0, 62};
constexpr Column kProductId{62, 26};
constexpr Column kDesc{88, 36};
constexpr Column kSize{124, 26};
constexpr Column kAmount{150, 22};
constexpr Column kDate{172, 18};
constexpr double kLine = 6;

// Turns a distance from the right into the x from the left that the report wants. On a width of
// 190, kProductId gives 190 - 62 - 26 = 102 and kDate gives 0.
QRectF at(double width, const Column& column, double top, double height)
{
    return {width - column.right - column.width, top, column.width, height};
}

// AlignAbsolute keeps the text at the physical right; in a right-to-left layout Qt would otherwise
// mirror AlignRight to the left.
const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter;
} // namespace

TProductOrderRFrm::TProductOrderRFrm(TRangeFrm& range, QWidget* parent) : TTvBasicRptFrm(parent)
{
    ProductOrderRFrm = this;
    setObjectName(u"ProductOrderRFrm"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    Qry1.setObjectName(u"Qry1"_s);
    Qry1.CommandType = cmdStoredProc;
    Qry1.CommandText = u"SPR6_ProductOrder;1"_s;
    Qry1.setLockType(ltReadOnly);
    Qry1.addParam(u"@PUser"_s, ftInteger, pdInput);
    Qry1.addParam(u"@PSerial"_s, ftInteger, pdInput);
    QR1.dataSet = &Qry1;
    QR1.direction = Qt::RightToLeft;
    QR1.title = u"הזמנה"_s;
    FormCreate(range);
    defineBands();
}

TProductOrderRFrm::~TProductOrderRFrm()
{
    // Another window may have taken the global pointer since, and must not lose it.
    if (ProductOrderRFrm == this)
        ProductOrderRFrm = nullptr;
}

void TProductOrderRFrm::FormCreate(TRangeFrm& range)
{
    // The texts are copied into the form's own strings, so the dialog is not needed afterwards.
    const TTvADODataSet& profile = range.UserInfoQry;
    lblName = UserInfoText(profile, u"Name"_s);
    lblAddress = UserInfoText(profile, u"Address"_s);
    lblVatNo = VatNoCaption(UserInfoText(profile, u"VatNo"_s));
    lblTel = UserInfoText(profile, u"Tel1"_s);
}

// Gives an empty text while the query is closed or has no rows, so the callbacks in the bands that
// use it need no check of their own.
QString TProductOrderRFrm::text(const QString& fieldName) const
{
    if (!Qry1.Active() || Qry1.IsEmpty())
        return {};
    return Qry1.FieldByName(fieldName).asString().trimmed();
}

void TProductOrderRFrm::defineBands()
{
    const double w = QR1.printableWidth();
    QFont bold = QR1.font;
    bold.setBold(true);
    QFont heading = bold;
    heading.setPointSizeF(14);
    QFont small = QR1.font;
    small.setPointSizeF(9);

    // The letterhead at the right, the print's date, time and page at the left; then the supplier.
    TReportBand& title = QR1.addBand(TReportBandKind::Title, 60);
    title.name = u"TitleBand1"_s;
    double top = 0;
    // Stacks the lines downwards by moving `top`. With all four present they end at 9 + 6 + 6 + 6
    // = 27, above the rule drawn at 32.
    const auto letterhead = [&](const QString& line, const QFont& font, double height) {
        if (line.isEmpty())
            return;   // a line the profile has not: no gap, no caption alone
        TReportLabel& label = title.addLabel({w - 110, top, 110, height}, line);
        label.font = font;
        top += height;
    };
    letterhead(lblName, heading, 9);
    letterhead(lblAddress, QR1.font, kLine);
    letterhead(lblVatNo, QR1.font, kLine);
    letterhead(lblTel, QR1.font, kLine);
    for (const auto& [row, pattern] : {std::pair{0, u"תאריך: [DATE]"_s}, {1, u"שעת הדפסה: [TIME]"_s},
                                       {2, u"דף מספר: [PAGENUMBER]"_s}})
        title.addSysData({0, row * kLine, 55, kLine}, pattern).font = small;
    // Top of the supplier's block. The name takes 36 to 43, the address up to 49 and the fax up to
    // 55, inside the band's 60.
    const double to = 36;
    title.addShape({0, to - 4, w, 1}, TReportShape::HorizontalLine);
    title.addLabel({w - 16, to, 16, 7}, u"לכבוד"_s).font = bold;
    title.addExpr({w - 130, to, 112, 7}, [this] { return text(u"LuSupplier"_s); }).font = bold;
    title.addExpr({w - 130, to + 7, 112, kLine}, [this] {
        const QString city = text(u"City"_s);
        return text(u"Address"_s) + (city.isEmpty() ? QString() : u"  "_s + city);
    });
    TReportExpr& fax = title.addExpr({w - 130, to + 7 + kLine, 112, kLine}, [this] {
        const QString number = text(u"Fax"_s);
        return number.isEmpty() ? QString() : u" בפקס     "_s + number;
    });
    fax.alignment = kRight;

    // The order's number and the column titles, at the start of the order.
    phBand->height = 20;
    TReportExpr& number = phBand->addExpr({0, 0, w, 10}, [this] { return u"הזמנה מספר  "_s + text(u"Serial"_s); });
    number.font = heading;
    number.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    // The first element is a full std::pair because the list's type is deduced from it; the others
    // can then be plain braces.
    for (const auto& [column, caption] : {std::pair{kProduct, u"מוצר"_s}, {kProductId, u"קוד מוצר"_s},
                                          {kDesc, u"פרטים"_s}, {kSize, u"מידות"_s}, {kAmount, u"כמות"_s},
                                          {kDate, u"ת. אספקה"_s}})
        phBand->addLabel(at(w, column, 12, 7), caption).font = bold;
    phBand->addShape({0, 19, w, 1}, TReportShape::HorizontalLine);

    // One band a line; long names and details wrap.
    TReportBand& detail = QR1.addBand(TReportBandKind::Detail, 7);
    detail.name = u"DetailBand1"_s;
    const auto cell = [&](const Column& column, std::function<QString()> value) -> TReportExpr& {
        TReportExpr& e = detail.addExpr(at(w, column, 0, 7), std::move(value));
        e.wordWrap = true;
        e.autoStretch = true;
        return e;
    };
    cell(kProduct, [this] {
        const QString english = text(u"EngName"_s);
        return text(u"LuProduct"_s) + (english.isEmpty() ? QString() : u"  "_s + english);
    });
    cell(kProductId, [this] { return text(u"ProductId"_s); });
    cell(kDesc, [this] { return text(u"OrderDesc"_s); });
    cell(kSize, [this] { return text(u"OrderSize"_s); });
    // Reads the field itself, not through text(), to tell a null amount from zero. Without an
    // amount the units stand alone, and without units no space is left behind.
    cell(kAmount, [this] {
        const TField& amount = Qry1.FieldByName(u"OrderAmount"_s);
        const QString units = text(u"LuUnits"_s);
        return (amount.isNull() ? QString() : formatFloatMask(amount.asFloat(), u"###,##0.##"_s))
               + (units.isEmpty() ? QString() : u" "_s + units);
    }).alignment = kRight;
    cell(kDate, [this] {
        const TField& date = Qry1.FieldByName(u"OrderDate"_s);
        return date.isNull() ? QString() : date.asDateTime().toString(u"dd/MM/yyyy"_s);
    }).alignment = kRight;

    // The order's remark after its lines.
    TReportBand& remark = phBand->addFooter(12);
    remark.name = u"GroupFooterBand1"_s;
    TReportExpr& remarks = remark.addExpr({0, 4, w, 7}, [this] { return text(u"RemarksH"_s); });
    remarks.alignment = kRight;
    remarks.wordWrap = true;
    remarks.autoStretch = true;

    AddMakerFooter(QR1, small);
}
