/*
 * Sets up a right-to-left invoice report and fills it from the rows of one stored procedure. The
 * constructor prepares the query, its lookups and the report, then calls defineBands, which places
 * the title, page header, detail and footer bands. The invoice's own values go to the bands as
 * functions reading the current row, because the query is neither given parameter values nor
 * opened here. Column titles, cells and sums all take their place from kColumns through columnAt,
 * so they stay in line when a width changes.
 */
#include "invoicerfrm.h"

#include "framework/data/dm.h"
#include "framework/reports/reportparts.h"

using namespace Qt::StringLiterals;

TInvoiceRFrm* InvoiceRFrm = nullptr;

namespace {
// The eleven columns across the A4 page less its margins, from the right edge: each one's field,
// title, width in millimetres and the place it starts at.
struct Column {
    const char16_t* field;
    const char16_t* title;
    double width;
};
// The first entry is the rightmost on paper. The widths add up to 190, so a column made wider
// needs another made narrower by as much.
constexpr Column kColumns[] = {
    {u"SendNo", u"תעודת משלוח", 19}, {u"SendDate", u"תאריך משלוח", 19}, {u"ExtNo", u"מס' חיצוני", 15},
    {u"LuProduct", u"מוצר", 40},     {u"Amount", u"כמות", 12},          {u"Weight", u"משקל", 13},
    {u"BrutoPrice", u"מחיר ברוטו", 16}, {u"DiscountPercent", u"% הנחה", 12},
    {u"DiscountValue", u"הנחה לק\"ג", 15}, {u"Price", u"מחיר נטו", 14}, {u"Total", u"סה\"כ נטו", 15},
};
constexpr double kLine = 7;

// Where a column stands across the page, right to left.
QRectF columnAt(double pageWidth, const QString& field, double top, double height)
{
    // The widths passed so far: on a page 190 wide, ExtNo comes after 19 + 19 = 38, so its left
    // edge is 190 - 38 - 15 = 137.
    double right = 0;
    for (const Column& c : kColumns) {
        if (field == QString::fromUtf16(c.field))
            return {pageWidth - right - c.width, top, c.width, height};
        right += c.width;
    }
    // A name that is not in the table gets a zero-size rectangle and no error.
    return {};
}
} // namespace

TInvoiceRFrm::TInvoiceRFrm(TData& data, QWidget* parent) : TTvBasicRptFrm(parent)
{
    InvoiceRFrm = this;
    setObjectName(u"InvoiceRFrm"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    Qry1.setObjectName(u"Qry1"_s);
    Qry1.CommandType = cmdStoredProc;
    Qry1.CommandText = u"SPR18_InvoiceR;1"_s;
    Qry1.setLockType(ltReadOnly);
    Qry1.setDetachedConnection(data.Conn1);
    // Only declared here: both need their values before the query is opened.
    Qry1.addParam(u"@PUser"_s, ftInteger, pdInput);
    Qry1.addParam(u"@PMaster"_s, ftInteger, pdInput);
    // Each lookup turns a code in the row into a name, matched on the key of one of the data
    // module's lists.
    Qry1.addLookupField(u"LuClient"_s, ftWideString, 100, u"ClientCode"_s, data.ClientsQry, u"UserSerial"_s, u"Name"_s);
    Qry1.addLookupField(u"LuCoin"_s, ftWideString, 50, u"CoinCode"_s, data.CoinsQry, u"Code"_s, u"Name"_s);
    Qry1.addLookupField(u"LuProduct"_s, ftWideString, 100, u"ProductCode"_s, data.MarketersProductsQry,
                        u"UserSerial"_s, u"Name"_s);
    QR1.dataSet = &Qry1;
    QR1.direction = Qt::RightToLeft;
    QR1.title = u"חשבונית"_s;
    defineBands();
}

TInvoiceRFrm::~TInvoiceRFrm()
{
    // A newer form may have taken the pointer since; destroying the older one must not clear it.
    if (InvoiceRFrm == this)
        InvoiceRFrm = nullptr;
}

QString TInvoiceRFrm::text(const QString& fieldName) const
{
    // Blank text for a closed or empty query, so the title and heading need no row.
    if (!Qry1.Active() || Qry1.IsEmpty())
        return {};
    return Qry1.FieldByName(fieldName).asString().trimmed();
}

void TInvoiceRFrm::defineBands()
{
    const double w = QR1.printableWidth();
    QFont bold = QR1.font;
    bold.setBold(true);
    QFont titles = bold;
    titles.setPointSizeF(9);
    QFont small = QR1.font;
    small.setPointSizeF(9);

    // The invoice and its client at the right, the print's date, page and time at the left.
    TReportBand& title = QR1.addBand(TReportBandKind::Title, 4 * kLine + 3);
    title.name = u"TitleBand1"_s;
    // The caption ends at `right` and the value stands directly to its left: with w = 190 the
    // first pair has its caption from 164 to 190 and its value from 74 to 164.
    const auto pair = [&](double right, double top, double captionWidth, double valueWidth, const QString& caption,
                          std::function<QString()> value, bool strong) {
        TReportLabel& label = title.addLabel({right - captionWidth, top, captionWidth, kLine}, caption);
        TReportExpr& shown = title.addExpr({right - captionWidth - valueWidth, top, valueWidth, kLine}, std::move(value));
        if (strong)
            label.font = shown.font = bold;
    };
    pair(w, 0, 26, 90, u"לקוח/משווק:"_s, [this] { return text(u"LuClient"_s); }, true);
    pair(w, kLine, 26, 90, u"חשבונית מס':"_s, [this] { return text(u"InvoiceNo"_s); }, true);
    pair(w, 2 * kLine, 26, 90, u"תאריך:"_s, [this] {
        // No row, no such field and a null date all print as blank.
        const TField* day = Qry1.Active() && !Qry1.IsEmpty() ? Qry1.FindField(u"ADate"_s) : nullptr;
        return day && !day->isNull() ? day->asDateTime().toString(u"dd/MM/yyyy"_s) : QString();
    }, true);
    pair(w, 3 * kLine, 26, 40, u"מטבע:"_s, [this] { return text(u"LuCoin"_s); }, false);
    // The 66 is the currency's 26 + 40 on the same line, so the rate begins where the currency's
    // value ends.
    pair(w - 66, 3 * kLine, 12, 30, u"שער:"_s, [this] {
        const TField* rate = Qry1.Active() && !Qry1.IsEmpty() ? Qry1.FindField(u"Rate"_s) : nullptr;
        return rate && !rate->isNull() ? rate->displayText() : QString();
    }, false);
    for (const auto& [row, pattern] : {std::pair{0, u"תאריך: [DATE]"_s}, {1, u"דף מספר: [PAGENUMBER]"_s},
                                       {2, u"שעת הדפסה: [TIME]"_s}})
        title.addSysData({0, row * kLine, 50, kLine}, pattern).font = small;

    // The heading that says what this is, and the column titles, once before the lines.
    phBand->height = 22;
    // The band's 22 are used up by this heading from 1 to 9, the column titles from 11 to 21 and
    // the rule at 21.
    TReportExpr& heading = phBand->addExpr({0, 1, w, 8}, [this] {
        return u"הדפסה של חשבונית"_s + u' ' + text(u"InvoiceNo"_s) + u' ' + u"- מסמך לא חשבונאי"_s;
    });
    QFont underlined = bold;
    underlined.setUnderline(true);
    heading.font = underlined;
    heading.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    for (const Column& c : kColumns) {
        TReportLabel& t = phBand->addLabel(columnAt(w, QString::fromUtf16(c.field), 11, 10), QString::fromUtf16(c.title));
        t.font = titles;
        t.wordWrap = true;
    }
    phBand->addShape({0, 21, w, 1}, TReportShape::HorizontalLine);

    // A line of the invoice for each row; an invoice without lines has a row of its own only.
    TReportBand& detail = QR1.addBand(TReportBandKind::Detail, 6);
    detail.name = u"DetailBand1"_s;
    // Such a row still supplies the client, number and remark through text(), so it is held back
    // here and not filtered out of the query.
    detail.BeforePrint = [this](TReportBand&) { return !Qry1.FieldByName(u"UserSerial"_s).isNull(); };
    for (const Column& c : kColumns) {
        const QString field = QString::fromUtf16(c.field);
        TReportDBText& value = detail.addDBText(columnAt(w, field, 0, 6), Qry1, field,
                                                field == u"SendDate"_s ? u"dd/MM/yyyy"_s : QString());
        // Only the product's name may wrap and make its row taller than 6.
        value.wordWrap = value.autoStretch = field == u"LuProduct"_s;
    }

    // The sums under their columns and the invoice's remark across the band below them.
    TReportBand& sums = phBand->addFooter(2 * kLine + 2);
    sums.name = u"GroupFooterBand1"_s;
    sums.addShape({0, 0, w, 1}, TReportShape::HorizontalLine);
    sums.addLabel(columnAt(w, u"SendNo"_s, 1, kLine), u"סה\"כ"_s).font = bold;
    // Prices and discounts are not summed, as they do not add up. The weight's mask allows one
    // decimal, the other two none.
    for (const auto& [field, mask] : {std::pair{u"Amount"_s, u"###,##0"_s}, {u"Weight"_s, u"###,##0.#"_s},
                                      {u"Total"_s, u"###,##0"_s}})
        sums.addSum(columnAt(w, field, 1, kLine), Qry1, field, mask).font = bold;
    // Stands from 1 + 7 = 8 to 15 in a band of 16, and grows when the remark needs more lines.
    TReportExpr& remarks = sums.addExpr({0, 1 + kLine, w, kLine}, [this] { return text(u"RemarksH"_s); });
    remarks.wordWrap = true;
    remarks.autoStretch = true;

    AddMakerFooter(QR1, bold);
}
